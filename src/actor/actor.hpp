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

// Places the boy, the girl and the stick at the first exit into a stage entered without an exit.
int ACTGame_SetActors_Debug(int stage, int status_f);
// An object's saved place moves to an exit row's arrival (a box 250 ahead, an escorted girl her
// distance behind); the boy's carried state (torch, hands) is refreshed at a stage change.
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
void actBoyTakeWeaponReady(GObj* gop);
void actBoyTakeWeapon(GObj* gop);
void afterBoyTakeWeapon(GObj* gop);
void actBoyAttack(GObj* gop);
void actBoyCliffHesitate(GObj* gop);
void actBoyHangBefore(GObj* gop);
void actBoyHang(GObj* gop);
void actBoyBHang(GObj* gop);
void actBoySwim(GObj* gop);
void afterBoySwim(GObj* gop);
void actBoyPullupReady(GObj* gop);
void actBoyPullupGo(GObj* gop);
void actBoyHand50(GObj* gop);
void actBoyHand100(GObj* gop);
void actBoyHand200(GObj* gop);
void afterBoyHand50(GObj* gop);
void afterBoyHand100(GObj* gop);
void afterBoyHand200(GObj* gop);
void motBoyHand50(GObj* gop);
void motBoyHand100(GObj* gop);
void motBoyHand200(GObj* gop);
void actBoyDitch3mReady(GObj* gop);
void actBoyDitch3mExec(GObj* gop);
void actBoyHangG3M(GObj* gop);
void actBoyBelift(GObj* gop);
void actBoyBeslam(GObj* gop);
void actBoySupportGBBegin(GObj* gop);
void actBoySupportGBLoop(GObj* gop);
void actBoySupportGBEnd(GObj* gop);
void actBoySupportBGBegin(GObj* gop);
void actBoyRescueReady(GObj* gop);
void actBoyReadyMove(GObj* gop);
void actBoyItem(GObj* gop);
void actBoyItemAfter(GObj* gop);
// Procedures no mode row starts.
void actBoyFall(GObj* gop);
void actBoyRescueSrc(GObj* gop);
void actBoyJump(GObj* gop);
// The weapon swap: the record of what he held and takes, and the old weapon put down where the
// new one lay, turned to his heading.
void InitSwapWeapon(GObj* gop);
void PutWeapon();
// Stage scripts take the weapon away.
void DeleteBoyWeapon();
GObj* GetBoyWeaponGObj();
// True unless the boy is being lifted or slammed.
int isLiftBoyEnable();
// Whether enemies hold back (false without a boy).
int IsBoyStatus_EnemyMustWait();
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
// The object the second controller steers (the debug menu's Pad2 Control), or null.
extern GObj* CurrentTargetGObjSub;
// While non-zero the boy's control reads no controller (reset at every boy start).
extern int32_t scpBoyControlReadDisable;
// 1 while the boy's controller reports a connection error (the play screen pauses on it).
extern int32_t laoutActionPauseRequest;

// The shared climb: CLIMB's act-main for every class.
void actCommonClimb(GObj* gop);

// ---- hanging chains (act_rope.cpp) ----
// The held chain (rope.target) from the mail's sender.
void funcCommonRopeBefore(GObj* gop, uint32_t mail, GObj* sender);
// The facing aligned by the held chain's direction correction, or the facing without one.
void GetCorrectOrientOfChain(float* out, GObj* gop);
void SetCorrectOrientOfChain(GObj* gop);
// A wall ahead of or behind the hanging body: 0 none, 1 a wall, 2 a wooden box's.
int CollisCheckInRope(GObj* gop);
void afterCommonRope(GObj* gop);
void actAfterForceRope(GObj* gop);
void actAfterForceRopeSwing(GObj* gop);
// A wall crossing one of four 40-unit segments centred on the point: 1 and the wall in out.
int FindWall(const float* point, CollisionInfo* out);
// A climber's face node along the cage's chain in the chain climbs, else its hand on the chain.
void TestCageUpDown(GObj* cage, GObj* gop);
void actCommonRope(GObj* gop);
void actCommonRopeSwing(GObj* gop);
void actCommonRopeTurn(GObj* gop);
void motCommonRopeTurnR(GObj* gop);
void motCommonRopeTurnL(GObj* gop);
void actCommonRopeTouchWall(GObj* gop);
void actCommonRopeDownEnd(GObj* gop);
void actCommonRopeJumpBefore(GObj* gop);
void actCommonRopeJump(GObj* gop);
void motCommonRopejumpDircorrect(GObj* gop);
void actCommonRopeClimbEnd1(GObj* gop);
void actCommonRopeClimbEnd2(GObj* gop);
void actCommonRopeCliff(GObj* gop);
void actCommonRopeSpecial(GObj* gop);
// Later edition: the call sites of its additions (none set: nothing happens).
struct ActRopeLaterHooks {
    void (*downEndProbe)(GObj* gop);                             // ROPEDOWNEND's probe
    int (*specialWalls)(const float* point, CollisionInfo* out); // ROPESPECIAL's four probes
};
extern ActRopeLaterHooks actRopeLaterHooks;

// ---- jumps, falls, flights and dodges (act_jump.cpp) ----
void funcCommonJumpDircorrect(GObj* gop, uint32_t mail, GObj* from);
void funcCommonFallDircorrect(GObj* gop, uint32_t mail, GObj* from);
// Turns the actor toward the last hanging chain in front of it; that chain, or null.
GObj* correctJumpOrientByChain(GObj* gop);
void actCommonJump(GObj* gop);
void actAfterForceJump(GObj* gop);
void actCommonFall(GObj* gop);
void actCommonFly(GObj* gop);
void actAfterFly(GObj* gop);
// The climb value of a flight toward target: -1 a wall between, 0 or 1 a floor, else the slope.
float flyClimb(GObj* gop, const float* root, const float* target);
void actCommonDodge(GObj* gop);
void actCommonDodgeJump(GObj* gop);
void testDisp(const float* from, const float* to);
// The flying enemy's brain, asked by FLY (none set: no generator, not chasing the boy).
struct ActFlyHooks {
    GObj* (*toGenerator)(GObj* gop);
    int (*toBoy)(GObj* gop);
};
extern ActFlyHooks actFlyHooks;
// Later edition: the call sites of its additions (none set: nothing happens).
struct ActJumpLaterHooks {
    void (*start)(GObj* gop);                    // JUMP's two start mails
    void (*fallStart)(GObj* gop);                // FALL's facing control
    void (*fallProbes)(GObj* gop);               // FALL's well and way probes, every frame
    void (*flyRoutine)(GObj* gop, GObj* target); // FLY's flight loop
};
extern ActJumpLaterHooks actJumpLaterHooks;

// ---- ladders, edges, pipes and water (act_ladder.cpp) ----
// The integer distances of the hands (22, 6) and feet (52, 48) the ladder measures.
struct LadderDistances {
    int u22, u6, f52, f48, p22, p6, q52, q48;
};
// One frame of the ladder's measurement: the extension's ladder flags and the fall mails.
void LadderMeasure(GObj* gop, const LadderDistances& d);
void actCommonLadder(GObj* gop);
void motCommonLadderUp(GObj* gop);
void motCommonLadderDown(GObj* gop);
void actCommonLadderBellow(GObj* gop);
void actCommonLadderBellowHang(GObj* gop);
void actCommonEdge(GObj* gop);
void actCommonEdgeHang(GObj* gop);
void actCommonCliffdown(GObj* gop);
void actCommonOneWall(GObj* gop);
void afterCommonOneWall(GObj* gop);
void actCommonPPipe(GObj* gop);
void actCommonHandrail(GObj* gop);
void actCommonShoal(GObj* gop);
void actCommonSwim(GObj* gop);
void motCommonHangNone(GObj* gop);
void motCommonHangWall(GObj* gop);
void motCommonHangCliff(GObj* gop);
// Later edition: the call sites of its additions (none set: nothing happens).
struct ActLadderLaterHooks {
    void (*edgeHangProbe)(GObj* gop); // EDGEHANG's probe on the flagged stages
    void (*handrailStart)(GObj* gop); // HANDRAIL's three values
};
extern ActLadderLaterHooks actLadderLaterHooks;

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
void actGirlHang(GObj* gop);
void actGirlBHang(GObj* gop);
void actGirlBehanged(GObj* gop);
void actGirlBecall(GObj* gop);
void actGirlAttractAction(GObj* gop);
void actGirlDitch3mReady(GObj* gop);
void actGirlDitch3mExec(GObj* gop);
void actGirlHangG3M(GObj* gop);
void actGirlSupportGBBegin(GObj* gop);
void actGirlSupportGBLoop(GObj* gop);
void actGirlSupportGBEnd(GObj* gop);
void actGirlSupportBGBegin(GObj* gop);
void afterGirlSupportBGBegin(GObj* gop);
void actGirlRescueDst(GObj* gop);
void actGirlReadyMove(GObj* gop);
// Sets her mode and sleeps (no mode row starts it).
void actGirlJump(GObj* gop);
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

// The actions on world objects (levers, boxes, turn bars) and their services.
void actCommonLever(GObj* gop);
void actCommonLever2(GObj* gop);
void actCommonTruckLever(GObj* gop);
void actCommonBox(GObj* gop);
void actCommonBoxReverbe(GObj* gop);
void actCommonBar(GObj* gop);
// One frame of BOX on the box held: the girl on it, the wall probes, the hands' push or pull, the
// hand following the hold point and the move sound (kBoxStep* bits: moved, blocked).
int actBoxStep(GObj* gop, GObj* box);
inline constexpr int kBoxStepMoved = 1, kBoxStepBlocked = 2;
void motCommonBoxPush(GObj* gop);
void motCommonBoxPull(GObj* gop);
void motCommonBarPush(GObj* gop);
void motCommonBarPull(GObj* gop);
void motCommonTruckLeverLoop(GObj* gop);
void motCommonTruckLeverPull(GObj* gop);
void motCommonTruckLeverPush(GObj* gop);
void afterCommonBox(GObj* gop);
void afterCommonBar(GObj* gop);
void afterCommonTruckLever(GObj* gop);
// Moves the lever with the actor's hand (1 below the floor levers, 0 above the wall levers).
int lever_nego1(GObj* gop, GObj* lever);
void SetDirectRootPositionXZ(GObj* gop, const float* pos);
int E3_LeverCheck(GObj* gop);
void BoxBarSoundOn(GObj* gop);
void BoxBarSoundOff(GObj* gop);
// The move sound's state (0 idle, 1 on, 2 blocked) by event: 0 still, 1 moving, 2 blocked, 3 moved.
void _boxbar_set_sound(GObj* gop, int event);

// Being hit, going down, dying, turning to stone, clinging, slipping, coming back.
void actCommonDamage(GObj* gop);
void actCommonDown(GObj* gop);
void actCommonFallDamage(GObj* gop);
void actCommonGuard(GObj* gop);
void actCommonDie(GObj* gop);
void actCommonStone(GObj* gop);
void actCommonStoneDead(GObj* gop);
void actCommonCling(GObj* gop);
void actCommonSlip(GObj* gop);
void motCommonSlip(GObj* gop);
void actCommonRevive(GObj* gop);
void actCommonReviveAir(GObj* gop);
void actCommonDelete(GObj* gop);
void actAfterDown(GObj* gop);
void afterCommonCling(GObj* gop);
void afterCommonRevive(GObj* gop);
void afterCommonStone(GObj* gop);
void actAfterSlip(GObj* gop);
void EBRAIN_SEND_MES(GObj* gop, int message);
void DamageFunc(GObj* gop);
void DownFunc(GObj* gop);
int ACTCheckFlagAttack(GObj* gop);
struct ClingData {
    int32_t rot[3]; // degrees about x, y, z in that order
    float ofs[3];
    int32_t fix_mode, motion, skelton;
};
inline constexpr int kClingDataRows = 15;
// Constant; its rows are in sheet/actor_pair_data.cpp.
extern const ClingData clingData[kClingDataRows];
// Fixes the clinging object `gop` to the target's node of the row; the row's motion.
int Cling(int index, GObj* target_gop, GObj* gop);
// Enemy services of the death (src/enemy/enemy_act.cpp): the dead flag, hiding the body; the
// removal of an actor's saved information (act_save.cpp).
void actEnemyFlagOnDead(GObj* gop);
void ACTGame_DeleteActorInformation(GObj* gop);
void actEnemyHyde(GObj* gop);
// Later edition: the game-over screen was asked (a second request is ignored).
extern int32_t actGameOverRequested;

// The other shared actions: cornered, looking round, one-shot, sofa, lighting, being carried.
void actCommonCornered(GObj* gop);
void actCommonLookaround(GObj* gop);
void actCommonOne(GObj* gop);
void actCommonSofa(GObj* gop);
void funcCommonSofaWakeup(GObj* gop, uint32_t mail, GObj* from);
void actCommonCatchFire(GObj* gop);
void actCommonCatchFireBomb(GObj* gop);
void actCommonPutFire(GObj* gop);
void actCommonBecarry(GObj* gop);
struct PairMotion {
    int32_t master, slave;
};
inline constexpr int kPairMotionRows = 33;
// Constant; its rows are in sheet/actor_pair_data.cpp.
extern const PairMotion pairMotion[kPairMotionRows];
// The carried actor's motion for a carrier's motion kind, -1 when the table has none.
int pairMotionSlave(int master);

// The attack-check boundaries: a manager laying spheres along a cloth row's span; each sphere
// takes the boy's hits and reports a cut (a sword) or a bounce to the manager.
struct AttackCheckBoundaryEntry {
    GObj* sphere;
    int32_t hit; // the sphere's hit state of the last frame
};
struct AttackCheckBoundaryManager {
    int32_t n;
    int32_t status, last_status; // 0 none, 1 hit without a cut, 2 cut
    AttackCheckBoundaryEntry* list;
};
struct AttackCheckBoundary {
    int32_t* status;
    int32_t hit;
    uint32_t attr;
    float radius; // the placement's scale x
};
void actAttackCheckBoundaryStart(GObj* gop);
void* InitAttackCheckBoundaryManagerGeo(GObj* gop, SObjSimpleSetting* geo);
void AttackCheckBoundaryManagerGeo(GObj* gop);
void AttackCheckBoundaryManagerDL(GObj* gop);
void* InitAttackCheckBoundaryGeo(GObj* gop, SObjSimpleSetting* geo);
void AttackCheckBoundaryGeo(GObj* gop);
void AttackCheckBoundaryDL(GObj* gop);
void AttackCheckBoundaryBeforeFunc(GObj* gop);
GObj* CreateAttackCheckBoundary(int32_t* status, float x, float y, float z, float radius);
// A blow of `from` on the manager's first sphere, taken as the attack path's hit mail (0: no
// manager or no sphere).
int HitAttackCheckBoundaryManager(GObj* manager, GObj* from);
int GetAttackCheckBoundaryManagerStatus(GObj* manager);
void SetAttackCheckBoundaryAttribute(GObj* sphere, uint32_t attribute);
float GetAttackCheckBoundaryRadius(GObj* sphere);
// The sphere centres and radius of n spheres along a to b (out: n entries; the count placed).
int attackCheckBoundaryLayout(const float* a, const float* b, int n, float (*out)[4], float* radius);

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
    // The restart place this stage's object save information keeps for an object (1 when kept).
    int (*objInfoRestart)(GObj* gop, float* pos, float* rot);
    void (*objInfoRestartSet)(GObj* gop, const float* pos, const float* rot);
    void (*switchLayout)(int screen);
    void (*callCameraGetTarget)(float* out);
    // The saved-object clear and the layout-object maker.
    void (*objInfoCls)(int kind, int layoutId);
    GObj* (*createLayouted)(int kind, int model, SObjSimpleSetting* geo, int label);
    // The same maker for objects the act framework does not manage (light 0, priority 7).
    GObj* (*createLayoutedUnmanaged)(int kind, int model, SObjSimpleSetting* geo, int label);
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

// The characters' save packet (24 bytes, 32 in the later edition; src/actor/act_save.cpp).
void MakeCharacterPacket();
uint8_t* GetbufpCharacterPacket();
int GetsizeCharacterPacket();
void ReadCharacterPacket();

int IsGirlEscortedInCurrentStage();
// The kidnap ending on the girl's stage: 1 when the change was accepted, else 0 and nothing
// changed.
int RequestStageChangeKidnapEnd(int gameover_stage, int cameraTargetID);
