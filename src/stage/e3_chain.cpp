// The demonstration chain's scripts (e3_chain.hpp).
#include "src/stage/e3_chain.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/brain.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/way.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/main/sys_demo.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/motion/wind.hpp"
#include "src/object/object.hpp"
#include "src/motion/motion.hpp"
#include "src/render/bga.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/stage_anim.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/e3_road.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stage_scripts.hpp"
#include "src/isys/stage_table.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <initializer_list>
#include <iterator>

// Stream handles filled in by queued requests. Null means not opened yet or already closed, and
// the scripts both wait on that and test it before playing or closing.
SoundData *e3_4, *e3capsule, *e3conte05, *e3gate1st;
// The running capsule scene, kept so that the skip script can kill it.
GObjProcess* e3capusuleDemoGop;
// 1 only while the capsule scene may be skipped.
int32_t capsuleCancelEnable;
// Handle of the idol's vibration; 0 when there is none to stop.
uint32_t sekizo_e3;
uint8_t sekizo_e3_vol;

namespace {

// The second mask is 0x800 plus 0x40, so either button satisfies e3Pressed.
constexpr uint32_t kE3PadStart = 0x800, kE3PadStartCross = 0x840;
constexpr float kE3Fade = 255.0f, kE3FadeIn = 16.0f;
// Seconds, multiplied by sysFrameRate() where they are used: at a rate of 60 the warning lasts 300
// frames.
constexpr int kE3WarningSeconds = 5, kE3AttractSeconds = 45, kE3InstSeconds = 10;
// The capsule scene: its first animation, the capsule, the boy's end motion and facing.
constexpr int kE3CapsuleFirst = 482, kE3Capsule = 27, kE3CapsuleWait = 95, kE3CapsuleBoyEnd = 308;
constexpr float kE3CapsuleFace[3] = {-1000.0f, 0.0f, -2200.0f};
constexpr float kE3DoorSe[4] = {-3434.0f, -200.0f, 0.0f, 1.0f};
// The jail: its way groups, the cage's animations, the girl in the hanging cage.
constexpr int kE3WayJail = 7, kE3WayCage = 9;
constexpr int kE3CageChain = 53, kE3CageFall1 = 55, kE3CageFall2 = 56, kE3CageFloor = 57;
constexpr float kE3CageGirl[3] = {-30.0f, -436.0f, -1.0f};
constexpr float kE3CageRadius = 160.0f;
constexpr uint32_t kE3CageFloorAttr = 0x2000000u, kE3AmbushFloorAttr = 0x1000000u;
// The shadow hall's floor and ambush.
constexpr int kE3St01bFloor = 147, kE3St01bAmbush = 146;
// The windmill idol.
constexpr int kE3Sekizo = 307, kE3SekizoOpenFrame = 151, kE3SekizoVib = 9, kE3BoyFallMotion = 81;
constexpr float kE3SekizoRadius = 200.0f;
constexpr float kE3SekizoSe[4] = {1548.0f, -412.0f, -608.0f, 1.0f};
constexpr float kE3SekizoGirl[3] = {-1410.0f, -100.0f, 1515.0f},
                kE3SekizoBoy[3] = {-1330.0f, -100.0f, 1515.0f};
constexpr float kE3GirlWayGoal[3] = {-1410.0f, -100.0f, 1950.0f}, kE3GirlAhead[3] = {0.0f, 0.0f, 0.0f};
constexpr int kE3GirlIdolMotion = 579, kE3BoyIdolMotion = 252;
// The gate.
constexpr int kE3Gate = 212, kE3Gate2 = 215, kE3GateFirst = 536, kE3GateLast = 544, kE3GateAura = 375,
              kE3GateVib = 15;
constexpr float kE3GateRadius = 3000.0f;

// The boy (when there is one) into the scene at motion m; turned toward a point.
void boyMotion(int m) {
    if (boyGObj) scpPlayMot(boyGObj, m);
}
void faceToward(GObj* gop, const float* at) {
    if (!gop) return;
    alignas(16) float p[4], d[4];
    GetRootPosition(gop, p);
    // The vector from the root to the point is passed on without being normalised, and w is 0
    // because it is a direction.
    for (int i = 0; i < 3; i++) d[i] = at[i] - p[i];
    d[3] = 0.0f;
    scpPlayMotDir(gop, d);
}
void faceObject(GObj* gop, GObj* to) {
    if (!to) return;
    alignas(16) float p[4];
    GetRootPosition(to, p);
    faceToward(gop, p);
}
// Chain a -> b: until a has ended and b has started.
void e3Chain(int a, int b) {
    scpUntil([a, b] { return stage_ContinueAnimation(a, b) != 0; });
}
void e3UntilDone(int id) {
    scpUntilPlus1([id] { return scpAnimDone(id); });
}
void e3FadeOutWait(float speed, int r = 0, int g = 0, int b = 0) {
    // Black unless a colour is given. Callers request their stage change only after this returns,
    // once the fade check reports 0.
    scpFadeOut(r, g, b, speed);
    scpUntil([] { return scpFadeChk() == 0; });
}
// Until one of the buttons is newly pressed on the first controller.
int e3Pressed(uint32_t buttons) {
    return (pad[0].press & buttons) != 0;
}
void e3PlayStream(SoundData* sd) {
    // A missing handle or missing data leaves the scene silent; the script carries on.
    if (sd && sd->adpcm_data) AdpcmPlay(sd->adpcm_data);
}
// A switch to one of the chain's movies, traced.
void e3Switch(int stage, float fadeOut, float fadeIn, int rgb) {
    // One value serves all three colour channels: 0 fades through black, 255 through white.
    scpTraceLine("switch %d %g %g %d %d %d", stage, double(fadeOut), double(fadeIn), rgb, rgb, rgb);
    stgmgrForceSwitchWithFadeColor(stage, rgb, rgb, rgb, fadeOut, fadeIn);
}
// A queued stream's handle, waited for while the request is still queued (a track the disc
// lacks leaves the handle empty and the script goes on).
void e3WaitHandle(SoundData* const* slot) {
    while (!*slot && scpAdpcmPlayRequestNum()) _ACTWait(1);
}
void e3StageAnims(int first, int firstFrame) {
    // The first two title animations take their own frames and the rest go to frame 0. A fresh
    // scene passes 0 and SET_FRAME_LAST; a finished capsule hall passes SET_FRAME_LAST for both.
    scpAnimPose(kE3TitleAnims[0], first);
    scpAnimPose(kE3TitleAnims[1], firstFrame);
    for (int i = 2; i < int(std::size(kE3TitleAnims)); i++) scpAnimPose(kE3TitleAnims[i], 0);
}

// The generators: masked until the flag, then calls at their 60-Hz ticks after it, unmasked.
void e3Generator(GObj* gop, int flag, std::initializer_list<int> ticks) {
    const int row = gop ? int(gop->label) : -1;
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    scpUntil([flag] { return gflagChk(flag) != 0; });
    int at = 0;
    for (int t : ticks) {
        // Ticks count from the flag, not from the previous call, and must ascend: {400, 460, 520,
        // 580} waits 400, 60, 60, 60, while a leading 0 calls at once.
        if (t > at) _ACTWait(t - at);
        at = t;
        scpTraceLine("gen %d call", row);
        Generator_Call(gop);
    }
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
}

// The cage scene's chain {from, to, boy motion, girl motion} (-1 none).
struct E3CageLink {
    // The motions of a row start once its "to" animation has taken over from "from".
    int16_t from, to, boy, girl;
};
// Each row's "to" is the next row's "from"; a gap would leave e3Chain waiting on an animation that
// was not started here.
constexpr E3CageLink kE3CageLinks[] = {
    {518, 519, -1, -1},  {519, 520, -1, 702}, {520, 521, -1, 703}, {521, 522, 317, -1},
    {522, 523, 326, -1}, {523, 524, -1, 704}, {524, 525, -1, 705},
};
// Picks up at 525, where the first table ends, so the demo can pause and release the enemies
// between the two.
constexpr E3CageLink kE3CageLinksLate[] = {{525, 758, 324, -1}, {758, 759, -1, 327}};

void e3RunCageLinks(const E3CageLink* links, int n) {
    for (int i = 0; i < n; i++) {
        const E3CageLink& l = links[i];
        e3Chain(l.from, l.to);
        if (l.boy >= 0 && boyGObj) scpPlayMot(boyGObj, l.boy);
        if (l.girl >= 0 && girlGObj) scpPlayMot(girlGObj, l.girl);
    }
}

} // namespace

// Pulling the lever runs actE3DoorSwitch, which hands over to actE3DoorUp; the INTR_END row closes
// the list.
const ActIntrList2 inter_lever_e3door[] = {{uint16_t(INTR_TRIGGER_LEVER1), actE3DoorSwitch, nullptr, nullptr},
                                           {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// The last row has no boy motion because actE3CapsuleDemoEnd plays the closing one. The skip
// script also walks this table to switch the animations off, so a new link is covered by both.
const E3CapsuleLink e3CapsuleLinks[] = {
    {482, 487, 289}, {487, 489, 289}, {489, 490, 293}, {490, 491, 294},
    {491, 492, 295}, {492, 493, 296}, {493, 494, 297}, {494, ANIM_E3_CAPSULE_END, -1},
};
const int e3CapsuleLinkCount = int(std::size(e3CapsuleLinks));

const ScpTimelineRow e3GateJimakuRows[] = {
    {1, scpJimakuBegin}, {300, nullptr, 25, -1}, {1420, nullptr, 26, 30}};
const int e3GateJimakuRowCount = int(std::size(e3GateJimakuRows));

// ---- the warning ------------------------------------------------------------------------------

void actE3Warning(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (kLater) {
        // The later edition passes its warning at once.
        scpInit(gop);
        scpFadeOut(0, 0, 0, kE3Fade);
        enable_game_pause = 0;
        _ACTWait(1);
        scpBoyOff();
        InitStageLight(stage_no);
        RequestStageChange(1, boyGObj, nullptr, kE3Fade, 0.0f);
        return;
    }
    actInitialize(gop);
    scpBoyOff();
    enable_game_pause = 0;
    boyMotion(MOT_BOY_STAND);
    // The setup script ends by jumping to its "Chk" script, which does the waiting; most scenes
    // below are split in the same way.
    scpMainJump(gop, actE3WarningChk);
}

void actE3WarningChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The next stage is named before the wait, so preloading can use the seconds the warning is on
    // screen.
    stgmgrNextStagePreLoadForceStageSet(STAGE_E3_TITLE);
    _ACTRun(kE3WarningSeconds * sysFrameRate());
    e3FadeOutWait(6.0f);
    RequestStageChange(1, boyGObj, nullptr, kE3Fade, kE3FadeIn);
}

// ---- the title --------------------------------------------------------------------------------

void actE3Title(GObj* gop) {
    SCP_PROCESS(gop);
    // actE3GateDemo raises this flag at the end of the chain, so coming back to the title then
    // ends the demonstration instead of starting another round.
    if (demoResetFlag) {
        demoEnd();
        return;
    }
    scpInit(gop);
    enable_game_pause = 0;
    scpBoyOff();
    // Cleared before the request is queued, because e3WaitHandle takes any non-null value as a
    // finished open.
    e3_4 = nullptr;
    // The later edition's stream table is not built: its title voice is not queued.
    if constexpr (!kLater) scpAdpcmPlayRequestFunc(ADPCM_E3_TITLE, &e3_4, 0, 1, 0);
    // The later edition's boot sequence (no sign boards) is not built: its brightness stays as
    // it starts.
    if constexpr (!kLater) {
        scpUntil([] { return kanbanBootEnd != 0; });
        systemStatus.DISPLAY_BRIGHTNESS = 7;
    }
    scpFadeOut(0, 0, 0, kE3Fade);
    // With no request queued the handle stays null, and the wait ends as soon as the request count
    // is 0.
    e3WaitHandle(&e3_4);
    scpFadeIn(6.0f);
    boyMotion(MOT_BOY_STAND);
    ACTGame_StageChangeGObjID(LAYOUT_E3_BOY, OBJKIND_BOY, EXIT_E3_BOY);
    ACTGame_StageChangeGObjID(LAYOUT_E3_GIRL, OBJKIND_GIRL, EXIT_E3_GIRL);
    e3StageAnims(0, SET_FRAME_LAST);
    scpMainJump(gop, actE3TitleChk);
}

void actE3TitleChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The attract timer runs beside the button wait, and GFLAG_E3_GAMESTART is how this script
    // tells it that the game has started.
    actCreateSubThread(actE3TitleFrameChk, IOS_PRI_GOBJPROC_2);
    scpUntil([] { return e3Pressed(kE3PadStartCross); });
    // Raised before the fade, so a timer that runs out while the screen is fading sees it and does
    // not switch to the movie.
    scpFlagOn(GFLAG_E3_GAMESTART);
    e3PlayStream(e3_4);
    e3FadeOutWait(4.0f);
    RequestStageChange(1, boyGObj, nullptr, kE3Fade, kE3FadeIn);
}

void actE3TitleFrameChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(ANIM_E3_TITLE_IN, 0);
    e3Chain(ANIM_E3_TITLE_IN, ANIM_E3_TITLE_LOOP);
    stage_SetLoopFlag(ANIM_E3_TITLE_LOOP, 1);
    // The loop plays for 45 seconds, 2700 frames at a rate of 60, before the title animates out.
    _ACTRun(kE3AttractSeconds * sysFrameRate());
    scpAnimPlay(ANIM_E3_TITLE_OUT, 0);
    e3UntilDone(ANIM_E3_TITLE_OUT);
    // Checked only after the closing animation, so a press made during that animation still
    // counts.
    if (gflagChk(GFLAG_E3_GAMESTART)) return;
    std::printf("mpeg_start\n");
    scpTraceLine("mpeg_start");
    // The title voice is closed and its handle cleared before leaving for the movie; the title
    // queues it again on return.
    if (e3_4) {
        soundDataClose(e3_4);
        e3_4 = nullptr;
    }
    // Both return stages are the title, so the movie leads back there whether it is skipped or
    // plays to its end.
    stage_after_skipping_demo = STAGE_E3_TITLE;
    mpegPlayReturnStage = STAGE_E3_TITLE;
    e3Switch(STAGE_E3_ADVERTISE, 4.0f, 4.0f, 0);
}

// ---- the instructions -------------------------------------------------------------------------

void actE3Inst1(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    scpBoyOff();
    boyMotion(MOT_BOY_STAND);
    if (stageIsRow(stage_no)) {
        // The stage to preload is found through the current stage's first exit; a row of 0 or one
        // outside the exit table preloads nothing.
        const int row = stageData[size_t(stage_no)].exit[0];
        if (row > 0 && row < kExitDataRows) stgmgrNextStagePreLoadForceStageSet(exitData[size_t(row)].next);
    }
    scpMainJump(gop, actE3Inst1Chk);
}

void actE3Inst1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    // Runs one frame at a time so that a press ends the wait early; otherwise it lasts 10 seconds,
    // 600 frames at a rate of 60.
    for (int i = 0; i < kE3InstSeconds * sysFrameRate() && !e3Pressed(kE3PadStartCross); i++) _ACTRun(1);
    scpSe(SE_E3_SYS);
    e3FadeOutWait(3.0f);
    RequestStageChange(1, boyGObj, nullptr, kE3Fade, kE3FadeIn);
}

// ---- the capsule hall -------------------------------------------------------------------------

void actE3Capsule(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        if (!girlGObj) ScpCallCameraOff();
        // On a later visit the hall is posed as finished and the scene script is not started.
        if (gflagChk(GFLAG_E3_CAPSULE)) {
            e3StageAnims(SET_FRAME_LAST, SET_FRAME_LAST);
            return;
        }
        boyMotion(MOT_BOY_STAND);
        scpFadeOut(0, 0, 0, kE3Fade);
        scpCutIn();
        e3StageAnims(0, SET_FRAME_LAST);
        scpMainJump(gop, actE3CapsuleChk);
    }
}

void actE3CapsuleChk(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        scpSekizouCheckPoint();
        scpFlagOn(GFLAG_E3_CAPSULE);
        scpAdpcmPlayRequestFunc(ADPCM_E3_CAPSULE, &e3capsule, 1, 1, 1);
        e3WaitHandle(&e3capsule);
        scpFadeIn(6.0f);
        // The process is stored because actE3CapsuleDemoCancel must be able to kill it from its
        // own thread.
        e3capusuleDemoGop = actCreateSubThread(actE3CapsuleDemo, IOS_PRI_GOBJPROC_2);
    }
}

void actE3CapsuleDemo(GObj* gop) {
    SCP_PROCESS(gop);
    scpBoyOff();
    scpPlayStart(boyGObj);
    // Set before the skip script is created, so that a press is accepted from its first check.
    capsuleCancelEnable = 1;
    actCreateSubThread(actE3CapsuleDemoCancel, IOS_PRI_GOBJPROC_2);
    scpAnimPlay(kE3CapsuleFirst, 0);
    _ACTWait(kE3CapsuleWait);
    scpAnimPlay(kE3Capsule, 0);
    for (const E3CapsuleLink& l : e3CapsuleLinks) {
        e3Chain(l.from, l.to);
        if (l.boy >= 0) boyMotion(l.boy);
    }
    // Closes the skip before the end script starts; otherwise a late press could start
    // actE3CapsuleDemoEnd a second time.
    capsuleCancelEnable = 0;
    actCreateSubThread(actE3CapsuleDemoEnd, IOS_PRI_GOBJPROC_2);
}

void actE3CapsuleDemoCancel(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return capsuleCancelEnable == 1 && e3Pressed(kE3PadStart); });
    scpTraceLine("skip %d", gop ? int(gop->label) : -1);
    // The scene is killed first so that it cannot start another animation or motion while the skip
    // puts the hall into its end state.
    scpKillProcess(e3capusuleDemoGop);
    e3capusuleDemoGop = nullptr;
    e3FadeOutWait(8.0f);
    if (e3capsule) {
        soundDataClose(e3capsule);
        e3capsule = nullptr;
    }
    scpAnimPose(kE3Capsule, SET_FRAME_LAST);
    scpAnimPose(21, SET_FRAME_LAST);
    scpAnimOff(kE3CapsuleFirst);
    // Hides each linked animation except the closing one, which is played next. The first
    // animation is not a "to" of any row, so it is switched off separately above.
    for (const E3CapsuleLink& l : e3CapsuleLinks)
        if (l.to != ANIM_E3_CAPSULE_END) scpAnimOff(l.to);
    scpAnimPlay(ANIM_E3_CAPSULE_END, 0);
    scpFadeIn(6.0f);
    actCreateSubThread(actE3CapsuleDemoEnd, IOS_PRI_GOBJPROC_2);
}

// Both the full scene and the skipped one finish here: it waits for the closing animation, turns
// the boy toward a fixed point and gives back control and pausing.
void actE3CapsuleDemoEnd(GObj* gop) {
    SCP_PROCESS(gop);
    boyMotion(kE3CapsuleBoyEnd);
    e3UntilDone(ANIM_E3_CAPSULE_END);
    boyMotion(MOT_BOY_STAND);
    faceToward(boyGObj, kE3CapsuleFace);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
    enable_game_pause = 1;
}

void actE3Door(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        // An opened door is posed at its last frame, and the lever script is not started again.
        if (gflagChk(GFLAG_E3_DOOR_UP)) {
            scpAnimPose(ANIM_E3_DOOR, SET_FRAME_LAST);
            return;
        }
        scpAnimPose(ANIM_E3_DOOR, 0);
        scpMainJump(gop, actE3DoorMain);
    }
}

void actE3DoorMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_e3door);
}

void actE3DoorSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actE3DoorUp);
}

void actE3DoorUp(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        scpCutIn();
        // Set before the door moves; actE3Door reads it on a later visit and poses the door open.
        scpFlagOn(GFLAG_E3_DOOR_UP);
        _ACTWait(60);
        scpAnimPlay(ANIM_E3_DOOR, 0);
        scpSe(SE_E3_DOOR_UP, kE3DoorSe);
        // The stop sound comes 30 ticks after the start sound, not when the animation ends; that
        // is waited for separately.
        _ACTWait(30);
        scpSe(SE_E3_DOOR_STOP, kE3DoorSe);
        e3UntilDone(ANIM_E3_DOOR);
        scpBoyOn();
        scpCutOut();
    }
}

// ---- the jail ---------------------------------------------------------------------------------

void actE3St13cInit() {
    if constexpr (!kLater) {
        SetWayGroupActive(kE3WayJail, 0);
        scpTraceWay(kE3WayJail, 0);
        // Way group 7 is closed on every visit, but group 9 only once the cage has fallen.
        // actE3CageFallChk closes the same group during the scene itself.
        if (gflagChk(GFLAG_E3_CAGE_FALL)) {
            SetWayGroupActive(kE3WayCage, 0);
            scpTraceWay(kE3WayCage, 0);
        }
    }
}

void actE3St13cIntro(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        if (!girlGObj) ScpCallCameraOff();
        if (!gflagChk(GFLAG_E3_ST13C_INTRO)) scpMainJump(gop, actE3St13cIntroChk);
    }
}

void actE3St13cIntroChk(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        scpCutIn();
        scpFlagOn(GFLAG_E3_ST13C_INTRO);
        scpBoyOff();
        _ACTWait(120);
        scpAnimPlay(ANIM_E3_ST13C_INTRO, 0);
        e3UntilDone(ANIM_E3_ST13C_INTRO);
        scpCutOut();
        scpBoyOn();
    }
}

void actE3CageFallReady(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if constexpr (!kLater)
        if (!gflagChk(GFLAG_E3_CAGE_FALL)) scpMainJump(gop, actE3CageFallReadyChk);
}

void actE3CageFallReadyChk(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // actE3CageFallChk waits for this handle to become non-null, so it is cleared before the boy
    // can trigger the request.
    e3conte05 = nullptr;
    _ACTWait(1);
    scpUntil([] { return scpTriggerFloorAttr(boyGObj, kE3CageFloorAttr) != 0; });
    // Requested when the boy steps on the marked floor, ahead of the cage trigger, so the stream
    // can be open by the time the fall starts.
    if constexpr (!kLater) scpAdpcmPlayRequestFunc(ADPCM_E3_CONTE05, &e3conte05, 1, 1, 0);
}

void actE3CageFall(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        if (gflagChk(GFLAG_E3_CAGE_FALL)) {
            scpAnimPose(kE3CageFloor, 0);
            scpAnimPose(kE3CageFall1, SET_FRAME_LAST);
            scpAnimPose(kE3CageFall2, SET_FRAME_LAST);
            return;
        }
        // Before the fall the floor waits at its first frame and the chain at its last, and the
        // girl is placed inside the cage.
        scpAnimPose(kE3CageFloor, 0);
        scpAnimPose(kE3CageChain, SET_FRAME_LAST);
        if (!girlGObj) _ACTWait(0);
        scpPlayPosSet(girlGObj, kE3CageGirl[0], kE3CageGirl[1], kE3CageGirl[2]);
        scpMainJump(gop, actE3CageFallChk);
    }
}

void actE3CageFallChk(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kE3CageRadius) != 0; });
        scpCutIn();
        scpBoyOff();
        // The fight sound is paused and has to report that it has stopped before the scene's
        // stream plays.
        fightSoundProcessRequestPause();
        scpUntil([] { return fightSoundPlayChk() == 0; });
        scpFlagOn(GFLAG_E3_CAGE_FALL);
        scpUntil([] { return e3conte05 != nullptr; });
        e3PlayStream(e3conte05);
        // The acting, the falling cage and the timed effects run side by side, each in its own
        // process.
        actCreateSubThread(actE3CageFallDemo, IOS_PRI_GOBJPROC_2);
        scpAnimPlay(kE3CageFall1, 0);
        scpAnimPlay(kE3CageFall2, 0);
        actCreateSubThread(actE3CageFallEffect, IOS_PRI_GOBJPROC_2);
        e3UntilDone(kE3CageFall1);
        // The way group closes only when the fall animation is over, not when it is triggered.
        SetWayGroupActive(kE3WayCage, 0);
        scpTraceWay(kE3WayCage, 0);
    }
}

void actE3CageFallDemo(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        scpCutIn();
        scpBoyOff();
        scpPlayStart(boyGObj);
        scpPlayStart(girlGObj);
        scpAnimPlay(ANIM_ST13C_CONTE05, 0);
        boyMotion(MOT_ST13C_BOY_CONTE05);
        e3RunCageLinks(kE3CageLinks, int(std::size(kE3CageLinks)));
        _ACTWait(240);
        // Releases both jail generators, which have been waiting on this flag. It comes 240 ticks
        // after animation 525 takes over, while the scene is still running.
        scpFlagOn(GFLAG_E3_ST13C_ENE);
        fightSoundProcessRequestStart();
        e3RunCageLinks(kE3CageLinksLate, int(std::size(kE3CageLinksLate)));
        scpUntilPlus1([] { return scpAnimAt(759, 150); });
        boyMotion(325);
        e3UntilDone(759);
        boyMotion(MOT_BOY_STAND);
        faceObject(boyGObj, girlGObj);
        scpPlayEnd(boyGObj);
        scpBoyOn();
        scpCutOut();
        // Raised only around the position record and the checkpoint, and lowered again straight
        // after.
        gflagOn(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
        if (boyGObj) gamesysObjInfoPosSetStage(boyGObj, 0, 0, stage_no);
        CheckPoint();
        gflagOff(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
    }
}

void actE3CageFallEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, st13cFallEffectClock, st13cFallEffectClockRows, kSt13cFallEffectEnd);
}

void actE3St13cGene1(GObj* gop) {
    SCP_PROCESS(gop);
    // Shares its flag with actE3St13cGene2, whose calls at 0, 120 and 180 come first; this one
    // follows from 400.
    if constexpr (!kLater) e3Generator(gop, GFLAG_E3_ST13C_ENE, {400, 460, 520, 580});
}

void actE3St13cGene2(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) e3Generator(gop, GFLAG_E3_ST13C_ENE, {0, 120, 180});
}

// ---- the shadow hall --------------------------------------------------------------------------

void actE3St01bInit() {
    scpAnimPose(kE3St01bFloor, SET_FRAME_LAST);
}

void actE3St01bEne(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        if (!girlGObj) ScpCallCameraOff();
        if (!gflagChk(GFLAG_E3_ST01B_ENE)) scpMainJump(gop, actE3St01bEneChk);
    }
}

void actE3St01bEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        if (!girlGObj) _ACTWait(0);
        // The girl, not the boy, springs this ambush by stepping on the marked floor.
        scpUntil([] { return scpTriggerFloorAttr(girlGObj, kE3AmbushFloorAttr) != 0; });
        scpCutIn();
        scpBoyOff();
        _ACTWait(30);
        // Starts the clocks of the three generators below at the same moment as the ambush
        // animation.
        scpFlagOn(GFLAG_E3_ST01B_ENE);
        scpAnimPlay(kE3St01bAmbush, 0);
        e3UntilDone(kE3St01bAmbush);
        scpCutOut();
        scpBoyOn();
    }
}

void actE3St01bGene1(GObj* gop) {
    SCP_PROCESS(gop);
    // Its ticks fall halfway between the 0, 60, 120, 180 of the other two generators, so together
    // they make calls every 30 ticks from 0 to 210.
    if constexpr (!kLater) e3Generator(gop, GFLAG_E3_ST01B_ENE, {30, 90, 150, 210});
}

void actE3St01bGene2(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) e3Generator(gop, GFLAG_E3_ST01B_ENE, {0, 60, 120, 180});
}

void actE3St01bGene3(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) e3Generator(gop, GFLAG_E3_ST01B_ENE, {0, 60, 120, 180});
}

void actE3Floor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
}

// ---- the windmill idol ------------------------------------------------------------------------

int e3St09aSekizoReady(GObj* gop) {
    // Both characters must exist and stand within the idol's radius, and the boy must not be in
    // motion 81. A boy without a display object counts as not falling.
    if (!boyGObj || !girlGObj) return 0;
    const int falling =
        boyGObj->d.dobj && boyGObj->d.dobj->animation.stateInfo.motionKind == kE3BoyFallMotion;
    return scpTriggerBall(gop, boyGObj, kE3SekizoRadius) && scpTriggerBall(gop, girlGObj, kE3SekizoRadius) &&
           !falling;
}

void actE3St09aSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        if (!girlGObj) ScpCallCameraOff();
        // The sounds start on each entry, whether or not the idol has been opened, so they come
        // before the flag check.
        for (int se : {SE_ST09A_SEKIZO_A, SE_ST09A_SEKIZO_B, SE_ST09A_SEKIZO_C}) scpSe(se, kE3SekizoSe);
        if (gflagChk(GFLAG_E3_ST09A_SEKIZO)) {
            scpAnimPose(kE3Sekizo, SET_FRAME_LAST);
            return;
        }
        scpAnimPose(kE3Sekizo, 0);
        scpMainJump(gop, actE3St09aSekizoChk);
    }
}

void actE3St09aSekizoChk(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        if (!girlGObj) _ACTWait(0);
        scpUntil([gop] { return e3St09aSekizoReady(gop) != 0; });
        scpSekizouCheckPoint();
        scpAdpcmPlayRequestFunc(ADPCM_ST09A_SEKIZO, nullptr, 1, 1, 1);
        // Enemies are removed and generators masked before the characters are taken over, so that
        // no fight runs on into the scene.
        scpKillEnemyAll();
        scpMaskGeneratorAll();
        scpCutIn();
        scpBoyOff();
        // Unlocked again in actE3St09aGirlWay; the lock spans two scripts.
        brainLockGirl();
        scpFlagOn(GFLAG_E3_ST09A_SEKIZO);
        _ACTWait(60);
        scpAnimPlay(kE3Sekizo, 0);
        sekizo_e3 = scpVib(kE3SekizoVib);
        sekizo_e3_vol = 128;
        if (sekizo_e3) iosPadActVolumeSet(sekizo_e3, sekizo_e3_vol);
        scpPlayStart(boyGObj);
        scpPlayStart(girlGObj);
        scpPlayPosSet(girlGObj, kE3SekizoGirl[0], kE3SekizoGirl[1], kE3SekizoGirl[2]);
        scpPlayPosSet(boyGObj, kE3SekizoBoy[0], kE3SekizoBoy[1], kE3SekizoBoy[2]);
        _ACTWait(1);
        // Facing is worked out from root positions, so both characters are placed first. The girl
        // turns to the idol and the boy to the girl.
        faceObject(girlGObj, gop);
        faceObject(boyGObj, girlGObj);
        scpPlayMot(girlGObj, kE3GirlIdolMotion);
        scpPlayWaitMotEnd(girlGObj);
        // The vibration lasts until frame 151 of the idol's animation; the handle is then zeroed
        // so that it no longer names a stopped effect.
        scpUntilPlus1([] { return scpAnimAt(kE3Sekizo, kE3SekizoOpenFrame); });
        if (sekizo_e3) iosPadActStop(sekizo_e3);
        sekizo_e3 = 0;
        scpPlayMot(girlGObj, MOT_GIRL_STAND);
        scpPlayEnd(girlGObj);
        // The girl walks off in her own process while the boy finishes his motion here. That
        // process, not this one, returns control to the player.
        actCreateSubThread(actE3St09aGirlWay, IOS_PRI_GOBJPROC_2);
        _ACTWait(30);
        scpPlayMot(boyGObj, kE3BoyIdolMotion);
        scpPlayWaitMotEnd(boyGObj);
        scpPlayMot(boyGObj, MOT_BOY_STAND);
        scpPlayEnd(boyGObj);
    }
}

void actE3St09aGirlWay(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        _SCPMoveCharactorByWay(girlGObj, nullptr, kE3GirlWayGoal, 100.0f, 0);
        // Her stage change is requested only after the walk has ended; cut, boy control and brain
        // lock are released after that.
        RequestStageChangeDirect(girlGObj, STAGE_E3_ST04A, kE3GirlAhead, 180.0f);
        scpCutOut();
        scpBoyOn();
        brainUnlockGirl();
    }
}

// ---- the gate ---------------------------------------------------------------------------------

void actE3Gate(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        actInitialize(gop);
        // The queen stays inactive until actE3GateDemo needs her as an actor.
        scpSetActive(kE3GateQueenRow, 0);
        scpBoyOff();
        scpPlayStart(boyGObj);
        boyMotion(MOT_BOY_STAND);
        // The screen stays covered through setup and loading; actE3GateDemo fades it in once the
        // stream motion is playing.
        scpFadeOut(0, 0, 0, kE3Fade);
        scpAnimPose(kE3Gate, 0);
        scpAnimPose(kE3Gate2, 0);
        scpMainJump(gop, actE3GateChk);
    }
}

void actE3GateChk(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        if (!girlGObj) _ACTWait(0);
        scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kE3GateRadius) != 0; });
        // Readiness is polled once per tick, and only if the standby request was accepted.
        if (StandbyStreamMotion("object/sdf/demo/conte06/e3d6.smb"))
            for (int n = 0; !CheckReadyStreamMotion(); n++) {
                std::printf("Now waiting for standby stream motion system... %d\n", n);
                _ACTWait(1);
            }
        scpCutIn();
        SetWindManager(0, 0, 0, 0, 0, -1, 5, 0);
        scpPlayStart(girlGObj);
        // Switched off again in actE3GateDemo when animation 541 has taken over.
        reg_SetScissorSw(1);
        SetStaticBlur(0);
        scpAdpcmPlayRequestFunc(ADPCM_E3_GATE, &e3gate1st, 1, 1, 0);
        // The voice has to be open before the demo begins, because the demo starts it on a given
        // frame and does not wait for it there.
        e3WaitHandle(&e3gate1st);
        scpFlagOn(GFLAG_E3_GATE);
        _ACTWait(1);
        actCreateSubThread(actE3GateDemo, IOS_PRI_GOBJPROC_2);
        actCreateSubThread(actE3GateJimaku, IOS_PRI_GOBJPROC_2);
        scpAnimPlay(kE3Gate, 0);
    }
}

void actE3GateDemo(GObj* gop) {
    SCP_PROCESS(gop);
    if constexpr (!kLater) {
        scpSetActive(kE3GateQueenRow, 1);
        // The actors present are entered into the stream motion before it plays; an absent one is
        // skipped. The queen's row is activated first.
        for (GObj* g : {boyGObj, girlGObj, scpSearchGobj(kE3GateQueenRow)})
            if (g) EntryStreamMotion(g);
        PlayStreamMotion();
        scpFadeIn(6.0f);
        scpAnimPlay(kE3GateFirst, 0);
        // The voice starts at frame 10 of the first animation, not together with it.
        scpUntilPlus1([] { return scpAnimAt(kE3GateFirst, 10); });
        e3PlayStream(e3gate1st);
        // Follows 536 to 541, then 541 to 544 in the second loop; the chain is split only to
        // switch the scissor off in between.
        for (int a = kE3GateFirst; a < 541; a++) e3Chain(a, a + 1);
        reg_SetScissorSw(0);
        for (int a = 541; a < kE3GateLast; a++) e3Chain(a, a + 1);
        SetStaticBlur(8);
        SetAuraInspireParam(100.0f);
        scpAnimPlay(kE3GateAura, 0);
        scpVib(kE3GateVib);
        scpSe(SE_E3_QUEEN_EFF);
        scpUntilPlus1([] { return scpAnimAt(kE3GateLast, 45); });
        scpAdpcmFadeClose(e3gate1st, 80);
        ReinitWindManager();
        scpCutOut();
        enable_game_pause = 0;
        e3FadeOutWait(4.0f, 255, 255, 255);
        // Lowers the environment volume by 0.012 per tick: from 1.0 that takes 84 ticks and ends
        // slightly below 0.
        while (scpSeEnvMasterVolRate > 0.0f) {
            scpSeEnvMasterVolRate -= 0.012f;
            _ACTWait(1);
        }
        // Makes actE3Title end the demonstration the next time it runs.
        demoResetFlag++;
        mpegPlayReturnStage = STAGE_DEMO_RETURN;
        scpTraceLine("demo %d", int(demoResetFlag));
        e3Switch(STAGE_DEMO_END_MOVIE, kE3Fade, 4.0f, 255);
    }
}

void actE3GateJimaku(GObj* gop) {
    SCP_PROCESS(gop);
    // The subtitles run on their own clock, started together with the demo process, so neither one
    // waits for the other.
    scpTimeline(gop, e3GateJimakuRows, e3GateJimakuRowCount, kE3GateJimakuEnd);
}
