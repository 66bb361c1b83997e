// Cloth flags and the cloth test object.
#include "src/object/flag.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/w4n.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The cloth test object's one cloth: a looped ring of 20 strands of 15 points.
ChainSkeltonFixPoint clothTestFix[20];
// Entry 0 describes the ring; entry 1, with -1 in its first field, ends the list, as in the grid
// InitFlagGeo builds.
ClothGridInfo clothTestGrid[2];

// Rewrites the shared static tables on each call, so every cloth test object is built from the
// same fix points.
void initClothTestGrid() {
    // Each pair is the x and z of one strand's top. The order runs round the ring, so the last
    // strand (10, 14) lies next to the first (0, 15).
    static constexpr float kRing[20][2] = {{0, 15},  {-10, 14},  {-20, 14},  {-30, 13},  {-40, 10},
                                           {-40, 0}, {-40, -10}, {-30, -13}, {-20, -14}, {-10, -14},
                                           {0, -15}, {10, -14},  {20, -14},  {30, -13},  {40, -10},
                                           {40, 0},  {40, 10},   {30, 13},   {20, 14},   {10, 14}};
    for (int i = 0; i < 20; i++) {
        ChainSkeltonFixPoint& f = clothTestFix[i];
        f = ChainSkeltonFixPoint{};
        f.skel = -1;
        f.vLen = 15.0f;
        f.point[0] = kRing[i][0], f.point[2] = kRing[i][1], f.point[3] = 1.0f;
    }
    clothTestGrid[0] = {20, 20.0f, 15, 1, clothTestFix, nullptr, 3.0f};
    clothTestGrid[1] = {-1, 0.0f, 0, 0, nullptr, nullptr, 0.0f};
}

// Gives null for a null object or one without a DObj. The cast holds only if extGeo is the record
// InitFlagGeo returned.
FlagExtGeo* extOf(GObj* gObj) {
    return gObj && gObj->d.dobj ? static_cast<FlagExtGeo*>(gObj->d.dobj->extGeo) : nullptr;
}

// A flag moves and draws while it has no parent or its parent is active.
bool parentAllows(const GObj* gObj) {
    // The DObj is read unchecked, so callers must test extOf first; a non-null result there proves
    // it exists.
    const GObj* p = gObj->d.dobj->parent.gObj;
    return !p || p->active;
}

// The flag's root matrix: its placement, through the parent's node when it has one.
void rootMatrix(quvZoq0FMATRIX out, const DObj* d) {
    const GObj* p = d->parent.gObj;
    const DObj* pd = p ? p->d.dobj : nullptr;
    // A matID outside 0 to matrixnum - 1, or a parent without matrices, leaves the flag placed by
    // its initial matrix alone.
    const int n = d->parent.matID;
    if (pd && pd->matrix && n >= 0 && n < pd->matrixnum)
        _MulMatrix(out, pd->matrix[n], d->initialMatrix);
    else
        _CopyMatrix(out, d->initialMatrix);
}

// Types 1 and 2 draw their strip node by node.
bool giveNodes(DObj* d, int n) {
    if (n < 1) return false;
    // A model that already brings n nodes or more keeps its arrays; only their contents are reset
    // below.
    if (d->matrixnum < n || !d->matrix || !d->quaternion || !d->rts) {
        d->matrix =
            static_cast<float(*)[4][4]>(iosMallocAlign(ios_partition_tolv, int(sizeof(float[4][4])) * n, 16));
        d->quaternion =
            static_cast<float(*)[4]>(iosMallocAlign(ios_partition_tolv, int(sizeof(float[4])) * n, 16));
        d->rts = static_cast<ObjDat*>(iosMalloc(ios_partition_tolv, int(sizeof(ObjDat)) * n));
        if (!d->matrix || !d->quaternion || !d->rts) return false;
    }
    // Set to exactly n even when the arrays hold more, because FlagDL stops at this count.
    d->matrixnum = n;
    for (int i = 0; i < n; i++) {
        _UnitMatrix(d->matrix[i]);
        SetIdentityQuaternion(d->quaternion[i]);
        std::memset(&d->rts[i], 0, sizeof(ObjDat));
        d->rts[i].scale[0] = d->rts[i].scale[1] = d->rts[i].scale[2] = d->rts[i].scale[3] = 1.0f;
    }
    d->objType = 2;
    return true;
}

} // namespace

// Builds the record from one layout row: validate, allocate, place the fixed points, then pass the
// grid to InitClothes. A missing DObj, an unusable row or a failed allocation gives null.
void* InitFlagGeo(GObj* gObj, SObjSimpleSetting* geo) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !geo) return nullptr;
    const int r = geo->commonIntValue;
    if (r < 0 || r >= kLayoutClothDefRows) {
        std::printf("InitFlagGeo: no cloth layout row %d\n", r);
        return nullptr;
    }
    const LayoutClothDef& row = layoutClothDef[size_t(r)];
    // A strip needs two points to form one link; with both ends fixed it takes a third for
    // anything to be free to move.
    if (row.uGrids < 1 || row.vGrids < (row.type == FLAG_STRIP_FIXED ? 3 : 2)) {
        std::printf("InitFlagGeo: cloth layout row %d has %d x %d points\n", r, row.uGrids, row.vGrids);
        return nullptr;
    }
    auto* ext = static_cast<FlagExtGeo*>(iosMalloc(ios_partition_marvolt, int(sizeof(FlagExtGeo))));
    auto* grid =
        static_cast<ClothGridInfo*>(iosMalloc(ios_partition_marvolt, int(sizeof(ClothGridInfo)) * 2));
    auto* fix = static_cast<ChainSkeltonFixPoint*>(
        iosMallocAlign(ios_partition_marvolt, int(sizeof(ChainSkeltonFixPoint)) * row.uGrids, 16));
    if (!ext || !grid || !fix) return nullptr;
    alignas(16) float p0[4] = {row.pos0[0], -row.pos0[1], row.pos0[2], 1.0f};
    alignas(16) float p1[4] = {row.pos1[0], -row.pos1[1], row.pos1[2], 1.0f};
    const float vLen = row.totalVLength / float(row.vGrids);
    ext->type = row.type;
    ext->enableCollision = d->collisionHead ? 1 : 0;
    // A strip keeps this identity, so its fixed points stay as the row gives them; a sheet adds a
    // translation below.
    _UnitMatrix(d->initialMatrix);
    float uLen = 0.0f;
    if (row.type == FLAG_SHEET) {
        // The sheet is lit by the stage's lights, with or without a model of its own.
        if (!d->light) {
            d->light = static_cast<Light*>(iosMallocAlign(ios_partition_tolv, int(sizeof(Light)), 16));
            if (!d->light) return nullptr;
            *d->light = initialLight;
        }
        if (d->light->id == 0) d->light->id = 2;
        // The edge's midpoint moves into the matrix and the ends become relative to it. Ends at x
        // = -10 and 30 give a translation of 10 and local ends of -20 and 20.
        for (int i = 0; i < 3; i++) {
            const float mid = (p0[i] + p1[i]) * 0.5f;
            d->initialMatrix[3][i] = mid;
            p0[i] -= mid, p1[i] -= mid;
        }
        const float dx = p1[0] - p0[0], dy = p1[1] - p0[1], dz = p1[2] - p0[2];
        uLen = std::sqrt(dx * dx + dy * dy + dz * dz) / float(row.uGrids);
        // Dividing by the gaps puts the outer strands exactly on both ends: five strands sit at 0,
        // 1/4, 1/2, 3/4 and 1. A single strand uses 1 to avoid dividing by zero and stays at p0.
        const float span = row.uGrids > 1 ? float(row.uGrids - 1) : 1.0f;
        for (int i = 0; i < row.uGrids; i++) {
            ChainSkeltonFixPoint& f = fix[i];
            f = ChainSkeltonFixPoint{};
            f.skel = -1;
            f.vLen = vLen;
            for (int k = 0; k < 3; k++) f.point[k] = p0[k] + (p1[k] - p0[k]) * float(i) / span;
            f.point[3] = 1.0f;
            f.point2[3] = 1.0f;
        }
    } else {
        // One node per link: ten points down the strip need nine nodes.
        if (!giveNodes(d, row.vGrids - 1)) return nullptr;
        for (int i = 0; i < row.uGrids; i++) {
            ChainSkeltonFixPoint& f = fix[i];
            f = ChainSkeltonFixPoint{};
            f.skel = -1;
            f.vLen = vLen;
            // All strands share the same two ends. The second is stored for both strip types, but
            // only FLAG_STRIP_FIXED makes FlagGeo pass 1 as its last argument.
            std::memcpy(f.point, p0, sizeof p0);
            std::memcpy(f.point2, p1, sizeof p1);
        }
    }
    // The name points into the constant layout table, so it outlives the grid that refers to it.
    const bool named = row.type == FLAG_SHEET && std::strcmp(row.texName, "NULL") != 0;
    grid[0] = {row.uGrids, uLen, row.vGrids, 0, fix, named ? row.texName : nullptr, row.mass};
    grid[1] = {-1, 0.0f, 0, 0, nullptr, nullptr, 0.0f};
    // The grid must live as long as the record: FlagGeo passes it on at each step and FlagDL reads
    // vGrids from it.
    ext->gridInfo = grid;
    ext->clothes = InitClothes(grid);
    // The decision taken from collisionHead is already in the record, so clearing the object's own
    // flag does not change what FlagGeo passes.
    d->enableCollision = 0;
    if (d->rts) {
        std::memset(d->rts[0].translate, 0, sizeof d->rts[0].translate);
        std::memset(d->rts[0].rotate, 0, sizeof d->rts[0].rotate);
        d->rts[0].scale[0] = d->rts[0].scale[1] = d->rts[0].scale[2] = 1.0f;
    }
    SetIdentityQuaternion(d->animation.geoInfo.rootQ);
    return ext;
}

// Steps the cloth under the current root matrix, using the vertices that FlagDL later draws. While
// the parent is inactive it returns before touching them.
void FlagGeo(GObj* gObj) {
    FlagExtGeo* ext = extOf(gObj);
    if (!ext || !ext->clothes || ext->clothes->nbClothes < 1 || !parentAllows(gObj)) return;
    debug_SetBar("FLAG", 0x80ff8080u, QR_MODULE, __LINE__);
    alignas(16) quvZoq0FMATRIX m;
    rootMatrix(m, gObj->d.dobj);
    ClothElem& c = ext->clothes->clothes[0];
    GetClothAnimation(c.verts, c.velos, nullptr, m, ext->gridInfo, ext->enableCollision,
                      ext->enableCollision ? gObj : nullptr, ext->type == FLAG_STRIP_FIXED ? 1 : 0);
    debug_SetBar("FLAG", 0x80ff8080u, QR_MODULE, __LINE__);
}

void FlagDL(GObj* gObj) {
    FlagExtGeo* ext = extOf(gObj);
    if (!ext || !ext->clothes || ext->clothes->nbClothes < 1 || !parentAllows(gObj)) return;
    DObj* d = gObj->d.dobj;
    ClothElem& c = ext->clothes->clothes[0];
    if (ext->type == FLAG_SHEET) {
        light_MakeLightMatrix(d, 0);
        if (!d->light) return;
        DispClothMesh(&c, d->light->color, d->light->vector);
        return;
    }
    // The strip: node i - 1 at vertex i - 1, turned from the previous link's direction onto the
    // direction to vertex i.
    const int n = ext->gridInfo->vGrids;
    // Only the first strand shapes the strip's model; further strands are not read here.
    const quvZoq0FVECTOR* v = c.verts[0];
    // With the identity rotation, a link is taken to point along +y.
    alignas(16) float last[4] = {0, 1, 0, 0};
    Quaternion q;
    SetIdentityQuaternion(q);
    for (int i = 1; i < n && i - 1 < d->matrixnum; i++) {
        alignas(16) float dir[4] = {v[i][0] - v[i - 1][0], v[i][1] - v[i - 1][1], v[i][2] - v[i - 1][2],
                                    0.0f};
        _NormalizeVector(dir, dir);
        // Two coinciding vertices give no direction, so the node reuses the previous rotation and
        // last stays valid for the next link.
        if (dir[0] != 0.0f || dir[1] != 0.0f || dir[2] != 0.0f) {
            Quaternion dq, nq;
            // Each turn is added to the rotation so far, carrying the orientation down the strip.
            // If the first link points along +y and the second along +x, the first adds no turn
            // and the second a quarter turn.
            GetDifferencialQuaternionWithNoRegularize(dq, dir, last);
            RegularizeQuaternion(dq);
            MultiQuaternion(nq, dq, q);
            CopyQuaternion(q, nq);
            std::memcpy(last, dir, sizeof dir);
        }
        CopyQuaternion(d->quaternion[i - 1], q);
        // The vertex serves directly as the node's position; no root matrix is applied again,
        // since FlagGeo already gave it to the cloth step.
        GetMatrixFromQuaternionPos(d->matrix[i - 1], q, v[i - 1]);
    }
    w4n_DispZOQ1Multi(gObj);
}

// Both parameters are ignored. The static grid must be filled before InitClothes reads it.
void* InitClothTestGeo(GObj*, SObjSimpleSetting*) {
    auto* data =
        static_cast<ClothTestData*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(ClothTestData)), 16));
    if (!data) return nullptr;
    initClothTestGrid();
    data->clothes = InitClothes(clothTestGrid);
    return data;
}

void ClothTestGeo(GObj*) {}
void ClothTestDL(GObj*) {}
