// The idol the girl opens with the boy beside her. With a walk she is then sent ahead: she walks
// off along the way graph and is moved alone into the next stage while the boy stays under
// control; without one the scene ends with the pair back under play. One table row per idol; its script calls
// scpGirlIdolStart from its start function, scpGirlIdolScene from its watch (a main jump target) and
// scpGirlIdolWalk from its walk side process.
#pragma once

#include "src/isys/isys_gobj.hpp"

#include <cstdint>

struct ScpGirlIdol {
    int flag;                // set once the scene has begun
    int anim;                // the idol's stage animation
    int openFrame;           // its frame that ends the vibration
    int track;               // the voice stream queued without a slot
    int se;                  // the idol's sound while she opens it
    int girlStand, girlOpen; // her motions
    int boyLook;             // his motion once she walks off
    float girl[3], boy[3];   // the scene's places (world)
    float callTarget[3];     // the call-camera target (placement)
    int callUntil;           // with this flag set the target is not set at a later start
    float goal[3];           // her walk's goal (world)
    float goalDistance;      //   and how near it
    int stage;               // the stage she is moved into
    float at[3];             //   her place there (placement)
    float yaw;               //   and heading (degrees)
    uint32_t* vib;           // the module's vibration id and volume
    uint8_t* vibVolume;
    GObjFunc watch, walk; // the idol's watch state and the walk side process
};

// The pair's reach to the idol object.
inline constexpr float kGirlIdolRadius = 200.0f;
// The vibration pattern and its volume while the idol opens.
inline constexpr int kGirlIdolRumble = 9, kGirlIdolRumbleVolume = 128;

// Start: opened before, its animation at its end and (while callUntil is clear) the call-camera
// target; else the animation at 0 and the watch.
void scpGirlIdolStart(GObj* gop, const ScpGirlIdol& t);
// The girl walked along the way-point graph to a point (traced "walk girl x y z").
void scpGirlWalk(const float* goal, float distance);
// The watch and the scene: without a girl it sleeps; waits until `ready` (the pair within reach
// by default), then the scene, which starts the walk.
void scpGirlIdolScene(GObj* gop, const ScpGirlIdol& t, int (*ready)(GObj*) = nullptr);
// The walk: to the goal, then moved alone into the stage; the play screen, the boy's control on,
// her brain unlocked.
void scpGirlIdolWalk(const ScpGirlIdol& t);
