// The way test room's script (sample-disc content).
#pragma once

struct GObj;

void actWayRoom(GObj* gop);
