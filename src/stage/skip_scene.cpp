// The skippable scene (skip_scene.hpp).
#include "src/stage/skip_scene.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/motion/motion.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

namespace {
constexpr int kVoiceFade = 192;
constexpr float kFadeOutSpeed = 16.0f, kFadeInSpeed = 3.0f;
} // namespace

void scpSkipScenePlace(GObj* gop, const float* pos) {
    if (!gop) return;
    alignas(16) float p[4] = {pos[0], pos[1], pos[2], 1.0f};
    SetDirectRootPosition(gop, p);
}

int scpSkipScene(GObj* gop, int32_t* endWord, const ScpSkipScene& s) {
    *endWord = 0;
    GObjProcess* scene = s.scene ? actCreateSubThread(s.scene, IOS_PRI_GOBJPROC_2) : nullptr;
    GObjProcess* jimaku = s.jimaku ? actCreateSubThread(s.jimaku, IOS_PRI_GOBJPROC_2) : nullptr;
    if (s.started) s.started();
    const int skipped = scpWaitEndOrSkip(gop, endWord);
    if (skipped) {
        if (s.voice && *s.voice) scpAdpcmFadeClose(*s.voice, kVoiceFade);
        scpFadeOut(0, 0, 0, kFadeOutSpeed);
        scpUntil([] { return !scpFadeChk(); });
    }
    DeleteStreamMotionManager();
    iosPadActStopAll();
    scpEndSide(scene);
    scpEndSide(jimaku);
    if (skipped) {
        scpJimakuUndisp();
        if (s.skipped) s.skipped();
        _ACTWait(1);
        SetCameraFlag_GamecamCutBack();
        scpFadeIn(kFadeInSpeed);
    }
    return skipped;
}
