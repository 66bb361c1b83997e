/*
 * Records timed marks for a frame and offers a separate stopwatch. debug_ResetBar zeroes timer 0
 * and the mark count, and the marks set after it store that timer's count until the next reset.
 * The stopwatch runs on timer 1, so it does not disturb the marks.
 */
#include "src/debug/debug_bar.hpp"
#include "src/debug/debug_stats.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/debug/debug_vars_local.hpp"

#include "platform/kernel.hpp"
#include "platform/timer.hpp"

#include <cstdio>

DEBUG_BAR debug_bar[kDebugBarMarks];
int32_t bar_counter;
uint32_t bar_gifend;
int32_t debug_debug_bar_start_item, debug_debug_bar_multiply = 1;

namespace {

int dmaHandler = -1;

void setBar(const char* name, uint32_t rgba, const char* filename, int line) {
    // Marks beyond the array are dropped until the next reset.
    if (bar_counter >= kDebugBarMarks) return;
    DEBUG_BAR& b = debug_bar[bar_counter++];
    // At most kDebugBarName - 1 characters and the terminator.
    std::snprintf(b.bar_name, sizeof b.bar_name, "%s", name ? name : "");
    const uint32_t c = quvTimerGetCount(0);
    b.bar_length = kLater ? (c & 0xffff) : c;
    b.bar_color[0] = uint8_t(rgba >> 24), b.bar_color[1] = uint8_t(rgba >> 16);
    b.bar_color[2] = uint8_t(rgba >> 8), b.bar_color[3] = uint8_t(rgba);
    // Only the pointer is kept, so the string must outlive the mark.
    b.filename = filename;
    b.line = line;
}

} // namespace

void debug_SetBar(const char* name, uint32_t rgba, const char* filename, int line) {
    if constexpr (kFinal) return;
    if (debug_profile_type == 0) setBar(name, rgba, filename, line);
}

void debug_SetBar2(const char* name, uint32_t rgba, const char* filename, int line) {
    if constexpr (kFinal) return;
    if (debug_profile_type != 0) setBar(name, rgba, filename, line);
}

void debug_SetBarDummy(const char*, uint32_t, const char*, int) {}

void debug_ResetBar() {
    quvTimerSetCount(0, 0);
    polygons = strips = packets = 0;
    bar_counter = 0;
}

int debug_CallbackRzFinish(int) {
    bar_gifend = quvTimerGetCount(0);
    return 0;
}

void debug_SetDmaCallback() {
    // Removing the earlier handler first lets this be called again without registering two.
    if (dmaHandler >= 0) RemoveDmacHandler(1, dmaHandler);
    dmaHandler = AddDmacHandler(1, debug_CallbackRzFinish, 0);
    EnableDmac(1);
}

void debug_BeginTimer(int mode) {
    quvTimerSetCount(1, 0);
    quvTimerSetMode(1, uint32_t(mode) | kTimerCountEnable);
}

float debug_GetTimerCount() {
    if (quvTimerGetMode(1) & kTimerOverflow) return -1.0f;
    return float(quvTimerGetCount(1));
}

float debug_GetTimerSec() {
    const uint32_t mode = quvTimerGetMode(1);
    if (mode & kTimerOverflow) return -1.0f;
    // The count over the rate is in sixtieths of a second: at a rate of 9000, a count of 4500 is
    // 0.5 / 60, about 0.0083 s.
    return float(double(quvTimerGetCount(1)) / quvTimerRate(int(mode & 3)) / 60.0);
}
