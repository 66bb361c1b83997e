// The cliff (st22a): the thunder on every visit; the introduction once, skippable with Start, and
// on a visit after one left unfinished the boy placed at the cliff's spot without it.
#include "src/stage/st22a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_status.hpp"
#include "src/object/cage.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

// Starts the thunder, then uses two flags to choose between doing nothing, placing the boy without
// a scene, and playing the introduction. The introduction runs on two threads: the main one
// handles fades, skipping and clean-up, while the side one moves the boy and the two animations
// along. They meet in demoEnd, which the side thread sets at the end and the main one waits on
// together with the skip.
SoundData* lightning;

namespace {

// 1 once the introduction's body has played to its end.
int32_t demoEnd;

void placeFacing(GObj* gop, const float* at, const float* face) {
    scpPlayPosSet(gop, at[0], at[1], at[2]);
    // The direction is target minus position: from kSt22aBoy to kSt22aFace it is (-1192, -148,
    // -76).
    float d[4] = {face[0] - at[0], face[1] - at[1], face[2] - at[2], 0.0f};
    scpPlayMotDir(gop, d);
}

} // namespace

int st22aIntroWait() {
    return sysFrameRate() * 10;
}

void actSt22aIntro(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpAdpcmPlayRequestFunc(kSt22aTrackThunder, &lightning, 1, 0, 1);
    ScpCallCameraSetTarget(kSt22aCallTarget[0], kSt22aCallTarget[1], kSt22aCallTarget[2]);
    if (gflagChk(GFLAG_ST22A_INTRO_CANCEL)) return;
    scpPlayPosSet(boyGObj, kSt22aBoy[0], kSt22aBoy[1], kSt22aBoy[2]);
    if (gflagChk(GFLAG_ST22A_INTRO)) {
        // Left during the introduction: no scene on this visit.
        scpFlagOn(GFLAG_ST22A_INTRO_CANCEL);
        float d[4] = {kSt22aFace[0] - kSt22aBoy[0], kSt22aFace[1] - kSt22aBoy[1],
                      kSt22aFace[2] - kSt22aBoy[2], 0.0f};
        scpPlayMotDir(boyGObj, d);
        _ACTWait(1);
        SetCameraFlag_GamecamCutBack();
        return;
    }
    scpFadeOut(0, 0, 0, kSt22aFadeBlack);
    scpMainJump(gop, actSt22aIntroChk);
}

void actSt22aIntroChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_ST22A_INTRO);
    scpSekizouCheckPoint();
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    // The order matters: the check point falls between the two flags, so whatever it records of
    // them shows the first set and this one clear, the pair that leads actSt22aIntro into its
    // branch without a scene.
    scpFlagOn(GFLAG_ST22A_INTRO_CANCEL);
    scpAnimPlay(kAnimSt22aIntro, 0);
    _ACTWait(st22aIntroWait());
    scpFadeIn(kSt22aFadeIn);
    GObjProcess* sub = actCreateSubThread(actSt22aIntroSub, IOS_PRI_GOBJPROC_2);
    demoEnd = 0;
    const int skipped = scpWaitEndOrSkip(gop, &demoEnd);
    if (skipped) {
        scpFadeOut(0, 0, 0, kSt22aSkipOut);
        scpUntil([] { return scpFadeChk() == 0; });
    }
    // The side thread is ended before the boy is placed and given his standing motion; left
    // running after a skip, it could still move him to kSt22aBoy2 and change his motion.
    scpEndSide(sub);
    if (skipped) {
        scpAnimPlay(kAnimSt22aIntro2, SET_FRAME_LAST);
        StabilizeAllLayoutedCage();
        placeFacing(boyGObj, kSt22aBoy, kSt22aFace);
        scpPlayMot(boyGObj, kSt22aMotStand);
        _ACTWait(1);
        SetCameraFlag_GamecamCutBack();
        scpFadeIn(kSt22aSkipIn);
    } else {
        scpPlayMot(boyGObj, kSt22aMotStand);
    }
    scpPlayEnd(boyGObj);
    scpCutOut();
    scpBoyOn();
}

void actSt22aIntroSub(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlayMot(boyGObj, kSt22aMotIntro);
    scpUntil([] { return scpAnimDone(kAnimSt22aIntro) != 0; });
    scpAnimPlay(kAnimSt22aIntro2, 0);
    placeFacing(boyGObj, kSt22aBoy2, kSt22aFace);
    scpPlayMot(boyGObj, kSt22aMotIntro2);
    scpUntil([] { return scpAnimDone(kAnimSt22aIntro2) != 0; });
    _ACTWait(1);
    demoEnd = 1;
    _ACTWait(0);
}
