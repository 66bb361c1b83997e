// The motion geometry pass: once a frame it moves an animated object's root by the playing
// motion's root update mode, lets the field collision clip it, links the object to what it stands
// on, and builds the joint matrices from the pose. The pass context is loaded at the start of a
// pass and read by the root update modes.
#pragma once

#include "src/render/collision_types.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct MotionKind;
struct Skelton;

// The actor interrupt the reset of a root update mode posts.
inline constexpr uint32_t INTR_FORCE_RESET = 235;

// Named joints of the act-node lists and the modes.
enum : int {
    SKELFOCUS_jnt_tehdr = 6,
    SKELFOCUS_jnt_sasihdr = 11,
    SKELFOCUS_jnt_temig = 22,
    SKELFOCUS_jnt_sasimig = 27,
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
// The joint matrices with the joint limits and inverse kinematics; the natural pose until those
// are built.
void getFinalMatrix(int node);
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
// The wall test of the flying modes (records walls, may post a hit); 1 when a wall was found.
int wallCollision(float rootPos[4], float lastRootPos[4], float height);

// Cylinder push between characters.
int CylinderCollision(GObj* gObj, int kindID, float radius, float heightDiff, float weightRatio);
int CylinderCollisionWithControlDynamics(GObj* gObj, int kindID, int resetDynamics, float radius,
                                         float heightDiff, float weightRatio);
int GetCylinderCollision(GObj* gObj, GObj* gObj2, int resetDynamics, float radius, float heightDiff,
                         float weightRatio);
int GetCylinderCollisionWithExceptOwnCollision(GObj* gObj, GObj* gObj2, int resetDynamics, float radius,
                                               float heightDiff, float weightRatio, float weightRatio2);
