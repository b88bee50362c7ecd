// SPDX-License-Identifier: GPL-2.0-or-later
#include "matrix3d/matrix3d.h"

#include <cmath>
#include <cstring>

#include "platform/dos.h"

namespace {

// Pi as the single-precision value nearest to it, widened: the angles saved in
// drawing files were computed with this constant, not with the double pi.
constexpr double kPi = 3.1415927410125732;

static_assert(sizeof(MATRIX3D_TYPE) == 64);
static_assert(sizeof(VECTOR3D_ARRAY_TYPE) == sizeof(VECTOR3D_TYPE));

float Component(const VECTOR3D_TYPE* v, int k) {
    switch (k) {
        case 0:
            return v->x;
        case 1:
            return v->y;
        case 2:
            return v->z;
        default:
            return v->h;
    }
}

// One term of a sum of products. The matrices are mostly zeros and ones, so zero
// terms are skipped and a factor of one adds the other factor as it is; the
// sum is rounded to single precision after every addition. Skipping (rather
// than multiplying) matters beyond speed: 0 x infinity never turns into a NaN.
inline float AddTerm(float sum, float a, float b) {
    if (a == 0.0f || b == 0.0f) return sum;
    if (a == 1.0f) return static_cast<float>(static_cast<double>(sum) + b);
    if (b == 1.0f) return static_cast<float>(static_cast<double>(sum) + a);
    return static_cast<float>(static_cast<double>(sum) +
                              static_cast<double>(a) * static_cast<double>(b));
}

// Identity with the four elements of a rotation in the plane of axes p and q.
void SetPlaneRotation(MATRIX3D_TYPE* m, float r, int p, int q) {
    Identity3d(m);
    float c = static_cast<float>(std::cos(static_cast<double>(r)));
    float s = static_cast<float>(std::sin(static_cast<double>(r)));
    m->Mat[p][p] = c;
    m->Mat[p][q] = s;
    m->Mat[q][p] = -s;
    m->Mat[q][q] = c;
}

void SetDiagonal(MATRIX3D_TYPE* m, float sx, float sy, float sz) {
    Zero3d(m);
    m->Mat[0][0] = sx;
    m->Mat[1][1] = sy;
    m->Mat[2][2] = sz;
    m->Mat[3][3] = 1.0f;
}

}  // namespace

float Radians(float deg_angle) {
    return static_cast<float>(static_cast<double>(deg_angle) * kPi / 180.0);
}

float Degrees(float rad_angle) {
    return static_cast<float>(static_cast<double>(rad_angle) * 180.0 / kPi);
}

void Zero3d(MATRIX3D_TYPE* mat) {
    std::memset(mat->Mat, 0, sizeof mat->Mat);
}

void Identity3d(MATRIX3D_TYPE* m) {
    Zero3d(m);
    for (int i = 0; i < 4; ++i) m->Mat[i][i] = 1.0f;
}

void Transpose3d(MATRIX3D_TYPE* m) {
    MATRIX3D_TYPE copy;
    Dup3d(&copy, m);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) m->Mat[row][col] = copy.Mat[col][row];
}

void Dup3d(MATRIX3D_TYPE* dest, const MATRIX3D_TYPE* src) {
    std::memmove(dest->Mat, src->Mat, sizeof dest->Mat);
}

void SetElement3d(MATRIX3D_TYPE* m, int row, int col, float element) {
    m->Mat[row][col] = element;
}

void SetRow3d(MATRIX3D_TYPE* m, const VECTOR3D_TYPE* v, int row) {
    for (int col = 0; col < 4; ++col) m->Mat[row][col] = Component(v, col);
}

void SetCol3d(MATRIX3D_TYPE* m, const VECTOR3D_TYPE* v, int col) {
    for (int row = 0; row < 4; ++row) m->Mat[row][col] = Component(v, row);
}

void VectMatMult3d(const VECTOR3D_TYPE* v, const MATRIX3D_TYPE* m, VECTOR3D_TYPE* res) {
    // Read the point once: res must not be v, but a copy keeps this safe anyway.
    const float p[4] = {v->x, v->y, v->z, v->h};
    float out[4];
    // With finite numbers, skipping a zero term and adding the other factor of a
    // one are exactly what plain products give (products of two floats are exact
    // in double), so the straight sums serve. Only 0 x infinity differs: it shows
    // as a NaN, and then the sums are taken again term by term.
    // Term k of all four sums at once (the order of terms within each sum is
    // what counts), which lets the compiler work on several columns together.
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
        const double a = p[k];
        for (int col = 0; col < 4; ++col)
            sum[col] = static_cast<float>(sum[col] + a * m->Mat[k][col]);
    }
    bool nan = false;
    for (int col = 0; col < 4; ++col) {
        out[col] = static_cast<float>(sum[col]);
        nan |= std::isnan(out[col]);
    }
    if (nan) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum = AddTerm(sum, p[k], m->Mat[k][col]);
            out[col] = sum;
        }
    }
    res->x = out[0];
    res->y = out[1];
    res->z = out[2];
    res->h = out[3];
}

void Mult3d(const MATRIX3D_TYPE* s1, const MATRIX3D_TYPE* s2, MATRIX3D_TYPE* res) {
    // Built in a local matrix so that res may be s1 or s2: the engine multiplies
    // matrices into themselves.
    MATRIX3D_TYPE product;
    for (int dr = 0; dr < 4; ++dr) {
        for (int dc = 0; dc < 4; ++dc) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum = AddTerm(sum, s1->Mat[dr][k], s2->Mat[k][dc]);
            product.Mat[dr][dc] = sum;
        }
    }
    Dup3d(res, &product);
}

void RotMatRad3dZ(MATRIX3D_TYPE* m, float r) {
    SetPlaneRotation(m, r, 0, 1);
}
void RotMatRad3dX(MATRIX3D_TYPE* m, float r) {
    SetPlaneRotation(m, r, 1, 2);
}
void RotMatRad3dY(MATRIX3D_TYPE* m, float r) {
    // The Y rotation's sine sits the other way round: +z turns towards +x.
    SetPlaneRotation(m, r, 2, 0);
}

void RotMatDeg3dZ(MATRIX3D_TYPE* m, float d) {
    RotMatRad3dZ(m, Radians(d));
}
void RotMatDeg3dX(MATRIX3D_TYPE* m, float d) {
    RotMatRad3dX(m, Radians(d));
}
void RotMatDeg3dY(MATRIX3D_TYPE* m, float d) {
    RotMatRad3dY(m, Radians(d));
}

void RotMatRad3dXYZ(MATRIX3D_TYPE* m, float rx, float ry, float rz) {
    MATRIX3D_TYPE x, y, z, xy;
    RotMatRad3dX(&x, rx);
    RotMatRad3dY(&y, ry);
    RotMatRad3dZ(&z, rz);
    Mult3d(&x, &y, &xy);
    Mult3d(&xy, &z, m);
}

void RotMatDeg3dXYZ(MATRIX3D_TYPE* m, float dx, float dy, float dz) {
    RotMatRad3dXYZ(m, Radians(dx), Radians(dy), Radians(dz));
}

void TranslateMat3d(MATRIX3D_TYPE* m, float dx, float dy, float dz) {
    Identity3d(m);
    m->Mat[3][0] = dx;
    m->Mat[3][1] = dy;
    m->Mat[3][2] = dz;
}

void ScaleUniformMat3d(MATRIX3D_TYPE* m, float s) {
    SetDiagonal(m, s, s, s);
}

void ScaleDifferentialMat3d(MATRIX3D_TYPE* m, float sx, float sy, float sz) {
    SetDiagonal(m, sx, sy, sz);
}

void MatPrint3d(const MATRIX3D_TYPE* m) {
    con_printf("[ ");
    for (int row = 0; row < 4; ++row) {
        if (row > 0) con_printf("  ");
        con_printf("[ ");
        for (int col = 0; col < 4; ++col)
            con_printf(" %f%s", static_cast<double>(m->Mat[row][col]), col < 3 ? "," : " ]");
        if (row < 3) con_printf("\n");
    }
    con_printf(" ]\n");
}

void VectPrint3d(const VECTOR3D_TYPE* v) {
    con_printf("[");
    for (int k = 0; k < 4; ++k)
        con_printf(" %f%s", static_cast<double>(Component(v, k)), k < 3 ? "," : " ]\n");
}
