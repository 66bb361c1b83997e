// The plate gate: a gate raised while anything weighs on its floor plate and lowered once the
// plate is free, one table row per gate. A gate's script calls scpPlateGateStart from its start
// function and scpPlateGateRaiseWatch / scpPlateGateLowerWatch from its two watch states (main
// jump targets), and scpPlateGateEffect from its two effect side processes.
#pragma once

#include "src/isys/isys_gobj.hpp"

#include <cstdint>

enum : int { SCP_PLATE_REVIVE_NONE = 0, SCP_PLATE_REVIVE_BEFORE = 1, SCP_PLATE_REVIVE_AFTER = 2 };

struct ScpPlateGate {
    uint32_t plate;                           // the plate's floor attribute (a boy, girl, enemy or box on it)
    int raiseAnim, lowerAnim;                 // stage animations
    float sound[4];                           // the sounds' point (world)
    float effect[2][4];                       // the raise effect's points, in order (the lower's reversed)
    GObjFunc raiseWatch, lowerWatch;          // the gate's two watch states
    GObjFunc raiseEffect, lowerEffect;        // its two effect side processes
    float nearRadius = 200.0f;                // the boy within it at the start: the gate is up
    int upWait = 60;                          // frames held up at the start before the lower watch
    int settle = 15;                          // frames between the plate's change and the move
    int soundGap = 30;                        // frames between the three sounds
    int effectFrames = 50, effectSecond = 30; // the effect loop and the pass of its second start
    // The carried items within reviveRadius of revivePos woken around the animation's start
    // (none, before it or after it).
    int revive = SCP_PLATE_REVIVE_NONE;
    float revivePos[3] = {0.0f, 0.0f, 0.0f};
    float reviveRadius = 100.0f;
    // Frames the wood's sound runs, raising / lowering, before it is stopped and the stop sound
    // plays (0: it is not stopped, the stop sound follows soundGap later).
    int runUp = 0, runDown = 0;
    int playWait = 0; // frames between the animation's start and the first sound
    // A second point woken with the first (reviveSecond).
    bool reviveSecond = false;
    float revivePos2[3] = {0.0f, 0.0f, 0.0f};
};

// The plate gate's sounds: the switch, the wood rising and its stop.
inline constexpr int kPlateGateSeSwitch = 1170, kPlateGateSeUp = 1171, kPlateGateSeStop = 1172;
// The particle effect the gate starts at its effect points.
inline constexpr int kPlateGateEffect = 0;

// Start: with the boy near, the lowering animation held at 0 (up), a wait and the lower watch;
// else the raising animation held at 0 (down) and the raise watch.
[[noreturn]] void scpPlateGateStart(GObj* gop, const ScpPlateGate& g);
// Waits for a weight on the plate, raises the gate and jumps to the lower watch.
[[noreturn]] void scpPlateGateRaiseWatch(GObj* gop, const ScpPlateGate& g);
// Waits for the plate to be free, lowers the gate and jumps to the raise watch.
[[noreturn]] void scpPlateGateLowerWatch(GObj* gop, const ScpPlateGate& g);
// The effect side process: effect 0 at the first point on pass 0 and at the second on pass 30 of
// a 50-frame loop (reversed for the lowering).
void scpPlateGateEffect(const ScpPlateGate& g, bool raise);
