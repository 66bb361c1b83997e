// The first left crest stage (st04c): the portcullis, the breakable wall, the introduction view,
// the spider ambush and its generators, and the water and solar views.
#include "src/stage/st04c.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/spider_layout.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/render/bga.hpp"
#include "src/stage/script_steps.hpp"

namespace {

constexpr float kDoorRadius = 200.0f, kIntroRadius = 1000.0f;
constexpr float kDoorSe[4] = {0.0f, 84.0f, -1359.0f, 1.0f};
// The first puff goes with the start of the drop and the other two come together 30 passes later,
// as actSt04cDoorDownEffect indexes them.
constexpr float kDust[3][4] = {
    {0.0f, 50.0f, -1450.0f, 1.0f}, {-2.0f, 250.0f, -1450.0f, 1.0f}, {5.0f, 260.0f, -1450.0f, 1.0f}};
constexpr int kSeDoorWoodUp = 1171, kSeDoorWoodStop = 1172;
// Both halves of the wall's script take this one record, so they agree on flag, animation and row.
const CrestWingBarricade kSt04lWall = {GFLAG_ST04L_DOOR, kAnimSt04lDoor, kSt04lWallRow, actSt04lDoorChk};
constexpr int kEffectDust = 0, kEffectLoop = 50, kEffectSecond = 30;

} // namespace

// Both generators share this wave: two enemies each, four in all, once actSt04cEneChk sets the
// flag.
const ScpGeneratorWave kSt04cWave = {GFLAG_ST04C_ENE, 1, 2, 60, SCP_WAVE_UNMASK_FIRST};

void actSt04cWaterXL(GObj* gop) {
    SCP_PROCESS(gop);
    if (gflagChk(GFLAG_ST04E_WATER)) scpSetActive(kSt04cWaterRow, 0);
}

void actSt04cSolarXL(GObj* gop) {
    SCP_PROCESS(gop);
    if (!gflagChk(GFLAG_ST04A_GATE_L)) scpAnimOff(kAnimSt04cSolar);
}

// With the flag already set the process ends here, so a finished drop is not replayed; otherwise
// it carries on as the watch.
void actSt04cDoorDown(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04C_DOOR_DOWN)) return;
    scpMainJump(gop, actSt04cDoorDownChk);
}

void actSt04cDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kDoorRadius); });
    _ACTWait(30);
    // The dust needs its own thread because this one sleeps between the sounds.
    actCreateSubThread(actSt04cDoorDownEffect, IOS_PRI_GOBJPROC_2);
    scpAnimPlay(kAnimSt04cDoorDown, 0);
    _ACTWait(30);
    scpSe(kSeDoorWoodUp, kDoorSe);
    _ACTWait(30);
    scpSe(kSeDoorWoodStop, kDoorSe);
    scpUntilAnimDone(kAnimSt04cDoorDown);
    // Set only after the animation is done, so a drop cut short leaves the flag clear and the next
    // start watches again.
    scpFlagOn(GFLAG_ST04C_DOOR_DOWN);
}

void actSt04cDoorDownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    // The wait sits in the loop's step, so pass counts ticks: the second dust at pass 30 falls
    // about when the script above plays its first sound.
    for (int pass = 0; pass < kEffectLoop; pass++, _ACTWait(1)) {
        if (pass == 0) scpEffectStart(kDust[0], kEffectDust);
        if (pass == kEffectSecond) {
            scpEffectStart(kDust[1], kEffectDust);
            scpEffectStart(kDust[2], kEffectDust);
        }
    }
}

void actSt04cDoorDownEvent(GObj*) {}

void actSt04lDoor(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingRopeStart(gop, kSt04lWall);
}

void actSt04lDoorChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    crestWingBarricadeWatch(kSt04lWall);
}

void actSt04lDoorEvent(GObj*) {}

void actSt04cIntro(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04C_INTRO)) return;
    scpMainJump(gop, actSt04cIntroChk);
}

void actSt04cIntroChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kIntroRadius); });
    scpCutIn();
    // Unlike the portcullis, the flag is set before the view plays, so a view cut short does not
    // come back.
    scpFlagOn(GFLAG_ST04C_INTRO);
    scpBoyOff();
    scpAnimPlay(kAnimSt04cIntro, 0);
    scpUntilAnimDone(kAnimSt04cIntro);
    scpCutOut();
    scpBoyOn();
}

void actSt04cEne(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04C_EVENT)) return;
    scpMainJump(gop, actSt04cEneChk);
}

void actSt04cEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt04cEneFloor); });
    for (int row : {kSt04cSpider1Row, kSt04cSpider2Row}) {
        // A row with no object is skipped, and the ambush still goes on to set its flags.
        if (GObj* layout = scpSearchGobj(row)) {
            scpTraceLine("spiders %d", row);
            WakeUpSpidersFromGenerator(layout);
        }
    }
    _ACTWait(1);
    // The first flag keeps actSt04cEne from arming the ambush again; the second is the one
    // kSt04cWave names for the generators.
    scpFlagOn(GFLAG_ST04C_EVENT);
    scpFlagOn(GFLAG_ST04C_ENE);
}

void actSt04cEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt04cWave);
}

void actSt04cEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt04cWave);
}
