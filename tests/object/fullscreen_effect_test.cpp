// Full-screen effects as recorded register streams: the ten blur rectangles, the depth fade's
// four pastes, the motion blur's register set; and on in-process frames the rules of the sun,
// the pause, the motion-blur switches and the debug switch.
#include "render/prim_fixture.hpp"

#include "platform/rast.hpp"
#include "qr_config.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/object/object.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Writes = std::vector<std::pair<uint64_t, uint64_t>>; // register, data

template <typename F> Writes record(F f) {
    const uint8_t* p = PacketBuffer.ptr;
    f();
    return rzWritesSince(p);
}

int countOf(const Writes& w, uint64_t reg, uint64_t data) {
    int n = 0;
    for (const auto& e : w) n += e.first == reg && e.second == data;
    return n;
}

// The (first corner, second corner) of every textured sprite.
struct Sprite {
    uint64_t xy0, xy1;
    uint32_t z;
    uint64_t alpha, test;
};
std::vector<Sprite> sprites(const Writes& w) {
    std::vector<Sprite> v;
    uint64_t alpha = 0, test = 0;
    for (size_t i = 0; i < w.size(); i++) {
        if (w[i].first == RAST_ALPHA_1) alpha = w[i].second;
        if (w[i].first == RAST_TEST_1) test = w[i].second;
        if (w[i].first != RAST_PRIM || (w[i].second & 7) != RAST_SPRITE) continue;
        std::vector<uint64_t> xy;
        for (size_t j = i + 1; j < w.size() && xy.size() < 2 && w[j].first != RAST_PRIM; j++)
            if (w[j].first == RAST_XYZ2) xy.push_back(w[j].second);
        if (xy.size() == 2)
            v.push_back({xy[0] & 0xffffffff, xy[1] & 0xffffffff, uint32_t(xy[0] >> 32), alpha, test});
    }
    return v;
}

uint64_t at(int x, int y) {
    return uint64_t(uint32_t(32768 + x) & 0xffff) | uint64_t(uint32_t(32768 + y) & 0xffff) << 16;
}

// A view along +z from the origin, and the sun's object at pos.
void scene(float sx, float sy, float sz) {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 500.0f);
    rzb_MakeCommonMatrix();
    InitializeStaticBlur();
    SObjSimpleSetting geo{};
    geo.pos[0] = sx, geo.pos[1] = sy, geo.pos[2] = sz, geo.pos[3] = 1.0f;
    InitStaticBlur(nullptr, &geo);
}

void setModes(int blur, int feed) {
    GlobalStageSetting.EffectMode = blur;
    GlobalStageSetting.FeedBackEffectMode = feed;
}

Writes wholeFrame() {
    return record([] {
        FullScreenEffectBefore();
        FullScreenEffectAfter();
    });
}

using FullScreenEffect = RenderTest;

TEST_F(FullScreenEffect, BlurPassesShrinkByTheirSeed) {
    run([] {
        scene(0.2f, -0.1f, 1.0f);
        setModes(FSX_STATICBLUR, 0);
        const std::vector<Sprite> s = sprites(wholeFrame());
        // Each pass: the shrunk draw, then the stretch back over the whole rectangle.
        int found = 0;
        for (int seed = 10; seed < 20; seed++) {
            const int L = seed + 6;
            const uint64_t from = kLater ? at(-128 * 16, -64 * 16) : at(-127 * 16, -63 * 16);
            const uint64_t to = kLater ? at(-128 * 16 + 256 * 16 - L, -64 * 16 + 128 * 16 - L)
                                       : at(-127 * 16 + 254 * 16 - L, -63 * 16 + 126 * 16 - L);
            for (size_t i = 0; i + 1 < s.size(); i++)
                if (s[i].xy0 == from && s[i].xy1 == to) {
                    found++;
                    const uint64_t back = kLater ? at(128 * 16, 64 * 16) : at(127 * 16, 63 * 16);
                    EXPECT_EQ(s[i + 1].xy1, back) << seed;
                    EXPECT_EQ(s[i].alpha & 0xff, uint64_t(0 | 1 << 2 | 0 << 4 | 1 << 6)) << "SEMI_ANTI";
                    break;
                }
        }
        EXPECT_EQ(found, 10);
    });
}

TEST_F(FullScreenEffect, DepthFadePastesFourSteps) {
    for (int vsync : {0, 1}) {
        run(
            [vsync] {
                scene(0.2f, -0.1f, 1.0f);
                setModes(FSX_DEPTHFADE, 0);
                GlobalStageSetting.DepthFieldStart = 300, GlobalStageSetting.DepthFieldWidth = 600;
                wholeFrame(); // dfStart and dfWidth take the stage setting at the frame's end
                const Writes w = wholeFrame();
                std::vector<Sprite> pastes;
                for (const Sprite& s : sprites(w))
                    if (s.test == 0x50000) pastes.push_back(s);
                ASSERT_EQ(pastes.size(), 4u);
                uint32_t last = 0xffffffffu;
                for (int i = 0; i < 4; i++) {
                    EXPECT_EQ(pastes[size_t(i)].alpha >> 32, uint64_t(32 * (i + 1))) << i;
                    EXPECT_EQ(pastes[size_t(i)].alpha & 0xff, uint64_t(0 | 1 << 2 | 2 << 4 | 1 << 6))
                        << "SEMI_HALF";
                    EXPECT_LT(pastes[size_t(i)].z, last) << i; // farther points, smaller depth
                    last = pastes[size_t(i)].z;
                }
                // The rows of page 0 the pastes read: 112 at 60 Hz, 128 at 50 Hz.
                const uint64_t uv = rastUV(256 * 16, uint32_t(vsync ? 128 : 112) * 16);
                EXPECT_EQ(countOf(w, RAST_UV, uv), 4);
            },
            vsync);
    }
}

TEST_F(FullScreenEffect, MotionBlurMixesTheShownFrame) {
    run([] {
        scene(0.2f, -0.1f, 1.0f);
        SetMotionBlur(64);
        NonLinearCameraMove = 0;
        const Writes w = record(MotionBlur);
        EXPECT_EQ(countOf(w, RAST_TEXA, rastTEXA(128, false, 128)), 1);
        EXPECT_EQ(countOf(w, RAST_TEST_1, 0x3000c), 1);
        const std::vector<Sprite> s = sprites(w);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].z, 0xffffffffu);
        EXPECT_EQ(s[0].alpha, rastALPHA(0, 1, 2, 1, 64));
        bool tex = false;
        for (const auto& e : w)
            if (e.first == RAST_TEX0_1) tex = (e.second & 0x3fff) == 0 && (e.second >> 20 & 63) == PSM_CT24;
        EXPECT_TRUE(tex);
        // A jump of the camera, and strength 0, switch it off.
        NonLinearCameraMove = 1;
        EXPECT_TRUE(record(MotionBlur).empty());
        NonLinearCameraMove = 0;
        SetMotionBlur(0);
        EXPECT_TRUE(record(MotionBlur).empty());
    });
}

// The rules of the frames: the first frames before any sun, the sun behind the camera, the
// pause, the debug switch.
TEST_F(FullScreenEffect, FrameRules) {
    run([] {
        // No sun yet: the depth fade draws, the blur modes do not.
        _UnitMatrix(matrixptr[WORLD_VIEW]);
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 500.0f);
        rzb_MakeCommonMatrix();
        InitializeStaticBlur();
        setModes(FSX_DEPTHFADE, 0);
        EXPECT_FALSE(sprites(wholeFrame()).empty());
        for (int m : {FSX_STATICBLUR, FSX_GLOW, FSX_BLSBLUR}) {
            setModes(m, 0);
            EXPECT_TRUE(sprites(wholeFrame()).empty()) << m;
        }
        // A sun behind the camera: no fans, no streaks, the blur still runs.
        scene(0.0f, 0.0f, -1.0f);
        setModes(FSX_BLSBLUR, 0);
        const Writes behind = wholeFrame();
        EXPECT_EQ(GetFullScreenEffectState().flare, 1);
        EXPECT_EQ(countOf(behind, RAST_PRIM, 0x14d), 0); // a blended fan
        EXPECT_EQ(countOf(behind, RAST_TEST_1, 0x34003), 0);
        EXPECT_GE(sprites(behind).size(), 20u);
        scene(0.1f, 0.0f, 1.0f);
        const Writes ahead = wholeFrame();
        EXPECT_EQ(countOf(ahead, RAST_TEST_1, 0x34003), 1); // the back-light shadow
        // Paused, the aura's history page keeps its picture (only its alpha is cleared).
        const uint64_t feedback = rastFRAME(16128 / 32, 2, PSM_CT32);
        setModes(FSX_NOEFFECT, 1);
        systemStatus.GAME_PAUSE = 0;
        EXPECT_EQ(countOf(wholeFrame(), RAST_FRAME_1, feedback), 2);
        systemStatus.GAME_PAUSE = 1;
        EXPECT_EQ(countOf(wholeFrame(), RAST_FRAME_1, feedback), 1);
        systemStatus.GAME_PAUSE = 0;
        // The debug switch off: only the motion blur draws.
        setModes(FSX_STATICBLUR_DEPTHFADE, 3);
        debug_fullscreen_effect = 0;
        EXPECT_TRUE(wholeFrame().empty());
        SetMotionBlur(32);
        EXPECT_EQ(sprites(record(MotionBlur)).size(), 1u);
        SetMotionBlur(0);
        debug_fullscreen_effect = 1;
        EXPECT_FALSE(wholeFrame().empty());
    });
}

} // namespace
