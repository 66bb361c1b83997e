// The pair through the collision test room's exits: hand in hand onto exit 1, the room comes up
// again with both on exit 2's floor at z -1900, the hand joined again and the arrival exit quiet;
// let go and left more than 300 away, she is not taken through exit 2: he arrives at z 1900 and
// she stands where her last saved place puts her. Two runs are identical; 25 frames a second too.
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct PairState {
    float bx = 0, bz = 0, gx = 0, gz = 0;
    int bexit = 0, bhand = 0, ghand = 0;
    std::string bmode, gmode;
};

std::map<int, PairState> pairStates(const std::string& trace) {
    std::map<int, PairState> v;
    for (auto& [frame, p] : pairFieldsOf(trace, LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2)) {
        if (p.a.empty() || p.b.empty()) continue;
        PairState s;
        float y = 0;
        std::sscanf(p.a["pos"].c_str(), "%f,%f,%f", &s.bx, &y, &s.bz);
        std::sscanf(p.b["pos"].c_str(), "%f,%f,%f", &s.gx, &y, &s.gz);
        s.bexit = std::stoi(p.a["exit"]);
        s.bhand = std::stoi(p.a["hand"]), s.ghand = std::stoi(p.b["hand"]);
        s.bmode = p.a["mode"], s.gmode = p.b["mode"];
        v[frame] = s;
    }
    return v;
}

// The first frame from `from` on whose pair line shows the boy in `mode` (-1 for none).
int pairExitFirstIn(const std::map<int, PairState>& v, int from, const std::string& mode) {
    for (auto it = v.lower_bound(from); it != v.end(); ++it)
        if (it->second.bmode == mode) return it->first;
    return -1;
}

void pairExitCheckRun(bool pal) {
    const std::string stage = std::to_string(STAGE_COLLIS_TEST);
    const std::string base = std::string(QR_TEST_TMP) + "/pair_exit_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    // Hand in hand onto exit 1; after the switch a short press of the call lets go; she is moved
    // 600 into the room and given time to save her place; he steps onto exit 2.
    std::ofstream(base + ".route") << "stage " << stage << "\nframes 60\n"
                                   << "place boy 0 0 1700\nplace girl 60 0 1700\nhand\nframes 10\n"
                                   << "place boy 0 0 1900\nplace girl 60 0 1880\nframes 5\n"
                                   << "stage " << stage << "\nframes 40\npress 0x0008 2\nframes 20\n"
                                   << "place girl 0 0 -1300\nframes 70\nplace boy 0 0 -1900\nframes 5\n"
                                   << "stage " << stage << "\nframes 40\n";
    std::string traces[2];
    for (int run = 0; run < (pal ? 1 : 2); run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".trace";
        std::vector<std::string> args = {"--headless", "--frames",       "400",           "--start-stage",
                                         stage,        "--route",        base + ".route", "--actor-trace",
                                         trace,        "--script-trace", trace + ".s"};
        if (pal) args.push_back("--pal");
        const ProgramRun r = runProgram(QR_EXE, args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("timed out"), std::string::npos) << r.out;
        traces[run] = fileBytes(trace);
        const std::string script = fileBytes(trace + ".s");
        EXPECT_NE(script.find(" exit 1 " + stage + " 1\n"), std::string::npos) << script;
        EXPECT_NE(script.find(" exit 2 " + stage + " 1\n"), std::string::npos) << script;
        std::filesystem::remove(trace);
        std::filesystem::remove(trace + ".s");
    }
    std::filesystem::remove(base + ".route");
    if (!pal) {
        EXPECT_EQ(traces[0], traces[1]);
    }
    const auto v = pairStates(traces[0]);
    ASSERT_FALSE(v.empty());
    // Two starts after the first: the room came up twice more.
    const int first = pairExitFirstIn(v, 0, "NULL");
    const int again = pairExitFirstIn(v, first + 70, "NULL");
    ASSERT_GT(again, 0);
    const int third = pairExitFirstIn(v, again + 40, "NULL");
    ASSERT_GT(third, again);
    // Both arrive at exit 1's arrival point, on exit 2's floor, which does not fire.
    const PairState& a = v.at(again);
    EXPECT_NEAR(a.bx, 0.0f, 1.0f);
    EXPECT_NEAR(a.bz, -1900.0f, 1.0f);
    EXPECT_NEAR(a.gx, a.bx, 1.0f) << "no escort distance: at the exit point";
    EXPECT_NEAR(a.gz, a.bz, 1.0f);
    bool handAgain = false, onTwo = false;
    for (auto it = v.upper_bound(again); it != v.end() && it->first < third; ++it) {
        handAgain = handAgain || (it->second.bhand == 1 && it->second.ghand == 1);
        onTwo = onTwo || it->second.bexit == 2;
    }
    EXPECT_TRUE(handAgain) << "the boy's start joins the hands again";
    EXPECT_TRUE(onTwo);
    // Through exit 2 alone: he at z 1900, she where she was left.
    const PairState& t = v.at(third);
    EXPECT_NEAR(t.bz, 1900.0f, 1.0f);
    EXPECT_NEAR(t.gx, 0.0f, 1.0f);
    EXPECT_NEAR(t.gz, -1300.0f, 2.0f) << "her last saved place, not his arrival";
    EXPECT_EQ(t.ghand, 0);
}

TEST(PairExitE2e, HandInHandThroughExitOneAndAloneThroughExitTwo) {
    pairExitCheckRun(false);
}

TEST(PairExitE2e, HandInHandThroughExitOneAndAloneThroughExitTwoAt25) {
    pairExitCheckRun(true);
}

} // namespace
