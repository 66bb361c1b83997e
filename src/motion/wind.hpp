// The stage's wind: one field (a source point and direction whose level travels outward with a
// delay of one tick per 10 units at 60 frames a second, kept in a 256-tick history) and the
// manager that drives it from the stage table with random gusts around the base level.
// `InitWindManager` and `ExecWindManager` are declared in motion.hpp.
#pragma once

#include "src/math/zoq0.hpp"

// Field modes: 0 a radiating field on a 20 x 20 grid, anything else a parallel field.
enum : int { WIND_RADIATE = 0, WIND_PARALLEL = 1 };

void InitWindField(int mode, const quvZoq0FVECTOR centre, const quvZoq0FVECTOR direction, float fill);
void ExecWindField(float level);
// The wind at a point and (when speed is given) its speed. The parallel sampler answers in one
// shared vector: copy it before the next call.
const float* GetWindVector(float* speed, const quvZoq0FVECTOR point);
void StopWindField();
const float* dummyGetWindVector(float* speed, const quvZoq0FVECTOR point);
const float* getParallelWindVector(float* speed, const quvZoq0FVECTOR point);
const float* getRadiateWindVector(float* speed, const quvZoq0FVECTOR point);

void ReinitWindManager();
void SetWindManager(float x, float y, float z, float dx, float dy, float dz, float baseLevel,
                    float widthRatio);
// 0 at the base level less its width, 1 at the base level plus its width (not clamped); 1.0 when
// the stage has no wind or no gusts.
float GetRegularizedWindSpeed(const quvZoq0FVECTOR point);

// Debug: the source drawn as an electric fan at the drive matrix; its blades turn with the level.
void drawSenpuuki(float level);
