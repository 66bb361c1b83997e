// The motion geometry pass: once a frame it moves an animated object's root by the playing
// motion's root update mode, lets the field collision clip it, links the object to what it stands
// on, and builds the joint matrices from the pose. The pass context is loaded at the start of a
// pass and read by the root update modes.
#pragma once

#include "qr_ids.hpp"
#include "src/render/collision_types.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct MotionKind;
struct Skelton;

// Named joints of the act-node lists and the modes.
enum : int {
    SKELFOCUS_jnt_tehdr = 6,
    SKELFOCUS_jnt_sasihdr = 11,
    SKELFOCUS_jnt_katamig = 18, // right shoulder
    SKELFOCUS_jnt_temig = 22,
    SKELFOCUS_jnt_sasimig = 27,
    SKELFOCUS_jnt_kubi = 34,
    SKELFOCUS_jnt_kao = 35,
    SKELFOCUS_jnt_toehdr = 47,
    SKELFOCUS_jnt_tumahdr = 48,
    SKELFOCUS_jnt_toemig = 51,
    SKELFOCUS_jnt_tumamig = 52,
};
extern const int fixNodeCheckListForXZMove[5];
extern const int fixNodeCheckListForYMove[9];

inline constexpr int kMotionPassNodes = 128;

struct MotionPassContext {
    GObj* motGObj;
    MotionGeoInfo* geoInfo;
    MotionStateInfo* stateInfo;
    const Skelton* skelton;
    int nbANodes;
    const MotionKind* motKind;
    int objKindDataID;
    float scale;
    const MotionRotElem* motion;
    const MotionRotElem* bMotion;
    float (*quatWorks)[4];
    alignas(16) float motRoot[4];
    alignas(16) float motRootVel[4];
    alignas(16) float fieldVec[4];
    alignas(16) float rootMatrix[4][4]; // R: the matrix of rootQ at the start of the mode
    int adjustNode;
    float (*nodePoss)[4];
    float (*blendNodePoss)[4];
};
extern MotionPassContext motionPass;

// The pass (see motion_orient.hpp for the call).
void _getGeometryOfMotion(ObjectPointer* parent, int nowInterp);
void getGeometryOfMotion(ObjectPointer* parent, int nowInterp);
void GetMatrixOfMotion(GObj* gObj, const MotionRotElem* mot, const float rootPos[4]);
void clearCollisionStatus();
// Plain forward kinematics of the whole tree (the joint rules are in motion_matrix.hpp).
void getFinalMatrixWithNaturalGeometry(int node);

// Root update modes: the dispatch and the handlers; each returns the new parent.
using RootUpdateFunc = ObjectPointer (*)(int mode);
inline constexpr int kRootUpdateModes = 21;
extern const RootUpdateFunc rootUpdateFuncTable[kRootUpdateModes];
ObjectPointer rootUpdateTrueMotion(int mode);
ObjectPointer rootUpdateDirectPlay(int mode);
ObjectPointer rootUpdateDirectPlayForStream();
ObjectPointer rootUpdateNodeFix(int mode);
ObjectPointer rootUpdateFly(int mode);
ObjectPointer rootUpdateEnemyFly(int mode);
void keepVerticalZWithQ(const float ori[4]);
void floorFitting(int rootUpdateMode);
void forceFallDown();
void forceReset();
void forceStand(const ClipInfo* ci);
// Walls, cliffs and landing (motion_wall.cpp). wallCollision clips the move last -> cur at
// `heightOffset` below the root; 1 when a wall or floor stopped it. Without `hit` it slides cur
// along the walls itself; with `hit` it hands a wall hit's record back (hit->wcl set) for the
// caller's _wallHitReaction, whose further clips run `heightOffset` below cur as the record's did.
int wallCollision(float cur[4], float last[4], float heightOffset, ClipInfo* hit = nullptr);
void _wallHitReaction(const ClipInfo* ci, float cur[4], float last[4], float heightOffset = 0.0f);
int getFieldCollision(ClipInfo* ci); // 1: a floor under the root within 35 of lastPlane
void landingFieldAction(const ClipInfo* ci);
void checkWallState(int mode); // bit 1: distance, direction, attributes; bit 2: heights
// Cliff and ditch ahead. Run 0: straight ahead of the measuring frame (the boy from 20 behind his
// feet); run 1: the boy's second run, from his last root position along his horizontal movement
// since, the distance still counted from his feet.
void checkCliffState(int run = 0);
void checkWallSideState();
void _checkCliffAndWall();
void checkCliffAndWallStateOfLastPlane();
void checkCliffAndWallStateAtJump();
void GetWallVector(float tmp[4], const ClipInfo* ci);
int upperFieldCheck(const float pos[4], float height);
// The measuring frame of the wall, cliff and side tests (feet point turned by rootQ).
extern float motionMeasureMatrix[4][4]; // Written by the measuring-frame calls of motion_wall.cpp.
// Debug switches: probe rays drawn; walls hit by a slide outlined.
extern int32_t fieldHitCollisionDisplay,
    debug_wallhitcoldisp; // Written by SetHitCollisionDisplay and the debug menu.

// Foot planting and floor following (motion_foot.cpp).
int findActPoint(const int* nodes);
int checkActPointWithHeight(int focus, float heightDiff);
ObjectPointer rootUpdateXZ(int rootUpdateMode, int findID);
ObjectPointer rootUpdateXZ_MotPos(int rootUpdateMode, int findID);
void setIKAndAdjustRootHeight(const float curMotRoot[4]);
void waveForcePush();
// The push of a wave-force wall met at d (distance from its plane plus keep-away) along the
// plane normal n; false (no push) when d is not positive.
bool waveForceStep(float rootPos[4], const float n[4], float d);
float slipFriction(uint32_t attributeOfField); // 0 on a floor without slip bits

// Climb, rope and swim (motion_rootmode.cpp); the step solutions and hang (motion_hang.cpp).
ObjectPointer rootUpdateY();
ObjectPointer rootUpdateY_Rope(int findID);
ObjectPointer rootUpdateSwim();
ObjectPointer rootUpdateStepSolution(int rootUpdateMode);
ObjectPointer rootUpdateHang(int rootUpdateMode, int leftFixNode, int rightFixNode);
int checkSideWall(const float samplePos[4], const float sampleMat[4][4], ClipInfo* ciL, const ClipInfo* ci,
                  const float normal[4]);
int adjustSideWall(const ClipInfo* ciL, int enableUpDown, const float normal[4]);
int avoidSideAdjustWall();
void checkWallUpperWall();
// The upper-wall test's ray: from 40 above the feet point 300 straight ahead; 1 on a hit.
int checkWallUpperWallRay(ClipInfo* ci);
void calcWallFittingGeometry();

// Cylinder push between characters.
int CylinderCollision(GObj* gObj, int kindID, float radius, float heightDiff, float weightRatio);
int CylinderCollisionWithControlDynamics(GObj* gObj, int kindID, int resetDynamics, float radius,
                                         float heightDiff, float weightRatio);
int GetCylinderCollision(GObj* gObj, GObj* gObj2, int resetDynamics, float radius, float heightDiff,
                         float weightRatio);
int GetCylinderCollisionWithExceptOwnCollision(GObj* gObj, GObj* gObj2, int resetDynamics, float radius,
                                               float heightDiff, float weightRatio, float weightRatio2);
