// The sky room: its script walks the blur modes, the feedback modes (the aura paused for a while),
// the motion blur and the effects switched off; the object trace gives each game frame's modes,
// the dumped pictures show what they do. Two runs give the same frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSkyFrames = 530;

struct TraceRow {
    int frame, sw, feed, flare, sunX, sunY, blur;
};

std::vector<TraceRow> skyReadTrace(const std::string& text) {
    std::vector<TraceRow> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        TraceRow r{};
        int label = 0, kind = 0;
        if (std::sscanf(line.c_str(), "%d O label=%d kind=%d sw=%d feed=%d flare=%d sun2d=%d,%d blur=%d",
                        &r.frame, &label, &kind, &r.sw, &r.feed, &r.flare, &r.sunX, &r.sunY, &r.blur) == 9 &&
            kind == OBJKIND_SEFFECT)
            rows.push_back(r);
    }
    return rows;
}

struct Box {
    int x0, y0, x1, y1;
};

// The near cube's inside, the far wall, the band the aura's cube swings in.
constexpr Box kNearCube{40, 320, 160, 420}, kFarWall{170, 198, 340, 222}, kSwing{120, 150, 420, 320};

// A box of the 448-line picture on a picture of another height (the later edition's 512 lines).
Box fit(const Box& b, const Picture& p) {
    return {b.x0, b.y0 * p.h / 448, b.x1, b.y1 * p.h / 448};
}

double mean(const Picture& p, const Box& b) {
    double s = 0;
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++) {
            const auto c = p.at(x, y);
            s += c[0] + c[1] + c[2];
        }
    return s / (3.0 * (b.x1 - b.x0) * (b.y1 - b.y0));
}

// Pixels of the box whose channels differ by more than tol.
int differing(const Picture& a, const Picture& b, const Box& box, int tol) {
    int n = 0;
    for (int y = box.y0; y < box.y1; y++)
        for (int x = box.x0; x < box.x1; x++) {
            const auto p = a.at(x, y), q = b.at(x, y);
            for (int k = 0; k < 3; k++)
                if (std::abs(p[size_t(k)] - q[size_t(k)]) > tol) {
                    n++;
                    break;
                }
        }
    return n;
}

class SkyRoom : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(QR_TEST_TMP);
        base = std::string(QR_TEST_TMP) + "/sky_" + std::to_string(getpid());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/frames");
        for (int run = 0; run < 2; run++) {
            std::vector<std::string> args = {"--headless",
                                             "--start-stage",
                                             std::to_string(STAGE_SKY),
                                             "--frames",
                                             std::to_string(kSkyFrames),
                                             "--frame-crc",
                                             base + "/crc" + std::to_string(run)};
            if (run == 0)
                args.insert(args.end(),
                            {"--dump-frames", base + "/frames", "--object-trace", base + "/trace"});
            const ProgramRun r = runProgram(QR_EXE, args, true);
            status[run] = r.status;
            if (run == 0) out = r.out;
        }
        trace = skyReadTrace(fileBytes(base + "/trace"));
        int dumps = 0;
        while (std::filesystem::exists(frameName(base + "/frames", dumps))) dumps++;
        shift = dumps - int(trace.size());
    }
    static void TearDownTestSuite() {
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(base);
    }

    // The first game frame of the step where pred holds, and `into` frames on, as a picture.
    template <typename P> static Picture at(P pred, int into, int* frameOut = nullptr) {
        Picture p;
        for (const TraceRow& r : trace)
            if (pred(r)) {
                const int f = r.frame + into;
                if (frameOut) *frameOut = f;
                // Even pictures only: the two fields stand half a line apart.
                EXPECT_TRUE(readPng(frameName(base + "/frames", (f + shift) & ~1), p)) << f;
                return p;
            }
        ADD_FAILURE() << "no such step";
        return p;
    }
    static Picture blurMode(int sw, int into = 15) {
        return at([sw](const TraceRow& r) { return r.sw == sw && r.frame > 0; }, into);
    }
    // Mode 0 once the stage has faded in: after the script's last step.
    static Picture plain() {
        return at([](const TraceRow& r) { return r.frame > 400 && r.sw == 0 && r.feed == 0 && r.blur == 0; },
                  10);
    }

    static inline std::string base, out;
    static inline int status[2];
    static inline std::vector<TraceRow> trace;
    static inline int shift;

public:
    static void checkRunsItsScriptAndRepeatsExactly() {
        EXPECT_EQ(status[0], 0) << out;
        EXPECT_EQ(status[1], 0);
        for (const char* step : {"sky: effect 8", "sky: feedback 3", "sky: motion blur", "sky: effects off"})
            EXPECT_NE(out.find(step), std::string::npos) << step;
        ASSERT_GE(trace.size(), size_t(kSkyFrames - 2));
        const std::string a = fileBytes(base + "/crc0"), b = fileBytes(base + "/crc1");
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b);
        // The sun is computed from the first frame on and stays put (the camera stands still).
        EXPECT_EQ(trace.back().flare, 1);
        EXPECT_EQ(trace.back().sunX, trace[5].sunX);
    }

    static void checkDepthFadeBlursTheFarWallOnly() {
        const Picture none = plain(), depth = blurMode(2);
        ASSERT_GT(none.w, 0);
        const Box wall = fit(kFarWall, none);
        EXPECT_GT(differing(none, depth, wall, 8), (wall.x1 - wall.x0) * (wall.y1 - wall.y0) / 10);
        EXPECT_EQ(differing(none, depth, fit(kNearCube, none), 0), 0);
    }

    static void checkBlurModesBrightenAndShowTheSun() {
        const Picture none = plain();
        ASSERT_GT(none.w, 0);
        const TraceRow& sun = trace.back();
        const int cy = none.h / 2 + sun.sunY * none.h / 448;
        const Box core{256 + sun.sunX - 6, cy - 6, 256 + sun.sunX + 6, cy + 6};
        const Box whole{0, 0, none.w, none.h};
        for (int sw : {1, 4, 6}) {
            const Picture p = blurMode(sw);
            EXPECT_GT(mean(p, whole), mean(none, whole) + 10) << sw;
            // (The later edition's fans do not stand at sun2d yet.)
            if (!kLater) {
                EXPECT_GT(mean(p, core), mean(none, core) + 60) << sw;
            }
        }
    }

    static void checkAuraTrailStandsStillWhilePaused() {
        int start = 0;
        const auto feed1 = [](const TraceRow& r) { return r.feed == 1; };
        const Picture none = plain(), before = at(feed1, 15, &start);
        ASSERT_GT(before.w, 0);
        // The trail brightens the cube's band.
        EXPECT_GT(mean(before, kSwing), mean(none, kSwing) + 2);
        // Paused from 20 frames in for 20 frames: the pictures hold.
        const Picture p0 = at(feed1, 23), p1 = at(feed1, 37);
        EXPECT_EQ(differing(p0, p1, kSwing, 0), 0);
        const Picture moving = at(feed1, 50);
        EXPECT_GT(differing(p1, moving, kSwing, 4), 100);
    }

    static void checkMirageDrifts() {
        const auto feed2 = [](const TraceRow& r) { return r.feed == 2; };
        const Picture none = plain(), a = at(feed2, 20), b = at(feed2, 40);
        ASSERT_GT(a.w, 0);
        const Box whole{0, 0, a.w, a.h};
        EXPECT_GT(differing(none, a, whole, 4), 1000);
        EXPECT_GT(differing(a, b, whole, 1), 0);
    }

    static void checkMotionBlurAndTheEffectsSwitchedOff() {
        const auto blur = [](const TraceRow& r) { return r.blur == 64; };
        const Picture none = plain(), mb = at(blur, 15), off = at(blur, 35);
        ASSERT_GT(mb.w, 0);
        // The swinging cube leaves a half-strength copy of its last place; still parts stay close.
        EXPECT_GT(differing(none, mb, kSwing, 8), 50);
        EXPECT_LT(std::abs(mean(none, kNearCube) - mean(mb, kNearCube)), 4.0);
        // With the effects off the motion blur still runs: the cube's band keeps its trail.
        ASSERT_GT(off.w, 0);
        EXPECT_GT(differing(none, off, kSwing, 8), 50);
    }
};

// One run of the room serves every check.
TEST_F(SkyRoom, WalksTheEffects) {
    {
        SCOPED_TRACE("RunsItsScriptAndRepeatsExactly");
        checkRunsItsScriptAndRepeatsExactly();
    }
    {
        SCOPED_TRACE("DepthFadeBlursTheFarWallOnly");
        checkDepthFadeBlursTheFarWallOnly();
    }
    {
        SCOPED_TRACE("BlurModesBrightenAndShowTheSun");
        checkBlurModesBrightenAndShowTheSun();
    }
    {
        SCOPED_TRACE("AuraTrailStandsStillWhilePaused");
        checkAuraTrailStandsStillWhilePaused();
    }
    {
        SCOPED_TRACE("MirageDrifts");
        checkMirageDrifts();
    }
    {
        SCOPED_TRACE("MotionBlurAndTheEffectsSwitchedOff");
        checkMotionBlurAndTheEffectsSwitchedOff();
    }
}

} // namespace
