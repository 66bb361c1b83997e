// Front end: the screen table, the sign boards and the staff roll; the services the stage
// layer calls.
#pragma once

#include <cstdint>

extern int32_t kanbanCommonRead;
extern int32_t lt_current_layout; // last screen asked for by lt_switch_layout

void lt_switch_layout(int layout);
void init_layout_texture(int stage);
void exec_layout_texture();
void kanbanInit(int mode);
void kanbanBootInit();
void kanbanBootStart();
void kanbanBootMain();
void kanbanExec();
void staffRollMain();
// Gives the renderer's passes the staff roll (once, at start-up).
void frontendRegisterRenderHooks();
