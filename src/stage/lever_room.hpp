// The lever room's script (the act of its layout row).
#pragma once

struct GObj;

void actLeverRoom(GObj* gop);
