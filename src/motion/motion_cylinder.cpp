// Cylinder push between characters: two roots closer than the radius (and within the height
// difference) are pushed apart along the line between them, each move clipped against walls.
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"

#include <cmath>
#include <cstring>

namespace {

// The move from `from` to `to`, stopped at a wall (the wall clip in its exception mode).
void clipMove(float to[4], GObj* mover, const float from[4], bool exceptOwn) {
    ClipInfo ci;
    // keep_away is the mover's own distance, so in one push the two characters can stop at
    // different gaps from the same wall.
    motionInitClip(&ci, from, to, mover->d.dobj->animation.geoInfo.keepAway);
    // This must follow motionInitClip, which zeroes the record and sets exceptCol to no object.
    if (exceptOwn) ci.exceptCol = CollisionInfo{{mover, -1}, nullptr};
    motionClipWall(&ci, CLIPMODE_WE);
    if (ci.wcl)
        for (int i = 0; i < 3; i++) to[i] = ci.clip[i];
}

// The direct placement also resets the last frame's motion, so with resetDynamics the push is not
// carried on as movement; without it the push counts as part of the frame's motion.
void place(GObj* gObj, const float p[4], int resetDynamics) {
    if (resetDynamics)
        SetDirectRootPosition(gObj, p);
    else
        SetRootPosition(gObj, p);
}

// Needs radSq equal to radius squared. With radius 100, roots 60 apart and both ratios 0.5, the
// overlap is 40, each root moves 20 and they end 100 apart. The answer is 1 even when walls hold
// both back.
int cylinderCollisionCheck(GObj* gObj, const float myPos[4], GObj* gObj2, int resetDynamics,
                           bool exceptOwnCol, float radius, float radSq, float heightDiff, float weightRatio,
                           float weightRatio2) {
    alignas(16) float p2[4];
    GetRootPosition(gObj2, p2);
    if (std::fabs(p2[1] - myPos[1]) >= heightDiff) return 0;
    const float vx = p2[0] - myPos[0], vz = p2[2] - myPos[2];
    const float d2 = vx * vx + vz * vz;
    if (d2 >= radSq) return 0;
    // Two roots at one point have no push direction: the pair is left as it is.
    const float d = std::sqrt(d2);
    if (!(d > 0.0f)) return 0;
    const float overlap = radius - d, nx = vx / d, nz = vz / d;
    // (nx, nz) points from gObj to gObj2, hence minus here and plus for the other. Heights stay as
    // they were.
    alignas(16) float mine[4] = {myPos[0] - nx * overlap * weightRatio, myPos[1],
                                 myPos[2] - nz * overlap * weightRatio, 1.0f};
    alignas(16) float other[4] = {p2[0] + nx * overlap * weightRatio2, p2[1],
                                  p2[2] + nz * overlap * weightRatio2, 1.0f};
    // Both targets come from the positions before the push, so clipping or placing one does not
    // disturb the other.
    clipMove(mine, gObj, myPos, exceptOwnCol);
    clipMove(other, gObj2, p2, false);
    place(gObj, mine, resetDynamics);
    place(gObj2, other, resetDynamics);
    return 1;
}

bool switchedOn(const GObj* g) {
    const DObj* d = g->d.dobj;
    return d && d->enableCylinder && d->animation.geoInfo.cylinderCollisionEnable;
}

} // namespace

int CylinderCollisionWithControlDynamics(GObj* gObj, int kindID, int resetDynamics, float radius,
                                         float heightDiff, float weightRatio) {
    if (!gObj || !switchedOn(gObj)) return 0;
    alignas(16) float myPos[4];
    GetRootPosition(gObj, myPos);
    int result = 0;
    for (GObj** l = GetCharGObjList(); l && *l; l++) {
        GObj* other = *l;
        // The dobj test cannot be left to switchedOn, because the hook below may admit an object
        // that failed it, and clipMove reads the dobj unchecked.
        if (other == gObj || other->kind != kindID || !other->d.dobj) continue;
        const bool must =
            motionFieldHooks.isMustCheckCylinder && motionFieldHooks.isMustCheckCylinder(gObj, other);
        // The hook overrides only the other object's switches; gObj's own were already required
        // above.
        if (!switchedOn(other) && !must) continue;
        result = cylinderCollisionCheck(gObj, myPos, other, resetDynamics, false, radius, radius * radius,
                                        heightDiff, weightRatio, 1.0f - weightRatio);
    }
    return result;
}

int CylinderCollision(GObj* gObj, int kindID, float radius, float heightDiff, float weightRatio) {
    return CylinderCollisionWithControlDynamics(gObj, kindID, 1, radius, heightDiff, weightRatio);
}

// Unlike the list walk, this tests neither null nor the enable switches, so both objects must
// exist and have a dobj.
int GetCylinderCollision(GObj* gObj, GObj* gObj2, int resetDynamics, float radius, float heightDiff,
                         float weightRatio) {
    alignas(16) float myPos[4];
    GetRootPosition(gObj, myPos);
    return cylinderCollisionCheck(gObj, myPos, gObj2, resetDynamics, false, radius, radius * radius,
                                  heightDiff, weightRatio, 1.0f - weightRatio);
}

// The two ratios are independent: 0.5 and 0 with an overlap of 40 move gObj by 20, leave the other
// in place and keep 20 of overlap.
int GetCylinderCollisionWithExceptOwnCollision(GObj* gObj, GObj* gObj2, int resetDynamics, float radius,
                                               float heightDiff, float weightRatio, float weightRatio2) {
    alignas(16) float myPos[4];
    GetRootPosition(gObj, myPos);
    return cylinderCollisionCheck(gObj, myPos, gObj2, resetDynamics, true, radius, radius * radius,
                                  heightDiff, weightRatio, weightRatio2);
}
