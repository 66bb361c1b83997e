// Steering a motion state from outside: the facing (with a turn limit), play speed, root update
// mode and its lock, the facing-update lock, the frame flags, the node-fix mode's parameters,
// and the slope response of the stride and play speed (slope IK).
#pragma once

#include "src/render/dobj.hpp"

// The direction v (4 floats) in world space: turned by the parent node when parented, y 0,
// normalised.
void GetGlobalDirectionOrient(float* dst, GObj* gop, const float* v);
// The facing in world space.
void _GetMotionDirection(GObj* gop, float* dir);
// Turns the facing toward `orient`: not at all when the turn exceeds ignoreDegree, directly when
// it is below limitDegree, else by limitDegree.
void SetMotionDirectionWithLimit(GObj* gop, const float* orient, float limitDegree, float ignoreDegree);
void SetMotionPlaySpeedRatio(GObj* gop, float ratio);
void SetRootUpdateMode(GObj* gop, int mode);
void DisableChangeRootUpdateMode(GObj* gop);
void EnableChangeRootUpdateMode(GObj* gop);
void DisableMotionOrientUpdate(GObj* gop);
void EnableMotionOrientUpdate(GObj* gop);
int GetMotionFrameFlag1(GObj* gop);
int GetMotionFrameFlag2(GObj* gop);
// Root update mode 5: targetGObj's root follows the node of parentGObj's named joint nodeName,
// offset by q (null: no rotation) and (ofsX, ofsY, ofsZ) in that node's frame.
void SetMotionNodeFixModeParameter(GObj* targetGObj, GObj* parentGObj, int mode, int nodeName, const float* q,
                                   float ofsX, float ofsY, float ofsZ, float springRatio);
float ForMotionViewer_GetCurrentAnimationFrame(GObj* gop);
int ForMotionViewer_GetCurrentMotion(GObj* gop);
void LockForceGroundParent();
void UnlockForceGroundParent();
// Where the root will be after this frame's movement: rootPos + rootVec.
void GetRootPosOfNextFrame(float* pos, GObj* gop);

// Re-aims the thigh `me` of the pose so that the pitch of its leg toward the ankle is scaled by
// reducePitch; the knee keeps its local rotation and the ankle its world rotation. Returns the
// pitch measured before, in angle units.
int calcFootIK(const Skelton* skelton, MotionRotElem* motion, float scale, int me, float reducePitch);
// The slope response: the stride scale eases toward the response of the floor's rise along node
// 0, the play speed slows uphill (SlopeIKControl is declared with the state machine).
float motionSlopeResponse(float v);
