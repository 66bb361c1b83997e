// The game camera: the pin blend's shares and dominance, the chase group, the followed points,
// the monitor's steps, the cut on another group of groups, the turning of the look-at offset and
// the hand-back from a scene camera.
#include "camera/camera_fixture.hpp"
#include "qr_config.hpp"
#include "src/camera/camera.hpp"
#include "src/render/bga.hpp"
#include "tools/gcm_write.hpp"

#include <cmath>
#include <vector>

namespace {

using cameratest::Figure;

CameraPin pin(float cx, float cy, float cz, float tx, float ty, float tz) {
    const float camera[3] = {cx, cy, cz}, target[3] = {tx, ty, tz};
    return gcmPin(camera, target);
}

struct GameCameraTest : cameratest::Fixture {
    // Makes the groups current: each group a box (camera space) and its pins.
    void groups(std::vector<CameraGroup> g, std::vector<std::vector<CameraPin>> pins) {
        store.clear();
        for (size_t i = 0; i < g.size(); i++) {
            g[i].pin_start = int32_t(store.size());
            store.insert(store.end(), pins[i].begin(), pins[i].end());
            g[i].pin_end = int32_t(store.size());
        }
        for (CameraGroup& e : g) e.pin = store.data();
        ASSERT_EQ(ReflectCameraSetBinary(g.data(), int(g.size())), 0);
    }
    static CameraGroup box(float cz, float wz, int type = 0, int grpgrp = 0) {
        CameraGroup g{};
        g.width[0] = g.width[1] = 5000.0f;
        g.center[2] = cz;
        g.width[2] = wz;
        g.type = type;
        g.grpgrp = grpgrp;
        return g;
    }
    // Shares of one blend of group 0 at the point `at` (camera space).
    std::vector<float> shares(const float* at, CameraSet* set = nullptr) {
        CameraSet s{};
        float offset[4] = {}, global[4] = {};
        CameraMove(0, at, set ? set : &s, offset, global);
        int n = 0;
        const float* w = CameraMoveShares(&n);
        return std::vector<float>(w, w + n);
    }
    std::vector<CameraPin> store;
};

TEST_F(GameCameraTest, PinSharesByDistanceSpreadAndDominance) {
    const struct {
        const char* name;
        std::vector<float> distance, falloff;
        std::vector<float> share;
    } cases[] = {
        {"one pin", {700}, {0}, {1.0f}},
        {"two pins at 100 and 300", {100, 300}, {0, 0}, {0.9f, 0.1f}},
        {"all pins on the point: equal shares", {0, 0}, {0, 0}, {0.5f, 0.5f}},
        // Mean 200, spread 63.25: the pin beyond one spread weighs nothing, those at the mean 10^4
        // each, the near one (u = 65.81) (25.81)^4.
        {"five pins",
         {100, 200, 200, 200, 300},
         {0, 0, 0, 0, 0},
         {0.93669f, 0.021104f, 0.021104f, 0.021104f, 0.0f}},
        {"five pins all equally far",
         {400, 400, 400, 400, 400},
         {0, 0, 0, 0, 0},
         {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}},
        {"falloff 500 at 100", {100, 100}, {500, 0}, {1.0f / 1.0001f, 0.0001f / 1.0001f}},
        {"falloff 500 at 50", {50, 50}, {500, 0}, {1.0f / 1.0001f, 0.0001f / 1.0001f}},
        {"falloff 500 at 300", {300, 300}, {500, 0}, {1.0f / 1.4f, 0.4f / 1.4f}},
        {"falloff 500 at 500", {500, 500}, {500, 0}, {0.5f, 0.5f}},
        {"both dominant compound", {300, 300}, {500, 500}, {0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CameraPin> p;
        for (size_t i = 0; i < c.distance.size(); i++) {
            // Each pin's reference point lies c.distance away from the origin, on its own axis.
            static const float axis[5][3] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
            const float r = c.distance[i];
            p.push_back(pin(0, 0, 0, r * axis[i][0], r * axis[i][1], r * axis[i][2]));
            p.back().falloff = c.falloff[i];
        }
        groups({box(0, 5000)}, {p});
        const float at[4] = {0, 0, 0, 1};
        const std::vector<float> s = shares(at);
        ASSERT_EQ(s.size(), c.share.size());
        for (size_t i = 0; i < s.size(); i++) EXPECT_NEAR(s[i], c.share[i], 2e-4f) << "pin " << i;
    }
}

TEST_F(GameCameraTest, BlendCarriesEveryFieldAndSwitchedOffPinsDoNotCount) {
    std::vector<CameraPin> p = {pin(100, 0, 0, 100, 0, 0), pin(0, 0, 900, 300, 0, 0), pin(5, 5, 5, 0, 0, 0)};
    p[0].view = 40, p[1].view = 80;
    p[0].speed_camera = 10, p[1].speed_camera = 20;
    p[0].hand_camera_limit_p = 100, p[1].hand_camera_limit_p = 200;
    p[0].offset[1] = 10, p[1].global_offset[2] = 50;
    p[2].onoff = 0;
    groups({box(0, 5000)}, {p});
    const float at[4] = {0, 0, 0, 1};
    CameraSet set{};
    float offset[4] = {}, global[4] = {};
    CameraMove(0, at, &set, offset, global);
    EXPECT_NEAR(set.camera[0], 90.0f, 1e-3f);
    EXPECT_NEAR(set.camera[2], 90.0f, 1e-3f);
    EXPECT_NEAR(set.fov, 44.0f, 1e-3f);
    EXPECT_NEAR(offset[1], 9.0f, 1e-3f);
    EXPECT_NEAR(global[2], 5.0f, 1e-3f);
    EXPECT_NEAR(camera_max_velocity, 11.0f, 1e-3f); // at 60 frames a second
    EXPECT_NEAR(target_max_velocity, 10.0f, 1e-3f);
    // At 30 frames a second the limits per frame double.
    systemStatus.VSYNC_TIMING = 0, systemStatus.FRAME_STEP = 2;
    CameraMove(0, at, &set, offset, global);
    EXPECT_NEAR(camera_max_velocity, 22.0f, 1e-3f);
    // A group whose pins are all switched off keeps the last blend.
    std::vector<CameraPin> off = p;
    for (CameraPin& q : off) q.onoff = 0;
    groups({box(0, 5000)}, {off});
    CameraSet kept{};
    CameraMove(0, at, &kept, offset, global);
    EXPECT_NEAR(kept.camera[0], 90.0f, 1e-3f);
    EXPECT_NEAR(kept.fov, 44.0f, 1e-3f);
}

TEST_F(GameCameraTest, ChaseGroupIgnoresItsPinsAndLooksFromBehindAndAbove) {
    groups({box(0, 5000, kCameraGroupChase)}, {{pin(9, 9, 9, 0, 0, 0)}});
    const struct {
        const char* name;
        float last[3];
        float camera[3];
    } cases[] = {
        // A = target + (0, 200, 500); B = target - 500 x the way to the last camera, 200 up.
        {"last camera behind", {0, 0, 1000}, {0, 200, 500 * 5.0f / 9 - 500 * 4.0f / 9}},
        {"last camera straight above", {0, -900, 0}, {0, 200, 500 * 5.0f / 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraSet set{};
        for (int i = 0; i < 3; i++) set.camera[i] = c.last[i];
        float offset[4] = {}, global[4] = {};
        const float at[4] = {0, 0, 0, 1};
        CameraMove(0, at, &set, offset, global);
        EXPECT_EQ(set.fov, 50.0f);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(set.camera[i], c.camera[i], 1e-2f) << i;
        for (int i = 0; i < 3; i++) EXPECT_EQ(set.target[i], at[i]);
    }
}

TEST_F(GameCameraTest, NearestGroupCountsTheDistanceOutsideEachBox) {
    groups({box(0, 100), box(1000, 100), box(-3000, 100)}, {{pin(0, 0, 0, 0, 0, 0)}, {}, {}});
    const struct {
        float z;
        int group;
    } cases[] = {{0, 0}, {700, 1}, {500, 0}, {-1500, 0}, {-1700, 2}};
    for (const auto& c : cases) {
        const float p[4] = {0, 0, c.z, 1};
        EXPECT_EQ(yeb2camera_GetGroupNearest(p), c.group) << c.z;
    }
    InitCameraSetManager();
    const float p[4] = {0, 0, 0, 1};
    EXPECT_EQ(yeb2camera_GetGroupNearest(p), -1);
}

TEST_F(GameCameraTest, MonitorStepsAnEleventhNearAndSpeedsUpFar) {
    monitorCamera.init = 1;
    camera_max_velocity = 10.0f;
    target_max_velocity = 10.0f;
    CameraSet now{}, out{};
    now.fov = 45;
    monitorMonitorCamera(&now, &out); // the first input is taken unchanged
    EXPECT_EQ(monitorCamera.init, 0);
    // Near (within 11 x 10): an eleventh of the way each frame.
    now.camera[0] = 110.0f;
    monitorMonitorCamera(&now, &out);
    EXPECT_NEAR(out.camera[0], 10.0f, 1e-4f);
    monitorMonitorCamera(&now, &out);
    EXPECT_NEAR(out.camera[0], 10.0f + 100.0f / 11.0f, 1e-3f);
    // Far: the step grows by a thirtieth of the limit a frame, up to the limit and one growth.
    monitorCamera.init = 1;
    now.camera[0] = 0;
    monitorMonitorCamera(&now, &out);
    now.camera[0] = 100000.0f;
    float last = 0.0f, step = 0.0f;
    for (int f = 1; f <= 40; f++) {
        monitorMonitorCamera(&now, &out);
        step = out.camera[0] - last;
        last = out.camera[0];
        EXPECT_NEAR(step, std::min(10.0f * 31.0f / 30.0f, float(f) * 10.0f / 30.0f), 1e-3f) << f;
    }
    // The look-at point: a ninth of the way, at most the limit; far, 0.5 more a frame.
    monitorCamera.init = 1;
    now = CameraSet{};
    monitorMonitorCamera(&now, &out);
    now.target[2] = 45.0f;
    monitorMonitorCamera(&now, &out);
    EXPECT_NEAR(out.target[2], 5.0f, 1e-4f);
    now.target[2] = 5000.0f;
    monitorMonitorCamera(&now, &out);
    EXPECT_NEAR(out.target[2], 5.0f + 5.5f, 1e-3f);
}

// Game-camera frames with the boy as the target; the wanted look-at point is the followed point
// (camera space) while the pins carry no offsets.
struct GameCameraFrames : GameCameraTest {
    Figure boy;
    void SetUp() override {
        GameCameraTest::SetUp();
        boyGObj = &boy.g;
        InitCamera();
        CameraSetTargetGObj(&boy.g, nullptr);
    }
    const CameraSet& frame(int direct = 0) {
        SetCameraMatrix_Yeb2(direct);
        return *yeb2camera_Wanted();
    }
};

TEST_F(GameCameraFrames, FollowedPointsMoveAQuarterAFrameAndJumpOnACut) {
    groups({box(0, 50000)}, {{pin(0, -300, 900, 0, 0, 0)}});
    boy.place(400, 0, 0);
    EXPECT_FLOAT_EQ(frame().target[0], -400.0f); // the stage's first frame is a cut
    boy.place(0, 0, 0);
    const float expect[] = {-300.0f, -225.0f, -168.75f};
    for (float x : expect) EXPECT_FLOAT_EQ(frame().target[0], x);
    boy.place(0, 0, 800);
    const CameraSet& cut = frame(1);
    EXPECT_FLOAT_EQ(cut.target[0], 0.0f);
    EXPECT_FLOAT_EQ(cut.target[2], -800.0f);
    // A cut restarts the monitor: its output is the wanted view itself.
    EXPECT_FLOAT_EQ(monitorCamera.set.camera[1], -300.0f);
    EXPECT_FLOAT_EQ(monitorCamera.set.target[2], -800.0f);
}

TEST_F(GameCameraFrames, AnotherGroupOfGroupsCutsTheSameKeepsTheSmoothing) {
    const struct {
        const char* name;
        int grpgrp;
        bool cut;
    } cases[] = {{"same group of groups", 0, false}, {"another group of groups", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InitCamera();
        CameraSetTargetGObj(&boy.g, nullptr);
        // Group 0 holds z in [-1000, 1000] (camera space), group 1 z in (1000, 3000].
        groups({box(0, 1000, 0, 0), box(2000, 1000, 0, c.grpgrp)},
               {{pin(0, -300, 0, 0, 0, 0)}, {pin(0, -300, 4000, 0, 0, 0)}});
        boy.place(0, 0, 0);
        frame();
        for (int f = 0; f < 20; f++) frame();
        boy.place(0, 0, -1500); // camera-space z 1500: group 1
        for (int f = 0; f < 12 && GetCameraGroupCurrent() != 1; f++) frame();
        ASSERT_EQ(GetCameraGroupCurrent(), 1);
        const float z = monitorCamera.set.camera[2];
        if (c.cut)
            EXPECT_FLOAT_EQ(z, 4000.0f);
        else
            EXPECT_LT(z, 4000.0f);
    }
}

TEST_F(GameCameraFrames, LookAtOffsetTurnsOnlyWhileTheCharacterMoves) {
    std::vector<CameraPin> p = {pin(0, -300, 900, 0, 0, 0)};
    p[0].offset[0] = 100.0f;
    groups({box(0, 50000)}, {p});
    float o[4] = {100, 0, 0, 0};
    GetTargetOffset(&boy.g, o, 1);
    EXPECT_EQ(o[0], 0.0f); // standing: the kept offset stays where it was
    boy.d.animation.geoInfo.rootVec[2] = 5.0f;
    for (int f = 1; f <= 3; f++) {
        float q[4] = {100, 0, 0, 0};
        GetTargetOffset(&boy.g, q, 0);
        EXPECT_NEAR(q[0], 1.5f * float(f), 1e-4f);
    }
    boy.d.animation.geoInfo.rootVec[2] = 2.0f;
    float r[4] = {-100, 0, 0, 0};
    GetTargetOffset(&boy.g, r, 0);
    EXPECT_NEAR(r[0], 4.5f, 1e-4f);
    // Another object than the default target keeps the blended offset.
    Figure other;
    float s[4] = {7, 0, 0, 0};
    GetTargetOffset(&other.g, s, 0);
    EXPECT_EQ(s[0], 7.0f);
}

TEST_F(GameCameraFrames, LaterEditionMonitorWaitsForAFarStartAndHoldsForTheTitle) {
    if constexpr (!kLater) GTEST_SKIP() << "the later edition's monitor";
    groups({box(0, 50000)}, {{pin(0, -300, 900, 0, 0, 0)}});
    // Looking beyond 1,000,000: the first ten frames take the wanted view unsmoothed.
    for (int f = 1; f <= 12; f++) {
        boy.place(2000000.0f + 1000.0f * float(f), 0, 0);
        const float wantedX = frame().target[0];
        EXPECT_EQ(monitorCamera.set.target[0] == wantedX, f <= 10) << f;
    }
    // The title's hold: the last view stays while the boy walks on; a stage start ends it.
    titleCameraHold_f = 1;
    const CameraSet held = monitorCamera.set;
    for (int f = 0; f < 5; f++) {
        boy.place(2000000.0f - 1000.0f * float(f), 0, 0);
        frame();
        EXPECT_EQ(monitorCamera.set.target[0], held.target[0]);
        EXPECT_EQ(monitorCamera.set.camera[2], held.camera[2]);
    }
    InitCamera();
    EXPECT_EQ(titleCameraHold_f, 0);
}

// A scene camera path of two equal keys: its eye, look-at point and field of view.
struct ScenePath {
    SdfCameraFileKey key[2];
    SdfCameraMotion m{2, 0.0f, 0, key};
    explicit ScenePath(float fov) {
        for (SdfCameraFileKey& k : key) k = {0.0f, {1000.0f, -500.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, fov};
        bga_SetCamFrame(&m, 0, 1, 0);
    }
    ~ScenePath() { bga_ResetCamera(); }
};

TEST_F(GameCameraFrames, SceneCameraZoomAndItsHandBackGlideOrCut) {
    // A key of 24.68 degrees gives the projection distance 1024, shown as 45 degrees; one of 0
    // gives none, and the game camera's field of view (its pin's 60) stays.
    const struct {
        const char* name;
        float keyFov;
        bool cutBack;
        float fov;
    } cases[] = {{"zoom 1024, glides out", 24.68f, false, 45.0f}, {"no zoom, cuts back", 0.0f, true, 60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InitCamera();
        std::vector<CameraPin> p = {pin(0, -300, 900, 0, 0, 0)};
        p[0].view = 60.0f;
        groups({box(0, 50000)}, {p});
        for (int f = 0; f < 60; f++) SetCameraMatrix(nullptr);
        ScenePath path(c.keyFov);
        if (c.cutBack) SetCameraFlag_LwsCutBack();
        int frames = 0;
        for (; frames < 10; frames++) {
            bga_CalcSdfCamera(&path.m, 0);
            SetCameraMatrix(nullptr);
            if (CameraGetMode() != CAMMODE_PATH) break;
            EXPECT_NEAR(cameraTraceState().fov, c.fov, 0.05f);
            EXPECT_NEAR(GetCameraPos()[0], 1000.0f, 0.5f);
            EXPECT_NEAR(GetCameraPos()[1], -500.0f, 0.5f);
        }
        EXPECT_EQ(frames, 4);
        // Handed back: a cut lands on the pin; otherwise the eye starts from the scene camera's.
        const CameraTraceState t = cameraTraceState();
        EXPECT_EQ(t.mode, CAMMODE_AUTO);
        EXPECT_EQ(t.direct, c.cutBack ? 1 : 0);
        const float* eye = GetCameraPos();
        const float from[3] = {c.cutBack ? 0.0f : 1000.0f, c.cutBack ? 300.0f : -500.0f,
                               c.cutBack ? -900.0f : 0.0f};
        for (int k = 0; k < 3; k++) EXPECT_NEAR(eye[k], from[k], 1.0f) << k;
        EXPECT_NEAR(t.fov, c.fov, 0.1f);
    }
}

} // namespace
