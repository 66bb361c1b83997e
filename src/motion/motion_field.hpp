// Field queries of a moving character: water lift and current, floor and water contact, the
// floor below, attributes, the walls and cliffs it is engaged with, heights of joints above
// planes, and the push out of a wall. The field collision and the pools sit above the motion
// code: it reaches them through `motionFieldHooks`, registered at start-up (a null entry finds
// nothing).
#pragma once

#include "src/render/collision_types.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct MotionFieldHooks {
    int (*clipWall)(ClipInfo* ci, int mode);
    int (*clipFloor)(ClipInfo* ci, int mode);
    int (*compareAttribute)(uint32_t collisionAttr, uint32_t specifiedAttr);
    void (*globalWallPlane)(SimplePlane* plane, const CollisionInfo* colInfo);
    // Pools: the water surface's world y, its height at a point, its current.
    float (*poolGlobalHeight)(GObj* pool);
    float (*poolGlobalHeightDetail)(GObj* pool, const float pos[4]);
    void (*poolGlobalDrainVector)(float out[4], GObj* pool);
    void (*setFallDownSplash)(GObj* pool, GObj* faller);
    // The girl's pair rule of the cylinder push.
    int (*isMustCheckCylinder)(GObj* gObj, GObj* other);
    // The actor's wall record in its work (null without one).
    MotionColInfo* (*actWallInfo)(GObj* gop);
    GObj* (*boyGObj)();
    // Debug drawing of a probe ray and of an object's walls.
    void (*drawCollisionRay)(const ClipInfo* ci);
    void (*drawGObjWallCollision)(GObj* gop);
};
extern MotionFieldHooks motionFieldHooks;

// Calls through the hooks; without a collision hook nothing is hit (0, the clip record's
// clip = dst, no polygon).
int motionClipWall(ClipInfo* ci, int mode);
int motionClipFloor(ClipInfo* ci, int mode);
void motionInitClip(ClipInfo* ci, const float src[4], const float dst[4], float keepAway);

// Plane arithmetic (a x + b y + c z + d).
float motionPlaneDistance(const SimplePlane& p, const float pos[4]);
float motionPlaneHeight(const SimplePlane& p, const float pos[4]); // y of the plane at x, z
void motionSetPlane(SimplePlane& p, float a, float b, float c, float d);

// Water floors: attribute 64 or 80 (only 80 in the later edition).
bool motionIsWaterFloor(uint32_t attrib);

int GetWaterReaction(float* waterHeight, const ClipInfo* ci, float rootPos[4], float rootVec[4],
                     float topHeight, float balanceHeight, float bottomHeight, float waterRegist,
                     float waterFloatAccel, int* flowing = nullptr);
// 0 no contact, 1 floor, 2 water surface.
int CheckFieldContact(const ClipInfo* ci, GObj* gObj, const float rootPos[4], float footHeight);
int GetLowerPlaneCollision(ClipInfo* ci, const float pos[4]);
int CheckFloorAttribute(GObj* gObj, uint32_t attr);
int CheckWallAttribute(GObj* gObj, uint32_t attr);
int CheckPureWallAttribute(GObj* gObj, uint32_t attr);
int CheckPureCliffAttribute(GObj* gObj, uint32_t attr);
const void* GetCollisionOfLastActiveField(GObj* gObj);
int AdjustMotionHeightToNearestField(GObj* gObj);
void AdjustMotionHeightToField(GObj* gObj);
void fitYToPlane(const SimplePlane* plane, float pos[4]);
void GetRootProjectionPosOfGObj(float pos[4], GObj* gObj);
void ClearMotionGeometryInfo(GObj* gObj);
MotionPointer* GetMotionPointer(GObj* gObj); // the object's own query record

void GetOrientOfWallOfGObj(float dir[4], GObj* gObj);
void GetOrientOfCliffOfGObj(float dir[4], GObj* gObj);
float GetHeightOfWallFromGObj(GObj* gObj);
float GetHeightOfCliffFromGObj(GObj* gObj);
// The edge index chosen (wall vertices visited 0, 1, 3, 2); -1 when no wall is named (and, in
// the current-position form, when no edge qualifies).
int GetPureVerticalPlane(SimplePlane* hPlane, SimplePlane* vPlane, float (*vList)[4], const CollisionInfo* ci,
                         int withLowerEdge);
int GetPureVerticalPlaneOfCurrentPosition(SimplePlane* hPlane, SimplePlane* vPlane, float (*vList)[4],
                                          const CollisionInfo* ci, int withLowerEdge,
                                          const float currentPos[4]);
float GetDifferenceFromLastField(GObj* gObj, int targetNode);
float GetDifferenceFromWallUpperField(GObj* gObj, int targetNode);
float GetDifferenceFromLowerField(GObj* gObj, int targetNode);
float GetDifferenceFromWallUpperPlane(GObj* gObj, int targetNode);
float GetDifferenceFromWallLowerPlane(GObj* gObj, int targetNode);
float GetHeightOfFieldPlaneDifference(GObj* gObj1, GObj* gObj2);
float GetRopeHangablePos(GObj* gObj);

// Debug: the last floor plane around a point, the outline of a wall polygon; lines in world
// space go between the begin and end (debug list, alpha on).
void motionBeginWorldLines();
void motionEndWorldLines();
void dispPlane(GObj* gObj, const float pos[4]);
void DebugDisp1Collision(const CollisionInfo* ci);
void DebugDisp1CollisionWithColor(const CollisionInfo* ci, const int32_t col[4]);
