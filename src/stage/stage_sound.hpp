// The stage side of sound: the sound system's calls into the camera, the boy and the movie
// player, and the least position callback of the stages' wall torches.
#pragma once

struct SoundReqData;

void stageSoundHooksInstall();

int scpTorchPosFunc(SoundReqData* req);
