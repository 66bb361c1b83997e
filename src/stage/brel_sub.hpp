// Small matrix, coordinate and stage-animation helpers of the boss waves and the birds.
#pragma once

#include "src/math/zoq0.hpp"

struct PlayBgaData;

// The unit quaternion (x, y, z, w) of the rotation in m's upper 3 x 3 (trace method; among equal
// largest diagonals the later index).
void m33_to_quat(float q[4], const quvZoq0FMATRIX m);
// m33_to_quat of the transposed matrix (for matrices whose rows are the axis images).
void yeb_m33_to_quat(float q[4], const quvZoq0FMATRIX m);
// Authoring coordinates to world coordinates: x, y and z negated, w kept.
void lw_pos_to_yeb_pos(float o[4], const float v[4]);
// p.x * row0 + p.y * row1 + p.z * row2 + row3.
void apply_matrix_w1(float result[4], const quvZoq0FMATRIX m, const float p[4]);
// Kills the animation in *p, if any, and stores a new playing animation of id (null when none).
void pbga_start(PlayBgaData** p, int id);
