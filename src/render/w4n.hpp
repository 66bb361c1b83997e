// Model display entry points (the display callbacks of placed objects) and the conversion entry
// of a freshly loaded model.
#pragma once

#include <cstdint>

struct DObj;
struct GObj;

// Records d as its model's first display object and builds the model's packets; -1 when the
// model's data refuses the conversion.
int w4n_MakePacket(DObj* d);

// Draws the game object's (or the display object's) model: all go to reg_DispObj.
void w4n_DispZOQ1(GObj* gop);
void w4n_DispZOQ1Default(GObj* gop);
void w4n_DispZOQ1DObj(DObj* d);
void w4n_DispZOQ1Multi(GObj* gop);
void w4n_DispZOQ1MultiDefault(GObj* gop);
void w4n_DispZOQ1DObjMulti(DObj* d);
// Draws nothing; keeps the value in killID (shown in the debug window while it is on).
void w4n_HideDispZOQ1(GObj* value);
void w4n_DispShadowVolume(GObj* gop);
void w4n_SetDefaultEnviroment();
