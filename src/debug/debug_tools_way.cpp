// The way trace of test runs (--way-trace): after each graph is built, a line per group and per
// point; then each frame, for the boy and the girl, the visible and the nearest way point and the
// next group on the way from the own visible point's group toward the other's.
#include "src/debug/debug_tools.hpp"

#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/way.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"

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
}

} // namespace

void debugRegisterWayTrace() {
    listed = 0;
    traceRegister(kTraceWay, wayTrace);
}
