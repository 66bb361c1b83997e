// The boss-wave controller: the capsules, the light of the dead and the generators' waves.
#include "src/stage/brel_boss.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/generator.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/object/gather.hpp"
#include "src/object/particle.hpp"
#include "src/render/bga_play.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/brel.hpp"
#include "src/stage/brel_sub.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// Runs a boss fight in which 53 capsules have to be lit. A death mail makes bossCtrlBeforeFunc
// send a light stream from the dead creature to a random dark capsule, which effect_end_func
// lights when the stream ends. In the other direction, each gene_enemy process sends a stream from
// a dark capsule to a spawn point, then moves its generator there and calls a creature. brelBoss
// holds the start flag and the capsule states, while _gene_wk and _n_gene_lock share the spawn
// points among the processes. InitBossCtrlGeo sets up the capsules, and actBossCtrlStart resets
// the locks before it adds the processes.
BossState brelBoss;
GeneWork _gene_wk[kGenePoints];
int _n_gene_lock;
int _b_gene_eff_end[kGeneProcesses];
int _i_gene_eff_end_flag;

namespace {

constexpr int kGatherKind = 12;
constexpr uint32_t kCross = 0x40;
constexpr float kFar = 4294967296.0f;
constexpr float kRingY = -763.8f;

// Capsule i turned about y so that its x axis is (c, 0, -sn), at (x, kRingY, z).
void capsuleAt(CapsuleCoord& c0, float c, float sn, float x, float z) {
    const float rows[4][4] = {{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {x, kRingY, z, 1}};
    std::memcpy(c0.m, rows, sizeof rows);
}

// Rows 0, 1 and 52 as authored; capsules 2 to 51 on a ring about the hall's centre, facing it.
std::array<CapsuleCoord, N_CAPSULE> capsuleMatrices() {
    std::array<CapsuleCoord, N_CAPSULE> t{};
    capsuleAt(t[0], 1, 0, 1100.0f, 1641.22f);
    capsuleAt(t[1], 1, 0, 800.0f, 1641.2f);
    // Neighbours stand 7.2 degrees apart at radius 2200: i = 2 gives a = 0 and the position (0,
    // kRingY, 2200).
    for (int i = 2; i < 52; i++) {
        const float a = 6.2831853f * float(i - 2) / 50.0f;
        capsuleAt(t[size_t(i)], -std::cos(a), std::sin(a), 2200.0f * std::sin(a), 2200.0f * std::cos(a));
    }
    capsuleAt(t[52], -0.454f, -0.891f, -3494.66f, -726.213f);
    return t;
}

// Six points along x from -600 to 900, five along z from -600 to 600. Index 7 has x = 1 and z = 1,
// so it lies at (-300, 5, -300).
constexpr std::array<std::array<float, 4>, kGenePoints> genePoints() {
    std::array<std::array<float, 4>, kGenePoints> t{};
    for (int z = 0; z < 5; z++)
        for (int x = 0; x < 6; x++)
            t[size_t(z * 6 + x)] = {-600.0f + 300.0f * float(x), 5.0f, -600.0f + 300.0f * float(z), 1.0f};
    return t;
}

void traceCapsule(int i) {
    scpTraceLine("capsule %d %d", i, int(brelBoss.capsule[i].b_lumin));
}

GObj* controller() {
    return isysGObjSearchFromObjKindID_begin(OBJKIND_BOSS_CTRL);
}

void rootOf(GObj* gop, float out[4]) {
    GetRootPosition(gop, out);
    out[3] = 1.0f;
}

void park(GObj* gene) {
    const float far[4] = {kFar, kFar, kFar, 1.0f};
    SetRootPosition(gene, far);
}

GObj* nthGenerator(int n) {
    GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR);
    for (int i = 0; g && i < n; i++) g = isysGObjSearchFromObjKindID_next(g);
    return g;
}

// Places a capsule's playing animation at the capsule.
void placeLight(Capsule& c) {
    if (!c.bga) return;
    for (int k = 0; k < 4; k++) c.bga->pos[k] = c.pos[k], c.bga->quat[k] = c.dir[k];
    c.bga->scale = 1.0f;
}

// Faces the generator at p towards the boy: z the way to him in plan, y up, x = y x z.
void faceBoy(GObj* gene, const float p[4], const float boy[4]) {
    float z[3] = {boy[0] - p[0], 0.0f, boy[2] - p[2]};
    const float l = std::sqrt(z[0] * z[0] + z[2] * z[2]);
    if (l > 0.0f) {
        z[0] /= l, z[2] /= l;
    } else {
        // The boy is straight above or below p, so there is no direction to normalise; +z stands
        // in and avoids a division by zero.
        z[2] = 1.0f;
    }
    alignas(16) quvZoq0FMATRIX m = {{z[2], 0, -z[0], 0}, {0, 1, 0, 0}, {z[0], 0, z[2], 0}, {0, 0, 0, 1}};
    alignas(16) float q[4];
    yeb_m33_to_quat(q, m);
    SetRootQuaternion(gene, q);
}

} // namespace

// Filled at run time during static initialisation, so static initialisers in other files must not
// read it.
const std::array<CapsuleCoord, N_CAPSULE> capsule_coord_data = capsuleMatrices();
const std::array<std::array<float, 4>, kGenePoints> gene_pos = genePoints();

// ---- interfaces ----

void CapsuleGhostBossStart() {
    brelBoss.b_start = 1;
}

// A stream still on its way (1) holds the result at 0, and so does a missing controller.
int InqCapsuleGhostBossEnd() {
    if (!controller()) return 0;
    for (const Capsule& c : brelBoss.capsule)
        if (c.b_lumin <= 1) return 0;
    return 1;
}

void bossEnemyHook(GObj* enemy) {
    if (!brelBoss.b_start || (stage_no != STAGE_BREL_BOSS && stage_no != STAGE_ST13B_HALL)) return;
    _ACTSetEnemyDisappearSpeed(enemy, 6.0f);
    const DObj* d = enemy ? enemy->d.dobj : nullptr;
    if (!d) return;
    const int m = d->animation.stateInfo.motionKind;
    if (m == MOT_ENEMY_BOSS_DEATH || (m >= MOT_ENEMY_BOSS_RISE_FIRST && m <= MOT_ENEMY_BOSS_RISE_LAST))
        ACTGame_SetMotionPlaySpeedRatio_Reserve(enemy, 2.0f, 0);
}

// Clears the start flag and the capsules only; the spawn point locks and the process counter are
// reset by actBossCtrlStart.
void brel_boss_gflag_init() {
    brelBoss = BossState{};
}

// brel_least.cpp defines this function too, with an empty body, so a program can link only one of
// the two files.
void brelGFlagInit() {
    brel_boss_gflag_init();
}

// ---- steps ----

void bossCapsulesInit() {
    for (int i = 0; i < N_CAPSULE; i++) {
        Capsule& c = brelBoss.capsule[i];
        c.bga = nullptr;
        // No callback is awaited for a stream begun before the reload. Left at 1, the capsule
        // would never be picked again and InqCapsuleGhostBossEnd could never return 1.
        if (c.b_lumin == 1) {
            c.b_lumin = 2;
            traceCapsule(i);
        }
        for (int k = 0; k < 4; k++) c.pos[k] = capsule_coord_data[size_t(i)].m[3][k];
        yeb_m33_to_quat(c.dir, capsule_coord_data[size_t(i)].m);
    }
}

// The list needs room for N_CAPSULE entries, since every capsule can qualify; indices come out in
// ascending order.
int bossListCapsules(int* list, int most) {
    int n = 0;
    for (int i = 0; i < N_CAPSULE; i++)
        if (brelBoss.capsule[i].b_lumin <= most) list[n++] = i;
    return n;
}

// Each locked point reserves one creature for a call in progress. With 5 creatures, 3 of them out,
// one lock still allows a call (4 < 5), but two do not (5 < 5).
bool bossMayCall(int notHidden, int all, int nDark, bool hasGenerator) {
    return notHidden + _n_gene_lock < all && nDark > 0 && hasGenerator;
}

int bossTakeSpawnPoint(const float boy[4]) {
    int at = 0;
    float best = FLT_MAX;
    for (int i = 0; i < kGenePoints; i++) {
        if (_gene_wk[i].b_lock) continue;
        const float dx = _gene_wk[i].pos[0] - boy[0], dy = _gene_wk[i].pos[1] - boy[1],
                    dz = _gene_wk[i].pos[2] - boy[2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best) best = d, at = i;
    }
    // With every point taken the search leaves at = 0; this walk then goes once round the 30
    // points and ends on a locked one, which gives -1.
    for (int k = 0; k < kGenePoints && _gene_wk[at].b_lock; k++) at = (at + 1) % kGenePoints;
    if (_gene_wk[at].b_lock) return -1;
    _gene_wk[at].b_lock = 1;
    _n_gene_lock++;
    return at;
}

int bossRestTicks() {
    return sysFrameRate() * 5;
}

// For n = 18 it reports generators 17 and 18 and returns 16.
int bossGeneProcesses(int n) {
    for (int i = kGeneProcesses; i < n; i++)
        std::printf("boss ctrl: generator %d of %d gets no process (at most %d)\n", i + 1, n, kGeneProcesses);
    return n < kGeneProcesses ? n : kGeneProcesses;
}

int* bossArrivalFlag(int i) {
    return i >= 0 && i < kGeneProcesses ? &_b_gene_eff_end[i] : nullptr;
}

// The effect's tmp carries the capsule index stored by bossCtrlBeforeFunc. The light has to be
// placed after pbga_start, because that call replaces the animation object.
void effect_end_func(int id) {
    const PartEffect* pe = GetParticleEffectData(id);
    if (!controller() || !pe || pe->tmp >= uintptr_t(N_CAPSULE)) return;
    const int i = int(pe->tmp);
    Capsule& c = brelBoss.capsule[i];
    pbga_start(&c.bga, BGA_CAPSULE_LIGHT_ON);
    placeLight(c);
    c.b_lumin = 2;
    traceCapsule(i);
}

// Here tmp is the address of an element of _b_gene_eff_end, which gene_enemy polls. The array is
// static, so the address stays valid however late the effect ends.
void gene_eff_end_func(int id) {
    const PartEffect* pe = GetParticleEffectData(id);
    if (pe && pe->tmp) *reinterpret_cast<int*>(pe->tmp) = 1;
}

// ---- the kind ----

void* InitBossCtrlGeo(GObj* gop, SObjSimpleSetting*) {
    void* ext = iosMallocAlignDebug(ios_partition_marvolt, int(sizeof(BossCtrlExtGeo)), 16, "src/brel_boss",
                                    __LINE__);
    if (gop && !actWork(gop)) actInitialize(gop);
    std::printf("N_CAPSULE %d\n", N_CAPSULE);
    bossCapsulesInit();
    return ext;
}

void actBossCtrlStart(GObj* gop) {
    _ACTWait(1);
    _n_gene_lock = 0;
    // Must be zero before the processes are added, as each one takes its number from this counter.
    _i_gene_eff_end_flag = 0;
    for (int i = 0; i < kGenePoints; i++) {
        _gene_wk[i] = GeneWork{};
        lw_pos_to_yeb_pos(_gene_wk[i].pos, gene_pos[size_t(i)].data());
    }
    int n = 0;
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR); g;
         g = isysGObjSearchFromObjKindID_next(g), n++)
        park(g);
    std::printf("n generator %d\n", n);
    const int made = bossGeneProcesses(n);
    for (int i = 0; i < made; i++) isysGObjProcAdd(gop, gene_enemy, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
    _ACTWait(0);
}

void bossCtrlBeforeFunc(GObj* gop) {
    IOSOMMailQueue& q = gop->mq;
    for (int m = 0; m < q.current_count && m < IOSOM_MAIL_MAX; m++) {
        GObj* from = q.mail[m].from_gop;
        if (q.mail[m].msg != IOS_OM_MAIL_ENEMY_DEAD || !isysGObjInUse(from)) continue;
        // A creature killed in its hole never came out: its light would start from the parked
        // generator and never arrive, leaving the capsule on its way for ever.
        if (isEnemyHyde(from)) continue;
        int dark[N_CAPSULE];
        // Listed afresh for each mail, so that two deaths in one pass cannot choose the same
        // capsule.
        const int n = bossListCapsules(dark, 0);
        if (n == 0) continue;
        int pick = int(_GetRandom() * float(n));
        // Covers a random value of 1.0, which would index one past the list.
        if (pick >= n) pick = n - 1;
        const int i = dark[pick];
        alignas(16) float p[4];
        rootOf(from, p);
        const int id = GatherEffect_Set(kGatherKind, p, IdentityQuaternion, brelBoss.capsule[i].pos, 1.0f,
                                        effect_end_func);
        PartEffect* pe = id >= 0 ? GetParticleEffectData(id) : nullptr;
        if (!pe) continue;
        pe->tmp = uintptr_t(i);
        // Set only once the effect exists: without a stream, no callback would ever take the
        // capsule from 1 to 2.
        brelBoss.capsule[i].b_lumin = 1;
        traceCapsule(i);
    }
    // Drops mails of other kinds as well; a death left in the queue would light a second capsule
    // on the next pass.
    q.current_count = 0;
}

void BossCtrlGeo(GObj*) {
    int lit = 0;
    for (Capsule& c : brelBoss.capsule) {
        // Streams on their way count too, so the display can show 53/53 before
        // InqCapsuleGhostBossEnd returns 1.
        if (c.b_lumin != 0) lit++;
        if (!c.bga) continue;
        // A nonzero result switches the capsule to its loop animation, a new object that has to be
        // placed again.
        if (stage_DispBgAnimation(&c.bga) != 0) {
            pbga_start(&c.bga, BGA_CAPSULE_LIGHT_LOOP);
            stage_SetLoopFlag(BGA_CAPSULE_LIGHT_LOOP, 1);
            placeLight(c);
        }
    }
    if (debug_font_flag & 1) debug_PrintFontf(10, 60, "capsule %d/%d", lit, N_CAPSULE);
}

void BossCtrlDL(GObj*) {}

void gene_enemy(GObj* gop) {
    // The number taken here ties the process to one generator and one arrival flag for good.
    const int me = _i_gene_eff_end_flag++;
    GObj* gene = nthGenerator(me);
    int* arrived = bossArrivalFlag(me);
    if (!arrived) _ACTWait(0);
    _ACTWait(1);
    for (;;) {
        if (stage_no == STAGE_BREL_BOSS && (pad[0].press & kCross)) brelBoss.b_start = 1;
        if (brelBoss.b_start) {
            int all = 0, out = 0;
            for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
                 e = isysGObjSearchFromObjKindID_next(e), all++)
                if (!isEnemyHyde(e)) out++;
            if (debug_font_flag & 1) debug_PrintFontf(10, 90, "enemy %d/%d\n", out, all);
            int dark[N_CAPSULE];
            const int n = bossListCapsules(dark, 0);
            alignas(16) float boy[4] = {0, 0, 0, 1};
            // Without a boy, the origin serves as the centre of the search.
            if (isysGObjInUse(boyGObj)) rootOf(boyGObj, boy);
            // Taking the point raises _n_gene_lock at once, so the next process to test
            // bossMayCall already counts this call.
            const int pt = bossMayCall(out, all, n, gene != nullptr) ? bossTakeSpawnPoint(boy) : -1;
            if (pt >= 0) {
                // 65536 units make a full turn, so the creature appears on a circle of radius 100
                // about the point; a = 16384 moves it 100 along x.
                const int a = int(_GetRandom() * 65536.0f);
                alignas(16) float p[4];
                for (int k = 0; k < 4; k++) p[k] = _gene_wk[pt].pos[k];
                p[0] += 100.0f * GetTableSin(a);
                p[2] += 100.0f * GetTableCos(a);
                *arrived = 0;
                int pick = int(_GetRandom() * float(n));
                if (pick >= n) pick = n - 1;
                // This capsule is only where the stream starts; its b_lumin stays 0 and a death
                // can still claim it.
                const Capsule& c = brelBoss.capsule[dark[pick]];
                const int id = GatherEffect_Set(kGatherKind, c.pos, c.dir, p, 1.0f, gene_eff_end_func);
                PartEffect* pe = id >= 0 ? GetParticleEffectData(id) : nullptr;
                // If no effect could be made, nothing would set the flag, so the wait is skipped
                // and the creature is called at once.
                if (pe) {
                    pe->tmp = reinterpret_cast<uintptr_t>(arrived);
                    SetParticleEffectClipEnableFlag(id, 0);
                    while (!*arrived) _ACTWait(1);
                }
                // The generator has to leave its parking place and turn to the boy before the
                // call.
                SetRootPosition(gene, p);
                faceBoy(gene, p, boy);
                Generator_Call(gene);
                scpTraceLine("gen %d call %d", int(gene->label), pe ? dark[pick] : -1);
                while (!GeneratorWorkEnd(gene)) _ACTWait(1);
                // The lock and its count go down together, before the rest, so other processes can
                // use the point while this generator still stands there.
                _gene_wk[pt].b_lock = 0;
                _n_gene_lock--;
                _ACTWait(bossRestTicks());
                park(gene);
            }
        }
        _ACTWait(1);
    }
}
