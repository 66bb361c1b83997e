// The idol that sends the girl ahead (see girl_idol.hpp).
#include "src/stage/girl_idol.hpp"

#include "src/actor/act_way.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/brain.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

namespace {

constexpr int kMotStand = 0;

const float* rootOf(GObj* gop) {
    // Null when the object or its display object is missing, which makes face leave the heading
    // alone.
    return gop && gop->d.dobj ? gop->d.dobj->animation.geoInfo.rootPos : nullptr;
}

// Turns `gop` toward `to`.
void face(GObj* gop, GObj* to) {
    const float *p = rootOf(gop), *q = rootOf(to);
    if (!p || !q) return;
    // The direction is target minus own position, so from (0,0,0) to (100,0,50) it is (100,0,50).
    float d[4] = {q[0] - p[0], q[1] - p[1], q[2] - p[2], 0.0f};
    scpPlayMotDir(gop, d);
}

void callTarget(const ScpGirlIdol& t) {
    ScpCallCameraSetTarget(t.callTarget[0], t.callTarget[1], t.callTarget[2]);
}

} // namespace

void scpGirlIdolStart(GObj* gop, const ScpGirlIdol& t) {
    if (gflagChk(t.flag)) {
        // The flag is already set, so the idol is posed open and the watch is not entered, which
        // keeps the scene from running twice.
        scpAnimPose(t.anim, SET_FRAME_LAST);
        // A negative callUntil means no flag can withdraw the target.
        if (t.callUntil >= 0 && !gflagChk(t.callUntil)) callTarget(t);
        return;
    }
    scpAnimPose(t.anim, SET_FRAME_FIRST);
    scpMainJump(gop, t.watch);
}

void scpGirlWalk(const float* goal, float distance) {
    if (!girlGObj) return;
    scpTraceLine("walk girl %g %g %g", double(goal[0]), double(goal[1]), double(goal[2]));
    // The goal holds three floats, so it is copied into an aligned four-float point with w = 1.
    alignas(16) const float g[4] = {goal[0], goal[1], goal[2], 1.0f};
    ACTWayExec_Position(girlGObj, nullptr, g, 0, distance);
}

void scpGirlIdolScene(GObj* gop, const ScpGirlIdol& t, int (*ready)(GObj*)) {
    if (!girlGObj) _ACTWait(0);
    // A given ready test replaces the two distance tests entirely; it is not combined with them.
    scpUntil([gop, ready] {
        return ready ? ready(gop) != 0
                     : scpTriggerBall(gop, boyGObj, kGirlIdolRadius) &&
                           scpTriggerBall(gop, girlGObj, kGirlIdolRadius);
    });
    scpSekizouCheckPoint();
    scpVoice(t.track);
    scpKillEnemyAll();
    scpMaskGeneratorAll();
    scpCutIn();
    scpBoyOff();
    if (t.walk) brainLockGirl();
    // Set before the animation plays, so from here on a new start takes the opened branch of
    // scpGirlIdolStart.
    scpFlagOn(t.flag);
    _ACTWait(60);
    scpAnimPlay(t.anim, 0);
    *t.vib = scpVib(kGirlIdolRumble);
    *t.vibVolume = uint8_t(kGirlIdolRumbleVolume);
    // An id of 0 counts as no vibration, so both the volume and the later stop are skipped for it.
    if (*t.vib) iosPadActVolumeSet(*t.vib, *t.vibVolume);
    const int se = t.se > 0 ? scpSe(t.se) : 0;
    scpPlayStart(boyGObj);
    scpPlayStart(girlGObj);
    scpPlayMot(boyGObj, kMotStand);
    scpPlayMot(girlGObj, t.girlStand);
    scpPlayPosSet(girlGObj, t.girl[0], t.girl[1], t.girl[2]);
    scpPlayPosSet(boyGObj, t.boy[0], t.boy[1], t.boy[2]);
    _ACTWait(1);
    // Facing works from root positions, so it comes after both placements and the one-frame wait.
    // The girl turns to the idol and the boy to her.
    face(girlGObj, gop);
    face(boyGObj, girlGObj);
    scpPlayMot(girlGObj, t.girlOpen);
    scpPlayWaitMotEnd(girlGObj);
    if (t.se > 0) scpSeStop(se);
    scpUntilPlus1([&t] { return scpAnimAt(t.anim, t.openFrame) != 0; });
    if (*t.vib) iosPadActStop(*t.vib);
    scpTraceLine("vib off %d", kGirlIdolRumble);
    *t.vib = 0;
    scpPlayMot(girlGObj, t.girlStand);
    scpPlayEnd(girlGObj);
    // Without a walk the scene closes itself here. With one, the cut and the boy's control are
    // given back by scpGirlIdolWalk, which also undoes the brain lock taken above.
    if (!t.walk) {
        scpPlayMot(boyGObj, kMotStand);
        scpPlayEnd(boyGObj);
        scpCutOut();
        scpBoyOn();
        return;
    }
    actCreateSubThread(t.walk, IOS_PRI_GOBJPROC_2);
    _ACTWait(30);
    scpPlayMot(boyGObj, t.boyLook);
    scpPlayWaitMotEnd(boyGObj);
    scpPlayMot(boyGObj, kMotStand);
    scpPlayEnd(boyGObj);
    callTarget(t);
}

void scpGirlIdolWalk(const ScpGirlIdol& t) {
    scpGirlWalk(t.goal, t.goalDistance);
    // The girl is tested again because scpGirlWalk just returns without her; the lines below still
    // run, so the boy gets his control back either way.
    if (girlGObj) RequestStageChangeDirect(girlGObj, t.stage, t.at, t.yaw);
    scpCutOut();
    scpBoyOn();
    brainUnlockGirl();
}
