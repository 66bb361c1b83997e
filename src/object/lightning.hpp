// Lightning bolts: camera-facing textured ribbons along a Catmull-Rom curve through the bolt's
// points, wandering sideways, twisting, tapering at both ends and flickering (list 6).
#pragma once

#include <cstdint>

struct LightningOrder;

// Points 1.. sorted by their order key (point 0 stays first), then DrawLightning2.
void DrawLightningN(int n_pos, const LightningOrder* order_pos, const uint8_t color[4], float f_min,
                    float f_max, float d_min, float d_max, float b_min, float b_max, float r_max,
                    float radius, float tex_length, float random_seed, int alpha_type);
void DrawLightning(const float pos0[4], const float pos1[4], const int32_t color[4], float f_min, float f_max,
                   float d_min, float d_max, float b_min, float b_max, float r_max, float radius,
                   float tex_length, float random_seed, int alpha_type);
// color: R, G, B, A (128 full); lengths in world units, b_min and b_max in degrees, alpha_type a
// blend-table row. Fewer than two points draw nothing.
void DrawLightning2(int n_pos, const float (*pos)[4], const int32_t color[4], float f_min, float f_max,
                    float d_min, float d_max, float b_min, float b_max, float r_max, float radius,
                    float tex_length, float random_seed, int alpha_type);

// The step length actually used for f_min (raised to at least 15).
float LightningMinStep(float f_min);
