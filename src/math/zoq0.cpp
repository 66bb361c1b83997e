// Vector-unit-0 library operations. Results go through locals so outputs may alias inputs.
#include "src/math/zoq0.hpp"

#include "platform/demo.hpp"

#include <cmath>
#include <cstring>

namespace {

// The rows of m are weighted by the components of v, so the translation in row 3 counts only as
// far as v.w does: fully at 1, not at all at 0.
inline void apply(float out[4], const float m[4][4], const float v[4]) {
    float r[4];
    for (int j = 0; j < 4; j++) r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
    std::memcpy(out, r, sizeof r);
}

// Passing rot as the first factor makes it act after m.
void rotate(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, const quvZoq0FMATRIX rot) {
    quvZoq0MulMatrix(out, rot, m);
}

} // namespace

void quvZoq0ApplyMatrix(quvZoq0FVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v) {
    apply(out, m, v);
}

void quvZoq0MulMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX a, const quvZoq0FMATRIX b) {
    quvZoq0FMATRIX r;
    for (int i = 0; i < 4; i++) apply(r[i], a, b[i]);
    std::memcpy(out, r, sizeof r);
}

void quvZoq0UnitMatrix(quvZoq0FMATRIX m) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void quvZoq0CopyMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    // memcpy must not be given overlapping ranges, so a copy onto itself is skipped.
    if (out != m) std::memcpy(out, m, sizeof(quvZoq0FMATRIX));
}

void quvZoq0TransposeMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    quvZoq0FMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) r[i][j] = m[j][i];
    std::memcpy(out, r, sizeof r);
}

void quvZoq0InversMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    quvZoq0FMATRIX r;
    for (int i = 0; i < 3; i++) {
        // Transposing undoes this 3 x 3 part only if its rows are perpendicular and of unit
        // length. Scale is not undone: a scale of 2 followed by this result gives 4.
        for (int j = 0; j < 3; j++) r[i][j] = m[j][i];
        r[i][3] = 0.0f;
    }
    const float tx = m[3][0], ty = m[3][1], tz = m[3][2];
    // Undoing a turn followed by a shift t means taking -t through the transposed rows, so these
    // must be filled first.
    for (int j = 0; j < 3; j++) r[3][j] = -(tx * r[0][j] + ty * r[1][j] + tz * r[2][j]);
    r[3][3] = m[3][3];
    std::memcpy(out, r, sizeof r);
}

void quvZoq0RotMatrixX(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, float angle) {
    const float c = cosf(angle), s = sinf(angle);
    // Row 1 is the image of the y axis, so a positive angle turns y towards z.
    const quvZoq0FMATRIX rot = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    rotate(out, m, rot);
}

void quvZoq0RotMatrixY(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, float angle) {
    const float c = cosf(angle), s = sinf(angle);
    // A positive angle turns z towards x, the same sense as _ApplyRyGV.
    const quvZoq0FMATRIX rot = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
    rotate(out, m, rot);
}

void quvZoq0RotMatrixZ(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, float angle) {
    const float c = cosf(angle), s = sinf(angle);
    // A positive angle turns x towards y.
    const quvZoq0FMATRIX rot = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    rotate(out, m, rot);
}

void quvZoq0CopyVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    if (out != v) std::memcpy(out, v, sizeof(quvZoq0FVECTOR));
}

void quvZoq0AddVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    for (int i = 0; i < 4; i++) out[i] = a[i] + b[i];
}

void quvZoq0SubVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    for (int i = 0; i < 4; i++) out[i] = a[i] - b[i];
}

void quvZoq0ScaleVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float s) {
    for (int i = 0; i < 4; i++) out[i] = v[i] * s;
}

void quvZoq0ScaleVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float s) {
    for (int i = 0; i < 3; i++) out[i] = v[i] * s;
    out[3] = v[3];
}

void quvZoq0DivVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float s) {
    // s must not be zero: the infinite reciprocal would give infinities, and NaN for components
    // that are zero.
    const float inv = 1.0f / s;
    for (int i = 0; i < 4; i++) out[i] = v[i] * inv;
}

void quvZoq0InterVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t) {
    const float u = 1.0f - t;
    for (int i = 0; i < 4; i++) out[i] = a[i] * t + b[i] * u;
}

void quvZoq0InterVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t) {
    const float u = 1.0f - t;
    for (int i = 0; i < 3; i++) out[i] = a[i] * t + b[i] * u;
    // w comes from a, whatever t is.
    out[3] = a[3];
}

float quvZoq0InnerProduct(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    // w takes no part, so it need not be cleared beforehand.
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void quvZoq0OuterProduct(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    // The order of a and b sets the sign: x with y gives +z, y with x gives -z. Parallel inputs
    // give zero.
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = 0.0f;
}

void quvZoq0Normalize(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    const float len = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // This also catches vectors so small that their squares underflow to 0, and it keeps the
    // division below from making NaN.
    if (len == 0.0f) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    for (int i = 0; i < 3; i++) out[i] = v[i] / len;
    out[3] = 0.0f;
}

void quvZoq0ClampVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float lo, float hi) {
    for (int i = 0; i < 4; i++) {
        float f = v[i];
        // NaN fails both tests and passes through. If lo exceeds hi the result is hi, because that
        // test comes last.
        if (f < lo) f = lo;
        if (f > hi) f = hi;
        out[i] = f;
    }
}

void quvZoq0FTOI4Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v) {
    // Fixed point with four fraction bits: 1.5 gives 24. Finer fractions are cut toward zero.
    for (int i = 0; i < 4; i++) out[i] = zoq0_FloatToInt(v[i] * 16.0f);
}

void quvZoq0FTOI0Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v) {
    for (int i = 0; i < 4; i++) out[i] = zoq0_FloatToInt(v[i]);
}

void quvZoq0ITOF0Vector(quvZoq0FVECTOR out, const quvZoq0IVECTOR v) {
    // Integers that need more than 24 bits are rounded to a nearby float.
    for (int i = 0; i < 4; i++) out[i] = static_cast<float>(v[i]);
}

void quvZoq0RotTransPers(quvZoq0IVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v, int mode) {
    float p[4];
    apply(p, m, v);
    // With p.w at 0 the quotients are infinite or NaN, which zoq0_FloatToInt turns into the int
    // limits or 0. An x of 100.5 after the division is stored as 1608, while out[3] takes p.w
    // undivided.
    const float x = p[0] / p[3], y = p[1] / p[3], z = p[2] / p[3];
    out[0] = zoq0_FloatToInt(x * 16.0f);
    out[1] = zoq0_FloatToInt(y * 16.0f);
    if (mode == 1) {
        out[2] = zoq0_FloatToInt(z);
        out[3] = zoq0_FloatToInt(p[3]);
    } else {
        out[2] = zoq0_FloatToInt(z * 16.0f);
        out[3] = zoq0_FloatToInt(p[3] * 16.0f);
    }
}

// The vector state lives in host memory and is set up by its users; nothing to reset.
void quvQelp0Reset() {
    quvDemoNoteReset("quvQelp0Reset");
}
