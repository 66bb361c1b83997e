// Matrix: the current matrix CM with its 256-quadword stack, vector and matrix routines, light
// matrices, the game's random generator, a vertex-normal routine and the save and restore of
// the whole vector state. "a then b" applies a first; row i of it is b applied to row i of a.
// Angles are signed 16-bit (32768 = half a turn).
#pragma once

#include "src/math/zoq0.hpp"

#include <cstdint>

// The matrix table: slot A_B holds the transform from space A to space B.
enum : int {
    UNIT = 0,
    LOCAL_WORLD = 1,
    WORLD_VIEW = 2,
    VIEW_SCREEN = 3,
    WORLD_SCREEN = 4,
    LOCAL_SCREEN = 5,
    LOCAL_VIEW = 6,
    VIEW_CLIP = 7,
    WORLD_CLIP = 8,
    LOCAL_CLIP = 9,
    CLIP_SCREEN = 10,
    VIEW_WORLD = 11,
    MATRIX_STACK0 = 12,
    MATRIX_STACK9 = 21,
    MATRIX_MAX = 22,
    // Later edition: view-to-clip and world-to-clip of exactly the drawing area, and the
    // view-to-screen and view-to-clip of a fixed projection distance of 500.
    VIEW_CLIP2 = 22,
    WORLD_CLIP2 = 23,
    VIEW_SCREEN_500 = 24,
    VIEW_CLIP_500 = 25,
    MATRIX_MAX_LATER = 26,
};

// MATRIX_MAX matrices, set up by the renderer's matrix initialisation.
extern quvZoq0FMATRIX* matrixptr;

// Quadword entries of the current-matrix stack; a matrix takes 4, a register save 31.
inline constexpr int kCurrentMatrixStackSize = 256;
inline constexpr int kZoq0RegisterCount = 31;

// Current matrix. Stack overflow and popping an empty stack stop the program.
void _InitCurrentMatrix();
void _UnitCurrentMatrix();
void _PushCurrentMatrix();
void _PopCurrentMatrix();
void _SetCurrentMatrix(const quvZoq0FMATRIX m);
void _GetCurrentMatrix(quvZoq0FMATRIX m);
void _GetCurrentMatrixTrans(quvZoq0FVECTOR v);
void _SetTransCurrentMatrix(const quvZoq0FVECTOR trs);
void _ClearTransCurrentMatrix();
void _TransCurrentMatrix(const quvZoq0FVECTOR trs);
void _RotCurrentMatrixX(int rot);
void _RotCurrentMatrixY(int rot);
void _RotCurrentMatrixZ(int rot);
void _ScaleCurrentMatrix(float scalex, float scaley, float scalez);
void _MulCurrentMatrixR(const quvZoq0FMATRIX m);
void _MulCurrentMatrixL(const quvZoq0FMATRIX m);
void _ApplyCurrentMatrix(quvZoq0FVECTOR out, const quvZoq0FVECTOR v);
void _RotTransPersCurrentMatrix(quvZoq0FVECTOR out, const quvZoq0FVECTOR v);
void _TransposeCurrentMatrix();
void _TransposeRotationCurrentMatrix();
void _InverseCurrentMatrix();
// Screen point in sixteenths; returns the signed doubled area of (p2, p1, this point).
float _RotTransCurrentMatrix(quvZoq0IVECTOR out, const quvZoq0FVECTOR v);

// Vectors.
void _CopyVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v);
void _CopyIVector(quvZoq0IVECTOR out, const quvZoq0IVECTOR v);
void _UnitVector(quvZoq0FVECTOR out);
void _AddVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _SubVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _AddVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _SubVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _ScaleVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float t);
void _ScaleVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float t);
void _ScaleVector2XYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, const quvZoq0FVECTOR s);
void _InterVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t);
void _InterVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t);
// w kept; zero stays zero.
void _NormalizeVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v);
float _InnerProduct(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _OuterProduct(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _GetNorm(const quvZoq0FVECTOR v);
float _GetLength(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _GetLengthXY(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
float _GetLengthXZ(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void _FTOI4Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v);
void _FTOI0Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v);
// Root of |f|.
float _Sqrt(float f);

// Matrices.
void _CopyMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m);
void _UnitMatrix(quvZoq0FMATRIX m);
void _UnitRotation(quvZoq0FMATRIX m);
// b then a.
void _MulMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX a, const quvZoq0FMATRIX b);
void _ApplyMatrix(quvZoq0FVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v);
void _TransposeMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m);
void _InversMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m);
void _ScaleMatrixV(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR s);
void _SetCameraMatrix(quvZoq0FMATRIX m, const quvZoq0FVECTOR p, const quvZoq0FVECTOR zd,
                      const quvZoq0FVECTOR yd);
void _MakeNormalLightMatrix(quvZoq0FMATRIX m, const quvZoq0FVECTOR lv0, const quvZoq0FVECTOR lv1,
                            const quvZoq0FVECTOR lv2);
void _MakeLightColorMatrix(quvZoq0FMATRIX m, const quvZoq0FVECTOR lc0, const quvZoq0FVECTOR lc1,
                           const quvZoq0FVECTOR lc2, const quvZoq0FVECTOR lam);

// Random generator: draws in [0, 1).
void _InitRandom(float f);
// The state set to the mantissa of f (1 when that is 0): a drawer's own repeatable sequence.
void _InitRandomMantissa(float f);
float _GetRandom();
void _GetRandomVector(quvZoq0FVECTOR out);
void _GetRandomVector0(quvZoq0FVECTOR out);

// Vertex normal from a centre vertex and 2 to 4 neighbours; idx is closed by -1.
void _RemakeNormal(quvZoq0FVECTOR result, const quvZoq0FVECTOR* vertex, const int* idx);

// Save and restore of the vector state on the current-matrix stack (31 entries).
void _PushZoq0Registers();
void _PopZoq0Registers();
