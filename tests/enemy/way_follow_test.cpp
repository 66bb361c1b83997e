// Path following and way distances: a simulated follower that stands on every point it is sent
// to, over groups made in the pools, collision from the writer and a stand-in wooden box object
// that owns its walls.
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"

#include "actor/actor_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "support/stdout_capture.hpp"
#include "tools/cl_rooms.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Pts = std::vector<std::array<float, 2>>;

// Starts each test with emptied pools and the flat room in collision slot 0. A box goes into slot
// 1, and its walls or a ledge into slot 2, so a test can replace one without touching the others.
class WayFollow : public ::testing::Test {
protected:
    void SetUp() override {
        InitWayPointSystem();
        world.place(0, clRoomFlat());
    }

    // Writes active, range and forbid_back itself because the create calls leave what the pool
    // record last held. Points are linked in the order given, at height 0, and list order is what
    // the followed ways run along.
    static int group(const Pts& pts, bool ring = false, int nige = 0) {
        const int g = CreateWayGroup();
        way_group[g].active = 1;
        for (const auto& p : pts) {
            const float pos[4] = {p[0], 0, p[1], 0};
            const int pid = CreateWayPoint(pos);
            way_point[pid].nige = nige;
            way_point[pid].range = 0;
            way_point[pid].forbid_back = 0;
            AddWayPoint(g, pid);
        }
        if (ring) CloseWayGroup(g);
        return g;
    }
    // Sets the connections by hand instead of letting the nearest points be searched: pid0 is
    // joined to the first point of pts, pid1 to the last. With active 0 the bridge exists but is
    // closed to the normal path search.
    static int bridge(int pid0, int pid1, const Pts& pts, int active = 1) {
        const int b = group(pts);
        way_group[b].bridge = 1;
        way_group[b].connect_pid[0] = pid0;
        way_group[b].connect_pid[1] = pid1;
        way_group[b].active = active;
        return b;
    }
    // Counts k links along next from the group's begin. On an open chain k must be below the
    // number of points; on a ring it wraps round.
    static WayPoint* at(int gid, int k) {
        WayPoint* p = way_group[gid].begin;
        while (k-- > 0) p = p->next;
        return p;
    }
    // A box of 100 on a side, its root at its centre 50 up, standing at (x, z); `walled` adds
    // walls along both sides of the way through it.
    GObj* box(float x, float z, bool walled = false) {
        ClRoom r;
        // Up is negative y, so the top of the box is at -100.
        clAddBox(r, x - 50, z - 50, x + 50, z + 50, -100, 10, false);
        GObj* b = world.place(1, r);
        b->kind = OBJKIND_WOODBOX01;
        float* root = world.dobj(1).animation.geoInfo.rootPos;
        // The root at y -50 is the height a follower is compared with: one at y -100 stands 50
        // above it, one at y 0 stands 50 below.
        root[0] = x, root[1] = -50, root[2] = z, root[3] = 1;
        if (walled) {
            ClRoom w;
            // The walls run at 80 to either side of the centre, between the box's faces at 50 and
            // the detour corners at 100. They therefore cut off the corners while leaving the box
            // itself free to be climbed.
            w.walls.push_back({x - 200, z - 80, x + 200, z - 80, -400, 10, 0});
            w.walls.push_back({x + 200, z + 80, x - 200, z + 80, -400, 10, 0});
            world.place(2, w);
        }
        return b;
    }

    coltest::World world;
};

TEST_F(WayFollow, ATargetInTheOwnGroupIsWalkedTheShorterWayToItsPoint) {
    // From point 0 the closing link reaches point 5 in one leg of 400, while going along next
    // takes five legs, 2000 in all.
    const int ring = group({{0, 0}, {400, 0}, {800, 0}, {800, 400}, {400, 400}, {0, 400}}, true);
    MyWay way{};
    const float own[4] = {10, 0, 10, 1}, target[4] = {10, 0, 390, 1};
    WayPoint* m = GetWay_begin(target, &way, own);
    ASSERT_EQ(m, at(ring, 0));
    EXPECT_EQ(way.check_wp[1], at(ring, 5));
    // check_wp[2] is the entry into the next group, so it stays null when own position and target
    // belong to the same group.
    EXPECT_EQ(way.check_wp[2], nullptr);
    EXPECT_EQ(way.wplist_direction, 0) << "along prev: one leg instead of five";
    EXPECT_EQ(way.wgroup_stat, 0);
    EXPECT_EQ(way.wgroup_stat2, 0);
    float pos[4] = {own[0], own[1], own[2], 1};
    WayPoint* p = nullptr;
    // The follower is put on each point it is given, so the next call sees it as arrived. The
    // bound of four turns a goal flag that never rises into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 4 && !way.wp_goal_flag; i++) {
        p = GetWay_next(&way, pos);
        ASSERT_NE(p, nullptr);
        for (int e = 0; e < 3; e++) pos[e] = p->pos[e];
    }
    EXPECT_EQ(p, at(ring, 5));
    EXPECT_EQ(way.wp_goal_flag, 1u);
}

TEST_F(WayFollow, AWoodenBoxOnTheWayGetsAGuide) {
    struct Case {
        const char* what;
        bool walled;
        float ownY;
        int guidePoints; // 0: no guide
    } cases[] = {
        {"free sides: round the nearest corner", false, 0, 3},
        {"walls on both sides: over the top", true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitWayPointSystem();
        // Empties the slot for the walls, so that no case depends on what an earlier one placed
        // there.
        world.place(2, ClRoom{});
        const int chain = group({{-400, 0}, {400, 0}, {800, 0}});
        box(0, 0, c.walled);
        MyWay way{};
        // The plan is written by hand: heading for (400, 0), ending at (800, 0), direction 1 along
        // next. The box at the origin then stands across the first leg from (-400, 0).
        way.check_wp[0] = at(chain, 1);
        way.check_wp[1] = at(chain, 2);
        way.wplist_direction = 1;
        const float own[4] = {-400, c.ownY, 0, 1};
        WayPoint* p = GetWay_next(&way, own);
        ASSERT_NE(p, nullptr);
        // An assertion that stops here, because a guide_pid of -1 would be used as an index just
        // below.
        ASSERT_GE(way.guide_pid, 0);
        // Taken now, since guide_pid is -1 once the guide has been walked and can no longer lead
        // to its group.
        const int gid = way_point[way.guide_pid].group_id;
        EXPECT_TRUE(way_group[gid].temporary);
        EXPECT_EQ(way_group[gid].n_point, c.guidePoints);
        EXPECT_EQ(p, way_group[gid].begin);
        EXPECT_EQ(way.check_wp[2], at(chain, 1)) << "the guide leads back to the point it replaced";
        // A detour is handled like a crossing into another group: the guide is walked first and
        // check_wp[2] is the point entered after it.
        EXPECT_EQ(way.wgroup_stat, 1);
        if (c.guidePoints == 3) {
            // The corners nearest the follower are (-100, -100) and (-100, 100): the first wins.
            EXPECT_EQ(p->pos[0], -100.0f);
            EXPECT_EQ(p->pos[2], -100.0f);
            EXPECT_EQ(p->pos[1], 0.0f);
        } else {
            EXPECT_EQ(p->pos[1], -100.0f) << "on top of the box";
        }
        // Walked to its end, the guide is gone and the point it replaced is next.
        float pos[4] = {own[0], own[1], own[2], 1};
        // Five steps are enough for the longer guide of three points, and they end the loop if the
        // guide is never dropped.
        for (int i = 0; i < 5 && way.guide_pid >= 0; i++) {
            for (int e = 0; e < 3; e++) pos[e] = p->pos[e];
            p = GetWay_next(&way, pos);
            ASSERT_NE(p, nullptr);
        }
        EXPECT_EQ(way.guide_pid, -1);
        EXPECT_FALSE(way_group[gid].exist);
        EXPECT_EQ(p, at(chain, 1));
    }
}

TEST_F(WayFollow, NoDetourOnTopOfTheBoxOrWithAFullPool) {
    const int chain = group({{-400, 0}, {400, 0}});
    box(0, 0);
    MyWay way{};
    way.check_wp[0] = at(chain, 1);
    way.check_wp[1] = at(chain, 1);
    way.wgroup_stat = 1;
    way.check_wp[2] = at(chain, 1);
    // 50 above the box root at -50, so just over the limit of 45.
    const float onTop[4] = {-60, -100, 0, 1};
    EXPECT_EQ(avoid_obstacle2(onTop, at(chain, 1)->pos, &way), 0);
    EXPECT_EQ(way.guide_pid, -1) << "more than 45 above the box root";
    // On the floor, 10 away from the box's face at x -50.
    const float beside[4] = {-60, 0, 0, 1};
    EXPECT_EQ(avoid_obstacle2(beside, at(chain, 1)->pos, &way), 1) << "blocked at the box: go past";
    if (kLater) return; // a full pool stops the later edition
    // Uses up the group records until the create call answers -1; no points are taken.
    while (CreateTempWayGroup() >= 0) {
    }
    // The guide test got its detour from this same spot round the same box, so the missing group
    // record is what makes the difference here.
    const float back[4] = {-400, 0, 0, 1};
    stdoutCaptureBegin();
    EXPECT_EQ(avoid_obstacle2(back, at(chain, 1)->pos, &way), 0);
    stdoutCaptureEnd();
    EXPECT_EQ(way.guide_pid, -1) << "a full pool makes no guide";
    EXPECT_EQ(way.check_wp[0], at(chain, 1));
}

TEST_F(WayFollow, CrossingGroupsAndCutOffTargets) {
    const int a = group({{0, 0}, {400, 0}});
    const int b = group({{0, 1200}, {400, 1200}});
    // The bridge runs at x 400 from z 400 to 800, so the whole way is a0, a1, the two bridge
    // points, b1, b0.
    const int br = bridge(at(a, 1)->my_id, at(b, 1)->my_id, {{400, 400}, {400, 800}});
    const float own[4] = {10, 0, 0, 1}, target[4] = {10, 0, 1200, 1};
    MyWay way{};
    // The plan covers only the own group and the step out of it: start at a0, leave at a1, enter
    // the bridge at its first point.
    ASSERT_EQ(GetWay_begin(target, &way, own), at(a, 0));
    EXPECT_EQ(way.wgroup_stat, 1);
    EXPECT_EQ(way.wgroup_stat2, 1);
    EXPECT_EQ(way.check_wp[1], at(a, 1));
    EXPECT_EQ(way.check_wp[2], at(br, 0));
    // At the junction: a target on the bridge itself, planned from its connection point.
    const float onBridge[4] = {400, 0, 800, 1}, junction[4] = {400, 0, 0, 1};
    MyWay j{};
    ASSERT_NE(GetWay_begin(onBridge, &j, junction), nullptr);
    // The target group is entered directly here, whereas in the plan above it lay beyond the
    // bridge and wgroup_stat2 was 1.
    EXPECT_EQ(j.wgroup_stat2, 0);
    // The only bridge inactive: the plan ends at the own group's point nearest the target.
    SetWayGroupActive(br, 0);
    MyWay cut{};
    ASSERT_EQ(GetWay_begin(target, &cut, own), at(a, 0));
    EXPECT_EQ(cut.cannot_reach, 1);
    // 1 means that a way exists but is closed, and 2, further down, that no bridge leads there at
    // all.
    EXPECT_EQ(cut.cannot_reach_kidnap, 1);
    // From the target at (10, 1200) a0 is about 1200 away and a1 about 1262, so the plan both
    // starts and ends at a0.
    EXPECT_EQ(cut.check_wp[1], at(a, 0)) << "the nearer to the target";
    // No bridge at all: nothing.
    DeleteWayGroup(br);
    MyWay none{};
    EXPECT_EQ(GetWay_begin(target, &none, own), nullptr);
    EXPECT_EQ(none.cannot_reach_kidnap, 2);
}

TEST_F(WayFollow, SteppingWithoutAPointSaysSo) {
    MyWay way{};
    const float own[4] = {0, 0, 0, 1};
    stdoutCaptureBegin();
    EXPECT_EQ(GetWay_next(&way, own), nullptr);
    EXPECT_EQ(stdoutCaptureEnd(), "illigal way \n");
    const int chain = group({{0, 0}, {400, 0}});
    // check_wp[2] stays null, so there is no point to cross over to.
    way.check_wp[0] = way.check_wp[1] = at(chain, 1);
    way.wgroup_stat = 1; // a stale crossing whose entry is gone: runs off the chain's end
    EXPECT_EQ(GetWay_next(&way, at(chain, 1)->pos), nullptr);
}

TEST_F(WayFollow, EscapePointsByWayLengthEqualOnesInListOrder) {
    const int chain = group({{-400, 0}, {-200, 0}, {0, 0}, {200, 0}, {400, 0}}, false, 0);
    // All but the middle point become escape points. The origin is nearest to the middle one, so
    // the search has to go both ways along the chain.
    for (int k : {0, 1, 3, 4}) at(chain, k)->nige = 1;
    const float origin[4] = {0, 0, 30, 1};
    float out[3][4] = {};
    // A marker in the row after the two that may be written.
    out[2][0] = 77;
    MyWay way{};
    // The return value counts every escape point found, 4, although only n = 2 are written. The
    // nearest two both lie at 30 + 200 along the way, which leaves the order to the tie rule.
    EXPECT_EQ(GetNearNigePointN(out, 2, &way, origin), 4);
    EXPECT_EQ(out[0][0], -200.0f) << "the prev side first on equal lengths";
    EXPECT_EQ(out[1][0], 200.0f);
    EXPECT_EQ(out[2][0], 77.0f) << "beyond n the output stays";
    EXPECT_EQ(way.junction, 0);
    InitWayPointSystem();
    EXPECT_EQ(GetNearNigePointN(out, 2, &way, origin), 0) << "no point in sight";
}

TEST_F(WayFollow, ABoxAgainstALedgeBecomesABridge) {
    // A ledge 150 high east of x 100; a group on it and one on the floor.
    ClRoom r;
    clAddFlat(r, 100, -500, 900, 500, -150);
    clAddBox(r, 100, -500, 900, 500, -150, 10, false);
    world.place(2, r);
    const int top = group({{300, 0}, {600, 0}});
    // The helper makes points at height 0, so these are lifted onto the ledge afterwards.
    for (WayPoint* p = way_group[top].begin; p; p = WayPointList_next(p)) p->pos[1] = -150;
    const int floor = group({{-300, 0}, {-600, 0}});
    // The box covers x 0 to 100, so its east face touches the ledge, and its top at -100 lies 50
    // below the ledge's floor.
    box(50, 0);
    const int before = n_way_group;
    create_box_bridge(world.gobj(1));
    ASSERT_EQ(n_way_group, before + 1);
    const WayPointGroup* made = nullptr;
    // The new group's id is whatever record was free, so it is found by ruling out the two known
    // ones.
    for (WayPointGroup* g = WayGroup_begin(); g; g = WayGroup_next(g))
        if (g->my_id != top && g->my_id != floor) made = g;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->n_point, 3);
    EXPECT_EQ(made->variable, 1);
    EXPECT_EQ(made->bridge, 1);
    EXPECT_NEAR(made->begin->pos[1], -150.0f, 0.5f) << "the ledge's floor";
    EXPECT_EQ(made->begin->next->pos[1], -100.0f) << "the box root raised 50";
    // Both ends in one group: no bridge.
    DeleteWayGroup(made->my_id);
    DeleteWayGroup(top);
    // After the deletions around it this is the only group left, with a point on either side of
    // the box, so both ends find the same group.
    group({{300, 0}, {-300, 300}});
    DeleteWayGroup(floor);
    const int n = n_way_group;
    create_box_bridge(world.gobj(1));
    EXPECT_EQ(n_way_group, n);
}

// ---- way distances ----

TEST_F(WayFollow, TwoPositionsSeeingOnePoint) {
    group({{0, 0}});
    // The way is 300 from a to the point and 400 on to b, 700 together.
    const float a[4] = {-300, 0, 0, 1}, b[4] = {0, 0, 400, 1};
    // The later edition answers at once with the last leg when the route starts at the end's point.
    EXPECT_FLOAT_EQ(WayLengthOfPos_Pos(a, b), kLater ? 400.0f : 700.0f);
    if (kLater) return;
    // The table holds the start, the point passed and the end.
    ASSERT_EQ(WayPointListNum(), 3);
    float out[3][4];
    stdoutCaptureBegin();
    // Both bounds are included, so 0 to 2 copies three rows.
    EXPECT_EQ(CopyWpPos(out[0], 0, 2), 0);
    EXPECT_EQ(stdoutCaptureEnd(), "index 0\nindex 1\nindex 2\n");
    EXPECT_EQ(out[0][0], -300.0f);
    EXPECT_EQ(out[1][0], 0.0f);
    EXPECT_EQ(out[2][2], 400.0f);
    EXPECT_EQ(CopyWpPos(out[0], -1, 2), 1);
    stdoutCaptureBegin();
    // Only table rows 126 and 127 are copied, so out's three rows suffice. The printed index
    // counts the copied rows from 0, and the range is held to the table's size, not to the three
    // entries in use.
    EXPECT_EQ(CopyWpPos(out[0], 126, 200), 0);
    EXPECT_EQ(stdoutCaptureEnd(), "index 0\nindex 1\n") << "never past index 127";
}

TEST_F(WayFollow, RangeSearchTypes) {
    const int a = group({{0, 0}, {400, 0}, {200, 0}});
    const int b = group({{400, 1200}});
    const int br = bridge(at(a, 1)->my_id, at(b, 0)->my_id, {{400, 400}, {400, 800}}, 0);
    // This point carries the link to the third point and to the bridge. The filtered types drop
    // its entry but still measure through it: 3 becomes 2 and 6 becomes 5, and b stays within
    // reach.
    at(a, 1)->forbid_back = 1;
    const float pos[4] = {0, 0, 30, 1};
    struct Case {
        int type;
        int n;
        bool beyond; // the points behind the inactive bridge measured
        bool sorted;
    } cases[] = {
        {WP_SEARCH_TYPE_NORMAL, 3, false, false},
        {WP_SEARCH_TYPE_NORMAL_ENABLE_FORBID, 2, false, true},
        {WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE, 6, true, false},
        {WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE_ENABLE_FORBID, 5, true, true},
    };
    (void)br;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The whole way is less than 2000 long, so the counts depend on the search type and not on
        // the range.
        ASSERT_EQ(WayPointWithRangeFromPos(pos, 5000.0f, c.type), c.n);
        bool beyond = false, sorted = true, forbidden = false;
        for (int i = 0; i < n_wp_pos; i++) {
            const WayPoint* p = wp_sort_buf[i].wp;
            if (p == at(b, 0)) beyond = true;
            if (p && p->forbid_back) forbidden = true;
            if (i && wp_sort_buf[i].length < wp_sort_buf[i - 1].length) sorted = false;
            // An entry can be a bare position without a way point, so wp may be null.
            if (p) {
                // The position table runs parallel to the sort buffer, so sorting has to move the
                // two together.
                EXPECT_EQ(wp_pos_table[i][0], p->pos[0]);
            }
        }
        EXPECT_EQ(beyond, c.beyond);
        EXPECT_EQ(forbidden, !c.sorted) << "the filtered types leave forbid_back out";
        if (c.sorted) {
            EXPECT_TRUE(sorted);
        }
        EXPECT_EQ(search_strength, 0);
    }
    const float there[4] = {400, 0, 1200, 1};
    // -1 is the answer when no way is found, and the table is then left empty.
    EXPECT_EQ(WayLengthOfPos_Pos(pos, there), -1.0f) << "behind the inactive bridge";
    EXPECT_EQ(WayPointListNum(), 0);
}

TEST_F(WayFollow, TheTableKeeps128Positions) {
    const float p[4] = {1, 2, 3, 1};
    n_wp_pos = 0;
    // Each entry's length is its own number. The last one kept having length 127 shows that the
    // 129th was dropped and did not overwrite an entry.
    for (int i = 0; i < 129; i++) add_wp_pos(nullptr, p, float(i));
    EXPECT_EQ(WayPointListNum(), 128);
    EXPECT_EQ(wp_sort_buf[127].length, 127.0f);
    ignore_wp_table_proc = 1;
    // Set back to 3 so that there is room: with a full table the entry would be refused with or
    // without the flag.
    n_wp_pos = 3;
    add_wp_pos(nullptr, p, 0);
    EXPECT_EQ(WayPointListNum(), 3);
    // The flag is global and would silence the table in later tests.
    ignore_wp_table_proc = 0;
}

} // namespace
