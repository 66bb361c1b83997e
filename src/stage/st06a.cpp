// The sluice room (st06a): the sluice wheel, the shutter, the plate gate, the exit, the box's
// watchers and mark, the girl's way zones, the turning wall, the statue, the tree and the head.
#include "src/stage/st06a.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/item.hpp"
#include "src/render/bga.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/st04r.hpp"

#include <algorithm>
#include <iterator>

namespace {

// The room's one-way changes (sluice, shutter, statue, head) are guarded by flags: a start entry
// poses the last frame if the flag is set, or else jumps to a watcher that plays the scene.
// Two-way states (wall, box mark, girl's zones) swap between a pair of watchers, each waiting for
// the opposite condition. The sluice flag also decides which box watchers can act and whether the
// exit works. The tree releases the barrel, and the head breaks only for that barrel and after the
// statue's flag. Way groups are kept in step with these changes, and actSt06aInit sets the
// sluice's and shutter's from their flags.
const ActIntrList2 inter_lever_shutter[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt06aShutterSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

void st06aUntilDone(int anim) {
    scpUntilPlus1([anim] { return scpAnimDone(anim) != 0; });
}

bool st06aSluiceOpen() {
    return gflagChk(GFLAG_ST06A_SUIMON) != 0;
}

// The box is looked up again on each call, and a missing one counts as not near, so the watchers
// simply go on waiting.
bool st06aBoxNear(GObj* gop, float radius) {
    GObj* box = scpSearchGobj(kSt06aWoodBoxRow);
    return box && scpTriggerBall(gop, box, radius);
}

// A null object counts as off the floor. Callers that negate the result therefore take a missing
// object as having left.
bool st06aOnFloor(GObj* who, uint32_t attr) {
    return who && scpTriggerFloorAttr(who, attr);
}

// The parameter accepts arrays of exactly three groups; the wall has two, which is why it has its
// own loop below.
void st06aWays(const int (&groups)[3], int on) {
    for (int g : groups) crestWingWay(g, on);
}

void st06aWallWays(int on) {
    for (int g : kSt06aWallWays) crestWingWay(g, on);
}

// A turning-wall watcher: the wall's ways open while the bar's +z axis stays in the range.
struct St06aWall {
    int flag, from, to;
    GObjFunc onChk, offChk;
};
// Each row names the two watchers that use that same row, so an entry moved to another index must
// move in both places. The rows open the same way groups, for ranges half a turn apart.
const St06aWall kSt06aWalls[2] = {
    {GFLAG_ST06A_WALL_OPEN, kSt06aWallFrom, kSt06aWallTo, actSt06aWallWayOnChk, actSt06aWallWayOffChk},
    {GFLAG_ST06A_WALL_OPEN2, kSt06aWall2From, kSt06aWall2To, actSt06aWallWay2OnChk, actSt06aWallWay2OffChk},
};

// With the bar at 270 degrees the first row (240 to 300) is in and the second (60 to 120) is out;
// at 90 it is the other way round, and at 180 both are out.
bool st06aWallIn(const St06aWall& w) {
    return scpIsRotObjectZPlusDirInclude(kSt06aWallBarRow, w.from, w.to) != 0;
}

// The flag kept from earlier picks the watcher to resume with. The ways are opened again only for
// a set flag, which relies on the first jump not coming back.
void st06aWallStart(GObj* gop, const St06aWall& w) {
    scpInit(gop);
    if (!gflagChk(w.flag)) scpMainJump(gop, w.onChk);
    st06aWallWays(1);
    scpMainJump(gop, w.offChk);
}

// One body serves both directions. For the first row, a bar reaching 270 ends the open watch: ways
// on, flag set, jump to the off watcher. Turning on to 310 ends that one: ways off, flag cleared,
// back to the on watcher.
void st06aWallWatch(GObj* gop, const St06aWall& w, bool open) {
    // The row is captured by reference and read on every poll, so it must outlive the wait. The
    // rows in kSt06aWalls do, being static.
    scpUntil([&w, open] { return st06aWallIn(w) == open; });
    st06aWallWays(open ? 1 : 0);
    if (open)
        scpFlagOn(w.flag);
    else
        scpFlagOff(w.flag);
    scpMainJump(gop, open ? w.offChk : w.onChk);
}

// The box's three watchers: each runs only while neither box flag is set.
void st06aBoxStart(GObj* gop, GObjFunc chk, bool owner) {
    scpInit(gop);
    if (!gflagChk(GFLAG_ST06A_BOX) && !gflagChk(GFLAG_ST06A_BOX_W)) scpMainJump(gop, chk);
    // Reached only when one of the flags is set. All three watchers share one box, so just the
    // owner, actSt06aBox, turns it off.
    if (owner) scpSetActive(kSt06aWoodBoxRow, 0);
}

// The sluice state is part of the condition: a box in range is ignored until the sluice is in the
// wanted state. Turning the box off here gives the same result as the owner's start does later.
void st06aBoxDown(GObj* gop, bool open, int flag) {
    scpUntil([gop, open] { return st06aBoxNear(gop, 200.0f) && st06aSluiceOpen() == open; });
    scpFlagOn(flag);
    scpSetActive(kSt06aWoodBoxRow, 0);
}

} // namespace

// clang-format off
const ScpPlateGate kSt06aDoor = {
    kSt06aPlate, kAnimSt06aDoorUp, kAnimSt06aDoorDown,
    {-1869.0f, -1147.0f, -664.0f, 1.0f},
    {{-505.0f, -1200.0f, -5671.0f, 1.0f}, {-505.0f, -1447.0f, -5671.0f, 1.0f}},
    actSt06aDoorUpChk, actSt06aDoorDownChk, actSt06aDoorUpEffect, actSt06aDoorDownEffect,
    200.0f, 60, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_BEFORE, {-1879.0f, -1047.0f, -620.0f}, 100.0f,
};
// clang-format on

void actSt06aInit() {
    // The closed state is written as well as the open one, so the groups do not depend on what
    // they held before.
    const int open = st06aSluiceOpen() ? 1 : 0;
    crestWingWay(kSt06aWaySuimon1, open);
    crestWingWay(kSt06aWaySuimon2, open);
    crestWingWay(kSt06aWayShutter, gflagChk(GFLAG_ST06A_SHUTTER) ? 1 : 0);
}

// ---- the sluice --------------------------------------------------------------------------------

void actSt06aSuimon(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The two branches leave opposite sets: an open sluice keeps its open static and loses the
    // pool, a shut one keeps the pool and hides the static.
    if (st06aSluiceOpen()) {
        scpAnimPose(kAnimSt06aSuimon, SET_FRAME_LAST);
        scpSetActive(kSt06aPoolRow, 0);
        return;
    }
    scpAnimPose(kAnimSt06aSuimon, SET_FRAME_FIRST);
    scpSetActive(kSt06aSuimonOpenRow, 0);
    scpMainJump(gop, actSt06aSuimonChk);
}

void actSt06aSuimonChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The limit is negative, so only turns in one direction count. A count of exactly -2 still
    // waits, and a positive count never ends the poll.
    scpUntil([] { return scpGetRotObjectRotCount(kSt06aWheelRow) < kSt06aSuimonTurns; });
    scpCutIn();
    // Set before the animation plays. From here the exit no longer answers, and of the box
    // watchers only actSt06aBox2Chk can still fire.
    scpFlagOn(GFLAG_ST06A_SUIMON);
    scpBoyOff();
    scpVoice(kSt06aVoiceSuimon);
    _ACTWait(30);
    actCreateSubThread(actSt06aSuimonEffect, IOS_PRI_GOBJPROC_2);
    scpAnimPlay(kAnimSt06aSuimon, 0);
    st06aUntilDone(kAnimSt06aSuimon);
    _ACTWait(1);
    scpBoyOn();
    scpCutOut();
    scpSetActive(kSt06aSuimonOpenRow, 1);
    scpSetActive(kSt06aPoolRow, 0);
    // The girl's ways open only after the animation has ended and the pool is off.
    crestWingWay(kSt06aWaySuimon1, 1);
    crestWingWay(kSt06aWaySuimon2, 1);
}

void actSt06aSuimonEffect(GObj* gop) {
    SCP_PROCESS(gop);
    st05cDoorDownDust();
}

// ---- the shutter -------------------------------------------------------------------------------

void actSt06aShutter(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Exactly one of the two shutter statics is left active in either branch; actSt06aShutterOpen
    // makes the same swap when its animation ends.
    if (gflagChk(GFLAG_ST06A_SHUTTER)) {
        scpAnimPose(kAnimSt06aShutter, SET_FRAME_LAST);
        scpSetActive(kSt06aShutterShutRow, 0);
        return;
    }
    scpAnimPose(kAnimSt06aShutter, SET_FRAME_FIRST);
    scpSetActive(kSt06aShutterOpenRow, 0);
    scpMainJump(gop, actSt06aShutterMain);
}

// The lever's trigger leads from here to actSt06aShutterSwitch, which hands scpLeverSwitch the
// scene to run, actSt06aShutterOpen.
void actSt06aShutterMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_shutter);
}

void actSt06aShutterSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt06aShutterOpen);
}

void actSt06aShutterOpen(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST06A_SHUTTER);
    _ACTWait(60);
    scpVoice(kSt06aVoiceShutter);
    scpAnimPlay(kAnimSt06aShutter, 0);
    st06aUntilDone(kAnimSt06aShutter);
    scpSetActive(kSt06aShutterShutRow, 0);
    scpSetActive(kSt06aShutterOpenRow, 1);
    scpBoyOn();
    scpCutOut();
    crestWingWay(kSt06aWayShutter, 1);
}

// ---- the plate gate ----------------------------------------------------------------------------

void actSt06aDoor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The same gate row has to reach the start, the watchers and the effect threads, as it names
    // all four of those functions.
    scpPlateGateStart(gop, kSt06aDoor);
}

void actSt06aDoorUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt06aDoor);
}

void actSt06aDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt06aDoor);
}

void actSt06aDoorUpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt06aDoor, true);
}

void actSt06aDoorDownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateEffect(kSt06aDoor, false);
}

// ---- the exit ----------------------------------------------------------------------------------

void actSt06aExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt06aExitChk);
}

void actSt06aExitChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The exit works only while the sluice is shut. The boy's pointer is tested before the ball
    // test, which needs an object.
    scpUntil([gop] { return !st06aSluiceOpen() && boyGObj && scpTriggerBall(gop, boyGObj, 200.0f); });
    RequestStageChange(kSt06aExit, boyGObj, nullptr, 16.0f, 16.0f);
}

// ---- the box -----------------------------------------------------------------------------------

void actSt06aBox(GObj* gop) {
    SCP_PROCESS(gop);
    st06aBoxStart(gop, actSt06aBoxChk, true);
}

void actSt06aBox2(GObj* gop) {
    SCP_PROCESS(gop);
    st06aBoxStart(gop, actSt06aBox2Chk, false);
}

void actSt06aBox3(GObj* gop) {
    SCP_PROCESS(gop);
    st06aBoxStart(gop, actSt06aBox3Chk, false);
}

void actSt06aBoxChk(GObj* gop) {
    SCP_PROCESS(gop);
    // This watcher has a wider ball than the other two, 300 against 200, and alone plays an
    // animation. Like actSt06aBox3Chk it needs a shut sluice and sets the same flag.
    scpUntil([gop] { return st06aBoxNear(gop, 300.0f) && !st06aSluiceOpen(); });
    scpCutIn();
    scpFlagOn(GFLAG_ST06A_BOX_W);
    scpBoyOff();
    _ACTWait(1);
    scpAnimPlay(kAnimSt06aBox, 0);
    st06aUntilDone(kAnimSt06aBox);
    // Seven seconds at the running rate, through the wait's own scaling.
    _ACTWait(sysFrameRate() * 7);
    scpBoyOn();
    scpCutOut();
}

void actSt06aBox2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    st06aBoxDown(gop, true, GFLAG_ST06A_BOX);
}

void actSt06aBox3Chk(GObj* gop) {
    SCP_PROCESS(gop);
    st06aBoxDown(gop, false, GFLAG_ST06A_BOX_W);
}

void actSt06aBoxEvent2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag mirrors whether the box is on its mark, so the start resumes with the watcher for
    // the opposite change.
    scpMainJump(gop, gflagChk(GFLAG_ST06A_BOX_EVENT2) ? actSt06aBoxEvent2OutChk : actSt06aBoxEvent2InChk);
}

void actSt06aBoxEvent2InChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return st06aOnFloor(scpSearchGobj(kSt06aWoodBoxRow), kSt06aBoxMark); });
    scpFlagOn(GFLAG_ST06A_BOX_EVENT2);
    scpMainJump(gop, actSt06aBoxEvent2OutChk);
}

void actSt06aBoxEvent2OutChk(GObj* gop) {
    SCP_PROCESS(gop);
    // A box that is no longer found also ends this wait and clears the flag, as st06aOnFloor gives
    // false for null.
    scpUntil([] { return !st06aOnFloor(scpSearchGobj(kSt06aWoodBoxRow), kSt06aBoxMark); });
    scpFlagOff(GFLAG_ST06A_BOX_EVENT2);
    scpMainJump(gop, actSt06aBoxEvent2InChk);
}

// ---- the girl's way zones ----------------------------------------------------------------------

void actSt06aWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt06aWayOnChk);
}

void actSt06aWayOnChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // Opening and closing use different floor zones. On ground that belongs to neither, the ways
    // keep their last state, so they do not flicker at a border.
    scpUntil([] { return st06aOnFloor(girlGObj, kSt06aWayOn); });
    st06aWays(kSt06aGirlWays, 1);
    scpMainJump(gop, actSt06aWayOffChk);
}

void actSt06aWayOffChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return st06aOnFloor(girlGObj, kSt06aWayOff); });
    st06aWays(kSt06aGirlWays, 0);
    scpMainJump(gop, actSt06aWayOnChk);
}

// ---- the turning wall --------------------------------------------------------------------------

void actSt06aWallWay(GObj* gop) {
    SCP_PROCESS(gop);
    st06aWallStart(gop, kSt06aWalls[0]);
}

void actSt06aWallWayOnChk(GObj* gop) {
    SCP_PROCESS(gop);
    st06aWallWatch(gop, kSt06aWalls[0], true);
}

void actSt06aWallWayOffChk(GObj* gop) {
    SCP_PROCESS(gop);
    st06aWallWatch(gop, kSt06aWalls[0], false);
}

void actSt06aWallWay2(GObj* gop) {
    SCP_PROCESS(gop);
    st06aWallStart(gop, kSt06aWalls[1]);
}

void actSt06aWallWay2OnChk(GObj* gop) {
    SCP_PROCESS(gop);
    st06aWallWatch(gop, kSt06aWalls[1], true);
}

void actSt06aWallWay2OffChk(GObj* gop) {
    SCP_PROCESS(gop);
    st06aWallWatch(gop, kSt06aWalls[1], false);
}

// ---- the statue, the tree and the head ---------------------------------------------------------

void actSt06aStatue(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST06A_STATUE)) {
        scpAnimPose(kAnimSt06aStatue, SET_FRAME_LAST);
        scpSetActive(kSt06aForceFieldRow, 0);
        scpAnimOff(kAnimSt06aStatueGlow);
        return;
    }
    scpAnimPose(kAnimSt06aStatue, SET_FRAME_FIRST);
    scpMainJump(gop, actSt06aStatueChk);
}

void actSt06aStatueChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // Both must stand on the platform in the same poll; one arriving after the other has left does
    // not count.
    scpUntil(
        [] { return st06aOnFloor(boyGObj, kSt06aStatueFloor) && st06aOnFloor(girlGObj, kSt06aStatueFloor); });
    scpCutIn();
    scpBoyOff();
    // The force field and the glow go before the animation, and they are the same two things the
    // start entry removes when the flag is already set.
    scpSetActive(kSt06aForceFieldRow, 0);
    scpAnimOff(kAnimSt06aStatueGlow);
    scpFlagOn(GFLAG_ST06A_STATUE);
    scpAnimPlay(kAnimSt06aStatue, 0);
    st06aUntilDone(kAnimSt06aStatue);
    scpBoyOn();
    scpCutOut();
}

// The tree's flag is never set: the barrel is back in the tree at every entry.
void actSt06aTree(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST06A_TREE)) return;
    scpSetActive(kSt06aBarrelRow, 0);
    scpMainJump(gop, actSt06aTreeChk);
}

void actSt06aTreeChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] {
        // The distance and null tests come first, so the motion is asked for only when the boy
        // exists and is close. Motion 49 then passes, 51 does not.
        if (!boyGObj || !scpTriggerBall(gop, boyGObj, 100.0f)) return false;
        const int m = ForMotionViewer_GetCurrentMotion(boyGObj);
        return std::find(std::begin(kSt06aShakeMotions), std::end(kSt06aShakeMotions), m) !=
               std::end(kSt06aShakeMotions);
    });
    // The barrel is made active before the carryable items are revived, so it is already present
    // for that call.
    scpSetActive(kSt06aBarrelRow, 1);
    ReviveAllCarryableItems();
}

void actSt06aHead(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Relies on the jump not coming back; otherwise the weapon hidden here would be shown at once
    // by the lines below.
    if (!gflagChk(GFLAG_ST06A_HEAD)) {
        scpSetActive(kSt06aWeaponRow, 0);
        scpMainJump(gop, actSt06aHeadChk);
    }
    scpSetActive(kSt06aWeaponRow, 1);
    scpAnimPose(kAnimSt06aHead, SET_FRAME_LAST);
    scpAnimPose(kAnimSt06aHeadBreak, SET_FRAME_LAST);
}

void actSt06aHeadChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] {
        GObj* barrel = scpSearchGobj(kSt06aBarrelRow);
        // Both conditions are polled together, so a barrel brought here before the statue's scene
        // is not lost: the wait ends once the flag is set, if it is still within 50.
        return barrel && scpTriggerBall(gop, barrel, 50.0f) && gflagChk(GFLAG_ST06A_STATUE);
    });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST06A_HEAD);
    _ACTWait(120);
    scpAnimPlay(kAnimSt06aHeadBreak, 0);
    // The weapon appears at a set frame of the break, not at its end. The animation is then put
    // straight to its last frame, the pose the start entry also uses.
    scpUntilPlus1([] { return scpAnimAt(kAnimSt06aHeadBreak, kSt06aHeadWeaponFrame) != 0; });
    scpSetActive(kSt06aWeaponRow, 1);
    scpAnimPose(kAnimSt06aHeadBreak, SET_FRAME_LAST);
    scpBoyOn();
    scpCutOut();
}
