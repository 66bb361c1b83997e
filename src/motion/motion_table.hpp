// The motion tables (compiled in, `sheet/motion_data.cpp`) and the registry of loaded motions:
// motion rows by motion id, request names, transition rows, parallel transitions, mirror
// pairs, joint rotation limits and node-blend groups. Ids are the master table's symbols.
#pragma once

#include "qr_config.hpp"
#include "qr_ids.hpp"

#include <array>
#include <cstdint>

struct Motion;

inline constexpr int kMotionKindRows = MOTION_KIND_ROWS;
inline constexpr int kMotionOriKindRows = MOTION_ORIKIND_ROWS;
inline constexpr int kMotionOrientRows = MOTION_ORIENT_ROWS;
inline constexpr int kParallelMotionOrientRows = 41;
inline constexpr int kMirrorMotionRows = 3;
inline constexpr int kMotionLimitDefRows = 48;
inline constexpr int kBlendMotionKindRows = 202;
// Motions the loader can hold: every row before NULL.
inline constexpr int kMotionTableRows = MOTION_NULL;
// blendMotionID of a motion that is not node-blended.
inline constexpr int kBlendMotionNone = 201;

struct MotionFrameId {
    float frame;
    int32_t id;
};

// Frame events of a motion row: the later edition has 12 sounds, 12 effects and 2 vibrations.
inline constexpr int kMotionFrameEffects = kLater ? 12 : 5, kMotionFrameSounds = kLater ? 12 : 5,
                     kMotionFrameVibrations = kLater ? 2 : 1;

struct MotionKind {
    MotionFrameId effect[kMotionFrameEffects];
    MotionFrameId se[kMotionFrameSounds];
    char debugname[48];
    char filename[64];
    char motionName[48];
    MotionFrameId vibration[kMotionFrameVibrations];
    float torchOffFrame;
    int32_t enableCarry;
    int32_t enableCylinderCollis;
    int32_t rotAdjust;
    int32_t useCollisionY, gravity, ignoreActNode;
    int32_t max_rotate;
    int32_t partition;
    int32_t updateColInfoAtLast;
    float ofsz;
    int32_t rootUpdateMode;
    float ofsy;
    int32_t rootAdjustAtFirstFrameWithThisNode;
    float ofsx;
    float landingEnableFrame;
    int32_t blendMotionID;
    float speedRatio;
    float slopePlaySpeedRatio, slopeStrideRatio;
    float motBaseInterpOffset;
    int32_t loopMode;
    int32_t mirrorArea, frameFlagStart, frameFlagEnd, frameFlag2Start, frameFlag2End;
    float keepAway;
    int32_t mirrorStart;
    int32_t fallLock, lookAt, turnChest;
    int16_t priinputStart, priinputEnd;
    uint32_t item_frame : 8, leftHandIKEffect : 4, rightHandIKEffect : 4, enableItem : 3, hangwall_easy : 2,
        motionTypeInAct : 2, extCol : 2, dirAdjust : 2, call_effect : 2, enableHandIK : 2, cliffCheck : 1;
    uint32_t wallCheck : 1, weaponBlur : 1, mirrorAreaState : 1, hurryupInterporate : 1, quickTurnInCall : 1,
        manageThroughWall : 1, isEnemyAwait : 1, isEnemyStand : 1, orientLockEarlyFrame : 1, prefTurn : 1,
        ignoreHandMotion : 1, chainRange : 1, moveCancel : 1, attackLock : 1, motionTypeInCamera : 1,
        cannot_move : 1, climb_easy : 1, rootAdjust : 1, align50 : 1, fall_f : 1, landing_f : 1,
        alwaysRotAdjust : 1, enableHand : 1, attractSpeedChange : 1, speedLock : 1, geometryFixAtStart : 1,
        clothFloorCollision : 1;
    float playSpeed50; // later edition: play-speed factor in 50 Hz mode
};

struct MotionOrient {
    int32_t current, orient, next, delay, interp;
    uint32_t enableMirror : 1;
};

struct MotionOriKind {
    char name[32];
};

struct ParallelMotionOrient {
    int32_t current, orient, next, delay, interp;
};

struct MirrorMotionTable {
    int32_t src, dst;
};

struct MotionLimitHead {
    float head, pitch, bank;
};

struct MotionLimitDef {
    MotionLimitHead pos[3];
    int32_t blendNode;
    float headOffs, pitchOffs;
};

struct BlendMotionKind {
    int32_t blendMotion;
    int32_t blendNode;
    float playSpeed;
    int32_t clampFrame;
};

// Effect rows the motions' effect triggers name (`sheet/motion_eff_data.cpp`).
struct MotionEffKind {
    float pos[3];
    float rot[3];
    int32_t effectID; // particle package
    int32_t bgaFlag;
    int32_t fixNode;
};
static_assert(sizeof(MotionEffKind) == 36);
inline constexpr int kMotionEffKindRows = 20;

// Constant; its rows are in sheet/motion_data.cpp.
extern const std::array<MotionKind, kMotionKindRows>& motionKind;
// Constant; its rows are in sheet/motion_eff_data.cpp.
extern const std::array<MotionEffKind, kMotionEffKindRows> motionEffKind;
// Constant; its rows are in sheet/motion_data.cpp.
extern const std::array<MotionOriKind, kMotionOriKindRows> motionOriKind;
// Constant; its rows are in sheet/motion_data.cpp.
extern const std::array<MotionOrient, kMotionOrientRows> motionOrient;
// Constant; its rows are in sheet/motion_data.cpp.
extern const std::array<ParallelMotionOrient, kParallelMotionOrientRows> parallelMotionOrient;
// Constant; its rows are in sheet/motion_data.cpp.
extern const std::array<MirrorMotionTable, kMirrorMotionRows> mirrorMotionTable;
extern MotionLimitDef motionLimitDef[kMotionLimitDefRows]; // normalised in place by its users
// Constant; its rows are in sheet/motion_data.cpp.
extern const std::array<BlendMotionKind, kBlendMotionKindRows> blendMotionKind;

// Loaded motions by motion id; null for a motion not loaded in this stage.
extern Motion* motionTable[kMotionTableRows];
// Per motion id: bit 0 its file was refused in this stage (the id plays as the rest pose, no
// program error), bit 1 that was reported once.
extern uint8_t motionRefused[kMotionTableRows];
