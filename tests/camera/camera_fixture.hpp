// The camera's tests: a matrix table of their own, the camera partition, 60 frames a second, and
// characters to follow.
#pragma once

#include "src/actor/actor.hpp"
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dobj.hpp"
#include "src/render/rzb_view.hpp"

#include <gtest/gtest.h>

namespace cameratest {

// A character for the camera to follow: a game object whose root is `pos` (world).
struct Figure {
    DObj d = initialDObj;
    GObj g{};
    explicit Figure(float x = 0, float y = 0, float z = 0) {
        g.d.dobj = &d;
        place(x, y, z);
    }
    void place(float x, float y, float z) {
        float* p = d.animation.geoInfo.rootPos;
        p[0] = x, p[1] = y, p[2] = z, p[3] = 1.0f;
    }
};

struct Fixture : ::testing::Test {
    alignas(16) quvZoq0FMATRIX table[MATRIX_MAX_LATER]{};
    quvZoq0FMATRIX* saved = nullptr;
    void SetUp() override {
        InitTableSin();
        iosMallocInitSystemPartitions();
        InitCameraSetManager();
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 1;
        saved = matrixptr;
        matrixptr = table;
        boyGObj = nullptr;
        debug_zoom_per = 100;
    }
    void TearDown() override {
        InitCameraSetManager();
        matrixptr = saved;
        boyGObj = nullptr;
        debug_zoom_per = 100;
    }
};

} // namespace cameratest
