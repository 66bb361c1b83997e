// The executable on its sample disc: the common motion pack's humanoid motions are read by the
// motion loader, one line each, and the boy's and girl's skeletons pass their check.
#include "qr_config.hpp"
#include "support/run_program.hpp"
#include "tools/motion_gen.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MotionE2E, CommonPackLoadsEveryGeneratedMotion) {
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "30"});
    ASSERT_EQ(r.status, 0) << r.out;
    size_t at = r.out.find("try load \\DFDATAS\\MOTION1.DF;1\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    for (const HumanoidMember& m : humanoidMembers(kLater)) {
        const std::string line = "ReadMotionFile:[" + std::to_string(m.id) + "]" + m.name + " (size:";
        const size_t p = r.out.find(line, at);
        ASSERT_NE(p, std::string::npos) << line << "\n" << r.out;
        EXPECT_EQ(r.out.find(line, p + 1), std::string::npos) << "twice: " << line;
        at = p;
    }
    EXPECT_EQ(r.out.find("ReadMotionFile:refused."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ReadSkeltonFile:refused."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(".mob  (size:"), std::string::npos) << "a motion left to a pending loader";
}

} // namespace
