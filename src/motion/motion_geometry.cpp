// The motion geometry pass: natural poses, the root update, the parent link and ride callback,
// the displayed root of a cross-fade, the joint matrices and the position reserve.
#include "src/motion/motion_geometry.hpp"

#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_matrix.hpp"
#include "src/motion/motion_skeldisp.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/render/line.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

// Carries out one motion pass for one object at a time and holds what that pass shares.
// GetGeometryOfMotion takes the object out of its parent's frame, fills this context, lets the
// root update mode move the root, builds the joint matrices in world space and finally ties the
// object to its new parent. The mode handlers receive no object, so they depend on loadContext
// having run before them. Since there is a single context, a second pass must not start inside the
// first. motionNaturalPose stands apart and works from its arguments alone.
MotionPassContext motionPass;

namespace {

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// Natural pose of node `first`, its siblings and their children: each node's matrix is its
// parent's matrix times (its pose rotation, its rest offset scaled); a top node sits at the
// base's translation. At most n nodes are visited.
template <class Store>
void naturalWalk(const Skelton* sk, int n, const MotionRotElem* pose, int first, const float base[4][4],
                 const float baseQ[4], bool top, float scale, int& visited, Store& store) {
    // Siblings are walked by the loop and children by recursion. The visited count is shared by
    // the whole walk, so a chain of links that runs in a circle still ends after n nodes.
    for (int k = first; k >= 0 && k < n && visited < n; k = sk[k].sibling) {
        visited++;
        alignas(16) float q[4], pos[4] = {0, 0, 0, 1}, local[4][4], m[4][4], wq[4];
        std::memcpy(q, pose[k].q, sizeof q);
        if (!top)
            for (int i = 0; i < 3; i++) pos[i] = sk[k].pos[i] * scale;
        GetMatrixFromQuaternionPos(local, q, pos);
        _MulMatrix(m, base, local);
        // The world rotation is accumulated beside the matrix, so store gets a quaternion without
        // having to extract one.
        MultiQuaternion(wq, baseQ, q);
        store(k, m, wq);
        naturalWalk(sk, n, pose, sk[k].child, m, wq, false, scale, visited, store);
    }
}

template <class Store>
void naturalPoseOf(const DObj* d, const MotionRotElem* pose, const float base[4][4], const float baseQ[4],
                   float scale, Store store) {
    // With no skeleton or no pose store is never called, so callers that need defined values must
    // fill their arrays beforehand.
    if (!d->skelton || d->nbSkeltons <= 0 || !pose) return;
    int visited = 0;
    naturalWalk(d->skelton, d->nbSkeltons, pose, 0, base, baseQ, true, scale, visited, store);
}

// An id outside the table yields a zeroed row instead of null, so motKind in the context can be
// read without a test. The compiled tables are chosen on first use if none were set.
const MotionKind& kindOf(int id) {
    if (!motionOrientTables.kind) motionOrientUseCompiledTables();
    static const MotionKind kNone{};
    if (id < 0 || id >= motionOrientTables.nbKind) return kNone;
    return motionOrientTables.kind[id];
}

// Null stands for no usable parent, whether the object, its matrices or the node number is
// missing. The result points into the parent's live matrices, so it follows whatever is written
// there.
const float (*nodeMatrixOf(const ObjectPointer& p))[4] {
    const DObj* pd = p.gObj ? p.gObj->d.dobj : nullptr;
    if (!pd || !pd->matrix || p.matID < 0 || p.matID >= pd->matrixnum) return nullptr;
    return pd->matrix[p.matID];
}

// The result is built in a local first, so out and v may be the same array; GetGeometryOfMotion
// relies on that for the displayed root.
void applyPoint(float out[4], const float m[4][4], const float v[4]) {
    alignas(16) float in[4] = {v[0], v[1], v[2], 1.0f}, r[4];
    _ApplyMatrix(r, m, in);
    set4(out, r[0], r[1], r[2], 1.0f);
}

// Fills the part of the context that follows from the object and the poses. The root positions,
// fieldVec, adjustNode and the node arrays are left as they were, so GetMatrixOfMotion can call
// this again in the middle of a pass.
void loadContext(GObj* gObj, const MotionRotElem* mot, const MotionRotElem* bMot) {
    DObj* d = gObj->d.dobj;
    AObj& a = d->animation;
    MotionPassContext& c = motionPass;
    c.motGObj = gObj;
    c.geoInfo = &a.geoInfo;
    c.stateInfo = &a.stateInfo;
    c.skelton = d->skelton;
    // The node arrays of a pass hold kMotionPassNodes entries, so larger skeletons are cut to that
    // count.
    c.nbANodes = d->nbSkeltons < kMotionPassNodes ? d->nbSkeltons : kMotionPassNodes;
    c.motKind = &kindOf(a.stateInfo.motionKind);
    const ObjLayout* l = objLayoutRow(gObj->label);
    c.objKindDataID = l ? int(l->obj_kind) : -1;
    // The x scale stands for all three axes.
    c.scale = d->rts ? d->rts->scale[0] : 1.0f;
    c.motion = mot;
    c.bMotion = bMot;
    c.quatWorks = d->quaternion;
}

// Wire circle of the reserve sphere (16 segments round, 8 rings).
void drawSphere(const float at[4], float radius, const int32_t col[4]) {
    motionBeginWorldLines();
    for (int ring = 1; ring < 8; ring++) {
        // Rings run from -12288 through the equator at ring 4 to 12288. The poles, where the
        // circle shrinks to a point, are left out by the loop bounds.
        const int16_t lat = int16_t(-16384 + ring * 4096);
        const float y = at[1] + radius * GetTableSin(lat), r = radius * GetTableCos(lat);
        for (int s = 0; s < 16; s++) {
            // For the last segment a1 is 65536, which wraps to 0 and closes the circle.
            const int16_t a0 = int16_t(s * 4096), a1 = int16_t((s + 1) * 4096);
            const float p[4] = {at[0] + r * GetTableSin(a0), y, at[2] + r * GetTableCos(a0), 1};
            const float q[4] = {at[0] + r * GetTableSin(a1), y, at[2] + r * GetTableCos(a1), 1};
            DrawLine(p, q, col, 0);
        }
    }
    motionEndWorldLines();
}

// The look-at line: 100 units from the face toward the target, coloured by whether it is on.
void lookAtLine(GObj* gObj) {
    const DObj* d = gObj->d.dobj;
    const MotionGeoInfo& g = d->animation.geoInfo;
    constexpr int kFaceJoint = 35; // jnt_kao
    const int face = d->skelFocus ? d->skelFocus[kFaceJoint] : -1;
    // The node must exist in the skeleton and also have a matrix, as the two counts can differ.
    if (face < 0 || face >= d->nbSkeltons || face >= d->matrixnum) return;
    static constexpr int32_t kOn[4] = {255, 255, 0, 128}, kOff[4] = {128, 128, 128, 128};
    const float* f = d->matrix[face][3];
    float dir[3] = {g.lookAtTargetPos[0] - f[0], g.lookAtTargetPos[1] - f[1], g.lookAtTargetPos[2] - f[2]};
    const float l = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // Written as a negated test so that a NaN length is turned away along with zero.
    if (!(l > 0.0f)) return;
    const float a[3] = {f[0], f[1], f[2]};
    const float b[3] = {f[0] + dir[0] * 100.0f / l, f[1] + dir[1] * 100.0f / l, f[2] + dir[2] * 100.0f / l};
    motionBeginWorldLines();
    DrawLine(a, b, g.lookAtEnable && g.lookAtTargetMode ? kOn : kOff, 0);
    motionEndWorldLines();
}

// Both fields count, so two empty links match only if both carry the same node number; hence the
// habit of writing -1 beside null.
bool sameParent(const ObjectPointer& a, const ObjectPointer& b) {
    return a.gObj == b.gObj && a.matID == b.matID;
}

// Keeps a looping motion from drifting on its support. The first call with a parent and neither
// slip nor wave stores the root in the parent's frame, and later looping calls put that stored
// point back over rootPos. It has to run after LocalizeGeometry, since the stored point is
// relative to the parent.
void positionReserve(GObj* gObj, const ObjectPointer& parent) {
    AObj& a = gObj->d.dobj->animation;
    MotionGeoInfo& g = a.geoInfo;
    MotionStateInfo& s = a.stateInfo;
    const bool slip = (s.attributeOfField & 0xF00000u) != 0;
    const bool wave = (s.lastGeoStatus & MOTGEOSTAT_WAVEFORCEHIT) != 0;
    if (s.positionReserveTrigger == MOTPOSRESERVETRIGGER_LOOP) {
        if (s.positionReserveFlag == MOTPOSRESERVEFLAG_NOTMEMORY) {
            if (parent.gObj && !slip && !wave) {
                s.positionReserveFlag = MOTPOSRESERVEFLAG_ALREADYMEMORY;
                std::memcpy(g.rootPositionReserver, g.rootPos, sizeof g.rootPos);
                g.rootPositionReserveParentObj = parent;
            }
        } else {
            std::memcpy(g.rootPos, g.rootPositionReserver, sizeof g.rootPos);
        }
    }
    // Movement is assumed unless a held point proves otherwise, so without a stored point or a
    // parent matrix the flag stays 1.
    s.globalMoveFlag = 1;
    if (s.positionReserveFlag != MOTPOSRESERVEFLAG_ALREADYMEMORY) return;
    if (const auto* pm = nodeMatrixOf(parent)) {
        alignas(16) float w[4];
        applyPoint(w, pm, g.rootPositionReserver);
        // The comparison is exact on purpose of the flag: a parent whose matrix is unchanged gives
        // the same product bit for bit, while the smallest shift counts as movement.
        if (w[0] == g.lastParentGlobalPos[0] && w[1] == g.lastParentGlobalPos[1] &&
            w[2] == g.lastParentGlobalPos[2])
            s.globalMoveFlag = 0;
        set4(g.lastParentGlobalPos, w[0], w[1], w[2], 1.0f);
    }
    // The release comes after the stored point has been used, so it takes effect on the next call,
    // when a looping motion may store a new one.
    if (wave || slip || !sameParent(parent, g.rootPositionReserveParentObj))
        s.positionReserveFlag = MOTPOSRESERVEFLAG_NOTMEMORY;
}

} // namespace

// Entries are named joints, to be looked up through skelFocus, not skeleton node numbers; -1
// closes the list.
const int fixNodeCheckListForXZMove[5] = {SKELFOCUS_jnt_toemig, SKELFOCUS_jnt_toehdr, SKELFOCUS_jnt_tumamig,
                                          SKELFOCUS_jnt_tumahdr, -1};
// Begins with the same four joints as the XZ list and adds four more.
const int fixNodeCheckListForYMove[9] = {SKELFOCUS_jnt_toemig,  SKELFOCUS_jnt_toehdr,  SKELFOCUS_jnt_tumamig,
                                         SKELFOCUS_jnt_tumahdr, SKELFOCUS_jnt_temig,   SKELFOCUS_jnt_tehdr,
                                         SKELFOCUS_jnt_sasihdr, SKELFOCUS_jnt_sasimig, -1};

// Writes the pose straight into the object's matrices and quaternions. The scale enters through
// the joint offsets only, so the rotation rows stay at unit length. The root arguments are copied
// to aligned locals, because callers may pass plain arrays.
void motionNaturalPose(DObj* d, const MotionRotElem* pose, const float rootPos[4], const float rootQ[4]) {
    alignas(16) float q[4], p[4] = {rootPos[0], rootPos[1], rootPos[2], 1.0f}, m[4][4];
    std::memcpy(q, rootQ, sizeof q);
    GetMatrixFromQuaternionPos(m, q, p);
    const float scale = d->rts ? d->rts->scale[0] : 1.0f;
    naturalPoseOf(d, pose, m, q, scale, [d](int k, const float mk[4][4], const float qk[4]) {
        // Storage may be smaller than the skeleton; a node beyond it is skipped, but its children
        // are still visited.
        if (k >= d->matrixnum) return;
        if (d->matrix) std::memcpy(d->matrix[k], mk, sizeof(float[4][4]));
        if (d->quaternion) std::memcpy(d->quaternion[k], qk, sizeof(float[4]));
    });
}

// Gives the turn about Y that takes +Z to the horizontal part of orient: (0, 0, 1) gives 0 and (1,
// 0, 0) gives 16384, a quarter turn. A direction without a horizontal part gives the identity.
void motionYawQuaternion(float q[4], const float orient[4]) {
    SetIdentityQuaternion(q);
    if (orient[0] == 0.0f && orient[2] == 0.0f) return;
    alignas(16) float n[4] = {orient[0], 0.0f, orient[2], 0.0f};
    if constexpr (kLater) {
        const float len = std::sqrt(n[0] * n[0] + n[2] * n[2]);
        RotQuaternionY(q, int16_t(int32_t(std::atan2(n[0] / len, n[2] / len) * 32768.0f / 3.14159265f)));
    } else {
        RotQuaternionY(q, GetTableArcTan2(orient[0], orient[2]));
    }
}

// Runs before the root update mode, so whatever the mode finds is what remains after the pass.
// FLT_MAX stands for nothing found, which makes any nearer-than test fail without a look at the
// find flags.
void clearCollisionStatus() {
    MotionStateInfo& s = *motionPass.stateInfo;
    MotionGeoInfo& g = *motionPass.geoInfo;
    s.findWall = s.findCliff = s.findPureCliff = s.findDitch = s.findDitchWall = s.findUpperWall =
        s.findWallSide = 0;
    s.distanceFromUpperWall = s.heightOfCliff = s.distanceFromCliff = s.distanceFromWall = s.heightOfWall =
        s.heightOfWallCollision = s.distanceFromWallSide = FLT_MAX;
    s.heightOfUpperWall = 0.0f;
    // The old slip type has to be saved before the next line clears it.
    s.lastSlipType = s.slipType;
    s.slipType = 0;
    s.firstFieldContact = 0;
    s.waterDepth = 0.0f;
    g.wallUpperFieldCollision = nullptr;
    // Only the three bits about surroundings are dropped here; GetGeometryOfMotion clears the
    // whole word at the start of its pass.
    s.lastGeoStatus &=
        ~(MOTGEOSTAT_BEFORE_THE_CLIFF | MOTGEOSTAT_BEFORE_THE_WALL | MOTGEOSTAT_EXIST_UPPERWALL);
}

// Turns the root to its heading, poses the skeleton about the origin, runs the root update mode
// and derives the fall height and local velocity from the outcome. The context must be loaded and
// its node arrays set. The new parent is handed back through the argument and not linked here.
void _getGeometryOfMotion(ObjectPointer* parent, int nowInterp) {
    MotionPassContext& c = motionPass;
    MotionGeoInfo& g = *c.geoInfo;
    MotionStateInfo& s = *c.stateInfo;
    // Taken before the mode can change lastNodeID, so the end of the method can tell a new contact
    // from a lasting one.
    const int oldNode = g.lastNodeID;
    alignas(16) float yaw[4], zero[4] = {0, 0, 0, 1};
    motionYawQuaternion(yaw, s.orient);
    std::memcpy(g.rootQ, yaw, sizeof yaw);
    // The matrix has no translation, so node positions come out relative to the root but already
    // turned to the heading.
    GetMatrixFromQuaternionPos(c.rootMatrix, yaw, zero);
    const DObj* d = c.motGObj->d.dobj;
    auto into = [](float(*poss)[4]) {
        return [poss](int k, const float m[4][4], const float*) {
            // The walk covers the whole skeleton, while the arrays end at kMotionPassNodes, so
            // later nodes are dropped.
            if (k < kMotionPassNodes) set4(poss[k], m[3][0], m[3][1], m[3][2], 1.0f);
        };
    };
    // Nodes the walk does not reach keep the origin instead of stale stack contents.
    for (int k = 0; k < c.nbANodes; k++) set4(c.nodePoss[k], 0, 0, 0, 1);
    naturalPoseOf(d, c.motion, c.rootMatrix, yaw, 1.0f, into(c.nodePoss));
    if (nowInterp) {
        for (int k = 0; k < c.nbANodes; k++) set4(c.blendNodePoss[k], 0, 0, 0, 1);
        naturalPoseOf(d, c.bMotion, c.rootMatrix, yaw, 1.0f, into(c.blendNodePoss));
    } else {
        // Outside a cross-fade both arrays hold the same positions, so readers of blendNodePoss
        // need no special case.
        std::memcpy(c.blendNodePoss, c.nodePoss, sizeof(float[4]) * size_t(c.nbANodes));
    }
    // Ends as the largest Y among the blended nodes; starting from 0 keeps it from going negative.
    g.regularHeight = 0.0f;
    for (int k = 0; k < c.nbANodes; k++)
        if (c.blendNodePoss[k][1] > g.regularHeight) g.regularHeight = c.blendNodePoss[k][1];
    clearCollisionStatus();
    g.calcFootIK = 0;
    g.leftFootDiffer = g.rightFootDiffer = 0.0f;
    // Other play modes bypass the mode table altogether.
    if (s.playMode != MOTPLAYMODE_ORIENT) {
        *parent = rootUpdateDirectPlayForStream();
    } else {
        const int mode = s.rootUpdateMode;
        if (mode < 0 || mode >= kRootUpdateModes)
            debug_Assert(
                "MAY BE MOTION ORIENT DATA WAS BROKEN\n(MOTIONNAME:\"%s\" ID:%d: rootUpdateMode:%d)\n",
                c.motKind->motionName, s.motionKind, mode);
        const ObjectPointer r = rootUpdateFuncTable[mode](mode);
        // The answer of mode 4 is thrown away and the caller's parent stands.
        if (mode != 4) *parent = r;
    }
    const float rest0 = c.skelton && c.nbANodes > 0 ? c.skelton[0].pos[1] : 0.0f;
    // The root's Y plus the top node's rest offset, measured from the last node's Y: a root at
    // 300, an offset of 0 and a last node at 100 give 200.
    s.realTimeHeightOfFallDown = g.rootPos[1] + rest0 - g.lastNodeGlobalPos[1];
    // With w 0 just the rotation applies, so the velocity is expressed in the heading's frame.
    alignas(16) float inv[4][4], v[4] = {g.rootVec[0], g.rootVec[1], g.rootVec[2], 0.0f};
    MatrixDrive_SetTransposeMatrix(inv, c.rootMatrix);
    _ApplyMatrix(g.lastRootLocalVec, inv, v);
    // Set only in the pass where a node is found after none was; clearCollisionStatus has already
    // reset it.
    if (g.lastNodeID != -1 && oldNode == -1) s.firstFieldContact = 1;
}

// The pass writes currentColInfo, so a locked record is copied first and put back afterwards. The
// context must already be loaded.
void getGeometryOfMotion(ObjectPointer* parent, int nowInterp) {
    MotionGeoInfo& g = *motionPass.geoInfo;
    const MotionColInfo keep = g.currentColInfo;
    _getGeometryOfMotion(parent, nowInterp);
    if (motionPass.stateInfo->colInfoUpdateLock) g.currentColInfo = keep;
}

// Builds the pose about the origin, because GetMatrixOfMotion adds the root position afterwards.
// The argument is unused.
void getFinalMatrixWithNaturalGeometry(int) {
    MotionPassContext& c = motionPass;
    DObj* d = c.motGObj->d.dobj;
    const float zero[4] = {0, 0, 0, 1};
    motionNaturalPose(d, c.motion, zero, c.geoInfo->rootQ);
}

void GetMatrixOfMotion(GObj* gObj, const MotionRotElem* mot, const float rootPos[4]) {
    // The shown pose becomes both motion and bMotion here, so the context no longer holds the
    // unblended pose once this has run.
    loadContext(gObj, mot, mot);
    DObj* d = gObj->d.dobj;
    const MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float q[4], zero[4] = {0, 0, 0, 1}, m[4][4];
    std::memcpy(q, g.rootQ, sizeof q);
    RotQuaternionZ(q, g.rootBank);
    GetMatrixFromQuaternionPos(m, q, zero);
    // Banking tilts the height offset as well, and the root is shifted by the difference, with X
    // and Z at half strength. Without bank the shift is zero; at heading zero, an offset of 100
    // banked by a quarter turn shifts the root by 50 sideways and -100 in Y.
    alignas(16) float h[4] = {0.0f, g.rootHeightOffset, 0.0f, 0.0f}, v[4];
    _ApplyMatrix(v, m, h);
    const float offset[3] = {0.5f * v[0], v[1] - g.rootHeightOffset, 0.5f * v[2]};
    const float shown[4] = {rootPos[0] + offset[0], rootPos[1] + offset[1], rootPos[2] + offset[2], 1.0f};
    // Neither matrix builder takes a position, so the root is handed over before they run.
    motionMatrixSetRoot(shown);
    if (d->animation.stateInfo.ikCalcFlag)
        getFinalMatrix(0);
    else
        getFinalMatrixWithNaturalGeometry(0);
    if (!d->matrix) return;
    const int n = d->nbSkeltons < d->matrixnum ? d->nbSkeltons : d->matrixnum;
    const float s = motionPass.scale;
    for (int k = 0; k < n; k++) {
        float(*mk)[4] = d->matrix[k];
        // The rotation rows alone are scaled; the natural pose has already scaled its joint
        // offsets, and scaling row 3 would count that twice.
        for (int r = 0; r < 3; r++)
            for (int i = 0; i < 3; i++) mk[r][i] *= s;
        for (int i = 0; i < 3; i++) mk[3][i] += rootPos[i] + offset[i];
    }
    if (debug_actnode_flag) {
        dispActNode(g.lastNodeID);
        dispLastNode();
    }
    if (debug_skel_flag) lookAtLine(gObj);
}

// Runs the complete pass. The order matters: leave the old parent, update the root in world space,
// build the matrices, then convert to the new parent's frame. An object without a skeleton is left
// untouched.
void GetGeometryOfMotion(GObj* gObj, MotionRotElem* mot, MotionRotElem* bMot, float* rootPos, float* rootVel,
                         float motRootInterpRatio, int adjustNode) {
    DObj* d = gObj->d.dobj;
    AObj& a = d->animation;
    MotionGeoInfo& g = a.geoInfo;
    MotionStateInfo& s = a.stateInfo;
    if (!d->skelton || d->nbSkeltons <= 0) return;
    ObjectPointer result = d->parent;
    // The frozen root of the motion being blended out.
    alignas(16) float source[4];
    // A frozen root that belongs to a parent follows that parent's node; a free one keeps moving
    // by its stored velocity, one step per call.
    if (const auto* pm = nodeMatrixOf(a.blendMotionParent)) {
        a.blendMotionRootPos[3] = 1.0f;
        applyPoint(source, pm, a.blendMotionRootPos);
    } else {
        for (int i = 0; i < 3; i++) a.blendMotionRootPos[i] += a.blendMotionRootVec[i];
        set4(source, a.blendMotionRootPos[0], a.blendMotionRootPos[1], a.blendMotionRootPos[2], 1.0f);
    }
    source[1] += a.blendMotionRootHeightOffset;
    if (d->parent.gObj) {
        // The call gets just the object, so the parent link must still be in place; it is cut
        // right after. The old parent survives in result.
        GlobalizeGeometry(gObj);
        d->parent = ObjectPointer{nullptr, -1};
    }
    alignas(16) float nodePoss[kMotionPassNodes][4], blendNodePoss[kMotionPassNodes][4];
    loadContext(gObj, mot, bMot);
    MotionPassContext& c = motionPass;
    for (int i = 0; i < 4; i++) {
        c.motRoot[i] = rootPos ? rootPos[i] : (i == 3 ? 1.0f : 0.0f);
        c.motRootVel[i] = rootVel ? rootVel[i] : 0.0f;
        // lastRootPos has been carried along by the parent, while lastRootGlobalPos is the world
        // position saved in the last pass, so the difference is the support's own movement. A
        // platform that moved 3 along X gives (3, 0, 0).
        c.fieldVec[i] = g.lastRootPos[i] - g.lastRootGlobalPos[i];
    }
    c.fieldVec[3] = 0.0f;
    c.adjustNode = adjustNode >= 0 ? GetSkeltonFocusNode(gObj, adjustNode) : -1;
    c.nodePoss = nodePoss;
    c.blendNodePoss = blendNodePoss;
    s.lastGeoStatus = 0;
    const int nowInterp = motRootInterpRatio != 1.0f;
    // With parent updates disabled, the mode writes its answer here and the old parent stays in
    // result.
    ObjectPointer scratch = result;
    const MotionColInfo keep = g.currentColInfo;
    _getGeometryOfMotion(s.disableRootParentUpdate ? &scratch : &result, nowInterp);
    if (s.colInfoUpdateLock) g.currentColInfo = keep;
    // Saved while the position is still in world space; LocalizeGeometry below would make it
    // useless for the next pass.
    std::memcpy(g.lastRootGlobalPos, g.lastRootPos, sizeof g.lastRootPos);
    if (s.disableRootParent == 1) result = ObjectPointer{nullptr, -1};
    float* shown = a.blendedMotionRootPos;
    for (int i = 0; i < 3; i++) shown[i] = g.rootPos[i] + g.rootOffset[i];
    shown[3] = 1.0f;
    // Only Y is cross-faded, X and Z follow the new motion at once. With a ratio of 0.25, a new
    // height of 100 and an old one of 60 give 70.
    shown[1] = shown[1] * motRootInterpRatio + source[1] * (1.0f - motRootInterpRatio);
    GetMatrixOfMotion(gObj, bMot, shown);
    if (debug_wallcheck_flag) dispPlane(gObj, g.rootPos);
    g.rootPos[3] = g.lastRootPos[3] = g.lastRootGlobalPos[3] = 1.0f;
    g.rootVec[3] = 0.0f;
    const auto* pm = nodeMatrixOf(result);
    // A parent counts only if its node matrix can be reached; otherwise the link stays cut and
    // positions remain in world space.
    if (pm) {
        LocalizeGeometry(gObj, result);
        d->parent = result;
        if (const DObj* pd = result.gObj->d.dobj; pd && pd->animation.colFunc)
            pd->animation.colFunc(&result, gObj);
    } else {
        result = ObjectPointer{nullptr, -1};
        g.rootPos[1] -= g.rootHeightOffset;
        g.lastRootPos[1] -= g.rootHeightOffset;
    }
    // The matrices have been built with the height offset included; the stored root is kept
    // without it.
    shown[1] -= g.rootHeightOffset;
    if (pm) {
        alignas(16) float inv[4][4];
        MatrixDrive_SetTransposeMatrix(inv, pm);
        applyPoint(shown, inv, shown);
    }
    // Comes after the conversion, so rootPos and the stored point are in the same frame.
    positionReserve(gObj, result);
    if (debug_skel_flag && motionFieldHooks.boyGObj && gObj == motionFieldHooks.boyGObj()) {
        static constexpr int32_t kHeld[4] = {255, 64, 64, 128}, kFree[4] = {64, 64, 255, 128};
        alignas(16) float at[4];
        if (pm)
            applyPoint(at, pm, g.rootPositionReserver);
        else
            std::memcpy(at, g.rootPositionReserver, sizeof at);
        drawSphere(at, 30.0f, s.positionReserveFlag ? kHeld : kFree);
    }
    // Both arrays live on this method's stack, so the context must not keep pointing at them.
    motionPass.nodePoss = motionPass.blendNodePoss = nullptr;
}
