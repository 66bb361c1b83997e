// The way-point graph: polylines of way points in way groups, some of them bridges between two
// other groups, in two fixed pools; the building of a stage's graph from the compiled way sheets;
// the nearest and visible point searches, the bridge queries and the group path search.
#pragma once

#include "qr_ids.hpp"

#include <cstdint>

struct GObj;

inline constexpr int kWayPointMax = WAY_POINT_POOL_SIZE;
inline constexpr int kWayGroupMax = WAY_GROUP_POOL_SIZE;

struct WayPoint {
    int32_t exist;
    int32_t my_id; // index in the pool, never changed
    WayPoint* prev;
    WayPoint* next;
    alignas(16) float pos[4]; // world position, w 0
    int32_t group_id;         // -1: in no group
    float range;              // arrival radius hint
    int32_t nige;             // the girl may run away to it
    float decay;
    int32_t forbid_back;
    int32_t work_id;
};

struct WayPointGroup {
    int32_t exist;
    int32_t my_id;
    WayPoint* begin;
    WayPoint* end;
    int32_t n_point;
    int32_t close;  // a ring
    int32_t bridge; // joins the groups of its two connection points
    int32_t variable;
    int32_t connect_pid[2]; // the points the first and last point attach to, -1 unset
    int32_t active;         // takes part in path searches
    int32_t temporary;      // a guide group of obstacle avoidance
    int32_t work_id;
};

extern WayPoint way_point[kWayPointMax];
extern WayPointGroup way_group[kWayGroupMax];
extern int n_way_group;
extern int current_select_gid; // the way editor's group
extern int first_waytool;      // set once the way editor has been opened
extern int load_save_flag;     // set while the way editor loads or saves

// The compiled way sheets (rows in sheet/way_data.cpp), positions in the sheet's axes.
struct WayGroupSheet_s {
    char debugname[32];
    int32_t wp_start, wp_end; // point rows [wp_start, wp_end)
    int32_t close, bridge, connect0, connect1, active;
};
static_assert(sizeof(WayGroupSheet_s) == 60);

struct WayPointSheet_s {
    float pos[3];
    float range;
    int32_t nige;
    float decay;
    int32_t forbid_back;
};
static_assert(sizeof(WayPointSheet_s) == 28);

struct WaySheets {
    const WayGroupSheet_s* group;
    int groups;
    const WayPointSheet_s* point;
    int points;
};
// The tables ExtractWayData reads: the compiled sheets (tests put fixtures in their place).
extern WaySheets waySheets;
// Constant, defined in sheet/way_data.cpp.
extern const WaySheets wayDataSheets;

// Pools and lists. Ids out of the pools are refused (-1, or nothing done).
void InitWayPointSystem();
int CreateWayGroup();
int CreateTempWayGroup();
int DeleteWayGroup(int gid);
void CloseWayGroup(int gid);
int CreateWayPoint(const float* pos);
int AddWayPoint(int gid, int pid);
int AddWayPointTop(int gid, int pid);
int InsertWayPointAfter(int gid, int prev_pid, int pid);
int DeleteWayPoint(int pid);
void SetWayGroupActive(int gid, int value);
int CheckWayGroupActive(int gid);
WayPoint* WayPointList_begin(int gid);
WayPoint* WayPointList_next(WayPoint* wp);
WayPoint* waypoint_bidirectional_list(WayPoint* wp, int direction);

WayPointGroup* WayGroup_begin();
WayPointGroup* WayGroup_next(WayPointGroup* g);
WayPointGroup* WayBridge_begin();
WayPointGroup* WayBridge_next(WayPointGroup* g);
WayPointGroup* WayBridgeAll_begin();
WayPointGroup* WayBridgeAll_next(WayPointGroup* g);
WayPointGroup* WayBridgeVar_begin();
WayPointGroup* WayBridgeVar_next(WayPointGroup* g);
WayPoint* WayPoint_begin();
WayPoint* WayPoint_next(WayPoint* wp);

// The stage's graph from the sheet rows its stage row names (after InitWayPointSystem).
void ExtractWayData(int stage);
// The same for group rows [wg_start, wg_end) of waySheets.
void ExtractWayDataRows(int wg_start, int wg_end);
// Counts the graphs built (the way trace lists each new one).
extern int wayExtractCount;

// Visible points: the nearest point with a clear line to it. The later edition's waiting form
// (wait set) lets the calling process wait a frame after the sort and between collision queries.
WayPoint* visible_waypoint_of_all_except_gid(const float* pos, int gid, int wait = 0);
WayPoint* visible_waypoint_of_all_except_temp(const float* pos, int gid, int wait = 0);
WayPoint* visible_waypoint_of_all(const float* pos, int wait = 0);
WayPoint* visible_waypoint_of_all_from_gobj(GObj* gop, int wait = 0);
WayPoint* visible_waypoint(const float* pos, int gid, int wait = 0);
WayPoint* visible_waypoint_from_gobj(GObj* gop, int gid, int wait = 0);

// Nearest points by straight distance.
WayPoint* nearest_waypoint_of_group(const float* pos, int gid);
WayPoint* nearest_waypoint(const float* pos);
WayPoint* nearest_waypoint_from_gobj(GObj* gop);
WayPoint* nearest_waypoint_of_all(const float* pos);
WayPoint* nearest_waypoint_of_all_except_group(const float* pos, int gid);
WayPoint* nearest_waypoint_of_all_not_bridge_except_group(const float* pos, int gid);
WayPoint* waypoint_with_range(const float* pos, float radius);

// Nearest segments (horizontal distance): the segment's first point.
WayPoint* nearest_waypoint_by_lineseg_of_group(const float* pos, int gid);
WayPoint* nearest_waypoint_by_lineseg(const float* pos);
WayPoint* nearest_waypoint_by_lineseg_of_group_from_gobj(GObj* gop, int gid);
WayPoint* nearest_waypoint_by_lineseg_from_gobj(GObj* gop);

// Bridges. A bridge without both connections is left out of every query.
int set_bridge(int gid);
WayPointGroup* waybridge_between_group(int a, int b);
WayPoint* bridge_waypoint_side_me(int a, int b);
WayPoint* get_wp_nearest_bridge_side_me(int a, int b);
WayPoint* bridge_waypoint_side_bridge(int a, int b);
WayPoint* get_wp_nearest_bridge_side_bridge(int a, int b);
WayPoint* waypoint_connect_group_side_me(WayPointGroup* bridge, int gid);
WayPoint* waypoint_connect_group_side_bridge(WayPointGroup* bridge, int gid);
int direction_across_bridge(WayPointGroup* bridge, int gid);

// The group path search (the waiting form waits at three steps of the search).
int shortest_path(int target, int own, int wait = 0);
int GetWgAll(int target, int own, int wait = 0);
int NearestWgFromTarget(int target, int own);
int wgid_next(int target, int own);
void set_check_wp(WayPoint** check, int next, int own);
int short_direction_between_wp(WayPoint* target, WayPoint* own);

// Debug drawing of way following (only while the way editor has been opened).
void ez_line(const float* src, const float* dst, int c);
void ez_circle(const float* src, const float* dst, uint32_t c, float r);

struct WpSort_t {
    WayPoint* wp;
    float length;
};
int wpsort_compfnc(const void* a, const void* b);

// An escape point and its way length.
struct WPLength {
    int32_t ind;
    float len;
};

// The way distances' position table: entry i of both tables belongs together, n_wp_pos in use.
inline constexpr int kWpPosMax = 128, kWpSortMax = 192;
extern float wp_pos_table[kWpPosMax][4];
extern WpSort_t wp_sort_buf[kWpSortMax];
extern int n_wp_pos;
extern int ignore_wp_table_proc; // set: additions skipped, the table kept
extern int search_strength;      // 1: a target beyond inactive bridges still gets a length
void add_wp_pos(WayPoint* wp, const float* pos, float length);
extern int wayLengthQuiet; // set by the way trace: no prints

// The later edition's frame wait of the waiting forms (tests replace it).
extern void (*wayWaitFrame)();
