// Path following on the way graph: the plan from a position to a target (start and target
// points, the group to cross into, the list direction), the per-frame step with its short cuts,
// the detour round a wooden box through a temporary guide group, the girl's escape points and the
// bridge from a box to a ledge.
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"

#include <cmath>
#include <cstdio>

namespace {

// Only x, y and z are measured; the fourth component is forced to 0, so a caller's w of 1 cannot
// enter the length.
float wayDistance(const float* a, const float* b) {
    alignas(16) const quvZoq0FVECTOR p = {a[0], a[1], a[2], 0.0f}, q = {b[0], b[1], b[2], 0.0f};
    return fzMagnitude2fv(p, q);
}

// An id of -1 means no point, so out-of-range ids and freed slots both come back as null and every
// caller must test the result.
WayPoint* pointOf(int pid) {
    return pid >= 0 && pid < kWayPointMax && way_point[pid].exist ? &way_point[pid] : nullptr;
}

WayPointGroup* groupOf(int gid) {
    return gid >= 0 && gid < kWayGroupMax && way_group[gid].exist ? &way_group[gid] : nullptr;
}

// A group that does not exist counts as inactive.
bool groupActive(int gid) {
    const WayPointGroup* g = groupOf(gid);
    return g && g->active;
}

bool inBridge(const WayPoint* p) {
    const WayPointGroup* g = p ? groupOf(p->group_id) : nullptr;
    return g && g->bridge;
}

// One wall query from a to b, each lowered by `up` (world y points down).
bool wallBetween(const float* a, const float* b, float up, float keepAway, int mode, GObj** obj = nullptr) {
    ClipInfo ci{};
    for (int i = 0; i < 3; i++) ci.src[i] = a[i], ci.dst[i] = b[i];
    // World y grows downward, so subtracting lifts the line: with 75, a floor at y 0 is tested at
    // y -75, clear of low edges at the feet.
    ci.src[1] -= up;
    ci.dst[1] -= up;
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.keep_away = keepAway;
    ci.exceptCol = InitialColInfo;
    ci.wallObj = InitialObjPointer;
    __ClipWall(&ci, mode); // the answer is in wcl
    // The object is reported only together with a hit; without one the caller's pointer is set to
    // null and not left as it was.
    if (obj) *obj = ci.wcl ? ci.wallObj.gObj : nullptr;
    return ci.wcl != nullptr;
}

// The stepping's clear line: both ends 75 up, keep-away 30, walls then field walls.
bool clearLine(const float* a, const float* b) {
    return !wallBetween(a, b, 75.0f, 30.0f, CLIPMODE_W) && !wallBetween(a, b, 75.0f, 30.0f, CLIPMODE_W_FIELD);
}

// The actor's guide group, -1 for none.
int guideGroup(const MyWay* way) {
    // The result is -1 as well when the stored id now belongs to a lasting group, which is what
    // keeps DeleteGuideWay from deleting one.
    const WayPoint* p = pointOf(way->guide_pid);
    const WayPointGroup* g = p ? groupOf(p->group_id) : nullptr;
    return g && g->temporary ? g->my_id : -1;
}

void setAim(MyWay* way, const float* own, const float* to) {
    alignas(16) const float d[4] = {to[0] - own[0], to[1] - own[1], to[2] - own[2], 0.0f};
    const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // An offset of (30, 0, 40) has length 50 and gives (0.6, 0, 0.8). Equal positions give a zero
    // vector instead of a division by zero.
    for (int i = 0; i < 3; i++) way->aim_ori[i] = l > 0.0f ? d[i] / l : 0.0f;
    way->aim_ori[3] = 0.0f;
}

// Whether M already stands at the junction into `next` (the target's own group).
bool atJunction(const WayPoint* m, int next) {
    const WayPointGroup* own = groupOf(m->group_id);
    const WayPointGroup* n = groupOf(next);
    if (!own || !n) return false;
    // On a bridge, connect_pid[0] belongs to its begin and connect_pid[1] to its end, so M must be
    // the very end whose connection lies in the next group.
    if (own->bridge) {
        if (m == own->begin && pointOf(own->connect_pid[0]) &&
            way_point[own->connect_pid[0]].group_id == next)
            return true;
        return m == own->end && pointOf(own->connect_pid[1]) &&
               way_point[own->connect_pid[1]].group_id == next;
    }
    // From an ordinary group the next one is a bridge, and M is at the junction when the bridge
    // names it as a connection point.
    return n->connect_pid[0] == m->my_id || n->connect_pid[1] == m->my_id;
}

// From `from` against the walking direction down to, not including, `stop`: the first point with
// a clear line from `own`.
WayPoint* shortCut(const MyWay* way, WayPoint* from, const WayPoint* stop, const float* own) {
    // The search starts at the far end and walks back, so the first clear point is the one that
    // skips the most. On A B C D with D as `from` and A as `stop` it tests D, C and B. The step
    // count bounds the walk on a ring.
    int steps = 0;
    for (WayPoint* p = from; p && p != stop && steps < kWayPointMax; steps++) {
        if (clearLine(own, p->pos)) return p;
        p = waypoint_bidirectional_list(p, way->wplist_direction ? 0 : 1);
    }
    return nullptr;
}

// Chooses a start point near the mover and an end point near the target, then fills check_wp with
// the start, the point to walk to in this group and, when crossing, the first point of the next
// group. Only one crossing is planned at a time; the caller plans again once wp_goal_flag is set.
WayPoint* planBegin(const float* target, MyWay* way, const float* own, int wait) {
    const uint32_t now = uint32_t(GlobalTimer);
    // Temporary groups are left out for the target, so another mover's detour never becomes a
    // goal.
    WayPoint* t = visible_waypoint_of_all_except_temp(target, -1, wait);
    if (!t) return nullptr;
    const int guide = guideGroup(way);
    WayPoint* m = nullptr;
    // A plan renewed within one count of the last call goes on from the point being walked to, not
    // from the body's position. With call_time 100 this holds at 101 and ends at 102, which keeps
    // the start from jumping between neighbouring points.
    if (way->call_time + 1 >= now && way->arrival_wp && way->arrival_wp->exist) {
        m = visible_waypoint_of_all_except_temp(way->arrival_wp->pos, guide, wait);
    } else {
        m = visible_waypoint_of_all_except_temp(own, guide, wait);
        way->arrival_wp = m;
    }
    if (!m) return nullptr;
    // A start in an inactive group is exchanged for the nearest visible point outside that group.
    if (!groupActive(m->group_id)) {
        m = visible_waypoint_of_all_except_gid(own, m->group_id, wait);
        if (!m) return nullptr;
    }
    way->arrival_wp = m;
    way->wp_near_target = t;
    way->call_time = now;
    // The guide must go before guide_pid is set to -1 below, because its group is found through
    // that id; the other way round the temporary group would stay in the pool.
    DeleteGuideWay(way);
    way->current_gid = m->group_id;
    // All four components are read, so the target must be a four-float position.
    for (int i = 0; i < 4; i++) way->memory_pos[i] = target[i];
    way->guide_pid = -1;
    way->wp_goal_flag = 0;
    way->cannot_reach = way->cannot_reach_kidnap = 0;
    const int own_gid = m->group_id;
    // The plan without a crossing: both stat flags are 0 and check_wp[2] is null. It fails when
    // the two points are not on one list, which short_direction_between_wp reports as -2.
    auto inOwnGroup = [&](WayPoint* goal) -> WayPoint* {
        way->wgroup_stat = way->wgroup_stat2 = 0;
        const int dir = short_direction_between_wp(goal, m);
        way->check_wp[0] = m;
        way->check_wp[1] = goal;
        way->check_wp[2] = nullptr;
        if (dir == -2) return nullptr;
        way->wplist_direction = dir;
        return m;
    };
    if (t->group_id == own_gid) return inOwnGroup(t);
    // Gives the first group or bridge after our own on the way to the target, over active bridges,
    // and fills the tables that NearestWgFromTarget reads further down.
    int next = shortest_path(t->group_id, own_gid, wait);
    if (next == -1) {
        // 1 means cut off over the active bridges, 2 means that not even the inactive ones connect
        // the groups. WayLengthOfPos_Pos tells the two apart.
        way->cannot_reach_kidnap = 1;
        if (!groupActive(own_gid)) return nullptr;
        const int all = GetWgAll(t->group_id, own_gid, wait);
        if (all == -1) {
            way->cannot_reach_kidnap = 2;
        } else {
            // This reads the tables of both searches above, so it has to follow them with no other
            // search in between. The goal then moves to that group's point nearest to the target.
            const int g = NearestWgFromTarget(t->group_id, own_gid);
            WayPoint* nt = nearest_waypoint_of_group(target, g);
            if (!nt) return nullptr;
            t = nt;
            way->wp_near_target = t;
            for (int i = 0; i < 3; i++) way->memory_pos[i] = t->pos[i];
            // The mover is already in the closest group it can get to, so it walks within it. This
            // is where cannot_reach is set, telling the caller that the way's end is not the
            // target.
            if (g == own_gid) {
                WayPoint* r = inOwnGroup(t);
                if (r) way->cannot_reach = 1;
                return r;
            }
        }
        // When no connection exists this is -1 too, and the plan ends in null at the test below.
        next = all;
    }
    way->wgroup_stat = way->wgroup_stat2 = 1;
    // Standing right at the entrance of the target's group clears the second flag only; the plan
    // is still a crossing.
    if (next == t->group_id && atJunction(m, next)) way->wgroup_stat2 = 0;
    if (next < 0) return nullptr;
    // Fills entries 1 and 2. If the groups do not touch, both stay null, and the null entry 1
    // makes the direction below -2 and the plan fail.
    set_check_wp(way->check_wp, next, own_gid);
    way->check_wp[0] = m;
    const int dir = short_direction_between_wp(way->check_wp[1], m);
    if (dir == -2) return nullptr;
    way->wplist_direction = dir;
    return m;
}

} // namespace

WayPoint* GetWay_begin(const float* target, MyWay* way, const float* own, int wait) {
    if (!target || !way || !own) return nullptr;
    // Without kLater the wait argument has no effect and the searches run through in one go.
    if constexpr (!kLater) wait = 0;
    return planBegin(target, way, own, wait);
}

WayPoint* GetWay_beginNoWait(const float* target, MyWay* way, const float* own) {
    return GetWay_begin(target, way, own, 0);
}

// Takes short cuts, aims at check_wp[0] and moves on to the following point once within its
// radius. It needs a way filled by GetWay_begin. The returned point is the one to walk to now;
// null means that there is none.
WayPoint* GetWay_next(MyWay* way, const float* own) {
    if (!way || !own) return nullptr;
    // Keeping the time fresh lets a plan made on the next count continue from arrival_wp.
    way->call_time = uint32_t(GlobalTimer);
    WayPoint* c0 = way->check_wp[0];
    if (!c0 || !c0->exist) {
        std::printf("illigal way \n");
        return nullptr;
    }
    for (int i = 0; i < 3; i++)
        if (way->check_wp[i]) ez_line(own, way->check_wp[i]->pos, i);
    if (way->arrival_wp) ez_circle(way->arrival_wp->pos, own, 0x80ffffffu, way->arrival_wp->range);
    // This may replace all of check_wp by a detour, so c0 is out of date afterwards and the code
    // below reads through c. A result of 1 counts as having arrived, which pushes the mover on to
    // the next point.
    int blocked = avoid_obstacle2(own, c0->pos, way);
    WayPoint** c = way->check_wp;
    // Inside one group the current point is replaced by the farthest one towards the goal that can
    // be seen from here.
    if (way->wgroup_stat == 0 && c[1] && c[1] != c[0]) {
        if (WayPoint* p = shortCut(way, c[1], c[0], own)) c[0] = p, blocked = 0;
    } else if (way->wgroup_stat == 1 && c[2] && c[0] != c[2] && !inBridge(c[0])) {
        // When the entry of the next group is in plain view the rest of this group is skipped, and
        // a detour with it. The outer test rules this out while the current point lies on a
        // bridge, whose points are walked in order.
        if (clearLine(own, c[2]->pos)) {
            c[0] = c[2];
            blocked = 0;
            DeleteGuideWay(way);
        } else if (guideGroup(way) < 0 && c[1] && c[1] != c[0]) {
            if (WayPoint* p = shortCut(way, c[1], c[0], own)) c[0] = p, blocked = 0;
        }
    }
    // The aim is set before arrival is tested, so in the call that reaches a point it still refers
    // to that point and not to the one returned.
    setAim(way, own, c[0]->pos);
    // A range of 40 gives an arrival radius of 60; a point without a range uses 50.
    const float radius = c[0]->range != 0.0f ? 1.5f * c[0]->range : 50.0f;
    if (!blocked && wayDistance(own, c[0]->pos) > radius) return c[0];
    // The last point of a plan within one group is reached. The flag asks the caller for a new
    // plan or a stop.
    if (way->wgroup_stat == 0 && c[0] == c[1]) {
        way->wp_goal_flag = 1;
        DeleteGuideWay(way);
        return c[0];
    }
    if (way->wgroup_stat == 1) {
        // The crossing is finished. arrival_wp is the first point of the new group, so the next
        // plan starts from there.
        if (c[0] == c[2]) {
            way->wp_goal_flag = 1;
            DeleteGuideWay(way);
            way->arrival_wp = c[2];
            return c[2];
        }
        // The last point before the crossing is reached, which may also be the end of a detour;
        // then the guide has served and is removed, and check_wp[2] becomes the current point.
        if (c[0] == c[1]) {
            WayPoint* at = c[1];
            c[0] = c[2];
            DeleteGuideWay(way);
            way->arrival_wp = at;
            return c[0];
        }
    }
    // Between two check points the way advances by one list entry. At the list's end this yields
    // null, and the following call then gives up.
    c[0] = waypoint_bidirectional_list(c[0], way->wplist_direction);
    way->arrival_wp = c[0];
    return c[0];
}

void DeleteGuideWay(MyWay* way) {
    if (!way || way->guide_pid < 0) return;
    // Only a temporary group is a guide: a stale id never deletes a stage's group.
    const int gid = guideGroup(way);
    if (gid >= 0) DeleteWayGroup(gid);
    way->guide_pid = -1;
}

namespace {

// A temporary group of the given points, active; -1 when a pool is full.
int makeGuide(const float (*pts)[4], int n) {
    const int gid = CreateTempWayGroup();
    if (gid < 0) return -1;
    // The points are appended in order, and avoid_obstacle2 relies on that when it walks the group
    // from begin to end.
    way_group[gid].active = 1;
    for (int i = 0; i < n; i++) {
        const int pid = CreateWayPoint(pts[i]);
        if (pid < 0) {
            // A partly filled group is deleted, so a caller gets either the whole detour or -1.
            DeleteWayGroup(gid);
            return -1;
        }
        AddWayPoint(gid, pid);
    }
    return gid;
}

// The line is tested at the given height without any lift. A hit on something other than a wooden
// box counts as no box ahead.
GObj* woodBoxAhead(const float* own, const float* point, float keepAway) {
    GObj* obj = nullptr;
    if (!wallBetween(own, point, 0.0f, keepAway, CLIPMODE_W, &obj)) return nullptr;
    return obj && obj->kind == OBJKIND_WOODBOX01 ? obj : nullptr;
}

} // namespace

// Returns 1 only when the mover is right beside the box with more points to come. Building a
// detour returns 0, because check_wp then already leads round the box.
int avoid_obstacle2(const float* own, const float* point, MyWay* way) {
    if (!own || !point || !way) return 0;
    GObj* box = woodBoxAhead(own, point, 20.0f);
    if (!box) return 0;
    alignas(16) float b[4];
    GetRootPosition(box, b);
    bool final = false;
    if (std::fabs(own[0] - b[0]) < 100.0f && std::fabs(own[2] - b[2]) < 100.0f) {
        // The mover is on top of the box: with the box root at y 0 and the mover at -50, 50 + 50 =
        // 100 is over 95. On the floor at y 50 the result is 0 and the box is in the way.
        if (b[1] + 50.0f - own[1] > 95.0f) return 0;
        // Beside the box the mover normally skips to its next point. Only when it is heading for
        // the last point of its own group is there none to skip to, and a detour is built.
        if (!(way->check_wp[0] == way->check_wp[1] && way->wgroup_stat == 0)) return 1;
        final = true;
    }
    // guide_pid holds a single id, so the old detour has to be removed before the new one
    // overwrites it.
    DeleteGuideWay(way);
    // The corners run round the box in order, so neighbouring indices share an edge and k + 2 lies
    // opposite k.
    static constexpr float kCorner[4][2] = {{100, 100}, {100, -100}, {-100, -100}, {-100, 100}};
    float corner[4][4];
    int k = 0;
    float best = 10000.0f;
    for (int i = 0; i < 4; i++) {
        corner[i][0] = b[0] + kCorner[i][0];
        corner[i][1] = b[1] + 50.0f;
        corner[i][2] = b[2] + kCorner[i][1];
        corner[i][3] = 1.0f;
        const float d = wayDistance(own, corner[i]);
        if (d < best) best = d, k = i;
    }
    // Wraps indices in both directions: -1 becomes 3 and 5 becomes 1.
    auto at = [&](int i) -> const float* { return corner[(i % 4 + 4) % 4]; };
    auto edgeFree = [&](int i, int j) { return !wallBetween(at(i), at(j), 75.0f, 0.0f, CLIPMODE_W); };
    float pts[3][4];
    int n = 0;
    // Copies the start corner and the next two in direction s. From corner 1 with s = -1 these are
    // 1, 0 and 3.
    auto take = [&](int a, int s) {
        for (int i = 0; i < 3; i++)
            for (int e = 0; e < 4; e++) pts[i][e] = at(a + s * i)[e];
        n = 3;
    };
    // The detour starts at the corner nearest to the mover and ends at the opposite one. One way
    // round is tried first, then the other; each needs three free edges, including the one behind
    // the start.
    if (edgeFree(k - 1, k) && edgeFree(k, k + 1) && edgeFree(k + 1, k + 2)) {
        take(k, 1);
    } else if (edgeFree(k + 1, k) && edgeFree(k, k - 1) && edgeFree(k - 1, k - 2)) {
        take(k, -1);
    } else {
        // With both ways round blocked, the detour is a single point at the height of the box's
        // top, 50 above its root, which leads over it.
        pts[0][0] = b[0], pts[0][1] = b[1] - 50.0f, pts[0][2] = b[2], pts[0][3] = 1.0f;
        n = 1;
    }
    const int gid = makeGuide(pts, n);
    // A full pool: no guide, the step goes on as without the box.
    if (gid < 0) return 0;
    // The interrupted point is saved before entry 0 is overwritten. The detour then runs like a
    // crossing: through the guide group to its end and from there back to that point.
    way->check_wp[2] = way->check_wp[0];
    way->check_wp[0] = way_group[gid].begin;
    way->guide_pid = way_group[gid].begin->my_id;
    way->check_wp[1] = way_group[gid].end;
    way->wgroup_stat = 1;
    way->wplist_direction = 1;
    if (final) {
        // With stat 0 the end of the detour counts as the goal, so wp_goal_flag is set there and
        // the caller plans again from behind the box.
        way->wgroup_stat = 0;
        way->check_wp[2] = nullptr;
    }
    return 0;
}

// Returns the id of a newly made lasting group, or -1 if no detour is needed or possible. No MyWay
// is changed, so the caller has to use the group and delete it.
int avoid_obstacle(const float* own, const float* target, MyWay* way) {
    if (!own || !target || !way) return -1;
    GObj* box = woodBoxAhead(own, target, 25.0f);
    if (!box) return -1;
    alignas(16) float b[4];
    GetRootPosition(box, b);
    if (std::fabs(own[0] - b[0]) < 100.0f && std::fabs(own[2] - b[2]) < 100.0f &&
        b[1] + 50.0f - own[1] > 95.0f)
        return -1;
    float fx = target[0] - own[0], fz = target[2] - own[2];
    const float l = std::sqrt(fx * fx + fz * fz);
    // With the target straight above or below there is no horizontal direction to step aside from.
    if (l <= 0.0f) return -1;
    fx /= l, fz /= l;
    // Left, then right: a 150 leg aside and a 150 leg on; the first free one wins, else over.
    for (const float s : {1.0f, -1.0f}) {
        // The side direction is the forward one turned by 90 degrees. Facing +z, s = 1 gives x -
        // 150, and the second leg then adds 150 to z.
        const float side[4] = {own[0] - fz * s * 150.0f, own[1], own[2] + fx * s * 150.0f, 1.0f};
        const float on[4] = {side[0] + fx * 150.0f, own[1], side[2] + fz * 150.0f, 1.0f};
        if (wallBetween(own, side, 0.0f, 25.0f, CLIPMODE_W) || wallBetween(side, on, 0.0f, 25.0f, CLIPMODE_W))
            continue;
        const int gid = CreateWayGroup();
        if (gid < 0) return -1;
        way_group[gid].active = 1;
        for (const float* p : {side, on}) {
            const int pid = CreateWayPoint(p);
            if (pid < 0) break;
            AddWayPoint(gid, pid);
        }
        return gid;
    }
    const int gid = CreateWayGroup();
    if (gid < 0) return -1;
    way_group[gid].active = 1;
    const float top[4] = {b[0], b[1] - 50.0f, b[2], 1.0f};
    const int pid = CreateWayPoint(top);
    if (pid >= 0) AddWayPoint(gid, pid);
    return gid;
}

// ---- escape points ----

namespace {

constexpr int kNigeTable = 192;
// One table shared by all callers; each call of GetNearNigePointN fills it from the start.
WPLength nigeTable[kNigeTable];

struct NigeList {
    int n = 0;
    void add(const WayPoint* p, float len) {
        // Only points marked nige are listed, a mark that set_bridge puts on the points a bridge
        // connects to. Entries past the table's end are dropped.
        if (!p || !p->nige || n >= kNigeTable) return;
        nigeTable[n++] = {p->my_id, len};
    }
};

} // namespace

// Lists escape points by way length from the origin, nearest first. The result is the number found
// and can exceed n, while at most n positions are written; a null `out` just counts.
int GetNearNigePointN(float (*out)[4], int n, MyWay* way, const float* origin) {
    if (!origin) return 0;
    WayPoint* w = visible_waypoint_of_all_except_temp(origin, -1);
    if (way) way->junction = 0;
    if (!w) return 0;
    const WayPointGroup* g = groupOf(w->group_id);
    if (!g) return 0;
    NigeList list;
    const float base = wayDistance(origin, w->pos);
    // From a bridge the walk runs to each end and on to the connection point there. Only those two
    // points can be entered, not the bridge's own.
    if (g->bridge) {
        for (int side = 0; side < 2; side++) {
            float len = base;
            WayPoint* p = w;
            for (int s = 0; s < kWayPointMax; s++) {
                WayPoint* q = waypoint_bidirectional_list(p, side);
                if (!q) break;
                len += wayDistance(p->pos, q->pos);
                p = q;
            }
            const WayPoint* c = pointOf(g->connect_pid[side]);
            if (c) list.add(c, len + wayDistance(p->pos, c->pos));
        }
    } else if (!g->close) {
        for (int side = 0; side < 2; side++) {
            float len = base;
            WayPoint* p = w;
            // The starting point belongs to both directions, so it is entered on the first pass
            // only.
            if (side == 0) list.add(w, len);
            for (int s = 0; s < kWayPointMax; s++) {
                WayPoint* q = waypoint_bidirectional_list(p, side);
                if (!q) break;
                len += wayDistance(p->pos, q->pos);
                p = q;
                list.add(p, len);
            }
        }
    } else {
        // On a ring two walkers leave the start in opposite directions and the one with the
        // shorter length moves next, so each point gets its length by the shorter way round. When
        // they meet, the point is already listed.
        WayPoint *a = w, *b = w;
        float la = base, lb = base;
        for (int s = 0; s < kWayPointMax; s++) {
            WayPoint*& p = la <= lb ? a : b;
            float& l = la <= lb ? la : lb;
            WayPoint* q = waypoint_bidirectional_list(p, la <= lb ? 0 : 1);
            if (!q) break;
            // The length is changed only after point, length and direction have been chosen, since
            // all three choices compare la with lb.
            l += wayDistance(p->pos, q->pos);
            p = q;
            if (a == b) break;
            list.add(p, l);
        }
    }
    if (!g->bridge) {
        for (WayPointGroup* br = WayBridge_begin(); br; br = WayBridge_next(br)) {
            if (br->connect_pid[0] != w->my_id && br->connect_pid[1] != w->my_id) continue;
            const WayPoint* far = pointOf(br->connect_pid[br->connect_pid[0] == w->my_id ? 1 : 0]);
            const WayPoint* c1 = pointOf(br->connect_pid[1]);
            if (!far || !c1 || !br->begin || !br->end) continue;
            float len = base + wayDistance(w->pos, br->begin->pos);
            for (WayPoint* p = br->begin; p && p != br->end; p = WayPointList_next(p))
                if (WayPoint* q = WayPointList_next(p)) len += wayDistance(p->pos, q->pos);
            len += wayDistance(br->end->pos, c1->pos);
            list.add(far, len);
            // Tells the caller that a bridge starts at the nearest visible point.
            if (way) way->junction = 1;
        }
        list.add(w, 0.0f);
    }
    // Neighbours exchanged from the end: equal lengths keep their order.
    for (int i = 0; i < list.n - 1; i++)
        for (int j = list.n - 1; j > i; j--)
            if (nigeTable[j].len < nigeTable[j - 1].len) std::swap(nigeTable[j], nigeTable[j - 1]);
    for (int i = 0; out && i < n && i < list.n; i++)
        for (int e = 0; e < 4; e++) out[i][e] = e < 3 ? way_point[nigeTable[i].ind].pos[e] : 1.0f;
    return list.n;
}

// ---- box bridges ----

void create_box_bridge(GObj* box) {
    if (!box) return;
    alignas(16) float p[4];
    GetRootPosition(box, p);
    p[3] = 1.0f;
    for (int a = 0; a < 4; a++) {
        // Quarter turns: +x, -z, -x and +z in that order.
        const float t = float(a) * 1.57079633f;
        const float dx = std::cos(t), dz = -std::sin(t);
        const float out[4] = {p[0] + dx * 75.0f, p[1], p[2] + dz * 75.0f, 1.0f};
        // A ledge needs a wall within 75 of the box's root on this side; an open side is passed
        // over.
        if (!wallBetween(p, out, 0.0f, 0.0f, CLIPMODE_W)) continue;
        ClipInfo ci{};
        for (int i = 0; i < 3; i++) ci.src[i] = ci.dst[i] = out[i];
        // Searches for floor from the box's height up to 175 above it, so a higher ledge gets no
        // bridge.
        ci.dst[1] -= 175.0f;
        ci.src[3] = ci.dst[3] = 1.0f;
        ci.exceptCol = InitialColInfo;
        __ClipFloor(&ci, CLIPMODE_FR);
        if (!ci.fcl) continue;
        const float back[4] = {p[0] - dx * 75.0f, p[1], p[2] - dz * 75.0f, 1.0f};
        // The side opposite the ledge must be open, because the bridge begins on the floor there.
        if (wallBetween(p, back, 0.0f, 0.0f, CLIPMODE_W)) continue;
        // From the ledge over the box's top down to the floor on the open side. As y points down,
        // -50 is the top and +50 the floor.
        const float pts[3][4] = {{ci.clip[0], ci.clip[1], ci.clip[2], 1.0f},
                                 {p[0], p[1] - 50.0f, p[2], 1.0f},
                                 {back[0], back[1] + 50.0f, back[2], 1.0f}};
        const int gid = CreateWayGroup();
        if (gid < 0) return;
        WayPointGroup& g = way_group[gid];
        g.active = 1;
        for (const auto& q : pts) {
            const int pid = CreateWayPoint(q);
            if (pid >= 0) AddWayPoint(gid, pid);
        }
        g.variable = 1;
        const bool bridged = set_bridge(gid) != 0;
        // A bridge that found no connection, or that leads back into the same group, is of no use
        // and is removed. The order of the test matters: connect_pid is read only after set_bridge
        // has succeeded.
        if (!bridged || way_point[g.connect_pid[0]].group_id == way_point[g.connect_pid[1]].group_id)
            DeleteWayGroup(gid);
    }
}

void BridgeBox() {}
