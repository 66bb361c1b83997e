/*
 * Builds, steps and draws a hanging strand on top of the chain solver. Initialising turns a
 * placement into a strand definition and gives the display object one matrix per link; the step
 * solves the strand from its parent's node and reports the boy's reach; drawing rewrites the link
 * matrices from the solved vertices. They share the record kept in extGeo, so the initialiser must
 * have run first, and without a record the rest have no effect or give a neutral answer.
 */
#include "src/object/rope.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/object/hang_chain.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/w4n.hpp"

#include <cstdio>
#include <cstring>

namespace {

// The definition each rope copies; row 0 is then overwritten from the placement.
constexpr ChainGridInfo kRopeGridInfo[2] = {
    {55, {-1, 20.0f, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}, 10.0f},
    {-1, {-1, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}, 0.0f},
};

constexpr char kNoWallLine[] =
    "\033[33m鎖の上の壁を見付けることができません。\n方向が間違っているか、壁が無いところに置いていませんか?"
    "\033[m\n";

RopeExtGeo* ext(GObj* gop) {
    return gop && gop->d.dobj ? static_cast<RopeExtGeo*>(gop->d.dobj->extGeo) : nullptr;
}

// A count of 0 or less still takes one element. No constructor runs, so the caller must fill each
// element before use.
template <class T> T* takeArray(int n) {
    return static_cast<T*>(iosMallocAlign(ios_partition_tolv, int(sizeof(T)) * (n > 0 ? n : 1), 16));
}

void freeIf(void* p) {
    if (p) iosFree(p);
}

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

} // namespace

// May be called again on one object: the old arrays are released first, so they must be null or
// come from the ios allocator.
void nodeRecords(DObj* d, int n) {
    freeIf(d->matrix);
    freeIf(d->quaternion);
    freeIf(d->rts);
    d->matrix = takeArray<float[4][4]>(n);
    d->quaternion = takeArray<float[4]>(n);
    d->rts = takeArray<ObjDat>(n);
    for (int i = 0; i < n; i++) {
        std::memcpy(d->matrix[i], InitialMatrix, sizeof(quvZoq0FMATRIX));
        set4(d->quaternion[i], 0, 0, 0, 1);
        ObjDat& r = d->rts[i];
        r = ObjDat{};
        set4(r.scale, 1, 1, 1, 1);
        r.dissolvescale = 1.0f;
        set4(r.cameraparentpos, 0, 0, 0, 1);
    }
    d->matrixnum = n;
    d->objType = 2;
}

// The matrix stays pushed for the caller to adjust and copy, and the caller must pop it. Starting
// from the identity keeps the frame independent of what the drive held before.
void pushLinkFrame(const float* a, const float* b) {
    int16_t ax = 0, az = 0;
    MatrixDrive_GetTurnYAngleXZ(&ax, &az, b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    MatrixDrive_TransMatrix(b[0], b[1], b[2]);
    MatrixDrive_RotMatrixX(-ax);
    MatrixDrive_RotMatrixZ(-az);
}

void* InitRopeGeo(GObj* gop, SObjSimpleSetting* geo) {
    auto* r = static_cast<RopeExtGeo*>(iosMalloc(ios_partition_marvolt, int(sizeof(RopeExtGeo))));
    auto* def =
        static_cast<ChainGridInfo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof kRopeGridInfo), 16));
    std::memcpy(def, kRopeGridInfo, sizeof kRopeGridInfo);
    // The placement's scale is not a size here: x is the weight, y the strand's length and z the
    // link length. With y 300 and z 20 the strand gets 15 nodes and so 14 links.
    ChainGridInfo& row = def[0];
    std::memcpy(row.fixPoint.point, geo->pos, sizeof row.fixPoint.point);
    row.fixPoint.vLen = geo->scale[2];
    row.weight = geo->scale[0];
    // A link length of 0 or less, or a strand of fewer than two nodes, is too short to hang.
    row.grids = geo->scale[2] > 0.0f ? int(geo->scale[1] / geo->scale[2]) : 0;
    if (row.grids < 2) {
        std::printf("ロープの長さが短すぎます。表のscale-yを変更してください。\n");
        std::fflush(stdout);
        debug_assertMessage(QR_MODULE, __LINE__, "InitRopeGeo: rope too short");
    }
    r->upperWallClimbable = 0;
    r->upperWallColInfo = InitialColInfo;
    // A nonzero x angle is a switch, not a rotation: it asks for a search for the wall. The probe
    // is a 20-unit segment along the yawed z axis through the point at y + 10; with a yaw of 0 it
    // runs from z - 10 to z + 10.
    if (geo->angles[0] != 0.0f) {
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
        MatrixDrive_TransMatrix(geo->pos[0], geo->pos[1] + 10.0f, geo->pos[2]);
        MatrixDrive_RotMatrixY(int(geo->angles[1] * 10430.378f));
        const quvZoq0FVECTOR a = {0, 0, -10, 1}, b = {0, 0, 10, 1};
        ClipInfo ci{};
        _ApplyMatrix(ci.src, MatrixDrive_GetMatrix(), a);
        _ApplyMatrix(ci.dst, MatrixDrive_GetMatrix(), b);
        MatrixDrive_PopMatrix();
        ci.exceptCol = InitialColInfo;
        ClipW(&ci);
        if (!ci.wcl) {
            std::printf("%s", kNoWallLine);
            debug_assertMessage(QR_MODULE, __LINE__, "InitRopeGeo: no wall above the rope");
        }
        r->upperWallColInfo = CollisionInfo{ci.wallObj, ci.wcl};
        r->upperWallClimbable = 1;
    }
    if (DObj* d = gop ? gop->d.dobj : nullptr) {
        // One record per link, not per node, to match the way the drawing fills them.
        nodeRecords(d, row.grids - 1);
        set4(d->rts[0].rotate, 0, 0, 0, 0);
        set4(d->rts[0].scale, 1, 1, 1, 1);
    }
    r->chainInfo = InitChains(def);
    return r;
}

void ropeGeo(GObj* gop) {
    RopeExtGeo* r = ext(gop);
    if (!r) return;
    quvZoq0FMATRIX m;
    std::memcpy(m, InitialMatrix, sizeof m);
    const ObjectPointer& p = gop->d.dobj->parent;
    if (p.gObj && p.gObj->d.dobj && p.gObj->d.dobj->matrix && p.matID >= 0 &&
        p.matID < p.gObj->d.dobj->matrixnum)
        std::memcpy(m, p.gObj->d.dobj->matrix[p.matID], sizeof m);
    GetChainAnimation(r->chainInfo, nullptr, &m);
}

void RopeGeo(GObj* gop) {
    debug_SetBar("ROPE", 0x80ff8080, QR_MODULE, __LINE__);
    // Solved first, so that the reach test below sees this step's vertices.
    ropeGeo(gop);
    RopeExtGeo* r = ext(gop);
    GObj* boy = boyGObj;
    if (!r || !boy || !boy->d.dobj) return;
    alignas(16) float root[4];
    GetRootPosition(boy, root);
    const float d = GetChainCollision(r->chainInfo, root, 200.0f);
    // Written only on a hit: with 0 or less the boy keeps the value he had, so nothing is cleared
    // here.
    if (d > 0.0f) boy->d.dobj->animation.stateInfo.ropeHangablePos = d;
}

void RopeDL(GObj* gop) {
    RopeExtGeo* r = ext(gop);
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!r || !d || !d->matrix) return;
    w4n_SetDefaultEnviroment();
    int m = 0;
    for (int s = 0; s < r->chainInfo->nbChains; s++) {
        const ChainElem& e = r->chainInfo->chains[s];
        // m runs on across strands while j restarts, so the links fill the matrices without gaps:
        // a strand of 3 nodes fills two. The matrixnum test stops further links from writing past
        // the array.
        for (int j = 1; j < e.grids && m < d->matrixnum; j++, m++) {
            pushLinkFrame(e.verts[j - 1], e.verts[j]);
            // Half a turn about x points the link's y axis back from this node to the one before
            // it.
            MatrixDrive_RotMatrixX(-32768);
            MatrixDrive_ScaleMatrix(1.0f, 1.0f, 1.0f);
            std::memcpy(d->matrix[m], MatrixDrive_GetMatrix(), sizeof(quvZoq0FMATRIX));
            MatrixDrive_PopMatrix();
        }
    }
    // The link model's one object under every node matrix.
    if (d->polygon)
        for (int i = 0; i < m; i++) reg_DispObj2(d, i);
    TestDispChainAnimation(r->chainInfo);
}

void SetRopeFixPoint(GObj* gop, const quvZoq0FVECTOR point, int) {
    RopeExtGeo* r = ext(gop);
    if (!r) return;
    float* p = r->chainInfo->info[0].fixPoint.point;
    set4(p, point[0], point[1], point[2], 1.0f);
}

void HoldRope(GObj* rope, GObj* chara, float ropePos) {
    std::printf("HOLD ROPE\n");
    RopeExtGeo* r = ext(rope);
    if (!r || !chara || !chara->d.dobj || r->chainInfo->nbChains < 1) return;
    ChainElem* e = &r->chainInfo->chains[0];
    const int n = int(GetChainNodeID(&r->chainInfo->info[0], ropePos));
    // Both weights hang on the same node and start with the character's root movement and
    // position. The first is then shifted by -100 in y, so with a root y of 0 they start at -100
    // and 0.
    const int w1 = SetChainExtendedWeight(e, n, 0.0f, 100.0f);
    const int w2 = SetChainExtendedWeight(e, n, 100.0f, 300.0f);
    alignas(16) float root[4];
    GetRootPosition(chara, root);
    MotionGeoInfo& g = chara->d.dobj->animation.geoInfo;
    // A weight whose slot was refused is not set up.
    for (int w : {w1, w2}) {
        if (w < 0) continue;
        ChainExtendedWeight& x = e->exWeights[w];
        std::memcpy(x.vel, g.rootVec, sizeof x.vel);
        std::memcpy(x.basePos, root, sizeof x.basePos);
        std::memcpy(x.weightPos, root, sizeof x.weightPos);
    }
    if (w1 >= 0) {
        e->exWeights[w1].basePos[1] -= 100.0f;
        e->exWeights[w1].weightPos[1] -= 100.0f;
    }
    // Cleared only after the copies above; done earlier, the weights would start with no velocity.
    set4(g.rootVec, 0, 0, 0, 0);
}

void ReleaseRope(GObj*, GObj*) {}

int CheckRopeUpperWallClimbable(const quvZoq0FVECTOR, GObj* rope) {
    RopeExtGeo* r = ext(rope);
    return r ? r->upperWallClimbable : 0;
}

void GetRopeNodePosition(GObj* rope, int node, quvZoq0FVECTOR out) {
    RopeExtGeo* r = ext(rope);
    set4(out, 0, 0, 0, 1);
    if (!r || r->chainInfo->nbChains < 1 || r->chainInfo->chains[0].grids < 1) return;
    const ChainElem& e = r->chainInfo->chains[0];
    node = node < 0 ? 0 : node >= e.grids ? e.grids - 1 : node;
    std::memcpy(out, e.verts[node], sizeof(quvZoq0FVECTOR));
}

void* InitRopeFixGeo(GObj*, SObjSimpleSetting*) {
    return nullptr;
}

void RopeFixGeo(GObj* gop) {
    // Repeated on every call, so a chain created after the anchor is still picked up.
    if (GObj* chain = isysGObjSearchFromObjKindID_begin(OBJKIND_CHAIN)) SetChainParentGObj(chain, gop);
}

void RopeFixDL(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || !d->enableCollision) return;
    w4n_SetDefaultEnviroment();
    w4n_DispZOQ1DObjMulti(d);
}
