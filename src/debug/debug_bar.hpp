// Performance bar marks: each mark holds hardware timer 0's count when it was set; the frame
// swap draws them (the debug tools' debug_DispBar) and debug_ResetBar starts the next frame.
#pragma once

#include "qr_config.hpp"

#include <cstdint>

inline constexpr int kDebugBarMarks = 1024;
inline constexpr int kDebugBarName = kLater ? 12 : 16;
inline constexpr uint32_t kDebugTimerMode = 130; // clock select 2, counting
inline constexpr int kDebugTicksPerSixtieth = 9000;

struct DEBUG_BAR {
    char bar_name[kDebugBarName];
    uint32_t bar_length;  // timer 0 (the later edition keeps its low 16 bits)
    uint8_t bar_color[4]; // R, G, B, A
    const char* filename;
    int line;
};
extern DEBUG_BAR debug_bar[kDebugBarMarks];
extern int32_t bar_counter;
extern uint32_t bar_gifend; // timer 0 at the end of the display-list transfer

// Set by the debug menu: which marks are kept (0 debug_SetBar's, else debug_SetBar2's), the
// first mark the graph lays out, the graph's scale (2^s sixtieths across).
extern int32_t debug_profile_type, debug_debug_bar_start_item, debug_debug_bar_multiply;

void debug_SetBarDummy(const char* name, uint32_t rgba, const char* filename, int line);
// The end handler of the transfer to vector unit 1 (channel 1) that stores bar_gifend.
void debug_SetDmaCallback();
int debug_CallbackRzFinish(int channel);
float debug_GetTimerCount();
