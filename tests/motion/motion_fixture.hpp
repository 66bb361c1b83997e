// Motion tests: a loaded motion held in test memory (the checked reader over the writer's bytes),
// and the small motion specs the cases start from.
#pragma once

#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_pose.hpp"
#include "tests/math/math_fixture.hpp"
#include "tools/mob_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

struct MotionTest : ::testing::Test {
    void SetUp() override {
        InitTableSin();
        InitMatrixDrive();
    }
};

// A file kept with its record; `motion` is null when the reader refused it.
struct LoadedMotion {
    std::string bytes;
    std::vector<std::max_align_t> room;
    Motion* motion = nullptr;
    const char* why = nullptr;
};

inline std::unique_ptr<LoadedMotion> loadMotion(const std::string& bytes) {
    auto l = std::make_unique<LoadedMotion>();
    l->bytes = bytes;
    MotionFileInfo info{};
    if (motionFileCheck(l->bytes.data(), int32_t(l->bytes.size()), &info, &l->why) < 0) return l;
    l->room.resize(motionRecordBytes(info) / sizeof(std::max_align_t) + 1);
    l->motion = motionRecordBuild(l->room.data(), l->bytes.data(), int32_t(l->bytes.size()), info);
    return l;
}

// A node track of `frames` frames turning about a fixed axis by `deg0` + `step` degrees a frame.
inline MobNodeTrack axisTrack(int frames, float ax, float ay, float az, float deg0, float step,
                              bool half = false) {
    MobNodeTrack t;
    t.half = half;
    const float n = std::sqrt(ax * ax + ay * ay + az * az);
    for (int f = 0; f < frames; f++) {
        const float h = (deg0 + step * float(f)) * 3.14159265f / 360.0f;
        t.q.push_back({ax / n * std::sin(h), ay / n * std::sin(h), az / n * std::sin(h), std::cos(h)});
        t.c.push_back(uint8_t(10 * f));
    }
    return t;
}

inline MobSpec simpleSpec(int frames, int nodes) {
    MobSpec s;
    for (int f = 0; f < frames; f++) s.root.push_back({float(f), 2.0f * float(f), 3.0f * float(f)});
    for (int n = 0; n < nodes; n++) s.nodes.push_back(axisTrack(frames, 1, 2, 3, 10.0f * float(n), 5.0f));
    return s;
}

// Equal rotations (q and -q alike) within tol.
inline void expectSameRotation(const float* a, const float* b, float tol, const std::string& what = "") {
    float d = 0, e = 0;
    for (int i = 0; i < 4; i++)
        d = std::fmax(d, std::fabs(a[i] - b[i])), e = std::fmax(e, std::fabs(a[i] + b[i]));
    EXPECT_LE(std::fmin(d, e), tol) << what << ": (" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                    << ") vs (" << b[0] << ", " << b[1] << ", " << b[2] << ", " << b[3]
                                    << ")";
}
