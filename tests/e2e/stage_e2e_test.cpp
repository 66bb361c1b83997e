// The executable on its sample disc: boot switches to the demonstration's first stage and
// brings it up; the log shows the manager, the packs and the stage.
#include "qr_config.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

namespace {

TEST(StageE2E, BootSwitchesToTheFirstStageAndKeepsRunning) {
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "200", "--stats"});
    ASSERT_EQ(r.status, 0) << r.out;
    size_t at = 0;
    for (const char* line : {"STAGE MANAGER START\n", "main start\n", "try load \\DFDATAS\\COMMON.DF;1\n",
                             "try load \\DFDATAS\\MOTION1.DF;1\n",
                             kLater ? "try load \\DFDATAS\\STGONLYSAMPLE_WARNING.DF;1\n"
                                    : "try load \\DFDATAS\\STGONLYSAMPLE_E3_TITLE.DF;1\n",
                             kLater ? "E3_WARNING\n" : "E3_TITLE\n"}) {
        size_t p = r.out.find(line, at);
        ASSERT_NE(p, std::string::npos) << line << "\n" << r.out;
        at = p;
    }
    EXPECT_EQ(r.out.find("out of stage"), std::string::npos);
    EXPECT_NE(r.out.find("frames: GlobalTimer 200 "), std::string::npos) << r.out;
}

} // namespace
