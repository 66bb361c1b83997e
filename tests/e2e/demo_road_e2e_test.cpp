// The demonstration's whole road from the program (first edition, tests/e2e/road/chain.route):
// boot, the title, the chain's stages 93 to 99, the end movie and the title that ends the program;
// the flags, the exits after their idols, the generators' calls, the jail's way groups, the
// girl's walk along the windmill's way, the gate's scene with the queen's figure and its
// animations, the gate's voice; two runs and a run without raster workers alike.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"
#include "support/wav_measure.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kDemoRoadRoute = std::string(QR_SOURCE_ROOT) + "/tests/e2e/road/chain.route";

// The gate's queen figure (its scene object), and the boy and the girl the road carries there.
constexpr int kDemoRoadQueenRow = 2981, kDemoRoadBoyRow = 2790, kDemoRoadGirlRow = 2823;

struct DemoRoadRun {
    ProgramRun program;
    std::string trace, wav, crc, actors, ways;
};

// The road with the script trace, and the WAV, --stats and the actor and way traces or the frame
// checksums.
DemoRoadRun demoRoadRun(const std::string& tag, bool picture, std::vector<std::string> extra = {}) {
    const std::string base = std::string(QR_TEST_TMP) + "/demo_road_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string trace = base + ".trace", wav = base + ".wav", crc = base + ".crc",
                      actors = base + ".act", ways = base + ".way";
    std::vector<std::string> args = {"--headless", "--route", kDemoRoadRoute, "--script-trace", trace};
    for (const std::string& a : picture ? std::vector<std::string>{"--frame-crc", crc}
                                        : std::vector<std::string>{"--wav", wav, "--stats", "--actor-trace",
                                                                   actors, "--way-trace", ways})
        args.push_back(a);
    for (std::string& a : extra) args.push_back(std::move(a));
    DemoRoadRun r;
    r.program = runProgram(QR_EXE, args);
    r.trace = fileBytes(trace);
    r.wav = fileBytes(wav);
    r.crc = fileBytes(crc);
    r.actors = fileBytes(actors);
    r.ways = fileBytes(ways);
    for (const std::string& f : {trace, wav, crc, actors, ways}) std::filesystem::remove(f);
    return r;
}

std::vector<int> demoRoadFrames(const std::vector<TraceLine>& lines, const std::string& text) {
    std::vector<int> v;
    for (const TraceLine& l : lines)
        if (l.text == text) v.push_back(l.frame);
    return v;
}

TEST(DemoRoadE2E, TheRoadRunsFromTheTitleThroughTheChainAndTheEndMovieToTheProgramsEnd) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain past its title is its own";
    const DemoRoadRun r = demoRoadRun("road", false);
    const std::vector<TraceLine> lines = traceLines(r.trace);
    ASSERT_EQ(r.program.status, 0) << r.program.out.substr(0, 3000);
    std::vector<int> stages;
    for (const TraceLine& l : lines)
        if (l.text.rfind("stage ", 0) == 0) stages.push_back(std::stoi(l.text.substr(6)));
    const std::vector<int> road = {STAGE_E3_TITLE,       STAGE_E3_INST1, STAGE_E3_ST13B, STAGE_E3_ST13D,
                                   STAGE_E3_ST13C,       STAGE_E3_ST01B, STAGE_E3_ST09A, STAGE_E3_ST04A,
                                   STAGE_DEMO_END_MOVIE, STAGE_E3_TITLE};
    EXPECT_EQ(stages, road) << r.trace;
    for (int f = GFLAG_E3_GAMESTART; f < GFLAG_E3_GAMESTART + 9; f++)
        EXPECT_EQ(demoRoadFrames(lines, "flag " + std::to_string(f) + " 1").size(), 1u) << f;
    // The jail's exit after its idol, the windmill's after its own.
    const std::vector<int> idol = demoRoadFrames(lines, "flag 29 1"),
                           jailExit =
                               demoRoadFrames(lines, "exit 2 " + std::to_string(STAGE_E3_ST01B) + " 1"),
                           windmill =
                               demoRoadFrames(lines, "flag " + std::to_string(GFLAG_E3_ST09A_SEKIZO) + " 1"),
                           gateExit =
                               demoRoadFrames(lines, "exit 2 " + std::to_string(STAGE_E3_ST04A) + " 1");
    ASSERT_EQ(idol.size(), 1u);
    ASSERT_EQ(jailExit.size(), 1u);
    ASSERT_EQ(windmill.size(), 1u);
    ASSERT_EQ(gateExit.size(), 1u);
    EXPECT_GT(jailExit[0], idol[0]);
    EXPECT_GT(gateExit[0], windmill[0]);
    EXPECT_EQ(demoRoadFrames(lines, "gen 2825 call").size(), 4u);
    EXPECT_EQ(demoRoadFrames(lines, "gen 2826 call").size(), 3u);
    // The jail's way graph holds its groups 0 to 9: 7 and 9 (beside and under the cage) switched
    // off by its scripts, 2 (behind the idol's gate) switched on.
    const std::vector<int> jail = demoRoadFrames(lines, "stage " + std::to_string(STAGE_E3_ST13C));
    ASSERT_EQ(jail.size(), 1u);
    std::vector<int> jailGroups;
    for (const TraceLine& l : traceLines(r.ways))
        if (l.frame >= jail[0] - 1 && l.frame <= jail[0] && l.text.rfind("wg ", 0) == 0)
            jailGroups.push_back(std::stoi(l.text.substr(3)));
    EXPECT_EQ(jailGroups, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << r.ways.substr(0, 2000);
    for (const char* way : {"way 7 0", "way 9 0", "way 2 1"})
        EXPECT_EQ(demoRoadFrames(lines, way).size(), 1u) << way;
    // The windmill's way group from the idol: after it the girl turns toward it (her way line
    // names its two points), then runs and walks it, seeing its far point, to within 100 of its
    // goal before her walk ends.
    const std::vector<int> wayOn = demoRoadFrames(lines, "start 2949 actE3St09aGirlWay"),
                           wayOff = demoRoadFrames(lines, "end 2949 actE3St09aGirlWay");
    ASSERT_EQ(wayOn.size(), 1u);
    ASSERT_EQ(wayOff.size(), 1u);
    const std::string girlLabel = std::to_string(kDemoRoadGirlRow);
    int wayLines = 0, farSeen = -1;
    for (const TraceLine& l : traceLines(r.ways)) {
        if (l.frame < wayOn[0] || l.frame >= wayOff[0]) continue;
        if (l.text.rfind(girlLabel + " way=0/1/", 0) == 0) wayLines++;
        if (farSeen < 0 && l.text.rfind(girlLabel + " vis=1 ", 0) == 0) farSeen = l.frame;
    }
    EXPECT_GE(wayLines, 1);
    EXPECT_GT(farSeen, wayOn[0]);
    const std::map<int, PairFields> windmillPair = pairFieldsOf(r.actors, kDemoRoadGirlRow, kDemoRoadBoyRow);
    int turned = -1, moved = -1;
    for (const auto& [f, fr] : windmillPair) {
        if (f < wayOn[0] || f >= wayOff[0] || !fr.a.count("mode")) continue;
        if (turned < 0 && fr.a.at("mode") == "TURN") turned = f;
        if (turned >= 0 && moved < 0 && (fr.a.at("mode") == "RUN" || fr.a.at("mode") == "WALK")) moved = f;
    }
    ASSERT_GE(turned, 0);
    ASSERT_GT(moved, turned);
    const auto girlWay = positionsOf(r.actors, kDemoRoadGirlRow);
    ASSERT_TRUE(girlWay.count(wayOn[0]) && girlWay.count(wayOff[0] - 1));
    EXPECT_LT(girlWay.at(wayOn[0])[2], 1600.0f);
    EXPECT_NEAR(girlWay.at(wayOff[0] - 1)[0], -1410.0f, 20.0f);
    EXPECT_GT(girlWay.at(wayOff[0] - 1)[2], 1950.0f - 100.0f - 20.0f);
    // The gate's scene: the queen's figure switched on and posed by the stream motion as its third
    // actor, in line beside the boy and the girl; the scene's chain 536 to 543 (60 frames each on
    // the sample) played to its ends before the queen's face (375).
    const std::vector<int> queenOn =
                               demoRoadFrames(lines, "active " + std::to_string(kDemoRoadQueenRow) + " 1"),
                           scene = demoRoadFrames(lines, "anim 536 1 0"),
                           face = demoRoadFrames(lines, "anim 375 1 0");
    ASSERT_EQ(queenOn.size(), 1u);
    ASSERT_EQ(scene.size(), 1u);
    ASSERT_EQ(face.size(), 1u);
    EXPECT_GE(face[0] - scene[0], 8 * 60);
    const auto queen = positionsOf(r.actors, kDemoRoadQueenRow), boy = positionsOf(r.actors, kDemoRoadBoyRow),
               girl = positionsOf(r.actors, kDemoRoadGirlRow);
    ASSERT_TRUE(queen.count(queenOn[0] - 1) && queen.count(face[0]) && boy.count(face[0]) &&
                girl.count(face[0]));
    const float step = girl.at(face[0])[0] - boy.at(face[0])[0];
    EXPECT_GT(step, 1.0f);
    EXPECT_NEAR(queen.at(face[0])[0] - girl.at(face[0])[0], step, 0.5f);
    EXPECT_NEAR(queen.at(face[0])[2], girl.at(face[0])[2], 0.5f);
    EXPECT_GT(std::abs(queen.at(queenOn[0] - 1)[2] - queen.at(face[0])[2]), 100.0f);
    // The end movie, then the title ends the program, well inside the 240-second time-out.
    const size_t movie = r.program.out.find("open movie file movie/e3_end.vjx"),
                 end = r.program.out.find("demo end !!!!!!!!!!!!!!!!!!");
    ASSERT_NE(movie, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(movie, end);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.back().frame, 240 * 30);
    // The gate's voice (its 3-s tone of 523 Hz) is heard: some half second carries it well above
    // a neighbouring frequency.
    const std::vector<int16_t> lr = wavSamples(r.wav);
    double best = -200.0, beside = -200.0;
    for (size_t at = 0; 2 * (at + 24000) <= lr.size(); at += 24000) {
        const double tone = wavToneDb(lr, at, at + 24000, 523.0);
        if (tone > best) best = tone, beside = wavToneDb(lr, at, at + 24000, 611.0);
    }
    EXPECT_GT(best, -30.0);
    EXPECT_GT(best - beside, 30.0);
}

TEST(DemoRoadE2E, TwoRunsAndARunWithoutRasterWorkersGiveTheSamePicturesAndTraces) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain past its title is its own";
    const DemoRoadRun a = demoRoadRun("crc_a", true), b = demoRoadRun("crc_b", true),
                      c = demoRoadRun("crc_c", true, {"--raster-workers", "0"});
    ASSERT_EQ(a.program.status, 0) << a.program.out.substr(0, 2000);
    ASSERT_FALSE(a.crc.empty());
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.program.out, b.program.out);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_EQ(c.program.status, 0);
    EXPECT_EQ(a.crc, c.crc);
}

} // namespace
