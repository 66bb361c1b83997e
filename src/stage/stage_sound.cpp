#include "src/stage/stage_sound.hpp"
#include "src/stage/stage_sound_local.hpp"

#include "src/camera/camera.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/stgmgr.hpp"

float scpTorchPos[4] = {0, 0, 0, 1};

namespace {

const float* cameraPos() {
    return GetCameraPos();
}

int moviePlaying() {
    return mpegPlay;
}

} // namespace

int scpTorchPosFunc(SoundReqData* req) {
    if (!req->posBuf) return -1;
    for (int i = 0; i < 4; i++) req->posBuf[i] = scpTorchPos[i];
    return 1;
}

void stageSoundHooksInstall() {
    soundHooks.cameraPos = cameraPos;
    soundHooks.cameraOffset = CameraGetOtherObjOffset;
    soundHooks.boyPad = nullptr; // no boy yet
    soundHooks.moviePlaying = moviePlaying;
}
