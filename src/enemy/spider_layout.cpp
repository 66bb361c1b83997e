/*
 * Runs groups of spiders, each owned by one layout object, and a shared manager that fuses
 * gathered spiders into a shadow creature. InitSpiderLayoutGeo creates the members;
 * SpiderLayoutGeo then takes the group through standby, sleep and normal, and into calling once
 * its host is dead. Standby enters the group in spiderGroupManager, which pairs a group not yet
 * revived with a locked ENEMY1. Calling groups are listed for tryToRevive, run at intervals by
 * ExecSpiderGroupManager, which also ends the last few survivors after a time. Entries are only
 * appended, so InitSpiderGroupManager must clear the manager before a stage's layouts enter.
 */
#include "src/enemy/spider_layout.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/generator.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/object.hpp"
#include "src/object/spider.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/prim.hpp"
#include "src/render/tqx.hpp"

#include <cstdio>
#include <cstring>

SpiderGroupManager spiderGroupManager;

namespace {

constexpr float kPi = 3.14159265f;
// The debug display's colours (text form 0xRRGGBB00), one a group in turn.
constexpr uint32_t kColTable[4] = {0xff505000u, 0x50ff5000u, 0x50a0ff00u, 0xffdc3c00u};
int dispLine; // the member line the display has reached

SpiderGroupManager& M() {
    return spiderGroupManager;
}

bool isGenerator(const GObj* g) {
    return g && g->kind == OBJKIND_GENERATOR;
}

// A host counts as dead once its act says so (a shadow creature by its layout row).
bool hostDead(GObj* h) {
    // An object no longer in use counts as dead, and this must be known before its fields are
    // read.
    if (!isysGObjInUse(h)) return true;
    if (h->kind == OBJKIND_ENEMY1) return actEnemyFlagCheckDead(h);
    const ActWork* w = actWork(h);
    // A host without act work is taken to be alive.
    return w && w->mode == uint32_t(ACTMODE_DEAD);
}

bool memberAlive(GObj* g) {
    return g && isysGObjInUse(g) && !IsActCharDead(g);
}

void root(GObj* g, float out[4]) {
    GetRootPosition(g, out);
    out[3] = 1.0f;
}

// The target's root raised by its root height offset: the world root, which holds it already.
void raisedRoot(GObj* g, float out[4]) {
    root(g, out);
}

// Left squared, to be compared with squared ranges such as kSpiderReviveRange2.
float dist2(const float a[4], const float b[4]) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

void store(GObj* layout) {
    if (objSaveHooks.store) objSaveHooks.store(layout);
}

// Slots emptied by DeleteSpiderFromLayoutGroup stay in the table as null, so loops over it test
// each one.
void setHosts(SLEGeo* s, GObj* host) {
    for (int i = 0; i < s->nbS; i++)
        if (s->gObjs[i]) SetAP1HostGObj(s->gObjs[i], host);
}

// Sets the members' target on each standby frame, then enters the group once when the timer
// reaches kSpiderStandbyFrames. A generator as parent is a place to come from, not a host to
// follow.
void standby(GObj* layout, SLEGeo* s) {
    GObj* host = GetSpiderLayoutHost(layout);
    if (host && !isGenerator(host)) {
        setHosts(s, host);
    } else {
        GObj* to = boyGObj;
        // hostTarget 1 asks for the girl; with no girl on the stage the group falls back to the
        // boy and prints a message.
        if (spiderDef[s->type].hostTarget == 1) {
            if (girlGObj)
                to = girlGObj;
            else
                std::printf("蜘蛛のターゲットをヒロインにせよと言う命令がありましたが\nこのステージにヒロイン"
                            "はいません。\n");
        }
        setHosts(s, to);
    }
    if (++s->standbyTimer != kSpiderStandbyFrames) return;
    // A group whose revive is already spent, as restored from the save, joins without locking an
    // enemy for another one.
    if (s->revive)
        EntryRevivedSpiderGroupManager(layout);
    else
        EntrySpiderGroupManager(layout);
    s->mode = MODE_SLEEP;
}

// A group wakes here through a living host or through saved data that says it was awake. Otherwise
// it sleeps on, and one placed on a generator waits for WakeUpSpidersFromGenerator.
void sleepStep(GObj* layout, SLEGeo* s) {
    GObj* host = GetSpiderLayoutHost(layout);
    if (host && !isGenerator(host) && !hostDead(host)) {
        const ActWork* w = actWork(host);
        // A host that came out of a generator brings its spiders along: they are moved to that
        // hole before they wake.
        if (GObj* gene = w ? w->src_generator_gop : nullptr) {
            alignas(16) float p[4];
            GetGeneratorSafePosition(p, gene);
            for (int i = 0; i < s->nbS; i++)
                if (s->gObjs[i]) SetRootPosition(s->gObjs[i], p);
        }
        WakeUpLayoutedSpiders(layout);
        s->mode = MODE_NORMAL;
    } else if (s->restore >= 0) {
        // The restored wake sets the flag and wakes the members itself, so the wake sound is not
        // played again.
        s->wakeFlag = 1;
        for (int i = 0; i < s->nbS; i++) {
            if (!s->gObjs[i]) continue;
            WakeUpAP1(s->gObjs[i]);
            // Brings the number alive back to the saved one: with 5 spiders and 3 saved, slots 3
            // and 4 are killed at once.
            if (i >= s->restore) iosOmSendMail(s->gObjs[i], uint32_t(INTR_MOT_INSTDEAD), s->gObjs[i]);
        }
        s->mode = MODE_NORMAL;
    }
}

} // namespace

void slMemoryEncode(const SLMemoryData& m, uint8_t out[kSLMemoryBytes]) {
    // The bytes after the three used ones are cleared, so the saved block holds no leftovers.
    std::memset(out, 0, kSLMemoryBytes);
    out[0] = m.wakeFlag, out[1] = m.nbAlives, out[2] = m.revive;
}

// Refuses flags above 1 and more than 9 survivors, and leaves m untouched in that case.
bool slMemoryDecode(const uint8_t in[kSLMemoryBytes], SLMemoryData& m) {
    if (in[0] > 1 || in[1] > 9 || in[2] > 1) return false;
    m = {in[0], in[1], in[2]};
    return true;
}

SLEGeo* slGeo(GObj* layout) {
    if (!layout || layout->kind != OBJKIND_SPIDER_LAYOUT || !layout->d.dobj) return nullptr;
    return static_cast<SLEGeo*>(layout->d.dobj->extGeo);
}

// The host is the object the layout is parented to; it may be a generator, which callers must tell
// apart with isGenerator.
GObj* GetSpiderLayoutHost(GObj* layout) {
    return layout && layout->d.dobj ? layout->d.dobj->parent.gObj : nullptr;
}

void* InitSpiderLayoutGeo(GObj* layout, SObjSimpleSetting* setting) {
    const int type = ap1SpecRow(setting ? setting->commonIntValue : 0);
    const int n = spiderDef[type].nbSpiders;
    // One block holds the record and, right behind it, the table of member pointers, so they share
    // one lifetime.
    const int bytes = int(sizeof(SLEGeo) + sizeof(GObj*) * size_t(n));
    auto* s = static_cast<SLEGeo*>(iosMallocAlign(ios_partition_marvolt, bytes, 16));
    if (!s) {
        std::printf("spider layout: no memory for row %d\n", layout ? layout->label : -1);
        return nullptr;
    }
    std::memset(static_cast<void*>(s), 0, size_t(bytes));
    s->mode = MODE_STANDBY;
    // -1 means nothing to restore. The zero left by memset would mean a woken group with no
    // survivors.
    s->restore = -1;
    s->type = type;
    s->nbS = n;
    s->gObjs = reinterpret_cast<GObj**>(s + 1);
    for (int i = 0; i < n && setting; i++) {
        // A copy for each member, so the random yaw does not change the layout's own setting.
        SObjSimpleSetting m = *setting;
        // Maps the random number onto -pi to pi: 0 gives -pi and QR_RAND_MAX gives pi.
        m.angles[1] = float(qr_rand()) / float(QR_RAND_MAX) * 2.0f * kPi - kPi;
        s->gObjs[i] = MakeAP1GObj(&m);
    }
    return s;
}

// Advances the group by one mode step a frame. MODE_CALLING has no step here, since the manager
// takes over from there.
void SpiderLayoutGeo(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s) return;
    switch (s->mode) {
        case MODE_STANDBY: standby(layout, s); break;
        case MODE_SLEEP: sleepStep(layout, s); break;
        case MODE_NORMAL: {
            GObj* host = GetSpiderLayoutHost(layout);
            // A group without a host, or with a generator as parent, never starts calling from
            // here.
            if (host && !isGenerator(host) && hostDead(host)) CallSpidersToReviveEnemy(layout);
            break;
        }
        default: break;
    }
    // Asks for a save once in kSpiderSaveInterval frames, so survivor counts reach the save
    // without an event for each death.
    s->timer = (s->timer + 1) % kSpiderSaveInterval;
    if (s->timer == 0) store(layout);
}

int32_t MemorySpiderLayout(void* dataHeader, GObj* layout) {
    SLEGeo* s = slGeo(layout);
    auto* p = static_cast<uint8_t*>(dataHeader);
    if (!s || !p) return 1;
    // A sleeping group is saved with 0 alive; the count has no meaning then, because restoring
    // reads it only when wakeFlag is set.
    const int alive = s->wakeFlag ? GetAliveSpiders(layout) : 0;
    slMemoryEncode({uint8_t(s->wakeFlag), uint8_t(alive < 0 ? 0 : alive), uint8_t(s->revive)}, p);
    return 1;
}

int32_t RestoreSpiderLayoutGeo(void*, SObjInfo*) {
    return 1;
}

// Leaves notes for the later steps: restore is acted on in sleepStep, and revive decides in
// standby how the group is entered. Refused data keeps the fresh state from InitSpiderLayoutGeo.
int32_t RestoreSpiderLayoutExtGeo(GObj* layout, SObjInfo* info) {
    SLEGeo* s = slGeo(layout);
    const uint8_t* p = objSaveHooks.kindData && info ? objSaveHooks.kindData(info) : nullptr;
    if (!s || !p) return 1;
    SLMemoryData m{};
    if (!slMemoryDecode(p, m)) {
        std::printf("spider layout %d: saved state %d, %d, %d refused\n", layout->label, p[0], p[1], p[2]);
        return 1;
    }
    if (m.wakeFlag) s->restore = m.nbAlives;
    if (m.revive) s->revive = 1;
    std::printf("restore: %p\n", static_cast<void*>(layout));
    std::printf("     WAKE: %s\n", m.wakeFlag ? "YES" : "NO");
    std::printf("    ALIVE: %d\n", int(m.nbAlives));
    std::printf("   REVIVE: %d\n", int(m.revive));
    return 1;
}

// Sets the flag that the save and GetAliveSpiders rely on, wakes the members and plays one sound
// for the whole group.
void WakeUpLayoutedSpiders(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s) return;
    s->wakeFlag = 1;
    for (int i = 0; i < s->nbS; i++)
        if (s->gObjs[i]) WakeUpAP1(s->gObjs[i]);
    ExecuteSEPackage(layout, kSpiderWakeSound);
}

// Valid just for a group placed on a generator; with no parent or another kind of parent it prints
// a message and changes nothing.
void WakeUpSpidersFromGenerator(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s) return;
    GObj* host = GetSpiderLayoutHost(layout);
    if (!host) {
        std::printf("蜘蛛グループを起こそうとしましたが、表に親が書かれていません。これは無効です\n");
        return;
    }
    if (!isGenerator(host)) {
        std::printf("親のいる蜘蛛グループを起こそうとしました。これは無効です\n");
        return;
    }
    alignas(16) float p[4];
    // The members are moved before waking, so they start out at the hole and not at their layout
    // place.
    GetGeneratorSafePosition(p, host);
    for (int i = 0; i < s->nbS; i++)
        if (s->gObjs[i]) SetRootPosition(s->gObjs[i], p);
    WakeUpLayoutedSpiders(layout);
}

// Sends the group to the girl and lists it for the revive.
void CallSpidersToReviveEnemy(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s || s->mode != MODE_NORMAL) return;
    if (!girlGObj) {
        // The mode stays NORMAL without a girl, so SpiderLayoutGeo tries again each frame while
        // the spiders go for the boy.
        if (boyGObj) setHosts(s, boyGObj);
        return;
    }
    setHosts(s, girlGObj);
    EntryToSpiderGroupManagerForReviveMaster(layout, girlGObj);
    // Leaving NORMAL keeps the group from being listed a second time.
    s->mode = MODE_CALLING;
    for (int i = 0; i < s->nbS; i++)
        if (s->gObjs[i]) SetAP1PriorLevel(s->gObjs[i], 1);
}

// Counts members one by one only after the group has woken and has no living host. Before that the
// full size is returned, or -1 for a sleeping group in the later build.
int GetAliveSpiders(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s) return 0;
    if (kLater && !s->wakeFlag) return -1;
    GObj* host = GetSpiderLayoutHost(layout);
    if (host && !isGenerator(host) && !hostDead(host)) return s->nbS;
    if (!s->wakeFlag) return s->nbS;
    int n = 0;
    for (int i = 0; i < s->nbS; i++) n += memberAlive(s->gObjs[i]);
    return n;
}

void DeadAllSpiders(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s) return;
    const uint32_t mail = uint32_t(kLater ? INTR_SYSTEM_DIE : INTR_MOT_INSTDEAD);
    for (int i = 0; i < s->nbS; i++)
        if (s->gObjs[i]) iosOmSendMail(s->gObjs[i], mail, s->gObjs[i]);
}

// Empties the slot without moving the others or lowering nbS, so slot numbers gathered earlier
// stay valid while tryToRevive removes several in a row.
GObj* DeleteSpiderFromLayoutGroup(GObj* layout, int slot) {
    SLEGeo* s = slGeo(layout);
    if (!s || slot < 0 || slot >= s->nbS) return nullptr;
    GObj* g = s->gObjs[slot];
    s->gObjs[slot] = nullptr;
    return g;
}

// Records that the group's revive is spent and saves at once, so a reload enters it through
// EntryRevivedSpiderGroupManager.
void SetSpiderGroupReviveStatus(GObj* layout) {
    SLEGeo* s = slGeo(layout);
    if (!s) return;
    s->revive = 1;
    store(layout);
    std::printf("SET %d\n", layout->label);
}

// Writes the slot numbers of living members in range; the caller's array must have room for nbS
// entries.
int CheckSpidersInsideOfReviveRange(int* slots, GObj* layout, const float pos[4]) {
    SLEGeo* s = slGeo(layout);
    if (!s) return 0;
    int n = 0;
    for (int i = 0; i < s->nbS; i++) {
        if (!memberAlive(s->gObjs[i])) continue;
        alignas(16) float p[4];
        root(s->gObjs[i], p);
        if (dist2(p, pos) < kSpiderReviveRange2) slots[n++] = i;
    }
    return n;
}

// d2 goes in as the best squared distance so far and comes out lowered, so one search can run over
// several groups. With 400 going in and members at 900 and 100, it becomes 100 and the second slot
// is returned; -1 means none was nearer.
int GetNearestOfLayoutSpiders(float* d2, GObj* layout, const float pos[4]) {
    SLEGeo* s = slGeo(layout);
    if (!s || !d2) return -1;
    // Dead members are dropped from the table for good here, not just skipped.
    for (int i = 0; i < s->nbS; i++)
        if (s->gObjs[i] && !memberAlive(s->gObjs[i])) s->gObjs[i] = nullptr;
    int best = -1;
    for (int i = 0; i < s->nbS; i++) {
        if (!s->gObjs[i]) continue;
        alignas(16) float p[4];
        root(s->gObjs[i], p);
        const float d = dist2(p, pos);
        if (d < *d2) *d2 = d, best = i;
    }
    return best;
}

// The girl's position if she exists, otherwise the middle of the members set down on the floor.
void getCallPoint(float out[4], GObj* layout) {
    if (girlGObj) {
        raisedRoot(girlGObj, out);
        return;
    }
    SLEGeo* s = slGeo(layout);
    float sum[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; s && i < s->nbS; i++) {
        if (!s->gObjs[i]) continue;
        alignas(16) float p[4];
        root(s->gObjs[i], p);
        for (int k = 0; k < 3; k++) sum[k] += p[k];
        n++;
    }
    out[0] = out[1] = out[2] = 0.0f, out[3] = 1.0f;
    // With no members there is no mean to divide out, and the origin is returned.
    if (n == 0) {
        std::printf("call point: %f %f %f\n", double(out[0]), double(out[1]), double(out[2]));
        return;
    }
    for (int k = 0; k < 3; k++) out[k] = sum[k] / float(n);
    // Dropped onto the floor, searched from 100 above (up is -y) to 1000 below.
    ClipInfo ci{};
    for (int k = 0; k < 3; k++) ci.src[k] = ci.dst[k] = out[k];
    ci.src[1] -= 100.0f;
    ci.dst[1] += 1000.0f;
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    __ClipFloor(&ci, CLIPMODE_F);
    // With no floor hit, the mean height is kept.
    if (ci.fcl) out[1] = ci.clip[1];
}

void DispAllMemberOfSpider(GObj* layout, uint32_t colour) {
    SLEGeo* s = slGeo(layout);
    if (!s) return;
    // Unpacks the text colour and adds alpha 128: 0xff505000 gives 255, 80, 80.
    const int32_t col[4] = {int32_t(colour >> 24 & 0xff), int32_t(colour >> 16 & 0xff),
                            int32_t(colour >> 8 & 0xff), 128};
    const auto sphere = [&](GObj* g, float r) {
        alignas(16) float p[4];
        root(g, p);
        // Each sphere in its own packet: the member lines are printed between them.
        MatrixDrive_PushMatrix();
        quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
        MatrixDrive_TransMatrix(p[0], p[1], p[2]);
        tqx_StartPacketPri(DL_DEBUG);
        prim_DispWireSphere(r, col, 12, 8);
        tqx_EndPacket();
        MatrixDrive_PopMatrix();
    };
    for (int i = 0; i < s->nbS; i++) {
        GObj* g = s->gObjs[i];
        if (!g || !isysGObjInUse(g)) continue;
        sphere(g, 50.0f);
        const bool selected = dispLine == M().selected;
        debug_Printf(20, 40 + 8 * (dispLine % 48), colour, "%c SE:%s AI:%s", selected ? '>' : ' ',
                     GetAP1Mode(g), GetAP1AIMode(g));
        if (selected) sphere(g, 100.0f);
        dispLine++;
    }
    if (GObj* host = GetSpiderLayoutHost(layout); host && isysGObjInUse(host)) sphere(host, 100.0f);
}

// ---- the manager ----

void InitSpiderGroupManager() {
    std::memset(static_cast<void*>(&M()), 0, sizeof M());
}

// Gives the n-th ENEMY1 counted from 0 in search order, or null past the end.
GObj* getReviveEnemyGObj(int n) {
    int i = 0;
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g))
        if (i++ == n) return g;
    return nullptr;
}

// Enters a group that can still revive an enemy, and takes that enemy out of play until then.
void EntrySpiderGroupManager(GObj* layout) {
    SpiderGroupManager& m = M();
    std::printf("entry %d\n", m.entries++);
    if (m.nbSpiderGroups >= kSpiderGroupMax) {
        std::printf("spider layout %d: more than %d layouts on the stage, left out of the groups\n",
                    layout ? layout->label : -1, kSpiderGroupMax);
        return;
    }
    // The index counts all groups entered so far, revived ones too, so the third group needs a
    // third ENEMY1 on the stage.
    GObj* enemy = getReviveEnemyGObj(m.nbSpiderGroups);
    if (!enemy)
        debug_AssertAt(QR_MODULE, __LINE__,
                       "No valid enemy layout data for spider.\n(Lack of enemy layout for spider revive.)\n");
    std::printf("LOCK %p for LABEL %d, ID:%d\n", static_cast<void*>(enemy), layout ? layout->label : -1,
                enemy->label);
    // The lock keeps generators from calling the reserved enemy, and active 0 switches it off;
    // tryToRevive undoes both.
    LockEnemyGenerate(enemy);
    enemy->active = 0;
    // There are never more pairs than groups, so the limit test above covers this table too.
    m.revivableGroup[m.nbRevivableGroups++] = {layout, enemy};
    m.spiderGroup[m.nbSpiderGroups++] = layout;
}

// Gets no enemy pair, but its spiders still count among the survivors in ExecSpiderGroupManager.
void EntryRevivedSpiderGroupManager(GObj* layout) {
    SpiderGroupManager& m = M();
    std::printf("entry revived %d\n", m.entries++);
    if (m.nbSpiderGroups >= kSpiderGroupMax) {
        std::printf("spider layout %d: more than %d layouts on the stage, left out of the groups\n",
                    layout ? layout->label : -1, kSpiderGroupMax);
        return;
    }
    m.spiderGroup[m.nbSpiderGroups++] = layout;
}

// The target is shared by all calling groups, and the last call sets it.
void EntryToSpiderGroupManagerForReviveMaster(GObj* layout, GObj* target) {
    SpiderGroupManager& m = M();
    if (m.nbReviveEntry < kSpiderGroupMax) m.reviveEntry[m.nbReviveEntry++] = layout;
    m.reviveTgtGObj = target;
}

// Looks for kSpiderFusionCount living spiders near the target, drawn from any of the calling
// groups together, and turns them into one enemy.
void tryToRevive() {
    SpiderGroupManager& m = M();
    if (!isysGObjInUse(m.reviveTgtGObj)) return;
    alignas(16) float at[4];
    raisedRoot(m.reviveTgtGObj, at);
    struct Listed {
        GObj* layout;
        int slot;
    } list[kSpiderFusionCount];
    int n = 0;
    for (int e = 0; e < m.nbReviveEntry && n < kSpiderFusionCount; e++) {
        int slots[16];
        SLEGeo* s = slGeo(m.reviveEntry[e]);
        // slots has 16 entries and CheckSpidersInsideOfReviveRange does not limit its output, so
        // larger groups are left out.
        if (!s || s->nbS > 16) continue;
        const int k = CheckSpidersInsideOfReviveRange(slots, m.reviveEntry[e], at);
        for (int i = 0; i < k && n < kSpiderFusionCount; i++) list[n++] = {m.reviveEntry[e], slots[i]};
    }
    // Nothing is touched until enough spiders are in range and an unused pair is left; pairs are
    // used in the order they were entered.
    if (n < kSpiderFusionCount || m.reviveCount >= m.nbRevivableGroups) return;
    const SpiderGroupPair& pair = m.revivableGroup[m.reviveCount];
    // Comes first because the enemy has been locked and inactive since its group was entered.
    UnlockEnemyGenerate(pair.enemy);
    std::printf("UNLOCK %p: (id:%d)\n", static_cast<void*>(pair.enemy), pair.enemy->label);
    pair.enemy->active = 1;
    const float ori[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // If the call fails, the spiders are kept and reviveCount stays, so the next try uses the same
    // pair.
    if (!DirectCallEnemy(pair.enemy, nullptr, at, ori, 0)) return;
    ExecuteSEPackage(pair.enemy, kLater ? kSpiderReviveSoundLater : kSpiderReviveSound);
    // Taking a spider out of its table first means it no longer counts as a survivor.
    for (const Listed& l : list)
        if (GObj* g = DeleteSpiderFromLayoutGroup(l.layout, l.slot)) SetAP1DeadStatus(g);
    // The mark goes to the group paired with the enemy, which need not be one that gave spiders.
    SetSpiderGroupReviveStatus(pair.group);
    m.reviveCount++;
}

// Converts kSpiderDeathSeconds to frames, so the delay lasts as long at either frame rate.
uint32_t spiderDeathLimit() {
    return uint32_t(sysFrameRate() * kSpiderDeathSeconds);
}

void ExecSpiderGroupManager() {
    SpiderGroupManager& m = M();
    m.counter++;
    if (m.counter % kSpiderReviveInterval == 0) tryToRevive();
    if (m.nbSpiderGroups == 0 || m.deathFlag) return;
    int remain = 0;
    for (int i = 0; i < m.nbSpiderGroups; i++) {
        const int a = GetAliveSpiders(m.spiderGroup[i]);
        // Leaves out the -1 that a sleeping group answers in the later build.
        if (a > 0) remain += a;
    }
    // Counts frames with 1 to 4 spiders left. It is not reset when the number leaves that range,
    // so separate spells add up.
    if (remain >= 1 && remain <= 4) m.deathCounter++;
    const uint32_t limit = spiderDeathLimit();
    if (debug_brain_bar_flag) {
        debug_Printf(20, 200, 0xffffff80u, "COUNTER %d/%d", int(m.deathCounter), int(limit));
        debug_Printf(20, 208, 0xffffff80u, "REMAIN %d", remain);
    }
    // The limit itself still passes: with a limit of 600, the spiders die on the 601st counted
    // frame.
    if (m.deathCounter <= limit) return;
    for (int i = 0; i < m.nbSpiderGroups; i++) DeadAllSpiders(m.spiderGroup[i]);
    // Ends the survivor check for good; the revive attempts above go on.
    m.deathFlag = 1;
}

// Moves the selection and draws the groups. selected is not bounded, and a value outside the
// printed lines marks no spider.
void DispAllSpiderGroups() {
    SpiderGroupManager& m = M();
    if (pad[0].press & 0x1000u) m.selected--;
    if (pad[0].press & 0x4000u) m.selected++;
    // Restarted here and not per group, so the line numbers run on across all groups and match
    // selected.
    dispLine = 0;
    for (int i = 0; i < m.nbSpiderGroups; i++) DispAllMemberOfSpider(m.spiderGroup[i], kColTable[i % 4]);
}
