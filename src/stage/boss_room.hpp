// The boss-wave test room's script (sample-disc content).
#pragma once

struct GObj;

void actBossRoom(GObj* gop);
