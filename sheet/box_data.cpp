// The boxes' tables: the record a box starts from, the hold point of each face with its outward
// offset, and the trucks' paths (the placement's common integer names one; paths 9 and 18 to 29
// are empty).
#include "src/object/box.hpp"

#include <cfloat>

namespace {

// Fills the constant tables for boxes, all fixed at compile time, so they are ready before any
// run-time initialiser runs. The template starts from a value-initialised BoxExt and sets only the
// fields that need something else. A path number picks a list in pathData, whose points run on
// until the end mark in the fourth float. A face number picks a row in both holdPoints and
// holdPointsOffset.
constexpr BoxExt makeTemplate() {
    BoxExt b{};
    b.moverHoldPoint[3] = 1.0f;
    b.mode = BOX_MODE_NORMAL;
    b.scaleX = b.scaleZ = 1.0f;
    b.pathInfo = {2, 1};
    // Written out because value-initialisation would leave 0, not -1, in the number.
    b.cliffInfo = {{nullptr, -1}, nullptr};
    b.lastPivotRootPos[3] = 1.0f;
    b.wheelRad = 10.0f;
    b.wheelOfsY = 30.0f;
    b.wheelOfsZ = 50.0f;
    b.wheelOfsZ2 = -50.0f;
    b.brakeRatio = 0.9f;
    // With x, y and z left at 0 this makes the identity quaternion; all four at 0 would be no
    // rotation at all.
    b.slopeQ[3] = 1.0f;
    return b;
}

// Stands in the fourth float, where real points hold 1, so a list needs no stored length but must
// end with such a row.
constexpr float E = FLT_MAX;
constexpr float kEnd[][4] = {{0, 0, 0, E}};

// clang-format off
constexpr float kPath1[][4] = {{-3380, -3500, 100, 1}, {-3380, -3500, 5700, 1}, {-3337, -3500, 5890, 1},
    {-3200, -3500, 6050, 1}, {-3150, -3500, 6090, 1}, {-2930, -3500, 6150, 1}, {-1000, -3500, 6150, 1}, {0, 0, 0, E}};
constexpr float kPath2[][4] = {{0, -50, 0, 1}, {-300, -50, 0, 1}, {-1000, -50, 700, 1}, {-1000, -50, 1400, 1}, {0, 0, 0, E}};
constexpr float kPath3[][4] = {{-525, 1450, -1650, 1}, {-2150, 1450, -1650, 1}, {0, 0, 0, E}};
constexpr float kPath4[][4] = {{6500, -3470, -1450, 1}, {6500, -3470, 3400, 1}, {0, 0, 0, E}};
constexpr float kPath5[][4] = {{500, 2650, -2050, 1}, {500, 2650, -2600, 1}, {0, 0, 0, E}};
constexpr float kPath6[][4] = {{-2890, -3510, 6150, 1}, {1000, -3510, 6150, 1}, {0, 0, 0, E}};
constexpr float kPath7[][4] = {{-3400, -3450, -2300, 1}, {-3400, -3450, 5680, 1}, {-3290, -3450, 6000, 1},
    {-3000, -3450, 6150, 1}, {1100, -3450, 6150, 1}, {0, 0, 0, E}};
constexpr float kPath8[][4] = {{-4750, 650, 3300, 1}, {-4750, 650, 3900, 1}, {0, 0, 0, E}};
constexpr float kPath10[][4] = {{-340, -50, -570, 1}, {-240, -50, -570, 1}, {0, 0, 0, E}};
constexpr float kPath11[][4] = {{-340, -50, -1370, 1}, {-240, -50, -1370, 1}, {0, 0, 0, E}};
constexpr float kPath12[][4] = {{-340, -50, -2170, 1}, {-240, -50, -2170, 1}, {0, 0, 0, E}};
constexpr float kPath13[][4] = {{-340, -50, -2970, 1}, {-240, -50, -2970, 1}, {0, 0, 0, E}};
// Paths 14 to 17 mirror 10 to 13 in x: 340 to 240 here against -340 to -240, at the same z.
constexpr float kPath14[][4] = {{340, -50, -570, 1}, {240, -50, -570, 1}, {0, 0, 0, E}};
constexpr float kPath15[][4] = {{340, -50, -1370, 1}, {240, -50, -1370, 1}, {0, 0, 0, E}};
constexpr float kPath16[][4] = {{340, -50, -2170, 1}, {240, -50, -2170, 1}, {0, 0, 0, E}};
constexpr float kPath17[][4] = {{340, -50, -2970, 1}, {240, -50, -2970, 1}, {0, 0, 0, E}};
// clang-format on

} // namespace

constinit const BoxExt boxExtTemplate = makeTemplate();

// Faces run +z, +x, -z, -x, and the offsets must keep that order. Their fourth float is 0, so
// adding one leaves a point's 1 intact: 50 + 10 gives {0, 0, 60, 1}.
constinit const float holdPoints[4][4] = {{0, 0, 50, 1}, {50, 0, 0, 1}, {0, 0, -50, 1}, {-50, 0, 0, 1}};
constinit const float holdPointsOffset[4][4] = {{0, 0, 10, 0}, {10, 0, 0, 0}, {0, 0, -10, 0}, {-10, 0, 0, 0}};

// Entry 0 is null, unlike the empty paths, which still have an end row to read.
constinit const float (*const pathData[kBoxPaths])[4] = {
    nullptr, kPath1,  kPath2,  kPath3,  kPath4,  kPath5,  kPath6,  kPath7,  kPath8, kEnd,
    kPath10, kPath11, kPath12, kPath13, kPath14, kPath15, kPath16, kPath17, kEnd,   kEnd,
    kEnd,    kEnd,    kEnd,    kEnd,    kEnd,    kEnd,    kEnd,    kEnd,    kEnd,   kEnd,
};
