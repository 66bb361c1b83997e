// The executable headless on its sample disc: start-up lines, frame counts, launcher values,
// reproducible logs, the host options.
#include "qr_config.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string withoutStats(const std::string& log) {
    std::string out;
    size_t at = 0;
    while (at < log.size()) {
        size_t e = log.find('\n', at);
        if (e == std::string::npos) e = log.size();
        std::string line = log.substr(at, e - at);
        if (line.rfind("stats:", 0) != 0) out += line + "\n";
        at = e + 1;
    }
    return out;
}

TEST(Boot, HeadlessRunShowsStartUpAndEndsAfterTheFrames) {
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "300", "--stats"});
    ASSERT_EQ(r.status, 0) << r.out;
    size_t at = 0;
    for (const char* line : {"main\n", "file init\n", "iosInit\n", "Main() in\n", "main start\n"}) {
        size_t p = r.out.find(line, at);
        ASSERT_NE(p, std::string::npos) << line << "\n" << r.out;
        at = p;
    }
    // 300 frames shown, one every second field after the first boundary of the loop.
    int global = -1, blanks = -1;
    size_t f = r.out.find("frames: GlobalTimer ");
    ASSERT_NE(f, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + f, "frames: GlobalTimer %d vBlankCount %d", &global, &blanks), 2);
    EXPECT_EQ(global, 300);
    EXPECT_GE(blanks, 602);
    EXPECT_NE(r.out.find("stats: frames 300 "), std::string::npos);
}

TEST(Boot, SameOptionsGiveTheSameLog) {
    ProgramRun a = runProgram(QR_EXE, {"--headless", "--frames", "120", "--stats"});
    ProgramRun b = runProgram(QR_EXE, {"--headless", "--frames", "120", "--stats"});
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(withoutStats(a.out), withoutStats(b.out));
}

TEST(Boot, LauncherValuesArePrinted) {
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "2", "--", "3", "1", "2", "45", "90", "1"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("l 3 a 1 pm 2 toa 45 tot 90\n"), std::string::npos) << r.out;
    if constexpr (kLater)
        EXPECT_NE(r.out.find("LANGUAGE 6\n"), std::string::npos);
    else
        EXPECT_NE(r.out.find("MEDIA TYpE 1\n"), std::string::npos);
}

TEST(Boot, HostOptions) {
    ProgramRun help = runProgram(QR_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos);
    EXPECT_EQ(runProgram(QR_EXE, {"--no-such-option"}).status, 2);
    EXPECT_EQ(runProgram(QR_EXE, {"--frames", "x"}).status, 2);
    EXPECT_NE(help.out.find("--raster-workers N"), std::string::npos);
    for (const char* bad : {"-1", "17", "2x", ""})
        EXPECT_EQ(runProgram(QR_EXE, {"--raster-workers", bad}).status, 2) << bad;
}

} // namespace
