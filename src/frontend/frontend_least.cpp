#include "src/frontend/frontend_least.hpp"

int32_t kanbanCommonRead;
int32_t lt_current_layout = -1;

void lt_switch_layout(int layout) {
    lt_current_layout = layout;
}
void init_layout_texture(int) {}
void exec_layout_texture() {}
void kanbanInit(int) {}
void kanbanBootInit() {}
void kanbanBootStart() {}
void kanbanBootMain() {}
void kanbanExec() {}
