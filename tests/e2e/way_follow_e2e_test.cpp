// Following the way graph in the way test room: the boy south of the wall calls the girl north of
// it. While the room script has the east bridge off she plans inside the ring toward its point
// nearest him (cr=1,1) and stays north of the wall; called again once it is on, she comes
// through the east doorway, her way length to him above the straight distance while the wall lies
// between them and falling as she walks, and on the chain the wooden box gives her a guide of
// three points that is gone at the next way point. Two runs give the same traces.
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rest; hold the call once the bridge is off; rest past the script's frame 600; hold it again.
const char* const kCall = "0 128 128 128 128 120\n"
                          "0x0008 128 128 128 128 300\n"
                          "0 128 128 128 128 230\n"
                          "0x0008 128 128 128 128 500\n"
                          "0 128 128 128 128 400\n";
constexpr int kWayFollowFrames = 1560;

struct Follow {
    int c0 = -1, c1 = -1, c2 = -1, guide = -1, cr = 0, crk = 0;
    float wlen = 0, d = 0;
    bool girl = false;
};

std::map<int, Follow> girlFollow(const std::string& text) {
    std::map<int, Follow> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int frame = 0, label = 0, arr = 0, gs = 0, gs2 = 0, dir = 0;
        unsigned goal = 0;
        Follow f;
        if (std::sscanf(line.c_str(),
                        "%d %d way=%d/%d/%d arr=%d gs=%d,%d dir=%d goal=%u guide=%d cr=%d,%d wlen=%f d=%f",
                        &frame, &label, &f.c0, &f.c1, &f.c2, &arr, &gs, &gs2, &dir, &goal, &f.guide, &f.cr,
                        &f.crk, &f.wlen, &f.d) == 15 &&
            label == LAYOUT_WAY_TEST_ROOM + 3)
            v[frame] = f;
    }
    return v;
}

TEST(WayFollowE2E, CalledAcrossTheWallSheComesThroughTheOpenDoorwayRoundTheBox) {
    const std::string base = std::string(QR_TEST_TMP) + "/way_follow_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string input = base + "_call.txt";
    std::ofstream(input) << kCall;
    std::string way[2], actor[2];
    for (int run = 0; run < 2; run++) {
        const std::string t = base + "_t.txt", a = base + "_a.txt";
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kWayFollowFrames),
                                           "--start-stage", std::to_string(STAGE_WAY_TEST), "--input", input,
                                           "--way-trace", t, "--actor-trace", a});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("way_room: group 2 off"), std::string::npos);
        EXPECT_NE(r.out.find("way_room: group 2 on"), std::string::npos);
        way[run] = fileBytes(t);
        actor[run] = fileBytes(a);
        for (const std::string& f : {t, a}) std::filesystem::remove(f);
    }
    std::filesystem::remove(input);
    EXPECT_EQ(way[0], way[1]);
    EXPECT_EQ(actor[0], actor[1]);
    const auto follow = girlFollow(way[0]);
    const auto pos = positionsOf(actor[0], LAYOUT_WAY_TEST_ROOM + 3);
    ASSERT_FALSE(follow.empty());
    // The first call: a plan inside the ring, cut off from him.
    const auto cut =
        std::find_if(follow.begin(), follow.end(), [](const auto& f) { return f.second.cr == 1; });
    ASSERT_NE(cut, follow.end());
    EXPECT_EQ(cut->second.crk, 1);
    EXPECT_EQ(cut->second.c2, -1);
    // She crosses z 0 only through the east doorway, and does cross it after the second call.
    int crossings = 0;
    for (auto it = pos.begin(); it != pos.end() && std::next(it) != pos.end(); ++it) {
        const float z0 = it->second[2], z1 = std::next(it)->second[2];
        if ((z0 < 0.0f) == (z1 < 0.0f)) continue;
        crossings++;
        EXPECT_GT(it->second[0], 1000.0f) << "frame " << it->first;
        EXPECT_GT(std::next(it)->first, cut->first) << "not while the bridge is off";
    }
    EXPECT_GE(crossings, 1);
    // North of the wall on her second way: the way longer than the straight line, and shrinking.
    std::vector<float> north;
    for (const auto& [frame, f] : follow) {
        if (f.cr || !pos.count(frame) || pos.at(frame)[2] > -50.0f || f.wlen < 0.0f) continue;
        EXPECT_GT(f.wlen, f.d) << "frame " << frame;
        north.push_back(f.wlen);
    }
    ASSERT_GT(north.size(), 10u);
    EXPECT_LT(north.back(), north.front());
    // The box on the chain: a guide of three points, gone at the point it led to or as she leaves
    // the way for the straight line to him (her way lines pause there), and not made again.
    const auto guided =
        std::find_if(follow.begin(), follow.end(), [](const auto& f) { return f.second.guide >= 0; });
    ASSERT_NE(guided, follow.end());
    EXPECT_EQ(guided->second.c1, guided->second.guide + 2) << "three points from the free pool";
    const int replaced = guided->second.c2;
    EXPECT_GE(replaced, 0);
    const auto after = std::find_if(guided, follow.end(), [](const auto& f) { return f.second.guide < 0; });
    ASSERT_NE(after, follow.end());
    const auto next = std::next(after);
    const bool leftTheWay = next == follow.end() || next->first > after->first + 1;
    EXPECT_TRUE(after->second.c0 == replaced || leftTheWay) << "frame " << after->first;
    EXPECT_GT(after->first - guided->first, 10);
    for (auto it = after; it != follow.end(); ++it) EXPECT_LT(it->second.guide, 0) << "frame " << it->first;
}

} // namespace
