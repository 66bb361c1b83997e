// The shadow hall's scripts: the stage start, the idol, the chain floor, the ambush on the
// lowered floor and the generators that call its enemies.
#pragma once

#include <cstdint>

struct GObj;
struct SoundData;

// Floor attributes of the lowered floor where the ambush waits: the boy on the main one, the
// girl on either.
inline constexpr uint32_t kSt01bEneFloor = 0x1000000u, kSt01bEneFloor2 = 0x2000000u;
// Stage animations: the idol, the chain's release, the ambush, the floor's descent.
inline constexpr int kAnimSt01bSekizo = 143, kAnimSt01bChain = 145, kAnimSt01bEne = 146,
                     kAnimSt01bFloor = 147;
// The ambush's frame of animation 146 at which the spiders wake.
inline constexpr int kSt01bSpiderFrame = 90;
// Tracks: the floor's stream and the idol's voice.
inline constexpr int kSt01bFloorTrack = 74, kSt01bSekizoTrack = 21;
// Where the idol puts the boy and the girl (world).
inline constexpr float kSt01bSekizoBoy[3] = {1000.0f, 528.0f, -150.0f},
                       kSt01bSekizoGirl[3] = {1000.0f, 528.0f, -100.0f};
// Where the floor scene puts the girl (world).
inline constexpr float kSt01bFloorGirl[3] = {-200.0f, 900.0f, -200.0f};

extern SoundData* st01b_floor;
extern uint32_t st01b_yure;
extern uint8_t st01b_yure_vol;

// A generator's ambush: masked from the start, it waits for the flag, then `wait` 60-Hz frames,
// and calls `calls` enemies `interval` frames apart; unmasked never, before the calls or after them.
enum : int { SCP_WAVE_MASKED = 0, SCP_WAVE_UNMASK_FIRST = 1, SCP_WAVE_UNMASK_AFTER = 2 };
struct ScpGeneratorWave {
    int flag;
    int wait;
    int calls;
    int interval;
    int unmask;
    int lead = 0; // frames between the unmasking and the first call
};
void scpGeneratorWave(GObj* gop, const ScpGeneratorWave& wave);
// The six generator scripts' waves, in order.
extern const ScpGeneratorWave kSt01bWaves[6];

void actSt01bInit();
void actSt01bSekizo(GObj* gop);
void actSt01bFloor(GObj* gop);
void actSt01bFloorChk(GObj* gop);
// The ambush's watch: the floor down, the boy on its main floor, the girl on either.
int st01bAmbushReady();
void actSt01bEne(GObj* gop);
void actSt01bEneChk(GObj* gop);
void actSt01bEnemy1(GObj* gop);
void actSt01bEnemy2(GObj* gop);
void actSt01bEnemy3(GObj* gop);
void actSt01bEnemy4(GObj* gop);
void actSt01bEnemy5(GObj* gop);
void actSt01bEnemy6(GObj* gop);
void actSt01bSekizoEvent(GObj* gop);
void actSt01bFloorEvent(GObj* gop);
