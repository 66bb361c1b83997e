// Shadow volumes and the shadow pass: the volume packets one display object writes (facing,
// near limit, guard cut, marks, skinned nodes, sharing, wire mode, the off switches), the
// preparation of shadow models, and the pass's pixels against the composite formula.
#include "model_fixture.hpp"
#include "src/render/rzb_local.hpp"

#include "platform/rast.hpp"
#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/shadow.hpp"
#include "support/stdout_capture.hpp"

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kCount = kLater ? 4 : 8; // what one face adds to the shadow buffer

// One prism of a volume packet: its primitive and ten (colour, position) entries.
struct Prism {
    uint64_t prim;
    uint64_t rgbaq[10];
    int32_t x[10], y[10];
    uint32_t z[10];
};

uint64_t u64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The prisms of every volume packet called from a list.
std::vector<Prism> prisms(const std::vector<Entry>& l) {
    std::vector<Prism> v;
    for (const Entry& e : l) {
        if (e.id != kCall || !e.data || (e.word(2) >> 24) != VU1IF_FLUSH || (e.word(3) >> 24) != VU1IF_DIRECT)
            continue;
        if (u64(e.data + 16) != 0x1000000000008001ull || u64(e.data + 48) != 0x240000000000800Aull) continue;
        const uint32_t qwc = uint32_t(u64(e.data) & 0xffff); // the packet's own cnt tag
        for (uint32_t q = 1; q + 13 <= qwc + 1; q += 13) {
            const uint8_t* p = e.data + 16 * q;
            Prism r;
            r.prim = u64(p + 16);
            for (int k = 0; k < 10; k++) {
                r.rgbaq[k] = u64(p + 48 + 16 * k);
                const uint64_t xyz = u64(p + 56 + 16 * k);
                r.x[k] = int32_t(xyz & 0xffff), r.y[k] = int32_t(xyz >> 16 & 0xffff),
                r.z[k] = uint32_t(xyz >> 32);
            }
            v.push_back(r);
        }
    }
    return v;
}

int calls(const std::vector<Entry>& l) {
    int n = 0;
    for (const Entry& e : l) n += e.id == kCall;
    return n;
}

STRPDAT rec(int v, int backFace = 0) {
    STRPDAT r = w4nVertex(v, -1, -1, -1, -1, -1);
    r.back_face = int16_t(backFace);
    return r;
}

// A shadow model of one strip through the given vertices (in order), σ = +1.
W4nModelSpec stripModel(const std::vector<W4NVECTOR>& v) {
    W4nObjectSpec o;
    o.name = "strip";
    o.vertex = v;
    std::vector<STRPDAT> s;
    for (int i = 0; i < int(v.size()); i++) s.push_back(rec(i, i == 0 ? 1 : 0));
    o.chain = {{s}};
    return W4nModelSpec{0, {o}};
}

PObj* shadowModel(const W4nModelSpec& m, const char* name = "fxshadow") {
    const std::string f = w4nWrite(m);
    PObj* o = AllocPObj(f.data(), int32_t(f.size()), name);
    EXPECT_EQ(o ? shadow_MakeObjectData(o) : -1, 0);
    return o;
}

// A display object casting the shadow model o (which also stands as its polygon model).
struct Caster : Placed {
    Caster(PObj* o, float length, float sx, float sy, float sz, int nodes = 1, float x = 0, float y = 0,
           float z = 0)
        : Placed(o, 0, nodes, x, y, z) {
        d.shadow = o;
        o->shadowLength = length;
        const float n = std::sqrt(sx * sx + sy * sy + sz * sz);
        d.shadowVector[0] = sx / n, d.shadowVector[1] = sy / n, d.shadowVector[2] = sz / n,
        d.shadowVector[3] = 0;
    }
};

// View = world; screen = view moved to the drawing-space centre (no perspective), so the
// tests can place sweep ends on the screen directly.
void flatView() {
    camera();
    _UnitMatrix(matrixptr[VIEW_SCREEN]);
    matrixptr[VIEW_SCREEN][3][0] = matrixptr[VIEW_SCREEN][3][1] = 2048.0f;
}

void resetSwitches() {
    debug_shadow_flag = 0;
    debug_fullscreen_effect = 1;
    shadow_Init();
}

class Shadow : public ModelTest {
protected:
    void scene(std::function<void()> f) {
        run([&] {
            resetSwitches();
            frame();
            flatView();
            f();
            resetSwitches();
            rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f); // the projection again
            camera();
        });
    }
};

// x of the written prisms' newest near end (corner 2, entry 6), in pixels from the centre.
std::multiset<int> newestX(const std::vector<Prism>& v) {
    std::multiset<int> s;
    for (const Prism& p : v) s.insert(p.x[6] / 16 - 2048);
    return s;
}

// A strip zigzag in the plane z = 100, vertex j at x = 10 j; vertices in `far` lie beyond the
// right guard line.
std::vector<W4NVECTOR> zigzag(int n, std::initializer_list<int> far) {
    std::vector<W4NVECTOR> v;
    for (int j = 0; j < n; j++) v.push_back(W4NVECTOR{float(10 * j), float(30 * (j % 2)), 100, 1});
    for (int j : far) v[size_t(j)].x = 4000;
    return v;
}

TEST_F(Shadow, VolumeListStreams) {
    scene([] {
        struct Case {
            const char* what;
            std::vector<W4NVECTOR> v;
            float sx, sy, sz, length;
            std::multiset<int> newest; // x of corner 2 of every prism written
        };
        const std::vector<Case> cases = {
            // Facing the sweep along +z: both triangles of the quad give prisms; along -z none.
            {"facing",
             {{0, 0, 100, 1}, {0, 30, 100, 1}, {10, 0, 100, 1}, {10, 30, 100, 1}},
             0,
             0,
             1,
             50,
             {10, 10}},
            {"all faces negative",
             {{0, 0, 100, 1}, {0, 30, 100, 1}, {10, 0, 100, 1}, {10, 30, 100, 1}},
             0,
             0,
             -1,
             50,
             {}},
            {"rejected at 5", zigzag(10, {5}), 0, 0, 1, 50, {20, 30, 40, 80, 90}},
            {"marked first", zigzag(5, {0}), 0, 0, 1, 50, {30, 40}},
            {"marked second", zigzag(5, {1}), 0, 0, 1, 50, {40}},
            // Both ends beyond the right guard line: the vertex is culled with its prisms.
            {"beyond the guard",
             {{2000, 0, 100, 1}, {2000, 50, 100, 1}, {2000, 0, 150, 1}},
             -1,
             0,
             0,
             100,
             {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            PObj* o = shadowModel(stripModel(c.v));
            ASSERT_NE(o, nullptr);
            Caster k(o, c.length, c.sx, c.sy, c.sz);
            const int polys = polygons;
            uint8_t* before = PacketBuffer.ptr;
            const auto m = marks();
            dl_SetDLPriority(DL_DISSOLVE);
            shadow_RenderVolume(&k.d);
            EXPECT_EQ(dl_GetPri(), DL_NORMAL);
            const Streams s = since(m);
            const std::vector<Prism> p = prisms(s[DL_SHADOW]);
            EXPECT_EQ(newestX(p), c.newest);
            EXPECT_EQ(calls(s[DL_SHADOW]),
                      c.newest.empty() ? 0 : 1); // an empty packet is called from nowhere
            EXPECT_GT(PacketBuffer.ptr, before); // but it is written
            EXPECT_EQ(polygons - polys, 8 * int(c.newest.size()));
            for (const Prism& r : p) {
                EXPECT_EQ(r.prim, 0x144u);
                for (uint64_t col : r.rgbaq)
                    EXPECT_TRUE(col == (kLater ? 0x3F80000080FCFCFCull : 0x3F80000080F8F8F8ull) ||
                                col == (kLater ? 0x3F80000080040404ull : 0x3F80000080080808ull));
            }
            for (int l = 0; l < MAX_DL_NUM; l++) EXPECT_TRUE(l == DL_SHADOW || s[size_t(l)].empty()) << l;
        }
    });
}

// The switches that build nothing: no packet, the selected list unchanged.
TEST_F(Shadow, OffSwitchesWriteNoPacket) {
    scene([] {
        PObj* o = shadowModel(fixtureCubeShadow());
        ASSERT_NE(o, nullptr);
        Caster k(o, 250, 0, 0, 1, 1, 0, 0, 300);
        for (int kase = 0; kase < 3; kase++) {
            SCOPED_TRACE(kase);
            resetSwitches();
            if (kase == 0) shadow_KillShadow(1), forceShadowOff = 1;
            if (kase == 1) debug_shadow_flag = 3;
            if (kase == 2) debug_fullscreen_effect = 0;
            dl_SetDLPriority(DL_DISSOLVE);
            uint8_t* before = PacketBuffer.ptr;
            const auto m = marks();
            shadow_RenderVolume(&k.d);
            shadow_RenderVolumeMulti(&k.d, 0);
            EXPECT_EQ(dl_GetPri(), DL_DISSOLVE);
            EXPECT_EQ(PacketBuffer.ptr, before);
            // The pass writes neither packet either.
            shadow_Reset();
            shadow_Draw();
            const Streams s = since(m);
            for (const auto& l : s) EXPECT_TRUE(l.empty());
        }
    });
}

// Near limit at view depth 1.0: both ends nearer culls the vertex; the far end alone is moved
// to depth 1.0 exactly.
TEST_F(Shadow, NearLimit) {
    scene([] {
        PObj* o = shadowModel(stripModel({{0, 0, 3, 1}, {5, 0, 20, 1}, {0, 5, -10, 1}}));
        ASSERT_NE(o, nullptr);
        Caster k(o, 100, 0, 0, -1);
        shadow_EntryNormalShadow(&k.d, 0, 100);
        const ObjectHeader& h = o->object_header[0];
        EXPECT_EQ(h.work1[0].w, -1.0f); // 3 - 4.5 and 3 - 100: both nearer
        EXPECT_EQ(h.work2[0].w, -1.0f);
        EXPECT_EQ(h.work1[1].w, 1.0f);
        EXPECT_FLOAT_EQ(h.work1[1].z, 20.0f - (kLater ? 4.0f : 4.5f));
        EXPECT_EQ(h.work2[1].z, 1.0f);
        EXPECT_FLOAT_EQ(h.work2[1].x, 5.0f);
        // Behind the near limit with the sweep going away: the near end moves up to 1.0.
        Caster back(o, 100, 0, 0, 1);
        shadow_EntryNormalShadow(&back.d, 0, 100);
        EXPECT_EQ(h.work1[2].z, 1.0f);
        EXPECT_FLOAT_EQ(h.work2[2].z, 90.0f);
    });
}

// A near end two screen widths right of the centre with its far end inside is cut at the
// guard line; the far end stays.
TEST_F(Shadow, GuardCut) {
    scene([] {
        const float w = float(ScreenWidth), gx = kLater ? w : 1.5f * w;
        // The sweep along -x from x = 2W + 4.5 (near end at 2W) to the centre.
        const float x0 = 2 * w + (kLater ? 4.0f : 4.5f);
        PObj* o = shadowModel(stripModel({{x0, 0, 100, 1}, {x0, 50, 100, 1}, {x0, 0, 150, 1}}));
        ASSERT_NE(o, nullptr);
        Caster k(o, x0, -1, 0, 0);
        const auto m = marks();
        shadow_RenderVolume(&k.d);
        const std::vector<Prism> p = prisms(since(m)[DL_SHADOW]);
        ASSERT_EQ(p.size(), 1u);
        // Entry 0 is corner 0 (the first vertex's near end), entry 2 corner 3 (its far end).
        EXPECT_NEAR(p[0].x[0], (2048 + gx) * 16, 1);
        EXPECT_NEAR(p[0].x[2], 2048 * 16, 1);
    });
}

// A skinned shadow: the last of 64 nodes moves its run; 65 nodes build nothing, with one line.
TEST_F(Shadow, SkinnedNodes) {
    scene([] {
        W4nModelSpec spec = stripModel({{0, 0, 100, 1}, {0, 30, 100, 1}, {10, 0, 100, 1}, {10, 30, 100, 1}});
        spec.clusternum = 1;
        spec.object[0].cluster = {
            {63, {{0, 1.0f, {0, 0}}, {1, 1.0f, {0, 0}}, {2, 1.0f, {0, 0}}, {3, 1.0f, {0, 0}}}},
            {5, {}}}; // a run that begins with its terminator
        PObj* o = shadowModel(spec);
        ASSERT_NE(o, nullptr);
        for (int nodes : {64, 65}) {
            SCOPED_TRACE(nodes);
            Caster k(o, 50, 0, 0, 1, nodes);
            k.d.objType = 1;
            k.m[63][3][0] = 100; // node 63 moves the strip 100 right
            const auto m = marks();
            stdoutCaptureBegin();
            shadow_RenderVolume(&k.d);
            shadow_RenderVolume(&k.d);
            const std::string said = stdoutCaptureEnd();
            const std::vector<Prism> p = prisms(since(m)[DL_SHADOW]);
            if (nodes == 64) {
                ASSERT_EQ(p.size(), 4u);
                EXPECT_EQ(newestX(p), (std::multiset<int>{110, 110, 110, 110}));
                EXPECT_EQ(said, "");
            } else {
                EXPECT_TRUE(p.empty());
                EXPECT_EQ(said, "shadow_RenderVolume:fxshadow has 65 nodes, 64 served: no shadow.\n");
            }
        }
    });
}

// Two display objects sharing one shadow model each get their own volume.
TEST_F(Shadow, SharedShadowModel) {
    scene([] {
        PObj* o = shadowModel(fixtureCubeShadow());
        ASSERT_NE(o, nullptr);
        Caster a(o, 100, 0, 0, 1, 1, -100, 0, 300), b(o, 100, 0, 0, 1, 1, 100, 0, 300);
        const auto m = marks();
        shadow_RenderVolume(&a.d);
        shadow_RenderVolume(&b.d);
        const Streams s = since(m);
        ASSERT_EQ(calls(s[DL_SHADOW]), 2);
        const std::vector<Prism> p = prisms(s[DL_SHADOW]);
        ASSERT_FALSE(p.empty());
        int left = 0, right = 0;
        for (const Prism& r : p) (r.x[0] / 16 < 2048 ? left : right)++;
        EXPECT_EQ(left, right);
    });
}

// The wire mode: grey line strips in list 11 behind a depth-test packet, nothing in list 3.
TEST_F(Shadow, WireMode) {
    scene([] {
        PObj* o = shadowModel(fixtureCubeShadow());
        ASSERT_NE(o, nullptr);
        Caster k(o, 100, 0, 0, 1, 1, 0, 0, 300);
        debug_shadow_flag = 2;
        const auto m = marks();
        shadow_RenderVolume(&k.d);
        shadow_Reset();
        shadow_Draw();
        const Streams s = since(m);
        EXPECT_TRUE(s[DL_SHADOW].empty());
        const std::vector<Prism> p = prisms(s[DL_DEBUG]);
        ASSERT_FALSE(p.empty());
        for (const Prism& r : p) {
            EXPECT_EQ(r.prim, 0x142u);
            for (uint64_t c : r.rgbaq) EXPECT_EQ(c, kLater ? 0x3F80000080004080ull : 0x3F80000040808080ull);
        }
        EXPECT_EQ(calls(s[DL_DEBUG]), 2); // the set-up packet and the volume
    });
}

// The shadow model's own sweep length (used by the later edition when set and different from
// the polygon model's) and its shadow-off flag (later edition).
TEST_F(Shadow, ModelLengthAndFlag) {
    scene([] {
        const std::vector<W4NVECTOR> v = {{0, 0, 100, 1}, {0, 30, 100, 1}, {10, 0, 100, 1}};
        PObj* o = shadowModel(stripModel(v));
        PObj* poly = shadowModel(stripModel(v), "fxpoly");
        ASSERT_NE(o, nullptr);
        ASSERT_NE(poly, nullptr);
        Caster k(o, 50, 0, 0, 1);
        k.d.polygon = poly;
        poly->shadowLength = 80;
        shadow_SetShadowLength(&k.d, 0);
        EXPECT_EQ(o->shadowLength, 80.0f);
        shadow_SetShadowLength(&k.d, 120);
        EXPECT_EQ(o->shadowLength, 120.0f);
        const auto m = marks();
        shadow_RenderVolume(&k.d);
        EXPECT_FLOAT_EQ(o->object_header[0].work2[0].z, 100.0f + (kLater ? 120.0f : 80.0f));
        o->shadowOff = 1;
        shadow_RenderVolume(&k.d);
        EXPECT_EQ(calls(since(m)[DL_SHADOW]), kLater ? 1 : 2);
        o->shadowOff = 0;
    });
}

// Preparation: private copies, work arrays, a model naming a vertex outside its table refused.
TEST_F(Shadow, MakeObjectData) {
    scene([] {
        PObj* o = shadowModel(fixtureCubeShadow());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->load_address, nullptr);
        const ObjectHeader& h = o->object_header[0];
        ASSERT_NE(h.work1, nullptr);
        ASSERT_NE(h.work2, nullptr);
        EXPECT_EQ(h.vertex_table[7].x, -36.0f);
        EXPECT_EQ(h.strip_table[0].strip_num, 6);
        const std::string f = w4nWrite(fixtureCubeShadow());
        PObj* bad = AllocPObj(f.data(), int32_t(f.size()), "fxbad");
        ASSERT_NE(bad, nullptr);
        bad->object_header[0].strip_table[0].strip[2].vertex[1].vertex_index = 8;
        stdoutCaptureBegin();
        const int r = shadow_MakeObjectData(bad);
        EXPECT_EQ(stdoutCaptureEnd(), "shadow_MakeObjectData:fxbad refused: strip vertex out of its table\n");
        EXPECT_EQ(r, -1);
        Caster k(bad, 100, 0, 0, 1, 1, 0, 0, 300);
        uint8_t* before = PacketBuffer.ptr;
        shadow_RenderVolume(&k.d);
        EXPECT_EQ(PacketBuffer.ptr, before);
    });
}

// ---- the pass ----

RGBA floorTexel(int, int) {
    return RGBA{200, 160, 120, 0};
}

// A floor facing the camera at depth 500 and a box shadow swept along +z through it.
struct PassScene {
    PObj* floor;
    PObj* noShadowFloor;
    PObj* box;
    PassScene() {
        loadPicture("fxfloorpic", 2, 2, floorTexel);
        floor = buildModel(pane(400, "fxfloorpic", RGBA{128, 128, 128, 128}), "fxquad");
        W4nModelSpec n = pane(400, "fxfloorpic", RGBA{128, 128, 128, 128});
        n.object[0].material = {w4nMaterial(1.0f, 0, false)};
        noShadowFloor = buildModel(n, "fxquad");
        W4nModelSpec b = fixtureCubeShadow();
        for (W4NVECTOR& v : b.object[0].vertex) v.x *= 2.5f, v.y *= 2.5f, v.z *= 2.5f; // a box of 180
        box = shadowModel(b, "fxbox");
    }
};

struct PassValues {
    int shadow = 128;
    int blend[4] = {0, 40, 80, 120};
    int colour = 16;
    void set() const {
        GlobalStageSetting.Shadow = shadow;
        for (int i = 0; i < 4; i++) GlobalStageSetting.ShadowBlend[i] = blend[i];
        for (int i = 0; i < 3; i++) GlobalStageSetting.ShadowColor[i] = colour;
    }
};

// One frame: the floor, then `volumes` boxes at (0, 0, 250) casting along +z.
void drawFrame(PassScene& sc, bool noShadow, int volumes) {
    Placed f(noShadow ? sc.noShadowFloor : sc.floor, 0, 1, 0, 0, 500);
    reg_DispObj(&f.d);
    std::vector<std::unique_ptr<Caster>> c;
    for (int i = 0; i < volumes; i++) {
        c.push_back(std::make_unique<Caster>(sc.box, 400, 0, 0, 1, 1, 0, 0, 250));
        shadow_RenderVolume(&c.back()->d);
    }
    frame();
}

// The composite of levels 3, 2, 1 over cd for a count c filling the area.
int composite(int cd, int c, const PassValues& v) {
    int a[4];
    a[0] = 128;
    for (int l = 1; l <= 3; l++) a[l] = (a[l - 1] * v.shadow) >> 7;
    int p = cd;
    for (int l = 3; l >= 1; l--) {
        const int as = (a[l] * v.blend[l]) >> 7;
        if (as == 0) continue;
        p = blend((c * v.colour) >> 7, p, as, p);
    }
    return p;
}

class ShadowPass : public ModelTest {
protected:
    void scene(std::function<void(PassScene&)> f) {
        run([&] {
            resetSwitches();
            frame();
            camera();
            PassScene sc;
            ASSERT_NE(sc.floor, nullptr);
            ASSERT_NE(sc.box, nullptr);
            f(sc);
            resetSwitches();
        });
    }
};

// The probe inside the shadow: off the back face's diagonals, well inside its edges.
constexpr float kInX = 50;

// Count in the shadow buffer where a view-space point lands.
uint32_t bufferCount(float x, float y, float z) {
    alignas(16) quvZoq0FVECTOR v = {x, y, z, 1.0f}, r;
    _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
    const int sx = int(r[0] / r[3] - 2048.0f) + ScreenWidth / 2,
              sy = int(r[1] / r[3] - 2048.0f) + ScreenHeight / 2;
    return vramRead(PSM_CT32, kShadowBlock[0], 8, uint32_t(sx), uint32_t(sy)) & 255;
}

TEST_F(ShadowPass, CompositeFollowsTheFormula) {
    scene([](PassScene& sc) {
        PassValues v;
        v.set();
        drawFrame(sc, false, 0);
        const Rgb in0 = pixelOf(kInX, 0, 500), out0 = pixelOf(300, 0, 500);
        drawFrame(sc, false, 1);
        const Rgb in = pixelOf(kInX, 0, 500), out = pixelOf(300, 0, 500);
        const uint32_t c = bufferCount(kInX, 0, 500);
        EXPECT_EQ(c, uint32_t(kCount) == c ? c : 256u - kCount);
        EXPECT_EQ(bufferCount(300, 0, 500), 0u);
        EXPECT_NEAR(in.r, composite(in0.r, int(c), v), 3);
        EXPECT_NEAR(in.g, composite(in0.g, int(c), v), 3);
        EXPECT_NEAR(in.b, composite(in0.b, int(c), v), 3);
        EXPECT_LT(in.r, in0.r - 20);
        EXPECT_EQ(out, out0);
    });
}

// Cases that show no shadow: Shadow 0, the volumes summing to 256, a NoShadow floor; and
// ShadowBlend[0] that no pass reads.
TEST_F(ShadowPass, CasesWithoutShadow) {
    scene([](PassScene& sc) {
        PassValues v;
        v.set();
        drawFrame(sc, false, 0);
        const Rgb bare = pixelOf(kInX, 0, 500);
        drawFrame(sc, true, 0);
        const Rgb bareNs = pixelOf(kInX, 0, 500);
        struct Case {
            const char* what;
            PassValues v;
            bool noShadow;
            int volumes;
            bool dark;
        };
        PassValues zero = v, blend0 = v;
        zero.shadow = 0;
        blend0.blend[0] = 128;
        const Case cases[] = {
            {"Shadow 0", zero, false, 1, false},
            {"nested to 256", v, false, 256 / kCount, false},
            {"nested to 256 less one", v, false, 256 / kCount - 1, true},
            {"NoShadow floor", v, true, 1, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.v.set();
            drawFrame(sc, c.noShadow, c.volumes);
            const Rgb got = pixelOf(kInX, 0, 500);
            if (c.dark) {
                EXPECT_LT(got.r, bare.r - 20);
            } else {
                EXPECT_EQ(got, c.noShadow ? bareNs : bare);
            }
        }
        v.set();
        drawFrame(sc, false, 1);
        const Rgb a = pixelOf(kInX, 0, 500);
        blend0.set();
        drawFrame(sc, false, 1);
        EXPECT_EQ(pixelOf(kInX, 0, 500), a);
    });
}

// The switch acts from the next frame's opening; 2 acts like 0. Switched off, list 3 gets
// neither pass packet.
TEST_F(ShadowPass, KillShadowActsFromTheNextFrame) {
    scene([](PassScene& sc) {
        PassValues v;
        v.set();
        drawFrame(sc, false, 0);
        const Rgb bare = pixelOf(kInX, 0, 500);
        drawFrame(sc, false, 1);
        const Rgb dark = pixelOf(kInX, 0, 500);
        ASSERT_NE(dark, bare);
        shadow_KillShadow(1);
        drawFrame(sc, false, 1);
        EXPECT_EQ(pixelOf(kInX, 0, 500), dark); // this frame keeps its shadows
        const auto m = marks();
        shadow_Draw();
        EXPECT_TRUE(since(m)[DL_SHADOW].empty());
        drawFrame(sc, false, 1);
        EXPECT_EQ(pixelOf(kInX, 0, 500), bare);
        shadow_KillShadow(2);
        drawFrame(sc, false, 1);
        drawFrame(sc, false, 1);
        EXPECT_EQ(pixelOf(kInX, 0, 500), dark);
    });
}

bool fontHas(const std::string& text) {
    for (int i = 0; i < debugFontLines; i++)
        if (text == debugFontLine[i].text) return true;
    return false;
}

TEST_F(ShadowPass, ToolWrapsAndSelects) {
    scene([](PassScene&) {
        PadData& p = pad[0];
        GlobalStageSetting.Shadow = 128;
        GlobalStageSetting.ShadowBlend[3] = 0;
        p = PadData{};
        debugFontLines = 0;
        EXPECT_EQ(shadow_Tool(), 0);
        EXPECT_TRUE(fontHas("Shadow Tool"));
        EXPECT_TRUE(fontHas(" Shadow Depth       : 128"));
        p.repeat = 0x2000; // value + 1 past the maximum: the minimum
        EXPECT_EQ(shadow_Tool(), 0);
        EXPECT_EQ(GlobalStageSetting.Shadow, 0);
        p.repeat = 0x1000; // previous row before row 0: row 7
        EXPECT_EQ(shadow_Tool(), 0);
        p.repeat = 0x8000; // value - 1 below the minimum: the maximum
        EXPECT_EQ(shadow_Tool(), 0);
        EXPECT_EQ(GlobalStageSetting.ShadowBlend[3], 128);
        p.repeat = 0;
        p.press = 0x20;
        EXPECT_EQ(shadow_Tool(), 1);
        p.press = 0x60;
        EXPECT_EQ(shadow_Tool(), -1);
        p.press = 0;
        p.repeat = 0x2000; // the selection is back at row 0
        shadow_Tool();
        EXPECT_EQ(GlobalStageSetting.Shadow, 1);
        p = PadData{};
    });
}

} // namespace

namespace {
// Over the background alone (nothing to receive it) every closed prism cancels: no count left,
// also where side faces are seen nearly edge-on (a small box swept along the view direction).
TEST_F(ShadowPass, ClosedVolumesLeaveNoCountOverTheBackground) {
    scene([](PassScene& sc) {
        PassValues().set();
        PObj* small = shadowModel(fixtureCubeShadow(), "fxsmallbox");
        struct Case {
            PObj* o;
            float length, sx, sy, z;
        };
        const Case cases[] = {{sc.box, 300, 0.0f, 0.3f, 400},  {sc.box, 300, 0.5f, 0.3f, 400},
                              {sc.box, 300, -0.8f, 0.3f, 400}, {small, 250, 0.0f, 0.0f, 400},
                              {small, 250, 0.866f, 0.0f, 400}, {small, 250, 0.1f, -0.05f, 300}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.sx << " " << c.sy);
            Caster k(c.o, c.length, c.sx, c.sy, 1, 1, 0, 0, c.z);
            shadow_RenderVolume(&k.d);
            frame();
            int left = 0;
            for (int y = 0; y < ScreenHeight; y++)
                for (int x = 0; x < ScreenWidth; x++)
                    left += (vramRead(PSM_CT32, kShadowBlock[0], 8, uint32_t(x), uint32_t(y)) & 255) != 0;
            EXPECT_EQ(left, 0);
        }
    });
}

// The lists after the shadow list set no blend of their own: the pass hands them the blend the
// frame starts with (as the swap leaves it), not the composite's.
TEST_F(ShadowPass, LaterListsKeepTheFrameBlend) {
    scene([](PassScene& sc) {
        PassValues().set();
        for (int volumes : {0, 1}) {
            drawFrame(sc, false, volumes);
            EXPECT_EQ(rastReadReg(RAST_ALPHA_1), 0x8000000048ull) << volumes;
        }
    });
}
} // namespace
