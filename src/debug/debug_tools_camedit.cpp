// The camera-set editor: a stack of menus, each a thread of its own woken once a tool frame;
// the second controller walks the working buffer's groups and pins, edits them and saves them.
#include "src/debug/debug_tools_camedit.hpp"

#include "qr_config.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/sintable.hpp"
#include "platform/hostfile.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The menu thread that wakeup_cameraedit wakes. Only this one runs in a tool frame while its
// parents sleep; null means that the editor has to start afresh.
IOSThread* curmenu;
// exit_f is raised by the group menu and consumed by debug_CameraEditor. print_y is the last text
// line used. current_group tells menuPinEdit which group its pin belongs to.
int32_t exit_f, print_y, current_group;

namespace {

constexpr uint32_t kR2 = 0x0002, kTriangle = 0x0010, kCircle = 0x0020, kSquare = 0x0080, kL3 = 0x0200,
                   kR3 = 0x0400, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kWhite = 0xffffff00u;
constexpr int kOpenCreate = 0x602; // create and truncate: a smaller file leaves no old tail

CameraEditView view;

uint32_t pressed() {
    return pad[1].press;
}
uint32_t held() {
    return pad[1].button;
}

// Works only while the thread is the first member of MenuHead, since the address of one is taken
// as the address of the other.
MenuHead* headOf(IOSThread* t) {
    return reinterpret_cast<MenuHead*>(t);
}

void menuLine(const char* fmt, const char* a, int b) {
    // Advances before printing, so after the reset to 50 the first row stands at 60.
    print_y += 10;
    debug_Printf(40, print_y, kWhite, fmt, a, b);
}

// Back to the parent menu: the parent becomes current, this menu's thread ends (its block is
// freed by the parent, which resumes inside EnterMenu).
[[noreturn]] void goBack(MenuHead* m) {
    // curmenu has to change before the thread ends, or the next wake-up would go to a dead thread.
    // Callers rely on this function not returning: they use a pointer right after the null check
    // that leads here.
    curmenu = m->prev;
    iosThreadDestroy(nullptr);
    for (;;) iosThreadSleep();
}

// A working copy of one value. byPress rows change once per press, the others in every frame the
// button is held. The menu that builds the rows must write them back.
struct EditRow {
    int val, step, byPress;
    const char* name;
};

// One frame of an edit menu's rows: select, change, list.
void editRows(EditRow* rows, int n, int* row) {
    // The selection wraps at both ends: up from row 0 goes to n - 1, and down from n - 1 goes to
    // 0.
    if (pressed() & kUp) *row = *row <= 0 ? n - 1 : *row - 1;
    if (pressed() & kDown) *row = *row >= n - 1 ? 0 : *row + 1;
    view.row = *row;
    EditRow& r = rows[*row];
    const uint32_t keys = r.byPress ? pressed() : held();
    if (keys & kLeft) r.val -= r.step;
    if (keys & kRight) r.val += r.step;
    for (int i = 0; i < n; i++)
        menuLine(i == *row ? ">>%8s = %d\n" : "  %8s = %d\n", rows[i].name, rows[i].val);
}

// Shows the scene from a pin. Pins store their points with the sign opposite to world space, so
// both are negated for the view matrix.
void lookThrough(const CameraPin& p) {
    CameraSet cs{};
    for (int i = 0; i < 3; i++) cs.camera[i] = -p.camera[i], cs.target[i] = -p.target[i];
    cs.camera[3] = cs.target[3] = 1.0f;
    cs.fov = p.view;
    SetWSMatrix(&cs);
}

void drawGroups(int selected) {
    for (int g = 0; g < CameraEdit_BOX_NUMBER(); g++) DispCameraGroup(g, g == selected);
}

void printSaveLine(const char* line) {
    std::printf("%s", line);
}

} // namespace

CameraEditView cameraEditView() {
    return view;
}

// Turns a stick's deflection into a step of fixed length speed, relative to the heading yaw. With
// vertical set, only the sign of v counts and the step is along y.
void StickToTrans(int v, int h, int vertical, int yaw, float* out, float speed) {
    out[0] = out[1] = out[2] = 0.0f;
    // The dead zone needs both axes to be under 50: 30 and 40 give no step, while 30 and 60 pass
    // and both count towards the direction.
    if (std::abs(v) < 50 && std::abs(h) < 50) return;
    if (vertical) {
        out[1] = v > 0 ? speed : v < 0 ? -speed : 0.0f;
        return;
    }
    alignas(16) quvZoq0FVECTOR d = {float(h), 0.0f, float(v), 0.0f};
    // Angles here take 32768 as half a turn, so a yaw of 16384 becomes pi / 2.
    _ApplyRyGV(d, float(yaw) * 3.14159265f / 32768.0f);
    // Normalising makes the step independent of how far the stick is pushed. With yaw 0, h = 60
    // and v = 0 at speed 20 give x = -20.
    const float len = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (len <= 0.0f) return;
    out[0] = -d[0] / len * speed;
    out[2] = d[2] / len * speed;
}

// The horizontal heading from camera to target, in the units StickToTrans takes. Height is
// ignored, and a target straight above or below the camera gives 0 instead of a division by zero.
int cameraEditYaw(const float* camera, const float* target) {
    const float dx = target[0] - camera[0], dz = target[2] - camera[2];
    const float len = std::sqrt(dx * dx + dz * dz);
    return len > 0.0f ? GetTableArcTan2(dx / len, -dz / len) : 0;
}

// ---- the menus ----

void EnterMenu(void (*entry)(void*), int value, IOSThread* parent) {
    auto* m = static_cast<MenuHead*>(iosMalloc(ios_partition_vantel, sizeof(MenuHead)));
    if (!m) {
        std::printf("EnterMenu: no room\n");
        return;
    }
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    m->val = value;
    m->prev = parent;
    iosThreadCreateS(&m->now, 0, entry, m, ios_partition_vantel, kCameraEditMenuStack, kCameraEditMenuPri);
    // Points to the child before the parent sleeps below, so the following wake-ups go to the
    // child. The parent wakes again only once goBack has made it current.
    curmenu = &m->now;
    iosThreadStart(&m->now);
    if (!parent) return;
    // The parent sleeps until it is current again; its child has ended by then.
    iosThreadSleep();
    iosFree(m);
}

void menuGroupSelect(void* head) {
    auto* m = static_cast<MenuHead*>(head);
    for (;;) {
        // Sleeping at the top of the loop makes each pass one tool frame and leaves the drawing
        // and input to the wake-up.
        iosThreadSleep();
        const int n = CameraEdit_BOX_NUMBER();
        if (pressed() & kUp) m->val--;
        if (pressed() & kDown) m->val++;
        // The order covers an empty list: with n = 0 both checks end at 0, and valid below keeps
        // the submenus closed.
        if (m->val < 0) m->val = n > 0 ? n - 1 : 0;
        if (m->val >= n) m->val = 0;
        drawGroups(m->val);
        view.group = m->val;
        // Lists at most ten names, starting up to five above the selection: group 7 of 20 shows 2
        // to 11.
        for (int g = m->val - 5 < 0 ? 0 : m->val - 5, rows = 0; g < n && rows < 10; g++, rows++) {
            // The name field may use all 32 bytes without a terminator; the extra zeroed byte
            // supplies it.
            char name[33] = {};
            std::memcpy(name, CameraEdit_BOX(g)->debugname, 32);
            print_y += 10;
            debug_Printf(40, print_y, kWhite, g == m->val ? ">> %s" : "   %s", name);
        }
        if (pressed() & kL3) saveEditedData({0, n});
        const bool valid = m->val < n;
        // EnterMenu returns here only after the submenu has closed, and the else chain allows one
        // action a pass, in the order circle, square, triangle.
        if (valid && (pressed() & kCircle))
            EnterMenu(menuGroupEdit, m->val, &m->now);
        else if (valid && (pressed() & kSquare))
            EnterMenu(menuPinSelect, m->val, &m->now);
        else if (pressed() & kTriangle)
            exit_f = 1;
    }
}

void menuGroupEdit(void* head) {
    auto* m = static_cast<MenuHead*>(head);
    int row = 0;
    for (;;) {
        iosThreadSleep();
        CameraGroup* g = CameraEdit_BOX(m->val);
        if (!g) goBack(m);
        // Values pass through int in both directions, so the menu works in whole units: a centre
        // of 12.7 becomes 12 once it is shown.
        EditRow rows[7] = {{g->grpgrp, 1, 1, "group"},
                           {int(g->center[0]), 10, 0, "center-x"},
                           {int(g->center[1]), 10, 0, "center-y"},
                           {int(g->center[2]), 10, 0, "center-z"},
                           {int(g->width[0]), 10, 0, "width-x"},
                           {int(g->width[1]), 10, 0, "width-y"},
                           {int(g->width[2]), 10, 0, "width-z"}};
        drawGroups(m->val);
        editRows(rows, 7, &row);
        // The indices depend on the order of the rows above: 0 is the group number, 1 to 3 the
        // centre, 4 to 6 the width. A row inserted there shifts them.
        g->grpgrp = rows[0].val;
        for (int i = 0; i < 3; i++)
            g->center[i] = float(rows[1 + i].val), g->width[i] = float(rows[4 + i].val);
        if (pressed() & kTriangle) goBack(m);
    }
}

void menuPinSelect(void* head) {
    auto* m = static_cast<MenuHead*>(head);
    const CameraGroup* g0 = CameraEdit_BOX(m->val);
    // sel is an index into the whole pin list, within the group's pin_start up to but not
    // including pin_end; only the printed number counts from 0.
    int sel = g0 ? g0->pin_start : 0;
    for (;;) {
        iosThreadSleep();
        const CameraGroup* g = CameraEdit_BOX(m->val);
        if (!g) goBack(m);
        const int first = g->pin_start, end = g->pin_end;
        if (pressed() & kUp) sel--;
        if (pressed() & kDown) sel++;
        // Wraps within the group. An empty range settles on first, and the loops below then list
        // nothing.
        if (sel < first) sel = end > first ? end - 1 : first;
        if (sel >= end) sel = first;
        view.pin = sel;
        for (int k = first; k < end; k++) CameraEdit_DispPin(m->val, k);
        for (int k = sel - 5 < first ? first : sel - 5, rows = 0; k < end && rows < 10; k++, rows++) {
            const CameraPin* p = CameraEdit_PIN(m->val, k);
            menuLine(k == sel ? ">>%s %d" : "  %s %d", p->onoff ? "ON " : "OFF", k - first);
        }
        if (const CameraPin* p = CameraEdit_PIN(m->val, sel)) {
            // A pin with a falloff gets a blue marker of that size at its target, one without a
            // red marker of size 100.
            if (p->falloff != 0.0f)
                debug_Marker(p->target, 0, 0, 255, p->falloff, 0.0f);
            else
                debug_Marker(p->target, 255, 0, 0, 100.0f, 0.0f);
            lookThrough(*p);
        }
        if (pressed() & kTriangle) goBack(m);
        if ((pressed() & kCircle) && CameraEdit_PIN(m->val, sel)) {
            // Set before the child starts, because EnterMenu hands over a single value and the pin
            // index takes it.
            current_group = m->val;
            EnterMenu(menuPinEdit, sel, &m->now);
        }
    }
}

void menuPinEdit(void* head) {
    auto* m = static_cast<MenuHead*>(head);
    int row = 0;
    for (;;) {
        iosThreadSleep();
        CameraPin* p = CameraEdit_PIN(current_group, m->val);
        if (!p) goBack(m);
        // Built anew from the pin each frame, so movement made with the sticks shows up in the
        // numbers one frame later.
        EditRow rows[8] = {{p->onoff, 1, 1, "onoff"},
                           {int(p->view), 1, 1, "view"},
                           {int(p->camera[0]), 10, 0, "camera-x"},
                           {int(p->camera[1]), 10, 0, "camera-y"},
                           {int(p->camera[2]), 10, 0, "camera-z"},
                           {int(p->target[0]), 10, 0, "target-x"},
                           {int(p->target[1]), 10, 0, "target-y"},
                           {int(p->target[2]), 10, 0, "target-z"}};
        editRows(rows, 8, &row);
        // Rows are written back before the sticks act, so both kinds of edit add up in the same
        // frame. lookThrough also runs before them, and a stick's step reaches the view at the
        // next pass.
        p->onoff = rows[0].val;
        p->view = float(rows[1].val);
        for (int i = 0; i < 3; i++)
            p->camera[i] = float(rows[2 + i].val), p->target[i] = float(rows[5 + i].val);
        lookThrough(*p);
        // Yaw is worked out in world space, so the stored points are negated first.
        const float world[2][3] = {{-p->camera[0], -p->camera[1], -p->camera[2]},
                                   {-p->target[0], -p->target[1], -p->target[2]}};
        const int yaw = cameraEditYaw(world[0], world[1]);
        const int vertical = (held() & kR2) != 0;
        float out[3];
        // A stick reads 128 at rest, so 200 becomes 72 and passes the dead zone. The right stick
        // moves the camera and the left the target, 20 units a frame; holding R2 switches both to
        // height.
        StickToTrans(pad[1].r3v - 128, pad[1].r3h - 128, vertical, yaw, out, 20.0f);
        // Subtracted because the pin stores the negated point: a world step of +20 lowers the
        // stored value by 20.
        for (int i = 0; i < 3; i++) p->camera[i] -= out[i];
        StickToTrans(pad[1].l3v - 128, pad[1].l3h - 128, vertical, yaw, out, 20.0f);
        for (int i = 0; i < 3; i++) p->target[i] -= out[i];
        debug_Marker(p->target, 255, 0, 0, 100.0f, 0.0f);
        if (pressed() & kTriangle) goBack(m);
    }
}

// Together with menu_2 a minimal pair of menus: each prints its value every frame, circle opens
// the child with 3, and circle there returns.
void group_select(void* head) {
    auto* m = static_cast<MenuHead*>(head);
    for (;;) {
        iosThreadSleep();
        std::printf("menu_1, arg=%d\n", m->val);
        if (pressed() & kCircle) EnterMenu(menu_2, 3, &m->now);
    }
}

void menu_2(void* head) {
    auto* m = static_cast<MenuHead*>(head);
    for (;;) {
        iosThreadSleep();
        std::printf("menu_2, arg=%d\n", m->val);
        if (pressed() & kCircle) goBack(m);
    }
}

// ---- the tool ----

void test_camedit() {
    EnterMenu(menuGroupSelect, 0, nullptr);
}

// Walks from the current menu through prev up to the root, ending each thread before freeing the
// block that contains it.
void InitCameraEditor() {
    // The sleeping menus end with their blocks.
    for (IOSThread* t = curmenu; t;) {
        MenuHead* m = headOf(t);
        // The parent must be read before the block that holds the link is freed.
        t = m->prev;
        iosThreadDestroy(&m->now);
        iosFree(m);
    }
    // With curmenu null, the next debug_CameraEditor call reloads the buffers and starts a new
    // group menu; edits still in the buffers are replaced then.
    curmenu = nullptr;
    exit_f = 0;
    view = {};
}

void wakeup_cameraedit() {
    // Reset before the wake-up, so that the menu's rows begin at the same height every frame.
    print_y = 50;
    if (curmenu) iosThreadWakeup(curmenu);
    if (pressed() & kR3) {
        const int stage = GetCameraSetStage();
        // The file name comes from the stage's first camera set. A stage without a row, or a set
        // outside the list, gives an empty name.
        const int set = stageIsRow(stage) ? stageData[size_t(stage)].camera_set[0] : -1;
        const char* name = set >= 0 && set < kCameraSetListRows ? cameraSetList[size_t(set)].filepath : "";
        char file[33] = {};
        // Copies at most 32 characters; the 33rd byte stays zero and ends the name.
        std::memcpy(file, name, std::strlen(name) < 32 ? std::strlen(name) : 32);
        saveEditedDataBinary(file, current_camera_set_second->group, current_camera_set_second->n_group);
    }
}

// One tool frame: starts the editor if needed, wakes the current menu and keeps the camera in
// manual mode. Returns 0 while running and -1 when the user leaves.
int debug_CameraEditor(int) {
    debug_font_flag = 1;
    if (!curmenu) {
        // The buffers take the stage's loaded set each time the editor starts afresh.
        const CameraSetData* set = TopCameraSetDataOfCurrentStage;
        if (set)
            ConvertCameraSetBuffer(set->header.n_group, set->group, set->pin);
        else
            ConvertCameraSetBuffer(0, nullptr, nullptr);
        test_camedit();
    }
    wakeup_cameraedit();
    CameraSetMode(CAMMODE_MANUAL);
    // Leaving applies the edits through CameraEdit_Reflect but ends no menu: curmenu stays set, so
    // a later call carries on where it stopped unless InitCameraEditor ran in between.
    if (exit_f) {
        exit_f = 0;
        CameraEdit_Reflect();
        return -1;
    }
    return 0;
}

// ---- saving ----

void saveEditedDataBinary(const char* name, const CameraGroup* groups, int n) {
    // A negative count is saved as an empty set.
    if (n < 0) n = 0;
    const int size = GetSizeOfCameraSetBinary(groups, n) + int(sizeof(CameraDataFileHeader));
    auto* buf = static_cast<uint8_t*>(iosMalloc(ios_partition_vantel, size));
    if (!buf) {
        std::printf("Save camera data: no room\n");
        return;
    }
    const CameraDataFileHeader h = {kGcmId, kGcmVersion, n, CameraEdit_PIN_NUMBER_ALL(groups, n)};
    std::memcpy(buf, &h, sizeof h);
    MakeCameraSetBinary(groups, n, buf + sizeof h);
    // The log stays closed for the duration of the save. A failed open falls through to the
    // reopening and the free below; an early return there would skip both.
    debug_closeLog();
    printSaveLine("==== Save camera data start ========================\n");
    std::printf("\tfilename[%s]\n", name);
    std::printf("\t    size[%d]\n", size);
    const std::string path = std::string("yeb2Data/") + name;
    const int fd = debugQuvOpen(path.c_str(), kOpenCreate);
    if (fd < 0) {
        printSaveLine("Save Camera Data: host file open error.\n");
    } else {
        quvFsWrite(fd, buf, size);
        debugQuvClose(fd);
        printSaveLine("==== Save camera data end ==========================\n");
    }
    debug_openLog();
    iosFree(buf);
}

// Writes the groups from range.first up to but not including range.last as text: first a block per
// group, then each group's pins.
void saveEditedData(CameraEditRange range) {
    const int fd = debugQuvOpen("a.txt", kOpenCreate);
    if (fd < 0) {
        std::printf("error---cannot open save camera data\n");
        return;
    }
    std::string text;
    char line[512];
    const int n = CameraEdit_BOX_NUMBER();
    // Cuts the range to the existing groups: {-3, 99} with 12 groups becomes 0 to 12. A range that
    // ends up empty writes an empty file.
    const int first = range.first < 0 ? 0 : range.first, last = range.last > n ? n : range.last;
    for (int g = first; g < last; g++) {
        const CameraGroup* gr = CameraEdit_BOX(g);
        char name[33] = {};
        std::memcpy(name, gr->debugname, 32);
        std::snprintf(line, sizeof line, "group[%s]\n%d\t\t%d\t%d\t%d\t\t\t%d\t%d\t%d\n", name, gr->grpgrp,
                      int(gr->center[0]), int(gr->center[1]), int(gr->center[2]), int(gr->width[0]),
                      int(gr->width[1]), int(gr->width[2]));
        text += line;
        std::printf("%s\n", line);
    }
    for (int g = first; g < last; g++) {
        const CameraGroup* gr = CameraEdit_BOX(g);
        char name[33] = {};
        std::memcpy(name, gr->debugname, 32);
        std::snprintf(line, sizeof line, "group[%s]'s pin\n", name);
        text += line;
        for (int k = gr->pin_start; k < gr->pin_end; k++) {
            const CameraPin* p = CameraEdit_PIN(g, k);
            // A missing pin ends this group's list only; the next group still follows.
            if (!p) break;
            std::snprintf(line, sizeof line, "%s\t%d\t\t%d\t%d\t%d\t\t\t%d\t%d\t%d\n",
                          p->onoff ? "\xa1\xfb" : "\xa1\xdf", int(p->view), int(p->camera[0]),
                          int(p->camera[1]), int(p->camera[2]), int(p->target[0]), int(p->target[1]),
                          int(p->target[2]));
            text += line;
        }
    }
    quvFsWrite(fd, text.data(), int(text.size()));
    debugQuvClose(fd);
    iosThreadMessage(2);
}
