// Way distances: lengths along the way graph measured by a simulated follower, the table of the
// positions it passed, the way points within a range with their lengths and the kidnapping enemy
// nearest to the girl by way.
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"

#include <algorithm>
#include <cstdio>

// Row i here and entry i of wp_sort_buf describe the same stop, and n_wp_pos counts both. Each
// measurement or range search starts them anew.
float wp_pos_table[kWpPosMax][4];
WpSort_t wp_sort_buf[kWpSortMax];
int n_wp_pos;
// While this is nonzero the tables are neither cleared nor extended, so a length can be measured
// without losing their contents.
int ignore_wp_table_proc;
// At 0 a target cut off over the active bridges gives no length; at 1 the route up to the nearest
// reachable point is accepted.
int search_strength;
int wayLengthQuiet;

namespace {

float wayDistance(const float* a, const float* b) {
    alignas(16) const quvZoq0FVECTOR p = {a[0], a[1], a[2], 0.0f}, q = {b[0], b[1], b[2], 0.0f};
    return fzMagnitude2fv(p, q);
}

void clearTable() {
    if (!ignore_wp_table_proc) n_wp_pos = 0;
}

// A failed measurement leaves no partial route behind in the table.
float fail() {
    clearTable();
    return -1.0f;
}

WayPoint* wayBegin(const float* to, MyWay* way, const float* from) {
    if constexpr (kLater) return GetWay_beginNoWait(to, way, from);
    return GetWay_begin(to, way, from);
}

} // namespace

// `length` is the way covered from the start up to this stop. `wp` is null for the two free
// positions, the start and the target.
void add_wp_pos(WayPoint* wp, const float* pos, float length) {
    // Past the position table's end an addition is dropped.
    if (ignore_wp_table_proc || n_wp_pos >= kWpPosMax) return;
    for (int i = 0; i < 3; i++) wp_pos_table[n_wp_pos][i] = pos[i];
    wp_pos_table[n_wp_pos][3] = 1.0f;
    wp_sort_buf[n_wp_pos] = {wp, length};
    n_wp_pos++;
}

namespace {

float wayLength(MyWay& way, const float* from, const float* to);

} // namespace

float WayLengthOfPos_Pos(const float* from, const float* to) {
    if (!from || !to) return -1.0f;
    MyWay way{};
    // 0 is a valid point id, so "no guide" has to be set explicitly.
    way.guide_pid = -1;
    const float len = wayLength(way, from, to);
    // The simulated follower's detour round a box is not left in the pool.
    DeleteGuideWay(&way);
    return len;
}

namespace {

// Runs the real follower without a body: the position `a` is put straight onto each returned
// point, so every call of GetWay_next finds itself arrived and moves on. The distances between
// stops add up to the length, and -1 means no way.
float wayLength(MyWay& way, const float* from, const float* to) {
    way.guide_pid = -1;
    way.arrival_wp = nullptr;
    alignas(16) float a[4] = {from[0], from[1], from[2], 1.0f};
    WayPoint* wa = visible_waypoint_of_all(a);
    WayPoint* wb = visible_waypoint_of_all(to);
    clearTable();
    add_wp_pos(nullptr, a, 0.0f);
    WayPoint* p = wayBegin(to, &way, a);
    if (!p) return fail();
    if (kLater && wb && p == wb) return wayDistance(to, wb->pos);
    if (way.cannot_reach_kidnap == 2 || (way.cannot_reach_kidnap == 1 && search_strength == 0)) return fail();
    float len = wayDistance(a, p->pos);
    if (wa) add_wp_pos(wa, wa->pos, len);
    for (int i = 0; i < 3; i++) a[i] = p->pos[i];
    // The bound ends a route that never arrives; after 100 steps it counts as unreachable.
    for (int step = 0; step < 100; step++) {
        // The target's own visible point is reached; the last straight piece to the target closes
        // the route.
        if (p == wb) {
            len += wayDistance(to, wb->pos);
            add_wp_pos(nullptr, to, len);
            if (!kLater && !wayLengthQuiet && to[0] < -200.0f) {
                std::printf("cannot_reach:%d\n", way.cannot_reach);
                std::printf("cannot_reach_kidnap:%d\n", way.cannot_reach_kidnap);
            }
            return len;
        }
        p = GetWay_next(&way, a);
        if (!p) return fail();
        if (!way.wp_goal_flag) {
            len += wayDistance(a, p->pos);
            add_wp_pos(p, p->pos, len);
            for (int i = 0; i < 3; i++) a[i] = p->pos[i];
            continue;
        }
        // The nearest reachable point of a cut-off target ends the route there.
        if (way.cannot_reach) return len;
        // The target's point needs no new plan; the test at the top of the loop adds the last
        // piece.
        if (kLater && p == wb) continue;
        // One leg ends at each crossing between groups, so the next leg is planned from here.
        p = wayBegin(to, &way, a);
        if (!p) return fail();
        for (int i = 0; i < 3; i++) a[i] = p->pos[i];
    }
    return fail();
}

} // namespace

float WayLengthOfGObj_Pos(GObj* gop, const float* pos) {
    if (!gop || !pos) return -1.0f;
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    return WayLengthOfPos_Pos(root, pos);
}

float WayLengthOfGObj_GObj(GObj* from, GObj* to) {
    if (!from || !to) return -1.0f;
    alignas(16) float a[4], b[4];
    GetRootPosition(from, a);
    GetRootPosition(to, b);
    return WayLengthOfPos_Pos(a, b);
}

// Fills the tables with the points whose straight distance is below `range` and which can be
// reached, each with its way length. That length may well be larger than `range`.
int WayPointWithRangeFromPos(const float* pos, float range, int type) {
    if (!pos) return 0;
    const bool filtered = type == WP_SEARCH_TYPE_NORMAL_ENABLE_FORBID ||
                          type == WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE_ENABLE_FORBID;
    search_strength = type == WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE ||
                              type == WP_SEARCH_TYPE_ALWAYS_ENABLE_BRIDGE_ENABLE_FORBID
                          ? 1
                          : 0;
    clearTable();
    for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p)) {
        if (wayDistance(pos, p->pos) >= range) continue;
        const int kept = ignore_wp_table_proc;
        // The measurement would clear and refill the very table that is being built here, so it is
        // locked during the call and the old state restored before adding.
        ignore_wp_table_proc = 1;
        const float len = WayLengthOfPos_Pos(pos, p->pos);
        ignore_wp_table_proc = kept;
        // -1 marks an unreachable point. The two FORBID types also drop points with forbid_back
        // set.
        if (len >= 0.0f && !(filtered && p->forbid_back)) add_wp_pos(p, p->pos, len);
    }
    if (filtered && !ignore_wp_table_proc) {
        // Only the sort buffer is sorted, so the positions are copied again afterwards to keep
        // both tables in step.
        std::stable_sort(wp_sort_buf, wp_sort_buf + n_wp_pos,
                         [](const WpSort_t& a, const WpSort_t& b) { return wpsort_compfnc(&a, &b) < 0; });
        for (int i = 0; i < n_wp_pos; i++)
            for (int e = 0; e < 3; e++)
                wp_pos_table[i][e] = wp_sort_buf[i].wp ? wp_sort_buf[i].wp->pos[e] : 0.0f;
    }
    // Back to the default, so that later measurements reject cut-off targets again.
    search_strength = 0;
    return n_wp_pos;
}

int WayPointWithRangeFromGObj(GObj* gop, float range) {
    // -1 tells a missing object apart from a search that found nothing, which gives 0.
    if (!gop) return -1;
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    return WayPointWithRangeFromPos(root, range, WP_SEARCH_TYPE_NORMAL);
}

GObj* NearestEnemyFromGirl(float* route_length) {
    // Without a girl in use every length is -1, so the result is null and route_length becomes
    // 1.0e10.
    GObj* girl = isysGObjInUse(girlGObj) ? girlGObj : nullptr;
    GObj* best = nullptr;
    float bestLength = 1.0e10f;
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e)) {
        if (!isEnemyKidnapEnable(e)) continue;
        const float len = girl ? WayLengthOfGObj_GObj(girl, e) : -1.0f;
        // Strictly shorter, so of two equal routes the enemy found first stays.
        if (len >= 0.0f && len < bestLength) best = e, bestLength = len;
    }
    if (route_length) *route_length = bestLength;
    return best;
}

int WayPointListNum() {
    return n_wp_pos;
}

// Copies rows first to last inclusive, packed from the start of `out`: 2 to 4 writes three rows or
// 12 floats. The upper limit is the table's size, not the number of rows filled. Only a negative
// `first` returns 1.
int CopyWpPos(float* out, int first, int last) {
    if (first < 0) return 1;
    for (int i = first, k = 0; out && i <= last && i < kWpPosMax; i++, k++) {
        std::printf("index %d\n", k);
        for (int e = 0; e < 4; e++) out[k * 4 + e] = wp_pos_table[i][e];
    }
    return 0;
}
