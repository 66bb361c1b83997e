// Enemies and navigation: the services the stage layer calls.
#pragma once

#include <cstdint>

// Per-frame enemy brain pass (distances to the boy and girl, chase-candidate lists); runs
// every frame, also while loading.
void eBrainProcess();

void enemy_Initialize();
void InitSpiderGroupManager();
void ExecSpiderGroupManager();
void InitWayPointSystem();
void fightSoundClose();
void fightSoundProcess();

struct GObj;

// Way and enemy queries of the back stage. Least forms: no enemy, no way point, no route.
GObj* NearestEnemyFromGirl(float* route_length);
int GetEnemyBrainStatus(GObj* gop);
int eBrainGetTargetGeneratorFromLabel(int label);
int isEnemyKidnapEnable(GObj* gop);
// Way points within `range` of `pos`; the list found is kept for CopyWpPos. Returns the count.
int WayPointWithRangeFromPos(const float* pos, float range, int type);
int WayPointListNum();
void CopyWpPos(float* out, int index, int offset);
// Route lengths; -1 when there is no route. The route's points stay in the list.
float WayLengthOfPos_Pos(const float* from, const float* to);
float WayLengthOfGObj_GObj(GObj* from, GObj* to);
void SetInfoSpKidnapGenerator(uint8_t* data);
void SetInfoSpKidnapEnemy(uint8_t* data);

// The generator packet of the save block: per layout row the mother, rock, dead and revive bytes.
void MakeGeneratorPacket();
uint8_t* GetbufpGeneratorPacket();
int GetsizeGeneratorPacket();
void ReadGeneratorPacket();

// Generator state of one layout row (kept here until the writable layout table exists).
struct GeneratorRowState {
    int8_t mother; // 4-bit signed, -1 none
    uint8_t rock, dead;
    int16_t revive_count_buf;
};
GeneratorRowState* generatorRowState(int row);

// The demo-motion puppet (kind DEMOMOTCTRL): a figure played by the motion state machine on its
// own slice; made inactive, the room or stage script activates it.
struct SObjSimpleSetting;
void* InitDemoMotionGeo(GObj* gop, SObjSimpleSetting* geo);
void HotInitDemoMotionGeo(GObj* gop);
void DemoMotionGeo(GObj* gop);
