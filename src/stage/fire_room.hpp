// The fire room's script (the act of its layout row).
#pragma once

struct GObj;

void actFireRoom(GObj* gop);
