// Water pools: the record made from the layout, the splash services, the height queries, the
// surface grid (a travelling base wave plus up to five ripples) drawn as a refraction mesh over a
// reduced copy of the picture and an additive reflection mesh over a render of the pool's model,
// and the stand-alone refraction patches.
#include "src/object/pool.hpp"

#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/accessary_table.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pobj.hpp"
#include "src/render/prim.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Filled from outside; accessoryTurn checks stageNumber for null before calling it.
PoolHooks poolHooks;

namespace {

constexpr char kNoPoolLine[] = "水域じゃないところに水アトリビュートがついてます(ハングの可能性)\n";
constexpr char kNonPoolSplash[] = "ATR_DWATER or ATR_WATER assigned to NON POOL.\n";
constexpr uint64_t kPrimRefraction = 0x1c, kPrimReflection = 0x5c;
constexpr uint64_t kBilinear = 0x60, kTestOff = 0x30000, kTestDefault = 0x5000d;
// A 256 x 256 page of 32-bit pixels is 262144 bytes, or 1024 blocks of 256 bytes. The reflection
// view of 204 pixels is about 0.8 of the page, the same 0.8 that updatePoolGeo applies to its
// texture coordinates, so change them together.
constexpr int kWorkSize = 256, kWorkBlocks = 1024, kReflectionView = 204;
// Counter steps for one full turn of the accessory.
constexpr int kAccessoryTurn = 1600;
constexpr float kPi = 3.14159265358979f;
constexpr RGBA kCopyColour{128, 128, 128, 128}, kClearColour{255, 255, 255, 128};
// The whole 256 x 256 work target in sixteenths of a pixel around its centre.
constexpr int kWorkRect = 2048;

// Block addresses of the work page's colour [0] and depth [1]. They are allocated afresh by
// copyToWork and flushWork after a reset, so an address holds only until the next of these calls.
uint32_t workFB[2];

bool paused() {
    return systemStatus.GAME_PAUSE != 0;
}

// Steps are tuned for 60 frames a second: a rate of 50 gives 1.2, and a rate of zero or less falls
// back to 1.
float frameRatio() {
    const int fps = sysFrameRate();
    return fps > 0 ? 60.0f / float(fps) : 1.0f;
}

// The table angle of a value, kept to 16 bits.
int angle16(int64_t a) {
    // The detour through unsigned wraps large and negative values alike: 40000 becomes -25536, the
    // same direction when 65536 is a full turn.
    return int(int16_t(uint16_t(uint64_t(a) & 0xffffu)));
}

// A rows x cols field in one block with a table of row pointers, so f[i][j] is cells[i * cols +
// j]. The cells are not cleared here; null means that either allocation failed.
float** allocField(int rows, int cols) {
    auto** f = static_cast<float**>(iosMallocAlign(ios_partition_marvolt, int(sizeof(float*)) * rows, 16));
    auto* cells =
        static_cast<float*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(float)) * rows * cols, 16));
    if (!f || !cells) return nullptr;
    for (int i = 0; i < rows; i++) f[i] = cells + i * cols;
    return f;
}

// The rows point into the mesh's own vertices, not into a copy, so they follow each later update
// and must not outlive the mesh.
quvZoq0FVECTOR** rowPointers(MESHOBJECT* m, int rows, int cols) {
    auto** r = static_cast<quvZoq0FVECTOR**>(
        iosMallocAlign(ios_partition_marvolt, int(sizeof(quvZoq0FVECTOR*)) * rows, 16));
    if (!r) return nullptr;
    for (int i = 0; i < rows; i++) r[i] = &m->vertex[i * cols];
    return r;
}

// A world point through the world-to-screen matrix: screen x, y and the w it was divided by.
struct Projected {
    float x, y, w;
};
// The fourth component of the input is ignored and taken as 1. A w of zero is replaced by 1 so
// that the division stays finite.
Projected project(const float v[4]) {
    alignas(16) quvZoq0FVECTOR in = {v[0], v[1], v[2], 1.0f}, out;
    _ApplyMatrix(out, matrixptr[WORLD_SCREEN], in);
    const float w = out[3] != 0.0f ? out[3] : 1.0f;
    return {out[0] / w, out[1] / w, w};
}

// Texture coordinates of the picture behind a point, shifted by a wave of height k x h.
void refractionST(float st[4], const float v[4], float kh) {
    // Screen coordinates are centred on 2048: with a width of 640, x = 1728 gives 0, 2048 gives
    // 0.5 and 2368 gives 1. Dividing the shift by w makes a distant wave distort the picture less
    // than a near one.
    const Projected p = project(v);
    st[0] = (p.x - 2048.0f) / float(ScreenWidth) + 0.5f + kh / p.w;
    st[1] = (p.y - 2048.0f) / float(ScreenHeight) + 0.5f + kh / p.w;
    st[2] = 1.0f, st[3] = 0.0f;
}

// The translation row of the view-to-world matrix is the camera's world position.
void cameraPosition(float c[4]) {
    const quvZoq0FMATRIX& vw = matrixptr[VIEW_WORLD];
    c[0] = vw[3][0], c[1] = vw[3][1], c[2] = vw[3][2], c[3] = 1.0f;
}

// The object's scene lights (or a plain white light when it has none).
void lightsOf(DObj* d, const float*& color, const float*& vector) {
    // Built on first use and kept static, because the caller receives pointers into these
    // matrices.
    alignas(16) static quvZoq0FMATRIX white, down;
    static bool made = false;
    if (!made) {
        alignas(16) quvZoq0FVECTOR one = {1, 1, 1, 1}, zero = {0, 0, 0, 0}, amb = {0.5f, 0.5f, 0.5f, 1},
                                   dir = {0, 1, 0, 0};
        _MakeLightColorMatrix(white, one, zero, zero, amb);
        _MakeNormalLightMatrix(down, dir, zero, zero);
        made = true;
    }
    // The object's matrices are refreshed before d->light is read below; an object without a
    // polygon skips this but may still have a light.
    if (d && d->polygon) light_MakeLightMatrix(d, 0);
    if (d && d->light) {
        color = &d->light->color[0][0], vector = &d->light->vector[0][0];
    } else {
        color = &white[0][0], vector = &down[0][0];
    }
}

// Mesh vertices are already in world space, so world-to-screen alone is set as the current matrix,
// and the caller's matrix is put back afterwards. A null lit gives the plain white light.
void dispMesh(MESHOBJECT* m, DObj* lit) {
    const float *lc = nullptr, *nl = nullptr;
    lightsOf(lit, lc, nl);
    dl_SetDLPriority(DL_SPECULAR);
    _PushCurrentMatrix();
    _SetCurrentMatrix(matrixptr[WORLD_SCREEN]);
    prim_DispMesh3D(m, reinterpret_cast<const float(*)[4]>(lc), reinterpret_cast<const float(*)[4]>(nl), -1);
    _PopCurrentMatrix();
}

void frameBufferTarget() {
    tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, ScreenWidth, ScreenHeight, kLater ? 1 : 0, 0);
}

// Covers the whole work target: textured when uv is given, a flat fill of colour c when it is
// null.
void workSprite(const RECT* uv, RGBA c) {
    if (uv)
        tqx_MakeSprite(-kWorkRect, -kWorkRect, 2 * kWorkRect, 2 * kWorkRect, 0, uv, c, 1);
    else
        tqx_MakeSpriteNoTexture(-kWorkRect, -kWorkRect, 2 * kWorkRect, 2 * kWorkRect, 0, c, 1);
}

// The work texture over the frame buffer, blended as asked.
void useWorkTexture(int ap, int pabe, int afix) {
    // Must run inside an open packet, as it only sets registers. It also turns the target back to
    // the frame buffer, which is what lets the work page be read as a texture after being drawn
    // to. Depth is tested but not written.
    tqx_SetRzReg(RAST_TEX0_1, rastTEX0(workFB[0], kWorkSize / 64, PSM_CT32, uint32_t(tex_GetTWTH(kWorkSize)),
                                       uint32_t(tex_GetTWTH(kWorkSize)), true, 0));
    frameBufferTarget();
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    tqx_SetZWrite(0);
    tqx_SetZTest(1);
    tqx_SetAlpha(pabe, ap, afix);
}

// The displayed picture reduced into the 256 x 256 work page.
void copyToWork(int dl) {
    // The reset comes before the allocation, so the page replaces what this priority held before.
    // Pixels are copied with depth and the other tests off, since each one must arrive whatever
    // the depth buffer holds.
    tex_ResetVramPri(dl);
    workFB[0] = uint32_t(tex_AllocVramAuto(TEX_IMAGE, kWorkBlocks));
    tqx_StartPacketPri(dl);
    tqx_SetDrawEnviroment(workFB[0], PSM_CT32, kWorkSize, kWorkSize, 0, 0);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_TEX0_1,
                 rastTEX0(kDrawBufferBlock, uint32_t(ScreenWidth) / 64, PSM_CT32,
                          uint32_t(tex_GetTWTH(ScreenWidth)), uint32_t(tex_GetTWTH(ScreenHeight)), true, 0));
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    tqx_SetAlpha(1, SEMI_ANTI, 0);
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
    // In sixteenths of a texel: the start of 8 is half a texel, which puts the bilinear samples on
    // texel centres.
    const RECT uv{8, 8, ScreenWidth * 16, ScreenHeight * 16};
    workSprite(&uv, kCopyColour);
    // Later packets count on depth writing and the default tests, so the copy's settings are
    // undone before the packet closes.
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_SetRzReg(RAST_TEST_1, kTestDefault);
    tqx_EndPacket();
}

// The work page cleared as a target with its own depth buffer.
void flushWork(int dl) {
    tex_ResetVramPri(dl);
    workFB[0] = uint32_t(tex_AllocVramAuto(TEX_IMAGE, kWorkBlocks));
    workFB[1] = uint32_t(tex_AllocVramAuto(TEX_IMAGE, kWorkBlocks));
    tqx_StartPacketPri(dl);
    tqx_SetDrawEnviroment(workFB[0], PSM_CT32, kWorkSize, kWorkSize, 0, 0);
    // The depth register counts in pages of 32 blocks, so a buffer at block 1024 is given as 32.
    tqx_SetRzReg(RAST_ZBUF_1, rastZBUF(workFB[1] / 32, 0, false));
    // Writing depth without testing it lets the sprite overwrite colour and depth together,
    // whatever the two pages held. The test is turned on again for the model drawn next.
    tqx_SetZWrite(1);
    tqx_SetZTest(0);
    tqx_SetAlpha(1, SEMI_ANTI, 0);
    workSprite(nullptr, kClearColour);
    tqx_SetZTest(1);
    tqx_EndPacket();
}

// The picture behind a mesh, redrawn through it (steps shared by pools and patches).
void drawRefraction(MESHOBJECT* m, DObj* lit, bool snapshotTest) {
    // The copy must be taken before the mesh is drawn, because the mesh samples the picture as it
    // was without the water. With snapshotTest set, a nonzero debug_snapshot_reserve skips the
    // mesh but not the copy.
    copyToWork(DL_SPECULAR);
    tqx_StartPacketPri(DL_SPECULAR);
    useWorkTexture(SEMI_ANTI, 1, 128);
    tqx_EndPacket();
    if (!snapshotTest || debug_snapshot_reserve == 0) dispMesh(m, lit);
}

// The five projection matrices around the reflection render (the later edition's extra ones too).
constexpr int kSavedMatrices[] = {VIEW_SCREEN, VIEW_CLIP, WORLD_SCREEN, WORLD_CLIP, CLIP_SCREEN};
constexpr int kSavedLater[] = {VIEW_CLIP2, WORLD_CLIP2, VIEW_SCREEN_500, VIEW_CLIP_500};
struct SavedView {
    // Room for the five common matrices and the four later ones; a longer list needs a larger
    // array. saveView and restoreView walk the lists in the same order, so the index alone says
    // which matrix is which.
    alignas(16) quvZoq0FMATRIX m[9];
    float zoomTarget;
    int32_t focus;
};

void saveView(SavedView& s) {
    int k = 0;
    for (int i : kSavedMatrices) _CopyMatrix(s.m[k++], matrixptr[i]);
    if constexpr (kLater)
        for (int i : kSavedLater) _CopyMatrix(s.m[k++], matrixptr[i]);
    // Both values are needed again by restoreView to repeat the projection call with the original
    // focus.
    s.zoomTarget = ZoomTarget;
    s.focus = currentFocusDistance;
}

void restoreView(const SavedView& s) {
    // The screen projection once more without easing the zoom, then the matrices as they were.
    ZoomTarget = ZoomCamera;
    // This call writes projection matrices itself, so the saved copies must go back after it, not
    // before.
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, float(s.focus));
    ZoomTarget = s.zoomTarget;
    int k = 0;
    for (int i : kSavedMatrices) _CopyMatrix(matrixptr[i], s.m[k++]);
    if constexpr (kLater)
        for (int i : kSavedLater) _CopyMatrix(matrixptr[i], s.m[k++]);
    currentScreenWidth = ScreenWidth;
    currentScreenHeight = ScreenHeight;
}

// Direction of the accessory's turning: -1 or 1 on the two turning stages, otherwise 0, which
// leaves it at its initial matrix. A missing hook counts as stage -1.
int accessoryTurn() {
    const int stage = poolHooks.stageNumber ? poolHooks.stageNumber() : -1;
    if (stage == STAGE_POOL_TURN_BACK) return -1;
    if (stage == STAGE_POOL_TURN_FORWARD) return 1;
    return 0;
}

void drawAccessory(PoolExtGeo* p) {
    DObj* sub = p->subObj[0];
    if (!sub) return;
    if (sub->matrix && sub->matrixnum > 0) {
        _PushCurrentMatrix();
        _SetCurrentMatrix(sub->initialMatrix);
        const int turn = accessoryTurn();
        if (turn != 0) {
            _UnitCurrentMatrix();
            // With turn 1 and counter 400 the angle is 400 * 65536 / 1600 = 16384, a quarter turn.
            // The 64-bit product cannot overflow, and a backward turn gives the negative angle.
            _RotCurrentMatrixZ(angle16(int64_t(turn) * p->counter * 65536 / kAccessoryTurn));
            _MulCurrentMatrixL(sub->initialMatrix);
        }
        _GetCurrentMatrix(sub->matrix[0]);
        _PopCurrentMatrix();
        reg_TestSubRender(sub, DL_SPECULAR);
    }
    // Advances once per draw, also on stages where nothing turns, and stands still while the game
    // is paused.
    if (!paused() && ++p->counter > kAccessoryTurn) p->counter = 0;
}

// Sets each part and matrix to identity, so the model is drawn exactly where its vertices lie. The
// layout position is not lost: InitPoolGeo has copied it into the record, which the height queries
// and the grid use.
void resetPlacement(DObj* d) {
    const int parts = d->rts && d->polygon ? int(d->polygon->object_num) : 0;
    for (int i = 0; i < parts; i++) {
        ObjDat& r = d->rts[i];
        for (int k = 0; k < 3; k++) r.rotate[k] = r.translate[k] = 0.0f, r.scale[k] = 1.0f;
    }
    _UnitMatrix(d->initialMatrix);
    for (int i = 0; d->matrix && i < d->matrixnum; i++) _UnitMatrix(d->matrix[i]);
}

// The animated surface; false (a plain pool) when the grid is unusable or memory is short.
bool buildGrid(GObj* gObj, PoolExtGeo* p, const SObjSimpleSetting* geo) {
    // The layout scale is reused as grid data: (20, 50, 30) means 20 by 30 points, 50 units apart.
    p->xGrids = int32_t(geo->scale[0]);
    p->zGrids = int32_t(geo->scale[2]);
    p->gridWidth = geo->scale[1];
    // Written as a negated comparison so that a width that is not a number is refused along with
    // zero and negative ones. The width is a divisor in several functions.
    if (p->xGrids < 1 || p->zGrids < 1 || !(p->gridWidth > 0.0f) || p->xGrids > 256 || p->zGrids > 256) {
        std::printf("InitPoolGeo: grid %d x %d of width %.1f: a plain pool\n", p->xGrids, p->zGrids,
                    double(p->gridWidth));
        return false;
    }
    p->fieldData = allocField(p->xGrids, p->zGrids);
    // The low byte is forced to 0x80 and the rest kept: 0x11223344 becomes 0x11223380.
    const uint32_t colour = (uint32_t(geo->commonIntValue) & ~0xffu) | 0x80u;
    // The z count goes first: vertices are stored as x rows of z points, so point (i, j) is vertex
    // i * zGrids + j, in both meshes and in fieldData.
    p->refla = prim_InitMesh3D(p->zGrids, p->xGrids, 1, kPrimRefraction, colour, 1);
    p->refle = prim_InitMesh3D(p->zGrids, p->xGrids, 1, kPrimReflection, 0x80808080u, 1);
    if (!p->fieldData || !p->refla || !p->refle) {
        std::printf("InitPoolGeo: no memory for the grid: a plain pool\n");
        return false;
    }
    p->baseCounter = 0;
    p->testMesh = rowPointers(p->refle, p->xGrids, p->zGrids);
    for (RippleInfo& r : p->rippleInfo)
        r = RippleInfo{p->xGrids >> 1, p->zGrids >> 1, 0.0f, 0.0f, -1.0f, 0.0f};
    p->rippleCounter = 0;
    DObj* d = gObj->d.dobj;
    p->subObj[0] = nullptr;
    // The accessory is optional. Without a valid row or without the hook subObj[0] stays null, and
    // drawAccessory returns at once.
    if (d->accessaryID != ACCESSARY_NONE && d->accessaryID >= 0 && d->accessaryID < kAccessaryRows &&
        stageAnimHooks.initDObj) {
        const Accessary_s& a = accessaryRow(d->accessaryID);
        SObjSimpleSetting s = {{-a.commonFloatValue1, -a.commonFloatValue2, -a.commonFloatValue3, 1.0f},
                               {0.0f, 0.0f, 0.0f, 0.0f},
                               {1.0f, 1.0f, 1.0f, 1.0f},
                               0};
        p->subObj[0] = stageAnimHooks.initDObj(a.parts_number[0], &s);
    }
    p->counter = 0;
    return true;
}

// One ripple's ring added into the field.
void addRipple(PoolExtGeo* p, const RippleInfo& r) {
    // The radius grows by 3 units for each 60 Hz frame. A new ripple has radius zero and is
    // skipped, which also keeps the divisions by R below valid.
    const float R = 3.0f * r.frame;
    if (!(R > 0.0f)) return;
    const float w = p->gridWidth;
    // Reach in cells: at frame 50 and width 50 the radius is 150 and n is 3. The cap keeps n small
    // however old the ripple is.
    const int n = int(std::min(R / w, float(p->xGrids + p->zGrids)));
    const float amp = 80.0f / (2.0f * r.frame + 10.0f);
    // These bounds keep iCtrX + di and iCtrZ + dj inside the grid even when the centre lies
    // outside it. With iCtrX = 2 and n = 3, di starts at -2, which is row 0.
    const int i0 = std::max(-n, -r.iCtrX), i1 = std::min(n, p->xGrids - 1 - r.iCtrX);
    const int j0 = std::max(-n, -r.iCtrZ), j1 = std::min(n, p->zGrids - 1 - r.iCtrZ);
    for (int di = i0; di <= i1; di++) {
        const float dx = std::fabs(float(di) * w - r.fCtrX);
        float* row = p->fieldData[r.iCtrX + di];
        for (int dj = j0; dj <= j1; dj++) {
            const float dz = std::fabs(float(dj) * w - r.fCtrZ);
            // Estimates the distance without a square root: offsets of 3 and 4 give 0.9375 * 4 +
            // 0.359375 * 3 = 4.83, where the true value is 5.
            const float d = 0.9375f * std::max(dx, dz) + 0.359375f * std::min(dx, dz);
            // The phase is (d - R) * 512, so the outer rim is always a crest and, at 65536 to a
            // turn, further crests follow every 128 units inwards. Cells outside the rim are
            // untouched, and overlapping ripples add up.
            if (d / R <= 1.0f) row[r.iCtrZ + dj] += GetTableCos(int((d / R - 1.0f) * R * 512.0f)) * amp;
        }
    }
}

// Moves each cell part of the way to a fresh random target between -spread and spread. With share
// 0.5, a cell at 0.2 and a target of -0.1 become 0.05, so the surface trembles without jumping.
void stepPatchField(MeshManager* m, float share, float spread) {
    for (int i = 0; i < m->uGrids; i++)
        for (int j = 0; j < m->vGrids; j++) {
            float& c = m->fieldData[i][j];
            c += share * ((2.0f * _GetRandom() - 1.0f) * spread - c);
        }
}

// A patch's texture coordinates (a wave of 50 x h), clamped as asked, then uploaded.
void patchST(MeshManager* m, bool clamp) {
    for (int i = 0; i < m->uGrids; i++)
        for (int j = 0; j < m->vGrids; j++) {
            const int k = i * m->vGrids + j;
            float* st = m->obj->st[k];
            refractionST(st, m->obj->vertex[k], 50.0f * m->fieldData[i][j]);
            if (clamp) {
                if (st[0] < 0.0f) st[0] = 0.0f;
                if (st[1] > 1.0f) st[1] = 1.0f;
            }
        }
    // Vertices are uploaded as well as coordinates, because SetLimitedPoolReflactionMesh moves
    // them on each call.
    prim_UpdateMesh3D(m->obj, MESH_UPDATE_VERTEX | MESH_UPDATE_ST, buffer_ID);
}

// The point where the line from the camera c through p meets the height y.
void toHeight(float p[4], const float c[4], float y) {
    // A camera at height -100, a point at 0 and a wanted height of 50 give t = 150 / 100 = 1.5, so
    // the point moves half as far again along the line. A level line never meets another height,
    // and the point is then left as it was.
    const float dy = p[1] - c[1];
    if (dy == 0.0f) return;
    const float t = (y - c[1]) / dy;
    for (int k = 0; k < 3; k++) p[k] = c[k] + (p[k] - c[k]) * t;
}

// Starts eff following a joint of gObj, its particles kept at or above `limit`.
int setNodePursueParticleEffectWithUpperLimit(int eff, GObj* gObj, int nodeName, float limit) {
    DObj* d = gObj->d.dobj;
    const int n = GetSkeltonFocusNode(gObj, nodeName);
    // An unknown joint, or one beyond the matrices the object has, starts nothing. The limit below
    // is set only on a slot that really started.
    if (n < 0 || !d->matrix || n >= d->matrixnum) return -1;
    const int slot = SetParticleEffectActiveSensing(eff, d->matrix[n][3], IdentityQuaternion);
    if (slot >= 0) SetParticleEffectUpperLimit(slot, limit);
    return slot;
}

void falldownSE(GObj* gObj) {
    ExecuteSEPackage(gObj, kPoolSplashCue);
}

// For the queries that report an object without a pool record; they carry on with a null result
// instead of stopping.
const PoolExtGeo* recordOrLine(GObj* gObj) {
    const PoolExtGeo* p = poolExtGeo(gObj);
    if (!p) std::printf("%s", kNoPoolLine);
    return p;
}

} // namespace

// The kind is checked before the cast because extGeo is an untyped pointer. The result is also
// null for a pool whose record has not been attached yet, so callers must test it.
PoolExtGeo* poolExtGeo(const GObj* gObj) {
    if (!gObj || gObj->kind != OBJKIND_POOL || !gObj->d.dobj) return nullptr;
    return static_cast<PoolExtGeo*>(gObj->d.dobj->extGeo);
}

// Builds the record, tries the animated grid and falls back to a plain pool if that fails. Null
// means that the object, its DObj or the layout is missing, or that there is no memory for the
// record itself.
void* InitPoolGeo(GObj* gObj, SObjSimpleSetting* geo) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !geo) return nullptr;
    auto* p = static_cast<PoolExtGeo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(PoolExtGeo)), 16));
    if (!p) {
        std::printf("InitPoolGeo: no memory for the record\n");
        return nullptr;
    }
    *p = PoolExtGeo{};
    for (int k = 0; k < 3; k++) p->pos[k] = geo->pos[k];
    p->pos[3] = 1.0f;
    // The layout angles, in radians, are reused as the drain vector in degrees with the sign
    // turned: 0.1 becomes about -5.73.
    p->drainVec[0] = -geo->angles[0] * 180.0f / kPi;
    p->drainVec[2] = -geo->angles[2] * 180.0f / kPi;
    // A common integer of zero asks for a plain pool, and buildGrid is then not called.
    p->useGridMesh = geo->commonIntValue != 0 && buildGrid(gObj, p, geo) ? 1 : 0;
    // buildGrid may fail after filling some of these fields, so they are all reset; later code can
    // then rely on useGridMesh alone.
    if (!p->useGridMesh) {
        p->xGrids = p->zGrids = 0;
        p->gridWidth = 0.0f;
        p->fieldData = nullptr;
        p->refla = p->refle = nullptr;
        p->testMesh = nullptr;
        p->subObj[0] = nullptr;
    }
    resetPlacement(d);
    p->miniSplashList = InitMultiBgaManager(kPoolMiniSplashes);
    p->largeSplashList = InitMultiBgaManager(kPoolLargeSplashes);
    p->miniSplashID = p->largeSplashID = 0;
    d->extGeo = p;
    // Through this callback the pool gives each rider its water depth.
    d->animation.colFunc = poolRideFunc;
    return p;
}

// Nothing is done in this step: PoolDL advances and rebuilds the surface right before drawing it.
void PoolGeo(GObj*) {}

// Splashes are shown for both sorts of pool. A plain one then draws its model and is done, while a
// grid one rebuilds its field and meshes before dispPool uses them.
void PoolDL(GObj* gObj) {
    PoolExtGeo* p = poolExtGeo(gObj);
    if (!p) return;
    DispMultiBgaManagerWithKind(kPoolMiniSplashAnim, p->miniSplashList, kPoolMiniSplashes);
    DispMultiBgaManagerWithKind(kPoolLargeSplashAnim, p->largeSplashList, kPoolLargeSplashes);
    // The counter is an angle and is meant to wrap: 32000 + 2000 is stored as -31536, the same
    // phase, so the wave runs on without a jump.
    if (!paused()) p->baseCounter = int16_t(int(float(p->baseCounter) + 2000.0f * frameRatio()));
    if (!p->useGridMesh) {
        w4n_DispZOQ1(gObj);
        return;
    }
    updatePoolGeo(gObj);
    dispPool(gObj);
}

// Ages the ripples, rewrites the height field and derives both meshes from it. A pause stops only
// the ageing; the meshes are still rebuilt, because their texture coordinates depend on the
// camera.
void updatePoolGeo(GObj* gObj) {
    PoolExtGeo* p = poolExtGeo(gObj);
    if (!p || !p->useGridMesh) return;
    const int X = p->xGrids, Z = p->zGrids;
    if (!paused()) {
        const float k = frameRatio();
        for (RippleInfo& r : p->rippleInfo)
            if (r.emphasis >= 0.0f) r.frame += k, r.emphasis -= 0.0005f * k;
    }
    // Kept in 64 bits: at width 50 the step is 50000, and the last index of a 256 x 256 grid would
    // take the product past 32 bits.
    const int64_t step = int64_t(int(p->gridWidth)) * 1000;
    // The base wave is assigned, not added, which wipes the previous ripples; so it has to come
    // before addRipple.
    for (int i = 0; i < X; i++)
        for (int j = 0; j < Z; j++)
            p->fieldData[i][j] = 0.05f * GetTableSin(angle16(int64_t(i * Z + j) * step + p->baseCounter));
    for (const RippleInfo& r : p->rippleInfo)
        if (r.emphasis >= 0.0f) addRipple(p, r);
    // Puts grid index X >> 1 on the pool's position, as the splash and height code assume: 20
    // points run from -10 to 9, 21 points from -10 to 10.
    const int offX = int(std::floor(float(1 - X) / 2.0f)), offZ = int(std::floor(float(1 - Z) / 2.0f));
    alignas(16) float cam[4];
    cameraPosition(cam);
    for (int i = 0; i < X; i++)
        for (int j = 0; j < Z; j++) {
            const float h = p->fieldData[i][j];
            const int k = i * Z + j;
            float* v = p->refla->vertex[k];
            v[0] = p->pos[0] + float(i + offX) * p->gridWidth;
            v[1] = p->pos[1] + 30.0f * h;
            v[2] = p->pos[2] + float(j + offZ) * p->gridWidth;
            v[3] = 1.0f;
            refractionST(p->refla->st[k], v, 30.0f * h);
            // Both meshes share the same surface points and differ only in their texture
            // coordinates.
            std::memcpy(p->refle->vertex[k], v, sizeof(quvZoq0FVECTOR));
            // The reflected eye ray, its screen direction stretched into the reflection render.
            alignas(16) float n[4] = {0.1f * h, -1.0f, 0.1f * h, 0.0f}, e[4], r[4];
            for (int c = 0; c < 3; c++) e[c] = v[c] - cam[c];
            e[3] = 0.0f;
            _NormalizeVector(e, e);
            const float en = e[0] * n[0] + e[1] * n[1] + e[2] * n[2];
            for (int c = 0; c < 3; c++) r[c] = v[c] + e[c] - 2.0f * en * n[c];
            // The height of the reflected ray is mirrored back. On flat water n is (0, -1, 0) and
            // r becomes v + e, a point further along the same eye ray, so it projects onto the
            // same spot as v. Only waves shift the reflection.
            r[1] = v[1] - (e[1] - 2.0f * en * n[1]);
            r[3] = 1.0f;
            const Projected a = project(v), b = project(r);
            float* st = p->refle->st[k];
            // r is just about one unit from v, so its small screen offset is enlarged 1000 times.
            // The 0.8 fits the 204-pixel view inside the 256-pixel page.
            st[0] = ((a.x - 2048.0f) + 1000.0f * (b.x - a.x)) * 0.8f / float(ScreenWidth) + 0.5f;
            st[1] = ((a.y - 2048.0f) + 1000.0f * (b.y - a.y)) * 0.8f / float(ScreenHeight) + 0.5f;
            st[2] = 1.0f, st[3] = 0.0f;
        }
    prim_UpdateMesh3D(p->refla, MESH_UPDATE_VERTEX | MESH_UPDATE_ST, buffer_ID);
    prim_UpdateMesh3D(p->refle, MESH_UPDATE_VERTEX | MESH_UPDATE_ST, buffer_ID);
}

// Draws the refraction first, then renders the pool's model into the work page and adds that over
// the surface. The order is fixed: both passes use workFB, and flushWork replaces the picture copy
// that the refraction mesh samples.
void dispPool(GObj* gObj) {
    PoolExtGeo* p = poolExtGeo(gObj);
    if (!p || !p->useGridMesh) return;
    DObj* d = gObj->d.dobj;
    drawRefraction(p->refla, d, true);
    flushWork(DL_SPECULAR);
    SavedView saved;
    saveView(saved);
    // Lowered for the reflection render and raised again after restoreView; the two must stay
    // paired or the count drifts with each pool drawn.
    debug_snapshot_reserve--;
    ZoomTarget = ZoomCamera; // the reflection's projection must not ease the zoom a second time
    rzb_SetVSMatrix(kReflectionView, kReflectionView, float(saved.focus));
    ZoomTarget = saved.zoomTarget;
    // The world matrices are products of the view ones, so they are rebuilt for the smaller
    // projection; otherwise the model would be drawn with the full-screen one.
    _MulMatrix(matrixptr[WORLD_SCREEN], matrixptr[VIEW_SCREEN], matrixptr[WORLD_VIEW]);
    _MulMatrix(matrixptr[WORLD_CLIP], matrixptr[VIEW_CLIP], matrixptr[WORLD_VIEW]);
    tqx_StartPacketPri(DL_SPECULAR);
    tqx_SetZTest(1);
    tqx_SetAlpha(1, SEMI_ANTI, 128);
    tqx_EndPacket();
    // The target is still the work page set by flushWork, so the model and the accessory land
    // there and not in the frame buffer.
    if (d->matrix && d->matrixnum > 0) reg_TestSubRender(d, DL_SPECULAR);
    drawAccessory(p);
    tqx_StartPacketPri(DL_SPECULAR);
    tqx_SetZWrite(0);
    tqx_SetZTest(0);
    tqx_SetAlpha(1, SEMI_ANTI, 128);
    // The normal projection must be back before the reflection mesh is drawn, since dispMesh takes
    // its world-to-screen matrix from matrixptr.
    restoreView(saved);
    debug_snapshot_reserve++;
    useWorkTexture(SEMI_ADD, 0, 64);
    tqx_EndPacket();
    dispMesh(p->refle, d);
    tqx_StartPacketPri(DL_SPECULAR);
    useWorkTexture(SEMI_ADD, 0, 64);
    tqx_EndPacket();
    if (debug_skel_flag) DispMeshWire(p->testMesh, p->xGrids, p->zGrids);
}

// Starts everything that belongs to a fall into the water: particles on two joints, a large
// splash, a ripple when there is a grid, and the sound. An object that is not a pool only gets a
// console line.
void SetFallDownSplash(GObj* gObj, GObj* faller) {
    PoolExtGeo* p = poolExtGeo(gObj);
    if (!p) {
        std::printf("%s", kNonPoolSplash);
        return;
    }
    if (!faller || !faller->d.dobj) return;
    DObj* fd = faller->d.dobj;
    alignas(16) float at[4];
    GetRootPosition(faller, at);
    // The splash is placed two root steps ahead of the faller, then set to the water's height.
    for (int k = 0; k < 3; k++) at[k] += 2.0f * fd->animation.geoInfo.rootVec[k];
    at[1] = p->pos[1];
    at[3] = 1.0f;
    if (fd->nbSkeltons > 0 && fd->skelFocus) {
        setNodePursueParticleEffectWithUpperLimit(PARTICLE_POOL_SPLASH, faller, SKELFOCUS_jnt_toemig,
                                                  p->pos[1]);
        setNodePursueParticleEffectWithUpperLimit(PARTICLE_POOL_SPLASH, faller, SKELFOCUS_jnt_toehdr,
                                                  p->pos[1]);
    }
    stage_SetLoopFlag(kPoolLargeSplashAnim, 0);
    stage_SetFrameStep(kPoolLargeSplashAnim, 1);
    if (p->largeSplashList) EntryMultiBgaManagerNoKind(p->largeSplashList, p->largeSplashID, at);
    // Splash slots are used in turn, so once all have been used the next fall takes the oldest.
    p->largeSplashID = (p->largeSplashID + 1) % kPoolLargeSplashes;
    if (p->useGridMesh) {
        RippleInfo& r = p->rippleInfo[p->rippleCounter];
        const float dx = at[0] - p->pos[0], dz = at[2] - p->pos[2];
        // Splits the offset into whole cells and a remainder: dx = 130 at width 50 gives qx = 2
        // and fCtrX = 30. Truncation goes towards zero, so -130 gives -2 and -30. The cell may lie
        // outside the grid; addRipple allows for that.
        const int qx = int(dx / p->gridWidth), qz = int(dz / p->gridWidth);
        r.iCtrX = qx + (p->xGrids >> 1);
        r.fCtrX = dx - float(qx) * p->gridWidth;
        r.iCtrZ = qz + (p->zGrids >> 1);
        r.fCtrZ = dz - float(qz) * p->gridWidth;
        // A zero or positive emphasis makes the slot live, and frame 0 restarts the ring, also
        // when the slot still held an older ripple.
        r.emphasis = 0.5f;
        r.frame = 0.0f;
        p->rippleCounter = (p->rippleCounter + 1) % kPoolRipples;
    }
    falldownSE(faller);
}

// An object that is not a pool gives a zero vector, without the console line of the height
// queries.
void GetPoolGlobalDrainVector(float waterVec[4], GObj* gObj) {
    const PoolExtGeo* p = poolExtGeo(gObj);
    for (int i = 0; i < 4; i++) waterVec[i] = p ? p->drainVec[i] : 0.0f;
}

float GetPoolGlobalHeight(GObj* gObj) {
    const PoolExtGeo* p = recordOrLine(gObj);
    return p ? p->pos[1] : 0.0f;
}

// Without a grid, or without a position, this is the flat height. The field is the one left by the
// last updatePoolGeo, so the answer follows the latest draw.
float GetPoolGlobalHeightDetail(GObj* gObj, const float pos[4]) {
    const PoolExtGeo* p = recordOrLine(gObj);
    if (!p) return 0.0f;
    if (!p->useGridMesh || !pos) return p->pos[1];
    // At width 50 with 20 points, an offset of 130 gives 2.6 + 10, cell 12. Positions beyond the
    // edge take the nearest border cell.
    const int i =
        std::clamp(int((pos[0] - p->pos[0]) / p->gridWidth + float(p->xGrids >> 1)), 0, p->xGrids - 1);
    const int j =
        std::clamp(int((pos[2] - p->pos[2]) / p->gridWidth + float(p->zGrids >> 1)), 0, p->zGrids - 1);
    // The field counts 100-fold here but 30-fold in the drawn vertices: the base wave of 0.05
    // moves this result by 5 units and the mesh by 1.5.
    return p->fieldData[i][j] * 100.0f + p->pos[1];
}

int CheckPoolHasGridMesh(GObj* gObj) {
    const PoolExtGeo* p = poolExtGeo(gObj);
    return p && p->useGridMesh > 0 ? 1 : 0;
}

// Stores the rider's root height minus the water's: a root at 120 over water at 100 gives 20. It
// returns 0 and leaves the rider alone when either object is unusable.
int poolRideFunc(ObjectPointer* objPtr, GObj* rider) {
    const PoolExtGeo* p = poolExtGeo(objPtr ? objPtr->gObj : nullptr);
    if (!p || !rider || !rider->d.dobj) return 0;
    AObj& a = rider->d.dobj->animation;
    a.stateInfo.waterDepth = a.geoInfo.rootPos[1] - p->pos[1];
    return 1;
}

bool InitLimitedPoolReflactionMesh(MeshManager* mesh) {
    if (!mesh) return false;
    // At least two points each way, because InitLayoutedPoolReflactionMesh divides by the count
    // minus one.
    if (mesh->uGrids < 2 || mesh->vGrids < 2 || mesh->uGrids > 256 || mesh->vGrids > 256) {
        std::printf("InitLimitedPoolReflactionMesh: patch %d x %d refused\n", mesh->uGrids, mesh->vGrids);
        mesh->obj = nullptr;
        return false;
    }
    mesh->obj = prim_InitMesh3D(mesh->vGrids, mesh->uGrids, 1, kPrimRefraction, mesh->color, 1);
    mesh->fieldData = allocField(mesh->uGrids, mesh->vGrids);
    mesh->testMesh = mesh->obj ? rowPointers(mesh->obj, mesh->uGrids, mesh->vGrids) : nullptr;
    if (!mesh->obj || !mesh->fieldData || !mesh->testMesh) {
        std::printf("InitLimitedPoolReflactionMesh: no memory\n");
        // A null obj marks the patch as unusable; the set and display functions return early on
        // it.
        mesh->obj = nullptr;
        return false;
    }
    for (int i = 0; i < mesh->uGrids; i++)
        for (int j = 0; j < mesh->vGrids; j++) mesh->fieldData[i][j] = 0.0f;
    return true;
}

// Spreads the patch between four corners. The first row lies on pos[1] and the last on pos[0];
// within a row the first point takes corner [1] and the last corner [0].
bool InitLayoutedPoolReflactionMesh(MeshManager* mesh, const float (*pos)[2][4]) {
    if (!InitLimitedPoolReflactionMesh(mesh) || !pos) return false;
    for (int i = 0; i < mesh->uGrids; i++) {
        const float t = float(i) / float(mesh->uGrids - 1);
        for (int j = 0; j < mesh->vGrids; j++) {
            const float s = float(j) / float(mesh->vGrids - 1);
            float* v = mesh->obj->vertex[i * mesh->vGrids + j];
            for (int k = 0; k < 3; k++) {
                const float a = pos[0][0][k] * t + pos[1][0][k] * (1.0f - t);
                const float b = pos[0][1][k] * t + pos[1][1][k] * (1.0f - t);
                v[k] = a * s + b * (1.0f - s);
            }
            v[3] = 1.0f;
        }
    }
    return true;
}

void SetLayoutedPoolReflactionMesh(MeshManager* mesh) {
    if (!mesh || !mesh->obj) return;
    if (!paused())
        for (int i = 0; i < mesh->uGrids; i++) {
            float* row = mesh->fieldData[i];
            row[0] += 0.8f * ((2.0f * _GetRandom() - 1.0f) * 0.1f - row[0]);
            // Runs from the far end so that each cell reads its neighbour before that one changes,
            // and a disturbance travels about one cell per call. Going upwards would carry it
            // through the whole row at once. The factor 1.15 makes waves grow along the row.
            for (int j = mesh->vGrids - 1; j >= 1; j--) row[j] += 0.8f * (1.15f * row[j - 1] - row[j]);
        }
    patchST(mesh, true);
}

// Lays a square-celled patch on the water over the part of the target below the surface, as seen
// from the camera, so it has to be called again whenever either moves.
void SetLimitedPoolReflactionMesh(MeshManager* mesh, GObj* gObj, GObj* tgtGObj) {
    if (!mesh || !mesh->obj) return;
    const PoolExtGeo* p = recordOrLine(gObj);
    if (!p || !tgtGObj || !tgtGObj->d.dobj) return;
    if (!paused()) stepPatchField(mesh, 0.5f, 0.3f);
    const float water = p->pos[1];
    alignas(16) float r[4], a[4], b[4], at[4], cam[4];
    GetRootPosition(tgtGObj, r);
    std::memcpy(a, r, sizeof a);
    a[1] = water;
    std::memcpy(b, r, sizeof b);
    b[1] = r[1] - tgtGObj->d.dobj->animation.geoInfo.regularHeight;
    std::memcpy(at, r, sizeof at);
    // Halfway between the water and the target's lowest point. It uses b's height before b itself
    // is moved to the surface below, so the order matters.
    at[1] = (water + b[1]) * 0.5f;
    cameraPosition(cam);
    toHeight(at, cam, water);
    toHeight(b, cam, water);
    // The distance on the surface between the point over the root and the projected lowest point,
    // with 100 units added as a margin.
    const float L = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                              (a[2] - b[2]) * (a[2] - b[2])) +
                    100.0f;
    const float cell = L / float(mesh->uGrids);
    for (int i = 0; i < mesh->uGrids; i++)
        for (int j = 0; j < mesh->vGrids; j++) {
            float* v = mesh->obj->vertex[i * mesh->vGrids + j];
            v[0] = at[0] - L * 0.5f + float(i) * cell;
            v[1] = water;
            v[2] = at[2] - L * 0.5f + float(j) * cell;
            v[3] = 1.0f;
        }
    patchST(mesh, false);
}

// Drawn with the plain white light and, unlike a pool, whatever debug_snapshot_reserve holds.
void DispLimitedPoolReflactionMesh(MeshManager* mesh) {
    if (!mesh || !mesh->obj) return;
    drawRefraction(mesh->obj, nullptr, false);
    if (debug_skel_flag) DispMeshWire(mesh->testMesh, mesh->uGrids, mesh->vGrids);
}

// The motion code reaches pools through these pointers, so this has to run before it asks for
// water heights or splashes.
void PoolRegisterMotionHooks() {
    motionFieldHooks.poolGlobalHeight = GetPoolGlobalHeight;
    motionFieldHooks.poolGlobalHeightDetail = GetPoolGlobalHeightDetail;
    motionFieldHooks.poolGlobalDrainVector = GetPoolGlobalDrainVector;
    motionFieldHooks.setFallDownSplash = SetFallDownSplash;
}
