// Wall, cliff and hang modes: the step solutions (7, 8, 9, 13, 16) place the root against the
// wall or cliff edge the act code holds in currentColInfo; the hang (10, 15) keeps the hands on a
// ledge, follows it along its polygons and drops the character when the hold is lost.
#include "formats/skb.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_table.hpp"
#include "src/motion/motion_vec_local.hpp"

#include <cmath>
#include <cstdio>

using namespace motvec;

namespace {

// Places the character's root against the geometry it holds, in one pass per update. The step
// solution takes the held wall or cliff polygon from currentColInfo and snaps the root to its top
// plane and face, while the hang casts a ray for the polygon under the hands and writes it back
// there. Both then run side, ceiling and floor tests that may push the root or force a fall, and
// finish by storing the last position that the next update measures from. They work on the shared
// geometry and state records, with y growing downward, so a floor below has the larger y. The
// ledge plane left in lastPlane is read again by the floor test, so it has to be filled first.
constexpr uint32_t kNoHoldWall = 0x300, kFallSaveWall = 0x10000, kFloorKeepsHang = 0x800000;

// Without a hook, the attributes match only when they are equal and not 0, so a polygon with no
// attribute never matches.
int compare(uint32_t a, uint32_t b) {
    return motionFieldHooks.compareAttribute ? motionFieldHooks.compareAttribute(a, b)
                                             : int(a == b && a != 0);
}

CollisionInfo hitWall(const ClipInfo& ci) {
    return CollisionInfo{ci.wallObj, ci.wcl};
}

// Equality means the same polygon of the same matrix of the same object; two objects may share
// collision data, so the pointer alone is not enough.
bool sameCol(const CollisionInfo& a, const CollisionInfo& b) {
    return a.col == b.col && a.obj.gObj == b.obj.gObj && a.obj.matID == b.obj.matID;
}

// The feet within 50 above a floor (one without the keep-hang bit) end the mode.
bool floorJustBelow() {
    // The root must first be on the negative side of lastPlane, below the ledge plane. Until then
    // a floor near the top of the ledge does not count.
    MotionGeoInfo& g = G();
    if (!(motionPlaneDistance(g.lastPlane, g.rootPos) < 0.0f)) return false;
    ClipInfo ci;
    const float dst[4] = {g.rootPos[0], g.rootPos[1] + 50.0f, g.rootPos[2], 1.0f};
    motionInitClip(&ci, g.rootPos, dst, 0.0f);
    motionClipFloor(&ci, CLIPMODE_F);
    return ci.fcl && !(ci.attrib & kFloorKeepsHang) && ci.clip[1] - g.rootPos[1] < 50.0f;
}

// A local ray of the frame of (rootQ, at).
void localRay(ClipInfo* ci, const float at[3], const float a[3], const float b[3], float keepAway) {
    // The points are turned by the current rootQ, so a caller that changes the rotation must do so
    // before asking for a ray.
    alignas(16) float m[4][4], s[4], e[4];
    frame(m, G().rootQ, at);
    point(s, m, a);
    point(e, m, b);
    motionInitClip(ci, s, e, keepAway);
}

// This only reports and requests the fall. The caller still has to return through hangEnding so
// that the last position is stored.
void fall(const char* why) {
    std::fputs(why, stdout);
    forceFallDown();
}

// Common exit of the hang, taken on failure as well as success. The offset is cleared before the
// wall fitting because mode 15 may overwrite it, and the step vector is taken before lastRootPos
// is replaced, otherwise it would be zero.
ObjectPointer hangEnding(int mode) {
    MotionGeoInfo& g = G();
    set4(g.rootOffset, 0, 0, 0, 1);
    if (mode == 15) calcWallFittingGeometry();
    for (int i = 0; i < 3; i++) g.rootVec[i] = g.rootPos[i] - g.lastRootPos[i];
    g.rootVec[3] = 0.0f;
    copy4(g.lastRootPos, g.rootPos);
    copy4(g.fieldVec, motionPass.fieldVec);
    g.lastNodeID = -1;
    return g.currentColInfo.wall.obj;
}

} // namespace

// Returns 1 when the hit stops the hand and 0 when it does not, even though in the second case the
// root may have been moved.
int adjustSideWall(const ClipInfo* ciL, int enableUpDown, const float w[4]) {
    MotionGeoInfo& g = G();
    SimplePlane top, face;
    alignas(16) float corners[4][4];
    const CollisionInfo hit = hitWall(*ciL);
    if (GetPureVerticalPlane(&top, &face, corners, &hit, 0) < 0) return 0;
    // The test passes for a distance from the top plane strictly between 0 and 60: at 45, h is 15
    // and the side is blocked; at 80, h is 50 and the code goes on to the push.
    const float h = std::fabs(motionPlaneDistance(top, ciL->clip)) - 30.0f;
    if (enableUpDown && std::fabs(h) < 30.0f) return 1;
    // Only a wall at a clear angle to the held one (a dot product under 0.8, more than about 37
    // degrees) pushes the root, which ends 30 in front of its face. A nearly parallel wall would
    // push against the placement on the held wall.
    if (std::fabs(dot3(w, face.v)) < 0.8f)
        madd3(g.rootPos, g.rootPos, face.v, -(motionPlaneDistance(face, g.rootPos) - 30.0f));
    return 0;
}

// Probes one side in up to three rays: from the start of the hold ray out to the side point, the
// same ray against the extended walls, and from the side point to the end of the hold ray. Returns
// 1 for a blocked side, 0 for a free one and -1 for a forced fall. A result of 1 leaves the stop
// in ciL->clip, which the hang uses for its facing.
int checkSideWall(const float samplePos[4], const float M[4][4], ClipInfo* ciL, const ClipInfo* ci,
                  const float w[4]) {
    MotionGeoInfo& g = G();
    alignas(16) float side[4];
    point(side, M, samplePos);
    motionInitClip(ciL, ci->src, side, 0.0f);
    motionClipWall(ciL, CLIPMODE_W);
    if (ciL->wcl) return adjustSideWall(ciL, 1, w);
    if (g.extWallCheck) {
        motionInitClip(ciL, ci->src, side, 0.0f);
        motionClipWall(ciL, CLIPMODE_W_FUCHIHANGWALKSTOP);
        if (ciL->wcl) {
            const uint32_t a = ciL->attrib, mask = g.extWallCheck == 2 ? 0x10000000u : 0x20000000u;
            // With the wanted mask bit present, any of the low 28 bits means a forced fall.
            // Otherwise the wall only pushes, since passing 0 for enableUpDown rules out the
            // blocked result.
            if (a & mask) return (a & 0x0FFFFFFFu) ? -1 : adjustSideWall(ciL, 0, w);
        }
    }
    motionInitClip(ciL, side, ci->dst, 0.0f);
    motionClipWall(ciL, CLIPMODE_W);
    return ciL->wcl ? adjustSideWall(ciL, 1, w) : 0;
}

// Looks 40 to either side along the root's x axis, first left to right and then the other way, and
// returns 1 when it moved the root.
int avoidSideAdjustWall() {
    MotionGeoInfo& g = G();
    static constexpr float kL[3] = {-40.0f, 0.0f, 0.0f}, kR[3] = {40.0f, 0.0f, 0.0f};
    ClipInfo ci;
    localRay(&ci, g.rootPos, kL, kR, 0.0f);
    motionClipWall(&ci, CLIPMODE_W_ADJUSTPOS);
    if (!ci.wcl) {
        localRay(&ci, g.rootPos, kR, kL, 0.0f);
        motionClipWall(&ci, CLIPMODE_W_ADJUSTPOS);
        if (!ci.wcl) return 0;
    }
    alignas(16) float t[4];
    madd3(t, ci.clip, ci.plane.v, 40.0f);
    // Takes 7 percent of the way per call, so the root drifts instead of jumping: 30 short of the
    // wanted distance gives a step of 2.1.
    for (int i = 0; i < 3; i++) g.rootPos[i] += 0.07f * (t[i] - g.rootPos[i]);
    return 1;
}

int checkWallUpperWallRay(ClipInfo* ci) {
    MotionGeoInfo& g = G();
    static constexpr float kStart[3] = {0.0f, -40.0f, 0.0f}, kEnd[3] = {0.0f, -40.0f, 300.0f};
    // Taking motRoot[1] off gives the point the motion's root height is measured from; the ray
    // starts 40 above it and runs 300 forward.
    const float at[3] = {g.rootPos[0], g.rootPos[1] - motionPass.motRoot[1], g.rootPos[2]};
    localRay(ci, at, kStart, kEnd, 0.0f);
    motionClipWall(ci, CLIPMODE_W);
    return ci->wcl ? 1 : 0;
}

void checkWallUpperWall() {
    MotionStateInfo& s = S();
    ClipInfo ci;
    if (!checkWallUpperWallRay(&ci)) return;
    s.distanceFromUpperWall = _DistGV(ci.clip, ci.src);
    s.findUpperWall = 1;
    s.lastGeoStatus |= MOTGEOSTAT_EXIST_UPPERWALL;
}

// Pitches rootQ about its own x axis until it fits the tilt of the held wall. It changes the
// shared rotation, so it has to run after the wall is settled and before rays that should follow
// the new pitch.
void calcWallFittingGeometry() {
    MotionGeoInfo& g = G();
    const CollisionInfo& held = g.currentColInfo.wall;
    const auto* w = static_cast<const WallCollision*>(held.col);
    if (!w || !w->sc) return;
    alignas(16) float nm[4][4], out[4];
    const DObj* d = held.obj.gObj ? held.obj.gObj->d.dobj : nullptr;
    if (d && d->matrix && held.obj.matID >= 0 && held.obj.matID < d->matrixnum)
        std::memcpy(nm, d->matrix[held.obj.matID], sizeof nm);
    else
        _UnitMatrix(nm);
    // The stored normal is horizontal in the object's own frame; a tilted object matrix is what
    // gives it a vertical part.
    const float n[3] = {w->sc->sth, 0.0f, w->sc->cth};
    dir(out, nm, n);
    alignas(16) float cur[4][4], inv[4][4], v[4];
    static constexpr float kZero[3] = {0.0f, 0.0f, 0.0f};
    frame(cur, g.rootQ, kZero);
    MatrixDrive_SetTransposeMatrix(inv, cur);
    dir(v, inv, out);
    // Dropping the sideways part leaves the normal in the root's y-z plane, so only pitch is
    // corrected and the heading is left to s.orient.
    v[0] = 0.0f;
    norm3(v);
    if (len3(v) == 0.0f) return; // a wall along the root's x axis gives no pitch
    const int16_t a = GetTableArcTan2(v[1], -v[2]);
    alignas(16) float before[4], after[4], turned[4][4];
    dir(before, cur, motionPass.motRoot);
    RotQuaternionX(g.rootQ, a);
    frame(turned, g.rootQ, kZero);
    dir(after, turned, motionPass.motRoot);
    // Records how far the pitch carried the motion's root point. The height is then part of this
    // offset, so the separate height offset is cleared.
    set4(g.rootOffset, after[0] - before[0], after[1] - before[1], after[2] - before[2], 0.0f);
    g.rootHeightOffset = 0.0f;
}

// Moves the root by the motion, snaps it to the held polygon, then tests the result against other
// geometry. Cliff modes 9 and 13 face along the normal, the wall modes against it, and modes 8 and
// 13 ask for the lower edge.
ObjectPointer rootUpdateStepSolution(int mode) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const bool cliffMode = mode == 9 || mode == 13;
    const bool lower = mode == 8 || mode == 13;
    const float sign = cliffMode ? 1.0f : -1.0f;
    // Held is a copy, so later changes to currentColInfo cannot alter what this update fits to. It
    // is written to the wall slot at the end, in the cliff modes too.
    const CollisionInfo held = cliffMode ? g.currentColInfo.cliff : g.currentColInfo.wall;
    const float* motRoot = motionPass.motRoot;
    alignas(16) float rv[4];
    dir(rv, motionPass.rootMatrix, motionPass.motRootVel);
    const DObj* dobj = motionPass.motGObj->d.dobj;
    const int an = motionPass.adjustNode;
    if (an >= 0 && an < motionPass.nbANodes && dobj->matrix && an < dobj->matrixnum) {
        // The adjust node stays where it was drawn.
        for (int i = 0; i < 3; i++)
            g.rootPos[i] -=
                motionPass.blendNodePoss[an][i] - (dobj->matrix[an][3][i] - dobj->matrix[0][3][i]);
    } else {
        for (int i = 0; i < 3; i++) g.rootPos[i] += rv[i];
    }
    g.rootHeightOffset = motRoot[1];
    SimplePlane face;
    alignas(16) float corners[4][4];
    const bool placed = GetPureVerticalPlane(&g.lastPlane, &face, corners, &held, lower) >= 0;
    if (placed) {
        const float* n = face.v;
        if (g.rootAdjust) {
            for (int i : {0, 2}) {
                const float c = (corners[0][i] + corners[1][i] + corners[2][i] + corners[3][i]) * 0.25f;
                // Closes a fifth of the horizontal gap to the polygon's centre per update, so 100
                // becomes 80 and then 64. Height is left to the plane fit.
                g.rootPos[i] += 0.2f * (c - g.rootPos[i]);
            }
        }
        alignas(16) float p[4];
        copy4(p, g.rootPos);
        p[1] -= motRoot[1];
        madd3(p, p, g.lastPlane.v, -motionPlaneDistance(g.lastPlane, p));
        // The face comes after the top plane, so the wall distance is the exact one: in a wall
        // mode a motRoot[2] of -25 leaves the point 25 in front of the face.
        madd3(p, p, n, -motionPlaneDistance(face, p) + sign * motRoot[2]);
        p[3] = 1.0f;
        copy4(g.rootPos, p);
        g.rootPos[1] += motRoot[1];
        set4(s.orient, sign * n[0], sign * n[1], sign * n[2], 0.0f);
    }
    {
        ClipInfo ci;
        const float dst[4] = {g.rootPos[0], g.rootPos[1] + g.regularHeight + 10.0f, g.rootPos[2], 1.0f};
        motionInitClip(&ci, g.rootPos, dst, 0.0f);
        motionClipFloor(&ci, CLIPMODE_F);
        if (ci.fcl) s.attributeOfField = ci.attrib & 0xF0u;
    }
    // Done before the collision tests below, so the sideways pull is checked along with the step.
    if (g.extWallCheck) avoidSideAdjustWall();
    const float keep = g.keepAway * motionPass.scale;
    if (!cliffMode) {
        if (s.wallHitCalcFlag) {
            if (!motionPass.motKind->updateColInfoAtLast) {
                ClipInfo ci;
                motionInitClip(&ci, g.lastRootPos, g.rootPos, keep);
                // The held polygon is excluded, otherwise the wall the root is being fitted to
                // could stop the step itself.
                ci.exceptCol = held;
                motionClipWall(&ci, CLIPMODE_WE);
                if (ci.wcl) _wallHitReaction(&ci, g.rootPos, g.lastRootPos);
            }
            ClipInfo up;
            const float dst[4] = {g.rootPos[0], g.rootPos[1] - 50.0f, g.rootPos[2], 1.0f};
            motionInitClip(&up, g.rootPos, dst, 0.0f);
            motionClipFloor(&up, CLIPMODE_F);
            // A floor polygon met within 50 above the root leaves no room to climb, so the
            // character is dropped.
            if (up.fcl) forceFallDown();
        }
        checkWallUpperWall();
    } else if (s.wallHitCalcFlag) {
        ClipInfo ci;
        motionInitClip(&ci, g.lastRootPos, g.rootPos, 0.0f);
        ci.exceptCol = held;
        motionClipWall(&ci, CLIPMODE_WE);
        if (ci.wcl) _wallHitReaction(&ci, g.rootPos, g.lastRootPos);
    }
    if (g.extWallCheck == 1 || g.extWallCheck == 2) {
        ClipInfo ci;
        motionInitClip(&ci, g.lastRootPos, g.rootPos, keep);
        motionClipWall(&ci, CLIPMODE_W_FUCHIHANGWALKSTOP);
        const uint32_t bit = g.extWallCheck == 1 ? 0x20000000u : 0x10000000u;
        if (ci.wcl && (ci.attrib & bit)) {
            _wallHitReaction(&ci, g.rootPos, g.lastRootPos);
            std::fputs("拡張壁に当たった\n", stdout);
        }
    }
    if (g.fallSaveWallEnable) {
        ClipInfo ci;
        motionInitClip(&ci, g.lastRootPos, g.rootPos, keep);
        motionClipWall(&ci, CLIPMODE_W_FIELD);
        if (ci.wcl && compare(ci.attrib, kFallSaveWall)) {
            _wallHitReaction(&ci, g.rootPos, g.lastRootPos);
            forceReset();
        }
    }
    set4(g.rootOffset, 0, 0, 0, 1);
    if (mode == 9) {
        if (floorJustBelow()) forceFallDown();
    } else if (!cliffMode) {
        // The fitting turns rootQ, and the ray below is cast in that frame, so this order matters.
        if (mode == 16) calcWallFittingGeometry();
        static constexpr float kA[3] = {0.0f, 0.0f, -50.0f}, kB[3] = {0.0f, 0.0f, 50.0f};
        ClipInfo ci;
        localRay(&ci, g.rootPos, kA, kB, 0.0f);
        motionClipWall(&ci, CLIPMODE_W);
        if (ci.wcl) {
            g.workColInfo.wall = hitWall(ci);
            SimplePlane top;
            if (GetPureVerticalPlane(&top, nullptr, nullptr, &g.workColInfo.wall, 0) >= 0)
                s.heightOfUpperWall = motionPlaneDistance(top, g.rootPos) - motRoot[1];
        }
    }
    // The step is already in rootPos, so no root vector is passed on.
    set4(g.rootVec, 0, 0, 0, 0);
    copy4(g.lastNodeGlobalPos, g.rootPos);
    g.lastNodeGlobalPos[1] -= motRoot[1];
    copy4(g.lastRootPos, g.rootPos);
    copy4(g.fieldVec, motionPass.fieldVec);
    g.lastNodeID = -1;
    g.currentColInfo.wall = held;
    return held.obj;
}

// Follows the ledge under the hands: moves the root, finds the wall, snaps to its edge, checks
// both sides and then the surroundings. The two unnamed arguments are ignored.
ObjectPointer rootUpdateHang(int mode, int, int) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const float* motRoot = motionPass.motRoot;
    alignas(16) float rv[4];
    dir(rv, motionPass.rootMatrix, motionPass.motRootVel);
    for (int i = 0; i < 3; i++) g.rootPos[i] += rv[i];
    g.rootHeightOffset = motRoot[1];
    alignas(16) float H[4][4];
    {
        // The frame's origin lies 30 below the point at the motion's ground height and is then
        // moved along the root's z. With motRoot[2] at -25 the root hangs 25 from the face and the
        // frame sits 15 ahead, 10 short of the wall, so a ray of 50 either way crosses it.
        const float p[3] = {g.rootPos[0], g.rootPos[1] - (motRoot[1] - 30.0f), g.rootPos[2]};
        frame(H, g.rootQ, p);
        const float back[3] = {0.0f, 0.0f, -motRoot[2] - 10.0f};
        alignas(16) float o[4];
        point(o, H, back);
        for (int i = 0; i < 3; i++) H[3][i] = o[i];
    }
    ClipInfo hold;
    {
        static constexpr float kA[3] = {0.0f, 0.0f, -50.0f}, kB[3] = {0.0f, 0.0f, 50.0f};
        alignas(16) float a[4], b[4];
        point(a, H, kA);
        point(b, H, kB);
        motionInitClip(&hold, a, b, 0.0f);
    }
    SimplePlane face;
    bool same;
    if (s.differentRootUpdateMode == 0) {
        motionClipWall(&hold, CLIPMODE_W);
        if (!hold.wcl) {
            fall("壁がなくて落下\n");
            return hangEnding(mode);
        }
        const CollisionInfo wall = hitWall(hold);
        const int edge =
            GetPureVerticalPlaneOfCurrentPosition(&g.lastPlane, &face, nullptr, &wall, 0, g.rootPos);
        if (edge < 0) {
            // No ledge edge on this polygon: the hold is lost like a missing wall.
            fall("壁がなくて落下\n");
            return hangEnding(mode);
        }
        // An upward normal has a negative b, -1 for a level ledge. Above -0.25 the plane is tilted
        // more than about 75 degrees and cannot be held.
        if (g.lastPlane.param.b > -0.25f) {
            fall("壁の角度が急なので落下\n");
            return hangEnding(mode);
        }
        // Compared before currentColInfo is overwritten; afterwards the answer would be true for
        // any wall.
        same = sameCol(wall, g.currentColInfo.wall) && edge == g.currentColInfo.wallEdgeID;
        g.currentColInfo.wall = wall;
        g.currentColInfo.wallEdgeID = edge;
        s.attributeOfWall = hold.attrib;
        if (compare(hold.attrib, kNoHoldWall)) {
            fall("壁属性により落下\n");
            return hangEnding(mode);
        }
    } else {
        // On the first update after a change of mode the stored wall is used without a ray, and
        // same is set so that the height step of the switch does not cause a fall.
        s.differentRootUpdateMode = 0;
        if (GetPureVerticalPlane(&g.lastPlane, &face, nullptr, &g.currentColInfo.wall, 0) < 0) {
            fall("壁がなくて落下\n");
            return hangEnding(mode);
        }
        same = true;
    }
    const float w[4] = {face.v[0], face.v[1], face.v[2], 0.0f};
    alignas(16) float q[4];
    copy4(q, g.rootPos);
    q[1] -= motRoot[1];
    const float e = motionPlaneDistance(g.lastPlane, q);
    // The limit applies only on moving to another polygon or edge: a ledge 40 higher or lower
    // drops the character, one 20 away is snapped to. On the same edge the correction is taken
    // whatever its size.
    if (!same && std::fabs(e) > 30.0f) {
        std::printf("壁のつかまり先がなくて落下 (段差:%f)\n", double(e));
        forceFallDown();
        return hangEnding(mode);
    }
    madd3(q, q, g.lastPlane.v, -e);
    madd3(q, q, face.v, -motionPlaneDistance(face, q) - motRoot[2]);
    q[3] = 1.0f;
    copy4(g.rootPos, q);
    copy4(g.lastNodeGlobalPos, g.rootPos);
    g.rootPos[1] += motRoot[1];
    static constexpr float kLeft[4] = {-30.0f, 0.0f, 0.0f, 1.0f}, kRight[4] = {30.0f, 0.0f, 0.0f, 1.0f};
    ClipInfo sl, sr;
    // Both checks may move rootPos, so they run after the snap, which would otherwise undo their
    // push.
    const int l = checkSideWall(kLeft, H, &sl, &hold, w);
    const int r = checkSideWall(kRight, H, &sr, &hold, w);
    if (l == -1 || r == -1) {
        fall("強制落下の壁に当たったので落下\n");
        return hangEnding(mode);
    }
    if (l && r) {
        // Both sides blocked: face along the line between the two stops (kept when they meet).
        alignas(16) float d[4] = {sr.clip[0] - sl.clip[0], 0.0f, sr.clip[2] - sl.clip[2], 0.0f};
        // Stops at x 0 on the left and x 100 on the right, with equal z, give d = (100, 0, 0) and
        // a facing of (0, 0, 1).
        alignas(16) float o[4] = {-d[2], 0.0f, d[0], 0.0f}; // d x (0, 1, 0)
        norm3(o);
        if (len3(o) > 0.0f) set4(s.orient, o[0], 0.0f, o[2], 0.0f);
    } else {
        set4(s.orient, -w[0], w[1], -w[2], 0.0f);
    }
    checkWallUpperWall();
    if (floorJustBelow()) {
        forceFallDown();
        return hangEnding(mode);
    }
    // Runs last so that the snap and side pushes are tested against walls as one move from the
    // last root position.
    modeWallCollision(g.rootPos, g.lastRootPos, 0.0f);
    return hangEnding(mode);
}
