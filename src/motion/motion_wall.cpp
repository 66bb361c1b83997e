// Walls, cliffs and landing: the wall clip of a root movement and its slide, the floor under the
// root, the landing, and the measurements ahead of the character (wall, cliff, ditch, side wall)
// that the act code reads.
#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_vec_local.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace motvec;

// The frame that the wall and cliff probes below measure in. It is shared state: measuringFrame
// sets it, and code that shifts it for one more probe must put it back, because later probes read
// it again.
alignas(16) float motionMeasureMatrix[4][4];
int32_t fieldHitCollisionDisplay, debug_wallhitcoldisp;

namespace {

constexpr uint32_t kFallSaveWall = 0x10000;
constexpr float kRayLength = 300.0f;

// Without a hook, attributes match only when equal and nonzero, so a wall with attribute 0 matches
// nothing.
int compare(uint32_t a, uint32_t b) {
    return motionFieldHooks.compareAttribute ? motionFieldHooks.compareAttribute(a, b)
                                             : int(a == b && a != 0);
}

uint32_t wallAttrib(const ClipInfo& ci) {
    return ci.wcl ? ci.attrib : 0u;
}

// The measuring probes clip through these two wrappers so their rays can be drawn. The root
// movement calls motionClipWall directly, so its rays are not drawn here.
void clipWall(ClipInfo* ci, int mode) {
    motionClipWall(ci, mode);
    if (fieldHitCollisionDisplay && motionFieldHooks.drawCollisionRay) motionFieldHooks.drawCollisionRay(ci);
}
void clipFloor(ClipInfo* ci, int mode) {
    motionClipFloor(ci, mode);
    if (fieldHitCollisionDisplay && motionFieldHooks.drawCollisionRay) motionFieldHooks.drawCollisionRay(ci);
}

CollisionInfo hitWall(const ClipInfo& ci) {
    return CollisionInfo{ci.wallObj, ci.wcl};
}

// A ray of the measuring frame: from local point a along local direction v.
void measureRay(ClipInfo* ci, const float a[3], const float v[3], float keepAway) {
    // The start goes through the frame as a point, the ray as a direction, so the frame's
    // translation counts once. The length of v is the reach of the ray.
    alignas(16) float s[4], d[4], e[4];
    point(s, motionMeasureMatrix, a);
    dir(d, motionMeasureMatrix, v);
    madd3(e, s, d, 1.0f);
    e[3] = 1.0f;
    motionInitClip(ci, s, e, keepAway);
}

void facing(float f[4]) {
    static constexpr float z[3] = {0.0f, 0.0f, 1.0f};
    dir(f, motionMeasureMatrix, z);
}

bool isBoy() {
    return motionFieldHooks.boyGObj && motionPass.motGObj == motionFieldHooks.boyGObj();
}

int wallMode() {
    return G().fallSaveWallEnable ? CLIPMODE_W_FIELD : CLIPMODE_W;
}

// From p a floor clip straight up by 10000 through the back faces: y of the top, false none.
bool topAbove(const float p[4], float* y, const FloorCollision** fcl) {
    // Heights grow downward, so up is minus y. When nothing is met, *y and *fcl keep the caller's
    // values.
    ClipInfo ci;
    const float up[4] = {p[0], p[1] - 10000.0f, p[2], 1.0f};
    motionInitClip(&ci, p, up, 0.0f);
    clipFloor(&ci, CLIPMODE_FR);
    if (!ci.fcl) return false;
    *y = ci.clip[1];
    if (fcl) *fcl = ci.fcl;
    return true;
}

void measuringFrame(float y) {
    MotionGeoInfo& g = G();
    const float at[3] = {g.rootPos[0], y, g.rootPos[2]};
    frame(motionMeasureMatrix, g.rootQ, at);
}

} // namespace

// Returns 1 when a wall or floor stopped the move, otherwise 0. A caller that passes `hit` gets
// the record even on a miss and must run _wallHitReaction itself when it holds a wall, since cur
// and last are not yet corrected then.
int wallCollision(float cur[4], float last[4], float heightOffset, ClipInfo* hit) {
    MotionGeoInfo& g = G();
    const float scale = motionPass.scale;
    ClipInfo ci;
    const float src[4] = {last[0], last[1] + heightOffset, last[2], 1.0f};
    const float dst[4] = {cur[0], cur[1] + heightOffset, cur[2], 1.0f};
    motionInitClip(&ci, src, dst, 0.0f);
    ci.exceptCol = g.expCol;
    bool floorHit = false;
    ClipInfo fl;
    if (g.fallSaveWallEnable) {
        // The field clip keeps at least 20 units away before scaling: a keepAway of 5 at scale 2
        // gives 40, one of 30 gives 60.
        ci.keep_away = scale * (g.keepAway >= 20.0f ? g.keepAway : 20.0f);
        motionClipWall(&ci, CLIPMODE_W_FIELD);
    } else {
        ci.keep_away = g.keepAway * scale;
        motionClipWall(&ci, g.expCol.obj.gObj ? CLIPMODE_WE : CLIPMODE_W);
        // A floor between the start and the wall's stop cuts the move short.
        fl = ci;
        // The floor ray reuses the wall clip's record but ends at the wall's stop, so a floor
        // beyond that point cannot be reported.
        copy4(fl.dst, ci.clip);
        copy4(fl.clip, ci.clip);
        motionClipFloor(&fl, CLIPMODE_F);
        floorHit = fl.fcl != nullptr;
    }
    if (hit) *hit = ci;
    if (ci.wcl) {
        // Without a record to hand back the slide runs here.
        if (!hit) _wallHitReaction(&ci, cur, last);
        return 1;
    }
    if (floorHit) {
        // The clip ran heightOffset below the root, so the offset comes off again. Setting last to
        // cur leaves no movement between the two.
        set4(cur, fl.clip[0], fl.clip[1] - heightOffset, fl.clip[2], 1.0f);
        copy4(last, cur);
        return 1;
    }
    return 0;
}

// Pulls cur back to the clip point, then spends the blocked remainder as a slide along the wall. A
// second clip tests that slide, and another wall met there shortens it, turns it along the edge or
// replaces its end point. Both cur and last are changed.
void _wallHitReaction(const ClipInfo* ci, float cur[4], float last[4], float heightOffset) {
    MotionGeoInfo& g = G();
    alignas(16) float d[4] = {ci->dst[0] - ci->clip[0], ci->dst[1] - ci->clip[1], ci->dst[2] - ci->clip[2],
                              0};
    // The clip's end was cur plus the height offset, so subtracting the overshoot d puts cur at
    // the clip point less that offset.
    for (int i = 0; i < 3; i++) cur[i] -= d[i];
    const float* n = ci->plane.v; // the wall's world normal
    S().lastGeoStatus |= MOTGEOSTAT_WALLHIT;
    // last onto the plane through cur parallel to the wall.
    const float lastOff = n[0] * (last[0] - cur[0]) + n[1] * (last[1] - cur[1]) + n[2] * (last[2] - cur[2]);
    // This removes movement across the wall from cur - last. With normal (0, 0, -1), last z 0 and
    // cur z 90, lastOff is 90 and last moves to z 90.
    madd3(last, last, n, -lastOff);
    // The blocked move's part along the wall.
    alignas(16) float t[4];
    madd3(t, d, n, -motionPlaneDistance(ci->plane, ci->dst));
    t[3] = 0.0f;
    // The further clips run at the height the record was clipped at.
    alignas(16) float from[4] = {cur[0], cur[1] + heightOffset, cur[2], 1.0f};
    ClipInfo c2;
    alignas(16) float to[4];
    madd3(to, from, t, 1.0f);
    to[3] = 1.0f;
    motionInitClip(&c2, from, to, ci->keep_away);
    // The slide starts right at the first wall, so that wall is excluded or it could stop the
    // slide at once.
    c2.exceptCol = hitWall(*ci);
    motionClipWall(&c2, g.fallSaveWallEnable ? CLIPMODE_WE_FIELD : CLIPMODE_WE);
    if (debug_wallhitcoldisp) {
        const CollisionInfo first = hitWall(*ci);
        DebugDisp1Collision(&first);
    }
    if (!c2.wcl) {
        madd3(cur, cur, t, 1.0f);
        return;
    }
    if (debug_wallhitcoldisp) {
        static constexpr int32_t kSecond[4] = {255, 0, 255, 128};
        const CollisionInfo second = hitWall(c2);
        DebugDisp1CollisionWithColor(&second, kSecond);
    }
    const float* n2 = c2.plane.v;
    alignas(16) float P[4];
    // P is the end of the slide, projected onto the second wall's plane.
    madd3(P, c2.dst, n2, -motionPlaneDistance(c2.plane, c2.dst));
    P[3] = 1.0f;
    // A negative distance puts P behind the first wall, so stopping at the second wall alone would
    // push the character through the first.
    if (motionPlaneDistance(ci->plane, P) < 0.0f) {
        // A dot product below -0.99 means the normals are within about 8 degrees of opposite, as
        // in a narrow passage.
        if (dot3(n, n2) < -0.99f) {
            // Facing walls: slide, then stop keep-away + 1 before a wall met within 100 ahead.
            alignas(16) float u[4] = {t[0], t[1], t[2], 0.0f};
            norm3(u);
            const bool along = len3(u) > 0.0f; // a move straight into the wall has no slide
            ClipInfo c3;
            if (along) {
                alignas(16) float e[4];
                madd3(e, from, u, 100.0f);
                e[3] = 1.0f;
                // This look-ahead starts from the position before the slide. c3 is filled only
                // when there is a slide direction, so `along` has to be tested before c3 is read.
                motionInitClip(&c3, from, e, 0.0f);
                motionClipWall(&c3, CLIPMODE_W);
            }
            madd3(cur, cur, t, 1.0f);
            if (along && c3.wcl) {
                SimplePlane p3 = c3.plane;
                // Lowering d moves the plane out along its normal. With keep_away 20 the shift is
                // 21, so a point 5 from the wall gets k = -16 and is pushed out by 16.
                p3.param.d -= ci->keep_away + 1.0f;
                const float at[4] = {cur[0], cur[1] + heightOffset, cur[2], 1.0f};
                const float k = motionPlaneDistance(p3, at);
                if (k < 0.0f) madd3(cur, cur, p3.v, -k);
            }
        } else {
            // A corner: the slide follows the edge between the two walls.
            alignas(16) float e[4];
            // e lies in the first wall, across the edge. For normals (0, 0, -1) and (-1, 0, 0) it
            // is (-1, 0, 0): a slide of (10, 0, 0) is cancelled, while a vertical part would
            // remain.
            madd3(e, n2, n, -dot3(n, n2));
            norm3(e);
            madd3(t, t, e, -dot3(t, e));
            madd3(cur, cur, t, 1.0f);
        }
    } else {
        // P is clear of the first wall, so it becomes the new position. Both plane measurements
        // are made at clip height, which is why last is raised to it here and cur loses the offset
        // afterwards.
        const float at[4] = {last[0], last[1] + heightOffset, last[2], 1.0f};
        madd3(last, last, n2, -motionPlaneDistance(c2.plane, at));
        copy4(cur, P);
        cur[1] -= heightOffset;
    }
}

// Looks for a floor from 50 above the root to 50000 below. A result of 0 means either no floor or
// one too far down; ci->fcl tells the two apart.
int getFieldCollision(ClipInfo* ci) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const float src[4] = {g.rootPos[0], g.rootPos[1] - 50.0f, g.rootPos[2], 1.0f};
    const float dst[4] = {g.rootPos[0], g.rootPos[1] + 50000.0f, g.rootPos[2], 1.0f};
    motionInitClip(ci, src, dst, 0.0f);
    if (g.expCol.obj.gObj) {
        ci->exceptCol = g.expCol;
        motionClipFloor(ci, CLIPMODE_FE);
    } else {
        motionClipFloor(ci, CLIPMODE_F);
    }
    if (!ci->fcl) return 0;
    // Pool data is refreshed only while the water floor is less than regularHeight below the root;
    // otherwise the previous values stay.
    if (motionIsWaterFloor(ci->attrib) && ci->clip[1] - g.rootPos[1] < g.regularHeight) {
        s.poolGObj = ci->floorObj.gObj;
        s.waterHeight =
            motionFieldHooks.poolGlobalHeight ? motionFieldHooks.poolGlobalHeight(s.poolGObj) : 0.0f;
        s.waterDepth = ci->clip[1] - s.waterHeight;
    }
    // The floor counts as continuous if it is at most 35 below the last plane at that spot: a drop
    // of 30 gives 1, a drop of 40 gives 0. A higher floor also gives 1.
    return ci->clip[1] - motionPlaneHeight(g.lastPlane, ci->clip) <= 35.0f ? 1 : 0;
}

void landingFieldAction(const ClipInfo* ci) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    // The root stands regularHeight above the floor: floor y 200 with height 90 puts it at 110.
    g.rootPos[1] = ci->clip[1] - g.regularHeight;
    const float* n = ci->plane.v;
    const float k = dot3(g.rootVec, n);
    // A root movement into the floor keeps its horizontal part by moving the last position back.
    // On level ground, rootVec (5, 20, 0) has k = -20 and leaves (5, 0, 0), so lastRootPos x drops
    // by 5.
    if (k < 0.0f) {
        alignas(16) float t[4];
        madd3(t, g.rootVec, n, -k);
        t[1] = 0.0f;
        for (int i = 0; i < 3; i++) g.lastRootPos[i] -= t[i];
    }
    g.lastPlane = ci->plane;
    // The fall is measured against the old lastNodeGlobalPos, so this must come before the next
    // line overwrites it. A landing lower down gives a positive value.
    s.heightOfFallDown = motionPlaneHeight(ci->plane, g.rootPos) - g.lastNodeGlobalPos[1];
    set4(g.lastNodeGlobalPos, g.rootPos[0], ci->clip[1], g.rootPos[2], 1.0f);
    s.lastGeoStatus |= MOTGEOSTAT_LANDING;
}

// Bit 0 of mode records the wall's identity, distance and orientation, bit 1 its heights. If
// either ray misses, nothing is written and earlier results stand.
void checkWallState(int mode) {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    static constexpr float kStart[3] = {0.0f, -40.0f, 0.0f}, kRay[3] = {0.0f, 0.0f, kRayLength};
    ClipInfo ci;
    measureRay(&ci, kStart, kRay, 0.0f);
    clipWall(&ci, wallMode());
    if (!ci.wcl) return;
    // Straight at the wall from the same source.
    ClipInfo c2;
    alignas(16) float e[4];
    // The first ray may meet the wall at a slant; this one runs against its normal. A wall 100
    // away seen at 45 degrees reads about 141 on the first ray and 100 here.
    madd3(e, ci.src, ci.plane.v, -200.0f);
    e[3] = 1.0f;
    motionInitClip(&c2, ci.src, e, 0.0f);
    clipWall(&c2, wallMode());
    if (!c2.wcl) return;
    const float d1 = _DistGV(ci.clip, ci.src), d2 = _DistGV(c2.clip, c2.src);
    // The perpendicular hit wins unless it found a different wall and the first hit is nearer: 80
    // ahead against 120 on another wall keeps the first.
    const ClipInfo& hit = (c2.wcl != ci.wcl && d1 < d2) ? ci : c2;
    if (mode & 1) {
        const float dist = _DistGV(hit.clip, hit.src);
        s.distanceFromWall = dist;
        for (int i = 0; i < 3; i++)
            s.verticalOrientToWall[i] = dist > 0.0f ? (hit.clip[i] - hit.src[i]) / dist : 0.0f;
        s.verticalOrientToWall[3] = 0.0f;
        s.lastGeoStatus |= MOTGEOSTAT_BEFORE_THE_WALL;
        s.attributeOfPureWall = s.attributeOfWall = wallAttrib(hit);
        set4(s.orientOfWall, hit.plane.v[0], hit.plane.v[1], hit.plane.v[2], 0.0f);
        g.currentColInfo.wall = hitWall(hit);
        g.currentColInfo.wallEdgeID = -1;
        // One call sets findDitchWall or findWall, not both. The first needs the fall-save clip to
        // be on and the wall's attribute to match.
        if (g.fallSaveWallEnable && compare(wallAttrib(hit), kFallSaveWall))
            s.findDitchWall = 1;
        else
            s.findWall = 1;
    }
    if (mode & 2) {
        SimplePlane top;
        const CollisionInfo w = hitWall(hit);
        // The ray starts 40 above the frame's origin, so taking off 40 gives the top relative to
        // that origin when the frame is upright. Higher tops are more negative: -200 is 200 up.
        if (GetPureVerticalPlane(&top, nullptr, nullptr, &w, 0) >= 0)
            s.heightOfWallCollision = -(hit.src[1] - motionPlaneHeight(top, hit.src)) - 40.0f;
        alignas(16) float in[4];
        // Stepping 10 units in behind the wall face lets the upward ray meet the surface on top of
        // the wall instead of passing in front of it.
        madd3(in, hit.clip, ci.plane.v, -10.0f);
        in[3] = 1.0f;
        float y;
        const FloorCollision* f = nullptr;
        if (topAbove(in, &y, &f)) {
            s.heightOfWall = y - hit.src[1] - 40.0f;
            motionSetPlane(g.wallUpperFieldPlane, 0.0f, -1.0f, 0.0f, y);
            g.wallUpperFieldCollision = f;
        }
    }
}

namespace {

// The boy's horizontal movement since the last pass; its length.
float boyMove(float m[4]) {
    const MotionGeoInfo& g = G();
    // Height is left out, so a purely vertical move has length 0.
    set4(m, g.rootPos[0] - g.lastRootPos[0], 0.0f, g.rootPos[2] - g.lastRootPos[2], 0.0f);
    return len3(m);
}

// The cliff test from (0, 10, z) of the measuring frame straight ahead. `move`, when given, is
// the way from the ray's frame to the feet the distance is counted from.
void cliffTest(float z, const float* move) {
    // Finds a ledge from beneath: a ray 10 below the frame's origin meets the drop's face from
    // behind, and its normal n points out over the drop. A second ray along n gives the
    // perpendicular distance, then clips around p, 10 past the edge, decide what lies beyond.
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const float start[3] = {0.0f, 10.0f, z};
    static constexpr float kRay[3] = {0.0f, 0.0f, kRayLength};
    ClipInfo ci;
    measureRay(&ci, start, kRay, 0.0f);
    clipWall(&ci, CLIPMODE_WR);
    if (!ci.wcl) return;
    alignas(16) float n[4] = {ci.plane.v[0], ci.plane.v[1], ci.plane.v[2], 0.0f};
    ClipInfo c2;
    alignas(16) float e[4];
    madd3(e, ci.src, n, kRayLength);
    e[3] = 1.0f;
    motionInitClip(&c2, ci.src, e, 0.0f);
    clipWall(&c2, CLIPMODE_WR);
    if (!c2.wcl) return;
    const CollisionInfo edge = hitWall(c2);
    alignas(16) float p[4];
    madd3(p, c2.clip, n, 10.0f);
    p[3] = 1.0f;
    SimplePlane top;
    float topY = p[1];
    if (GetPureVerticalPlane(&top, nullptr, nullptr, &edge, 0) >= 0) topY = motionPlaneHeight(top, p);
    ClipInfo fl;
    // A floor between 10 above the edge's top and p means the ground carries on, so this is not a
    // cliff.
    const float over[4] = {p[0], topY - 10.0f, p[2], 1.0f};
    motionInitClip(&fl, over, p, 0.0f);
    clipFloor(&fl, CLIPMODE_F);
    if (!fl.fcl) {
        s.findPureCliff = 1;
        g.currentColInfo.cliff = edge;
        g.currentColInfo.cliffEdgeID = -1;
        alignas(16) float f[4];
        facing(f);
        // The ray may start away from the feet, so the offset is taken out. With z = -20 and the
        // edge straight ahead, 50 becomes 30; with a move of 15 along n, 10 becomes -5, an edge
        // already passed.
        s.distanceFromCliff = _DistGV(c2.clip, c2.src) + (move ? -dot3(n, move) : z * dot3(n, f));
        // The path to the edge is clear 20 higher.
        ClipInfo path;
        alignas(16) float a[4], b[4];
        copy4(a, c2.src);
        madd3(b, c2.clip, n, 10.0f);
        // The rays ran 10 below the origin, so this one runs 10 above it. A wall in the way leaves
        // findPureCliff set without findCliff.
        a[1] -= 20.0f, b[1] -= 20.0f;
        b[3] = 1.0f;
        motionInitClip(&path, a, b, 0.0f);
        clipWall(&path, CLIPMODE_W);
        if (!path.wcl) {
            s.findCliff = 1;
            s.lastGeoStatus |= MOTGEOSTAT_BEFORE_THE_CLIFF;
        }
    }
    s.attributeOfPureCliff = s.attributeOfWall = wallAttrib(c2);
    set4(s.orientOfCliff, n[0], n[1], n[2], 0.0f);
    if (s.distanceFromCliff < 30.0f) {
        // A wall on the far side makes it a ditch.
        ClipInfo far;
        alignas(16) float a[4], b[4];
        // The ray across starts 10 before the edge and reaches 300 from there.
        madd3(a, c2.clip, n, -10.0f);
        madd3(b, a, n, kRayLength);
        a[3] = b[3] = 1.0f;
        motionInitClip(&far, a, b, 0.0f);
        clipWall(&far, CLIPMODE_W);
        if (far.wcl) {
            s.findDitch = 1;
            s.distanceFromWall = _DistGV(far.clip, c2.src);
            alignas(16) float in[4];
            madd3(in, far.clip, n, 10.0f);
            in[3] = 1.0f;
            float y;
            if (topAbove(in, &y, nullptr)) s.heightOfWall = y - c2.src[1] + 10.0f;
        }
    }
    ClipInfo depth;
    // The drop is measured from 10 past the edge. With the origin at y 0 the source is at 10, so
    // ground at 510 gives 510 - 10 + 10 = 510. If no floor is met, heightOfCliff is unchanged.
    const float down[4] = {p[0], p[1] + 10000.0f, p[2], 1.0f};
    motionInitClip(&depth, p, down, 0.0f);
    clipFloor(&depth, CLIPMODE_FIH);
    if (depth.fcl) s.heightOfCliff = depth.clip[1] - c2.src[1] + 10.0f;
}

} // namespace

void checkCliffState(int run) {
    if (!run) {
        // The boy's ray starts 20 behind the root, so an edge right under him is still ahead of
        // it.
        cliffTest(isBoy() ? -20.0f : 0.0f, nullptr);
        return;
    }
    // The second run: from the last root position on the feet level, along the movement; an edge
    // crossed between the passes lies behind the feet (a negative distance).
    alignas(16) float m[4];
    const float len = boyMove(m);
    if (!(len > 0.0f)) return;
    alignas(16) float keep[4][4];
    std::memcpy(keep, motionMeasureMatrix, sizeof keep);
    const MotionGeoInfo& g = G();
    const float ax = m[0] / len, az = m[2] / len;
    // Local z becomes the movement's direction, local x the horizontal axis across it. A move of
    // (3, 0, 4) gives ax 0.6 and az 0.8. The height is kept from the current frame.
    const float rows[4][4] = {{az, 0.0f, -ax, 0.0f},
                              {0.0f, 1.0f, 0.0f, 0.0f},
                              {ax, 0.0f, az, 0.0f},
                              {g.lastRootPos[0], keep[3][1], g.lastRootPos[2], 1.0f}};
    std::memcpy(motionMeasureMatrix, rows, sizeof rows);
    cliffTest(0.0f, m);
    std::memcpy(motionMeasureMatrix, keep, sizeof keep);
}

void checkWallSideState() {
    MotionStateInfo& s = S();
    static constexpr float kStart[3] = {0.0f, -40.0f, 0.0f}, kRay[3] = {0.0f, 0.0f, kRayLength};
    ClipInfo ci;
    // The clip keeps 50 away from the wall, and that 50 is added back to the distance: 120
    // measured is stored as 170.
    measureRay(&ci, kStart, kRay, 50.0f);
    clipWall(&ci, wallMode());
    if (!ci.wcl) return;
    s.findWallSide = 1;
    s.distanceFromWallSide = _DistGV(ci.clip, ci.src) + 50.0f;
    set4(s.orientOfWallSide, ci.plane.v[0], ci.plane.v[1], ci.plane.v[2], ci.plane.v[3]);
}

// Runs the probes in the frame its caller has just set. With flag 1 cliff and wall are both
// measured in this pass; with flag 2 the counter picks one, cliff at 0 and wall at 1, and other
// counts measure nothing.
void _checkCliffAndWall() {
    MotionGeoInfo& g = G();
    MotionStateInfo& s = S();
    const auto cliff = [] {
        checkCliffState(0);
        // The later edition also looks along the boy's own movement, for an edge he crossed.
        if constexpr (kLater) {
            alignas(16) float m[4];
            if (isBoy() && boyMove(m) > 0.01f) checkCliffState(1);
        }
    };
    if (s.colInfoCalcFlag == 1) {
        cliff();
        checkWallState(3);
    } else if (s.colInfoCalcFlag == 2) {
        if (s.colInfoCalcCounter == 0) cliff();
        if (s.colInfoCalcCounter == 1) checkWallState(3);
    }
    if (s.colInfoCalcFlag == 1 && !(s.lastGeoStatus & MOTGEOSTAT_BEFORE_THE_WALL)) {
        // Once more 30 higher.
        alignas(16) float keep[4][4];
        std::memcpy(keep, motionMeasureMatrix, sizeof keep);
        // With the frame raised, an upright wall ray runs 70 above the original origin instead of
        // 40. The saved frame is restored right after.
        motionMeasureMatrix[3][1] -= 30.0f;
        checkWallState(3);
        std::memcpy(motionMeasureMatrix, keep, sizeof keep);
        if (s.lastGeoStatus & MOTGEOSTAT_BEFORE_THE_WALL) {
            if (s.heightOfWall != FLT_MAX) s.heightOfWall += 30.0f;
            if (s.heightOfWallCollision != FLT_MAX) s.heightOfWallCollision += 30.0f;
        }
    }
    // A wall and an edge at nearly the same distance are taken as one obstacle and the wall is
    // kept: 52 and 47 differ by 5, so the cliff and ditch results are dropped.
    if (s.colInfoCalcFlag == 1 && std::fabs(s.distanceFromWall - s.distanceFromCliff) < 10.0f) {
        s.findDitchWall = s.findCliff = s.findPureCliff = s.findDitch = 0;
        s.lastGeoStatus &= ~MOTGEOSTAT_BEFORE_THE_CLIFF;
        s.distanceFromCliff = s.heightOfCliff = FLT_MAX;
    }
    if (fieldHitCollisionDisplay && s.findWall && motionFieldHooks.drawGObjWallCollision &&
        g.currentColInfo.wall.obj.gObj)
        motionFieldHooks.drawGObjWallCollision(g.currentColInfo.wall.obj.gObj);
    if (s.findWall && !g.currentColInfo.wall.col) debug_Assert("NOT ENTRY WCL\n");
}

void checkCliffAndWallStateOfLastPlane() {
    MotionGeoInfo& g = G();
    // The frame sits on the last floor plane under the root, which puts the cliff ray just below
    // the ground and the wall ray above it.
    measuringFrame(motionPlaneHeight(g.lastPlane, g.rootPos));
    _checkCliffAndWall();
    if (S().wallSideCalcFlag) checkWallSideState();
}

void checkCliffAndWallStateAtJump() {
    MotionGeoInfo& g = G();
    // In the air there is no floor to measure from, so the frame goes 10 below foot level. The
    // side wall is not probed here.
    measuringFrame(g.rootPos[1] + g.regularHeight + 10.0f);
    _checkCliffAndWall();
}

void GetWallVector(float tmp[4], const ClipInfo* ci) {
    set4(tmp, ci->plane.v[0], ci->plane.v[1], ci->plane.v[2], 0.0f);
}

// The sign of height picks the direction: negative looks up from pos, positive looks down. Only
// whether a floor was met is returned.
int upperFieldCheck(const float pos[4], float height) {
    ClipInfo ci;
    const float dst[4] = {pos[0], pos[1] + height, pos[2], 1.0f};
    motionInitClip(&ci, pos, dst, 0.0f);
    motionClipFloor(&ci, CLIPMODE_F);
    return ci.fcl != nullptr;
}
