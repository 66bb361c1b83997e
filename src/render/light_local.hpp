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
// Copies of the boy's last lighting for the debug display: each chosen light's type (-1 empty)
// and parameters, the point lit, the winning volume's colour (while boyAmbientShown).
extern int16_t boyLightKind[3];
extern LightParam boyLightCopy[3];
extern float boyPosition[4], boyAmbientColor[4];
extern int32_t boyAmbientShown;
// The reflection test mesh, made by ref_init in the stage partition.
struct MESHOBJECT;
extern MESHOBJECT* refMesh;
// The light tool's state: the light chosen (0 to 2), the reflection bowl switch.
int lightToolLight();
int lightToolReflection();
void lightToolReset();
// Object lights: r, g, b (0 to 255) and the range; row 0 is no light.
extern const float objectLight[3][4];
