// Sine tables and the gv / fz geometry routines.
#include "support/stdout_capture.hpp"
#include "src/math/sintable.hpp"
#include "src/math/sintable_local.hpp"

#include "src/math/drive.hpp"
#include "src/math/drive_local.hpp"
#include "tests/math/math_fixture.hpp"

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// Checks the sine and arc tables and the vector geometry routines. Table angles are 16-bit, 65536
// units to a turn, so 16384 is a quarter turn; the geometry tests work in degrees or radians, with
// heading 0 along +z and 90 along +x. Many of the distance and turning checks carry a y or w that
// has to drop out of the result. The fixture runs InitMatrixDrive before each test, and the first
// test also calls InitTableSin itself and checks raw entries.
struct SinTable : ::testing::Test {
    void SetUp() override { InitMatrixDrive(); }
};

TEST_F(SinTable, TablesHoldTheirDefinedEntries) {
    EXPECT_EQ(InitTableSin(), 1);
    EXPECT_EQ(initializeFlag, 1);
    EXPECT_EQ(tableSin[0], 0.0f);
    // The step divides by 16385, so by this formula index 16384 falls about 0.0001 radian short of
    // a quarter turn. Its sine is within 5e-9 of 1, which rounds to exactly 1.0f.
    EXPECT_EQ(tableSin[8192], sinf(8192.0f * 1.5707964f / 16385.0f));
    EXPECT_EQ(tableSin[16384], 1.0f);
    // The arcsine index is the value times 4096: 2048 stands for 0.5 and 4096 for 1. Fractions of
    // an angle unit are cut off.
    EXPECT_EQ(tableArcSin[0], 0);
    EXPECT_EQ(tableArcSin[2048], 5461); // asin(0.5) * 32768 / pi = 5461.33
    EXPECT_EQ(tableArcSin[4096], 16384);
}

TEST_F(SinTable, SineAndCosineLookups) {
    EXPECT_EQ(GetTableSin(16384), tableSin[16384]);
    EXPECT_EQ(GetTableCos(0), GetTableSin(16384));
    // Half a turn negative reads entry 0 and negates it, giving -0.0f. That compares equal to 0,
    // so the sign bit is checked separately.
    const float m = GetTableSin(-32768);
    EXPECT_EQ(m, 0.0f);
    EXPECT_TRUE(std::signbit(m));
    EXPECT_EQ(GetTableSin(-16384), -tableSin[16384]);
    // Past the quarter turn the index mirrors: 16484 reads entry 16284.
    EXPECT_EQ(GetTableSin(16384 + 100), tableSin[16384 - 100]);
    EXPECT_EQ(GetTableSin(-100), -tableSin[100]);
    EXPECT_EQ(GetTableSin(65536 + 100), tableSin[100]); // wrapped to 16 bits
    // Cosine is sine a quarter turn on: 32767 + 16384 = 49151, which wraps to -16385 in 16 bits.
    EXPECT_EQ(GetTableCos(32767), GetTableSin(-32768 + 16383));
    EXPECT_NEAR(GetTableCos(10923), 0.5f, 1e-4f);
}

TEST_F(SinTable, ArcLookups) {
    struct Case {
        float value;
        int arcCos;
        int arcSin;
    };
    // The arccosine is 16384 minus the arcsine, wrapped to 16 bits: 0.5 gives 16384 - 5461 =
    // 10923, and -1 gives 32768, which wraps to -32768. Values beyond 1 or -1 are clamped, and NaN
    // reads as 0.
    const Case cases[] = {{1.0f, 0, 16384},        {0.5f, 10923, 5461},      {0.0f, 16384, 0},
                          {-0.5f, 21845, -5461},   {-1.0f, -32768, -16384},  {2.0f, 0, 16384},
                          {-7.0f, -32768, -16384}, {std::nanf(""), 16384, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetTableArcCos(c.value), c.arcCos) << c.value;
        EXPECT_EQ(GetTableArcSin(c.value), c.arcSin) << c.value;
    }
    EXPECT_EQ(GetTableArcTan2(-0.0f, 1.0f), 0);
    EXPECT_EQ(GetTableArcTan2(-1.0f, 0.0f), -16384);
    EXPECT_EQ(GetTableArcTan2(1.0f, 0.0f), 16384);
    EXPECT_EQ(GetTableArcTan2(-0.5f, -1.0f), -32768);
}

TEST_F(SinTable, HeadingDifferences) {
    // The y of 3 tilts both vectors, so the expected angles come out only if height is ignored.
    auto heading = [](float deg, quvZoq0FVECTOR v) {
        const float r = deg * 3.14159265f / 180.0f;
        v[0] = sinf(r);
        v[1] = 3.0f;
        v[2] = cosf(r);
        v[3] = 0.0f;
    };
    struct Case {
        float a, b;
        int roty;
    };
    // Half degrees keep the truncation away from whole-degree boundaries.
    const Case cases[] = {{170.25f, -170.25f, -20}, {-170.25f, 170.25f, 20}, {30.5f, 10, 20},
                          {100.5f, -60, 160},       {-100.5f, 60, -160},     {0, 0, 0}};
    for (const Case& c : cases) {
        quvZoq0FVECTOR a, b;
        heading(c.a, a);
        heading(c.b, b);
        // The result is the first heading minus the second, cut to whole degrees and wrapped:
        // 170.25 + 170.25 = 340.5 becomes 340, then -20.
        EXPECT_EQ(_RotyGV(a, b), c.roty) << c.a << " " << c.b;
        EXPECT_EQ(_AbsRotyGV(a, b), std::abs(c.roty));
    }
    const quvZoq0FVECTOR z = {0, 0, 1, 0}, mz = {0, 0, -1, 0}, x = {2, 0, 0, 0};
    const quvZoq0FVECTOR px = {1, 0, 0, 0}, mx = {-1, 0, 0, 0};
    EXPECT_EQ(_RotyGV(z, mz), 180); // exactly -180 wraps to 180
    EXPECT_EQ(_RotyGV(mx, px), 180);
    EXPECT_EQ(_RotyGV(px, mx), 180);
    // _RotGV has the opposite sign, second heading minus first, so z to x is +90. It also reports
    // this half turn as -180 where _RotyGV gives 180.
    EXPECT_EQ(_RotGV(z, mz), -180);
    EXPECT_EQ(_RotGV(z, x), 90);
    EXPECT_FLOAT_EQ(_RotGVF(z, x), 90.0f * 3.14159265f / 180.0f);
    EXPECT_FLOAT_EQ(_GetDirection(x), 1.5707964f);
}

TEST_F(SinTable, DegreeWrapping) {
    struct Case {
        int in, round, align;
    };
    // RoundDegGV wraps into the range above -180 up to and including 180, so -180 becomes 180 and
    // 901 becomes -179. For inputs already in that range AlignDegGV picks the nearest quarter
    // turn, a tie going upward: -45 to 0, 45 to 90.
    const Case cases[] = {{0, 0, 0},        {360, 0, 180},         {-360, 0, 180},   {190, -170, 180},
                          {-190, 170, 180}, {180, 180, 180},       {-180, 180, 180}, {-45, -45, 0},
                          {45, 45, 90},     {-46, -46, -90},       {134, 134, 90},   {-136, -136, 180},
                          {44, 44, 0},      {720 + 181, -179, 180}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundDegGV(c.in), c.round) << c.in;
        EXPECT_EQ(AlignDegGV(c.in), c.align) << c.in;
    }
}

TEST_F(SinTable, InterpolationAndSteps) {
    const quvZoq0FVECTOR a = {0, 0, 0, 1}, b = {10, 0, 0, 1};
    quvZoq0FVECTOR out = {7, 7, 7, 7};
    // The two weights split the segment: 3 / (3 + 7) of the way from a to b is x = 3.
    _InterGV(out, a, b, 3.0f, 7.0f);
    expectVecNear(out, {3, 0, 0, 1}, 1e-6f);
    _InterGV(out, a, b, 0.0f, 0.0f); // no ratio: stays at a
    expectVecEq(out, a);

    stdoutCaptureBegin();
    quvZoq0FVECTOR keep = {7, 7, 7, 7};
    // A null source or destination prints one line and writes nothing, so keep holds its 7s.
    _InterGV(keep, nullptr, b, 1.0f, 1.0f);
    _InterGV(nullptr, a, b, 1.0f, 1.0f);
    EXPECT_EQ(stdoutCaptureEnd(), "error!\nerror!\n");
    expectVecEq(keep, {7, 7, 7, 7});

    quvZoq0FVECTOR m = {0, 0, 0, 5};
    EXPECT_FLOAT_EQ(_MoveGV(m, a, b, 20.0f), 10.0f);
    expectVecEq(m, {10, 0, 0, 5}); // lands on b, w untouched
    // A step short of the target interpolates w as well, so the 5 left by the previous call
    // becomes 1. The return value is the whole distance from a to b, not the 6 still to go.
    EXPECT_FLOAT_EQ(_MoveGV(m, a, b, 4.0f), 10.0f);
    expectVecNear(m, {4, 0, 0, 1}, 1e-6f);
    EXPECT_FLOAT_EQ(_MoveGV(m, a, a, 0.0f), 0.0f); // zero step at zero distance stays put
    expectVecEq(m, a);
}

TEST_F(SinTable, TurningTowardATarget) {
    const quvZoq0FVECTOR src = {0, 1, 1, 0};
    const quvZoq0FVECTOR dst = {1, 0, 0, 0};
    quvZoq0FVECTOR out;
    EXPECT_EQ(_InterRotGV(out, dst, src, 30.0f), 0);
    // src heads 0 degrees, dst 90: turn by +30 degrees toward it.
    EXPECT_NEAR(atan2f(out[0], out[2]) * 180.0f / 3.14159265f, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    // The limit of 91 covers the 90 degrees between them, so the call reports arrival with 1 and
    // out takes dst, including its y of 0. The shorter turn above kept the y of src.
    EXPECT_EQ(_InterRotGV(out, dst, src, 91.0f), 1);
    expectVecEq(out, dst, 3);

    quvZoq0FVECTOR v = {1, 2, 0, 0};
    // A positive angle raises the heading: +x, at 90 degrees, turns to -z, at 180.
    _ApplyRyGV(v, 1.5707964f);
    expectVecNear(v, {0, 2, -1, 0}, 1e-6f);

    const quvZoq0FVECTOR tgt = {1, 5, 1, 0}, root = {0, 0, 0, 0}, ori = {0, 0, 1, 0};
    // Seen from root, tgt heads 45 degrees once its height of 5 is ignored. A limit of 46 takes it
    // in, but 45 does not.
    EXPECT_EQ(_FrontGV(tgt, root, ori, 46.0f), 1);
    EXPECT_EQ(_FrontGV(tgt, root, ori, 45.0f), 0);

    quvZoq0FVECTOR o;
    _OrientXZGV(o, tgt, root);
    expectVecNear(o, {0.70710677f, 0, 0.70710677f, 0}, 1e-6f);
    quvZoq0FVECTOR p = {1, 2, 3, 4}, q = {5, 6, 7, 8};
    // Only x, y and z change places; each vector keeps its own w.
    SwapGV(p, q);
    expectVecEq(p, {5, 6, 7, 4});
    expectVecEq(q, {1, 2, 3, 8});
}

TEST_F(SinTable, CorrectDistance) {
    // The result is the distance divided by the cosine, so 10 at 60 degrees gives 20. At 90
    // degrees either way FLT_MAX stands in for a division by zero.
    EXPECT_EQ(GetCorrectDistance(10.0f, 90), FLT_MAX);
    EXPECT_EQ(GetCorrectDistance(10.0f, -90), FLT_MAX);
    EXPECT_FLOAT_EQ(GetCorrectDistance(10.0f, 0), 10.0f / GetTableCos(0));
    EXPECT_NEAR(GetCorrectDistance(10.0f, 60), 20.0f, 0.01f);
}

TEST_F(SinTable, MatrixDirectionToZ) {
    const float dirs[][3] = {{1, 2, 3}, {-4, 1, -2}, {0, -1, 5}, {3, 0, 0}};
    for (const auto& d : dirs) {
        quvZoq0FVECTOR dir = {d[0], d[1], d[2], 9.0f};
        quvZoq0FMATRIX m;
        // The call has to leave the matrix stack at the depth it found, or later pushes would
        // start from the wrong level.
        const int before = matrixDriveStackPointer;
        GetMatrixDirectionToZ(m, dir);
        EXPECT_EQ(matrixDriveStackPointer, before);
        EXPECT_EQ(dir[3], 0.0f);
        quvZoq0FVECTOR t;
        quvZoq0ApplyMatrix(t, m, dir);
        const float len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // The matrix turns dir onto +z and keeps its length. The tolerance grows with the length:
        // (1, 2, 3) is about 3.74 long and may be off by 0.0075.
        expectVecNear(t, {0, 0, len, 0}, 2e-3f * len);
    }
}

TEST_F(SinTable, LineDistances) {
    const quvZoq0FVECTOR p0 = {0, 0, 0, 0}, p1 = {1, 0, 0, 0};
    const quvZoq0FVECTOR near = {0.5f, 3, 0.9f, 0};
    // The distance is taken in the xz plane: the cross product 1 * 0.9 is cut to 0 before the
    // division by the length 1.
    EXPECT_EQ(fzMagnitudeByLine(p0, p1, near), 0.0f); // numerator truncates
    const quvZoq0FVECTOR q0 = {0, 0, 0, 0}, q1 = {10, 0, 0, 0};
    struct Case {
        quvZoq0FVECTOR s;
        float line, seg;
    };
    const Case cases[] = {
        {{5, 9, 3, 0}, 30.0f / 10.0f, 3.0f}, {{-3, 0, 4, 0}, 4.0f, 5.0f}, {{13, 0, -4, 0}, 4.0f, 5.0f}};
    // The second and third points lie 3 beyond an end of the segment and 4 to the side, so the
    // line distance is 4 and the segment distance sqrt(9 + 16) = 5.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(fzMagnitudeByLine(q0, q1, c.s), c.line);
        EXPECT_FLOAT_EQ(fzMagnitudeByLineSeg(q0, q1, c.s), c.seg);
    }
    // A line through one point measures from that point instead of dividing by zero.
    const quvZoq0FVECTOR s = {3, 7, 4, 0};
    EXPECT_FLOAT_EQ(fzMagnitudeByLine(q0, q0, s), 5.0f);
    EXPECT_FLOAT_EQ(fzMagnitudeByLineSeg(q0, q0, s), 5.0f);

    EXPECT_FLOAT_EQ(fzMagnitude2f(3, 4), 5.0f);
    EXPECT_FLOAT_EQ(fzMagnitude3f(2, 3, 6), 7.0f);
    const quvZoq0FVECTOR v = {2, 3, 6, 100};
    EXPECT_FLOAT_EQ(fzMagnitudefv(v), 7.0f);
    // With two vectors this is the distance between points: the differences are 8, 3 and 6, and
    // the w of 100 is left out. The xz forms drop the 3 too, leaving sqrt(64 + 36) = 10.
    EXPECT_FLOAT_EQ(fzMagnitude2fv(q1, v), sqrtf(64 + 9 + 36));
    EXPECT_FLOAT_EQ(_DistGV(v, q1), sqrtf(64 + 9 + 36));
    EXPECT_FLOAT_EQ(_DistSqGV(v, q1), 64 + 9 + 36);
    EXPECT_FLOAT_EQ(_DistxzGV(v, q1), 10.0f);
    EXPECT_FLOAT_EQ(_DistxzSqGV(v, q1), 100.0f);
}

TEST_F(SinTable, ConsolePrinters) {
    const quvZoq0FVECTOR v = {1, -2.5f, 0, 1234.5678f};
    const quvZoq0FMATRIX m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    stdoutCaptureBegin();
    fzShowV(v);
    fzShowM(m);
    const std::string out = stdoutCaptureEnd();
    // Values are right-aligned in ten columns with three decimals and a space after each, the last
    // one included.
    EXPECT_EQ(out, "     1.000     -2.500      0.000   1234.568 \n"
                   "[0]:      1.000      0.000      0.000      0.000 \n"
                   "[1]:      0.000      1.000      0.000      0.000 \n"
                   "[2]:      0.000      0.000      1.000      0.000 \n"
                   "[3]:      0.000      0.000      0.000      1.000 \n");
}

} // namespace
