// The stage side of sound: the sound system's calls into the camera, the boy and the movie
// player, and the least position callback of the stages' wall torches.
#pragma once

struct SoundReqData;

void stageSoundHooksInstall();

// Wall torch: writes scpTorchPos into the request's position; audible (1).
extern float scpTorchPos[4];
int scpTorchPosFunc(SoundReqData* req);
