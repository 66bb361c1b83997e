// The shadow creatures' bodies: design, particle cloud, per-frame geometry, drawing and hits.
#include "src/enemy/enemy_body.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "formats/skb.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/object/particle.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/prim.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

// Builds a creature's body record, then animates, draws and damages the body through it.
// InitEnemyGeo hangs the record on the DObj, and setEnemyObject turns a design id into scale,
// model and sprite cloud. After that EnemyGeo advances motion, footprints and eyes, and
// DisplayEnemy draws the result. The hit functions and the drawing share hitNodeFlag: a nonzero
// entry hides that node's sprites and keeps it from being hit again. Access goes through
// enemyExtGeo, so the record must be attached before the rest has any effect.
EnemyHooks enemyHooks;

namespace {

constexpr int kFocusFace = 35, kFocusEyeL = 36, kFocusEyeR = 37;
// A longer position list is cut to its first 80 entries.
constexpr int kMaxSprites = 80;
constexpr int kDeleteNodes = kLater ? 2 : 3;
// Both are squared lengths, compared with distSq without a square root: a reach of 100 units and a
// tip movement of 50.
constexpr float kHitRangeSq = 10000.0f, kTipMoveSq = 2500.0f;

// Creatures made in a row start at 0, 2, 4, 6, 8 and then 0 again. EnemyGeo steps each counter by
// one modulo 10, which keeps those offsets apart.
int colInfoPhase; // the collision-info phase of the next enemy made

DObj* dobjOf(GObj* gop) {
    return gop ? gop->d.dobj : nullptr;
}

// Taking the smaller count makes an index below it valid for both the skeleton and the matrices.
// Without matrices the answer is 0, so node loops do nothing.
int nodes(GObj* gop) {
    const DObj* d = dobjOf(gop);
    return d && d->matrix ? std::min(d->nbSkeltons, d->matrixnum) : 0;
}

int focusOf(const DObj* d, int node) {
    return d->skelton && node >= 0 && node < d->nbSkeltons ? d->skelton[node].focusLink : -1;
}

// The node of a named joint, -1 when the skeleton has none.
int focusNode(GObj* gop, int id) {
    const DObj* d = dobjOf(gop);
    return d && d->skelton && d->skelFocus ? GetSkeltonFocusNode(gop, id) : -1;
}

float distSq(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// Row 0 stands in for a missing record or an id outside the table, so the queries below can read a
// row without a test.
const EnemyKind_s& design(const EnemyExtGeo* e) {
    const int id = e && e->designID >= 0 && e->designID < kEnemyKindRows ? e->designID : 0;
    return enemyKind[id];
}

// A burst of `package` at pos whose z axis turns onto v.
void burst(int package, const float* pos, float vx, float vy, float vz) {
    int16_t a = 0, b = 0;
    MatrixDrive_GetTurnZAngleXY(&a, &b, vx, vy, vz);
    // The matrix stack serves as scratch space here. The push and the later pop must stay paired,
    // or the caller's current matrix is lost.
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_RotMatrixX(-a);
    MatrixDrive_RotMatrixY(-b);
    alignas(16) Quaternion q;
    GetQuaternionFromMatrix(q, reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_PopMatrix();
    alignas(16) const float p[4] = {pos[0], pos[1], pos[2], 1.0f};
    SetParticleEffect(package, p, q);
}

// Knocks node off with an ENEMYHIT burst oriented along (dx, dy, -dz) of dir.
void knockOff(GObj* gop, EnemyExtGeo* e, int node, const float* dir) {
    // Nothing is checked here: the caller must have tested the flag array, the node's range and
    // that the node is still present. A null dir becomes a zero vector.
    e->hitNodeFlag[node] = 1;
    const float* p = dobjOf(gop)->matrix[node][3];
    const float z[3] = {0, 0, 0};
    const float* v = dir ? dir : z;
    burst(PARTICLE_ENEMYHIT, p, v[0], v[1], -v[2]);
}

void setScale(DObj* d, const EnemyExtGeo* e, float s) {
    for (int i = 0; d->rts && i < e->nbObjDat; i++)
        d->rts[i].scale[0] = d->rts[i].scale[1] = d->rts[i].scale[2] = s;
}

} // namespace

// extGeo is an untyped pointer, so the cast holds only for these two kinds. A null result is how
// the other functions turn into no-ops for anything else.
EnemyExtGeo* enemyExtGeo(GObj* gop) {
    const DObj* d = dobjOf(gop);
    if (!d || (gop->kind != OBJKIND_ENEMY1 && gop->kind != OBJKIND_ENEMY_TEST)) return nullptr;
    return static_cast<EnemyExtGeo*>(d->extGeo);
}

// Only the first object's value counts, the same one SetEnemyDissolve writes. A body without
// object data reads as 0, which the drawing takes as solid.
float EnemyDissolve(GObj* gop) {
    const DObj* d = dobjOf(gop);
    return d && d->rts ? d->rts[0].dissolvevalue : 0.0f;
}

namespace {
const ObjLayout* layoutOf(GObj* gop) {
    if (!gop || gop->labelType != GOBJLABELTYPE_OBJECT) return nullptr;
    return objLayoutRow(gop->label);
}
} // namespace

// An enemy without a mother generator stands out in the world.
bool isEnemyActive(GObj* gop) {
    const ObjLayout* l = layoutOf(gop);
    return !l || ((l->rock || l->mother < 0) && !l->dead);
}

// Not the exact opposite of isEnemyActive: a row marked dead with a negative mother is neither
// active nor hidden.
bool isEnemyHyde(GObj* gop) {
    const ObjLayout* l = layoutOf(gop);
    return l && !l->rock && l->mother >= 0;
}

// The class comes from the current scale of the first object, so it follows whatever bodyScale
// setEnemyObject applied last.
int EnemySizeClass(GObj* gop) {
    const DObj* d = dobjOf(gop);
    if (!d || !d->rts) return GetEnemyType(1.0f, 1.0f, 1.0f);
    const float* s = d->rts[0].scale;
    return GetEnemyType(s[0], s[1], s[2]);
}

// ---- creation and design ----

void* InitEnemyGeo(GObj* gop, SObjSimpleSetting* geo) {
    DObj* d = dobjOf(gop);
    if (!d) return nullptr;
    auto* e = static_cast<EnemyExtGeo*>(
        iosMallocAlignDebug(ios_partition_marvolt, int(sizeof(EnemyExtGeo)), 16, "src/enemy", __LINE__));
    if (!e) {
        std::printf("InitEnemyGeo: no memory for the record\n");
        return nullptr;
    }
    *e = EnemyExtGeo{};
    // Must come before setEnemyObject, which fetches the record through enemyExtGeo and would
    // return 0 without applying anything.
    d->extGeo = e;
    // This count bounds the loop in setScale and the size of any model swapped in later.
    e->nbObjDat = d->polygon ? std::max(1, int(d->polygon->object_num)) : 1;
    if (!d->rts) {
        // A body without a model still keeps a scale and a dissolve value.
        d->rts = static_cast<ObjDat*>(iosMallocAlign(ios_partition_tolv, int(sizeof(ObjDat)), 16));
        if (d->rts) {
            d->rts[0] = ObjDat{};
            d->rts[0].scale[0] = d->rts[0].scale[1] = d->rts[0].scale[2] = d->rts[0].scale[3] = 1.0f;
            d->rts[0].dissolvescale = 1.0f;
            d->rts[0].cameraparentpos[3] = 1.0f;
        }
        e->nbObjDat = d->rts ? 1 : 0;
    }
    e->eyeInfo[0] = InitEnemyEye(10, 0, 10);
    e->eyeInfo[1] = InitEnemyEye(10, 0, 10);
    e->footPrint = InitEnemyFootPrint(6);
    // The same minimum of one is used by eachNode and nodeIn. The three bounds must change
    // together, or the flags are read past their end.
    const int n = std::max(1, d->nbSkeltons);
    e->hitNodeFlag =
        static_cast<int32_t*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(int32_t)) * n, 16));
    if (e->hitNodeFlag) std::fill(e->hitNodeFlag, e->hitNodeFlag + n, 0);
    e->footPrintEnable = kLater ? 1 : 0;
    e->id = geo ? geo->commonIntValue : 0;
    e->idCounter = 0;
    // The returned id is stored, not the requested one, because a random id ends up as a concrete
    // table row.
    e->designID = setEnemyObject(gop, e->id, &e->idCounter);
    if constexpr (kLater) e->bodyScale = enemyKind[e->designID].bodyScale;
    if (d->skelton && d->nbSkeltons > 0) {
        InitMotionOrient(gop, MOTORI_ENEMY_FIRST, MOTORI_ENEMY_END, MOTLIMIT_ENEMY_FIRST, MOTLIMIT_ENEMY_END,
                         MOT_ENEMY_STAND);
        const MotionLodTarget lod = {
            d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
        SetLodLevel(lod, 2);
    }
    MotionStateInfo& si = d->animation.stateInfo;
    si.colInfoCalcCounter = colInfoPhase;
    colInfoPhase = (colInfoPhase + 2) % 10;
    si.ikCalcFlag = 0;
    return e;
}

// Applies a design to the body and returns the row finally used; storing it in designID is left to
// the caller. The loop repeats because a random range may itself name another random id.
int setEnemyObject(GObj* gop, int id, int* idCounter) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    DObj* d = dobjOf(gop);
    if (!e || !d) return 0;
    while (id >= kRandomEnemyFirst) {
        const int k = id - kRandomEnemyFirst;
        // Compiled layout rows name only the ten ranges.
        if (k >= kRandomEnemyKindRows)
            debug_Assert("layout row %d: random enemy %d outside the %d ranges", int(gop->label), id,
                         kRandomEnemyKindRows);
        const RandomEnemyKind& r = randomEnemyKind[k];
        // The choice walks the range in order and end is exclusive. With start 10 and end 13,
        // successive calls read 10, 11, 12 and then 10 again. Each creature has its own counter,
        // starting at 0.
        const int index = r.start + *idCounter;
        std::printf("\033[36mRANDOMIZE COUNT: %d > RID: %d\033[m\n", *idCounter, index);
        if (++*idCounter >= r.end - r.start) *idCounter = 0;
        id = randomEnemyVariationKind[index];
    }
    if (id < 0 || id >= kEnemyKindRows)
        debug_Assert("layout row %d: enemy design %d outside the table", int(gop->label), id);
    const EnemyKind_s& row = enemyKind[id];
    // Has to precede setEnemyParticleObject, which derives the sprite size from this scale.
    setScale(d, e, row.bodyScale);
    e->bodyScale = row.bodyScale;
    if (row.polygonObject != ENEMY_NO_MODEL) {
        PObj* p = enemyHooks.pObjAddress ? enemyHooks.pObjAddress(row.polygonObject) : nullptr;
        // The object data was counted for the first model. A body with 5 objects accepts a model
        // of 4 but refuses one of 6 and keeps its present polygon.
        if (p && p->object_num > e->nbObjDat) {
            std::printf("setEnemyObject: model %d has %d objects, the body %d: not drawn\n",
                        row.polygonObject, int(p->object_num), e->nbObjDat);
            p = nullptr;
        }
        if (p) d->polygon = p;
        std::printf("%p\n", static_cast<void*>(p));
        // Switches on the model and eye pass in DisplayEnemy. A row with ENEMY_NO_MODEL leaves the
        // flag as it was.
        e->clusterDispFlag = 1;
    }
    if (row.particleObject != -1) setEnemyParticleObject(gop, row.particleObject);
    std::printf("\033[36mENEMY DESIGN ID: %d\033[m\n", id);
    return id;
}

// Gives each node with a position list its own sprite set. A repeated call deletes the old sets
// but reuses the two arrays, whose length was fixed when they were first allocated.
void setEnemyParticleObject(GObj* gop, int partDesignID) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    DObj* d = dobjOf(gop);
    if (!e || !d) return;
    const float* s = d->rts ? d->rts[0].scale : nullptr;
    // Works out as the mean scale times about 16: a uniform scale of 1 gives about 16, and 1.5
    // about 24.
    const float size = (s ? s[0] + s[1] + s[2] : 3.0f) * 32.0f * 0.33333f * 0.5f;
    const int n = nodes(gop);
    if (e->particle) {
        // The sets of the previous application go before the new ones are made.
        for (int i = 0; i < e->nbParticleNodes; i++) {
            prim_DeleteParticle(e->particle[i]);
            e->particle[i] = nullptr;
        }
    } else if (n > 0) {
        e->particle = static_cast<PARTICLEOBJECT**>(
            iosMallocAlign(ios_partition_marvolt, int(sizeof(PARTICLEOBJECT*)) * n, 16));
        e->partExistFlag =
            static_cast<int32_t*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(int32_t)) * n, 16));
        if (!e->particle || !e->partExistFlag) {
            // A null particle pointer marks the cloud as absent, which DisplayEnemy and later
            // calls test.
            e->particle = nullptr;
            return;
        }
        e->nbParticleNodes = n;
    }
    if (!e->particle) return;
    // Nodes without a list are skipped below, so they would otherwise keep stale or uninitialised
    // entries.
    std::fill(e->particle, e->particle + e->nbParticleNodes, nullptr);
    std::fill(e->partExistFlag, e->partExistFlag + e->nbParticleNodes, 0);
    for (int node = 0; node < e->nbParticleNodes; node++) {
        const float(*list)[4] = enemy_GetPositionTable(partDesignID, node);
        // The list ends at the first entry whose fourth value is -1 or lower. A null list, or one
        // that ends at once, leaves the node without sprites.
        int count = 0;
        while (list && list[count][3] > -1.0f) count++;
        if (count == 0) continue;
        e->partExistFlag[node] = 1;
        const int num = std::min(count, kMaxSprites);
        PARTICLEOBJECT* o = e->particle[node] =
            prim_InitParticle(num, size, 0.5f, 0.5f, 1, "enemy_sprite", 0);
        if (!o) {
            std::printf("敵兵のパーティクルのメモリを確保できません\n");
            debug_assertMessage("src/enemy", 151, "CAN'T ALLOCATE ENEMY'S PARTICLE MEMORY\n");
        }
        const int f = focusOf(d, node);
        const bool eye = f == kFocusEyeL || f == kFocusEyeR;
        for (int k = 0; k < num; k++) {
            // Picks one quarter of a two by two texture: 2 gives u 0.5, v 0 and 3 gives u 0.5, v
            // 0.5. Eye nodes use the fixed quarter at u 0.5, v 0.
            const int r = qr_rand() % 4;
            const float u = eye ? 0.5f : float(r / 2) * 0.5f, v = eye ? 0.0f : float(r % 2) * 0.5f;
            // Both packet buffers get the same data, so the cloud looks the same from either.
            for (PARTICLEPACKET* pac : {o->pac, o->pacb}) {
                std::memcpy(pac[k].xyzr, list[k], sizeof pac[k].xyzr);
                pac[k].uvca[0] = u, pac[k].uvca[1] = v, pac[k].uvca[2] = 128.0f, pac[k].uvca[3] = 64.0f;
            }
        }
    }
}

// Starts again from the requested id, not the resolved design: a random id moves on to its range's
// next entry, while a fixed one reapplies the same row. Nodes already knocked off stay off.
void RandomizeEnemy(GObj* gop) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    if (!e) return;
    if (DObj* d = dobjOf(gop); d->rts) d->rts[0].dissolvevalue = 0.0f;
    setEnemyObject(gop, e->id, &e->idCounter);
}

// ---- per frame ----

void EnemyGeo(GObj* gop) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    DObj* d = dobjOf(gop);
    if (!e || !d) return;
    MotionStateInfo& si = d->animation.stateInfo;
    si.ikCalcFlag = 0;
    si.colInfoCalcFlag = 2;
    si.wallHitCalcFlag = 0;
    // The flag was cleared just above, so only size class 3 runs with it set.
    if (EnemySizeClass(gop) == 3) si.ikCalcFlag = 1;
    // A negative tStart means no motion is in force. Motion, collision and new prints are then
    // skipped, but the eyes still follow the matrices.
    const bool moving = d->skelton && d->matrix && si.tStart >= 0;
    if (moving) {
        ExecMotionOrient(gop);
        // Both lengths grow with the body: a bodyScale of 1.5 gives 105 and 75.
        CylinderCollisionWithControlDynamics(gop, OBJKIND_ENEMY1, 0, e->bodyScale * 70.0f,
                                             e->bodyScale * 50.0f, 0.5f);
    }
    bool print = isEnemyActive(gop) && si.firstFieldContact;
    if constexpr (kLater)
        print = print && e->footPrintEnable && si.motionKind != MOT_ENEMY_NOFOOTPRINT1 &&
                si.motionKind != MOT_ENEMY_NOFOOTPRINT2;
    const int contact = d->animation.geoInfo.lastNodeID;
    if (print && moving && contact >= 0 && contact < d->matrixnum) {
        alignas(16) float at[4];
        // Projecting the node onto the plane last touched puts the print on the surface instead of
        // at joint height.
        GetProjectionOfPlane(at, &d->animation.geoInfo.lastPlane, d->matrix[contact][3]);
        at[3] = 1.0f;
        EntryEnemyFootPrint(e->footPrint, at);
    }
    // Runs even when no print was entered this frame, and before the early return for a body
    // without matrices.
    ExecEnemyFootPrints(e->footPrint);
    si.colInfoCalcCounter = (si.colInfoCalcCounter + 1) % 10;
    if (!d->matrix) return;
    const float* sc = d->rts ? d->rts[0].scale : nullptr;
    const float s = sc ? (sc[0] + sc[1] + sc[2]) / 3.0f : 1.0f;
    for (int i = 0; i < 2; i++) {
        const int node = focusNode(gop, i == 0 ? kFocusEyeL : kFocusEyeR);
        if (node < 0 || node >= d->matrixnum) continue;
        alignas(16) quvZoq0FMATRIX m;
        std::memcpy(m, d->matrix[node], sizeof m);
        // The eye sits 10 units along the node's local x axis. Only the translation row of the
        // copied matrix is replaced, so the eye keeps the node's orientation.
        alignas(16) const quvZoq0FVECTOR off = {10.0f, 0.0f, 0.0f, 1.0f};
        alignas(16) quvZoq0FVECTOR p;
        _ApplyMatrix(p, d->matrix[node], off);
        std::memcpy(m[3], p, sizeof p);
        UpdateEnemyEye(e->eyeInfo[i], m, s);
    }
}

void EnemyAI(GObj*) {}

// ---- drawing ----

void EnemyDL(GObj* gop) {
    // The hidden test is made only here; calling DisplayEnemy directly draws a hidden creature
    // too.
    if (isEnemyHyde(gop)) return;
    DisplayEnemy(gop);
}

void DisplayEnemy(GObj* gop) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    DObj* d = dobjOf(gop);
    if (!e || !d) return;
    if (e->clusterDispFlag) {
        if (d->polygon && d->matrix) {
            w4n_SetDefaultEnviroment();
            reg_DispEnemy(d);
        }
        // The comparison is exact, so the slightest dissolve already removes the eyes.
        if (EnemyDissolve(gop) == 0.0f)
            for (EnemyEye* eye : e->eyeInfo) DispEnemyEye(eye);
    }
    DispEnemyFootPrints(e->footPrint);
    if (e->particle) dispEnemyObject(gop);
}

void dispEnemyObject(GObj* gop) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    DObj* d = dobjOf(gop);
    if (!e || !d || !e->particle || !matrixptr) return;
    const int n = std::min(nodes(gop), e->nbParticleNodes);
    // z is indexed by node and only order is rearranged. Depths 30, 10, 20 turn the order 0, 1, 2
    // into 1, 2, 0.
    std::vector<int> order(size_t(std::max(n, 0)));
    std::vector<float> z(order.size());
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; i++) {
        alignas(16) quvZoq0FVECTOR v;
        alignas(16)
            const quvZoq0FVECTOR o = {d->matrix[i][3][0], d->matrix[i][3][1], d->matrix[i][3][2], 1.0f};
        _ApplyMatrix(v, matrixptr[WORLD_VIEW], o);
        z[size_t(i)] = v[2];
    }
    // Nearest first, by exchanges over all pairs.
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (z[size_t(order[size_t(j)])] < z[size_t(order[size_t(i)])])
                std::swap(order[size_t(i)], order[size_t(j)]);
    const bool solid = EnemyDissolve(gop) == 0.0f;
    for (int node : order) {
        if (e->hitNodeFlag[node] || !e->partExistFlag[node]) continue;
        const int f = focusOf(d, node);
        if (f == kFocusEyeL || f == kFocusEyeR) {
            // An eye node shows the eye effect in place of its sprites. Index 0 is the left eye,
            // as in EnemyGeo.
            if (solid) DispEnemyEye(e->eyeInfo[f == kFocusEyeL ? 0 : 1]);
            continue;
        }
        if (!e->particle[node]) continue;
        tqx_StartPacketPri(6);
        tqx_SetAlpha(1, 4, 128);
        tqx_EndPacket();
        alignas(16) quvZoq0FMATRIX ls;
        _MulMatrix(ls, matrixptr[WORLD_SCREEN], d->matrix[node]);
        prim_DispParticle(e->particle[node], ls);
    }
}

// ---- hits ----

bool CheckEnemyHit(GObj* gop, const float* top, const float* lastTop, const float* base) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    // The tip must have moved more than 50 units since lastTop, so a resting weapon does not hit.
    // The negated comparison also rejects NaN.
    if (!e || !e->hitNodeFlag || !top || !lastTop || !base || !(distSq(top, lastTop) > kTipMoveSq))
        return false;
    DObj* d = dobjOf(gop);
    for (int node = 0; node < nodes(gop); node++) {
        if (e->hitNodeFlag[node]) continue;
        const float* p = d->matrix[node][3];
        // The node must lie within 100 units of all three points. The first match in index order
        // ends the search, so one call removes at most one node.
        if (distSq(p, top) < kHitRangeSq && distSq(p, lastTop) < kHitRangeSq &&
            distSq(p, base) < kHitRangeSq) {
            e->hitNodeFlag[node] = 1;
            // The burst points from the present tip back to the previous one, and z is not negated
            // as it is in knockOff.
            burst(PARTICLE_ENEMYHIT, p, lastTop[0] - top[0], lastTop[1] - top[1], lastTop[2] - top[2]);
            return true;
        }
    }
    return false;
}

// Removes up to four nodes within 100 units of base in one call, and tells whether there was at
// least one.
bool EnemyCheckHit(GObj* gop, const float* base, const float* dir) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    if (!e || !e->hitNodeFlag || !base) return false;
    DObj* d = dobjOf(gop);
    int hits = 0;
    for (int node = 0; node < nodes(gop) && hits < 4; node++) {
        if (e->hitNodeFlag[node] || !(distSq(d->matrix[node][3], base) < kHitRangeSq)) continue;
        knockOff(gop, e, node, dir);
        hits++;
        if (focusOf(d, node) != kFocusFace) continue;
        // Losing the face takes both eyes with it. They get no burst and do not count towards the
        // four.
        for (int eye : {kFocusEyeL, kFocusEyeR}) {
            const int k = focusNode(gop, eye);
            if (k >= 0 && k < nodes(gop)) e->hitNodeFlag[k] = 1;
        }
    }
    return hits > 0;
}

// The list ends at a negative entry, and only nodes really removed count towards the limit. With
// 4, 4, 7, -1 the second 4 is skipped and 7 is still taken.
void EnemyDeleteParticle(GObj* gop, const float* dir, const int16_t* nodeList) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    if (!e || !e->hitNodeFlag || !nodeList) return;
    int done = 0;
    for (int i = 0; nodeList[i] >= 0 && done < kDeleteNodes; i++) {
        const int node = nodeList[i];
        // Hit lists may name nodes this skeleton does not have.
        if (node >= nodes(gop) || e->hitNodeFlag[node]) continue;
        knockOff(gop, e, node, dir);
        done++;
    }
}

// Removes just the first node still present, so repeated calls strip the body one node at a time
// in index order.
void EnemySetfDisappear(GObj* gop, const float* dir) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    if (!e || !e->hitNodeFlag) return;
    for (int node = 0; node < nodes(gop); node++)
        if (!e->hitNodeFlag[node]) {
            knockOff(gop, e, node, dir);
            return;
        }
}

// Needs no creature, only a position, so it touches no node flags.
void enemySetParticleDie(const float* pos, const float* dir) {
    if (!pos) return;
    const float z[3] = {0, 0, 0};
    const float* v = dir ? dir : z;
    burst(PARTICLE_ENEMYDEAD, pos, v[0], v[1], -v[2]);
}

// ---- node flags and queries ----

namespace {
// Visits at least one entry, so a body without a skeleton still has one flag that can be set and
// counted.
template <class F> void eachNode(GObj* gop, F f) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    const DObj* d = dobjOf(gop);
    if (!e || !e->hitNodeFlag || !d) return;
    for (int i = 0; i < std::max(1, d->nbSkeltons); i++) f(e->hitNodeFlag[i]);
}
bool nodeIn(GObj* gop, int node) {
    const EnemyExtGeo* e = enemyExtGeo(gop);
    const DObj* d = dobjOf(gop);
    return e && e->hitNodeFlag && d && node >= 0 && node < std::max(1, d->nbSkeltons);
}
} // namespace

void EnemySetfAppearAll(GObj* gop) {
    eachNode(gop, [](int32_t& f) { f = 0; });
}

// Sets the flags silently, without the bursts that knockOff makes.
void EnemySetfDisappearAll(GObj* gop) {
    eachNode(gop, [](int32_t& f) { f = 1; });
}

// Clearing the flag is enough, because a hit does not delete the node's sprite set.
void ReviveEnemyParticle(GObj* gop, int node) {
    if (nodeIn(gop, node)) enemyExtGeo(gop)->hitNodeFlag[node] = 0;
}

// A node outside the skeleton, or a creature without a record, simply answers false.
bool isExistEnemyParticle(GObj* gop, int node) {
    return nodeIn(gop, node) && enemyExtGeo(gop)->hitNodeFlag[node] == 0;
}

int EnemyGetNSafeParts(GObj* gop) {
    int n = 0;
    eachNode(gop, [&](int32_t& f) { n += f == 0; });
    return n;
}

// This is the live array, not a copy: writing to it changes both drawing and later hits. It may be
// null.
int* GetEnemyHitNodeFlag(GObj* gop) {
    EnemyExtGeo* e = enemyExtGeo(gop);
    return e ? e->hitNodeFlag : nullptr;
}

int CanThisEnemyFly(GObj* gop) {
    return int(design(enemyExtGeo(gop)).flyable);
}

int GetEnemyBattleType(GObj* gop) {
    return int(design(enemyExtGeo(gop)).battleType);
}

// A creature without a record gets the life of row 0, through the fallback in design.
float GetEnemyDefLife(GObj* gop) {
    return design(enemyExtGeo(gop)).life;
}

// A value of 1.3 is stored as 1 and -0.2 as 0. The record is tested first because a non-null one
// also guarantees that d is set.
void SetEnemyDissolve(GObj* gop, float value) {
    DObj* d = dobjOf(gop);
    if (enemyExtGeo(gop) && d->rts) d->rts[0].dissolvevalue = std::clamp(value, 0.0f, 1.0f);
}

void SetEnemyWingRatio(GObj* gop, float ratio) {
    if (EnemyExtGeo* e = enemyExtGeo(gop)) e->wingRatio = ratio;
}

// The flag controls whether the model and its eyes are drawn; footprints and the sprite cloud do
// not depend on it.
void SetEnemyHitGeometryAction(GObj* gop, int flag) {
    if (EnemyExtGeo* e = enemyExtGeo(gop)) e->clusterDispFlag = flag;
}

// Resets the two eye effects only; footprints and node flags stay as they are.
void ResetEnemyPositionInfo(GObj* gop) {
    if (EnemyExtGeo* e = enemyExtGeo(gop))
        for (EnemyEye* eye : e->eyeInfo) ResetEnemyEye(eye);
}
