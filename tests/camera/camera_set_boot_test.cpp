// The booted program in the camera test room: its default set (A) is the working copy, a point
// in each of its boxes gives that box's group and one outside none; the title's set is current
// on the title.
#include "qr_ids.hpp"
#include "src/camera/camera_set.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/render/line.hpp"
#include "stage/stage_fixture.hpp"

#include <cmath>

namespace {

TEST(CameraSetBoot, TestRoomsDefaultSetAnswersTheGroupTest) {
    stagetest::startStage = STAGE_CAM_ROTATE_TEST;
    int groups = -1;
    bool top = false;
    int found[5] = {-2, -2, -2, -2, -2};
    float ahead = -1, behind = 0;
    int lines = 0;
    LineRecord marker[3] = {};
    stagetest::bootGame(40, [&](int f) {
        if (f != 40) return;
        groups = cameraSetNumGroup;
        top = TopCameraSetDataOfCurrentStage == GetPluralCameraSet(CAMSET_CAM_ROTATE_A);
        const float points[5][3] = {
            {0, -100, 1500}, {1800, -100, -1800}, {0, -100, 500}, {0, -100, -1000}, {5000, -100, 0}};
        for (int i = 0; i < 5; i++) found[i] = GetCameraGroupFromPosition(points[i]);
        // The room's view looks at the origin from above the south: the origin is on the picture,
        // a point behind the camera is not.
        const float origin[3] = {0, 0, 0}, back[3] = {0, -1200, 5000};
        float out[4];
        ahead = IsPointIsInScreen(out, origin);
        behind = IsPointIsInScreen(out, back);
        // A marker turned a quarter, at a stored (negated) point: its x arm lies along z.
        debug_bar_flag = 1;
        lineRecordStart();
        const float at[4] = {-100, 50, 0, 1};
        debug_Marker(at, 255, 0, 0, 40.0f, 90.0f);
        for (int i = 0; i < lineRecordCount() && i < 3; i++) marker[i] = lineRecordAt(i);
        lines = lineRecordCount();
        lineRecordStop();
        debug_bar_flag = 0;
    });
    stagetest::startStage = -1;
    EXPECT_EQ(groups, 4);
    EXPECT_TRUE(top);
    const int want[5] = {0, 1, 2, 3, -1};
    for (int i = 0; i < 5; i++) EXPECT_EQ(found[i], want[i]) << "point " << i;
    EXPECT_GE(ahead, 0.0f);
    EXPECT_LE(ahead, 1.0f);
    EXPECT_LT(behind, 0);
    ASSERT_EQ(lines, 3);
    // Centred on (100, -50, 0); arms of 80 along z, y and x.
    const float centre[3] = {100, -50, 0};
    const int along[3] = {2, 1, 0};
    for (int i = 0; i < 3; i++) {
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR((marker[i].a[k] + marker[i].b[k]) / 2, centre[k], 1e-3f) << "arm " << i;
            EXPECT_NEAR(std::fabs(marker[i].a[k] - marker[i].b[k]), k == along[i] ? 80.0f : 0.0f, 1e-3f)
                << "arm " << i;
        }
        EXPECT_EQ(marker[i].colA[0], 255);
    }
}

} // namespace
