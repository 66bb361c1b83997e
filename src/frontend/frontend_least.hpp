// Least forms of the front-end services the stage layer calls: the screen table and the sign
// boards. The screen switch is remembered; nothing is drawn yet.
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
