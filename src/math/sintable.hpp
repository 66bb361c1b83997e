// Sine tables for 16-bit angles (65536 units a turn), horizontal and spatial vector geometry
// (gv: y is vertical, horizontal routines work in x and z) and magnitudes and line distances (fz).
#pragma once

#include "src/math/zoq0.hpp"

#include <array>
#include <cstdint>

inline constexpr int kTableSinSize = 16385;
inline constexpr int kTableArcSinSize = 4097;

// Angles are taken as int and wrapped to signed 16 bits.
int InitTableSin();
float GetTableSin(int angle);
float GetTableCos(int angle);
int16_t GetTableArcSin(float value);
int16_t GetTableArcCos(float value);
// Arc cosine of x, negated when y < 0: an arc tangent only for a unit (x, y).
int16_t GetTableArcTan2(float y, float x);

float _DistGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _DistSqGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _DistxzGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _DistxzSqGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _GetDirection(const quvZoq0FVECTOR v);
// Heading difference a - b in whole degrees, -179 to 180.
int _RotyGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
int _AbsRotyGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
int _RotGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _RotGVF(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _ApplyRyGV(quvZoq0FVECTOR v, float ry);
void _OrientGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _OrientXZGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
int _FrontGV(const quvZoq0FVECTOR tgt, const quvZoq0FVECTOR root, const quvZoq0FVECTOR ori, float deg);
// The point dividing a-b in the ratio m : n from a.
void _InterGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float m, float n);
float _MoveGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float max);
int _InterRotGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR dst, const quvZoq0FVECTOR src, float maxrot);
void SwapGV(quvZoq0FVECTOR a, quvZoq0FVECTOR b);
float GetCorrectDistance(float dist, int deg_angle);
int RoundDegGV(int deg_ry);
int AlignDegGV(int ry);
// Uses the matrix drive stack; sets direction.w to 0.
void GetMatrixDirectionToZ(quvZoq0FMATRIX out, quvZoq0FVECTOR direction);

float fzMagnitude2f(float x, float y);
float fzMagnitude3f(float x, float y, float z);
float fzMagnitudefv(const quvZoq0FVECTOR v);
float fzMagnitude2fv(const quvZoq0FVECTOR p0, const quvZoq0FVECTOR p1);
float fzMagnitudeByLine(const quvZoq0FVECTOR p0, const quvZoq0FVECTOR p1, const quvZoq0FVECTOR s);
float fzMagnitudeByLineSeg(const quvZoq0FVECTOR p0, const quvZoq0FVECTOR p1, const quvZoq0FVECTOR s);
void fzShowV(const quvZoq0FVECTOR v);
void fzShowM(const quvZoq0FMATRIX m);
