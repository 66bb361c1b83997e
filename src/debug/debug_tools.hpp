// The debug tools: the debug menu, the sound-slot view and the performance bars' display.
#pragma once

void debug_Init();
void init_debug_menu();
void debug_SESlotDisp();
// Gives the renderer's swap the bars' display (once, at start-up).
void debugRegisterRenderHooks();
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
