// Model registration: what one model's drawing writes into the frame's display lists (matrix
// and light packets, program starts, material, texture and strip references, the extra passes),
// the skinning packet's size, blend shapes rewritten into the packets, and the clip kinds.
#include "model_fixture.hpp"
#include "src/render/tex_local.hpp"
#include "src/render/rzb_local.hpp"

#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "qr_config.hpp"
#include "platform/vu1.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/regist_packet_local.hpp"
#include "support/stdout_capture.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

bool isMatrixCall(const Entry& e) {
    return e.id == kCall && e.data && e.word(3) == 0x6C0C8000u;
}
bool isLightIn(const Entry& e) {
    // A matrix packet followed by a light packet in the same chain.
    return isMatrixCall(e) && e.word(4 * 14 + 3) == 0x6C088000u;
}
// Program entries started in a list, in order.
std::vector<int> entries(const std::vector<Entry>& l) {
    std::vector<int> v;
    for (const Entry& e : l)
        if (e.id == kCall && e.data && (e.word(2) >> 24) == VU1IF_MSCALF)
            v.push_back(int(e.word(2) & 0xffff));
    return v;
}
int refsTo(const std::vector<Entry>& l, const void* p) {
    int n = 0;
    for (const Entry& e : l)
        if (e.id == kRef && e.data == p) n++;
    return n;
}
bool hasMatrixCall(const std::vector<Entry>& l) {
    for (const Entry& e : l)
        if (isMatrixCall(e)) return true;
    return false;
}
// Entries other than the program uploads (which come before the view test).
size_t drawn(const Streams& s) {
    size_t n = 0;
    for (const auto& l : s)
        for (const Entry& e : l)
            if (isMatrixCall(e) || (e.id == kRef && e.qwc != 3) ||
                (e.id == kCall && e.data && e.word(3) == 0x6C048000u))
                n++;
    return n;
}

class Regist : public ModelTest {
protected:
    void scene(std::function<void()> f) {
        run([&] {
            loadFixtureTextures();
            frame();
            camera();
            f();
        });
    }
};

PObj* cube() {
    return buildModel(fixtureCube(), "fxcube");
}
PObj* quadModel() {
    return buildModel(fixtureQuad(), "fxquad");
}
PolygonPacket* firstPacket(PObj* o) {
    return polygonObjects(o)[0].polyPacTable0;
}

TEST_F(Regist, RigidModelListStreams) {
    scene([] {
        PObj* o = cube();
        ASSERT_NE(o, nullptr);
        PolygonPacket* p = firstPacket(o);
        ASSERT_NE(p, nullptr);
        MaterialTable& mat = polygonObjects(o)[0].matTable[p->matNo];
        struct Case {
            const char* name;
            float z;
            int clipType, semi, shine, forceOff;
            int list;  // the list the strip packet goes into (-1: none written at all)
            int entry; // program entry started before it
        } cases[] = {
            {"behind the camera", -500, 1, 0, 0, 0, -1, 0},
            {"clip type 0", 1000, 0, 0, 0, 0, DL_NORMAL, 32},
            {"semi-transparent rigid", 1000, 0, 1, 0, 0, DL_SEMITRANSN, 32},
            {"texShine 3", 1000, 0, 1, 3, 0, DL_DALPHA, 32},
            {"near corner scissored", 40, 2, 0, 0, 0, DL_NORMAL, 36},
            {"near corner, scissor off", 40, 2, 0, 0, 1, DL_NORMAL, 32},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            p->clipType = uint32_t(c.clipType);
            mat.SemiTrans = uint32_t(c.semi);
            texList[p->texNo].texdat.texExtData.hasUserData = c.shine != 0;
            texList[p->texNo].texdat.texExtData.userData.texShine = uint32_t(c.shine);
            reg_SetScissorSw(c.forceOff);
            Placed pl(o, 0, 1, 0, 0, c.z);
            mc_Reset();
            const auto m = marks();
            reg_DispObj(&pl.d);
            const Streams s = since(m);
            if (c.list < 0) {
                EXPECT_EQ(drawn(s), 0u);
                continue;
            }
            for (int l = 0; l < MAX_DL_NUM; l++) {
                const bool mine = l == c.list;
                EXPECT_EQ(refsTo(s[size_t(l)], p->polyPac), mine ? 1 : 0) << l;
                // The matrix packet is called from every list of the rigid mask.
                EXPECT_EQ(hasMatrixCall(s[size_t(l)]), (kRigidListMask >> l & 1) != 0) << l;
            }
            const auto e = entries(s[size_t(c.list)]);
            ASSERT_FALSE(e.empty());
            EXPECT_EQ(e.front(), c.entry);
            EXPECT_EQ(refsTo(s[size_t(c.list)], &polygonObjects(o)[0].matTable[p->matNo].MatPac), 1);
        }
        reg_SetScissorSw(0);
    });
}

TEST_F(Regist, ClipTypeZeroIsNeverTested) {
    scene([] {
        PObj* o = cube();
        PolygonPacket* p = firstPacket(o);
        Placed pl(o, 0, 1, 0, 0, -500); // behind: any test would cull it
        reg_setNMatrixPacket(&pl.d, 0, 1);
        _MulMatrix(matrixptr[LOCAL_SCREEN], matrixptr[WORLD_SCREEN], pl.d.matrix[0]);
        _MulMatrix(matrixptr[LOCAL_CLIP], matrixptr[kLater ? WORLD_CLIP2 : WORLD_CLIP], pl.d.matrix[0]);
        p->clipType = 0;
        EXPECT_EQ(reg_clipPacketBoundingBox(p), -1);
        p->clipType = 1;
        EXPECT_EQ(reg_clipPacketBoundingBox(p), 0);
    });
}

TEST_F(Regist, SkinnedListAndSpecularFlag) {
    scene([] {
        PObj* o = buildModel(fixtureSkin(), "fxskin");
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->type, 1);
        PolygonPacket* p = firstPacket(o);
        p->texNoSpec = p->texNo;
        for (int semi : {0, 1})
            for (int flag : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "semi " << semi << " flag " << flag);
                polygonObjects(o)[0].matTable[p->matNo].SemiTrans = uint32_t(semi);
                debug_specular_flag = flag;
                Placed pl(o, 2, 2, 0, 0, 500);
                mc_Reset();
                const auto m = marks();
                reg_DispObj(&pl.d);
                const Streams s = since(m);
                EXPECT_EQ(refsTo(s[size_t(semi ? DL_SEMITRANSC : DL_NORMAL)], p->polyPac), 1);
                EXPECT_EQ(refsTo(s[DL_SPECULAR], p->polyPac), flag == 2 ? 1 : 0);
                EXPECT_EQ(refsTo(s[DL_SPECULAR], &SpecularPacket), flag == 2 ? 1 : 0);
            }
        debug_specular_flag = 1;
    });
}

TEST_F(Regist, DissolveNodes) {
    scene([] {
        PObj* o = cube();
        PolygonPacket* p = firstPacket(o);
        p->clipType = 0;
        struct Case {
            float value;
            int list;
            uint64_t alpha; // RZ_REG_ALPHA_1 of the dissolve packet, 0 for none
        } cases[] = {
            {0.5f, DL_DISSOLVE, uint64_t(48) << 32 | 0x68},
            {-0.5f, DL_DISSOLVE, uint64_t(48) << 32 | 0x62},
            {0.0f, DL_NORMAL, 0},
            {1.0f, -1, 0},
            {-1.0f, -1, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            Placed pl(o, 0, 1, 0, 0, 1000);
            pl.d.objType = 2;
            pl.rts[0].dissolve = 1;
            // f = 1 - (1 - value) x scale with scale 1: f = value.
            pl.rts[0].dissolvevalue = c.value;
            mc_Reset();
            const auto m = marks();
            reg_DispObj(&pl.d);
            const Streams s = since(m);
            if (c.list < 0) {
                EXPECT_EQ(drawn(s), 0u);
                continue;
            }
            const auto& l = s[size_t(c.list)];
            EXPECT_EQ(refsTo(l, p->polyPac), 1);
            uint64_t alpha = 0;
            size_t at = 0, reset = 0;
            for (size_t i = 0; i < l.size(); i++) {
                if (l[i].id == kCall && l[i].data && l[i].word(3) == 0x6C048000u) {
                    std::memcpy(&alpha, l[i].data + 16 * 3, 8);
                    at = i;
                }
                if (refsTo({l[i]}, &ResetDissolvePacket)) reset = i;
            }
            EXPECT_EQ(alpha, c.alpha);
            if (c.alpha) {
                EXPECT_GT(reset, at);
            }
        }
    });
}

TEST_F(Regist, UnlitReflectionPrintsItsNoticeAndLeavesTheUnlitProgram) {
    scene([] {
        PObj* o = quadModel();
        PolygonPacket* p = firstPacket(o);
        p->texNoReflection = p->texNo;
        p->clipType = 0;
        for (int f = 0; f < 2; f++) {
            Placed pl(o, 0, 1, 0, 0, 1000);
            stdoutCaptureBegin();
            const auto m = marks();
            reg_DispObj(&pl.d);
            const Streams s = since(m);
            EXPECT_EQ(stdoutCaptureEnd(), "光源オフでリフレクションを表示.\n");
            EXPECT_EQ(refsTo(s[DL_SPECULAR], &ReflectionPacket), 1);
            EXPECT_EQ(mcSelected[DL_SPECULAR], int(MC_KIND_NORMALC));
            frame();
            camera();
        }
    });
}

TEST_F(Regist, MatrixPacketForms) {
    scene([] {
        PObj* o = cube();
        for (int lighting : {0, 2, 3}) {
            Placed pl(o, lighting, 1, 0, 0, 1000);
            const auto m = marks();
            ASSERT_EQ(reg_setNMatrixPacket(&pl.d, 0, 1), 0);
            const Streams s = since(m);
            ASSERT_EQ(s[0].size(), 1u);
            // Lighting 3 goes through the reflection entry without a light packet.
            EXPECT_EQ(isLightIn(s[0][0]), lighting == 2) << lighting;
            EXPECT_EQ(s[0][0].qwc, 0u);
            uint64_t t;
            std::memcpy(&t, s[0][0].data, 8);
            EXPECT_EQ(t & 0xffff, 13u);
        }
        // Scale (1, 1, 1) is copied; (1, 1, 0.999) scales LOCAL_WORLD.
        for (float sz : {1.0f, 0.999f}) {
            Placed pl(o, 0, 1, 0, 0, 1000);
            pl.rts[0].scale[2] = sz;
            reg_setNMatrixPacket(&pl.d, 0, 1);
            EXPECT_EQ(matrixptr[LOCAL_WORLD][2][2], sz);
            EXPECT_EQ(std::memcmp(matrixptr[LOCAL_WORLD][3], pl.d.matrix[0][3], 16), 0);
        }
    });
}

TEST_F(Regist, SkinningPacketSize) {
    scene([] {
        PObj* o = buildModel(fixtureSkin(), "fxskin");
        for (int nodes : {12, 60, 61}) {
            Placed pl(o, 2, nodes, 0, 0, 500);
            stdoutCaptureBegin();
            const auto m = marks();
            reg_setCMatrixPacket(&pl.d, 1, 1.0f);
            const std::string out = stdoutCaptureEnd();
            const Streams s = since(m);
            ASSERT_EQ(s[0].size(), 1u);
            const int sent = std::min(nodes, kMaxClusterNodes);
            uint64_t t;
            std::memcpy(&t, s[0][0].data, 8);
            EXPECT_EQ(t & 0xffff, uint64_t(4 * sent + 2)) << nodes;
            EXPECT_EQ(s[0][0].word(2), 0x11000000u);
            EXPECT_EQ(s[0][0].word(3), 0x6C008000u + (uint32_t(4 * sent + 1) << 16));
            EXPECT_EQ(s[0][0].word(4), uint32_t(4 * sent + 1));
            EXPECT_EQ(out.empty(), nodes <= kMaxClusterNodes) << out;
        }
    });
}

TEST_F(Regist, BlendShapesRewriteTheSetNotInUse) {
    scene([] {
        W4nModelSpec spec = fixtureShape();
        spec.object[0].shape = {
            {SHAPEDAT{{2, 0, 0, 1}, 1, {0, 0, 0}}, SHAPEDAT{{0, 0, 0, 0}, -1, {0, 0, 0}}},
            {SHAPEDAT{{2, 0, 0, 1}, 1, {0, 0, 0}}, SHAPEDAT{{0, 0, 0, 0}, -1, {0, 0, 0}}},
            {SHAPEDAT{{50, 0, 0, 1}, 1, {0, 0, 0}}, SHAPEDAT{{0, 0, 0, 0}, -1, {0, 0, 0}}}};
        PObj* o = buildModel(spec, "fxshape");
        ASSERT_NE(o, nullptr);
        PolygonPacketObject& e = polygonObjects(o)[0];
        ASSERT_NE(e.polyPacTable1, nullptr);
        Placed pl(o, 2, 1, 0, 0, 1000);
        pl.shapes[0] = pl.shapes[1] = 0.5f; // level 0 for the third: skipped
        const ObjectHeader& h = o->object_header[0];
        const W4nStrip& st = h.strip_table[0].strip[0];
        ASSERT_NE(st.packet_offset, 0u);
        // Vertex 1 is the strip's second record: position, normal, texture, colour.
        const float x0 = h.work1[1].x;
        reg_setShape(&pl.d, 0, 0, e.polyPacTable1, &e.matTable[0]);
        float x;
        std::memcpy(&x, e.polyPacTable1->polyPac + st.packet_offset + 64, 4);
        EXPECT_EQ(x, x0 + 2.0f);
        EXPECT_EQ(h.vertex_table[1].x, x0 + 2.0f);
        float x1;
        std::memcpy(&x1, e.polyPacTable0->polyPac + st.packet_offset + 64, 4);
        EXPECT_EQ(x1, x0);
        // A head offset of 0 leaves the strip alone.
        const uint32_t keep = st.packet_offset;
        const_cast<W4nStrip&>(st).packet_offset = 0;
        pl.shapes[0] = 1.0f;
        reg_setShape(&pl.d, 0, 0, e.polyPacTable1, &e.matTable[0]);
        std::memcpy(&x, e.polyPacTable1->polyPac + keep + 64, 4);
        EXPECT_EQ(x, x0 + 2.0f);
        const_cast<W4nStrip&>(st).packet_offset = keep;
    });
}

// Screen pixel (of the draw buffer) of a world point.
// The skinned strip through the whole path: node 1 carries the upper vertices, so moving its
// matrix moves the strip's top while the bottom stays.
TEST_F(Regist, SkinnedStripFollowsNodeOne) {
    scene([] {
        GlobalStageSetting.AmbientColor[0] = GlobalStageSetting.AmbientColor[1] =
            GlobalStageSetting.AmbientColor[2] = 1.0f;
        PObj* o = buildModel(fixtureSkin(), "fxskin");
        ASSERT_NE(o, nullptr);
        const Rgb bg = pixelOf(0, 55, 300);
        std::vector<std::array<Rgb, 3>> seen;
        for (float shift : {0.0f, 60.0f}) {
            Placed pl(o, 2, 2);
            pl.m[0][3] = {0, 0, 300, 1};
            pl.m[1][3] = {shift, 0, 300, 1};
            reg_DispObj(&pl.d);
            frame();
            seen.push_back({pixelOf(0, 55, 300), pixelOf(60, 55, 300), pixelOf(0, 5, 300)});
            camera();
        }
        EXPECT_NE(seen[0][0], bg);
        EXPECT_EQ(seen[0][1], bg);
        EXPECT_EQ(seen[1][0], bg);
        EXPECT_NE(seen[1][1], bg);
        // Node 0's vertices stay.
        EXPECT_NE(seen[0][2], bg);
        EXPECT_NE(seen[1][2], bg);
    });
}

// A cube crossing the near plane whose visible part lies right of the screen: it is drawn
// clipped (first edition) and leaves every pixel of the frame as it was.
TEST_F(Regist, CubeAcrossTheNearPlaneLeavesNoStrayPixel) {
    scene([] {
        PObj* o = cube();
        ASSERT_NE(o, nullptr);
        std::vector<Rgb> before;
        for (int y = 0; y < ScreenHeight; y += 2)
            for (int x = 0; x < ScreenWidth; x += 2) before.push_back(drawPixel(x, y));
        Placed pl(o, 2, 1, 120, 0, 40);
        mc_Reset();
        const auto m = marks();
        reg_DispObj(&pl.d);
        const Streams s = since(m);
        // The later edition's clip-space test culls it outright: every corner lies beyond +x.
        EXPECT_EQ(refsTo(s[DL_NORMAL], firstPacket(o)->polyPac), kLater ? 0 : 1);
        frame();
        size_t i = 0, stray = 0;
        for (int y = 0; y < ScreenHeight; y += 2)
            for (int x = 0; x < ScreenWidth; x += 2) stray += drawPixel(x, y) != before[i++];
        EXPECT_EQ(stray, 0u);
    });
}

RGBA litTexel(int, int) {
    return RGBA{128, 192, 255, 0};
}

// One flat light travelling along dir with colour c, the others dark, ambient a.
void flatLight(float x, float y, float z, float c, float a) {
    for (int k = 0; k < 3; k++) {
        const float v = k == 0 ? c : 0.0f;
        float* col = GlobalStageSetting.ParallelColor[k];
        col[0] = col[1] = col[2] = v, col[3] = 1.0f;
        float* dir = GlobalStageSetting.ParallelVector[k];
        dir[0] = x, dir[1] = y, dir[2] = z, dir[3] = 0.0f;
    }
    for (int i = 0; i < 3; i++) GlobalStageSetting.AmbientColor[i] = a;
    light_AddLight(nullptr, 0, LIGHT_FLAT);
}

// The lit textured cube through the whole path: the near face (normal -z) at its centre shows the
// texel times the vertex colour times ambient + light x max(0, n . L), L towards the light.
TEST_F(Regist, LitCubeFaceFollowsTheLightAngle) {
    scene([] {
        loadPicture("fxlit", 2, 2, litTexel);
        W4nModelSpec spec = fixtureCube();
        spec.object[0].texture = {w4nTexture("fxlit")};
        PObj* o = buildModel(spec, "fxcube");
        ASSERT_NE(o, nullptr);
        light_InitLight();
        const float c = 0.8f, a = 0.25f;
        for (int deg : {0, 45, 60, 90, 120}) {
            SCOPED_TRACE(deg);
            const double t = deg * M_PI / 180;
            // Travelling along +z hits the face straight on; turned by deg about y.
            flatLight(float(std::sin(t)), 0, float(std::cos(t)), c, a);
            Placed pl(o, 2, 1, 0, 0, 300);
            reg_DispObj(&pl.d);
            frame();
            const Rgb got = pixelOf(0, 0, 260);
            const double f = a * o->ambientRate + c * o->lightRate * std::max(0.0, std::cos(t));
            const RGBA vc{200, 100, 50, 128}, tx = litTexel(0, 0);
            EXPECT_NEAR(got.r, std::min(255.0, vc.r * f * tx.r / 128), 3);
            EXPECT_NEAR(got.g, std::min(255.0, vc.g * f * tx.g / 128), 3);
            EXPECT_NEAR(got.b, std::min(255.0, vc.b * f * tx.b / 128), 3);
            camera();
        }
    });
}

RGBA halfAlphaTexel(int, int) {
    return RGBA{128, 128, 128, 64};
}

// A semi-transparent rigid pane goes into list 2 and blends Cd + (Cs - Cd) x As / 128; its
// alpha is the texel's (64) times the packets' vertex alpha (127) / 128.
TEST_F(Regist, SemiTransparentPaneBlendsWithItsAlpha) {
    scene([] {
        loadPicture("fxhalf", 2, 2, halfAlphaTexel);
        rzb_SetBGColor(nullptr, 40, 80, 160);
        frame();
        camera();
        const RGBA cs{200, 100, 0, 128};
        const double as = 64 * 127 / 128.0;
        PObj* o = buildModel(pane(50, "fxhalf", cs), "fxpane");
        ASSERT_NE(o, nullptr);
        PolygonPacket* p = firstPacket(o);
        const Rgb cd = pixelOf(0, 0, 300);
        Placed pl(o, 0, 1, 0, 0, 300);
        const auto m = marks();
        reg_DispObj(&pl.d);
        const Streams s = since(m);
        ASSERT_NE(polygonObjects(o)[0].matTable[p->matNo].SemiTrans, 0u);
        EXPECT_EQ(refsTo(s[DL_SEMITRANSN], p->polyPac), 1);
        frame();
        const Rgb got = pixelOf(0, 0, 300);
        EXPECT_NEAR(got.r, cd.r + (cs.r - cd.r) * as / 128, 2);
        EXPECT_NEAR(got.g, cd.g + (cs.g - cd.g) * as / 128, 2);
        EXPECT_NEAR(got.b, cd.b + (cs.b - cd.b) * as / 128, 2);
    });
}

// The shape strip at level 0.5: a shape moving the right edge by 40 in x moves it by 20.
TEST_F(Regist, ShapeStripDrawnAtHalfLevel) {
    scene([] {
        W4nModelSpec spec = fixtureShape();
        spec.object[0].shape = {{SHAPEDAT{{40, 0, 0, 1}, 1, {0, 0, 0}}, SHAPEDAT{{40, 0, 0, 1}, 3, {0, 0, 0}},
                                 SHAPEDAT{{0, 0, 0, 0}, -1, {0, 0, 0}}}};
        PObj* o = buildModel(spec, "fxshape");
        ASSERT_NE(o, nullptr);
        const Rgb bg = pixelOf(0, 0, 300);
        std::vector<std::array<Rgb, 3>> seen;
        for (float level : {0.0f, 0.5f}) {
            Placed pl(o, 0, 1);
            // The quad lies in the xz plane: turn it to face the camera.
            pl.m[0] = {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 300, 1}}};
            pl.d.objType = 2;
            pl.shapes[0] = level;
            reg_DispObj(&pl.d);
            frame();
            seen.push_back({pixelOf(0, 0, 300), pixelOf(40, 0, 300), pixelOf(60, 0, 300)});
            camera();
        }
        for (const auto& v : seen) {
            EXPECT_NE(v[0], bg);
            EXPECT_EQ(v[2], bg); // level 1 would reach x 70
        }
        EXPECT_EQ(seen[0][1], bg);
        EXPECT_NE(seen[1][1], bg);
    });
}

// The later edition's builders return the packet and call it from no list; outside the view they
// return null and still make the light record when the display object asks for it.
TEST_F(Regist, LaterBuildersReturnThePacket) {
    scene([] {
        PObj* o = cube();
        for (bool perNode : {false, true}) {
            SCOPED_TRACE(perNode);
            Placed pl(o, 2, 1, 0, 0, 1000);
            const auto m = marks();
            uint8_t* pk = perNode ? reg_setMMatrixPacket(&pl.d, 0) : reg_setNMatrixPacket(&pl.d, 0);
            ASSERT_NE(pk, nullptr);
            EXPECT_EQ(drawn(since(m)), 0u);
            uint32_t c1;
            std::memcpy(&c1, pk + 12, 4);
            EXPECT_EQ(c1, 0x6C0C8000u);
            std::memcpy(&c1, pk + 16 * 14 + 12, 4);
            EXPECT_EQ(c1, 0x6C088000u); // lit: the light packet follows
            for (int8_t sw : {0, 1}) {
                Placed out(o, 2, 1, 0, 0, -500);
                out.d.culledLight = sw;
                out.light.color[0][0] = -7.0f;
                const auto m2 = marks();
                EXPECT_EQ(perNode ? reg_setMMatrixPacket(&out.d, 0) : reg_setNMatrixPacket(&out.d, 0),
                          nullptr);
                EXPECT_EQ(drawn(since(m2)), 0u);
                EXPECT_EQ(out.light.color[0][0] != -7.0f, sw == 1) << int(sw);
            }
        }
    });
}

// The point/line model: what a line and a point send, and the point's streak from its last place.
TEST_F(Regist, PointsAndLines) {
    scene([] {
        PObj* o = buildModel(fixtureLine(), "fxline");
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->type, 2);
        LineData* l = static_cast<LinePacketObject*>(o->pac)[0].linePacTable->linePac;
        // Register pairs of the primitives a list received (register -> data, in order).
        auto prims = [](const std::vector<Entry>& list) {
            std::vector<std::vector<std::pair<uint64_t, uint64_t>>> v;
            for (const Entry& e : list) {
                if (e.id != kCall || !e.data || e.word(2) != 0x11000000u || e.word(3) >> 24 != 0x6C) continue;
                uint64_t tagw, regs;
                std::memcpy(&tagw, e.data + 16, 8);
                std::memcpy(&regs, e.data + 24, 8);
                if (regs != 0x0e) continue;
                std::vector<std::pair<uint64_t, uint64_t>> r;
                for (uint64_t i = 0; i < (tagw & 0x7fff); i++) {
                    uint64_t d, a;
                    std::memcpy(&d, e.data + 32 + 16 * i, 8);
                    std::memcpy(&a, e.data + 40 + 16 * i, 8);
                    r.push_back({a, d});
                }
                for (const auto& pr : r)
                    if (pr.first == RAST_PRIM) {
                        v.push_back(r);
                        break;
                    }
            }
            return v;
        };
        struct Case {
            const char* name;
            float dissolve; // f
            int trans;
            uint64_t alpha; // 0: no blending
        } cases[] = {
            {"plain", 0.0f, 0, 0},
            {"fading in", 0.5f, 0, uint64_t(64) << 32 | 0x68},
            {"fading out", -0.25f, 0, uint64_t(96) << 32 | 0x62},
            {"transparent", 0.0f, 1, uint64_t(128) << 32 | 0x68},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            l[0].trans = l[1].trans = uint16_t(c.trans);
            l[1].vertex[1][3] = 0.0f; // no history yet
            for (int step = 0; step < 2; step++) {
                Placed pl(o, 0, 1, step * 10.0f, 0, 500);
                pl.rts[0].dissolvevalue = c.dissolve; // scale 1: f = value
                const auto m = marks();
                reg_DispObj(&pl.d);
                const Streams s = since(m);
                const int list = c.trans ? DL_SEMITRANSN : DL_NORMAL;
                if (!kLater) {
                    EXPECT_EQ(drawn(s), 0u) << "the first edition's dispatcher skips them";
                    reg_dispPointLineObj(&pl.d);
                }
                const auto v = prims(since(m)[size_t(list)]);
                ASSERT_EQ(v.size(), 2u);
                const auto& line = v[0];
                const auto& point = v[1];
                size_t k = 0;
                if (c.alpha) {
                    ASSERT_GE(line.size(), 2u);
                    EXPECT_EQ(line[0].first, uint64_t(RAST_PABE));
                    EXPECT_EQ(line[1], std::make_pair(uint64_t(RAST_ALPHA_1), c.alpha));
                    EXPECT_EQ(point[1], std::make_pair(uint64_t(RAST_ALPHA_1), c.alpha));
                    k = 2;
                }
                const uint64_t blend = c.alpha ? 0x40 : 0;
                // The line is textured: PRIM, then per end RGBAQ, ST, XYZ2.
                ASSERT_EQ(line.size(), k + 7);
                EXPECT_EQ(line[k], std::make_pair(uint64_t(RAST_PRIM), 0x19 | blend));
                EXPECT_EQ(line[k + 1].first, uint64_t(RAST_RGBAQ));
                EXPECT_EQ(line[k + 2].first, uint64_t(RAST_ST));
                EXPECT_EQ(line[k + 3].first, uint64_t(RAST_XYZ2));
                EXPECT_EQ(line[k + 4].second & 0xffffffu, 0x0000ffu); // second end red
                ASSERT_EQ(point.size(), k + 5);
                EXPECT_EQ(point[k], std::make_pair(uint64_t(RAST_PRIM), 0x101 | blend));
                const uint64_t from = point[k + 2].second, to = point[k + 4].second;
                alignas(16) quvZoq0FVECTOR w = {20.0f + step * 10.0f, 20, 500, 1}, r;
                _ApplyMatrix(r, matrixptr[WORLD_SCREEN], w);
                EXPECT_NEAR(double(to & 0xffff), r[0] / r[3] * 16, 1);
                // First display: no streak; then from where it was drawn before (10 units left).
                if (step == 0)
                    EXPECT_EQ(from, to);
                else
                    EXPECT_LT(from & 0xffff, to & 0xffff);
            }
        }
        // A hidden node draws nothing; a line whose end is behind the eye is not drawn.
        {
            Placed pl(o, 0, 1, 0, 0, 500);
            pl.rts[0].dissolvevalue = 1.0f;
            const auto m = marks();
            reg_dispPointLineObj(&pl.d);
            EXPECT_EQ(prims(since(m)[DL_SEMITRANSN]).size(), 0u);
            Placed behind(o, 0, 1, 0, 0, -500);
            const auto m2 = marks();
            reg_dispPointLineObj(&behind.d);
            EXPECT_EQ(prims(since(m2)[DL_SEMITRANSN]).size(), 0u);
        }
    });
}

} // namespace

// A large floor below the eye, drawn through the whole path at every instruction set and worker
// count: the lower half of the picture is mostly floor. Under and behind the eye its box has a
// corner near the camera and the scissoring entry cuts it at the near plane; wholly in front,
// its near edge lies past the sides of the clip volume but within the screen guard, and the
// clipping entry draws it whole.
TEST_F(Regist, LargeFloorNearTheEyeIsDrawn) {
    struct Case {
        const char* name;
        float y, z;
        int clipType;
        int entry; // the program entry it starts
    } cases[] = {
        {"under and behind the eye", 100, 0, 2, 36},
        {"under and behind the eye, always scissored", 100, 0, 3, 36},
        {"in front, past the clip volume", 400, 3000, 1, 32},
    };
    const struct {
        RastSimd simd;
        int workers;
    } modes[] = {{RAST_SIMD_SCALAR, 0}, {RAST_SIMD_SSE2, 0},   {RAST_SIMD_AVX2, 0},
                 {RAST_SIMD_AVX512, 0}, {RAST_SIMD_AVX512, 1}, {RAST_SIMD_AVX512, 4}};
    scene([&] {
        PObj* o = buildModel(fixtureCollisRoom(), "collis_room");
        ASSERT_NE(o, nullptr);
        PolygonPacket* p = firstPacket(o);
        ASSERT_NE(p, nullptr);
        for (const auto& md : modes) {
            if (rastSetSimd(md.simd) != md.simd) continue; // not on this machine
            rastSetWorkers(md.workers);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", simd " << md.simd << ", workers " << md.workers);
                frame();
                const Rgb clear = drawPixel(0, ScreenHeight - 1);
                p->clipType = uint32_t(c.clipType);
                Placed pl(o, 0, 1, 0, c.y, c.z);
                mc_Reset();
                const auto m = marks();
                reg_DispObj(&pl.d);
                const auto e = entries(since(m)[DL_NORMAL]);
                ASSERT_FALSE(e.empty());
                EXPECT_EQ(e.back(), c.entry);
                frame();
                int floor = 0, all = 0;
                for (int y = ScreenHeight / 2; y < ScreenHeight; y++)
                    for (int x = 0; x < ScreenWidth; x++, all++) floor += drawPixel(x, y) != clear;
                EXPECT_GE(floor * 2, all);
            }
        }
        rastSetWorkers(0);
        rastSetSimd(RAST_SIMD_AVX512);
    });
}
