// The ending's scripts (end_demo.hpp): one start function per stage that tests its flags, sets
// up the stage's look and jumps to its ...Chk state, which sets the scene's flag and starts the
// scene as a side process; every scene follows its chain of stage animations, giving the boy and
// the figures their next motions at each link, and leaves by its exit.
#include "src/stage/end_demo.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/frontend/frontend_staffroll.hpp"
#include "src/motion/motion.hpp"
#include "src/render/bga.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

#include <iterator>

// Plays the ending as a relay of stages: no scene calls the next, each requests an exit, and the
// global flags tell later start functions how far the chain has come. Most scenes are EndStep
// tables walked by runScene; scene 7, the staff rolls and the beach arrival order their own steps
// because they place figures, share the stage with a staff roll or hand play back. GFLAG_END_DEMO
// opens the chain and the beach arrival clears it. The track in ed1 is requested in scene 1 and
// stays in use across the stage changes until the second staff roll fades it out.
SoundData *ed1, *sea;

namespace {

constexpr int kNone = -1;
constexpr int kCrown = 2;
constexpr int kTrackFadeEd1 = 80;
constexpr float kFadeIn = 6.0f;
constexpr int kMotionStand = 0;

// One step of a scene: chain `from` -> `to` (from kStart: play `to`; kOnly: no animation), wait,
// play (0: none) and hold what it names, then the boy's and a figure's next motions; a figure listed in
// `off` goes inactive, `on` makes the moved figure active.
constexpr int kStart = -1, kOnly = -2;
struct EndStep {
    int16_t from, to;
    int16_t wait = 0;
    // A row that writes {} here gets {0, 0}, not these defaults, so both 0 and kNone have to mean
    // "nothing to play". Animation 0 therefore cannot be started from this column.
    int16_t play[2] = {kNone, kNone};
    int16_t boy = kNone;
    // Row 0 stands for no figure, while motion 0 is a real motion; that is why the motion's empty
    // value is kNone.
    int16_t row = 0, mot = kNone;
    bool on = false;
    int16_t off = 0;
    int16_t holdLast = kNone;
};

void figureMotion(int row, int mot, bool on) {
    // Both parts are needed: a row without a motion changes nothing, and its `on` is ignored too.
    if (!row || mot < 0) return;
    scpPlayMot(scpSearchGobj(row), mot);
    // Activated only after the motion is set, so the figure does not become active still holding
    // its earlier motion.
    if (on) scpSetActive(row, 1);
}

// Blocks the calling process until the last row has been applied, but does not wait for the last
// animation to end; callers do that themselves. In kConte14_2 it plays 710 and gives the boy 444,
// waits for the link 710 to 711, which changes nothing else, then at 711 to 712 activates the
// figure with 797.
void runSteps(const EndStep* steps, int n) {
    for (int i = 0; i < n; i++) {
        const EndStep& s = steps[i];
        if (s.from == kStart) {
            scpAnimPlay(s.to, 0);
        } else if (s.from != kOnly) {
            const int a = s.from, b = s.to;
            // Polls until the link is made. Nothing here plays `to` itself, so the link call has
            // to be what brings it on.
            scpUntil([a, b] { return stage_ContinueAnimation(a, b) != 0; });
        }
        // The wait comes after the link and before everything else in the row, so it delays the
        // row's animations and motions and also the moment the next link is first polled.
        if (s.wait) _ACTWait(s.wait);
        for (int id : s.play)
            if (id > 0) scpAnimPlay(id, 0);
        if (s.holdLast >= 0) scpAnimPose(s.holdLast, SET_FRAME_LAST);
        // Switching off comes before the figure's motion and activation, with no wait between
        // them, so one row can swap figures: at 705 to 706 in scene 1, 13b3A goes inactive and
        // 13b3B starts 793 in the same pass.
        if (s.off) scpSetActive(s.off, 0);
        if (s.boy >= 0) scpPlayMot(boyGObj, s.boy);
        figureMotion(s.row, s.mot, s.on);
    }
}
// Takes the length from the array itself, so rows can be added or removed without keeping a count
// in step.
template <int N> void runSteps(const EndStep (&steps)[N]) {
    runSteps(steps, N);
}

// The common frame: cut-scene screen, the boy into the scene, the chain to the end of its last
// animation and a frame; with `playEnd` the boy out of the scene and the play screen.
template <int N> void runScene(const EndStep (&steps)[N], bool playEnd) {
    scpCutIn();
    scpPlayStart(boyGObj);
    runSteps(steps);
    // The last row must name a real animation in `to`; a kOnly row with kNone cannot close a table
    // used here. With a single row, as in kConte14_3, this waits for the animation that row has
    // just started.
    scpUntilAnimDone(steps[N - 1].to);
    // Scenes passing false leave with the cut-scene screen still up and the boy still in the
    // scene; actConte14_2 is the one that passes true.
    if (playEnd) {
        scpPlayEnd(boyGObj);
        scpCutOut();
    }
}

void leave(int exit, bool girl) {
    // A null girl means the exit is requested for the boy alone, as scenes 1 to 3 do; from scene 4
    // to the first staff roll she is passed as well.
    RequestStageChange(exit, boyGObj, girl ? girlGObj : nullptr, kEndFade, kEndFade);
}

void crown() {
    if (boyGObj) SelectBoyCrown(boyGObj, kCrown);
}

// Turns an object towards a world point by handing over the vector from its root to that point,
// not normalised. With a root at scene 7's boy position (-4757, -660, 2646) and the point (-4743,
// -661, 2503), the vector is (14, -1, -143). A null object is ignored.
void face(GObj* gop, const float* at) {
    if (!gop) return;
    alignas(16) float p[4];
    GetRootPosition(gop, p);
    float d[4] = {at[0] - p[0], at[1] - p[1], at[2] - p[2], 0.0f};
    scpPlayMotDir(gop, d);
}

// A start function's frame: initialised, a frame; nothing when the scene is not due.
bool due(GObj* gop, bool dueNow) {
    // Runs even when the scene is not due, so the object is initialised either way. The caller's
    // flag test is an argument and has already been evaluated by now. Callers passing true want
    // only this call and drop the result.
    scpInit(gop);
    return dueNow;
}

void startScene(GObjFunc scene) {
    // The scene runs in a process of its own, so the Chk state carries on at once and may start a
    // second one beside it.
    actCreateSubThread(scene, IOS_PRI_GOBJPROC_2);
}

// clang-format off
const EndStep kConte14_1[] = {
    {kStart, 700, 0, {}, kNone, kEndFigure13b3A, 788, true},
    {700, 701, 0, {}, kNone, kEndFigure13b3A, 789},
    {701, 702, 0, {46, kNone}},
    {702, 703, 0, {}, kNone, kEndFigure13b3A, 790},
    {703, 704, 0, {}, kNone, kEndFigure13b3A, 791},
    {704, 705, 0, {}, kNone, kEndFigure13b3A, 792},
    {705, 706, 0, {}, kNone, kEndFigure13b3B, 793, true, kEndFigure13b3A},
    {706, 707, 0, {}, kNone, kEndFigure13b3B, 794},
    {707, 708, 0, {}, kNone, kEndFigure13b3B, 795},
    {708, 709, 0, {}, kNone, kEndFigure13b3B, 796},
};
const EndStep kConte14_2[] = {
    {kStart, 710, 0, {}, 444},
    {710, 711},
    {711, 712, 0, {}, kNone, kEndFigure25a, 797, true},
    {712, 713, 0, {}, 445, kEndFigure25a, 798},
    {713, 714, 0, {}, 446, kEndFigure25a, 799},
    {714, 715, 0, {}, 447, kEndFigure25a, 800},
    {715, 716, 0, {}, 448, kEndFigure25a, 801},
};
const EndStep kConte14_3[] = {{kStart, 717}};
const EndStep kConte14_4[] = {{kStart, 718}};
const EndStep kConte14_5[] = {{kStart, 719}};
// 724 is the animation look13b3 holds at its first frame during set-up; here it starts moving
// together with 722.
const EndStep kConte14_6[] = {
    {kStart, 722, 0, {724, kNone}, 449, kEndFigure13b3B, 802, true},
    {722, 723, 0, {}, 450, kEndFigure13b3B, 803},
};
const EndStep kConte14_8[] = {{kStart, 720, 0, {37, kNone}}, {720, 721}};
const EndStep kConte14_10[] = {
    {kStart, 726, 0, {38, kNone}, 452, kEndFigure24b, 805, true},
    {726, 727, 0, {39, kNone}, 453, kEndFigure24b, 806},
    {727, 728, 0, {40, kNone}, 454, kEndFigure24b, 807},
    {728, 729, 0, {41, kNone}, 455, kEndFigure24b, 808},
    {729, 730, 0, {42, kNone}, 456, kEndFigure24b, 809},
    {730, 731, 0, {43, 47}, 457},
    {731, 732, 0, {44, 48}, 458},
};
const EndStep kConte14_11[] = {{kStart, 733}};
const EndStep kConte14_12[] = {{kStart, 734}, {734, 735}};
const EndStep kConte14_13[] = {{kStart, 736, 0, {}, 459}, {736, 737, 0, {}, 459}};
// The kOnly row acts while 486 is playing: 130 after that link it starts 27, and only then is the
// link 486 to 487 polled.
const EndStep kStaff1Demo[] = {
    {kStart, 482},
    {482, 483, 0, {21, kNone}, 289},
    {483, 485},
    {485, 486, 0, {}, 290},
    {kOnly, kNone, 130, {27, kNone}},
    {486, 487},
    {487, 488, 0, {}, 291},
    {488, 489, 0, {}, 292},
    {489, 490, 0, {}, 293},
    {490, 491, 0, {}, 294},
    {491, 492, 0, {}, 295},
    {492, 494, 0, {}, 297},
};
// Opens with a link instead of kStart because actStaff2Demo has already played 513; without that
// call the first row would have nothing to continue from. The object needs no `on`, having been
// activated there with motion 651.
const EndStep kStaff2Demo[] = {
    {513, 515, 0, {}, 311},
    {515, 516, 0, {}, 312},
    {516, 524, 0, {}, kNone, kEndObjectStaff2, 704, false, 0, 55},
    {524, 525, 0, {}, kNone, kEndObjectStaff2, 705},
    {525, 526, 0, {}, 319, kEndObjectStaff2, 706},
    {526, 527, 0, {}, 320, kEndObjectStaff2, 707},
    {527, 529, 0, {}, 321, kEndObjectStaff2, 708},
};
const EndStep kConte14_14[] = {
    {kStart, 742, 0, {}, 464},
    {742, 743, 0, {}, 465},
    {743, 744, 0, {}, 466},
    {744, 745, 0, {}, 467},
    {745, 746, 0, {}, 468},
    {746, 747, 0, {}, 469, kEndFigureBeach, 811, true},
};
const EndStep kSt27aEndDemo[] = {
    {kStart, 748, 0, {}, 470, kEndFigureBeach, 812, true},
    {748, 749, 0, {}, 471, kEndFigureBeach, 813},
    {749, 750, 0, {}, 472, kEndFigureBeach, 814},
};
const ScpTimelineRow kConte14_10Cues[] = {{1, scpJimakuBegin}, {1320, nullptr, 112, -1}};
// clang-format on
constexpr int kConte14_10JimakuEnd = 1500;

// Scene 7's places: the boy, the object he is fixed to and the point both face.
constexpr float kConte14_7Boy[3] = {-4757.0f, -660.0f, 2646.0f},
                kConte14_7Obj[3] = {-4757.0f, -664.0f, 2646.0f},
                kConte14_7Look[3] = {-4743.0f, -661.0f, 2503.0f};
// The node of the object the boy is fixed to, and the second argument for animation 138, which is
// 0 in the other scpAnimPlay calls here.
constexpr int kConte14_7Node = 44, kAnim138From = 471;
// The second staff roll's object: its place and the point it faces; the beach's look and
// call-camera target.
constexpr float kStaff2Obj[3] = {-7.0f, -5725.0f, 18.0f}, kStaff2Look[3] = {-800.0f, 0.0f, -1000.0f};
constexpr float kBeachLook[3] = {17430.0f, 3.0f, -4384.0f}, kBeachCamera[3] = {7046.0f, -77.0f, 1678.0f};

void posesFirst(std::initializer_list<int> ids) {
    for (int id : ids) scpAnimPose(id, SET_FRAME_FIRST);
}
void posesLast(std::initializer_list<int> ids) {
    for (int id : ids) scpAnimPose(id, SET_FRAME_LAST);
}

// Shared by scenes 1 and 6, which both take place in stage 47, so the stage's props start from the
// same poses on both visits.
void look13b3() {
    posesFirst({724, 21});
    posesLast({30});
}

} // namespace

// Picks which of stage 47's two scenes is due, or 0 for neither. On the first visit END_DEMO is on
// and 01 off, giving 1; once scene 1 has set 01 the result is 0 until scene 5 sets 05, which gives
// 6. Scene 1 is tested first and wins if both would match.
int endDemo13b3Scene() {
    if (gflagChk(GFLAG_END_DEMO) && !gflagChk(GFLAG_END_DEMO_01)) return 1;
    if (gflagChk(GFLAG_END_DEMO_05) && !gflagChk(GFLAG_END_DEMO_06)) return 6;
    return 0;
}

// ---- 1: stage 47 ------------------------------------------------------------------------------

void actEndDemo01(GObj* gop) {
    SCP_PROCESS(gop);
    if (!due(gop, endDemo13b3Scene() == 1)) return;
    // Goes to opaque black before the props are posed; the picture returns with the fade-in of the
    // Chk state.
    scpFadeOut(0, 0, 0, 255);
    look13b3();
    scpMainJump(gop, actEndDemo01Chk);
}

void actEndDemo01Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (scpAdpcmPlayRequestFunc(kEndTrackEd1, &ed1, 0, 1, 1))
        while (!ed1 && scpAdpcmPlayRequestNum()) _ACTWait(1);
    scpFadeIn(kFadeIn);
    // Set before the scene starts: with 01 on, endDemo13b3Scene no longer answers 1 when stage 47
    // is entered again.
    for (int f : {GFLAG_OP_DEMO, GFLAG_OP_DEMO02, GFLAG_OP_DEMO03, GFLAG_END_DEMO_01}) scpFlagOn(f);
    startScene(actConte14_1);
}

void actConte14_1(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_1, false);
    leave(2, false);
}

// ---- 2: stage 55 ------------------------------------------------------------------------------

void actEndDemo02(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    scpLinkBGAtoLayoutedTarget(kEndFigure25a, 443);
    posesFirst({711});
    posesLast({445, 446, 447, 448, 449});
    crown();
    scpMainJump(gop, actEndDemo02Chk);
}

void actEndDemo02Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_02);
    startScene(actConte14_2);
}

void actConte14_2(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_2, true);
    leave(3, false);
}

// ---- 3 to 5: stages 48, 54, 53 ------------------------------------------------------------------

void actEndDemo03(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    scpMainJump(gop, actEndDemo03Chk);
}
void actEndDemo03Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_03);
    startScene(actConte14_3);
}
void actConte14_3(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_3, false);
    leave(2, false);
}

void actEndDemo04(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    scpMainJump(gop, actEndDemo04Chk);
}
void actEndDemo04Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_04);
    startScene(actConte14_4);
}
void actConte14_4(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_4, false);
    leave(5, true);
}

void actEndDemo05(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    scpMainJump(gop, actEndDemo05Chk);
}
void actEndDemo05Chk(GObj* gop) {
    SCP_PROCESS(gop);
    // Besides marking this scene, 05 is what makes scene 6 due on the return to stage 47.
    scpFlagOn(GFLAG_END_DEMO_05);
    startScene(actConte14_5);
}
void actConte14_5(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_5, false);
    leave(6, true);
}

// ---- 6: stage 47 again ------------------------------------------------------------------------

void actEndDemo06(GObj* gop) {
    SCP_PROCESS(gop);
    if (!due(gop, endDemo13b3Scene() == 6)) return;
    look13b3();
    crown();
    scpMainJump(gop, actEndDemo06Chk);
}
void actEndDemo06Chk(GObj* gop) {
    SCP_PROCESS(gop);
    startScene(actConte14_6);
}
void actConte14_6(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_6, false);
    leave(3, true);
}

// ---- 7: stage 44 ------------------------------------------------------------------------------

void actEndDemo07(GObj* gop) {
    SCP_PROCESS(gop);
    if (!due(gop, !gflagChk(GFLAG_END_DEMO_07))) return;
    crown();
    scpMainJump(gop, actEndDemo07Chk);
}
void actEndDemo07Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_07);
    startScene(actConte14_7);
}
// Written out instead of using a table because the boy must be placed, turned and fixed to an
// object in a set order.
void actConte14_7(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpAnimPlay(725, 0);
    scpAnimPlay(138, kAnim138From);
    _ACTWait(1);
    GObj* obj = scpSearchGobj(kEndObject13a2);
    if (boyGObj) scpPlayPosSet(boyGObj, kConte14_7Boy[0], kConte14_7Boy[1], kConte14_7Boy[2]);
    if (obj) scpPlayPosSet(obj, kConte14_7Obj[0], kConte14_7Obj[1], kConte14_7Obj[2]);
    // Lets a frame pass between placing and turning, since face() measures from the root position
    // and needs the one that belongs to the new place.
    _ACTWait(1);
    face(boyGObj, kConte14_7Look);
    face(obj, kConte14_7Look);
    // Comes after both have been placed and turned, and needs both to exist; without the object
    // the boy simply gets no motion here.
    if (boyGObj && obj) scpPlayMotNode(boyGObj, 451, obj, kConte14_7Node);
    figureMotion(kEndObject13a2, 804, true);
    // Only 725 decides when the scene ends; 138 is not waited for.
    scpUntilAnimDone(725);
    leave(6, true);
}

// ---- 8: stage 50 ------------------------------------------------------------------------------

void actEndDemo08(GObj* gop) {
    SCP_PROCESS(gop);
    if (!due(gop, !gflagChk(GFLAG_END_DEMO_08))) return;
    scpMainJump(gop, actEndDemo08Chk);
}
void actEndDemo08Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_08);
    startScene(actConte14_8);
}
void actConte14_8(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_8, false);
    leave(2, true);
}

// ---- 9: stage 36 ------------------------------------------------------------------------------

void actEndDemo10(GObj* gop) {
    SCP_PROCESS(gop);
    if (!due(gop, !gflagChk(GFLAG_END_DEMO_10))) return;
    crown();
    scpMainJump(gop, actEndDemo10Chk);
}
void actEndDemo10Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_10);
    startScene(actConte14_10);
    // The subtitles keep their own clock beside the scene. The exit depends on the animation chain
    // alone, so a change in the length of 726 to 732 also means checking the cue times.
    startScene(actConte14_10_Jimaku);
}
void actConte14_10(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_10, false);
    leave(3, true);
}
void actConte14_10_Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kConte14_10Cues, int(std::size(kConte14_10Cues)), kConte14_10JimakuEnd);
}

// ---- 10 to 12: stages 56, 49, 57 ----------------------------------------------------------------

void actEndDemo11(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    crown();
    scpMainJump(gop, actEndDemo11Chk);
}
void actEndDemo11Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_11);
    startScene(actConte14_11);
}
void actConte14_11(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_11, false);
    leave(2, true);
}

void actEndDemo12(GObj* gop) {
    SCP_PROCESS(gop);
    // Requires scene 11 to have been started, so entering this stage earlier does no more than
    // initialise the object, and scene 12 does not start again once its flag is set.
    if (!due(gop, gflagChk(GFLAG_END_DEMO_11) && !gflagChk(GFLAG_END_DEMO_12))) return;
    scpMainJump(gop, actEndDemo12Chk);
}
void actEndDemo12Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_12);
    startScene(actConte14_12);
}
void actConte14_12(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_12, false);
    leave(4, true);
}

void actEndDemo13(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    crown();
    scpMainJump(gop, actEndDemo13Chk);
}
void actEndDemo13Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_13);
    startScene(actConte14_13);
}
void actConte14_13(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kConte14_13, false);
    // Takes the boy out of the scene but leaves the cut-scene screen up, which is why this is not
    // runScene with playEnd.
    scpPlayEnd(boyGObj);
    leave(6, true);
}

// ---- 13, 14: the staff rolls, stages 59 and 60 ----------------------------------------------------

void actStaff1(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    posesFirst({25, 21, 28, 29, 31, 33});
    scpMainJump(gop, actStaff1Chk);
}
void actStaff1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    startScene(actStaff1Demo);
}
void actStaff1Demo(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpBoyOff();
    // Started before the steps so that the roll runs beside the animations. The stage is left when
    // 494 ends, whether or not the roll has finished; the second staff stage waits for that.
    staffRollStart(255, 1.0f);
    runSteps(kStaff1Demo);
    // Must match the last `to` of kStaff1Demo, since runSteps does not report it; the 529 and 747
    // waits depend on their tables in the same way.
    scpUntilAnimDone(494);
    leave(1, true);
}

void actStaff2(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    posesFirst({53, 58});
    scpMainJump(gop, actStaff2Chk);
}
void actStaff2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    startScene(actStaff2Demo);
    startScene(actStaff2RollChk);
}
// Requests no exit: when the chain ends it just stops, and actStaff2RollChk, running beside it,
// decides when the stage is left.
void actStaff2Demo(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpBoyOff();
    scpAnimPlay(513, 0);
    if (GObj* obj = scpSearchGobj(kEndObjectStaff2)) {
        scpPlayPosSet(obj, kStaff2Obj[0], kStaff2Obj[1], kStaff2Obj[2]);
        face(obj, kStaff2Look);
    }
    figureMotion(kEndObjectStaff2, 651, true);
    scpPlayMot(boyGObj, 309);
    runSteps(kStaff2Demo);
    scpUntilAnimDone(529);
}
void actStaff2RollChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The second staff stage starts no roll of its own, so this waits on the one begun in
    // actStaff1Demo. If the flag is already 0, the stage is left at once.
    scpUntil([] { return staffRollStartFlag == 0; });
    // Ends the track requested in scene 1; ed1 is null if it never arrived.
    if (ed1) scpAdpcmFadeClose(ed1, kTrackFadeEd1);
    leave(1, false);
}

// ---- 15, 16: the beach, stage 39 ----------------------------------------------------------------

void actEndDemo14(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    scpFadeOut(255, 255, 255, 255);
    ScpCallCameraSetTarget(kBeachCamera[0], kBeachCamera[1], kBeachCamera[2]);
    // Unlike ed1 in scene 1 the result is not awaited, so the beach scene starts whether or not
    // the sound is ready.
    scpAdpcmPlayRequestFunc(kEndTrackSea, &sea, 1, 0, 1);
    crown();
    scpMainJump(gop, actEndDemo14Chk);
}
void actEndDemo14Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_END_DEMO_14);
    startScene(actConte14_14);
}
// Has no exit, because play continues on the beach afterwards. The fade-in comes after the
// cut-scene screen and the boy's entry, so the white set by the start function covers those steps.
void actConte14_14(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpPlayStart(boyGObj);
    scpFadeIn(kFadeIn);
    runSteps(kConte14_14);
    scpUntilAnimDone(747);
    // The boy is put into the standing motion and turned before he leaves the scene, so that play
    // resumes from a settled pose.
    scpPlayMot(boyGObj, kMotionStand);
    face(boyGObj, kBeachLook);
    scpPlayEnd(boyGObj);
    // Counterpart of the scpBoyOff calls in scene 7 and both staff rolls, none of which undo it
    // themselves.
    scpBoyOn();
    scpCutOut();
    // Closes the ending: with END_DEMO off, endDemo13b3Scene can no longer answer 1.
    scpFlagOff(GFLAG_END_DEMO);
}

void actSt27aEnd(GObj* gop) {
    SCP_PROCESS(gop);
    if (!due(gop, !gflagChk(GFLAG_ST27A_END))) return;
    scpMainJump(gop, actSt27aEndChk);
}
void actSt27aEndChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The flag is set only after the boy has reached this floor, so leaving the stage before that
    // keeps the final scene available.
    scpUntil([] { return scpTriggerFloorAttr(boyGObj, kEndBeachFloor) != 0; });
    scpFlagOn(GFLAG_ST27A_END);
    startScene(actSt27aEndDemo);
}
void actSt27aEndDemo(GObj* gop) {
    SCP_PROCESS(gop);
    runScene(kSt27aEndDemo, false);
    leave(1, true);
}

// ---- 17: the END logo, stage 61 -----------------------------------------------------------------

void actEndLogo(GObj* gop) {
    SCP_PROCESS(gop);
    due(gop, true);
    scpMainJump(gop, actEndLogoChk);
}
void actEndLogoChk(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(kEndLogoWait);
    leave(1, false);
}
