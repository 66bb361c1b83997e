// The option page (debug_Mode), its host file "thisIsYourDebugOption" and the options' defaults.
#include "src/debug/debug_tools_menu.hpp"

#include "platform/hostfile.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/debug/debug_vars_local.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Shows integer options as a scrolling list and keeps their values in a small text file.
// DebugModeMenu ties the parts together: each row has a name, a range and a pointer to the
// variable it edits, so a change reaches that variable at once. The file holds a "#name" line and
// a value line per row in table order, and reading matches rows by position, so renaming or
// reordering rows makes a saved file fail the name check. debug_VariableInit writes defaults
// through the same pointers, so it has to run before the file is read for the file's values to
// last.
int32_t debugModeCursor;

namespace {

constexpr uint32_t kTriangle = 0x0010, kCircle = 0x0020, kCross = 0x0040, kRight = 0x2000, kDown = 0x4000,
                   kLeft = 0x8000, kUp = 0x1000;
constexpr const char* kOptionFile = "thisIsYourDebugOption";
constexpr const char* kRule = "=============================================================\n";

int modeFrames;

bool isOnOff(const MenuList& m) {
    return m.mini == 0 && m.max == 1;
}

// The label of a value, or null when the row has none or the value is off its range.
const char* labelOf(const MenuList& m, int32_t v) {
    // The range check guards the array index. With mini -1 and max 1, value 1 reads label[2] and
    // value 2 gives null, so a row's label array needs max - mini + 1 entries.
    if (!m.label || v < m.mini || v > m.max) return nullptr;
    return m.label[v - m.mini];
}

// ok carries over between calls: after one short or failed write the later calls write nothing, so
// a single test at the end covers the whole file.
void writeText(int fd, const char* s, bool& ok) {
    const int n = int(std::strlen(s));
    if (ok && quvFsWrite(fd, s, n) != n) ok = false;
}

} // namespace

int rzResetFunc(int) {
    rzb_Init(nullptr);
    return 1;
}

int debug_Mode(int) {
    modeFrames++;
    debug_Printf(10, 50, 0xffffff00u, "DEBUG MODE");
    debug_Printf(138, 50, 0x00ffff00u, "Push '\x82' to save debug options.");
    int& c = debugModeCursor;
    if (c < 0 || c >= kDebugModeRows) c = 0;
    for (int k = 1; k <= 13; k++) {
        // Thirteen lines are drawn with the cursor on the middle one, k = 7. C++ remainders keep
        // the sign, hence the second one: with 20 rows, c = 0 and k = 1 give -6, then 14.
        const int i = ((c + k - 7) % kDebugModeRows + kDebugModeRows) % kDebugModeRows;
        const MenuList& m = DebugModeMenu[i];
        const int32_t v = *m.flag;
        const char mark = i == c ? '>' : ' ';
        const uint32_t col = i == c && (modeFrames & 8) ? 0xffffff00u : m.color;
        if (m.label) {
            const char* l = labelOf(m, v);
            debug_Printf(18, 50 + 8 * k, col, "%c%s : %s(%d)", mark, m.name, l ? l : "?", v);
        } else {
            debug_Printf(18, 50 + 8 * k, col, "%c%s : %d", mark, m.name, v);
        }
    }
    if (pad[0].repeat & kDown) c = c + 1 >= kDebugModeRows ? 0 : c + 1;
    if (pad[0].repeat & kUp) c = c <= 0 ? kDebugModeRows - 1 : c - 1;
    // Taken after the cursor has moved, so Left or Right in the same frame changes the newly
    // chosen row.
    const MenuList& m = DebugModeMenu[c];
    if (pad[0].repeat & (kRight | kLeft)) {
        // Widened so that a step cannot overflow at the ends of int32_t. In a range of 0 to 3,
        // Right turns 3 into 0 and Left turns 0 into 3.
        int64_t v = *m.flag;
        if (pad[0].repeat & kRight) v = v + 1 > m.max ? m.mini : v + 1;
        if (pad[0].repeat & kLeft) v = v - 1 < m.mini ? m.max : v - 1;
        *m.flag = int32_t(v);
        if (m.resetFunc) m.resetFunc(*m.flag);
    }
    int result = 0;
    if (pad[0].press & kCircle) {
        for (const MenuList& r : DebugModeMenu) {
            if (isOnOff(r))
                debug_StdPrintfDummy("debug%s => %s\n", r.name, *r.flag ? "On" : "Off");
            else
                debug_StdPrintfDummy("debug%s => %d\n", r.name, *r.flag);
        }
        result = 1;
    }
    // Tested after Circle, so -1 wins when both are pressed.
    if (pad[0].press & kCross) result = -1;
    if (pad[0].press & kTriangle) debug_SaveDebugOptionFile();
    if (result != 0) c = 0;
    return result;
}

void debug_SaveDebugOptionFile() {
    std::printf("==== Save Debug Option ======================================\n");
    const int fd = debugQuvOpen(kOptionFile, kDebugOpenWrite);
    if (fd < 0) {
        std::printf("debug_SaveDebugOptionFile: host file open error.\n");
    } else {
        bool ok = true;
        for (const MenuList& m : DebugModeMenu) {
            char line[64];
            // A name may have at most 61 characters: with '#', the newline and the terminator it
            // then fills the 64 bytes.
            std::snprintf(line, sizeof line, "#%s\n", m.name);
            writeText(fd, line, ok);
            std::snprintf(line, sizeof line, "%d\n", *m.flag);
            writeText(fd, line, ok);
        }
        debugQuvClose(fd);
        // A host write that fails is said, not reported as saved.
        std::printf(ok ? "Save Debug Option file.\n" : "debug_SaveDebugOptionFile: host file write error.\n");
    }
    std::printf("%s", kRule);
    debug_openLog();
}

int debug_GetDebugOption() {
    std::printf("==== Try to read Debug Option file. =========================\n");
    const int fd = debugQuvOpen(kOptionFile, kDebugOpenRead);
    if (fd < 0) {
        std::printf("debug_GetDebugOption:No Debug Option file. Setting to default.\n");
        return -1;
    }
    // Lines longer than any row's name or value are not of this file.
    char line[64];
    int len = 0, values = 0;
    bool stop = false, tooLong = false;
    // Handles one collected line. A name line is only compared with the row that values points at;
    // a value line stores into that row and moves on to the next.
    auto take = [&]() {
        line[len] = 0;
        if (tooLong || len == 0) {
            std::printf("\033[36mInvalid line appeard.\n    Use default one.\033[m\n");
            stop = true;
        } else if (values >= kDebugModeRows) {
            // Past the last row: nothing more is stored, and the file is not this table's.
            values++;
            stop = true;
        } else if (line[0] == '#') {
            if (std::strcmp(line + 1, DebugModeMenu[values].name) != 0) {
                std::printf("\033[36mInvalid name appeard.(%s!=%s)\n    Use default one.\033[m\n", line + 1,
                            DebugModeMenu[values].name);
                stop = true;
            }
        } else {
            const MenuList& m = DebugModeMenu[values];
            // Text that is no number reads as 0 and is then clamped: in a range of 1 to 5, "abc"
            // gives 1 and "9" gives 5.
            long v = std::strtol(line, nullptr, 10);
            if (v < m.mini) v = m.mini;
            if (v > m.max) v = m.max;
            *m.flag = int32_t(v);
            values++;
        }
        len = 0;
        tooLong = false;
    };
    char ch;
    while (!stop && quvFsRead(fd, &ch, 1) == 1) {
        if (ch == '\n') {
            take();
        } else if (len < int(sizeof line) - 1) {
            line[len++] = ch;
        } else {
            tooLong = true;
        }
    }
    // The last line may lack its newline, so what is left in the buffer is still handled.
    if (!stop && (len > 0 || tooLong)) take();
    debugQuvClose(fd);
    int result = 0;
    // Needs the exact count: a file cut short leaves values too low, and an extra line has pushed
    // it past the row count.
    if (values == kDebugModeRows) {
        std::printf("Found Debug Option file.\n");
        for (const MenuList& m : DebugModeMenu) std::printf("%s => %d\n", m.name, *m.flag);
    } else {
        std::printf("debug_GetDebugOption:Found Debug Option file, But illegal.\n");
        result = -1;
    }
    std::printf("%s", kRule);
    debug_openLog();
    return result;
}

void debug_VariableInit() {
    for (int i = 0; i < kDebugModeRows; i++)
        if (debugModeDefault[i] != kDebugModeKeep) *DebugModeMenu[i].flag = debugModeDefault[i];
    debug_now_motion_viewer = 0;
    debug_font_printf_counter = 0;
    debug_face_chest_ratio = 0;
    debug_def_smpmin = 4;
    graphics_ready = 0;
    debug_stick_input = 0;
    debugBackGroundDisableFlag = 0;
    debug_new_queen_battle = 0;
    debug_ApplyHostVars();
    ChangeFieldCollisionDebugMode(0);
}
