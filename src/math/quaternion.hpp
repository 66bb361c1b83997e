// Unit quaternions (x, y, z, w; the storage of a vector): products, axis rotations by 16-bit
// angles or cosines, matrix conversion, spherical interpolation, mirroring, and a 64-entry stack.
// M(q) rows are the images of the axes; MultiQuaternion (dst, base, src) gives M(src) then M(base).
#pragma once

#include "src/math/drive.hpp"
#include "src/math/zoq0.hpp"

#include <cstdint>

typedef float Quaternion[4] __attribute__((aligned(16)));

enum QuaternionMirrorFlag : int {
    QUAT_MIRROR_X = 0,
    QUAT_MIRROR_Y = 1,
    QUAT_MIRROR_Z = 2,
    QUAT_MIRROR_XZ = 3,
    QUAT_MIRROR_XY = 4,
    QUAT_MIRROR_YZ = 5,
    QUAT_MIRROR_XYZ = 6,
};

inline constexpr int kQuaternionStackSize = 64;

// Constant, defined in src/math/quaternion.cpp.
extern const Quaternion IdentityQuaternion;

void MultiQuaternion(Quaternion dst, const Quaternion base, const Quaternion src);
void DivQuaternion(Quaternion dst, const Quaternion base, const Quaternion src);
void GetInverseQuaternion(Quaternion dst, const Quaternion src);
void CopyQuaternion(Quaternion dst, const Quaternion src);
void SetIdentityQuaternion(Quaternion q);
// Zero stays zero.
void RegularizeQuaternion(Quaternion q);
float GetQuaternionMagnitude(const Quaternion q);
float GetQuaternionCosRadian(const Quaternion q0, const Quaternion q1);
void RotQuaternionX(Quaternion q, int th);
void RotQuaternionY(Quaternion q, int th);
void RotQuaternionZ(Quaternion q, int th);
void RotQuaternionEAX(Quaternion q, EAngle th);
void RotQuaternionEAZ(Quaternion q, EAngle th);
void SetQuaternionByAxisRotate(Quaternion q, int th, float x, float y, float z);
void SetQuaternionByAxisRotateWithNoRegularize(Quaternion q, int th, float x, float y, float z);
void SetQuaternionByAxisRotateV(Quaternion q, int th, const quvZoq0FVECTOR v);
void SetQuaternionByAxisRotateVWithNoRegularize(Quaternion q, int th, const quvZoq0FVECTOR v);
void SetQuaternionByAxisRotateEAngle(Quaternion q, EAngle th, float x, float y, float z);
void SetQuaternionByAxisRotateVEAngle(Quaternion q, EAngle th, const quvZoq0FVECTOR v);
void SetQuaternionByCosineAxisRotateV(Quaternion q, float cth, const quvZoq0FVECTOR v);
void SetQuaternionByCosineAxisRotateVWithNoRegularize(Quaternion q, float cth, const quvZoq0FVECTOR v);
// For unit directions: M(dst) applied to last gives cur.
void GetDifferencialQuaternionWithNoRegularize(Quaternion dst, const quvZoq0FVECTOR cur,
                                               const quvZoq0FVECTOR last);
void GetMirrorQuaternion(Quaternion dst, const Quaternion src, int flag);
void GetMatrixFromQuaternion(quvZoq0FMATRIX dst, const Quaternion src);
void GetMatrixFromQuaternionRotElem(quvZoq0FMATRIX dst, const Quaternion src);
void GetMatrixFromQuaternionPos(quvZoq0FMATRIX dst, const Quaternion q, const quvZoq0FVECTOR p);
void GetXUnitVectorOfQuaternion(quvZoq0FVECTOR dst, const Quaternion src);
void GetYUnitVectorOfQuaternion(quvZoq0FVECTOR dst, const Quaternion src);
void GetZUnitVectorOfQuaternion(quvZoq0FVECTOR dst, const Quaternion src);
// Matrix-drive top = M(src) then top.
void MultiMatrixByQuaternion(const Quaternion src);
void GetQuaternionFromMatrix(Quaternion dst, const quvZoq0FMATRIX src);
// Ratio 1 gives src1, ratio 0 gives _src2 (or its negation, whichever is nearer src1).
// The first edition normalises the result; the later one does not.
void GetSlerpQuaternion(Quaternion dst, const Quaternion src1, const Quaternion _src2, float ratio);

// Stack misuse prints a line and clamps the pointer to 0..63.
void InitQuaternionDrive();
void PushQuaternion();
void PushQuaternionWithNoCopy();
void PopQuaternion();
float* GetCurrentQuaternion();
float* GetLastQuaternion();
void SetCurrentQuaternion(const Quaternion src);
void MultiCurrentQuaternion(const Quaternion src);
void InvertCurrentQuaternion();
void RotCurrentQuaternionX(int src);
void RotCurrentQuaternionY(int src);
void RotCurrentQuaternionZ(int src);
