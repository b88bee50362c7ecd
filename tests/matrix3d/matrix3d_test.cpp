// SPDX-License-Identifier: GPL-2.0-or-later
#include "matrix3d/matrix3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "support/headless_session.h"

namespace {

// Checks the 4x4 single-precision matrix routines bit for bit: rotations built from angles,
// products with their rounding and with a result that is also an input, transposes, translation,
// scaling, composite rotations, element setters and console printing. SameBits compares the raw
// bytes of Mat, so 0.0 and -0.0 count as different. Filled gives sixteen distinct elements, each
// exact in float. Times multiplies a row vector by the matrix through VectMatMult3d, so in a
// product the first factor acts first.
bool SameBits(const MATRIX3D_TYPE& a, const MATRIX3D_TYPE& b) {
    return std::memcmp(a.Mat, b.Mat, sizeof a.Mat) == 0;
}

MATRIX3D_TYPE Filled(float first) {
    MATRIX3D_TYPE m;
    float v = first;
    for (auto& row : m.Mat)
        for (float& e : row) {
            e = v;
            v += 1.25f;
        }
    return m;
}

VECTOR3D_TYPE Times(VECTOR3D_TYPE p, const MATRIX3D_TYPE& m) {
    VECTOR3D_TYPE r;
    VectMatMult3d(&p, &m, &r);
    return r;
}

// Radians works with pi rounded to float, so 180 degrees widens to 3.1415927410125732 rather than
// the double pi. Degrees maps that same value back to exactly 180.
TEST(Angles, UseSinglePrecisionPiWidenedToDouble) {
    EXPECT_EQ(static_cast<double>(Radians(180.0f)), 3.1415927410125732);
    EXPECT_EQ(static_cast<double>(Radians(90.0f)), 1.5707963705062866);
    EXPECT_EQ(Radians(0.0f), 0.0f);
    EXPECT_EQ(Degrees(Radians(180.0f)), 180.0f);
    EXPECT_EQ(Degrees(3.1415927410125732f), 180.0f);
}

TEST(Rotation, NinetyDegreesAboutZKeepsTheCosineOfTheRoundedAngle) {
    MATRIX3D_TYPE m;
    RotMatDeg3dZ(&m, 90.0f);
    // The cosine is of the float-rounded pi/2, so the diagonal holds about -4.37e-08 instead of
    // zero.
    const float c = static_cast<float>(std::cos(1.5707963705062866));
    EXPECT_EQ(m.Mat[0][0], c);
    EXPECT_EQ(m.Mat[1][1], c);
    EXPECT_NEAR(m.Mat[0][0], -4.371139e-08, 1e-14);
    EXPECT_EQ(m.Mat[0][1], 1.0f);
    EXPECT_EQ(m.Mat[1][0], -1.0f);
    // For a row vector, x' = 10·Mat[0][0] and y' = 10·Mat[0][1] = 10, so +x turns towards +y.
    const VECTOR3D_TYPE r = Times({10, 0, 0, 1}, m);
    EXPECT_EQ(r.x, 10.0f * c);
    EXPECT_NEAR(r.x, -4.371139e-07, 1e-13);
    EXPECT_EQ(r.y, 10.0f);
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_EQ(r.h, 1.0f);
}

TEST(Rotation, EachAxisPlacesSineAndMinusSineAsTabled) {
    const float r = 0.5f;
    const float c = static_cast<float>(std::cos(0.5)), s = static_cast<float>(std::sin(0.5));
    struct Case {
        void (*build)(MATRIX3D_TYPE*, float);
        int p, q;  // Mat[p][p] = Mat[q][q] = c, Mat[p][q] = s, Mat[q][p] = -s
    };
    // Z turns the xy plane, X the yz plane and Y the zx plane. For Y, (p, q) = (2, 0) puts +s at
    // Mat[2][0].
    for (const Case& k :
         {Case{RotMatRad3dZ, 0, 1}, Case{RotMatRad3dX, 1, 2}, Case{RotMatRad3dY, 2, 0}}) {
        MATRIX3D_TYPE m;
        RotMatRad3dZ(&m, 9.0f);  // leftovers must not survive
        k.build(&m, r);
        MATRIX3D_TYPE want;
        Identity3d(&want);
        want.Mat[k.p][k.p] = c;
        want.Mat[k.q][k.q] = c;
        want.Mat[k.p][k.q] = s;
        want.Mat[k.q][k.p] = -s;
        EXPECT_TRUE(SameBits(m, want)) << "plane " << k.p << k.q;
    }
}

TEST(Rotation, PositiveAnglesTurnTheAxesAsStated) {
    MATRIX3D_TYPE m;
    RotMatDeg3dX(&m, 90.0f);  // +y towards +z
    EXPECT_EQ(Times({0, 1, 0, 1}, m).z, 1.0f);
    RotMatDeg3dY(&m, 90.0f);  // +z towards +x
    EXPECT_EQ(Times({0, 0, 1, 1}, m).x, 1.0f);
}

// The in-place calls pass the result as one of the factors and must still give the same bits as
// the product written to separate storage. The product therefore must not overwrite a factor while
// it is still being read.
TEST(Product, InPlaceResultEqualsTheTrueProduct) {
    const MATRIX3D_TYPE a = Filled(-3.5f), b = Filled(0.75f);
    MATRIX3D_TYPE expected;
    Mult3d(&a, &b, &expected);
    // Spot-check one element by hand: row 1 of a times column 2 of b.
    float sum = 0.0f;
    // The hand sum multiplies in double and rounds to float after each addition, which is the
    // rounding the later product test pins down.
    for (int k = 0; k < 4; ++k) sum = static_cast<float>(sum + double(a.Mat[1][k]) * b.Mat[k][2]);
    EXPECT_EQ(expected.Mat[1][2], sum);

    MATRIX3D_TYPE left = a;
    Mult3d(&left, &b, &left);
    EXPECT_TRUE(SameBits(left, expected));
    MATRIX3D_TYPE right = b;
    Mult3d(&a, &right, &right);
    EXPECT_TRUE(SameBits(right, expected));
}

// The translation comes first, moving (1,1,1) to (2,1,1), and the scale then doubles x to 4. The
// other order would give 3.
TEST(Product, FirstFactorActsFirst) {
    MATRIX3D_TYPE t, s, ts;
    TranslateMat3d(&t, 1, 0, 0);
    ScaleUniformMat3d(&s, 2);
    Mult3d(&t, &s, &ts);
    EXPECT_EQ(Times({1, 1, 1, 1}, ts).x, 4.0f);  // (1 + 1) * 2
}

TEST(Product, RoundsTheSumAfterEveryAddition) {
    // 1 + 2^-24 rounds back to 1 in single precision, twice over; summing in
    // double and rounding once would give the next float above 1.
    const float tiny = std::ldexp(1.0f, -24);
    MATRIX3D_TYPE m;
    Zero3d(&m);
    // Only the first three entries of column 0 are 1, so x' sums 1, tiny and tiny. Mat[3][0] is
    // zero, so h adds nothing.
    m.Mat[0][0] = m.Mat[1][0] = m.Mat[2][0] = 1.0f;
    EXPECT_EQ(Times({1.0f, tiny, tiny, 1.0f}, m).x, 1.0f);
}

TEST(Product, ZeroFactorsAreSkippedNotMultiplied) {
    // A zero matrix element never meets the infinite coordinate, so no NaN.
    const float inf = std::numeric_limits<float>::infinity();
    MATRIX3D_TYPE m;
    Identity3d(&m);
    // With the identity matrix, x' takes inf·1 and skips the zero terms. Adding 0·inf would have
    // made x and y NaN.
    const VECTOR3D_TYPE r = Times({inf, 2, 0, 1}, m);
    EXPECT_EQ(r.x, inf);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 0.0f);
    // z must stay +0.0, not -0.0.
    EXPECT_FALSE(std::signbit(r.z));
}

TEST(Transpose, TwiceRestoresAndIdentityIsItsOwn) {
    const MATRIX3D_TYPE a = Filled(1.0f);
    MATRIX3D_TYPE t = a;
    Transpose3d(&t);
    // Filled's elements are all distinct, so these mirrored positions would show a transpose that
    // did not swap.
    EXPECT_EQ(t.Mat[0][3], a.Mat[3][0]);
    EXPECT_EQ(t.Mat[2][1], a.Mat[1][2]);
    Transpose3d(&t);
    EXPECT_TRUE(SameBits(t, a));
    MATRIX3D_TYPE i, it;
    Identity3d(&i);
    it = i;
    Transpose3d(&it);
    EXPECT_TRUE(SameBits(i, it));
}

// The offsets sit in row 3 and reach a point through h. With h = 1 they add (3, -4, 5); with h = 0
// a direction is left where it was.
TEST(Translation, MovesWeightedPointsOnly) {
    MATRIX3D_TYPE m;
    TranslateMat3d(&m, 3, -4, 5);
    const VECTOR3D_TYPE moved = Times({1, 2, 3, 1}, m);
    EXPECT_EQ(moved.x, 4.0f);
    EXPECT_EQ(moved.y, -2.0f);
    EXPECT_EQ(moved.z, 8.0f);
    EXPECT_EQ(moved.h, 1.0f);
    const VECTOR3D_TYPE direction = Times({1, 2, 3, 0}, m);
    EXPECT_EQ(direction.x, 1.0f);
    EXPECT_EQ(direction.y, 2.0f);
    EXPECT_EQ(direction.z, 3.0f);
    EXPECT_EQ(direction.h, 0.0f);
}

TEST(Scale, DiagonalOnlyAndZeroCollapsesToOrigin) {
    MATRIX3D_TYPE m;
    ScaleDifferentialMat3d(&m, 2, 3, 4);
    const VECTOR3D_TYPE r = Times({1, 1, 1, 1}, m);
    EXPECT_EQ(r.x, 2.0f);
    EXPECT_EQ(r.y, 3.0f);
    EXPECT_EQ(r.z, 4.0f);
    EXPECT_EQ(r.h, 1.0f);
    // A uniform scale of 0 zeroes x, y and z while h stays 1, so every point goes to the origin.
    ScaleUniformMat3d(&m, 0.0f);
    const VECTOR3D_TYPE z = Times({7, -8, 9, 1}, m);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
    EXPECT_EQ(z.h, 1.0f);
}

TEST(Composite, ZeroAnglesGiveTheIdentityAndOrderIsXThenYThenZ) {
    MATRIX3D_TYPE m, i;
    Identity3d(&i);
    RotMatRad3dXYZ(&m, 0, 0, 0);
    EXPECT_TRUE(SameBits(m, i));

    // The composite must equal X·Y·Z multiplied in that order, bit for bit, and so must the radian
    // call given Radians of the same angles.
    MATRIX3D_TYPE x, y, z, want;
    RotMatDeg3dX(&x, 30);
    RotMatDeg3dY(&y, 40);
    RotMatDeg3dZ(&z, 50);
    Mult3d(&x, &y, &want);
    Mult3d(&want, &z, &want);
    RotMatDeg3dXYZ(&m, 30, 40, 50);
    EXPECT_TRUE(SameBits(m, want));
    RotMatRad3dXYZ(&m, Radians(30), Radians(40), Radians(50));
    EXPECT_TRUE(SameBits(m, want));
}

TEST(Elements, RowAndColumnSettersAndAWeightChangingMatrix) {
    MATRIX3D_TYPE m;
    Identity3d(&m);
    const VECTOR3D_TYPE v{1, 2, 3, 4};
    // Column 3 of the identity becomes (1,2,3,4), so for (1,1,1,1) h' = 1 + 2 + 3 + 4 = 10.
    SetCol3d(&m, &v, 3);
    EXPECT_EQ(m.Mat[2][3], 3.0f);
    EXPECT_EQ(Times({1, 1, 1, 1}, m).h, 10.0f);  // returned as computed
    // SetRow3d overwrites all of row 1 with v, so Mat[1] becomes 1, 2, 3, 4.
    SetRow3d(&m, &v, 1);
    EXPECT_EQ(m.Mat[1][0], 1.0f);
    EXPECT_EQ(m.Mat[1][3], 4.0f);
    // SetElement3d takes the row first, then the column.
    SetElement3d(&m, 3, 2, -6.5f);
    EXPECT_EQ(m.Mat[3][2], -6.5f);
    MATRIX3D_TYPE d;
    Dup3d(&d, &m);
    EXPECT_TRUE(SameBits(d, m));
}

// The printing goes to the headless session's console. Each element has six decimals; the matrix
// prints as nested bracketed rows and the point on one line.
TEST(Printing, MatrixAndPointLayoutsOnTheConsole) {
    HeadlessSession session;
    MATRIX3D_TYPE i;
    Identity3d(&i);
    MatPrint3d(&i);
    const VECTOR3D_TYPE p{1, 2, 3, 1};
    VectPrint3d(&p);
    EXPECT_EQ(session.ConsoleOutput(),
              "[ [  1.000000, 0.000000, 0.000000, 0.000000 ]\n"
              "  [  0.000000, 1.000000, 0.000000, 0.000000 ]\n"
              "  [  0.000000, 0.000000, 1.000000, 0.000000 ]\n"
              "  [  0.000000, 0.000000, 0.000000, 1.000000 ] ]\n"
              "[ 1.000000, 2.000000, 3.000000, 1.000000 ]\n");
}

}  // namespace
