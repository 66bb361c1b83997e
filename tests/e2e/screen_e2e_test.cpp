// The screen table in the real program: a play stage comes up on the play screen with every
// menu texture of the sample disc bound, the screen trace records it, and the trace changes
// nothing (same frame checksums with and without it).
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(ScreenE2e, PlayStageStartsOnThePlayScreenWithItsTexturesBound) {
    const std::string base = std::string(QR_TEST_TMP) + "/screen_" + std::to_string(getpid());
    const std::string input = base + "_pad.txt", trace = base + "_trace.txt";
    {
        std::ofstream f(input);
        // Rest, then Up, Cross and Triangle with rests between: play has no items to take them.
        f << "0 128 128 128 128 9\n0x1000 128 128 128 128\n0 128 128 128 128 4\n0x0040 128 128 128 128\n"
             "0 128 128 128 128 4\n0x0010 128 128 128 128\n";
    }
    const std::vector<std::string> common = {"--headless", "--start-stage", "3", "--input",
                                             input,        "--frames",      "40"};
    std::vector<std::string> traced = common, plain = common;
    traced.insert(traced.end(), {"--screen-trace", trace, "--frame-crc", base + "_a.crc"});
    plain.insert(plain.end(), {"--frame-crc", base + "_b.crc"});
    const ProgramRun a = runProgram(QR_EXE, traced), b = runProgram(QR_EXE, plain);
    const std::string lines = fileBytes(trace), crcA = fileBytes(base + "_a.crc"),
                      crcB = fileBytes(base + "_b.crc");
    for (const std::string& f : {input, trace, base + "_a.crc", base + "_b.crc"}) std::remove(f.c_str());
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(a.out.find("no texture loaded"), std::string::npos) << a.out;
    const std::string play = std::to_string(LA_GAME_PLAY);
    EXPECT_NE(lines.find(" stage 3 " + play + "\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(" screen " + play + " fade 2 alpha 127 item -1 sub - show -\n"), std::string::npos)
        << lines;
    EXPECT_EQ(lines.find(" switch "), std::string::npos) << lines;
    EXPECT_FALSE(crcA.empty());
    EXPECT_EQ(crcA, crcB);
}

} // namespace
