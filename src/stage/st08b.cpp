// The truck hall's crane and its pressure-plate gate (st08b): the crane's run out or back on a
// lever throw, a run Start can skip (the crane then plays its last 60 frames with the chains at
// rest), the girl staggering when she rides it.
#include "src/stage/st08a.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/object/cage.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/skip_scene.hpp"

namespace {

// The run's end word (set by the run's process) and its voice.
int32_t demoEnd;
// Nulled before each run, so a skip never fades the stream of an earlier one.
SoundData* st08bKurenVoice;

// The INTR_END row closes the list and must stay last.
const ActIntrList2 inter_lever_gondola[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt08bKurenSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

constexpr float kSt08bGirlBack[3] = {248.0f, -2626.0f, 705.0f};
constexpr float kSt08bItemsOut[3] = {244.0f, -2325.0f, 707.0f},
                kSt08bItemsBack[3] = {323.0f, -3749.0f, 2453.0f};
constexpr float kSt08bItemsRadius = 300.0f;
constexpr int kSt08bVoiceFade = 128;

void st08bItems(const float (&at)[3]) {
    scpWakeupItemWithBoundary(at[0], at[1], at[2], kSt08bItemsRadius);
}

// Until the crane's animation passes each frame, a vibration there.
void st08bVibsAt(std::initializer_list<std::pair<int, int>> at) {
    // The frames must be given in the order the animation reaches them, since each wait starts
    // only after the one before it is over.
    for (const std::pair<int, int>& v : at) {
        const int frame = v.first;
        // The lambda captures a copy of the frame, so it does not depend on the loop's reference.
        scpUntilPlus1([frame] { return scpAnimAt(kAnimSt08bKuren, frame) != 0; });
        scpVib(v.second);
    }
}

} // namespace

// clang-format off
const ScpPlateGate kSt08bDoor = {
    kSt08bPlate, kAnimSt08bDoorUp, kAnimSt08bDoorDown,
    {-1319.0f, -2429.0f, -405.0f, 1.0f},
    {{-505.0f, -1200.0f, -5671.0f, 1.0f}, {-505.0f, -1447.0f, -5671.0f, 1.0f}},
    actSt08bDoorUpChk, actSt08bDoorDownChk, actSt08bDoorUpEffect, actSt08bDoorDownEffect,
    200.0f, 60, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_BEFORE, {-1189.0f, -2326.0f, -408.0f}, 100.0f,
};
// clang-format on

// ---- the crane ---------------------------------------------------------------------------------

void actSt08bKuren(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt08bKurenMain);
}

void actSt08bKurenMain(GObj* gop) {
    SCP_PROCESS(gop);
    // Closes the scpPlayStart made in actSt08aGirlYoro. It is done here because that process is
    // ended from outside and never does it itself.
    if (girlGObj) scpPlayEnd(girlGObj);
    scpLeverMain(gop, inter_lever_gondola);
}

void actSt08bKurenSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitched(gop);
    scpBoyOff();
    // Stays null unless the girl stands on the crane's floor at the throw; the skip path later
    // reads it as the sign that she rode.
    GObjProcess* girl = nullptr;
    if (girlGObj && scpTriggerFloorAttr(girlGObj, kSt08aGirlFloor))
        girl = actCreateSubThread(actSt08aGirlYoro, IOS_PRI_GOBJPROC_2);
    scpCutIn();
    // Read once, so the whole run keeps one direction: the voice, the process, the end frame and
    // the closing steps all follow this value, and the flag changes only at the end.
    const bool back = gflagChk(GFLAG_ST08B_KUREN_LEFT) != 0;
    st08bKurenVoice = nullptr;
    scpVoiceToSlot(back ? kSt08bVoiceBack : kSt08bVoiceOut, &st08bKurenVoice);
    GObjProcess* run = actCreateSubThread(back ? actSt08bKurenRight : actSt08bKurenLeft, IOS_PRI_GOBJPROC_2);
    const int end = back ? kSt08bBackEnd : kSt08bOutEnd;
    _ACTWait(3);
    // Both directions share this word and leave it at 1, so it is cleared before each wait.
    demoEnd = 0;
    const int skipped = scpWaitEndOrSkip(gop, &demoEnd);
    scpEndSide(run);
    scpEndSide(girl);
    if (skipped) {
        if (st08bKurenVoice) scpAdpcmFadeClose(st08bKurenVoice, kSt08bVoiceFade);
        scpFadeOut(0, 0, 0, 16.0f);
        scpUntil([] { return !scpFadeChk(); });
        // A skipped run resumes 60 frames before its end: 510 - 60 = 450 going out, 1020 - 60 =
        // 960 coming back. The run's process has been ended, so the vibrations at 465 and 995 are
        // not given.
        scpSetAnimation(kAnimSt08bKuren, 1, end - kSt08bSkipLead);
        _ACTWait(1);
        // The animation has just jumped, so both cages have their geometry set up anew, with a
        // wait on either side while the screen is still dark.
        for (int r : {kSt08aCageLeftRow, kSt08aCageRightRow})
            if (GObj* cage = scpSearchGobj(r)) HotInitCageGeo(cage);
        _ACTWait(1);
        // She gets a standing motion in place of the stagger that was cut short, and only the run
        // back also moves her to a fixed spot.
        if (girl && girlGObj) {
            scpPlayMot(girlGObj, kSt08aGirlStand);
            if (back) scpSkipScenePlace(girlGObj, kSt08bGirlBack);
        }
        scpFadeIn(3.0f);
    }
    // Both paths meet here. The end word comes with the last vibration, before the crane stops, so
    // the end frame itself still has to be waited for.
    scpUntilPlus1([end] { return scpAnimStop(kAnimSt08bKuren, end) != 0; });
    scpCutOut();
    // After the run back the left cage row replaces the right one, the state actSt08aInit builds
    // for a clear flag. The run out makes the opposite exchange at its start.
    if (back) {
        scpSetActive(kSt08aCageLeftRow, 1);
        scpSetActive(kSt08aCageRightRow, 0);
        _ACTWait(1);
        st08bItems(kSt08bItemsOut);
        scpFlagOff(GFLAG_ST08B_KUREN_LEFT);
    } else {
        scpFlagOn(GFLAG_ST08B_KUREN_LEFT);
    }
    scpMainJump(gop, actSt08bKurenMain);
}

void actSt08bKurenLeft(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(kAnimSt08bKuren, 0);
    scpSetActive(kSt08aCageLeftRow, 0);
    scpSetActive(kSt08aCageRightRow, 1);
    _ACTWait(1);
    st08bItems(kSt08bItemsOut);
    // The frames lie within the run out, 0 to 510, and the last is 45 short of its end. After it
    // the run can no longer be skipped.
    st08bVibsAt({{5, 16}, {215, 17}, {465, 17}});
    demoEnd = 1;
    _ACTWait(0);
}

void actSt08bKurenRight(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(kAnimSt08bKuren, kSt08bBackStart);
    // No cage is exchanged here; the right one makes the trip and actSt08bKurenSwitch swaps them
    // on arrival.
    st08bItems(kSt08bItemsBack);
    st08bVibsAt({{732, 17}, {822, 17}, {995, 17}});
    demoEnd = 1;
    _ACTWait(0);
}

void actSt08aGirlYoro(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlayStart(girlGObj);
    for (int m : {kSt08aGirlStagger1, kSt08aGirlStagger2}) {
        scpPlayMot(girlGObj, m);
        scpPlayWaitMotEnd(girlGObj);
    }
    _ACTWait(0);
}

// ---- the plate gate ----------------------------------------------------------------------------

void actSt08bDoor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The gate's logic lives in the shared plate gate functions; this process and the four below
    // only bind them to kSt08bDoor, which names those four as its callbacks.
    scpPlateGateStart(gop, kSt08bDoor);
}

void actSt08bDoorUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt08bDoor);
}

void actSt08bDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt08bDoor);
}

void actSt08bDoorUpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt08bDoor, true);
}

void actSt08bDoorDownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt08bDoor, false);
}
