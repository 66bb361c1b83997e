// Camera control: target requests by level, the insert camera's frames and its cut back, the
// zoom easing under the boy's button, the angle to a point, and the view the set builds.
#include "camera/camera_fixture.hpp"
#include "qr_config.hpp"
#include "src/actor/act.hpp"
#include "src/camera/camera.hpp"
#include "src/isys/isys_gobj.hpp"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Puts two figures and the boy's work in place and starts the camera with the boy as its default
// target. The tests then change a request, a pad button or a saved flag, call SetCameraMatrix once
// per frame, and read the result through cameraTraceState and the camera globals. InitCamera comes
// last in SetUp, after boyGObj is set. The camera state is global, so the order of calls inside a
// test matters.
struct CameraControlTest : cameratest::Fixture {
    cameratest::Figure boyFigure, otherFigure;
    GObj& boy = boyFigure.g;
    GObj& other = otherFigure.g;
    // Value-initialised, so the pad starts with no button down. The boy's variable holds its
    // address as an integer, and the fixture keeps ownership.
    std::unique_ptr<ActWork> work = std::make_unique<ActWork>();
    void SetUp() override {
        Fixture::SetUp();
        boy.variable = reinterpret_cast<uintptr_t>(work.get());
        boyGObj = &boy;
        InitCamera();
    }
};

TEST_F(CameraControlTest, PlayerLevelRequestLastsOneFrameAndItsLapseOffScreenCuts) {
    // One frame on the default target first, so that the change to the other object is a real
    // change of target.
    SetCameraMatrix(nullptr);
    Camctrl_SetTarget(&other, nullptr, CAMLEVEL_PLAYER);
    SetCameraMatrix(nullptr);
    EXPECT_EQ(CameraGetTarget(), &other);
    EXPECT_EQ(cameraTraceState().level, CAMLEVEL_PLAYER);
    // Taking up the request is not a cut; the return in the next frame is.
    EXPECT_EQ(cameraTraceState().direct, 0);
    SetCameraMatrix(nullptr); // not renewed: the boy again, and off the picture a cut
    EXPECT_EQ(CameraGetTarget(), &boy);
    EXPECT_EQ(cameraTraceState().direct, 1);
    // A lower request than the level in force is ignored; an event level holds.
    Camctrl_SetTarget(&other, nullptr, CAMLEVEL_EVENT);
    Camctrl_SetTarget(&boy, nullptr, CAMLEVEL_PLAYER);
    // Three frames without renewing the request: unlike the player level, the event level does not
    // lapse by itself and holds until Camctrl_ExitEveRock.
    for (int f = 0; f < 3; f++) SetCameraMatrix(nullptr);
    EXPECT_EQ(CameraGetTarget(), &other);
    Camctrl_ExitEveRock();
    SetCameraMatrix(nullptr);
    EXPECT_EQ(CameraGetTarget(), &boy);
    Camctrl_SetTarget(&other, nullptr, CAMLEVEL_SYSLOCK);
    Camctrl_ExitEveRock(); // a system lock resists
    SetCameraMatrix(nullptr);
    EXPECT_EQ(CameraGetTarget(), &other);
}

TEST_F(CameraControlTest, InsertCameraShowsItsViewForItsFramesThenCutsBack) {
    SetCameraMatrix(nullptr);
    const float src[4] = {100, -200, 300, 1}, dst[4] = {0, 0, 0, 1};
    InsertCamera_SetNoraml(src, dst, 30);
    // The insert was asked for 30 frames, so frames 1 to 30 show it and frame 31 is the cut back,
    // the one frame here with direct set.
    for (int f = 1; f <= 31; f++) {
        SetCameraMatrix(nullptr);
        const CameraTraceState t = cameraTraceState();
        SCOPED_TRACE(f);
        EXPECT_EQ(t.insert, f <= 30 ? 1 : 0);
        EXPECT_EQ(t.direct, f == 31 ? 1 : 0);
        if (f <= 30) {
            EXPECT_EQ(NonLinearCameraMove, f == 1 && !kLater ? 1 : 0); // the later edition flags none
            // The insert view passes the monitor: the first frame lands on it.
            EXPECT_NEAR(GetCameraPos()[0], 100.0f, 1e-3f);
        }
    }
    // Refused while the level in force forbids inserts; a raised level cancels a running one.
    Camctrl_SetTarget(&boy, nullptr, CAMLEVEL_EVENT);
    // The level counts as soon as it is requested, before a frame has run. The insert asked for
    // next is dropped, not kept for later.
    EXPECT_EQ(InsertCamera_isEnable(), 0);
    InsertCamera_SetNoraml(src, dst, 30);
    SetCameraMatrix(nullptr);
    EXPECT_EQ(cameraTraceState().insert, 0);
    Camctrl_ExitEveRock();
    // Accepted straight after the event level is released, again with no frame in between.
    InsertCamera_SetNoraml(src, dst, 30);
    SetCameraMatrix(nullptr);
    EXPECT_EQ(cameraTraceState().insert, 1);
    Camctrl_SetTarget(&boy, nullptr, CAMLEVEL_EVELOCK);
    SetCameraMatrix(nullptr);
    EXPECT_EQ(cameraTraceState().insert, 0);
}

TEST_F(CameraControlTest, ZoomEasesUnderTheBoysButtonAndBackToExactlyTheStart) {
    std::vector<int> held, released;
    work->Pad.button = 0x2;
    for (int f = 0; f < 30; f++) {
        SetCameraMatrix(nullptr);
        held.push_back(debug_zoom_per);
    }
    // Steps of 10 up to 260, then 8, 6, 5, 4, 3 and so on as the value nears 296. The loop checks
    // these 25 frames; the remaining ones only have to stay at or below 296.
    const std::vector<int> rise = {110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230,
                                   240, 250, 260, 268, 274, 279, 283, 286, 288, 290, 292, 293};
    for (size_t i = 0; i < rise.size(); i++) EXPECT_EQ(held[i], rise[i]) << i;
    EXPECT_LE(held.back(), 296);
    for (int f = 0; f < 10; f++) SetCameraMatrix(nullptr);
    EXPECT_EQ(debug_zoom_per, 296);
    // The ratio falls as the percentage rises: 296 gives 0.02, and the return to 100 gives exactly
    // 1.
    EXPECT_NEAR(cameraTraceState().zoomRatio, 0.02f, 1e-5f);
    work->Pad.button = 0;
    for (int f = 0; f < 40; f++) {
        SetCameraMatrix(nullptr);
        released.push_back(debug_zoom_per);
    }
    // The way back starts with a full step at once, 296 - 10 = 286.
    EXPECT_EQ(released[0], 286);
    EXPECT_EQ(released.back(), 100);
    EXPECT_EQ(cameraTraceState().zoomRatio, 1.0f);
}

TEST_F(CameraControlTest, DefaultTargetIsTheObjectAPendingStageChangeNamesElseTheBoy) {
    GObj pool[2]{};
    for (GObj& g : pool) g.id = reinterpret_cast<uintptr_t>(&g), g.labelType = GOBJLABELTYPE_OBJECT;
    pool[0].label = 40, pool[1].label = 41;
    GObj* const keptPool = isys_gobj;
    const int keptMax = isys_max_gobj;
    // The object lookup is pointed at the two local entries, so the real pool has to be put back
    // before they go out of scope.
    isys_gobj = pool, isys_max_gobj = 2;
    // Id 41 is used only while a change is pending. An id with no object, 77, and id 0 both fall
    // back to the boy.
    const struct {
        uint8_t pending;
        int32_t id;
        GObj* target;
    } cases[] = {{0, 41, &boy}, {1, 41, &pool[1]}, {1, 77, &boy}, {1, 0, &boy}};
    for (const auto& c : cases) {
        boy_save_info.effectiveStageChange = {c.pending, c.id};
        EXPECT_EQ(GetEfStageCameraTargetID(), c.pending ? c.id : 0);
        EXPECT_EQ(GetCameraDefaultTargetGObj(), c.target) << int(c.pending) << " " << c.id;
        // Starts the camera afresh, so the target checked is this case's default and not one
        // carried over from the case before.
        InitCamera();
        SetCameraMatrix(nullptr);
        EXPECT_EQ(CameraGetTarget(), c.target);
    }
    boy_save_info.effectiveStageChange = {0, 0};
    isys_gobj = keptPool, isys_max_gobj = keptMax;
}

TEST_F(CameraControlTest, InsertCameraWithZoomEasesOnItsOwnRow) {
    // Step 5 toward 150 (game parameters 11 and 10) while the insert runs, easing in within 25;
    // afterwards the plain row eases back toward 100.
    const float src[4] = {0, -200, 300, 1}, dst[4] = {0, 0, 0, 1};
    InsertCamera_Set(src, dst, 12);
    std::vector<int> zoom;
    // Twelve frames of the insert and four after it, so one list covers both the way in and the
    // start of the way back.
    for (int f = 0; f < 16; f++) {
        SetCameraMatrix(nullptr);
        zoom.push_back(debug_zoom_per);
    }
    // Full steps of 5 up to 130. With 20 left to 150 the step is 4, with 16 left it is 3, so the
    // insert ends at 143 short of its goal, and the way back starts from there.
    const std::vector<int> expect = {105, 110, 115, 120, 125, 130, 134, 137,
                                     139, 141, 142, 143, 134, 127, 121, 116};
    EXPECT_EQ(zoom, expect);
}

TEST_F(CameraControlTest, AngleToAPointAheadIsZeroAndBehindIs180) {
    CameraSetMode(CAMMODE_NULL);
    CameraSet set{{0, 0, 0, 1}, {0, 0, 100, 1}, 45};
    // The angle is measured from the view built here: the camera at the origin looking along +z.
    // Points towards +x then count as positive and points towards -x as negative.
    SetWSMatrix(&set);
    const struct {
        float p[3];
        int deg;
    } cases[] = {{{0, 0, 500}, 0}, {{0, 0, -500}, 180}, {{500, 0, 0}, 90}, {{-500, 0, 0}, -90}};
    for (const auto& c : cases) {
        const float p[4] = {c.p[0], c.p[1], c.p[2], 1};
        float len = 0;
        // 99 is not the answer of any case, so a call that failed to write the angle would show.
        int deg = 99;
        EXPECT_EQ(CameraGetOtherObjOffset(p, &len, &deg), c.deg);
        EXPECT_EQ(deg, c.deg);
        EXPECT_NEAR(len, 500.0f, 1e-3f);
    }
}

TEST_F(CameraControlTest, ViewPutsThePointLookedAtOnThePicturesCentre) {
    const struct {
        float eye[3], at[3];
    } cases[] = {
        {{0, -300, -900}, {0, 0, 0}},
        {{0, -1200, 2400}, {0, 0, 0}},
        {{40, -40, 220}, {10, 10, -24}},
        {{-500, 0, 0}, {500, 0, 100}},
    };
    for (const auto& c : cases) {
        CameraSet set{};
        for (int i = 0; i < 3; i++) set.camera[i] = c.eye[i], set.target[i] = c.at[i];
        // Both are points, so w must be 1 for the view's translation to apply.
        set.camera[3] = set.target[3] = 1.0f;
        set.fov = 63.435f;
        SetWSMatrix(&set);
        alignas(16) const quvZoq0FVECTOR at = {c.at[0], c.at[1], c.at[2], 1.0f};
        alignas(16) quvZoq0FVECTOR v;
        _ApplyMatrix(v, matrixptr[WORLD_VIEW], at);
        const float dist = std::sqrt((c.at[0] - c.eye[0]) * (c.at[0] - c.eye[0]) +
                                     (c.at[1] - c.eye[1]) * (c.at[1] - c.eye[1]) +
                                     (c.at[2] - c.eye[2]) * (c.at[2] - c.eye[2]));
        // The tolerance grows with the distance, as float error does: the first case is about 949
        // units away and allows about 0.19.
        EXPECT_NEAR(v[0], 0.0f, dist * 2e-4f);
        EXPECT_NEAR(v[1], 0.0f, dist * 2e-4f);
        // In view space the point looked at lies on the positive z axis at its full distance from
        // the eye.
        EXPECT_NEAR(v[2], dist, dist * 2e-4f);
        // World y is down on the picture too: a point below the one looked at lies at view y > 0.
        alignas(16) const quvZoq0FVECTOR below = {c.at[0], c.at[1] + 10.0f, c.at[2], 1.0f};
        _ApplyMatrix(v, matrixptr[WORLD_VIEW], below);
        EXPECT_GT(v[1], 0.0f);
    }
}

} // namespace
