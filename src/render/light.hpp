// Lights and light volumes.
#pragma once

void light_InitLight();
void light_DispVolume();
