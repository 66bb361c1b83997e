// The stage side of sound: the sound system's calls into the camera, the boy and the movie
// player, and the stages' ambient position callbacks (the seEnv rows' posFunc). A callback
// answers 1 (positional at the request's position), 0 (silent this update) or -1 (at the
// volume it set, without position); it reads the camera, the frame's wind factor, game flags and
// the stage's torches.
#pragma once

#include "qr_ids.hpp"

struct SoundReqData;

void stageSoundHooksInstall();

// A stage's range of seEnv rows (first and last, both included).
struct StageSeEnvRange {
    int stage, first, last;
};
// Stage rows with ambient sources (the same in both editions).
enum : int {
    kStageSt13c = 4,
    kStageSt13d = 5,
    kStageSt17a = 6,
    kStageSt08a = 8,
    kStageSt47a = 10,
    kStageSt04a = 11,
    kStageSt18a = 13,
    kStageSt09a = 15,
    kStageSt03t = 16,
    kStageSt10l = 17,
    kStageSt04b = 18,
    kStageSt04e = 21,
    kStageSt02a = 22,
    kStageSt06a = 23,
    kStageSt19a = 24,
    kStageSt20a = 25,
    kStageSt10r = 26,
    kStageSt05e = 30,
    kStageSt22a = 31,
    kStageSt17b = 33,
    kStageSt13a = 34,
    kStageSt24a = 35,
};
// The stages' ranges in row order (the stage table's se_env_file columns; the rows are in
// sheet/sound_data.cpp): rows 1 and 2 the first play stage's, the test stage TEMP's last.
inline constexpr StageSeEnvRange stageSeEnvRanges[] = {
    {STAGE_E3_ST13B, 1, 2}, {kStageSt02a, 3, 4},   {kStageSt03t, 5, 6},   {kStageSt04a, 7, 9},
    {kStageSt04b, 10, 10},  {kStageSt04e, 11, 13}, {kStageSt05e, 14, 16}, {kStageSt06a, 17, 22},
    {kStageSt08a, 23, 29},  {kStageSt09a, 30, 30}, {kStageSt10l, 31, 32}, {kStageSt10r, 33, 34},
    {kStageSt13a, 35, 35},  {kStageSt13c, 36, 36}, {kStageSt13d, 37, 38}, {kStageSt17a, 39, 39},
    {kStageSt17b, 40, 42},  {kStageSt18a, 43, 43}, {kStageSt19a, 44, 46}, {kStageSt20a, 47, 48},
    {kStageSt22a, 49, 50},  {kStageSt24a, 51, 53}, {kStageSt47a, 54, 54}, {STAGE_TEMP, 55, 58},
};

// The later edition: what the rivers of 04e and 06a take off their volume per update once their
// flag is set (the scene scripts set it; 0 at start).
extern float riverSeFadeStep;

// 0 below a, 1 above b, linear between.
float ramp(float v, float a, float b);

int stageSEtaimatsu(SoundReqData* req);
int stageSE02astrong(SoundReqData* req);
int stageSE02ataki(SoundReqData* req);
int stageSE03tsuiro(SoundReqData* req);
int stageSE03tnotSuiro(SoundReqData* req);
int stageSE04agate(SoundReqData* req);
int stageSE04bstrong(SoundReqData* req);
int stageSE04ewind(SoundReqData* req);
int stageSE04eriverDown(SoundReqData* req);
int stageSE04eriver(SoundReqData* req);
int stageSE06astrong(SoundReqData* req);
int stageSE06ariver(SoundReqData* req);
int stageSE06abirdIn(SoundReqData* req);
int stageSE06abirdOut(SoundReqData* req);
int stageSE06ataimatsu(SoundReqData* req);
int stageSE08astrong(SoundReqData* req);
int stageSE08astrong2(SoundReqData* req);
int stageSE08anoise3(SoundReqData* req);
int stageSE08ataimatsu(SoundReqData* req);
int stageSE08bcrane(SoundReqData* req);
int stageSE08brail(SoundReqData* req);
int stageSE09asea(SoundReqData* req);
int stageSE10lstrong(SoundReqData* req);
int stageSE10lstrong2(SoundReqData* req);
int stageSE10rstrong(SoundReqData* req);
int stageSE10rstrong2(SoundReqData* req);
int stageSE13arain(SoundReqData* req);
int stageSE13cNoise(SoundReqData* req);
int stageSE13dterrace(SoundReqData* req);
int stageSE13dstrong(SoundReqData* req);
int stageSE17astrong(SoundReqData* req);
int stageSE17brain(SoundReqData* req);
int stageSE17bstrong(SoundReqData* req);
int stageSE17btaki(SoundReqData* req);
int stageSE18awind(SoundReqData* req);
int stageSE19astrong(SoundReqData* req);
int stageSE19ataki(SoundReqData* req);
int stageSE19arain(SoundReqData* req);
int stageSE20astrong(SoundReqData* req);
int stageSE20astrong2(SoundReqData* req);
int stageSE22astrong(SoundReqData* req);
int stageSE22arain(SoundReqData* req);
int stageSE24astrong(SoundReqData* req);
int stageSE24arain(SoundReqData* req);
int stageSE24ariver(SoundReqData* req);
int stageSE47anoise(SoundReqData* req);
