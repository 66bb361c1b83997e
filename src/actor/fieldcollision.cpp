// The clip: the collision-depend list, the 17 clip modes, the cell walk, the wall and floor tests,
// the bounce and the exit floors.
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"

#include "formats/collision.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dobj.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Moves a segment from src toward dst and cuts it short at walls or floors of the listed objects,
// leaving the cut end in clip and the record hit in wcl or fcl. The object list must be built
// first. A wrapper picks a mode, _ClipWall or _ClipFloor clears the old answer, and _Clip takes
// the segment into the space of each object matrix, lists the grid cells crossed and runs the
// mode's test over them. A hit shortens the segment for the tests that follow. The cell table and
// current head are file-wide, so a clip must not start inside another.
GObj* gObjList[kCollisionDependMax];
int gObjListCounter;
// The wrappers call through these two pointers, so a function of the same signature can stand in
// for the default clips without changing a caller.
ClipFunc _ClipWall = __ClipWall;
ClipFunc _ClipFloor = __ClipFloor;
// Cells for the matrix being tested, each stored as cz * kClGridCells + cx.
// makeCollisionBlockTable refills it for the next matrix.
int16_t cb_table[64];
int cb_cnt;
// _Clip sets this before makeCollisionBlockTable, which reads the grid origin from it, and before
// the tests, which read its cells and records.
const CollisionHead* _clipColHead;

namespace {

// Stays installed until it is replaced. Modes whose row has callBack set ask it about each object,
// and a return of 0 skips that object.
ClipCheckFunc clipCheckCallBack;
// Indexed by exit number 1 to 15; entry 0 stays null. The entries point into collision heads, so
// they last no longer than those heads.
const FloorCollision* exit_fcl[16];
int n_exit_fcl;

// Attribute classes the wall modes filter on.
uint32_t wallClass(uint32_t a) {
    return a >> 28;
}
uint32_t fieldValue(uint32_t a) {
    return (a >> 16) & 0xf;
}

bool wallPlain(uint32_t a) {
    return wallClass(a) == 0 && fieldValue(a) != 1;
}
bool wallField(uint32_t a) {
    return wallClass(a) == 0;
}
bool wallAny(uint32_t) {
    return true;
}
bool wallWaveForce(uint32_t a) {
    return (a >> 30) == 1;
}
bool wallHangWalkStop(uint32_t a) {
    return (a & 0x30000000u) != 0;
}
// Takes class 0 unless its field value is 1, and class 8 whatever its field value: 0x80010000
// passes while 0x00010000 does not.
bool wallBoxStop(uint32_t a) {
    return ((a & 0x70000000u) == 0 && fieldValue(a) != 1) || ((a & 0x80000000u) && (a & 0x70000000u) == 0);
}
bool wallAdjustPos(uint32_t a) {
    return (a >> 30) == 3;
}
bool floorAny(uint32_t) {
    return true;
}
bool floorFIH(uint32_t a) {
    return fieldValue(a) != 2;
}

// Record, object and matrix must all match, so the same record reached through another object or
// matrix is still tested.
bool excepted(const ClipInfo* ci, const GObj* gop, int j, const void* rec) {
    return ci->exceptCol.col == rec && ci->exceptCol.obj.gObj == gop && ci->exceptCol.obj.matID == j;
}

// A hit moves ci->clip, so later walls are tested against the shortened segment and the last one
// that hits is the answer. A wall may be listed in several cells; once the end has been put
// keep_away + 1 in front of it, a repeat test finds the end clear.
template <bool (*Filter)(uint32_t), int Reverse, int Side, bool Except>
int testWalls(ClipInfo* ci, GObj* gop, int j) {
    int hit = 0;
    for (int k = 0; k < cb_cnt; k++) {
        const CollisionCell& cell = _clipColHead->wblk[cb_table[k]];
        for (int n = 0; n < cell.n; n++) {
            const WallCollision* w = &_clipColHead->wcl[cell.idx[n]];
            if (!Filter(w->attrib) || (Except && excepted(ci, gop, j, w))) continue;
            if (clip_wall_1(ci, w, Reverse, Side)) {
                hit = 1;
                ci->wcl = w;
                ci->wallObj = {gop, j};
            }
        }
    }
    return hit;
}

template <bool (*Filter)(uint32_t), int Reverse, bool Except> int testFloors(ClipInfo* ci, GObj* gop, int j) {
    int hit = 0;
    for (int k = 0; k < cb_cnt; k++) {
        const CollisionCell& cell = _clipColHead->fblk[cb_table[k]];
        for (int n = 0; n < cell.n; n++) {
            const FloorCollision* f = &_clipColHead->fcl[cell.idx[n]];
            if (!Filter(f->attrib) || (Except && excepted(ci, gop, j, f))) continue;
            if (clip_floor_1(ci, f, Reverse)) {
                hit = 1;
                ci->fcl = f;
                ci->floorObj = {gop, j};
                // __ClipFloor does not clear wcl, so a wall answer from an earlier wall clip
                // survives until a floor is hit and replaces it here.
                ci->wcl = nullptr;
            }
        }
    }
    return hit;
}

int _clipWDebug(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallAny, 0, 1, false>(ci, g, j);
}
int _clipW(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallPlain, 0, 1, false>(ci, g, j);
}
int _clipWR(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallPlain, 1, 1, false>(ci, g, j);
}
int _clipWField(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallField, 0, 1, false>(ci, g, j);
}
// The two exception tests pass Side 0, so the wall counts at its own width without the keep_away
// margin at its ends.
int _clipWE(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallPlain, 0, 0, true>(ci, g, j);
}
int _clipWEField(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallField, 0, 0, true>(ci, g, j);
}
int _clipWWaveForce(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallWaveForce, 0, 1, false>(ci, g, j);
}
int _clipWDitchHangWalkStop(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallHangWalkStop, 0, 1, false>(ci, g, j);
}
int _clipWBoxStop(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallBoxStop, 0, 1, false>(ci, g, j);
}
int _clipWAdjustPos(ClipInfo* ci, GObj* g, int j) {
    return testWalls<wallAdjustPos, 0, 1, false>(ci, g, j);
}
int _clipF(ClipInfo* ci, GObj* g, int j) {
    return testFloors<floorAny, 0, false>(ci, g, j);
}
int _clipFE(ClipInfo* ci, GObj* g, int j) {
    return testFloors<floorAny, 0, true>(ci, g, j);
}
int _clipFR(ClipInfo* ci, GObj* g, int j) {
    return testFloors<floorAny, 1, false>(ci, g, j);
}
int _clipFIH(ClipInfo* ci, GObj* g, int j) {
    return testFloors<floorFIH, 0, false>(ci, g, j);
}

void copy4(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    for (int i = 0; i < 4; i++) out[i] = v[i];
}

// Matrix j of the object, or its translation alone when the collision does not turn with it.
void collisionMatrix(quvZoq0FMATRIX m, const DObj* d, int j) {
    quvZoq0CopyMatrix(m, d->matrix[j]);
    if (!d->enableCollisionRot) {
        quvZoq0FMATRIX u;
        quvZoq0UnitMatrix(u);
        // Rows 0 to 2 hold the axes and row 3 the translation, which the loop leaves as it was.
        for (int r = 0; r < 3; r++) copy4(m[r], u[r]);
    }
}

// Matrix of an answer's object; identity when the object has none.
void answerMatrix(quvZoq0FMATRIX m, const ObjectPointer& op) {
    const DObj* d = op.gObj ? op.gObj->d.dobj : nullptr;
    if (d && d->matrix && op.matID >= 0 && op.matID < d->matrixnum)
        collisionMatrix(m, d, op.matID);
    else
        quvZoq0UnitMatrix(m);
}

// Float to a walk coordinate: NaN 0, clamped so that every sum of the walk fits 32 bits.
int32_t walkCoord(float f) {
    constexpr float kLimit = 268435456.0f; // 2^28
    if (!(f == f)) return 0;
    if (f > kLimit) f = kLimit;
    if (f < -kLimit) f = -kLimit;
    // The cast drops the fraction toward zero, so -0.5 becomes 0 and falls in cell 0, not cell -1.
    return int32_t(f);
}

// Cells off the grid are dropped one at a time, so a walk that starts outside can still list the
// cells it enters later. Entries past the 64th are dropped too.
void listCell(int cx, int cz) {
    if (cx < 0 || cx >= kClGridCells || cz < 0 || cz >= kClGridCells || cb_cnt >= 64) return;
    cb_table[cb_cnt++] = int16_t(cz * kClGridCells + cx);
}

} // namespace

// Columns are wall, exception, callBack and the test. _Clip indexes the table by mode, so the rows
// must stay in the order of the CLIPMODE_ values.
const ClipFuncType clipFuncTypeList[CLIPMODE_MAX] = {
    {1, 0, 0, _clipWDebug},     {1, 0, 0, _clipW},
    {1, 0, 0, _clipWR},         {1, 0, 0, _clipWField},
    {1, 1, 0, _clipWE},         {1, 1, 0, _clipWEField},
    {1, 0, 0, _clipWWaveForce}, {1, 0, 0, _clipWDitchHangWalkStop},
    {1, 0, 1, _clipW},          {1, 0, 1, _clipWField},
    {1, 0, 0, _clipWBoxStop},   {1, 0, 0, _clipWAdjustPos},
    {0, 0, 0, _clipF},          {0, 1, 0, _clipFE},
    {0, 0, 0, _clipFR},         {0, 0, 0, _clipFIH},
    {0, 0, 1, _clipF},
};

// Takes objects in slot order, and _Clip and MakeExitAttributeIndex keep that order. An object
// that becomes active or gains collision later is not clipped against until the list is built
// again.
void MakeCollisionDependGObjList() {
    int count = 0;
    for (int i = 0; isys_gobj && i < isys_max_gobj; i++) {
        GObj* g = &isys_gobj[i];
        if (!isysGObjInUse(g)) continue;
        const DObj* d = g->d.dobj;
        if (!d || !d->collisionHead || !g->active || g->labelType != GOBJLABELTYPE_OBJECT || g->label < 0 ||
            !d->enableCollision)
            continue;
        if (count < kCollisionDependMax) gObjList[count] = g;
        count++;
    }
    gObjListCounter = count < kCollisionDependMax ? count : kCollisionDependMax;
    if (count >= kCollisionDependMax)
        debug_assertMessage("src/fieldCollision", __LINE__, "TOO MANY COLLISION DEPEND GOBJS\n");
}

// Integer line walk over 512-unit cells. From offset (256, 256) to (1280, 768), dx is 1024 and dz
// 512, so x leads, err starts at -512 and the cells listed are (0,0), (1,0), (1,1) and (2,1).
void makeCollisionBlockTable(ClipInfo* cinfo) {
    const float* o = _clipColHead->ofs;
    const int32_t ax = walkCoord(cinfo->src[0] - o[0]), az = walkCoord(cinfo->src[2] - o[2]);
    const int32_t bx = walkCoord(cinfo->clip[0] - o[0]), bz = walkCoord(cinfo->clip[2] - o[2]);
    int32_t cx = ax >> 9, cz = az >> 9;
    const int32_t dx = bx - ax, dz = bz - az;
    cb_cnt = 0;
    // Without horizontal travel there is no leading axis to walk, so the one cell under the point
    // is enough. A vertical floor probe ends here.
    if (dx == 0 && dz == 0) return listCell(cx, cz);
    const int32_t sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : dz < 0 ? -1 : 0;
    const int32_t ncx = std::abs((bx >> 9) - cx), ncz = std::abs((bz >> 9) - cz);
    // Corrects the error term for where in its cell the segment starts; from a cell centre it is
    // 0. The shift by 8 scales it so that one cell of 512 units weighs 2 * major or 2 * minor, as
    // in the loop.
    int64_t e =
        (int64_t(sx) * sz *
         (int64_t(dz) * (512 * int64_t(cx) - ax + 256) - int64_t(dx) * (512 * int64_t(cz) - az + 256))) >>
        8;
    const bool xMajor = std::abs(dx) >= std::abs(dz);
    const int64_t major = xMajor ? std::abs(dx) : std::abs(dz), minor = xMajor ? std::abs(dz) : std::abs(dx);
    const int32_t n = xMajor ? ncx : ncz;
    if (!xMajor) e = -e;
    // A longer segment leaves the table empty, so nothing is tested for this matrix.
    if (major > 100000) return;
    int64_t err = minor - major + e;
    for (int32_t i = 0; i <= n; i++) {
        listCell(cx, cz);
        // A step across the minor axis lists its cell before the major step, so the cell at the
        // corner between two diagonal neighbours is not missed.
        while (err >= 0) {
            (xMajor ? cz : cx) += xMajor ? sz : sx;
            listCell(cx, cz);
            err -= 2 * major;
        }
        (xMajor ? cx : cz) += xMajor ? sx : sz;
        err += 2 * minor;
    }
}

// Works in the wall's own frame: distance along its normal (sth, cth) and position t along its
// width. With keep_away 50, a start 200 in front and an end 100 behind give (200 - 50) / 300 =
// 0.5, so t and y are taken halfway and the new end stands 51 in front. On a miss clip is left
// alone.
int clip_wall_1(ClipInfo* cinfo, const WallCollision* cl, int reverse, int enableSide) {
    const float K = cinfo->keep_away;
    const float m = enableSide ? K : 0.0f;
    const float lo = -m, hi = cl->width + m;
    const float sth = cl->sc->sth, cth = cl->sc->cth;
    const float* v0 = cl->v[0];
    auto distOf = [&](const float* p) { return (p[0] - v0[0]) * sth + (p[2] - v0[2]) * cth; };
    auto alongOf = [&](const float* p) { return (p[0] - v0[0]) * cth - (p[2] - v0[2]) * sth; };
    const float* S = cinfo->src;
    const float* E = cinfo->clip;
    // Negating both distances makes the back of the wall act as its front; d is negated to match
    // before the end is written.
    const float dE = reverse ? -distOf(E) : distOf(E);
    if (dE > K) return 0;
    const float dS = reverse ? -distOf(S) : distOf(S);
    // Walls stop travel from the front only; a start on the plane or behind it passes.
    if (dS <= 0.0f) return 0;
    const float tS = alongOf(S), yS = S[1], tE = alongOf(E), yE = E[1];
    if ((tS < lo && tE < lo) || (tS > hi && tE > hi)) return 0;
    float t, y, d;
    const float dd = std::fabs(dE - dS);
    // Travel almost parallel to the wall would divide by a tiny dd, so the end is chosen from
    // where the start lies. Beside the wall it stops at the margin and keeps its distance dS; in
    // front of it, it is pushed out to keep_away + 1. Once an earlier wall has counted in
    // src_in_wall, the segment's end position is used instead, so sliding is not held at the
    // start.
    if (dd < 1.0f) {
        if (cinfo->src_in_wall > 0) {
            t = tE, y = yE, d = K + 1.0f;
        } else if (tS < 0.0f) {
            t = lo;
            y = std::fabs(tE - tS) < 5.0f ? yS : yS + (yE - yS) * (lo - tS) / (tE - tS);
            d = dS;
        } else if (tS <= cl->width) {
            t = tS, y = yS, d = K + 1.0f;
        } else {
            t = hi;
            y = std::fabs(tE - tS) < 5.0f ? yS : yS + (yE - yS) * (hi - tS) / (tE - tS);
            d = dS;
        }
        cinfo->src_in_wall++;
    } else {
        float k = K;
        // A start already inside keep_away makes the fraction 0: with dS 30 and K 50, k is 30, t
        // stays at tS and the end is pushed out to 51. Keeping k at 50 would extrapolate behind
        // the start.
        if (dS < K) {
            k = dS;
            cinfo->src_in_wall++;
        }
        const float lt = tE - tS, ld = dE - dS;
        // Both forms ask whether the horizontal travel exceeds 5 units; shorter travel keeps the
        // start's t and y.
        bool longRay;
        if constexpr (kLater)
            longRay = lt * lt + ld * ld > 25.0f;
        else
            longRay = std::sqrt(lt * lt + ld * ld) > 5.0f;
        t = tS == tE ? tS : longRay ? tS + (tE - tS) * (dS - k) / dd : tS;
        if (t < lo || t > hi) return 0;
        y = yS == yE ? yS : longRay ? yS + (yE - yS) * (dS - k) / dd : yS;
        d = K + 1.0f;
    }
    const float* v1 = cl->v[1];
    const float* v2 = cl->v[2];
    const float* v3 = cl->v[3];
    // v[0] and v[1] are the bottom corners, v[2] and v[3] the top ones, so sloping edges are
    // followed. With bottom corners at 0 and 100 and a width of 200, the edge at t 50 is at 25 and
    // a y of 20 passes below. The parser refuses a width that is not positive, which keeps the
    // division sound.
    if ((y < v0[1] && y < v1[1]) || (y > v2[1] && y > v3[1])) return 0;
    if (y < v0[1] + (v1[1] - v0[1]) * t / cl->width) return 0;
    if (y > v2[1] + (v3[1] - v2[1]) * t / cl->width) return 0;
    if (reverse) d = -d;
    cinfo->clip[0] = v0[0] + t * cth + d * sth;
    cinfo->clip[1] = y;
    cinfo->clip[2] = v0[2] - t * sth + d * cth;
    return 1;
}

// Counts the polygon edges above p in z, and an odd count is inside. For a square from 0 to 10, p
// at (5, 4) has one edge above it and is inside; at (5, 12) it has none. Type 0 has three vertices
// and type 1 four.
int collision_InsideFloor(const FloorCollision* fcl, const quvZoq0FVECTOR p) {
    const int nv = fcl->type + 3;
    int cross = 0;
    for (int i = 0; i < nv; i++) {
        const float* P = fcl->v[i == 0 ? nv - 1 : i - 1];
        const float* Q = fcl->v[i];
        // Open at one end and closed at the other, so a vertex shared by two edges is not counted
        // twice. An edge of constant x fails both halves, so the division below never meets zero.
        if (!((Q[0] < p[0] && p[0] <= P[0]) || (P[0] < p[0] && p[0] <= Q[0]))) continue;
        const float z = P[2] + (Q[2] - P[2]) * (p[0] - P[0]) / (Q[0] - P[0]);
        if (p[2] == z) return 1;
        if (p[2] < z) cross++;
    }
    return cross & 1;
}

// Hits when the end is behind the plane and the start on it or in front; reverse swaps the sides.
// With hS 30 and hE -10 the crossing is (30 * E + 10 * S) / 40, three quarters of the way to the
// end. One of the two tests is strict, so hS - hE cannot be 0.
int clip_floor_1(ClipInfo* cinfo, const FloorCollision* cl, int reverse) {
    const float* N = cl->op;
    const float* S = cinfo->src;
    float* E = cinfo->clip;
    const float hE = N[0] * E[0] + N[1] * E[1] + N[2] * E[2] + cl->d;
    const float hS = N[0] * S[0] + N[1] * S[1] + N[2] * S[2] + cl->d;
    if (reverse ? !(hE >= 0.0f && hS < 0.0f) : !(hE < 0.0f && hS >= 0.0f)) return 0;
    quvZoq0FVECTOR I;
    for (int i = 0; i < 3; i++) I[i] = (E[i] * hS - S[i] * hE) / (hS - hE);
    I[3] = E[3];
    if (!collision_InsideFloor(cl, I)) return 0;
    copy4(E, I);
    return 1;
}

// Expects wcl or fcl to be cleared beforehand, since at the end it tells a hit from a miss by
// them. plane and attrib are written on a hit and otherwise keep their old values.
void _Clip(ClipInfo* cinfo, int clip_mode) {
    if (clip_mode < 0 || clip_mode >= CLIPMODE_MAX) return;
    const ClipFuncType& row = clipFuncTypeList[clip_mode];
    quvZoq0FVECTOR src, dst;
    copy4(src, cinfo->src);
    copy4(dst, cinfo->dst);
    copy4(cinfo->clip, cinfo->dst);
    const CollisionInfo& ex = cinfo->exceptCol;
    for (int i = 0; i < gObjListCounter; i++) {
        GObj* gop = gObjList[i];
        DObj* d = gop->d.dobj;
        if (!d || !d->enableCollision || !d->collisionHead || !d->matrix || d->matrixnum <= 0) continue;
        // A negative matID leaves out the whole object. A matID with no record leaves out that one
        // matrix, and with a record the test itself skips just that record.
        if (row.exception && gop == ex.obj.gObj && ex.obj.matID < 0) continue;
        if (row.callBack && clipCheckCallBack && !clipCheckCallBack(gop)) continue;
        const int nm = d->multiCollision ? d->matrixnum : 1;
        for (int j = 0; j < nm; j++) {
            if (row.exception && gop == ex.obj.gObj && j == ex.obj.matID && !ex.col) continue;
            quvZoq0FVECTOR keepClip;
            copy4(keepClip, cinfo->clip);
            // The previous pass left src in another matrix's space, so it is taken again from the
            // saved copy.
            copy4(cinfo->src, src);
            quvZoq0FMATRIX M, inv;
            collisionMatrix(M, d, j);
            quvZoq0InversMatrix(inv, M);
            cinfo->src[3] = cinfo->clip[3] = 1.0f;
            quvZoq0ApplyMatrix(cinfo->src, inv, cinfo->src);
            quvZoq0ApplyMatrix(cinfo->clip, inv, cinfo->clip);
            _clipColHead = d->collisionHead;
            makeCollisionBlockTable(cinfo);
            if (row.func(cinfo, gop, j)) {
                cinfo->clip[3] = 1.0f;
                quvZoq0ApplyMatrix(cinfo->clip, M, cinfo->clip);
            } else {
                // Putting back the saved end, rather than transforming the local one back, keeps
                // rounding from building up over many misses.
                copy4(cinfo->clip, keepClip);
            }
        }
    }
    quvZoq0FMATRIX M;
    if (!row.wall) {
        if (cinfo->fcl) {
            answerMatrix(M, cinfo->floorObj);
            quvZoq0FVECTOR op;
            copy4(op, cinfo->fcl->op);
            quvZoq0ApplyMatrix(op, M, op);
            const float dd = -(op[0] * cinfo->clip[0] + op[1] * cinfo->clip[1] + op[2] * cinfo->clip[2]);
            SetSimplePlane(&cinfo->plane, op[0], op[1], op[2], dd);
            cinfo->attrib = cinfo->fcl->attrib;
        }
    } else if (!cinfo->wcl) {
        copy4(cinfo->clip, dst);
    } else {
        answerMatrix(M, cinfo->wallObj);
        // The fourth component is 0 so that the matrix turns the normal without moving it.
        quvZoq0FVECTOR n = {cinfo->wcl->sc->sth, 0.0f, cinfo->wcl->sc->cth, 0.0f};
        quvZoq0ApplyMatrix(n, M, n);
        // The plane is laid through the clipped end, not the wall's face, so it normally stands
        // keep_away + 1 in front of the wall.
        const float dd = -(n[0] * cinfo->clip[0] + n[1] * cinfo->clip[1] + n[2] * cinfo->clip[2]);
        SetSimplePlane(&cinfo->plane, n[0], n[1], n[2], dd);
        cinfo->attrib = cinfo->wcl->attrib;
    }
    copy4(cinfo->src, src);
    copy4(cinfo->dst, dst);
}

namespace {
void clipBar() {
    if constexpr (!kFinal) debug_SetBar2("CLIP", 0x80ff0080, QR_MODULE, __LINE__);
}
} // namespace

// src_in_wall is reset here and not in _Clip, so it counts across all the objects of one clip. The
// return is 0 for hit and miss alike; callers look at ci->wcl.
int __ClipWall(ClipInfo* ci, int mode) {
    ci->src_in_wall = 0;
    ci->fcl = nullptr;
    ci->wcl = nullptr;
    ci->wallObj = InitialObjPointer;
    clipBar();
    _Clip(ci, mode);
    clipBar();
    return 0;
}

// Returns 0 either way; ci->fcl tells whether a floor was hit.
int __ClipFloor(ClipInfo* ci, int mode) {
    ci->fcl = nullptr;
    ci->floorObj = InitialObjPointer;
    clipBar();
    _Clip(ci, mode);
    clipBar();
    return 0;
}

// The floor clip runs toward the wall-clipped end, so a floor beyond the wall is not found. The
// caller's dst is put back afterwards.
void ClipCollision(ClipInfo* ci) {
    _ClipWall(ci, CLIPMODE_W);
    quvZoq0FVECTOR dst;
    copy4(dst, ci->dst);
    copy4(ci->dst, ci->clip);
    _ClipFloor(ci, CLIPMODE_F);
    copy4(ci->dst, dst);
}

// Null when no plain wall stops the segment at a keep_away of 50. The result points into a
// collision head and must not outlive it.
const WallCollision* ClipWallVector(const quvZoq0FVECTOR src, const quvZoq0FVECTOR dst) {
    ClipInfo ci{};
    copy4(ci.src, src);
    copy4(ci.dst, dst);
    ci.keep_away = 50.0f;
    ci.exceptCol = InitialColInfo;
    _ClipWall(&ci, CLIPMODE_W);
    return ci.wcl;
}

void SetClipCheckCallBackFunc(ClipCheckFunc func) {
    clipCheckCallBack = func;
}

// Needs the plane of a clip that hit, with a unit normal. For travel (3, -4, 0) on normal (0, 1,
// 0) the slide part is (3, 0, 0) and the returned part (0, 4, 0); with hRatio 1 and vRatio 0.5,
// refl_vec is (3, 2, 0).
void GetReflectionElement(ClipInfo* ci, float hRatio, float vRatio) {
    const float* N = ci->plane.v;
    quvZoq0FVECTOR V;
    for (int i = 0; i < 3; i++) V[i] = ci->dst[i] - ci->src[i];
    const float nv = N[0] * V[0] + N[1] * V[1] + N[2] * V[2];
    for (int i = 0; i < 3; i++) {
        ci->vert_vec[i] = -nv * N[i];
        // Uses vert_vec before vRatio scales it; scaled first, part of the motion into the plane
        // would stay in the slide.
        ci->slide_vec[i] = V[i] + ci->vert_vec[i];
        ci->vert_vec[i] *= vRatio;
        ci->slide_vec[i] *= hRatio;
        ci->refl_vec[i] = ci->slide_vec[i] + ci->vert_vec[i];
    }
    ci->vert_vec[3] = ci->slide_vec[3] = ci->refl_vec[3] = 0.0f;
    auto len = [](const float* a, const float* b) {
        const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
        return std::sqrt(x * x + y * y + z * z);
    };
    const float whole = len(ci->src, ci->dst);
    // Share of the travel left after the clip, which scales the bounce; a segment of no length
    // gives 0 instead of a division by zero.
    const float rest = whole > 0.0f ? len(ci->clip, ci->dst) / whole : 0.0f;
    for (int i = 0; i < 3; i++) ci->refl[i] = ci->clip[i] + ci->refl_vec[i] * rest;
    ci->refl[3] = ci->clip[3];
}

// Walks gObjList, so it must run after MakeCollisionDependGObjList and again when the collision
// heads change.
void MakeExitAttributeIndex() {
    std::printf("MakeExitAttributeIndex() %d\n", GlobalTimer);
    for (const FloorCollision*& f : exit_fcl) f = nullptr;
    n_exit_fcl = 0;
    for (int i = 0; i < gObjListCounter; i++) {
        const DObj* d = gObjList[i]->d.dobj;
        const CollisionHead* h = d ? d->collisionHead : nullptr;
        for (int k = 0; h && k < h->n_floor; k++) {
            const uint32_t e = h->fcl[k].attrib & 0xf;
            // The low four bits are the exit number and 0 means none. The first floor in list
            // order keeps a number; later ones with the same number are passed over.
            if (e == 0 || exit_fcl[e]) continue;
            exit_fcl[e] = &h->fcl[k];
            n_exit_fcl++;
            std::printf("attr EXIT%2d\n", int(e));
        }
    }
}

// Only the low four bits of exit_attr count, so 0x13 asks for exit 3. The vertex is copied as
// stored, with no object matrix applied.
int PositionOfExit(float* pos, int exit_attr) {
    const FloorCollision* f = exit_fcl[exit_attr & 0xf];
    if (!f || (exit_attr & 0xf) == 0) return 1;
    for (int i = 0; i < 4; i++) pos[i] = f->v[0][i];
    return 0;
}

int ClipW_Debug(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W_DEBUG);
}
int ClipW(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W);
}
int ClipWR(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_WR);
}
int ClipW_Field(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W_FIELD);
}
int ClipWE(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_WE);
}
int ClipWE_Field(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_WE_FIELD);
}
int ClipW_WaveForce(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W_WAVEFORCE);
}
int ClipW_FuchiHangWalkStop(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W_FUCHIHANGWALKSTOP);
}
// The callback stays set after the call, so a later callback mode run straight through _ClipWall
// would still use it.
int ClipW_CallBack(ClipInfo* ci, ClipCheckFunc func) {
    SetClipCheckCallBackFunc(func);
    return _ClipWall(ci, CLIPMODE_W_CALLBACK);
}
int ClipW_Field_CallBack(ClipInfo* ci, ClipCheckFunc func) {
    SetClipCheckCallBackFunc(func);
    return _ClipWall(ci, CLIPMODE_W_FIELD_CALLBACK);
}
int ClipW_BoxStop(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W_BOXSTOP);
}
int ClipW_AdjustPos(ClipInfo* ci) {
    return _ClipWall(ci, CLIPMODE_W_ADJUSTPOS);
}
int ClipF(ClipInfo* ci) {
    return _ClipFloor(ci, CLIPMODE_F);
}
int ClipFE(ClipInfo* ci) {
    return _ClipFloor(ci, CLIPMODE_FE);
}
int ClipFR(ClipInfo* ci) {
    return _ClipFloor(ci, CLIPMODE_FR);
}
int ClipFIH(ClipInfo* ci) {
    return _ClipFloor(ci, CLIPMODE_FIH);
}
int ClipF_CallBack(ClipInfo* ci, ClipCheckFunc func) {
    SetClipCheckCallBackFunc(func);
    return _ClipFloor(ci, CLIPMODE_F_CALLBACK);
}
