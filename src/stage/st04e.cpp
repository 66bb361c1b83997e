// The third left crest stage (st04e): the water lever waits with its list in force; the floor
// lever's mail drains the water in a short scene.
#include "src/stage/st04e.hpp"

#include "qr_ids.hpp"
#include "src/enemy/way.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/render/bga.hpp"
#include "src/stage/script_steps.hpp"

// Drains the water once, by a lever, and remembers it in GFLAG_ST04E_WATER. At the start the flag
// decides which of the two surface rows is switched off. While it is clear, control passes to the
// lever loop with this list, whose INTR_TRIGGER_LEVER1 entry leads to the switch step, and that
// hands over to the drain scene.
const ActIntrList2 inter_lever_water[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt04eWaterSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

void actSt04eWater(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04E_WATER)) {
        scpSetActive(kSt04eWaterFullRow, 0);
        scpAnimOff(kAnimSt04eWater);
        return;
    }
    scpSetActive(kSt04eWaterDrainedRow, 0);
    scpMainJump(gop, actSt04eWaterMain);
}

void actSt04eWaterMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_water);
}

void actSt04eWaterSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt04eWaterStop);
}

void actSt04eWaterStop(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    // Set before the drain animation plays, so whatever tests the flag counts the water as gone
    // while it is still falling.
    scpFlagOn(GFLAG_ST04E_WATER);
    _ACTWait(60);
    scpAnimPlay(kAnimSt04eDrain, 0);
    scpAnimOff(kAnimSt04eWater);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt04eDrain); });
    scpSetActive(kSt04eWaterDrainedRow, 1);
    scpSetActive(kSt04eWaterFullRow, 0);
    scpBoyOn();
    scpCutOut();
    SetWayGroupActive(kSt04eWayDrained, 1);
    scpTraceWay(kSt04eWayDrained, 1);
}
