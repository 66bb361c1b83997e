// The particle room's script (the act of its layout row).
#pragma once

struct GObj;

void actParticleRoom(GObj* gop);
