// What the boy carries between stages and into the saved game: the character packet, the
// arrival of the pair and of their objects at an exit, the kidnap ending's change, the debug
// placement; the girl's warp between connected stages. The saved object table belongs to the
// stage layer, which gives its services through actSaveHooks at start-up.
#pragma once

#include <cstdint>

struct GObj;

struct ActSaveHooks {
    // Moves an object's saved place (position in the world, rotation in radians) to a stage.
    void (*objInfoPosNewStageSet)(int label, int kind, int stage, const float* pos, const float* rot);
    // The stage an object's saved place records, -1 when it has none.
    int (*objInfoStage)(int kind, int label);
    // The arrival exit and its first walk for the next stage.
    void (*exitArrival)(int exitid, int wait, int frm, int after);
    int (*requestStageChangeSimple)(int next, float fadeOut, float fadeIn);
    void (*gflagOn)(int flag);
    int (*gflagChk)(int flag);
    // The script library's box test (strictly inside; drawn while the wall check is on).
    int (*triggerPosBox)(const float* root, const float* centre, const float* width);
    // Later edition: a saved entry 2-21 of the stage holds 4 in its first data word.
    int (*warpHeld)(int stage);
};
extern ActSaveHooks actSaveHooks;

// The arrival point of an exit row (the row's position is stored negated, its rotation in
// degrees); notes the exit and its first walk for the next stage.
void EXITDATA_GetNextPosition(int exitid, float* position, float* rotation);
void ACTGame_StageChangeGObjID(int layoutID, int kindID, int exitid);
// new_pos is stored negated, new_roty in degrees.
void ACTGame_StageChangeGObjDirect(GObj* gop, int new_stage, const float* new_pos, float new_roty);
int IsGirlEscortedInNextStage();
int GetSaveSofaLayoutID();
int IsBackFromEfStage();

// The girl's warp (its rows in sheet/girl_warp_data.cpp).
struct GirlWarpList {
    float destStage2RotY, destStage2PosZ, destStage2PosY, destStage2PosX;
    float destStage1RotY, destStage1PosZ, destStage1PosY, destStage1PosX;
    float destStage0RotY, destStage0PosZ, destStage0PosY, destStage0PosX;
    int32_t srhParm6;
    float srhParm5, srhParm4, srhParm3;
    float srhParm2, srhParm1, srhParm0;
    uint16_t destStage0No, destStage1No, destStage2No;
    uint16_t srcStage;
    uint8_t srhType;
};
inline constexpr int kGirlWarpRows = 26;
extern const GirlWarpList girlWarpList[kGirlWarpRows];
extern int32_t warpGirlId, srhMatch;
// Later edition: whether the last entry applied a destination.
extern int32_t warpGirlApplied;
