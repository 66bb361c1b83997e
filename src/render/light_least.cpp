// Least forms until lights are built: no light is set up or drawn.
#include "src/render/light.hpp"

void light_InitLight() {}
void light_DispVolume() {}
