// Actors: the boy, the girl and the scripted characters; the services the lower layers call.
// The field collision (depend list, clip, exits) is in fieldcollision.hpp.
#pragma once

#include "src/actor/act.hpp"
#include "src/actor/fieldcollision.hpp"

#include <cstdint>

struct GObj;

int ACTGame_SetActors_Debug(int stage, int status_f);

// Written by src/stage/scene_objects.cpp and src/stage/stgmgr.cpp.
extern GObj* boyGObj;
// Written by src/stage/scene_objects.cpp and src/stage/stgmgr.cpp.
extern GObj* girlGObj;
struct IOSPad;
extern IOSPad* boyPad; // the boy's controller (none until the boy exists)
// Written by src/stage/scene_objects.cpp.
extern int32_t gameover_flag;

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

// Least interest objects of the stage animations: a record in the stage partition holding the
// position and scale its animation gives it (null when there is no room); nothing looks at it yet.
struct KyomiGObj {
    float pos[4];
    float scl[4];
};
void* CreateKyomiGObj();
void SetParamKyomiGObj(void* kyomi, const float pos[4], const float scl[4]);
// The girl's brain: her levels, the lock and 20 target slots of interest.
inline constexpr int kBrainTargets = 20;
enum : int32_t { BRAIN_SPECIAL_NONE = 0 };
struct BrainTarget {
    GObj* gop; // null: free slot
    int32_t level;
    float addLevel, downLevel, timer;
};
struct GirlBrain {
    int32_t level, maxLevel, lock;
    BrainTarget target[kBrainTargets];
    int32_t special_mode;
};
// Written by src/actor/brain_least.cpp and src/stage/scene_objects.cpp.
extern GirlBrain brainGirl;

// Resets the girl's brain record (and the enemies' brain) at the start of every scene build.
void brainInit();
// Empties the view-check list; its length.
void ACTGameView_Init();
int ACTGameView_Count();
// A layout row marked brainSet puts its object into the first free target slot with its kind's
// level, add rate, decay and timer.
void brainStatusDefaultSet(GirlBrain* brain, GObj* gop, int layoutID);
