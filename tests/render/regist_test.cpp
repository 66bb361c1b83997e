// Model registration: what one model's drawing writes into the frame's display lists (matrix
// and light packets, program starts, material, texture and strip references, the extra passes),
// the skinning packet's size, blend shapes rewritten into the packets, and the clip kinds.
#include "model_fixture.hpp"

#include "platform/dma.hpp"
#include "qr_config.hpp"
#include "platform/vu1.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/mc.hpp"
#include "src/render/regist_packet.hpp"
#include "support/stdout_capture.hpp"

#include <array>
#include <cstring>
#include <vector>

namespace {

// One entry of a display list: the tag's kind and the block it sends.
struct Entry {
    uint32_t id, qwc;
    const uint8_t* data;
    uint32_t word(int i) const {
        uint32_t w;
        std::memcpy(&w, data + 4 * i, 4);
        return w;
    }
};
using Streams = std::array<std::vector<Entry>, MAX_DL_NUM>;

std::array<uint8_t*, MAX_DL_NUM> marks() {
    std::array<uint8_t*, MAX_DL_NUM> m;
    for (int i = 0; i < MAX_DL_NUM; i++) m[size_t(i)] = tag[i].DLPtr;
    return m;
}

// The entries each list received since the marks.
Streams since(const std::array<uint8_t*, MAX_DL_NUM>& m) {
    Streams s;
    for (int i = 0; i < MAX_DL_NUM; i++) {
        dl_SetDLPriority(i);
        dl_CloseDma();
        for (uint8_t* p = m[size_t(i)]; p < tag[i].DLPtr; p += 16) {
            uint64_t t;
            std::memcpy(&t, p, 8);
            const uint32_t qwc = uint32_t(t & 0xffff), id = uint32_t(t >> 28 & 7), addr = uint32_t(t >> 32);
            const uint8_t* d = dmaPtr(addr, 16 * size_t(qwc ? qwc : 1));
            s[size_t(i)].push_back(Entry{id, qwc, d});
        }
    }
    return s;
}

constexpr uint32_t kCall = 5, kRef = 3;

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

// A display object of a model, placed at (x, y, z), one node per object.
struct Placed {
    DObj d = initialDObj;
    Light light = initialLight;
    std::vector<std::array<std::array<float, 4>, 4>> m;
    std::vector<std::array<std::array<float, 4>, 4>> inv;
    std::vector<ObjDat> rts;
    std::vector<float> shapes;
    Placed(PObj* o, int lighting, int nodes = 1, float x = 0, float y = 0, float z = 0) {
        m.resize(size_t(nodes));
        inv.resize(size_t(nodes));
        for (int i = 0; i < nodes; i++) {
            m[size_t(i)] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
            inv[size_t(i)] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        }
        rts.assign(size_t(std::max<int>(nodes, o->object_num)), ObjDat{});
        for (ObjDat& r : rts) r.scale[0] = r.scale[1] = r.scale[2] = r.scale[3] = r.dissolvescale = 1.0f;
        shapes.assign(8, 0.0f);
        d.polygon = o;
        d.light = &light;
        light.id = lighting;
        d.matrixnum = nodes;
        d.matrix = reinterpret_cast<float(*)[4][4]>(m.data());
        d.initialInverseMatrix = reinterpret_cast<float(*)[4][4]>(inv.data());
        d.rts = rts.data();
        d.nbShapes = 8;
        d.shapeBlendLevel = shapes.data();
        d.objType = o->type == 1 ? 1 : 0;
    }
};

// Camera at the origin looking along +z; the view's matrices and the common block.
void camera() {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_MakeCommonMatrix();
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
Rgb pixelOf(float x, float y, float z) {
    alignas(16) quvZoq0FVECTOR v = {x, y, z, 1.0f}, r;
    _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
    return drawPixel(int(r[0] / r[3] - 2048.0f) + ScreenWidth / 2,
                     int(r[1] / r[3] - 2048.0f) + ScreenHeight / 2);
}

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

} // namespace
