// The way trace of test runs (--way-trace): after each graph is built, a line per group and per
// point; then each frame, for the boy and the girl, the visible and the nearest way point and the
// next group on the way from the own visible point's group toward the other's, and the plan of
// every actor following the graph.
#include "src/debug/debug_tools.hpp"

#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/way.hpp"
#include "src/actor/act.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"

#include <cmath>
#include <cstdio>

namespace {

int listed; // the graph last listed (wayExtractCount)

int idOf(const WayPoint* p) {
    return p ? p->my_id : -1;
}

// -0.0 prints as 0.0.
double coord(float v) {
    return double(v + 0.0f);
}

void listGraph(uint32_t frame) {
    for (WayPointGroup* g = WayGroup_begin(); g; g = WayGroup_next(g))
        traceLine(kTraceWay, frame, "wg %d begin=%d end=%d n=%d close=%d bridge=%d con=%d,%d active=%d",
                  g->my_id, idOf(g->begin), idOf(g->end), g->n_point, g->close, g->bridge, g->connect_pid[0],
                  g->connect_pid[1], g->active);
    for (WayPoint* p = WayPoint_begin(); p; p = WayPoint_next(p))
        traceLine(kTraceWay, frame, "wp %d g=%d pos=%.1f,%.1f,%.1f range=%.1f nige=%d fb=%d", p->my_id,
                  p->group_id, coord(p->pos[0]), coord(p->pos[1]), coord(p->pos[2]), double(p->range),
                  p->nige, p->forbid_back);
}

struct Seen {
    WayPoint *vis, *near;
};

Seen seen(GObj* gop) {
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    return {visible_waypoint_of_all(root), nearest_waypoint_of_all(root)};
}

// An actor whose way movement stepped along the graph this frame: its plan and, for the girl,
// her way and straight distance to the boy.
void followLine(uint32_t frame, GObj* gop, GObj* boy) {
    const ActWork* w = actWork(gop);
    if (!w || !w->way_sub.root_found_f || w->my_way.call_time != uint32_t(GlobalTimer)) return;
    const MyWay& m = w->my_way;
    char extra[64] = "";
    if (gop == girlGObj && boy) {
        alignas(16) float a[4], b[4];
        GetRootPosition(gop, a);
        GetRootPosition(boy, b);
        const float dx = a[0] - b[0], dz = a[2] - b[2];
        // Measured without touching the position table or the console.
        const int kept = ignore_wp_table_proc;
        ignore_wp_table_proc = wayLengthQuiet = 1;
        const float wlen = WayLengthOfGObj_GObj(gop, boy);
        ignore_wp_table_proc = kept;
        wayLengthQuiet = 0;
        std::snprintf(extra, sizeof extra, " wlen=%.1f d=%.1f", double(wlen),
                      double(std::sqrt(dx * dx + dz * dz)));
    }
    traceLine(kTraceWay, frame, "%d way=%d/%d/%d arr=%d gs=%d,%d dir=%d goal=%u guide=%d cr=%d,%d%s",
              gop->label, idOf(m.check_wp[0]), idOf(m.check_wp[1]), idOf(m.check_wp[2]), idOf(m.arrival_wp),
              m.wgroup_stat, m.wgroup_stat2, m.wplist_direction, m.wp_goal_flag, m.guide_pid, m.cannot_reach,
              m.cannot_reach_kidnap, extra);
}

void wayTrace(uint32_t frame) {
    if (listed != wayExtractCount) {
        listed = wayExtractCount;
        listGraph(frame);
    }
    GObj* boy = isysGObjInUse(boyGObj) ? boyGObj : nullptr;
    GObj* girl = isysGObjInUse(girlGObj) ? girlGObj : nullptr;
    const Seen b = boy ? seen(boy) : Seen{}, g = girl ? seen(girl) : Seen{};
    // The next group toward the other's visible group: -1 without both or within one group.
    auto next = [](const Seen& own, const Seen& other) {
        if (!own.vis || !other.vis || own.vis->group_id == other.vis->group_id) return -1;
        return shortest_path(other.vis->group_id, own.vis->group_id);
    };
    if (boy)
        traceLine(kTraceWay, frame, "%d vis=%d near=%d next=%d", boy->label, idOf(b.vis), idOf(b.near),
                  next(b, g));
    if (girl)
        traceLine(kTraceWay, frame, "%d vis=%d near=%d next=%d", girl->label, idOf(g.vis), idOf(g.near),
                  next(g, b));
    for (int i = 0; i < isys_max_gobj; i++)
        if (isysGObjInUse(&isys_gobj[i])) followLine(frame, &isys_gobj[i], boy);
}

} // namespace

void debugRegisterWayTrace() {
    listed = 0;
    traceRegister(kTraceWay, wayTrace);
}
