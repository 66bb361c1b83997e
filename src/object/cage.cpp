/*
 * Swings a cage on a chain and lets neighbouring objects hang from or steer it, and keeps candle
 * flames attached to their holder. The init call builds the cage's record with a two-point chain
 * and two weights, the top and bottom of the body. Each step then adds wind, runs the chain,
 * pushes back a large tilt and writes the node matrices that the draw call reads. Riders and the
 * anchor carrier act through that same record, by changing the weights' velocities or the chain's
 * fixed point, so their effect appears when the chain next runs. Candles pair each flame with a
 * particle slot and a serial, which must both match before the effect is touched.
 */
#include "src/object/cage.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/accessary_table.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/wind.hpp"
#include "src/object/particle.hpp"
#include "src/object/rope.hpp"
#include "src/render/dobj.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kCageStrandWeight = 5000.0f;
// A full turn is 65536 units, so angles fit an int16_t and wrap there by themselves.
constexpr float kAngleUnits = 10430.378f; // per radian
constexpr int kTiltPush = 3641;           // about 20 degrees
constexpr float kTiltScale = 3640.0f;     // the push per angle unit of tilt
constexpr float kHoldBelowTop = 50.0f, kHoldAboveBottom = 150.0f;
constexpr float kRiderHeight = 250.0f, kRiderRate = 0.06f;
constexpr float kIdentityQ[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Y grows downward here, so -40 puts the flame above its node.
constexpr float kFlameOffset[4] = {0.0f, -40.0f, 0.0f, 1.0f};

CageExtGeo* ext(GObj* gObj) {
    return const_cast<CageExtGeo*>(cageExtGeo(gObj));
}

// Accepts a null record and an id of -1, so callers can pass both straight through and test just
// the returned pointer.
ChainExtendedWeight* weightOf(CageExtGeo* c, int id) {
    if (!c || !c->chainInfo || c->chainInfo->nbChains < 1 || id < 0 || id >= kChainExWeights) return nullptr;
    return &c->chainInfo->chains[0].exWeights[id];
}

void addXYZ(float* v, const float* d, float s) {
    for (int k = 0; k < 3; k++) v[k] += d[k] * s;
}

// The chain's links: from the lower vertex up, a link every chainLength, each turned a half turn.
void placeLinks(CageExtGeo* c) {
    // This check must stay ahead of pushLinkFrame, since the pop at the end of the function
    // balances the matrix that call leaves on the stack.
    DObj* links = c->chainObj;
    const ChainElem& e = c->chainInfo->chains[0];
    if (!links || !links->matrix || e.grids < 2) return;
    pushLinkFrame(e.verts[0], e.verts[1]);
    // With a link length of 100 the first link sits at -30 along the strand's frame, the next at
    // -130, then -230.
    MatrixDrive_TransMatrix(0.0f, -(c->chainLength * 0.5f - 20.0f), 0.0f);
    // Bounded by both counts, because the link count comes from the placement and the matrix count
    // from the model.
    for (int i = 0; i < c->nbChainGrids && i < links->matrixnum; i++) {
        // The half turn is confined to this push and pop; left in the frame, it would reverse the
        // direction of the next step along the chain.
        MatrixDrive_PushMatrix();
        MatrixDrive_RotMatrixX(-32768);
        std::memcpy(links->matrix[i], MatrixDrive_GetMatrix(), sizeof(quvZoq0FMATRIX));
        MatrixDrive_PopMatrix();
        MatrixDrive_TransMatrix(0.0f, -c->chainLength, 0.0f);
    }
    MatrixDrive_PopMatrix();
}

// The cage node: tilted from the vertical toward dir, turned by its yaw and its carrier's turn,
// at the top weight.
void placeCage(GObj* gObj, const CageExtGeo* c, const float* dir, const float* top) {
    DObj* d = gObj->d.dobj;
    if (!d->matrix || d->matrixnum < 1) return;
    alignas(16) Quaternion tilt, yaw, q, out;
    SetIdentityQuaternion(tilt);
    // The axis is horizontal and at right angles to the lean. A body hanging straight has no such
    // axis, so the identity set above stays. c->tilt must already belong to the same step as dir.
    if (dir[0] != 0.0f || dir[2] != 0.0f) SetQuaternionByAxisRotate(tilt, c->tilt, -dir[2], 0.0f, dir[0]);
    SetIdentityQuaternion(yaw);
    RotQuaternionY(yaw, c->rotY);
    MultiQuaternion(q, tilt, yaw);
    MultiQuaternion(out, q, c->parentQ);
    alignas(16) float pos[4] = {top[0], top[1], top[2], 1.0f};
    GetMatrixFromQuaternionPos(d->matrix[0], out, pos);
    if (d->quaternion) CopyQuaternion(d->quaternion[0], out);
}

bool hasNodes(const GObj* gObj, int n) {
    return gObj && gObj->d.dobj && gObj->d.dobj->matrix && gObj->d.dobj->matrixnum >= n;
}

bool collisionOn(const GObj* gObj) {
    return gObj && gObj->d.dobj && gObj->d.dobj->enableCollision;
}

void drawModel(GObj* gObj) {
    if (!collisionOn(gObj)) return;
    w4n_SetDefaultEnviroment();
    w4n_DispZOQ1DObjMulti(gObj->d.dobj);
}

CandleExtGeo* candleExt(GObj* gObj) {
    return const_cast<CandleExtGeo*>(candleExtGeo(gObj));
}

// A slot can be taken over by another effect once this one ends. Comparing the serial kept at the
// start tells the two apart, and the slot test comes first so that -1 is never looked up.
bool flameRuns(const CandleFlame& f) {
    return !f.deleted && f.slot >= 0 && ParticleEffectSerial(f.slot) == f.serial;
}

} // namespace

int CageTiltPush(ChainExtendedWeight* w0, ChainExtendedWeight* w1, float* dir) {
    alignas(16) float v[4] = {w1->weightPos[0] - w0->weightPos[0], w1->weightPos[1] - w0->weightPos[1],
                              w1->weightPos[2] - w0->weightPos[2], 0.0f};
    _NormalizeVector(dir, v);
    const float xz = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    // Measured from straight down: 0 when the bottom hangs below the top, about 16384 when the
    // body lies level, more when it is upside down.
    const int tilt = int(std::atan2(xz, dir[1]) * kAngleUnits);
    if (tilt >= kTiltPush) {
        // The push starts at about full strength, not from 0: s is 1.0 at 3641 and 2.0 at 7280
        // (about 40 degrees), where the horizontal part of dir, 0.64, gives a push of about 1.29.
        const float s = float(tilt) / kTiltScale;
        const float push[3] = {dir[0] * s, 0.0f, dir[2] * s};
        // The bottom is pushed back against the lean and the top toward it, so the pair turns
        // upright without being shifted sideways as a whole by equal velocities.
        addXYZ(w1->vel, push, -1.0f);
        addXYZ(w0->vel, push, 1.0f);
    }
    return tilt;
}

const CageExtGeo* cageExtGeo(const GObj* gObj) {
    if (!gObj || gObj->kind != OBJKIND_CAGE || !gObj->d.dobj) return nullptr;
    return static_cast<const CageExtGeo*>(gObj->d.dobj->extGeo);
}

void* InitCageGeo(GObj* gObj, SObjSimpleSetting* geo) {
    auto* c = static_cast<CageExtGeo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(CageExtGeo)), 16));
    auto* def = static_cast<ChainGridInfo*>(
        iosMallocAlign(ios_partition_marvolt, int(2 * sizeof(ChainGridInfo)), 16));
    if (!c || !def) {
        std::printf("InitCageGeo: no memory for the record\n");
        return nullptr;
    }
    *c = CageExtGeo{};
    DObj* d = gObj->d.dobj;
    const Accessary_s& a = accessaryRow(d->accessaryID);
    // Without the hook both pointers stay null from the cleared record, and the code that places
    // and draws the links and door tests for that.
    if (stageAnimHooks.initDObj) {
        c->chainObj = stageAnimHooks.initDObj(a.parts_number[0], geo);
        c->cageDoor = stageAnimHooks.initDObj(a.parts_number[1], geo);
    }
    SetIdentityQuaternion(c->parentQ);
    // The placement's scales carry the chain's numbers: scale[0] is the cage weight, scale[1] the
    // whole chain length and scale[2] the length of one link.
    def[0] = ChainGridInfo{
        2, {-1, geo->scale[1], {geo->pos[0], geo->pos[1], geo->pos[2], 1.0f}, {}}, kCageStrandWeight};
    def[1] = ChainGridInfo{-1, {-1, 0.0f, {}, {}}, 0.0f};
    c->chainInfo = InitChains(def);
    ChainElem* e = &c->chainInfo->chains[0];
    // Both weights belong to grid point 1, the chain's lower end; the second is set one cage
    // height further on, so the two span the body.
    c->wID0 = SetChainExtendedWeight(e, 1, 0.0f, kCageTopWeight);
    c->wID1 = SetChainExtendedWeight(e, 1, kCageHeight, kCageBottomWeight);
    c->chainLength = geo->scale[2];
    c->cageWeight = geo->scale[0];
    // A link length or a weight of 0 or less would divide by nothing: no links, no rider push.
    if (c->chainLength > 0.0f) {
        // Rounds down: a chain of 1000 with links of 120 gets 8 links, and HotInitCageGeo then
        // hangs the cage at 960.
        c->nbChainGrids = int(geo->scale[1] / c->chainLength);
    } else {
        std::printf("InitCageGeo: link length %.1f: the chain draws no links\n", double(c->chainLength));
        c->nbChainGrids = 0;
    }
    if (c->nbChainGrids < 0) c->nbChainGrids = 0;
    // Written as a negated comparison so that a NaN weight is reported too; CageRideFunc uses the
    // same test.
    if (!(c->cageWeight > 0.0f))
        std::printf("InitCageGeo: cage weight %.1f: riders do not move the cage\n", double(c->cageWeight));
    // Converted to int first, then cut to 16 bits, so an angle past half a turn wraps to the same
    // direction: about -49152 becomes about 16384.
    c->rotY = int16_t(int(-geo->angles[1] * kAngleUnits));
    c->velFriction = 1.0f;
    c->chainEnable = 1;
    // The placement's scales are the chain's numbers, not the models' size.
    for (DObj* o : {d, c->cageDoor})
        if (o && o->rts)
            for (int i = 0; i < o->matrixnum; i++)
                o->rts[i].scale[0] = o->rts[i].scale[1] = o->rts[i].scale[2] = 1.0f;
    if (c->chainObj) nodeRecords(c->chainObj, c->nbChainGrids);
    d->animation.colFunc = CageRideFunc;
    return c;
}

void CageGeo(GObj* gObj) {
    CageExtGeo* c = ext(gObj);
    ChainExtendedWeight* w0 = weightOf(c, c ? c->wID0 : -1);
    ChainExtendedWeight* w1 = weightOf(c, c ? c->wID1 : -1);
    if (!w0 || !w1) return;
    if (const float* wind = GetWindVector(nullptr, w0->weightPos)) addXYZ(w0->vel, wind, 1.0f / w0->weight);
    // The bottom takes ten times the wind factor. With weights of 600 and 1400 that is about
    // 0.0071 against 0.0017 at the top, so wind tilts the cage as well as carrying it.
    if (const float* wind = GetWindVector(nullptr, w1->weightPos)) addXYZ(w1->vel, wind, 10.0f / w1->weight);
    quvZoq0FMATRIX m;
    std::memcpy(m, InitialMatrix, sizeof m);
    // Runs before the tilt is measured, so tilt and matrices describe the new weight positions.
    // The push and the friction below change velocities that the next run takes up.
    GetChainAnimation(c->chainInfo, nullptr, &m);
    alignas(16) float dir[4];
    c->tilt = CageTiltPush(w0, w1, dir);
    // Friction comes after the push, so it damps this step's push as well.
    for (int k = 0; k < 3; k++) {
        w0->vel[k] *= c->velFriction;
        w1->vel[k] *= c->velFriction;
    }
    placeCage(gObj, c, dir, w0->weightPos);
    placeLinks(c);
}

void CageDL(GObj* gObj) {
    CageExtGeo* c = ext(gObj);
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!c || !d || !d->matrix) return;
    w4n_SetDefaultEnviroment();
    w4n_DispZOQ1DObj(d);
    if (DObj* door = c->cageDoor; door && door->matrix && door->matrixnum > 0) {
        // The door has no motion of its own; it borrows the cage's matrix at each draw.
        std::memcpy(door->matrix[0], d->matrix[0], sizeof(quvZoq0FMATRIX));
        w4n_DispZOQ1DObj(door);
    }
    if (DObj* links = c->chainObj; links && links->polygon)
        for (int i = 0; i < c->nbChainGrids && i < links->matrixnum; i++) reg_DispObj2(links, i);
}

// Puts the cage at rest, hanging straight below its current anchor, which may have been moved
// since the placement. Node matrices are not rebuilt here; they follow at the next CageGeo.
void HotInitCageGeo(GObj* gObj) {
    CageExtGeo* c = ext(gObj);
    ChainExtendedWeight* w0 = weightOf(c, c ? c->wID0 : -1);
    ChainExtendedWeight* w1 = weightOf(c, c ? c->wID1 : -1);
    if (!w0 || !w1) return;
    ChainElem& e = c->chainInfo->chains[0];
    const float* anchor = c->chainInfo->info[0].fixPoint.point;
    InitChainVelocity(c->chainInfo);
    for (ChainExtendedWeight* w : {w0, w1}) {
        for (int k = 0; k < 3; k++) w->vel[k] = 0.0f;
        std::memcpy(w->basePos, anchor, sizeof w->basePos);
        std::memcpy(w->weightPos, anchor, sizeof w->weightPos);
    }
    for (int i = 0; i < e.grids; i++) std::memcpy(e.verts[i], anchor, sizeof e.verts[i]);
    // With 8 links of 100 the drop is 800: the lower vertex and the top weight land 800 below the
    // anchor and the bottom weight 1300 below. Both base positions stay at 800, since the base is
    // the chain's end and not the weight itself.
    const float drop = c->chainLength * float(c->nbChainGrids);
    e.verts[e.grids - 1][1] += drop;
    w0->basePos[1] += drop, w0->weightPos[1] += drop;
    w1->basePos[1] += drop, w1->weightPos[1] += drop + kCageHeight;
    c->tilt = 0;
}

void StabilizeAllLayoutedCage() {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_CAGE); o;
         o = isysGObjSearchFromObjKindID_next(o))
        HotInitCageGeo(o);
}

void SetCageVelocityFriction(GObj* gObj, float f) {
    if (CageExtGeo* c = ext(gObj)) c->velFriction = f;
}

// Moves the anchor without touching the weights or velocities, so the cage is dragged along by the
// chain. The rotation reaches the drawn cage through parentQ alone.
void SetCageFixGeometry(GObj* gObj, const float* pos, const float* q) {
    CageExtGeo* c = ext(gObj);
    if (!c) return;
    float* p = c->chainInfo->info[0].fixPoint.point;
    p[0] = pos[0], p[1] = pos[1], p[2] = pos[2], p[3] = 1.0f;
    CopyQuaternion(c->parentQ, q);
}

// On a straight chain of 1000 the points lie 50 and 850 below the top. They are written even when
// the returned flag is 0, but left untouched when there is no cage record.
int GetCageChainPoint(float* p0, float* p1, GObj* gObj) {
    CageExtGeo* c = ext(gObj);
    if (!c || c->chainInfo->nbChains < 1) return 0;
    const ChainElem& e = c->chainInfo->chains[0];
    std::memcpy(p0, e.verts[0], sizeof(quvZoq0FVECTOR));
    std::memcpy(p1, e.verts[e.grids - 1], sizeof(quvZoq0FVECTOR));
    p0[1] += kHoldBelowTop;
    p1[1] -= kHoldAboveBottom;
    return kLater ? c->chainEnable : 1;
}

void SetCageChainEnable(GObj* gObj, int flag) {
    if (CageExtGeo* c = ext(gObj)) c->chainEnable = flag;
}

int CageRideFunc(ObjectPointer* objPtr, GObj* rider) {
    CageExtGeo* c = ext(objPtr ? objPtr->gObj : nullptr);
    ChainExtendedWeight* w0 = weightOf(c, c ? c->wID0 : -1);
    ChainExtendedWeight* w1 = weightOf(c, c ? c->wID1 : -1);
    if (!w0 || !w1 || !rider || !rider->d.dobj || !(c->cageWeight > 0.0f)) return 0;
    // The rider's root is held relative to the cage.
    const float* at = rider->d.dobj->animation.geoInfo.rootPos;
    alignas(16) float r[4] = {at[0], at[1] - kRiderHeight, at[2], 0.0f}, n[4];
    _NormalizeVector(n, r);
    const float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    // The length times the horizontal part of the unit vector is the horizontal distance, so the
    // rider's height cancels out and s is a fifth of that distance.
    const float s = len * std::sqrt(n[0] * n[0] + n[2] * n[2]) * 50.0f / kRiderHeight;
    r[1] = 0.0f;
    const float scale = std::fabs(s) * kRiderRate / c->cageWeight;
    // The offset is multiplied by a scale that itself grows with it, so the push rises with the
    // square of the distance. A rider 100 off centre on a cage of weight 10 gives a scale of 0.12
    // and a push of 12, toward the rider at the top and away at the bottom.
    addXYZ(w0->vel, r, scale);
    addXYZ(w1->vel, r, -scale);
    return 0;
}

void* InitCageFixGeo(GObj*, SObjSimpleSetting*) {
    return nullptr;
}

// Hands this node's position and rotation to the first cage found; further cages keep their own
// anchors.
void CageFixGeo(GObj* gObj) {
    GObj* cage = isysGObjSearchFromObjKindID_begin(OBJKIND_CAGE);
    if (!cage || !hasNodes(gObj, 1)) return;
    const DObj* d = gObj->d.dobj;
    alignas(16) Quaternion q;
    if (d->quaternion)
        CopyQuaternion(q, d->quaternion[0]);
    else
        SetIdentityQuaternion(q);
    SetCageFixGeometry(cage, d->matrix[0][3], q);
}

void CageFixDL(GObj* gObj) {
    drawModel(gObj);
}

void* InitChandelierGeo(GObj*, SObjSimpleSetting*) {
    return nullptr;
}

void ChandelierGeo(GObj* gObj) {
    GObj* rope = isysGObjSearchFromObjKindID_begin(OBJKIND_ROPE);
    if (!rope || !hasNodes(gObj, 1)) return;
    // The hanging point in the chandelier's own space, so it swings round with the node before it
    // becomes the rope's fixed point 0.
    alignas(16) const float at[4] = {0.0f, 50.0f, 250.0f, 1.0f};
    alignas(16) float p[4];
    _ApplyMatrix(p, gObj->d.dobj->matrix[0], at);
    SetRopeFixPoint(rope, p, 0);
}

void ChandelierDL(GObj* gObj) {
    drawModel(gObj);
}

const CandleExtGeo* candleExtGeo(const GObj* gObj) {
    if (!gObj || gObj->kind != OBJKIND_CANDLE || !gObj->d.dobj) return nullptr;
    return static_cast<const CandleExtGeo*>(gObj->d.dobj->extGeo);
}

void* InitCandleGeo(GObj* gObj, SObjSimpleSetting* geo) {
    const DObj* d = gObj->d.dobj;
    const bool nodes = hasNodes(gObj, 2);
    // One flame per node, but a model with fewer than two nodes gets a single flame at the
    // placement's position, which CandleGeo then never moves.
    const int n = nodes ? d->matrixnum : 1;
    // The record already holds one flame, so four nodes need room for three more.
    const int size = int(sizeof(CandleExtGeo) + sizeof(CandleFlame) * size_t(n - 1));
    auto* r = static_cast<CandleExtGeo*>(iosMalloc(ios_partition_marvolt, size));
    if (!r) {
        std::printf("InitCandleGeo: no memory for the record\n");
        return nullptr;
    }
    r->nbFlames = n;
    for (int i = 0; i < n; i++) {
        alignas(16) float p[4] = {geo->pos[0], geo->pos[1], geo->pos[2], 1.0f};
        if (nodes) _ApplyMatrix(p, d->matrix[i], kFlameOffset);
        CandleFlame& f = r->flame[i];
        f.slot = SetParticleEffectDefault(PARTICLE_CANDLE, p, kIdentityQ);
        f.serial = ParticleEffectSerial(f.slot);
        f.deleted = 0;
    }
    std::printf("\033[33mInitialize candle geometries.\033[m\n");
    return r;
}

void CandleGeo(GObj* gObj) {
    CandleExtGeo* r = candleExt(gObj);
    // Flames stop following while the model's collision flag is off, the same flag that stops
    // drawModel.
    if (!r || !collisionOn(gObj) || !hasNodes(gObj, 2)) return;
    const DObj* d = gObj->d.dobj;
    for (int i = 0; i < r->nbFlames && i < d->matrixnum; i++) {
        if (!flameRuns(r->flame[i])) continue;
        alignas(16) float p[4];
        _ApplyMatrix(p, d->matrix[i], kFlameOffset);
        SetParticleEffectGeometry(r->flame[i].slot, p, kIdentityQ);
    }
}

void CandleDL(GObj* gObj) {
    drawModel(gObj);
}

void _deleteLayoutedCandleParticleEffect(GObj* gObj) {
    CandleExtGeo* r = candleExt(gObj);
    if (!r) return;
    for (int i = 0; i < r->nbFlames; i++) {
        CandleFlame& f = r->flame[i];
        if (f.deleted) continue;
        // A flame that ended by itself is still marked below, but its slot is left alone, as
        // another effect may be using it. The mark makes a second call do nothing.
        if (flameRuns(f)) DeleteParticleEffect(f.slot);
        f.slot = -1;
        f.deleted = 1;
    }
}

void DeleteLayoutedCandleParticleEffect() {
    // Holders with fewer than two nodes are passed over, so their single flame stays.
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_CANDLE); o;
         o = isysGObjSearchFromObjKindID_next(o))
        if (hasNodes(o, 2)) _deleteLayoutedCandleParticleEffect(o);
}

int CandleLiveFlames(const GObj* gObj) {
    const CandleExtGeo* r = candleExtGeo(gObj);
    int n = 0;
    if (r)
        for (int i = 0; i < r->nbFlames; i++) n += flameRuns(r->flame[i]) ? 1 : 0;
    return n;
}
