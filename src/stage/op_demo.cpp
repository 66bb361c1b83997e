// The opening's scripts (op_demo.hpp): the title stage's attract loop with its side processes,
// the three opening stages sharing one done-or-skip frame, the memory scene and its after-scene.
#include "src/stage/op_demo.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/motion/motion.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstdio>
#include <iterator>

// These globals join processes that run side by side: a scene process raises a done flag as its
// last step, and the script that started it polls that flag. They also outlive a stage change,
// which is how the movie stage's return finds the mode to resume in.
int32_t opDemoMode, opDemoNextMode, opDemoStepDone, opDemoSceneDone;
SoundData *adpcm_conte01_sea, *op2, *deja, *opRealtime, *opTitle;

namespace {

constexpr uint16_t kPadStartBit = 0x800;
constexpr int kMotionStand = 0;

void untilAt(int id, int frame) {
    scpUntilPlus1([id, frame] { return scpAnimAt(id, frame) != 0; });
}

// Three figures from `row` to their motions (-1: unchanged); `on` makes them active.
void figures(int row, int a, int b, int c, bool on = false) {
    // A negative motion leaves that row untouched, active state included. For example, (2052, -1,
    // -1, 1016) skips rows 2052 and 2053 and gives only row 2054 motion 1016.
    const int mot[3] = {a, b, c};
    for (int i = 0; i < 3; i++) {
        if (mot[i] < 0) continue;
        scpPlayMot(scpSearchGobj(row + i), mot[i]);
        if (on) scpSetActive(row + i, 1);
    }
}

// The fades' "checking every 45 frames until it is done".
void fadeWait45() {
    while (scpFadeChk()) _ACTWait(45);
}

// The destination of the current stage's exit, preloaded.
void preloadExit(int exit) {
    // stage_no indexes stageData below, so anything that isn't a table row has to stop here.
    if (!stageIsRow(stage_no)) return;
    // Exits count from 1 and the array from 0, so exit 1 reads exit[0]. Row 0 or a row past the
    // table means nothing is preloaded.
    const int row = stageData[size_t(stage_no)].exit[exit - 1];
    if (row > 0 && row < kExitDataRows) stgmgrNextStagePreLoadForceStageSet(exitData[size_t(row)].next);
}

// The handle arrives in *slot later, not on return, so the slot must outlive the request. A null
// slot is passed when no handle is to be kept.
void queue(int id, SoundData** slot, int segId, int loop) {
    scpAdpcmPlayRequestFunc(id, slot, segId, loop, 1);
}
// Also ends when no request is left, so a track that never opens can't hang the scene. The slot
// may therefore still be null afterwards.
void untilOpen(SoundData* const* slot) {
    scpUntil([slot] { return *slot != nullptr || scpAdpcmPlayRequestNum() == 0; });
}
// Clearing the slot makes a second call harmless and lets the next wait for a non-null handle see
// the new stream, not the old one.
void fadeClose(SoundData** slot, int fade) {
    if (*slot) scpAdpcmFadeClose(*slot, fade);
    *slot = nullptr;
}

bool startPressed() {
    return (pad[0].press & kPadStartBit) != 0;
}

// The title countdown on screens 9 and 10, then 1.
void titleCountdown() {
    // At 60 frames a second this is 600, and the 600th call in a row on a title screen ends the
    // wait.
    int left = kOpTitleSeconds * sysFrameRate();
    while (!opTitleCountdown(&left)) _ACTWait(1);
}

// The side process of the attract loop's current mode. The loop ends it before it moves to the
// next mode.
GObjProcess* attractSide;

void animsOff() {
    for (int id : {459, 451, 452, 453, 455, 456, 457}) scpAnimOff(id);
}

// The real-time scene's links: the boy's motion (-1: none; 264 also puts him into the scene) and the
// six figures' from row 48.
struct TitleLink {
    int16_t from, to, boy, fig[6];
};
// clang-format off
constexpr TitleLink kTitleLinks[] = {
    {451, 452, -1,  {-1,  -1,  -1,   1023, 1030, 1037}},
    {452, 453, 264, {955, 977, 1000, 1024, 1031, 1038}},
    {453, 454, 265, {956, 978, 1001, 1025, 1032, 1039}},
    {454, 455, 266, {957, 979, 1002, 1026, 1033, 1040}},
    {455, 456, 267, {958, 980, 1003, 1027, 1034, 1041}},
    {456, 457, 268, {959, 981, 1004, 1028, 1035, 1042}},
    {457, 459, 269, {960, 982, 1005, 1029, 1036, 1043}},
};
const ScpTimelineRow kConte01_2Cues[] = {{100, scpJimakuBegin}, {2400, nullptr, 0, -1}};
// clang-format on
constexpr int kConte01_2JimakuEnd = 2700;

// Which of the six figures the current run of the real-time scene has already made active, so each
// is activated only with its first motion.
bool figureOn[6];

// The first link has motions for the last three figures only (rows 51 to 53: 1023, 1030, 1037).
// Rows 48 to 50 join at the second link with 955, 977 and 1000.
void titleFigures(const int16_t (&fig)[6]) {
    for (int i = 0; i < 6; i++) {
        if (fig[i] < 0) continue;
        scpPlayMot(scpSearchGobj(kOpTitleFigureRow + i), fig[i]);
        if (!figureOn[i]) scpSetActive(kOpTitleFigureRow + i, 1);
        figureOn[i] = true;
    }
}

} // namespace

int opTitleCountdown(int* left) {
    const int screen = lt_get_current_layout();
    if (screen != LA_TITLE_CONTINUE_OR_NEW && screen != LA_TITLE_NEW_GAME_ONLY) {
        *left = kOpTitleSeconds * sysFrameRate();
        return 0;
    }
    // Decrements before testing, so a count of 1 reports the end at once. The count isn't refilled
    // here: further calls on the same screens keep returning 1.
    return --*left <= 0;
}

// ---- the title stage ------------------------------------------------------------------------

void actTitleCamera2(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    _ACTWait(0);
}

// Each pass of the loop plays one mode and picks the next. Start during the real-time scene leads
// to the title menu and then the movie; left alone, the scene leads straight to the movie. After
// the movie come the menu and the real-time scene again.
void actOpDemo01(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Started once, outside the loop, so it waits for the new game alongside whichever mode is
    // running.
    actCreateSubThread(actSt26aConte01_1_newgame, IOS_PRI_GOBJPROC_2);
    scpBoyOff();
    scpUntil([] { return kanbanBootEnd != 0; });
    scpFadeOut(0, 0, 0, 255);
    opDemoStepDone = 0;
    for (;;) {
        // The fade-out ending the previous pass must be complete before the animations go off, or
        // the picture would visibly vanish.
        scpUntil([] { return scpFadeChk() == 0; });
        animsOff();
        if (opDemoMode == 0) {
            std::printf("mode 0\n");
            current_layout_id = LA_GAME_DEMO;
            attractSide = actCreateSubThread(actTitleReadTimeDemo0, IOS_PRI_GOBJPROC_2);
            // The handle is filled by the side process just started. Start isn't read until the
            // stream is open, so there is a stream to close on leaving.
            scpUntil([] { return opRealtime != nullptr; });
            int left = kOpTitleSeconds * sysFrameRate();
            for (;; _ACTWait(1)) {
                // Until the scene is done only start can end this mode. Afterwards the side
                // process has put up the title layout and only the countdown counts. Each continue
                // still runs the loop's one-frame wait.
                if (!opDemoSceneDone) {
                    if (!startPressed()) continue;
                    opDemoMode = 1;
                    opDemoNextMode = 2;
                } else if (!opTitleCountdown(&left)) {
                    continue;
                } else {
                    opDemoMode = 2;
                }
                fadeClose(&opRealtime, 80);
                break;
            }
        } else if (opDemoMode == 1) {
            std::printf("mode 1\n");
            scpSwitchLayout(LA_TITLE_CONTINUE_OR_NEW);
            attractSide = actCreateSubThread(actTitleShortCut, IOS_PRI_GOBJPROC_2);
            // The countdown may begin only once actTitleShortCut has finished its animation and
            // closed its track.
            scpUntil([] { return opDemoStepDone != 0; });
            titleCountdown();
            scpSwitchLayout(LA_GAME_DEMO);
            opDemoMode = opDemoNextMode;
        } else {
            std::printf("mode 2\n");
            mpegPlayReturnStage = kOpStageLogo;
            // Set before the stage change, because the title stage's script starts afresh on
            // return and reads the mode from here: the menu first, then mode 0.
            opDemoMode = 1;
            opDemoNextMode = 0;
            RequestStageChangeSimple(kOpStageMovie, 256.0f, 4.0f, 0, 0, 0);
            _ACTWait(0);
        }
        // The side process may be in mid-scene when start is pressed. It has to end before the
        // flags are cleared below, or it could raise them again for the next mode.
        scpEndSide(attractSide);
        attractSide = nullptr;
        scpFadeOut(0, 0, 0, 16.0f);
        opDemoStepDone = 0;
        opDemoSceneDone = 0;
    }
}

void actTitleReadTimeDemo0(GObj* gop) {
    SCP_PROCESS(gop);
    std::printf("realtime demo %d\n", int(GlobalTimer));
    _ACTWait(1);
    scpCutIn();
    _ACTWait(1);
    // The looping track keeps playing through the title countdown that follows the scene.
    // actOpDemo01 closes it, not this process.
    queue(kOpTrackRealtime, &opRealtime, 1, 1);
    untilOpen(&opRealtime);
    scpFadeIn(3.0f);
    scpAnimPlay(451, 0);
    // The scene runs again on later passes of the attract loop, so every figure has to count as
    // not yet active.
    for (bool& on : figureOn) on = false;
    // Each link waits for one camera cut to hand over to the next, then starts that cut's motions.
    // At 451 to 452 only three figures move; at 452 to 453 motion 264 also brings in the boy.
    for (const TitleLink& l : kTitleLinks) {
        scpUntilAnimChain(l.from, l.to);
        if (l.boy == 264) scpPlayStart(boyGObj);
        if (l.boy >= 0) scpPlayMot(boyGObj, l.boy);
        titleFigures(l.fig);
    }
    std::printf("finish anim %d\n", int(GlobalTimer));
    std::printf("frame anim %d\n", int(GlobalTimer));
    _ACTWait(kOpRealtimeWait);
    untilAt(459, kOpRealtimeLastFrame);
    std::printf("game mode %d %d\n", int(GlobalTimer), gflagChk(GFLAG_TITLE_DEMO_FINISH));
    // The layout changes before the flag is raised because opTitleCountdown refills its count on
    // any other screen.
    scpSwitchLayout(LA_TITLE_CONTINUE_OR_NEW);
    opDemoSceneDone = 1;
    _ACTWait(0);
}

void actTitleShortCut(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Without this, untilOpen could return at once on the handle of an earlier pass.
    opTitle = nullptr;
    if (boyGObj) scpPlayStart(boyGObj);
    queue(kOpTrackTitle, &opTitle, 1, 0);
    // Starts 459 beyond frame 1300, where the real-time scene stops waiting, so the menu shows
    // only the animation's last part.
    scpAnimPlay(459, kOpTitlePartFrom);
    untilOpen(&opTitle);
    scpFadeIn(3.0f);
    scpUntilAnimDone(459);
    // Null if the track never opened. Unlike fadeClose, this waits for the close to finish before
    // dropping the handle, so the step isn't reported done while the track is still closing.
    if (opTitle) {
        scpAdpcmFadeClose(opTitle, 80);
        SoundData* sd = opTitle;
        scpUntil([sd] { return scpAdpcmCloseChk(sd) == 0; });
        opTitle = nullptr;
    }
    opDemoStepDone = 1;
    _ACTWait(0);
}

void actSt26aConte01_1_newgame(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    // Sleeps through the attract loop until the title has faded out for a new game, then leaves by
    // exit 1 for the first opening stage.
    scpUntil([] { return gflagChk(GFLAG_TITLE_FADED_OUT) != 0; });
    std::printf("newgame demo\n");
    scpCutIn();
    std::printf("demo layout\n");
    _ACTWait(sysFrameRate());
    scpFlagOn(GFLAG_OP_DEMO);
    RequestStageChange(1, boyGObj, nullptr, 0.25f, 4.0f);
}

// ---- the opening stages ---------------------------------------------------------------------

void actOpDemo01_2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    adpcm_conte01_sea = op2 = nullptr;
    scpCutIn();
    scpBoyOff();
    actCreateSubThread(actOpDemo01_2Chk, IOS_PRI_GOBJPROC_2);
    opDemoSceneDone = 0;
    // The scene runs in its own process so that this one can react to a skip at any point. Both
    // endings take the same path to the next stage.
    scpWaitEndOrSkip(gop, &opDemoSceneDone);
    // Only the sea track is closed. op2 plays on across the stage change, and actOpDemo02 queues
    // it only if a skip came before it was opened.
    if (adpcm_conte01_sea) scpAdpcmFadeClose(adpcm_conte01_sea, 128);
    RequestStageChangeWithColor(1, boyGObj, nullptr, 1.0f, 8.0f, 255, 255, 255);
}

void actOpDemo01_2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    adpcm_conte01_sea = nullptr;
    scpPlayStart(boyGObj);
    scpAnimPlay(460, 0);
    queue(kOpTrackSea, &adpcm_conte01_sea, 0, 0);
    // Requested at the start so that the next stage can load while the scene plays. The exit
    // number matches the one in the stage change request.
    preloadExit(1);
    scpAnimPlay(4, 0);
    scpPlayMot(boyGObj, 270);
    figures(kOpFigures41Row, 961, 983, 1006, true);
    scpUntilAnimChain(460, 461);
    scpPlayMot(boyGObj, 271);
    figures(kOpFigures41Row, 962, 984, 1007);
    untilAt(461, 340);
    // The white fade hides the cut: 461 goes off and 462 starts only after the fade has finished.
    // fadeWait45 may notice that up to 44 frames late.
    scpFadeOut(255, 255, 255, 3.0f);
    fadeWait45();
    scpAnimOff(461);
    scpFadeIn(3.0f);
    scpAnimPlay(462, 0);
    queue(kOpTrackOp2, &op2, 0, 0);
    scpAnimPlay(5, 0);
    scpPlayMot(boyGObj, 272);
    figures(kOpFigures41Row, 963, 985, 1008);
    scpUntilAnimChain(462, 463);
    scpAnimPlay(6, 0);
    scpPlayMot(boyGObj, 273);
    figures(kOpFigures41Row, 964, 986, 1009);
    scpUntilAnimDone(463);
    opDemoSceneDone = 1;
}

void actOpDemo02(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpCutIn();
    scpBoyOff();
    // Held on its first frame until actSt24aConte01_2 plays it, 120 frames into the second cut.
    scpAnimPose(117, SET_FRAME_FIRST);
    if (!op2) queue(kOpTrackOp2, &op2, 0, 0);
    scpMainJump(gop, actOpDemo02Chk);
}

void actOpDemo02Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_OP_DEMO02);
    actCreateSubThread(actSt24aConte01_2, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(actSt24aConte01_2_Jimaku, IOS_PRI_GOBJPROC_2);
    // The scene process raises this flag at its end, and the subtitle process never touches it, so
    // the subtitles don't decide when the stage ends.
    opDemoSceneDone = 0;
    scpWaitEndOrSkip(gop, &opDemoSceneDone);
    if (op2) scpAdpcmFadeClose(op2, 32);
    RequestStageChange(2, boyGObj, nullptr, 0.5f, 4.0f);
}

void actSt24aConte01_2(GObj* gop) {
    SCP_PROCESS(gop);
    preloadExit(2);
    scpPlayStart(boyGObj);
    scpAnimPlay(464, 0);
    // No slot is given, so this file keeps no handle to close the track with.
    queue(kOpTrack24a, nullptr, 1, 0);
    scpAnimPlay(7, 0);
    scpPlayMot(boyGObj, 274);
    figures(kOpFigures42Row, 965, 987, 1010, true);
    scpUntilAnimChain(464, 465);
    scpAnimPlay(8, 0);
    _ACTWait(120);
    scpAnimPlay(117, 0);
    scpPlayMot(boyGObj, 275);
    figures(kOpFigures42Row, 966, 988, 1013);
    scpUntilAnimChain(465, 466);
    scpAnimPlay(9, 0);
    scpPlayMot(boyGObj, 276);
    figures(kOpFigures42Row, 967, 989, 1011);
    scpUntilAnimChain(466, 467);
    scpPlayMot(boyGObj, 277);
    figures(kOpFigures42Row, 968, 990, 1012);
    scpAnimPlay(10, 0);
    // This cut is timed, not tied to the end of 467: ten seconds, or 600 frames at 60 a second,
    // then a fade to black that covers the change to 468.
    _ACTWait(sysFrameRate() * 10);
    scpFadeOut(0, 0, 0, 6.0f);
    fadeWait45();
    scpAnimOff(467);
    scpFadeIn(3.0f);
    scpAnimPlay(468, 0);
    scpPlayMot(boyGObj, 278);
    figures(kOpFigures42Row, 969, 991, 1013);
    scpUntilAnimDone(468);
    opDemoSceneDone = 1;
}

void actSt24aConte01_2_Jimaku(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kConte01_2Cues, int(std::size(kConte01_2Cues)), kConte01_2JimakuEnd);
}

void actOpDemo03(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Both are held on their first frames here; actSt13aConte01_3 sets them going in its third and
    // fourth cuts.
    scpAnimPose(141, SET_FRAME_FIRST);
    scpAnimPose(137, SET_FRAME_FIRST);
    scpCutIn();
    scpMainJump(gop, actOpDemo03Chk);
}

void actOpDemo03Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_OP_DEMO03);
    actCreateSubThread(actSt13aConte01_3, IOS_PRI_GOBJPROC_2);
    opDemoSceneDone = 0;
    op2 = nullptr;
    const int skipped = scpWaitEndOrSkip(gop, &opDemoSceneDone);
    // A skip with the track open fades sound and picture together. At the natural end the picture
    // fades first and the track is closed only after that.
    if (skipped && op2) {
        scpAdpcmFadeClose(op2, 128);
        scpFadeOut(0, 0, 0, 16.0f);
    } else {
        scpFadeOut(0, 0, 0, 4.0f);
    }
    scpUntil([] { return scpFadeChk() == 0; });
    if (!skipped && op2) scpAdpcmFadeClose(op2, 128);
    RequestStageChange(4, boyGObj, nullptr, 255.0f, 2.0f);
}

void actSt13aConte01_3(GObj* gop) {
    SCP_PROCESS(gop);
    preloadExit(4);
    scpPlayStart(boyGObj);
    scpAnimPlay(469, 0);
    // Reuses the op2 slot for this stage's own track, which is why actOpDemo03Chk closes op2 at
    // the end.
    queue(kOpTrack13a, &op2, 0, 0);
    scpAnimPlay(11, 0);
    scpPlayMot(boyGObj, 279);
    figures(kOpFigures43Row, 970, 992, 1014, true);
    scpUntilAnimChain(469, 470);
    scpAnimPlay(12, 0);
    figures(kOpFigures43Row, 971, 993, 1015);
    scpUntilAnimChain(470, 471);
    scpAnimPlay(13, 0);
    scpAnimPlay(141, 0);
    scpPlayMot(boyGObj, 280);
    figures(kOpFigures43Row, -1, -1, 1016);
    scpUntilAnimChain(471, 472);
    scpAnimPlay(14, 0);
    scpFadeIn(3.0f);
    scpAnimPlay(137, 0);
    scpPlayMot(boyGObj, 281);
    figures(kOpFigures43Row, 971, 993, 1017);
    scpUntilAnimChain(472, 473);
    scpAnimPlay(15, 0);
    scpPlayMot(boyGObj, 282);
    figures(kOpFigures43Row, 972, 994, 1018);
    // The last cut ends after eight seconds, whether or not 473 has finished.
    _ACTWait(sysFrameRate() * 8);
    opDemoSceneDone = 1;
}

// ---- the memory scene -----------------------------------------------------------------------

void actDeja(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The memory scene plays once: with the flag already set the script ends here and the stage
    // gets no cut-in.
    if (gflagChk(GFLAG_DEJA)) return;
    scpCutIn();
    scpAnimPose(53, SET_FRAME_FIRST);
    scpMainJump(gop, actDejaChk);
}

void actDejaChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpFlagOn(GFLAG_DEJA);
    actCreateSubThread(actEnemySleep, IOS_PRI_GOBJPROC_2);
    queue(kOpTrackDeja, &deja, 0, 1);
    actCreateSubThread(actDejaDemo, IOS_PRI_GOBJPROC_2);
    fightSoundProcessRequestPause();
    scpUntil([] { return fightSoundPlayChk() == 0; });
    opDemoSceneDone = 0;
    // Only a skip closes the track. After the full scene it plays on into the next stage, where
    // actDejaAfterChk fades it out.
    if (scpWaitEndOrSkip(gop, &opDemoSceneDone)) fadeClose(&deja, 128);
    RequestStageChange(1, boyGObj, nullptr, 0.025f, 1.0f);
}

void actEnemySleep(GObj* gop) {
    SCP_PROCESS(gop);
    // Repeated every frame, so an enemy that wakes during the scene is put back to sleep.
    for (;; _ACTWait(1)) scpSleepEnemyAll();
}

void actDejaDemo(GObj* gop) {
    SCP_PROCESS(gop);
    preloadExit(1);
    scpPlayStart(boyGObj);
    scpAnimPlay(496, 0);
    scpPlayMot(boyGObj, 299);
    // Three cuts in a row: 496 to 497 starts motion 300, 497 to 498 starts 301 and 498 to 499
    // starts 302. The loop leaves 499 running for the wait below.
    for (int a = 496, mot = 300; a < 499; a++, mot++) {
        scpUntilAnimChain(a, a + 1);
        scpPlayMot(boyGObj, mot);
    }
    scpUntilAnimChain(499, 500);
    scpAnimPlay(507, 0);
    scpPlayMot(boyGObj, 303);
    scpUntilAnimChain(500, 501);
    scpAnimPlay(508, 0);
    scpUntilAnimChain(501, 502);
    scpAnimPlay(509, 0);
    scpPlayMot(scpSearchGobj(kOpDejaGirlRow), 697);
    scpSetActive(kOpDejaGirlRow, 1);
    scpUntilAnimChain(502, 503);
    scpPlayMot(boyGObj, 304);
    scpUntilAnimChain(503, 504);
    scpAnimPlay(510, 0);
    scpPlayMot(boyGObj, 305);
    scpPlayMot(scpSearchGobj(kOpDejaGirlRow), 698);
    scpUntilAnimChain(504, 505);
    scpAnimPlay(511, 0);
    scpPlayMot(boyGObj, 306);
    GObj* enemy = scpSearchGobj(kOpDejaEnemyRow);
    scpPlayStart(enemy);
    scpPlayMot(enemy, 943);
    scpUntilAnimChain(505, 506);
    scpPlayMot(boyGObj, 307);
    scpPlayMot(enemy, 944);
    // The scene is done at frame 125 of the last cut, without waiting for its end.
    untilAt(506, 125);
    opDemoSceneDone = 1;
}

void actDejaAfter(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    ScpCallCameraOff();
    for (int id : {27, 21}) scpAnimPose(id, SET_FRAME_LAST);
    for (int id : {30, 28, 31, 33}) scpAnimPose(id, SET_FRAME_FIRST);
    // Runs only between the two flags: after the memory scene, and until the after-scene has
    // played once.
    if (gflagChk(GFLAG_DEJA) && !gflagChk(GFLAG_DEJA_AFTER)) scpMainJump(gop, actDejaAfterChk);
}

void actDejaAfterChk(GObj* gop) {
    SCP_PROCESS(gop);
    CheckPoint();
    scpFlagOn(GFLAG_DEJA_AFTER);
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpAnimPlay(512, 0);
    scpPlayMot(boyGObj, 308);
    scpUntilAnimDone(512);
    scpPlayMot(boyGObj, kMotionStand);
    if (boyGObj) {
        alignas(16) float p[4];
        GetRootPosition(boyGObj, p);
        // A vector from the boy's root to the fixed point (-1000, 0, -2200), with w 0 as it is a
        // direction. From (-1000, 0, -2000) it is (0, 0, -200).
        float d[4] = {-1000.0f - p[0], 0.0f - p[1], -2200.0f - p[2], 0.0f};
        scpPlayMotDir(boyGObj, d);
    }
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
    // The boy is handed back first; the memory track fades a second or so later, under normal
    // play.
    _ACTWait(60);
    fadeClose(&deja, 80);
    _ACTWait(0);
}
