// Geometry of a display object's motion state: the set-up of a new motion state, the root in
// world and parent space, and the skeleton's rest-pose matrices.
#pragma once

#include "src/render/dobj.hpp"

#include <cstdint>

// Constant, defined in src/motion/motion_geo_least.cpp.
extern const MotionPointer initialMotionPointer;
// Constant, defined in src/motion/motion_geo_least.cpp.
extern const MotionInterpElem initialNodeInterp;
// Constant, defined in src/motion/motion_geo_least.cpp.
extern const EmphasysElement initialEmphasysElement;
// Constant, defined in src/motion/motion_geo_least.cpp.
extern const MotionStreamParam initialMotionStreamParam;

// Angles in radians.
void InitMotionGeoInfo(MotionGeoInfo* geo, float px, float py, float pz, float rx, float ry, float rz);
void InitMotionStateInfo(MotionStateInfo* stat);
void InitFrameDependSequence(FrameDependSequence* seq);
void InitMotionRotElem(MotionRotElem* buf, int n); // motion_pose.cpp
// The facing (y 0, w 1, normalised) when x and z are not both 0; made local for a parented
// object.
void SetMotionDirection(GObj* gop, const float dir[4]);
void SetMotionDirectionByDObj(DObj* d, const float dir[4]);

// Root position in world space (through the parent node, y raised by the root height offset,
// w 1).
void GetRootPositionByDObj(float out[4], const DObj* d);
// Moves the root into the parent node's space before the caller attaches the object; the
// object must have no parent yet.
void LocalizeGeometry(GObj* gop, ObjectPointer parent);
// Moves the root back into world space before the caller detaches the object.
void GlobalizeGeometry(GObj* gop);
// Node 0's matrix and rotation from the root, through the parent node.
void UpdateRootMatrix(GObj* gop);
void UpdateRootMatrixByDObj(DObj* d);

// Rest pose: each node's matrix is its own rotation and position, then its parent's, from node
// 0 through children and siblings. The inverse form stores each node's rigid inverse in
// out[node]; the skeleton form writes matrix[node] with the half turn about x applied last.
void GetInitialInverseMatrixByDObj(float (*out)[4][4], const DObj* d);
void GetInitialSkeltonMatrixByDObj(DObj* d);

// Named joints used by the motion code (the skeleton's focus links).
enum : int {
    SKELFOCUS_NOTHING = -1,
    SKELFOCUS_jnt_hara = 0,
    SKELFOCUS_jnt_kosi = 44,
    SKELFOCUS_jnt_momohdr = 45, // left thigh
    SKELFOCUS_jnt_momomig = 49, // right thigh
    NB_SKELFOCUSNODES = 53,
};

// The skeleton node of a named joint (0 to 52), or -1 when the skeleton has none; an object
// without a skeleton, a joint outside the table or a node outside the skeleton stops the
// program.
int GetSkeltonFocusNode(GObj* gop, int id);

// Registers the root position the lights place object lights at.
void motionRegisterRenderHooks();
