// The debug tools: the debug menu, the sound-slot view and the performance bars' display.
#pragma once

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
// A mark's label: "$P" its own time, "$T" its time since the start item.
void debug_MakeBarString(char* out, int outBytes, int mark);
// The Snap Shot tool: captures the displayed frame into slot `index`; index 0 writes one
// picture (Half halves it), index 5 the four captures 1-4 stitched; returns 1 (the later
// edition: tile `index` of the chosen size, written after the last; -1 with size None).
int debug_SnapShot(int index);
// Gives the game world's markers and screen test their drawing (once, at start-up).
void debugRegisterDrawHooks();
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
