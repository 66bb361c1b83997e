// Hand in hand in the collision test room: the girl stands; the boy walks up beside her and holds
// the call button: her mailbox holds the connect and the next frame she is in HAND with the hand
// flag on both lines; he walks on, then runs: she keeps within 150 of him and the hand is never
// released; a short press of the call button lets go, she stands and stays released. Two runs,
// identical traces.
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
#include <sstream>
#include <string>
#include <vector>

namespace {

struct HandLine {
    std::string mode, mbox, hd;
    int hand = -1;
    float x = 0, y = 0, z = 0;
    bool holds(const std::string& mail) const {
        std::stringstream s(mbox);
        std::string m;
        while (std::getline(s, m, ','))
            if (m == mail) return true;
        return false;
    }
};
struct HandFrame {
    HandLine boy, girl;
    bool both = false;
};

std::map<int, HandFrame> pairLines(const std::string& trace) {
    std::map<int, HandFrame> v;
    for (auto& [frame, p] : pairFieldsOf(trace, LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2)) {
        HandFrame& fr = v[frame];
        for (const bool isBoy : {true, false}) {
            Fields& f = isBoy ? p.a : p.b;
            if (f.empty()) continue;
            HandLine l;
            l.mode = f["mode"], l.mbox = f["mbox"], l.hd = f["hd"];
            l.hand = f.count("hand") ? std::stoi(f["hand"]) : -1;
            std::sscanf(f["pos"].c_str(), "%f,%f,%f", &l.x, &l.y, &l.z);
            (isBoy ? fr.boy : fr.girl) = l;
        }
        fr.both = !fr.boy.mode.empty() && !fr.girl.mode.empty();
    }
    return v;
}

// Rest; walk -z and a little +x, then straight -z to stop beside her; hold the call; walk on,
// then run -z, short of the room's far exit; rest; a short press of the call; rest. The later
// edition walks and runs faster: its straight walk and its run are shorter.
constexpr int kStraight = kLater ? 268 : 330, kWalkOn = kLater ? 130 : 100, kRun = kLater ? 70 : 100;
constexpr int kHandCallFrom = 40 + 50 + kStraight + 15, kMoveFrom = kHandCallFrom + 25,
              kMoveTo = kMoveFrom + kWalkOn + kRun, kHandPressFrom = kMoveTo + 20,
              kHandFrames = kHandPressFrom + 63;

std::string handInput() {
    return "0 128 128 128 128 40\n"
           "0 128 128 100 20 50\n"
           "0 128 128 128 20 " +
           std::to_string(kStraight) +
           "\n"
           "0 128 128 128 128 15\n"
           "0x0008 128 128 128 128 20\n"
           "0 128 128 128 128 5\n"
           "0 128 128 128 40 " +
           std::to_string(kWalkOn) +
           "\n"
           "0 128 128 128 0 " +
           std::to_string(kRun) +
           "\n"
           "0 128 128 128 128 20\n"
           "0x0008 128 128 128 128 3\n"
           "0 128 128 128 128 60\n";
}

TEST(HandE2E, TheBoyTakesHerHandPullsHerAlongAndLetsGo) {
    const std::string trace = runTwiceWithActorTrace("hand_e2e", STAGE_COLLIS_TEST, handInput(), kHandFrames);
    const std::map<int, HandFrame> v = pairLines(trace);
    ASSERT_GT(v.size(), size_t(kHandFrames - 10));

    // She stands until the call; the frame after the connect arrives she holds his hand.
    int connect = -1;
    for (const auto& [f, fr] : v) {
        if (!fr.both) continue;
        if (connect < 0 && fr.girl.holds("HAND_CONNECT")) connect = f;
        if (connect < 0 && f > 1) { // after her first frame
            EXPECT_EQ(fr.girl.mode, "STAND") << f;
            EXPECT_EQ(fr.girl.hand, 0) << f;
            EXPECT_EQ(fr.girl.hd, "-") << f;
        }
    }
    ASSERT_GE(connect, kHandCallFrom);
    ASSERT_LT(connect, kMoveFrom);
    const HandFrame& next = v.at(connect + 1);
    EXPECT_EQ(next.girl.mode, "HAND");
    EXPECT_EQ(next.girl.hand, 1);
    EXPECT_EQ(next.boy.hand, 1);

    // Walking and running she follows, within 150, never three far frames in a row.
    int far = 0, moved = 0;
    for (int f = connect + 1; f < kHandPressFrom; f++) {
        const HandFrame& fr = v.at(f);
        EXPECT_EQ(fr.girl.mode, "HAND") << f;
        EXPECT_EQ(fr.girl.hand, 1) << f;
        EXPECT_EQ(fr.boy.hand, 1) << f;
        const float dx = fr.girl.x - fr.boy.x, dy = fr.girl.y - fr.boy.y, dz = fr.girl.z - fr.boy.z;
        EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 150.0f) << f;
        const float hd = std::stof(fr.girl.hd);
        far = hd > 135.0f ? far + 1 : 0;
        EXPECT_LT(far, 3) << f;
        if (f >= kMoveFrom && f < kMoveTo) moved += fr.boy.mode == "RUN";
    }
    EXPECT_GT(moved, 50);
    const HandFrame& there = v.at(kHandPressFrom - 1);
    EXPECT_LT(there.girl.z, v.at(connect).girl.z - 800.0f) << there.girl.z; // pulled along -z

    // The short press lets go: she stands, hand 0, and stays so.
    int released = -1;
    for (int f = kHandPressFrom; f < kHandFrames && released < 0; f++)
        if (v.count(f) && v.at(f).girl.hand == 0) released = f;
    ASSERT_GE(released, kHandPressFrom);
    EXPECT_LT(released, kHandPressFrom + 5);
    for (int f = released + 1; f < kHandFrames; f++) {
        if (!v.count(f)) continue;
        EXPECT_EQ(v.at(f).girl.mode, "STAND") << f;
        EXPECT_EQ(v.at(f).girl.hand, 0) << f;
        EXPECT_EQ(v.at(f).boy.hand, 0) << f;
        EXPECT_EQ(v.at(f).girl.hd, "-") << f;
    }
}

} // namespace
