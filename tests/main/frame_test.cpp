// The frame loop on the virtual clock: frame counts at each frame step and video standard, a
// late frame, a busy rasteriser, the launcher's media type, the start-stage clamp.
#include "support/stdout_capture.hpp"
#include "platform/cdvd.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/main/sys_main.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "support/disc_watch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FrameRecord {
    int32_t field;
    int32_t global;
};
std::vector<FrameRecord> frames;
void (*extra)(int frame);

void recordFrame() {
    frames.push_back({vBlankCount, GlobalTimer});
    if (extra) extra(int(frames.size()));
}

std::vector<std::string> args;

// Boots the program in this process and runs it for `n` game frames.
void runGame(int n, int vsync, int step, std::vector<std::string> launcher = {}) {
    krnReset();
    hostOptions() = HostOptions{};
    hostOptions().headless = true;
    hostOptions().frames = n;
    hostOptions().disc = QR_TEST_DISC;
    systemStatus.VSYNC_TIMING = vsync;
    systemStatus.FRAME_STEP = step;
    frames.clear();
    sysTestFrameHook = recordFrame;
    args = {"qr"};
    for (auto& s : launcher) args.push_back(s);
    int rc = krnRun(
        [](void*) {
            std::vector<char*> av;
            for (auto& s : args) av.push_back(s.data());
            av.push_back(nullptr);
            gameMain(int(args.size()), av.data());
        },
        nullptr, 1, 100000);
    ASSERT_EQ(rc, 0);
}

struct StepCase {
    int vsync, step;
};

class FrameSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FrameSteps, EveryBoundaryShowsAFrameFromTheSecondOn) {
    StepCase c = GetParam();
    stdoutCaptureBegin();
    runGame(300, c.vsync, c.step);
    std::string log = stdoutCaptureEnd();
    EXPECT_EQ(GlobalTimer, 300);
    // The boundary that starts the first frame finds no finished frame: it only wakes Main.
    // From then on every boundary shows one.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(vBlankCount, frames[0].field + 300 * c.step);
    EXPECT_EQ(frames[0].global, 0);
    for (size_t i = 1; i < frames.size(); i++) EXPECT_EQ(frames[i].field - frames[i - 1].field, c.step);
    // Start-up lines in their order.
    size_t at = 0;
    for (const char* line : {"main\n", "file init\n", "iosInit\n", "Main() in\n", "main start\n"}) {
        size_t p = log.find(line, at);
        ASSERT_NE(p, std::string::npos) << line;
        at = p;
    }
    EXPECT_NE(log.find(c.vsync ? "VSYNC_TIMING    : \033[33mPAL" : "VSYNC_TIMING    : \033[33mNTSC"),
              std::string::npos);
    EXPECT_NE(log.find("SYSTEM_FRAMERATE: \033[33m" + std::to_string((60 - 10 * c.vsync) / c.step)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(All, FrameSteps,
                         ::testing::Values(StepCase{0, 2}, StepCase{0, 1}, StepCase{1, 2}, StepCase{1, 1}),
                         [](const auto& info) {
                             return std::string(info.param.vsync ? "Pal" : "Ntsc") + "Step" +
                                    std::to_string(info.param.step);
                         });

TEST(FrameLoop, LateFrameIsShownAtTheSecondBoundary) {
    extra = [](int frame) {
        if (frame == 10) {
            // This frame takes three fields: between one and two frame periods at step 2.
            uint64_t f = krnFieldCount();
            while (krnFieldCount() - f < 3) krnPoll();
        }
    };
    runGame(40, 0, 2);
    extra = nullptr;
    ASSERT_GT(frames.size(), 12u);
    // Frames are recorded as they start. Frame 10 runs three fields past its start; the boundary
    // in between finds it unfinished, so the next frame starts at the second boundary.
    EXPECT_EQ(frames[9].field - frames[8].field, 2);
    EXPECT_EQ(frames[10].field, frames[9].field + 4);
    EXPECT_EQ(frames[10].global, frames[9].global + 1);
    EXPECT_EQ(frames[11].field - frames[10].field, 2);
}

TEST(FrameLoop, BusyRasteriserDelaysTheSwapToTheFirstIdleBlank) {
    extra = [](int frame) {
        if (frame == 10) rzbTestSetBusy(3);
    };
    runGame(40, 0, 2);
    extra = nullptr;
    // Frame 10 ended at field f; the boundary at f + 2 and the two blanks after it find the
    // rasteriser busy; the swap and the wake-up come at f + 5, and the next boundary 2 later.
    int32_t f = frames[9].field;
    EXPECT_EQ(frames[10].field, f + 5);
    EXPECT_EQ(frames[11].field, f + 7);
    EXPECT_EQ(frames[10].global, frames[9].global + 1);
}

TEST(FrameLoop, LauncherMediaTypeSelectsTheDiscMedia) {
    if constexpr (kLater) GTEST_SKIP() << "the later launcher gives no media type";
    struct Case {
        const char* value;
        int media;
    };
    for (Case c : {Case{"0", 1}, Case{"1", 2}, Case{"7", 2}}) {
        stdoutCaptureBegin();
        runGame(2, 0, 2, {"0", "0", "0", "0", "0", c.value});
        std::string log = stdoutCaptureEnd();
        EXPECT_EQ(iosCdvdMediaType, c.media) << c.value;
        EXPECT_NE(log.find(std::string("MEDIA TYpE ") + c.value + "\n"), std::string::npos);
    }
}

TEST(FrameLoop, LaterLauncherLanguageMapping) {
    if constexpr (!kLater) GTEST_SKIP() << "first edition has one language";
    struct Case {
        const char* value;
        int code;
    };
    for (Case c : {Case{"0", 2}, Case{"1", 3}, Case{"2", 4}, Case{"3", 6}, Case{"4", 5}, Case{"9", 2}}) {
        stdoutCaptureBegin();
        runGame(2, 1, 2, {c.value});
        std::string log = stdoutCaptureEnd();
        EXPECT_NE(log.find("LANGUAGE " + std::to_string(c.code) + "\n"), std::string::npos) << c.value;
    }
}

TEST(FrameLoop, StartStageIsClamped) {
    struct Case {
        int in, out;
    };
    for (Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 1}, Case{50, 50},
                   Case{STAGE_DEBUG_START_MAX, STAGE_DEBUG_START_MAX},
                   Case{STAGE_DEBUG_START_MAX + 1, STAGE_DEBUG_START_MAX}})
        EXPECT_EQ(sysStartStage(c.in), c.out) << c.in;
}

} // namespace

namespace {

TEST(FrameLoop, PausedWithADiscProblemSwapsButTheTimerStandsStill) {
    static uint32_t swapsAt15;
    extra = [](int frame) {
        if (kLater && frame == 5) discWatchStart();
        if (frame == 10) {
            systemStatus.GAME_PAUSE = 1;
            cdvdHostSetTrayOpen(-1);
        }
        if (frame == 15) swapsAt15 = frame_count;
        if (frame == 20) {
            systemStatus.GAME_PAUSE = 0;
            cdvdHostSetTrayOpen(0);
        }
    };
    runGame(40, 0, 2);
    extra = nullptr;
    // From frame 10 on the game is paused and the tray is open: swaps go on, the timer stops.
    EXPECT_EQ(frames[19].global, frames[10].global);
    EXPECT_GT(frame_count, swapsAt15);
    EXPECT_EQ(frames[20].global, frames[19].global + 1);
    EXPECT_EQ(frames[9].global, frames[8].global + 1);
}

} // namespace
