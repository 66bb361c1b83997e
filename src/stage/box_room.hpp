// The box room's script (the act of its layout row).
#pragma once

struct GObj;

void actBoxRoom(GObj* gop);
