// The screens that run while a stage is played: play, cut scene, demo pause, pause menu, end
// confirmation, game-over continue, stage switch and loading; the press tests with sound.
#pragma once

#include <cstdint>

struct SoundData;
struct SoundOpenInfo;

// Pausing is allowed (stage scripts and the debug stage selection set it; 0 at boot).
extern int32_t enable_game_pause;
// A front-end screen paused the battle music: play allows it again on entry.
extern int32_t layout_act_fight_sound_pause;
// The front end's open stream (the game-over or save music), its open request, and whether the
// request is still opening.
extern SoundData* soundp;
extern SoundOpenInfo adpcmInfo;
extern int32_t save_music_wait;
// Opens stream `id` as the front end's music unless one is open (the open may go on pending).
void frontMusicOpen(int id);
// A pending open: -1 while it still opens; 1 when it came and plays; 0 when it gave nothing.
int frontMusicFinishOpen();
// The stage the stage-switch screen switches to.
extern int32_t save_stage_id;
// Flipped on each cut-scene skip.
extern int32_t title_demo_mode;
// The card screens' previews have been read for the shown port.
extern int32_t preview_fix_set;

// Screen functions (first-call flag, result of the function below): the next screen or -1.
int la_game_loading(int first_call_flag, int result);
int la_game_loop(int first_call_flag, int result);
int la_game_demo(int first_call_flag, int result);
int la_game_demo_pause(int first_call_flag, int result);
int la_game_pause(int first_call_flag, int result);
int la_end_confirm(int first_call_flag, int result);
int la_game_over_continue(int first_call_flag, int result);
int la_switching_stage(int first_call_flag, int result);
int la_title_demo(int first_call_flag, int result);

// 1 after the button's sound when it is newly pressed on the pad, else 0.
int PSH_WITH_SE_POSITIVE(int pad_no);
int PSH_WITH_SE_NEGATIVE(int pad_no);
int PSH_WITH_SE_LEFT(int pad_no);
int PSH_WITH_SE_RIGHT(int pad_no);

// Leaving a screen: the one-shot selection function goes and the previews count as unread.
int laLeave(int id);
