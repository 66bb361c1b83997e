// Vector-unit-0 library operations on four-float vectors and 4 x 4 matrices.
// Row vectors: a matrix m applied to v is v.x*m0 + v.y*m1 + v.z*m2 + v.w*m3 (rows m0..m3);
// row i is the image of axis i, row 3 the translation. Outputs come first and may alias inputs.
#pragma once

#include <cstdint>

// Templates (std::vector, std::array) drop the alignment: wrap these in an alignas(16) struct there.
typedef float quvZoq0FVECTOR[4] __attribute__((aligned(16)));
typedef int32_t quvZoq0IVECTOR[4] __attribute__((aligned(16)));
typedef float quvZoq0FMATRIX[4][4] __attribute__((aligned(16)));

// Float to int truncated toward zero, saturating; NaN gives 0 (no undefined conversion).
inline int32_t zoq0_FloatToInt(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

void quvZoq0ApplyMatrix(quvZoq0FVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v);
// Row i = a applied to row i of b: b's transform first, then a's.
void quvZoq0MulMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX a, const quvZoq0FMATRIX b);
void quvZoq0UnitMatrix(quvZoq0FMATRIX m);
void quvZoq0CopyMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m);
void quvZoq0TransposeMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m);
// Rigid inverse; row 3 w kept.
void quvZoq0InversMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m);
// m, then the rotation (angle in radians).
void quvZoq0RotMatrixX(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, float angle);
void quvZoq0RotMatrixY(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, float angle);
void quvZoq0RotMatrixZ(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, float angle);

void quvZoq0CopyVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v);
void quvZoq0AddVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void quvZoq0SubVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void quvZoq0ScaleVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float s);
void quvZoq0ScaleVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float s);
void quvZoq0DivVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float s);
// a*t + b*(1 - t).
void quvZoq0InterVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t);
void quvZoq0InterVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t);
float quvZoq0InnerProduct(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void quvZoq0OuterProduct(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
// xyz / length, w 0; zero gives zero.
void quvZoq0Normalize(quvZoq0FVECTOR out, const quvZoq0FVECTOR v);
void quvZoq0ClampVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float lo, float hi);
void quvZoq0FTOI4Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v);
void quvZoq0FTOI0Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v);
void quvZoq0ITOF0Vector(quvZoq0FVECTOR out, const quvZoq0IVECTOR v);
// p = m applied to v, xyz / p.w; mode 1: x, y * 16, z, w plain; mode 0: all * 16.
void quvZoq0RotTransPers(quvZoq0IVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v, int mode);
void quvQelp0Reset();
