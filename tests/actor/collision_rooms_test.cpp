// The synthetic rooms as the motion code will meet them: where a drop lands and what it stands
// on, and where a walk at a height is stopped.
#include "actor/actor_fixture.hpp"
#include "src/actor/fieldcollision_local.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace coltest;

namespace {

// Heights grow downwards: the step of 30 lands at -30, the ditch at 300 and the cliff foot at
// 1000.
struct Drop {
    const char* room;
    ClRoom (*make)();
    float x, z;
    float y;         // where it lands
    uint32_t attrib; // of the floor it lands on
};

class RoomDrop : public ::testing::TestWithParam<Drop> {};

TEST_P(RoomDrop, LandsOnTheRightFloor) {
    const Drop& c = GetParam();
    World w;
    w.place(0, c.make());
    // A vertical ray from high above to far below, so x and z stay fixed and only the landing
    // height is in question.
    ClipInfo ci = ray(c.x, -5000, c.z, c.x, 5000, c.z);
    _ClipFloor(&ci, CLIPMODE_F);
    // Null means no floor was met, and the checks below would then read a result that was never
    // set.
    ASSERT_NE(ci.fcl, nullptr) << c.room;
    EXPECT_NEAR(ci.clip[1], c.y, 0.05f) << c.room;
    EXPECT_EQ(GetFloorAttribute(&ci), c.attrib) << c.room;
    // The plane kept in the ClipInfo must give the same height at the landing point as the clip
    // itself, so the two cannot drift apart.
    EXPECT_NEAR(GetYProjectionOfPlane(&ci.plane, ci.clip), c.y, 0.05f);
}

// Height of the slope's far edge, about -352.65 over a run of 2000. The run starts at x = -1000,
// so x = -990 expects 10/2000 of it, about -1.76, and x = 0 expects half, about -176.3. Defined
// ahead of the table that uses it, as initialisers in one file run in order.
const float kRise10 = -2000.0f * std::tan(10.0f * 3.14159265f / 180.0f);

// The room string becomes the test name suffix, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomDrop,
    ::testing::Values(
        Drop{"flat", clRoomFlat, 0, 0, 0, 0},
        Drop{"slopeLow", clRoomSlope10, -990, 0, kRise10 * 10 / 2000, 0},
        Drop{"slopeMid", clRoomSlope10, 0, 300, kRise10 / 2, 0},
        Drop{"slopeHigh", clRoomSlope10, 999, -300, kRise10 * 1999 / 2000, 0},
        Drop{"step30", clRoomSteps, 400, 0, -30, 0}, Drop{"step31", clRoomSteps, -400, 0, -31, 0},
        Drop{"besideSteps", clRoomSteps, 0, 0, 0, 0}, Drop{"cliffTop", clRoomCliff, -500, 0, 0, 0},
        Drop{"cliffFoot", clRoomCliff, 500, 0, 1000, 0}, Drop{"ditch", clRoomDitch, 0, 0, 300, 0},
        Drop{"ditchSide", clRoomDitch, 500, 0, 0, 0}, Drop{"water40", clRoomWater, -500, 0, 0, 0x40},
        Drop{"water50", clRoomWater, 500, 0, 0, 0x50}, Drop{"slip1", clRoomSlip, -500, 0, 0, 0x100000},
        Drop{"slip8", clRoomSlip, 500, 0, 0, 0x800000}, Drop{"room", clRoomActorTest, 0, 0, 0, 0},
        Drop{"roomStep", clRoomActorTest, -1400, 0, -50, 0},
        Drop{"roomLedge", clRoomActorTest, 1400, 300, -100, 0},
        Drop{"roomExit1", clRoomActorTest, 0, 1900, 0, 1},
        Drop{"roomExit2", clRoomActorTest, 150, -1900, 0, 2},
        Drop{"roomBesideExit", clRoomActorTest, 1000, 1900, 0, 0}),
    [](const auto& i) { return std::string(i.param.room); });

struct Walk {
    const char* name;
    // A plain function pointer, so a room builder that takes an argument has to be wrapped in a
    // lambda without captures, as the last row does.
    ClRoom (*make)();
    // Start and end as x, y, z; both ends share one y, so the walk is level.
    float a[3], b[3];
    bool stopped;
    float x, z; // where, when stopped
};

class RoomWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(RoomWalk, WallsStopWalksBelowTheirTop) {
    const Walk& c = GetParam();
    World w;
    w.place(0, c.make());
    ClipInfo ci = ray(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    _ClipWall(&ci, CLIPMODE_W);
    // A null wcl means the walk got through; the comparison fails both on a missed wall and on an
    // unexpected one.
    EXPECT_EQ(ci.wcl != nullptr, c.stopped);
    // Rows that are not stopped hold 0, 0 as filler for x and z, so the position is compared only
    // after a stop.
    if (c.stopped) {
        EXPECT_NEAR(ci.clip[0], c.x, 0.05f);
        EXPECT_NEAR(ci.clip[2], c.z, 0.05f);
    }
}

// The step of 30 is walked at y = -10, below its top, and at -40, above it. The row at -30.5 lies
// between the two step tops: it clears 30 but must still hit 31. The expected stops fall 31 before
// a round coordinate on the side the walk comes from, for example 200 - 31 = 169 and 1000 - 31 =
// 969.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomWalk,
    ::testing::Values(Walk{"intoStep30", clRoomSteps, {100, -10, 0}, {300, -10, 0}, true, 169, 0},
                      Walk{"overStep30", clRoomSteps, {100, -40, 0}, {300, -40, 0}, false, 0, 0},
                      Walk{
                          "intoStep31At30", clRoomSteps, {-100, -30.5f, 0}, {-300, -30.5f, 0}, true, -169, 0},
                      Walk{"boxNorth", clRoomWallBox, {0, -100, 900}, {0, -100, 1100}, true, 0, 969},
                      Walk{"boxWest", clRoomWallBox, {-900, -100, 0}, {-1100, -100, 0}, true, -969, 0},
                      Walk{"cornerX", clRoomCorner, {60, -100, 500}, {-10, -100, 500}, true, 31, 500},
                      Walk{"facingA", clRoomFacingWalls, {0, -100, 0}, {0, -100, -200}, true, 0, -69},
                      Walk{"facingB", clRoomFacingWalls, {0, -100, 0}, {0, -100, 200}, true, 0, 69},
                      Walk{"roomLedgeFace", clRoomActorTest, {1000, -50, 0}, {1300, -50, 0}, true, 1169, 0},
                      Walk{"roomNorthWall", clRoomActorTest, {0, -100, 1900}, {0, -100, 2100}, true, 0, 1969},
                      Walk{"cliffFace", clRoomCliff, {500, 500, 0}, {-100, 500, 0}, true, 31, 0},
                      Walk{"charaRoomCliffFace",
                           [] { return clRoomCharaTest(0x40); },
                           {-700, 200, -900},
                           {-700, 200, -500},
                           true,
                           -700,
                           -631}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
