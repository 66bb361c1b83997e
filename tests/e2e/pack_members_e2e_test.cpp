// The executable on its sample disc: every member of the common pack, the common motion pack
// and the title stage's pack reaches a loader of its own (no pending loader, no stand-in), and
// the title's vibration set and stage motion are loaded; the first play stage's stream is.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text of the pack load that starts at `name`, up to the next pack load.
std::string packLog(const std::string& out, const std::string& name) {
    const size_t at = out.find("try load \\DFDATAS\\" + name + ".DF;1\n");
    if (at == std::string::npos) return {};
    const size_t end = out.find("try load ", at + 1);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(PackMembersE2E, CommonMotionAndTitlePacksHaveNoPendingMember) {
    ProgramRun r = runProgram(
        QR_EXE, {"--headless", "--frames", "120", "--start-stage", std::to_string(STAGE_E3_TITLE)});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* pack : {"COMMON", "MOTION1", "STGONLYSAMPLE_E3_TITLE"}) {
        const std::string log = packLog(r.out, pack);
        ASSERT_FALSE(log.empty()) << pack << "\n" << r.out;
        EXPECT_EQ(log.find("pending loader::"), std::string::npos) << log;
        EXPECT_EQ(log.find("temp_loadfunc::"), std::string::npos) << log;
        EXPECT_EQ(log.find(":refused."), std::string::npos) << log;
    }
    const std::string common = packLog(r.out, "COMMON");
    EXPECT_NE(common.find("ReadShockData:loaded::[0]common/common.svd  (size:"), std::string::npos) << common;
    const std::string title = packLog(r.out, "STGONLYSAMPLE_E3_TITLE");
    EXPECT_NE(title.find("ReadShockData:loaded::[0]stage/e3_title.svd  (size:"), std::string::npos) << title;
    const std::string motion =
        kLater ? "[980]object/sdf/demo/motion/mot0980.mob" : "[961]object/sdf/demo/motion/mot0961.mob";
    EXPECT_NE(title.find("ReadMotionFile:" + motion + " (size:"), std::string::npos) << title;
    // The sample package the stage motion's effect calls lives once: no endless-particle warning.
    EXPECT_EQ(r.out.find("は永久発生です"), std::string::npos) << r.out;
}

} // namespace
