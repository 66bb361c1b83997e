// Controller service stand-in: scripted input file, packets per mode, command completion at
// the next frame, disconnects and errors.
#include "platform/host.hpp"
#include "platform/pad.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string scriptFile(const std::string& text, const char* tag = "") {
    auto path =
        std::filesystem::temp_directory_path() / ("qr_pad_" + std::to_string(getpid()) + tag + ".txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path.string();
}

struct PadService : ::testing::Test {
    uint8_t dma[kPadDmaBufSize];
    void SetUp() override { padHostReset(); }
    void TearDown() override {
        padHostReset();
        if (!hostOptions().input.empty()) std::filesystem::remove(hostOptions().input);
        if (!hostOptions().input2.empty()) std::filesystem::remove(hostOptions().input2);
        hostOptions().input2.clear();
    }
    // Opens port 0 on `script` (or at rest when empty) and runs the first frame.
    void open(const std::string& script) {
        hostOptions().headless = true;
        hostOptions().input = script.empty() ? "" : scriptFile(script);
        ASSERT_EQ(quvPadInit(0), 1);
        ASSERT_EQ(quvPadPortOpen(0, 0, dma), 1);
        ASSERT_EQ(quvPadPortOpen(1, 0, dma), 1);
        EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_FINDPAD);
        padHostFrame();
        EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_STABLE);
    }
    // Brings port 0 into analog mode with pressure sensing.
    void analog() {
        ASSERT_EQ(quvPadSetMainMode(0, 0, PAD_MMODE_DUALSHOCK, PAD_MMODE_LOCK), 1);
        EXPECT_EQ(quvPadGetReqState(0, 0), PAD_RSTAT_BUSY);
        EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_EXECCMD);
        padHostFrame();
        EXPECT_EQ(quvPadGetReqState(0, 0), PAD_RSTAT_COMPLETE);
        EXPECT_EQ(quvPadInfoMode(0, 0, PAD_MODECURID, 0), PAD_TYPE_ANALOG);
        ASSERT_EQ(quvPadInfoPressMode(0, 0), 1);
        ASSERT_EQ(quvPadEnterPressMode(0, 0), 1);
        padHostFrame();
    }
};

TEST_F(PadService, ScriptLinesAreFramesWithCountsCommentsAndBadLines) {
    int64_t frames = 0;
    open("# header\n"
         "0x0900 1 2 3 4\n"
         "\n"
         "64 128 128 128 128 3   # cross for three frames\n"
         "0x10000 0 0 0 0\n"
         "0x0001 0 0 0 256\n"
         "0x0001 0 0 0\n"
         "0x0002 9 9 9 9\n");
    frames = padHostLoadScript(hostOptions().input.c_str());
    EXPECT_EQ(frames, 1 + 3 + 3 + 1);
    // Reload resets the frame count; the first padHostFrame shows line 1.
    padHostReset();
    open(std::string("0x0900 1 2 3 4\n64 128 128 128 128 3\nbad\n0x0002 9 9 9 9\n"));
    analog();
    // Frame 1 went by in open, frames 2 and 3 in the mode changes: this is the second cross frame.
    uint8_t pk[kPadPacketSize];
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[0], 0);
    EXPECT_EQ(pk[1], (PAD_TYPE_ANALOG << 4) | 9);
    EXPECT_EQ(pk[2], 0xFF);
    EXPECT_EQ(pk[3], uint8_t(~0x40));
    EXPECT_EQ(pk[8 + 6], 255); // cross pressure
    padHostFrame();
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[3], uint8_t(~0x40));
    padHostFrame(); // the bad line reads as no input
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[2] << 8 | pk[3], 0xFFFF);
    padHostFrame();
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[3], uint8_t(~0x02));
    EXPECT_EQ(pk[4], 9);
    EXPECT_EQ(pk[7], 9);
    padHostFrame(); // past the end: at rest
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[2] << 8 | pk[3], 0xFFFF);
    EXPECT_EQ(pk[6], 128);
}

// A NUL byte or an over-long line makes that line bad (one frame of no input) and never
// joins it with the next; the counts show each line read on its own.
TEST_F(PadService, NulBytesAndOverlongLinesAreBadLinesOfTheirOwn) {
    using namespace std::string_literals;
    const std::string longLine = std::string(kPadScriptLineMax - 17, ' ') + "0 128 128 128 128\n";
    struct Case {
        std::string text;
        int64_t frames;
    } cases[] = {
        {"\0 128 128 128 128 5\n64 1 2 3 4 3\n"s, 1 + 3},
        {"64 1 2\0 3 4 5\n64 1 2 3 4 3\n"s, 1 + 3},
        {"64 1 2 3 4 3\n\0"s, 3 + 1},
        {std::string(kPadScriptLineMax + 1, '1') + "\n64 1 2 3 4 3\n", 1 + 3},
        {longLine + "64 1 2 3 4 3\n", 1 + 3}, // kPadScriptLineMax bytes: a good line
        {"\n\n"s, 0},
        {"0 1 2 3 4 2"s, 2}, // no newline at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(padHostParseScript("t", c.text.data(), c.text.size()), c.frames) << c.text.size();
}

TEST_F(PadService, FirstLineIsReadInTheFirstFrame) {
    open("0x0900 1 2 3 4\n");
    uint8_t pk[kPadPacketSize];
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[1], (PAD_TYPE_DIGITAL << 4) | 1);
    EXPECT_EQ((~(pk[2] << 8 | pk[3])) & 0xFFFF, 0x0900);
}

// --input2 scripts port 1 on its own clock: each port reads its own line each frame, and a
// headless port 1 holds a controller only while it is given.
TEST_F(PadService, SecondScriptDrivesPortOneBesidePortZero) {
    hostOptions().input2 = scriptFile("0x0020 1 2 3 4 2\n0x0040 5 6 7 8\n", "_2");
    open("0x0010 128 128 128 128\n0x0080 128 128 128 128 3\n");
    EXPECT_EQ(quvPadGetState(1, 0), PAD_STATE_STABLE);
    const uint16_t want[][2] = {{0x0010, 0x0020}, {0x0080, 0x0020}, {0x0080, 0x0040}, {0x0080, 0}, {0, 0}};
    uint8_t pk[kPadPacketSize];
    for (const auto& w : want) {
        for (int port = 0; port < 2; port++) {
            ASSERT_EQ(quvPadRead(port, 0, pk), kPadPacketSize);
            EXPECT_EQ((~(pk[2] << 8 | pk[3])) & 0xFFFF, w[port]) << port;
        }
        padHostFrame();
    }
    EXPECT_EQ(padHostParsePortScript(2, "t", "", 0), -1);

    padHostReset();
    std::filesystem::remove(hostOptions().input2);
    hostOptions().input2.clear();
    open("");
    EXPECT_EQ(quvPadGetState(1, 0), PAD_STATE_DISCONN);
}

TEST_F(PadService, MissingScriptGivesAControllerAtRest) {
    hostOptions().headless = true;
    hostOptions().input = "/nonexistent/dir/input.txt";
    EXPECT_EQ(padHostLoadScript(hostOptions().input.c_str()), -1);
    ASSERT_EQ(quvPadInit(0), 1);
    ASSERT_EQ(quvPadPortOpen(0, 0, dma), 1);
    padHostFrame();
    uint8_t pk[kPadPacketSize];
    ASSERT_EQ(quvPadRead(0, 0, pk), kPadPacketSize);
    EXPECT_EQ(pk[2] << 8 | pk[3], 0xFFFF);
}

TEST_F(PadService, HeadlessPortOneIsEmptyAndUnpluggingStopsReads) {
    open("");
    uint8_t pk[kPadPacketSize];
    EXPECT_EQ(quvPadGetState(1, 0), PAD_STATE_DISCONN);
    EXPECT_EQ(quvPadRead(1, 0, pk), 0);
    EXPECT_EQ(quvPadSetMainMode(1, 0, PAD_MMODE_DUALSHOCK, PAD_MMODE_LOCK), 0);
    analog();
    padHostSetConnected(0, false);
    EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_DISCONN);
    EXPECT_EQ(quvPadRead(0, 0, pk), 0);
    padHostSetConnected(0, true);
    padHostFrame();
    EXPECT_EQ(quvPadInfoMode(0, 0, PAD_MODECURID, 0), PAD_TYPE_DIGITAL); // powers on digital
    padHostSetError(0, true);
    EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_ERROR);
    EXPECT_EQ(quvPadRead(0, 0, pk), 0);
}

TEST_F(PadService, OneCommandAtATimeAndActuatorBytesAreKept) {
    open("");
    EXPECT_EQ(quvPadInfoMode(0, 0, PAD_MODETABLE, -1), 2);
    EXPECT_EQ(quvPadInfoPressMode(0, 0), 0); // digital mode has no pressure
    ASSERT_EQ(quvPadSetMainMode(0, 0, PAD_MMODE_DUALSHOCK, PAD_MMODE_LOCK), 1);
    EXPECT_EQ(quvPadSetMainMode(0, 0, PAD_MMODE_DUALSHOCK, PAD_MMODE_LOCK), 0);
    padHostFrame();
    EXPECT_EQ(quvPadInfoAct(0, 0, -1, 0), 2);
    const uint8_t align[6] = {0, 1, 255, 255, 255, 255};
    ASSERT_NE(quvPadSetActAlign(0, 0, align), 0);
    EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_EXECCMD);
    padHostFrame();
    EXPECT_EQ(quvPadGetState(0, 0), PAD_STATE_STABLE);
    uint8_t out[6];
    EXPECT_FALSE(padHostActOutput(0, out));
    const uint8_t act[6] = {1, 200, 0, 0, 0, 0};
    EXPECT_EQ(quvPadSetActDirect(0, 0, act), 1);
    ASSERT_TRUE(padHostActOutput(0, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 200);
    EXPECT_EQ(quvPadRead(2, 0, out), 0);
    EXPECT_EQ(quvPadRead(0, 1, out), 0);
}

} // namespace
