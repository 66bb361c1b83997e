// The way-point graph: extraction from a sheet fixture, the list operations and their two mended
// faults, the iterators, full pools, the bridges' connections, the group path search, the list
// direction, and the visible searches against the way test room's collision from the writer.
#include "src/enemy/way.hpp"

#include "actor/actor_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "src/render/line.hpp"
#include "support/stdout_capture.hpp"
#include "support/unit_view.hpp"
#include "tools/cl_rooms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Extraction negates all three coordinates, so x and z are stored negated here and the built point
// ends up at (x, z), with y -10.
constexpr WayPointSheet_s at(float x, float z, float range = 0, int nige = 0) {
    return WayPointSheet_s{{-x, 10.0f, -z}, range, nige, 0.5f, 0};
}

// One sheet fixture: row 0 belongs to another stage; rows 1-4 are a stage of an open chain, a
// ring of four, a bridge row that is closed, and a bridge from the chain to the ring.
const WayPointSheet_s kPoints[] = {
    at(5000, 5000),                                               // 0: the other stage's point
    at(0, 0),       at(100, 0, 60), at(200, 0, 0, 1),             // 1-3: chain
    at(0, 500),     at(100, 500),   at(100, 600),     at(0, 600), // 4-7: ring of four
    at(900, 900),   at(1000, 900),  at(950, 1000),                // 8-10: closed bridge row
    at(250, 50),    at(250, 250),   at(120, 450),                 // 11-13: bridge chain -> ring
};
// The two numbers after the name are the first point row and the one after the last; then come the
// closed flag, the bridge flag, two connections and the active flag. Connections of -1 are left
// for extraction to find.
const WayGroupSheet_s kGroups[] = {
    {"0", 0, 1, 0, 0, -1, -1, 1},  {"0", 1, 4, 0, 0, -1, -1, 1},   {"1", 4, 8, 1, 0, -1, -1, 1},
    {"2", 8, 11, 1, 1, -1, -1, 1}, {"3", 11, 14, 0, 1, -1, -1, 0},
};
// The counts have to match the arrays, because extraction checks row ranges against them.
const WaySheets kFixture = {kGroups, 5, kPoints, 14};

// Works on the global sheet pointer: each test begins with the fixture's sheets and emptied pools,
// and the compiled sheets are put back afterwards for whatever runs next. The helpers build groups
// directly in the pools, without any sheet.
class Way : public ::testing::Test {
protected:
    void SetUp() override {
        waySheets = kFixture;
        InitWayPointSystem();
    }
    void TearDown() override { waySheets = wayDataSheets; }

    // A group of points at (x, z), y 0; closed into a ring when asked.
    static int group(const std::vector<std::array<float, 2>>& pts, bool ring = false) {
        const int g = CreateWayGroup();
        // Creating a group leaves active as the record last had it, so it is set here.
        way_group[g].active = 1;
        for (const auto& p : pts) {
            const float pos[4] = {p[0], 0, p[1], 0};
            AddWayPoint(g, CreateWayPoint(pos));
        }
        if (ring) CloseWayGroup(g);
        return g;
    }
    // A bridge of two points joining the given points.
    static int bridge(int pid0, int pid1, int active = 1) {
        const int b = group({{0, 0}, {0, 0}});
        way_group[b].bridge = 1;
        // pid0 belongs to the bridge's first point and pid1 to its last; the direction and side
        // queries depend on that order.
        way_group[b].connect_pid[0] = pid0;
        way_group[b].connect_pid[1] = pid1;
        way_group[b].active = active;
        return b;
    }
    // Tests add 1, 2 and so on to this id to reach the later points. That holds because points
    // made one after another in an emptied pool get consecutive ids.
    static int pointOf(int gid) { return way_group[gid].begin->my_id; }
    // Lists the ids from begin on. It also ends on a ring, since WayPointList_next stops at the
    // group's last point.
    static std::vector<int> chain(int gid) {
        std::vector<int> v;
        for (WayPoint* p = WayPointList_begin(gid); p; p = WayPointList_next(p)) v.push_back(p->my_id);
        return v;
    }
};

TEST_F(Way, ExtractionBuildsTheStageRowsInOrder) {
    // The end row is not included: rows 1 to 4 are built, which become groups 0 to 3.
    ExtractWayDataRows(1, 5);
    EXPECT_EQ(n_way_group, 4);
    EXPECT_EQ(current_select_gid, 0);
    // Ids are the row less wg_start; points follow their rows.
    struct Case {
        int gid, rowFirst, n, close, bridge, active;
    } cases[] = {{0, 1, 3, 0, 0, 1}, {1, 4, 4, 1, 0, 1}, {2, 8, 3, 1, 0, 1}, {3, 11, 3, 0, 1, 0}};
    // Runs on through all groups, because the points of one row follow directly on those of the
    // row before: chain 0-2, ring 3-6, closed row 7-9, bridge 10-12.
    int pid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        const WayPointGroup& g = way_group[c.gid];
        EXPECT_TRUE(g.exist);
        EXPECT_EQ(g.n_point, c.n);
        EXPECT_EQ(g.close, c.close) << "a closed bridge row ends up an ordinary ring";
        EXPECT_EQ(g.bridge, c.bridge);
        EXPECT_EQ(g.active, c.active);
        std::vector<int> want;
        for (int k = 0; k < c.n; k++) want.push_back(pid + k);
        EXPECT_EQ(chain(c.gid), want);
        for (int k = 0; k < c.n; k++, pid++) {
            const WayPoint& p = way_point[pid];
            const WayPointSheet_s& r = kPoints[c.rowFirst + k];
            EXPECT_EQ(p.group_id, c.gid);
            EXPECT_EQ(p.pos[0], -r.pos[0]);
            EXPECT_EQ(p.pos[1], -r.pos[1]);
            EXPECT_EQ(p.pos[2], -r.pos[2]);
            EXPECT_EQ(p.pos[3], 0.0f);
            EXPECT_EQ(p.range, r.range);
            EXPECT_EQ(p.decay, r.decay);
        }
    }
    // The bridge attaches its ends to the chain's last point and the ring's nearest point, both
    // now escape points.
    EXPECT_EQ(way_group[3].connect_pid[0], 2);
    EXPECT_EQ(way_group[3].connect_pid[1], 4);
    EXPECT_EQ(way_point[2].nige, 1);
    // Point 2 already had the flag in the sheet, but point 4 did not, so this is the check that
    // shows attaching a bridge sets it.
    EXPECT_EQ(way_point[4].nige, 1);
    EXPECT_EQ(way_point[1].nige, 0);
    // After the loop pid is 13, the first record past the stage's points.
    EXPECT_FALSE(way_point[pid].exist) << "the other stage's row is not built";
}

TEST_F(Way, ExtractionRefusesRowsOutsideTheSheet) {
    stdoutCaptureBegin();
    // Rows 3 and 4 exist, but a range reaching past the sheet's five rows is refused as a whole
    // and nothing is built.
    ExtractWayDataRows(3, 9);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("outside the way sheet"), std::string::npos);
    EXPECT_EQ(WayGroup_begin(), nullptr);
    // The second row asks for points 12 to 39 while the sheet has 14.
    const WayGroupSheet_s bad[] = {{"0", 1, 4, 0, 0, -1, -1, 1}, {"1", 12, 40, 0, 0, -1, -1, 1}};
    waySheets = {bad, 2, kPoints, 14};
    stdoutCaptureBegin();
    ExtractWayDataRows(0, 2);
    EXPECT_NE(stdoutCaptureEnd().find("outside the sheet"), std::string::npos);
    EXPECT_EQ(n_way_group, 1) << "the rows before the bad one are kept";
}

// A ring needs at least three points, so a ring of three that loses one is opened: close drops to
// 0 and the ends get null links. The successor of a deleted first point takes over as begin.
TEST_F(Way, DeletingPointsKeepsRingsAndChainsWhole) {
    struct Case {
        const char* what;
        int n;
        bool ring;
        int victim; // index in the chain
        int close;
        std::vector<int> left; // chain indices left, from begin
    } cases[] = {
        {"ring of four loses one: a ring of three", 4, true, 1, 1, {0, 2, 3}},
        {"ring of three loses one: a chain of two", 3, true, 0, 0, {1, 2}},
        {"first point of a chain: its successor begins", 3, false, 0, 0, {1, 2}},
        {"last point of a chain: its predecessor ends", 3, false, 2, 0, {0, 1}},
        {"only point: an empty group", 1, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitWayPointSystem();
        std::vector<std::array<float, 2>> pts;
        for (int i = 0; i < c.n; i++) pts.push_back({float(i * 100), 0});
        const int g = group(pts, c.ring);
        // The ids are read before the deletion, because the cases name points by their place in
        // the list as it was.
        const std::vector<int> ids = chain(g);
        EXPECT_EQ(DeleteWayPoint(ids[size_t(c.victim)]), 0);
        std::vector<int> want;
        for (int i : c.left) want.push_back(ids[size_t(i)]);
        EXPECT_EQ(chain(g), want);
        const WayPointGroup& w = way_group[g];
        EXPECT_EQ(w.n_point, c.n - 1);
        EXPECT_EQ(w.close, c.close);
        // With nothing left both ends must be null, and the checks below would read the front of
        // an empty list.
        if (want.empty()) {
            EXPECT_EQ(w.begin, nullptr);
            EXPECT_EQ(w.end, nullptr);
            continue;
        }
        EXPECT_EQ(w.begin->my_id, want.front());
        EXPECT_EQ(w.end->my_id, want.back());
        if (c.close) {
            // Closing is tested on both links, since the list can be walked either way round.
            EXPECT_EQ(w.end->next, w.begin);
            EXPECT_EQ(w.begin->prev, w.end);
        } else {
            EXPECT_EQ(w.begin->prev, nullptr);
            EXPECT_EQ(w.end->next, nullptr);
        }
    }
}

TEST_F(Way, DeletingAFreeOrGrouplessPointChangesNothing) {
    const int g = group({{0, 0}, {100, 0}, {200, 0}});
    const int p = way_group[g].begin->next->my_id;
    EXPECT_EQ(DeleteWayPoint(p), 0);
    EXPECT_EQ(DeleteWayPoint(p), 1) << "a second delete";
    // The refused second delete must not lower the count again.
    EXPECT_EQ(way_group[g].n_point, 2);
    const float pos[4] = {};
    // Made but not added to any group. Deleting works through the group's list, so such a point is
    // refused and stays in use.
    const int loose = CreateWayPoint(pos);
    EXPECT_EQ(DeleteWayPoint(loose), 1) << "a point in no group";
    EXPECT_TRUE(way_point[loose].exist);
    EXPECT_EQ(DeleteWayPoint(-1), 1);
    // The first id past the pool, the upper counterpart of -1.
    EXPECT_EQ(DeleteWayPoint(kWayPointMax), 1);
}

TEST_F(Way, DeletingAGroupWalksItsWholeChain) {
    const int open = group({{0, 0}, {100, 0}, {200, 0}});
    // The ring's last point leads back to its first, so the deletion has to end after five points
    // without relying on a null link.
    const int ring = group({{0, 500}, {100, 500}, {100, 600}, {0, 600}, {-50, 550}}, true);
    const int keep = group({{900, 900}});
    EXPECT_EQ(n_way_group, 3);
    EXPECT_EQ(DeleteWayGroup(open), 0);
    EXPECT_EQ(DeleteWayGroup(ring), 0);
    EXPECT_EQ(DeleteWayGroup(ring), 1) << "a group that does not exist";
    EXPECT_EQ(n_way_group, 1);
    int left = 0;
    // Walks the whole pool, not one list, so a point left behind by either deletion would be
    // found.
    for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p)) {
        left++;
        EXPECT_EQ(p->group_id, keep);
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(WayGroup_begin()->my_id, keep);
}

TEST_F(Way, InsertingAfterTheLastPointEndsTheChain) {
    const int g = group({{0, 0}, {100, 0}});
    const float pos[4] = {200, 0, 0, 0};
    const int p = CreateWayPoint(pos);
    // Inserting only changes links and the group's end; the point's group and the group's count
    // are the caller's to set.
    way_point[p].group_id = g;
    way_group[g].n_point++;
    EXPECT_EQ(InsertWayPointAfter(g, way_group[g].end->my_id, p), 0);
    EXPECT_EQ(way_group[g].end->my_id, p);
    EXPECT_EQ(chain(g), (std::vector<int>{0, 1, p}));
    // In the middle it only relinks.
    const int q = CreateWayPoint(pos);
    way_point[q].group_id = g;
    InsertWayPointAfter(g, 0, q);
    EXPECT_EQ(chain(g), (std::vector<int>{0, q, 1, p}));
    // The list must also hold when walked backwards, so the following point has to refer to the
    // new one.
    EXPECT_EQ(way_point[1].prev->my_id, q);
}

TEST_F(Way, IteratorsAndTheRingWalkedOnce) {
    ExtractWayDataRows(1, 5);
    EXPECT_EQ(chain(1).size(), 4u) << "a ring is walked once from begin";
    // The end's own next link leads to begin, but the iterator reports the end of the list
    // instead. Going round takes waypoint_bidirectional_list, where 1 follows next and 0 follows
    // prev.
    EXPECT_EQ(WayPointList_next(way_group[1].end), nullptr);
    EXPECT_EQ(waypoint_bidirectional_list(way_group[1].end, 1), way_group[1].begin);
    EXPECT_EQ(waypoint_bidirectional_list(way_group[1].begin, 0), way_group[1].end);
    EXPECT_EQ(waypoint_bidirectional_list(nullptr, 1), nullptr);
    // The only bridge is inactive: skipped by WayBridge, not by WayBridgeAll.
    EXPECT_EQ(WayBridge_begin(), nullptr);
    EXPECT_EQ(WayBridgeVar_begin(), nullptr);
    ASSERT_NE(WayBridgeAll_begin(), nullptr);
    // Group 2 was a bridge row in the sheet but became a ring, which leaves group 3 as the only
    // bridge.
    EXPECT_EQ(WayBridgeAll_begin()->my_id, 3);
    EXPECT_EQ(WayBridgeAll_next(WayBridgeAll_begin()), nullptr);
    SetWayGroupActive(3, 1);
    EXPECT_TRUE(CheckWayGroupActive(3));
    ASSERT_NE(WayBridge_begin(), nullptr);
    EXPECT_EQ(WayBridge_begin()->my_id, 3);
    int groups = 0, points = 0;
    for (WayPointGroup* g = WayGroup_begin(); g; g = WayGroup_next(g)) groups++;
    for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p)) points++;
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(points, 13);
    EXPECT_EQ(WayGroup_next(nullptr), nullptr);
    EXPECT_EQ(WayPoint_next(nullptr), nullptr);
}

TEST_F(Way, FullPools) {
    const float pos[4] = {};
    // Records are handed out in rising order, which other tests rely on when they count up from a
    // first id.
    for (int i = 0; i < kWayGroupMax; i++) ASSERT_EQ(CreateWayGroup(), i);
    for (int i = 0; i < kWayPointMax; i++) ASSERT_EQ(CreateWayPoint(pos), i);
    // A death check runs the call in a process of its own, so each of the three starts from the
    // same full pools.
    if constexpr (kLater) {
        EXPECT_DEATH(CreateWayGroup(), "WAYグループ数が限界を越えました");
        EXPECT_DEATH(CreateTempWayGroup(), "WAYグループ数が限界を越えました");
        EXPECT_DEATH(CreateWayPoint(pos), "WAYポイント数が限界を越えました");
    } else {
        EXPECT_EQ(CreateWayGroup(), -1);
        EXPECT_EQ(CreateTempWayGroup(), -1);
        EXPECT_EQ(CreateWayPoint(pos), -1);
        // Extraction into full pools skips the rest of the rows with a line.
        stdoutCaptureBegin();
        ExtractWayDataRows(1, 5);
        EXPECT_NE(stdoutCaptureEnd().find("way groups full at row 1"), std::string::npos);
        // The deleted group has no points, so this frees a group record and no point record. The
        // next extraction gets past creating the group and fails at its first point.
        DeleteWayGroup(0);
        stdoutCaptureBegin();
        ExtractWayDataRows(1, 5);
        EXPECT_NE(stdoutCaptureEnd().find("way points full at group row 1"), std::string::npos);
        // The pool is still full of the groups made above, yet the count is 1: it starts afresh
        // with the extraction and covers only what that built.
        EXPECT_EQ(n_way_group, 1);
    }
}

TEST_F(Way, CreateKeepsWhatTheRecordsHeld) {
    const int g = CreateWayGroup();
    way_group[g].active = 5;
    const float pos[4] = {1, 2, 3, 0};
    const int p = CreateWayPoint(pos);
    way_point[p].range = 60, way_point[p].forbid_back = 1, way_point[p].nige = 1;
    DeleteWayGroup(g);
    // Cleared by hand, because DeleteWayPoint refuses a point that is in no group.
    way_point[p].exist = 0;
    EXPECT_EQ(CreateWayGroup(), g);
    // Creating does not reset active, nor a point's range and forbid_back, but it does clear nige.
    // Whoever takes a record has to set the kept fields.
    EXPECT_EQ(way_group[g].active, 5);
    // A temporary group comes from the same pool and takes the next free record.
    EXPECT_EQ(CreateTempWayGroup(), g + 1);
    EXPECT_EQ(way_group[g + 1].temporary, 1);
    EXPECT_EQ(CreateWayPoint(pos), p);
    EXPECT_EQ(way_point[p].range, 60.0f);
    EXPECT_EQ(way_point[p].forbid_back, 1);
    EXPECT_EQ(way_point[p].nige, 0);
}

TEST_F(Way, BridgeEndsNearestOneShareItNot) {
    const int x = group({{0, 0}, {500, 0}, {2000, 0}});
    const int b = group({{-100, 100}, {200, 100}});
    way_group[b].bridge = 1;
    // Both ends are nearest to (0, 0): the first at about 141, the second at about 224. The first
    // keeps it and the second moves on to (500, 0), about 316 away.
    EXPECT_EQ(set_bridge(b), 1);
    EXPECT_EQ(way_group[b].connect_pid[0], pointOf(x)) << "the nearer end keeps the shared point";
    EXPECT_EQ(way_group[b].connect_pid[1], pointOf(x) + 1) << "the farther end takes its second";
    EXPECT_EQ(way_point[pointOf(x)].nige + way_point[pointOf(x) + 1].nige, 2);
    // Another bridge's points are no candidates; nor are the bridge's own.
    const int b2 = group({{2100, 100}, {2200, 100}});
    way_group[b2].bridge = 1;
    EXPECT_EQ(set_bridge(b2), 1);
    // Its first point is about 141 from (2000, 0). The earlier bridge also has points in the pool,
    // but a bridge is not attached to another one.
    EXPECT_EQ(way_group[b2].connect_pid[0], pointOf(x) + 2);
    // A ring is no bridge; a bridge with nothing to attach to keeps -1.
    const int r = group({{0, 900}, {100, 900}, {50, 950}}, true);
    way_group[r].bridge = 1;
    EXPECT_EQ(set_bridge(r), 0);
    // The flag itself is taken back, so the group then counts as an ordinary ring.
    EXPECT_EQ(way_group[r].bridge, 0);
    InitWayPointSystem();
    // The only points in the pool are the bridge's own, which are not candidates.
    const int lone = group({{0, 0}, {100, 0}});
    way_group[lone].bridge = 1;
    EXPECT_EQ(set_bridge(lone), 0);
    EXPECT_EQ(way_group[lone].connect_pid[0], -1);
}

TEST_F(Way, BridgeQueries) {
    const int a = group({{0, 0}, {100, 0}});
    const int c = group({{0, 500}, {100, 500}});
    const int b = bridge(pointOf(a) + 1, pointOf(c));
    // A second bridge between the same groups, inactive, so the first queries have to pass it
    // over.
    const int off = bridge(pointOf(a), pointOf(c), 0);
    WayPointGroup* B = &way_group[b];
    EXPECT_EQ(waybridge_between_group(c, a), B);
    // The second argument is the own group and the first the one to reach, so (a, c) gives c's
    // point. The path searches take their arguments in the same order.
    EXPECT_EQ(bridge_waypoint_side_me(a, c)->my_id, pointOf(c));
    EXPECT_EQ(bridge_waypoint_side_me(c, a)->my_id, pointOf(a) + 1);
    EXPECT_EQ(bridge_waypoint_side_bridge(a, c), B->end);
    EXPECT_EQ(bridge_waypoint_side_bridge(c, a), B->begin);
    EXPECT_EQ(waypoint_connect_group_side_me(B, a)->my_id, pointOf(a) + 1);
    EXPECT_EQ(waypoint_connect_group_side_bridge(B, c), B->end);
    // From a the bridge is entered at its first point and walked along next, 1. From c it is
    // entered at its last and walked along prev, 0.
    EXPECT_EQ(direction_across_bridge(B, a), 1);
    EXPECT_EQ(direction_across_bridge(B, c), 0);
    EXPECT_DEATH(direction_across_bridge(B, b), "not on the bridge");
    SetWayGroupActive(b, 0);
    EXPECT_EQ(waybridge_between_group(a, c), nullptr);
    EXPECT_EQ(bridge_waypoint_side_me(a, c), nullptr);
    EXPECT_EQ(get_wp_nearest_bridge_side_me(a, c)->my_id, pointOf(c)) << "over every bridge";
    // The other bridge joins the same point of c and its end lies in the same place; the
    // lower-numbered one is returned.
    EXPECT_EQ(get_wp_nearest_bridge_side_bridge(a, c), B->end);
    // A bridge left with a -1 connection takes no part.
    SetWayGroupActive(off, 1);
    way_group[off].connect_pid[1] = -1;
    EXPECT_EQ(waybridge_between_group(a, c), nullptr);
    EXPECT_EQ(waypoint_connect_group_side_me(&way_group[off], a), nullptr);
    // One bridge is inactive and the other lacks a connection, so no way is left.
    EXPECT_EQ(shortest_path(c, a), -1);
}

TEST_F(Way, GroupPathSearch) {
    // A line of groups joined by bridges: g0 -b1- g2 -b3- g4.
    const int g0 = group({{0, 0}});
    // Both ends start on point 0, which is g0's only point. The far end can be set only once the
    // group there has been made, and the other bridges use -1 until then.
    const int b1 = bridge(0, 0);
    const int g2 = group({{0, 100}});
    way_group[b1].connect_pid[1] = pointOf(g2);
    const int b3 = bridge(pointOf(g2), -1);
    const int g4 = group({{0, 200}});
    way_group[b3].connect_pid[1] = pointOf(g4);
    EXPECT_EQ(shortest_path(b1, g0), b1) << "the neighbour bridge itself";
    EXPECT_EQ(shortest_path(g2, g0), b1);
    // A search returns only the first group to enter on the way from the second argument to the
    // first, so a follower has to ask again after every group.
    EXPECT_EQ(shortest_path(g4, g0), b1) << "two bridges away: the first on the way";
    EXPECT_EQ(shortest_path(g0, g4), b3);
    EXPECT_EQ(wgid_next(g2, g0), b1);
    EXPECT_EQ(wgid_next(b1, g0), b1);
    EXPECT_EQ(wgid_next(g4, g0), -1) << "one hop only";
    // From a bridge the next step is the group at its end, while from a group it is the bridge
    // between them.
    EXPECT_EQ(wgid_next(g2, b1), g2);
    // Two ways of equal length from g4 to a new g8: through b5/g6/b7 and through b9/g10/b11;
    // the lower-numbered way wins.
    const int b5 = bridge(pointOf(g4), -1);
    const int g6 = group({{100, 200}});
    const int b7 = bridge(pointOf(g6), -1);
    const int b9 = bridge(pointOf(g4), -1);
    const int g10 = group({{200, 200}});
    const int b11 = bridge(pointOf(g10), -1);
    const int g12 = group({{300, 200}});
    way_group[b5].connect_pid[1] = pointOf(g6);
    way_group[b7].connect_pid[1] = pointOf(g12);
    way_group[b9].connect_pid[1] = pointOf(g10);
    way_group[b11].connect_pid[1] = pointOf(g12);
    // Both ways cross two bridges and one group. They start with b5 and b9, and b5 has the lower
    // number.
    EXPECT_EQ(shortest_path(g12, g4), b5);
    EXPECT_EQ(GetWgAll(g12, g4), b5);
    // The check points between a group and the bridge it enters, and out of a bridge.
    WayPoint* check[3] = {};
    set_check_wp(check, b1, g0);
    // Entry 1 is the point where the own group is left, entry 2 the point where the next one is
    // entered.
    EXPECT_EQ(check[1]->my_id, pointOf(g0));
    EXPECT_EQ(check[2], way_group[b1].begin);
    set_check_wp(check, g2, b1);
    EXPECT_EQ(check[1], way_group[b1].end);
    EXPECT_EQ(check[2]->my_id, pointOf(g2));
    set_check_wp(check, g6, b1);
    // The two calls before left both entries set, so null here shows that they are cleared when
    // the groups are not neighbours.
    EXPECT_EQ(check[1], nullptr);
    EXPECT_EQ(check[2], nullptr);
    // The inactive only way: no active way, but one over all bridges; the nearest group to the
    // target still reachable is g2.
    SetWayGroupActive(b1, 0);
    EXPECT_EQ(shortest_path(g0, g4), -1);
    EXPECT_EQ(GetWgAll(g0, g4), b3);
    // From g4 only b3 and g2 can still be reached, and g2 is as near to g0 as that gets.
    EXPECT_EQ(NearestWgFromTarget(g0, g4), g2);
    EXPECT_EQ(shortest_path(g4, g4), -1) << "own group as target";
    // A group id of -1 is accepted as having no way.
    EXPECT_EQ(shortest_path(-1, g4), -1);
}

TEST_F(Way, ListDirectionInsideAGroup) {
    std::vector<std::array<float, 2>> ring;
    for (int i = 0; i < 10; i++) {
        // The points are evenly spaced, so the shorter way round is simply the one with fewer
        // segments.
        const float a = float(i) * 6.2831853f / 10.0f;
        ring.push_back({1000 * std::cos(a), 1000 * std::sin(a)});
    }
    const int r = group(ring, true);
    const auto pt = [&](int gid, int i) { return &way_point[pointOf(gid) + i]; };
    // The second argument is the start: from point 1 back over 0 to 9 is two segments, on along
    // next it is eight.
    EXPECT_EQ(short_direction_between_wp(pt(r, 9), pt(r, 1)), 0) << "back two segments round the ring";
    EXPECT_EQ(short_direction_between_wp(pt(r, 4), pt(r, 1)), 1);
    // From point 8 over 9 and 0 to 1 is three segments along next, against seven back.
    EXPECT_EQ(short_direction_between_wp(pt(r, 1), pt(r, 8)), 1) << "on past the end";
    const int open = group({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    EXPECT_EQ(short_direction_between_wp(pt(open, 3), pt(open, 1)), 1);
    EXPECT_EQ(short_direction_between_wp(pt(open, 0), pt(open, 2)), 0);
    stdoutCaptureBegin();
    // Points of different groups have no common list, so -2 is returned, distinct from the
    // directions 0 and 1, and the points are printed.
    EXPECT_EQ(short_direction_between_wp(pt(r, 0), pt(open, 1)), -2);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("not same grp, " + std::to_string(open)), std::string::npos);
    size_t lines = 0;
    for (size_t at = out.find("wp:"); at != std::string::npos; at = out.find("wp:", at + 1)) lines++;
    EXPECT_EQ(lines, 4u);
}

TEST_F(Way, NearestAndRangeSearches) {
    // The points are not in order of distance, so that the first in the list and the nearest are
    // different ones.
    const int g = group({{0, 0}, {80, 0}, {30, 0}, {500, 0}});
    const int h = group({{0, 0}, {10, 0}});
    const float here[4] = {0, 0, 0, 1};
    // The two searches that take no group, waypoint_with_range and nearest_waypoint, look in the
    // currently selected one.
    current_select_gid = g;
    EXPECT_EQ(waypoint_with_range(here, 100)->my_id, pointOf(g)) << "the first in range";
    const float east[4] = {40, 0, 0, 1};
    // Points 0 and 1 are both 40 away and point 2 only 10; with a range of 45 the first in the
    // list is returned.
    EXPECT_EQ(waypoint_with_range(east, 45)->my_id, pointOf(g)) << "the first in range, not the nearest";
    EXPECT_EQ(waypoint_with_range(east, 5), nullptr);
    EXPECT_EQ(nearest_waypoint(east)->my_id, pointOf(g) + 2);
    EXPECT_EQ(nearest_waypoint_of_all(here)->my_id, pointOf(g)) << "the first of equal points";
    EXPECT_EQ(nearest_waypoint_of_all_except_group(here, g)->my_id, pointOf(h));
    // Now g is excluded by its id and h as a bridge. What comes back still belongs to g, so a
    // result from this search does not prove that a permitted point was found.
    way_group[h].bridge = 1;
    EXPECT_EQ(nearest_waypoint_of_all_not_bridge_except_group(east, g)->my_id, pointOf(g))
        << "nothing else: the first point walked";
    const float far[4] = {1e6f, 0, 0, 1};
    // The second point is 10 nearer, yet the first is returned: this far off no point replaces the
    // one the search starts out with.
    EXPECT_EQ(nearest_waypoint_of_group(far, h)->my_id, pointOf(h));
    // Segments: the first point of the nearest segment, a ring's closing one included.
    const float mid[4] = {250, 0, 40, 1};
    // The segments run 0 to 80, 80 back to 30, and 30 to 500. Only the last passes under x 250, 40
    // away, and it begins at index 2.
    EXPECT_EQ(nearest_waypoint_by_lineseg_of_group(mid, g)->my_id, pointOf(g) + 2);
    const int r = group({{0, 1000}, {100, 1000}, {100, 1100}, {0, 1100}}, true);
    const float west[4] = {-10, 0, 1050, 1};
    // The nearest side, 10 away, is the one from (0, 1100) back to (0, 1000), which begins at the
    // ring's last point.
    EXPECT_EQ(nearest_waypoint_by_lineseg_of_group(west, r)->my_id, pointOf(r) + 3);
    const int one = group({{0, 0}});
    // A single point makes no segment, so the result is null.
    EXPECT_EQ(nearest_waypoint_by_lineseg_of_group(mid, one), nullptr);
}

TEST_F(Way, DebugLinesOnlyOnceTheEditorWasOpened) {
    const UnitView view;
    const float a[3] = {100, -20, 300}, b[3] = {400, -20, 300};
    struct Case {
        // Lines are drawn only when the tool value is not 0 and no loading is going on. The
        // expected count is one for ez_line and 33 for ez_circle; the final edition draws none.
        int tool, loading, lines;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {1, 0, kFinal ? 0 : 1 + 33}, {2, 0, kFinal ? 0 : 1 + 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool * 10 + c.loading);
        first_waytool = c.tool;
        load_save_flag = c.loading;
        lineRecordStart();
        ez_line(a, b, 1);
        ez_circle(a, b, 0x80ff0000u, 0);
        lineRecordStop();
        // Stops the test on a wrong count, as the records are read by index below.
        ASSERT_EQ(lineRecordCount(), c.lines);
        if (!c.lines) continue;
        EXPECT_EQ(lineRecordAt(0).colA[1], 255) << "green";
        // The ff lies in bits 16 to 23 of the packed value, and that byte is taken as blue.
        EXPECT_EQ(lineRecordAt(1).colA[2], 255) << "the packed colour's blue";
        // The ring of 32 segments, radius 50 when 0 is given, about the source in its plane.
        for (int k = 1; k <= 32; k++) {
            const LineRecord& l = lineRecordAt(k);
            // The corners lie at the given radius times the square root of two: 50 gives about
            // 70.7.
            EXPECT_NEAR(std::hypot(l.a[0] - a[0], l.a[2] - a[2]), 50.0f * std::sqrt(2.0f), 1e-2f);
            EXPECT_EQ(l.a[1], a[1]);
        }
        EXPECT_EQ(lineRecordAt(33).b[0], b[0]) << "and the line to the destination";
    }
    // Both are globals that would switch the drawing on for later tests.
    first_waytool = load_save_flag = 0;
}

// The way test room's collision and its compiled sheet rows.
class WayRoom : public Way {
protected:
    void SetUp() override {
        // Has to come first, as it points waySheets at the fixture; the next line replaces that
        // with the compiled sheets before the extraction reads them.
        Way::SetUp();
        waySheets = wayDataSheets;
        world.place(0, clRoomWayTest());
        ExtractWayData(STAGE_WAY_TEST);
    }
    coltest::World world;
};

TEST_F(WayRoom, TheWallMakesTheNearestPointLoseToTheNextClearOne) {
    EXPECT_EQ(stageData[STAGE_WAY_TEST].wg_end - stageData[STAGE_WAY_TEST].wg_start, 5);
    EXPECT_EQ(n_way_group, 5);
    const float boy[4] = {600, -58, 16, 1};
    const WayPoint* near = nearest_waypoint_of_all(boy);
    const WayPoint* vis = visible_waypoint_of_all(boy);
    ASSERT_TRUE(near && vis);
    // The nearest search looks at distance alone and takes the point across the wall; the visible
    // search rejects it and goes on to the next nearest.
    EXPECT_EQ(near->group_id, 1);
    EXPECT_EQ(near->pos[2], -200.0f) << "behind the wall";
    EXPECT_EQ(vis->group_id, 0);
    EXPECT_GT(vis->pos[2], 0.0f);
    EXPECT_EQ(visible_waypoint_of_all_except_gid(boy, 0)->group_id, 2) << "through the east doorway";
    EXPECT_EQ(visible_waypoint(boy, 1), nullptr) << "no ring point in sight";
    // On the far side of the wall, which lies between z -100 and z 16, the same ring point comes
    // into sight.
    const float north[4] = {600, -58, -100, 1};
    EXPECT_EQ(visible_waypoint(north, 1), near);
    // The bridges as built: 2 from the chain to the ring, 3 the same in the west but inactive.
    EXPECT_EQ(shortest_path(1, 0), 2);
    EXPECT_EQ(GetWgAll(1, 0), 2);
    SetWayGroupActive(2, 0);
    // Bridge 3 joins the same two groups but is inactive as well, so no active way remains.
    EXPECT_EQ(shortest_path(1, 0), -1);
    EXPECT_EQ(GetWgAll(1, 0), 2) << "equal ways: the lower number";
}

TEST_F(WayRoom, EqualDistancesKeepPoolOrderAndGuidesAreLeftOut) {
    // Two guide points at the same distance from the boy, the first in pool order wins.
    const int guide = CreateTempWayGroup();
    // Each is 100 to the side and 100 ahead of the boy, at the same height, so the distances are
    // exactly equal.
    const float a[4] = {500, 0, 216, 0}, b[4] = {700, 0, 216, 0};
    AddWayPoint(guide, CreateWayPoint(a));
    AddWayPoint(guide, CreateWayPoint(b));
    const float boy[4] = {600, -58, 116, 1};
    EXPECT_EQ(visible_waypoint_of_all(boy), way_group[guide].begin);
    // The group named is the one temporary group still allowed; -1 names none and leaves out every
    // guide.
    EXPECT_EQ(visible_waypoint_of_all_except_temp(boy, guide), way_group[guide].begin);
    const WayPoint* without = visible_waypoint_of_all_except_temp(boy, -1);
    ASSERT_NE(without, nullptr);
    EXPECT_NE(without->group_id, guide);
    // The comparison uses only the length, so the null way points are not touched.
    WpSort_t x{nullptr, 1}, y{nullptr, 2};
    EXPECT_EQ(wpsort_compfnc(&x, &y), -1);
    EXPECT_EQ(wpsort_compfnc(&y, &x), 1);
    EXPECT_EQ(wpsort_compfnc(&x, &x), 0);
}

TEST_F(WayRoom, TheLaterEditionsWaitingFormsWaitAtTheirSteps) {
    // Static because a lambda turned into a plain function pointer cannot capture a local. It is
    // set back to 0 on the next line in case the test is run again in the same process.
    static int waits;
    waits = 0;
    // The hook is global, so the former one is kept and put back at the end.
    void (*kept)() = wayWaitFrame;
    wayWaitFrame = [] { waits++; };
    const float boy[4] = {600, -58, 16, 1};
    const WayPoint* vis = visible_waypoint_of_all(boy, 1);
    // This call has no waiting flag and runs before the count is read, so the expected count also
    // shows that it adds no wait.
    EXPECT_EQ(vis, visible_waypoint_of_all(boy));
    // After the sort, then between the queries: the ring point behind the wall first, then the
    // clear one.
    EXPECT_EQ(waits, kLater ? 2 : 0);
    waits = 0;
    EXPECT_EQ(shortest_path(1, 0, 1), 2);
    EXPECT_EQ(waits, kLater ? 3 : 0);
    waits = 0;
    EXPECT_EQ(shortest_path(1, 0), 2);
    // Without the flag the search finishes within the call in every edition.
    EXPECT_EQ(waits, 0);
    wayWaitFrame = kept;
}

} // namespace
