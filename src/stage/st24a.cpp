// The jetty (st24a, and its cut-scene row): the boy holding the queen's sword near the jetty's
// end raises it in a scene once; the barrier stands closed.
#include "src/stage/st22a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

// Waits for the boy to come near with the right weapon, then plays a single scene around him; the
// barrier is just posed at frame 0. The entry function jumps to the watcher only while the scene's
// flag is clear, and the scene raises that flag early, before its waits.
SoundData* sword;

void actSt24aSword(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    ScpCallCameraSetTarget(kSt24aCallTarget[0], kSt24aCallTarget[1], kSt24aCallTarget[2]);
    if (gflagChk(GFLAG_ST24A_SWORD)) return;
    scpMainJump(gop, actSt24aSwordChk);
}

void actSt24aSwordChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] {
        return scpGameStat_BoyWeaponkind() == kSt24aQueensSword &&
               scpTriggerBall(gop, boyGObj, kSt24aSwordRadius);
    });
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpPlayMot(boyGObj, kSt22aMotStand);
    scpFlagOn(GFLAG_ST24A_SWORD);
    scpSe(kSt24aSeSword);
    _ACTWait(kSt24aSwordWait);
    scpVoiceToSlot(kSt24aTrackSword, &sword);
    scpAnimPlay(kAnimSt24aSword, 0);
    // The boy is moved to a fixed spot so that he fits the scene animation wherever he triggered
    // it. The direction works out as (0, 0, -450), straight along negative z.
    scpPlayPosSet(boyGObj, kSt24aBoy[0], kSt24aBoy[1], kSt24aBoy[2]);
    float d[4] = {kSt24aFace[0] - kSt24aBoy[0], kSt24aFace[1] - kSt24aBoy[1], kSt24aFace[2] - kSt24aBoy[2],
                  0.0f};
    scpPlayMotDir(boyGObj, d);
    _ACTWait(kSt24aRaiseWait);
    scpPlayMot(boyGObj, MOT_BOY_QUEEN_SWORD);
    scpUntil([] { return scpAnimDone(kAnimSt24aSword) != 0; });
    _ACTWait(1);
    scpPlayMot(boyGObj, kSt22aMotStand);
    scpPlayEnd(boyGObj);
    scpCutOut();
    scpBoyOn();
}

void actSt24aSaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpAnimPose(kAnimSt24aSaku, 0);
}
