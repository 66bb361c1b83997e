// Least forms of the motion state's set-up and root geometry, enough for display objects to be
// made, parented and lit; the motion code fills the state out.
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geo_local.hpp"

#include "formats/skb.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/render_hooks.hpp"
#include "src/sound/sound.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr float kUnitsPerRadian = 10430.378f;

using NodeMatrix = const float (*)[4];

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

constexpr MotionGeoInfo makeGeoInfo() {
    MotionGeoInfo g{};
    g.rootPos[3] = g.lastRootPos[3] = g.rootPositionReserver[3] = 1.0f;
    g.lastRootGlobalPos[3] = g.lastNodeGlobalPos[3] = 1.0f;
    g.rootQ[3] = 1.0f;
    g.lastPlane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, 0.0f};
    g.lastNodeID = -1;
    g.rootMotionQ[3] = 1.0f;
    g.passiveLevel = 1.0f;
    g.nodeFixTargetRotOffset[3] = g.nodeFixTargetPosOffset[3] = 1.0f;
    g.strideRatio = 1.0f;
    for (HandIKInfo* h : {&g.leftHandIKInfo, &g.rightHandIKInfo}) {
        h->tgtInfo.obj = ObjectPointer{nullptr, -1};
        h->tgtInfo.pos[3] = h->pos[3] = 1.0f;
        h->offsetQ[3] = 1.0f;
        h->interpRatio = 0.15f;
    }
    g.chestHandIKRotQ[3] = 1.0f;
    g.lookAtTargetPos[3] = 1.0f;
    g.baseSkeltonInterpRatio = 0.09f;
    g.handSkeltonInterpRatio = 0.15f;
    g.baseSkeltonOmegaAccelRatio = g.baseSkeltonOmegaDelayRatio = 0.1f;
    g.rootOffset[3] = g.lastNodePos[3] = g.lastParentGlobalPos[3] = g.lastNodeLocalPos[3] = 1.0f;
    g.enableFootIK = 1;
    g.rootPositionReserveParentObj = ObjectPointer{nullptr, -1};
    g.expCol = CollisionInfo{{nullptr, -1}, nullptr};
    g.wallUpperFieldPlane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, 0.0f};
    for (MotionColInfo* c : {&g.currentColInfo, &g.workColInfo}) {
        c->wall = c->cliff = CollisionInfo{{nullptr, -1}, nullptr};
        c->wallEdgeID = c->cliffEdgeID = -1;
    }
    return g;
}

constexpr MotionStateInfo makeStateInfo() {
    MotionStateInfo s{};
    s.playMode = MOTPLAYMODE_ORIENT;
    s.tStart = s.tEnd = s.nextMotionKind = -1;
    s.status = 1;
    s.speedRatio = s.slopeSpeedRatio = 1.0f;
    s.enableMotionSlowUnderWater = 1;
    s.differentRootUpdateMode = 1;
    s.rootUpdateMode = 1;
    s.curBlendFrame = 1;
    s.orient[2] = s.lastOrient[2] = 1.0f;
    s.fieldColCalcFlag = s.wallHitCalcFlag = s.colInfoCalcFlag = s.ikCalcFlag = 1;
    s.heightOfCliff = 150.0f;
    s.distanceFromWall = 700.0f;
    for (float* v : {s.orientOfCliff, s.verticalOrientToWall, s.orientOfWall, s.orientOfWallSide})
        v[2] = v[3] = 1.0f;
    s.ropeHangablePos = 100.0f;
    s.seGroup[0] = s.seGroup[1] = -1;
    return s;
}

constexpr MotionPointer makeMotionPointer() {
    MotionPointer m{};
    m.exceptCol = ObjectPointer{nullptr, -1};
    m.clip[3] = 1.0f;
    return m;
}

constexpr EmphasysElement makeEmphasys() {
    EmphasysElement e{};
    e.vel[3] = e.acc[3] = e.last[3] = e.lastLast[3] = 1.0f;
    return e;
}

int16_t toAngle(float radians) {
    return int16_t(int32_t(radians * kUnitsPerRadian));
}

// Matrix of the parent node, or null for no (valid) parent.
const float (*nodeMatrix(ObjectPointer p))[4] {
    const DObj* pd = p.gObj ? p.gObj->d.dobj : nullptr;
    if (!pd || !pd->matrix || p.matID < 0 || p.matID >= pd->matrixnum) return nullptr;
    return pd->matrix[p.matID];
}

const float (*parentMatrix(const DObj* d))[4] {
    return nodeMatrix(d->parent);
}

// Rotation of a node that nodeMatrix accepted.
const float* nodeQuaternion(ObjectPointer p) {
    const DObj* pd = p.gObj->d.dobj;
    return pd->quaternion ? pd->quaternion[p.matID] : IdentityQuaternion;
}

void applyPoint(float out[4], const float m[4][4], const float v[4]) {
    alignas(16) float in[4] = {v[0], v[1], v[2], 1.0f}, r[4];
    _ApplyMatrix(r, m, in);
    std::memcpy(out, r, sizeof r);
}

// The direction turned by the rotation part of m, normalised, w 0.
void turnDirection(float v[4], const float m[4][4]) {
    alignas(16) float in[4] = {v[0], v[1], v[2], 0.0f}, r[4];
    _ApplyMatrix(r, m, in);
    r[3] = 0.0f;
    _NormalizeVector(v, r);
}

// Walks node `first` and its siblings, then each one's children; base is the matrix applied
// after each node's own. At most n nodes are visited, so a looped skeleton ends.
template <class Store>
void walkSkeleton(const Skelton* s, int n, int first, const float base[4][4], int& visited, Store& store) {
    for (int k = first; k >= 0 && k < n && visited < n; k = s[k].sibling) {
        visited++;
        alignas(16) float q[4], pos[4], local[4][4], m[4][4];
        std::memcpy(q, s[k].q, sizeof q);
        std::memcpy(pos, s[k].pos, sizeof pos);
        GetMatrixFromQuaternionPos(local, q, pos);
        _MulMatrix(m, base, local);
        store(k, m);
        walkSkeleton(s, n, s[k].child, m, visited, store);
    }
}

template <class Store> void restPose(const DObj* d, const float base[4][4], Store store) {
    if (!d->skelton || d->nbSkeltons <= 0) return;
    int visited = 0;
    walkSkeleton(d->skelton, d->nbSkeltons, 0, base, visited, store);
}

} // namespace

constinit const MotionGeoInfo initialMotionGeoInfo = makeGeoInfo();
constinit const MotionStateInfo initialMotionStateInfo = makeStateInfo();
constinit const FrameDependSequence initialFrameDependSequence{};
constinit const MotionPointer initialMotionPointer = makeMotionPointer();
constinit const MotionInterpElem initialNodeInterp{
    {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0, 0, 0, 0, 0, 0};
constinit const EmphasysElement initialEmphasysElement = makeEmphasys();
constinit const MotionStreamParam initialMotionStreamParam{0, {0.0f, 0.0f, 0.0f, 1.0f}};

void InitMotionGeoInfo(MotionGeoInfo* geo, float px, float py, float pz, float rx, float ry, float rz) {
    *geo = initialMotionGeoInfo;
    set4(geo->rootPos, px, py, pz, 1.0f);
    for (float* p :
         {geo->lastRootPos, geo->rootPositionReserver, geo->lastRootGlobalPos, geo->lastNodeGlobalPos})
        std::memcpy(p, geo->rootPos, sizeof geo->rootPos);
    SetIdentityQuaternion(geo->rootQ);
    RotQuaternionY(geo->rootQ, -toAngle(ry));
    RotQuaternionX(geo->rootQ, -toAngle(rx));
    RotQuaternionZ(geo->rootQ, -toAngle(rz));
    geo->lastPlane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, py};
}

void InitMotionStateInfo(MotionStateInfo* stat) {
    *stat = initialMotionStateInfo;
    stat->seGroup[0] = soundSeGroupGet();
    stat->seGroup[1] = soundSeGroupGet();
}

void InitFrameDependSequence(FrameDependSequence* seq) {
    *seq = initialFrameDependSequence;
}

void SetMotionDirectionByDObj(DObj* d, const float dir[4]) {
    if (dir[0] == 0.0f && dir[2] == 0.0f) return;
    alignas(16) float v[4] = {dir[0], 0.0f, dir[2], 1.0f};
    float* orient = d->animation.stateInfo.orient;
    _NormalizeVector(orient, v);
    if (NodeMatrix pm = parentMatrix(d)) {
        alignas(16) float inv[4][4];
        MatrixDrive_SetTransposeMatrix(inv, pm);
        turnDirection(orient, inv);
    }
}

void SetMotionDirection(GObj* gop, const float dir[4]) {
    if (gop && gop->d.dobj) SetMotionDirectionByDObj(gop->d.dobj, dir);
}

void GetRootPositionByDObj(float out[4], const DObj* d) {
    const MotionGeoInfo& g = d->animation.geoInfo;
    if (NodeMatrix pm = parentMatrix(d))
        applyPoint(out, pm, g.rootPos);
    else
        std::memcpy(out, g.rootPos, 4 * sizeof(float));
    out[1] += g.rootHeightOffset;
    out[3] = 1.0f;
}

void LocalizeGeometry(GObj* gop, ObjectPointer parent) {
    DObj* d = gop->d.dobj;
    if (d->parent.gObj)
        debug_Assert("Fatal error! Geometry localize function called with GObj\n    that already have "
                     "parent.\nExit...\n");
    NodeMatrix pm = nodeMatrix(parent);
    if (!pm) return;
    MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float inv[4][4];
    MatrixDrive_SetTransposeMatrix(inv, pm);
    for (float* p : {g.rootPos, g.lastRootPos}) {
        p[1] -= g.rootHeightOffset;
        applyPoint(p, inv, p);
    }
    alignas(16) float q[4];
    DivQuaternion(q, g.rootQ, nodeQuaternion(parent));
    std::memcpy(g.rootQ, q, sizeof q);
    turnDirection(d->animation.stateInfo.orient, inv);
}

void GlobalizeGeometry(GObj* gop) {
    DObj* d = gop->d.dobj;
    MotionGeoInfo& g = d->animation.geoInfo;
    NodeMatrix pm = parentMatrix(d);
    for (float* p : {g.rootPos, g.lastRootPos}) {
        if (pm) applyPoint(p, pm, p);
        p[1] += g.rootHeightOffset;
    }
    if (!pm) return;
    alignas(16) float q[4];
    MultiQuaternion(q, nodeQuaternion(d->parent), g.rootQ);
    std::memcpy(g.rootQ, q, sizeof q);
    float* orient = d->animation.stateInfo.orient;
    turnDirection(orient, pm);
    orient[1] = 0.0f;
    _NormalizeVector(orient, orient);
}

void UpdateRootMatrixByDObj(DObj* d) {
    if (d->matrixnum <= 0 || !d->matrix) return;
    const MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float q[4], pos[4], m[4][4];
    std::memcpy(q, g.rootQ, sizeof q);
    std::memcpy(pos, g.rootPos, sizeof pos);
    GetMatrixFromQuaternionPos(m, q, pos);
    if (NodeMatrix pm = parentMatrix(d)) {
        _MulMatrix(d->matrix[0], pm, m);
        MultiQuaternion(d->quaternion[0], nodeQuaternion(d->parent), q);
    } else {
        std::memcpy(d->matrix[0], m, sizeof m);
        std::memcpy(d->quaternion[0], q, sizeof q);
    }
    d->matrix[0][3][1] += g.rootHeightOffset;
}

void UpdateRootMatrix(GObj* gop) {
    if (gop && gop->d.dobj) UpdateRootMatrixByDObj(gop->d.dobj);
}

void GetInitialInverseMatrixByDObj(float (*out)[4][4], const DObj* d) {
    restPose(d, InitialMatrix,
             [out](int k, const float m[4][4]) { MatrixDrive_SetTransposeMatrix(out[k], m); });
}

void GetInitialSkeltonMatrixByDObj(DObj* d) {
    if (!d->matrix) return;
    alignas(16) float half[4][4];
    std::memcpy(half, InitialMatrix, sizeof half);
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof half);
    MatrixDrive_RotMatrixX(-32768);
    std::memcpy(half, MatrixDrive_GetMatrix(), sizeof half);
    MatrixDrive_PopMatrix();
    const int n = d->matrixnum;
    restPose(d, half, [d, n](int k, const float m[4][4]) {
        if (k < n) std::memcpy(d->matrix[k], m, sizeof(float[4][4]));
    });
}

void motionRegisterRenderHooks() {
    renderHooks.getRootPositionByDObj = GetRootPositionByDObj;
}

int GetSkeltonFocusNode(GObj* gop, int id) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    // Both editions keep the checks: an id or node out of range would read outside the tables.
    const int node =
        d && d->skelton && d->skelFocus && id >= 0 && id < kSkeltonFocusLinks ? d->skelFocus[id] : -2;
    if (node == -1) return -1;
    if (node < 0 || node >= d->nbSkeltons) {
        std::printf("GetSkeltonFocusNode: スケルトンの節を引けません。\n");
        debug_Assert(
            "GetSkeltonFocusNode:\n PLEASE CALL KORVELAN\n GOBJ==NULL Or SKEL==NULL Or RETURNID>=NBSKELS\n");
    }
    return node;
}

void GetRootPosition(GObj* gop, float* pos) {
    if (gop && gop->d.dobj) {
        GetRootPositionByDObj(pos, gop->d.dobj);
        return;
    }
    pos[0] = pos[1] = pos[2] = 0.0f;
    pos[3] = 1.0f;
}

void SetRootPosition(GObj* gop, const float* pos) {
    if (!gop || !gop->d.dobj) return;
    DObj* d = gop->d.dobj;
    MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float p[4] = {pos[0], pos[1] - g.rootHeightOffset, pos[2], 1.0f};
    if (NodeMatrix pm = parentMatrix(d)) {
        alignas(16) float inv[4][4];
        MatrixDrive_SetTransposeMatrix(inv, pm);
        applyPoint(p, inv, p);
    }
    set4(g.rootPos, p[0], p[1], p[2], 1.0f);
}

void SetDirectRootPositionNoFitting(GObj* gop, const float* pos) {
    if (!gop || !gop->d.dobj) return;
    SetRootPosition(gop, pos);
    AObj& a = gop->d.dobj->animation;
    MotionGeoInfo& g = a.geoInfo;
    std::memcpy(g.lastRootPos, g.rootPos, sizeof g.rootPos);
    std::memcpy(g.rootPositionReserver, g.rootPos, sizeof g.rootPos);
    a.stateInfo.positionReserveFlag = 0;
    set4(g.lastRootGlobalPos, pos[0], pos[1], pos[2], pos[3]);
    set4(g.rootVec, 0.0f, 0.0f, 0.0f, 0.0f);
    set4(g.fieldVec, 0.0f, 0.0f, 0.0f, 0.0f);
}

void SetDirectRootPosition(GObj* gop, const float* pos) {
    SetDirectRootPositionNoFitting(gop, pos);
    AdjustMotionHeightToNearestField(gop);
}

void SetDirectRootPositionWithNodePoint(GObj* gop, int focusNode, const float* point, float ratio) {
    if (!gop || !gop->d.dobj || !gop->d.dobj->matrix) return;
    const int node = GetSkeltonFocusNode(gop, focusNode);
    if (node < 0 || node >= gop->d.dobj->matrixnum) return;
    const float* at = gop->d.dobj->matrix[node][3];
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    for (int k = 0; k < 3; k++) root[k] += (point[k] - at[k]) * ratio;
    SetDirectRootPosition(gop, root);
}

void GetRootMatrix(GObj* gop, float (*m)[4]) {
    if (!gop || !gop->d.dobj) {
        std::memcpy(m, InitialMatrix, sizeof(float[4][4]));
        return;
    }
    const DObj* d = gop->d.dobj;
    const MotionGeoInfo& g = d->animation.geoInfo;
    alignas(16) float q[4], pos[4], r[4][4];
    std::memcpy(q, g.rootQ, sizeof q);
    std::memcpy(pos, g.rootPos, sizeof pos);
    GetMatrixFromQuaternionPos(r, q, pos);
    if (NodeMatrix pm = parentMatrix(d))
        _MulMatrix(m, pm, r);
    else
        std::memcpy(m, r, sizeof r);
    m[3][1] += g.rootHeightOffset;
}

void GetRootQuaternion(GObj* gop, float* q) {
    if (!gop || !gop->d.dobj) {
        SetIdentityQuaternion(q);
        return;
    }
    std::memcpy(q, gop->d.dobj->animation.geoInfo.rootQ, 4 * sizeof(float));
}

int LimitExistGeometry(float* pos, float* vel) {
    constexpr float kBound = 100000.0f;
    int clamped = 0;
    for (int i = 0; i < 3; i++) {
        if (pos[i] < -kBound || pos[i] > kBound) {
            pos[i] = pos[i] < 0.0f ? -kBound : kBound;
            if (vel) vel[i] = 0.0f;
            clamped = 1;
        }
    }
    return clamped;
}
