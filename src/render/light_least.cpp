// Least form until the debug tools draw the lights: nothing is shown.
#include "src/render/light.hpp"

void light_DispVolume() {}
