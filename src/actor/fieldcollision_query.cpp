// Queries over a clip's answer and single records: planes, wall orientation, attributes, the
// edge a step leaves a floor by; and the debug views of the field collision.
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/drive.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include "platform/kernel.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>

// Turns collision records and clip results into planes, directions, attributes and edges, and
// draws or counts the collision work for debugging. The geometry queries take a record plus the
// matrix of its object and hand back values without keeping state. The debug side does share
// state: _ClipWall and _ClipFloor select plain or ray-drawing clips, and the pc_ and call_
// counters are zeroed by ResetCollisionPC and printed by DispCollisionPC. The drawing functions
// bracket their lines with beginWorldLines and endWorldLines, and object shapes go through
// eachCollisionMatrix so that they appear under the transform chosen by the object's collision
// flags.
int32_t pc_ClipWall, pc_ClipWallR, pc_ClipFloor, pc_ClipFloorR;
int32_t call_Wall, call_WallR, call_Floor, call_FloorR;
uint32_t pc_All;
int debugMode;

namespace {

// The silent console print: only while the debug prints are on.
__attribute__((format(printf, 1, 2))) void silentPrintf(const char* fmt, ...) {
    if (!debug_printf_flag) return;
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
}

// Signed by the side the normal points to. The result is a true length only while (a, b, c) has
// unit length; ClipPlane needs just the sign and the ratio of two such values.
float dist(const SimplePlane* p, const float* pos) {
    return p->param.a * pos[0] + p->param.b * pos[1] + p->param.c * pos[2] + p->param.d;
}

void applyXYZW(quvZoq0FVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v) {
    quvZoq0ApplyMatrix(out, m, v);
}

// A null pointer, an empty object slot and an object without a DObj all come back as null, so
// callers need a single test.
const DObj* dobjOf(const ObjectPointer* op) {
    return op && op->gObj ? op->gObj->d.dobj : nullptr;
}

} // namespace

void SetSimplePlane(SimplePlane* plane, float a, float b, float c, float d) {
    plane->param = {a, b, c, d};
}

float GetDistanceFromPlane(const SimplePlane* plane, const quvZoq0FVECTOR pos) {
    return dist(plane, pos);
}

// Solves a*x + b*y + c*z + d = 0 for y at the point's x and z. With b = 1, d = -5 and a = c = 0
// the answer is 5 wherever the point is.
float GetYProjectionOfPlane(const SimplePlane* plane, const quvZoq0FVECTOR pos) {
    const SimplePlaneParam& p = plane->param;
    if (p.b == 0.0f) return pos[1]; // a vertical plane has no height: the point's own
    return -(p.a * pos[0] + p.c * pos[2] + p.d) / p.b;
}

// Positive above the plane and negative below it. For a vertical plane the projection returns the
// point's own height, so the distance is 0.
float GetYDistanceFromPlane(const SimplePlane* plane, const quvZoq0FVECTOR pos) {
    return pos[1] - GetYProjectionOfPlane(plane, pos);
}

// Cuts the step src to dst where it passes from the front of ci->plane to its back. Returns 1 with
// the crossing point in clip, or 0 with clip equal to dst.
int ClipPlane(ClipInfo* ci) {
    for (int i = 0; i < 4; i++) ci->clip[i] = ci->dst[i];
    const float dD = dist(&ci->plane, ci->dst);
    if (dD >= 0.0f) return 0;
    const float dS = dist(&ci->plane, ci->src);
    // A step that starts behind the plane is let through, so a wall stops movement from its front
    // side only.
    if (dS < 0.0f) return 0;
    // Weights the two ends by their distances. With dS = 3 and dD = -1 this is (3 * dst + src) /
    // 4, three quarters of the way. The divisor cannot be zero here, since dS is at least 0 and dD
    // is below 0.
    for (int i = 0; i < 3; i++) ci->clip[i] = (ci->dst[i] * dS - ci->src[i] * dD) / (dS - dD);
    return 1;
}

void GetGlobalWallPlane(SimplePlane* plane, const CollisionInfo* colInfo) {
    const auto* w = static_cast<const WallCollision*>(colInfo->col);
    const DObj* d = dobjOf(&colInfo->obj);
    quvZoq0FMATRIX m;
    // The matrix index is checked against the object's matrix count; without a usable matrix the
    // wall's own coordinates are taken as world coordinates.
    if (d && d->matrix && colInfo->obj.matID >= 0 && colInfo->obj.matID < d->matrixnum)
        quvZoq0CopyMatrix(m, d->matrix[colInfo->obj.matID]);
    else
        quvZoq0UnitMatrix(m);
    // With no wall record the caller still gets a valid plane, z = 0 facing +Z.
    if (!w) return SetSimplePlane(plane, 0.0f, 0.0f, 1.0f, 0.0f);
    // The record stores its normal as a sine and cosine about the vertical axis, so walls are
    // upright in their own space. The zero fourth component keeps the matrix's translation out of
    // the normal.
    quvZoq0FVECTOR n = {w->sc->sth, 0.0f, w->sc->cth, 0.0f}, p;
    applyXYZW(n, m, n);
    quvZoq0FVECTOR v0 = {w->v[0][0], w->v[0][1], w->v[0][2], 1.0f};
    applyXYZW(p, m, v0);
    // The last term is chosen so that the transformed vertex 0 lies at distance 0 from the plane.
    SetSimplePlane(plane, n[0], n[1], n[2], -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2]));
}

void GetWallGlobalInfo(quvZoq0FVECTOR* v, quvZoq0FVECTOR norm, const WallCollision* wcl,
                       const quvZoq0FMATRIX mat) {
    quvZoq0FVECTOR n = {wcl->sc->sth, 0.0f, wcl->sc->cth, 0.0f};
    applyXYZW(norm, mat, n);
    // Callers that want just the normal pass null for v; otherwise v must have room for four
    // vertices.
    if (!v) return;
    for (int i = 0; i < 4; i++) {
        quvZoq0FVECTOR p = {wcl->v[i][0], wcl->v[i][1], wcl->v[i][2], 1.0f};
        applyXYZW(v[i], mat, p);
    }
}

void GetOrientOfWall(quvZoq0FVECTOR ori, const WallCollision* wcl, const ObjectPointer* objPtr) {
    // A missing wall is reported on the console and answered with +Z.
    if (!wcl) {
        std::printf("壁が無いのにGetOrientOfWallが呼ばれました\n");
        ori[0] = ori[1] = ori[3] = 0.0f;
        ori[2] = 1.0f;
        return;
    }
    const DObj* d = dobjOf(objPtr);
    // Without a matrix ori is left as the caller had it.
    if (!d || !d->matrix || d->matrixnum <= 0) {
        std::printf("DOBJ無しのオブジェクトに対してGetOrientOfWallが呼ばれました\n");
        return;
    }
    quvZoq0FVECTOR n = {wcl->sc->sth, 0.0f, wcl->sc->cth, 0.0f};
    // An index out of range falls back to matrix 0, where GetGlobalWallPlane falls back to the
    // identity.
    const int j = objPtr->matID >= 0 && objPtr->matID < d->matrixnum ? objPtr->matID : 0;
    // Objects whose collision does not rotate with them keep the normal as stored in the record.
    if (d->enableCollisionRot)
        applyXYZW(ori, d->matrix[j], n);
    else
        quvZoq0CopyVector(ori, n);
}

// attrib is one field shared by wall and floor answers, so the record pointer decides whether it
// belongs to a wall. Without one the result is 0, which matches nothing in CompareAttribute.
uint32_t GetWallAttribute(const ClipInfo* ci) {
    return ci->wcl ? ci->attrib : 0;
}
uint32_t GetFloorAttribute(const ClipInfo* ci) {
    return ci->fcl ? ci->attrib : 0;
}

// Treats both values as eight 4-bit fields and matches when some field is nonzero and equal in
// both. 0x21 against 0x31 matches on the low field; 0x30 against 0x10 shares a bit, but 3 is not
// 1, so it does not match.
int CompareAttribute(uint32_t collision_attr, uint32_t specified_attr) {
    // Equal nonzero fields must share a bit, so this early exit cannot lose a match.
    if ((collision_attr & specified_attr) == 0) return 0;
    for (int i = 0; i < 8; i++) {
        const uint32_t a = (collision_attr >> (4 * i)) & 0xf, b = (specified_attr >> (4 * i)) & 0xf;
        if (a != 0 && a == b) return 1;
    }
    return 0;
}

// Finds the floor edge that separates src from dst in plan, returns its index and writes a
// horizontal unit vector perpendicular to it into ori. Heights play no part in the edge test.
int GetEdgeOfFloor(quvZoq0FVECTOR ori, const FloorCollision* fcl, const quvZoq0FVECTOR src,
                   const quvZoq0FVECTOR dst) {
    if (!collision_InsideFloor(fcl, src)) silentPrintf("cl:src is not inside\n");
    if (collision_InsideFloor(fcl, dst)) silentPrintf("cl:dst is not outside\n");
    float side[4][2];
    for (int i = 0; i < 4; i++) {
        // Edge i runs from the previous vertex to vertex i, so edge 0 joins vertex 3 to vertex 0.
        const float* P = fcl->v[(i + 3) % 4];
        const float* Q = fcl->v[i];
        auto sideOf = [&](const float* p) {
            // Measures the offset from the edge's line along z, or along x when the edge has no x
            // extent, which avoids dividing by zero. The sign tells the side, and its sense
            // depends on the edge's direction, so only the signs of src and dst on the same edge
            // may be compared.
            if (P[0] != Q[0]) return (Q[2] - P[2]) * (p[0] - P[0]) / (Q[0] - P[0]) - (p[2] - P[2]);
            return (Q[0] - P[0]) * (p[2] - P[2]) / (Q[2] - P[2]) - (p[0] - P[0]);
        };
        const float s = sideOf(src), e = sideOf(dst);
        side[i][0] = s, side[i][1] = e;
        // Both points strictly on one side means this edge was not crossed; a point exactly on the
        // line counts as crossing. The first edge that passes wins.
        if ((s < 0.0f && e < 0.0f) || (s > 0.0f && e > 0.0f)) continue;
        // For an edge from (0, 0) to (2, 0) in x and z this is (0, 0, -2), which normalises to (0,
        // 0, -1).
        const quvZoq0FVECTOR n = {Q[2] - P[2], 0.0f, -(Q[0] - P[0]), 0.0f};
        const float len = std::sqrt(n[0] * n[0] + n[2] * n[2]);
        for (int k = 0; k < 4; k++) ori[k] = len > 0.0f ? n[k] / len : 0.0f;
        return i;
    }
    std::printf("cl:no hit??\n");
    std::printf("src:%8f %8f %8f\n", src[0], src[1], src[2]);
    std::printf("dst:%8f %8f %8f\n", dst[0], dst[1], dst[2]);
    for (int i = 0; i < 4; i++) std::printf("%8f %8f %8f\n", fcl->v[i][0], fcl->v[i][1], fcl->v[i][2]);
    for (int i = 0; i < 4; i++) std::printf("%02d: src:%8f dst:%8f\n", i, side[i][0], side[i][1]);
    debug_assert("src/fieldCollision", __LINE__);
}

// Debug views.

int ChangeFieldCollisionDebugMode(int mode) {
    // Swapping the pointers switches callers that go through _ClipWall and _ClipFloor; direct
    // calls of __ClipWall and __ClipFloor are unaffected.
    _ClipWall = mode ? __ClipWallWithDrawRay : __ClipWall;
    _ClipFloor = mode ? __ClipFloorWithDrawRay : __ClipFloor;
    return 0;
}

namespace {

void line(const float* a, const float* b, const int32_t col[4], int z) {
    const float p[3] = {a[0], a[1], a[2]}, q[3] = {b[0], b[1], b[2]};
    DrawLine(p, q, col, z);
}

// Lines are given in world space: the drive matrix is the identity while they are drawn.
void beginWorldLines() {
    // The push has to precede the overwrite with the identity, so that endWorldLines can give the
    // caller its drive matrix back. The packet opened here is closed there too, so the two calls
    // must be paired.
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_ON, 128);
}

void endWorldLines() {
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

void drawRay(const ClipInfo* ci, const int32_t front[4], const int32_t over[4]) {
    // The same segment goes out twice, in a bright colour with z 0 and a dark one with z -1. The
    // shape views use the same two passes.
    beginWorldLines();
    line(ci->src, ci->dst, front, 0);
    line(ci->src, ci->dst, over, -1);
    endWorldLines();
}

// The matrices an object's collision is drawn under.
template <typename F> void eachCollisionMatrix(GObj* gop, F f) {
    const DObj* d = gop->d.dobj;
    if (!d || !d->collisionHead || !d->matrix || d->matrixnum <= 0) return;
    // An object with multiCollision has its shape repeated under each of its matrices; others use
    // matrix 0.
    const int nm = d->multiCollision ? d->matrixnum : 1;
    for (int j = 0; j < nm; j++) {
        quvZoq0FMATRIX m;
        quvZoq0CopyMatrix(m, d->matrix[j]);
        // Without collision rotation rows 0 to 2 become the identity while row 3, the translation,
        // stays, so the shape follows the object's position but not its turning.
        if (!d->enableCollisionRot) {
            quvZoq0FMATRIX u;
            quvZoq0UnitMatrix(u);
            for (int r = 0; r < 3; r++) quvZoq0CopyVector(m[r], u[r]);
        }
        f(d->collisionHead, m);
    }
}

void toWorld(quvZoq0FVECTOR out, const quvZoq0FMATRIX m, const float* v) {
    const quvZoq0FVECTOR p = {v[0], v[1], v[2], 1.0f};
    quvZoq0ApplyMatrix(out, m, p);
}

} // namespace

int __ClipWallWithDrawRay(ClipInfo* ci, int mode) {
    // The clip runs first and its result is returned untouched, so drawing does not alter the
    // answer.
    const int r = __ClipWall(ci, mode);
    static const int32_t front[4] = {255, 64, 64, 128}, over[4] = {32, 0, 0, 128};
    drawRay(ci, front, over);
    return r;
}

int __ClipFloorWithDrawRay(ClipInfo* ci, int mode) {
    const int r = __ClipFloor(ci, mode);
    static const int32_t front[4] = {64, 64, 255, 128}, over[4] = {0, 0, 32, 128};
    drawRay(ci, front, over);
    return r;
}

void ClipWallRD(ClipInfo* ci) {
    // debugMode is raised just for this one call and goes back to 0, whatever it was before.
    debugMode = 1;
    _ClipWall(ci, CLIPMODE_W);
    debugMode = 0;
}

void DrawCollision(int z) {
    // Positive values are folded to -1; zero and negative ones pass unchanged to both views.
    if (z > 0) z = -1;
    for (int i = 0; i < gObjListCounter; i++) DrawGObjWallCollision(gObjList[i], z);
    for (int i = 0; i < gObjListCounter; i++) DrawGObjFloorCollision(gObjList[i], z);
}

void DrawGObjWallCollision(GObj* gop, int zpos) {
    static const int32_t kCol[4][2][4] = {
        {{0, 56, 255, 128}, {0, 5, 25, 32}},
        {{0, 0, 255, 128}, {0, 0, 25, 32}},
        {{0, 255, 192, 128}, {0, 25, 19, 32}},
        {{255, 0, 192, 128}, {25, 0, 19, 32}},
    };
    beginWorldLines();
    eachCollisionMatrix(gop, [&](const CollisionHead* h, const quvZoq0FMATRIX m) {
        for (int k = 0; k < h->n_wall; k++) {
            const WallCollision& w = h->wcl[k];
            // Picks the colour row: 0 for no attribute, 1 when just the lower 28 bits are used, 3
            // when bit 28 is set, 2 for other values in the top four bits. So 0x5 gives 1,
            // 0x20000000 gives 2 and 0x30000000 gives 3.
            const int c = (w.attrib >> 28) == 0 ? (w.attrib == 0 ? 0 : 1) : (w.attrib & 0x10000000u) ? 3 : 2;
            quvZoq0FVECTOR p[4];
            for (int i = 0; i < 4; i++) toWorld(p[i], m, w.v[i]);
            // Vertices are stored in rows, not around the outline; 0, 1, 3, 2 walks the border and
            // the final 0 closes it.
            const int order[5] = {0, 1, 3, 2, 0};
            for (int pass = 0; pass < 2; pass++)
                for (int i = 0; i < 4; i++)
                    line(p[order[i]], p[order[i + 1]], kCol[c][pass], pass ? -1 : zpos);
        }
    });
    endWorldLines();
}

void DrawGObjFloorCollision(GObj* gop, int zpos) {
    static const int32_t front[4] = {255, 255, 0, 128}, over[4] = {25, 25, 0, 32};
    beginWorldLines();
    eachCollisionMatrix(gop, [&](const CollisionHead* h, const quvZoq0FMATRIX m) {
        for (int k = 0; k < h->n_floor; k++) {
            const FloorCollision& f = h->fcl[k];
            // Type 0 is a triangle and type 1 a quadrilateral. The array below holds four points,
            // so type must not exceed 1.
            const int nv = f.type + 3;
            quvZoq0FVECTOR p[4];
            for (int i = 0; i < nv; i++) toWorld(p[i], m, f.v[i]);
            for (int pass = 0; pass < 2; pass++)
                for (int i = 0; i < nv; i++)
                    line(p[i], p[(i + 1) % nv], pass ? over : front, pass ? -1 : zpos);
        }
    });
    endWorldLines();
}

void DrawCollisionRay(const ClipInfo* ci) {
    static const int32_t front[4] = {255, 255, 255, 128}, over[4] = {32, 32, 32, 128};
    quvZoq0FVECTOR dir;
    for (int i = 0; i < 3; i++) dir[i] = ci->dst[i] - ci->src[i];
    dir[3] = 0.0f;
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // Arrow head: back along the ray by 0.3 of its length, spread 0.05 of it to either side in plan.
    quvZoq0FVECTOR side = {-dir[2], 0.0f, dir[0], 0.0f};
    const float sl = std::sqrt(side[0] * side[0] + side[2] * side[2]);
    quvZoq0FVECTOR h0, h1;
    for (int i = 0; i < 3; i++) {
        // A vertical ray has no sideways direction in plan, so the spread becomes 0 and both barbs
        // fall on the ray itself. For a ray from the origin to (10, 0, 0) the barbs end at (7, 0,
        // 0.5) and (7, 0, -0.5).
        const float s = sl > 0.0f ? side[i] / sl * 0.05f * len : 0.0f;
        h0[i] = ci->dst[i] - dir[i] * 0.3f + s;
        h1[i] = ci->dst[i] - dir[i] * 0.3f - s;
    }
    beginWorldLines();
    for (int pass = 0; pass < 2; pass++) {
        const int32_t* c = pass ? over : front;
        const int z = pass ? -1 : 0;
        line(ci->src, ci->dst, c, z);
        line(ci->dst, h0, c, z);
        line(ci->dst, h1, c, z);
    }
    endWorldLines();
}

void ResetCollisionPC() {
    pc_ClipWall = pc_ClipWallR = pc_ClipFloor = pc_ClipFloorR = 0;
    call_Wall = call_WallR = call_Floor = call_FloorR = 0;
    // Holds the starting count until DispCollisionPC replaces it with the elapsed one.
    pc_All = uint32_t(krnFieldCount());
}

// Called only from the drawing pass, so the graphics are up.
void DispCollisionPC() {
    // Unsigned subtraction stays right when the count wraps. It comes before the flag test, so
    // pc_All is updated even with the display off. A second call without a reset between would
    // subtract from the elapsed value instead of the start.
    pc_All = uint32_t(krnFieldCount()) - pc_All;
    if (!(debug_printf_flag & 1)) return;
    const int x = 320 - 44, y = 112 - 16;
    debug_Printf(x, y, 0xffffff00, "W :%4d %2d", pc_ClipWall, call_Wall);
    debug_Printf(x, y + 8, 0xffffff00, "WR:%4d %2d", pc_ClipWallR, call_WallR);
    debug_Printf(x, y + 16, 0xffffff00, "F :%4d %2d", pc_ClipFloor, call_Floor);
    debug_Printf(x, y + 24, 0xffffff00, "FR:%4d %2d", pc_ClipFloorR, call_FloorR);
}

void DBG_VECTOR(const quvZoq0FVECTOR v) {
    silentPrintf("%8f %8f %8f", v[0], v[1], v[2]);
}
