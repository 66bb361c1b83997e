// The collision test room on the sample disc: reached with --start-stage, its collision file
// loaded from the stage pack, both exit floors indexed, its floor drawn under the camera; two runs
// give the same checksums.
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>

namespace {

TEST(CollisionE2e, TestRoomIndexesBothExitsAndRunsRepeat) {
    const std::string base = std::string(QR_TEST_TMP) + "/collision_e2e_" + std::to_string(getpid());
    const std::string frames = base + "_frames";
    std::string sums[2], logs[2];
    for (int run = 0; run < 2; run++) {
        const std::string crc = base + "_" + std::to_string(run) + ".crc";
        std::vector<std::string> args = {
            "--headless",  "--frames", "120", "--start-stage", std::to_string(STAGE_COLLIS_TEST),
            "--frame-crc", crc};
        if (run == 0) args.insert(args.end(), {"--dump-frames", frames});
        ProgramRun r = runProgram(QR_EXE, args);
        ASSERT_EQ(r.status, 0) << r.out;
        sums[run] = fileBytes(crc);
        logs[run] = r.out;
        std::filesystem::remove(crc);
    }
    const std::string& out = logs[0];
    size_t at = out.find("COLLIS_TEST\n");
    ASSERT_NE(at, std::string::npos) << out;
    const size_t index = out.rfind("MakeExitAttributeIndex() ", at);
    ASSERT_NE(index, std::string::npos) << out;
    const size_t e1 = out.find("attr EXIT 1\n", index), e2 = out.find("attr EXIT 2\n", index);
    EXPECT_LT(e1, at);
    EXPECT_LT(e2, at);
    EXPECT_LT(e1, e2);
    EXPECT_EQ(out.find("ReadCollisionFile:"), std::string::npos) << out; // loaded, nothing refused
    EXPECT_EQ(out.find("attr EXIT 3"), std::string::npos);
    ASSERT_FALSE(sums[0].empty());
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_EQ(logs[0], logs[1]);
    // The floor fills the picture down to its bottom: at least half the lower half of frame 60
    // differs from its commonest colour, and so from the clear colour, whichever it is. Without
    // the floor the commonest colour is the clear colour itself, and only the figure and the later
    // edition's border differ from it.
    Picture p;
    ASSERT_TRUE(readPng(frameName(frames, 60), p));
    std::filesystem::remove_all(frames);
    std::map<std::array<int, 3>, int> colours;
    for (int y = p.h / 2; y < p.h; y++)
        for (int x = 0; x < p.w; x++) colours[p.at(x, y)]++;
    int commonest = 0;
    for (const auto& e : colours) commonest = std::max(commonest, e.second);
    const int all = p.w * (p.h - p.h / 2);
    EXPECT_GE((all - commonest) * 2, all) << colours.size() << " colours";
}

TEST(CollisionE2e, StartStageTakesARowNumber) {
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "5", "--start-stage", "x"});
    EXPECT_EQ(r.status, 2);
}

} // namespace
