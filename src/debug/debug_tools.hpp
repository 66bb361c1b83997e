// The debug tools: the debug menu, the sound-slot view and the performance bars' display.
#pragma once

#include <cstdint>

// At every stage start: the text window and frame statistics cleared, the timers set, the font
// built.

void debug_Init();
void init_debug_menu();
void debug_SESlotDisp();
// Gives the renderer's swap the bars' display (once, at start-up).
void debugRegisterRenderHooks();
// At the swap: the percentages and statistics lines, the brain bars and the bar graph.
void debug_DispBar();
void debug_DrawBar();
void debug_brainBar();
// The later edition's interest marks beside a brain bar row, centred at (x, y) in layout units.
void debug_DrawCrossMark(int x, int y);
void debug_DrawSquareMark(int x, int y);
// A mark's label: "$P" its own time, "$T" its time since the start item.
void debug_MakeBarString(char* out, int outBytes, int mark);
// The Snap Shot tool: captures the displayed frame into slot `index`; index 0 writes one
// picture (Half halves it), index 5 the four captures 1-4 stitched; returns 1 (the later
// edition: tile `index` of the chosen size, written after the last; -1 with size None).
int debug_SnapShot(int index);
// Loads size bytes of the host file "yeb2Data/" + name into a block of the partition chosen by
// its identifier (others: the stage's scratch partition) stored through out; the size, or -1
// (out null) when the file cannot be opened, the block does not fit or the file is shorter.
int debug_Load(const char* name, void** out, int size, int partition);
// Gives the game world's markers and screen test their drawing (once, at start-up).
void debugRegisterDrawHooks();
// A translucent box of 6 x 9 grey quadrilaterals with white edges about centre, half-size
// half on each axis (world points), drawn whatever the debug switches.
void DebugDispBox(const float* centre, const float* half);
// The same with the faces in the colour face.
void DebugDispBoxColour(const float* centre, const float* half, const uint8_t face[4]);
// Flat half-transparent quadrilaterals of world points through m (local to screen) into the
// debug list, between the bracket's two calls.
void before_DrawPolygon();
void DrawPolygon(const float* p0, const float* p1, const float* p2, const float* p3, const uint8_t colour[4],
                 const float (*m)[4]);
void after_DrawPolygon();
// Lines of world points through m; a line with an end off the drawable range is dropped whole.
void before_DrawLine(const float (*m)[4]);
void do_DrawLine(const float* a, const float* b, const int32_t colour[4]);
void after_DrawLine();
// With --dump-motion: the motion state and node matrices of every animated object and the points
// of every live cloth, once a frame after the display lists (the file is opened at the first
// call).
void debug_DumpMotion();
// With --actor-trace: registers the trace's producer (once, at start-up).
void debugRegisterActorTrace();
// With --way-trace: registers the trace's producer (once, at start-up).
void debugRegisterWayTrace();
// With --enemy-trace: registers the trace's producer (once, at start-up).
void debugRegisterEnemyTrace();
// With --object-trace: a line per screen-effect object and frame (the full-screen effects' state).
void debugRegisterEffectTrace();
