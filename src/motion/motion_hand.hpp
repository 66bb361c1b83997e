// Hand targets: once a frame, before the motion is posed, each hand's request (tgtInfo) becomes
// a target for the arm's inverse kinematics (HandIKInfo in src/render/dobj.hpp): a point held
// in a target node's frame, the wall ahead, or the meeting point with a partner's hand.
#pragma once

#include "src/render/dobj.hpp"

#include <array>

// The hand's effector direction per motion-row effect (rows in sheet/motion_ik_data.cpp).
struct MotionIKEffKind {
    float dir[3];
    int32_t ikEffID;
};
inline constexpr int kMotionIKEffKindRows = 7;
// Constant; its rows are in sheet/motion_ik_data.cpp.
extern const std::array<MotionIKEffKind, kMotionIKEffKindRows> motionIKEffKind;

// The per-frame step of both hands (called by the characters' geometry before ExecMotionOrient).
void HandManager(GObj* gObj);
// One hand; returns 1.0.
float _handManager(GObj* gObj, HandIKInfo* info, const MotionIKEffKind* effKind, const float baseDir[4],
                   int srcNodeID);
// The meeting point of this object's arm and its partner's (tgtInfo.obj); 0 when the two
// shoulders give no direction (the hand stays without inverse kinematics this frame).
int connectToTarget(GObj* gObj, HandIKInfo* info, int mySrcID, int myFocusID, int tgtSrcID);
// The arm's segment lengths: b[0] upper arm, b[1] forearm and hand.
void getBone(float b[2], GObj* gObj);
