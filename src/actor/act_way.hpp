// Way movement of actors: starting a way toward a goal, advancing it once a frame into the
// direction to walk (the work record's way_out), and the blocking walk of a process to a point.
#pragma once

#include "src/actor/act.hpp"

// The empty way's output: no direction, the remaining distances the largest float.
extern const WayOut default_way_out;
// 0 no way, 1 a way through a group, 2 no group and the straight line blocked, 3 the line free.
int ACTWayMove_Begin(GObj* gop, const float* from, const float* goal, GObj* goal_gop, int flags);
// 1 while the way goes on, 0 when it failed; fills the work record's way_out.
int ACTWayMove_Next(GObj* gop, float* ori, const float* goal);
// Walks gop to goal (a process's blocking loop): 1 reached within distance, 0 the way failed.
int ACTWayExec_Position(GObj* gop, GObj* goal_gop, const float* goal, int flags, float distance);
// 1 when the way's first check point asks for walking where the actor stands.
int ACTWay_IsMustWalkFromWay(GObj* gop);
// 1 when pos lies more than 40 off the floor under the actor.
int checkPositionIllegal(GObj* gop, const float* pos);
