// Enemy eyes with their point trails, footprints, and the particle bodies' position tables.
#include "src/enemy/enemy_parts.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/quaternion.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

// Creates, advances and draws an eye flare with a ribbon trail and a ring of footprints, and
// builds per-node vertex tables from the model data. Eye and footprints follow the same path: an
// init call takes memory, a per-frame call moves the state on, and a display call draws it. The
// trail is kept in screen space, so its update needs the current camera matrices in matrixptr. The
// position tables come from enemy_Initialize alone; until it has run, lookups return null.
const PointBlur InitialPointBlur = {2, 1, nullptr, nullptr, nullptr, {0, 0, 0, 0}, {1, 1, 1, 1}, 1, 5};
const EnemyFootPrintElem InitialEnemyFootPrintElem = {-1, 1.0f, {0, 0, 0, 0}};

namespace {

// Same order as the objs array in InitEnemyEye, which pairs the two by index; entry 0 is the
// flare.
constexpr int kEyeModels[3] = {MODEL_ENEMY_EYE_FLARE, MODEL_ENEMY_EYE_GLOW, MODEL_ENEMY_EYE_MODEL1};

// Returns n zeroed elements on a 16-byte boundary, or null. No constructor runs, so defaults other
// than zero must be written by the caller.
template <class T> T* takeMarvolt(int n, const char* tag, int line) {
    auto* p = static_cast<T*>(iosMallocAlignDebug(ios_partition_marvolt, int(sizeof(T)) * n, 16, tag, line));
    if (p) std::memset(static_cast<void*>(p), 0, sizeof(T) * size_t(n));
    return p;
}

// Creation goes through a hook; while none is installed the result is null, so callers have to
// work without a display object.
DObj* makeDObj(int model) {
    SObjSimpleSetting geo{{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0};
    return stageAnimHooks.initDObj ? stageAnimHooks.initDObj(model, &geo) : nullptr;
}

// Screen point of a view-space point: x, y in pixels (centre 2048), z the depth, w 1.
void toScreen(float out[4], const float view[4]) {
    alignas(16) quvZoq0FVECTOR v = {view[0], view[1], view[2], 1.0f}, s;
    _ApplyMatrix(s, matrixptr[VIEW_SCREEN], v);
    // A zero w would divide by zero; 1 leaves the coordinates undivided instead.
    const float w = s[3] != 0.0f ? s[3] : 1.0f;
    out[0] = s[0] / w, out[1] = s[1] / w, out[2] = s[2] / w, out[3] = 1.0f;
}

// Converts to fixed point with four fraction bits: 2048.5 becomes 32776. The clamp bounds the
// result to 1600000 either way, well inside 32 bits.
int32_t fix4(float v) {
    return int32_t(std::lround(std::clamp(v, -100000.0f, 100000.0f) * 16.0f));
}

int32_t depth(float z) {
    // Written as a negated test so that NaN also gives 0, along with zero and negative depths.
    if (!(z > 0.0f)) return 0;
    // 2147483520 is the largest float below 2^31; anything higher would overflow the cast, so it
    // is held at that value.
    return z >= 2147483520.0f ? 0x7fffff80 : int32_t(z);
}

} // namespace

// ---- point trails ----

PointBlur* InitPointBlur(int nbHis, int prior, const int color[4], const float colReduce[4]) {
    // Step 0 is written without a length check later on, so a trail has at least one step.
    if (nbHis < 1) nbHis = 1;
    PointBlur* b = takeMarvolt<PointBlur>(1, "src/enemyParts", __LINE__);
    if (!b) return nullptr;
    *b = InitialPointBlur;
    // The defaults just copied have resetFlag at 1, so the first update lays the whole trail on
    // the current point.
    b->prior = prior;
    // Two edge vertices and two colours per step, one centre per step: a trail of 8 takes 16, 16
    // and 8.
    b->vert = takeMarvolt<int32_t[4]>(nbHis * 2, "src/enemyParts", __LINE__);
    b->ctr = takeMarvolt<float[4]>(nbHis, "src/enemyParts", __LINE__);
    b->clr = takeMarvolt<RGBA>(nbHis * 2, "src/enemyParts", __LINE__);
    if (!b->vert || !b->ctr || !b->clr) return nullptr;
    b->nbHis = nbHis;
    for (int i = 0; i < 4; i++) {
        b->baseClr[i] = uint8_t(color[i] & 0xff);
        b->colReduce[i] = colReduce[i];
    }
    return b;
}

// Ages the trail by one step and leaves step 0 for the caller to overwrite. Alpha drops by 255 /
// nbHis per shift and is cut to a whole number: with 10 steps, 128 goes to 102, 76, 50, 24 and
// then 0.
void moveDataElements(PointBlur* b) {
    if (!b || b->nbHis < 2) return;
    const float step = 255.0f / float(b->nbHis);
    // Runs from the oldest step down to the newest, so each step is copied on before it is
    // overwritten.
    for (int i = b->nbHis - 2; i >= 0; i--) {
        std::memcpy(b->vert[2 * (i + 1)], b->vert[2 * i], sizeof b->vert[0] * 2);
        // Both edges of a step share one colour, so reading the first is enough.
        RGBA c = b->clr[2 * i];
        c.a = uint8_t(std::max(0.0f, std::trunc(float(c.a) - step)));
        b->clr[2 * (i + 1)] = b->clr[2 * (i + 1) + 1] = c;
    }
    // Only the previous centre is needed, for the direction of travel, so the centres further back
    // are not shifted.
    std::memcpy(b->ctr[1], b->ctr[0], sizeof b->ctr[0]);
}

void UpdatePointBlur(PointBlur* b, const float pos[4], float rad) {
    if (!b || !matrixptr) return;
    // The stored steps are screen positions from earlier views; after a camera jump they would
    // draw a streak across the screen, so the trail starts over.
    if (NonLinearCameraMove) b->resetFlag = 1;
    // Has to come before ctr[0] is overwritten below, as it saves the last centre to ctr[1]. On a
    // reset the loop at the end refills the steps instead.
    if (!b->resetFlag) moveDataElements(b);
    alignas(16) quvZoq0FVECTOR p = {pos[0], pos[1], pos[2], 1.0f}, v;
    _ApplyMatrix(v, matrixptr[WORLD_VIEW], p);
    float* c = b->ctr[0];
    toScreen(c, v);
    // The half width in pixels comes from projecting a second point, rad to the side in view
    // space, so the ribbon narrows with distance.
    const float side[4] = {v[0] + rad, v[1], v[2], 1.0f};
    float s[4];
    toScreen(s, side);
    const float r = s[0] - c[0];
    // The last step's direction turned a quarter in the screen plane; a centre that did not move
    // gives no width (both edges on the centre).
    float d[2] = {0.0f, 0.0f};
    if (b->nbHis >= 2) {
        const float dx = b->ctr[1][0] - c[0], dy = b->ctr[1][1] - c[1];
        const float len = std::sqrt(dx * dx + dy * dy);
        // If the last centre was at (-3, -4) from this one and r is 10, len is 5 and d is (-8, 6),
        // at right angles to the movement.
        if (len > 0.0f) d[0] = dy / len * r, d[1] = -dx / len * r;
    }
    const int32_t z = depth(c[2]);
    int32_t* e0 = b->vert[0];
    int32_t* e1 = b->vert[1];
    e0[0] = fix4(c[0] + d[0]), e0[1] = fix4(c[1] + d[1]), e0[2] = z, e0[3] = 0;
    e1[0] = fix4(c[0] - d[0]), e1[1] = fix4(c[1] - d[1]), e1[2] = z, e1[3] = 0;
    const RGBA base = {b->baseClr[0], b->baseClr[1], b->baseClr[2], b->baseClr[3]};
    b->clr[0] = b->clr[1] = base;
    if (!b->resetFlag) return;
    // With identical edges in every step the ribbon has no area until the point moves on. Colours
    // return to full strength and fade again through later shifts.
    for (int i = 1; i < b->nbHis; i++) {
        std::memcpy(b->ctr[i], b->ctr[0], sizeof b->ctr[0]);
        std::memcpy(b->vert[2 * i], b->vert[0], sizeof b->vert[0] * 2);
        b->clr[2 * i] = b->clr[2 * i + 1] = base;
    }
    // Cleared only after the refill, so a reset request waits until an update really runs.
    b->resetFlag = 0;
}

namespace {
// Vertices 2i and 2i + 1 are the two edges of step i, so the array is already in strip order,
// newest step first.
void drawStrip(const PointBlur* b) {
    tqx_StartPacketPri(b->prior);
    tqx_SetAlpha(1, b->alphaType, 128);
    tqx_Draw2DStripG(b->vert, b->clr, b->nbHis * 2, 1);
    tqx_EndPacket();
}
} // namespace

void DispPointBlur(const PointBlur* b) {
    if (b) drawStrip(b);
}

// ---- eyes ----

EnemyEye* InitEnemyEye(int nbBlurHis, int, int prior) {
    EnemyEye* e = takeMarvolt<EnemyEye>(1, "src/enemyParts", __LINE__);
    if (!e) return nullptr;
    DObj** objs[3] = {&e->blurObj, &e->blurObj2, &e->blurObj3};
    for (int i = 0; i < 3; i++) {
        DObj* d = *objs[i] = makeDObj(kEyeModels[i]);
        // A missing object does not fail the eye; its pointer stays null and DispEnemyEye checks
        // for that.
        if (!d) continue;
        d->objType = 2;
        if (!d->rts) continue;
        ObjDat& r = d->rts[0];
        r.dissolve = 1;
        r.dissolvevalue = 0.00001f;
        r.scale[0] = r.scale[1] = r.scale[2] = 3.0f;
        r.sprite3d = i == 0 ? 1 : 0;
    }
    quvZoq0UnitMatrix(e->mat);
    // A length of 0 asks for an eye without a trail. useBlur is set only when the trail was
    // created, so later code can use blur on the strength of that flag.
    if (nbBlurHis != 0) {
        const int color[4] = {50, 98, 128, 128};
        const float reduce[4] = {0.3f, 0.7f, 1.0f, 0.0f};
        e->blur = InitPointBlur(nbBlurHis, prior, color, reduce);
        e->useBlur = e->blur ? 1 : 0;
    }
    return e;
}

void UpdateEnemyEye(EnemyEye* e, const float m[4][4], float scale) {
    if (!e) return;
    alignas(16) quvZoq0FMATRIX s;
    quvZoq0UnitMatrix(s);
    s[0][0] = s[1][1] = s[2][2] = 3.0f;
    // The copy gives the multiply an aligned matrix of its own type, whatever the alignment of the
    // argument.
    alignas(16) quvZoq0FMATRIX in;
    std::memcpy(in, m, sizeof in);
    _MulMatrix(e->mat, s, in);
    // Needs the new matrix, since the trail follows its translation row. The factor 3 matches the
    // enlargement above.
    if (e->useBlur) UpdatePointBlur(e->blur, e->mat[3], scale * 3.0f);
}

void DispEnemyEye(EnemyEye* e) {
    if (!e) return;
    if (DObj* d = e->blurObj; d && d->matrix && d->matrixnum > 0) {
        // The display object holds its own matrix, so the eye's must be copied in before the draw.
        std::memcpy(d->matrix[0], e->mat, sizeof e->mat);
        w4n_DispZOQ1DObj(d);
    }
    if (e->useBlur) drawStrip(e->blur);
}

// Takes effect at the next UpdatePointBlur, for instance after the creature has been moved
// elsewhere at once.
void ResetEnemyEye(EnemyEye* e) {
    if (e && e->blur) e->blur->resetFlag = 1;
}

// ---- footprints ----

EnemyFootPrint* InitEnemyFootPrint(int n) {
    // The ring index is taken modulo nbFP, which must not be 0.
    if (n < 1) n = 1;
    EnemyFootPrint* f = takeMarvolt<EnemyFootPrint>(1, "src/enemyParts", __LINE__);
    if (!f) return nullptr;
    f->nbFP = n;
    f->fpElemPtr = 0;
    f->efpe = takeMarvolt<EnemyFootPrintElem>(n, "src/enemyParts", __LINE__);
    if (!f->efpe) return nullptr;
    // Zeroed memory would read as frame 0, which counts as live; the initial element has frame -1,
    // a free slot.
    std::fill(f->efpe, f->efpe + n, InitialEnemyFootPrintElem);
    DObj* d = f->fpObj = makeDObj(MODEL_ENEMY_FOOTPRINT);
    // Without a model the ring still works: entries are timed and counted, but nothing is drawn.
    if (!d) return f;
    // The model's own node records give way to one per footprint.
    auto* m =
        static_cast<float(*)[4][4]>(iosMallocAlign(ios_partition_tolv, int(sizeof(float[4][4])) * n, 16));
    auto* q = static_cast<float(*)[4]>(iosMallocAlign(ios_partition_tolv, int(sizeof(float[4])) * n, 16));
    auto* r = static_cast<ObjDat*>(iosMallocAlign(ios_partition_tolv, int(sizeof(ObjDat)) * n, 16));
    if (!m || !q || !r) {
        f->fpObj = nullptr;
        return f;
    }
    // matrixnum must agree with the length of the three arrays, which are indexed by footprint
    // slot.
    d->matrixnum = n;
    d->matrix = m, d->quaternion = q, d->rts = r;
    for (int i = 0; i < n; i++) {
        quvZoq0UnitMatrix(m[i]);
        SetIdentityQuaternion(q[i]);
        ObjDat& o = r[i];
        o = ObjDat{};
        o.cameraparentpos[3] = 1.0f;
        o.scale[0] = o.scale[1] = o.scale[2] = o.scale[3] = 1.0f;
        o.dissolvescale = 1.0f;
        // Hidden until a footprint takes the node.
        o.dissolve = 1;
        o.dissolvevalue = 1.0f;
        o.scale[0] = o.scale[1] = o.scale[2] = 0.0f;
    }
    d->objType = 2;
    return f;
}

// Takes the next slot in the ring even if its mark is still live, so the oldest entry gives way
// when the ring is full. With 4 slots the order is 0, 1, 2, 3, 0.
void EntryEnemyFootPrint(EnemyFootPrint* f, const float pos[4]) {
    if (!f || !f->efpe) return;
    const int k = f->fpElemPtr;
    EnemyFootPrintElem& e = f->efpe[k];
    e.scaleGrow = 0.05f;
    e.frame = 0;
    e.pos[0] = pos[0], e.pos[1] = pos[1] - 5.0f, e.pos[2] = pos[2], e.pos[3] = 1.0f;
    if (f->fpObj && f->fpObj->rts) {
        // Growth is added to the node's scale frame by frame, so a reused node must start again
        // from 0.
        float* s = f->fpObj->rts[k].scale;
        s[0] = s[1] = s[2] = 0.0f;
    }
    f->fpElemPtr = (k + 1) % f->nbFP;
}

void ExecEnemyFootPrints(EnemyFootPrint* f) {
    if (!f || !f->efpe) return;
    // Null when the object cannot be written to; the loop then only advances the frame counts.
    DObj* d = f->fpObj && f->fpObj->rts && f->fpObj->matrix ? f->fpObj : nullptr;
    for (int i = 0; i < f->nbFP; i++) {
        EnemyFootPrintElem& e = f->efpe[i];
        if (e.frame < 0) continue;
        if (d) {
            ObjDat& o = d->rts[i];
            // Goes from -1/30 on the first call to -1 on the thirtieth.
            o.dissolvevalue = -float(e.frame + 1) / float(kFootPrintFrames);
            // The increment shrinks by a tenth per call, so the scale runs 0.05, 0.095, 0.1355 and
            // ends near 0.48 after 30 calls.
            o.scale[0] += e.scaleGrow;
            o.scale[1] = o.scale[2] = o.scale[0];
            alignas(16) Quaternion q;
            alignas(16) const quvZoq0FVECTOR up = {0.0f, 1.0f, 0.0f, 0.0f};
            // A fresh random turn about the y axis on every call, so a live mark changes its angle
            // each time. The axis already has unit length.
            SetQuaternionByAxisRotateVWithNoRegularize(q, int(int16_t(qr_rand() & 0xffff)), up);
            GetMatrixFromQuaternionPos(d->matrix[i], q, e.pos);
        }
        e.scaleGrow *= 0.9f;
        // The slot is freed on its thirtieth call, and the node returns to the dissolve value it
        // had at creation.
        if (++e.frame >= kFootPrintFrames) {
            e.frame = -1;
            if (d) d->rts[i].dissolvevalue = 1.0f;
        }
    }
}

void DispEnemyFootPrints(EnemyFootPrint* f) {
    if (f && f->fpObj && f->fpObj->polygon) w4n_DispZOQ1DObj(f->fpObj);
}

int EnemyFootPrintsLive(const EnemyFootPrint* f) {
    int n = 0;
    if (f && f->efpe)
        for (int i = 0; i < f->nbFP; i++) n += f->efpe[i].frame >= 0;
    return n;
}

// ---- position tables ----

int EnemyKindNum;

namespace {
// Null marks a node without a table.
const float (*skelvertlist[kEnemyListRows][kEnemySkelNodes])[4];

// Calls f(position) for every vertex listed under node j, parts and lists in order.
template <class F> void forNodeVertices(const EnemyList& m, int j, F f) {
    for (int p = 0; p < m.enemyParts; p++) {
        const EnemyData& part = m.enemyData[p];
        for (int s = 0; s < part.skelnum; s++) {
            if (part.skel[s].skeltonno != j) continue;
            const int16_t* v = part.skel[s].vertexno;
            // The end mark is looked for from the second entry on: {4, 7, -1} visits vertices 4
            // and 7. Indices outside the part's vertex array are skipped.
            for (int k = 0; k == 0 || v[k] != -1; k++)
                if (v[k] >= 0 && v[k] < part.vertexnum) f(part.vertex[v[k]]);
        }
    }
}
} // namespace

void enemy_Initialize() {
    EnemyKindNum = ENEMY_PARTICLE_MODELS;
    for (int m = 0; m < kEnemyListRows; m++)
        for (int j = 0; j < kEnemySkelNodes; j++) {
            // Cleared first, so a row out of range, an empty node or a failed allocation reads as
            // null and not as a pointer from an earlier call.
            skelvertlist[m][j] = nullptr;
            if (m >= EnemyKindNum) continue;
            int count = 0;
            // Counting and copying use the same walk, so the second pass fills exactly the number
            // of points counted here.
            forNodeVertices(enemylist[m], j, [&](const float*) { count++; });
            if (count == 0) continue;
            // One point more than counted, for the end mark: 12 vertices take 13 points.
            auto* list = static_cast<float(*)[4]>(iosMallocAlignDebug(
                ios_partition_tolv, int(sizeof(float[4])) * (count + 1), 16, "src/EnemyInit", 124));
            if (!list) continue;
            int k = 0;
            forNodeVertices(enemylist[m], j,
                            [&](const float* v) { std::memcpy(list[k++], v, sizeof list[0]); });
            for (float& c : list[k]) c = -1.0f;
            skelvertlist[m][j] = list;
        }
}

const float (*enemy_GetPositionTable(int model, int node))[4] {
    if (model < 0 || model >= EnemyKindNum || node < 0 || node >= kEnemySkelNodes) return nullptr;
    return skelvertlist[model][node];
}
