// Lights and light volumes; the light record of one display object: the light-direction and
// light-colour matrices, the chosen lights and the ambient colour, and the model's lighting type.
#pragma once

#include <cstdint>

struct Light {
    float vector[4][4];
    float color[4][4];
    float vvector[3][4];
    float vcolor[4][4];
    int32_t id; // lighting type: 0 unlit, 2, 4 a volume model
};

void light_InitLight();
void light_DispVolume();
