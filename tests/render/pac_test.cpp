// Model packet building: strip packets and their pieces, vertex records, weights, texture rows,
// material packets and the refusals of bad data.
#include "support/stdout_capture.hpp"
#include "model_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A textured object with one strip of n vertices per entry of `lengths` (each strip its own
// vertices), one material and the texture "fxquad".
W4nObjectSpec stripSpec(const std::vector<int>& lengths, bool normals = false) {
    W4nObjectSpec o;
    o.name = "o";
    o.texuv = {UVDAT{0.25f, 0.75f, {0, 0}}};
    o.material = {w4nMaterial(1.0f, 0, true)};
    o.texture = {w4nTexture("fxquad")};
    std::vector<std::vector<STRPDAT>> chain;
    for (int n : lengths) {
        std::vector<STRPDAT> s;
        for (int i = 0; i < n; i++) {
            // Numbering runs on across strips, so for lengths {3, 3} the second strip uses
            // vertices 3 to 5. The position (v, 2v, -v) encodes that number, which lets a packet
            // dump show which source vertex landed where.
            int v = int(o.vertex.size());
            o.vertex.push_back(W4NVECTOR{float(v), float(2 * v), float(-v), 1});
            // Pushed in step with the vertex, so index v is valid in both arrays.
            if (normals) o.normal.push_back(W4NVECTOR{0, 1, 0, 0});
            // Without normals the normal index is -1. All vertices share texture coordinate 0, and
            // colour index -1 leaves them uncoloured until a test assigns one.
            s.push_back(w4nVertex(v, normals ? v : -1, 0, -1, 0, 0));
        }
        chain.push_back(s);
    }
    // A single chain holds the strips, so tests reach a vertex as chain[0][strip][vertex].
    o.chain = {chain};
    return o;
}

// Makes every vertex of o skinned to node 0 with weight 1.
void skinAll(W4nObjectSpec& o) {
    // Covers only the vertices present now, so call it once the strips are complete. Clusters set
    // earlier are replaced.
    W4nClusterSpec c{0, {}};
    for (int v = 0; v < int(o.vertex.size()); v++) c.run.push_back(CLSTDAT{v, 1.0f, {0, 0}});
    o.cluster = {c};
}

// What the last convert() printed. Each call overwrites it, so check it before converting another
// model.
std::string out;

// Capturing stops before returning, so test failure messages are not swallowed. The name matters
// beyond lookup: the expected refusal lines quote it, as in "IN fxquad".
PObj* convert(const W4nModelSpec& m, const char* name) {
    stdoutCaptureBegin();
    PObj* o = buildModel(m, name);
    out = stdoutCaptureEnd();
    return o;
}

using ModelPacket = ModelTest;

TEST_F(ModelPacket, TwoStripPacketAndMaterialPacketAreByteExact) {
    run([] {
        loadFixtureTextures();
        W4nObjectSpec o = stripSpec({3, 3});
        o.material = {w4nMaterial(1.0f, 2, false)};
        o.color = {RGBA{200, 100, 50, 9}};
        // Second strip, second vertex: 3 + 1 makes it vertex 4 of the packet, the one with its own
        // colour below.
        o.chain[0][1][1].color_index = 0;
        PObj* p = convert(W4nModelSpec{0, {o}}, "fxquad");
        ASSERT_NE(p, nullptr) << out;
        const PolygonPacketObject& e = polygonObjects(p)[0];
        ASSERT_NE(e.polyPacTable0, nullptr);
        const PolygonPacket* pk = e.polyPacTable0;
        EXPECT_EQ(pk->next, nullptr);
        // q0: DMA slot, unpack of 19 quadwords; q1: tag for 6 vertices, textured Gouraud strip.
        std::vector<uint32_t> want = {0, 0, 0, 0x6C138000, 0x8006, 0x300E4000, 0x512, 0};
        // Gives the bit pattern of a float, so the whole packet can be compared as integers
        // without rounding tolerance.
        auto f = [](float x) {
            uint32_t u;
            std::memcpy(&u, &x, 4);
            return u;
        };
        // Three quadwords per vertex: position, texture coordinate with a flag, and colour. The
        // flag is 0 at v = 0 and v = 3, where each strip begins. Uncoloured vertices get 128 per
        // channel, and the fourth value is 127 even for vertex 4, whose source alpha is 9.
        for (int v = 0; v < 6; v++) {
            bool colour = v == 4;
            for (uint32_t w : {f(float(v)), f(float(2 * v)), f(float(-v)), f(1.0f), f(0.25f), f(0.75f),
                               f(1.0f), f(v % 3 == 0 ? 0.0f : 1.0f), f(colour ? 200.0f : 128.0f),
                               f(colour ? 100.0f : 128.0f), f(colour ? 50.0f : 128.0f), f(127.0f)})
                want.push_back(w);
        }
        for (uint32_t w : {0x17000000u, 0u, 0u, 0u}) want.push_back(w);
        // 8 + 6 * 12 + 4 = 84 words, or 336 bytes. This must be an ASSERT, since the copy below
        // would read past a shorter packet.
        ASSERT_EQ(pk->sizeofPolyPac, want.size() * 4);
        std::vector<uint32_t> got(want.size());
        std::memcpy(got.data(), pk->polyPac, want.size() * 4);
        EXPECT_EQ(got, want);
        // The checksum is the byte sum of the packet modulo 256, hence the cast back to 8 bits
        // after every addition.
        uint8_t sum = 0;
        for (size_t i = 0; i < want.size() * 4; i++)
            sum = uint8_t(sum + reinterpret_cast<uint8_t*>(want.data())[i]);
        EXPECT_EQ(e.checkSum, sum);
        // Counts pieces, not source strips: both 3-vertex strips fit in one piece. The polygon
        // count is triangles, 3 - 2 = 1 per strip.
        EXPECT_EQ(pk->numofStrip, 1);
        EXPECT_EQ(pk->numofPoly, 2);
        // Wrap mode 2 clamps u and repeats v; the shadow flag 0 marks the material NoShadow.
        // clang-format off
        const uint32_t mat[24] = {0,    0,    0,  0x6C048000,  // unpack of 4 quadwords
                                  0x8003, 0x10000000, 14, 0,   // register-list tag, A+D
                                  0x44, 0x80, 66, 0,           // ordinary blending, fixed alpha 0x80
                                  1,    0,    8,  0,           // clamp u, repeat v
                                  1,    0,    74, 0,           // frame-buffer alpha (NoShadow)
                                  0x15000000, 0, 0, 0};        // start the register program
        // clang-format on
        EXPECT_EQ(std::memcmp(&e.matTable[0].MatPac, mat, 96), 0);
        EXPECT_EQ(e.matTable[0].NoShadow, 1u);
    });
}

TEST_F(ModelPacket, RigidOrSkinnedByClusterCount) {
    struct Case {
        uint32_t clusternum;
        int type, kruSize;
    } cases[] = {{0, 0, 3}, {1, 1, 5}};
    // Every case goes through run() again, which resets texLists and maxPacketSize, so textures
    // are registered anew each time.
    for (const Case& c : cases)
        run([&] {
            loadFixtureTextures();
            // Both cases carry the same normals and cluster data, so only clusternum decides
            // between rigid and skinned.
            W4nObjectSpec o = stripSpec({4}, true);
            skinAll(o);
            PObj* p = convert(W4nModelSpec{c.clusternum, {o}}, "fxquad");
            ASSERT_NE(p, nullptr) << out;
            EXPECT_EQ(p->type, c.type);
            const PolygonPacketObject& e = polygonObjects(p)[0];
            EXPECT_EQ(e.matTable[0].ModelType, uint32_t(c.clusternum > 0));
            // Two leading quadwords, four vertices and one closing quadword: 2 + 4 * 3 + 1 = 15
            // (240 bytes) when rigid, 2 + 4 * 5 + 1 = 23 (368 bytes) when skinned. The rigid
            // packet leaves the normals out.
            EXPECT_EQ(e.polyPacTable0->sizeofPolyPac, uint32_t(16 * (2 + 4 * c.kruSize + 1)));
            if (c.type == 1) {
                // Weight quadword after the normal: node 0's matrix address and weight 1.
                EXPECT_EQ(packetWord(e.polyPacTable0, 2 + 2, 0), 16u);
                EXPECT_FLOAT_EQ(packetFloat(e.polyPacTable0, 2 + 2, 1), 1.0f);
            }
        });
}

// A strip is not cut, so it has to fit a piece by itself. At 5 quadwords per skinned vertex, 40
// vertices need 200 and are refused; at 3 per rigid vertex they need 120 and pass. Two such rigid
// strips go into separate pieces of one packet.
TEST_F(ModelPacket, StripsBeyondThePieceLimit) {
    struct Case {
        const char* what;
        std::vector<int> lengths;
        uint32_t clusternum;
        bool accepted;
        const char* line;
    } cases[] = {
        {"skinned 40 vertices first", {40}, 1, false, "Original Strip Too Long. Size 200\n"},
        {"skinned 40 vertices second", {3, 40}, 1, false, "Original Strip Too Long. Size 200\n"},
        {"rigid 40 + 40 in two pieces", {40, 40}, 0, true, ""},
    };
    for (const Case& c : cases)
        run([&] {
            loadFixtureTextures();
            W4nObjectSpec o = stripSpec(c.lengths, true);
            skinAll(o);
            PObj* p = convert(W4nModelSpec{c.clusternum, {o}}, "fxquad");
            EXPECT_EQ(p != nullptr, c.accepted) << c.what << out;
            EXPECT_NE(out.find(c.line), std::string::npos) << c.what << out;
            if (!p) {
                EXPECT_STREQ(pobj_Refusal(), "strip too long");
                // Leaves only this case's lambda; the loop goes on with the next case.
                return;
            }
            const PolygonPacket* pk = polygonObjects(p)[0].polyPacTable0;
            EXPECT_EQ(pk->numofStrip, 2);
            // First piece: 121 quadwords; then the division quadword with the next piece's unpack.
            EXPECT_EQ(packetWord(pk, 0, 3), 0x6C008000u + (121u << 16));
            // Quadwords 0 and 1 lead the first piece and its 120 vertex quadwords fill 2 to 121,
            // so the division falls on 122 and the second piece's tag on 123.
            EXPECT_EQ(packetWord(pk, 122, 0), 0x17000000u);
            EXPECT_EQ(packetWord(pk, 122, 3), 0x6C008000u + (121u << 16));
            // The low 15 bits of the tag hold the vertex count; the mask drops bit 15, which is
            // set as well, as in 0x8006 for six vertices.
            EXPECT_EQ(packetWord(pk, 123, 0) & 0x7fff, 40u);
            // 2 + 120 + 2 + 120 + 1 = 245 quadwords, or 3920 bytes.
            EXPECT_EQ(pk->sizeofPolyPac, uint32_t(16 * (2 + 120 + 2 + 120 + 1)));
        });
}

TEST_F(ModelPacket, ThreeClusterVertexKeepsTwoWeights) {
    run([] {
        loadFixtureTextures();
        PObj* p = convert(fixtureSkin(), "fxskin");
        ASSERT_NE(p, nullptr) << out;
        EXPECT_NE(out.find("vertex has 3 cluster-weights 0(0.200000) 1(0.500000) 0(0.300000)\n"),
                  std::string::npos);
        const PolygonPacket* pk = polygonObjects(p)[0].polyPacTable0;
        const int q = 2 + 2 * 5 + 2; // vertex 2's weight quadword
        // Matrix addresses start at 16 and advance by 4 per node, so node 1 is at 20. The heavier
        // influence comes first.
        EXPECT_EQ(packetWord(pk, q, 0), 16u + 4 * 1);
        // The smallest weight, 0.2, is dropped and added to the largest: 0.5 + 0.2 = 0.7.
        // Rescaling the remaining two would give 0.625 and 0.375 instead.
        EXPECT_FLOAT_EQ(packetFloat(pk, q, 1), 0.7f);
        EXPECT_EQ(packetWord(pk, q, 2), 16u);
        EXPECT_FLOAT_EQ(packetFloat(pk, q, 3), 0.3f);
        // Skinned boxes grow by 300 on every side.
        EXPECT_FLOAT_EQ(pk->boundingBox[0][0], -10.0f - 300.0f);
        EXPECT_FLOAT_EQ(pk->boundingBox[7][1], 60.0f + 300.0f);
    });
}

TEST_F(ModelPacket, WeightFaultsRefuseTheModel) {
    struct Case {
        const char* what;
        int clusters; // clusters naming vertex 0
        const char* line;
    } cases[] = {
        {"four clusters", 4, "IN fxskin\npac_getWeight:Too Much Weight (>=4) Vertex exist(s).\n"},
        {"no cluster", 0, "IN fxskin\npac_getWeight:No Weight Vertex exist(s).\n"},
    };
    for (const Case& c : cases)
        run([&] {
            loadFixtureTextures();
            W4nModelSpec m = fixtureSkin();
            auto& cl = m.object[0].cluster;
            // Vertex 0 is first taken out of every cluster, so the entries added below are its
            // only weights.
            for (auto& k : cl) std::erase_if(k.run, [](const CLSTDAT& d) { return d.vertex_index == 0; });
            // Needs a fixture with at least three clusters. For i = 3 the index wraps to cluster
            // 0, which then names the vertex twice.
            for (int i = 0; i < c.clusters; i++) cl[size_t(i % 3)].run.push_back(CLSTDAT{0, 0.25f, {0, 0}});
            // A further cluster brings the distinct clusters naming vertex 0 to four.
            if (c.clusters == 4) cl.push_back({1, {{0, 0.25f, {0, 0}}}});
            EXPECT_EQ(convert(m, "fxskin"), nullptr) << c.what;
            EXPECT_NE(out.find(c.line), std::string::npos) << c.what << out;
        });
}

TEST_F(ModelPacket, UnusedPairsGiveNoPacketAndTheListRunsBackwards) {
    run([] {
        loadFixtureTextures();
        W4nObjectSpec o = stripSpec({3, 3});
        o.material.push_back(w4nMaterial(1.0f, 0, true));
        o.texture.push_back(w4nTexture("fxcube"));
        // Two materials and two textures allow four pairs, but the strips use only (0, 1) and (1,
        // 0).
        for (auto& r : o.chain[0][0]) r.material_index = 0, r.texture_index = 1;
        for (auto& r : o.chain[0][1]) r.material_index = 1, r.texture_index = 0;
        PObj* p = convert(W4nModelSpec{0, {o}}, "fxquad");
        ASSERT_NE(p, nullptr) << out;
        std::vector<std::pair<int, int>> got;
        for (const PolygonPacket* k = polygonObjects(p)[0].polyPacTable0; k; k = k->next)
            got.push_back({k->matNo, k->texIdx});
        // Material 1 comes before material 0, and the two unused pairs do not appear.
        EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
    });
}

TEST_F(ModelPacket, CompanionTexturesAddMapsNormalsAndBlending) {
    struct Case {
        const char* companion;
        bool spec, refl;
        int kruSize;
    } cases[] = {{nullptr, false, false, 3}, {"fxquad_l", true, false, 3}, {"fxquad_ref", false, true, 4}};
    for (const Case& c : cases)
        run([&] {
            loadFixtureTextures();
            // The companion has to be registered before the conversion, which finds it by the base
            // name plus "_l" or "_ref".
            if (c.companion) loadTexture(c.companion);
            PObj* p = convert(W4nModelSpec{0, {stripSpec({3}, true)}}, "fxquad");
            ASSERT_NE(p, nullptr) << out;
            const PolygonPacketObject& e = polygonObjects(p)[0];
            const TextureTable& t = e.texTable[0];
            EXPECT_EQ(t.SpecularMap, c.spec);
            EXPECT_EQ(t.ReflectionMap, c.refl);
            EXPECT_STREQ(t.SpecularTextureName, c.spec ? "fxquad_l" : "");
            EXPECT_STREQ(t.ReflectionTextureName, c.refl ? "fxquad_ref" : "");
            EXPECT_EQ(t.SpecularTextureNo < 0, !c.spec);
            const PolygonPacket* pk = e.polyPacTable0;
            // Normals are supplied in every case, but only the reflection map adds a fourth
            // quadword per vertex: 15 quadwords in all against 12.
            EXPECT_EQ(pk->sizeofPolyPac, uint32_t(16 * (2 + 3 * c.kruSize + 1)));
            const bool blend = c.spec || c.refl;
            // Extracts the primitive field of the tag. 0x5C is 0x1C plus 0x40, the alpha blending
            // bit.
            EXPECT_EQ((packetWord(pk, 1, 1) >> 15 & 0x7ff), blend ? 0x5Cu : 0x1Cu);
            EXPECT_EQ(pk->texNoSpec, t.SpecularTextureNo);
        });
}

TEST_F(ModelPacket, DataFaultsRefuseTheModelWithTheirLine) {
    struct Case {
        const char* what;
        void (*spoil)(W4nObjectSpec&);
        const char* line;
    } cases[] = {
        {"texture not loaded", [](W4nObjectSpec& o) { o.texture = {w4nTexture("nosuch")}; },
         "pac_makeTextureTable:\n\tTexture not Found. nosuch\n"},
        {"strip without texture", [](W4nObjectSpec& o) { o.chain[0][0][0].texture_index = -1; },
         "pac_makeStrip:No Tex Poly Exists.fxquad\n"},
        {"vertex without texture coordinate", [](W4nObjectSpec& o) { o.chain[0][0][1].texuv_index = -1; },
         "IN fxquad\npac_makeStrip:NoTexture Polygon(s) exist(s).\n"},
        {"no material",
         [](W4nObjectSpec& o) {
             o.material.clear();
             // The indices must go to -1 too, or the vertices would still refer to the removed
             // material.
             for (auto& r : o.chain[0][0]) r.material_index = -1;
         },
         "pac_makePacket:Material Table Not Found. (fxquad:o)\n"},
    };
    for (const Case& c : cases)
        run([&] {
            loadFixtureTextures();
            W4nObjectSpec o = stripSpec({3});
            c.spoil(o);
            // Measured after the textures are loaded, so the comparison covers only what the
            // conversion allocates.
            int free0 = iosMallocFreeBytes(ios_partition_tolv);
            EXPECT_EQ(convert(W4nModelSpec{0, {o}}, "fxquad"), nullptr) << c.what;
            EXPECT_NE(out.find(c.line), std::string::npos) << c.what << out;
            EXPECT_EQ(iosMallocFreeBytes(ios_partition_tolv), free0)
                << c.what << ": a refused model keeps nothing";
        });
}

TEST_F(ModelPacket, PointAndLineModelsGetLineData) {
    run([] {
        loadFixtureTextures();
        PObj* p = convert(fixtureLine(), "fxline");
        ASSERT_NE(p, nullptr) << out;
        EXPECT_EQ(p->type, 2);
        // A type 2 model stores line packet objects behind pac, so polygonObjects() must not be
        // used on it.
        const LineData* l = static_cast<LinePacketObject*>(p->pac)[0].linePacTable->linePac;
        EXPECT_EQ(l[0].type, TYPE_LINE);
        EXPECT_EQ(l[0].texNo, tex_GetTextureNo("fxquad"));
        EXPECT_FLOAT_EQ(l[0].vertex[1][1], 50.0f);
        EXPECT_FLOAT_EQ(l[0].texuv[1][0], 1.0f);
        EXPECT_FLOAT_EQ(l[0].texuv[0][2], 1.0f);
        EXPECT_EQ(l[0].col[1].r, 255);
        EXPECT_EQ(l[0].col[1].g, 0);
        EXPECT_EQ(l[0].trans, 0);
        EXPECT_EQ(l[1].type, TYPE_POINT);
        EXPECT_EQ(l[1].texNo, -1);
        // The entry after the line and the point has TYPE_NONE, which marks the end of the data.
        EXPECT_EQ(l[2].type, TYPE_NONE);
    });
}

TEST_F(ModelPacket, ShapeModelsKeepTheirBasesAndASecondPacketSet) {
    run([] {
        loadFixtureTextures();
        PObj* p = convert(fixtureShape(), "fxshape");
        ASSERT_NE(p, nullptr) << out;
        const PolygonPacketObject& e = polygonObjects(p)[0];
        ASSERT_NE(e.polyPacTable1, nullptr);
        // The second set has its own buffer with the same initial bytes, so writing to one leaves
        // the other intact.
        EXPECT_NE(e.polyPacTable1->polyPac, e.polyPacTable0->polyPac);
        EXPECT_EQ(
            std::memcmp(e.polyPacTable1->polyPac, e.polyPacTable0->polyPac, e.polyPacTable0->sizeofPolyPac),
            0);
        const ObjectHeader& h = p->object_header[0];
        ASSERT_NE(h.work1, nullptr);
        EXPECT_FLOAT_EQ(h.work1[3].x, 30.0f);
        // The head knows where its strip's vertex data starts in the packet.
        EXPECT_EQ(h.strip_table[0].strip[0].packet_offset, 32u);
        pobj_DropFile(p);
        EXPECT_NE(p->load_address, nullptr); // shape models keep their tables
    });
}

} // namespace
