// Procedural primitives: fan culling and blending, mesh packet layout and updates, normals,
// particle packets, limits and the safe answers to a bad texture or name.
#include "prim_fixture.hpp"
#include "src/render/dl_local.hpp"

#include "platform/rast.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/render/light.hpp"
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"
#include "support/stdout_capture.hpp"

#include <cmath>
#include <string>

namespace {

// Reads the 32-bit word k of quadword qw: word(p, 1, 2) starts at byte 24. Copying the bytes
// avoids any demand on the pointer's type or alignment.
uint32_t word(const uint8_t* p, int qw, int k) {
    uint32_t w;
    std::memcpy(&w, p + 16 * qw + 4 * k, 4);
    return w;
}
uint64_t dword(const uint8_t* p, int qw, int k) {
    uint64_t w;
    std::memcpy(&w, p + 16 * qw + 8 * k, 8);
    return w;
}

// Builds a fan of eight segments and checks what its display call writes. The lowest byte of each
// colour is its alpha: 0x80 in both leaves blending off, and 0x40 in the second turns it on.
void fanCase(float size, uint32_t ccol, uint32_t scol, bool drawn, bool blended) {
    const float at[3] = {0, 0, -10};
    FANOBJECT* f = prim_InitFan2D(8, size, at, ccol, scol);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->alpha, blended ? 1 : 0);
    // Entry 0 is the centre and 1 to 8 are the rim. Entry 9 repeats entry 1 to close the fan,
    // which makes ten vertices.
    EXPECT_EQ(f->packet[9].xyzw[0], f->packet[1].xyzw[0]);
    dl_SetDLPriority(DL_EFFECTS);
    const uint8_t* before = PacketBuffer.ptr;
    prim_DispFan2D(f, 0);
    EXPECT_EQ(PacketBuffer.ptr != before, drawn);
    // A refused fan leaves the write point where it was, so there are no words to look at.
    if (!drawn) return;
    // The 2-D packet: its PRIM, then ten vertices, the first two without drawing.
    auto all = rzWritesSince(before);
    // Words written ahead of the first PRIM are skipped, so the indexes below count from the
    // primitive itself.
    size_t first = 0;
    while (first < all.size() && all[first].first != RAST_PRIM) first++;
    const std::vector<std::pair<uint64_t, uint64_t>> w(all.begin() + long(first), all.end());
    ASSERT_GE(w.size(), 21u);
    EXPECT_EQ(w[0], (std::pair<uint64_t, uint64_t>{RAST_PRIM, (blended ? 0x40u : 0u) | 0x10du}));
    // After the PRIM each vertex takes two writes, the position second: vertex 0 is at index 2 and
    // vertex 9 at index 20, hence the 21 words required above. A fan has no triangle until its
    // third vertex.
    for (int i = 0; i < 10; i++) EXPECT_EQ(w[size_t(2 + 2 * i)].first, i < 2 ? RAST_XYZ3 : RAST_XYZ2) << i;
}

// The check is a plain function pointer, so the lambdas in the table cannot capture anything. The
// name becomes part of the test's name and must be unique, made of letters, digits and
// underscores.
struct TableCase {
    const char* name;
    void (*check)();
};

const TableCase kCases[] = {
    {"FanWithAVertexOffTheRangeDrawsNothing",
     [] { fanCase(2100.0f, 0xff000080u, 0x00ff0080u, false, false); }},
    {"FanOfAlpha128IsNotBlended", [] { fanCase(100.0f, 0xff000080u, 0x00ff0080u, true, false); }},
    {"FanWithAnotherAlphaIsBlended", [] { fanCase(100.0f, 0xff000080u, 0x00ff0040u, true, true); }},
    {"TwoByTwoMeshIsOneStripOfFour",
     [] {
         MESHOBJECT* m = prim_InitMesh3D(2, 2, 0, 0x1c, 0x10203080u, 0);
         ASSERT_NE(m, nullptr);
         // There is one strip per pair of neighbouring rows, and a strip has two vertices per
         // column: 2 rows give 1 strip, 2 columns give 4 vertices.
         EXPECT_EQ(m->sn, 1);
         EXPECT_EQ(m->sc, 4);
         // Four quadwords are fixed: the leading code, the tag, the colour and the closing code.
         // Each unlit vertex adds a position and a texture coordinate, so 4 + 4 x 2 = 12.
         EXPECT_EQ(m->packet_size, 12);
         const uint8_t* p = m->packet[0];
         // The count in bits 16 and up leaves out the first and the last quadword: 12 - 2 = 10.
         EXPECT_EQ(word(p, 0, 3), 0x6c008000u | 10u << 16);
         EXPECT_EQ(dword(p, 1, 0), rastTag(4, true, true, 0x1c, RAST_FLG_PACKED, 3));
         // One hex digit per register, three in all, to match the count of 3 in the tag.
         EXPECT_EQ(dword(p, 1, 1), 0x512u);
         float c[4];
         std::memcpy(c, p + 32, 16);
         EXPECT_EQ(c[0], 16.0f);
         EXPECT_EQ(c[1], 32.0f);
         EXPECT_EQ(c[2], 48.0f);
         // The three colour bytes arrive as plain floats, 0x10 as 16, but the alpha byte 0x80 is
         // stored as 127 and not 128.
         EXPECT_EQ(c[3], 127.0f);
         // Vertex 1 is column 0, row 1: texture coordinate (0, 1); vertex 2 column 1, row 0.
         float t1[4], t2[4];
         // Vertex i has its texture coordinate in quadword 4 + 2i, so vertex 1 is read from
         // quadword 6 and vertex 2 from quadword 8.
         std::memcpy(t1, p + 16 * 6, 16), std::memcpy(t2, p + 16 * 8, 16);
         EXPECT_EQ(t1[0], 0.0f);
         EXPECT_EQ(t1[1], 1.0f);
         EXPECT_EQ(t2[0], 1.0f);
         EXPECT_EQ(t2[1], 0.0f);
         EXPECT_EQ(word(p, 11, 0), 0x17000000u);
         // Creation fills both buffers' packets alike, so either can be drawn before an update.
         EXPECT_EQ(std::memcmp(m->packet[0], m->packet[1], 12 * 16), 0);
     }},
    {"MeshOfOneRowMakesNoPacketData",
     [] {
         MESHOBJECT* m = prim_InitMesh3D(5, 1, 0, 0x1c, 0x80808080u, 1);
         ASSERT_NE(m, nullptr);
         // One row has no neighbour to pair with, so there are no strips and the packet is empty.
         // Building and drawing such a mesh must still be harmless.
         EXPECT_EQ(m->sn, 0);
         EXPECT_EQ(m->packet_size, 0);
         alignas(16) uint8_t buf[64];
         // The fill pattern makes a stray write visible; a single changed byte fails the loop
         // below.
         std::memset(buf, 0xab, sizeof buf);
         prim_makePacketMesh3D(m, buf, 1);
         for (uint8_t b : buf) ASSERT_EQ(b, 0xab);
         dl_SetDLPriority(DL_NORMAL);
         const uint8_t* before = PacketBuffer.ptr;
         const int32_t drawn = packets;
         prim_DispMesh3D(m, matrixptr[UNIT], matrixptr[UNIT], -1);
         EXPECT_EQ(PacketBuffer.ptr, before);
         EXPECT_EQ(packets, drawn);
     }},
    {"UpdateWithModeZeroChangesNothing",
     [] {
         MESHOBJECT* m = prim_InitMesh3D(3, 3, 1, 0x1c, 0x80808080u, 1);
         ASSERT_NE(m, nullptr);
         for (int i = 0; i < 9; i++)
             for (int k = 0; k < 4; k++)
                 m->vertex[i][k] = float(i + k), m->normal[i][k] = float(i - k), m->st[i][k] = float(2 * i);
         // The arrays and the colour now differ from the packet made at creation. With mode 0 none
         // of that may get through, so the copy taken next must still match after the call.
         m->color = 0x11223344u;
         std::vector<uint8_t> copy(m->packet[1], m->packet[1] + m->packet_size * 16);
         prim_UpdateMesh3D(m, 0, 1);
         EXPECT_EQ(std::memcmp(copy.data(), m->packet[1], copy.size()), 0);
         // Bit 1 alone writes only the positions: strip 1, vertex 3 is column 1, row 2.
         prim_UpdateMesh3D(m, MESH_UPDATE_VERTEX, 1);
         constexpr int strip = 6 * 3 + 4; // quadwords of one strip: sc (light + 2) + 4
         float v[4];
         // Strip 1 starts at quadword 22, its vertices 3 later, and each lit vertex takes 3, so
         // vertex 3 is at 22 + 3 + 9 = 34. Column 1, row 2 is grid index 7, whose components were
         // set to 7 + k: 7 first and 10 last.
         std::memcpy(v, m->packet[1] + 16 * (strip + 3 + 3 * 3), 16);
         EXPECT_EQ(v[0], 7.0f);
         EXPECT_EQ(v[3], float(10));
         // The next 32 bytes are the other two quadwords of the same vertex, which a position
         // update must leave alone.
         EXPECT_EQ(
             std::memcmp(copy.data() + 16 * (strip + 4 + 3 * 3), m->packet[1] + 16 * (strip + 4 + 3 * 3), 32),
             0);
     }},
    {"CornerNormalOfAnOpenGridComesFromOneCrossProduct",
     [] {
         // With a unit view matrix the view-space z of a normal is its own z, which makes the
         // facing test below easy to predict.
         _UnitMatrix(matrixptr[WORLD_VIEW]);
         MESHOBJECT* m = prim_InitMesh3D(3, 3, 0, 0x0c, 0x80808080u, 1);
         ASSERT_NE(m, nullptr);
         for (int y = 0; y < 3; y++)
             for (int x = 0; x < 3; x++) {
                 float* v = m->vertex[y * 3 + x];
                 // The height x² + 3y² + xy has different slopes to the right (1) and downwards
                 // (3), so swapped edges would give another normal.
                 v[0] = float(x) * 10, v[1] = float(y) * 10, v[2] = float(x * x + 3 * y * y + x * y),
                 v[3] = 1;
             }
         prim_makeNormal(m);
         // Corner (0, 0): only the right and lower edges exist.
         const float r[3] = {10, 0, 1}, d[3] = {0, 10, 3};
         // The cross product is (-10, -30, 100) with length about 104.9. Its z is positive, so s
         // is -1 and the expected normal is about (0.095, 0.286, -0.953).
         float n[3] = {r[1] * d[2] - r[2] * d[1], r[2] * d[0] - r[0] * d[2], r[0] * d[1] - r[1] * d[0]};
         const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
         const float s = n[2] > 0 ? -1.0f : 1.0f; // turned to face the camera (view z not positive)
         for (int k = 0; k < 3; k++) EXPECT_NEAR(m->normal[0][k], s * n[k] / len, 1e-5f) << k;
         EXPECT_EQ(m->normal[0][3], 0.0f);
         // With the grid wrapping in x the corner has a left neighbour: two products, another normal.
         m->loopx = 1;
         prim_makeNormal(m);
         EXPECT_GT(std::fabs(m->normal[0][0] - s * n[0] / len), 1e-3f);
     }},
    {"PausedParticleSetDrawsTheSamePacket",
     [] {
         // The texture has to be loaded first, because prim_InitParticle refuses a name it cannot
         // find.
         loadTexture("fxspark");
         PARTICLEOBJECT* p = prim_InitParticle(4, 1.0f, 0.5f, 0.5f, 64, "fxspark", 0);
         ASSERT_NE(p, nullptr);
         dl_SetDLPriority(DL_PARTICLE);
         systemStatus.GAME_PAUSE = 1;
         for (int i = 0; i < 3; i++) {
             prim_DispParticle(p, matrixptr[UNIT]);
             EXPECT_EQ(p->pacidx, 0);
             // Seven header quadwords, 7 x 16 = 112 bytes, stand before the first particle.
             EXPECT_EQ(reinterpret_cast<uint8_t*>(p->pac), p->packet[0] + 112);
         }
         systemStatus.GAME_PAUSE = 0;
         prim_DispParticle(p, matrixptr[UNIT]);
         // An unpaused draw swaps the packets: pac now points into packet 1 for the next fill, and
         // pacb into packet 0, which was current until this call.
         EXPECT_EQ(p->pacidx, 1);
         EXPECT_EQ(reinterpret_cast<uint8_t*>(p->pac), p->packet[1] + 112);
         EXPECT_EQ(reinterpret_cast<uint8_t*>(p->pacb), p->packet[0] + 112);
         prim_DeleteParticle(p);
     }},
    {"EightyParticlesSucceedAndEightyOneDoNot",
     [] {
         loadTexture("fxspark");
         PARTICLEOBJECT* p = prim_InitParticle(80, 2.0f, 0.25f, 0.5f, 100, "fxspark", 0);
         ASSERT_NE(p, nullptr);
         // Each particle takes 32 bytes, or two quadwords. Seven quadwords of header and one
         // closing quadword add 128 bytes: 7 + 160 + 1 = 168.
         EXPECT_EQ(p->packet_size, (80 * 32 + 128) / 16);
         const uint8_t* q = p->packet[0];
         EXPECT_EQ(word(q, 0, 3), 0x6c008000u | uint32_t(p->packet_size - 2) << 16);
         EXPECT_EQ(word(q, 1, 0), 80u);
         EXPECT_EQ(dword(q, 2, 0), rastTag(1, false, true, 0x56, RAST_FLG_PACKED, 5));
         EXPECT_EQ(dword(q, 3, 0), rastTag(1, true, true, 0x56, RAST_FLG_PACKED, 5));
         EXPECT_EQ(dword(q, 3, 1), 0x52521u);
         float g[3][4];
         std::memcpy(g, q + 64, sizeof g);
         // Quadwords 4 to 6 hold parameters as floats: the lower limits, the upper limits, then
         // the size and the cell's width and height as given to prim_InitParticle.
         EXPECT_EQ(g[0][0], 1024.0f);
         EXPECT_EQ(g[1][1], 3071.0f);
         EXPECT_EQ(g[1][3], 16777215.0f);
         EXPECT_EQ(g[2][0], 2.0f);
         EXPECT_EQ(g[2][1], 0.25f);
         EXPECT_EQ(g[2][2], 0.5f);
         EXPECT_EQ(word(q, p->packet_size - 1, 0), 0x13000000u);
         EXPECT_EQ(word(q, p->packet_size - 1, 1), 0x17000000u);
         EXPECT_EQ(p->env[0].KruHead[3], 0x6c088000u);
         EXPECT_EQ(p->env[1].KruBottom[0], 0x15000010u);
         stdoutCaptureBegin();
         // 80 is the largest count accepted. One more gives null and a message, so callers have to
         // test the result.
         EXPECT_EQ(prim_InitParticle(81, 2.0f, 0.25f, 0.5f, 100, "fxspark", 0), nullptr);
         EXPECT_EQ(stdoutCaptureEnd(),
                   "Particle Object too big (81 particles). (must be under 80 particles)\n");
     }},
    {"ParticleWithATextureNotLoadedIsRefused",
     [] {
         stdoutCaptureBegin();
         EXPECT_EQ(prim_InitParticle(4, 1.0f, 1.0f, 1.0f, 64, "nosuchtex", 0), nullptr);
         // The -1 in the message is the number that the failed name lookup gave.
         EXPECT_EQ(stdoutCaptureEnd(), "prim_InitParticle:illegal texture no. nosuchtex:-1\n");
         const std::string longName(40, 'x');
         stdoutCaptureBegin();
         EXPECT_EQ(prim_InitParticle(4, 1.0f, 1.0f, 1.0f, 64, longName.c_str(), 0), nullptr);
         EXPECT_NE(stdoutCaptureEnd().find("texture name too long"), std::string::npos);
     }},
    {"ParticleWhoseTextureWentAwayIsNotDrawn",
     [] {
         loadTexture("fxspark");
         PARTICLEOBJECT* p = prim_InitParticle(4, 1.0f, 1.0f, 1.0f, 64, "fxspark", 0);
         ASSERT_NE(p, nullptr);
         // A number equal to the texture count stands for a texture that has gone. The display
         // call checks it again, because the number was stored at creation.
         p->texno = tex_GetTextureNum();
         dl_SetDLPriority(DL_PARTICLE);
         const uint8_t* list = tag[DL_PARTICLE].DLPtr;
         stdoutCaptureBegin();
         prim_DispParticle(p, matrixptr[UNIT]);
         EXPECT_NE(stdoutCaptureEnd().find("prim_DispParticle:"), std::string::npos);
         // The refusal comes before any change of state: nothing is linked into the list and the
         // packets are not swapped.
         EXPECT_EQ(tag[DL_PARTICLE].DLPtr, list);
         EXPECT_EQ(p->pacidx, 0);
     }},
    {"DeletedParticleSetIsFreedTwoFramesLater",
     [] {
         loadTexture("fxspark");
         // Starts with an empty list of delayed frees, so that the passes counted below belong to
         // this set alone.
         InitDelayFree();
         PARTICLEOBJECT* p = prim_InitParticle(8, 1.0f, 1.0f, 1.0f, 64, "fxspark", 0);
         ASSERT_NE(p, nullptr);
         // The addresses are noted before the deletion, because p must not be used to find its
         // packets once it has been released.
         void* blocks[3] = {p, p->packet[0], p->packet[1]};
         // Tells the state from the mark in the allocator's block header, so the block's own
         // contents are not consulted.
         auto allocated = [](void* b) {
             return std::string(iosMallocBlockHeader(b)->magic, 15) == "<ALLOC>________";
         };
         prim_DeleteParticle(p);
         // The blocks are still allocated at the start of passes 0, 1 and 2, so the first two
         // ExecDelayFree calls only count down and the third releases them.
         for (int frame = 0; frame < 3; frame++) {
             for (void* b : blocks) EXPECT_TRUE(allocated(b)) << frame;
             ExecDelayFree();
         }
         for (void* b : blocks) EXPECT_FALSE(allocated(b));
     }},
    {"WireShapesDrawTheirLineCounts",
     [] {
         // Camera 10 units back: every line visible. A line is one PRIM write.
         _UnitMatrix(matrixptr[WORLD_VIEW]);
         matrixptr[WORLD_VIEW][3][2] = 10.0f;
         InitMatrixDrive();
         const int32_t col[4] = {255, 255, 255, 128};
         auto lines = [](auto draw) {
             tqx_StartPacketPri(DL_DEBUG);
             // The start point is taken after the packet is opened and the words are counted
             // before it is closed, so only what draw() wrote is counted.
             const uint8_t* p = PacketBuffer.ptr;
             draw();
             int n = 0;
             for (const auto& w : rzWritesSince(p)) n += w.first == RAST_PRIM;
             tqx_EndPacket();
             return n;
         };
         const float half[3] = {1, 2, 3};
         EXPECT_EQ(lines([&] { prim_DispWireBox(half, col); }), 12);
         // Two discs of 8 rims and 8 spokes, and 8 uprights.
         EXPECT_EQ(lines([&] { prim_DispWireYCylinder(1.0f, -1.0f, 1.0f, col, 8, 0); }), 40);
         // 4 latitudes x 8 longitudes, two lines each.
         EXPECT_EQ(lines([&] { prim_DispWireSphere(1.0f, col, 8, 4); }), 64);
         // A division count of zero is accepted and draws no lines.
         EXPECT_EQ(lines([&] { prim_DispWireSphere(1.0f, col, 0, 4); }), 0);
     }},
    {"ReflectionTestMeshDrawsInTheSpecularList",
     [] {
         stdoutCaptureBegin();
         ref_init();
         EXPECT_EQ(stdoutCaptureEnd(), "reflection test\n");
         const uint8_t* list = tag[DL_SPECULAR].DLPtr;
         // The baseline is read after ref_init, so the 14 strips are those added by ref_dl alone.
         const int32_t drawn = strips;
         ref_dl();
         EXPECT_NE(tag[DL_SPECULAR].DLPtr, list);
         EXPECT_EQ(strips, drawn + 14);
         EXPECT_EQ(mcSelected[DL_SPECULAR], int(MC_KIND_MESH));
     }},
    {"SwitchesOffDrawNothing",
     [] {
         loadTexture("fxspark");
         PARTICLEOBJECT* p = prim_InitParticle(4, 1.0f, 1.0f, 1.0f, 64, "fxspark", 0);
         MESHOBJECT* m = prim_InitMesh3D(2, 2, 0, 0x0c, 0x80808080u, 0);
         ASSERT_TRUE(p && m);
         // The set and the mesh exist by now, so the switches are tested on drawing and not on
         // creation. The call puts both switches at their start value 1, whatever they were
         // before.
         debug_VariableInit();
         EXPECT_EQ(debug_disp_mesh, 1);
         EXPECT_EQ(debug_disp_particle, 1);
         debug_disp_mesh = debug_disp_particle = 0;
         dl_SetDLPriority(DL_PARTICLE);
         const uint8_t* before = PacketBuffer.ptr;
         prim_DispParticle(p, matrixptr[UNIT]);
         prim_DispMesh3D(m, matrixptr[UNIT], matrixptr[UNIT], -1);
         EXPECT_EQ(PacketBuffer.ptr, before);
         // A draw that is switched off does not swap the packets either, so the set goes on from
         // the same packet when the switch returns.
         EXPECT_EQ(p->pacidx, 0);
         debug_disp_mesh = debug_disp_particle = 1;
     }},
};

// GoogleTest finds this overload by the argument's type and uses it when it prints a parameter;
// otherwise it would show the struct's raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimTable : public PrimTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(PrimTable, Case) {
    // Each table entry runs in its own scene, with the sine table made and one frame drawn on the
    // background colour before the check starts.
    scene(GetParam().check);
}

INSTANTIATE_TEST_SUITE_P(All, PrimTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TableCase>& i) {
                             return std::string(i.param.name);
                         });

using PrimDeath = PrimTest;

// The statement runs in a child process. The exit with 0 after the scene makes a normal return
// count as a failure, since code 3 is required. The 84 in the message is the strip's vertex count,
// 42 columns x 2.
TEST_F(PrimDeath, LitMeshOfFortyTwoColumnsStops) {
    EXPECT_EXIT(
        {
            scene([] { prim_InitMesh3D(42, 2, 0, 0x1c, 0x80808080u, 1); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "too large mesh packet. 84");
}

// The largest lit width that is accepted. Its strip has 82 vertices, and with three quadwords each
// plus four it takes 250 quadwords; 42 columns would take 256.
TEST_F(PrimDeath, LitMeshOfFortyOneColumnsIsMade) {
    scene([] { EXPECT_NE(prim_InitMesh3D(41, 2, 0, 0x1c, 0x80808080u, 1), nullptr); });
}

} // namespace
