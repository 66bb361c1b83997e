// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/light.hpp"

extern LightObject* objLightHead;
extern AmbientObject* ambientVolumeHead;
extern int32_t FlatLights;
extern LightObject* FlatLightID[3];
extern LightObject objLightPararel[3];
extern LightObject* boylight[3];
extern float boyshine[3];
extern AmbientObject* boyambient;
// Object lights: r, g, b (0 to 255) and the range; row 0 is no light.
extern const float objectLight[3][4];
