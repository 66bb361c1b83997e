// Actors: the boy, the girl and the scripted characters; the services the lower layers call.
// The field collision (depend list, clip, exits) is in fieldcollision.hpp.
#pragma once

#include "src/actor/act.hpp"
#include "src/actor/brain.hpp"
#include "src/actor/fieldcollision.hpp"

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;
struct IOSPadStick;

int ACTGame_SetActors_Debug(int stage, int status_f);
// An object's saved place moves to an exit's arrival (a stand-in until the saved infos: it keeps
// the last call); the boy's carried state is refreshed at a stage change.
void ACTGame_StageChangeGObj(GObj* gop, int exit);
void BoyInfoUpdate_StageChange();

// ---- the boy --------------------------------------------------------------------------------------

// What the boy carries from stage to stage and into the saved game.
struct BOY_SAVE_INFO {
    int32_t weapon_id, item_id, sofa_id;
    uint32_t girl_sofa_f : 1, tetsunagi_f : 1, torch_f : 1, girl_escort_f : 1;
    int32_t exit_id; // -1 after the start, the arrival exit, or 255 off every exit
    struct {
        GObj *before, *next;
        alignas(16) float pos[4], rot[4];
    } pickup_weapon;
    struct {
        uint8_t isEffectveStage;
        int32_t cameraTargetID;
    } effectiveStageChange;
};
extern BOY_SAVE_INFO boy_save_info;

// The object kind BOY's callbacks.
void actBoyStart(GObj* gop);
void* InitBoyGeo(GObj* gop, SObjSimpleSetting* geo);
void BoyGeo(GObj* gop);
void BoyDL(GObj* gop);
// His act-mains and processes.
void actBoyStand(GObj* gop);
void actBoyWalk(GObj* gop);
void actBoyRun(GObj* gop);
void actBoyCall(GObj* gop);
void subBoyBrainMain(GObj* gop);
void subBoyControl(GObj* gop);
void subBoyCollision(GObj* gop);
void E3_StageStartBoy(GObj* gop);
void Boy_Init();
void SetBoyInfo(GObj* weapon, GObj* item);
int IsAbleBoyControl();
// The camera's target: the stored inner root while the current root is within 200 of it, else
// the current root, which is then stored (out: 4 floats).
void GetBoyRootPositionForCamera(float* out);
// The layout id of the object the next stage's camera looks at (a pending kidnap ending), else 0.
int GetEfStageCameraTargetID();
// Later edition: whether the game camera resets its kept look-at offset for the boy this frame.
int ACTGame_BoyCameraResetFlag(GObj* gop);
int CorrectStickInfo(const float* orientation, const IOSPadStick* stick);
void ACTCharctrl_Lock(GObj* gop);
void ACTCharctrl_Unlock(GObj* gop);
int GetChainSlope();
void SelectBoyCrown(GObj* gop, int selection);
// The boy's cloths: each hangs from a named joint; its top row runs across `across` (model space,
// centred `offs` from the joint's rest position) and its strands fall along `down`, `link` apart.
struct BoyClothShape {
    int32_t joint; // SKELFOCUS_*
    int32_t strands, points;
    float width, link;
    float offs[3], across[3], down[3], normal[3];
    int32_t color[4];
};
inline constexpr int kBoyClothStrandsMax = 6, kBoyClothPointsMax = 6;
// Constant; its rows are in sheet/boy_cloth_data.cpp.
extern const BoyClothShape boyMantleFrontDef, boyMantleRearDef, boyHeadTapeRightDef, boyHeadTapeLeftDef,
    boyHeadTapeRearDef;
struct CylinderInfo;
// Constant (-1 ends each); its rows are in sheet/boy_cloth_data.cpp.
extern const CylinderInfo mantleFrontCols[], mantleRearCols[];
void SetBoyStonizedVisual();
void ACTGame_SaveActorInformation(GObj* gop);
int ACTGame_NoWeapon(GObj* gop);
int ACTGame_isWeaponCombustible(GObj* weapon);
GObj* ACTGame_isWeaponEnableCatchfire(GObj* weapon);
int32_t ACTGame_GetMotOrientFromWeapon(GObj* weapon);
int SetActressLight(GObj* gop, int nodeA, int nodeB, int animation);
// The object the controller steers (the boy after his start).
extern GObj* CurrentTargetGObj;
// While non-zero the boy's control reads no controller (reset at every boy start).
extern int32_t scpBoyControlReadDisable;
// 1 while the boy's controller reports a connection error (the play screen pauses on it).
extern int32_t laoutActionPauseRequest;

// The shared climb: CLIMB's act-main for every class.
void actCommonClimb(GObj* gop);

// The shared idle process of the characters, PLAY's act-main, and the idle motions by class.
void subCommonIdle(GObj* gop);
void actCommonPlay(GObj* gop);
struct IdlingDef {
    struct {
        int32_t motion;
    } tbl[3];
};
inline constexpr int kIdlingDefRows = 11;
extern const IdlingDef idlingDef[kIdlingDefRows];

// Hand slots: a request of a priority for one hand (0 right, 1 left; -1 both).
enum : int32_t { HANDSIDE_R = 0, HANDSIDE_L = 1 };
enum : int32_t {
    HANDCTRL_PRI_NONE = 0,
    HANDCTRL_PRI_TOUCHWALL = 1,
    HANDCTRL_PRI_HOLDCHAIN = 2,
    HANDCTRL_PRI_HOLDBOX = 3,
    HANDCTRL_PRI_TETSUNAGI = 4
};
// Walls with this field value let hands through.
inline constexpr uint32_t kHandThroughWall = 0x40000u;
void RequestChangeHandMode(GObj* gop, int handSide, int priority, int mode, GObj* target, int matID,
                           const float* point);
int ACTGame_FLAG_TETSUNAGI();
// Joining and parting the pair (the side that exists changes).
void ACTGame_ConnectHand();
void ACTGame_DisconnectHand();
void ACTGame_DisconnectHand_WithMail(GObj* gop, uint32_t msg, GObj* from_gop);
void ACTGame_TryConnectHand();
void ACTGame_TryDisconnectHand();
// 1 when a wall that does not let hands through separates the two points both ways.
int hand_connect_collision_hit(const float* src, const float* dst);
// 1 when the current motions of both objects let hands be held.
int ACTGame_CheckHandMotion(GObj* master, GObj* slave);
void PAIR_GetPosition_BOY(float* position, float* orient);
void PAIR_GetPosition_BOY_DITCH(float* position, float* orient);
int PAIR_IsStatus_BOY_PULL();
int PAIR_IsStatus_GIRL_PULL();
int PAIR_IsStatus_BOY_WAIT();
int PAIR_IsStatus_BOY_DITCH();

// ---- the girl ---------------------------------------------------------------------------------------

// The object kinds GIRL, DEVIL_GIRL, GIRLDEMOCTRL and GIRLFORCEFIELD's callbacks.
void actGirlStart(GObj* gop);
void* InitGirlGeo(GObj* gObj, SObjSimpleSetting* geo);
void GirlGeo(GObj* gObj);
void GirlDL(GObj* gObj);
void GirlAI(GObj* gObj);
void* InitGirlForceFieldGeo(GObj* gObj, SObjSimpleSetting* geo);
void GirlForceFieldGeo(GObj* gObj);
void GirlForceFieldDL(GObj* gObj);
void SetGirlClothDispSwitch(GObj* gObj, int target, int flag);
// Her processes and act-mains.
void subGirlBrainMain(GObj* gop);
void subGirlControl(GObj* gop);
void subGirlCollision(GObj* gop);
void ACTGame_GirlBeforeFunc(GObj* gop);
void actGirlStand(GObj* gop);
void actGirlWalk(GObj* gop);
void actGirlRun(GObj* gop);
void actGirlAttack(GObj* gop);
void actGirlHand(GObj* gop);
void afterGirlHand(GObj* gop);
void funcGirlHandDisconnect(GObj* gop, uint32_t msg, GObj* from_gop);
void actGirlPulledReady(GObj* gop);
void actGirlPulledGo(GObj* gop);
void afterGirlPulledGo(GObj* gop);
void GirlAct_BoyAndMeCollisionMail(GObj* gop);
// The escort spheres (debug switch debug_disp_escort_ball).
extern int32_t debug_disp_escort_ball;
void DebugDispAutoEscort();
int isMustCheckCylinder(GObj* gop, GObj* target_gop);
void GetEyeDirection(float* eye_direction, GObj* gop);
// The hand distance of the hand manager this frame (for the trace).
float girlHandDistance();

// The shared turning actions and the boy's backward reach and slowing for the girl.
void actCommonTurn(GObj* gop);
void actCommonTurnWarn(GObj* gop);
void actCommonTurnStrict(GObj* gop);
void actCommonBackhand(GObj* gop);
void actCommonSlowrun(GObj* gop);

// Mail correction services of the actions.
uint32_t ChangeMailInLadder(GObj* gop, uint32_t mail);
void _ACTCommonMailTest(GObj* gop, int stand, int walk, int run);
// The controller of a character the debug target may steer: the first controller read into its
// stick and facing (a newly pressed bit 0x01 resets it and starts the free move), else the
// character's pad bound to the second one.
void ACTReadTargetPad(GObj* gop);
void WithMailFunc_WayBeginPosError(GObj* gop, uint32_t mail, GObj* from);
void WithMailFunc_AttackFail(GObj* gop, uint32_t mail, GObj* from);
void WithMailFunc_BossDamaged(GObj* gop, uint32_t mail, GObj* from);
void WithMailFunc_Idling(GObj* gop, uint32_t mail, GObj* from);
void ACTWay_SetBeginPositionIllegal(GObj* gop);
// Game parameter n as the first edition numbers it (the later edition inserts rows).
float actGameParam(int n);

// Services of the stage layer the boy calls, registered by it at start-up (none: nothing happens,
// a query answers 0).
struct ActStageHooks {
    int (*requestStageChange)(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn);
    int (*getStageStartInfo)(GObj* gop, float* pos, float* dir, int* wait, int* frm, int* after);
    void (*scpPlayStart)(GObj* gop);
    void (*scpPlayEnd)(GObj* gop);
    void (*scpPlayMotReq)(GObj* gop, int orient);
    int (*gflagChk)(int flag);
    void (*gflagOff)(int flag);
    void (*objInfoPosSetStage)(GObj* gop, int actMode, int hideStatus);
    void (*switchLayout)(int screen);
    void (*callCameraGetTarget)(float* out);
};
extern ActStageHooks actStageHooks;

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
// The new-game reset of the girl's warp (called by gflagInit).
void warpGirlInit();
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
