// SPDX-License-Identifier: GPL-2.0-or-later
// 4x4 single-precision homogeneous matrices and points. Points are row vectors on
// the left of a matrix, so translation lives in the bottom row and in A.B the
// transformation A acts first. Drawing files store the results bit for bit, so the
// arithmetic here is fixed: see matrix3d.cpp before changing any of it.
#pragma once

#include "base/datamodel.h"

struct MATRIX3D_TYPE {
    float Mat[4][4];  // Mat[row][col], stored row after row
};

// A point seen as four numbers: 0 = x, 1 = y, 2 = z, 3 = h.
struct VECTOR3D_ARRAY_TYPE {
    float Vect[4];
};

float Radians(float deg_angle);
float Degrees(float rad_angle);

void Zero3d(MATRIX3D_TYPE* mat);
void Identity3d(MATRIX3D_TYPE* m);
void Transpose3d(MATRIX3D_TYPE* m);  // in place
void Dup3d(MATRIX3D_TYPE* dest, const MATRIX3D_TYPE* src);
void SetElement3d(MATRIX3D_TYPE* m, int row, int col, float element);
void SetRow3d(MATRIX3D_TYPE* m, const VECTOR3D_TYPE* v, int row);
void SetCol3d(MATRIX3D_TYPE* m, const VECTOR3D_TYPE* v, int col);

// res = v . m; res must be a different record from v.
void VectMatMult3d(const VECTOR3D_TYPE* v, const MATRIX3D_TYPE* m, VECTOR3D_TYPE* res);
// res = s1 . s2; res may be s1 or s2.
void Mult3d(const MATRIX3D_TYPE* s1, const MATRIX3D_TYPE* s2, MATRIX3D_TYPE* res);

void RotMatRad3dX(MATRIX3D_TYPE* m, float r);
void RotMatRad3dY(MATRIX3D_TYPE* m, float r);
void RotMatRad3dZ(MATRIX3D_TYPE* m, float r);
void RotMatDeg3dX(MATRIX3D_TYPE* m, float d);
void RotMatDeg3dY(MATRIX3D_TYPE* m, float d);
void RotMatDeg3dZ(MATRIX3D_TYPE* m, float d);
// m = X(rx) . Y(ry) . Z(rz): turned about X first, then Y, then Z.
void RotMatRad3dXYZ(MATRIX3D_TYPE* m, float rx, float ry, float rz);
void RotMatDeg3dXYZ(MATRIX3D_TYPE* m, float dx, float dy, float dz);

void TranslateMat3d(MATRIX3D_TYPE* m, float dx, float dy, float dz);
void ScaleUniformMat3d(MATRIX3D_TYPE* m, float s);
void ScaleDifferentialMat3d(MATRIX3D_TYPE* m, float sx, float sy, float sz);

// Diagnosis output on the text console.
void MatPrint3d(const MATRIX3D_TYPE* m);
void VectPrint3d(const VECTOR3D_TYPE* v);
