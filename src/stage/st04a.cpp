// The castle gate (st04a). First visit: the queen's scene, skippable, and the eight torch stands
// that light the hall once all stand on their spots. Second visit: the gate opening (skippable),
// the girl sitting down after running hand in hand, the bridge run and the boy's fall. The inner
// gates of the two cut-scene stages send the pair on into the crest stages.
#include "src/stage/st04a.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/motion/wind.hpp"
#include "src/object/object.hpp"
#include "src/render/bga.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/tex_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/skip_scene.hpp"

#include <cstdio>
#include <iterator>

// Plays the castle gate's scenes and the triggers that lead to them. An entry method restores the
// finished state from the game flags or jumps to a check that waits for a trigger, and the check
// starts the scene. Two scenes run through scpSkipScene, with hooks that put the stage in its end
// state when skipped; the bridge run and the fall run as sub-threads. Streams for those two are
// made ready ahead, so the bridge must come before the fall: its last flag releases the fall's
// check. The scenes share the end mark, stream slots and vibration ids held here.
int32_t st04aDemoEnd;
// Slots filled by stream requests, null until the stream is open. They are global because one
// thread may queue a stream and another play it, as with gate2 and gate3.
SoundData *gate1st, *gate1, *gate2, *gate3, *torch;
// Ids of the running vibrations; 0 means that none is held.
uint32_t gate_yure_low, yure1;
uint8_t gate_yure_low_vol, vol1;

namespace {

constexpr int kPadLow = 9, kPadFace = 15, kPadGate = 10;
constexpr int kKindBarrel = 19;
constexpr int kWayAfterGate = 2;
constexpr int kMotionOrientBridge = 270;
// The girl reaches the ready floor to load the bridge scene's streams, and the other floor to
// start it.
constexpr uint32_t kFloorBridgeReady = 0x2000000u, kFloorBridge = 0x1000000u;
constexpr int kExitCliff = 3, kExitL1 = 4;
constexpr float kFade = 16.0f;

// clang-format off
const ScpTimelineRow kConte06Cues[] = {
    {1, scpJimakuBegin},
    {250, nullptr, 25, -1}, {1400, nullptr, 26, 60}, {2380, nullptr, 31, -1}, {2861, nullptr, 34, 150},
    {3160, nullptr, 35, -1}, {3460, nullptr, 36, -1}, {3760, nullptr, 37, -1}, {4180, nullptr, 38, -1},
    {4800, nullptr, 43, -1}, {5576, nullptr, 27, -1}, {6080, nullptr, 29, -1}, {6740, nullptr, 48, -1},
    {6980, nullptr, 49, -1},
};
const ScpTimelineRow kConte09Cues[] = {{1, scpJimakuBegin}, {2161, nullptr, 88, -1}, {2550, nullptr, 86, -1}};
const ScpTimelineRow kConte09_3Cues[] = {{1, scpJimakuBegin}, {2530, nullptr, 91, 300}};
// clang-format on

// The end positions of the skipped scenes (world).
constexpr float kGateBoy[3] = {1.6357f, -72.3641f, -1233.2648f},
                kGateGirl[3] = {7.6610f, -88.9936f, -1293.0424f};
constexpr float kOpenBoy[3] = {29.9122f, -71.9823f, -118.1168f},
                kOpenGirl[3] = {-49.4417f, -76.7141f, -142.2732f};
// The look entries are points to turn towards, not directions; face() subtracts the actor's
// position from them.
constexpr float kBridgeGirl[3] = {-14.0f, 238.0f, 4843.0f}, kBridgeGirlLook[3] = {0.0f, 0.0f, 6000.0f},
                kBridgeBoyLook[3] = {-5000.0f, 0.0f, 5300.0f};

// The right inner gate's order: the first set flag's exit wins.
struct GateRExit {
    int flag, exit;
};
// The order is the priority: with both the CREST01 and the SOLAR flag set, exit 5 is taken and not
// 8.
constexpr GateRExit kGateRExits[] = {
    {GFLAG_ST04R_CREST01_LAST, 5}, {GFLAG_ST04R_CREST02_LAST, 6}, {GFLAG_ST04R_CREST02_LAST_URA, 9},
    {GFLAG_ST04R_CREST03_LAST, 7}, {GFLAG_ST05E_SOLAR_LAST, 8},
};

// A stream queued into its slot, then until it is open or the request is gone (a stream that
// cannot be had leaves the slot empty and the scene goes on).
void voiceToSlot(int id, SoundData** slot, int play) {
    // A refused request returns without waiting, so callers must allow for an empty slot.
    if (!scpAdpcmPlayRequestFunc(id, slot, 1, 1, play)) return;
    while (!*slot && scpAdpcmPlayRequestNum()) _ACTWait(1);
}

// The streamed motion prepared; while it loads, a line each frame.
void standbyStream(const char* file) {
    // When the standby call fails there is nothing to wait for, and the scene carries on without
    // this wait.
    if (!StandbyStreamMotion(file)) return;
    for (int n = 0; !CheckReadyStreamMotion(); n++) {
        std::printf("Now waiting for standby stream motion system... %d\n", n);
        _ACTWait(1);
    }
}

// Enters the actors that exist and then starts the stream once for them together, so an actor has
// to be active and findable before this call. Null entries are skipped.
void enterStream(std::initializer_list<GObj*> actors) {
    for (GObj* g : actors)
        if (g) EntryStreamMotion(g);
    PlayStreamMotion();
}

// Chain a -> b: until a has ended and b has started.
void chainRun(int from, int to) {
    // Needs consecutive animation ids. For 536 to 539 it waits on 536-537, 537-538 and 538-539,
    // and returns when 539 has started, not when it has ended; the next run therefore begins from
    // 539.
    for (int a = from; a < to; a++) scpUntilAnimChain(a, a + 1);
}
void untilAt(int id, int frame) {
    scpUntilPlus1([id, frame] { return scpAnimAt(id, frame); });
}

void face(GObj* gop, const float* at) {
    if (!gop) return;
    alignas(16) float p[4], d[4];
    GetRootPosition(gop, p);
    // The direction is the target minus the root position, height included. A root at (-14, 238,
    // 4843) looking at (0, 0, 6000) gives (14, -238, 1157).
    for (int i = 0; i < 3; i++) d[i] = at[i] - p[i];
    d[3] = 0.0f;
    scpPlayMotDir(gop, d);
}
void faceEachOther() {
    if (!boyGObj || !girlGObj) return;
    // Both positions are taken before either actor is turned, so the two directions come from the
    // same moment.
    alignas(16) float b[4], g[4];
    GetRootPosition(boyGObj, b);
    GetRootPosition(girlGObj, g);
    face(boyGObj, g);
    face(girlGObj, b);
}

void lightTorches() {
    // Lit by consecutive rows and counted by kSt04aTorches, which is a separate count from the
    // stands'.
    for (int i = 0; i < kSt04aTorches; i++) scpTorchLightOn(kSt04aTorchRow + i);
}

// Start hook of the queen's scene. She is made active before the search and the stream entry, and
// the fade lifts the black set by actSt04aGate.
void gateStarted() {
    scpAnimPlay(kAnimSt04aGate, 0);
    scpSetActive(kSt04aQueenRow, 1);
    enterStream({boyGObj, girlGObj, scpSearchGobj(kSt04aQueenRow)});
    scpFadeIn(6);
}

// Skip hook: brings about what the scene would have left, with the gate and the last cut at their
// final frames, both face animations off, the queen gone and the scissor off, then places the
// pair.
void gateSkipped() {
    scpAnimPose(kAnimSt04aGate, SET_FRAME_LAST);
    scpAnimPlay(kAnimConte06Last, SET_FRAME_LAST);
    scpAnimOff(kAnimSt04aQueenFace);
    scpAnimOff(kAnimSt04aQueenFace2);
    scpSetActive(kSt04aQueenRow, 0);
    reg_SetScissorSw(0);
    scpSkipScenePlace(boyGObj, kGateBoy);
    scpSkipScenePlace(girlGObj, kGateGirl);
}

// Skip hook of the gate opening. It shows the barrels again and sets the open flag, which
// actConte09 does near its own end, so both ways out leave the same flag for the girl's sitting
// check.
void gateOpenSkipped() {
    scpAnimPlay(kAnimConte09Last, SET_FRAME_LAST);
    for (int id : {kAnimSt04aGate3, kAnimSt04aGate2, kAnimSt04aGate4, kAnimSt04aGateOpen})
        scpAnimPose(id, SET_FRAME_LAST);
    scpDispOnAllWithKind(kKindBarrel);
    scpFlagOn(GFLAG_ST04A_GATEOPEN);
    scpSkipScenePlace(boyGObj, kOpenBoy);
    scpSkipScenePlace(girlGObj, kOpenGirl);
}

void runJimaku(GObj* gop, const St04aJimaku& j) {
    scpTimeline(gop, j.rows, j.nbRows, j.endTick);
}

void vibrate(uint32_t* id, uint8_t* vol, int pattern, uint8_t volume) {
    *id = scpVib(pattern);
    *vol = volume;
    // The volume is set just for a vibration that started; an id of 0 is left alone.
    if (*id) iosPadActVolumeSet(*id, *vol);
}
// Clears the id after stopping, so a second stop does nothing.
void vibStop(uint32_t* id) {
    if (*id) iosPadActStop(*id);
    *id = 0;
}

} // namespace

// The end tick lies past the last cue in each of the three tables: 6980 before 7300, 2550 before
// 2700 and 2530 before 3000.
const St04aJimaku kSt04aConte06Jimaku = {kConte06Cues, int(std::size(kConte06Cues)), 7300};
const St04aJimaku kSt04aConte09Jimaku = {kConte09Cues, int(std::size(kConte09Cues)), 2700};
const St04aJimaku kSt04aConte09_3Jimaku = {kConte09_3Cues, int(std::size(kConte09_3Cues)), 3000};

// clang-format off
const St04aScroll kSt04aScrolls[ST04A_SCROLLS] = {
//   texture                uofst vofst    uspd   vspd      ulmt  vlmt
    {"face_sadow_sd",       0,    0,       0.25f, 0.0625f,  0.99f, 0.99f},
    {"face_sadow_sd_00",    0,    0,       0.25f, 0.0625f,  0.1f,  0.1f},
    {"face_sadow_sd",       0,    0,       0.25f, 0.0625f,  0.8f,  0.8f},
    {"face_sadow_sd_00",    0,    0,       0.25f, 0.0625f,  0.45f, 0.45f},
    {"bridge_shadow",       0,    -0.33f,  0,     -0.0004f,  0,    -0.42f},
    {"bridge_shadow_hiro",  0,    -0.185f, 0,     -0.00025f, 0,    -0.22f},
    {"bridge_shadow_hiro",  0,    -0.24f,  0,     -0.00029f, 0,    -0.35f},
    {"bridge_shadow",       0,    -0.45f,  0,     -0.0004f,  0,    -0.7f},
    {"bridge_shadow_hand",  0,    -0.35f,  0,     -0.0062f,  0,    -0.9f},
    {"bridge_shadow_hiro",  0,    -0.5f,   0,     -0.001f,   0,    -0.61f},
    {"bridge_shadow_face",  0,    -0.3f,   0,     -0.002f,   0,    -0.9f},
};
// clang-format on

void st04aScroll(int which) {
    // The ST04A_SCROLL_ value is used directly as the row index with no range check, so the
    // table's order has to follow those values.
    const St04aScroll& s = kSt04aScrolls[which];
    tex_SetUVScroll(s.tex, s.uofst, s.vofst, s.uspd, s.vspd, s.ulmt, s.vlmt, 1.0f);
}

// Turns a torch dummy's row label into its stand number. The first dummy gives 0 and the last
// kSt04aStands - 1; a label outside that range gives -1, on which the caller stops.
int st04aTorchIndex(int label) {
    const int i = label - kSt04aTorchDummyRow;
    return i >= 0 && i < kSt04aStands ? i : -1;
}

// Kind 1 gives the sword's fall, 4 and 5 the stick's. Other kinds give 0, which the fall scene
// takes as no animation to play.
int st04aFallAnim(int weaponKind) {
    return weaponKind == 1                      ? kAnimSt04aFallSword
           : weaponKind == 4 || weaponKind == 5 ? kAnimSt04aFallStick
                                                : 0;
}

// Gives the exit of the first set flag in table order, or 0 when none is set: CREST02_LAST
// together with SOLAR_LAST gives 6.
int st04aGateRExit() {
    for (const GateRExit& e : kGateRExits)
        if (gflagChk(e.flag)) return e.exit;
    return 0;
}

// ---- the first visit: the queen ----------------------------------------------------------------

void actSt04aGate(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpSetActive(kSt04aQueenRow, 0);
    // After the first visit the gate is posed at its last frame and no check is started, so the
    // scene cannot play again.
    if (gflagChk(GFLAG_ST04A_GATE)) {
        scpAnimPose(kAnimSt04aGate, SET_FRAME_LAST);
        scpAnimPose(kAnimSt04aGate2, SET_FRAME_FIRST);
        return;
    }
    // Black stays up until gateStarted fades the picture in at the start of the scene.
    scpFadeOut(0, 0, 0, 255);
    scpAnimPose(kAnimSt04aGate, SET_FRAME_FIRST);
    scpAnimPose(kAnimSt04aGate2, SET_FRAME_FIRST);
    scpMainJump(gop, actSt04aGateChk);
}

void actSt04aGateChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kSt04aGateRadius); });
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpPlayMot(boyGObj, MOT_BOY_STAND);
    // The motion and the voice are both loaded before the scene starts, so that they can begin
    // together with its first cut.
    standbyStream("object/sdf/demo/conte06/d6.smb");
    SetWindManager(0, 0, 0, 0, 0, -1, 5, 0);
    scpPlayStart(girlGObj);
    // Turned off again by actSt04aConte06 part of the way through, or by gateSkipped if the scene
    // is cut short.
    reg_SetScissorSw(1);
    SetStaticBlur(0);
    voiceToSlot(kSt04aTrackGate1st, &gate1st, 1);
    // Set before the scene plays, so skipping it still counts as having seen it.
    scpFlagOn(GFLAG_ST04A_GATE);
    _ACTWait(1);
    // Passes the scene, its subtitles, the voice slot and the start and skip hooks. What follows
    // puts the pair back into play and is shared by both endings.
    scpSkipScene(gop, &st04aDemoEnd,
                 {actSt04aConte06, actSt04aConte06Jimaku, &gate1st, gateStarted, gateSkipped});
    scpPlayMot(boyGObj, MOT_BOY_STAND);
    scpPlayMot(girlGObj, MOT_GIRL_STAND);
    faceEachOther();
    scpPlayEnd(boyGObj);
    scpPlayEnd(girlGObj);
    _ACTWait(1);
    // Sent after both actors have left scripted play and a frame has passed; the hand connection
    // is asked for by message, not set directly.
    iosOmSendMail(girlGObj, uint32_t(INTR_HAND_CONNECT), boyGObj);
    scpBoyOn();
    ReinitWindManager();
    scpCutOut();
    SetStaticBlur(1);
}

void actSt04aConte06(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(kAnimConte06First, 0);
    chainRun(536, 539);
    // The wait counts from the start of 539, so the vibration begins inside that cut. It lasts
    // until 546 has started.
    _ACTWait(240);
    vibrate(&gate_yure_low, &gate_yure_low_vol, kPadLow, 64);
    chainRun(539, 541);
    reg_SetScissorSw(0);
    chainRun(541, 544);
    scpAnimPlay(kAnimSt04aQueenFace, 0);
    scpVib(kPadFace);
    st04aScroll(ST04A_SCROLL_FACE1);
    st04aScroll(ST04A_SCROLL_FACE1_00);
    chainRun(544, 546);
    vibStop(&gate_yure_low);
    // At frame 150 of this cut the face shadow's scroll is swapped for the second pair of
    // settings.
    untilAt(546, 150);
    st04aScroll(ST04A_SCROLL_FACE2);
    st04aScroll(ST04A_SCROLL_FACE2_00);
    chainRun(546, 556);
    _ACTWait(120);
    scpAnimPlay(kAnimSt04aQueenFace2, 0);
    scpVib(kPadFace);
    scpUntilAnimChain(556, 557);
    scpSetActive(kSt04aQueenRow, 0);
    chainRun(557, kAnimConte06Last);
    SetCameraFlag_LwsCutBack();
    scpUntilAnimDone(kAnimConte06Last);
    // Marks the scene as played to its end, through the same variable whose address scpSkipScene
    // was given.
    st04aDemoEnd = 1;
    _ACTWait(0);
}

void actSt04aConte06Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt04aConte06Jimaku);
    _ACTWait(0);
}

// ---- the first visit: the torch stands ---------------------------------------------------------

void actSt04aTorch1(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // With the whole set done, the stands are shown finished, the torches are lit and no check is
    // started.
    if (gflagChk(GFLAG_ST04A_TORCH_ALL)) {
        for (int i = 0; i < kSt04aStands; i++) {
            scpSetActive(kSt04aStandRow + i, 0);
            scpAnimPose(kAnimSt04aStand + i, SET_FRAME_LAST);
        }
        lightTorches();
        return;
    }
    for (int i = 0; i < kSt04aStands; i++) {
        // Relies on the stands' flags, rows and animations each being numbered in the same order,
        // so that one index serves all three. Stands done earlier are restored and the rest are
        // left waiting.
        if (!gflagChk(GFLAG_ST04A_TORCH1 + i)) continue;
        scpSetActive(kSt04aStandRow + i, 0);
        scpAnimPose(kAnimSt04aStand + i, SET_FRAME_LAST);
    }
    scpMainJump(gop, actSt04aTorch1Chk);
}

void actSt04aTorch1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    ActWork* w = actInitialize(gop);
    _ACTWait(1);
    const int i = st04aTorchIndex(int(gop->label));
    if (i < 0) return;
    const int flag = GFLAG_ST04A_TORCH1 + i, anim = kAnimSt04aStand + i;
    GObj* stand = scpSearchGobj(kSt04aStandRow + i);
    // Keeps the flag, the stand and the animation in the thread's work slots 9, 8 and 7.
    if (w) {
        w->actVariable[9].i = flag;
        w->actVariable[8].p = stand;
        w->actVariable[7].i = anim;
    }
    // Just stand 0 starts the common watch, so there is one watcher for the set. This comes before
    // the return for a lit stand, or the watch would be lost once stand 0 was done.
    if (i == 0) actCreateSubThread(actSt04aTorchAllFlagfChk, IOS_PRI_GOBJPROC_2);
    // A stand already lit on an earlier visit stays as it is.
    if (gflagChk(flag)) return;
    scpUntil([gop, stand] { return scpTriggerBall(gop, stand, kSt04aStandRadius); });
    scpBoyOff();
    scpSetActive(kSt04aStandRow + i, 0);
    scpAnimPlay(anim, 0);
    scpUntilAnimDone(anim);
    // Set after the animation has ended, so the common watch cannot start its scene while this
    // stand is still moving.
    scpFlagOn(flag);
    scpBoyOn();
}

void actSt04aTorchAllFlagfChk(GObj* gop) {
    SCP_PROCESS(gop);
    // One stand with a clear flag fails the test, so the order in which they are done does not
    // matter.
    scpUntil([] {
        for (int i = 0; i < kSt04aStands; i++)
            if (!gflagChk(GFLAG_ST04A_TORCH1 + i)) return false;
        return true;
    });
    scpCutIn();
    scpBoyOff();
    // Saved before the show plays; from here on actSt04aTorch1 restores the finished hall instead.
    scpFlagOn(GFLAG_ST04A_TORCH_ALL);
    voiceToSlot(kSt04aTrackTorch, &torch, 1);
    scpAnimPlay(kAnimSt04aTorchAll, 0);
    // The torches are switched on at a set frame within the animation, not at its end.
    untilAt(kAnimSt04aTorchAll, kSt04aTorchAllFrame);
    lightTorches();
    scpUntilAnimDone(kAnimSt04aTorchAll);
    _ACTWait(60);
    scpBoyOn();
    scpCutOut();
}

void actSt04aTorchXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPose(kAnimSt04aStandXL, SET_FRAME_FIRST);
}

// ---- the second visit: the girl sits down after running hand in hand ---------------------------

void actSt04aGirlSit(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpMainJump(gop, actSt04aGirlSitChk);
}

// Waits until the gate is open, then counts the frames in which the girl runs hand in hand. The
// loop has no exit of its own and goes on watching after she has sat down.
void actSt04aGirlSitChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return gflagChk(GFLAG_ST04A_GATEOPEN); });
    // Cleared again by actSt04aGateOpen2Chk when the bridge scene takes over her motion.
    if (ActWork* g = actWork(girlGObj)) g->script_parallel_motion = 1;
    // Three seconds at the running rate: 180 with VSYNC_TIMING 0 and FRAME_STEP 1, 90 with
    // FRAME_STEP 2.
    const int limit = 3 * int((60 - 10 * systemStatus.VSYNC_TIMING) / systemStatus.FRAME_STEP);
    for (int count = 0;; _ACTWait(1)) {
        const ActWork* g = actWork(girlGObj);
        // A frame without running, or without her work record, puts the count back to 0, so
        // separate short runs do not add up.
        count = g && g->hand_run_f ? count + 1 : 0;
        // Strictly above the limit: with 180 the message goes out on the 181st running frame in a
        // row. The count then restarts, so she can sit down again after another long run.
        if (count > limit) {
            iosOmSendMail(girlGObj, uint32_t(INTR_MOT_SITDOWN), girlGObj);
            count = 0;
        }
    }
}

// ---- the second visit: the gate opens ----------------------------------------------------------

void actSt04aGateOpen(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // Restores what the scene leaves behind: the way group beyond the gate and the gate's parts at
    // their last frames.
    if (gflagChk(GFLAG_ST04A_GATEOPEN)) {
        SetWayGroupActive(kWayAfterGate, 1);
        scpTraceWay(kWayAfterGate, 1);
        for (int id : {kAnimSt04aGateOpen, kAnimSt04aGate2, kAnimSt04aGate3}) scpAnimPose(id, SET_FRAME_LAST);
        scpSetActive(kSt04aQueen2Row, 0);
        return;
    }
    scpAnimPose(kAnimSt04aGateOpen, SET_FRAME_FIRST);
    scpSetActive(kSt04aQueen2Row, 0);
    scpMainJump(gop, actSt04aGateOpenChk);
}

void actSt04aGateOpenChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // The boy and the girl must both be inside the radius in the same test.
    scpUntil([gop] {
        return scpTriggerBall(gop, boyGObj, kSt04aGateOpenRadius) &&
               scpTriggerBall(gop, girlGObj, kSt04aGateOpenRadius);
    });
    scpCutIn();
    scpBoyOff();
    standbyStream("object/sdf/demo/conte09/d9.smb");
    voiceToSlot(kSt04aTrackGate1, &gate1, 1);
    // The barrels are hidden for the scene and shown again by actConte09 near its end or by
    // gateOpenSkipped.
    scpDispOffAllWithKind(kKindBarrel);
    // There is no start hook here; actConte09 enters the pair into the stream itself.
    scpSkipScene(gop, &st04aDemoEnd, {actConte09, actConte09Jimaku, &gate1, nullptr, gateOpenSkipped});
    scpPlayMot(boyGObj, MOT_BOY_STAND);
    scpPlayEnd(boyGObj);
    scpPlayEnd(girlGObj);
    scpBoyOn();
    scpCutOut();
    // Done after the scene on both its endings, and again by actSt04aGateOpen when the gate is
    // already open.
    SetWayGroupActive(kWayAfterGate, 1);
    scpTraceWay(kWayAfterGate, 1);
}

void actConte09(GObj* gop) {
    SCP_PROCESS(gop);
    enterStream({boyGObj, girlGObj});
    scpPlayStart(boyGObj);
    scpPlayStart(girlGObj);
    scpAnimPlay(kAnimConte09First, 0);
    chainRun(600, 602);
    scpAnimPlay(kAnimSt04aGate4, 0);
    chainRun(602, 604);
    scpAnimPlay(kAnimSt04aGateOpen, 0);
    chainRun(604, 607);
    // Counts from the start of 607: gate part 3 moves after 300 waits and the vibration starts 120
    // later. It stops when 609 has started.
    _ACTWait(300);
    scpAnimPlay(kAnimSt04aGate3, 0);
    _ACTWait(120);
    vibrate(&yure1, &vol1, kPadGate, 128);
    scpUntilAnimChain(607, 608);
    scpAnimPlay(kAnimSt04aGate2, 0);
    scpUntilAnimChain(608, 609);
    vibStop(&yure1);
    chainRun(609, 611);
    scpDispOnAllWithKind(kKindBarrel);
    // Set when 611 starts, before the last cut, so the girl's sitting check is released while the
    // scene is still finishing.
    scpFlagOn(GFLAG_ST04A_GATEOPEN);
    scpUntilAnimChain(611, kAnimConte09Last);
    scpUntilAnimDone(kAnimConte09Last);
    st04aDemoEnd = 1;
    _ACTWait(0);
}

void actConte09Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt04aConte09Jimaku);
    _ACTWait(0);
}

// ---- the second visit: onto the bridge ---------------------------------------------------------

void actSt04aGateOpen2Ready(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpMainJump(gop, actSt04aGateOpen2ReadyChk);
}

void actSt04aGateOpen2ReadyChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // An earlier floor than the one that starts the scene gives the streams time to load while the
    // pair is still walking.
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kFloorBridgeReady); });
    standbyStream("object/sdf/demo/conte09a/d9a.smb");
    // Queued with the play argument at 0; actSt04aGateOpen2Chk starts the sound when the scene
    // begins.
    scpAdpcmPlayRequestFunc(kSt04aTrackGate2, &gate2, 1, 1, 0);
}

void actSt04aGateOpen2(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04A_GATEOPEN2)) return;
    scpSetActive(kSt04aQueen2Row, 0);
    scpMainJump(gop, actSt04aGateOpen2Chk);
}

void actSt04aGateOpen2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // Needs the girl on the bridge floor and ACTGame_FLAG_TETSUNAGI in the same test.
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kFloorBridge) && ACTGame_FLAG_TETSUNAGI(); });
    if (ActWork* g = actWork(girlGObj)) g->script_parallel_motion = 0;
    scpPlayMotReq(girlGObj, kMotionOrientBridge);
    scpCutIn();
    scpPlayStart(boyGObj);
    scpPlayStart(girlGObj);
    scpDisActivateAllWithKind(kKindBarrel);
    while (!gate2 && scpAdpcmPlayRequestNum()) _ACTWait(1);
    // The wait above also ends when the request is gone, so the slot may be empty; the scene then
    // runs without this sound.
    if (gate2 && gate2->adpcm_data) AdpcmPlay(gate2->adpcm_data);
    actCreateSubThread(actConte09_2, IOS_PRI_GOBJPROC_2);
}

void actConte09_2(GObj* gop) {
    SCP_PROCESS(gop);
    enterStream({boyGObj, girlGObj});
    scpAnimPlay(kAnimConte09_2First, 0);
    scpAnimPlay(kAnimSt04aBridge2, 0);
    chainRun(613, 622);
    scpAnimPlay(kAnimSt04aBridge, 0);
    chainRun(622, kAnimConte09_2Last);
    // At frame 30 of the last cut the girl is moved to her place on the bridge and turned, ready
    // for when the scene ends.
    untilAt(kAnimConte09_2Last, 30);
    scpPlayMotReq(girlGObj, kMotionOrientBridge);
    if (girlGObj) {
        scpPlayPosSet(girlGObj, kBridgeGirl[0], kBridgeGirl[1], kBridgeGirl[2]);
        face(girlGObj, kBridgeGirlLook);
    }
    scpUntilAnimDone(kAnimConte09_2Last);
    face(boyGObj, kBridgeBoyLook);
    // The fall's motion and voice are loaded already, at the end of this scene, so that
    // actSt04aGateOpen3Chk can start them on its trigger.
    standbyStream("object/sdf/demo/conte09a/d9b.smb");
    scpAdpcmPlayRequestFunc(kSt04aTrackGate3, &gate3, 1, 1, 0);
    // Just the boy leaves scripted play here; no scpPlayEnd is made for the girl, who keeps the
    // place she was given.
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
    // Set last because the fall's check waits on it: the fall cannot start before this scene is
    // over and its own streams have been asked for.
    scpFlagOn(GFLAG_ST04A_GATEOPEN2);
}

// ---- the second visit: the fall ----------------------------------------------------------------

void actSt04aGateOpen3(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04A_GATEOPEN3)) return;
    scpAnimPose(kAnimSt04aFallSword, SET_FRAME_LAST);
    scpAnimPose(kAnimSt04aFallStick, SET_FRAME_LAST);
    scpMainJump(gop, actSt04aGateOpen3Chk);
}

void actSt04aGateOpen3Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([gop] {
        // Reaching the end of the bridge counts just after the bridge scene has set its flag.
        return gflagChk(GFLAG_ST04A_GATEOPEN2) && scpTriggerBall(gop, boyGObj, kSt04aBridgeEndRadius);
    });
    scpFlagOn(GFLAG_ST04A_GATEOPEN3);
    scpCutIn();
    scpPlayStart(boyGObj);
    scpPlayStart(girlGObj);
    // The bridge's sound is faded out before the fall's is started.
    if (gate2) scpAdpcmFadeClose(gate2, 80);
    while (!gate3 && scpAdpcmPlayRequestNum()) _ACTWait(1);
    if (gate3 && gate3->adpcm_data) AdpcmPlay(gate3->adpcm_data);
    actCreateSubThread(actConte09_3, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(actConte09_3Jimaku, IOS_PRI_GOBJPROC_2);
}

void actConte09_3(GObj* gop) {
    SCP_PROCESS(gop);
    // She was hidden by the earlier entry steps and has to be active before the search below, or
    // she would be left out of the stream.
    scpSetActive(kSt04aQueen2Row, 1);
    enterStream({boyGObj, girlGObj, scpSearchGobj(kSt04aQueen2Row)});
    scpAnimPlay(kAnimConte09_3First, 0);
    // The bridge has one long animation that is entered at different frames: from 0 in the earlier
    // scene, from 501 here and from 2101 when 637 starts.
    scpAnimPlay(kAnimSt04aBridge, 501);
    scpUntilAnimChain(627, 628);
    // The weapon's kind has to be read before the weapon is deleted. Kind 4, for example, plays
    // the stick's fall; with no matching kind nothing is played.
    if (const int fall = st04aFallAnim(scpGameStat_BoyWeaponkind())) scpAnimPlay(fall, 0);
    DeleteBoyWeapon();
    chainRun(628, 635);
    st04aScroll(ST04A_SCROLL_BRIDGE_635);
    chainRun(635, 637);
    scpAnimPlay(kAnimSt04aBridge, 2101);
    st04aScroll(ST04A_SCROLL_HIRO_637);
    scpUntilAnimChain(637, 638);
    st04aScroll(ST04A_SCROLL_FACE1);
    st04aScroll(ST04A_SCROLL_FACE1_00);
    st04aScroll(ST04A_SCROLL_HIRO_638);
    untilAt(638, 150);
    st04aScroll(ST04A_SCROLL_FACE2);
    st04aScroll(ST04A_SCROLL_FACE2_00);
    scpUntilAnimChain(638, 639);
    st04aScroll(ST04A_SCROLL_BRIDGE_639);
    untilAt(639, 50);
    st04aScroll(ST04A_SCROLL_HAND_639_50);
    st04aScroll(ST04A_SCROLL_HIRO_639_50);
    chainRun(639, 641);
    st04aScroll(ST04A_SCROLL_FACE_641);
    // Turns off three of the girl's cloth parts, 0 to 2, once cut 641 has started.
    for (int part = 0; part < 3; part++)
        if (girlGObj) SetGirlClothDispSwitch(girlGObj, part, 0);
    scpUntilAnimChain(641, kAnimConte09_3Last);
    // Both flags are set before the stage change is asked for, so the next stage starts with them
    // in place.
    scpFlagOn(GFLAG_ST04A_BOY_FALL);
    scpFlagOn(GFLAG_BACKSTAGE_DISABLE);
    _ACTWait(120);
    // The girl's place in the request is null: the boy leaves alone.
    RequestStageChange(kExitCliff, boyGObj, nullptr, kFade, kFade);
}

void actConte09_3Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    runJimaku(gop, kSt04aConte09_3Jimaku);
}

// ---- the inner gates of the cut-scene stages ---------------------------------------------------

void actSt04aGateL(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04A_GATE_L)) return;
    // The left gate's scene comes with the right gate at its first frame; the right gate's scene
    // poses the left one at its last.
    scpAnimPose(kAnimSt04aInnerR, SET_FRAME_FIRST);
    scpMainJump(gop, actSt04aGateLChk);
}

void actSt04aGateLChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return gflagChk(GFLAG_ST04L_CREST01); });
    scpCutIn();
    scpBoyOff();
    // Set before the gate moves, so the entry step returns early from then on.
    scpFlagOn(GFLAG_ST04A_GATE_L);
    scpVoice(kSt04aTrackInnerL);
    scpAnimPlay(kAnimSt04aInnerL, 0);
    scpUntilAnimDone(kAnimSt04aInnerL);
    RequestStageChange(kExitL1, boyGObj, girlGObj, kFade, kFade);
}

void actSt04aGateR(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04A_GATE_R)) return;
    scpAnimPose(kAnimSt04aInnerL, SET_FRAME_LAST);
    scpMainJump(gop, actSt04aGateRChk);
}

// Opens the right gate once the beam flag is set and asks for the exit that fits the progress
// flags. With none of the table's flags set, it ends without asking for a stage change.
void actSt04aGateRChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return gflagChk(GFLAG_ST04R_SOLAR_BEAM); });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST04A_GATE_R);
    scpVoice(kSt04aTrackInnerR);
    scpAnimPlay(kAnimSt04aInnerR, 0);
    scpUntilAnimDone(kAnimSt04aInnerR);
    // The stage-change latch takes the first request: every set flag asks, in order.
    for (const GateRExit& e : kGateRExits)
        if (gflagChk(e.flag)) RequestStageChange(e.exit, boyGObj, girlGObj, kFade, kFade);
}
