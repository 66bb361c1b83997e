// The motion state machine: requests against the transition table, motion starts, the per-frame
// sampling, cross-fade and frame counter, the state mails and the frame triggers of an animated
// object (its display object's AObj).
#pragma once

#include "src/motion/motion_table.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

// The tables the state machine reads; the compiled tables by default (tests put their own).
struct MotionOrientTables {
    const MotionKind* kind;
    int nbKind;
    const MotionOrient* orient;
    int nbOrient;
    const ParallelMotionOrient* parallel;
    int nbParallel;
    const MirrorMotionTable* mirror;
    int nbMirror;
    const BlendMotionKind* blend;
    int nbBlend;
    Motion* const* motions; // loaded motions by id
    int nbMotions;
};
void motionOrientUseCompiledTables();
// A row of the motion table in force, or null outside it.
const MotionKind* motionKindInForce(int id);

// The running stage's number, for the stage-bound corrections of the later edition (set by the
// stage layer; none: no correction).
extern int (*motionStageNumber)();

void InitMotionOrient(GObj* gObj, int tStart, int tEnd, int limStart, int limEnd, int startMotion);
MotionStateInfo* SetMotionRequest(GObj* gObj, int mok, const MotionColInfo* colInfo);
void ExecMotionOrient(GObj* gObj);
int SetParallelMotionTable(GObj* gObj, const int32_t* dst, const int32_t* src, int _defaultDelay,
                           int _defaultInterp);
// Rewrites the current and next motion of a row of the shared transition table for every actor
// (MOTION_KEEP leaves a field); the compiled rows are copied at the first rewrite.
void SetMotionOrientRow(int row, int current, int next);
void SetParallelMotionTableWithNoRequest(GObj* gObj, const int32_t* dst, const int32_t* src);
const MotionOrient* GetMotionOrient(int tStart, int tEnd, int kind, int ori);
const MotionOrient* getMotionOrient(int tStart, int tEnd, int kind, int ori, const char* whoAmI);
int GetNbMotionFrames(int motKind);
// 1 when the motion's data is loaded.
int motionKindLoaded(int motKind);
float GetMotionPlaySpeedRatio(int motKind);
void SetNodeRotationLimitDataTable(GObj* gObj, int start, int end);
int GetCurrentMotionDirectionAdjustFlag(GObj* gObj);
int ExecuteSlipProc(GObj* gObj);
int ExecutePauseSlipProc(GObj* gObj);
void ForTest_ForceShiftMotion(GObj* gObj, int motionKind);

// Internal steps, named for the tools and tests.
int normalMotionShift(GObj* gObj, int enableAlwaysShift);
int parallelMotionShift(GObj* gObj);
void shiftMotionOrientEndFunc(GObj* gObj);
void shiftMotionOrientBeginFunc(GObj* gObj, int motionKindID, int srcMotionKindID, int motionInterp);
void shiftMotionData(GObj* gObj, int _newMotion, int srcMotion, int interpFrames);
void getMotionGeometry(GObj* gObj);
void sendStateMail(GObj* gObj);
void execFrameTrigger(GObj* gObj);
int UpdateFrameCounter(GObj* gObj);
// The later edition's correction after the pass: a figure on stage 16's two boxes sees no wall.
void wallOnStage16Boxes(MotionStateInfo& s);

// Natural pose: the node matrices and quaternions of `pose` over the skeleton, the root at
// rootPos turned by rootQ (forward kinematics, no limits or inverse kinematics).
void motionNaturalPose(DObj* d, const MotionRotElem* pose, const float rootPos[4], const float rootQ[4]);
// The rotation about the vertical axis that turns +z to the facing (identity for none).
void motionYawQuaternion(float q[4], const float orient[4]);

// Services of other parts of the motion code the state machine calls (least forms where they
// are not built yet; see the README).
void SlopeIKControl(GObj* gObj, MotionRotElem* motion, float* rootPos, float* rootMotionVec, int nbSkeltons);
void GetGeometryOfMotion(GObj* gObj, MotionRotElem* motion, MotionRotElem* blendedMotion, float* rootPos,
                         float* rootMotionVec, float ratio, int adjustNode);
void ExecFrameDependSequence(GObj* gObj);
void StopSEPackageWithGroupVariation(GObj* gObj, int group);
void ExecuteSEPackageWithGroupVariation(GObj* gObj, int id, int group);
void GetOutOutsideOfWall(GObj* gObj, float keepAway);
void FeedbackWallWorkInfoToBrainSystem(GObj* gObj);
