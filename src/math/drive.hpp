// Matrix drive stack: 64 matrices on which objects and nodes are composed (push, rotate by
// 16-bit angles, scale, translate in the local frame, read, pop); turning an axis onto a
// direction; shared constant vectors and small vector helpers.
// "a then b" applies a first; row i of it is b applied to row i of a.
#pragma once

#include "src/math/zoq0.hpp"

#include <cstdint>

struct EAngle {
    float cth;
    float sth;
};

inline constexpr int kMatrixDriveStackSize = 64;

// Constant, defined in src/math/drive.cpp.
extern const quvZoq0FVECTOR ZeroVector;
// Constant, defined in src/math/drive.cpp.
extern const quvZoq0FVECTOR ZeroPoint;
// Constant, defined in src/math/drive.cpp.
extern const quvZoq0FMATRIX InitialMatrix;

// Entry 0 = identity, pointer 0; builds the sine tables and resets the quaternion stack.
void InitMatrixDrive();
// Overflow past entry 63 and popping entry 0 stop the program with an assertion report.
void MatrixDrive_PushMatrix();
void MatrixDrive_PushMatrixWithNoCopy();
void MatrixDrive_PopMatrix();
quvZoq0FVECTOR* MatrixDrive_GetMatrix();
quvZoq0FVECTOR* MatrixDrive_GetLastMatrix();

// top = R then top (angles 16-bit).
void MatrixDrive_RotMatrixX(int angle);
void MatrixDrive_RotMatrixY(int angle);
void MatrixDrive_RotMatrixZ(int angle);
void MatrixDrive_ScaleMatrix(float x, float y, float z);
void MatrixDrive_TransMatrix(float x, float y, float z);
void MatrixDrive_TransMatrixV(const quvZoq0FVECTOR v);
// dst = rigid inverse of src (row 3 w 1); dst may be src.
void MatrixDrive_SetTransposeMatrix(quvZoq0FMATRIX dst, const quvZoq0FMATRIX src);

// Turn family: rotate the top (or return the two angles) so that an axis points along (x, y, z).
// A getter leaves its first output alone when the first-plane length is 0.01 or less;
// the Turn members then rotate by 0 about the first axis.
void MatrixDrive_TurnObjectMatrix(float x, float y, float z);
void MatrixDrive_GetTurnZAngleYX(int16_t* yRot, int16_t* xRot, float x, float y, float z);
void MatrixDrive_TurnXObjectMatrixZY(float x, float y, float z);
void MatrixDrive_GetTurnXAngleZY(int16_t* zRot, int16_t* yRot, float x, float y, float z);
void MatrixDrive_TurnXObjectMatrixYZ(float x, float y, float z);
void MatrixDrive_GetTurnXAngleYZ(int16_t* yRot, int16_t* zRot, float x, float y, float z);
void MatrixDrive_TurnYObjectMatrixXZ(float x, float y, float z);
void MatrixDrive_GetTurnYAngleXZ(int16_t* xRot, int16_t* zRot, float x, float y, float z);
void MatrixDrive_TurnZObjectMatrixXY(float x, float y, float z);
void MatrixDrive_GetTurnZAngleXY(int16_t* xRot, int16_t* yRot, float x, float y, float z);
void MatrixDrive_GetTurnMinusZAngleXY(int16_t* xRot, int16_t* yRot, float x, float y, float z);
void MatrixDrive_GetTurnYEAngleXZ(EAngle* xRot, EAngle* zRot, float x, float y, float z);
// top = top then yaw then pitch (composes after the top).
void MatrixDrive_TurnViewMatrix(float x, float y, float z);

void CopyVector(quvZoq0FVECTOR dst, const quvZoq0FVECTOR src);
void CopyIVector(quvZoq0IVECTOR dst, const quvZoq0IVECTOR src);
void CopyMatrix(quvZoq0FMATRIX dst, const quvZoq0FMATRIX src);
void CopyMatrixUncached(quvZoq0FMATRIX dst, const quvZoq0FMATRIX src);
void AddVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void SubVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void UnitRotation(quvZoq0FMATRIX m);
float FSqrt(float f);
float VectorLength(const quvZoq0FVECTOR v);
float VectorLengthSquare(const quvZoq0FVECTOR v);
float GetPointDistance(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
