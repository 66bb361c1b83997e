// Least forms of the services the state machine calls whose own code is not built yet: the wall push-out and
// the wall hand-over to the girl's brain, and the geometry pass (the root turned to the facing, the natural
// pose at the root, no collision).
#include "src/motion/motion_orient.hpp"

#include "formats/skb.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geo.hpp"

#include <cstring>

void GetOutOutsideOfWall(GObj*, float) {}
void FeedbackWallWorkInfoToBrainSystem(GObj*) {}

namespace {

// Natural pose of node `first`, its siblings and their children: each node's matrix is its
// parent's matrix times (its pose rotation, its rest offset scaled); a top node keeps the
// root's translation. At most n nodes are visited.
void naturalPose(DObj* d, const MotionRotElem* pose, int first, const float base[4][4], const float baseQ[4],
                 bool top, float scale, int& visited) {
    const int n = d->nbSkeltons;
    for (int k = first; k >= 0 && k < n && visited < n; k = d->skelton[k].sibling) {
        visited++;
        alignas(16) float q[4], pos[4] = {0, 0, 0, 1}, local[4][4], m[4][4];
        std::memcpy(q, pose[k].q, sizeof q);
        if (!top)
            for (int i = 0; i < 3; i++) pos[i] = d->skelton[k].pos[i] * scale;
        GetMatrixFromQuaternionPos(local, q, pos);
        _MulMatrix(m, base, local);
        if (k < d->matrixnum && d->matrix) std::memcpy(d->matrix[k], m, sizeof m);
        if (k < d->matrixnum && d->quaternion) MultiQuaternion(d->quaternion[k], baseQ, q);
        alignas(16) float wq[4];
        MultiQuaternion(wq, baseQ, q);
        naturalPose(d, pose, d->skelton[k].child, m, wq, false, scale, visited);
    }
}

} // namespace

void motionNaturalPose(DObj* d, const MotionRotElem* pose, const float rootPos[4], const float rootQ[4]) {
    if (!d->skelton || d->nbSkeltons <= 0) return;
    alignas(16) float q[4], p[4] = {rootPos[0], rootPos[1], rootPos[2], 1.0f}, m[4][4];
    std::memcpy(q, rootQ, sizeof q);
    GetMatrixFromQuaternionPos(m, q, p);
    const float scale = d->rts ? d->rts->scale[0] : 1.0f;
    int visited = 0;
    naturalPose(d, pose, 0, m, q, true, scale, visited);
}

void motionYawQuaternion(float q[4], const float orient[4]) {
    SetIdentityQuaternion(q);
    if (orient[0] == 0.0f && orient[2] == 0.0f) return;
    RotQuaternionY(q, GetTableArcTan2(orient[0], orient[2]));
}

void GetGeometryOfMotion(GObj* gObj, MotionRotElem*, MotionRotElem* blendedMotion, float* rootPos, float*,
                         float, int) {
    DObj* d = gObj->d.dobj;
    MotionGeoInfo& g = d->animation.geoInfo;
    if (d->animation.stateInfo.playMode != MOTPLAYMODE_ORIENT) {
        // A streamed motion: the root at the record's position, turned half a turn about y.
        SetIdentityQuaternion(g.rootQ);
        RotQuaternionY(g.rootQ, -32768);
        g.rootPos[0] = -rootPos[0], g.rootPos[1] = rootPos[1], g.rootPos[2] = -rootPos[2],
        g.rootPos[3] = 1.0f;
        motionNaturalPose(d, blendedMotion, g.rootPos, g.rootQ);
        return;
    }
    motionYawQuaternion(g.rootQ, d->animation.stateInfo.orient);
    alignas(16) float at[4] = {g.rootPos[0], g.rootPos[1], g.rootPos[2], 1.0f};
    // Mode 0 lifts the root by the rest height of node 0; the other modes play at the root.
    if (d->animation.stateInfo.rootUpdateMode == 0) at[1] += d->skelton[0].pos[1];
    motionNaturalPose(d, blendedMotion, at, g.rootQ);
}
