// The way test room with --way-trace: the graph built at bring-up lists groups 0-4 in sheet
// order, the east bridge joins a point of the chain and one of the ring (both escape points), the
// west bridge is joined but inactive, the closed bridge row is a ring; the boy runs north to the
// wall and east along it, short of the doorway: his nearest point is the ring point behind the
// wall, his visible one on his side, and his next group toward the girl's is the east bridge
// until the room script switches it off. Two runs give the same traces, and a run without the way trace the
// same pictures.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rest, run north into the wall, run east along it (pushing a little north) for the same time
// at the edition's frame rate (the later edition starts at 25 frames a second), rest.
const std::string kWayInput = std::string("0 128 128 128 128 40\n"
                                          "0 128 128 128 0 150\n"
                                          "0 128 128 0 90 ") +
                              (kLater ? "146" : "175") + "\n0 128 128 128 128 30\n";

struct Group {
    int begin = -1, end = -1, n = 0, close = 0, bridge = 0, con0 = -1, con1 = -1, active = 0;
};
struct Point {
    int g = -1, nige = 0;
    float x = 0, y = 0, z = 0;
};
struct Seen {
    int vis = -1, near = -1, next = -1;
};

struct WayTrace {
    std::vector<int> order; // group ids as listed
    std::map<int, Group> groups;
    std::map<int, Point> points;
    std::map<int, Seen> boy, girl; // by frame
};

WayTrace wayParse(const std::string& text) {
    WayTrace t;
    std::istringstream in(text);
    std::string line;
    const int boy = LAYOUT_WAY_TEST_ROOM + 2, girl = LAYOUT_WAY_TEST_ROOM + 3;
    while (std::getline(in, line)) {
        int frame = 0, id = 0;
        Group g;
        Point p;
        Seen s;
        if (std::sscanf(line.c_str(), "%d wg %d begin=%d end=%d n=%d close=%d bridge=%d con=%d,%d active=%d",
                        &frame, &id, &g.begin, &g.end, &g.n, &g.close, &g.bridge, &g.con0, &g.con1,
                        &g.active) == 10) {
            t.order.push_back(id);
            t.groups[id] = g;
        } else if (std::sscanf(line.c_str(), "%d wp %d g=%d pos=%f,%f,%f range=%*f nige=%d", &frame, &id,
                               &p.g, &p.x, &p.y, &p.z, &p.nige) == 7) {
            t.points[id] = p;
        } else if (std::sscanf(line.c_str(), "%d %d vis=%d near=%d next=%d", &frame, &id, &s.vis, &s.near,
                               &s.next) == 5) {
            if (id == boy) t.boy[frame] = s;
            if (id == girl) t.girl[frame] = s;
        }
    }
    return t;
}

TEST(WayE2E, TheBoysWayPointsBesideTheWallAndHisWayToTheGirl) {
    const std::string base = std::string(QR_TEST_TMP) + "/way_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string input = base + "_way.txt";
    std::ofstream(input) << kWayInput;
    // Two runs with the trace, a third without it: the trace changes nothing the game does.
    std::string way[2], actor[3], sums[3];
    for (int run = 0; run < 3; run++) {
        const std::string t = base + "_t.txt", a = base + "_a.txt", crc = base + "_crc.txt";
        std::vector<std::string> args = {"--headless", "--frames", "400", "--start-stage",
                                         std::to_string(STAGE_WAY_TEST)};
        args.insert(args.end(), {"--input", input, "--actor-trace", a, "--frame-crc", crc});
        if (run < 2) args.insert(args.end(), {"--way-trace", t});
        ProgramRun r = runProgram(QR_EXE, args);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("way_room: groups 5 points 20"), std::string::npos) << r.out;
        if (run < 2) way[run] = fileBytes(t);
        actor[run] = fileBytes(a);
        sums[run] = fileBytes(crc);
        for (const std::string& f : {t, a, crc}) std::filesystem::remove(f);
    }
    std::filesystem::remove(input);
    EXPECT_EQ(way[0], way[1]);
    for (int run = 1; run < 3; run++) {
        EXPECT_EQ(actor[0], actor[run]) << run;
        EXPECT_EQ(sums[0], sums[run]) << run;
    }
    EXPECT_FALSE(sums[0].empty());
    const WayTrace t = wayParse(way[0]);

    // Bring-up: groups 0-4 in sheet order.
    EXPECT_EQ(t.order, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(t.groups.size(), 5u);
    EXPECT_EQ(t.points.size(), 20u);
    const Group& east = t.groups.at(2);
    EXPECT_EQ(east.bridge, 1);
    EXPECT_EQ(east.active, 1);
    ASSERT_TRUE(t.points.count(east.con0) && t.points.count(east.con1));
    EXPECT_EQ(t.points.at(east.con0).g, 0);
    EXPECT_EQ(t.points.at(east.con1).g, 1);
    EXPECT_EQ(t.points.at(east.con0).nige, 1);
    EXPECT_EQ(t.points.at(east.con1).nige, 1);
    const Group& west = t.groups.at(3);
    EXPECT_EQ(west.bridge, 1);
    EXPECT_EQ(west.active, 0);
    EXPECT_GE(west.con0, 0);
    EXPECT_GE(west.con1, 0);
    EXPECT_EQ(t.groups.at(4).close, 1);
    EXPECT_EQ(t.groups.at(4).bridge, 0);
    EXPECT_EQ(t.groups.at(1).close, 1);
    EXPECT_EQ(t.groups.at(0).close, 0);

    // Beside the wall, short of the east doorway: the ring point behind the wall is nearest, a
    // point on his side visible.
    const auto pos = positionsOf(actor[0], LAYOUT_WAY_TEST_ROOM + 2);
    int beside = 0;
    for (const auto& [frame, p] : pos) {
        if (p[2] > 60.0f || p[0] < 300.0f || p[0] > 950.0f || !t.boy.count(frame)) continue;
        beside++;
        const Seen& s = t.boy.at(frame);
        SCOPED_TRACE(frame);
        ASSERT_TRUE(t.points.count(s.near) && t.points.count(s.vis));
        EXPECT_EQ(t.points.at(s.near).g, 1);
        EXPECT_EQ(t.points.at(s.near).z, -200.0f);
        EXPECT_GT(t.points.at(s.vis).z, 0.0f);
        EXPECT_NE(t.points.at(s.vis).g, 1);
    }
    EXPECT_GT(beside, 20);
    // His next group toward the girl's is the east bridge until the room script switches it off,
    // then none: never the inactive one.
    ASSERT_GT(t.boy.size(), 300u);
    bool off = false;
    for (const auto& [frame, s] : t.boy) {
        off = off || s.next == -1;
        EXPECT_EQ(s.next, off ? -1 : 2) << "frame " << frame;
    }
    EXPECT_TRUE(off);
    EXPECT_EQ(t.boy.begin()->second.next, 2);
    ASSERT_FALSE(t.girl.empty());
    EXPECT_EQ(t.points.at(t.girl.begin()->second.vis).g, 1);
    EXPECT_EQ(t.girl.begin()->second.next, 2);
}

} // namespace
