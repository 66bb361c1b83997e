// The skeleton test object (kinds SKELTEST and ENEMY_TEST) and the motion system's debug views:
// bone lines, the act-node and last-node markers, the collision-hit switches and a two-value
// tuning panel. All lines go to display list 11 as 2-D packets; nothing here changes game state
// but the test object's joint matrices and the switches.
#pragma once

#include "src/render/dobj.hpp"

// Written by SetHitCollisionDisplay (with fieldHitCollisionDisplay of motion_geometry.hpp).
extern int32_t wallHitCollisionDisplay;

// Geometry callback of SKELTEST and ENEMY_TEST: rest-pose joint matrices, the right stick
// turning three right-arm joints; bone lines with debug_skel_flag.
void SkelTestGeo(GObj* gObj);
// Display callback of SKELTEST: the model, then the bone lines with debug_skel_flag.
void SkelTest(GObj* gObj);
// Rest-pose matrices of node n, its descendants and its later siblings, from the current matrix.
void getInitialMatrix(DObj* d, int n);

// Bone lines of the object whose geometry pass (or test callback) ran last.
void dispSkelton();
void dispSkeltonHierarchy(int n);
// Act-node marker at a node of that object; nothing for -1.
void dispActNode(int n);
// Last-node marker at the pass's lastNodeGlobalPos.
void dispLastNode();
void dispSquare2();

// The per-frame display's switches: collision-hit drawings, and the skeleton drawn by the
// motion driver (DispSkelton).
void SetHitCollisionDisplay(int wall, int field);
void SetSkeltonDispSwitch(int sw);
// Bone lines of gObj's posed skeleton while the skeleton switch is on.
void DispSkelton(GObj* gObj, const MotionRotElem* motion);

// One frame of the tuning panel (pad 1).
void EditRotEmphasys();
