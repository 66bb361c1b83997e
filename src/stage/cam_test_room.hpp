// The camera test room's script (sample-disc content).
#pragma once

struct GObj;

void actCamTestRoom(GObj* gop);
