// Vector-unit-0 operations: composition order, rigid inverse, normalising, perspective modes.
#include "src/math/zoq0.hpp"

#include "tests/math/math_fixture.hpp"

#include <cmath>
#include <limits>

namespace {

// Checks the matrix and vector operations against small results worked out by hand. A vector is
// multiplied as a row: each component scales the matrix row of the same index and the rows are
// summed, so translation sits in row 3 and counts w times. Several routines treat w apart from x,
// y and z, and the tests pin down whether it is computed, copied or cleared. Calls whose output is
// also an input are covered for the product and the transpose.
const quvZoq0FMATRIX kIdentityZoq0 = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

TEST(Zoq0Matrix, MulMatrixAppliesSecondArgumentFirst) {
    const quvZoq0FMATRIX scale = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const quvZoq0FMATRIX move = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}};
    quvZoq0FMATRIX out;
    quvZoq0MulMatrix(out, scale, move);
    // The w of 1 is what brings the translation in; with w = 0 both products would just double x.
    const quvZoq0FVECTOR p = {1, 0, 0, 1};
    quvZoq0FVECTOR r;
    quvZoq0ApplyMatrix(r, out, p);
    EXPECT_FLOAT_EQ(r[0], 12.0f); // moved to 6, then doubled
    quvZoq0MulMatrix(out, move, scale);
    quvZoq0ApplyMatrix(r, out, p);
    EXPECT_FLOAT_EQ(r[0], 7.0f); // doubled to 2, then moved
}

TEST(Zoq0Matrix, MulMatrixRowsAreFirstArgumentAppliedToRowsOfSecond) {
    const quvZoq0FMATRIX a = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const quvZoq0FMATRIX b = {{0, 1, 0, 2}, {1, 0, 3, 0}, {0, 0, 1, 1}, {2, 1, 0, 1}};
    quvZoq0FMATRIX expect;
    for (int i = 0; i < 4; i++) quvZoq0ApplyMatrix(expect[i], a, b[i]);
    quvZoq0FMATRIX out;
    quvZoq0MulMatrix(out, a, b);
    // Zero tolerance is fair here: these are small whole numbers, which float sums hold exactly.
    expectMatNear(out, expect, 0.0f);
    // Output aliasing either input gives the same product.
    quvZoq0FMATRIX x, y;
    quvZoq0CopyMatrix(x, a);
    quvZoq0MulMatrix(x, x, b);
    expectMatNear(x, expect, 0.0f);
    quvZoq0CopyMatrix(y, b);
    quvZoq0MulMatrix(y, a, y);
    expectMatNear(y, expect, 0.0f);
    // Row 0 of b, (0, 1, 0, 2), weights column 0 of a, (1, 5, 9, 13): 5 + 26 = 31.
    EXPECT_FLOAT_EQ(out[0][0], 0 * 1 + 1 * 5 + 0 * 9 + 2 * 13);
}

TEST(Zoq0Matrix, InversMatrixIsRigidInverseKeepingW) {
    struct Case {
        float w33;
    };
    for (const Case c : {Case{1.0f}, Case{0.5f}}) {
        // 90 degrees about z, a stray w column, translation (1, 2, 3).
        const quvZoq0FMATRIX m = {{0, 1, 0, 0.25f}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, c.w33}};
        quvZoq0FMATRIX inv;
        quvZoq0InversMatrix(inv, m);
        // The rotation is transposed and the translation is turned back and negated: (1, 2, 3)
        // becomes (-2, 1, -3). The stray 0.25 is dropped, while the corner value is copied, not
        // inverted, so 0.5 stays 0.5.
        const quvZoq0FMATRIX expect = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {-2, 1, -3, c.w33}};
        expectMatNear(inv, expect, 1e-6f);
        // A point moved by m comes back.
        const quvZoq0FVECTOR p = {4, 5, 6, 1};
        quvZoq0FVECTOR q, back;
        quvZoq0ApplyMatrix(q, m, p);
        // The stray column leaves w at 4 * 0.25 + w33, that is 2 or 1.5. Without the reset the
        // inverse translation would be added that many times.
        q[3] = 1.0f;
        quvZoq0ApplyMatrix(back, inv, q);
        // Just x, y and z are compared, because w comes back as w33, which is 0.5 in the second
        // case.
        expectVecNear(back, p, 1e-5f, 3);
    }
}

TEST(Zoq0Matrix, TransposeAndRotationRows) {
    const quvZoq0FMATRIX a = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    quvZoq0FMATRIX t;
    quvZoq0TransposeMatrix(t, a);
    EXPECT_EQ(t[0][3], 13.0f);
    EXPECT_EQ(t[3][0], 4.0f);
    // Transposing in place must not read entries it has already overwritten.
    quvZoq0TransposeMatrix(t, t);
    expectMatNear(t, a, 0.0f);

    // m = translation (1, 2, 3), then a quarter turn: the translation turns with it.
    const quvZoq0FMATRIX m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    struct Case {
        void (*rot)(quvZoq0FMATRIX, const quvZoq0FMATRIX, float);
        quvZoq0FVECTOR row1;
        quvZoq0FVECTOR row3;
    };
    // The positive turns take y to z, z to x and x to y. Row 1 shows the turned y axis and row 3
    // the turned translation: about z, (1, 2, 3) becomes (-2, 1, 3).
    const Case cases[] = {
        {quvZoq0RotMatrixX, {0, 0, 1, 0}, {1, -3, 2, 1}},
        {quvZoq0RotMatrixY, {0, 1, 0, 0}, {3, 2, -1, 1}},
        {quvZoq0RotMatrixZ, {-1, 0, 0, 0}, {-2, 1, 3, 1}},
    };
    for (const Case& c : cases) {
        quvZoq0FMATRIX out;
        c.rot(out, m, 1.5707964f);
        expectVecNear(out[1], c.row1, 1e-6f);
        expectVecNear(out[3], c.row3, 1e-6f);
    }
}

TEST(Zoq0Vector, ComponentOperations) {
    const quvZoq0FVECTOR a = {1, 2, 3, 4};
    const quvZoq0FVECTOR b = {5, -6, 7, 8};
    quvZoq0FVECTOR r;
    quvZoq0AddVector(r, a, b);
    expectVecEq(r, {6, -4, 10, 12});
    quvZoq0SubVector(r, a, b);
    expectVecEq(r, {-4, 8, -4, -4});
    quvZoq0ScaleVector(r, a, 2.0f);
    expectVecEq(r, {2, 4, 6, 8});
    // The w comes from a: r held 8 there from the call before and now reads 4.
    quvZoq0ScaleVectorXYZ(r, a, 2.0f);
    expectVecEq(r, {2, 4, 6, 4});
    quvZoq0DivVector(r, a, 4.0f);
    expectVecEq(r, {0.25f, 0.5f, 0.75f, 1.0f});
    // The ratio weights the first vector, so 1 would give a: x is 1 * 0.25 + 5 * 0.75 = 4. The XYZ
    // form below copies w from a.
    quvZoq0InterVector(r, a, b, 0.25f);
    expectVecEq(r, {4, -4, 6, 7});
    quvZoq0InterVectorXYZ(r, a, b, 0.25f);
    expectVecEq(r, {4, -4, 6, 4});
    EXPECT_FLOAT_EQ(quvZoq0InnerProduct(a, b), 5 - 12 + 21); // w takes no part
    quvZoq0OuterProduct(r, a, b);
    expectVecEq(r, {2 * 7 - 3 * -6, 3 * 5 - 1 * 7, 1 * -6 - 2 * 5, 0});
    // Clamping includes w, which drops from 8 to 6.5.
    quvZoq0ClampVector(r, b, -1.0f, 6.5f);
    expectVecEq(r, {5, -1, 6.5f, 6.5f});
    quvZoq0CopyVector(r, a);
    expectVecEq(r, a);
}

TEST(Zoq0Vector, NormalizeClearsWAndZeroStaysZero) {
    quvZoq0FVECTOR r;
    const quvZoq0FVECTOR v = {3, 0, -4, 7};
    // The length is 5, from x, y and z alone; w is neither counted nor scaled but set to 0.
    quvZoq0Normalize(r, v);
    expectVecNear(r, {0.6f, 0, -0.8f, 0}, 1e-7f);
    const quvZoq0FVECTOR zero = {0, 0, 0, 5};
    quvZoq0Normalize(r, zero);
    // A zero length must give zeros, not the NaN of 0 / 0.
    expectVecEq(r, {0, 0, 0, 0});
}

TEST(Zoq0Vector, IntegerConversionsTruncateTowardZeroAndSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    const quvZoq0FVECTOR v = {-1.99f, 1.99f, 1e20f, std::nanf("")};
    quvZoq0IVECTOR i4, i0;
    quvZoq0FTOI4Vector(i4, v);
    quvZoq0FTOI0Vector(i0, v);
    // FTOI4 multiplies by 16 before cutting the fraction: -1.99 * 16 = -31.84 gives -31, where
    // rounding down would give -32. Too large a value stops at the integer limit and NaN becomes
    // 0.
    EXPECT_EQ(i4[0], -31);
    EXPECT_EQ(i4[1], 31);
    EXPECT_EQ(i4[2], INT32_MAX);
    EXPECT_EQ(i4[3], 0);
    EXPECT_EQ(i0[0], -1);
    EXPECT_EQ(i0[1], 1);
    EXPECT_EQ(zoq0_FloatToInt(-inf), INT32_MIN);
    // Up to 1 << 24 every whole number has an exact float, so the comparison can be exact.
    const quvZoq0IVECTOR iv = {-3, 0, 7, 1 << 24};
    quvZoq0FVECTOR f;
    quvZoq0ITOF0Vector(f, iv);
    expectVecEq(f, {-3, 0, 7, 16777216.0f});
}

TEST(Zoq0Vector, RotTransPersModes) {
    struct Case {
        int mode;
        quvZoq0IVECTOR expect;
    };
    // p = (4, -4.5, 6, 2) after the matrix; divided by w: (2, -2.25, 3).
    const quvZoq0FMATRIX m = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}};
    const quvZoq0FVECTOR v = {1, -4.5f, 6, 2};
    // Mode 1 scales just x and y by 16 and leaves z and w as plain integers; mode 0 scales all
    // four, so z is 3 * 16 = 48. The w is the divisor itself, 2, not divided by itself.
    const Case cases[] = {{1, {32, -36, 3, 2}}, {0, {32, -36, 48, 32}}};
    for (const Case& c : cases) {
        quvZoq0IVECTOR out;
        quvZoq0RotTransPers(out, m, v, c.mode);
        for (int i = 0; i < 4; i++) EXPECT_EQ(out[i], c.expect[i]) << "mode " << c.mode << " component " << i;
    }
    quvZoq0FMATRIX id;
    quvZoq0UnitMatrix(id);
    expectMatNear(id, kIdentityZoq0, 0.0f);
}

} // namespace
