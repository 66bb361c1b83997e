// Least forms until the shadow pass is built: nothing is registered or drawn.
#include "src/render/shadow.hpp"

void shadow_Init() {}
void shadow_Reset() {}
void shadow_Draw() {}
void shadow_KillShadow(int) {}
