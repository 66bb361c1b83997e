// Walls, cliffs and landing: the wall slide, corners and facing walls, the fall-save keep-away,
// the floor under the root, and the wall, cliff and ditch measurements ahead of the figure.
#include "tests/motion/motion_wall_fixture.hpp"

#include <cfloat>
#include <cmath>

namespace {

using coltest::oneWall;

// A wall z = 0 facing +z; the figure walks from z 100 toward it: by the clip itself, and by a
// mode's pass (the flight of the shadow creatures) whose slide the mode runs in the later edition.
TEST(MotionWall, MoveIntoAWallStopsAtKeepAwayAndSlides) {
    struct Case {
        float keepAway, scale, dx, dz;
    };
    for (const bool mode : {false, true})
        for (const Case c : {Case{5, 1, 30, -110}, Case{5, 2, -20, -150}, Case{12, 1, 0, -200}}) {
            PassRig rig;
            rig.world.place(0, oneWall());
            rig.geo().keepAway = c.keepAway;
            rig.place(0, -60, 100);
            motionPass.scale = c.scale;
            float cur[4] = {c.dx, -60, 100 + c.dz, 1}, last[4] = {0, -60, 100, 1};
            if (mode) {
                const float v[4] = {c.dx, 0, c.dz, 0};
                std::memcpy(rig.geo().rootVec, v, sizeof v);
                rootUpdateEnemyFly(18);
                std::memcpy(cur, rig.geo().rootPos, sizeof cur);
            } else {
                EXPECT_EQ(wallCollision(cur, last, 30.0f), 1);
            }
            // The clip stops 1 beyond the keep-away.
            EXPECT_NEAR(cur[2], c.keepAway * c.scale + 1.0f, 1e-3f)
                << c.keepAway << " x " << c.scale << " " << mode;
            EXPECT_NEAR(cur[0], c.dx, 1e-3f) << "the wall-parallel part of the move";
            EXPECT_TRUE(rig.st().lastGeoStatus & MOTGEOSTAT_WALLHIT);
        }
}

TEST(MotionWall, FallSaveKeepsAtLeastTwentyTimesTheScale) {
    for (float scale : {1.0f, 1.5f}) {
        PassRig rig;
        rig.world.place(0, oneWall());
        rig.geo().keepAway = 5.0f;
        rig.geo().fallSaveWallEnable = 1;
        rig.place(0, -60, 100);
        motionPass.scale = scale;
        float cur[4] = {0, -60, -50, 1}, last[4] = {0, -60, 100, 1};
        EXPECT_EQ(wallCollision(cur, last, 30.0f), 1);
        EXPECT_NEAR(cur[2], 20.0f * scale + 1.0f, 1e-3f);
    }
}

TEST(MotionWall, CornerSlidesAlongTheEdge) {
    PassRig rig;
    rig.world.place(0, clRoomCorner()); // x = 0 facing +x, z = 0 facing +z
    rig.place(50, -60, 50);
    float cur[4] = {-30, -60, -20, 1}, last[4] = {50, -60, 50, 1};
    EXPECT_EQ(wallCollision(cur, last, 30.0f), 1);
    EXPECT_NEAR(cur[0], 6.0f, 1e-2f);
    EXPECT_NEAR(cur[2], 6.0f, 1e-2f);
}

// Two walls 5.7 degrees from facing each other, meeting at x 1000; a slide along the lower one
// runs into the upper one within 100 and stops keep-away + 1 before it.
ClRoom wedge() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 1000, 1000, 0);
    r.walls.push_back({-600, 0, 1000, 0, -400, 0, 0});   // z = 0, faces +z
    r.walls.push_back({1000, 0, -600, 160, -400, 0, 0}); // z = 0.1 (1000 - x), faces about -z
    return r;
}

TEST(MotionWall, FacingWallsStopBeforeTheWallAhead) {
    PassRig rig;
    rig.world.place(0, wedge());
    rig.place(850, -60, 7.5f);
    float cur[4] = {900, -60, 0, 1}, last[4] = {850, -60, 7.5f, 1};
    EXPECT_EQ(wallCollision(cur, last, 30.0f), 1);
    for (float v : cur) EXPECT_FALSE(std::isnan(v));
    EXPECT_GT(cur[2], 0.0f) << "in front of the lower wall";
    const float n[2] = {-0.1f / std::sqrt(1.01f), -1.0f / std::sqrt(1.01f)};
    const float d = n[0] * (cur[0] - 1000) + n[1] * cur[2];
    EXPECT_NEAR(d, 5.0f + 1.0f + 1.0f, 0.05f) << "keep-away + 1 before the upper wall's stop";
}

TEST(MotionWall, MoveStraightIntoFacingWallsGivesNoNaN) {
    PassRig rig;
    rig.world.place(0, clRoomFacingWalls());
    rig.place(0, -60, -50);
    float cur[4] = {0, -60, -200, 1}, last[4] = {0, -60, -50, 1};
    wallCollision(cur, last, 30.0f);
    for (float v : cur) EXPECT_FALSE(std::isnan(v));
    EXPECT_NEAR(cur[2], -94.0f, 1e-2f);
}

// The clip that hands its record back, followed by the caller's slide at the clip's height,
// moves as the clip that slides by itself wherever the walls stand the whole height.
TEST(MotionWall, HandedBackRecordSlidesAsTheClipItself) {
    struct Case {
        ClRoom room;
        float keepAway, scale, from[2], to[2];
    };
    const Case cases[] = {
        {oneWall(), 5, 1, {0, 100}, {30, -10}},  {oneWall(), 5, 2, {0, 100}, {-20, -50}},
        {oneWall(), 12, 1, {0, 100}, {0, -100}}, {clRoomCorner(), 5, 1, {50, 50}, {-30, -20}},
        {wedge(), 5, 1, {850, 7.5f}, {900, 0}},  {clRoomFacingWalls(), 5, 1, {0, -50}, {0, -200}},
    };
    for (const Case& c : cases) {
        PassRig rig;
        rig.world.place(0, c.room);
        rig.geo().keepAway = c.keepAway;
        rig.place(c.from[0], -60, c.from[1]);
        motionPass.scale = c.scale;
        float cur[4] = {c.to[0], -60, c.to[1], 1}, last[4] = {c.from[0], -60, c.from[1], 1};
        float cur2[4], last2[4];
        std::memcpy(cur2, cur, sizeof cur), std::memcpy(last2, last, sizeof last);
        ASSERT_EQ(wallCollision(cur, last, 30.0f), 1);
        rig.st().lastGeoStatus = 0;
        ClipInfo ci;
        ASSERT_EQ(wallCollision(cur2, last2, 30.0f, &ci), 1);
        ASSERT_NE(ci.wcl, nullptr);
        EXPECT_EQ(cur2[0], c.to[0]) << "the clip alone leaves the move to the caller";
        EXPECT_EQ(cur2[2], c.to[1]);
        EXPECT_FALSE(rig.st().lastGeoStatus & MOTGEOSTAT_WALLHIT);
        _wallHitReaction(&ci, cur2, last2, 30.0f);
        EXPECT_TRUE(rig.st().lastGeoStatus & MOTGEOSTAT_WALLHIT);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(cur2[i], cur[i], 1e-3f) << c.keepAway << " x " << c.scale << " at " << i;
            EXPECT_NEAR(last2[i], last[i], 1e-3f) << c.keepAway << " x " << c.scale << " at " << i;
        }
    }
}

// A corner whose second wall is 40 high: a slide clipped 30 above the floor stops before it;
// the same slide at the root's height (60 up) passes over it.
TEST(MotionWall, SlideRunsAtTheHeightOfTheClip) {
    ClRoom r = clRoomFlat();
    r.walls.push_back({0, 1000, 0, -1000, -40, 0, 0});  // x = 0, faces +x, 40 high
    r.walls.push_back({-1000, 0, 1000, 0, -400, 0, 0}); // z = 0, faces +z
    for (const float h : {30.0f, 0.0f}) {
        PassRig rig;
        rig.world.place(0, r);
        rig.place(60, -60, 30);
        float cur[4] = {-30, -60, -20, 1}, last[4] = {60, -60, 30, 1};
        ClipInfo ci;
        ASSERT_EQ(wallCollision(cur, last, 30.0f, &ci), 1);
        ASSERT_NE(ci.wcl, nullptr);
        _wallHitReaction(&ci, cur, last, h);
        EXPECT_NEAR(cur[2], 6.0f, 1e-2f) << h;
        if (h > 0.0f) {
            EXPECT_NEAR(cur[0], 6.0f, 1e-2f) << "stopped before the low wall";
        } else {
            EXPECT_NEAR(cur[0], -30.0f, 1e-2f) << "over the low wall";
        }
    }
}

// The rope records the wall on copies: the root is not clipped.
TEST(MotionWall, RopeRecordsTheWallOnCopies) {
    PassRig rig;
    rig.world.place(0, oneWall());
    rig.place(0, -60, 100);
    rig.geo().rootPos[2] = -50.0f;
    rootUpdateY_Rope(-1);
    EXPECT_EQ(rig.geo().rootPos[2], -50.0f);
    EXPECT_EQ(rig.geo().keepAway, 5.0f);
    EXPECT_TRUE(rig.st().lastGeoStatus & MOTGEOSTAT_WALLHIT);
}

TEST(MotionWall, FloorWithinThirtyFiveOfTheLastPlane) {
    for (const auto& [y, found] : {std::pair{35.0f, 1}, std::pair{36.0f, 0}, std::pair{-20.0f, 1}}) {
        PassRig rig;
        ClRoom r;
        clAddFlat(r, -500, -500, 500, 500, y);
        rig.world.place(0, r);
        rig.place(0, -60, 0);
        ClipInfo ci;
        EXPECT_EQ(getFieldCollision(&ci), found) << y;
        ASSERT_NE(ci.fcl, nullptr);
        EXPECT_NEAR(ci.clip[1], y, 1e-3f);
    }
}

// A floor ending at z = edge (a cliff face dropping 300 beyond) and a low wall 100 high at
// z = wall facing the figure at the origin (facing +z).
ClRoom cliffAndWall(float edge, float wall) {
    ClRoom r;
    clAddFlat(r, -500, -500, 500, edge, 0);
    clAddFlat(r, -500, edge, 500, 1500, 300);
    r.walls.push_back({-500, edge, 500, edge, 0, 300, 0}); // the cliff face, facing +z
    if (wall > 0) r.walls.push_back({500, wall, -500, wall, -100, 0, 0});
    return r;
}

void measureAtFeet(PassRig& rig) {
    rig.place(0, -60, 0);
    rig.geo().regularHeight = 60.0f;
    clearCollisionStatus();
    checkCliffAndWallStateOfLastPlane();
}

TEST(MotionWall, AWallNextToACliffVoidsIt) {
    struct Case {
        float cliff;
        bool kept;
    };
    for (const Case c : {Case{155, false}, Case{160, true}, Case{145, false}}) {
        PassRig rig;
        rig.world.place(0, cliffAndWall(c.cliff, 150));
        measureAtFeet(rig);
        const MotionStateInfo& s = rig.st();
        EXPECT_EQ(s.findWall, 1) << c.cliff;
        EXPECT_NEAR(s.distanceFromWall, 149.0f, 1e-2f) << "rays stop 1 short of a wall";
        EXPECT_EQ(s.findPureCliff, c.kept ? 1 : 0) << c.cliff;
        EXPECT_EQ(s.distanceFromCliff == FLT_MAX, !c.kept) << c.cliff;
        if (c.kept) {
            EXPECT_NEAR(s.distanceFromCliff, c.cliff - 1.0f, 1e-2f);
        }
    }
}

TEST(MotionWall, CliffAheadWithItsDepthAndClearPath) {
    PassRig rig;
    rig.world.place(0, cliffAndWall(200, 0));
    measureAtFeet(rig);
    const MotionStateInfo& s = rig.st();
    EXPECT_EQ(s.findCliff, 1);
    EXPECT_EQ(s.findPureCliff, 1);
    EXPECT_TRUE(s.lastGeoStatus & MOTGEOSTAT_BEFORE_THE_CLIFF);
    EXPECT_NEAR(s.distanceFromCliff, 199.0f, 1e-2f);
    EXPECT_NEAR(s.heightOfCliff, 300.0f, 1e-2f);
    EXPECT_EQ(rig.geo().currentColInfo.cliffEdgeID, -1);
    EXPECT_NE(rig.geo().currentColInfo.cliff.col, nullptr);
    EXPECT_EQ(s.findWall, 0);
}

TEST(MotionWall, TheBoysCliffRayStartsTwentyBehind) {
    // Whatever his facing, the boy's distance is that from his feet; the ray itself ran from
    // 20 behind them.
    for (bool boy : {false, true})
        for (float deg : {0.0f, 40.0f}) {
            PassRig rig;
            rig.world.place(0, cliffAndWall(200, 0));
            if (boy) rig.boy = &rig.fig.gobj;
            const float a = deg * 3.14159265f / 180.0f;
            rig.place(0, -60, 0, std::sin(a), std::cos(a));
            rig.geo().regularHeight = 60.0f;
            clearCollisionStatus();
            checkCliffAndWallStateOfLastPlane();
            EXPECT_EQ(rig.st().findPureCliff, 1) << boy << " " << deg;
            EXPECT_NEAR(rig.st().distanceFromCliff, 199.0f, 0.1f) << boy << " " << deg;
        }
}

// The later edition's second cliff test: the boy also looks from his last root position along
// his horizontal movement when it is longer than 0.01, for an edge (here at z 200) that the ray
// straight ahead misses; the distance still counts from his feet (negative once crossed).
TEST(MotionWall, TheBoysSecondCliffTestFollowsHisMovement) {
    struct Case {
        const char* what;
        bool boy;
        float fx, fz, lastZ, z;
        bool found; // in the later edition
        float distance;
    };
    const Case cases[] = {
        {"crossed between the passes", true, 0, 1, 190, 230, true, 199 - 190 - 40},
        {"stepped sideways toward it", true, 1, 0, 160, 160.02f, true, 199 - 160.02f},
        {"0.01 is no movement", true, 1, 0, 160, 160.01f, false, 0},
        {"only the boy", false, 0, 1, 190, 230, false, 0},
        {"walking at it: both runs agree", true, 0, 1, 150, 155, true, 199 - 155},
    };
    for (const Case& c : cases) {
        PassRig rig;
        rig.world.place(0, cliffAndWall(200, 0));
        if (c.boy) rig.boy = &rig.fig.gobj;
        rig.place(0, -60, c.z, c.fx, c.fz);
        rig.geo().lastRootPos[2] = c.lastZ;
        rig.geo().regularHeight = 60.0f;
        motionSetPlane(rig.geo().lastPlane, 0.0f, -1.0f, 0.0f, 0.0f);
        clearCollisionStatus();
        checkCliffAndWallStateOfLastPlane();
        const MotionStateInfo& s = rig.st();
        const bool ahead = c.fz > 0.0f && c.z < 200.0f; // the first run sees it
        const bool found = ahead || (kLater && c.found);
        EXPECT_EQ(s.findPureCliff, found ? 1 : 0) << c.what;
        EXPECT_EQ(s.findCliff, found ? 1 : 0) << c.what;
        EXPECT_EQ(bool(s.lastGeoStatus & MOTGEOSTAT_BEFORE_THE_CLIFF), found) << c.what;
        if (found) {
            EXPECT_NEAR(s.distanceFromCliff, c.distance, 0.05f) << c.what;
            EXPECT_NEAR(s.heightOfCliff, 300.0f, 1e-2f) << c.what;
        } else {
            EXPECT_EQ(s.distanceFromCliff, FLT_MAX) << c.what;
        }
        // The measuring frame is the feet's again for the tests after.
        EXPECT_NEAR(motionMeasureMatrix[3][2], c.z, 1e-3f) << c.what;
    }
}

TEST(MotionWall, ContinuingFloorIsNoCliff) {
    PassRig rig;
    ClRoom r;
    clAddFlat(r, -500, -500, 500, 1500, 0);
    r.walls.push_back({-500, 200, 500, 200, 0, 300, 0}); // a face with the floor running on behind it
    rig.world.place(0, r);
    measureAtFeet(rig);
    EXPECT_EQ(rig.st().findPureCliff, 0);
    EXPECT_EQ(rig.st().findCliff, 0);
    EXPECT_EQ(rig.st().distanceFromCliff, FLT_MAX);
}

TEST(MotionWall, FlagTwoAlternatesCliffAndWall) {
    for (int counter : {0, 1}) {
        PassRig rig;
        rig.world.place(0, cliffAndWall(160, 150));
        rig.st().colInfoCalcFlag = 2;
        rig.st().colInfoCalcCounter = counter;
        measureAtFeet(rig);
        EXPECT_EQ(rig.st().findPureCliff, counter == 0 ? 1 : 0) << counter;
        EXPECT_EQ(rig.st().findWall, counter == 1 ? 1 : 0) << counter;
    }
}

TEST(MotionWall, WallHeightsAndTopSurface) {
    PassRig rig;
    ClRoom r;
    clAddFlat(r, -500, -500, 500, 500, 0);
    clAddFlat(r, -500, 100, 500, 300, -80);
    clAddBox(r, -500, 100, 500, 300, -80, 0, false);
    rig.world.place(0, r);
    measureAtFeet(rig);
    const MotionStateInfo& s = rig.st();
    EXPECT_EQ(s.findWall, 1);
    EXPECT_NEAR(s.distanceFromWall, 99.0f, 1e-2f);
    EXPECT_NEAR(s.heightOfWall, -80.0f, 1e-2f);
    EXPECT_NEAR(s.heightOfWallCollision, -80.0f, 1e-2f);
    EXPECT_NE(rig.geo().wallUpperFieldCollision, nullptr);
    EXPECT_NEAR(motionPlaneHeight(rig.geo().wallUpperFieldPlane, rig.geo().rootPos), -80.0f, 1e-3f);
    EXPECT_NEAR(s.verticalOrientToWall[2], 1.0f, 1e-4f);
}

TEST(MotionWall, LandingPutsTheRootOnTheFloor) {
    PassRig rig;
    rig.world.place(0, clRoomFlat());
    rig.place(0, -50, 0);
    rig.geo().regularHeight = 60.0f;
    rig.geo().lastNodeGlobalPos[1] = -200.0f;
    const float v[4] = {3, 4, 0, 0};
    std::memcpy(rig.geo().rootVec, v, sizeof v);
    ClipInfo ci;
    GetLowerPlaneCollision(&ci, rig.geo().rootPos);
    landingFieldAction(&ci);
    EXPECT_NEAR(rig.geo().rootPos[1], -60.0f, 1e-4f);
    EXPECT_NEAR(rig.st().heightOfFallDown, 200.0f, 1e-3f);
    EXPECT_NEAR(rig.geo().lastRootPos[0], -3.0f, 1e-4f) << "the landing keeps its momentum";
    EXPECT_TRUE(rig.st().lastGeoStatus & MOTGEOSTAT_LANDING);
}

} // namespace
