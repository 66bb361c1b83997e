// The plate gate machine: a gate's row gives its plate, animations, sound and effect points and
// waits; the states run the same code for every gate.
#include "src/stage/plate_gate.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/script.hpp"

namespace {

void revive(const ScpPlateGate& g, int when) {
    // move calls this on both sides of the animation's start, and at most one call matches.
    // SCP_PLATE_REVIVE_NONE matches neither.
    if (g.revive != when) return;
    scpWakeupItemWithBoundary(g.revivePos[0], g.revivePos[1], g.revivePos[2], g.reviveRadius);
    if (g.reviveSecond)
        scpWakeupItemWithBoundary(g.revivePos2[0], g.revivePos2[1], g.revivePos2[2], g.reviveRadius);
}

// Plays the animation with its three sounds, waits for its end and a frame.
void move(const ScpPlateGate& g, int anim, GObjFunc effect, int run) {
    // The plate isn't looked at again until the move is over. A weight that leaves meanwhile is
    // noticed by the next watch, so a started move always completes.
    _ACTWait(g.settle);
    actCreateSubThread(effect, IOS_PRI_GOBJPROC_2);
    revive(g, SCP_PLATE_REVIVE_BEFORE);
    scpSetAnimation(anim, 1, SET_FRAME_FIRST);
    revive(g, SCP_PLATE_REVIVE_AFTER);
    if (g.playWait) _ACTWait(g.playWait);
    scpSe(kPlateGateSeSwitch, g.sound);
    _ACTWait(g.soundGap);
    const int wood = scpSe(kPlateGateSeUp, g.sound);
    // With run 0 the stop sound follows after soundGap (30 by default) and the wood's sound is
    // left alone. With run 45 the wood is cut after 45 frames and the stop sound plays at once.
    _ACTWait(run ? run : g.soundGap);
    if (run) scpSeStop(wood);
    scpSe(kPlateGateSeStop, g.sound);
    while (!stage_CheckAnimationFinish(anim)) _ACTWait(1);
    _ACTWait(1);
}

} // namespace

void scpPlateGateStart(GObj* gop, const ScpPlateGate& g) {
    if (boyGObj && scpTriggerBall(gop, boyGObj, g.nearRadius)) {
        scpSetAnimation(g.lowerAnim, 0, SET_FRAME_FIRST);
        _ACTWait(g.upWait);
        // The jump doesn't return, so the lines below serve only a gate that starts down.
        scpMainJump(gop, g.lowerWatch);
    }
    scpSetAnimation(g.raiseAnim, 0, SET_FRAME_FIRST);
    scpMainJump(gop, g.raiseWatch);
}

void scpPlateGateRaiseWatch(GObj* gop, const ScpPlateGate& g) {
    while (!scpTriggerFloorAttrTargetMan(gop, g.plate)) _ACTWait(1);
    move(g, g.raiseAnim, g.raiseEffect, g.runUp);
    // If the plate is already free by now, the lower watch passes its wait at once and the gate
    // goes down again.
    scpMainJump(gop, g.lowerWatch);
}

void scpPlateGateLowerWatch(GObj* gop, const ScpPlateGate& g) {
    while (scpTriggerFloorAttrTargetMan(gop, g.plate)) _ACTWait(1);
    move(g, g.lowerAnim, g.lowerEffect, g.runDown);
    scpMainJump(gop, g.raiseWatch);
}

void scpPlateGateEffect(const ScpPlateGate& g, bool raise) {
    for (int pass = 0; pass < g.effectFrames; pass++) {
        if (pass == 0) scpEffectStart(g.effect[raise ? 0 : 1], kPlateGateEffect);
        // Raising starts point 0 and then point 1, lowering the reverse. An effectSecond at or
        // above effectFrames would never be reached, leaving one start only.
        if (pass == g.effectSecond) scpEffectStart(g.effect[raise ? 1 : 0], kPlateGateEffect);
        _ACTWait(1);
    }
}
