// Foot planting and floor following: the act-node choice, slip, the wave-force push, the walk
// off an edge, and the root height and foot corrections from the floor under the toes.
#include "tests/motion/motion_wall_fixture.hpp"

#include <cmath>

namespace {

// Nodes: 0 hips, 1 left toe (47), 2 left toe tip (48), 3 right toe (51), 4 right toe tip (52).
std::vector<int> legs() {
    return {0, SKELFOCUS_jnt_toehdr, SKELFOCUS_jnt_tumahdr, SKELFOCUS_jnt_toemig, SKELFOCUS_jnt_tumamig};
}

TEST(MotionFoot, ActNodeByContactValue) {
    struct Case {
        int left, right, leftTip, rightTip; // contact values c
        int node;
    };
    for (const Case c : {Case{10, 10, 255, 255, 3}, // equal: the right toe, first in the list
                         Case{10, 9, 255, 255, 3}, Case{9, 10, 255, 255, 1}, Case{255, 255, 249, 255, 2},
                         Case{255, 255, 250, 250, -1}, Case{249, 249, 249, 249, 3}}) {
        PassRig rig(legs());
        rig.pose[1].c = c.left, rig.pose[3].c = c.right, rig.pose[2].c = c.leftTip,
        rig.pose[4].c = c.rightTip;
        EXPECT_EQ(findActPoint(fixNodeCheckListForXZMove), c.node)
            << c.left << " " << c.right << " " << c.leftTip << " " << c.rightTip;
    }
    PassRig rig(legs());
    rig.pose[1].c = 0;
    rig.geo().ignoreActNode = 1;
    EXPECT_EQ(findActPoint(fixNodeCheckListForXZMove), -1);
}

// The climb's list: hand joints count while their hand has no inverse-kinematics mode.
TEST(MotionFoot, HandsHeldByTheirTargetsAreNoActNode) {
    const std::vector<int> body = {0,
                                   SKELFOCUS_jnt_toehdr,
                                   SKELFOCUS_jnt_tehdr,
                                   SKELFOCUS_jnt_sasihdr,
                                   SKELFOCUS_jnt_temig,
                                   SKELFOCUS_jnt_sasimig};
    struct Case {
        int left, right; // hand modes
        int node;
    };
    for (const Case c : {Case{0, 0, 4}, Case{1, 0, 4}, Case{0, 1, 2}, Case{1, 1, 1}}) {
        PassRig rig(body);
        rig.pose[1].c = 100;                // the toe: a weak contact
        rig.pose[2].c = rig.pose[3].c = 20; // left hand joints
        rig.pose[4].c = rig.pose[5].c = 10; // right hand joints: the strongest
        rig.geo().leftHandIKInfo.mode = c.left;
        rig.geo().rightHandIKInfo.mode = c.right;
        EXPECT_EQ(findActPoint(fixNodeCheckListForYMove), c.node) << c.left << " " << c.right;
    }
}

TEST(MotionFoot, SlipFrictionTheLastBitWins) {
    EXPECT_EQ(slipFriction(0), 0.0f);
    EXPECT_EQ(slipFriction(0x100000), 0.5f);
    EXPECT_EQ(slipFriction(0x200000), 0.7f);
    EXPECT_EQ(slipFriction(0x400000), 0.8f);
    EXPECT_EQ(slipFriction(0x900000), 0.95f);
    EXPECT_EQ(slipFriction(0x300000), 0.7f);
}

TEST(MotionFoot, WaveForcePushShrinksWithDistance) {
    const float n[4] = {0.6f, 0.0f, 0.8f, 0.0f};
    for (const auto& [d, k] : {std::pair{50.0f, 1.0f}, std::pair{0.001f, 2.0f}, std::pair{150.0f, 0.5f}}) {
        float p[4] = {0, 0, 0, 1};
        EXPECT_TRUE(waveForceStep(p, n, d));
        EXPECT_NEAR(p[0], 0.6f * k, 1e-3f) << d;
        EXPECT_NEAR(p[2], 0.8f * k, 1e-3f) << d;
    }
    float p[4] = {0, 0, 0, 1};
    EXPECT_FALSE(waveForceStep(p, n, 0.0f));
    EXPECT_EQ(p[0], 0.0f);
}

// A pass of mode 1 on node `act` with the right toe planted; the left toe at -15, the right at 15.
void plantedPass(PassRig& rig, int act) {
    rig.nodePoss[1][0] = rig.nodePoss[2][0] = -15.0f;
    rig.nodePoss[3][0] = rig.nodePoss[4][0] = 15.0f;
    for (int n = 1; n <= 4; n++) rig.nodePoss[n][1] = 60.0f;
    rig.geo().regularHeight = 60.0f;
    const float motRoot[4] = {0, -60, 0, 1};
    rig.load(motRoot);
    rootUpdateXZ(1, act);
}

TEST(MotionFoot, PlantedFootMovesTheRootByItsDeltaOnly) {
    PassRig rig(legs());
    rig.world.place(0, clRoomFlat());
    rig.place(0, -60, 0);
    plantedPass(rig, 3);
    ASSERT_EQ(rig.geo().lastNodeID, 3);
    // The node moved back by (3, 5, 4) in the pose: the root moves (3, 0, 4) so it stays put.
    rig.nodePoss[3][0] -= 3.0f, rig.nodePoss[3][1] -= 5.0f, rig.nodePoss[3][2] -= 4.0f;
    const float motRoot[4] = {0, -60, 0, 1};
    rig.load(motRoot);
    rig.geo().rootVec[0] = rig.geo().rootVec[1] = rig.geo().rootVec[2] = 0.0f;
    rootUpdateXZ(1, 3);
    EXPECT_NEAR(rig.geo().rootPos[0], 3.0f, 1e-4f);
    EXPECT_NEAR(rig.geo().rootPos[2], 4.0f, 1e-4f);
    EXPECT_NEAR(rig.geo().rootPos[1], -60.0f, 1e-3f) << "the height comes from the floor";
    EXPECT_NEAR(rig.geo().lastNodeGlobalPos[0], 18.0f - 3.0f, 1e-4f);
}

TEST(MotionFoot, StandingOnASlipSlopeSettlesAtThePull) {
    PassRig rig(legs());
    ClRoom r = clRoomSlope10();
    r.floors[0].attrib = 0x100000;
    rig.world.place(0, r);
    const float rise = -2000.0f * std::tan(10.0f * 3.14159265f / 180.0f);
    rig.place(0, -60 + rise / 2, 0);
    plantedPass(rig, 3);
    ASSERT_GT(std::fabs(rig.geo().lastPlane.v[0]), 0.1f) << "on the slope";
    rig.st().attributeOfField = 0x100000;
    // The downhill pull: the gravity step slid along the slope.
    const SimplePlane p = rig.geo().lastPlane;
    const float g = 0.5f * (60.0f / float(sysFrameRate())) * (60.0f / float(sysFrameRate()));
    const float pull[3] = {-p.v[0] * p.v[1] * g, 0, -p.v[2] * p.v[1] * g};
    ASSERT_GT(std::fabs(pull[0]), 0.01f);
    for (int i = 0; i < 60; i++) plantedPass(rig, 3);
    const float vx = rig.geo().rootVec[0];
    EXPECT_NEAR(vx, pull[0], std::fabs(pull[0]) * 0.02f);
    EXPECT_EQ(rig.st().slipType, 0x100000u);
}

TEST(MotionFoot, WalkingOffAnEdgeKeepsTheMotionsHeight) {
    PassRig rig(legs());
    rig.place(0, -60, 0);
    rig.geo().lastNodeGlobalPos[1] = -25.0f;
    rig.geo().lastNodeID = -1;
    const float motRoot[4] = {0, -55, 0, 1};
    rig.load(motRoot);
    rootUpdateXZ(1, -1);
    EXPECT_NEAR(rig.geo().rootPos[1], -80.0f, 1e-4f);
    EXPECT_EQ(rig.geo().lastNodeID, -1);
}

TEST(MotionFoot, GravityFallAndTheFallBit) {
    PassRig rig(legs());
    rig.place(0, -60, 0);
    rig.geo().gravityFallEnable = 1;
    rig.load();
    rootUpdateXZ(1, -1);
    EXPECT_GT(rig.geo().rootPos[1], -60.0f);
    // A planted foot over nothing falls.
    PassRig on(legs());
    on.place(0, -60, 0);
    plantedPass(on, 3);
    EXPECT_TRUE(on.st().lastGeoStatus & MOTGEOSTAT_FALLDOWN);
}

// setIKAndAdjustRootHeight: hips 80 above the feet, left toe tip at x -50, right at +50.
struct IkRig : PassRig {
    IkRig() : PassRig(legs(), 80.0f) {
        nodePoss[2][0] = -50.0f, nodePoss[4][0] = 50.0f;
        nodePoss[2][1] = nodePoss[4][1] = 80.0f;
        geo().regularHeight = 80.0f;
        place(0, -80, 0);
        geo().ikNode = 2;
    }
    void run() {
        const float v[4] = {0, -80, 0, 0};
        setIKAndAdjustRootHeight(v);
    }
};

TEST(MotionFoot, FootCorrectionIsClampedToHalfTheRestHeight) {
    IkRig rig;
    ClRoom r;
    clAddFlat(r, -500, -500, 30, 500, 0);
    // Under the right toe the floor rises 60 by x 50 while passing the root's height at x 0.
    r.floors.push_back({{{30, -36, -500}, {500, -600, -500}, {500, -600, 500}, {30, -36, 500}}, 0});
    rig.world.place(0, r);
    rig.run();
    EXPECT_EQ(rig.geo().calcFootIK, 1);
    EXPECT_EQ(rig.geo().leftFootDiffer, 0.0f);
    EXPECT_NEAR(rig.geo().rightFootDiffer, -40.0f, 1e-3f) << "-60 clamped to -(80 x 0.5)";
}

TEST(MotionFoot, AFloorFarFromTheLastPlaneLetsThePlaneDecide) {
    for (const auto& [planeY, rise] : {std::pair{-44.0f, 0.0f}, std::pair{-50.0f, 10.0f}}) {
        IkRig rig;
        rig.world.place(0, clRoomFlat());
        motionSetPlane(rig.geo().lastPlane, 0, -1, 0, planeY);
        rig.run();
        // The plane 50 up lifts the root by the clamp of 10; the floor 44 off holds it.
        EXPECT_NEAR(rig.geo().rootPos[1], -80.0f - rise, 1e-3f) << planeY;
    }
}

TEST(MotionFoot, ModeTwentySnapsToThePlane) {
    IkRig rig;
    rig.world.place(0, clRoomFlat());
    rig.st().rootUpdateMode = 20;
    motionSetPlane(rig.geo().lastPlane, 0, -1, 0, -30);
    rig.run();
    EXPECT_NEAR(rig.geo().rootPos[1], -110.0f, 1e-3f);
    EXPECT_EQ(rig.geo().calcFootIK, 0);
}

} // namespace
