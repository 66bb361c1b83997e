// Pulling the girl up the collision test room's 100-high ledge: placed beside her on the floor, the
// boy takes her hand and leads her to the ledge's west face, lets go, climbs onto the ledge, walks
// on and turns back toward the edge with the call button held. Within 60 of the edge he gets ready
// to pull, her brain switches to the pull-up and walks her to the pull point, she gets ready, he
// pulls and she is pulled, and both end standing on the ledge, 100 higher than on the floor, hand
// in hand. At 30 frames a second twice (identical traces) and once at 25.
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
#include <vector>

namespace {

struct Actor {
    std::string mode, win, brain;
    int mot = -1, hand = -1;
    float x = 0, y = 0, z = 0;
};
struct PullupFrame {
    Actor boy, girl;
};

std::map<int, PullupFrame> pullupLines(const std::string& trace) {
    std::map<int, PullupFrame> v;
    for (auto& [frame, p] : pairFieldsOf(trace, LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2)) {
        PullupFrame& fr = v[frame];
        for (const bool isBoy : {true, false}) {
            Fields& f = isBoy ? p.a : p.b;
            if (f.empty()) continue;
            Actor& a = isBoy ? fr.boy : fr.girl;
            a.mode = f["mode"], a.win = f["win"], a.brain = f["brain"];
            a.mot = f.count("mot") ? std::stoi(f["mot"]) : -1;
            a.hand = f.count("hand") ? std::stoi(f["hand"]) : -1;
            std::sscanf(f["pos"].c_str(), "%f,%f,%f", &a.x, &a.y, &a.z);
        }
    }
    return v;
}

// The ledge's west face and its height (world y points down).
constexpr float kFaceX = 1200.0f, kPullupLedge = 100.0f;
constexpr int kPullupFrames = 520;

// Placed 60 apart on the floor west of the face, the hand taken.
std::string pullupRoute() {
    return "stage " + std::to_string(STAGE_COLLIS_TEST) +
           "\n"
           "frames 5\n"
           "place boy 800 0 -150\n"
           "place girl 740 0 -150\n"
           "frames 5\n"
           "hand\n";
}

// Rest; walk +x hand in hand into the face; a short press of the call lets go; walk into the face
// and press the climb button; rest on the ledge; walk on +x; rest; walk back -x with the call
// held, the stick let go soon after he is within the edge's reach; the call held on; rest.
const char* const kPullupInput = "0 128 128 128 128 30\n"
                                 "0 128 128 20 128 110\n"
                                 "0 128 128 128 128 15\n"
                                 "0x0008 128 128 128 128 3\n"
                                 "0 128 128 128 128 15\n"
                                 "0 128 128 64 128 20\n"
                                 "0x0010 128 128 64 128 1\n"
                                 "0 128 128 64 128 10\n"
                                 "0 128 128 128 128 60\n"
                                 "0 128 128 64 128 40\n"
                                 "0 128 128 128 128 10\n"
                                 "0x0008 128 128 192 128 45\n"
                                 "0x0008 128 128 128 128 150\n"
                                 "0 128 128 128 128 30\n";

// The first frame from `from` on whose line `pick` holds, or -1.
template <typename F> int pullupFirstFrame(const std::map<int, PullupFrame>& v, int from, F pick) {
    for (auto it = v.lower_bound(from); it != v.end(); ++it)
        if (pick(it->second)) return it->first;
    return -1;
}

void pullupChecks(const std::map<int, PullupFrame>& v) {
    ASSERT_GT(v.size(), size_t(kPullupFrames - 10));
    // He takes her hand and leads her to the foot of the face.
    const int held =
        pullupFirstFrame(v, 0, [](const PullupFrame& f) { return f.girl.mode == "HAND" && f.boy.hand == 1; });
    ASSERT_GE(held, 0);
    const int free = pullupFirstFrame(v, held, [](const PullupFrame& f) { return f.girl.hand == 0; });
    ASSERT_GT(free, held);
    const PullupFrame& atFace = v.at(free);
    EXPECT_GT(atFace.girl.x, kFaceX - 150.0f);
    EXPECT_GT(atFace.girl.x, v.at(held).girl.x + 300.0f);
    const float floorY = atFace.girl.y;
    // He climbs the ledge.
    const int climb =
        pullupFirstFrame(v, free, [](const PullupFrame& f) { return f.boy.win == "MOT_CLIMB100"; });
    ASSERT_GT(climb, free);
    EXPECT_EQ(v.at(climb).boy.mode, "CLIMB");
    // Walking back with the call held, within 60 of the edge he gets ready; her brain pulls her up.
    const int ready =
        pullupFirstFrame(v, climb, [](const PullupFrame& f) { return f.boy.mode == "PULLUP_READY"; });
    ASSERT_GT(ready, climb);
    EXPECT_EQ(v.at(ready).boy.win, "PULLUP_READY_ENTER");
    EXPECT_LT(v.at(ready - 1).boy.x - kFaceX, 60.0f + 10.0f); // the step of the frame he entered
    EXPECT_NEAR(v.at(ready).boy.y, floorY - kPullupLedge, 2.0f);
    const int brain =
        pullupFirstFrame(v, ready, [](const PullupFrame& f) { return f.girl.brain == "PULLEDUP"; });
    ASSERT_GE(brain, ready);
    EXPECT_LE(brain, ready + 2);
    const int pulled =
        pullupFirstFrame(v, brain, [](const PullupFrame& f) { return f.girl.mode == "PULLED_READY"; });
    ASSERT_GT(pulled, brain);
    EXPECT_EQ(v.at(pulled).girl.win, "PULLED_READY_ENTER");
    EXPECT_LT(std::fabs(v.at(pulled).girl.x - kFaceX), 100.0f);
    for (int f = ready; f < pulled; f++) EXPECT_EQ(v.at(f).boy.mode, "PULLUP_READY") << f;
    // He pulls, she is pulled, the same frame or the next.
    const int go =
        pullupFirstFrame(v, pulled, [](const PullupFrame& f) { return f.boy.mode == "PULLUP_GO"; });
    ASSERT_GT(go, pulled);
    EXPECT_EQ(v.at(go).boy.win, "PULLUP_GO_ENTER");
    const int goG = pullupFirstFrame(v, go, [](const PullupFrame& f) { return f.girl.mode == "PULLED_GO"; });
    ASSERT_GE(goG, go);
    EXPECT_LE(goG, go + 1);
    EXPECT_EQ(v.at(goG).girl.win, "PULLED_GO_ENTER");
    // Both end on the ledge, 100 higher, hand in hand, and stay so.
    const int done = pullupFirstFrame(v, goG, [](const PullupFrame& f) { return f.girl.mode == "HAND"; });
    ASSERT_GT(done, goG);
    for (int f = done + 5; f < kPullupFrames; f++) {
        const PullupFrame& fr = v.at(f);
        EXPECT_EQ(fr.boy.mode, "STAND") << f;
        EXPECT_EQ(fr.girl.mode, "HAND") << f;
        EXPECT_EQ(fr.boy.hand, 1) << f;
        EXPECT_EQ(fr.girl.hand, 1) << f;
        EXPECT_GT(fr.boy.x, kFaceX) << f;
        EXPECT_GT(fr.girl.x, kFaceX) << f;
        EXPECT_NEAR(fr.boy.y, floorY - kPullupLedge, 1.0f) << f;
        EXPECT_NEAR(fr.girl.y, floorY - kPullupLedge, 1.0f) << f;
    }
}

std::vector<std::string> routeOptions(bool pal) {
    const std::string path = std::string(QR_TEST_TMP) + "/pullup_route_" + std::to_string(getpid()) + ".txt";
    std::filesystem::create_directories(QR_TEST_TMP);
    std::ofstream(path) << pullupRoute();
    std::vector<std::string> v = {"--route", path};
    if (pal) v.push_back("--pal");
    return v;
}

TEST(PullupE2E, HeClimbsTheLedgeAndPullsHerUpHandInHand) {
    const std::vector<std::string> at30 = routeOptions(false), at25 = routeOptions(true);
    pullupChecks(
        pullupLines(runWithActorTrace("pullup", STAGE_COLLIS_TEST, kPullupInput, kPullupFrames, at30, 2)));
    {
        SCOPED_TRACE("25 frames a second");
        pullupChecks(pullupLines(
            runWithActorTrace("pullup_pal", STAGE_COLLIS_TEST, kPullupInput, kPullupFrames, at25, 1)));
    }
    std::filesystem::remove(at30[1]);
}

} // namespace
