// Display object: the link between a game object and its model, skeleton, collision, motion
// state, lights and per-node render data (made by the stage layer's CSVSYSTEM_InitDObj, read by
// the model code and the lights). Also the vector objects of the debug displays.
// The motion state (AObj) is defined here because every display object holds one; the motion
// code owns its meaning.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/math/zoq0.hpp"

#include <cstdint>

struct Light;
struct PObj;
struct Skelton;
struct CollisionHead;
struct MotionLimitDef;

// Per-object render data of a display object.
struct ObjDat {
    float rotate[4];
    float translate[4];
    float scale[4];
    float dissolvevalue, dissolvescale;
    uint32_t dissolve : 1, cameraparent : 1, sprite3d : 1;
    int32_t sprite_z_rotate;
    float cameraparentpos[4];
};

// A plane a x + b y + c z + d = 0.
struct SimplePlaneParam {
    float a, b, c, d;
};
union SimplePlane {
    quvZoq0FVECTOR v;
    SimplePlaneParam param;
};

// One node of a pose: a value carried with the rotation and the rotation.
struct MotionRotElem {
    int32_t c;
    alignas(16) float q[4];
};

// Easing record of a node's special correction (chest, neck, face, arms, right hand).
struct MotionInterpElem {
    alignas(16) float q[4];
    alignas(16) float wQ[4];
    alignas(16) float tgtLQ[4];
    float ratio;
    int16_t rx, ry, rz, wx, wy, wz;
};

struct EmphasysElement {
    alignas(16) float vel[4];
    alignas(16) float acc[4];
    alignas(16) float last[4];
    alignas(16) float lastLast[4];
};

// A collision record found by a query: the owning object (and node) and the wall or floor.
struct CollisionInfo {
    ObjectPointer obj;
    const void* col; // the wall or floor record
};

// The wall and cliff a character is engaged with (edges -1 none).
struct MotionColInfo {
    CollisionInfo wall;
    int32_t wallEdgeID;
    CollisionInfo cliff;
    int32_t cliffEdgeID;
};

// The actors' request for a hand, and the hand target the geometry pass bends the arm toward.
enum : int32_t {
    HANDMODE_NOTARGET = 0,
    HANDMODE_HOLD_TGT_LOCALPOS = 1,
    HANDMODE_ORIENT_TO_WALL_WITH_MOTION = 2,
    HANDMODE_ORIENT_TO_TGT_WITH_MOTION = 3,
    HANDMODE_CONNECT_TO_TGT_LEFTHAND = 4,
    HANDMODE_CONNECT_TO_TGT_RIGHTHAND = 5,
    HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND = 6,
    HANDMODE_BE_CONNECTED_TO_TGT_RIGHTHAND = 7,
};
enum : int32_t { HANDIKMODE_NOPROC = 0, HANDIKMODE_DIRECT_TARGET = 1, HANDIKMODE_TARGET_WITH_MOTION = 2 };
enum : int32_t { LOOKATMODE_NOTARGET = 0, LOOKATMODE_NORMAL = 1, LOOKATMODE_FIX_CHEST = 2 };

struct HandIKTgtInfo {
    int32_t mode;             // HANDMODE_*
    ObjectPointer obj;        // target object and node
    alignas(16) float pos[4]; // a point in the target node's frame
};

struct HandIKInfo {
    HandIKTgtInfo tgtInfo;
    int32_t mode; // HANDIKMODE_*
    int32_t limitDisable;
    alignas(16) float pos[4]; // world target point
    alignas(16) float offsetQ[4];
    float interpRatio;
    int32_t interpComplete, nowInterpComplete;
};

// Geometry state of the root: position and rotation (in parent space when parented), the
// last floor plane, and what a motion start copies from
// its motion row.
struct MotionGeoInfo {
    alignas(16) float rootPos[4];
    alignas(16) float lastRootPos[4];
    alignas(16) float rootPositionReserver[4];
    alignas(16) float lastRootGlobalPos[4];
    alignas(16) float lastNodeGlobalPos[4];
    alignas(16) float rootVec[4];
    alignas(16) float rootQ[4];
    float rootHeightOffset;
    SimplePlane lastPlane;
    int32_t lastNodeID;
    alignas(16) float rootBaseQ[4];     // base rotation of the root
    alignas(16) float rootMotionQ[4];   // rotation the motion adds to the root
    alignas(16) float rootMotionVec[4]; // root movement of the motion this frame
    int16_t rootBank;                   // lean about the facing axis
    float passiveLevel;
    MotionColInfo currentColInfo;
    MotionColInfo workColInfo;
    float keepAway, keepAwayTgt, keepAwayLast;
    int32_t enableIK, useCollisionY, ignoreActNode, gravityFallEnable, align50, lookAtEnable,
        ignoreRightHandMotion, turnChestEnable, extWallCheck, fallSaveWallEnable, cylinderCollisionEnable,
        rootAdjust;
    float regularHeight;
    // Root update mode 5: the root follows a node of another object.
    GObj* nodeFixTargetGObj;
    int32_t nodeFixTargetNode;
    alignas(16) float nodeFixTargetRotOffset[4];
    alignas(16) float nodeFixTargetPosOffset[4];
    float nodeFixSpringRatio;
    int32_t nodeFixDirMode; // NODEFIX_DIR_*
    float strideRatio;      // stride scale of the slope response
    // The geometry pass.
    alignas(16) float rootOffset[4];       // display offset of the root (w 1)
    alignas(16) float fieldVec[4];         // movement of the ground under the object last pass
    alignas(16) float lastRootLocalVec[4]; // last root movement in the root frame
    alignas(16) float lastNodePos[4];
    alignas(16) float lastParentGlobalPos[4]; // world point of the reserved root
    ObjectPointer rootPositionReserveParentObj;
    CollisionInfo expCol; // ignored by the pass's clips (none when its object is null)
    const void* lastFloorCollision;
    const void* wallUpperFieldCollision;
    SimplePlane wallUpperFieldPlane;
    int32_t calcFootIK;
    float leftFootDiffer, rightFootDiffer;
    // Joint rules: hand targets, the chest's hand lean, look-at and the easing speeds (at 60
    // frames a second).
    HandIKInfo leftHandIKInfo, rightHandIKInfo;
    alignas(16) float chestHandIKRotQ[4];
    int32_t lookAtTargetMode; // LOOKATMODE_*
    alignas(16) float lookAtTargetPos[4];
    int16_t headRotOverflowX, headRotOverflowZ, chestRotZ;
    int32_t ignoreLeftHandMotion;
    float baseSkeltonInterpRatio, handSkeltonInterpRatio, baseSkeltonOmegaAccelRatio,
        baseSkeltonOmegaDelayRatio;
    // Foot planting and the rope hold.
    int32_t enableFootIK;                  // foot inverse kinematics allowed (1)
    int32_t ikNode;                        // node whose floor contact corrects the root height, -1 none
    alignas(16) float lastNodeLocalPos[4]; // the act node in the root frame of the last pass
    alignas(16) float ropeHoldPos[4];      // world point of the right hand on a rope
    int32_t ropeCalcGeoFlag;               // 0 free; > 0 hand on ropeHoldPos; < 0 eased in
};

enum : int32_t {
    NODEFIX_DIR_DIRECT = 0,
    NODEFIX_DIR_KEEP_VERTICAL_ORI_Y = 1,
    NODEFIX_DIR_KEEP_VERTICAL_ORI_Z = 2,
    NODEFIX_DIR_KEEP_VERTICAL_ORI_TARGET_ROOT_Z = 3,
};

enum : int32_t { MOTPLAYMODE_ORIENT = -1, MOTPLAYMODE_STREAM = 0 };

enum : int32_t { MOTDELAY_WAITLANDING = -2, MOTDELAY_WAITEND = -1, MOTDELAY_INTERRUPT = 0 };
enum : int32_t { MOTMIRROR_FALSE = 0, MOTMIRROR_TRUE = 1 };
enum : int32_t {
    F_MOT_NOTHING = 0,
    F_MOT_START = 1,
    F_MOT_SB_START = 1,
    F_MOT_SB_END = 2,
    F_MOT_LB_START = 2,
    F_MOT_LB_END = 4,
    F_MOT_EB_START = 8,
    F_MOT_EB_END = 16,
    F_MOT_END = 16,
};
enum : int32_t {
    MOTGEOSTAT_NOTHING = 0,
    MOTGEOSTAT_WALLHIT = 2,
    MOTGEOSTAT_FALLDOWN = 4,
    MOTGEOSTAT_LANDING = 8,
    MOTGEOSTAT_BEFORE_THE_CLIFF = 16,
    MOTGEOSTAT_BEFORE_THE_WALL = 32,
    MOTGEOSTAT_ROPETOP = 64,
    MOTGEOSTAT_ROPEEND = 128,
    MOTGEOSTAT_WANTTOTURNRIGHT = 256,
    MOTGEOSTAT_WANTTOTURNLEFT = 512,
    MOTGEOSTAT_LANDINGTOWATER = 1024,
    MOTGEOSTAT_STANDABLE_AT_SWIM = 2048,
    MOTGEOSTAT_EXIST_UPPERWALL = 4096,
    MOTGEOSTAT_WAVEFORCEHIT = 8192,
};
enum : int32_t { MOTPOSRESERVETRIGGER_NOPROC = 0, MOTPOSRESERVETRIGGER_LOOP = 1 };
enum : int32_t { MOTPOSRESERVEFLAG_NOTMEMORY = 0, MOTPOSRESERVEFLAG_ALREADYMEMORY = 1 };
enum : int32_t { MOTPROCEXECFLAG_EXECSPLASH = 1 };

struct MotionStateInfo {
    int32_t playMode;
    int32_t tStart, tEnd;
    int32_t shiftMotionOrient;
    int32_t status;
    int32_t lastGeoStatus;
    int32_t disableAliasControl;
    const int32_t* aliasSrc; // -1 terminated
    const int32_t* aliasDst;
    int32_t aliasDefaultDelay, aliasDefaultInterp;
    int32_t srcMotionKind, motionKind;
    int32_t mirrorFlag, curMirrorState;
    float frame, lastFrame, playFrame, speedRatio, slopeSpeedRatio, motionFrameRatio;
    int32_t enableMotionSlowUnderWater;
    int32_t firstFrameFlag, finalFrameFlag;
    int32_t disableChangeRootUpdateMode, differentRootUpdateMode, rootUpdateMode;
    int32_t outsideFromWall, lastManageThroughWall;
    int32_t disableMotionOrientUpdate;
    int32_t disableRootParent, disableRootParentUpdate;
    int32_t positionReserveFlag, positionReserveTrigger;
    int32_t globalMoveFlag;
    int32_t motionDelay;
    int32_t nextMotionKind;
    int32_t lastMotionKind, lastMirrorFlag, lastMotionFrame;
    int32_t curBlendFrame, blendFrame;
    alignas(16) float orient[4];
    alignas(16) float lastOrient[4];
    int32_t motOrientKind;
    int32_t fieldColCalcFlag, wallHitCalcFlag, colInfoCalcFlag, ikCalcFlag, wallSideCalcFlag,
        colInfoCalcCounter;
    float heightOfFallDown, realTimeHeightOfFallDown;
    int32_t findWall, findCliff, findPureCliff, findDitch, findDitchWall, findUpperWall, findWallSide;
    float heightOfCliff, distanceFromCliff;
    alignas(16) float orientOfCliff[4];
    float heightOfWall, heightOfWallCollision, distanceFromWall;
    alignas(16) float verticalOrientToWall[4];
    alignas(16) float orientOfWall[4];
    alignas(16) float orientOfWallSide[4];
    float distanceFromUpperWall, distanceFromWallSide, heightOfUpperWall;
    uint32_t attributeOfPureWall, attributeOfPureCliff, attributeOfWall, attributeOfField;
    GObj* gObjOfFloor;
    int32_t motionFlag, motionFlag2;
    int32_t frameTrigger, frameTriggerExecFlag, frameTrigger2, frameTrigger2ExecFlag;
    float ropeHangablePos;
    int32_t seGroup[2]; // the two sound-effect groups, -1 none
    uint32_t slipType, lastSlipType;
    GObj* weaponGObj;
    int32_t colInfoUpdateLock, firstFieldContact;
    float waterHeight, waterDepth;
    GObj* poolGObj;
    int32_t procExecFlag;
    int32_t sendMailDisableFrameCounter;
};

struct MotionStreamParam {
    int32_t enableRootPosScale;
    alignas(16) float globalOffset[4];
};

struct MotionPointer {
    ObjectPointer exceptCol; // the field-collision query's own-collision exclusion
    alignas(16) float clip[4];
};

// The motion's events already fired in this play (1 each).
struct FrameDependSequence {
    int32_t vibExecFlag[2]; // as many as a motion row of either edition has events
    int32_t effExecFlag[12];
    int32_t seExecFlag[12];
    int32_t offExecFlag;
};

struct AnimationConstValue {
    float waterDepthSpeedInverseRatio;
};

struct AObj {
    MotionGeoInfo geoInfo;
    MotionStateInfo stateInfo;
    MotionStreamParam streamParam;
    MotionPointer motionPointer;
    FrameDependSequence frameDepSeq;
    MotionRotElem* blendedMotion;
    alignas(16) float blendedMotionRootPos[4];
    MotionRotElem* blendMotion;
    alignas(16) float blendMotionRootPos[4];
    alignas(16) float blendMotionRootVec[4];
    ObjectPointer blendMotionParent;
    float blendMotionRootHeightOffset;
    MotionInterpElem* nodeInterp;
    MotionLimitDef** nodeLimit;
    float (*velocity)[4];
    EmphasysElement* emphasys;
    int (*colFunc)(ObjectPointer* parent, GObj* rider); // called on the object ridden
    uint8_t* blendlessNodeFlag;
    AnimationConstValue animationConstValue;
    // Host side, for the motion dump: the motion and frame the shown pose was sampled at, and
    // whether it was a cross-fade.
    int32_t shownMotion;
    float shownFrame;
    int32_t shownBlend;
};

struct DObj {
    ObjectPointer parent; // (null, -1) = none
    int32_t matrixnum;
    float (*matrix)[4][4];
    float (*quaternion)[4];
    alignas(16) float initialMatrix[4][4];
    alignas(16) float initialQuaternion[4];
    CollisionHead* collisionHead;
    int32_t enableCollision, enableCollisionRot, enableCylinder;
    int32_t multiCollision;
    int32_t modelDataID;
    int32_t nbSkeltons;
    Skelton* skelton;
    float (*initialInverseMatrix)[4][4];
    AObj animation;
    void* extGeo;
    int32_t nbShapes;
    float* shapeBlendLevel;
    int32_t lightID;
    int8_t* skelFocus; // 53 entries
    int32_t accessaryID;
    int16_t objType; // 1 skinned (node matrices follow the skeleton), 2 drawn node by node
    void* PBga;
    PObj* polygon;
    PObj* shadow;
    DObj* shadowDObj;
    alignas(16) float shadowVector[4];
    ObjDat* rts;
    Light* light;
    // Later edition: the light matrices are made even when the model lies outside the view.
    int8_t culledLight;
};

// Defaults of a new display object: no parent, collision switches on, no model (1436), no
// accessory, everything else 0.
extern const DObj initialDObj;

// Display objects go with their partition.
void FreeDObj();

// Vector objects: strings of (x, y, z, code) points; code 0 draws to the point, 2 lifts the pen
// (the next point starts a line), any other ends the string.
enum : int { VOBJ_CURSOR = 0, VOBJ_MAX = 1 };
extern const float (*const vobj_table[VOBJ_MAX])[4];

// Draws vector object vobj_id as lines in 2-D packet priority 11 with the current drive matrix;
// an id outside the table draws nothing.
void DrawVObj(int vobj_id, const int32_t color[4]);
// The drive stack's top = a translation by tv (w 1); rv is not applied.
void SetVObjRT(const float rv[4], const float tv[4]);
