// The play-time screens: play, cut scene, the pauses, the end confirmations, game over and the
// stage switch. Each is a screen function of the screen table.
#include "src/frontend/frontend_play.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/main/sys_demo.hpp"
#include "src/motion/motion_se.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

#include <cstdio>

// Screen functions here run again and again, return -1 to stay or the id of the next screen, and
// do their entry work when first_call_flag is set. Leaving goes through laLeave, which resets
// shared selection state and passes the id on. A cut-scene skip and the game-over continue both
// store a stage in save_stage_id before handing over to the switch screen, which asks the stage
// manager for it. The front end's music is held in soundp: it is opened at once or left pending
// under save_music_wait, polled until it is settled, and faded when play or a stage switch takes
// over.
int32_t enable_game_pause;
int32_t layout_act_fight_sound_pause;
SoundData* soundp;
SoundOpenInfo adpcmInfo;
int32_t save_music_wait;
int32_t save_stage_id;
int32_t title_demo_mode;
int32_t preview_fix_set;

namespace {

constexpr uint32_t kPadStart = 0x800, kPadAccept = 0x40, kPadBack = 0x10, kPadLeft = 0x8000,
                   kPadRight = 0x2000;
constexpr int kSeCursor = 90, kSeAccept = 91, kSeBack = 92;
// Items of the first edition's table.
constexpr int kItemPauseContinue = 264;
constexpr int kItemTitleEndYes = 239, kItemTitleEndNo = 240, kItemEndYes = 373;
constexpr int kItemContinue = 378, kItemQuit = 379;
constexpr int kStreamGameOver = 48;
constexpr int kFadeCloseNow = 256;

// True when at least one of the bits is in the pad's press word. A pad number outside the array,
// negative ones included, counts as not pressed, so callers need no range check.
bool pressed(int pad_no, uint32_t bits) {
    return pad_no >= 0 && pad_no < int(std::size(pad)) && (pad[size_t(pad_no)].press & bits);
}

int pushWithSe(int pad_no, uint32_t bits, int se) {
    if (!pressed(pad_no, bits)) return 0;
    ExecuteSEPackage(nullptr, se);
    return 1;
}

// The front end's stream fades out and closes by itself.
void fadeCloseStream() {
    // Only the fade is asked for here. Dropping soundp straight after it lets the next
    // frontMusicOpen open a new stream instead of taking the fading one for its own.
    if (soundp && soundp->adpcm_data) soundp->adpcm_data->fadeoutVolume = kFadeCloseNow;
    soundp = nullptr;
}

void endDemonstration() {
    gflagInit();
    sampleModeDemoEndTimeOut();
}

} // namespace

// This has side effects, so call it only in the return that really leaves; a screen that stays
// returns a plain -1.
int laLeave(int id) {
    lt_set_item_select_func(nullptr);
    preview_fix_set = 0;
    return id;
}

int PSH_WITH_SE_POSITIVE(int pad_no) {
    return pushWithSe(pad_no, kPadAccept, kSeAccept);
}
int PSH_WITH_SE_NEGATIVE(int pad_no) {
    return pushWithSe(pad_no, kPadBack, kSeBack);
}
int PSH_WITH_SE_LEFT(int pad_no) {
    return pushWithSe(pad_no, kPadLeft, kSeCursor);
}
int PSH_WITH_SE_RIGHT(int pad_no) {
    return pushWithSe(pad_no, kPadRight, kSeCursor);
}

int la_game_loading(int first_call_flag, int) {
    if (first_call_flag) systemStatus.GAME_LOADING = 1;
    return -1;
}

int la_game_loop(int first_call_flag, int) {
    if (first_call_flag) {
        // The flag is used up here, so the battle sound restarts only when a front-end screen had
        // paused it, and only once.
        if (layout_act_fight_sound_pause) {
            fightSoundProcessRequestStart();
            layout_act_fight_sound_pause = 0;
        }
        fadeCloseStream();
        systemStatus.ENABLE_MEMORY_SAVE = 1;
        systemStatus.GAME_PAUSE = 0;
        iosPadEnable();
        isysGObjActiveLink(0, 1);
        // A pause request left over from before play was entered is dropped, otherwise the screen
        // could pause again in its first frame.
        laoutActionPauseRequest = 0;
    }
    // Counted once per call of this screen, so time spent in the pause or card screens does not
    // add to it. The save screen copies this record into the slot's preview.
    IosMcPreviewInfo.play_frame_count++;
    // A request while pausing is not allowed stays pending.
    if ((pressed(0, kPadStart) || laoutActionPauseRequest) && enable_game_pause) {
        systemStatus.GAME_PAUSE = 1;
        laoutActionPauseRequest = 0;
        adpcmPauseRequest(1);
        return laLeave(LA_GAME_PAUSE);
    }
    return -1;
}

int la_game_demo(int first_call_flag, int) {
    if (first_call_flag) iosPadDisable();
    if (!pressed(0, kPadStart) || !gflagChk(GFLAG_DEMO_SKIP_ENABLE)) return -1;
    std::printf("push start\n");
    // Turning the flag off makes the skip work once; another press does nothing until the flag is
    // set again elsewhere.
    gflagOff(GFLAG_DEMO_SKIP_ENABLE);
    title_demo_mode = !title_demo_mode;
    // No stage set for the skip: the first stage, kept for the next one.
    if (stage_after_skipping_demo < 0) stage_after_skipping_demo = 1;
    // The switch screen repeats its request from save_stage_id, so it must hold the same stage as
    // the request made on the next line.
    save_stage_id = stage_after_skipping_demo;
    stgmgrForceSwitchWithFade(stage_after_skipping_demo, 8.0f, 4.0f);
    return laLeave(LA_SWITCHING_STAGE);
}

int la_game_demo_pause(int first_call_flag, int) {
    if (first_call_flag) systemStatus.GAME_PAUSE = 1;
    return pressed(0, kPadStart) ? laLeave(LA_GAME_DEMO) : -1;
}

int la_game_pause(int first_call_flag, int) {
    if (first_call_flag) systemStatus.GAME_PAUSE = 1;
    // Start closes the pause whatever item is selected, while accept does so only on the continue
    // item. Either way the stream paused on entry from play is released first.
    if (pressed(0, kPadStart) ||
        (pressed(0, kPadAccept) && lt_current_property_item() == kItemPauseContinue)) {
        adpcmPauseRequest(0);
        return laLeave(LA_GAME_PLAY);
    }
    return -1;
}

int la_end_confirm(int, int) {
    if (!pressed(0, kPadAccept)) return -1;
    ExecuteSEPackage(nullptr, kSeAccept);
    const int item = lt_current_property_item();
    std::printf("%d\n", item);
    // Both answers lead to the same screen; the two yes items end the demonstration first. Accept
    // on another item plays its sound and stays.
    if (item == kItemTitleEndNo) return laLeave(LA_SAVE_CONFIRM_COMPLETE);
    if (item == kItemTitleEndYes || item == kItemEndYes) {
        endDemonstration();
        return laLeave(LA_SAVE_CONFIRM_COMPLETE);
    }
    return -1;
}

// A zero from soundDataOpen means the open is still pending. The caller must then poll
// frontMusicFinishOpen while save_music_wait is set.
void frontMusicOpen(int id) {
    if (soundp) return;
    if (soundDataOpen(&adpcmInfo, SOUND_TYPE_ADPCM, id, 1, 0))
        soundp = adpcmInfo.sd; // already open
    else
        save_music_wait = 1;
}

int frontMusicFinishOpen() {
    const int r = soundDataOpenSync(&adpcmInfo);
    if (r == -1) return -1;
    // Cleared for success and failure alike, so callers stop polling even when no stream came.
    save_music_wait = 0;
    if (r != 1 || !adpcmInfo.sd) return 0;
    soundp = adpcmInfo.sd;
    AdpcmPlay(soundp->adpcm_data);
    return 1;
}

int la_game_over_continue(int first_call_flag, int) {
    if (first_call_flag) {
        iosPadEnable();
        systemStatus.GAME_PAUSE = 1;
        soundSePlayModeStop(1);
        soundSePlayModeStop(0);
        frontMusicOpen(kStreamGameOver);
    }
    // An open that gives nothing leaves the screen silent; the choice still works.
    if (save_music_wait && frontMusicFinishOpen() != 0) return -1;
    // Reached only when no open is pending or the open has just given nothing; until then presses
    // are ignored.
    if (!pressed(0, kPadAccept)) return -1;
    ExecuteSEPackage(nullptr, kSeAccept);
    const int item = lt_current_property_item();
    if (item == kItemContinue) {
        systemStatus.ENABLE_MEMORY_LOAD = 1;
        save_stage_id = gFlagSaveStage;
        fadeCloseStream();
        return laLeave(LA_SWITCHING_STAGE);
    }
    if (item == kItemQuit) endDemonstration();
    return -1;
}

int la_switching_stage(int, int) {
    // The switch is not requested while the battle sound still plays; the screen just waits and
    // tries again on the next call.
    if (fightSoundPlayChk()) return -1;
    // One request at a time: a request is asked again only once the stage manager is idle.
    if (!lock_execYebMisc) stgmgrForceSwitchWithFade(save_stage_id, 0.4f, 4.0f);
    return -1;
}

int la_title_demo(int, int) {
    return -1;
}
