// 2-D packets: direct and vector-unit forms give the same pixels; strip drop rules; register
// settings.
#include "support/stdout_capture.hpp"
#include "src/render/rzb_local.hpp"
#include "render_fixture.hpp"

#include "platform/rast.hpp"
#include "qr_config.hpp"
#include "src/ios/ios_message.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/tqx.hpp"

#include "src/math/matrix.hpp"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Packets2D = RenderTest;

// Register writes (register, data) appended since p.
std::vector<std::pair<uint64_t, uint64_t>> writesSinceTqx(const uint8_t* p) {
    // An entry is 16 bytes, data first and register second; the pairs are stored the other way
    // round. Take p from PacketBuffer.ptr after opening the packet, or whatever the opening wrote
    // would be read as register writes.
    std::vector<std::pair<uint64_t, uint64_t>> w;
    for (; p < PacketBuffer.ptr; p += 16) {
        uint64_t d, r;
        std::memcpy(&d, p, 8);
        std::memcpy(&r, p + 8, 8);
        w.push_back({r, d});
    }
    return w;
}

// Row by row from the top left, so two snapshots compare as plain vectors.
std::vector<uint32_t> snapshotTqx() {
    std::vector<uint32_t> px;
    for (int y = 0; y < ScreenHeight; y++)
        for (int x = 0; x < ScreenWidth; x++) px.push_back(vramRead(PSM_CT32, kDrawBufferBlock, 8, x, y));
    return px;
}

TEST_F(Packets2D, DirectAndVectorUnitSpritesGiveTheSamePixels) {
    run([] {
        rzb_SetBGColor(nullptr, 10, 20, 30);
        frame(); // the following frames carry the register presets
        std::vector<uint32_t> shots[2];
        // Start and end calls must be of the same form, so both are chosen by form. Each form gets
        // its own frame, and the snapshot is taken after it.
        for (int form = 0; form < 2; form++) {
            if (form == 0)
                tqx_StartPacketPri(DL_NORMAL);
            else
                tqx_StartPacketPriPath1(DL_NORMAL);
            // 64 x 32 pixels whose top-left corner is 16 pixels left of and 8 above the centre.
            tqx_MakeSpriteNoTexture(-16 * 16, -8 * 16, 64 * 16, 32 * 16, 0x100, RGBA{200, 100, 50, 128}, 0);
            if (form == 0)
                tqx_EndPacket();
            else
                tqx_EndPacketPath1();
            frame();
            shots[form] = snapshotTqx();
        }
        EXPECT_TRUE(shots[0] == shots[1]);
        const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        EXPECT_EQ(drawPixel(cx - 16, cy - 8), (Rgb{200, 100, 50}));
        // Position and size are in sixteenths of a pixel. From cx - 16 a width of 64 reaches cx +
        // 47, and from cy - 8 a height of 32 reaches cy + 23; cx + 48 and cx - 17 already show the
        // background.
        EXPECT_EQ(drawPixel(cx + 47, cy + 23), (Rgb{200, 100, 50}));
        EXPECT_EQ(drawPixel(cx + 48, cy), (Rgb{10, 20, 30}));
        EXPECT_EQ(drawPixel(cx - 17, cy), (Rgb{10, 20, 30}));
    });
}

// A vertex on screen (in) or off it; a triangle needs three in a row.
struct StripCase {
    std::vector<bool> in;
    std::vector<bool> kicks; // XYZ2 (true) or XYZ3 per vertex
};

TEST_F(Packets2D, StripsDropTrianglesWithAVertexOffScreen) {
    // A vertex draws only if it and the two before it are on screen. In the fourth case vertex 2
    // is off, so 3 and 4 draw nothing either, and 5 is the first with three good ones in a row.
    const StripCase cases[] = {
        {{true, true}, {false, false}},
        {{true, true, true, true}, {false, false, true, true}},
        {{true, true, false, true, true}, {false, false, false, false, false}},
        {{true, true, false, true, true, true}, {false, false, false, false, false, true}},
        {{false, true, true, true}, {false, false, false, true}},
    };
    run([&] {
        for (const StripCase& c : cases) {
            std::vector<int32_t> v;
            std::vector<RGBA> col;
            for (size_t i = 0; i < c.in.size(); i++) {
                // Only x decides here: -16 is left of the screen, and the others step right by 160
                // from 1000.
                int32_t x = c.in[i] ? int32_t(1000 + 160 * i) : -16;
                v.insert(v.end(), {x, 2000, 100, 0});
                col.push_back(RGBA{255, 255, 255, 128});
            }
            tqx_StartPacketPri(DL_NORMAL);
            const uint8_t* from = PacketBuffer.ptr;
            tqx_Draw2DStripG(reinterpret_cast<const int32_t(*)[4]>(v.data()), col.data(), int(c.in.size()),
                             0);
            std::vector<bool> kicks;
            // A vertex that doesn't draw is still written, as XYZ3, so the strip keeps its
            // sequence and kicks has one entry per vertex.
            for (auto& [r, d] : writesSinceTqx(from))
                if (r == RAST_XYZ2 || r == RAST_XYZ3) kicks.push_back(r == RAST_XYZ2);
            tqx_EndPacket();
            EXPECT_EQ(kicks, c.kicks);
        }
    });
}

TEST_F(Packets2D, PolygonWithAVertexOffScreenWritesOnlyPrimAndColour) {
    run([] {
        quvZoq0FMATRIX unit;
        _UnitMatrix(unit);
        // With the unit matrix the points pass through unchanged, so the corners below are already
        // screen positions, and -50 is off the left edge.
        _SetCurrentMatrix(unit);
        const float a[4] = {100, 100, 10, 1}, b[4] = {200, 100, 10, 1}, c[4] = {100, 200, 10, 1},
                    off[4] = {-50, 200, 10, 1};
        tqx_StartPacketPri(DL_NORMAL);
        const uint8_t* from = PacketBuffer.ptr;
        tqx_DrawPolyF4(a, b, c, off, 1, 2, 3, 4, 0);
        auto w = writesSinceTqx(from);
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[0].first, RAST_PRIM);
        EXPECT_EQ(w[1].first, RAST_RGBAQ);
        // Moves the mark forward so that the second polygon's writes are counted alone.
        from = PacketBuffer.ptr;
        tqx_DrawPolyF4(a, b, c, a, 1, 2, 3, 4, 1);
        w = writesSinceTqx(from);
        // Primitive, colour and four vertices. The first vertex, (100, 100, 10), is written in
        // sixteenths: 1600, 1600, 160.
        ASSERT_EQ(w.size(), 6u);
        EXPECT_EQ(w[0].second, 0x144u);
        EXPECT_EQ(w[2].second, rastXYZ(1600, 1600, 160));
        tqx_EndPacket();
    });
}

TEST_F(Packets2D, RegisterSettings) {
    run([] {
        tqx_StartPacketPri(DL_NORMAL);
        const uint8_t* from = PacketBuffer.ptr;
        tqx_SetAlpha(1, SEMI_SRCHALF, 0);
        tqx_SetAlpha(0, SEMI_ADD, 64);
        auto w = writesSinceTqx(from);
        ASSERT_EQ(w.size(), 4u);
        // Each tqx_SetAlpha call writes two registers, and PABE receives the opposite of the first
        // argument: 1 writes 0 and 0 writes 1.
        EXPECT_EQ(w[0], (std::pair<uint64_t, uint64_t>{RAST_PABE, 0}));
        EXPECT_EQ(w[1].second, 0x44u);
        EXPECT_EQ(w[2], (std::pair<uint64_t, uint64_t>{RAST_PABE, 1}));
        // The third argument lands in the upper 32 bits: 64 is 0x40, above the blend mode's 0x68.
        EXPECT_EQ(w[3].second, 0x4000000068ull);
        for (int field = 0; field < 2; field++) {
            odd_even = field;
            from = PacketBuffer.ptr;
            tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, 512, 448, 1, 0);
            w = writesSinceTqx(from);
            ASSERT_EQ(w.size(), 3u);
            EXPECT_EQ(w[0].second, 64u | 8u << 16);
            // The offsets centre the picture in a 4096 x 4096 space: (4096 - 512) / 2 = 1792 and
            // (4096 - 448) / 2 = 1824. The first edition also shifts the odd field by 8
            // sixteenths, half a pixel.
            uint32_t half = (!kLater && field == 1) ? 8 : 0;
            EXPECT_EQ(w[2].second, rastXYOFFSET(1792 * 16, 1824 * 16 + half));
        }
        tqx_EndPacket();
    });
}

TEST_F(Packets2D, OnePacketOpenAtATime) {
    run([] {
        stdoutCaptureBegin();
        // The order matters: two calls with no packet open, then two starts in a row, so that each
        // kind of misuse shows up in one captured log.
        tqx_EndPacket();
        tqx_SetRzReg(RAST_PRIM, 0);
        tqx_StartPacketPri(DL_NORMAL);
        tqx_StartPacketPri(DL_EFFECTS);
        std::string log = stdoutCaptureEnd();
        EXPECT_EQ(tqx_CheckOpen(), 1);
        // The first edition reports each misuse and refuses the second start, so the list stays
        // DL_NORMAL. The later one is silent and switches to DL_EFFECTS.
        if constexpr (!kLater) {
            EXPECT_NE(log.find("tqx not open 0\n"), std::string::npos);
            EXPECT_NE(log.find("tqx not open\n"), std::string::npos);
            EXPECT_NE(log.find("tqx already open 0\n"), std::string::npos);
            EXPECT_EQ(dl_GetPri(), DL_NORMAL);
        } else {
            EXPECT_EQ(log, "");
            EXPECT_EQ(dl_GetPri(), DL_EFFECTS);
        }
        // One end is enough in both editions, since the second start doesn't nest.
        tqx_EndPacket();
        EXPECT_EQ(tqx_CheckOpen(), 0);
    });
}

} // namespace
