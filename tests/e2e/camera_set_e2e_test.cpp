// Camera sets on the sample disc: the camera test room reads its two sets (version 3 and 0) and
// the title its own; a disc whose set A is cut short refuses it, names the missing set when the
// room makes it current, and the room still comes up.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "e2e/disc_copy.hpp"

#include <gtest/gtest.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

ProgramRun runStage(int stage, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--headless", "--frames", "60", "--start-stage", std::to_string(stage)};
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(QR_EXE, args, true);
}

TEST(CameraSetE2E, TestRoomAndTitleReadTheirSets) {
    ProgramRun r = runStage(STAGE_CAM_ROTATE_TEST);
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t a = r.out.find("camera data version = [3]\nn_group[4], n_pin[8]\n");
    const size_t b = r.out.find("camera data version = [0]\nn_group[1], n_pin[1]\n");
    EXPECT_NE(a, std::string::npos) << r.out;
    EXPECT_NE(b, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ReadCameraSet:refused."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("が見つかりません"), std::string::npos) << r.out;

    ProgramRun t = runStage(STAGE_E3_TITLE);
    ASSERT_EQ(t.status, 0) << t.out;
    EXPECT_NE(t.out.find("camera data version = [3]\nn_group[1], n_pin[1]\n"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find("が見つかりません"), std::string::npos) << t.out;
}

TEST(CameraSetE2E, CutSetIsRefusedAndTheRoomComesUp) {
    const fs::path disc = discWithShortMember("camera_set", "STGNOCD_CAM_ROTATE_TEST.DF",
                                              "stage/cam_rotate_a.gcm", 16 + 76 * 4 + 92 * 3);
    ProgramRun r = runStage(STAGE_CAM_ROTATE_TEST, {"--disc", disc.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ReadCameraSet:refused. pins past the member's end\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[camdata/cam_rotate_a.gcm]が見つかりません\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("camera data version = [0]\nn_group[1], n_pin[1]\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cam_rotate_test\n"), std::string::npos) << r.out; // the stage's name at its start
    fs::remove_all(disc);
}

} // namespace
