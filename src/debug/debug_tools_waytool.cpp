// The way editor: its cursor, its menu and modes, the quick save and load, the text export and
// the drawing of the graph.
#include "src/debug/debug_tools_waytool.hpp"

#include "platform/hostfile.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_tools_menu.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// Runs an in-game editor for the way graph, where a cursor object that the camera follows marks
// the spot to edit. debug_WayTool reads the pad, then either shows the menu or runs the chosen
// mode through wayToolModeFrame, and a mode returns to the menu with any nonzero result. The modes
// change the group named by current_select_gid or the point near d3_cur_pos. way_toolDL draws the
// graph and refreshes d3_cur_pos from the cursor object, so an edit uses the position of the
// latest draw. File steps raise load_save_flag, which stops that drawing.
const DebugWayMenu_s debugWayMenu[kWayMenuRows] = {
    {"group + create", group_create},  {"      + select", group_select},  {"point + delete", point_delete},
    {"      + insert", point_insert},  {"      + nige", point_nige},      {"play", play_way},
    {"quick save", quick_save_wpfile}, {"quick load", quick_load_wpfile}, {"save text", wp_print_out},
};
// Filled by wayBuildGroupList; just the first groupRows entries are current.
DebugWayGroupSelect_s debugWayGroupSelect[kWayGroupSelectRows];
IOSPad way_pad;
IOSPadStick way_stick;
// The point last picked by delete or nige, drawn in the pick colour; -1 when there is none.
int select_wp_id = -1, insert_mode;
uint8_t read_buffer[kWayReadBuffer];
float d3_cur_pos[4];

namespace {

constexpr uint32_t kTitle = 0xffffff00u;
constexpr int kTitleX = 18, kTitleY = 54, kCountX = 26, kCountY = 66, kPickRange = 60;
constexpr int kDebugOpenCreate = 0x202;
constexpr const char* kLabel = "way0000";
// Group colours: active current, active, inactive current, inactive; the picked point; nige.
constexpr int32_t kGroupColour[4][4] = {
    {255, 255, 0, 128}, {0, 200, 255, 128}, {255, 128, 0, 128}, {96, 96, 160, 128}};
constexpr int32_t kPickColour[4] = {255, 0, 0, 128}, kNigeColour[4] = {0, 255, 0, 128},
                  kCursorColour[4] = {255, 255, 255, 128}, kBridgeColour[4] = {255, 0, 255, 128};

// state is 1 while the menu shows and 2 while a mode runs. modeFirst is 1 for a mode's first call
// only, where the mode does its one-time setup.
int state = 1, menuRow, modeFirst, groupRow, groupRows, playOn;
GObj* savedTarget;

// way_pad is read once in debug_WayTool, so every test within one call sees the same presses.
bool trig(uint32_t bit) {
    return (way_pad.trigger & bit) != 0;
}

GObj* cursorObject() {
    return isysGObjSearchFromObjLayoutID(LAYOUT_WAY_CURSOR);
}

void title(const char* text) {
    if (debug_font_flag & 1) debug_Printf(kTitleX, kTitleY, kTitle, "%s", text);
}

void pointCount() {
    const WayPointGroup* g = current_select_gid >= 0 && current_select_gid < kWayGroupMax
                                 ? &way_group[current_select_gid]
                                 : nullptr;
    if ((debug_font_flag & 1) && g) debug_Printf(kCountX, kCountY, kTitle, "pt.%d", g->n_point);
}

// Null when the id is out of range or its slot holds no group, so a selection whose group was
// deleted is caught here. pointCount checks the range alone.
WayPointGroup* currentGroup() {
    if (current_select_gid < 0 || current_select_gid >= kWayGroupMax) return nullptr;
    WayPointGroup* g = &way_group[current_select_gid];
    return g->exist ? g : nullptr;
}

// The cursor as a way point position (w 0).
void cursorPoint(float* out) {
    out[0] = d3_cur_pos[0], out[1] = d3_cur_pos[1], out[2] = d3_cur_pos[2], out[3] = 0.0f;
}

// Called once, while first_waytool is 0. The work area carries the cursor's own pad, separate from
// way_pad; if the allocation fails, the object's variable is left as it was.
void setUpCursor(GObj* cursor) {
    auto* w = static_cast<ActWork*>(iosMalloc(ios_partition_tolv, int(sizeof(ActWork))));
    if (w) {
        *w = ActWork{};
        iosPadConnect(&w->Pad, 0, 0, iosPadConfDefault);
        cursor->variable = reinterpret_cast<intptr_t>(w);
    }
    isysGObjProcAddS(cursor, cursor_control, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0, GOBJPROC_STACK_SIZE);
    // An object that already has a display function gets it replaced; one without must first be
    // linked for drawing.
    if (cursor->display_func)
        cursor->display_func = way_toolDL;
    else
        isysGObjLinkObjDL(cursor, way_toolDL, 0, 0, 0xffffffffu);
    // Gives the modes a valid position before the first draw.
    GetRootPosition(cursor, d3_cur_pos);
}

void marker(const float* pos, const int32_t colour[4]) {
    MatrixDrive_PushMatrix();
    // Starting from InitialMatrix makes pos a world position whatever matrix was current; the push
    // and pop restore the caller's.
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    MatrixDrive_TransMatrix(pos[0], pos[1], pos[2]);
    // The cast wraps the angle, so it repeats every 64 ticks: tick 63 gives 64512, taken as -1024,
    // and tick 64 gives 0.
    MatrixDrive_RotMatrixY(int(int16_t(GlobalTimer * 1024)));
    DrawVObj(VOBJ_CURSOR, colour);
    MatrixDrive_PopMatrix();
}

void worldLine(const float* a, const float* b, const int32_t colour[4]) {
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
    tqx_StartPacketPri(DL_DEBUG);
    DrawLine(a, b, colour, 0);
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// A file step's end: the flag is cleared whatever happened.
int fileDone(int result) {
    load_save_flag = 0;
    return result;
}

} // namespace

int wayBuildGroupList() {
    int n = 0;
    for (WayPointGroup* g = WayGroup_begin(); g && n < kWayGroupSelectRows; g = WayGroup_next(g), n++) {
        DebugWayGroupSelect_s& r = debugWayGroupSelect[n];
        // Rows are numbered by list order while uso keeps the group's id: groups 0, 2 and 5 fill
        // rows 0, 1 and 2, and row 1 has uso 2.
        std::snprintf(r.name, sizeof r.name, "% 2d (% 2d) %s", n, g->n_point, g->bridge ? "b" : "");
        r.uso = g->my_id;
    }
    groupRows = n;
    return n;
}

// Runs as a thread process and never returns; the wait at the end of each pass gives control back.
// The cursor moves only while it is the camera's target, so the pad does not drag it about once
// the tool is closed.
void cursor_control(GObj* gop) {
    for (;;) {
        if (ActWork* w = actWork(gop)) {
            iosPadRead(&w->Pad);
            if (CameraGetTarget() == gop && (w->Pad.trigger & 1)) ACTDebugMove(gop, 1.0f);
        }
        _ACTWait(1);
    }
}

int debug_WayTest(int) {
    return debug_WayTool();
}

// Returns -1 when the menu is closed, otherwise 0. first_waytool is 0 before the cursor is set up,
// 1 when the cursor must be placed and given the camera, and 2 once that is done.
int debug_WayTool() {
    GObj* cursor = cursorObject();
    if (cursor && first_waytool == 0) {
        setUpCursor(cursor);
        first_waytool = 1;
    }
    if (cursor && first_waytool == 1) {
        GObj* target = CameraGetTarget();
        // The cursor itself is not remembered as the target, or closing the tool would leave the
        // camera on it.
        if (target != cursor) savedTarget = target;
        if (savedTarget) {
            alignas(16) float pos[4];
            GetRootPosition(savedTarget, pos);
            SetDirectRootPositionNoFitting(cursor, pos);
            // Copied here as well because the modes may read the position before the next draw
            // refreshes it.
            std::memcpy(d3_cur_pos, pos, sizeof pos);
        }
        Camctrl_SetTarget(cursor, nullptr, 3);
        first_waytool = 2;
    }
    iosPadConnect(&way_pad, 0, 0, iosPadConfDefault);
    iosPadRead(&way_pad);
    iosPadGetStick(&way_pad, &way_stick, 0, 2, 2, 0);
    if (state == 1) {
        const int r = debug_SelectCsvWindow(
            "Way Tool", kTitleX, kTitleY, kWayMenuRows, debugWayMenu, int(sizeof(DebugWayMenu_s)),
            int(offsetof(DebugWayMenu_s, debugName)), 1, kWayMenuRows, &menuRow);
        if (r == -1) {
            if (first_waytool) first_waytool = 1;
            // The remembered object may have been freed while the tool was open, so it gets the
            // camera back only if still in use.
            if (savedTarget && isysGObjInUse(savedTarget)) Camctrl_SetTarget(savedTarget, nullptr, 3);
            return -1;
        }
        if (r == 1) {
            // Back to 1, so the next call puts the cursor on the remembered target again before
            // the mode starts. The mode itself first runs in that call, with a fresh pad reading.
            if (first_waytool) first_waytool = 1;
            state = 2;
            modeFirst = 1;
        }
        return 0;
    }
    wayToolModeFrame();
    return 0;
}

int wayToolModeFrame() {
    // A row outside the table falls back to row 0.
    const int row = menuRow >= 0 && menuRow < kWayMenuRows ? menuRow : 0;
    const int r = debugWayMenu[row].func();
    // Cleared after the call, so the mode sees it set exactly once.
    modeFirst = 0;
    if (r != 0) state = 1;
    return r;
}

// ---- modes ----

int group_create() {
    if (modeFirst) {
        // If no group could be made, currentGroup is null below and the mode ends at once.
        current_select_gid = CreateWayGroup();
        std::printf("search:%p %p\n", static_cast<void*>(isysGObjSearchFromObjKindID_begin(0)),
                    static_cast<void*>(boyGObj));
    }
    title("group + create");
    pointCount();
    WayPointGroup* g = currentGroup();
    if (!g) return -1;
    if (trig(kWayConfirm)) {
        float pos[4];
        cursorPoint(pos);
        const int pid = CreateWayPoint(pos);
        if (pid >= 0) AddWayPoint(g->my_id, pid);
    }
    if (trig(kWayBack)) {
        // Leaving without having placed a point removes the group, so no empty one stays behind.
        if (g->n_point == 0) DeleteWayGroup(g->my_id);
        return -1;
    }
    if (trig(kWayClose)) {
        CloseWayGroup(g->my_id);
        return -1;
    }
    return 0;
}

int group_select() {
    if (modeFirst) {
        wayBuildGroupList();
        groupRow = 0;
        // Starts on the selected group's row, or on row 0 if it is not listed. The selection
        // itself changes only when the row moves.
        for (int i = 0; i < groupRows; i++)
            if (debugWayGroupSelect[i].uso == current_select_gid) groupRow = i;
    }
    const int before = groupRow;
    const int r = debug_SelectCsvWindow("group + select", kTitleX, kTitleY, 16, debugWayGroupSelect,
                                        int(sizeof(DebugWayGroupSelect_s)),
                                        int(offsetof(DebugWayGroupSelect_s, name)), 0, groupRows, &groupRow);
    // The row stands for the group it lists (after a deletion rows and ids differ).
    if (groupRow != before && groupRow >= 0 && groupRow < groupRows)
        current_select_gid = debugWayGroupSelect[groupRow].uso;
    pointCount();
    if (trig(kWayBridge)) {
        set_bridge(current_select_gid);
        // The row text shows the bridge mark, so the list is rebuilt after either change.
        wayBuildGroupList();
    }
    if (trig(kWayUnbridge)) {
        // connect_pid keeps its values; way_toolDL looks at bridge first and stops drawing the
        // links.
        if (WayPointGroup* g = currentGroup()) g->bridge = 0;
        wayBuildGroupList();
    }
    return r != 0 ? -1 : 0;
}

int point_delete() {
    title("point + delete\n");
    pointCount();
    if (trig(kWayConfirm)) {
        float pos[4];
        cursorPoint(pos);
        if (WayPoint* p = waypoint_with_range(pos, float(kPickRange))) {
            // Taken before the deletion, since the point's fields are not to be relied on
            // afterwards. The group goes too when its last point does.
            const int gid = p->group_id;
            select_wp_id = p->my_id;
            DeleteWayPoint(p->my_id);
            if (gid >= 0 && gid < kWayGroupMax && way_group[gid].n_point <= 0) DeleteWayGroup(gid);
        }
    }
    return trig(kWayBack) ? -1 : 0;
}

int point_insert() {
    title("point + insert\n");
    pointCount();
    insert_mode = 1;
    if (trig(kWayConfirm)) {
        float pos[4];
        cursorPoint(pos);
        WayPoint* seg = nearest_waypoint_by_lineseg(pos);
        WayPointGroup* g = currentGroup();
        if (seg && g) {
            const int pid = CreateWayPoint(pos);
            if (pid >= 0) {
                InsertWayPointAfter(g->my_id, seg->my_id, pid);
                // The group id and the point count are set here, after the new point is linked in
                // behind the segment's point.
                way_point[pid].group_id = g->my_id;
                g->n_point++;
            }
        }
    }
    if (trig(kWayBack)) {
        insert_mode = 0;
        return -1;
    }
    return 0;
}

int point_nige() {
    title("point + nige\n");
    pointCount();
    if (trig(kWayConfirm)) {
        float pos[4];
        cursorPoint(pos);
        if (WayPoint* p = waypoint_with_range(pos, float(kPickRange))) {
            // The picked point shows in the pick colour, which wins over the nige colour, until
            // another point is picked.
            p->nige = !p->nige;
            select_wp_id = p->my_id;
        }
    }
    return trig(kWayBack) ? -1 : 0;
}

int play_way() {
    title("to boy\n");
    if (trig(kWayConfirm)) {
        playOn = !playOn;
        // Each girl object with a work area gets the new value. Leaving the mode keeps it, so the
        // next confirm switches it the other way.
        for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_GIRL); g;
             g = isysGObjSearchFromObjKindID_next(g))
            if (ActWork* w = actWork(g)) w->on_my_way = uint32_t(playOn);
    }
    return trig(kWayBack) ? -1 : 0;
}

int quick_save_wpfile() {
    title("quick save");
    load_save_flag = 1;
    const int fd = debugQuvOpen("test.wp", kDebugOpenCreate);
    // A failed open returns 0, which keeps this mode current, so the next call tries again.
    if (fd < 0) return fileDone(0);
    uint8_t bytes[16];
    for (int i = 0; i < 16; i++) bytes[i] = uint8_t(i);
    quvFsWrite(fd, bytes, 16);
    debugQuvClose(fd);
    return fileDone(1);
}

int quick_load_wpfile() {
    title("quick load");
    load_save_flag = 1;
    std::memset(read_buffer, 0xff, sizeof read_buffer);
    const int fd = debugQuvOpen("test.wp", kDebugOpenRead);
    if (fd < 0) return fileDone(0);
    // The bytes go in from offset 15 and the rest keeps its 0xff fill, which prints as -1. After
    // quick_save_wpfile the dump reads fifteen times -1, then 0 to 15, then -1 to the end.
    quvFsRead(fd, read_buffer + 15, 16);
    debugQuvClose(fd);
    for (uint8_t b : read_buffer) std::printf("%d ", int(int8_t(b)));
    std::printf("\n");
    return fileDone(1);
}

// Appends a table of groups, then each group's points, to out. Both passes use the same filter and
// count n afresh, so the labels agree: with groups 0, 1 and 3, and variable 1 on group 1, group 3
// becomes number 1 in both.
void wayExportText(std::string& out, const char* label) {
    char line[256];
    auto put = [&](const char* fmt, auto... a) {
        // Each piece is cut at 255 characters; the label must be short enough to fit.
        std::snprintf(line, sizeof line, fmt, a...);
        out += line;
    };
    auto exported = [](const WayPointGroup* g) { return g->variable != 1; };
    put("equn\t\t%s_start\n", label);
    int n = 0;
    for (WayPointGroup* g = WayGroup_begin(); g; g = WayGroup_next(g)) {
        if (!exported(g)) continue;
        put("\t%d\t%d\t%s_%d_start\t%s_%d_end\t%d\t%d\t%d\t%d\n", n, n, label, n, label, n, g->close,
            g->bridge, -1, -1);
        n++;
    }
    put("equn\t\t%s_end\n", label);
    n = 0;
    for (WayPointGroup* g = WayGroup_begin(); g; g = WayGroup_next(g)) {
        if (!exported(g)) continue;
        put("equn\t%s_%d_start\n", label, n);
        int steps = 0;
        // The step limit ends the walk even if the list loops. Coordinates are negated and cut
        // toward zero, so 12.7 is written as -12.
        for (WayPoint* p = WayPointList_begin(g->my_id); p && steps < kWayPointMax;
             p = WayPointList_next(p), steps++)
            put("\t\t\t%d\t%d\t%d\t\t%d\t%d\n", int(-p->pos[0]), int(-p->pos[1]), int(-p->pos[2]),
                int(p->range), p->nige);
        put("equn\t%s_%d_end\n", label, n);
        n++;
    }
}

int wp_print_out() {
    title("save text");
    load_save_flag = 1;
    char name[64];
    std::snprintf(name, sizeof name, "%s.txt", kLabel);
    const int fd = debugQuvOpen(name, kDebugOpenWrite);
    if (fd < 0) return fileDone(0);
    std::string text;
    wayExportText(text, kLabel);
    quvFsWrite(fd, text.data(), int(text.size()));
    debugQuvClose(fd);
    // Nonzero, so a finished export goes back to the menu.
    return fileDone(-1);
}

// ---- drawing ----

void draw_way_group(const WayPointGroup* g, const int32_t colour[4]) {
    if (!g || !g->exist) return;
    int steps = 0;
    for (WayPoint* p = WayPointList_begin(g->my_id); p && steps < kWayPointMax;
         p = WayPointList_next(p), steps++) {
        marker(p->pos, p->my_id == select_wp_id ? kPickColour : p->nige ? kNigeColour : colour);
        WayPoint* next = p->next;
        // In an open group the link from the last point back to begin is not drawn; for points A,
        // B, C only a closed group shows C to A.
        if (next && (next != g->begin || g->close)) worldLine(p->pos, next->pos, colour);
    }
}

void way_toolDL(GObj* gop) {
    // Returning here also leaves d3_cur_pos unrefreshed.
    if (!debug_wayline || load_save_flag) return;
    GetRootPosition(gop, d3_cur_pos);
    marker(d3_cur_pos, kCursorColour);
    for (WayPointGroup* g = WayGroup_begin(); g; g = WayGroup_next(g)) {
        const bool current = g->my_id == current_select_gid;
        // An inactive group that is the current one gives 2 + 0, the third colour.
        draw_way_group(g, kGroupColour[(g->active ? 0 : 2) + (current ? 0 : 1)]);
        if (g->bridge && g->begin && g->end) {
            const int c0 = g->connect_pid[0], c1 = g->connect_pid[1];
            // A bridge ties its begin to connect_pid[0] and its end to connect_pid[1]; an id out
            // of range draws nothing.
            if (c0 >= 0 && c0 < kWayPointMax) worldLine(g->begin->pos, way_point[c0].pos, kBridgeColour);
            if (c1 >= 0 && c1 < kWayPointMax) worldLine(g->end->pos, way_point[c1].pos, kBridgeColour);
        }
    }
    if (GObj* boy = boyGObj) {
        alignas(16) float root[4];
        GetRootPosition(boy, root);
        if (WayPoint* p = visible_waypoint_of_all(root)) ez_circle(p->pos, p->pos, 0x8000ffffu, 20.0f);
    }
}

int wayToolState() {
    return state;
}
int wayToolMenuRow() {
    return menuRow;
}
// Leaves first_waytool, current_select_gid and the graph as they are, and clears playOn without
// writing it to the girl objects.
void wayToolReset() {
    state = 1;
    menuRow = modeFirst = groupRow = groupRows = playOn = 0;
    savedTarget = nullptr;
    select_wp_id = -1;
    insert_mode = 0;
}
// Starts a mode as if its row had been chosen, but without placing the cursor anew.
void wayToolEnter(int row) {
    state = 2;
    menuRow = row;
    modeFirst = 1;
}
