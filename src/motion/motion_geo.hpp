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
// World root rotation (the parent node's rotation, then the root's) and matrix (the root's
// rotation and position, through the parent node, translation y raised by the offset).
void GetRootQuaternionByDObj(float q[4], const DObj* d);
void GetRootMatrixByDObj(float (*m)[4], const DObj* d);
// The facing: the root matrix's z axis with y dropped, normalised.
void GetRootOrient(float dir[4], GObj* gop);
// The root matrix after the motion's own root rotation, and its z axis as it is.
void GetRootMotionMatrix(float (*m)[4], GObj* gop);
void GetRootMotionOrient(float dir[4], GObj* gop);
// The root's movement of the last frame.
void GetRootVelocity(float v[4], GObj* gop);
// As SetDirectRootPositionWithNodePoint, without the floor fit.
void SetDirectRootPositionWithNoFittingWithNodePoint(GObj* gop, int focusNode, const float* point,
                                                     float ratio);
// The root rotation in world terms (made relative to the parent node), and the base rotation.
void SetRootQuaternion(GObj* gop, const float q[4]);
void SetRootBaseQuaternion(GObj* gop, const float q[4]);

// Objects placed without motion: node 0 is the initial placement moved by (x, y, z) in its own
// frame, or turned by q in its own frame; the Get forms read the offset back.
void SetRootMatrixWithTransOffset(GObj* gop, float x, float y, float z);
void SetRootMatrixWithTransOffsetByDObj(DObj* d, float x, float y, float z);
void SetRootMatrixRotOffset(GObj* gop, const float q[4]);
void SetRootMatrixRotOffsetByDObj(DObj* d, const float q[4]);
void GetRootMatrixRotOffset(float q[4], GObj* gop);
void GetRootMatrixRotOffsetByDObj(float q[4], const DObj* d);
void GetRootMatrixTransOffset(float v[4], GObj* gop);
void GetRootMatrixTransOffsetByDObj(float v[4], const DObj* d);

// The facing alone turned into the parent node's space (normalised, w 0).
void LocalizeDirectionOrient(GObj* gop, ObjectPointer parent);

// The foot of the perpendicular from src on the plane (unit normal): w 1, or w untouched with
// src's distance returned; the keep-away form gives the point at that distance on the front.
void GetProjectionPosOfPlane(float dst[4], const SimplePlane* plane, const float* src);
float GetProjectionOfPlane(float* dst, const SimplePlane* plane, const float* src);
float GetProjectionOfPlaneWithKeepAway(float* dst, const SimplePlane* plane, const float* src,
                                       float keepAway);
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
void GetInitialInverseMatrix(float (*out)[4][4], GObj* gop);
void GetInitialSkeltonMatrixByDObj(DObj* d);

// Named joints used by the motion code (the skeleton's focus links).
enum : int {
    SKELFOCUS_NOTHING = -1,
    SKELFOCUS_jnt_hara = 0,
    SKELFOCUS_jnt_jowahdr = 3, // left upper arm
    SKELFOCUS_jnt_udehdr = 4,  // left forearm
    SKELFOCUS_jnt_jowamig = 19,
    SKELFOCUS_jnt_udemig = 20,
    SKELFOCUS_jnt_kosi = 44,
    SKELFOCUS_jnt_momohdr = 45, // left thigh
    SKELFOCUS_jnt_sunehdr = 46, // left shin
    SKELFOCUS_jnt_momomig = 49, // right thigh
    SKELFOCUS_jnt_sunemig = 50, // right shin
    NB_SKELFOCUSNODES = 53,
};

// The skeleton node of a named joint (0 to 52), or -1 when the skeleton has none; an object
// without a skeleton, a joint outside the table or a node outside the skeleton stops the
// program.
int GetSkeltonFocusNode(GObj* gop, int id);

// Registers the root position the lights place object lights at.
void motionRegisterRenderHooks();
