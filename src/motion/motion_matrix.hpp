// The joint matrices of the geometry pass: per-node forward kinematics with the body's lean on
// hips, waist and neck, the chest turn and head look-at within joint limits, the arms' reach for
// their hand targets, the legs' bend toward the foot corrections and the right hand's weapon
// lag. Works on the pass context (motion_geometry.hpp) loaded by GetMatrixOfMotion.
#pragma once

#include "src/render/dobj.hpp"

#include <cstdint>

struct MotionLimitDef;

// Calls into higher layers; a null entry reads as weight 0 (no lag).
struct MotionMatrixHooks {
    float (*getWeaponWeight)(GObj* weapon);
};
// Registered at start-up by the object layer; tests put their own.
extern MotionMatrixHooks motionMatrixHooks;

// The displayed root the pass adds to every node (root position plus lean offset); the joint
// rules measure world targets against it. Set by GetMatrixOfMotion before the matrices.
void motionMatrixSetRoot(const float root[4]);

// Lean quaternions, then the matrices of node `me`, its siblings and their descendants.
void getFinalMatrix(int me);
// The same traversal without rebuilding the lean.
void getFinalMatrixCore(int me);
// One node: its matrix and quaternion from its parent's (pm, pq), for a node without parent
// from the base.
void _getFinalMatrix(int me, const float pm[4][4], const float pq[4], float out[4][4], float outQ[4]);

void limitHPAngleAndSetB(int16_t* limH, int16_t* limP, int16_t* bank, const MotionLimitDef* limitData,
                         int16_t head, int16_t lastH, int16_t pitch, int16_t lastP, int bankLimit,
                         int enableMail, float ratio);
// `current` is the rotation of the node being posed.
int avoidReverseInterpOnCurrentMatrix(float ipQ[4], const MotionLimitDef* limitData, const float ipLQ[4],
                                      const float current[4]);
int avoidReverseInterpOnCurrentMatrixWithLimit(float ipQ[4], const MotionLimitDef* limitData,
                                               const float ipLQ[4], const float limQ[4], float emergencyLimit,
                                               const float current[4]);

// Clears the easing record of a named joint: 1, or 0 when the object has no such joint.
int ResetMotionProgramInterpInfo(GObj* gObj, int joint);
// Later edition: the same with the joint's ratio set to `ratio` instead of 0.
int ResetMotionProgramInterpInfoWithRatio(GObj* gObj, int joint, float ratio);
