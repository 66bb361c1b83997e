// The queen's test stage: she cycles stand, attack start, attack loop and attack; her first ball
// some 3 seconds after her first stance and each later one at least 3 seconds after the last
// while the barrier is whole; the boy behind a statue stays standing, in the open the first ball
// turns him to stone. Two runs are the same, and the barrier's mesh shows in the picture.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kQueenFrames = 600;
constexpr int kQueenRow = LAYOUT_QUEEN_TEST, kQueenBoyRow = LAYOUT_QUEEN_TEST + 6;

struct QueenStageRun {
    ProgramRun program;
    std::string actors, script, crc;
};

QueenStageRun queenStageRun(const std::string& tag, float boyX, int frames,
                            const std::vector<std::string>& extra = {}) {
    const std::string base = std::string(QR_TEST_TMP) + "/queen_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string route = base + ".route", actors = base + ".actors", script = base + ".script",
                      crc = base + ".crc";
    std::ofstream(route) << "stage " << STAGE_BREL_QUEEN << "\nframes 2\nplace boy " << boyX << " 0 400\n";
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     std::to_string(frames),
                                     "--start-stage",
                                     std::to_string(STAGE_BREL_QUEEN),
                                     "--route",
                                     route,
                                     "--actor-trace",
                                     actors,
                                     "--script-trace",
                                     script,
                                     "--frame-crc",
                                     crc};
    args.insert(args.end(), extra.begin(), extra.end());
    QueenStageRun r;
    r.program = runProgram(QR_EXE, args);
    r.actors = fileBytes(actors);
    r.script = fileBytes(script);
    r.crc = fileBytes(crc);
    for (const std::string& f : {route, actors, script, crc}) std::filesystem::remove(f);
    return r;
}

// One row's field through the run, a value a frame.
std::vector<std::pair<int, std::string>> queenField(const std::string& actors, int row,
                                                    const std::string& key) {
    std::vector<std::pair<int, std::string>> v;
    const std::string label = std::to_string(row) + " ";
    for (const TraceLine& l : traceLines(actors)) {
        if (l.text.rfind(label, 0) != 0) continue;
        const Fields f = fieldsOf(l.text.substr(label.size()));
        if (f.count(key)) v.push_back({l.frame, f.at(key)});
    }
    return v;
}

std::vector<int> queenBallFrames(const std::string& script) {
    std::vector<int> v;
    for (const TraceLine& l : traceLines(script))
        if (l.text.rfind("queen ball ", 0) == 0) v.push_back(l.frame);
    return v;
}

TEST(QueenE2E, ShelteredBoyStandsWhileTheQueenCyclesAndThrowsBalls) {
    const QueenStageRun a = queenStageRun("shelter", 0.0f, kQueenFrames);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    // Her motions in order, runs of one motion folded.
    std::vector<int> cycle;
    int firstStand = -1;
    for (const auto& [frame, mot] : queenField(a.actors, kQueenRow, "mot")) {
        const int m = std::stoi(mot);
        if (m == MOT_QUEEN_STAND && firstStand < 0) firstStand = frame;
        if (cycle.empty() || cycle.back() != m) cycle.push_back(m);
    }
    ASSERT_GE(firstStand, 0) << a.actors.substr(0, 2000);
    const std::vector<int> order = {MOT_QUEEN_STAND, MOT_QUEEN_ATTACK_START, MOT_QUEEN_ATTACK_LOOP,
                                    MOT_QUEEN_ATTACK};
    ASSERT_GE(cycle.size(), 12u);
    for (size_t i = 0; i < cycle.size(); i++) EXPECT_EQ(cycle[i], order[i % 4]) << "motion " << i;
    // The balls: the first about 3 seconds (90 frames) after her first stance, as her attack
    // passes frame 15 (the later edition's frame clock starts her a frame sooner); each later
    // one at least 3 seconds after the last.
    const std::vector<int> balls = queenBallFrames(a.script);
    ASSERT_GE(balls.size(), 3u) << a.script;
    EXPECT_GE(balls[0] - firstStand, 85);
    EXPECT_LE(balls[0] - firstStand, 110);
    for (size_t i = 1; i < balls.size(); i++) EXPECT_GE(balls[i] - balls[i - 1], 90) << "ball " << i;
    // He stays standing behind the statue.
    for (const auto& [frame, mode] : queenField(a.actors, kQueenBoyRow, "mode"))
        if (frame >= 30) {
            EXPECT_EQ(mode, "STAND") << "frame " << frame;
        }
    EXPECT_EQ(a.script.find("queen barrier"), std::string::npos);

    const QueenStageRun b = queenStageRun("shelter", 0.0f, kQueenFrames);
    EXPECT_EQ(a.actors, b.actors);
    EXPECT_EQ(a.script, b.script);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_FALSE(a.crc.empty());
}

TEST(QueenE2E, BoyInTheOpenTurnsToStoneAtTheFirstBall) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's stone death is not built";
    const QueenStageRun a = queenStageRun("open", 600.0f, 300);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    const std::vector<int> balls = queenBallFrames(a.script);
    ASSERT_FALSE(balls.empty()) << a.script;
    int stone = -1;
    for (const auto& [frame, mode] : queenField(a.actors, kQueenBoyRow, "mode"))
        if (mode == "STONEDEAD" && stone < 0) stone = frame;
    ASSERT_GE(stone, 0) << a.actors.substr(a.actors.size() > 3000 ? a.actors.size() - 3000 : 0);
    EXPECT_GT(stone, balls[0]);
    // Struck by the first ball, before a second one comes.
    if (balls.size() > 1) {
        EXPECT_LT(stone, balls[1]);
    }
}

TEST(QueenE2E, BarrierInViewChangesThePicture) {
    const std::string dir = std::string(QR_TEST_TMP) + "/queen_frames_" + std::to_string(getpid());
    const auto shot = [&](const std::string& tag, const std::vector<std::string>& extra) {
        const std::string d = dir + tag;
        std::filesystem::create_directories(d);
        std::vector<std::string> args = {"--dump-frames", d};
        args.insert(args.end(), extra.begin(), extra.end());
        const QueenStageRun r = queenStageRun("shot" + tag, 0.0f, 100, args);
        EXPECT_EQ(r.program.status, 0) << r.program.out;
        Picture p;
        EXPECT_TRUE(readPng(frameName(d, 100), p)) << d;
        std::filesystem::remove_all(d);
        return p;
    };
    const Picture with = shot("a", {});
    const Picture without = shot("b", {"--debug-vars", "debug_disp_mesh=0"});
    ASSERT_EQ(with.w, without.w);
    ASSERT_EQ(with.h, without.h);
    ASSERT_GT(with.w, 0);
    // The barrier stands around the queen, above the boy and the statue in the picture. (The
    // switch hides her cloth meshes too, but they stand inside the barrier's half sphere.)
    int differ = 0;
    for (int y = 0; y < with.h * 58 / 100; y++)
        for (int x = 0; x < with.w; x++) differ += with.at(x, y) != without.at(x, y);
    EXPECT_GT(differ, 1000);
}

} // namespace
