// The dark sphere: the work page's zones and the composite over a wall of known depth, the camera
// inside the sphere, the first frame's rims and shock-wave ball; the lifecycle rules (near plane,
// strict stone test, pause, the growth limit, the queen's start, the inert kind) on recorded
// packets; the shock wave's colour as it grows.
#include "render/prim_fixture.hpp"

#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/object/gameover.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tqx.hpp"
#include "src/stage/csvsystem.hpp"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using GameOver = RenderTest;

// The camera at the origin looking along +z, projection distance 500.
void view() {
    InitTableSin();
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 500.0f);
    rzb_MakeCommonMatrix();
    InitGameOverEffect();
}

// The scene's depth of view-space depth z, as the models write it.
uint32_t depthAt(float z) {
    alignas(16) quvZoq0FVECTOR in = {0, 0, z, 1}, r;
    _ApplyMatrix(r, matrixptr[VIEW_SCREEN], in);
    return uint32_t(r[2] / r[3]);
}

constexpr Rgb kWall{200, 200, 200};

// A wall facing the camera over the whole screen at view depth z.
void wall(float z) {
    tqx_StartPacketPri(DL_NORMAL);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_MakeSpriteNoTexture(-ScreenWidth * 8, -ScreenHeight * 8, ScreenWidth * 16, ScreenHeight * 16,
                            depthAt(z), RGBA{uint8_t(kWall.r), uint8_t(kWall.g), uint8_t(kWall.b), 128}, 0);
    tqx_EndPacket();
}

// Screen pixels from the centre of world x at view depth z.
int pixelsOf(float x, float z) {
    alignas(16) quvZoq0FVECTOR in = {x, 0, z, 1}, r;
    _ApplyMatrix(r, matrixptr[VIEW_SCREEN], in);
    return int(std::lround(r[0] / r[3] - 2048.0f));
}

Rgb workAt(int dx, int dy) {
    const uint32_t v =
        vramRead(PSM_CT32, 10240, 8, uint32_t(ScreenWidth / 2 + dx), uint32_t(ScreenHeight / 2 + dy));
    return Rgb{int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255)};
}
int frameAlphaAt(int dx, int dy) {
    return int(vramRead(PSM_CT32, kDrawBufferBlock, 8, uint32_t(ScreenWidth / 2 + dx),
                        uint32_t(ScreenHeight / 2 + dy)) >>
               24);
}

// The composite: 80/128 of the way from the wall toward the zone colour.
Rgb toward(Rgb z) {
    return Rgb{blend(z.r, kWall.r, 80, kWall.r), blend(z.g, kWall.g, 80, kWall.g),
               blend(z.b, kWall.b, 80, kWall.b)};
}

TEST_F(GameOver, ZonesOfTheDarkVolumeOverAWall) {
    run([] {
        view();
        frame();
        // A wall at depth 1,000 and the sphere's centre on it; points along x at world distances
        // inside 100, between 100 and 120, between 120 and 130, and outside.
        const float centre[4] = {0, 0, 1000, 1};
        struct Zone {
            float x;
            Rgb work;
        } zones[] = {{40, {1, 1, 1}}, {110, {128, 255, 157}}, {125, {255, 255, 255}}, {200, {0, 0, 0}}};
        wall(1000);
        darkVolume(centre, 100);
        frame();
        for (const Zone& z : zones) {
            const int dx = pixelsOf(z.x, 1000);
            EXPECT_EQ(workAt(dx, 0), z.work) << "x " << z.x;
            EXPECT_EQ(workAt(-dx, 0), z.work) << "x " << -z.x;
            EXPECT_EQ(drawPixel(ScreenWidth / 2 + dx, ScreenHeight / 2), z.x < 130 ? toward(z.work) : kWall)
                << "x " << z.x;
        }
        // The core keeps 3/8 of its brightness.
        const Rgb core = drawPixel(ScreenWidth / 2 + pixelsOf(40, 1000), ScreenHeight / 2);
        EXPECT_NEAR(core.r, kWall.r * 3 / 8, 2);

        // The camera inside the sphere (centre 200 ahead, radius 500): a wall at 400 lies inside and is
        // darkened over the whole screen through the cap; a wall at 1,000 lies beyond the back.
        const float near[4] = {0, 0, 200, 1};
        for (const auto& [z, inside] : {std::pair{400.0f, true}, std::pair{1000.0f, false}}) {
            wall(z);
            darkVolume(near, 500);
            frame();
            for (int dx : {0, -200, 200, pixelsOf(450, z)})
                EXPECT_EQ(workAt(dx, 100), (inside ? Rgb{1, 1, 1} : Rgb{0, 0, 0})) << z << " dx " << dx;
        }
    });
}

TEST_F(GameOver, FirstFrameShowsOnlyTheRimsAndTheWaveBall) {
    run([] {
        view();
        frame();
        const float centre[4] = {0, 0, 1000, 1};
        StartGameOverEffect(centre, 25);
        wall(1000);
        DispGameOverEffect(); // s 0
        frame();
        // No dark core: the first rim out to 20, the second to 30.
        EXPECT_EQ(workAt(0, 0), (Rgb{128, 255, 157}));
        EXPECT_EQ(workAt(pixelsOf(10, 1000), 0), (Rgb{128, 255, 157}));
        EXPECT_EQ(workAt(pixelsOf(25, 1000), 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(workAt(pixelsOf(40, 1000), 0), (Rgb{0, 0, 0}));
        // The shock wave's mask (frame alpha) covers a ball of 150, drawn shrunk toward the lower
        // right: the mask at pixel p shows the work page at (p - 31.25) W / (W - 31.25).
        const auto maskAt = [](float x) {
            const float W = float(ScreenWidth), u = W / 2 + float(pixelsOf(x, 1000));
            const int p = int(std::lround(u * (W - 31.25f) / W + 31.25f));
            return frameAlphaAt(p - ScreenWidth / 2, 0);
        };
        EXPECT_EQ(maskAt(100), 128);
        EXPECT_EQ(maskAt(-100), 128);
        EXPECT_EQ(maskAt(200), 0);
        EXPECT_FLOAT_EQ(GetGameOverEffectState().s, 25.0f);
    });
}

// Writes of the 2-D packets from p to the write point.
int primitives(const uint8_t* p) {
    int n = 0;
    for (const auto& [r, d] : rzWritesSince(p)) n += r == RAST_PRIM;
    return n;
}

struct Boy {
    std::unique_ptr<GObj> g;
    Boy(float x, float y, float z) : g(std::make_unique<GObj>()) {
        std::memset(static_cast<void*>(g.get()), 0, sizeof(GObj));
        g->id = reinterpret_cast<uintptr_t>(g.get());
        g->kind = OBJKIND_BOY;
        SObjSimpleSetting geo{{x, y, z, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0};
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        boyGObj = g.get();
    }
    ~Boy() { boyGObj = nullptr; }
    int stoned() const {
        int n = 0;
        for (int i = 0; i < g->mq.current_count; i++) n += g->mq.mail[i].msg == IOS_OM_MAIL_GAMEOVER_STONIZE;
        return n;
    }
};

TEST_F(GameOver, LifecycleRules) {
    run([] {
        view();
        frame();
        const uint8_t white[4] = {255, 255, 255, 128};
        // Wholly nearer than the near plane, or behind the camera: no primitive.
        for (float z : {-102.0f, -5000.0f}) {
            tqx_StartPacketPri(DL_EFFECTS);
            const uint8_t* p = PacketBuffer.ptr;
            const float c[4] = {0, 0, z, 1};
            renderViewCoordZSphere(c, 100, white, 1);
            EXPECT_EQ(primitives(p), 0) << z;
            tqx_EndPacket();
        }
        {
            tqx_StartPacketPri(DL_EFFECTS);
            const uint8_t* p = PacketBuffer.ptr;
            const float c[4] = {0, 0, 1000, 1};
            renderViewCoordZSphere(c, 100, white, 1);
            EXPECT_EQ(primitives(p), 16); // 8 bands, two windings each
            tqx_EndPacket();
        }
        frame();

        // The stone test is strict: the boy 50 from the centre is stoned once s passes 50.
        const float centre[4] = {0, 0, 1000, 1};
        {
            Boy boy(50, 0, 1000);
            StartGameOverEffect(centre, 25);
            const int expected[] = {0, 0, 0, 1, 2}; // s 0, 25, 50, 75, 100
            for (int want : expected) {
                DispGameOverEffect();
                EXPECT_EQ(boy.stoned(), want) << GetGameOverEffectState().s;
            }
            frame();
            // Paused: still drawn and tested, not grown.
            systemStatus.GAME_PAUSE = 1;
            const float s0 = GetGameOverEffectState().s;
            const uint8_t* p = PacketBuffer.ptr;
            DispGameOverEffect();
            EXPECT_GT(primitives(p), 0);
            EXPECT_EQ(boy.stoned(), 3);
            EXPECT_FLOAT_EQ(GetGameOverEffectState().s, s0);
            systemStatus.GAME_PAUSE = 0;
            frame();
            // The queen's start never stones, however large the sphere.
            boy.g->mq.current_count = 0;
            StartQueenAttackEffect(centre, 20000);
            for (int i = 0; i < 4; i++) DispGameOverEffect();
            EXPECT_EQ(boy.stoned(), 0);
            EXPECT_EQ(GetGameOverEffectState().enableBoyHit, 0);
            frame();
            // Reset: nothing drawn.
            ResetGameOverEffect();
            p = PacketBuffer.ptr;
            DispGameOverEffect();
            EXPECT_EQ(primitives(p), 0);
            EXPECT_EQ(GetGameOverEffectState().alive, 0);
        }
        // Growth stops at 50,000; the sphere is still drawn.
        StartGameOverEffect(centre, 10000);
        for (int i = 0; i < 8; i++) {
            DispGameOverEffect();
            if (i % 2) frame();
        }
        EXPECT_FLOAT_EQ(GetGameOverEffectState().s, 50000.0f);
        frame();
        // No boy: the test is skipped.
        DispGameOverEffect();
        frame();
        float got[4];
        GetGameOverEffectCenterPosition(got);
        EXPECT_EQ(std::memcmp(got, centre, sizeof got), 0);
        ResetGameOverEffect();

        // DARKVOLUME: no record, nothing drawn.
        const ObjKindData& k = objKindData[OBJKIND_DARKVOLUME];
        ASSERT_NE(k.geoInitFunc, nullptr);
        SObjSimpleSetting geo{{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0};
        EXPECT_EQ(k.geoInitFunc(nullptr, &geo), nullptr);
        const uint8_t* p = PacketBuffer.ptr;
        k.geoFunc(nullptr);
        k.dlFunc(nullptr);
        EXPECT_EQ(PacketBuffer.ptr, p);
    });
}

// The refraction sprite's colour (v, v + 10, v) for a radius.
int sonicGrey(float rad) {
    const uint8_t* p = PacketBuffer.ptr;
    const float c[4] = {0, 0, 1000, 1};
    sonic(c, rad);
    uint64_t last = 0;
    for (const auto& [r, d] : rzWritesSince(p))
        if (r == RAST_RGBAQ) last = d;
    EXPECT_EQ(int(last >> 8 & 255), int(last & 255) + 10);
    EXPECT_EQ(int(last >> 16 & 255), int(last & 255));
    return int(last & 255);
}

TEST_F(GameOver, ShockWaveColourFallsAsItGrows) {
    run([] {
        view();
        frame();
        const struct {
            float rad;
            int v;
        } cases[] = {{0, 245}, {100, 212}, {333, 138}, {334, 138}, {5000, 138}};
        for (const auto& c : cases) {
            EXPECT_EQ(sonicGrey(c.rad), c.v) << c.rad;
            frame();
        }
    });
}

} // namespace
