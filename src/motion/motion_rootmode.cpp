// Root update modes of the geometry pass: the dispatch table and the modes that need no large
// collision logic (true motion, direct play, node fix, the two flights); the foot-planting, wall,
// cliff, hang, rope and swim modes run the true-motion rule until they are built.
#include "formats/skb.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_table.hpp"

#include <cmath>
#include <cstring>

namespace {

constexpr ObjectPointer kNoParent = {nullptr, -1};

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

MotionGeoInfo& G() {
    return *motionPass.geoInfo;
}
MotionStateInfo& S() {
    return *motionPass.stateInfo;
}

void copy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}

// The ending most modes share.
ObjectPointer commonEnding() {
    MotionGeoInfo& g = G();
    copy4(g.lastRootPos, g.rootPos);
    copy4(g.fieldVec, motionPass.fieldVec);
    g.lastNodeID = -1;
    g.rootHeightOffset = 0.0f;
    set4(g.rootOffset, 0, 0, 0, 1);
    return kNoParent;
}

float restY0() {
    return motionPass.skelton && motionPass.nbANodes > 0 ? motionPass.skelton[0].pos[1] : 0.0f;
}

// The matrix of an object's node and its rotation; false without one.
bool targetNode(float m[4][4], float q[4], GObj* target, int node) {
    const DObj* d = target ? target->d.dobj : nullptr;
    if (!d || !d->matrix || node < 0 || node >= d->matrixnum) return false;
    std::memcpy(m, d->matrix[node], sizeof(float[4][4]));
    copy4(q, d->quaternion ? d->quaternion[node] : IdentityQuaternion);
    return true;
}

// p times the rotation rows of m (a direction in m's frame).
void turn(float out[3], const float m[4][4], const float p[4]) {
    for (int i = 0; i < 3; i++) out[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i];
}

// Landing probe of the flying modes: 0 none, 1 floor, 2 water; the clip record in ci.
int landingProbe(ClipInfo* ci) {
    MotionGeoInfo& g = G();
    if (motionPass.motKind->landingEnableFrame < -0.5f) return 0;
    const float src[4] = {g.rootPos[0], g.lastRootGlobalPos[1], g.rootPos[2], 1.0f};
    const float dst[4] = {g.rootPos[0], g.rootPos[1] + 10000.0f, g.rootPos[2], 1.0f};
    motionInitClip(ci, src, dst, 0.0f);
    motionClipFloor(ci, CLIPMODE_F);
    return CheckFieldContact(ci, motionPass.motGObj, g.rootPos, g.regularHeight);
}

void landInWater(const ClipInfo& ci) {
    MotionStateInfo& s = S();
    s.poolGObj = ci.floorObj.gObj;
    s.lastGeoStatus |= MOTGEOSTAT_LANDINGTOWATER;
    s.waterHeight = motionFieldHooks.poolGlobalHeight ? motionFieldHooks.poolGlobalHeight(s.poolGObj) : 0.0f;
    s.waterDepth = ci.clip[1] - s.waterHeight;
}

ObjectPointer flyEnding(bool keepVec) {
    MotionGeoInfo& g = G();
    g.rootHeightOffset = 0.0f;
    set4(g.rootOffset, 0, 0, 0, 1);
    for (int i = 0; i < 3; i++) g.lastNodeGlobalPos[i] += g.fieldVec[i];
    if (keepVec)
        for (int i = 0; i < 4; i++) g.rootVec[i] = i < 3 ? g.rootPos[i] - g.lastRootPos[i] : 0.0f;
    else
        set4(g.rootVec, 0, 0, 0, 0);
    copy4(g.lastRootPos, g.rootPos);
    g.lastNodeID = -1;
    return kNoParent;
}

// Modes not built yet run the true-motion rule without an offset.
ObjectPointer rootUpdateXZ(int) {
    return rootUpdateTrueMotion(19);
}
ObjectPointer rootUpdateXZ_MotPos(int) {
    return rootUpdateTrueMotion(19);
}
ObjectPointer rootUpdateY(int) {
    return rootUpdateTrueMotion(19);
}
ObjectPointer rootUpdateY_Rope(int) {
    return rootUpdateTrueMotion(19);
}
ObjectPointer rootUpdateStepSolution(int) {
    return rootUpdateTrueMotion(19);
}
ObjectPointer rootUpdateHang(int) {
    return rootUpdateTrueMotion(19);
}
ObjectPointer rootUpdateSwim(int) {
    return rootUpdateTrueMotion(19);
}

} // namespace

const RootUpdateFunc rootUpdateFuncTable[kRootUpdateModes] = {
    rootUpdateTrueMotion,   rootUpdateXZ,           rootUpdateXZ_MotPos,  rootUpdateY,
    rootUpdateY_Rope,       rootUpdateNodeFix,      rootUpdateDirectPlay, rootUpdateStepSolution,
    rootUpdateStepSolution, rootUpdateStepSolution, rootUpdateHang,       rootUpdateSwim,
    rootUpdateFly,          rootUpdateStepSolution, rootUpdateDirectPlay, rootUpdateHang,
    rootUpdateStepSolution, rootUpdateXZ_MotPos,    rootUpdateEnemyFly,   rootUpdateTrueMotion,
    rootUpdateXZ,
};

ObjectPointer rootUpdateTrueMotion(int mode) {
    MotionGeoInfo& g = G();
    if (mode == 0) {
        alignas(16) float v[4];
        _ApplyMatrix(v, motionPass.rootMatrix, motionPass.motRoot);
        set4(g.rootOffset, 0.0f, v[1] + restY0(), 0.0f, 1.0f);
    } else {
        set4(g.rootOffset, 0, 0, 0, 1);
    }
    copy4(g.fieldVec, motionPass.fieldVec);
    g.lastNodeID = -1;
    g.rootHeightOffset = 0.0f;
    return kNoParent;
}

ObjectPointer rootUpdateDirectPlay(int mode) {
    MotionGeoInfo& g = G();
    SetIdentityQuaternion(g.rootQ);
    RotQuaternionY(g.rootQ, -32768);
    const MotionKind& k = *motionPass.motKind;
    const float* r = motionPass.motRoot;
    const float p[3] = {r[0] - k.ofsx, r[1] - k.ofsy, r[2] + k.ofsz};
    const float s = mode == 14 && motionPass.scale != 0.0f ? 1.0f / motionPass.scale : 1.0f;
    set4(g.rootPos, -p[0] * s, p[1] * s, -p[2] * s, 1.0f);
    copy4(g.lastRootPos, g.rootPos);
    set4(g.rootVec, 0, 0, 0, 0);
    set4(g.rootOffset, 0, 0, 0, 1);
    g.lastNodeID = -1;
    g.rootHeightOffset = 0.0f;
    AdjustMotionHeightToNearestField(motionPass.motGObj);
    copy4(g.fieldVec, motionPass.fieldVec);
    return kNoParent;
}

ObjectPointer rootUpdateDirectPlayForStream() {
    MotionGeoInfo& g = G();
    SetIdentityQuaternion(g.rootQ);
    RotQuaternionY(g.rootQ, -32768);
    const float* r = motionPass.motRoot;
    set4(g.rootPos, -r[0], r[1], -r[2], 1.0f);
    copy4(g.lastRootPos, g.rootPos);
    set4(g.rootVec, 0, 0, 0, 0);
    set4(g.rootOffset, 0, 0, 0, 1);
    g.lastNodeID = -1;
    g.rootHeightOffset = 0.0f;
    AdjustMotionHeightToNearestField(motionPass.motGObj);
    copy4(g.fieldVec, motionPass.fieldVec);
    return kNoParent;
}

void keepVerticalZWithQ(const float ori[4]) {
    MotionGeoInfo& g = G();
    alignas(16) float m[4][4], q[4], zero[4] = {0, 0, 0, 1};
    copy4(q, ori);
    GetMatrixFromQuaternionPos(m, q, zero);
    float z[3] = {m[2][0], 0.0f, m[2][2]};
    const float len = std::sqrt(z[0] * z[0] + z[2] * z[2]);
    // A vertical z axis has no heading: the character faces +z.
    if (len > 0.0f)
        z[0] /= len, z[2] /= len;
    else
        z[0] = 0.0f, z[2] = 1.0f;
    alignas(16) float yaw[4];
    SetIdentityQuaternion(yaw);
    RotQuaternionY(yaw, -GetTableArcTan2(z[0], -z[2]));
    MultiQuaternion(g.rootQ, yaw, g.nodeFixTargetRotOffset);
    alignas(16) float nm[4][4], nq[4];
    if (!targetNode(nm, nq, g.nodeFixTargetGObj, g.nodeFixTargetNode)) return;
    float off[3], mot[3];
    turn(off, nm, g.nodeFixTargetPosOffset);
    alignas(16) float rq[4][4];
    GetMatrixFromQuaternionPos(rq, g.rootQ, zero);
    turn(mot, rq, motionPass.motRoot);
    set4(g.rootPos, nm[3][0] + off[0] + mot[0], nm[3][1] + off[1] + mot[1], nm[3][2] + off[2] + mot[2], 1.0f);
}

ObjectPointer rootUpdateNodeFix(int) {
    MotionGeoInfo& g = G();
    alignas(16) float nm[4][4], q[4];
    if (targetNode(nm, q, g.nodeFixTargetGObj, g.nodeFixTargetNode)) {
        switch (g.nodeFixDirMode) {
            case NODEFIX_DIR_KEEP_VERTICAL_ORI_Y: break;
            case NODEFIX_DIR_KEEP_VERTICAL_ORI_Z: keepVerticalZWithQ(q); break;
            case NODEFIX_DIR_KEEP_VERTICAL_ORI_TARGET_ROOT_Z: {
                alignas(16) float rq[4], t[4];
                GetRootQuaternion(g.nodeFixTargetGObj, rq);
                MultiQuaternion(t, rq, g.nodeFixTargetGObj->d.dobj->animation.geoInfo.rootMotionQ);
                keepVerticalZWithQ(t);
                break;
            }
            default: {
                MultiQuaternion(g.rootQ, q, g.nodeFixTargetRotOffset);
                alignas(16) float zero[4] = {0, 0, 0, 1}, ro[4][4], m[4][4];
                GetMatrixFromQuaternionPos(ro, g.nodeFixTargetRotOffset, zero);
                _MulMatrix(m, nm, ro);
                float a[3], b[3];
                turn(a, m, g.nodeFixTargetPosOffset);
                turn(b, m, motionPass.motRoot);
                set4(g.rootPos, m[3][0] + a[0] + b[0], m[3][1] + a[1] + b[1], m[3][2] + a[2] + b[2], 1.0f);
                break;
            }
        }
    }
    const float k = g.nodeFixSpringRatio;
    for (int i = 0; i < 4; i++) g.rootPos[i] = g.lastRootPos[i] * (1.0f - k) + g.rootPos[i] * k;
    set4(g.rootVec, 0, 0, 0, 0);
    return commonEnding();
}

// Walls come with the wall work of the flying modes; until then nothing is found.
int wallCollision(float*, float*, float) {
    return 0;
}

ObjectPointer rootUpdateFly(int) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    ClipInfo ci;
    const int contact = landingProbe(&ci);
    if (contact == 1) {
        s.lastGeoStatus |= MOTGEOSTAT_LANDING;
        g.lastPlane = ci.plane;
        s.heightOfFallDown = motionPlaneHeight(ci.plane, g.rootPos) - g.lastNodeGlobalPos[1];
    } else if (contact == 2) {
        landInWater(ci);
    }
    if (!wallCollision(g.rootPos, g.lastRootPos, restY0() - 30.0f))
        wallCollision(g.rootPos, g.lastRootPos, 5.0f);
    return flyEnding(false);
}

ObjectPointer rootUpdateEnemyFly(int) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    for (int i = 0; i < 3; i++) g.rootPos[i] += g.rootVec[i];
    wallCollision(g.rootPos, g.lastRootPos, 5.0f);
    ClipInfo ci;
    const int contact = landingProbe(&ci);
    if (contact == 1) {
        copy4(g.lastNodeGlobalPos, g.rootPos);
        s.heightOfFallDown = 0.0f;
        g.lastPlane = ci.plane;
        s.lastGeoStatus |= MOTGEOSTAT_LANDING;
    } else if (contact == 2) {
        landInWater(ci);
    }
    return flyEnding(true);
}

void floorFitting(int rootUpdateMode) {
    if (rootUpdateMode != 17 && rootUpdateMode != 20) return;
    MotionGeoInfo& g = G();
    const float* z = motionPass.rootMatrix[2];
    const SimplePlaneParam& p = g.lastPlane.param;
    const float onPlane = p.b != 0.0f ? -(p.a * z[0] + p.c * z[2]) / p.b : z[1];
    const float dy = z[1] - onPlane;
    const float len = std::sqrt(dy * dy + 1.0f);
    RotQuaternionX(g.rootQ, GetTableArcTan2(dy / len, 1.0f / len));
    g.calcFootIK = 0;
}

void forceFallDown() {
    MotionGeoInfo& g = G();
    iosOmSendMail(motionPass.motGObj, IOS_OM_MAIL_FALLDOWN_AT_WALL, motionPass.motGObj);
    copy4(g.lastRootPos, g.rootPos);
}

void forceReset() {
    MotionGeoInfo& g = G();
    iosOmSendMail(motionPass.motGObj, IOSOMMailMsg(INTR_FORCE_RESET), motionPass.motGObj);
    copy4(g.lastRootPos, g.rootPos);
}

void forceStand(const ClipInfo* ci) {
    MotionGeoInfo& g = G();
    iosOmSendMail(motionPass.motGObj, IOS_OM_MAIL_STANDABLE_AT_HANG, motionPass.motGObj);
    copy4(g.lastRootPos, g.rootPos);
    g.lastPlane = ci->plane;
}
