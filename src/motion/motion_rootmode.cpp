// Root update modes of the geometry pass: the dispatch table and the modes that need no large
// collision logic (true motion, direct play, node fix, the two flights, climb, rope, swim); the
// foot-planting modes are in motion_foot.cpp, the step solutions and the hang in motion_hang.cpp.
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
#include "src/motion/motion_vec_local.hpp"
#include "src/ios/ios_status.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Returned by the modes that attach the root to no object.
constexpr ObjectPointer kNoParent = {nullptr, -1};

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// Both accessors dereference pointers held in motionPass, so the pass must be set up for an object
// before a mode runs.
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
    // Storing lastRootPos closes the step: whatever compares rootPos with the previous position
    // has to run before this.
    MotionGeoInfo& g = G();
    copy4(g.lastRootPos, g.rootPos);
    copy4(g.fieldVec, motionPass.fieldVec);
    g.lastNodeID = -1;
    g.rootHeightOffset = 0.0f;
    set4(g.rootOffset, 0, 0, 0, 1);
    return kNoParent;
}

// The rest height of node 0, or 0 when there is no skeleton to ask.
float restY0() {
    return motionPass.skelton && motionPass.nbANodes > 0 ? motionPass.skelton[0].pos[1] : 0.0f;
}

// The matrix of an object's node and its rotation; false without one.
bool targetNode(float m[4][4], float q[4], GObj* target, int node) {
    // On failure m and q are left unwritten, so callers must test the result before using them. An
    // object with matrices but no quaternions succeeds with the identity rotation.
    const DObj* d = target ? target->d.dobj : nullptr;
    if (!d || !d->matrix || node < 0 || node >= d->matrixnum) return false;
    std::memcpy(m, d->matrix[node], sizeof(float[4][4]));
    copy4(q, d->quaternion ? d->quaternion[node] : IdentityQuaternion);
    return true;
}

// p times the rotation rows of m (a direction in m's frame).
void turn(float out[3], const float m[4][4], const float p[4]) {
    // The translation row and p[3] are left out; callers add the position themselves.
    for (int i = 0; i < 3; i++) out[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i];
}

ObjectPointer flyEnding(bool keepVec) {
    MotionGeoInfo& g = G();
    g.rootHeightOffset = 0.0f;
    set4(g.rootOffset, 0, 0, 0, 1);
    // Carries the reference position along with the field's movement, so a height measured from it
    // later is relative to the moving field.
    for (int i = 0; i < 3; i++) g.lastNodeGlobalPos[i] += g.fieldVec[i];
    // The velocity is the displacement of this step, so it has to be taken before lastRootPos is
    // overwritten below.
    if (keepVec)
        for (int i = 0; i < 4; i++) g.rootVec[i] = i < 3 ? g.rootPos[i] - g.lastRootPos[i] : 0.0f;
    else
        set4(g.rootVec, 0, 0, 0, 0);
    copy4(g.lastRootPos, g.rootPos);
    g.lastNodeID = -1;
    return kNoParent;
}

// Dispatch forms of the handlers that take more than the mode.
ObjectPointer modeXZ(int mode) {
    return rootUpdateXZ(mode, findActPoint(fixNodeCheckListForXZMove));
}
ObjectPointer modeXZ_MotPos(int mode) {
    return rootUpdateXZ_MotPos(mode, findActPoint(fixNodeCheckListForXZMove));
}
ObjectPointer modeY(int) {
    return rootUpdateY();
}
ObjectPointer modeY_Rope(int) {
    return rootUpdateY_Rope(findActPoint(fixNodeCheckListForYMove));
}
ObjectPointer modeHang(int mode) {
    // The hands' contact is asked and not used.
    checkActPointWithHeight(SKELFOCUS_jnt_tehdr, 10.0f);
    checkActPointWithHeight(SKELFOCUS_jnt_temig, 10.0f);
    return rootUpdateHang(mode, SKELFOCUS_jnt_tehdr, SKELFOCUS_jnt_temig);
}
ObjectPointer modeSwim(int) {
    return rootUpdateSwim();
}

} // namespace

// Landing probe of the flying modes: 0 none, 1 floor, 2 water; the clip record in ci.
int motionLandingProbe(ClipInfo* ci) {
    MotionGeoInfo& g = G();
    // A landingEnableFrame below -0.5 turns landing off for the motion; from -0.5 upwards the
    // probe runs, whatever the current frame is.
    if (motionPass.motKind->landingEnableFrame < -0.5f) return 0;
    // Y grows downwards, so the probe ends far below the root. It starts at the previous global
    // height, so a floor crossed within one step of a fast fall still lies on the segment.
    const float src[4] = {g.rootPos[0], g.lastRootGlobalPos[1], g.rootPos[2], 1.0f};
    const float dst[4] = {g.rootPos[0], g.rootPos[1] + 10000.0f, g.rootPos[2], 1.0f};
    motionInitClip(ci, src, dst, 0.0f);
    motionClipFloor(ci, CLIPMODE_F);
    return CheckFieldContact(ci, motionPass.motGObj, g.rootPos, g.regularHeight);
}

// Depth is bottom minus surface, positive because Y grows downwards: a bottom at 500 under a
// surface at 200 gives 300. Without a height hook the surface counts as 0.
void motionLandInWater(const ClipInfo& ci) {
    MotionStateInfo& s = S();
    s.poolGObj = ci.floorObj.gObj;
    s.lastGeoStatus |= MOTGEOSTAT_LANDINGTOWATER;
    s.waterHeight = motionFieldHooks.poolGlobalHeight ? motionFieldHooks.poolGlobalHeight(s.poolGObj) : 0.0f;
    s.waterDepth = ci.clip[1] - s.waterHeight;
}

// Indexed by the mode number, so the order of entries is fixed. Handlers listed more than once can
// tell their modes apart by the argument, as direct play does for 14 against 6.
const RootUpdateFunc rootUpdateFuncTable[kRootUpdateModes] = {
    rootUpdateTrueMotion,
    modeXZ,
    modeXZ_MotPos,
    modeY,
    modeY_Rope,
    rootUpdateNodeFix,
    rootUpdateDirectPlay,
    rootUpdateStepSolution,
    rootUpdateStepSolution,
    rootUpdateStepSolution,
    modeHang,
    modeSwim,
    rootUpdateFly,
    rootUpdateStepSolution,
    rootUpdateDirectPlay,
    modeHang,
    rootUpdateStepSolution,
    modeXZ_MotPos,
    rootUpdateEnemyFly,
    rootUpdateTrueMotion,
    modeXZ,
};

ObjectPointer rootUpdateTrueMotion(int mode) {
    MotionGeoInfo& g = G();
    // Mode 0 puts the vertical part of the motion's root, plus the rest height of node 0, into the
    // offset; mode 19 shares this handler and clears it. Neither changes rootPos or lastRootPos.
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

// The root turned half about y at (-x, y, -z), at rest, its height from the nearest field.
static ObjectPointer placeRootDirect(MotionGeoInfo& g, float x, float y, float z) {
    SetIdentityQuaternion(g.rootQ);
    RotQuaternionY(g.rootQ, -32768);
    set4(g.rootPos, -x, y, -z, 1.0f);
    // Previous and current position are made equal, so the jump to the new place does not count as
    // movement.
    copy4(g.lastRootPos, g.rootPos);
    set4(g.rootVec, 0, 0, 0, 0);
    set4(g.rootOffset, 0, 0, 0, 1);
    g.lastNodeID = -1;
    g.rootHeightOffset = 0.0f;
    AdjustMotionHeightToNearestField(motionPass.motGObj);
    copy4(g.fieldVec, motionPass.fieldVec);
    return kNoParent;
}

ObjectPointer rootUpdateDirectPlay(int mode) {
    MotionGeoInfo& g = G();
    const MotionKind& k = *motionPass.motKind;
    const float* r = motionPass.motRoot;
    // The offsets are taken off before placeRootDirect negates x and z: a root x of 30 with ofsx
    // 10 gives 20 and ends at -20. ofsz is added, against the sign of the other two.
    const float p[3] = {r[0] - k.ofsx, r[1] - k.ofsy, r[2] + k.ofsz};
    // Mode 14 divides the position by the scale, so 100 at scale 2 becomes 50. A scale of 0 counts
    // as 1 to avoid the division.
    const float s = mode == 14 && motionPass.scale != 0.0f ? 1.0f / motionPass.scale : 1.0f;
    return placeRootDirect(g, p[0] * s, p[1] * s, p[2] * s);
}

// Places the root straight from the motion, without the table row's offsets and without the scale.
ObjectPointer rootUpdateDirectPlayForStream() {
    MotionGeoInfo& g = G();
    const float* r = motionPass.motRoot;
    return placeRootDirect(g, r[0], r[1], r[2]);
}

// Keeps just the heading of the given rotation, so the root stays upright however far the target
// tilts.
void keepVerticalZWithQ(const float ori[4]) {
    MotionGeoInfo& g = G();
    alignas(16) float m[4][4], q[4], zero[4] = {0, 0, 0, 1};
    copy4(q, ori);
    GetMatrixFromQuaternionPos(m, q, zero);
    // Dropping y projects the z axis onto the ground; the rest is normalised before it is turned
    // into an angle.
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
    // Without a target node the new rotation stays in place and the position is left alone.
    if (!targetNode(nm, nq, g.nodeFixTargetGObj, g.nodeFixTargetNode)) return;
    float off[3], mot[3];
    // The fixed offset turns with the target node, tilt included, while the motion's own root
    // movement turns with the upright rotation just built.
    turn(off, nm, g.nodeFixTargetPosOffset);
    alignas(16) float rq[4][4];
    GetMatrixFromQuaternionPos(rq, g.rootQ, zero);
    turn(mot, rq, motionPass.motRoot);
    set4(g.rootPos, nm[3][0] + off[0] + mot[0], nm[3][1] + off[1] + mot[1], nm[3][2] + off[2] + mot[2], 1.0f);
}

ObjectPointer rootUpdateNodeFix(int) {
    MotionGeoInfo& g = G();
    alignas(16) float nm[4][4], q[4];
    // With no target node to follow, position and rotation stay as they are, and the easing below
    // still runs.
    if (targetNode(nm, q, g.nodeFixTargetGObj, g.nodeFixTargetNode)) {
        switch (g.nodeFixDirMode) {
            case NODEFIX_DIR_KEEP_VERTICAL_ORI_Y: break;
            case NODEFIX_DIR_KEEP_VERTICAL_ORI_Z: keepVerticalZWithQ(q); break;
            case NODEFIX_DIR_KEEP_VERTICAL_ORI_TARGET_ROOT_Z: {
                // The heading comes from the target's root rotation combined with its root motion,
                // not from the node; the position is still that of the node.
                alignas(16) float rq[4], t[4];
                GetRootQuaternion(g.nodeFixTargetGObj, rq);
                MultiQuaternion(t, rq, g.nodeFixTargetGObj->d.dobj->animation.geoInfo.rootMotionQ);
                keepVerticalZWithQ(t);
                break;
            }
            // The full orientation of the node is taken over. Both the offset and the motion's
            // root are turned by node and rotation offset combined, unlike in the upright modes.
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
    // Eases from the last position towards the new one: with a ratio of 0.25, 0 towards 100 gives
    // 25, and a ratio of 1 jumps there. It needs the old lastRootPos, so it comes before
    // commonEnding.
    const float k = g.nodeFixSpringRatio;
    for (int i = 0; i < 4; i++) g.rootPos[i] = g.lastRootPos[i] * (1.0f - k) + g.rootPos[i] * k;
    set4(g.rootVec, 0, 0, 0, 0);
    return commonEnding();
}

ObjectPointer rootUpdateFly(int) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    ClipInfo ci;
    const int contact = motionLandingProbe(&ci);
    if (contact == 1) {
        s.lastGeoStatus |= MOTGEOSTAT_LANDING;
        g.lastPlane = ci.plane;
        // The reference height is moved only by the field during this mode, so the difference is
        // the whole drop: a plane at 300 under a reference of 100 gives 200.
        s.heightOfFallDown = motionPlaneHeight(ci.plane, g.rootPos) - g.lastNodeGlobalPos[1];
    } else if (contact == 2) {
        motionLandInWater(ci);
    }
    // The second height is tried just when the first finds no wall.
    if (!motvec::modeWallCollision(g.rootPos, g.lastRootPos, restY0() - 30.0f))
        motvec::modeWallCollision(g.rootPos, g.lastRootPos, 5.0f);
    // The velocity is cleared; this mode does not advance the root by rootVec itself.
    return flyEnding(false);
}

ObjectPointer rootUpdateEnemyFly(int) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    // Here the mode moves the root by its own velocity. flyEnding(true) then rebuilds that
    // velocity from the distance really covered, so speed lost against a wall is not carried into
    // the next step.
    for (int i = 0; i < 3; i++) g.rootPos[i] += g.rootVec[i];
    motvec::modeWallCollision(g.rootPos, g.lastRootPos, 5.0f);
    ClipInfo ci;
    const int contact = motionLandingProbe(&ci);
    if (contact == 1) {
        // Landing resets the reference to the present position and the drop to 0, so no fall
        // height is reported, unlike in rootUpdateFly.
        copy4(g.lastNodeGlobalPos, g.rootPos);
        s.heightOfFallDown = 0.0f;
        g.lastPlane = ci.plane;
        s.lastGeoStatus |= MOTGEOSTAT_LANDING;
    } else if (contact == 2) {
        motionLandInWater(ci);
    }
    return flyEnding(true);
}

void floorFitting(int rootUpdateMode) {
    // Other modes keep their rotation and their foot IK setting.
    if (rootUpdateMode != 17 && rootUpdateMode != 20) return;
    MotionGeoInfo& g = G();
    const float* z = motionPass.rootMatrix[2];
    const SimplePlaneParam& p = g.lastPlane.param;
    // Height of the plane along the root's z axis, from ax + by + cz = 0. A vertical plane has b =
    // 0 and no such height; using z[1] makes dy 0, so no pitch is added.
    const float onPlane = p.b != 0.0f ? -(p.a * z[0] + p.c * z[2]) / p.b : z[1];
    const float dy = z[1] - onPlane;
    // Scales the pair to unit length for the arc tangent: dy = 0.75 gives len 1.25 and the pair
    // 0.6 and 0.8.
    const float len = std::sqrt(dy * dy + 1.0f);
    RotQuaternionX(g.rootQ, GetTableArcTan2(dy / len, 1.0f / len));
    g.calcFootIK = 0;
}

// The object mails itself rather than changing state here. Storing lastRootPos keeps the step made
// so far out of the next movement.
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
    // The plane is recorded too, so the surface to stand on is known once the mail is handled.
    g.lastPlane = ci->plane;
}

ObjectPointer rootUpdateY() {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const auto& R = motionPass.rootMatrix;
    const float* motRoot = motionPass.motRoot;
    alignas(16) float v[4];
    motvec::dir(v, R, motRoot);
    motvec::dir(g.rootVec, R, motionPass.motRootVel);
    for (int i = 0; i < 3; i++) g.rootPos[i] += g.rootVec[i];
    copy4(g.lastNodeGlobalPos, g.rootPos);
    SimplePlane plane;
    alignas(16) float corners[4][4];
    // Without a vertical plane for the held wall, the root keeps the position reached by velocity
    // alone, and orient is not changed.
    if (GetPureVerticalPlane(nullptr, &plane, corners, &g.currentColInfo.wall, 0) >= 0) {
        // Centred on the held wall polygon, at the motion's distance in front of it.
        const float* n = plane.v;
        g.rootPos[0] = (corners[0][0] + corners[1][0] + corners[2][0] + corners[3][0]) * 0.25f + v[0];
        g.rootPos[2] = (corners[0][2] + corners[1][2] + corners[2][2] + corners[3][2]) * 0.25f + v[2];
        alignas(16) float p[4];
        copy4(p, g.rootPos);
        // The motion's vertical offset is taken out for the distance measurement and put back
        // afterwards.
        p[1] -= motRoot[1];
        // With a unit normal this cancels the present distance and leaves -motRoot[2]: a distance
        // of 12 and a motRoot z of -30 give a step of 18, ending 30 in front of the wall.
        motvec::madd3(p, p, n, -motionPlaneDistance(plane, p) - motRoot[2]);
        p[3] = 1.0f;
        copy4(g.rootPos, p);
        g.rootPos[1] += motRoot[1];
        // The opposite of the wall's normal, so the orientation points into the wall.
        set4(s.orient, -n[0], -n[1], -n[2], 0.0f);
    }
    // v[1] is subtracted so that the grid applies to the root without the motion's own vertical
    // offset.
    if (g.align50) g.rootPos[1] += motionAlign50Step(g.rootPos[1] - v[1]);
    ClipInfo fl;
    getFieldCollision(&fl);
    if (fl.fcl) g.lastPlane = fl.plane;
    alignas(16) float m[4][4];
    motvec::frame(m, g.rootQ, g.rootPos);
    // The segment reaches 50 to either side of the root along its z axis. A wall found goes into
    // workColInfo; the held one in currentColInfo is not replaced here.
    static constexpr float kA[3] = {0.0f, 0.0f, -50.0f}, kB[3] = {0.0f, 0.0f, 50.0f};
    alignas(16) float a[4], b[4];
    motvec::point(a, m, kA);
    motvec::point(b, m, kB);
    ClipInfo ci;
    motionInitClip(&ci, a, b, 0.0f);
    motionClipWall(&ci, CLIPMODE_W);
    if (ci.wcl) g.workColInfo.wall = CollisionInfo{ci.wallObj, ci.wcl};
    const float up[3] = {g.rootPos[0], g.rootPos[1] + 100.0f, g.rootPos[2]};
    motvec::frame(motionMeasureMatrix, g.rootQ, up);
    checkWallState(2);
    copy4(g.lastRootPos, g.rootPos);
    copy4(g.fieldVec, motionPass.fieldVec);
    set4(g.rootOffset, 0, 0, 0, 1);
    g.lastNodeID = -1;
    // The held wall's object becomes the parent, where the other modes in this group return
    // kNoParent.
    return g.currentColInfo.wall.obj;
}

// The signed step to the nearest multiple of 50: 30 gives +20, 20 gives -20, and -10 gives +10.
// The remainder is made non-negative first, since fmod keeps the sign of y. A tie at 25 steps down
// to the lower multiple.
float motionAlign50Step(float y) {
    float r = std::fmod(y, 50.0f);
    if (r < 0.0f) r += 50.0f;
    return r > 25.0f ? 50.0f - r : -r;
}

ObjectPointer rootUpdateY_Rope(int) {
    MotionGeoInfo& g = G();
    copy4(g.lastNodeGlobalPos, g.rootPos);
    const int hand = GetSkeltonFocusNode(motionPass.motGObj, SKELFOCUS_jnt_temig);
    if (g.ropeCalcGeoFlag != 0 && hand >= 0 && hand < motionPass.nbANodes) {
        // The right hand onto the hold point; a negative flag goes a third of the way.
        for (int i = 0; i < 3; i++) {
            // The root position that would put the hand on the hold point. A negative flag eases
            // towards it: from 90 with a goal of 120 the root goes to 60 + 40 = 100.
            const float to = g.ropeHoldPos[i] - motionPass.blendNodePoss[hand][i];
            g.rootPos[i] = g.ropeCalcGeoFlag < 0 ? g.rootPos[i] * (2.0f / 3.0f) + to * (1.0f / 3.0f) : to;
        }
    }
    // Walls are recorded on copies: the root itself is not clipped.
    const float keep = g.keepAway;
    // The wider distance applies to this one wall test and is restored straight after, so later
    // tests see the object's own value.
    g.keepAway = 60.0f;
    alignas(16) float cur[4], last[4];
    copy4(cur, g.rootPos);
    copy4(last, g.lastRootPos);
    motvec::modeWallCollision(cur, last, 5.0f);
    g.keepAway = keep;
    S().heightOfFallDown = 0.0f;
    g.rootHeightOffset = 0.0f;
    // Taken before lastRootPos is overwritten, or the velocity would come out as zero.
    for (int i = 0; i < 3; i++) g.rootVec[i] = g.rootPos[i] - g.lastRootPos[i];
    g.rootVec[3] = 0.0f;
    set4(g.rootOffset, 0, 0, 0, 1);
    motvec::madd3(g.lastNodeGlobalPos, g.rootPos, g.fieldVec, 1.0f);
    g.lastNodeGlobalPos[3] = 1.0f;
    copy4(g.lastRootPos, g.rootPos);
    g.lastNodeID = -1;
    return kNoParent;
}

ObjectPointer rootUpdateSwim() {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const int neck = GetSkeltonFocusNode(motionPass.motGObj, SKELFOCUS_jnt_kubi);
    alignas(16) float rv[4];
    motvec::dir(rv, motionPass.rootMatrix, motionPass.motRootVel);
    // A fifth of the motion's velocity is added to what the swimmer already has, so speed builds
    // up over steps instead of following the motion directly.
    for (int i = 0; i < 3; i++) g.rootVec[i] += 0.2f * rv[i];
    ClipInfo ci;
    GetLowerPlaneCollision(&ci, g.rootPos);
    // Scales to a 60 Hz step: 1 at 60 frames per second, 2 at 30. It is squared in the vertical
    // term, as an acceleration per step requires, so -0.1 becomes -0.4 at 30.
    const float k = 60.0f / float(sysFrameRate());
    const float neckY = neck >= 0 && neck < motionPass.nbANodes ? motionPass.nodePoss[neck][1] : 0.0f;
    const float y = g.rootPos[1];
    if (GetWaterReaction(nullptr, &ci, g.rootPos, g.rootVec, y - 80.0f, y + neckY, y + 80.0f, 0.9f,
                         -0.1f * k * k)) {
        // Holds the root at least 10 above the bottom: a bottom at 500 lifts a root at 495 to 490.
        // lastRootPos gets the same height, so the push does not turn into upward speed when
        // rootVec is rebuilt below.
        if (ci.clip[1] - 10.0f < g.rootPos[1]) g.rootPos[1] = g.lastRootPos[1] = ci.clip[1] - 10.0f;
        s.poolGObj = ci.floorObj.gObj;
        s.waterHeight =
            motionFieldHooks.poolGlobalHeight ? motionFieldHooks.poolGlobalHeight(s.poolGObj) : 0.0f;
        s.waterDepth = ci.clip[1] - s.waterHeight;
    } else {
        // No water bottom under the root: the state machine is told that the swimmer could stand,
        // and the pool values keep their last contents.
        s.lastGeoStatus |= MOTGEOSTAT_STANDABLE_AT_SWIM;
        std::fputs("下にDWATERの水底がないです。このメッセージが連続で\n出てるなら、泳ぎから遷移していない状"
                   "態です\n\n",
                   stdout);
    }
    if (ci.fcl) {
        s.attributeOfField = ci.attrib;
        g.lastPlane = ci.plane;
    }
    motvec::modeWallCollision(g.rootPos, g.lastRootPos, 0.0f);
    if (s.wallHitCalcFlag) waveForcePush();
    checkCliffAndWallStateAtJump();
    // The velocity for the next step comes from the distance really covered after the wall test.
    // commonEnding makes both positions equal, so this has to come first.
    for (int i = 0; i < 3; i++) g.rootVec[i] = g.rootPos[i] - g.lastRootPos[i];
    g.rootVec[3] = 0.0f;
    copy4(g.lastNodeGlobalPos, g.rootPos);
    return commonEnding();
}
