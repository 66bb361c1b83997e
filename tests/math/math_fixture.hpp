// Shared comparisons for the maths tests.
#pragma once

#include "src/math/zoq0.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

// Checks float vectors and 4x4 matrices element by element, naming the component or the row and
// column that failed. EXPECT checks don't stop at a mismatch, so one run reports them all.
inline void expectVecNear(const float* a, const float* b, float tol, int n = 4) {
    for (int i = 0; i < n; i++) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

inline void expectMatNear(const quvZoq0FMATRIX a, const quvZoq0FMATRIX b, float tol) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(a[i][j], b[i][j], tol) << "row " << i << " col " << j;
}

inline void expectVecEq(const float* a, const float* b, int n = 4) {
    for (int i = 0; i < n; i++) EXPECT_FLOAT_EQ(a[i], b[i]) << "component " << i;
}

// The list sets the count, so a three-value list leaves w unchecked.
inline void expectVecEq(const float* a, std::initializer_list<float> b) {
    expectVecEq(a, b.begin(), int(b.size()));
}

inline void expectVecNear(const float* a, std::initializer_list<float> b, float tol) {
    expectVecNear(a, b.begin(), tol, int(b.size()));
}
