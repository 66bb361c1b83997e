// The executable headless on its sample disc: start-up lines, frame counts, launcher values,
// reproducible logs, the host options.
#include "qr_config.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Rebuilds the log line by line without those that begin with "stats:", so two runs can be
// compared on the rest. Each kept line gets a newline, even a last one that had none.
std::string withoutStats(const std::string& log) {
    std::string out;
    size_t at = 0;
    while (at < log.size()) {
        size_t e = log.find('\n', at);
        // An unterminated last line ends at the log's size; the step to e + 1 then passes the end
        // and stops the loop.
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
    // Each search starts at the previous match, so the lines must appear in this order; other
    // output may stand between them.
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
    // Two fields for each of 300 frames make 600, and the bound asks for two more. It is a lower
    // bound, so a longer start-up still passes.
    EXPECT_GE(blanks, 602);
    EXPECT_NE(r.out.find("stats: game frames 300, "), std::string::npos);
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
    // The first five values after "--" come back in the order given: 3, 1, 2, 45, 90.
    EXPECT_NE(r.out.find("l 3 a 1 pm 2 toa 45 tot 90\n"), std::string::npos) << r.out;
    if constexpr (kLater)
        EXPECT_NE(r.out.find("LANGUAGE 6\n"), std::string::npos);
    else
        EXPECT_NE(r.out.find("MEDIA TYpE 1\n"), std::string::npos);
}

TEST(Boot, HostOptions) {
    ProgramRun help = runProgram(QR_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The first line names the executable, its edition and its frame rate.
    const std::string first = help.out.substr(0, help.out.find('\n'));
    // A find result of 0 means the first line begins with this text. kFinal matters only when
    // kLater is set.
    EXPECT_EQ(first.find(kLater ? (kFinal ? "qrte_000_final: later edition, final build;"
                                          : "qrte_000: later edition;")
                                : "qrta_405: first edition; 60 Hz"),
              0u)
        << first;
    EXPECT_NE(first.find("game frames a second"), std::string::npos) << first;
    for (const char* opt : {"--frames N", "--pal", "--test-disc-error N", "0 = no limit"})
        EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
    // Status 2 is the refusal of bad options, distinct from the 3 that a fatal stop gives below.
    EXPECT_EQ(runProgram(QR_EXE, {"--no-such-option"}).status, 2);
    EXPECT_EQ(runProgram(QR_EXE, {"--frames", "x"}).status, 2);
    EXPECT_NE(help.out.find("--raster-workers N"), std::string::npos);
    // Below the range, above it, digits with trailing text, and an empty value: each must be
    // refused.
    for (const char* bad : {"-1", "17", "2x", ""})
        EXPECT_EQ(runProgram(QR_EXE, {"--raster-workers", bad}).status, 2) << bad;
}

} // namespace

// A fatal report names its module, never a path of the machine that built the program.
TEST(Boot, FatalReportNamesTheModuleNotAHostPath) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing a copy, and the
    // sample disc itself stays unchanged.
    const fs::path disc = fs::path(QR_TEST_TMP) / ("fatal_disc_" + std::to_string(getpid()));
    // A leftover directory would make the copy fail, since its options do not allow overwriting
    // existing files.
    fs::remove_all(disc);
    fs::copy(QR_DISC, disc, fs::copy_options::recursive);
    // An archive without members: the common pack cannot be found.
    for (const auto& e : fs::recursive_directory_iterator(disc))
        if (e.path().filename() == "DATA.DF") {
            // Opening with "wb" truncates the archive, leaving just the four zero bytes written
            // below.
            std::FILE* f = std::fopen(e.path().c_str(), "wb");
            ASSERT_NE(f, nullptr);
            const char zero[4] = {};
            std::fwrite(zero, 1, 4, f);
            // Closing flushes the bytes to the file before the program is started on this disc.
            std::fclose(f);
        }
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "60", "--disc", disc.string()});
    // Removed before the checks, because a failing ASSERT returns from the test at once.
    fs::remove_all(disc);
    EXPECT_EQ(r.status, 3) << r.out;
    if constexpr (kFinal) {
        // The final variant stops without a report (its one line goes to stderr).
        EXPECT_EQ(r.out.find("ASSERT FROM FILE"), std::string::npos) << r.out;
        return;
    }
    const size_t at = r.out.find("ASSERT FROM FILE:\"");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    // A slash right after the opening quote would be an absolute path; the next check finds the
    // source root anywhere in the line.
    EXPECT_EQ(line.find("ASSERT FROM FILE:\"/"), std::string::npos) << line;
    EXPECT_EQ(line.find(QR_SOURCE_ROOT), std::string::npos) << line;
}
