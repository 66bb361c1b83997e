// Actors: the boy, the girl and the scripted characters; the services the lower layers call.
// The field collision (depend list, clip, exits) is in fieldcollision.hpp.
#pragma once

#include "src/actor/fieldcollision.hpp"

struct GObj;

int ACTGame_SetActors_Debug(int stage, int status_f);

extern GObj* boyGObj;
extern GObj* girlGObj;

void warpGirlOutStage(int stage, int mode);
void warpGirlInStage(int stage);
// 0 and the exit's position when the loaded collision has the exit, 1 when not.
int PositionOfExit(float* pos, int exit_attr);

#include <cstdint>

// The characters' save packet (24 bytes); kept as loaded until the characters save state.
void MakeCharacterPacket();
uint8_t* GetbufpCharacterPacket();
int GetsizeCharacterPacket();
void ReadCharacterPacket();

int IsGirlEscortedInCurrentStage();
// The kidnap ending on the girl's stage; the last request is kept until the game-over
// sequence exists.
void RequestStageChangeKidnapEnd(int gameover_stage, int cameraTargetID);
extern int32_t kidnapEndRequestStage, kidnapEndRequestCamera;

// Least interest objects of the stage animations: a record in the stage partition holding the
// position and scale its animation gives it (null when there is no room); nothing looks at it yet.
struct KyomiGObj {
    float pos[4];
    float scl[4];
};
void* CreateKyomiGObj();
void SetParamKyomiGObj(void* kyomi, const float pos[4], const float scl[4]);
