// The right crest rooms' own entries (st05c, st05d, st05e): the falling gate, the barricades a
// sword breaks, the enemy waves, the water and solar views, the pressure-plate gate, the sluice
// lever and the solar mirror.
#include "src/stage/st04r.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/render/bga.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

// Each scripted object here has a start entry that reads a progress flag, and it either leaves the
// finished state standing or passes control through scpMainJump to a watcher. The watcher waits
// for its condition, runs the change and sets the flag the next start will read. The barricades,
// generators and plate gate keep their data in table rows and their work in shared helpers, so
// their entries only pick a row. The enemy watchers release their generators through a flag, not
// by a call. Water and solar state also cross rooms as flags, read by the view entries at their
// start.
SoundData* solar;

namespace {

constexpr float kDoorDownSe[4] = {0.0f, 84.0f, -1359.0f, 1.0f};
// The first point gets its dust when the effect begins; the other two share the second burst.
constexpr float kDoorDownDust[3][4] = {
    {0.0f, 50.0f, -1450.0f, 1.0f}, {-2.0f, 250.0f, -1450.0f, 1.0f}, {5.0f, 260.0f, -1450.0f, 1.0f}};
// The gap is waited three times in the fall: before the animation, before the first sound and
// before the second. Counted from the animation's start, the sounds therefore come at 30 and 60.
constexpr int kSeDoorDownUp = 1171, kSeDoorDownStop = 1172, kDoorDownGap = 30;

// The lever's trigger leads to actSt05eWaterSwitch, and the INTR_END entry closes the list, so it
// has to stay last.
const ActIntrList2 inter_lever_water[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt05eWaterSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// A wave's watch: without a girl it sleeps; the girl present and `go` set, a wait, then both flags.
void waveWatch(int go, int wait, int event, int ene) {
    // Her presence is tested once here and again on each poll below, so a set go flag does not
    // count while she is absent.
    if (!girlGObj) _ACTWait(0);
    scpUntil([go] { return girlGObj && gflagChk(go); });
    _ACTWait(wait);
    // The event flag is the one the wave's start entry reads, so the watch is not started again;
    // the second flag is the one the generator rows name. Both are set with no wait between them.
    scpFlagOn(event);
    scpFlagOn(ene);
}

// Lets actSt05eSolarChk skip its scene; one unset crest flag is enough to have it played.
bool allCrests() {
    return gflagChk(GFLAG_ST04R_CREST01) && gflagChk(GFLAG_ST04R_CREST02) && gflagChk(GFLAG_ST04R_CREST03);
}

} // namespace

// clang-format off
const CrestWingBarricade kSt04rDoors[2] = {
    {GFLAG_ST04R_DOOR,  kAnimSt04rDoor,  kSt05cDoorBoundaryRow,  actSt04rDoorChk},
    {GFLAG_ST04R_DOOR2, kAnimSt04rDoor2, kSt05cDoor2BoundaryRow, actSt04rDoor2Chk},
};

// The first generator calls twice 60 after its unmasking, the second at once and 60 later.
const ScpGeneratorWave kSt05cWaves[2] = {
//   flag              wait calls interval unmask                 lead
    {GFLAG_ST05C_ENE,  1,   2,    60,      SCP_WAVE_UNMASK_FIRST, 60},
    {GFLAG_ST05C_ENE,  1,   2,    60,      SCP_WAVE_UNMASK_FIRST, 0},
};
// The timing matches the first crest room's waves. Only the flag differs between the rooms, and
// only the lead between the two generators of one room.
const ScpGeneratorWave kSt05dWaves[2] = {
    {GFLAG_ST05D_ENE,  1,   2,    60,      SCP_WAVE_UNMASK_FIRST, 60},
    {GFLAG_ST05D_ENE,  1,   2,    60,      SCP_WAVE_UNMASK_FIRST, 0},
};

// Raised at every start; the items resting on the gate near its two ends woken before it moves.
const ScpPlateGate kSt05dDoor2 = {
    kSt05dPlate, kAnimSt05dDoor2Up, kAnimSt05dDoor2Down,
    {-702.0f, -1886.0f, -5680.0f, 1.0f},
    {{-704.0f, -1700.0f, -5679.0f, 1.0f}, {-704.0f, -1955.0f, -5679.0f, 1.0f}},
    actSt05dDoor2UpChk, actSt05dDoor2DownChk, actSt05dDoor2UpEffect, actSt05dDoor2DownEffect,
    0.0f, 0, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_BEFORE, {-603.0f, -1773.0f, -5680.0f}, 100.0f,
    0, 0, 0,
    true, {-815.0f, -1773.0f, -5676.0f},
};
// clang-format on

// ---- CREST_R1 ----------------------------------------------------------------------------------------

void actSt05cDoorDown(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST05C_DOOR_DOWN)) return;
    scpMainJump(gop, actSt05cDoorDownChk);
}

// The boy stays off from the moment he enters the ball until the gate's animation has ended, so
// the waits in between all run without him. The flag is set only after that end.
void actSt05cDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kSt05cDoorDownRadius); });
    scpBoyOff();
    _ACTWait(kDoorDownGap);
    // The dust counts its own passes, so it needs a thread beside this one, which is busy with the
    // sound waits. It is started right before the animation to keep the two in step.
    actCreateSubThread(actSt05cDoorDownEffect, IOS_PRI_GOBJPROC_2);
    scpAnimPlay(kAnimSt04rDoorDown, 0);
    _ACTWait(kDoorDownGap);
    scpSe(kSeDoorDownUp, kDoorDownSe);
    _ACTWait(kDoorDownGap);
    scpSe(kSeDoorDownStop, kDoorDownSe);
    scpUntilAnimDone(kAnimSt04rDoorDown);
    scpFlagOn(GFLAG_ST05C_DOOR_DOWN);
    scpBoyOn();
}

void actSt05cDoorDownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    st05cDoorDownDust();
}

// The wait sits in the loop's step, so each pass lasts one wait: dust at pass 0, two more at pass
// 30, then nothing up to pass 49. Because it waits, it has to be called from a running process;
// the sluice room's effect thread uses it too.
void st05cDoorDownDust() {
    constexpr int kPasses = 50, kSecond = 30, kDust = 0;
    for (int pass = 0; pass < kPasses; pass++, _ACTWait(1)) {
        if (pass == 0) scpEffectStart(kDoorDownDust[0], kDust);
        if (pass == kSecond) {
            scpEffectStart(kDoorDownDust[1], kDust);
            scpEffectStart(kDoorDownDust[2], kDust);
        }
    }
}

// The row also names the watcher, and that watcher reads the same row again, so the index here and
// in actSt04rDoorChk must agree. The second barricade's pair follows the same rule with row 1.
void actSt04rDoor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    crestWingRopeStart(gop, kSt04rDoors[0]);
}

void actSt04rDoor2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    crestWingRopeStart(gop, kSt04rDoors[1]);
}

void actSt04rDoorChk(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingBarricadeWatch(kSt04rDoors[0]);
}

void actSt04rDoor2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingBarricadeWatch(kSt04rDoors[1]);
}

void actSt05cEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST05C_EVENT)) return;
    scpMainJump(gop, actSt05cEneChk);
}

void actSt05cEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The first barricade's flag is the go signal, so this wave cannot come before that
    // barricade's flag is set.
    waveWatch(GFLAG_ST04R_DOOR, kSt05cEneWait, GFLAG_ST05C_EVENT, GFLAG_ST05C_ENE);
}

// Both generators of the room name the same flag in their rows, so one flag set by actSt05cEneChk
// serves the two.
void actSt05cEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt05cWaves[0]);
}

void actSt05cEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt05cWaves[1]);
}

void actSt05cWaterXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag is set by actSt05eWaterStop in another room. It is read once, at this room's start.
    if (gflagChk(GFLAG_ST05E_WATER)) scpSetActive(kSt05cWaterRow, 0);
}

void actSt05cSolarXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST04A_GATE_R)) scpAnimOff(kAnimSt05cSolar);
}

// ---- CREST_R2 ----------------------------------------------------------------------------------------

void actSt05dDoor2(GObj* gop) {
    // The start, both watchers and both effect threads must be given the same row, since the row
    // is what ties them together; the effects differ only in the up or down argument.
    SCP_PROCESS(gop);
    scpInit(gop);
    scpPlateGateStart(gop, kSt05dDoor2);
}

void actSt05dDoor2UpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt05dDoor2);
}

void actSt05dDoor2DownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt05dDoor2);
}

void actSt05dDoor2UpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt05dDoor2, true);
}

void actSt05dDoor2DownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt05dDoor2, false);
}

void actSt05dEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST05D_EVENT)) return;
    scpMainJump(gop, actSt05dEneChk);
}

void actSt05dEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    waveWatch(GFLAG_ST05D_ENE_GO, kSt05dEneWait, GFLAG_ST05D_EVENT, GFLAG_ST05D_ENE);
}

void actSt05dEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt05dWaves[0]);
}

void actSt05dEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt05dWaves[1]);
}

// ---- CREST_R3 ----------------------------------------------------------------------------------------

void actSt05eWater(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The code counts on scpMainJump not coming back. If it did, the open row would be turned off
    // as well and neither water object would be left active.
    if (!gflagChk(GFLAG_ST05E_WATER)) {
        scpSetActive(kSt05eWaterShutRow, 0);
        scpMainJump(gop, actSt05eWaterMain);
    }
    scpSetActive(kSt05eWaterOpenRow, 0);
    scpAnimOff(kAnimSt05eWater);
}

void actSt05eWaterMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_water);
}

void actSt05eWaterSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt05eWaterStop);
}

void actSt05eWaterStop(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    // Set before the wait and the animation, so an entry that starts from here on already reads
    // the water as stopped.
    scpFlagOn(GFLAG_ST05E_WATER);
    _ACTWait(60);
    // The stopping animation is started before the running water's is turned off, with no wait
    // between, so there is no gap without water on screen. The static rows are swapped only when
    // it has ended.
    scpAnimPlay(kAnimSt05eWaterStop, 0);
    scpAnimOff(kAnimSt05eWater);
    scpUntilAnimDone(kAnimSt05eWaterStop);
    scpSetActive(kSt05eWaterShutRow, 1);
    scpSetActive(kSt05eWaterOpenRow, 0);
    scpBoyOn();
    scpCutOut();
    crestWingWay(kSt04rWayWater, 1);
}

void actSt05eSolar(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST05E_SOLAR)) {
        scpSetActive(kSt05eSolarBarTurnedRow, 0);
        scpMainJump(gop, actSt05eSolarChk);
    }
    scpSetActive(kSt05eSolarBarRow, 0);
}

void actSt05eSolarChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The poll ends when the bar's +z axis lies within the given range. The turned bar then
    // replaces the movable one before the scene starts.
    scpUntil(
        [] { return scpIsRotObjectZPlusDirInclude(kSt05eSolarBarRow, kSt05eSolarFrom, kSt05eSolarTo) != 0; });
    scpSetActive(kSt05eSolarBarRow, 0);
    scpSetActive(kSt05eSolarBarTurnedRow, 1);
    // With all three crest flags set the scene is left out, but the bar swap above and the flags
    // below still happen.
    if (!allCrests()) {
        scpCutIn();
        scpBoyOff();
        scpVoiceToSlot(kSt05eVoiceSolar, &solar);
        scpAnimPlay(kAnimSt05eSolar, 0);
        scpUntilAnimDone(kAnimSt05eSolar);
        // The slot can be empty, so the fade is asked for only when there is a stream to close.
        if (solar) scpAdpcmFadeClose(solar, kSt05eSolarFade);
        scpCutOut();
        scpBoyOn();
    }
    scpFlagOn(GFLAG_ST05E_SOLAR);
    // Of the four LAST flags only one may stay set: the three of the crests are cleared before the
    // solar one is raised.
    for (int f : {GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST03_LAST})
        scpFlagOff(f);
    scpFlagOn(GFLAG_ST05E_SOLAR_LAST);
}
