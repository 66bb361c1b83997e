// The way-point graph's pools, list operations and iterators, and the building of a stage's
// graph from the way sheets.
#include "src/enemy/way.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/stage_table.hpp"

#include <cstdio>

// Keeps way points and way groups in two fixed arrays, where an id is the slot's index and `exist`
// marks a slot in use. InitWayPointSystem must run first, because the create functions return the
// ids it writes. Points are then created unattached and linked into a group's doubly linked chain,
// which may be closed into a ring. The iterators walk either a chain or the slots of a pool.
// ExtractWayDataRows drives these same operations to turn sheet rows into groups, and finishes the
// bridges once the groups stand.
WayPoint way_point[kWayPointMax];
WayPointGroup way_group[kWayGroupMax];
int n_way_group;
int current_select_gid;
int first_waytool;
int load_save_flag;
WaySheets waySheets = wayDataSheets;
int wayExtractCount;

namespace {

// Turns an id into its record, or null outside the pool. It does not look at `exist`, so a free
// slot is returned too and callers that care must test it.
WayPointGroup* groupOf(int gid) {
    return gid >= 0 && gid < kWayGroupMax ? &way_group[gid] : nullptr;
}

WayPoint* pointOf(int pid) {
    return pid >= 0 && pid < kWayPointMax ? &way_point[pid] : nullptr;
}

// The later edition stops on a full pool, after telling the programmer.
void poolFull(const char* line) {
    // In the other edition nothing is reported here, and the caller learns of the full pool only
    // from the -1 it gets back.
    if constexpr (kLater) {
        std::printf("%s", line);
        std::printf("!! プログラマに報告してください !!\n");
        debug_assertMessage(QR_MODULE, __LINE__, line);
    }
}

// Takes the lowest free slot, so the id of a deleted group is handed out again by a later call.
int createGroup(int temporary) {
    for (WayPointGroup& g : way_group) {
        if (g.exist) continue;
        g.exist = 1;
        g.begin = g.end = nullptr;
        g.n_point = g.close = g.bridge = g.variable = 0;
        g.temporary = temporary;
        g.connect_pid[0] = g.connect_pid[1] = -1;
        n_way_group++;
        return g.my_id;
    }
    poolFull("!! WAYグループ数が限界を越えました !!\n");
    return -1;
}

} // namespace

void InitWayPointSystem() {
    for (int i = 0; i < kWayPointMax; i++) {
        WayPoint& p = way_point[i];
        p.my_id = i;
        p.exist = 0;
        p.prev = p.next = nullptr;
        p.group_id = -1;
    }
    for (int i = 0; i < kWayGroupMax; i++) {
        WayPointGroup& g = way_group[i];
        g.my_id = i;
        g.exist = 0;
        g.begin = g.end = nullptr;
        g.n_point = g.close = g.bridge = g.variable = g.active = 0;
        g.connect_pid[0] = g.connect_pid[1] = -1;
    }
    first_waytool = 0;
    n_way_group = 0;
}

// `active` keeps what the record held.
int CreateWayGroup() {
    return createGroup(0);
}

int CreateTempWayGroup() {
    return createGroup(1);
}

int DeleteWayGroup(int gid) {
    WayPointGroup* g = groupOf(gid);
    if (!g || !g->exist) return 1;
    // A deleted point keeps its links, so the walk goes on from it (a ring opens on the way).
    int steps = 0;
    // `begin` moves on with each deletion, so the walk follows the point's own `next` instead. A
    // ring of five stays closed for two deletions, opens at the third, and the last point then has
    // a null `next`. The step count bounds the walk should the links never end.
    for (WayPoint* p = g->begin; p && steps <= kWayPointMax; steps++) {
        DeleteWayPoint(p->my_id);
        p = p->next;
    }
    g->exist = 0;
    n_way_group--;
    return 0;
}

// Call it after the last AddWayPoint: appending overwrites the end's link back to `begin`. A group
// of one point becomes a ring linked to itself.
void CloseWayGroup(int gid) {
    WayPointGroup* g = groupOf(gid);
    if (!g || !g->begin || !g->end) return;
    g->close = 1;
    g->begin->prev = g->end;
    g->end->next = g->begin;
}

// `range`, `decay` and `forbid_back` keep what the record held.
int CreateWayPoint(const float* pos) {
    for (WayPoint& p : way_point) {
        if (p.exist) continue;
        p.exist = 1;
        p.group_id = -1;
        p.prev = p.next = nullptr;
        p.nige = 0;
        for (int i = 0; i < 4; i++) p.pos[i] = pos[i];
        return p.my_id;
    }
    poolFull("!! WAYポイント数が限界を越えました !!\n");
    return -1;
}

// Appends at the end and relies on the null links of a freshly created point, since `next` is not
// cleared here.
int AddWayPoint(int gid, int pid) {
    WayPointGroup* g = groupOf(gid);
    WayPoint* p = pointOf(pid);
    if (!g || !p) return -1;
    if (!g->begin) {
        g->begin = g->end = p;
    } else {
        g->end->next = p;
        p->prev = g->end;
        g->end = p;
    }
    p->group_id = gid;
    g->n_point++;
    return 0;
}

int AddWayPointTop(int gid, int pid) {
    WayPointGroup* g = groupOf(gid);
    WayPoint* p = pointOf(pid);
    if (!g || !p) return -1;
    p->prev = nullptr;
    p->next = g->begin;
    if (g->begin) g->begin->prev = p;
    g->begin = p;
    return 0;
}

int InsertWayPointAfter(int gid, int prev_pid, int pid) {
    WayPointGroup* g = groupOf(gid);
    WayPoint* before = pointOf(prev_pid);
    WayPoint* p = pointOf(pid);
    if (!g || !before || !p) return -1;
    p->prev = before;
    p->next = before->next;
    // After the last point of an open chain the new point ends the chain.
    if (before->next)
        before->next->prev = p;
    else
        g->end = p;
    before->next = p;
    return 0;
}

int DeleteWayPoint(int pid) {
    WayPoint* p = pointOf(pid);
    // A free point, or one in no group, has nothing to unlink (and no count to lower).
    if (!p || !p->exist) return 1;
    WayPointGroup* g = groupOf(p->group_id);
    if (!g) return 1;
    const int n = g->n_point;
    // A ring needs three points left after the deletion. With n = 4 it stays a ring of three; with
    // n = 3 it is opened first, and the open-chain branch below leaves a chain of two.
    if (g->close && n < 4) {
        g->close = 0;
        if (g->begin) g->begin->prev = nullptr;
        if (g->end) g->end->next = nullptr;
    }
    if (g->close) {
        // In a ring both neighbours exist, so no null tests are needed; only `begin` and `end` may
        // have to step off the point.
        p->prev->next = p->next;
        p->next->prev = p->prev;
        if (g->begin == p) g->begin = p->next;
        if (g->end == p) g->end = p->prev;
    } else {
        // At either end of an open chain the missing neighbour means the group's `begin` or `end`
        // moves instead. Deleting A from A-B-C makes B the `begin` with a null `prev`.
        if (p->prev)
            p->prev->next = p->next;
        else if (p->next)
            g->begin = p->next;
        if (p->next)
            p->next->prev = p->prev;
        else if (p->prev)
            g->end = p->prev;
        // The only point of the chain: neither branch above touched the group, so it is emptied
        // here.
        if (!p->prev && !p->next) g->begin = g->end = nullptr;
    }
    p->exist = 0;
    g->n_point = n - 1;
    return 0;
}

void SetWayGroupActive(int gid, int value) {
    if (WayPointGroup* g = groupOf(gid)) g->active = value;
}

int CheckWayGroupActive(int gid) {
    const WayPointGroup* g = groupOf(gid);
    return g && g->active != 0;
}

WayPoint* WayPointList_begin(int gid) {
    const WayPointGroup* g = groupOf(gid);
    return g ? g->begin : nullptr;
}

// Ends on a null link or on coming back to `begin`, so a ring is walked once when started from
// WayPointList_begin.
WayPoint* WayPointList_next(WayPoint* wp) {
    if (!wp) return nullptr;
    const WayPointGroup* g = groupOf(wp->group_id);
    WayPoint* n = wp->next;
    return !n || (g && n == g->begin) ? nullptr : n;
}

// Unlike WayPointList_next it does not stop at `begin`: on a ring it goes round without end, and
// the caller must bound the walk.
WayPoint* waypoint_bidirectional_list(WayPoint* wp, int direction) {
    if (!wp) return nullptr;
    return direction ? wp->next : wp->prev;
}

namespace {

bool anyGroup(const WayPointGroup& g) {
    return g.exist != 0;
}
bool activeBridge(const WayPointGroup& g) {
    return g.exist && g.bridge && g.active;
}
bool anyBridge(const WayPointGroup& g) {
    return g.exist && g.bridge;
}

WayPointGroup* groupFrom(int first, bool (*match)(const WayPointGroup&)) {
    for (int i = first; i < kWayGroupMax; i++)
        if (match(way_group[i])) return &way_group[i];
    return nullptr;
}

// Continues from the slot after `g` without reading `g` itself, so the current group may be
// deleted during a walk. A pointer outside the pool ends the walk.
WayPointGroup* groupAfter(const WayPointGroup* g, bool (*match)(const WayPointGroup&)) {
    if (!g || g < way_group || g >= way_group + kWayGroupMax) return nullptr;
    return groupFrom(int(g - way_group) + 1, match);
}

WayPoint* pointFrom(int first) {
    for (int i = first; i < kWayPointMax; i++)
        if (way_point[i].exist) return &way_point[i];
    return nullptr;
}

} // namespace

WayPointGroup* WayGroup_begin() {
    return groupFrom(0, anyGroup);
}
WayPointGroup* WayGroup_next(WayPointGroup* g) {
    return groupAfter(g, anyGroup);
}
WayPointGroup* WayBridge_begin() {
    return groupFrom(0, activeBridge);
}
WayPointGroup* WayBridge_next(WayPointGroup* g) {
    return groupAfter(g, activeBridge);
}
WayPointGroup* WayBridgeAll_begin() {
    return groupFrom(0, anyBridge);
}
WayPointGroup* WayBridgeAll_next(WayPointGroup* g) {
    return groupAfter(g, anyBridge);
}
WayPointGroup* WayBridgeVar_begin() {
    return WayBridge_begin();
}
WayPointGroup* WayBridgeVar_next(WayPointGroup* g) {
    return WayBridge_next(g);
}
WayPoint* WayPoint_begin() {
    return pointFrom(0);
}
WayPoint* WayPoint_next(WayPoint* wp) {
    if (!wp || wp < way_point || wp >= way_point + kWayPointMax) return nullptr;
    return pointFrom(int(wp - way_point) + 1);
}

// ---- building a stage's graph ----

void ExtractWayDataRows(int wg_start, int wg_end) {
    const WaySheets& s = waySheets;
    wayExtractCount++;
    // Row ranges are half open, so equal bounds pass and build no groups.
    if (wg_start < 0 || wg_end > s.groups || wg_start > wg_end) {
        std::printf("ExtractWayData: group rows %d..%d outside the way sheet (%d rows), none built\n",
                    wg_start, wg_end, s.groups);
        return;
    }
    int made = 0;
    for (int r = wg_start; r < wg_end; r++) {
        const WayGroupSheet_s& row = s.group[r];
        // Checked before the group is created, so a bad row leaves no empty group behind.
        if (row.wp_start < 0 || row.wp_end > s.points || row.wp_start > row.wp_end) {
            std::printf(
                "ExtractWayData: group row %d names point rows %d..%d outside the sheet, rows from it "
                "skipped\n",
                r, row.wp_start, row.wp_end);
            break;
        }
        const int gid = CreateWayGroup();
        if (gid < 0) {
            std::printf("ExtractWayData: way groups full at row %d, rows from it skipped\n", r);
            break;
        }
        made++;
        WayPointGroup& g = way_group[gid];
        g.bridge = row.bridge;
        // Connection ids are copied untranslated and so name pool slots. Slots are handed out
        // lowest first, so the ids a point gets depend on starting from a freshly initialised
        // pool.
        g.connect_pid[0] = row.connect0;
        g.connect_pid[1] = row.connect1;
        g.active = row.active;
        bool full = false;
        for (int k = row.wp_start; k < row.wp_end; k++) {
            const WayPointSheet_s& pr = s.point[k];
            // The sheet's axes all point the other way: a row at (10, -5, 20) becomes (-10, 5,
            // -20) with w 0.
            const float pos[4] = {-pr.pos[0], -pr.pos[1], -pr.pos[2], 0.0f};
            const int pid = CreateWayPoint(pos);
            if (pid < 0) {
                std::printf("ExtractWayData: way points full at group row %d, rows from it skipped\n", r);
                full = true;
                break;
            }
            AddWayPoint(gid, pid);
            WayPoint& p = way_point[pid];
            p.forbid_back = pr.forbid_back;
            p.range = pr.range;
            p.nige = pr.nige;
            p.decay = pr.decay;
        }
        if (full) break;
        // Closed only once the row's points are all linked. A group cut short by a full pool
        // leaves the loop before this and stays an open chain.
        if (row.close == 1) CloseWayGroup(gid);
    }
    // Waits until the groups are built, as a bridge may attach to points of a later row. Inactive
    // bridges are included.
    for (WayPointGroup* g = WayBridgeAll_begin(); g; g = WayBridgeAll_next(g)) set_bridge(g->my_id);
    // Short of the rows only when a pool filled or a row was bad.
    n_way_group = made < wg_end - wg_start ? made : wg_end - wg_start;
    current_select_gid = 0;
}

// A stage without a row leaves the present graph untouched.
void ExtractWayData(int stage) {
    if (!stageIsRow(stage)) return;
    const StageData& row = stageData[size_t(stage)];
    ExtractWayDataRows(row.wg_start, row.wg_end);
}
