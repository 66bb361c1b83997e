// Frame-dependent sequences and sound-effect packages (see motion_se.hpp). The module keeps the
// object it works for; every entry point sets it before resolving ids. The sound group the
// frame events play in is the one the last package call set.
#include "src/motion/motion_se.hpp"

#include "formats/skb.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_table.hpp"
#include "src/render/dobj.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_table.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>

// Turns the events of a motion's table row into sounds, vibration, effects and a torch switch-off,
// and plays packages of up to two sounds picked by model. ExecFrameDependSequence and the package
// calls set the shared target and volume, then hand ids to execSE or execEff. Those two call
// themselves through random groups and condition lists until a plain id reaches playSE or playEff.
// They take no object argument, so the file-level state must be set first, and a call for another
// object overwrites it.
MotionSeHooks motionSeHooks;
MotionSeTables motionSeTables;

void motionSeUseCompiledTables() {
    motionSeTables = {randomSEKind.data(),  kRandomSEKindRows,  randomEffKind.data(),  kRandomEffKindRows,
                      motSECondKind.data(), kMotSECondKindRows, motEffCondKind.data(), kMotEffCondKindRows,
                      progSELink.data(),    kProgSELinkRows,    motionEffKind.data(),  kMotionEffKindRows};
}

namespace {

const MotionSeTables& T() {
    // Only randomSE is tested, so a caller that installs its own tables must set that pointer, or
    // the first read replaces the whole set with the compiled one.
    if (!motionSeTables.randomSE) motionSeUseCompiledTables();
    return motionSeTables;
}

GObj* targetGObj;
AObj* geo;
int seGroup;
// Both entry paths set this again, so a reduced package rate does not carry over into later frame
// events.
float volumeRate = 1.0f;

const MotionKind* motionKindRow(int id) {
    if (!motionOrientTables.kind) motionOrientUseCompiledTables();
    return id >= 0 && id < motionOrientTables.nbKind ? &motionOrientTables.kind[id] : nullptr;
}

const char* seName(int id) {
    return id > 0 && id < kSeDefRows ? seDef[size_t(id)].name : "";
}

// Returns 0 only when the sound player answers -2. Silence (id 0) and a missing target count as
// handled, which also ends a condition list in execSE.
int playSE(int id) {
    if (id == 0 || !targetGObj || targetGObj->target_obj == 0) return 1;
    const DObj* d = targetGObj->d.dobj;
    const float* pos = d && d->matrix && d->matrixnum > 0 ? d->matrix[0][3] : nullptr;
    // Rates above 0.95 take the plain call, so 0.96 plays without any scaling while 0.9 is passed
    // on.
    const int r = volumeRate > 0.95f ? soundSeDefPlay(id, seGroup, pos, 1)
                                     : soundSeDefPlayWithVolumeRate(id, seGroup, pos, 1, volumeRate);
    // The mail goes out before the result is looked at, so listeners also hear of a sound that was
    // not loaded.
    if (motionSeHooks.seMail) motionSeHooks.seMail(targetGObj, id);
    if (r == -2) {
        if (debug_seslotdisp_flag)
            std::printf("SE \033[36m\"%s\"\033[m はロードされていません\n", seName(id));
        return 0;
    }
    if (debug_seslotdisp_flag && r >= 0)
        std::printf("SE \033[33m\"%s\"\033[m CALLED with GROUP:\033[33m%d\033[m\n", seName(id), seGroup);
    return 1;
}

// Chosen draws per row of the debug-counted group.
constexpr int kCountedGroup = 13;
int countedDraws, countedRows[kRandomSEKindRows];

// first and chosen are table rows, while the counters are indexed by the offset in the group. The
// limit on n keeps that offset inside countedRows. A row chosen 3 times in 12 draws prints 25.0%.
void countDraw(int first, int n, int chosen) {
    if (!debug_seslotdisp_flag || first != kCountedGroup || n > kRandomSEKindRows) return;
    countedDraws++;
    countedRows[chosen - first]++;
    std::printf("%d回目: ", countedDraws);
    for (int k = 0; k < n; k++)
        std::printf("%s%d(%1.1f%%)\033[m ", k == chosen - first ? "\033[33m" : "",
                    T().randomSE[size_t(first + k)].seNo,
                    100.0f * float(countedRows[k]) / float(countedDraws));
    std::printf("\n");
}

int execVib(int id) {
    if (IOSPad* p = soundHooks.boyPad ? soundHooks.boyPad() : nullptr) iosPadActRequest(p, id);
    return 1;
}

int execWeaponLightOff() {
    GObj* w = geo ? geo->stateInfo.weaponGObj : nullptr;
    if (w && motionSeHooks.checkWeaponKind && motionSeHooks.checkWeaponKind(w) == 1 &&
        motionSeHooks.lightTorchOffOfWeapon)
        motionSeHooks.lightTorchOffOfWeapon(w);
    return 1;
}

int testCondition(int type, int condition) {
    if (type == 2) return checkWaterDepth(targetGObj, condition);
    // Types other than 1 and 2 fall to the floor test, and an unregistered test counts as no
    // match.
    auto* test = type == 1 ? motionSeHooks.checkWallAttribute : motionSeHooks.checkFloorAttribute;
    return test ? test(targetGObj, uint32_t(condition)) : 0;
}

void playEff(int id) {
    if (id < 0 || id >= T().nbEff || !targetGObj || !targetGObj->d.dobj) return;
    const MotionEffKind& e = T().eff[size_t(id)];
    DObj* d = targetGObj->d.dobj;
    alignas(16) float q[4], m[4][4];
    GetRootQuaternion(targetGObj, q);
    GetRootMatrix(targetGObj, m);
    // A fixNode of -1 keeps the root matrix. A node that can't be resolved prints the notice and
    // the effect still starts at the root. The node changes only the position, as q stays the
    // root's rotation.
    if (e.fixNode != -1) {
        const bool linked = d->skelFocus && e.fixNode >= 0 && e.fixNode < kSkeltonFocusLinks;
        const int node = linked ? GetSkeltonFocusNode(targetGObj, e.fixNode) : -1;
        if (node >= 0 && node < d->matrixnum && d->matrix)
            std::memcpy(m, d->matrix[node], sizeof m);
        else
            std::printf("注意：ノード指定のモーションエフェクトでノードが見つかりませんでした\n");
    }
    alignas(16) float p[4];
    // The offset runs along the matrix's own axes and is subtracted: with an identity rotation,
    // pos (0, 10, 0) puts the effect 10 below the origin on y.
    for (int c = 0; c < 3; c++) p[c] = m[3][c] - e.pos[0] * m[0][c] - e.pos[1] * m[1][c] - e.pos[2] * m[2][c];
    p[3] = 1.0f;
    constexpr float kUnits = 32768.0f / 180.0f;
    // Degrees become angle units with the sign turned: 90 gives -16384. The Y, X, Z order matters,
    // since rotations do not commute.
    RotQuaternionY(q, int(-e.rot[1] * kUnits));
    RotQuaternionX(q, int(-e.rot[0] * kUnits));
    RotQuaternionZ(q, int(-e.rot[2] * kUnits));
    if (e.bgaFlag) {
        if (geo && geo->stateInfo.waterDepth > 0.0f) p[1] = geo->stateInfo.waterHeight;
        if (motionSeHooks.entryStageMultiBgaManager)
            motionSeHooks.entryStageMultiBgaManager(e.effectID, p, q);
    } else if (motionSeHooks.setParticleEffect) {
        motionSeHooks.setParticleEffect(e.effectID, p, q);
    }
}

// The package's row for `model`: the first from `id` on whose model is -1 or `model`.
const ProgSELink* packageRow(int id, int model) {
    if (id < 0) return nullptr;
    for (int i = id; i < T().nbPackage; i++) {
        const ProgSELink& r = T().package[size_t(i)];
        // A -1 row ends the search, so model rows must stand before it. With models 3, 5, -1 from
        // row 10 on, model 5 gets row 11 and model 7 gets row 12. An unknown model (-1) matches
        // default rows only.
        if (r.model == -1 || (model >= 0 && r.model == model)) return &r;
    }
    return nullptr;
}

void executeSEPackageWithNoGObj(int id) {
    const ProgSELink* r = packageRow(id, -1);
    if (!r) return;
    for (int32_t se : r->id)
        if (se) soundSeDefPlay(se, -1, nullptr, 1);
    if (debug_seslotdisp_flag) std::printf("\033[36mRequested by program... \033[m");
}

void executePackage(GObj* gObj, int id, int grpVarID, float rate) {
    volumeRate = rate;
    if (!gObj) {
        executeSEPackageWithNoGObj(id);
        return;
    }
    motionSeSetTarget(gObj, rate);
    const DObj* d = gObj->d.dobj;
    // The low bit picks one of the object's two groups, so a variation of 3 uses entry 1.
    seGroup = d ? d->animation.stateInfo.seGroup[grpVarID & 1] : -1;
    const ProgSELink* r = packageRow(id, d ? d->modelDataID : -1);
    if (!r) return;
    // The hook gets the requested package id, not the row chosen for the model, and is called only
    // when a row was found.
    if (motionSeHooks.played) motionSeHooks.played(gObj, id);
    execSE(r->id[0]);
    execSE(r->id[1]);
}

} // namespace

void motionSeSetTarget(GObj* gObj, float rate) {
    targetGObj = gObj;
    geo = gObj && gObj->d.dobj ? &gObj->d.dobj->animation : nullptr;
    volumeRate = rate;
}

// The depth is cut to whole units before the comparison: 2.9 passes a limit of 3, while 3.0 does
// not.
int checkWaterDepth(GObj* gObj, int depth) {
    if (!gObj || !gObj->d.dobj) return 0;
    return int(gObj->d.dobj->animation.stateInfo.waterDepth) < depth;
}

// The id's range selects the path: 0x10005 draws from the random group at row 5, 0x20003 walks the
// condition list at row 3. A result of 0 means that nothing could be played.
int execSE(int id) {
    if (id < kMotionIdRandom) return playSE(id);
    if (id < kMotionIdCondition) return playSERandomID(id - kMotionIdRandom);
    const int first = id - kMotionIdCondition;
    if (first >= T().nbSeCond) return 0;
    // The first row's type holds for the whole list; later rows' types are read only to find the
    // -1 end.
    const int type = T().seCond[size_t(first)].conditionType;
    for (int i = first; i < T().nbSeCond; i++) {
        const MotSECondKind& r = T().seCond[size_t(i)];
        if (r.conditionType == -1) break;
        // A matching row whose sound is not loaded returns 0, and the walk goes on, so later rows
        // act as fallbacks.
        if ((r.condition == -1 || testCondition(type, r.condition)) && execSE(r.seNo)) return 1;
    }
    return 0;
}

// Adds up the rows' shares until they pass a random number. Ratios 50, -1, -1 leave 50 to split
// into 25 each; a draw of 0.6 passes 0.5, stops at 0.75 and returns the second row.
int playSERandomChoice(int first) {
    if (first < 0 || first >= T().nbRandomSE) return -1;
    int n = 0, shares = 0;
    float fixed = 0.0f;
    for (int i = first; i < T().nbRandomSE && T().randomSE[size_t(i)].seNo != 0; i++, n++) {
        if (T().randomSE[size_t(i)].ratio < 0.0f)
            shares++;
        else
            fixed += T().randomSE[size_t(i)].ratio;
    }
    const float rest = 100.0f - fixed;
    const float share = rest >= 0.0f && shares > 0 ? rest / float(shares) : 0.0f;
    // The factor keeps the draw just below 1, so a group adding up to 100 percent catches the
    // highest value too.
    const float r = float((qr_rand() >> 4) & 0xFFFF) * (1.0f / 65535.0f) * 0.99999f;
    float sum = 0.0f;
    for (int k = 0; k < n; k++) {
        const float ratio = T().randomSE[size_t(first + k)].ratio;
        sum += (ratio < 0.0f ? share : ratio) * 0.01f;
        if (r < sum) return first + k;
    }
    // Reached when fixed ratios add up to less than the draw, or when the group is empty; the
    // first row then stands in.
    return first;
}

int playSERandomID(int first) {
    const int chosen = playSERandomChoice(first);
    if (chosen < 0) return 0;
    int n = 0;
    while (first + n < T().nbRandomSE && T().randomSE[size_t(first + n)].seNo != 0) n++;
    countDraw(first, n, chosen);
    return execSE(T().randomSE[size_t(chosen)].seNo);
}

int execEff(int id) {
    if (id < kMotionIdRandom) {
        if (id != kMotionEffNone) playEff(id);
        return 1;
    }
    if (id < kMotionIdCondition) {
        const int first = id - kMotionIdRandom;
        int n = 0;
        while (first + n < T().nbRandomEff && T().randomEff[size_t(first + n)] != kMotionEffNone) n++;
        if (n == 0) return 1;
        // With three rows the product runs from 0 to just under 3, so k is 0, 1 or 2 and never n.
        const int k = int((float(n) - 0.00001f) * float((qr_rand() >> 4) & 0xFFFF) / 65535.0f);
        return execEff(T().randomEff[size_t(first + k)]);
    }
    const int first = id - kMotionIdCondition;
    if (first >= T().nbEffCond) return 1;
    int effNo = kMotionEffNone;
    for (int i = first; i < T().nbEffCond; i++) {
        const MotEffCondKind& r = T().effCond[size_t(i)];
        if (r.conditionType == -1) break;
        // Unlike execSE, this reads the type of each row, and the first match wins with no
        // fallback. If none matches, effNo stays kMotionEffNone and the last call does nothing.
        if (r.condition == -1 || testCondition(r.conditionType == 2 ? 2 : 0, r.condition)) {
            effNo = r.effNo;
            break;
        }
    }
    return execEff(effNo);
}

static_assert(sizeof(FrameDependSequence::seExecFlag) / sizeof(int32_t) >= kMotionFrameSounds &&
              sizeof(FrameDependSequence::effExecFlag) / sizeof(int32_t) >= kMotionFrameEffects &&
              sizeof(FrameDependSequence::vibExecFlag) / sizeof(int32_t) >= kMotionFrameVibrations);

void ExecFrameDependSequence(GObj* gObj) {
    if (!gObj || !gObj->d.dobj) return;
    motionSeSetTarget(gObj, 1.0f);
    AObj& a = *geo;
    const MotionStateInfo& s = a.stateInfo;
    const MotionKind* k = motionKindRow(s.motionKind);
    if (!k) return;
    FrameDependSequence& f = a.frameDepSeq;
    // The comparison is strict: an event at frame 10 fires on the first call with s.frame above
    // 10, even if the frame jumped from 8 to 15. A negative frame marks an unused slot.
    auto due = [&](int32_t& fired, float frame) { return !fired && frame >= 0.0f && frame < s.frame; };
    for (int i = 0; i < kMotionFrameSounds; i++)
        if (due(f.seExecFlag[i], k->se[i].frame)) {
            if (!execSE(k->se[i].id))
                std::printf("\033[36mどのSEもロードされていないので鳴らせませんでした。\033[m\n");
            // Set even when no sound could be played, so the attempt and its message are not
            // repeated every frame.
            f.seExecFlag[i] = 1;
        }
    for (int i = 0; i < kMotionFrameVibrations; i++)
        if (due(f.vibExecFlag[i], k->vibration[i].frame)) {
            execVib(k->vibration[i].id);
            f.vibExecFlag[i] = 1;
        }
    for (int i = 0; i < kMotionFrameEffects; i++)
        if (due(f.effExecFlag[i], k->effect[i].frame)) {
            execEff(k->effect[i].id);
            f.effExecFlag[i] = 1;
        }
    // Without a weapon the flag stays clear, so one that appears later in the same play still gets
    // its switch-off.
    if (s.weaponGObj && due(f.offExecFlag, k->torchOffFrame)) {
        execWeaponLightOff();
        f.offExecFlag = 1;
    }
}

void ExecuteSEPackage(GObj* gObj, int id) {
    executePackage(gObj, id, 0, 1.0f);
}

void ExecuteSEPackageWithGroupVariation(GObj* gObj, int id, int grpVarID) {
    executePackage(gObj, id, grpVarID, 1.0f);
}

// A null object is dropped here, because the path without an object plays at no chosen volume.
void ExecuteSEPackageWithVolumeRate(GObj* gObj, int id, float rate) {
    if (gObj) executePackage(gObj, id, 0, rate);
}

// The group is read from the object at the time of the call, with the same low-bit rule as
// executePackage.
void StopSEPackageWithGroupVariation(GObj* gObj, int grpVarID) {
    if (gObj && gObj->d.dobj) soundSeGroupStop(gObj->d.dobj->animation.stateInfo.seGroup[grpVarID & 1]);
}

void StopSEPackage(GObj* gObj) {
    StopSEPackageWithGroupVariation(gObj, 0);
}
