// The boy in the collision test room, steered by a scripted controller: he stands within five
// frames of his creation, walks in for 50 sixtieths in PLAY and stands; a half push walks him
// toward -z; a full push from rest holds the stick at 0.5 for a fifth of a second, walks first and
// then runs; turns are bounded per frame; let go he stands; run onto exit 1 the room is brought up
// once more with him on exit 2's floor, which does not fire. Two runs are identical.
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct BoyLine {
    int frame = 0, mt = 0, yaw = 0, exit = 0;
    std::string mode;
    float x = 0, y = 0, z = 0, stick = 0;
};

std::vector<BoyLine> boyLines(const std::string& trace) {
    const std::string label = " " + std::to_string(LAYOUT_COLLIS_TEST_ROOM + 1) + " ";
    std::vector<BoyLine> v;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(label);
        if (at == std::string::npos) continue;
        BoyLine b;
        char mode[32] = {};
        b.frame = std::stoi(line.substr(0, at));
        const size_t m = line.find(" mode=");
        if (std::sscanf(line.c_str() + m, " mode=%31s mt=%d", mode, &b.mt) != 2) continue;
        b.mode = mode;
        std::sscanf(line.c_str() + line.find(" pos="), " pos=%f,%f,%f yaw=%d", &b.x, &b.y, &b.z, &b.yaw);
        std::sscanf(line.c_str() + line.find(" stick="), " stick=%f exit=%d", &b.stick, &b.exit);
        v.push_back(b);
    }
    return v;
}

// The controller: rest, half push up, rest, full push up, rest, full push down to the exit, rest.
const char* const kBoyInput = "0 128 128 128 128 40\n"
                              "0 128 128 128 64 20\n"
                              "0 128 128 128 128 15\n"
                              "0 128 128 128 0 30\n"
                              "0 128 128 128 128 15\n"
                              "0 128 128 128 255 140\n"
                              "0 128 128 128 128 60\n";

int countOf(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
    return n;
}

// The running frame rate the program reports ("SYSTEM_FRAMERATE: <n>", maybe coloured).
int frameRate(const std::string& out) {
    const size_t at = out.find("SYSTEM_FRAMERATE");
    if (at == std::string::npos) return 0;
    std::string value;
    for (size_t k = out.find(':', at) + 1; k < out.size() && out[k] != '\n'; k++) {
        if (out[k] == '\033') { // a colour sequence
            while (k < out.size() && out[k] != 'm') k++;
            continue;
        }
        if (out[k] >= '0' && out[k] <= '9') value += out[k];
    }
    return value.empty() ? 0 : std::stoi(value);
}

void checkRun(bool pal) {
    SCOPED_TRACE(pal ? "pal" : "default");
    const std::string base =
        std::string(QR_TEST_TMP) + "/boy_e2e_" + std::to_string(getpid()) + (pal ? "_pal" : "");
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string input = base + ".txt";
    std::ofstream(input) << kBoyInput;
    std::string traces[2], sums[2], out;
    for (int run = 0; run < 2; run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".trace", crc = base + ".crc";
        std::vector<std::string> args = {
            "--headless", "--frames", "330",           "--start-stage", std::to_string(STAGE_COLLIS_TEST),
            "--input",    input,      "--actor-trace", trace,           "--frame-crc",
            crc};
        if (pal) args.push_back("--pal");
        ProgramRun r = runProgram(QR_EXE, args);
        ASSERT_EQ(r.status, 0) << r.out;
        traces[run] = fileBytes(trace);
        sums[run] = fileBytes(crc);
        if (run == 0) out = r.out;
        std::filesystem::remove(trace);
        std::filesystem::remove(crc);
    }
    std::filesystem::remove(input);
    const int fps = frameRate(out);
    ASSERT_TRUE(fps == 30 || fps == 25) << out;
    if (pal) {
        EXPECT_EQ(fps, 25);
    }
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(sums[0], sums[1]);
    const std::vector<BoyLine> b = boyLines(traces[0]);
    ASSERT_GT(b.size(), 100u);
    // Created, standing within five frames, the walk-in in PLAY, then standing.
    size_t i = 0;
    while (i < b.size() && b[i].mode != "STAND") i++;
    ASSERT_LT(i, b.size());
    EXPECT_LE(b[i].frame - b[0].frame, 5);
    EXPECT_EQ(b[0].exit, -1);
    while (i < b.size() && b[i].mode != "PLAY") i++;
    const size_t playStart = i;
    while (i < b.size() && b[i].mode == "PLAY") i++;
    EXPECT_EQ(int(i - playStart), 50 * fps / 60); // the walk-in of 50 sixtieths
    ASSERT_LT(i, b.size());
    EXPECT_EQ(b[i].mode, "STAND");
    // The half push walks him toward -z.
    while (i < b.size() && !(b[i].mode == "WALK" && b[i].stick > 0.1f)) i++;
    ASSERT_LT(i, b.size());
    const size_t walkStart = i;
    EXPECT_LT(b[i].stick, 0.5f);
    while (i < b.size() && b[i].mode == "WALK") i++;
    EXPECT_LT(b[i - 1].z, b[walkStart].z - 20.0f);
    EXPECT_EQ(b[i].mode, "STAND");
    // The full push from rest: 0.5 for a fifth of a second at least, walking before running.
    while (i < b.size() && b[i].stick <= 0.1f) i++;
    int half = 0;
    bool walked = false;
    for (; i < b.size() && b[i].stick == 0.5f; i++) {
        half++;
        walked = walked || b[i].mode == "WALK";
    }
    EXPECT_GE(half, fps / 5);
    EXPECT_TRUE(walked);
    while (i < b.size() && b[i].mode == "WALK") i++;
    ASSERT_LT(i, b.size());
    EXPECT_EQ(b[i].mode, "RUN");
    while (i < b.size() && b[i].mode == "RUN") i++;
    ASSERT_LT(i, b.size());
    EXPECT_EQ(b[i].mode, "STAND"); // let go
    // Turns are bounded by the walk's max_rotate (6 at 60 a second) per frame.
    const float limit = 6.0f * 60.0f / float(fps);
    for (size_t k = 1; k < b.size(); k++) {
        if (b[k].frame != b[k - 1].frame + 1 || b[k].mode == "NULL" || b[k - 1].mode == "NULL") continue;
        int d = b[k].yaw - b[k - 1].yaw;
        d = d > 180 ? d - 360 : d < -180 ? d + 360 : d;
        EXPECT_LE(std::abs(d), int(std::ceil(limit)) + 1) << "frame " << b[k].frame;
    }
    // The exit: -1 after the start, 255 off the exits, then onto exit 1 the room comes up again.
    size_t again = 0;
    for (size_t k = 1; k < b.size() && !again; k++)
        if (b[k].mode == "NULL") again = k;
    ASSERT_GT(again, 0u);
    for (size_t k = 1; k < again; k++) EXPECT_EQ(b[k].exit, 255) << "frame " << b[k].frame;
    EXPECT_GT(b[again - 1].z, 1700.0f);
    EXPECT_EQ(b[again].exit, -1);
    // He arrives on exit 2's floor at z -1900: it does not fire while he walks off it.
    EXPECT_NEAR(b[again].z, -1900.0f, 1.0f);
    size_t onTwo = 0;
    for (size_t k = again; k < b.size(); k++) onTwo += b[k].exit == 2;
    EXPECT_GT(onTwo, 0u);
    for (size_t k = again + 1; k < b.size(); k++) EXPECT_NE(b[k].mode, "NULL");
    EXPECT_EQ(countOf(out, "\nCOLLIS_TEST\n"), 2);
}

TEST(BoyE2e, WalksRunsTurnsAndLeavesByTheExit) {
    checkRun(false);
}

TEST(BoyE2e, WalksRunsTurnsAndLeavesByTheExitAt50Hz) {
    checkRun(true);
}

} // namespace
