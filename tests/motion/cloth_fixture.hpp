// Cloth tests: memory and maths set up, no wind, and helpers over point rows.
#pragma once

#include "src/ios/ios_memory.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth.hpp"
#include "src/motion/wind.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

struct ClothTest : ::testing::Test {
    void SetUp() override {
        iosMallocInitSystemPartitions();
        InitTableSin();
        InitMatrixDrive();
        StopWindField();
        ClearClothRegistry();
    }
};

// Draws n values of the game's generator from seed and returns the one after them.
inline int randAfter(unsigned seed, int n) {
    qr_srand(seed);
    for (int i = 0; i < n; i++) qr_rand();
    return qr_rand();
}

inline float clothDist(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

inline bool allFinite(quvZoq0FVECTOR** rows, int u, int v) {
    for (int i = 0; i < u; i++)
        for (int j = 0; j < v; j++)
            for (int k = 0; k < 4; k++)
                if (!std::isfinite(rows[i][j][k])) return false;
    return true;
}
