// The truck hall's stage entry, its door lever and its two enemy waves (st08a).
#include "src/stage/st08a.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/render/bga.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/st01b.hpp"

namespace {

// Sets up the truck hall from its flags, then runs the lever door and the two enemy events. A
// throw of the door's lever passes from actSt08aDoorMain through actSt08aDoorSwitch to
// actSt08aDoorUp, which sets the flag that makes later entries pose the door open. Each enemy
// event has a watcher that waits on floor attributes and sets two flags, one against a repeat and
// one carried by a pair of generator waves.
const ActIntrList2 inter_lever_8a[] = {{uint16_t(INTR_TRIGGER_LEVER2), actSt08aDoorSwitch, nullptr, nullptr},
                                       {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

constexpr float kSt08aDoorSe[4] = {-3092.0f, -2727.0f, 3711.0f, 1.0f};

// A null object counts as not on the floor, so a lookup that finds no box just keeps the watcher
// waiting.
bool st08aOnFloor(GObj* who, uint32_t attr) {
    return who && scpTriggerFloorAttr(who, attr);
}

void st08aUntilDone(int anim) {
    scpUntilPlus1([anim] { return scpAnimDone(anim) != 0; });
}

} // namespace

// clang-format off
const ScpGeneratorWave kSt08aWaves[4] = {
//   flag               wait calls interval unmask
    {GFLAG_ST08A_ENE1,  116, 3,    60,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST08A_ENE1,  100, 3,    60,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST08A_ENE2,  0,   3,    60,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST08A_ENE2,  0,   3,    60,      SCP_WAVE_UNMASK_FIRST},
};
// clang-format on

void actSt08aInit() {
    for (int r : {kSt08aCageLeftRow, kSt08aCageRightRow}) scpSetCageVelocityFriction(r, kSt08aCageFriction);
    // The flag means the crane stands at its out end, frame 510. Then the left cage row is hidden
    // and the right one stays; with the flag clear it is the other way round.
    const bool left = gflagChk(GFLAG_ST08B_KUREN_LEFT) != 0;
    scpAnimPose(kAnimSt08bKuren, left ? kSt08bOutEnd : SET_FRAME_FIRST);
    scpSetActive(left ? kSt08aCageLeftRow : kSt08aCageRightRow, 0);
}

// ---- the door ----------------------------------------------------------------------------------

void actSt08aDoor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST08A_DOOR_UP)) {
        scpAnimPose(kAnimSt08aDoor, SET_FRAME_FIRST);
        scpMainJump(gop, actSt08aDoorMain);
    }
    // Reached only with the door already up: the jump above does not come back, and a closed door
    // must not have its way opened.
    crestWingWay(kSt08aDoorWay, 1);
    scpAnimPose(kAnimSt08aDoor, SET_FRAME_LAST);
}

void actSt08aDoorMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_8a);
}

void actSt08aDoorSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt08aDoorUp);
}

void actSt08aDoorUp(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST08A_DOOR_UP);
    _ACTWait(60);
    scpAnimPlay(kAnimSt08aDoor, 0);
    scpSe(kPlateGateSeUp, kSt08aDoorSe);
    // The stop sound follows the start by a fixed 30 ticks and is not tied to the animation's end,
    // so a change to the door's length needs a new wait here.
    _ACTWait(30);
    scpSe(kPlateGateSeStop, kSt08aDoorSe);
    st08aUntilDone(kAnimSt08aDoor);
    // The way opens only once the door has finished rising.
    crestWingWay(kSt08aDoorWay, 1);
    scpBoyOn();
    scpCutOut();
}

// ---- the waves ---------------------------------------------------------------------------------

void actSt08aEne1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST08A_EVENT1)) scpMainJump(gop, actSt08aEne1Chk);
}

void actSt08aEne1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // The girl and the box must be on the floor in the same poll; one arriving after the other has
    // left does not count.
    scpUntil([] {
        return st08aOnFloor(girlGObj, kSt08aEne1Floor) &&
               st08aOnFloor(scpSearchGobj(kSt08aBoxRow), kSt08aEne1Floor);
    });
    _ACTWait(30);
    scpFlagOn(GFLAG_ST08A_EVENT1);
    scpFlagOn(GFLAG_ST08A_ENE1);
}

void actSt08aEne2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST08A_EVENT2)) scpMainJump(gop, actSt08aEne2Chk);
}

void actSt08aEne2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return st08aOnFloor(girlGObj, kSt08aEne2Floor); });
    // Both flags go up before the wait and the animation, so the generators' flag does not wait
    // for the scene.
    scpFlagOn(GFLAG_ST08A_EVENT2);
    scpFlagOn(GFLAG_ST08A_ENE2);
    _ACTWait(60);
    scpAnimPlay(kAnimSt08aEne2, 0);
    st08aUntilDone(kAnimSt08aEne2);
}

// The first two generators share a flag but wait 116 and 100, so they are 16 apart; the last two
// wait 0.
void actSt08aEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt08aWaves[0]);
}

void actSt08aEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt08aWaves[1]);
}

void actSt08aEnemy3(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt08aWaves[2]);
}

void actSt08aEnemy4(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt08aWaves[3]);
}
