// The collision test room booted in this process: the next-stage preload finds both exits, and
// the field-collision debug view draws the outlines over the frame.
#include "qr_ids.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/stgmgr_local.hpp"
#include "src/stage/yebmisc.hpp"
#include "stage/stage_fixture.hpp"
#include "support/dumped_frame.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

constexpr int kUp = 40, kOff = 62, kFlag = 64, kOn = 70;

Picture shot(const std::string& dir, int n) {
    Picture p;
    EXPECT_TRUE(readPng(frameName(dir, n), p)) << n;
    return p;
}

// Pixels that differ between a and b, leaving out those that differ between the pictures of
// `still` (what moves by itself).
int changedPixels(const Picture& a, const Picture& b, int* bluish, const Picture* still = nullptr) {
    int changed = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            const auto p = a.at(x, y), q = b.at(x, y);
            if (p == q || (still && still[0].at(x, y) != still[1].at(x, y))) continue;
            changed++;
            if (bluish && (q[2] > p[2] || q[1] > p[1])) ++*bluish;
        }
    return changed;
}

TEST(CollisionRoom, PreloadFindsBothExitsAndTheDebugViewDrawsTheOutlines) {
    const std::string dir = std::string(QR_TEST_TMP) + "/collision_view_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int exits = -1, listed = -1, stage = -1;
    stagetest::startStage = STAGE_COLLIS_TEST;
    stagetest::bootGame(
        kOn,
        [&](int f) {
            if (f == kUp) {
                exits = stageExitDataCnt;
                listed = gObjListCounter;
                stage = stage_no;
            }
            if (f == kFlag) debug_fieldcollision_flag = 1;
        },
        dir);
    stagetest::startStage = -1;
    debug_fieldcollision_flag = 0;
    ASSERT_EQ(stage, STAGE_COLLIS_TEST);
    EXPECT_EQ(listed, 4); // the room, the box, the lever's post and the sofa
    EXPECT_EQ(exits, 2);
    const Picture before = shot(dir, kOff - 4), off = shot(dir, kOff), on = shot(dir, kOn);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(off.w, on.w);
    ASSERT_EQ(off.h, on.h);
    // The room stands still; only the boy breathes where he stands.
    ASSERT_LT(changedPixels(before, off, nullptr), off.w * off.h / 100);
    // The outlines are lines: some of the picture changes, most does not, and the changed
    // pixels lean to the outline colours (blue and cyan walls, yellow floors), never to red.
    int bluish = 0;
    const Picture still[2] = {before, off};
    const int changed = changedPixels(off, on, &bluish, still);
    EXPECT_GT(changed, 300);
    EXPECT_LT(changed, off.w * off.h / 4);
    EXPECT_GT(bluish, changed * 9 / 10);
}

} // namespace
