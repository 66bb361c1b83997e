/*
 * Runs levers from start-up through throw to rest, all on the tilts xRot and zRot in the
 * SwitchExtGeo record. The hand-point setters write the tilts; the next geometry step compares
 * them with a limit, and a throw then trembles and springs back by overwriting them. Drawing and
 * the hold points read the same tilts, so the stick and the grip agree. Floor levers report
 * through a callback, wall levers by mail in each step after start-up, and the three-state lever
 * only passes on a state set from outside. Throws are looked for only once start-up is done.
 */
#include "src/object/switch.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/isys/accessary_table.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/particle.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"

#include <cstdlib>
#include <cstring>

namespace {

constexpr SwitchExtGeo kZeroSwitch{};
constexpr int kStartUpFrames = 3;
constexpr float kProbeAbove = 10.0f, kProbeBelow = 200.0f;
constexpr float kTremble = 128.0f, kSpringBack = 0.2f;
constexpr float kGrip = 50.0f;

bool isLever(int kind) {
    return kind == OBJKIND_FLEVER || kind == OBJKIND_FLEVER_TRISTATE || kind == OBJKIND_WLEVER ||
           kind == OBJKIND_WLEVER2;
}

GObj* parentOf(GObj* gObj) {
    return gObj->d.dobj ? gObj->d.dobj->parent.gObj : nullptr;
}

void* initLever(GObj* gObj, SObjSimpleSetting* geo) {
    auto* s = static_cast<SwitchExtGeo*>(iosMalloc(ios_partition_marvolt, int(sizeof(SwitchExtGeo))));
    if (!s) return nullptr;
    *s = kZeroSwitch;
    // A nonzero commonIntValue marks the lever as started, so the floor probe is skipped and it
    // counts as ready at once.
    s->initOnce = geo->commonIntValue != 0 ? 1 : 0;
    const Accessary_s& a = accessaryRow(gObj && gObj->d.dobj ? gObj->d.dobj->accessaryID : -1);
    // Without the hook both models stay null from the zeroed record, and drawAt passes over them.
    if (stageAnimHooks.initDObj) {
        s->leverUnitObject = stageAnimHooks.initDObj(a.parts_number[0], geo);
        s->leverStickObject = stageAnimHooks.initDObj(a.parts_number[1], geo);
    }
    return s;
}

// Until the start-up is done: after a few frames the floor under the lever is probed and an
// object owning it becomes the lever's parent.
void startUp(GObj* gObj, SwitchExtGeo* s) {
    if (s->initOnce) return;
    // The timer reads 0, 1 and 2 on the first three calls, which return; the fourth call does the
    // probe.
    if (s->initTimer++ < kStartUpFrames) return;
    alignas(16) float root[4];
    GetRootPosition(gObj, root);
    ClipInfo ci{};
    ci.exceptCol = InitialColInfo;
    std::memcpy(ci.src, root, sizeof ci.src);
    std::memcpy(ci.dst, root, sizeof ci.dst);
    // Y grows downwards: for a root at y = 50 the probe runs from 40 to 250.
    ci.src[1] -= kProbeAbove;
    ci.dst[1] += kProbeBelow;
    __ClipFloor(&ci, CLIPMODE_F);
    // A lever that already has a parent keeps it, and the lever's own collision can't become its
    // parent. The geometry is localized to the floor object before the link is stored.
    if (ci.fcl && ci.floorObj.gObj && ci.floorObj.gObj != gObj && !gObj->d.dobj->parent.gObj) {
        LocalizeGeometry(gObj, ci.floorObj);
        gObj->d.dobj->parent = ci.floorObj;
    }
    // Set whether or not a floor was found, so the probe runs only once.
    s->initOnce = 1;
}

// Leaving state 0 stops leverGeo from testing the limit again and makes the pull checks answer 0
// until the lever is back at rest.
void thrown(GObj* gObj, SwitchExtGeo* s) {
    s->timer = 0;
    s->switchState = 1;
    ExecuteSEPackage(gObj, kSwitchOnCue);
    ObjAction_MailCenter(gObj, -1);
}

// One frame of a thrown lever: a second of trembling, then the spring-back and the return to
// rest with a spark at the root.
void afterThrow(GObj* gObj, SwitchExtGeo* s, bool callback) {
    // The phases count in steps since the throw: at 60 frames a second steps 1 to 60 tremble, with
    // the release cue on step 60, and the spring-back starts at step 61.
    const int second = sysFrameRate();
    s->timer++;
    if (s->timer <= second) {
        s->xRot = int16_t((2.0f * _GetRandom() - 1.0f) * kTremble);
        if (s->timer == second) ExecuteSEPackage(gObj, kSwitchReleaseCue);
        // Called on each trembling step, not just the first, so the callback must bear repeated
        // calls with the same state. It is silent during the spring-back.
        if (callback && s->triggerFunc) s->triggerFunc(parentOf(gObj), s->switchState);
        return;
    }
    if (s->zRot != 0) {
        s->xRot = 0;
        // The cast cuts towards zero, which is what lets the tilt reach exactly 0: 1501, 300, 60,
        // 12, 2, 0. The return to rest happens on the step after that.
        s->zRot = int16_t(float(s->zRot) * kSpringBack);
        return;
    }
    alignas(16) float root[4];
    alignas(16) Quaternion q;
    GetRootPosition(gObj, root);
    SetIdentityQuaternion(q);
    RotQuaternionX(q, 16384);
    SetParticleEffect(PARTICLE_COMMON, root, q);
    // State and timer are cleared before the callback, so a callback that asks about this lever
    // already finds it at rest.
    s->switchState = 0;
    s->timer = 0;
    if (callback && s->triggerFunc) s->triggerFunc(parentOf(gObj), 0);
}

// Either axis in either direction is enough, and the limit itself counts: 1500 is not over 1501,
// 1501 is.
bool over(const SwitchExtGeo* s, int limit) {
    return std::abs(int(s->zRot)) >= limit || std::abs(int(s->xRot)) >= limit;
}

// `callback` separates the two families: true for floor levers, false for wall levers, which mail
// instead. The root matrix is updated even while start-up is pending.
void leverGeo(GObj* gObj, int limit, bool callback) {
    SwitchExtGeo* s = switchExtGeo(gObj);
    if (!s) return;
    startUp(gObj, s);
    if (s->initOnce) {
        if (s->switchState == 0) {
            if (over(s, limit)) thrown(gObj, s);
        } else {
            afterThrow(gObj, s, callback);
        }
        // Wall levers mail 0 while held far over and 1 otherwise. The held limit lies above the
        // throw limit, so a tilt of 2000 throws the lever but still mails 1.
        if (!callback) ObjAction_MailCenter(gObj, over(s, kWallLeverHeld) ? 0 : 1);
    }
    UpdateRootMatrix(gObj);
}

// The top of the matrix drive: the lever's root matrix turned by the stick's zRot.
void pushStickFrame(GObj* gObj, const SwitchExtGeo* s) {
    alignas(16) float m[4][4];
    GetRootMatrix(gObj, m);
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), m, sizeof m);
    MatrixDrive_RotMatrixZ(s->zRot);
}

// Turns a point on the stick into world space by zRot alone, so the trembling in xRot doesn't
// shake the grip. An object without a lever record gives its root position.
void holdPoint(float pos[4], GObj* gObj, float x, float y) {
    const SwitchExtGeo* s = switchExtGeo(gObj);
    if (!s) {
        GetRootPosition(gObj, pos);
        return;
    }
    pushStickFrame(gObj, s);
    MatrixDrive_TransMatrix(x, y, 0.0f);
    std::memcpy(pos, MatrixDrive_GetMatrix()[3], 4 * sizeof(float));
    MatrixDrive_PopMatrix();
    pos[3] = 1.0f;
}

// Only the first matrix of the model is set, so the part is placed as one rigid piece.
void drawAt(DObj* d, const float (*m)[4]) {
    if (!d || d->matrixnum <= 0 || !d->matrix) return;
    std::memcpy(d->matrix[0], m, sizeof(float[4][4]));
    w4n_DispZOQ1DObj(d);
}

void leverDL(GObj* gObj) {
    const SwitchExtGeo* s = switchExtGeo(gObj);
    if (!s) return;
    alignas(16) float root[4][4];
    GetRootMatrix(gObj, root);
    drawAt(s->leverUnitObject, root);
    pushStickFrame(gObj, s);
    // The tremble turns the stick after its main tilt; the base above was drawn with the plain
    // root matrix.
    MatrixDrive_RotMatrixX(s->xRot);
    alignas(16) float stick[4][4];
    std::memcpy(stick, MatrixDrive_GetMatrix(), sizeof stick);
    MatrixDrive_PopMatrix();
    drawAt(s->leverStickObject, stick);
}

// The mover's joint in the lever's frame; false when the mover has no such joint.
bool jointInLever(float v[4], GObj* gObj, GObj* mover, int focusNode) {
    const DObj* d = mover ? mover->d.dobj : nullptr;
    if (!d || !d->skelton || !d->skelFocus || !d->matrix) return false;
    const int node = GetSkeltonFocusNode(mover, focusNode);
    // The node is checked against matrixnum because it indexes the mover's matrices below.
    if (node < 0 || !mover->d.dobj->matrix || node >= mover->d.dobj->matrixnum) return false;
    alignas(16) float m[4][4], inv[4][4];
    GetRootMatrix(gObj, m);
    // The transpose serves as the inverse, which holds for a rotation without scale.
    MatrixDrive_SetTransposeMatrix(inv, m);
    alignas(16) float p[4];
    std::memcpy(p, mover->d.dobj->matrix[node][3], sizeof p);
    p[3] = 1.0f;
    _ApplyMatrix(v, inv, p);
    return true;
}

} // namespace

// The kind test is what makes the cast valid, since extGeo holds other records on other objects. A
// lever whose record could not be allocated also gives null, so callers must check.
SwitchExtGeo* switchExtGeo(const GObj* gObj) {
    return gObj && isLever(gObj->kind) && gObj->d.dobj ? static_cast<SwitchExtGeo*>(gObj->d.dobj->extGeo)
                                                       : nullptr;
}

void* InitFloorLeverGeo(GObj* gObj, SObjSimpleSetting* geo) {
    return initLever(gObj, geo);
}

void* InitWallLeverGeo(GObj* gObj, SObjSimpleSetting* geo) {
    return initLever(gObj, geo);
}

void FloorLeverGeo(GObj* gObj) {
    leverGeo(gObj, kFloorLeverThrow, true);
}

void WallLeverGeo(GObj* gObj) {
    leverGeo(gObj, kWallLeverThrow, false);
}

// Passes on its state at each call and has no throw or spring-back; the state changes only through
// SetSwitchState.
void FloorLeverTriStateGeo(GObj* gObj) {
    SwitchExtGeo* s = switchExtGeo(gObj);
    if (!s) return;
    if (s->triggerFunc) s->triggerFunc(parentOf(gObj), s->switchState);
    UpdateRootMatrix(gObj);
}

void FloorLeverDL(GObj* gObj) {
    leverDL(gObj);
}

void WallLeverDL(GObj* gObj) {
    leverDL(gObj);
}

void* InitSwitchGeo(GObj*, SObjSimpleSetting*) {
    return nullptr;
}
void SwitchGeo(GObj*) {}
void SwitchDL(GObj*) {}

// The floor stick points along -y at rest and the wall stick along -x, hence the different grip
// offsets.
void GetFloorLeverGlobalHoldPoint(float pos[4], GObj* gObj) {
    holdPoint(pos, gObj, 0.0f, -kGrip);
}

void GetWallLeverGlobalHoldPoint(float pos[4], GObj* gObj) {
    holdPoint(pos, gObj, -kGrip, 0.0f);
}

void SetFloorLeverWithNodePoint(GObj* gObj, GObj* moverGObj, int focusNode) {
    SwitchExtGeo* s = switchExtGeo(gObj);
    alignas(16) float v[4];
    if (!s || !jointInLever(v, gObj, moverGObj, focusNode)) return;
    // The last component is given as 0, so only the hand's place in the lever's x-y plane bends
    // the stick; sideways distance is dropped.
    MatrixDrive_GetTurnYAngleXZ(&s->xRot, &s->zRot, v[0], -v[1], 0.0f);
}

void SetWallLeverWithNodePoint(GObj* gObj, GObj* moverGObj, int focusNode) {
    SwitchExtGeo* s = switchExtGeo(gObj);
    alignas(16) float v[4];
    if (!s || !jointInLever(v, gObj, moverGObj, focusNode)) return;
    MatrixDrive_GetTurnXAngleYZ(&s->xRot, &s->zRot, v[0], v[1], 0.0f);
    // Restarts the trembling second, so a thrown wall lever can't spring back while a hand keeps
    // calling this.
    s->timer = 0;
}

int CanFloorLeverPull(GObj* gObj) {
    const SwitchExtGeo* s = switchExtGeo(gObj);
    return s && s->switchState == 0 ? 1 : 0;
}

int CanWallLeverPull(GObj* gObj) {
    return CanFloorLeverPull(gObj);
}

int16_t GetFloorLeverAngle(GObj* gObj) {
    const SwitchExtGeo* s = switchExtGeo(gObj);
    return s ? s->zRot : 0;
}

int16_t GetWallLeverAngle(GObj* gObj) {
    return GetFloorLeverAngle(gObj);
}

int IsWallLeverStatus(GObj* gObj) {
    const SwitchExtGeo* s = switchExtGeo(gObj);
    return s && over(s, kWallLeverHeld) ? 1 : 0;
}

void SetSwitchState(GObj* gObj, int state) {
    SwitchExtGeo* s = switchExtGeo(gObj);
    if (!s) return;
    // Compared before the store, since afterwards the two would always be equal.
    const bool changed = s->switchState != state;
    s->switchState = state;
    // With kLater set the cue sounds only on a change; without it each call sounds it, even for
    // the same state.
    if (!kLater || changed) ExecuteSEPackage(gObj, kSwitchOnCue);
}

void SetSwitchTriggerFunc(GObj* gObj, SwitchTriggerFunc func) {
    if (SwitchExtGeo* s = switchExtGeo(gObj)) s->triggerFunc = func;
}

// Gives 1 when there are no levers at all; a lever without a record is passed over rather than
// holding the answer at 0.
int CheckReadyAllSwitches() {
    for (int kind : {OBJKIND_FLEVER, OBJKIND_FLEVER_TRISTATE, OBJKIND_WLEVER, OBJKIND_WLEVER2})
        for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g)) {
            const SwitchExtGeo* s = switchExtGeo(g);
            if (s && !s->initOnce) return 0;
        }
    return 1;
}
