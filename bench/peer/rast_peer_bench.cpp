// The rasteriser against a standard 2-D library (pixman) and a plain scalar triangle rasteriser,
// on the same work in one process: rounds run every workload in turn, and each figure is the
// median over the rounds, so a machine shared with other work loads both sides alike.
//
//   qr_bench_peer [rounds] [word of the work names to run] [scalar|sse2|avx2|avx512]
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Does the same work with the rasteriser and with a peer, times both and prints their pixel rates
// and ratio. main fills the texture and palette, checks that the rasteriser and the reference draw
// the same triangles, and builds a list of Pairs: one function for either side and a shared pixel
// count. The rounds call these through timeIt, and the median times give the rates. Video memory,
// the rasteriser's registers and g_ref are shared by the workloads, so each function on our side
// begins with screen to set its own state.
constexpr int kW = 512, kH = 448;
constexpr uint32_t kFbp = 64, kZbp = 192, kTbp = 10240; // frame, depth (pages), texture (block)
// Positions are in sixteenths of a pixel. The screen is centred on 2048, so its left edge is (2048
// - 256) * 16 = 28672 and its top (2048 - 224) * 16 = 29184.
constexpr uint32_t kOx = (2048 - kW / 2) * 16, kOy = (2048 - kH / 2) * 16;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the rasteriser's side ----

void screen(uint64_t test, bool zmask) {
    // Clears the register state left by the workload before. Video memory has to survive this,
    // since main writes the texture and palette only once.
    rastReset();
    rastWriteReg(RAST_FRAME_1, rastFRAME(kFbp, kW / 64, PSM_CT32));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(kZbp, 0, zmask));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(kOx, kOy));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, kW - 1, 0, kH - 1));
    rastWriteReg(RAST_TEST_1, test);
    rastWriteReg(RAST_ALPHA_1, rastALPHA(0, 1, 0, 1, 128));
}
const uint64_t kZAlways = rastTEST(false, 0, 0, 0, false, false, true, 1);
// Must agree with refTriangle, which also lets an equal depth through.
const uint64_t kZGequal = rastTEST(false, 0, 0, 0, false, false, true, 2);

uint32_t texel(uint32_t x, uint32_t y) {
    // Red is x, green is y, blue is x ^ y, and alpha stays within 64 to 127: x = 3, y = 5 gives
    // 0x48060503. Both must be below 256, or they spill into the next channel.
    return x | y << 8 | (x ^ y) << 16 | (0x40u + ((x + y) & 0x3f)) << 24;
}

// Full-screen textured sprite from the 256 x 256 texture, bilinear, post-effect state (depth
// always passes and is masked).
void rastStretch(bool blend) {
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTbp, 4, PSM_CT32, 8, 8, true, 1));
    rastWriteReg(RAST_TEX1_1, 0x60);
    rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x10 | (blend ? 0x40 : 0) | 0x100);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, 128));
    rastWriteReg(RAST_UV, rastUV(0, 0));
    rastWriteReg(RAST_XYZ2, rastXYZ(kOx, kOy, 0));
    rastWriteReg(RAST_UV, rastUV(256 * 16, 256 * 16));
    rastWriteReg(RAST_XYZ2, rastXYZ(kOx + kW * 16, kOy + kH * 16, 0));
}
// The depth-fog pass: a full-screen index view (bits 24-31 of the texels) through a 256-entry
// palette, nearest, one texel per pixel, modulated and blended, behind a greater-or-equal test.
constexpr uint32_t kPal = 12288; // palette block
void rastFogSprite() {
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTbp, 4, PSM_T8H, 8, 8, true, 0, kPal, PSM_CT32, 0, 0, 1));
    rastWriteReg(RAST_TEX1_1, 0);
    rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x10 | 0x40 | 0x100);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, 96));
    // The 8 is half a texel and puts each sample on a texel's centre; without it, nearest sampling
    // would sit on the border between two.
    rastWriteReg(RAST_UV, rastUV(8, 8));
    rastWriteReg(RAST_XYZ2, rastXYZ(kOx, kOy, 0xffffff));
    rastWriteReg(RAST_UV, rastUV(8 + kW * 16, 8 + kH * 16));
    rastWriteReg(RAST_XYZ2, rastXYZ(kOx + kW * 16, kOy + kH * 16, 0xffffff));
}
void rastFlat(bool blend, uint32_t rgba) {
    rastWriteReg(RAST_PRIM, RAST_SPRITE | (blend ? 0x40 : 0));
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(rgba & 255, (rgba >> 8) & 255, (rgba >> 16) & 255, rgba >> 24));
    rastWriteReg(RAST_XYZ2, rastXYZ(kOx, kOy, 0));
    rastWriteReg(RAST_XYZ2, rastXYZ(kOx + kW * 16, kOy + kH * 16, 0));
}

// Small Gouraud triangles (about 52 pixels each) spread over the screen, with depth.
struct Tri {
    uint32_t x[3], y[3], z, rgba[3];
};
// Irregular: each triangle its own shape and size (0 to about 200 pixels, 1/16-pixel corners).
std::vector<Tri> makeTriangles(int n, bool irregular = false) {
    std::vector<Tri> v(static_cast<size_t>(n));
    uint32_t seed = 1;
    // The regular shape has its corners at (0, 0), (10, 2) and (3, 11) pixels: (160 * 176 - 32 *
    // 48) / 2 / 256 = 52 pixels.
    uint32_t d[3][2] = {{0, 0}, {160, 32}, {48, 176}};
    for (int i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        // 500 and 436 leave 12 pixels at the right and bottom, enough for the regular shape;
        // irregular ones can be nearly 20 pixels across and reach past the edge.
        uint32_t x = kOx + (seed >> 8) % (500 * 16), y = kOy + (seed >> 4) % (436 * 16);
        if (irregular) {
            uint32_t r = seed * 2654435761u, s = uint32_t(i) * 40503u + 12345u;
            d[1][0] = 64 + (r >> 4) % 256, d[1][1] = (r >> 12) % 160;
            d[2][0] = (s >> 3) % 160, d[2][1] = 64 + (r >> 20) % 256;
        }
        Tri& t = v[size_t(i)];
        // The remainder is taken after the product, so depths stay within 1000 to 5999: i = 1000
        // gives 1000 + 7000 % 5000 = 3000.
        t.z = 1000 + uint32_t(i) * 7 % 5000;
        for (int k = 0; k < 3; k++) {
            t.x[k] = x + d[k][0], t.y[k] = y + d[k][1];
            t.rgba[k] = (seed >> (k * 8) & 255) | (255 - k * 60) << 8 | (k * 90) << 16 | 128u << 24;
        }
    }
    return v;
}
void rastTriangles(const std::vector<Tri>& tris) {
    rastWriteReg(RAST_PRIM, RAST_TRIANGLE | 8);
    for (const Tri& t : tris)
        for (int k = 0; k < 3; k++) {
            uint32_t c = t.rgba[k];
            rastWriteReg(RAST_RGBAQ, rastRGBAQ(c & 255, (c >> 8) & 255, (c >> 16) & 255, c >> 24));
            rastWriteReg(RAST_XYZ2, rastXYZ(t.x[k], t.y[k], t.z));
        }
}

// The same triangles textured from the 256 x 256 texture (bilinear, modulated, blended).
void rastTexTriangles(const std::vector<Tri>& tris) {
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTbp, 4, PSM_CT32, 8, 8, true, 0));
    rastWriteReg(RAST_TEX1_1, 0x60);
    rastWriteReg(RAST_PRIM, RAST_TRIANGLE | 8 | 0x10 | 0x40 | 0x100);
    for (const Tri& t : tris)
        for (int k = 0; k < 3; k++) {
            uint32_t c = t.rgba[k];
            rastWriteReg(RAST_RGBAQ, rastRGBAQ(c & 255, (c >> 8) & 255, (c >> 16) & 255, c >> 24));
            // Half the screen position gives one texel for two pixels, and the mask wraps at 256
            // texels (4096 sixteenths): 8000 across becomes 4000, which is texel 250.
            rastWriteReg(RAST_UV, rastUV((t.x[k] - kOx) / 2 & 4095, (t.y[k] - kOy) / 2 & 4095));
            rastWriteReg(RAST_XYZ2, rastXYZ(t.x[k], t.y[k], t.z));
        }
}

// ---- the reference triangle rasteriser: integer edge functions, the rasteriser's attribute
// planes, one pixel at a time into the same tiled memory ----
uint8_t* g_ref; // a copy of video memory

// Tests each pixel of the bounding box against three edge functions, then takes depth and colour
// from planes fitted through the corners and writes both to g_ref. Its edge and rounding rules
// must stay the same as the rasteriser's, because trianglesMatch compares bytes.
void refTriangle(const Tri& t) {
    struct V {
        int32_t x, y;
        uint32_t z, c;
    } v[3];
    for (int k = 0; k < 3; k++) v[k] = {int32_t(t.x[k] - kOx), int32_t(t.y[k] - kOy), t.z, t.rgba[k]};
    // Twice the signed area, in squared sixteenths of a pixel; the sign tells the winding.
    int64_t area =
        int64_t(v[1].x - v[0].x) * (v[2].y - v[0].y) - int64_t(v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0) return;
    // Swapping two corners gives all triangles the same winding, so inside is positive for each
    // edge. The whole V moves, which keeps a colour with its corner.
    if (area < 0) std::swap(v[1], v[2]), area = -area;
    int minx = std::min({v[0].x, v[1].x, v[2].x}), maxx = std::max({v[0].x, v[1].x, v[2].x});
    int miny = std::min({v[0].y, v[1].y, v[2].y}), maxy = std::max({v[0].y, v[1].y, v[2].y});
    // The low side rounds up and the high side down to whole pixels: minx = 17 gives pixel 2, as
    // pixel 1 lies at 16. The clamps do the scissor's job.
    int px0 = std::max((minx + 15) >> 4, 0), px1 = std::min(maxx >> 4, kW - 1);
    int py0 = std::max((miny + 15) >> 4, 0), py1 = std::min(maxy >> 4, kH - 1);
    int64_t ex[3], ey[3], bias[3];
    for (int i = 0; i < 3; i++) {
        const V &a = v[i], &b = v[(i + 1) % 3];
        ex[i] = -(int64_t(b.y) - a.y), ey[i] = int64_t(b.x) - a.x;
        // A sample exactly on an edge counts only for top edges and left edges (those that run
        // upwards); the -1 makes the others fail at zero. Two triangles that share an edge
        // therefore do not both draw the pixels on it.
        bias[i] = ((a.y == b.y && b.x > a.x) || b.y < a.y) ? 0 : -1;
    }
    double x1 = v[1].x - v[0].x, y1 = v[1].y - v[0].y, x2 = v[2].x - v[0].x, y2 = v[2].y - v[0].y;
    double inv = 1.0 / double(area);
    struct P {
        double a0, dx, dy;
    } pl[5];
    auto plane = [&](double a0, double a1, double a2) {
        // Solves for the slopes per sixteenth of a pixel. With x1 = y2 = 160, y1 = x2 = 0 and a
        // rise of 255 towards corner 1, dx = 255 * 160 / 25600 = 1.59, or 25.5 a pixel.
        return P{a0, ((a1 - a0) * y2 - (a2 - a0) * y1) * inv, ((a2 - a0) * x1 - (a1 - a0) * x2) * inv};
    };
    pl[0] = plane(v[0].z, v[1].z, v[2].z);
    for (int ch = 0; ch < 4; ch++)
        pl[ch + 1] = plane(v[0].c >> (8 * ch) & 255, v[1].c >> (8 * ch) & 255, v[2].c >> (8 * ch) & 255);
    for (int y = py0; y <= py1; y++)
        for (int x = px0; x <= px1; x++) {
            bool in = true;
            for (int i = 0; i < 3; i++) {
                const V& a = v[i];
                int64_t e = ey[i] * (int64_t(y) * 16 - a.y) + ex[i] * (int64_t(x) * 16 - a.x);
                in = in && e + bias[i] >= 0;
            }
            if (!in) continue;
            double fx = x * 16.0 - v[0].x, fy = y * 16.0 - v[0].y;
            double zf = pl[0].a0 + pl[0].dx * fx + pl[0].dy * fy;
            // Rounds to nearest. The ends are clamped first because converting an out-of-range
            // double to uint32_t is undefined.
            uint32_t z = zf <= 0 ? 0 : (zf >= 4294967295.0 ? 0xffffffffu : uint32_t(zf + 0.5));
            uint32_t zo = vramOffset32(kZbp * 32, kW / 64, uint32_t(x), uint32_t(y));
            uint32_t zd;
            std::memcpy(&zd, g_ref + zo, 4);
            // An equal depth is drawn, so the later of two triangles at one depth wins and drawing
            // order matters.
            if (z < zd) continue;
            std::memcpy(g_ref + zo, &z, 4);
            uint32_t c = 0;
            for (int ch = 0; ch < 4; ch++) {
                double f = pl[ch + 1].a0 + pl[ch + 1].dx * fx + pl[ch + 1].dy * fy + 0.5;
                c |= (f <= 0 ? 0u : (f >= 255 ? 255u : uint32_t(f))) << (8 * ch);
            }
            std::memcpy(g_ref + vramOffset32(kFbp * 32, kW / 64, uint32_t(x), uint32_t(y)), &c, 4);
        }
}

// ---- pixman's side ----
struct Pix {
    // The images use these vectors' memory directly, so the vectors must keep their size while the
    // images exist. The destructor releases the images before the vectors go. A Pix must not be
    // copied, or its images would be released twice.
    std::vector<uint32_t> dst, dst2, src;
    pixman_image_t *d = nullptr, *s = nullptr, *solid = nullptr;
    Pix() : dst(size_t(kW) * kH, 0xff204060u), dst2(size_t(kW) * kH), src(256 * 256) {
        for (uint32_t y = 0; y < 256; y++)
            for (uint32_t x = 0; x < 256; x++) {
                // premultiplied a8r8g8b8 of the same texels
                uint32_t t = texel(x, y), a = t >> 24;
                uint32_t r = (t & 255) * a / 255, g = ((t >> 8) & 255) * a / 255,
                         b = ((t >> 16) & 255) * a / 255;
                src[y * 256 + x] = a << 24 | r << 16 | g << 8 | b;
            }
        d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
        s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, src.data(), 256 * 4);
        pixman_transform_t tr;
        // pixman transforms map destination to source, so enlarging takes a scale below 1: 256 /
        // 512 = 0.5 across.
        pixman_transform_init_scale(&tr, pixman_double_to_fixed(256.0 / kW),
                                    pixman_double_to_fixed(256.0 / kH));
        pixman_image_set_transform(s, &tr);
        pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
        pixman_color_t c{0x2000, 0x4000, 0x6000, 0x6000};
        solid = pixman_image_create_solid_fill(&c);
    }
    ~Pix() { pixman_image_unref(d), pixman_image_unref(s), pixman_image_unref(solid); }
};

struct Pair {
    std::string name;
    double pixels; // per run
    std::function<void()> ours, peer;
    std::string peerName;
    std::vector<double> oursMs, peerMs;
};

// Sorts its own copy, which leaves the caller's round order alone. An even count gives the upper
// of the two middle values: 1, 2, 3, 9 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs f reps times; returns ms per run.
double timeIt(const std::function<void()>& f, int reps) {
    double t0 = nowMs();
    for (int i = 0; i < reps; i++) {
        f();
        // Makes the compiler treat memory as used, so drawing whose result nobody reads is not
        // dropped.
        benchmark::ClobberMemory();
    }
    return (nowMs() - t0) / reps;
}

// The same triangles drawn both ways from the same memory must leave the same bytes.
bool trianglesMatch(const std::vector<Tri>& tris) {
    screen(kZGequal, false);
    // Copied after screen and before any drawing, so both sides start from the same bytes.
    // Comparing all of video memory also catches writes outside the frame and depth buffers.
    std::memcpy(g_ref, vramData(), VRAM_BYTES);
    rastTriangles(tris);
    for (const Tri& t : tris) refTriangle(t);
    return std::memcmp(g_ref, vramData(), VRAM_BYTES) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // an instruction set's name, anywhere, caps the rasteriser's
    static const char* const kSimdNames[] = {"scalar", "sse2", "avx2", "avx512"};
    for (int i = 1; i < argc; i++)
        for (int k = 0; k < 4; k++)
            if (std::strcmp(argv[i], kSimdNames[k]) == 0) {
                // k is cast straight to RastSimd, so the names must stay in that enum's order.
                rastSetSimd(RastSimd(k));
                // Removes the argument by moving the rest, with the closing null, down one place;
                // i steps back so that the one now here is looked at too. "5 sse2 sprite" becomes
                // "5 sprite".
                std::copy(argv + i + 1, argv + argc + 1, argv + i), argc--, i--;
                break;
            }
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::printf("peer benchmark: %d rounds, rasteriser %s\n", rounds, rastSimdName());
    static std::vector<uint8_t> ref(VRAM_BYTES);
    g_ref = ref.data();
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 256; x++) vramWrite(PSM_CT32, kTbp, 4, x, y, texel(x, y));
    // The palette is laid out 16 by 16, so entry 18 goes to (2, 1). The two texel arguments add up
    // to 255, which gives every entry alpha 127.
    for (uint32_t i = 0; i < 256; i++) vramWrite(PSM_CT32, kPal, 1, i & 15, i >> 4, texel(i, 255 - i));
    Pix pix;
    const std::vector<Tri> tris10k = makeTriangles(10000), tris100k = makeTriangles(100000),
                           odd10k = makeTriangles(10000, true);
    for (const auto* tris : {&tris10k, &tris100k, &odd10k})
        if (!trianglesMatch(*tris)) {
            std::printf("peer benchmark: the rasteriser and the reference drew different triangles\n");
            return 1;
        }
    auto triPixels = [](const std::vector<Tri>& tris) {
        screen(kZGequal, false);
        GsStats before = rastStats();
        rastTriangles(tris);
        return double(rastStats().pixels - before.pixels);
    };
    const double px10k = triPixels(tris10k), px100k = triPixels(tris100k), pxOdd = triPixels(odd10k),
                 full = double(kW) * kH;
    std::printf("triangles: %.1f pixels each, irregular %.1f\n", px10k / 10000, pxOdd / 10000);

    std::vector<Pair> pairs;
    pairs.push_back(
        {"bilinear blended sprite", full,
         [] {
             screen(kZAlways, true);
             rastStretch(true);
         },
         [&] { pixman_image_composite32(PIXMAN_OP_OVER, pix.s, nullptr, pix.d, 0, 0, 0, 0, 0, 0, kW, kH); },
         "pixman bilinear OVER"});
    pairs.push_back(
        {"bilinear sprite", full,
         [] {
             screen(kZAlways, true);
             rastStretch(false);
         },
         [&] { pixman_image_composite32(PIXMAN_OP_SRC, pix.s, nullptr, pix.d, 0, 0, 0, 0, 0, 0, kW, kH); },
         "pixman bilinear SRC"});
    pairs.push_back({"untextured blended sprite", full,
                     [] {
                         screen(kZAlways, true);
                         rastFlat(true, 0x60604020u);
                     },
                     [&] {
                         pixman_image_composite32(PIXMAN_OP_OVER, pix.solid, nullptr, pix.d, 0, 0, 0, 0, 0, 0,
                                                  kW, kH);
                     },
                     "pixman solid OVER"});
    pairs.push_back({"opaque fill", full,
                     [] {
                         screen(kZAlways, true);
                         rastFlat(false, 0x80604020u);
                     },
                     [&] { pixman_fill(pix.dst.data(), kW, 32, 0, 0, kW, kH, 0x80604020u); }, "pixman_fill"});
    pairs.push_back({"clear (colour and depth)", full,
                     [] {
                         // Depth writes are on here, so one sprite clears both buffers; the peer
                         // needs a fill for each.
                         screen(kZAlways, false);
                         rastFlat(false, 0);
                     },
                     [&] {
                         pixman_fill(pix.dst.data(), kW, 32, 0, 0, kW, kH, 0);
                         pixman_fill(pix.dst2.data(), kW, 32, 0, 0, kW, kH, 0);
                     },
                     "two pixman_fill"});
    pairs.push_back({"10,000 Gouraud triangles", px10k,
                     [&] {
                         screen(kZGequal, false);
                         rastTriangles(tris10k);
                     },
                     [&] {
                         for (const Tri& t : tris10k) refTriangle(t);
                     },
                     "scalar reference"});
    pairs.push_back({"10,000 irregular triangles", pxOdd,
                     [&] {
                         screen(kZGequal, false);
                         rastTriangles(odd10k);
                     },
                     [&] {
                         for (const Tri& t : odd10k) refTriangle(t);
                     },
                     "scalar reference"});
    pairs.push_back({"100,000 Gouraud triangles", px100k,
                     [&] {
                         screen(kZGequal, false);
                         rastTriangles(tris100k);
                     },
                     [&] {
                         for (const Tri& t : tris100k) refTriangle(t);
                     },
                     "scalar reference"});

    pairs.push_back({"10,000 textured triangles", px10k,
                     [&] {
                         screen(kZGequal, false);
                         rastTexTriangles(tris10k);
                     },
                     [&] {
                         // The peer is the same rasteriser made to take its generic path. The
                         // switch is global and must be put back, or later workloads would be
                         // timed on that path too.
                         rastForceGenericPath(true);
                         screen(kZGequal, false);
                         rastTexTriangles(tris10k);
                         rastForceGenericPath(false);
                     },
                     "generic path"});

    pairs.push_back({"index-view (fog) sprite", full,
                     [] {
                         screen(kZGequal, true);
                         rastFogSprite();
                     },
                     [] {
                         rastForceGenericPath(true);
                         screen(kZGequal, true);
                         rastFogSprite();
                         rastForceGenericPath(false);
                     },
                     "generic path"});

    // The word may stand anywhere in the name, in matching case: "sprite" keeps four pairs.
    if (argc > 2)
        std::erase_if(pairs, [&](const Pair& p) { return p.name.find(argv[2]) == std::string::npos; });
    for (Pair& p : pairs) timeIt(p.ours, 2), timeIt(p.peer, 2); // warm caches and code
    for (int r = 0; r < rounds; r++)
        for (Pair& p : pairs) {
            // A full screen is 229,376 pixels, so it is run 10 times a round and averaged; work
            // above 2 million pixels is run once.
            int reps = p.pixels > 2e6 ? 1 : 10;
            // alternate which side goes first
            if (r & 1) {
                p.peerMs.push_back(timeIt(p.peer, reps));
                p.oursMs.push_back(timeIt(p.ours, reps));
            } else {
                p.oursMs.push_back(timeIt(p.ours, reps));
                p.peerMs.push_back(timeIt(p.peer, reps));
            }
        }
    std::printf("%-28s %12s %12s  %-22s %8s\n", "work", "ours Mpx/s", "peer Mpx/s", "peer", "ratio");
    for (const Pair& p : pairs) {
        // Pixels per millisecond divided by 1,000 are millions per second: 229,376 pixels in 0.5
        // ms give 459. A ratio above 1 means the rasteriser was faster.
        double a = p.pixels / median(p.oursMs) / 1e3, b = p.pixels / median(p.peerMs) / 1e3;
        std::printf("%-28s %12.0f %12.0f  %-22s %8.2f\n", p.name.c_str(), a, b, p.peerName.c_str(), a / b);
    }
    return 0;
}
