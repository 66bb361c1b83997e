// The girl called from across the collision test room: after his walk-in the boy holds the call
// button with her about 1,400 away; her brain is attracted to him, the level rises by 0.1 every
// 10 frames, she walks at 0.2 and runs at 0.4 and stops within 200 of him; he steps closer with
// the button held and she takes his hand within 110, which clears her interest; he pulls her
// along, lets go with a short press and walks away: she stays and looks until she is done with
// him. At 30 frames a second twice (identical traces) and once at 25.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

struct GirlCallLine {
    std::string mode, brain, tgt, att;
    int hand = -1;
    float lvl = -1, x = 0, z = 0;
};
struct GirlCallFrame {
    GirlCallLine boy, girl;
};

std::map<int, GirlCallFrame> girlCallLines(const std::string& trace) {
    std::map<int, GirlCallFrame> v;
    for (auto& [frame, p] : pairFieldsOf(trace, LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2)) {
        GirlCallFrame& fr = v[frame];
        for (const bool isBoy : {true, false}) {
            Fields& f = isBoy ? p.a : p.b;
            if (f.empty()) continue;
            GirlCallLine l;
            l.mode = f["mode"], l.brain = f["brain"], l.tgt = f["tgt"], l.att = f["att"];
            l.hand = f.count("hand") ? std::stoi(f["hand"]) : -1;
            if (f.count("lvl")) l.lvl = std::stof(f["lvl"]);
            float y = 0;
            std::sscanf(f["pos"].c_str(), "%f,%f,%f", &l.x, &y, &l.z);
            (isBoy ? fr.boy : fr.girl) = l;
        }
    }
    return v;
}

float girlCallApart(const GirlCallFrame& f) {
    return std::hypot(f.boy.x - f.girl.x, f.boy.z - f.girl.z);
}

// Rest through his walk-in; hold the call; walk toward her with it held, then stand holding it;
// walk sideways pulling her; a short press; walk on; the run ends while he walks away.
constexpr int kCallFrom = 40, kStepFrom = kCallFrom + 250, kPullFrom = kStepFrom + 28 + 20,
              kPressFrom = kPullFrom + 200, kAwayFrom = kPressFrom + 8, kFrames = kAwayFrom + 130;
const char* const kGirlCallInput = "0 128 128 128 128 40\n"
                                   "0x0008 128 128 128 128 250\n"
                                   "0x0008 128 128 128 40 28\n"
                                   "0x0008 128 128 128 128 20\n"
                                   "0 128 128 20 128 200\n"
                                   "0x0008 128 128 128 128 3\n"
                                   "0 128 128 128 128 5\n"
                                   "0 128 128 20 128 130\n";

std::string girlCallPalRun() {
    const std::string base = std::string(QR_TEST_TMP) + "/girl_call_pal_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    std::ofstream(base + ".txt") << kGirlCallInput;
    const std::string trace = base + ".trace";
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--pal", "--frames", std::to_string(kFrames),
                                       "--start-stage", std::to_string(STAGE_COLLIS_TEST), "--input",
                                       base + ".txt", "--actor-trace", trace});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string t = fileBytes(trace);
    std::filesystem::remove(trace);
    std::filesystem::remove(base + ".txt");
    return t;
}

void girlCallChecks(const std::map<int, GirlCallFrame>& v) {
    const std::string boy = std::to_string(LAYOUT_COLLIS_TEST_ROOM + 1);
    ASSERT_TRUE(v.count(kCallFrom));
    const GirlCallFrame& start = v.at(kCallFrom);
    EXPECT_GT(girlCallApart(start), 1300.0f);
    EXPECT_EQ(start.girl.brain, "ATTRACT");
    EXPECT_EQ(start.girl.tgt, boy);

    // The call: 0.2 and 0.4 twenty frames apart; she walks, then runs, and stops within 200.
    int at2 = -1, at4 = -1, walked = -1, ran = -1, stopped = -1, approached = 0;
    for (int f = kCallFrom; f < kStepFrom; f++) {
        const GirlCallLine& g = v.at(f).girl;
        if (at2 < 0 && g.lvl >= 0.2f - 1e-3f) at2 = f;
        if (at4 < 0 && g.lvl >= 0.4f - 1e-3f) at4 = f;
        if (walked < 0 && g.mode == "WALK") walked = f;
        if (ran < 0 && g.mode == "RUN") ran = f;
        approached += g.att == "APPROACH";
        if (ran >= 0 && stopped < 0 && (g.att == "GOAL" || g.att == "ATTRLOOK")) stopped = f;
    }
    ASSERT_GE(at2, kCallFrom);
    EXPECT_NEAR(at4 - at2, 20, 1);
    EXPECT_GE(walked, at2);
    EXPECT_GE(ran, at4);
    EXPECT_GT(approached, 30);
    ASSERT_GT(stopped, ran);
    EXPECT_LT(girlCallApart(v.at(stopped)), 200.0f);

    // He steps closer: she takes his hand within 110 and her interest in him is cleared.
    int connect = -1;
    for (int f = kStepFrom; f < kPullFrom && connect < 0; f++)
        if (v.at(f).girl.hand == 1) connect = f;
    ASSERT_GT(connect, kStepFrom);
    EXPECT_LT(girlCallApart(v.at(connect - 1)), 110.0f);
    EXPECT_EQ(v.at(connect).girl.mode, "HAND");
    EXPECT_FLOAT_EQ(v.at(connect).girl.lvl, 0.0f);

    // Pulled along sideways with the hand held.
    for (int f = connect; f < kPressFrom; f++) EXPECT_EQ(v.at(f).girl.hand, 1) << f;
    EXPECT_GT(v.at(kPressFrom - 1).girl.x, v.at(connect).girl.x + 300.0f);

    // Let go: she stays where she was let go and looks until she is done with him.
    int released = -1;
    for (int f = kPressFrom; f < kAwayFrom && released < 0; f++)
        if (v.at(f).girl.hand == 0) released = f;
    ASSERT_GE(released, kPressFrom);
    const GirlCallLine& there = v.at(released + 2).girl;
    bool finished = false;
    for (int f = released + 2; f < kFrames; f++) {
        const GirlCallLine& g = v.at(f).girl;
        EXPECT_EQ(g.mode, "STAND") << f;
        EXPECT_LT(std::hypot(g.x - there.x, g.z - there.z), 20.0f) << f;
        EXPECT_LE(g.lvl, 0.2f + 1e-3f) << f;
        finished = finished || g.att == "FINISH";
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(girlCallApart(v.at(kFrames - 1)), 400.0f);
}

TEST(GirlBrainE2E, CalledSheComesTakesHisHandAndStaysWhenLetGo) {
    const std::map<int, GirlCallFrame> v =
        girlCallLines(runTwiceWithActorTrace("girl_call", STAGE_COLLIS_TEST, kGirlCallInput, kFrames));
    ASSERT_GT(v.size(), size_t(kFrames - 10));
    girlCallChecks(v);
    SCOPED_TRACE("25 frames a second");
    const std::map<int, GirlCallFrame> p = girlCallLines(girlCallPalRun());
    ASSERT_GT(p.size(), size_t(kFrames - 10));
    girlCallChecks(p);
}

} // namespace
