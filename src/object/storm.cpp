// Light-bit storms. Specks take a random push scaled by their responsiveness and a drag, drift in
// the wind, and wrap inside a box of the world or a cube travelling with the camera; a wrapped
// speck starts its streak afresh so that none crosses the screen.
#include "src/object/storm.hpp"

#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/wind.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdio>

namespace {

// Stretches _GetRandom about zero: 0.75 gives 0.5 and 0.25 gives -0.5.
float r2() {
    return 2.0f * _GetRandom() - 1.0f;
}

// World point to 12.4 screen coordinates; w of the projection.
float toScreen(const float p[4], int32_t out[4]) {
    alignas(16) quvZoq0FVECTOR in = {p[0], p[1], p[2], 1.0f}, r;
    _ApplyMatrix(r, matrixptr[WORLD_SCREEN], in);
    // A zero w is replaced by 1 so that the divisions below stay finite; the caller gets the
    // replaced value too.
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    const auto fix4 = [](float f) {
        const float x = f * 16.0f;
        // Clamped before the cast, since converting a float outside the int32_t range is
        // undefined. The negated test also sends NaN to the lower bound.
        return !(x > -1.0e9f) ? -1000000000 : x >= 1.0e9f ? 1000000000 : int32_t(x);
    };
    out[0] = fix4(r[0] / w);
    out[1] = fix4(r[1] / w);
    // Depth in the scene's units, never the "no previous point" mark.
    const float z = r[2] / w;
    // 2147483520 is the largest float below 2^31, so the cast fits; NaN and depths at or below
    // zero become 0.
    out[2] = !(z > 0.0f) ? 0 : z >= 2147483520.0f ? 2147483520 : int32_t(z);
    out[3] = 0;
    return w;
}

// Projects the speck's present position, so pos[i] must be final before the call.
void resetLast(StormPackage* pac, int i) {
    toScreen(pac->pos[i], pac->last2D[i]);
}

// A request for zero bytes becomes 16, so a storm of no specks still asks for real blocks and
// isn't taken for a failed allocation.
void* take(int bytes) {
    return iosMallocAlign(ios_partition_marvolt, bytes > 0 ? bytes : 16, 16);
}

// Window edges in 12.4 units: x 1648 to 2448 and y 1848 to 2248 after dividing by 16, both ends
// included.
constexpr int32_t kWinX0 = 26368, kWinX1 = 39168, kWinY0 = 29568, kWinY1 = 35968;

bool inX(int32_t x) {
    return x >= kWinX0 && x <= kWinX1;
}
bool inY(int32_t y) {
    return y >= kWinY0 && y <= kWinY1;
}

} // namespace

StormPackage* InitStormPackage(int32_t type, int32_t nbParts, int32_t alive) {
    if (nbParts < 0) {
        std::printf("InitStormPackage: %d specks, none made\n", int(nbParts));
        nbParts = 0;
    }
    auto* pac = static_cast<StormPackage*>(take(int(sizeof(StormPackage))));
    const int n = int(nbParts);
    auto* pos = static_cast<float(*)[4]>(take(n * 16));
    auto* vec = static_cast<float(*)[4]>(take(n * 16));
    auto* last = static_cast<int32_t(*)[4]>(take(n * 16));
    auto* ratio = static_cast<float*>(take(n * 4));
    if (!pac || !pos || !vec || !last || !ratio) {
        std::printf("InitStormPackage: no memory for %d specks\n", n);
        return nullptr;
    }
    *pac = StormPackage{type, nbParts, pos, vec, last, ratio, nullptr, 0};
    // The package is filled in before this loop because resetLast reaches pos and last2D through
    // it.
    for (int i = 0; i < n; i++) {
        vec[i][0] = vec[i][1] = vec[i][2] = vec[i][3] = 0.0f;
        pos[i][0] = r2() * 1000.0f;
        pos[i][1] = -_GetRandom() * 400.0f;
        pos[i][2] = r2() * 1000.0f;
        pos[i][3] = 1.0f;
        resetLast(pac, i);
        // Responsiveness by `alive`: with _GetRandom at 0 and 1 the ratio is 0.2 and 0.1 when
        // alive is 0, else 1.0 and 0.1, a far wider spread.
        ratio[i] = alive == 0 ? 0.1f / (0.5f * _GetRandom() + 0.5f) : 0.1f / (0.9f * _GetRandom() + 0.1f);
    }
    return pac;
}

void UpdateStormPackage(StormPackage* pac) {
    if (!pac) return;
    float R[4] = {r2(), r2(), r2(), 0.0f};
    for (int i = 0; i < pac->nbParts; i++) {
        // One of four pushes is rolled anew for each speck, so neighbours share most of theirs.
        // Only entries 0 to 2 act on an axis: speck 3 rolls the unused fourth and gets the same
        // push as speck 2.
        R[i % 4] = r2();
        const float k = pac->ratio[i];
        float* v = pac->vec[i];
        float* p = pac->pos[i];
        alignas(16) quvZoq0FVECTOR at = {p[0], p[1], p[2], 1.0f};
        const float* wind = GetWindVector(nullptr, at);
        float wv[3] = {0.0f, 0.0f, 0.0f};
        if (wind)
            for (int a = 0; a < 3; a++) wv[a] = wind[a];
        // Wind and push go in first, then the drag scales the sum, then the speck moves by the new
        // velocity. With k = 0.2 the drag factor is 0.98, and a steady wind of 1 alone settles at
        // a speed of 4.9.
        for (int a = 0; a < 3; a++) {
            v[a] += wv[a] * 0.1f;
            v[a] += R[a] * k;
            v[a] *= 1.0f - 0.1f * k;
            p[a] += v[a];
        }
    }
    // Wrapping waits until the specks have moved; a clipType other than STORMCLIP_CAMERA gets the
    // fixed box.
    if (pac->clipType == STORMCLIP_CAMERA)
        ClipStormByCamera(pac);
    else
        ClipStormByVolume(pac);
}

// Each axis moves by the full side of its box, so a speck at x = 1520 comes back at -480. New
// specks start with x down to -1000, so those below -500 are wrapped at the first update.
void ClipStormByVolume(StormPackage* pac) {
    if (!pac) return;
    pac->wrapped = 0;
    for (int i = 0; i < pac->nbParts; i++) {
        float* p = pac->pos[i];
        bool w = false;
        if (p[1] > 0.0f) p[1] -= 400.0f, w = true;
        if (p[1] < -400.0f) p[1] += 400.0f, w = true;
        if (p[0] > 1500.0f) p[0] -= 2000.0f, w = true;
        if (p[0] < -500.0f) p[0] += 2000.0f, w = true;
        if (p[2] > 1000.0f) p[2] -= 2000.0f, w = true;
        if (p[2] < -1000.0f) p[2] += 2000.0f, w = true;
        if (w) resetLast(pac, i), pac->wrapped++;
    }
}

void ClipStormByCamera(StormPackage* pac) {
    if (!pac) return;
    pac->wrapped = 0;
    const float* fwd = matrixptr[VIEW_WORLD][2];
    const float* eye = matrixptr[VIEW_WORLD][3];
    // The cube's centre lies 500 ahead of the eye along the view axis, with half a side of 500.
    const float c[3] = {eye[0] + fwd[0] * 500.0f, eye[1] + fwd[1] * 500.0f, eye[2] + fwd[2] * 500.0f};
    for (int i = 0; i < pac->nbParts; i++) {
        float* p = pac->pos[i];
        bool w = false;
        for (int a = 0; a < 3; a++) {
            const float d = p[a] - c[a];
            if (d > 500.0f)
                p[a] = (c[a] - 500.0f) + (d - 500.0f), w = true;
            else if (d < -500.0f)
                p[a] = (c[a] + 500.0f) + (d + 500.0f), w = true;
        }
        if (w) resetLast(pac, i), pac->wrapped++;
    }
}

void DispStormPackage(StormPackage* pac, const float baseCol[4]) {
    if (!pac || pac->nbParts <= 0) return;
    const float* fwd = matrixptr[VIEW_WORLD][2];
    const float* eye = matrixptr[VIEW_WORLD][3];
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZTest(1);
    // Depth writing is off for the streaks and is turned on again before the packet ends.
    tqx_SetZWrite(0);
    tqx_SetAlpha(1, SEMI_SRCADD, 128);
    Draw2DLineSeg_Start();
    for (int i = 0; i < pac->nbParts; i++) {
        const float* p = pac->pos[i];
        int32_t* L = pac->last2D[i];
        const float ahead = (p[0] - eye[0]) * fwd[0] + (p[1] - eye[1]) * fwd[1] + (p[2] - eye[2]) * fwd[2];
        // A speck behind the eye has no usable projection; its last point is marked so that the
        // first drawing after it comes forward makes no streak.
        if (!(ahead > 0.0f)) {
            L[2] = -1;
            continue;
        }
        int32_t P[4];
        const float w = toScreen(p, P);
        if (L[2] >= 0 && inX(P[0]) && inX(L[0]) && inY(P[1])) {
            // The start is moved by 32, two whole units in 12.4, so a speck that stands still on
            // screen still gives a line of length 32.
            int32_t l[4] = {L[0] + 32, L[1], L[2], 0};
            if (inY(l[1])) {
                const float dx = float(P[0] - l[0]), dy = float(P[1] - l[1]);
                // Long and distant streaks are dimmer. At w = 300, length 370 gives f = 0.2, so a
                // base colour of 100 becomes 20, while length 32 gives about 1.29.
                const float f = 80.0f / (std::sqrt(dx * dx + dy * dy) + 30.0f) * (1.0f / w) * 300.0f;
                int32_t col[4];
                for (int a = 0; a < 3; a++) {
                    const float v = baseCol[a] * f;
                    col[a] = v >= 255.0f ? 255 : v > 0.0f ? int32_t(v) : 0;
                }
                col[3] = 128;
                Draw2DLineSeg_Loop(P, l, col);
            }
        }
        // Stored even when no line was drawn, so the next streak starts from the latest point.
        for (int a = 0; a < 4; a++) L[a] = P[a];
    }
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

void* InitStormTestGeo(GObj*, SObjSimpleSetting* sGeo) {
    auto* g = static_cast<StormExtGeo*>(take(int(sizeof(StormExtGeo))));
    if (!g) {
        std::printf("InitStormTestGeo: no memory for the record\n");
        return nullptr;
    }
    // The generic settings are reused: commonIntValue is the speck count, the sign of pos[0] picks
    // the ratio spread and scale holds the colour.
    g->nbParts = sGeo->commonIntValue;
    g->alive = 0;
    // A null storm is kept as it is; the update and drawing functions return at once on it.
    g->storm = InitStormPackage(STORMCLIP_CAMERA, g->nbParts, sGeo->pos[0] > 0.0f ? 1 : 0);
    g->color[0] = sGeo->scale[0], g->color[1] = sGeo->scale[1], g->color[2] = sGeo->scale[2];
    g->color[3] = 128.0f;
    return g;
}

namespace {
// The cast has no kind test, so the object's extGeo must come from InitStormTestGeo.
StormExtGeo* stormOf(GObj* gObj) {
    if (!gObj || !gObj->d.dobj) return nullptr;
    return static_cast<StormExtGeo*>(gObj->d.dobj->extGeo);
}
} // namespace

void StormTestGeo(GObj* gObj) {
    if (StormExtGeo* g = stormOf(gObj)) UpdateStormPackage(g->storm);
}

void StormTestDL(GObj* gObj) {
    if (StormExtGeo* g = stormOf(gObj)) DispStormPackage(g->storm, g->color);
}
