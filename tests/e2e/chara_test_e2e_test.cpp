// The character test room: the figure plays the room script's steps; every shown pose that is
// not a cross-fade matches the disc builder's golden matrices; the walk-to-run change blends
// for exactly 5 frames at 30 frames a second (truncate(10 x fps / 60) game frames); at 50 Hz the
// walk advances 1.2 motion frames a game frame.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/motion_dump.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kDirect = MOT_DEMO_FIRST + 3; // played at its root track (direct play)
constexpr int kFly = MOT_DEMO_FIRST + 4;    // the flight lowered onto the floor and the water

std::vector<MotionRow> charaTestRun(const std::string& name, std::vector<std::string> extra,
                                    std::string* out) {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string dump =
        std::string(QR_TEST_TMP) + "/chara_test_" + name + "_" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> args = {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST),
                                     "--frames",   "460",           "--dump-motion",
                                     dump};
    args.insert(args.end(), extra.begin(), extra.end());
    ProgramRun r = runProgram(QR_EXE, args, true);
    EXPECT_EQ(r.status, 0) << r.out;
    *out = r.out;
    std::vector<MotionRow> rows = readMotionDump(fileBytes(dump));
    std::filesystem::remove(dump);
    // The figure's own motions only: the second figure and the streamed poses are the stream
    // run's to check.
    std::erase_if(rows, [](const MotionRow& r) { return r.label != 0 || r.motion < 0; });
    return rows;
}

TEST(CharaTestE2E, FigureFollowsTheStepsAndMatchesTheGolden) {
    std::string out;
    const std::vector<MotionRow> rows = charaTestRun("ntsc", {}, &out);
    ASSERT_FALSE(rows.empty()) << out;
    size_t at = 0;
    for (const char* step : {"activate", "walk", "run", "stand", "direct play", "fly", "fly over water"}) {
        const size_t p = out.find(std::string("chara_test: ") + step + "\n", at);
        ASSERT_NE(p, std::string::npos) << step << "\n" << out;
        at = p;
    }
    // The motions in order, each run of frames once.
    std::vector<int> order;
    for (const MotionRow& r : rows)
        if (order.empty() || order.back() != r.motion) order.push_back(r.motion);
    EXPECT_EQ(order,
              (std::vector<int>{MOT_DEMO_STAND, MOT_DEMO_WALK, MOT_DEMO_RUN, MOT_DEMO_STAND, kDirect, kFly}));
    // The frame rate from the walk's step: 30 (step 1) or 25 (step 1.2, the 50 Hz default).
    int fps = 0;
    for (size_t i = 1; i < rows.size() && !fps; i++)
        if (rows[i].motion == MOT_DEMO_WALK && rows[i - 1].motion == MOT_DEMO_WALK &&
            rows[i].motionFrame > rows[i - 1].motionFrame)
            fps = rows[i].motionFrame - rows[i - 1].motionFrame > 1.1f ? 25 : 30;
    ASSERT_NE(fps, 0);
    // The walk-to-run change: interp 10 (5 cross-faded frames at 30); run-to-stand interp 6.
    int runBlend = 0, standBlend = 0;
    for (const MotionRow& r : rows) {
        if (r.motion == MOT_DEMO_RUN) runBlend += r.blend;
        if (r.motion == MOT_DEMO_STAND) standBlend += r.blend;
    }
    EXPECT_EQ(runBlend, 10 * fps / 60);
    EXPECT_EQ(standBlend, 6 * fps / 60);
    if (fps == 30) {
        EXPECT_EQ(runBlend, 5);
    }

    const MotionGolden golden =
        readMotionGolden(fileBytes(std::string(QR_DISC) + "_golden/chara_test_golden.txt"));
    ASSERT_FALSE(golden.empty());
    int compared = 0;
    for (const MotionRow& r : rows) {
        // Whole frames only: an interpolated frame goes through the table slerp.
        if (r.blend || r.motionFrame != std::round(r.motionFrame) || r.motion == kFly) continue;
        ASSERT_EQ(r.nodes.size(), 29u);
        for (int n = 0; n < 29; n++) {
            auto g = golden.find({r.motion, int(std::lround(r.motionFrame)), n});
            ASSERT_NE(g, golden.end()) << r.motion << " " << r.motionFrame;
            for (int k = 0; k < 12; k++)
                ASSERT_NEAR(r.nodes[size_t(n)][size_t(k)], g->second[size_t(k)], 1e-3f)
                    << "game frame " << r.frame << " motion " << r.motion << " frame " << r.motionFrame
                    << " node " << n << " value " << k;
        }
        compared++;
    }
    EXPECT_GT(compared, fps == 30 ? 300 : 5); // 1.2-frame steps are seldom exactly whole
    int direct = 0;
    for (const MotionRow& r : rows)
        direct += r.motion == kDirect && !r.blend && r.motionFrame == std::round(r.motionFrame);
    EXPECT_GT(direct, fps == 30 ? 60 : 0) << "the direct play's rows are compared too";

    // The flights: landing in the first frame the root is less than the pose's height above the
    // floor, with the landing mail; over the water the water landing alone, below the surface.
    float height = 0, regular = 0, depth = 0;
    int mail = 0, landing = 1;
    const size_t l = out.find("chara_test: landing at height ");
    ASSERT_NE(l, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + l, "chara_test: landing at height %f regular height %f mail %d",
                          &height, &regular, &mail),
              3);
    EXPECT_LT(height, regular);
    EXPECT_GE(height, regular - 4.0f) << "not the first frame below the pose's height";
    EXPECT_EQ(mail, 10);
    const size_t w = out.find("chara_test: landing to water at height ");
    ASSERT_NE(w, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + w, "chara_test: landing to water at height %f depth %f landing %d",
                          &height, &depth, &landing),
              3);
    EXPECT_FLOAT_EQ(depth, 100.0f) << "the pit's bottom lies 100 below the surface";
    EXPECT_EQ(landing, 0);
    EXPECT_GT(height, 0.0f);
}

// The ground steps on the room collision: the planted foot holds still on the flat floor, the
// walk climbs the slope with its planted toes on it, stops keep-away x scale (and the clip's 1) from the wall
// box's face, walks off the cliff (the fall bit and mail 7), and the hang on the shelf falls past its end
// (mail 24).
TEST(CharaTestE2E, GroundStepsMeetTheRoomCollision) {
    ProgramRun r = runProgram(
        QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST), "--frames", "600"}, true);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string& out = r.out;
    size_t at = 0;
    for (const char* step : {"ground walk", "ground slope", "ground wall", "ground cliff", "ground ledge",
                             "hang", "hang move"}) {
        const size_t p = out.find(std::string("chara_test: ") + step + "\n", at);
        ASSERT_NE(p, std::string::npos) << step << "\n" << out;
        at = p;
    }
    auto scan = [&](const char* prefix, const char* fmt, float* a, float* b) {
        const size_t p = out.find(prefix);
        EXPECT_NE(p, std::string::npos) << prefix << "\n" << out;
        if (p == std::string::npos) return false;
        EXPECT_EQ(std::sscanf(out.c_str() + p, fmt, a, b), 2) << prefix;
        return true;
    };
    float drift = 1, spans = 0;
    if (scan("chara_test: planted drift", "chara_test: planted drift %f spans %f", &drift, &spans)) {
        EXPECT_LT(drift, 1e-3f);
        EXPECT_GE(spans, 1.0f);
    }
    float climb = 0, floor = 0;
    if (scan("chara_test: slope climb", "chara_test: slope climb %f floor %f", &climb, &floor)) {
        EXPECT_GT(climb, 5.0f) << "the root climbs the slope";
        EXPECT_GT(floor, 0.0f) << "standing above the room's level";
    }
    const size_t toe = out.find("chara_test: slope toe off the floor ");
    ASSERT_NE(toe, std::string::npos) << out;
    EXPECT_LE(std::atof(out.c_str() + toe + 36), 1.0) << "each planted toe stays on the slope";
    float dist = 0, keep = 0;
    if (scan("chara_test: wall hit at", "chara_test: wall hit at %f keep-away %f", &dist, &keep)) {
        EXPECT_GT(keep, 0.0f);
        EXPECT_NEAR(dist, keep + 1.0f, 1e-3f) << "the field clip stops 1 beyond the keep-away";
    }
    float z = 0, mail = 0;
    if (scan("chara_test: fall at", "chara_test: fall at %f mail %f", &z, &mail)) {
        EXPECT_LT(z, -600.0f) << "past the cliff's edge";
        EXPECT_EQ(mail, 7.0f);
    }
    const size_t hang = out.find("chara_test: hang move\n");
    ASSERT_NE(hang, std::string::npos);
    EXPECT_NE(out.find("chara_test: hang on wall 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("壁がなくて落下\n", hang), std::string::npos) << out.substr(hang);
    const size_t fell = out.find("chara_test: hang fell at ", hang);
    ASSERT_NE(fell, std::string::npos) << out.substr(hang);
    EXPECT_GT(std::atof(out.c_str() + fell + 25), 100.0f) << "past the shelf's end";
}

// The figure, standing in for the boy on the shelf's top and facing along it, is pushed 25 over
// its edge between two passes: the cliff ray straight ahead runs along the edge; the later
// edition's second cliff test, along his movement, finds the edge crossed behind his feet.
TEST(CharaTestE2E, TheBoysCliffTestFollowsHisMovementOverTheEdge) {
    ProgramRun r = runProgram(
        QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST), "--frames", "930"}, true);
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t step = r.out.find("chara_test: boy at the edge\n");
    ASSERT_NE(step, std::string::npos) << r.out;
    const size_t p = r.out.find("chara_test: edge crossed sideways cliff ", step);
    ASSERT_NE(p, std::string::npos) << r.out.substr(step);
    int cliff = -1;
    float distance = 0;
    const int n = std::sscanf(r.out.c_str() + p, "chara_test: edge crossed sideways cliff %d distance %f",
                              &cliff, &distance);
    EXPECT_EQ(cliff, kLater ? 1 : 0) << r.out.substr(p, 80);
    if (kLater) {
        ASSERT_EQ(n, 2);
        EXPECT_LT(distance, 0.0f) << "the edge lies behind his feet";
        EXPECT_GT(distance, -25.0f) << "within the push";
    }
}

TEST(CharaTestE2E, PalWalkAdvancesOnePointTwoFramesAGameFrame) {
    std::string out;
    const std::vector<MotionRow> rows = charaTestRun("pal", {"--pal"}, &out);
    int steps = 0;
    for (size_t i = 1; i < rows.size(); i++) {
        const MotionRow &a = rows[i - 1], &b = rows[i];
        if (a.motion != MOT_DEMO_WALK || b.motion != MOT_DEMO_WALK || b.motionFrame < a.motionFrame) continue;
        EXPECT_NEAR(b.motionFrame - a.motionFrame, 1.2f, 1e-4f) << "game frame " << b.frame;
        steps++;
    }
    EXPECT_GT(steps, 50);
}

TEST(CharaTestE2E, FigureBoxesAndFloorAreDrawn) {
    const std::string dir = std::string(QR_TEST_TMP) + "/chara_test_frames_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST),
                                       "--frames", "60", "--dump-frames", dir});
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir, 60), p));
    std::filesystem::remove_all(dir);
    const std::array<int, 3> background = p.at(100, p.h / 4); // clear of the later edition's border
    auto drawn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += p.at(x, y) != background;
        return n;
    };
    // The figure's boxes around the middle of the picture, from its head to its feet.
    const int h = p.h;
    EXPECT_GT(drawn(216, 296, h / 3, h * 2 / 3), 500);
    EXPECT_GT(drawn(216, 296, h / 3, h / 2 - 10), 50) << "upper body";
    EXPECT_GT(drawn(216, 296, h / 2 + 10, h * 2 / 3), 50) << "legs";
    // The floor's far edge crosses the picture just below the point the camera looks at.
    EXPECT_GT(drawn(100, 200, h / 2, h / 2 + 24), 100);
    EXPECT_EQ(drawn(100, 200, h / 6, h / 3), 0) << "nothing above the floor's edge beside the figure";
}

} // namespace
