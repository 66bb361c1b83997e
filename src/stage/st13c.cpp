// The cage room: the first sight of the girl in her cage, the cage lowered by the lever, the
// fall with the girl carried off by a shadow creature, her rescue, the hand scene, the idol gate
// with its subtitle, and the room's look restored from its chain of flags at every start.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera_set.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/object/weapon.hpp"
#include "src/render/bga.hpp"
#include "src/render/rzb.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stgmgr.hpp"

#include <iterator>

// Runs the cage room as a set of actor processes that pass the story on through flags. Starting
// procedures read the flags, restore the room's look and jump to a checking procedure if their
// part is still to come. The cage is lowered, then falls; the fall leads to the kidnapping, which
// the carrying and rescue scripts follow until the hand scene may begin. Scenes 4 and 5 and the
// lowering run in sub threads that raise st13cDemoEnd for the process waiting on them. That
// variable is shared, so just one of these scenes may run at a time.
SoundData* bmg;
SoundData* conte05;
SoundData* hand;
int32_t st13cDemoEnd;

namespace {

constexpr int kWayBehindGate = WAY_ST13C_GATE, kWayUnderCage = WAY_ST13C_CAGE;
constexpr int kSubtitleEnd = 500;
constexpr float kGateBoy[3] = {-300.0f, -100.0f, 100.0f}, kGateGirl[3] = {-300.0f, -100.0f, 0.0f};
constexpr float kGirlInCage[3] = {-7.0f, -5725.0f, 18.0f}, kGirlCageDown[3] = {-30.0f, -436.0f, -1.0f};
constexpr float kSeatLook[3] = {-800.0f, 0.0f, -1000.0f}, kOrigin[3] = {0.0f, 0.0f, 0.0f};
constexpr float kSightRadius = 200.0f, kFallRadius = 160.0f, kSleepRadius = 200.0f, kHandRadius = 550.0f;
// A skip fades out at 16 and back in at 3, with 128 for closing the voice; scenes 4 and 5 share
// these values.
constexpr float kSkipFadeOut = 16.0f, kSkipFadeIn = 3.0f;
constexpr int kSkipVoiceFade = 128;
constexpr int kMotionStand = MOT_BOY_STAND, kMotionFallDeath = 81;
constexpr uint32_t kPadR1 = 0x8, kFloorFallReady = 0x2000000, kFloorNoHand = 0x1000000;
constexpr int kLeverSeFrame = 45, kLeverGirlFrame = 15, kDemoWait = 240;
constexpr int kKidnapWait = 30, kCarryEndWait = 15, kRescueWait = 200, kRescueSitWait = 120;
constexpr int kHandJimakuWait = 100, kHandEndWait = 360;
constexpr float kZoomIn = 2.0f, kZoomOut = 1.0f, kZoomSpeed = 1000.0f;
constexpr int kHandWayMode = 2;
constexpr float kHandWayDist = 50.0f, kHandWayReach = 30.0f;

// clang-format off
const ScpTimelineRow kSekizoJimaku[] = {{1, scpJimakuBegin}, {60, nullptr, 19}};
// Rows give a tick, a function or null, and a subtitle number: here subtitles 2, 4 and 5 come up
// at 290, 850 and 1070.
const ScpTimelineRow kConte04Jimaku[] = {
    {1, scpJimakuBegin}, {290, nullptr, 2}, {850, nullptr, 4}, {1070, nullptr, 5}};
const ScpTimelineRow kConte05Jimaku[] = {
    {1, scpJimakuBegin}, {1630, nullptr, 9}, {2492, nullptr, 6}, {2760, nullptr, 7}, {3712, nullptr, 8}};
const ScpTimelineRow kHandJimaku[] = {{1, scpJimakuBegin}, {10, nullptr, 11}, {240, nullptr, 12}, {480, nullptr, 13}};
// clang-format on

// The fall's effects: at each tick a one-shot vibration (0: none) and particle effect 0 at up to
// three points.
struct FallEffect {
    // 0 means no vibration at this tick.
    int vib;
    // How many rows of at are used, from 0 to 3; the remaining rows are not read.
    int points;
    float at[3][3];
};
constexpr int kFallEffectId = 0;
// The index is the template argument of fallEffectAt, so inserting an entry shifts those after it
// and the clock table has to follow. Entry 0 gives vibration 17 and two effects; entry 3 gives
// vibration 15 alone.
constexpr FallEffect kFallEffects[] = {
    {17, 2, {{-88, -50, -1}, {-96, -45, 34}}},
    {0, 2, {{72, -50, 8}, {80, -50, 2}}},
    {0, 3, {{-27, -50, 100}, {-56, -50, 66}, {-5, -50, 42}}},
    {15, 0, {}},
    {0, 2, {{-10, 0, 466}, {-25, 0, 450}}},
    {16, 0, {}},
};

void fallEffect(const FallEffect& e) {
    if (e.vib) scpVib(e.vib);
    for (int i = 0; i < e.points; i++) {
        const float p[4] = {e.at[i][0], e.at[i][1], e.at[i][2], 1.0f};
        scpTraceLine("effect %d", kFallEffectId);
        scpEffectStart(p, kFallEffectId);
    }
}
// The timeline's callbacks receive just a GObj, with no room for an index. A template argument
// gives each entry its own plain function instead.
template <int I> void fallEffectAt(GObj*) {
    fallEffect(kFallEffects[I]);
}
// Sits at tick 0 of the effect clock. From then on a start of the stage shows the cage as fallen
// rather than lowered.
void boyRide(GObj*) {
    scpFlagOn(GFLAG_ST13C_BOY_RIDE);
}
// Kept at file scope so that the process waiting for a scene can end its side threads with
// scpEndSide, whether the scene ran out or was skipped.
GObjProcess *conte04Proc, *conte04JimakuProc, *demoProc, *conte05Proc, *conte05JimakuProc, *fallEffectProc;

GObj* shadow() {
    return scpSearchGobj(LAYOUT_ST13C_SHADOW);
}

// Gives -1 when there is no object or no model, a value meant to match no motion number compared
// here.
int motionOf(GObj* gop) {
    return gop && gop->d.dobj ? gop->d.dobj->animation.stateInfo.motionKind : -1;
}

// Gives 0 without an object. Tests for a mode being different therefore pass for a missing girl,
// which is why actSt13cGirlCarryChk also tests girlGObj.
uint32_t modeOf(GObj* gop) {
    const ActWork* w = gop ? actWork(gop) : nullptr;
    return w ? w->mode : 0u;
}

void placeAt(GObj* gop, const float* p) {
    scpPlayPosSet(gop, p[0], p[1], p[2]);
}

// Turns the object about the vertical alone: the height difference is dropped. From (-30, -436,
// -1) towards kSeatLook the direction is (-770, 0, -999). A target straight above, below or at the
// object gives no direction, so nothing is turned.
void face(GObj* gop, const float* at) {
    if (!gop || !gop->d.dobj) return;
    alignas(16) float p[4], d[4];
    GetRootPosition(gop, p);
    for (int i = 0; i < 3; i++) d[i] = at[i] - p[i];
    d[3] = 0.0f;
    if (d[0] == 0.0f && d[2] == 0.0f) return;
    d[1] = 0.0f;
    scpPlayMotDir(gop, d);
}

void faceEachOther() {
    if (!boyGObj || !girlGObj || !boyGObj->d.dobj || !girlGObj->d.dobj) return;
    // Both positions are read before either turns, so turning the boy cannot change the point the
    // girl looks at.
    alignas(16) float b[4], g[4];
    GetRootPosition(boyGObj, b);
    GetRootPosition(girlGObj, g);
    face(boyGObj, g);
    face(girlGObj, b);
}

// Blocks the calling process until the motion has ended, so it belongs in a process that has
// nothing else to time.
void motionToEnd(GObj* gop, int motion) {
    scpPlayMot(gop, motion);
    scpPlayWaitMotEnd(gop);
}

// Polls the link from -> to once a frame until it has fired (traced as the second's start).
void link(int from, int to) {
    scpUntil([from, to] { return stage_ContinueAnimation(from, to) != 0; });
    scpTraceAnim(to, 1, 0);
}

void waitFade() {
    scpUntil([] { return !scpFadeChk(); });
}

// Asking for the pause is not enough: the scenes go on only after the fight music reports that it
// is no longer playing.
void pauseFightMusic() {
    fightSoundProcessRequestPause();
    scpUntil([] { return fightSoundPlayChk() == 0; });
}

void cameraSet37() {
    scpTraceLine("camset %d", CAMSET_ST13C_CAGE);
    CameraSetCameraSet(CAMSET_ST13C_CAGE);
}

} // namespace

// Pairs ticks with entries of kFallEffects: entry 0 at 64, entry 1 at 68, up to entry 5 at 380.
// The clock starts with the fall animations in actSt13cCageFallChk, so the ticks have to follow
// those animations if they are retimed.
const ScpTimelineRow st13cFallEffectClock[] = {
    {0, boyRide},           {64, fallEffectAt<0>},  {68, fallEffectAt<1>}, {96, fallEffectAt<2>},
    {180, fallEffectAt<3>}, {300, fallEffectAt<4>}, {380, fallEffectAt<5>}};
const int st13cFallEffectClockRows = int(std::size(st13cFallEffectClock));

const ActIntrList2 inter_lever_13c[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt13cCageDownSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// Rows, row count and end tick. The end lies beyond the last row to leave its subtitle time: 1400
// - 1070 is 330 ticks here, 288 for scene 5 and 320 for the hand scene.
const St13cJimaku kSt13cConte04Jimaku = {kConte04Jimaku, int(std::size(kConte04Jimaku)), 1400};
const St13cJimaku kSt13cConte05Jimaku = {kConte05Jimaku, int(std::size(kConte05Jimaku)), 4000};
const St13cJimaku kSt13cHandJimaku = {kHandJimaku, int(std::size(kHandJimaku)), 800};

// Scene 5's links after its first animation (the first edition's animation and motion ids).
const St13cLink st13cConte05Links[] = {
    //  from to  boy  girl enemy what
    {518, 519, -1, -1, -1, 0},
    {519, 520, -1, 702, -1, 0},
    {520, 521, -1, 703, -1, 0},
    {521, 522, 317, -1, -1, 0},
    {522, 523, 318, -1, -1, 0},
    {523, 524, -1, 704, -1, ST13C_LINK_CAGE_ON},
    {524, 525, -1, 705, -1, ST13C_LINK_TORCH_ON},
    {525, 526, 319, 706, -1, 0},
    {526, 527, 320, 707, -1, ST13C_LINK_GIRL_SIT},
    {527, 528, -1, -1, 945, ST13C_LINK_SHADOW_START},
    {528, 529, 321, 708, 945, 0},
    {529, 530, 322, 709, 946, 0},
    {530, 531, 323, 710, 947, 0},
    {531, 532, -1, 711, 948, 0},
    {532, 533, 324, -1, -1, 0},
    {533, 534, -1, 712, 949, ST13C_LINK_MUSIC_ON},
    {534, 535, 325, -1, 916, 0},
};
const int st13cConte05LinkCount = int(std::size(st13cConte05Links));

// Waits for the next animation, then starts the motions of that cut; -1 keeps a character's
// current motion. The shadow's scpPlayStart has to come before its first motion, which is why row
// 527 to 528 carries both.
void st13cRunLink(const St13cLink& l) {
    link(l.from, l.to);
    GObj* const enemy = shadow();
    if (l.what & ST13C_LINK_SHADOW_START) scpPlayStart(enemy);
    if (l.boy >= 0) scpPlayMot(boyGObj, l.boy);
    if (l.girl >= 0) scpPlayMot(girlGObj, l.girl);
    if (l.enemy >= 0) scpPlayMot(enemy, l.enemy);
    if (l.what & ST13C_LINK_CAGE_ON) scpSetActive(LAYOUT_ST13C_CAGE, 1);
    if (l.what & ST13C_LINK_TORCH_ON) scpTorchLightOn(LAYOUT_ST13C_TORCH);
    if (l.what & ST13C_LINK_MUSIC_ON) fightSoundProcessRequestStart();
    // The wait of 300 is spent inside row 526 to 527, so the next link is polled only afterwards.
    // The flag then wakes actSt13cEnemy, which brings in the enemies.
    if (l.what & ST13C_LINK_GIRL_SIT) {
        _ACTWait(300);
        scpFlagOn(GFLAG_ST13C_GIRL_SIT);
    }
}

// Two ways lead to the hand scene. A finished rescue is enough on its own. Otherwise the shadow
// must be dead, the girl put down and not in rescue mode, the boy within 550 of her, off the
// excluded floor and not in motion 81, and the pad bit 0x8 must come in that same poll.
int st13cHandReady() {
    if (gflagChk(GFLAG_ST13C_RESCUE)) return 1;
    const ActWork* b = boyGObj ? actWork(boyGObj) : nullptr;
    return motionOf(boyGObj) != kMotionFallDeath && actEnemyFlagCheckDead(shadow()) &&
           !scpTriggerFloorAttr(boyGObj, kFloorNoHand) && gflagChk(GFLAG_ST13C_GIRLCARRYEND) &&
           scpTriggerBall(boyGObj, girlGObj, kHandRadius) && b && (b->Pad.trigger & kPadR1) &&
           modeOf(girlGObj) != uint32_t(ACTMODE_RESCUE_DST);
}

// ---- the stage's start and end ----------------------------------------------------------------

void actSt13cInit() {
    // Closes the way under the cage again on a start after the lowering; the fall closes it as
    // well while the room is running.
    if (!gflagChk(GFLAG_ST13C_CAGE_DOWN)) return;
    SetWayGroupActive(kWayUnderCage, 0);
    scpTraceWay(kWayUnderCage, 0);
}

// The disabling flag is recomputed from the gate's flag each time the stage ends, so it stays on
// until the idol gate is open.
void actSt13cEnd() {
    if (gflagChk(GFLAG_ST13C_SEKIZO))
        gflagOff(GFLAG_BACKSTAGE_DISABLE);
    else
        gflagOn(GFLAG_BACKSTAGE_DISABLE);
}

// ---- the generators ---------------------------------------------------------------------------

void actSt13cEnemy(GObj* gop) {
    SCP_PROCESS(gop);
    const int row = gop ? int(gop->label) : -1;
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    // Raised during scene 5, or by the skip path in its place.
    scpUntil([] { return gflagChk(GFLAG_ST13C_GIRL_SIT) != 0; });
    scpTraceLine("gen %d call", row);
    Generator_Call(gop);
    // The enemies come in during the scene and are put to sleep at once; actSt13cCageFallChk wakes
    // them when the scene is over. The flag is cleared here because it served as a signal, not as
    // a record of progress.
    scpSleepEnemyAll();
    scpFlagOff(GFLAG_ST13C_GIRL_SIT);
}

void actSt13cEnemyNull(GObj* gop) {
    SCP_PROCESS(gop);
    const int row = gop ? int(gop->label) : -1;
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    // Set 30 after control returns from scene 5, so these generators stay masked through the scene
    // and its first moments.
    scpUntil([] { return gflagChk(GFLAG_ST13C_KIDNAP) != 0; });
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
}

// ---- scene 4: the first sight of the girl -----------------------------------------------------

void actSt13cBmg1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The girl's place follows from how far the story is: after the fall she is left alone, with
    // the cage down she is put at height -436, and before that at -5725. The later state has to be
    // tested first, because the earlier flags stay set.
    if (!girlGObj || gflagChk(GFLAG_ST13C_CAGE_FALL)) return;
    if (gflagChk(GFLAG_ST13C_CAGE_DOWN)) {
        placeAt(girlGObj, kGirlCageDown);
    } else if (gflagChk(GFLAG_ST13C_BMG1)) {
        placeAt(girlGObj, kGirlInCage);
    } else {
        // The call camera is off until the boy comes within 200, when actSt13cBmg1Chk turns it on
        // for the first sight.
        ScpCallCameraOff();
        placeAt(girlGObj, kGirlInCage);
        scpMainJump(gop, actSt13cBmg1Chk);
    }
}

void actSt13cBmg1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kSightRadius) != 0; });
    ScpCallCameraOn();
    scpCutIn();
    scpFlagOn(GFLAG_ST13C_BMG1);
    scpVoiceToSlot(ADPCM_ST13C_BMG, &bmg);
    scpBoyOff();
    _ACTWait(1);
    conte04Proc = actCreateSubThread(actSt13cConte04, IOS_PRI_GOBJPROC_2);
    conte04JimakuProc = actCreateSubThread(actSt13cConte04Jimaku, IOS_PRI_GOBJPROC_2);
    // Reset before the wait, as the lowering and scene 5 use the same variable and may have left
    // it at 1.
    st13cDemoEnd = 0;
    const int skipped = scpWaitEndOrSkip(gop, &st13cDemoEnd);
    // On a skip the screen is black before the scene threads are ended, so the break in the scene
    // is not seen.
    if (skipped) {
        if (bmg) scpAdpcmFadeClose(bmg, kSkipVoiceFade);
        scpFadeOut(0, 0, 0, kSkipFadeOut);
        waitFade();
    }
    scpEndSide(conte04Proc);
    scpEndSide(conte04JimakuProc);
    // Placed after the threads have ended, so that they cannot put up another subtitle or
    // animation over the final state set here.
    if (skipped) {
        scpJimakuUndisp();
        scpAnimPlay(ANIM_ST13C_CONTE04_END, SET_FRAME_LAST);
        scpFadeIn(kSkipFadeIn);
    }
    scpPlayMot(boyGObj, kMotionStand);
    alignas(16) float g[4] = {};
    // The boy leaves the scene looking at the girl, wherever the cage has her at that moment.
    if (girlGObj && girlGObj->d.dobj) {
        GetRootPosition(girlGObj, g);
        face(boyGObj, g);
    }
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
}

void actSt13cConte04(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlayStart(boyGObj);
    scpAnimPlay(ANIM_ST13C_CONTE04, 0);
    scpPlayMot(boyGObj, MOT_ST13C_BOY_CONTE04);
    // Steps through consecutive animation numbers and gives the boy the motion at the same offset:
    // the second animation goes with MOT_ST13C_BOY_CONTE04 + 1. Both number ranges must stay
    // without gaps and in step.
    for (int a = ANIM_ST13C_CONTE04; a < ANIM_ST13C_CONTE04_END; a++) {
        link(a, a + 1);
        scpPlayMot(boyGObj, MOT_ST13C_BOY_CONTE04 + (a + 1 - ANIM_ST13C_CONTE04));
    }
    scpUntilAnimDone(ANIM_ST13C_CONTE04_END);
    // Releases actSt13cBmg1Chk, which then ends this thread from outside.
    st13cDemoEnd = 1;
    _ACTWait(0);
}

void actSt13cConte04Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kSt13cConte04Jimaku.rows, kSt13cConte04Jimaku.nbRows, kSt13cConte04Jimaku.endTick);
    _ACTWait(0);
}

void actSt13cBmg1Event() {}

// ---- the cage lowered by the lever -------------------------------------------------------------

void actSt13cCageDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Before the first pull the cage waits at frame 0 and the lever is watched.
    if (!gflagChk(GFLAG_ST13C_CAGE_DOWN)) {
        scpAnimPose(ANIM_ST13C_CAGE, 0);
        scpAnimPose(ANIM_ST13C_FALL3, 0);
        scpMainJump(gop, actSt13cCageDownMain);
    }
    // Covers a start with the cage down but not yet fallen: the camera set chosen at the end of
    // the lowering has to be chosen again.
    if (!gflagChk(GFLAG_ST13C_BOY_RIDE)) cameraSet37();
}

void actSt13cCageDownMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_13c);
}

void actSt13cCageDownSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpBoyOff();
    scpLeverSwitched(gop);
    // Kept as the room has it: the list is gone after the first pull, so this never happens.
    if (gflagChk(GFLAG_ST13C_CAGE_DOWN)) return;
    scpMainJump(gop, actSt13cCage1stDown);
}

// Drives the cage, the girl and the sound, while actSt13cCage1stDownDemoCancel looks after the boy
// and gives control back. The girl rises at frame 15 and the sound starts at 45; its handle is
// kept so that it can be stopped when the cage arrives.
void actSt13cCage1stDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST13C_CAGE_DOWN);
    scpVoice(ADPCM_ST13C_CAGE_DOWN);
    scpAnimPlay(ANIM_ST13C_CAGE, 0);
    scpAnimPlay(ANIM_ST13C_LEVER, 0);
    actCreateSubThread(actSt13cCage1stDownDemoCancel, IOS_PRI_GOBJPROC_2);
    scpPlayStart(girlGObj);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13C_CAGE, kLeverGirlFrame) != 0; });
    scpPlayMotReq(girlGObj, MOTORI_ST13C_GIRL_RISE);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13C_CAGE, kLeverSeFrame) != 0; });
    const int se = scpSe(SE_ST13C_CAGE_DOWN);
    scpUntilAnimDone(ANIM_ST13C_CAGE);
    scpSeStop(se);
}

// Waits for the boy's part to end, plays his closing motion and waits for the lever's animation to
// stop before he stands and turns to the room's origin. It also closes the girl's scpPlayStart,
// which was made in actSt13cCage1stDown.
void actSt13cCage1stDownDemoCancel(GObj* gop) {
    SCP_PROCESS(gop);
    st13cDemoEnd = 0;
    demoProc = actCreateSubThread(actSt13cCage1stDownDemo, IOS_PRI_GOBJPROC_2);
    scpUntil([] { return st13cDemoEnd != 0; });
    scpEndSide(demoProc);
    motionToEnd(boyGObj, MOT_ST13C_BOY_DOWN_END);
    scpUntil([] { return scpAnimStop(ANIM_ST13C_LEVER, 0) != 0; });
    _ACTWait(1);
    scpPlayMot(boyGObj, kMotionStand);
    face(boyGObj, kOrigin);
    scpPlayEnd(boyGObj);
    scpPlayEnd(girlGObj);
    cameraSet37();
    scpBoyOn();
    scpCutOut();
}

void actSt13cCage1stDownDemo(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlayStart(boyGObj);
    motionToEnd(boyGObj, MOT_ST13C_BOY_DOWN);
    // Holds the scene for 240 after the boy's motion before it is reported as over.
    _ACTWait(kDemoWait);
    st13cDemoEnd = 1;
    _ACTWait(0);
}

// ---- the girl's seat ---------------------------------------------------------------------------

void actSt13cSleep(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST13C_SLEEP)) scpMainJump(gop, actSt13cSleepChk);
}

void actSt13cSleepChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    // Tests the girl and not the boy: she takes her seat when she herself comes within 200 of this
    // object.
    scpUntil([gop] { return scpTriggerBall(gop, girlGObj, kSleepRadius) != 0; });
    scpPlayStart(girlGObj);
    face(girlGObj, kSeatLook);
    scpPlayMotReq(girlGObj, MOTORI_ST13C_GIRL_SEAT);
}

void actSt13cSleepEvent() {}

// ---- scene 5: the fall -------------------------------------------------------------------------

void actSt13cCageFallReady(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST13C_BOY_RIDE)) scpMainJump(gop, actSt13cCageFallReadyChk);
}

void actSt13cCageFallReadyChk(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    // The sound of scene 5 is requested ahead, when the boy steps on the marked floor with the
    // cage down. actSt13cCageFallChk does not request it but waits for conte05, so the marked
    // floor has to lie on the way to the fall.
    scpUntil([] { return scpTriggerFloorAttr(boyGObj, kFloorFallReady) && gflagChk(GFLAG_ST13C_CAGE_DOWN); });
    scpAdpcmPlayRequestFunc(ADPCM_ST13C_CONTE05, &conte05, 1, 1, 0);
}

void actSt13cCageFall(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Three looks, from the earliest to the latest: cage not lowered, lowered, and fallen. The
    // first two blocks have neither else nor return and rely on scpMainJump not coming back;
    // otherwise the poses of the later states would be applied too.
    if (!gflagChk(GFLAG_ST13C_CAGE_DOWN)) {
        scpAnimOff(ANIM_ST13C_CAGE);
        scpSetActive(LAYOUT_ST13C_CAGE, 0);
        SetWeaponTorchChainReactionFlagAll(1);
        scpMainJump(gop, actSt13cCageFallChk);
    }
    if (!gflagChk(GFLAG_ST13C_BOY_RIDE)) {
        scpSetActive(LAYOUT_ST13C_CAGE, 0);
        scpAnimPose(ANIM_ST13C_CAGE, SET_FRAME_LAST);
        scpAnimPose(ANIM_ST13C_FALL3, 0);
        scpMainJump(gop, actSt13cCageFallChk);
    }
    scpSetActive(LAYOUT_ST13C_TORCH, 0);
    // The fallen state is restored by posing the three fall animations at their last frame, where
    // the scene leaves them.
    for (int a : {ANIM_ST13C_FALL3, ANIM_ST13C_FALL1, ANIM_ST13C_FALL2}) scpAnimPose(a, SET_FRAME_LAST);
}

void actSt13cCageFallChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kFallRadius) && gflagChk(GFLAG_ST13C_CAGE_DOWN); });
    // The flag is up just while CheckPoint runs. The call also comes before GFLAG_ST13C_CAGE_FALL
    // is set, so the checkpoint is taken with the fall still ahead.
    gflagOn(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    CheckPoint();
    gflagOff(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    scpCutIn();
    scpBoyOff();
    pauseFightMusic();
    scpFlagOn(GFLAG_ST13C_CAGE_FALL);
    // Sound, scene, fall animations, subtitles and effects are started together once the sound is
    // there, because the subtitle and effect ticks count from this point.
    scpUntil([] { return conte05 != nullptr; });
    if (conte05->adpcm_data) AdpcmPlay(conte05->adpcm_data);
    conte05Proc = actCreateSubThread(actSt13cConte05, IOS_PRI_GOBJPROC_2);
    for (int a : {ANIM_ST13C_FALL1, ANIM_ST13C_FALL2, ANIM_ST13C_FALL3}) scpAnimPlay(a, 0);
    conte05JimakuProc = actCreateSubThread(actSt13cConte05Jimaku, IOS_PRI_GOBJPROC_2);
    fallEffectProc = actCreateSubThread(actSt13cCageFallEffect, IOS_PRI_GOBJPROC_2);
    SetWayGroupActive(kWayUnderCage, 0);
    scpTraceWay(kWayUnderCage, 0);
    st13cDemoEnd = 0;
    const int skipped = scpWaitEndOrSkip(gop, &st13cDemoEnd);
    for (GObjProcess* p : {conte05Proc, conte05JimakuProc, fallEffectProc}) scpEndSide(p);
    GObj* const enemy = shadow();
    // Rebuilds what the remaining links would have left: the cage shown, the enemies called
    // through GFLAG_ST13C_GIRL_SIT, the fight music on and the three characters in closing
    // motions. A change to the flags in st13cConte05Links has to be repeated here. The torch needs
    // no step, since both routes turn it off below.
    if (skipped) {
        if (conte05) scpAdpcmFadeClose(conte05, kSkipVoiceFade);
        scpFadeOut(0, 0, 0, kSkipFadeOut);
        waitFade();
        scpJimakuUndisp();
        scpAnimPlay(ANIM_ST13C_FALL3, SET_FRAME_LAST);
        scpSetActive(LAYOUT_ST13C_CAGE, 1);
        scpFlagOn(GFLAG_ST13C_GIRL_SIT);
        fightSoundProcessRequestStart();
        scpPlayMot(girlGObj, MOT_ST13C_GIRL_CONTE05 + 10);
        scpAnimPlay(ANIM_ST13C_CONTE05_END, 0);
        scpPlayMot(boyGObj, MOT_ST13C_BOY_CONTE05 + 9);
        scpPlayMot(enemy, MOT_ST13C_ENEMY_END);
        scpUntilAnimDone(ANIM_ST13C_CONTE05_END);
        for (GObj* g : {girlGObj, boyGObj, enemy})
            if (g) scpPlayWaitMotEnd(g);
        // The shadow is placed on the girl's spot while the screen is dark, since it is switched
        // to carrying shortly afterwards.
        if (enemy && enemy->d.dobj && girlGObj && girlGObj->d.dobj) {
            alignas(16) float p[4];
            GetRootPosition(girlGObj, p);
            scpPlayPosSet(enemy, p[0], p[1], p[2]);
        }
        _ACTWait(1);
        scpFadeIn(kSkipFadeIn);
    }
    scpPlayMot(boyGObj, kMotionStand);
    // Closes the scpPlayStart made by link 527 to 528. The shadow leaves its scene state before it
    // is switched to carrying.
    scpPlayEnd(enemy);
    scpWakeupEnemyAll();
    if (enemy) ACTEnemyForceSwitchToCarry(enemy);
    scpTorchLightOff(LAYOUT_ST13C_TORCH);
    scpSetActive(LAYOUT_ST13C_TORCH, 0);
    scpPlayEnd(boyGObj);
    scpPlayEnd(girlGObj);
    scpBoyOn();
    scpCutOut();
    // The boy has control for 30 before the flag opens the masked generators and lets
    // actSt13cGirlCarryChk begin to watch the girl.
    _ACTWait(kKidnapWait);
    scpFlagOn(GFLAG_ST13C_KIDNAP);
    SetWeaponTorchChainReactionFlagAll(0);
}

void actSt13cConte05(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpPlayStart(girlGObj);
    scpAnimPlay(ANIM_ST13C_CONTE05, 0);
    scpPlayMot(boyGObj, MOT_ST13C_BOY_CONTE05);
    // The shadow joins in the middle of the table, so just the boy and the girl are prepared
    // above.
    for (const St13cLink& l : st13cConte05Links) st13cRunLink(l);
    scpUntilAnimDone(ANIM_ST13C_CONTE05_END);
    st13cDemoEnd = 1;
    _ACTWait(0);
}

void actSt13cConte05Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kSt13cConte05Jimaku.rows, kSt13cConte05Jimaku.nbRows, kSt13cConte05Jimaku.endTick);
    _ACTWait(0);
}

void actSt13cCageFallEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, st13cFallEffectClock, st13cFallEffectClockRows, kSt13cFallEffectEnd);
    _ACTWait(0);
}

void actSt13cCageFallEvent() {}

// ---- the girl carried off, dropped and rescued -------------------------------------------------

void actSt13cGirlCarry(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST13C_HAND)) scpMainJump(gop, actSt13cGirlCarryChk);
}

// Alternates with actSt13cGirlCarryAgainChk for as long as the girl is put down and picked up
// again. GFLAG_ST13C_GIRLCARRYEND is on while she sits on the ground, which st13cHandReady needs.
// Once GFLAG_ST13C_RESCUE_READY is set the wait no longer passes, leaving her to
// actSt13cRescueChk.
void actSt13cGirlCarryChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] {
        const uint32_t m = modeOf(girlGObj);
        return gflagChk(GFLAG_ST13C_KIDNAP) && girlGObj && m != uint32_t(ACTMODE_BECARRY) &&
               m != uint32_t(ACTMODE_RESCUE_DST) && !gflagChk(GFLAG_ST13C_RESCUE_READY);
    });
    scpFlagOn(GFLAG_ST13C_GIRLCARRYEND);
    _ACTWait(kCarryEndWait);
    scpPlayStart(girlGObj);
    motionToEnd(girlGObj, MOT_ST13C_GIRL_DROPPED);
    scpPlayMot(girlGObj, MOT_ST13C_GIRL_SIT);
    scpMainJump(gop, actSt13cGirlCarryAgainChk);
}

void actSt13cGirlCarryAgainChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return modeOf(girlGObj) == uint32_t(ACTMODE_BECARRY); });
    // Picked up again, she can no longer be reached for the hand scene until the next drop sets
    // the flag.
    scpFlagOff(GFLAG_ST13C_GIRLCARRYEND);
    scpMainJump(gop, actSt13cGirlCarryChk);
}

void actSt13cRescue(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST13C_RESCUE)) scpMainJump(gop, actSt13cRescueChk);
}

void actSt13cRescueChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return modeOf(girlGObj) == uint32_t(ACTMODE_RESCUE_DST); });
    // Raised before the waits, so that the carrying script does not take the girl's change of mode
    // for a drop.
    scpFlagOn(GFLAG_ST13C_RESCUE_READY);
    scpBoyOff();
    _ACTWait(kRescueWait);
    scpPlayStart(girlGObj);
    scpPlayMot(girlGObj, MOT_ST13C_GIRL_SIT);
    _ACTWait(kRescueSitWait);
    // Comes 320 after the rescue mode was seen. It makes st13cHandReady pass without the pad, and
    // the boy, turned off above, gets control back at the end of actSt13cHandChk.
    scpFlagOn(GFLAG_ST13C_RESCUE);
}

// ---- the hand scene ----------------------------------------------------------------------------

void actSt13cHand(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST13C_HAND)) scpMainJump(gop, actSt13cHandChk);
}

void actSt13cHandChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return st13cHandReady() != 0; });
    scpCutIn();
    scpBoyOff();
    // The shadow's object is taken away for the scene and put back at the end, when the fight
    // music starts again too.
    scpSetActive(LAYOUT_ST13C_SHADOW, 0);
    pauseFightMusic();
    rzb_SetZoom(kZoomIn, kZoomSpeed);
    scpFlagOn(GFLAG_ST13C_HAND);
    faceEachOther();
    _SCPMoveByWay_ToChar(boyGObj, girlGObj, 0.0f, kHandWayMode, kHandWayDist, kHandWayReach);
    // Repeated because the walk to the girl may have turned the boy since the first call.
    faceEachOther();
    scpVoiceToSlot(ADPCM_ST13C_HAND, &hand);
    ACTGame_ConnectHand();
    scpPlayStart(boyGObj);
    scpPlayStart(girlGObj);
    scpPlayMot(boyGObj, MOT_BOY_ST13C_HAND);
    scpPlayMot(girlGObj, MOT_ST13C_GIRL_HAND);
    // The subtitle clock starts 100 after the motions, so its first subtitle, at tick 10, comes
    // 110 after them.
    _ACTWait(kHandJimakuWait);
    actCreateSubThread(actSt13cHandJimaku, IOS_PRI_GOBJPROC_2);
    // The length of the scene is set by the boy's motion; the girl's is cut to standing at the
    // same point.
    scpPlayWaitMotEnd(boyGObj);
    scpPlayMot(boyGObj, kMotionStand);
    scpPlayEnd(boyGObj);
    scpPlayMot(girlGObj, MOT_GIRL_STAND);
    scpPlayEnd(girlGObj);
    // Sent after both have left their scene state, with the boy as the partner whose hand the girl
    // takes.
    iosOmSendMail(girlGObj, uint32_t(INTR_HAND_CONNECT), boyGObj);
    _ACTWait(kHandEndWait);
    rzb_SetZoom(kZoomOut, kZoomSpeed);
    scpCutOut();
    scpBoyOn();
    scpSetActive(LAYOUT_ST13C_SHADOW, 1);
    fightSoundProcessRequestStart();
}

void actSt13cHandJimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kSt13cHandJimaku.rows, kSt13cHandJimaku.nbRows, kSt13cHandJimaku.endTick);
}

// ---- the weapon ---------------------------------------------------------------------------------

void actSt13cBuki(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt13cBukiChk);
}

void actSt13cBukiChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The last fall animation, which a start after the fall poses at its final frame, disappears
    // when the boy begins the motion of taking the weapon.
    scpUntil([] { return motionOf(boyGObj) == MOT_BOY_TAKE_WEAPON2; });
    scpAnimOff(ANIM_ST13C_FALL3);
}

void actSt13cBukiEvent() {}

// ---- the idol gate -------------------------------------------------------------------------------

void actSt13cSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST13C_SEKIZO, ANIM_ST13C_GATE, 0, ADPCM_ST13C_SEKIZO, kGateBoy[0], kGateBoy[1],
               kGateBoy[2], kGateGirl[0], kGateGirl[1], kGateGirl[2]);
    // Read after the gate's own handling, so the way behind it is open exactly when the gate's
    // flag is set at that point.
    const int open = gflagChk(GFLAG_ST13C_SEKIZO) ? 1 : 0;
    SetWayGroupActive(kWayBehindGate, open);
    scpTraceWay(kWayBehindGate, open);
}

void actSt13cSekizoEvent() {}

void actSt13cSekizoJimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // With the gate already open at the start there is no subtitle; it belongs to the visit in
    // which the gate opens.
    if (!gflagChk(GFLAG_ST13C_SEKIZO)) scpMainJump(gop, actSt13cSekizoJimakuChk);
}

void actSt13cSekizoJimakuChk(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    scpUntil([] { return gflagChk(GFLAG_ST13C_SEKIZO); });
    actCreateSubThread(actSt13cSekizoJimakuEff, IOS_PRI_GOBJPROC_2);
}

void actSt13cSekizoJimakuEff(GObj* gop) {
    SCP_PROCESS(gop);
    // Subtitle 19 comes up 60 ticks after the gate's flag is noticed, and the timeline ends at
    // 500.
    scpTimeline(gop, kSekizoJimaku, int(std::size(kSekizoJimaku)), kSubtitleEnd);
}
