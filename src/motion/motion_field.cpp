// Field queries of a moving character over the clip records of the field collision.
#include "src/motion/motion_field.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/math/drive.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

// The code here tests a hook for null before calling it and has a fallback, so the module also
// runs with hooks left unset.
MotionFieldHooks motionFieldHooks;

namespace {

// Added to y to reach downward, since y points down; a floor deeper than this below the probe's
// point is not found.
constexpr float kProbeDepth = 10000.0f;
constexpr uint32_t kWaterAttr = 64, kDeepWaterAttr = 80;

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

MotionGeoInfo& geo(GObj* g) {
    return g->d.dobj->animation.geoInfo;
}
MotionStateInfo& state(GObj* g) {
    return g->d.dobj->animation.stateInfo;
}

uint32_t floorAttrib(const ClipInfo* ci) {
    return ci->fcl ? ci->fcl->attrib : 0u;
}

// Without a hook, attributes match only when equal and nonzero. The 0 that floorAttrib gives for a
// missing floor therefore matches nothing, not even another 0.
int compare(uint32_t a, uint32_t b) {
    return motionFieldHooks.compareAttribute ? motionFieldHooks.compareAttribute(a, b)
                                             : int(a == b && a != 0);
}

// Matrix of an object's node, or the identity.
void nodeMatrix(float out[4][4], const ObjectPointer& p) {
    const DObj* d = p.gObj ? p.gObj->d.dobj : nullptr;
    // The range test also covers matID -1, the value used for no node, so such a pointer leaves
    // world coordinates unchanged.
    if (d && d->matrix && p.matID >= 0 && p.matID < d->matrixnum)
        std::memcpy(out, d->matrix[p.matID], sizeof(float[4][4]));
    else
        _UnitMatrix(out);
}

// World position of a named joint (the translation of its matrix); false without one.
bool jointPos(float out[4], GObj* gObj, int targetNode) {
    // The object must have a dobj. A joint that the skeleton lacks, or one outside the matrix
    // array, answers false and leaves out untouched.
    const DObj* d = gObj->d.dobj;
    const int n = GetSkeltonFocusNode(gObj, targetNode);
    if (n < 0 || !d->matrix || n >= d->matrixnum) return false;
    set4(out, d->matrix[n][3][0], d->matrix[n][3][1], d->matrix[n][3][2], 1.0f);
    return true;
}

int fallSplash(GObj* gObj, GObj* pool, float depth) {
    MotionStateInfo& s = state(gObj);
    // Positive y is downward, so this needs a fall faster than 5 units a step. The flag limits it
    // to one splash until it is cleared, and it is set even when no splash hook is installed.
    if (depth > 0.0f && !(s.procExecFlag & MOTPROCEXECFLAG_EXECSPLASH) && geo(gObj).rootVec[1] > 5.0f) {
        if (motionFieldHooks.setFallDownSplash) motionFieldHooks.setFallDownSplash(pool, gObj);
        s.procExecFlag |= MOTPROCEXECFLAG_EXECSPLASH;
    }
    return 0;
}

float poolHeight(GObj* pool) {
    return motionFieldHooks.poolGlobalHeight ? motionFieldHooks.poolGlobalHeight(pool) : 0.0f;
}

} // namespace

int motionClipWall(ClipInfo* ci, int mode) {
    // Without a hook the move is unobstructed: the destination becomes the result and no wall is
    // reported. motionClipFloor falls back in the same way.
    if (motionFieldHooks.clipWall) return motionFieldHooks.clipWall(ci, mode);
    std::memcpy(ci->clip, ci->dst, sizeof ci->clip);
    ci->wcl = nullptr;
    return 0;
}

int motionClipFloor(ClipInfo* ci, int mode) {
    if (motionFieldHooks.clipFloor) return motionFieldHooks.clipFloor(ci, mode);
    std::memcpy(ci->clip, ci->dst, sizeof ci->clip);
    ci->fcl = nullptr;
    return 0;
}

// Clears the whole record, so an exception object or other special setting must be written
// afterwards. clip starts at the destination, which makes a record that hits nothing read as a
// free move. The default plane's normal (0, -1, 0) points up, because y grows downward.
void motionInitClip(ClipInfo* ci, const float src[4], const float dst[4], float keepAway) {
    std::memset(ci, 0, sizeof *ci);
    set4(ci->src, src[0], src[1], src[2], 1.0f);
    set4(ci->dst, dst[0], dst[1], dst[2], 1.0f);
    std::memcpy(ci->clip, ci->dst, sizeof ci->clip);
    ci->keep_away = keepAway;
    ci->exceptCol = CollisionInfo{{nullptr, -1}, nullptr};
    ci->wallObj = ci->floorObj = ObjectPointer{nullptr, -1};
    ci->plane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, 0.0f};
}

// The result is signed, positive on the side the normal points to, and is a true distance only
// when (a, b, c) has unit length.
float motionPlaneDistance(const SimplePlane& p, const float pos[4]) {
    return p.param.a * pos[0] + p.param.b * pos[1] + p.param.c * pos[2] + p.param.d;
}

float motionPlaneHeight(const SimplePlane& p, const float pos[4]) {
    if (p.param.b == 0.0f) return pos[1]; // a vertical plane has no height: the point's own
    // Solves a x + b y + c z + d = 0 for y. The plane (0, -1, 0, 50) gives -(50) / -1 = 50 at
    // every x and z.
    return -(p.param.a * pos[0] + p.param.c * pos[2] + p.param.d) / p.param.b;
}

void motionSetPlane(SimplePlane& p, float a, float b, float c, float d) {
    p.param = SimplePlaneParam{a, b, c, d};
}

bool motionIsWaterFloor(uint32_t attrib) {
    // With kLater only the deep attribute counts by itself; any wider match is then up to the
    // compare hook. The floor's attribute is passed first, an order that a hook may depend on.
    if constexpr (kLater) return compare(attrib, kDeepWaterAttr) != 0;
    return compare(attrib, kWaterAttr) || compare(attrib, kDeepWaterAttr);
}

// Moves a floating body one step. h is the y of the water surface, so a smaller h means deeper
// immersion, and a negative waterFloatAccel lifts. With heights 0, 100 and 200, h = 50 adds half
// the lift; h = 150 gives r = 0.5 and adds (g + lift * 0.5) * 0.5. Lift fades to zero at the
// balance height and the sum reaches plain g at the bottom height, so the bands join without a
// jump. Returning 0 leaves every output unwritten.
int GetWaterReaction(float* waterHeight, const ClipInfo* ci, float rootPos[4], float rootVec[4],
                     float topHeight, float balanceHeight, float bottomHeight, float waterRegist,
                     float waterFloatAccel, int* flowing) {
    if (!ci->fcl || !motionIsWaterFloor(floorAttrib(ci))) return 0;
    GObj* pool = ci->floorObj.gObj;
    const float h = motionFieldHooks.poolGlobalHeightDetail
                        ? motionFieldHooks.poolGlobalHeightDetail(pool, rootPos)
                        : 0.0f;
    alignas(16) float current[4] = {0, 0, 0, 0};
    if (motionFieldHooks.poolGlobalDrainVector) motionFieldHooks.poolGlobalDrainVector(current, pool);
    // Scales gravity per step to the frame rate: 60 frames a second give k = 1 and g = 0.5, while
    // 30 give k = 2 and g = 2.
    const float k = 60.0f / float(sysFrameRate());
    const float g = k * k * 0.5f;
    float regist = waterRegist;
    bool drift = true;
    // A band of zero height (a neck at the balance height) adds nothing.
    if (h < topHeight) {
        rootVec[1] += waterFloatAccel;
    } else if (h < balanceHeight) {
        if (balanceHeight != topHeight)
            rootVec[1] += waterFloatAccel * (balanceHeight - h) / (balanceHeight - topHeight);
    } else if (h < bottomHeight) {
        if (bottomHeight != balanceHeight) {
            const float r = (h - balanceHeight) / (bottomHeight - balanceHeight);
            rootVec[1] += (g + waterFloatAccel * (1.0f - r)) * r;
        }
    } else {
        // The surface is at or below the bottom height, so the body is out of the water and falls
        // freely, with neither damping nor current.
        rootVec[1] += g;
        regist = 1.0f;
        drift = false;
    }
    // Damping comes before the current, so this step's current acts in full and is damped from the
    // next step on. The position then moves by the updated velocity; w is left alone.
    for (int i = 0; i < 3; i++) {
        rootVec[i] *= regist;
        if (drift) rootVec[i] += current[i];
        rootPos[i] += rootVec[i];
    }
    // The threshold is on the squared length, so a current faster than 0.001 counts. It describes
    // the pool and is reported even when the body is above the water.
    if (flowing)
        *flowing = current[0] * current[0] + current[1] * current[1] + current[2] * current[2] > 0.000001f;
    if (waterHeight) *waterHeight = h;
    return 1;
}

// Answers 0 for no contact, 1 for a foot on the floor and 2 for a body held at the water surface.
// diff is how far the floor lies below the root, since y grows downward.
int CheckFieldContact(const ClipInfo* ci, GObj* gObj, const float rootPos[4], float footHeight) {
    if (!ci->fcl) return 0;
    const float diff = ci->clip[1] - rootPos[1];
    if (!motionIsWaterFloor(floorAttrib(ci))) return diff < footHeight ? 1 : 0;
    // Over water, a rising body (negative y velocity) makes no contact, so it can leave the
    // surface; dry floors have no such test.
    if (geo(gObj).rootVec[1] < 0.0f) return 0;
    GObj* pool = ci->floorObj.gObj;
    const float surface = poolHeight(pool);
    const float depth = ci->clip[1] - surface;
    if (diff < footHeight) {
        fallSplash(gObj, pool, depth);
        return 1;
    }
    // The bed is out of reach here, so the surface decides: with footHeight 100 it must lie less
    // than 80 below the root. A pool whose surface is at or under its bed does not count.
    if (depth > 0.0f && surface - rootPos[1] < footHeight * 0.8f) {
        fallSplash(gObj, pool, depth);
        return 2;
    }
    return 0;
}

int GetLowerPlaneCollision(ClipInfo* ci, const float pos[4]) {
    const float dst[4] = {pos[0], pos[1] + kProbeDepth, pos[2], 1.0f};
    // The ray starts exactly at pos, so a floor above that point is not looked for; callers read
    // ci.fcl to learn whether one was found.
    motionInitClip(ci, pos, dst, 0.0f);
    return motionClipFloor(ci, CLIPMODE_F);
}

int CheckFloorAttribute(GObj* gObj, uint32_t attr) {
    // Compares the attribute already stored in the state and runs no clip, so the answer is as old
    // as that record. The wall and cliff checks below work the same way.
    return compare(state(gObj).attributeOfField, attr);
}
int CheckWallAttribute(GObj* gObj, uint32_t attr) {
    return compare(state(gObj).attributeOfWall, attr);
}
int CheckPureWallAttribute(GObj* gObj, uint32_t attr) {
    return compare(state(gObj).attributeOfPureWall, attr);
}
int CheckPureCliffAttribute(GObj* gObj, uint32_t attr) {
    return compare(state(gObj).attributeOfPureCliff, attr);
}

const void* GetCollisionOfLastActiveField(GObj* gObj) {
    return geo(gObj).lastFloorCollision;
}

int AdjustMotionHeightToNearestField(GObj* gObj) {
    if (!gObj || !gObj->d.dobj) return 0;
    MotionGeoInfo& g = geo(gObj);
    alignas(16) float root[4];
    GetRootPosition(gObj, root);
    // Starting 100 units above the root lets a root that has sunk slightly into the floor still
    // find it.
    const float src[4] = {root[0], root[1] - 100.0f, root[2], 1.0f};
    const float dst[4] = {root[0], root[1] + kProbeDepth, root[2], 1.0f};
    ClipInfo ci;
    motionInitClip(&ci, src, dst, 0.0f);
    int mode = CLIPMODE_F;
    // An exception object needs both the record and the matching clip mode. It is set after
    // motionInitClip, which would have erased it.
    if (g.expCol.obj.gObj) {
        ci.exceptCol = g.expCol;
        mode = CLIPMODE_FE;
    }
    motionClipFloor(&ci, mode);
    if (!ci.fcl) return 0;
    // The plane and the point on it are stored as a pair for AdjustMotionHeightToField. When no
    // floor is found both keep their earlier values.
    g.lastPlane = ci.plane;
    set4(g.lastNodeGlobalPos, ci.clip[0], ci.clip[1], ci.clip[2], 1.0f);
    return 1;
}

void AdjustMotionHeightToField(GObj* gObj) {
    MotionGeoInfo& g = geo(gObj);
    // Puts the stored point back on the stored plane at its present x and z, without a new probe;
    // a vertical plane leaves its y unchanged.
    g.lastNodeGlobalPos[1] = motionPlaneHeight(g.lastPlane, g.lastNodeGlobalPos);
}

void fitYToPlane(const SimplePlane* plane, float pos[4]) {
    pos[1] = motionPlaneHeight(*plane, pos);
}

void GetRootProjectionPosOfGObj(float pos[4], GObj* gObj) {
    GetRootPosition(gObj, pos);
    // Adding to y goes downward, so the point lies regularHeight below the root. It does not
    // consult the floor.
    pos[1] += geo(gObj).regularHeight;
}

void ClearMotionGeometryInfo(GObj* gObj) {
    MotionGeoInfo& g = geo(gObj);
    set4(g.lastNodePos, 0.0f, 0.0f, 0.0f, 1.0f);
    // Restarts from rootPos as stored in the record, so that field must be up to date before the
    // call.
    std::memcpy(g.lastNodeGlobalPos, g.rootPos, sizeof g.rootPos);
    g.lastNodeID = -1;
}

MotionPointer* GetMotionPointer(GObj* gObj) {
    return &gObj->d.dobj->animation.motionPointer;
}

void GetOrientOfWallOfGObj(float dir[4], GObj* gObj) {
    std::memcpy(dir, state(gObj).orientOfWall, 4 * sizeof(float));
}
void GetOrientOfCliffOfGObj(float dir[4], GObj* gObj) {
    std::memcpy(dir, state(gObj).orientOfCliff, 4 * sizeof(float));
}
float GetHeightOfWallFromGObj(GObj* gObj) {
    return state(gObj).heightOfWall;
}
float GetHeightOfCliffFromGObj(GObj* gObj) {
    return state(gObj).heightOfCliff;
}
float GetRopeHangablePos(GObj* gObj) {
    return state(gObj).ropeHangablePos;
}

namespace {

// Corners are stored as two pairs, so walking 0, 1, 2, 3 would cut across the diagonal from 1 to
// 2. The repeated 0 closes the loop: edge e runs from entry e to entry e + 1.
constexpr int kWallPursuePath[5] = {0, 1, 3, 2, 0};

// The wall's four world vertices and its horizontal normal; false without a wall or when the
// normal has no horizontal part.
bool wallFrame(float v[4][4], float n[4], const CollisionInfo* ci) {
    const auto* w = static_cast<const WallCollision*>(ci ? ci->col : nullptr);
    if (!w || !w->sc) return false;
    alignas(16) float m[4][4];
    nodeMatrix(m, ci->obj);
    // w is 0 here so that the node's translation does not shift the direction, while the corners
    // below take w 1.
    alignas(16) float nl[4] = {w->sc->sth, 0.0f, w->sc->cth, 0.0f}, nw[4];
    _ApplyMatrix(nw, m, nl);
    for (int i = 0; i < 4; i++) {
        alignas(16) float p[4] = {w->v[i][0], w->v[i][1], w->v[i][2], 1.0f};
        _ApplyMatrix(v[i], m, p);
    }
    // A tilted node can give the normal a y part; dropping it before the length is taken keeps the
    // result both horizontal and of unit length.
    nw[1] = 0.0f;
    const float len = std::sqrt(nw[0] * nw[0] + nw[2] * nw[2]);
    if (!(len > 0.0f)) return false;
    set4(n, nw[0] / len, 0.0f, nw[2] / len, 0.0f);
    return true;
}

// Edge e of the path: its plane normal (normalise(end - start) x n, negated for the lower edge).
bool edgeNormal(float e[4], float v[4][4], const float n[4], int edge, int withLowerEdge) {
    const float* a = v[kWallPursuePath[edge]];
    const float* b = v[kWallPursuePath[edge + 1]];
    float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two corners at one place give no direction, so the caller skips that edge.
    if (!(len > 0.0f)) return false;
    for (float& c : d) c /= len;
    set4(e, d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0], 0.0f);
    // An edge along +x with n = (0, 0, 1) yields (0, -1, 0), which points up, and the opposite
    // edge, walked along -x, yields (0, 1, 0). Negating swaps them, so the search for the most
    // upward normal then picks the lower edge.
    if (withLowerEdge)
        for (int i = 0; i < 3; i++) e[i] = -e[i];
    return true;
}

void planeThrough(SimplePlane* p, const float nrm[4], const float at[4]) {
    // d is chosen so that the plane passes through at. A null p is accepted, which lets callers
    // ask for just one of the two planes.
    if (p) motionSetPlane(*p, nrm[0], nrm[1], nrm[2], -(nrm[0] * at[0] + nrm[1] * at[1] + nrm[2] * at[2]));
}

// Walks the four edges and keeps the one with the lowest score; better may reject an edge, and on
// a tie the earlier one stays. A caller's vList needs room for four points and receives them in
// storage order, not path order. The planes are written only on success, and -1 means no wall or
// no accepted edge.
template <class Better>
int pureVerticalPlane(SimplePlane* hPlane, SimplePlane* vPlane, float (*vList)[4], const CollisionInfo* ci,
                      int withLowerEdge, Better better) {
    alignas(16) float local[4][4], n[4], e[4], best[4] = {0, -1, 0, 0};
    float(*v)[4] = vList ? vList : local;
    if (!wallFrame(reinterpret_cast<float(*)[4]>(v), n, ci)) return -1;
    int chosen = -1;
    float bestScore = 0.0f;
    for (int edge = 0; edge < 4; edge++) {
        if (!edgeNormal(e, v, n, edge, withLowerEdge)) continue;
        float score = 0.0f;
        if (!better(e, v[kWallPursuePath[edge]], score)) continue;
        // The test on chosen admits the first accepted edge whatever its score, since bestScore's
        // starting 0 is not a real score.
        if (chosen < 0 || score < bestScore) {
            chosen = edge, bestScore = score;
            std::memcpy(best, e, sizeof best);
        }
    }
    if (chosen < 0) return -1;
    planeThrough(hPlane, best, v[kWallPursuePath[chosen]]);
    planeThrough(vPlane, n, v[kWallPursuePath[chosen]]);
    return chosen;
}

} // namespace

int GetPureVerticalPlane(SimplePlane* hPlane, SimplePlane* vPlane, float (*vList)[4], const CollisionInfo* ci,
                         int withLowerEdge) {
    return pureVerticalPlane(hPlane, vPlane, vList, ci, withLowerEdge,
                             [](const float* e, const float*, float& s) {
                                 // The lowest y component is the normal pointing most nearly up.
                                 // No edge is rejected here, so -1 comes only from a missing wall
                                 // frame or from four edges without length.
                                 s = e[1];
                                 return true;
                             });
}

// No qualifying edge answers -1 instead of stopping the program: collision data decides it.
int GetPureVerticalPlaneOfCurrentPosition(SimplePlane* hPlane, SimplePlane* vPlane, float (*vList)[4],
                                          const CollisionInfo* ci, int withLowerEdge,
                                          const float currentPos[4]) {
    return pureVerticalPlane(hPlane, vPlane, vList, ci, withLowerEdge,
                             [currentPos](const float* e, const float* at, float& s) {
                                 // Keeps only edges whose normal points clearly upward. This also
                                 // guarantees a nonzero b, so the height below comes from the
                                 // plane and not from the point itself.
                                 if (!(e[1] < -0.1f)) return false;
                                 SimplePlane p;
                                 planeThrough(&p, e, at);
                                 // Scores by the vertical gap between the position and the edge's
                                 // plane at the same x and z, so the nearest edge wins whether
                                 // above or below.
                                 s = std::fabs(currentPos[1] - motionPlaneHeight(p, currentPos));
                                 return true;
                             });
}

float GetDifferenceFromLastField(GObj* gObj, int targetNode) {
    alignas(16) float p[4];
    if (!jointPos(p, gObj, targetNode)) return 0.0f;
    // Positive when the joint is below the plane: a joint at y 30 over a floor at y 50 gives -20.
    // A missing joint gives 0, the same as exact contact.
    return p[1] - motionPlaneHeight(geo(gObj).lastPlane, p);
}

float GetDifferenceFromWallUpperField(GObj* gObj, int targetNode) {
    alignas(16) float p[4];
    if (!jointPos(p, gObj, targetNode)) return 0.0f;
    return p[1] - motionPlaneHeight(geo(gObj).wallUpperFieldPlane, p);
}

float GetDifferenceFromLowerField(GObj* gObj, int targetNode) {
    alignas(16) float p[4];
    if (!jointPos(p, gObj, targetNode)) return FLT_MAX;
    ClipInfo ci;
    GetLowerPlaneCollision(&ci, p);
    // No floor answers FLT_MAX, as a missing joint does, so it reads as farther than any limit.
    // The sign is opposite to GetDifferenceFromLastField: here a floor below the joint is
    // positive.
    if (!ci.fcl) return FLT_MAX;
    return ci.clip[1] - p[1];
}

namespace {

float wallEdgeDifference(GObj* gObj, int targetNode, int lower) {
    alignas(16) float p[4];
    if (!jointPos(p, gObj, targetNode)) return 0.0f;
    SimplePlane h;
    // The two failures differ: a missing joint gives 0, a wall without a usable edge gives
    // FLT_MAX.
    if (GetPureVerticalPlane(&h, nullptr, nullptr, &geo(gObj).currentColInfo.wall, lower) < 0) return FLT_MAX;
    return p[1] - motionPlaneHeight(h, p);
}

} // namespace

float GetDifferenceFromWallUpperPlane(GObj* gObj, int targetNode) {
    return wallEdgeDifference(gObj, targetNode, 0);
}
float GetDifferenceFromWallLowerPlane(GObj* gObj, int targetNode) {
    return wallEdgeDifference(gObj, targetNode, 1);
}

float GetHeightOfFieldPlaneDifference(GObj* gObj1, GObj* gObj2) {
    const MotionGeoInfo &a = geo(gObj1), &b = geo(gObj2);
    // Each plane is taken at its own object's root. The result is negative when the first object's
    // floor is the higher one.
    return motionPlaneHeight(a.lastPlane, a.rootPos) - motionPlaneHeight(b.lastPlane, b.rootPos);
}

void GetOutOutsideOfWall(GObj* gObj, float keepAway) {
    MotionGeoInfo& g = geo(gObj);
    if (!g.currentColInfo.wall.col) return;
    SimplePlane plane;
    if (motionFieldHooks.globalWallPlane)
        motionFieldHooks.globalWallPlane(&plane, &g.currentColInfo.wall);
    else
        return;
    alignas(16) float root[4];
    GetRootPosition(gObj, root);
    const float d = motionPlaneDistance(plane, root);
    // With keepAway 50, a root at distance 30 moves 20 outward. Without kLater a root at 80 is
    // also drawn 30 back, so it ends exactly at 50; with kLater it stays. The placement below runs
    // in either case and resets the last frame's motion.
    if (!kLater || d < keepAway)
        for (int i = 0; i < 3; i++) root[i] += (keepAway - d) * plane.v[i];
    SetDirectRootPosition(gObj, root);
}

void FeedbackWallWorkInfoToBrainSystem(GObj* gop) {
    MotionGeoInfo& g = geo(gop);
    MotionColInfo* act = motionFieldHooks.actWallInfo ? motionFieldHooks.actWallInfo(gop) : nullptr;
    // Without the second record nothing is copied, so the object's current wall and the one from
    // the hook change together or not at all.
    if (!act) return;
    g.currentColInfo.wall = g.workColInfo.wall;
    act->wall = g.workColInfo.wall;
}

// Replaces the current matrix with the identity so that lines can be given in world coordinates.
// Each call needs a matching motionEndWorldLines, which closes the packet and restores the matrix.
void motionBeginWorldLines() {
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_ON, 128);
}

void motionEndWorldLines() {
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

void DebugDisp1CollisionWithColor(const CollisionInfo* ci, const int32_t col[4]) {
    alignas(16) float v[4][4], n[4];
    // Leaving before motionBeginWorldLines keeps the matrix stack and the packet balanced when
    // there is no wall to draw.
    if (!wallFrame(v, n, ci)) return;
    motionBeginWorldLines();
    for (int e = 0; e < 4; e++) DrawLine(v[kWallPursuePath[e]], v[kWallPursuePath[e + 1]], col, 0);
    motionEndWorldLines();
}

void DebugDisp1Collision(const CollisionInfo* ci) {
    static constexpr int32_t kCol[4] = {255, 255, 0, 128};
    DebugDisp1CollisionWithColor(ci, kCol);
}

void dispPlane(GObj* gObj, const float pos[4]) {
    // A 200-unit grid of the last floor plane around the point, 5 lines each way.
    static constexpr int32_t kCol[4] = {0, 255, 128, 64};
    const SimplePlane& p = geo(gObj).lastPlane;
    motionBeginWorldLines();
    for (int i = -2; i <= 2; i++)
        for (int axis = 0; axis < 2; axis++) {
            alignas(16) float a[4], b[4];
            const float o = float(i) * 50.0f;
            if (axis == 0)
                set4(a, pos[0] + o, 0, pos[2] - 100.0f, 1), set4(b, pos[0] + o, 0, pos[2] + 100.0f, 1);
            else
                set4(a, pos[0] - 100.0f, 0, pos[2] + o, 1), set4(b, pos[0] + 100.0f, 0, pos[2] + o, 1);
            // Heights can be taken only once x and z are set. Two end points are enough, because a
            // straight line between two points of a plane stays on it; for a vertical plane the y
            // of 0 remains.
            a[1] = motionPlaneHeight(p, a);
            b[1] = motionPlaneHeight(p, b);
            DrawLine(a, b, kCol, -1);
        }
    motionEndWorldLines();
}
