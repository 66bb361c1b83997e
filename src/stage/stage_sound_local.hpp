// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/stage_sound.hpp"

#include <cstdint>

// Where the ambient callbacks read the camera, the wind and the camera group (the tests put
// their own here).
struct StageSeSources {
    const float* (*camera)(); // null: before the stage's first camera frame
    float (*wind)(const float* point);
    int (*cameraGroup)();
};
extern StageSeSources stageSeSources;

// The frame's wind factor and the frame it was computed for.
struct StageSeWind {
    int32_t frame;
    float w;
    bool valid;
};
extern StageSeWind stageSeWind;

// The inner room of 06a: cx < 300 and cz > 848.
inline constexpr float kSt06aInnerX = 300.0f, kSt06aInnerZ = 848.0f;
// Box B of 08a (the hall): centre and half-widths.
inline constexpr float kSt08aBoxB[4] = {-2050.0f, -2005.0f, 3529.0f, 1.0f};
inline constexpr float kSt08aBoxBHalf[4] = {1400.0f, 1400.0f, 2400.0f, 0.0f};
// The later edition's upper wind of 10l is halved inside this box.
inline constexpr float kSt10lUpperBox[4] = {141.0f, 1328.0f, -122.0f, 1.0f};
inline constexpr float kSt10lUpperBoxHalf[4] = {600.0f, 700.0f, 1000.0f, 0.0f};
// What the rivers take off their volume per update in the first edition.
inline constexpr float kRiverFadeStep = 0.01f;

// Forgets the rows' last traced state (a fresh trace at the next change).
void stageSeTraceReset();
