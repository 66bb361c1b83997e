// Way queries: visible and nearest points, nearest segments, the bridges' connections and
// queries, the group path search, the list direction inside a group, and the debug lines of way
// following.
#include "src/enemy/way.hpp"

#include "qr_config.hpp"
#include "src/actor/act.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

// A replaceable hook: the waiting searches call it between their costly steps, and null switches
// the pauses off.
void (*wayWaitFrame)() = [] { _ACTRun(1); };

namespace {

// Upper limit of the nearest searches; a point this far away or farther is never preferred.
constexpr float kFar = 100000.0f;
// Stands for "no connection" and "not reached". It must not be added to, since INT_MAX + 1
// overflows.
constexpr int kNoEdge = INT_MAX;

// The later edition's waiting form pauses the calling process.
void waitStep(int wait) {
    if constexpr (kLater)
        if (wait && wayWaitFrame) wayWaitFrame();
}

// Only the range is checked, not whether the slot is in use, so a result other than null is no
// proof that the group exists.
WayPointGroup* groupOf(int gid) {
    return gid >= 0 && gid < kWayGroupMax ? &way_group[gid] : nullptr;
}

WayPoint* pointOf(int pid) {
    return pid >= 0 && pid < kWayPointMax ? &way_point[pid] : nullptr;
}

// The group of a point id, -1 for none.
int groupOfPoint(int pid) {
    const WayPoint* p = pointOf(pid);
    return p ? p->group_id : -1;
}

float distance(const float* a, const float* b) {
    alignas(16) const quvZoq0FVECTOR p = {a[0], a[1], a[2], 0.0f}, q = {b[0], b[1], b[2], 0.0f};
    return fzMagnitude2fv(p, q);
}

// A clear line from a to b, both 75 up: no wall in CLIPMODE_W and, with `field`, none in
// CLIPMODE_W_FIELD either.
bool clearLine(const float* a, const float* b, float keepAway, bool field) {
    // The field walls are queried only if the first pass found nothing.
    for (int pass = 0; pass < (field ? 2 : 1); pass++) {
        ClipInfo ci{};
        for (int i = 0; i < 3; i++) ci.src[i] = a[i], ci.dst[i] = b[i];
        ci.src[1] -= 75.0f;
        ci.dst[1] -= 75.0f;
        ci.src[3] = ci.dst[3] = 1.0f;
        ci.keep_away = keepAway;
        ci.exceptCol = InitialColInfo;
        if (pass == 0)
            ClipW(&ci);
        else
            ClipW_Field(&ci);
        if (ci.wcl) return false;
    }
    return true;
}

void rootOf(GObj* gop, float* pos) {
    GetRootPosition(gop, pos);
}

// Every existing point that `take` accepts, nearest first (equal lengths in pool order); the
// first with a clear line wins.
template <typename Take>
WayPoint* visibleSorted(std::array<WpSort_t, kWayPointMax>& table, const float* pos, int wait, Take take) {
    // Sorting first means that the wall queries run from the nearest point outwards and stop at
    // the first success. The table holds the whole pool, so n cannot run past it.
    int n = 0;
    for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p))
        if (take(*p)) table[size_t(n++)] = {p, distance(pos, p->pos)};
    std::stable_sort(table.begin(), table.begin() + n,
                     [](const WpSort_t& a, const WpSort_t& b) { return wpsort_compfnc(&a, &b) < 0; });
    // The process may sleep here and before each further query, and other processes may search
    // meanwhile; that is why a waiting call brings its own table.
    waitStep(wait);
    for (int i = 0; i < n; i++) {
        if (i) waitStep(wait);
        if (clearLine(pos, table[size_t(i)].wp->pos, 0.0f, true)) return table[size_t(i)].wp;
    }
    return nullptr;
}

// Used by the calls that do not wait: they fill and read the table without a pause in between, so
// one per kind of query is enough.
std::array<WpSort_t, kWayPointMax> exceptGidTable, exceptTempTable;

// The waiting form's table lives for the call only: the caller may wait inside the search.
template <typename Take>
WayPoint* visibleOfAll(std::array<WpSort_t, kWayPointMax>& table, const float* pos, int wait, Take take) {
    if (kLater && wait) {
        std::array<WpSort_t, kWayPointMax> own;
        return visibleSorted(own, pos, wait, take);
    }
    return visibleSorted(table, pos, wait, take);
}

// A point in no group, with id -1, counts as not temporary.
bool isTemporary(int gid) {
    const WayPointGroup* g = groupOf(gid);
    return g && g->temporary;
}

bool isBridge(int gid) {
    const WayPointGroup* g = groupOf(gid);
    return g && g->bridge;
}

// The nearest of the candidates; the first point walked stands until a candidate is nearer
// than 100,000.
template <typename Take> WayPoint* nearestOfPool(const float* pos, Take take) {
    // The result is null only for an empty pool. If no candidate qualifies, the pool's first point
    // comes back although `take` refused it, so callers cannot read a result as proof of a match.
    WayPoint* best = WayPoint_begin();
    float bestLength = kFar;
    for (WayPoint* p = best; p; p = WayPoint_next(p)) {
        if (!take(*p)) continue;
        const float d = distance(pos, p->pos);
        if (d < bestLength) best = p, bestLength = d;
    }
    return best;
}

// A bridge whose both connections are set (a bridge left without one takes no part).
bool connected(const WayPointGroup* b) {
    return b && b->bridge && pointOf(b->connect_pid[0]) && pointOf(b->connect_pid[1]);
}

bool joins(const WayPointGroup* b, int x, int y) {
    // The order of the two groups does not matter.
    const int g0 = groupOfPoint(b->connect_pid[0]), g1 = groupOfPoint(b->connect_pid[1]);
    return (g0 == x && g1 == y) || (g0 == y && g1 == x);
}

// The first bridge (active ones, or all) that joins a and b.
WayPointGroup* bridgeBetween(int a, int b, bool all) {
    for (WayPointGroup* g = all ? WayBridgeAll_begin() : WayBridge_begin(); g;
         g = all ? WayBridgeAll_next(g) : WayBridge_next(g))
        if (connected(g) && joins(g, a, b)) return g;
    return nullptr;
}

// The connection point of the bridge that lies in b.
WayPoint* connectionIn(const WayPointGroup* g, int b) {
    if (!connected(g)) return nullptr;
    // If both ends lie in b, the connection at the begin wins.
    if (groupOfPoint(g->connect_pid[0]) == b) return &way_point[g->connect_pid[0]];
    if (groupOfPoint(g->connect_pid[1]) == b) return &way_point[g->connect_pid[1]];
    return nullptr;
}

// The bridge's own end attached to b.
WayPoint* bridgeEndTo(const WayPointGroup* g, int b) {
    if (!connected(g)) return nullptr;
    // Here the end is tested first, the reverse of connectionIn; this matters only for a bridge
    // with both connections in b.
    if (groupOfPoint(g->connect_pid[1]) == b) return g->end;
    if (groupOfPoint(g->connect_pid[0]) == b) return g->begin;
    return nullptr;
}

// The group search's tables, kept between calls.
int weight[kWayGroupMax][kWayGroupMax];
// Marks the groups whose distance is final during a search.
int visited[kWayGroupMax];
// shortest_path writes dist and prev, GetWgAll writes dist2 and prev2. NearestWgFromTarget
// compares the two searches, so they must not share tables.
int dist[kWayGroupMax], prev[kWayGroupMax], dist2[kWayGroupMax], prev2[kWayGroupMax];

// Dijkstra's search from `own` with every step costing 1. Groups and bridges are both nodes. With
// group 2 joined to group 3 by bridge 5, the search from 2 to 3 gives d[5] = 1 and d[3] = 2 and
// returns 5, the first step. -1 means no way, an invalid id or target equal to own.
int groupSearch(int target, int own, bool all, int* d, int* pr, int wait) {
    if (!groupOf(target) || !groupOf(own) || target == own) return -1;
    for (auto& row : weight)
        for (int& w : row) w = kNoEdge;
    for (WayPointGroup* b = all ? WayBridgeAll_begin() : WayBridge_begin(); b;
         b = all ? WayBridgeAll_next(b) : WayBridge_next(b)) {
        if (!connected(b)) continue;
        for (int k = 0; k < 2; k++) {
            const int g = groupOfPoint(b->connect_pid[k]);
            if (!groupOf(g)) continue;
            // Only a bridge and a group are ever joined, in both directions, so a path alternates
            // between the two.
            weight[b->my_id][g] = weight[g][b->my_id] = 1;
        }
    }
    waitStep(wait);
    // The predecessors are not cleared: pr[j] is valid only where d[j] is not kNoEdge.
    for (int i = 0; i < kWayGroupMax; i++) d[i] = kNoEdge, visited[i] = 0;
    d[own] = 0;
    waitStep(wait);
    for (int cur = own; cur >= 0;) {
        visited[cur] = 1;
        int next = -1;
        for (int j = 0; j < kWayGroupMax; j++) {
            if (visited[j]) continue;
            // The weight is tested before the sum, which keeps kNoEdge out of the addition. d[cur]
            // is always finite, as only reached nodes are picked.
            if (weight[cur][j] != kNoEdge && d[cur] + weight[cur][j] < d[j]) {
                d[j] = d[cur] + weight[cur][j];
                pr[j] = cur;
            }
        }
        // Takes the nearest reached node not yet final, the lowest id among equals. With none
        // left, next stays -1 and ends the search.
        for (int j = 0; j < kWayGroupMax; j++)
            if (!visited[j] && d[j] != kNoEdge && (next < 0 || d[j] < d[next])) next = j;
        cur = next;
    }
    waitStep(wait);
    if (d[target] == kNoEdge) return -1;
    int node = target;
    // Goes back from the target until the predecessor is our own group; that node is the first
    // step to take. The count bounds the walk.
    for (int steps = 0; steps < kWayGroupMax && pr[node] != own; steps++) node = pr[node];
    return pr[node] == own ? node : -1;
}

} // namespace

// ---- visible points ----

WayPoint* visible_waypoint_of_all_except_gid(const float* pos, int gid, int wait) {
    // With gid -1 the points that belong to no group are the ones left out, which is how
    // visible_waypoint_of_all uses it.
    return visibleOfAll(exceptGidTable, pos, wait, [gid](const WayPoint& p) { return p.group_id != gid; });
}

WayPoint* visible_waypoint_of_all_except_temp(const float* pos, int gid, int wait) {
    return visibleOfAll(exceptTempTable, pos, wait, [gid](const WayPoint& p) {
        // A temporary group takes part only if it is the one named by gid, normally the mover's
        // own detour; -1 leaves out all of them.
        return (gid >= 0 && p.group_id == gid) || !isTemporary(p.group_id);
    });
}

WayPoint* visible_waypoint_of_all(const float* pos, int wait) {
    return visible_waypoint_of_all_except_gid(pos, -1, wait);
}

WayPoint* visible_waypoint_of_all_from_gobj(GObj* gop, int wait) {
    alignas(16) float pos[4];
    rootOf(gop, pos);
    return visible_waypoint_of_all(pos, wait);
}

WayPoint* visible_waypoint(const float* pos, int gid, int wait) {
    WayPoint* best = nullptr;
    float bestLength = kFar;
    bool first = true;
    for (WayPoint* p = WayPointList_begin(gid); p; p = WayPointList_next(p)) {
        const float d = distance(pos, p->pos);
        // Points no nearer than the best visible one are skipped without a wall query, so the
        // result is the nearest visible point of the group and the number of queries stays low.
        if (d >= bestLength) continue;
        if (!first) waitStep(wait);
        first = false;
        // Stricter than the searches over all groups in keeping 50 away from walls, but without
        // the field walls.
        if (clearLine(pos, p->pos, 50.0f, false)) best = p, bestLength = d;
    }
    return best;
}

WayPoint* visible_waypoint_from_gobj(GObj* gop, int gid, int wait) {
    alignas(16) float pos[4];
    rootOf(gop, pos);
    return visible_waypoint(pos, gid, wait);
}

// ---- nearest points ----

WayPoint* nearest_waypoint_of_group(const float* pos, int gid) {
    WayPoint* best = WayPointList_begin(gid);
    float bestLength = kFar;
    // Starts with the group's first point as the answer, so null means an empty group only.
    for (WayPoint* p = best; p; p = WayPointList_next(p)) {
        const float d = distance(pos, p->pos);
        if (d < bestLength) best = p, bestLength = d;
    }
    return best;
}

WayPoint* nearest_waypoint(const float* pos) {
    return nearest_waypoint_of_group(pos, current_select_gid);
}

WayPoint* nearest_waypoint_from_gobj(GObj* gop) {
    alignas(16) float pos[4];
    rootOf(gop, pos);
    return nearest_waypoint(pos);
}

WayPoint* nearest_waypoint_of_all(const float* pos) {
    return nearestOfPool(pos, [](const WayPoint& p) { return p.group_id >= 0; });
}

WayPoint* nearest_waypoint_of_all_except_group(const float* pos, int gid) {
    return nearestOfPool(pos, [gid](const WayPoint& p) { return p.group_id >= 0 && p.group_id != gid; });
}

WayPoint* nearest_waypoint_of_all_not_bridge_except_group(const float* pos, int gid) {
    return nearestOfPool(pos, [gid](const WayPoint& p) {
        return p.group_id >= 0 && p.group_id != gid && !isBridge(p.group_id);
    });
}

WayPoint* waypoint_with_range(const float* pos, float radius) {
    // Returns the first point in list order inside the radius, which need not be the nearest.
    for (WayPoint* p = WayPointList_begin(current_select_gid); p; p = WayPointList_next(p))
        if (distance(pos, p->pos) < radius) return p;
    return nullptr;
}

// ---- nearest segments ----

WayPoint* nearest_waypoint_by_lineseg_of_group(const float* pos, int gid) {
    const WayPointGroup* g = groupOf(gid);
    // A single point has no segment.
    if (!g || g->n_point < 2) return nullptr;
    alignas(16) const quvZoq0FVECTOR s = {pos[0], pos[1], pos[2], 0.0f};
    WayPoint* best = nullptr;
    float bestLength = kFar;
    int steps = 0;
    // Follows `next` directly, so a ring's closing segment is measured too. The result is the
    // point at which the nearest segment begins.
    for (WayPoint* p = g->begin; p && p->next && steps < kWayPointMax; p = p->next, steps++) {
        alignas(16) const quvZoq0FVECTOR a = {p->pos[0], p->pos[1], p->pos[2], 0.0f},
                                         b = {p->next->pos[0], p->next->pos[1], p->next->pos[2], 0.0f};
        const float d = fzMagnitudeByLineSeg(a, b, s);
        if (d < bestLength) best = p, bestLength = d;
        if (p->next == g->begin) break; // a ring's closing segment ends the walk
    }
    return best;
}

WayPoint* nearest_waypoint_by_lineseg(const float* pos) {
    return nearest_waypoint_by_lineseg_of_group(pos, current_select_gid);
}

WayPoint* nearest_waypoint_by_lineseg_of_group_from_gobj(GObj* gop, int gid) {
    alignas(16) float pos[4];
    rootOf(gop, pos);
    return nearest_waypoint_by_lineseg_of_group(pos, gid);
}

WayPoint* nearest_waypoint_by_lineseg_from_gobj(GObj* gop) {
    return nearest_waypoint_by_lineseg_of_group_from_gobj(gop, current_select_gid);
}

// ---- bridges ----

int set_bridge(int gid) {
    // Joins each end of the group to the nearest point of another ordinary group and turns the
    // group into a bridge. It returns 0 when that is not possible.
    WayPointGroup* g = groupOf(gid);
    if (!g) return 0;
    // A ring has no ends that could be attached.
    if (g->close) {
        g->bridge = 0;
        return 0;
    }
    if (!g->begin || !g->end) return 0;
    // The nearest and second-nearest point of the other groups that are not bridges, per end.
    struct Pick {
        // The second choice is kept for the case that both ends pick the same point.
        WayPoint *first = nullptr, *second = nullptr;
        float d1 = kFar, d2 = kFar;
    } pick[2];
    const WayPoint* ends[2] = {g->begin, g->end};
    for (int e = 0; e < 2; e++)
        for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p)) {
            // Left out are points in no group, points of this group and points of other bridges,
            // so bridges never connect to each other.
            if (p->group_id < 0 || p->group_id == gid || isBridge(p->group_id)) continue;
            const float d = distance(ends[e]->pos, p->pos);
            Pick& k = pick[e];
            if (d < k.d1) {
                // The former nearest moves down to second place. Distances 80, 50, 60 give 80,
                // then 50 and 80, then 50 and 60.
                k.second = k.first, k.d2 = k.d1;
                k.first = p, k.d1 = d;
            } else if (d < k.d2) {
                k.second = p, k.d2 = d;
            }
        }
    WayPoint* chosen[2] = {pick[0].first, pick[1].first};
    // Both ends must find a point (an end without one would attach to nothing).
    if (!chosen[0] || !chosen[1]) return 0;
    if (chosen[0] == chosen[1]) {
        // The end that is farther from the shared point gives way to its second choice. With 40 at
        // the begin and 90 at the end, the end changes; at equal distances the begin does.
        const int farther = pick[0].d1 < pick[1].d1 ? 1 : 0;
        chosen[farther] = pick[farther].second;
        if (!chosen[farther]) return 0;
    }
    // Index 0 always goes with the begin and index 1 with the end; every bridge query depends on
    // this pairing.
    g->connect_pid[0] = chosen[0]->my_id;
    g->connect_pid[1] = chosen[1]->my_id;
    g->bridge = 1;
    // Both connection points become escape points for GetNearNigePointN.
    chosen[0]->nige = chosen[1]->nige = 1;
    return 1;
}

WayPointGroup* waybridge_between_group(int a, int b) {
    return bridgeBetween(a, b, false);
}

WayPoint* bridge_waypoint_side_me(int a, int b) {
    // The point lies in b, the second argument, and not on the bridge itself. Only active bridges
    // are looked at.
    return connectionIn(bridgeBetween(a, b, false), b);
}

WayPoint* get_wp_nearest_bridge_side_me(int a, int b) {
    // As above, but inactive bridges count too.
    return connectionIn(bridgeBetween(a, b, true), b);
}

WayPoint* bridge_waypoint_side_bridge(int a, int b) {
    // Gives the bridge's own end next to b, where the connection queries give the point in b.
    return bridgeEndTo(bridgeBetween(a, b, false), b);
}

WayPoint* get_wp_nearest_bridge_side_bridge(int a, int b) {
    return bridgeEndTo(bridgeBetween(a, b, true), b);
}

WayPoint* waypoint_connect_group_side_me(WayPointGroup* bridge, int gid) {
    if (!connected(bridge)) return nullptr;
    if (groupOfPoint(bridge->connect_pid[0]) == gid) return &way_point[bridge->connect_pid[0]];
    if (groupOfPoint(bridge->connect_pid[1]) == gid) return &way_point[bridge->connect_pid[1]];
    return nullptr;
}

WayPoint* waypoint_connect_group_side_bridge(WayPointGroup* bridge, int gid) {
    if (!connected(bridge)) return nullptr;
    if (groupOfPoint(bridge->connect_pid[0]) == gid) return bridge->begin;
    if (groupOfPoint(bridge->connect_pid[1]) == gid) return bridge->end;
    return nullptr;
}

// The list direction for crossing the bridge when coming from gid: 1 runs from begin to end, 0
// back. The group must be attached to the bridge; otherwise the assertion fires.
int direction_across_bridge(WayPointGroup* bridge, int gid) {
    if (connected(bridge)) {
        if (groupOfPoint(bridge->connect_pid[0]) == gid) return 1;
        if (groupOfPoint(bridge->connect_pid[1]) == gid) return 0;
    }
    debug_assertMessage(QR_MODULE, __LINE__, "direction_across_bridge: the group is not on the bridge");
}

// ---- the group path search ----

int shortest_path(int target, int own, int wait) {
    return groupSearch(target, own, false, dist, prev, wait);
}

int GetWgAll(int target, int own, int wait) {
    return groupSearch(target, own, true, dist2, prev2, wait);
}

// Finds the group closest to the target that can be reached over active bridges. It needs
// shortest_path and GetWgAll to have run just before for the same pair, since it only reads their
// tables.
int NearestWgFromTarget(int target, int own) {
    if (!groupOf(target) || !groupOf(own)) return own;
    int node = target;
    for (int steps = 0; steps <= kWayGroupMax && node != own; steps++) {
        // Say 1 and 2 are joined by active bridge 4, and 2 and 3 by inactive bridge 5. From target
        // 3 the walk passes 3 and 5, which were not reached, and returns 2. Bridges are passed
        // over because the goal must lie in an ordinary group.
        if (dist[node] != kNoEdge && !isBridge(node)) return node;
        // Off the all-bridges way the predecessors are stale.
        if (dist2[node] == kNoEdge || !groupOf(prev2[node])) break;
        node = prev2[node];
    }
    // Falls back to our own group, where the mover can always walk.
    return own;
}

// Looks one step ahead only: from a group to a bridge that touches it and is, or leads to, the
// target; from a bridge to one of its two groups. Longer ways need shortest_path.
int wgid_next(int target, int own) {
    const WayPointGroup* o = groupOf(own);
    if (!o) return -1;
    if (o->bridge) {
        if (!connected(o)) return -1;
        // If the target is not on the begin's side, the end's side is returned, whether or not it
        // is the target.
        return groupOfPoint(o->connect_pid[0]) == target ? target : groupOfPoint(o->connect_pid[1]);
    }
    for (WayPointGroup* b = WayBridge_begin(); b; b = WayBridge_next(b)) {
        if (!connected(b)) continue;
        if (b->my_id == target && connectionIn(b, own)) return target;
        if (joins(b, own, target)) return b->my_id;
    }
    return -1;
}

void set_check_wp(WayPoint** check, int next, int own) {
    // Entry 0 belongs to the caller and is not touched. Entries 1 and 2 stay null when the two
    // groups are not directly joined.
    check[1] = check[2] = nullptr;
    const WayPointGroup* o = groupOf(own);
    const WayPointGroup* n = groupOf(next);
    if (!o || !n) return;
    if (!o->bridge) {
        if (!connected(n)) return;
        if (groupOfPoint(n->connect_pid[0]) == own) {
            // Walking onto a bridge: leave from the connection point in our group, enter at the
            // bridge's end beside it.
            check[1] = &way_point[n->connect_pid[0]];
            check[2] = n->begin;
        } else if (groupOfPoint(n->connect_pid[1]) == own) {
            check[1] = &way_point[n->connect_pid[1]];
            check[2] = n->end;
        }
        return;
    }
    if (!connected(o)) return;
    if (groupOfPoint(o->connect_pid[0]) == next) {
        // Leaving a bridge is the reverse: walk to the bridge's end, then to the connection point
        // in the next group.
        check[1] = o->begin;
        check[2] = &way_point[o->connect_pid[0]];
    } else if (groupOfPoint(o->connect_pid[1]) == next) {
        check[1] = o->end;
        check[2] = &way_point[o->connect_pid[1]];
    }
}

// Tells how to walk from `own` to `target` within one group: 1 along the list, 0 against it, -2 if
// a point is null or the two do not share a list. On a ring the shorter way round decides.
int short_direction_between_wp(WayPoint* target, WayPoint* own) {
    if (!target || !own) return -2;
    const int gid = own->group_id;
    const WayPointGroup* g = groupOf(gid);
    int result = -1;
    // `first` is the length from the list's begin to whichever point comes first, `second` the
    // length between the two points.
    float first = 0.0f, second = 0.0f;
    WayPoint* met = nullptr;
    WayPoint* last = nullptr;
    bool both = false;
    for (WayPoint* p = g ? g->begin : nullptr; p; last = p, p = WayPointList_next(p)) {
        const float seg = last ? distance(last->pos, p->pos) : 0.0f;
        if (!met) {
            first += seg;
            if (p == target || p == own) {
                met = p;
                // Meeting the target first means it lies before our own point, so the way runs
                // against the list. The same point for both gives 0.
                result = p == target ? 0 : 1;
                if (target == own) {
                    both = true;
                    last = p;
                    break;
                }
            }
            continue;
        }
        second += seg;
        if (p == (met == target ? own : target)) {
            both = true;
            last = p;
            break;
        }
    }
    if (!both) {
        std::printf("not same grp, %d\n", gid);
        for (WayPoint* p = g ? g->begin : nullptr; p; p = WayPointList_next(p))
            std::printf("wp:%p %d\n", static_cast<void*>(p), p->my_id);
        return -2;
    }
    // An open list has just one way between two points, so the lengths do not matter.
    if (!g->close) return result;
    // The other way round the ring: on from the second point to the first, closing segment too.
    for (WayPoint* p = last; p && p != g->begin;) {
        WayPoint* n = p->next;
        if (!n) break;
        first += distance(p->pos, n->pos);
        p = n;
    }
    // Take a ring A, B, C with A to B 100, B to C 200 and C back to A 150. From C to A the list
    // order gives 0 with 300 in between, but the way over the closing segment is 150, so the
    // direction turns to 1.
    if (first < second) result = result ? 0 : 1;
    return result;
}

// ---- debug drawing ----

namespace {

bool drawing() {
    return !kFinal && first_waytool && !load_save_flag;
}

void worldLines(void (*draw)(const void*), const void* arg) {
    MatrixDrive_PushMatrix();
    // The points are already in world coordinates, so the current matrix is replaced by the
    // identity while drawing; the push and pop bring the caller's matrix back.
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZTest(0);
    draw(arg);
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// The draw functions are plain function pointers and cannot capture anything, so their arguments
// travel in this struct. It lives on the caller's stack, which suffices as worldLines draws before
// it returns.
struct LineArgs {
    const float *src, *dst;
    const int32_t* col;
    float r;
};

} // namespace

void ez_line(const float* src, const float* dst, int c) {
    if (!drawing()) return;
    static constexpr int32_t kColours[3][4] = {{255, 0, 0, 128}, {0, 255, 0, 128}, {0, 0, 255, 128}};
    // 1 is green and 2 is blue; every other index gives red, so the table is never read past its
    // end.
    const LineArgs a{src, dst, kColours[c == 1 ? 1 : c == 2 ? 2 : 0], 0.0f};
    worldLines(
        [](const void* p) {
            const LineArgs& l = *static_cast<const LineArgs*>(p);
            DrawLine(l.src, l.dst, l.col, 0);
        },
        &a);
}

void ez_circle(const float* src, const float* dst, uint32_t c, float r) {
    if (!drawing()) return;
    // Red is the lowest byte: 0x80ffffff becomes 255, 255, 255 and 128.
    const int32_t col[4] = {int32_t(c & 0xff), int32_t(c >> 8 & 0xff), int32_t(c >> 16 & 0xff),
                            int32_t(c >> 24 & 0xff)};
    const LineArgs a{src, dst, col, r != 0.0f ? r : 50.0f};
    worldLines(
        [](const void* p) {
            const LineArgs& l = *static_cast<const LineArgs*>(p);
            // 33 points for 32 segments; the last repeats the first angle and closes the ring.
            float ring[33][3];
            for (int k = 0; k <= 32; k++) {
                const float t = float(k) * 6.28318531f / 32.0f, ca = std::cos(t), sa = std::sin(t);
                // (ca - sa, sa + ca) has length √2, so the ring drawn is about 1.41 times r: a
                // value of 50 shows at about 70.7.
                ring[k][0] = l.src[0] + (ca - sa) * l.r;
                ring[k][1] = l.src[1];
                ring[k][2] = l.src[2] + (sa + ca) * l.r;
            }
            for (int k = 0; k < 32; k++) DrawLine(ring[k], ring[k + 1], l.col, 0);
            DrawLine(l.src, l.dst, l.col, 0);
        },
        &a);
}

int wpsort_compfnc(const void* a, const void* b) {
    const float x = static_cast<const WpSort_t*>(a)->length, y = static_cast<const WpSort_t*>(b)->length;
    // Compares instead of subtracting, so differences below 1 are not lost in the int result.
    // Equal lengths give 0, and the stable sorts then keep pool order.
    return x < y ? -1 : x > y ? 1 : 0;
}
