// Wooden boxes (kind WOODBOX01): pushed and pulled across the floor, toppling over edges, falling,
// landing, floating and swaying on water and carrying whoever stands on them. A box on a path
// is a truck: it runs on wheels along its path with inertia, driven by pushes or by its
// three-state lever.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/render/collision_types.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

enum : int {
    BOX_MODE_DEAD = -1,
    BOX_MODE_NORMAL = 0,
    BOX_MODE_AUTOMOVE = 1,
    BOX_MODE_FALLDOWN_ANIMATION = 2,
    BOX_MODE_FALLDOWN_NATURAL = 3,
    BOX_MODE_LANDING = 4,
    BOX_MODE_FLOATING = 5,
    BOX_MODE_NEARWALL = 6, // later edition: a push that ends at the wall grid
};

struct PathInfo {
    int frontSeg, rearSeg;
};
struct PathSubData {
    int no;     // 0: no path (an ordinary box)
    int maxSeg; // points of the path
};

struct BoxExt {
    int timer; // save interval, 0..31
    GObj* mover;
    alignas(16) float moverHoldPoint[4];
    int mode;
    float scaleX, scaleZ;
    int moveCounter;
    alignas(16) float vel[4];
    PathInfo pathInfo;
    PathSubData pathSubData;
    CollisionInfo cliffInfo;
    alignas(16) float cliffMatrix[4][4];
    float waterHeight;
    alignas(16) float pivotRotPos[4];
    alignas(16) float pivotRotVel[4];
    alignas(16) float lastPivotOffset[4];
    alignas(16) float balanceOffset[4];
    alignas(16) float lastPivotRootPos[4];
    int16_t freqTimer;
    DObj* wheelDObj;
    int16_t wheelAngle;
    float wheelRad, wheelOfsY, wheelOfsZ, wheelOfsZ2;
    float brakeRatio;
    int lastState;
    int wallHit;
    alignas(16) float slopeQ[4];
    DObj* floatColObj;
    int floatBoxMoveFlag;
    // Later edition.
    alignas(16) float moveOrient[4]; // the last push's direction
    int truckMoving;                 // a truck's move-start reaction played
    // Host side: the placement's position and orientation, the motion frame of the fall and
    // landing animations.
    alignas(16) float layoutPos[4];
    alignas(16) float layoutQ[4];
    float animFrame;
    alignas(16) float lastAnimPos[4];
};

// The record every box starts from, the hold points (box space, one per face) with their
// outward offsets, and the paths (entry 0 none; point lists ended by a point of w FLT_MAX).
extern const BoxExt boxExtTemplate;
extern const float holdPoints[4][4];
extern const float holdPointsOffset[4][4];
inline constexpr int kBoxPaths = 30;
extern const float (*const pathData[kBoxPaths])[4];

// Program sound links.
inline constexpr int kBoxLandingCue = 2, kBoxFallCue = 31, kBoxPushCue = 4, kBoxPullCue = 12,
                     kBoxWallHitCue = 29, kBoxMoveEndCue = 20, kBoxRollCue = 28;
// Motion rows of the topple and the landing.
inline constexpr int kBoxToppleMotion = 1116, kBoxLandingMotion = 1117;
// The floating collision model.
inline constexpr int kBoxFloatModel = 50;

// Kind callbacks.
void* InitBoxGeo(GObj* gObj, SObjSimpleSetting* geo);
void BoxGeo(GObj* gObj);
void BoxDL(GObj* gObj);
int32_t BoxGeoRestore(void* geo, SObjInfo* gSysInfo);
int32_t BoxExtGeoRestore(GObj* gObj, SObjInfo* gSysObj);
int32_t BoxMemoryFunc(void* dataHeader, GObj* gObj);

// Operations for the actors and scripts.
int CanHoldBox(GObj* gObj);
int IsThisBoxTruck(GObj* gObj);
// Whether the actor stands on (its display object hangs under) a box in the truck state.
int IsGirlOnBoxTruck(GObj* gop);
int GetBoxMode(GObj* gObj);
int GetBoxHoldPoint(float holdPoint[4], GObj* gObj, GObj* moverGObj);
void GetBoxGlobalHoldPoint(float gPos[4], GObj* gObj, const float holdPoint[4]);
int MoveBoxWithHoldPoint(GObj* gObj, const float holdPoint[4], GObj* moverGObj, int focusNode,
                         const float orientMoveBox[4]);
int AlignBox(GObj* gObj, float align);
void ExecBoxMoveStartReaction(GObj* gObj, int moveStat);
void ExecBoxMoveEndReaction(GObj* gObj);
int MoveFloatingBox(GObj* gObj, GObj* moverGObj, const float srcPos[4], const float holdPos[4],
                    float maxDist);
void ReInitBoxGeo(GObj* gObj);
int BoxRideFunc(ObjectPointer* objPtr, GObj* rider);
float GetDistanceOfGObj(GObj* gObj1, GObj* gObj2);
// The truck lever's trigger: state -1, 0 or 1 every frame.
int moveBoxAutoMatic(GObj* gObj, int state);

// Services of the layers above, registered at start-up: the maker of a layout object (the
// truck's lever), the restart place of a saved object, the boy, and the generators' box test
// (true: nothing blocks the point ahead).
struct BoxHooks {
    GObj* (*createLayouted)(int kind, int model, int accessary, SObjSimpleSetting* geo, int label);
    void (*restartPlace)(const SObjInfo* info, float pos[4], float rot[4]);
    GObj* (*boy)();
    bool (*generatorFree)(GObj* box, const float moveOrient[4]);
};
extern BoxHooks boxHooks;

// The box's record, or null for another object.
BoxExt* boxExt(const GObj* gObj);
// Starts the boxes' shared save counter again from 0 (a fresh stage).
void ResetBoxTimers();
// Truck path arithmetic: 0 when the point lies on a segment (snapped onto it), 1 when off the
// path (moved to the nearest end).
int getNearestPosition(float point[4], int* seg, const PathSubData* pathSubData);

// Later edition, the items' and attacks' services the falling box calls (box_least.cpp until
// they exist): an attack around a point, and the breaking of living barrels near a box.
void ObjectAttackCenter(GObj* gObj, const float center[4], float radius);
void breakBarrelsAround(GObj* gObj, float radius);
