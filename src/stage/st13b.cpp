// The sacrifice hall: the opening scene on its chain of linked animations with its subtitle, the
// hall's generators kept shut, the two idol gates, the lift from and to the shaft, the door, the
// stone girl, meeting her again, the boss wave's introduction and its aftermath.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/generator.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/brel_boss.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

#include <iterator>

// Runs the hall's scripts as actor processes: a starting procedure poses the animations from the
// story flags and, where something is still to happen, hands over with scpMainJump to a checking
// procedure that polls for its trigger. Longer scenes go to sub threads, which report back through
// file-scope variables. In the opening, actSt13bConte02 has the voice loaded into adpcm, steps
// through st13bLinks and sets opDemoEnd, while actSt13bFloorChk waits for that or a skip and then
// requests the stage change. Flags such as GFLAG_ST13B_DOOR_UP are raised as a scene begins, so a
// later start finds the changed hall.
SoundData* adpcm;
SoundData* sd;
SoundData* boss;
SoundData* st13b_up;
SoundData* st13b_down;
// Passed by address to st13RumbleOn and st13RumbleOff, here for the lift; the opening uses
// floorloop. A rumble has to be stopped through the same variable it was started with.
uint32_t st13b_yure;
uint32_t sekizo_13b;
uint32_t floorloop;
int32_t opDemoEnd;

namespace {

constexpr int kHall = ANIM_ST13B_HALL_BASE, kOp = ANIM_ST13B_OP_BASE, kBoyOp = MOT_ST13B_BOY_OP_BASE;
constexpr int kMotionStand = 0;
constexpr int kExitOpening = 4, kExitDown = 3;
// One animation holds both rides. The way up plays from 0, knocks at 200 and is stopped at 234;
// the way down starts at 235, knocks at 321 and rumbles from 350 to 450. Shifting one of these
// frames means checking the others.
constexpr int kLiftTop = 235, kLiftStop = 234, kUpKnock = 200;
constexpr int kDownKnock = 321, kDownRumbleOn = 350, kDownRumbleOff = 450;
constexpr int kKnock = 17;
constexpr float kBossRadius = 300.0f;
constexpr uint32_t kPadR1 = 0x8, kMeetFloor = 0x1000000;
constexpr float kDoorSe[4] = {-3434.0f, -200.0f, 0.0f, 1.0f};
constexpr float kBossCallTarget[3] = {-1886.0f, 651.0f, -4.0f};
constexpr int kOpEndFrame = 150, kOpDarkFrame = 200, kOpFadePoll = 45;
constexpr int kJimakuId = 1, kJimakuTick = 1800, kJimakuEnd = 2500;

// The two gates differ in flag, animation and position but share one voice and the slot
// sekizo_13b.
const St13Sekizo kSekizo13b[2] = {
    {GFLAG_ST13B_SEKIZO, kHall + 12, ADPCM_ST13B_SEKIZO, &sekizo_13b, {3085.0f, -1338.0f, 0.0f}},
    {GFLAG_ST13B_SEKIZO2, kHall + 13, ADPCM_ST13B_SEKIZO, &sekizo_13b, {-1618.0f, 527.0f, 0.0f}},
};

// Subtitle 1 comes up at tick 1800 and the timeline runs on to 2500, which leaves it 700 ticks.
const ScpTimelineRow kOpJimaku[] = {{1, scpJimakuBegin}, {kJimakuTick, nullptr, kJimakuId, -1}};

// The three figures of the opening (layout rows from LAYOUT_13B4DEMO_PUPPET) and their first
// motions.
constexpr int kPuppetMotion[3] = {MOT_ST13B_PUPPET_A, MOT_ST13B_PUPPET_B, MOT_ST13B_PUPPET_C};

// Entries are offsets: entry i is added to kPuppetMotion[i], and a negative one leaves that
// figure's motion alone. {-1, 3, -1} moves just the second figure, to MOT_ST13B_PUPPET_B + 3. The
// lookup needs the three layout rows to be consecutive.
void playPuppets(const int16_t (&mot)[3]) {
    for (int i = 0; i < 3; i++)
        if (mot[i] >= 0) scpPlayMot(scpSearchGobj(LAYOUT_13B4DEMO_PUPPET + i), kPuppetMotion[i] + mot[i]);
}

void setPuppets(int on) {
    for (int i = 0; i < 3; i++) scpSetActive(LAYOUT_13B4DEMO_PUPPET + i, on);
}

// The hall's look after the opening (the meeting again's start and the boss test).
void poseAfterOpening() {
    scpAnimPose(kHall + 11, SET_FRAME_LAST);
    for (int a : {kHall + 5, kHall + 14, kHall + 15, kHall + 17}) scpAnimPose(a, 0);
}

void waitAnimDone(int id) {
    scpUntilPlus1([id] { return scpAnimDone(id) != 0; });
}

// Polls the link from -> to once a frame until it has fired (traced as the second's start).
void link(int from, int to) {
    scpUntil([from, to] { return stage_ContinueAnimation(from, to) != 0; });
    scpTraceAnim(to, 1, 0);
}

} // namespace

// Maps the lever's message to the procedure that answers it; INTR_END closes the list. The lift
// listens for LEVER1 and the door for LEVER2, so the two levers do not set off each other's
// script.
const ActIntrList2 inter_lever_elev2[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt13bElevSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_13b[] = {{uint16_t(INTR_TRIGGER_LEVER2), actSt13bDoorSwitch, nullptr, nullptr},
                                        {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// The opening's links after its first animation (offsets from ANIM_ST13B_OP_BASE, hall props from
// ANIM_ST13B_HALL_BASE, boy motions from MOT_ST13B_BOY_OP_BASE, figure motions from each figure's
// first; -1 none), up to the darkening at 481.
// clang-format off
const St13bLink st13bLinks[] = {
//   from to  hall      boy  figures        fade  figs wait late rumble vibrations
    {0,  1,  {6, 1},   1,  {1, 1, 1},     0.0f, 0,   0,   -1,  0,     {}},
    {1,  2,  {7, -1},  -1, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {2,  3,  {8, 2},   2,  {2, 2, 2},     0.0f, 0,   0,   -1,  0,     {}},
    {3,  4,  {9, -1},  3,  {-1, 3, -1},   3.0f, 0,   0,   -1,  0,     {}},
    {4,  5,  {10, -1}, 4,  {1, 1, 1},     0.0f, 0,   0,   -1,  0,     {}},
    {5,  6,  {3, -1},  -1, {3, 4, 3},     0.0f, 0,   0,   -1,  0,     {}},
    {6,  7,  {-1, -1}, 5,  {-1, -1, -1},  0.0f, -1,  0,   -1,  0,     {}},
    // After the darkening: 482 to 495.
    {8,  9,  {5, -1},  6,  {-1, -1, -1},  0.0f, 0,   60,  -1,  1,     {}},
    {9,  10, {-1, -1}, -1, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {10, 11, {4, -1},  -1, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {11, 12, {-1, -1}, 7,  {-1, -1, -1},  0.0f, 0,   130, 11,  0,     {}},
    {12, 13, {-1, -1}, -1, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {13, 14, {-1, -1}, 8,  {-1, -1, -1},  0.0f, 0,   0,   -1,  -1,    {}},
    {14, 15, {-1, -1}, 6,  {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {15, 16, {-1, -1}, 10, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {16, 17, {-1, -1}, 11, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {{0, 16}}},
    {17, 18, {-1, -1}, 12, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {{30, 15}, {30, 17}, {15, 17}, {5, 16}, {15, 17}}},
    {18, 19, {-1, -1}, 13, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {19, 20, {-1, -1}, 14, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
    {20, 21, {-1, -1}, 15, {-1, -1, -1},  0.0f, 0,   0,   -1,  0,     {}},
};
// clang-format on
const int st13bLinkCount = int(std::size(st13bLinks));

// Blocks until the next animation has started, then applies the row in a fixed order: rumble off,
// fade, props, motions, figures, wait, late prop, rumble on, vibrations. Row 11 to 12, for
// example, starts boy motion 7 at once, waits 130 and then plays hall animation 11. The waits
// delay the polling of the following link, so a row must be done before its animation ends.
void st13bRunLink(const St13bLink& l) {
    link(kOp + l.from, kOp + l.to);
    if (l.rumble < 0) st13RumbleOff(&floorloop);
    if (l.fadeIn > 0.0f) scpFadeIn(l.fadeIn);
    for (int a : l.hall)
        if (a >= 0) scpAnimPlay(kHall + a, 0);
    if (l.boy >= 0) scpPlayMot(boyGObj, kBoyOp + l.boy);
    playPuppets(l.figures);
    // Hall animation 13 also belongs to the second idol gate. The opening plays it, so it goes
    // back to frame 0, the pose actSt13bFloor gave it, as the figures leave.
    if (l.figuresOn < 0) {
        setPuppets(0);
        scpAnimPose(kHall + 13, 0);
    }
    if (l.wait) _ACTWait(l.wait);
    if (l.late >= 0) scpAnimPlay(kHall + l.late, 0);
    if (l.rumble > 0) st13RumbleOn(&floorloop);
    // The waits add up: {30, 15}, {30, 17}, {15, 17}, {5, 16}, {15, 17} fire at 30, 60, 75, 80 and
    // 95. A zero pattern ends the list early, which is how the empty entries are passed over.
    for (const St13bVib& v : l.vibs) {
        if (!v.pattern) break;
        if (v.wait) _ACTWait(v.wait);
        scpVib(v.pattern);
    }
}

// Masks the generator and clears its count; no script in this hall lifts the mask again.
void actSt13b2Generator(GObj* gop) {
    SCP_PROCESS(gop);
    scpTraceLine("gen %d mask", gop ? int(gop->label) : -1);
    Generator_Mask(gop);
    Generator_ResetCount(gop);
}

// ---- the opening ----------------------------------------------------------------------------

void actSt13bFloor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // With the opening already seen, the props are only posed and no checking procedure is
    // started.
    if (gflagChk(GFLAG_OP_DEMO04)) {
        for (int a : {kHall + 11, kHall + 5}) scpAnimPose(a, SET_FRAME_LAST);
        for (int a : {kHall + 15, kHall + 17}) scpAnimPose(a, 0);
        return;
    }
    // Black comes first, so the posing below is hidden; the picture returns when actSt13bConte02
    // fades in after its voice has arrived.
    scpFadeOut(0, 0, 0, 255.0f);
    scpCutIn();
    for (int a : {kHall + 9, kHall + 5, kHall + 12, kHall + 13, kHall + 15, kHall + 17}) scpAnimPose(a, 0);
    scpAnimPose(ANIM_ST13B_ELEV, kLiftTop);
    scpAnimPose(ANIM_ST13B_DOOR, 0);
    scpMainJump(gop, actSt13bFloorChk);
}

void actSt13bFloorChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Raised at the start, so the opening does not run again even when it is skipped.
    scpFlagOn(GFLAG_OP_DEMO04);
    actCreateSubThread(actSt13bConte02, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(actSt13bConte02Jimaku, IOS_PRI_GOBJPROC_2);
    // Both are cleared before the waits, so values left from an earlier run cannot end them at
    // once.
    opDemoEnd = 0;
    adpcm = nullptr;
    scpUntil([] { return adpcm != nullptr; });
    // Returns nonzero for a skip, which picks 64 instead of 32 for closing the voice. Both routes
    // end in the same stage change.
    const int skipped = scpWaitEndOrSkip(gop, &opDemoEnd);
    if (adpcm) scpAdpcmFadeClose(adpcm, skipped ? 64 : 32);
    RequestStageChange(kExitOpening, boyGObj, nullptr, 0.025f, 2.0f);
}

void actSt13bConte02(GObj* gop) {
    SCP_PROCESS(gop);
    scpBoyOff();
    scpPlayStart(boyGObj);
    stgmgrNextStagePreLoadForceStageSet(0);
    scpAdpcmPlayRequestFunc(ADPCM_ST13B_OP, &adpcm, 0, 1, 0);
    scpUntil([] { return adpcm != nullptr; });
    scpFadeIn(8.0f);
    // Exit numbers count from 1 and the array from 0, so exit 4 is read from exit[3]. The row is
    // used as an index into exitData only if it lies above 0 and below kExitDataRows; otherwise
    // the call with 0 above stands.
    if (stageIsRow(stage_no)) {
        const int row = stageData[size_t(stage_no)].exit[kExitOpening - 1];
        if (row > 0 && row < kExitDataRows) stgmgrNextStagePreLoadForceStageSet(exitData[size_t(row)].next);
    }
    stgmgrNextStagePreLoadForceNoCancel(1);
    for (int a : {kOp, kHall + 13, kHall}) scpAnimPlay(a, 0);
    scpPlayMot(boyGObj, kBoyOp);
    playPuppets({0, 0, 0});
    setPuppets(1);
    // The running rate times 2.7, taken as a wait in sixtieths (40 frames at 30 a second).
    _ACTWait(int(float(sysFrameRate()) * 2.7f));
    // Time has passed since the voice arrived, so the pointer and its data are tested again before
    // playing.
    if (adpcm && adpcm->adpcm_data) AdpcmPlay(adpcm->adpcm_data);
    // The table has no link from 7 to 8. That step is done by hand just before the row whose from
    // is 8, so renumbering that row would lose the darkening and leave the next link polling an
    // animation that was not started.
    for (const St13bLink& l : st13bLinks) {
        if (l.from == 8) {
            // The darkening between 481 and 482.
            scpUntilPlus1([] { return scpAnimAt(kOp + 7, kOpDarkFrame) != 0; });
            scpFadeOut(0, 0, 0, 3.0f);
            // The fade is checked after each wait of 45, so the screen may stay black for a little
            // longer than the fade itself takes.
            do _ACTWait(kOpFadePoll);
            while (scpFadeChk());
            // Animation 7 is taken away and 8 started while the screen is still dark; the row run
            // next polls the link from 8 to 9.
            scpAnimOff(kOp + 7);
            scpFadeIn(3.0f);
            scpAnimPlay(kOp + 8, 0);
        }
        st13bRunLink(l);
    }
    // The last animation has no link after it, so its frame 150 marks the end and releases
    // actSt13bFloorChk.
    scpUntilPlus1([] { return scpAnimAt(kOp + 21, kOpEndFrame) != 0; });
    opDemoEnd = 1;
}

void actSt13bConte02Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kOpJimaku, int(std::size(kOpJimaku)), kJimakuEnd);
}

// ---- the idol gates -------------------------------------------------------------------------

void actSt13bSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    st13SekizoStart(gop, kSekizo13b[0], actSt13bSekizoChk);
}

void actSt13bSekizoChk(GObj* gop) {
    SCP_PROCESS(gop);
    st13SekizoChk(gop, kSekizo13b[0]);
}

void actSt13bSekizo2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    st13SekizoStart(gop, kSekizo13b[1], actSt13bSekizo2Chk);
}

void actSt13bSekizo2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    st13SekizoChk(gop, kSekizo13b[1]);
    actSt13bSekizo2Event();
}

void actSt13bSekizo2Event() {}

// ---- the lift -------------------------------------------------------------------------------

void actSt13bElevUp(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag tells that the boy arrives by the lift. Without it the lift simply stands at the
    // top.
    if (!gflagChk(GFLAG_ST13A_ELEV_UP)) {
        scpAnimPose(ANIM_ST13B_ELEV, kLiftTop);
        return;
    }
    scpFadeOut(0, 0, 0, 255.0f);
    scpAnimPose(ANIM_ST13B_ELEV, kLiftTop);
    _ACTWait(10);
    scpCutIn();
    scpBoyOff();
    // Moves the lift to the bottom while the screen is black; actSt13bElevUpChk fades in and
    // starts the ride from there.
    scpAnimPose(ANIM_ST13B_ELEV, 0);
    scpMainJump(gop, actSt13bElevUpChk);
}

void actSt13bElevUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpVoiceToSlot(ADPCM_ST13B_UP, &st13b_up);
    scpFadeIn(6.0f);
    scpAnimPlay(ANIM_ST13B_ELEV, 0);
    st13RumbleOn(&st13b_yure);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13B_ELEV, kUpKnock) != 0; });
    scpVib(kKnock);
    st13RumbleOff(&st13b_yure);
    // Stopped at 234, because playing on would run into the descent, which begins at 235.
    scpUntilPlus1([] { return scpAnimStop(ANIM_ST13B_ELEV, kLiftStop) != 0; });
    scpBoyOn();
    scpCutOut();
    // Cleared only after the ride, since actSt13bExitChk takes the flag as the sign that the boy
    // is still coming up.
    scpFlagOff(GFLAG_ST13A_ELEV_UP);
}

void actSt13bElev(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt13bElevMain);
}

void actSt13bElevMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverWait(gop, inter_lever_elev2);
}

void actSt13bElevSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt13bElevDown);
}

// The ride waits for its sound before it moves, and the stage change is requested once frame 450
// is reached and the rumble is off.
void actSt13bElevDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST13B_ELEV_MOVE);
    scpAdpcmPlayRequestFunc(ADPCM_ST13B_DOWN, &st13b_down, 0, 1, 1);
    scpUntil([] { return st13b_down != nullptr; });
    scpAnimPlay(ANIM_ST13B_ELEV, kLiftTop);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13B_ELEV, kDownKnock) != 0; });
    scpVib(kKnock);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13B_ELEV, kDownRumbleOn) != 0; });
    st13RumbleOn(&st13b_yure);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13B_ELEV, kDownRumbleOff) != 0; });
    st13RumbleOff(&st13b_yure);
    RequestStageChange(kExitDown, boyGObj, nullptr, 2.0f, 4.0f);
    scpBoyOn();
    scpCutOut();
}

void actSt13bExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt13bExitChk);
}

void actSt13bExitChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Being within 400 is not enough: during the ride up GFLAG_ST13A_ELEV_UP is still set, which
    // keeps the arriving boy from being sent straight back down.
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, 400.0f) && !gflagChk(GFLAG_ST13A_ELEV_UP); });
    RequestStageChange(kExitDown, boyGObj, nullptr, 2.0f, 4.0f);
}

// ---- the door -------------------------------------------------------------------------------

void actSt13bDoor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // An opened door is posed at its last frame and its lever is not listened to any more.
    if (gflagChk(GFLAG_ST13B_DOOR_UP)) {
        scpAnimPose(ANIM_ST13B_DOOR, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(ANIM_ST13B_DOOR, 0);
    scpMainJump(gop, actSt13bDoorMain);
}

void actSt13bDoorMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_13b);
}

void actSt13bDoorSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt13bDoorUp);
}

void actSt13bDoorUp(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    // Set before the door moves, so a restart of the stage shows it open. The control taken from
    // the boy returns after the animation is done, not after the stop sound, which is started 30
    // after the first.
    scpFlagOn(GFLAG_ST13B_DOOR_UP);
    _ACTWait(60);
    scpAnimPlay(ANIM_ST13B_DOOR, 0);
    scpSe(SE_ST13B_DOOR_UP, kDoorSe);
    _ACTWait(30);
    scpSe(SE_ST13B_DOOR_STOP, kDoorSe);
    waitAnimDone(ANIM_ST13B_DOOR);
    scpBoyOn();
    scpCutOut();
}

// ---- the stone girl, meeting again, the boss and its aftermath --------------------------------

void actSt13bStoneGirl(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Other stages that run this script leave here; the figure is looked up for this one layout
    // alone.
    if (stage_no != STAGE_13B4DEMO2) return;
    scpPlayMot(scpSearchGobj(LAYOUT_13B4DEMO2_STONE_GIRL), MOT_ST13B_STONE_GIRL);
    scpSetActive(LAYOUT_13B4DEMO2_STONE_GIRL, 1);
}

void actSt13bMeetAgain(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The pose is needed at each start; only the meeting itself depends on the flag.
    poseAfterOpening();
    if (!gflagChk(GFLAG_ST13B_MEET_AGAIN)) scpMainJump(gop, actSt13bMeetAgainChk);
}

void actSt13bMeetAgainChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return scpTriggerFloorAttr(boyGObj, kMeetFloor) != 0; });
    scpFlagOn(GFLAG_ST13B_MEET_AGAIN);
    // Paired with scpBoyOn at the end of actConte10a, so the boy stays off across the change of
    // process.
    scpBoyOff();
    scpVoice(ADPCM_ST13B_MEET);
    actCreateSubThread(actConte10a, IOS_PRI_GOBJPROC_2);
}

void actConte10a(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpPlayStart(boyGObj);
    scpAnimPlay(ANIM_ST13B_MEET, 0);
    link(ANIM_ST13B_MEET, ANIM_ST13B_MEET2);
    scpPlayMot(boyGObj, MOT_ST13B_BOY_MEET);
    SetCameraFlag_LwsCutBack();
    waitAnimDone(ANIM_ST13B_MEET2);
    // The stand motion is set before scpPlayEnd, so the scene's last motion is not left running
    // when control returns.
    scpPlayMot(boyGObj, kMotionStand);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
}

void actBossTest(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    poseAfterOpening();
}

// Needs the boy within 300 and the pad bit 0x8 in the same poll. Without a boy, w is null and the
// pad is not read.
int st13bBossReady(GObj* gop) {
    const ActWork* w = boyGObj ? actWork(boyGObj) : nullptr;
    return scpTriggerBall(gop, boyGObj, kBossRadius) && w && (w->Pad.trigger & kPadR1);
}

void actSt13bBoss(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    ScpCallCameraSetTarget(kBossCallTarget[0], kBossCallTarget[1], kBossCallTarget[2]);
    fightSoundProcessRequestPause();
    scpUntil([] { return fightSoundPlayChk() == 0; });
    // Three cases: before the introduction the trigger is watched; after it, but before the
    // aftermath, only the boss sound is requested; after both nothing is left to do.
    if (gflagChk(GFLAG_ST13B_BOSS)) {
        if (!gflagChk(GFLAG_ST13B_BOSS_AFTER)) scpAdpcmPlayRequestFunc(ADPCM_ST13B_BOSS, &boss, 1, 0, 1);
        return;
    }
    scpMainJump(gop, actSt13bBossChk);
}

void actSt13bBossChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return st13bBossReady(gop) != 0; });
    scpCutIn();
    scpFlagOn(GFLAG_ST13B_BOSS);
    scpBoyOff();
    scpAdpcmPlayRequestFunc(ADPCM_ST13B_BOSS_IN, &sd, 1, 0, 1);
    // The scene thread is created once the sound is there, so picture and sound do not drift apart
    // by the loading time.
    scpUntil([] { return sd != nullptr; });
    actCreateSubThread(actConte10b, IOS_PRI_GOBJPROC_2);
}

void actConte10b(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlayStart(boyGObj);
    scpAnimPlay(ANIM_ST13B_BOSS, 0);
    waitAnimDone(ANIM_ST13B_BOSS);
    scpPlayMot(boyGObj, kMotionStand);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
    // The waves start last, when the boy can move again and the cut has ended.
    CapsuleGhostBossStart();
}

void actSt13bBossAfter(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST13B_BOSS_AFTER)) {
        scpAnimPose(kHall + 14, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(kHall + 14, 0);
    scpMainJump(gop, actSt13bBossAfterChk);
}

void actSt13bBossAfterChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Polls until the boss waves report their end; the remaining enemies are then removed before
    // the cut starts, so none are active during the scene.
    scpUntil([] { return InqCapsuleGhostBossEnd() != 0; });
    scpKillEnemyAll();
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpFlagOn(GFLAG_ST13B_BOSS_AFTER);
    // Either slot may be empty: after a restart in mid-fight actSt13bBoss fills boss but not sd.
    // Each is set to null after closing, so the closed sound is not used or closed again.
    for (SoundData** s : {&sd, &boss}) {
        if (*s) soundDataClose(*s);
        *s = nullptr;
    }
    _ACTWait(120);
    scpVoice(ADPCM_ST13B_AFTER);
    actCreateSubThread(actConte10c, IOS_PRI_GOBJPROC_2);
}

void actConte10c(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(ANIM_ST13B_AFTER, 0);
    // Hall animation 14 runs along with the scene; actSt13bBossAfter poses it at its last frame on
    // later starts.
    scpAnimPlay(kHall + 14, 0);
    scpPlayMot(boyGObj, MOT_ST13B_BOY_AFTER);
    link(ANIM_ST13B_AFTER, ANIM_ST13B_AFTER2);
    SetCameraFlag_LwsCutBack();
    waitAnimDone(ANIM_ST13B_AFTER2);
    scpPlayMot(boyGObj, kMotionStand);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
}
