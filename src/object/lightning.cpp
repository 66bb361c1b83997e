// Lightning bolts. Each frame's bolt is a fresh random walk along the curve unless a seed sets the
// shared generator first. A vertex outside the clip volume breaks the strip; the strip restarts
// from the inside vertices of the history, so nothing is drawn toward a point behind the camera.
#include "src/object/lightning.hpp"

#include "platform/rast.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/render/bga.hpp"
#include "src/render/dl.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Catmull-Rom basis: the rows give the cubic, square, linear and constant coefficients, the
// columns weigh four consecutive control points. At f = 0 only the second point counts, and at f =
// 1 the columns sum to 0, 0, 1, 0, so the curve passes through its points.
constexpr float ipmtx[4][4] = {{-0.5f, 1.5f, -1.5f, 0.5f},
                               {1.0f, -2.5f, 2.0f, -0.5f},
                               {-0.5f, 0.0f, 0.5f, 0.0f},
                               {0.0f, 1.0f, 0.0f, 0.0f}};
constexpr uint32_t kPrimTextured = 0x5c, kPrimPlain = 0x4c; // Gouraud, alpha-blended strips
constexpr float kTexWrap = 64.0f;
constexpr int kMaxSteps = 2048; // the packet buffer's bound on one bolt
constexpr float kTwoPi = 6.28318530718f;

struct Vtx1 {
    uint64_t col, st, xyz;
    bool in;
};

// Module state, reset with every bolt.
Vtx1 history[3];
// Entries fill from the back, newest in history[2]. A new bolt resets only this count, which keeps
// the previous bolt's entries from being replayed.
int historyCount;
bool stripBroken;
int written;
uint32_t stripPrim;

void sub(float o[3], const float a[3], const float b[3]) {
    for (int i = 0; i < 3; i++) o[i] = a[i] - b[i];
}
float dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
void cross(float o[3], const float a[3], const float b[3]) {
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    o[0] = x, o[1] = y, o[2] = z;
}
float length(const float a[3]) {
    return std::sqrt(dot(a, a));
}
void normalise(float a[3]) {
    const float l = length(a);
    if (l > 0.0f)
        for (int i = 0; i < 3; i++) a[i] /= l;
    else
        a[0] = a[1] = a[2] = 0.0f;
}

void startStrip() {
    tqx_SetRzReg(RAST_PRIM, stripPrim);
}

void writeVtx(const Vtx1& v) {
    tqx_SetRzReg(RAST_RGBAQ, v.col);
    tqx_SetRzReg(RAST_ST, v.st);
    tqx_SetRzReg(RAST_XYZ2, v.xyz);
    written++;
}

void pushHistory(const Vtx1& v) {
    history[0] = history[1];
    history[1] = history[2];
    history[2] = v;
    if (historyCount < 3) historyCount++;
}

void emit(const Vtx1& v) {
    if (!v.in) {
        stripBroken = true;
    } else if (stripBroken) {
        // A new strip from the last two vertices that are inside, then this one.
        startStrip();
        // The vertex just before a restart is the outside one that broke the strip, so in practice
        // only history[1] is replayed: for inside, outside, inside, the first and third are
        // written. The count test skips slots this bolt has not filled.
        for (int i = 1; i < 3; i++)
            if (3 - i <= historyCount && history[i].in) writeVtx(history[i]);
        writeVtx(v);
        stripBroken = false;
    } else {
        writeVtx(v);
    }
    pushHistory(v);
}

Vtx1 makeVtx(const float v[4], float s, float t, const int32_t col[4]) {
    alignas(16) quvZoq0FVECTOR in = {v[0], v[1], v[2], 1.0f}, c, p;
    _ApplyMatrix(c, matrixptr[VIEW_CLIP], in);
    _ApplyMatrix(p, matrixptr[VIEW_SCREEN], in);
    Vtx1 o{};
    // The test is made in clip space, where the volume is |x|, |y|, |z| <= w. NaN fails the
    // comparisons and so counts as outside.
    o.in = std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && std::fabs(c[2]) <= c[3] && c[3] > 0.0f;
    const float q = p[3] != 0.0f ? 1.0f / p[3] : 0.0f;
    const auto fix4 = [](float f) {
        // Screen coordinates become sixteenths of a pixel in 16 bits: 100.5 gives 1608. Clamping
        // first matters because converting a negative or too large float to an unsigned integer is
        // undefined.
        const float x = f * 16.0f;
        return x <= 0.0f ? 0u : x >= 65535.0f ? 65535u : uint32_t(x);
    };
    const float z = p[2] * q;
    const uint32_t depth = z <= 0.0f ? 0u : z >= 4294967040.0f ? 0xffffff00u : uint32_t(z);
    o.col = rastRGBAQ(uint32_t(col[0]), uint32_t(col[1]), uint32_t(col[2]), uint32_t(col[3]), q);
    o.st = rastST(s * q, t * q);
    o.xyz = rastXYZ(fix4(p[0] * q), fix4(p[1] * q), depth);
    return o;
}

// Two vertices across the bolt at pos, facing the camera.
void set_vertex(const float vlv[3], const float pos[4], float t, const int32_t col[4], float radius) {
    alignas(16) quvZoq0FVECTOR in = {pos[0], pos[1], pos[2], 1.0f}, p;
    _ApplyMatrix(p, matrixptr[WORLD_VIEW], in);
    float across[3];
    // In view space the camera is at the origin, so p is also the line of sight. A vector
    // perpendicular to it and to the bolt's direction turns the ribbon's flat side to the camera.
    // If the two are parallel, across is zero and both vertices fall on p.
    cross(across, p, vlv);
    normalise(across);
    const float a[4] = {p[0] - across[0] * radius, p[1] - across[1] * radius, p[2] - across[2] * radius,
                        1.0f};
    const float b[4] = {p[0] + across[0] * radius, p[1] + across[1] * radius, p[2] + across[2] * radius,
                        1.0f};
    emit(makeVtx(a, 0.0f, t, col));
    emit(makeVtx(b, 1.0f, t, col));
}

float rnd() {
    return _GetRandom();
}

// Segment seg's cubic coefficients (a f^3 + b f^2 + c f + d) per axis.
void cubicOf(const float (*ctl)[4], int seg, float k[4][3]) {
    for (int r = 0; r < 4; r++)
        for (int a = 0; a < 3; a++) {
            float v = 0.0f;
            // ctl has one extra point in front, so ctl[seg + 1] and ctl[seg + 2] are pos[seg] and
            // pos[seg + 1]. seg may not exceed n - 2, or seg + 3 runs past the last control point.
            for (int j = 0; j < 4; j++) v += ipmtx[r][j] * ctl[seg + j][a];
            k[r][a] = v;
        }
}

float sinUnits(float turnsHalf) { // sin(pi x) through the table
    // 65536 table units make a full turn, so x = 0.5 gives 16384, a quarter turn, and sine 1. The
    // mask wraps negative angles.
    return GetTableSin(int(turnsHalf * 32768.0f) & 0xffff);
}

} // namespace

float LightningMinStep(float f_min) {
    return f_min < 15.0f ? 15.0f : f_min;
}

void DrawLightning2(int n_pos, const float (*pos)[4], const int32_t color[4], float f_min, float f_max,
                    float d_min, float d_max, float b_min, float b_max, float r_max, float radius,
                    float tex_length, float random_seed, int alpha_type) {
    if (n_pos < 2 || !pos || !color) return;
    if (n_pos > kBgaLightningPoints) n_pos = kBgaLightningPoints;
    // 1. Set-up.
    const int texno = tex_GetTextureNo("lightning_test");
    const bool textured = texno >= 0 && texno < tex_GetTextureNum();
    if (textured) reg_TransTexturePacket(texno, DL_PARTICLE);
    tqx_StartPacketPri(DL_PARTICLE);
    tqx_SetAlpha(1, alpha_type, 128);
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_CLAMP_1, 1); // clamped across, repeated along
    stripPrim = textured ? kPrimTextured : kPrimPlain;
    historyCount = 0;
    written = 0;
    stripBroken = false;
    startStrip();
    // 2. Seed.
    if (random_seed != 0.0f) {
        // Only the fraction of the magnitude counts: 3.25 and -7.25 both seed with 1.25. Whole
        // numbers have no fraction and use 1.5, and the negated test sends NaN there too. This
        // comes before the first random draw below, or the seed would not fix the whole bolt.
        const float a = std::fabs(random_seed);
        float frac = a - std::floor(a);
        if (!(frac > 0.0f)) frac = 0.5f;
        _InitRandomMantissa(1.0f + frac);
    }
    // 3.
    f_min = LightningMinStep(f_min);
    // 4. A frame along the bolt with a random roll.
    float axis[3], up[3], side[3];
    sub(axis, pos[1], pos[0]);
    normalise(axis);
    alignas(16) quvZoq0FVECTOR rv;
    _GetRandomVector(rv);
    // If the first two points coincide or rv is parallel to the axis, side and up are zero and
    // stay zero, and the bolt follows the curve without wandering.
    cross(side, axis, rv);
    normalise(side);
    cross(up, side, axis);
    // 5. Control points.
    alignas(16) float ctl[kBgaLightningPoints + 2][4];
    const int n = n_pos;
    for (int a = 0; a < 3; a++) {
        // The curve needs a neighbour beyond each end, made by reflection: points 0 and 10 give
        // -10 before and 20 after, which for two points is an even straight line.
        ctl[0][a] = 2.0f * pos[0][a] - pos[1][a];
        for (int i = 0; i < n; i++) ctl[i + 1][a] = pos[i][a];
        ctl[n + 1][a] = 2.0f * pos[n - 1][a] - pos[n - 2][a];
    }
    // 6. The walk.
    float t = 0.0f, D = 0.0f, A = rnd() * kTwoPi, T = 0.0f;
    float P[4] = {pos[0][0], pos[0][1], pos[0][2], 1.0f}, prevU[3] = {0, 0, 0};
    bool first = true;
    const float end = float(n - 1);
    for (int step = 0; step < kMaxSteps; step++) {
        int seg = int(t);
        if (seg > n - 2) seg = n - 2;
        float k3[4][3];
        cubicOf(ctl, seg, k3);
        float f = t - float(seg);
        float tan[3];
        for (int a = 0; a < 3; a++) tan[a] = 3.0f * k3[0][a] * f * f + 2.0f * k3[1][a] * f + k3[2][a];
        normalise(tan);
        // up is carried from step to step and only its part along the new tangent is removed, so
        // the frame turns with the curve instead of jumping.
        const float ut = dot(up, tan);
        for (int a = 0; a < 3; a++) up[a] -= ut * tan[a];
        normalise(up);
        cross(side, tan, up);
        // c. A segment of no length is stepped over.
        float segv[3];
        sub(segv, pos[seg + 1], pos[seg]);
        const float segLen = length(segv);
        const float stepLen = f_min + rnd() * (f_max - f_min);
        // A world length becomes curve parameter through the segment's straight length: 20 units
        // on a 100-unit segment advance t by 0.2.
        if (segLen > 0.0f && std::isfinite(segLen))
            t += stepLen / segLen;
        else
            t = float(seg + 1);
        // d. Taper.
        float k = 1.0f;
        // k rises from 0 at the first point to 1 half a segment in, and falls from 1 at t = n -
        // 1.5 to 0 at the last point. With n = 2 the two ramps meet at t = 0.5.
        if (t < 0.5f)
            k = sinUnits(t);
        else if (t >= float(n) - 1.5f)
            k = sinUnits((1.0f - 2.0f * (t - (float(n) - 1.5f))) * 0.5f);
        // e. The next point.
        const bool last = t >= end;
        float Q[4] = {0, 0, 0, 1.0f};
        if (last) {
            for (int a = 0; a < 3; a++) Q[a] = pos[n - 1][a];
        } else {
            seg = int(t);
            if (seg > n - 2) seg = n - 2;
            cubicOf(ctl, seg, k3);
            f = t - float(seg);
            float d = d_min + rnd() * (d_max - d_min);
            if (rnd() < 0.5f) d = -d;
            // A step that would pass r_max is taken the other way: with r_max 10 and D 8, d 5
            // leads to 3 instead of 13.
            const float Dn = std::fabs(D + d) > r_max ? D - d : D + d;
            float ang = (b_min + rnd() * (b_max - b_min)) * kTwoPi / 360.0f;
            if (rnd() < 0.5f) ang = -ang;
            A += ang;
            const float ca = std::cos(A), sa = std::sin(A);
            for (int a = 0; a < 3; a++) {
                const float c = ((k3[0][a] * f + k3[1][a]) * f + k3[2][a]) * f + k3[3][a];
                Q[a] = c + (ca * up[a] + sa * side[a]) * Dn * k;
            }
            // The untapered distance is kept, so the taper k shapes only the drawn point, not the
            // walk.
            D = Dn;
        }
        // f. The ribbon direction at P, in view space.
        float u[3];
        sub(u, Q, P);
        const float segStep = length(u);
        normalise(u);
        float dir[3] = {u[0], u[1], u[2]};
        if (!first) {
            // Averaging with the previous direction gives neighbouring ribbon pieces a shared edge
            // at P. The length does not matter, as set_vertex normalises the cross product.
            for (int a = 0; a < 3; a++) dir[a] = 0.5f * (u[a] + prevU[a]);
        }
        alignas(16) quvZoq0FVECTOR dw = {dir[0], dir[1], dir[2], 0.0f}, dv;
        _ApplyMatrix(dv, matrixptr[WORLD_VIEW], dw);
        const float vlv[3] = {dv[0], dv[1], dv[2]};
        // g. Colour and half-width.
        int32_t col[4];
        for (int a = 0; a < 3; a++) col[a] = int32_t(float(color[a]) * (0.5f * k + 0.5f));
        col[3] = color[3];
        // The half-width goes from half the radius at k = 0 to all of it at k = 1, then a random
        // part is taken off for the flicker: radius 8, k 1 and a draw of 0.5 give 6.
        const float w = (radius * 0.5f + k * radius * 0.5f) * (1.0f - rnd() * 0.5f);
        // h.
        set_vertex(vlv, P, T, col, w);
        // i. The texture coordinate along, brought back before it reaches 64.
        float Tn = tex_length > 0.0f ? T + segStep / tex_length : 0.0f;
        if (!std::isfinite(Tn)) Tn = 0.0f;
        if (Tn >= kTexWrap) {
            set_vertex(vlv, P, T - std::floor(T), col, w);
            Tn -= std::floor(Tn);
        }
        // j.
        if (last) {
            // Zero half-width puts both vertices on Q and closes the bolt in a point.
            set_vertex(vlv, Q, Tn, col, 0.0f);
            break;
        }
        std::memcpy(P, Q, sizeof P);
        T = Tn;
        for (int a = 0; a < 3; a++) prevU[a] = u[a];
        first = false;
    }
    // 7.
    tqx_EndPacket();
}

void DrawLightning(const float pos0[4], const float pos1[4], const int32_t color[4], float f_min, float f_max,
                   float d_min, float d_max, float b_min, float b_max, float r_max, float radius,
                   float tex_length, float random_seed, int alpha_type) {
    alignas(16) float p[2][4];
    std::memcpy(p[0], pos0, sizeof p[0]);
    std::memcpy(p[1], pos1, sizeof p[1]);
    DrawLightning2(2, p, color, f_min, f_max, d_min, d_max, b_min, b_max, r_max, radius, tex_length,
                   random_seed, alpha_type);
}

void DrawLightningN(int n_pos, const LightningOrder* order_pos, const uint8_t color[4], float f_min,
                    float f_max, float d_min, float d_max, float b_min, float b_max, float r_max,
                    float radius, float tex_length, float random_seed, int alpha_type) {
    if (n_pos < 2 || !order_pos || !color) return;
    // Points are cut before the sort, so those dropped are the last in the caller's array, not
    // those with the highest keys.
    if (n_pos > kBgaLightningPoints) {
        std::printf("DrawLightningN: %d points, %d drawn\n", n_pos, kBgaLightningPoints);
        n_pos = kBgaLightningPoints;
    }
    const LightningOrder* sorted[kBgaLightningPoints];
    for (int i = 0; i < n_pos; i++) sorted[i] = &order_pos[i];
    // Insertion sort of points 1.. by their order key (equal keys keep their order).
    for (int i = 2; i < n_pos; i++)
        for (int j = i; j > 1 && sorted[j - 1]->order > sorted[j]->order; j--) {
            const LightningOrder* x = sorted[j];
            sorted[j] = sorted[j - 1];
            sorted[j - 1] = x;
        }
    alignas(16) float p[kBgaLightningPoints][4];
    for (int i = 0; i < n_pos; i++) std::memcpy(p[i], sorted[i]->pos, sizeof p[i]);
    const int32_t c[4] = {color[0], color[1], color[2], color[3]};
    DrawLightning2(n_pos, p, c, f_min, f_max, d_min, d_max, b_min, b_max, r_max, radius, tex_length,
                   random_seed, alpha_type);
}
