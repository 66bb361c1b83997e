// Model programs through the whole vector-unit path: strip packets from the converter, hand-built
// matrix, light, skinning and common packets in list 0, the frame's chain, the programs and the
// rasteriser; pixels probed against the programs' formulas.
#include "model_fixture.hpp"
#include "src/render/rzb_local.hpp"

#include "src/debug/debug_vars.hpp"

#include "microcode/microcode.hpp"
#include "platform/rast.hpp"
#include "platform/vu1.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using M4 = std::array<std::array<float, 4>, 4>;

M4 identity() {
    M4 m{};
    for (int i = 0; i < 4; i++) m[i][i] = 1.0f;
    return m;
}

// a then b (row vectors).
M4 mul(const M4& a, const M4& b) {
    M4 r{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Screen = (s x + 2048 + dx, s y + 2048 + dy, depth, 1): flat, w = 1.
M4 flatScreen(float s, float dx = 0, float dy = 0, float depth = 1000) {
    M4 m{};
    m[0][0] = s, m[1][1] = s;
    m[3] = {2048 + dx, 2048 + dy, depth, 1};
    return m;
}

// Clip volume |x|, |y| <= half (local units), every z inside.
M4 flatClip(float half) {
    M4 m{};
    m[0][0] = m[1][1] = 1.0f / half;
    m[3][3] = 1.0f;
    return m;
}

// Perspective over view depth z: clip (F x / G, F y / G, near/far form, z), clip-to-screen back
// to pixels (G per clip unit), depth 1 (far) to 1e6 (near).
constexpr float kF = 40, kG = 200, kNear = 10, kFar = 1000;
M4 perspClip() {
    M4 m{};
    m[0][0] = m[1][1] = kF / kG;
    m[2][2] = (kFar + kNear) / (kFar - kNear);
    m[2][3] = 1.0f;
    m[3][2] = -2 * kFar * kNear / (kFar - kNear);
    return m;
}
M4 clipScreen() {
    M4 m{};
    m[0][0] = m[1][1] = kG;
    m[2][2] = (1.0f - 1e6f) / 2;
    m[3] = {2048, 2048, (1e6f + 1.0f) / 2, 1};
    return m;
}

void putWords(std::vector<uint32_t>& w, const M4& m) {
    for (const auto& r : m)
        for (float f : r) w.push_back(std::bit_cast<uint32_t>(f));
}

// A packet of codes c0, c1, the data quadwords and a closing code quadword, called from list 0.
void callPacket(uint32_t c0, uint32_t c1, const std::vector<uint32_t>& data, uint32_t last) {
    dl_SetDLPriority(DL_NORMAL);
    uint32_t qw = uint32_t(1 + data.size() / 4 + (last ? 1 : 0));
    uint8_t* q = dpk_Reserve(qw);
    ASSERT_NE(q, nullptr);
    std::memset(q, 0, qw * 16);
    std::memcpy(q + 8, &c0, 4);
    std::memcpy(q + 12, &c1, 4);
    std::memcpy(q + 16, data.data(), data.size() * 4);
    if (last) std::memcpy(q + 16 + data.size() * 4, &last, 4);
    dpk_CallPacket(q);
}

uint32_t unpackRel(uint32_t qw) {
    return 0x6C008000u | qw << 16;
}

void sendMatrix(const M4& screen, const M4& clip, const M4& view) {
    std::vector<uint32_t> w;
    putWords(w, screen), putWords(w, clip), putWords(w, view);
    callPacket(0, unpackRel(12), w, 0x15000010);
}

void sendLight(const M4& dir, const M4& col) {
    std::vector<uint32_t> w;
    putWords(w, dir), putWords(w, col);
    callPacket(0, unpackRel(8), w, 0x15000012);
}

void sendSkin(float fade, const std::vector<M4>& nodes) {
    uint32_t n = uint32_t(nodes.size());
    std::vector<uint32_t> w = {4 * n + 1, 0, 0, std::bit_cast<uint32_t>(fade)};
    for (const M4& m : nodes) putWords(w, m);
    callPacket(0x11000000, unpackRel(4 * n + 1), w, 0x15000010);
}

// The common block with our own world-to-screen and clip-to-screen.
void sendCommon(const M4& worldScreen, const M4& clipToScreen = clipScreen(),
                const M4& viewSun = identity()) {
    std::vector<uint32_t> w;
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 4095.0f, 4095.0f, 0.0f, 16777215.0f, 0.0f, 0.0f, 0.0f, 0.0f})
        w.push_back(std::bit_cast<uint32_t>(f));
    uint64_t fan[2] = {rastTag(0, true, true, 0x5d, RAST_FLG_PACKED, 3),
                       uint64_t(RAST_ST) | uint64_t(RAST_RGBAQ) << 4 | uint64_t(RAST_XYZ2) << 8};
    for (uint64_t x : fan) w.push_back(uint32_t(x)), w.push_back(uint32_t(x >> 32));
    putWords(w, worldScreen), putWords(w, clipToScreen), putWords(w, viewSun);
    callPacket(0x13000000, 0x6c100000, w, 0);
}

// Light-direction matrix of one light coming along dir (as the light module builds it) and
// the colour matrix of that light and an ambient.
M4 lightDir(float x, float y, float z) {
    M4 m{};
    m[0][0] = -x, m[1][0] = -y, m[2][0] = -z, m[3][3] = 1.0f;
    return m;
}
M4 lightCol(float light, float ambient) {
    M4 m{};
    m[0] = {light, light, light, 0};
    m[3] = {ambient, ambient, ambient, 1};
    return m;
}

// ---- models ----

struct V {
    float x, y, z, u, v;
};

// One object: each strip its own vertices; textured with `tex`; normal (0, 0, -1)
// when `normals`; vertex colour `col` when its alpha is not 0.
W4nObjectSpec object(const std::vector<std::vector<V>>& strips, const std::string& tex, bool normals = false,
                     RGBA col = RGBA{0, 0, 0, 0}, uint8_t repeat = 0) {
    W4nObjectSpec o;
    o.name = "o";
    o.material = {w4nMaterial(1.0f, repeat, true)};
    o.texture = {w4nTexture(tex)};
    if (normals) o.normal = {W4NVECTOR{0, 0, -1, 0}};
    if (col.a) o.color = {col};
    std::vector<std::vector<STRPDAT>> chain;
    for (const auto& s : strips) {
        std::vector<STRPDAT> rec;
        for (const V& p : s) {
            int i = int(o.vertex.size());
            o.vertex.push_back(W4NVECTOR{p.x, p.y, p.z, 1});
            o.texuv.push_back(UVDAT{p.u, p.v, {0, 0}});
            rec.push_back(w4nVertex(i, normals ? 0 : -1, i, col.a ? 0 : -1, 0, 0));
        }
        chain.push_back(rec);
    }
    o.chain = {chain};
    return o;
}

// A quad strip from (x0, y0) to (x1, y1) at depth z, u and v 0 to 1.
std::vector<V> quad(float x0, float y0, float x1, float y1, float z = 0) {
    return {{x0, y0, z, 0, 0}, {x1, y0, z, 1, 0}, {x0, y1, z, 0, 1}, {x1, y1, z, 1, 1}};
}

RGBA greyTexel(int, int) {
    return RGBA{128, 128, 128, 0};
}
// A texture that leaves the vertex colour as it is (128 modulates by 1).
void greyTexture(const std::string& name) {
    loadPicture(name, 2, 2, greyTexel);
}

RGBA quadTexel(int x, int y) {
    static const RGBA c[4] = {{250, 0, 0, 0}, {0, 250, 0, 0}, {0, 0, 250, 0}, {250, 250, 0, 0}};
    return c[y * 2 + x];
}
Rgb rgb(RGBA c) {
    return Rgb{c.r, c.g, c.b};
}

constexpr Rgb kBg{10, 20, 30};

// Draws every packet of the model's first object in list 0 with the given clip kind (the
// matrices and lights are sent before).
void drawModel(PObj* o, int clipKind, int extraMap = 0) {
    PolygonPacketObject& e = polygonObjects(o)[0];
    for (PolygonPacket* p = e.polyPacTable0; p; p = p->next) {
        if (p->texNo >= 0) tex_TransTexture(p->texNo, DL_NORMAL);
        const MaterialTable& m = e.matTable[p->matNo];
        dl_SetDLPriority(DL_NORMAL);
        dl_OpenDma(DL_MODE_REF, dl_Addr(&m.MatPac, sizeof m.MatPac), 6);
        dl_CloseDma();
        if (extraMap == 1)
            reg_chooseSpecularMicroCode(int(m.ModelType), clipKind, DL_NORMAL);
        else if (extraMap == 2)
            reg_chooseReflectionMicroCode(int(m.ModelType), clipKind, DL_NORMAL);
        else
            reg_chooseMicroCode(&m, clipKind, DL_NORMAL);
        dl_SetDLPriority(DL_NORMAL);
        dl_OpenDma(DL_MODE_REF, dl_Addr(p->polyPac, p->sizeofPolyPac), p->sizeofPolyPac / 16);
        dl_CloseDma();
    }
}

// Pixel of screen position (2048 + dx, 2048 + dy).
Rgb at(int dx, int dy) {
    return drawPixel(ScreenWidth / 2 + dx, ScreenHeight / 2 + dy);
}
uint32_t alphaAt(int dx, int dy) {
    return vramRead(PSM_CT32, kDrawBufferBlock, 8, uint32_t(ScreenWidth / 2 + dx),
                    uint32_t(ScreenHeight / 2 + dy)) >>
           24;
}

std::vector<uint32_t> snapshot() {
    std::vector<uint32_t> px;
    for (int y = 0; y < ScreenHeight; y++)
        for (int x = 0; x < ScreenWidth; x++) px.push_back(vramRead(PSM_CT32, kDrawBufferBlock, 8, x, y));
    return px;
}

class ModelPrograms : public ModelTest {
protected:
    // Runs f after a first frame (register presets) with the background set.
    void scene(std::function<void()> f) {
        run([&] {
            // The programs' own output: the shadow pass would rewrite the stored alpha.
            debug_fullscreen_effect = 0;
            rzb_SetBGColor(nullptr, kBg.r, kBg.g, kBg.b);
            frame();
            f();
            debug_fullscreen_effect = 1;
        });
    }
};

TEST_F(ModelPrograms, UnlitTexturedQuadCornersAndTexels) {
    scene([] {
        loadPicture("fxquad", 2, 2, quadTexel);
        PObj* o = buildModel(W4nModelSpec{0, {object({quad(-32, -32, 32, 32)}, "fxquad")}}, "fxquad");
        ASSERT_NE(o, nullptr);
        reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
        EXPECT_EQ(mcSelected[DL_NORMAL], int(MC_KIND_NORMALC));
        sendMatrix(flatScreen(1), flatClip(100), identity());
        drawModel(o, 1);
        frame();
        // The quad covers pixels -32 to 31 of the centre; each quarter shows its texel.
        EXPECT_EQ(at(-32, -32), rgb(quadTexel(0, 0)));
        EXPECT_EQ(at(31, -32), rgb(quadTexel(1, 0)));
        EXPECT_EQ(at(-32, 31), rgb(quadTexel(0, 1)));
        EXPECT_EQ(at(31, 31), rgb(quadTexel(1, 1)));
        EXPECT_EQ(at(-1, -1), rgb(quadTexel(0, 0)));
        EXPECT_EQ(at(0, 0), rgb(quadTexel(1, 1)));
        for (auto [x, y] : {std::pair{-33, 0}, {32, 0}, {0, -33}, {0, 32}})
            EXPECT_EQ(at(x, y), kBg) << x << "," << y;
    });
}

TEST_F(ModelPrograms, SlantedQuadIsPerspectiveCorrect) {
    scene([] {
        loadPicture("fxquad", 2, 2, quadTexel);
        // Nearer at the top (depth 100), farther at the bottom (300): the quad's middle (0, 0, 200)
        // projects onto the centre row, where an affine mapping would still show the top texels.
        std::vector<V> s = {
            {-50, -50, 100, 0, 0}, {50, -50, 100, 1, 0}, {-50, 50, 300, 0, 1}, {50, 50, 300, 1, 1}};
        PObj* o = buildModel(W4nModelSpec{0, {object({s}, "fxquad")}}, "fxquad");
        ASSERT_NE(o, nullptr);
        mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
        M4 screen{};
        screen[0][0] = screen[1][1] = 192;
        screen[2] = {2048, 2048, 0, 1};
        screen[3] = {0, 0, 1e6f, 0};
        sendMatrix(screen, flatClip(1e4f), identity());
        drawModel(o, 1);
        frame();
        EXPECT_EQ(at(-4, -2), rgb(quadTexel(0, 0)));
        EXPECT_EQ(at(4, -2), rgb(quadTexel(1, 0)));
        EXPECT_EQ(at(-4, 1), rgb(quadTexel(0, 1)));
        EXPECT_EQ(at(4, 1), rgb(quadTexel(1, 1)));
        EXPECT_EQ(at(4, -16), rgb(quadTexel(1, 0))); // affine would show the bottom from -32 on
        EXPECT_EQ(at(0, -97), kBg);                  // top edge at 192 x -50 / 100 = -96
    });
}

TEST_F(ModelPrograms, TwoStripsInOnePieceLeaveTheGap) {
    scene([] {
        loadPicture("fxquad", 2, 2, quadTexel);
        PObj* o = buildModel(
            W4nModelSpec{0, {object({quad(-40, -20, -10, 20), quad(10, -20, 40, 20)}, "fxquad")}}, "fxquad");
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(polygonObjects(o)[0].polyPacTable0->numofStrip, 1);
        mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
        sendMatrix(flatScreen(1), flatClip(100), identity());
        drawModel(o, 1);
        frame();
        EXPECT_NE(at(-25, 0), kBg);
        EXPECT_NE(at(25, 0), kBg);
        for (int x : {-9, 0, 9}) EXPECT_EQ(at(x, 0), kBg) << x;
    });
}

// A row of four triangles whose last vertex lies at x = lastX.
std::vector<V> row(float lastX) {
    return {{-60, -10, 0, 0, 0}, {-60, 10, 0, 0, 1}, {-20, -10, 0, 0, 0},
            {-20, 10, 0, 0, 1},  {20, -10, 0, 0, 0}, {lastX, 10, 0, 0, 1}};
}

// The clipping entry drops what the rasteriser cannot take whole (a vertex past the screen
// guard, 0 to 4095, or beyond the depth planes) and draws a triangle that only passes the clip
// volume's sides (x = 100 here).
TEST_F(ModelPrograms, ClippingEntryDropsTrianglesOutsideTheScreenGuard) {
    const Rgb grey{90, 90, 90};
    const struct {
        float lastX;
        Rgb last; // triangle 3, with the vertex at lastX
    } cases[] = {{120, grey}, {2100, kBg}};
    for (const auto& c : cases) {
        scene([&] {
            greyTexture("fxquad");
            PObj* o = buildModel(
                W4nModelSpec{0, {object({row(c.lastX)}, "fxquad", false, RGBA{90, 90, 90, 128})}}, "fxquad");
            ASSERT_NE(o, nullptr);
            mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
            sendMatrix(flatScreen(1), flatClip(100), identity());
            drawModel(o, 1);
            frame();
            EXPECT_EQ(at(-50, -5), grey) << c.lastX; // triangles 0 to 2
            EXPECT_EQ(at(-30, 5), grey) << c.lastX;
            EXPECT_EQ(at(-10, -5), grey) << c.lastX;
            EXPECT_EQ(at(10, 5), c.last) << c.lastX;
            EXPECT_EQ(at(25, 9), c.last) << c.lastX;
        });
    }
}

// A triangle whose apex (0, 20, 5) lies behind the near plane (10), seen in perspective.
W4nModelSpec nearTriangle(float apexZ) {
    std::vector<V> s = {{-20, -20, 40, 0, 0}, {20, -20, 40, 1, 0}, {0, 20, apexZ, 0, 1}};
    return W4nModelSpec{0, {object({s}, "fxquad", false, RGBA{90, 90, 90, 128})}};
}

TEST_F(ModelPrograms, ScissoringCutsAtTheNearPlaneAndMatchesClippingInside) {
    const Rgb grey{90, 90, 90};
    struct Case {
        float apexZ;
        int clipKind;
        Rgb nearPart, behindPart; // at (0, 20) and at (0, 80)
    };
    // Apex at depth 5: the plane crosses the edges at depth 10, which project to y = 57.
    const Case cases[] = {{5, 2, grey, kBg}, {5, 1, kBg, kBg}};
    for (const Case& c : cases) {
        scene([&] {
            greyTexture("fxquad");
            PObj* o = buildModel(nearTriangle(c.apexZ), "fxquad");
            ASSERT_NE(o, nullptr);
            mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
            sendCommon(identity());
            sendMatrix(mul(perspClip(), clipScreen()), perspClip(), identity());
            drawModel(o, c.clipKind);
            frame();
            EXPECT_EQ(at(0, 20), c.nearPart) << c.clipKind;
            EXPECT_EQ(at(0, 80), c.behindPart) << c.clipKind;
            EXPECT_EQ(at(0, 55), c.nearPart) << c.clipKind;
            EXPECT_EQ(at(0, 60), kBg) << c.clipKind;
        });
    }
    // Wholly inside: both entries draw the same pixels.
    std::vector<uint32_t> shot[2];
    for (int k = 0; k < 2; k++) {
        scene([&] {
            greyTexture("fxquad");
            PObj* o = buildModel(nearTriangle(20), "fxquad");
            ASSERT_NE(o, nullptr);
            mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
            sendCommon(identity());
            sendMatrix(mul(perspClip(), clipScreen()), perspClip(), identity());
            drawModel(o, k ? 2 : 1);
            frame();
            EXPECT_EQ(at(0, 20), grey);
            shot[k] = snapshot();
        });
    }
    EXPECT_TRUE(shot[0] == shot[1]);
}

TEST_F(ModelPrograms, LitFaceFollowsTheAngleOfTheLight) {
    scene([] {
        const RGBA vc{200, 100, 40, 128};
        greyTexture("fxcube");
        PObj* o =
            buildModel(W4nModelSpec{0, {object({quad(-10, -10, 10, 10)}, "fxcube", true, vc)}}, "fxcube");
        ASSERT_NE(o, nullptr);
        reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
        ASSERT_EQ(mcSelected[DL_NORMAL], int(MC_KIND_NORMALL));
        const int angles[] = {0, 60, 90, 120};
        for (int k = 0; k < 4; k++) {
            // The face looks along -z; the light comes from theta off the face's normal.
            double t = angles[k] * M_PI / 180;
            sendMatrix(flatScreen(1, -90 + 60 * k), flatClip(1000), identity());
            sendLight(lightDir(float(std::sin(t)), 0, float(std::cos(t))), lightCol(1.0f, 0.25f));
            drawModel(o, 1);
        }
        frame();
        for (int k = 0; k < 4; k++) {
            double f = 0.25 + std::max(0.0, std::cos(angles[k] * M_PI / 180));
            Rgb got = at(-90 + 60 * k, 0);
            Rgb want{int(std::min(255.0, vc.r * f)), int(std::min(255.0, vc.g * f)),
                     int(std::min(255.0, vc.b * f))};
            EXPECT_NEAR(got.r, want.r, 1) << angles[k];
            EXPECT_NEAR(got.g, want.g, 1) << angles[k];
            EXPECT_NEAR(got.b, want.b, 1) << angles[k];
        }
    });
}

// Skinned strip of 3 rows (y 0, 40, 80): the bottom row on node 0, the middle half and half,
// the top on node 1; or every vertex half and half.
W4nModelSpec skinStrip(bool allHalf) {
    W4nObjectSpec o = object({{{-10, 0, 0, 0, 0},
                               {10, 0, 0, 1, 0},
                               {-10, 40, 0, 0, 0.5f},
                               {10, 40, 0, 1, 0.5f},
                               {-10, 80, 0, 0, 1},
                               {10, 80, 0, 1, 1}}},
                             "fxskin", true, RGBA{200, 160, 120, 128});
    o.normal.assign(6, W4NVECTOR{0, 0, -1, 0});
    for (int i = 0; i < 6; i++) o.chain[0][0][i].normal_index = int16_t(i);
    W4nClusterSpec n0{0, {}}, n1{1, {}};
    for (int v = 0; v < 6; v++) {
        float w0 = allHalf || v / 2 == 1 ? 0.5f : v < 2 ? 1.0f : 0.0f;
        if (w0 > 0) n0.run.push_back(CLSTDAT{v, w0, {0, 0}});
        if (w0 < 1) n1.run.push_back(CLSTDAT{v, 1 - w0, {0, 0}});
    }
    o.cluster = {n0, n1};
    return W4nModelSpec{2, {o}};
}

// Ambient 1 and no light: the colour is the vertex colour.
void plainLight() {
    M4 dir{};
    dir[3][3] = 1;
    sendLight(dir, lightCol(0, 1));
}

TEST_F(ModelPrograms, SkinningBlendsTwoNodesAndFades) {
    const Rgb col{200, 160, 120};
    scene([&] {
        greyTexture("fxskin");
        PObj* o = buildModel(skinStrip(true), "fxskin");
        ASSERT_NE(o, nullptr);
        reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
        ASSERT_EQ(mcSelected[DL_NORMAL], int(MC_KIND_CLUSTER));
        sendCommon(flatScreen(1, 0, -40));
        M4 moved = identity();
        moved[3][0] = 100;
        sendSkin(0.5f, {identity(), moved});
        plainLight();
        drawModel(o, 0);
        frame();
        // Half of node 0 and half of node 1: x from 40 to 60.
        EXPECT_EQ(at(41, 0), col);
        EXPECT_EQ(at(59, 20), col);
        EXPECT_EQ(at(38, 0), kBg);
        EXPECT_EQ(at(0, 0), kBg);
        EXPECT_EQ(at(61, 0), kBg);
        EXPECT_EQ(alphaAt(50, 0), 63u); // 127 x fade 0.5
    });
    scene([&] {
        greyTexture("fxskin");
        PObj* o = buildModel(skinStrip(false), "fxskin");
        ASSERT_NE(o, nullptr);
        reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
        sendCommon(flatScreen(1, 0, -40));
        // Node 1 turned by 45 degrees about z: the top bends towards -x.
        const float c = std::cos(float(M_PI / 4)), s = std::sin(float(M_PI / 4));
        M4 turned = identity();
        turned[0] = {c, s, 0, 0};
        turned[1] = {-s, c, 0, 0};
        sendSkin(1.0f, {identity(), turned});
        plainLight();
        drawModel(o, 0);
        frame();
        EXPECT_EQ(at(0, -35), col);       // the bottom row stays (screen y = y - 40)
        EXPECT_EQ(at(-35, 45 - 40), col); // the bent top
        EXPECT_EQ(at(0, 60 - 40), kBg);   // where the straight top would be
        EXPECT_EQ(alphaAt(0, -35), 127u);
    });
}

// Extra passes: texture coordinates from the normal (38: view space; 34: through the
// view-to-sun block), and the highlight of skinned entry 24.
TEST_F(ModelPrograms, ReflectionSpecularCoordinatesAndHighlight) {
    struct Case {
        W4NVECTOR normal;
        int extra;
        bool mirrorSun;
        RGBA texel; // u, v = 0.5 + 0.5 n.x, 0.5 - 0.5 n.y
    };
    const Case cases[] = {
        {{0, 0, -1, 0}, 2, false, quadTexel(1, 1)},            // 0.5, 0.5
        {{-0.6f, 0.6f, -0.53f, 0}, 2, false, quadTexel(0, 0)}, // 0.2, 0.2
        {{-0.6f, 0.6f, -0.53f, 0}, 1, true, quadTexel(1, 0)},  // sun mirrors x: 0.8, 0.2
    };
    for (const Case& c : cases) {
        scene([&] {
            loadPicture("fxcube", 2, 2, quadTexel);
            W4nObjectSpec ob = object({quad(-10, -10, 10, 10)}, "fxcube", true);
            ob.normal = {c.normal};
            PObj* o = buildModel(W4nModelSpec{0, {ob}}, "fxcube");
            ASSERT_NE(o, nullptr);
            reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
            M4 sun = identity();
            if (c.mirrorSun) sun[0][0] = -1;
            sendCommon(identity(), clipScreen(), sun);
            sendMatrix(flatScreen(1), flatClip(100), identity());
            plainLight();
            drawModel(o, 1, c.extra);
            frame();
            EXPECT_EQ(at(0, 0), rgb(c.texel)) << c.extra << " " << c.normal.x;
        });
    }
    // Light 0 along the normal: entry 24 adds 255 x 1^16; entry 20 has no highlight.
    for (int flag : {1, 0}) {
        scene([&] {
            debug_specular_flag = flag;
            greyTexture("fxskin");
            PObj* o = buildModel(skinStrip(true), "fxskin");
            ASSERT_NE(o, nullptr);
            reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
            sendCommon(flatScreen(1, 0, -40));
            sendSkin(1.0f, {identity(), identity()});
            sendLight(lightDir(0, 0, 1), lightCol(0, 0.5f));
            drawModel(o, 0);
            frame();
            EXPECT_EQ(at(0, 0), flag ? (Rgb{255, 255, 255}) : (Rgb{100, 80, 60})) << flag;
            debug_specular_flag = 1;
        });
    }
}

RGBA columnTexel(int x, int) {
    static const RGBA c[4] = {{250, 0, 0, 0}, {0, 250, 0, 0}, {0, 0, 250, 0}, {250, 250, 250, 0}};
    return c[x];
}

TEST_F(ModelPrograms, UvOffsetOfOneTexelShiftsThePicture) {
    std::vector<Rgb> line[2];
    for (int k = 0; k < 2; k++) {
        scene([&] {
            int t = loadPicture("fxquad", 4, 4, columnTexel);
            ASSERT_GE(t, 0);
            // Repeat in u and v, so that the shifted picture wraps.
            PObj* o = buildModel(
                W4nModelSpec{0, {object({quad(-32, -8, 32, 8)}, "fxquad", false, RGBA{0, 0, 0, 0}, 3)}},
                "fxquad");
            ASSERT_NE(o, nullptr);
            tex_GetTextureData(t)->uvoffset.uoffset = k ? 0.25f : 0.0f;
            mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
            sendMatrix(flatScreen(1), flatClip(100), identity());
            drawModel(o, 1);
            frame();
            for (int x = -32; x < 32; x++) line[k].push_back(at(x, 0));
        });
    }
    // 16 pixels a texel: the offset picture at x is the plain one at x + 16.
    for (int x = 0; x < 64; x++) EXPECT_EQ(line[1][x], line[0][(x + 16) % 64]) << x;
    EXPECT_EQ(line[0][0], rgb(columnTexel(0, 0)));
    EXPECT_EQ(line[1][0], rgb(columnTexel(1, 0)));
}

TEST_F(ModelPrograms, TransferAndChoiceOfTheModelPrograms) {
    run([] {
        PObj unlitP{}, litP{}, skinP{};
        skinP.cluster_num = 2;
        Light unlitL{}, litL{};
        litL.id = 2;
        DObj unlit{}, lit{}, skin{};
        unlit.polygon = &unlitP, unlit.light = &unlitL;
        lit.polygon = &litP, lit.light = &litL;
        skin.polygon = &skinP, skin.light = &litL;
        dl_Swap();
        reg_transMicroCode(&unlit, 1u << DL_NORMAL);
        reg_transMicroCode(&unlit, 1u << DL_NORMAL);
        EXPECT_EQ(mcTransCounter, 1);
        reg_transMicroCode(&lit, 1u << DL_NORMAL);
        EXPECT_EQ(mcSelected[DL_NORMAL], int(MC_KIND_NORMALL));
        reg_transMicroCode(&unlit, 1u << DL_NORMAL);
        EXPECT_EQ(mcTransCounter, 3);
        reg_transMicroCode(&skin, 1u << DL_SEMITRANSC);
        EXPECT_EQ(mcSelected[DL_SEMITRANSC], int(MC_KIND_CLUSTER));
        MaterialTable row{};
        EXPECT_EQ(reg_chooseMicroCode(&row, 2, DL_NORMAL), 36);
        row.Lighting = 2;
        EXPECT_EQ(reg_chooseMicroCode(&row, 1, DL_NORMAL), 32);
        row.ModelType = 1;
        EXPECT_EQ(reg_chooseMicroCode(&row, 1, DL_NORMAL), 24);
        EXPECT_EQ(reg_chooseSpecularMicroCode(0, 1, DL_SPECULAR), 34);
        EXPECT_EQ(reg_chooseSpecularMicroCode(1, 1, DL_SPECULAR), 22);
        EXPECT_EQ(reg_chooseReflectionMicroCode(0, 2, DL_SPECULAR), 38);
        dl_Clear(); // the starts above are not meant to run
    });
}

// The programs trust only what was unpacked: a tag claiming more vertices draws those carried;
// a vertex naming a node outside quadwords 16 to 252 is in no drawn triangle.
TEST_F(ModelPrograms, PiecesAreReadWithinWhatWasUnpacked) {
    std::vector<uint32_t> shot[2];
    for (int k = 0; k < 2; k++) {
        scene([&] {
            greyTexture("fxquad");
            PObj* o = buildModel(
                W4nModelSpec{0, {object({quad(-20, -20, 20, 20)}, "fxquad", false, RGBA{90, 90, 90, 128})}},
                "fxquad");
            ASSERT_NE(o, nullptr);
            uint8_t* pac = polygonObjects(o)[0].polyPacTable0->polyPac;
            if (k) pac[16] = 100; // NLOOP of the piece's tag
            mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_NORMAL);
            sendMatrix(flatScreen(1), flatClip(100), identity());
            drawModel(o, 1);
            frame();
            EXPECT_EQ(at(0, 0), (Rgb{90, 90, 90}));
            shot[k] = snapshot();
        });
    }
    EXPECT_TRUE(shot[0] == shot[1]);
    scene([] {
        greyTexture("fxskin");
        PObj* o = buildModel(skinStrip(false), "fxskin");
        ASSERT_NE(o, nullptr);
        uint8_t* pac = polygonObjects(o)[0].polyPacTable0->polyPac;
        const uint32_t bad = 300;
        std::memcpy(pac + 16 * (2 + 4 * 5 + 2), &bad, 4); // vertex 4's first node address
        reg_transMicroCode(o->firstdobj, 1u << DL_NORMAL);
        sendCommon(flatScreen(1, 0, -40));
        sendSkin(1.0f, {identity(), identity()});
        plainLight();
        drawModel(o, 0);
        frame();
        EXPECT_EQ(at(0, -35), (Rgb{200, 160, 120})); // triangles 0 and 1
        EXPECT_EQ(at(0, 20), kBg);                   // triangles 2 and 3 use vertex 4
    });
}

} // namespace
