// Wall, cliff and hang modes, and the climb and rope modes: holding a ledge and the ways the
// hold is lost, facing between side walls, the step solution on a cliff, the 50-unit snap of
// the climb, the rope hand and the wall fitting with a wall along the root's x axis.
#include "src/isys/isys_om.hpp"
#include "src/motion/motion_vec_local.hpp"
#include "tests/motion/motion_wall_fixture.hpp"

#include <cmath>
#include <string>

namespace {

// A ledge: a wall facing -z at z = 0 from x0 to x1, top at `top`, bottom 0, the ledge's top
// floor behind it.
void addLedge(ClRoom& r, float x0, float x1, float top) {
    r.walls.push_back({x1, 0, x0, 0, top, 0, 0});
    clAddFlat(r, x0, 0, x1, 200, top);
}

// The hanging motion's root: the hips 60 below the hands, 20 in front of the wall face.
constexpr float kHangRoot[4] = {0.0f, 60.0f, -20.0f, 1.0f};

CollisionInfo wallAt(float x, float y) {
    ClipInfo c = coltest::ray(x, y, -100, x, y, 100, 0.0f);
    motionClipWall(&c, CLIPMODE_W);
    return CollisionInfo{c.wallObj, c.wcl};
}

// Hangs at x on the wall under (heldX): a first pass takes the held wall, a second continues.
struct Hang : PassRig {
    std::vector<CollisionHead*> heads;
    // The room, or a collision file as it stands.
    Hang(const ClRoom& room, float heldX, const std::string& file = "") {
        world.place(0, room);
        if (!file.empty()) {
            CollisionHead* head = coltest::parse(file);
            EXPECT_NE(head, nullptr);
            heads.push_back(head);
            world.dobj(0).collisionHead = head;
            MakeCollisionDependGObjList();
        }
        geo().currentColInfo.wall = wallAt(heldX, -120);
        place(heldX, -90, -20);
        load(kHangRoot);
        st().differentRootUpdateMode = 1;
        rootUpdateHang(10, 0, 0);
    }
    ~Hang() {
        for (CollisionHead* h : heads) std::free(h);
    }
    std::string pass(float x) {
        geo().rootPos[0] = geo().lastRootPos[0] = x;
        load(kHangRoot);
        testing::internal::CaptureStdout();
        rootUpdateHang(10, 0, 0);
        return testing::internal::GetCapturedStdout();
    }
    bool fell() const { return mails(IOS_OM_MAIL_FALLDOWN_AT_WALL) > 0; }
};

TEST(MotionHang, HoldsTheLedgeAndFallsPastItsEnd) {
    ClRoom r;
    addLedge(r, -200, 200, -150);
    Hang h(r, 0);
    EXPECT_FALSE(h.fell());
    EXPECT_NEAR(h.geo().rootPos[1], -90.0f, 1e-3f);
    EXPECT_NEAR(h.geo().rootPos[2], -20.0f, 1e-3f);
    EXPECT_EQ(h.pass(100), "");
    EXPECT_FALSE(h.fell());
    EXPECT_NEAR(h.st().orient[2], 1.0f, 1e-3f) << "faces the wall";
    EXPECT_EQ(h.pass(300), "壁がなくて落下\n");
    EXPECT_EQ(h.mails(IOS_OM_MAIL_FALLDOWN_AT_WALL), 1);
}

TEST(MotionHang, AStepOfThirtyHoldsThirtyOneFalls) {
    for (const auto& [rise, falls] : {std::pair{30.0f, false}, std::pair{31.0f, true}}) {
        ClRoom r;
        addLedge(r, -200, 0, -150);
        addLedge(r, 0, 200, -150 - rise);
        Hang h(r, -100);
        const std::string out = h.pass(100);
        EXPECT_EQ(h.fell(), falls) << rise;
        if (falls) {
            EXPECT_EQ(out.rfind("壁のつかまり先がなくて落下 (段差:", 0), 0u) << out;
        }
    }
}

TEST(MotionHang, ASteepLedgeTopFalls) {
    struct Case {
        float ny;
        const char* out; // null: holds
    };
    // At -0.05 no upper edge qualifies as a ledge: the hold is lost as without a wall.
    for (const Case c :
         {Case{-0.2f, "壁の角度が急なので落下\n"}, Case{-0.3f, nullptr}, Case{-0.05f, "壁がなくて落下\n"}}) {
        const float ny = c.ny;
        const bool falls = c.out != nullptr;
        // A level ledge to take hold of, then a narrow one whose upper edge rises along the wall
        // so that its plane's normal has y = ny.
        ClRoom r;
        addLedge(r, -200, -20, -150);
        r.walls.push_back({10, 0, -10, 0, -150, 0, 0});
        ClImage img = clBuild(r);
        const float rise = 20.0f * std::sqrt(1.0f - ny * ny) / -ny;
        img.walls[1].v[0][1] -= rise;
        Hang h(ClRoom{}, -100, clWriteImage(img));
        ASSERT_FALSE(h.fell());
        const std::string out = h.pass(0);
        EXPECT_EQ(h.fell(), falls) << ny << " " << out;
        if (falls) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(MotionHang, BothSidesBlockedFacesAlongTheirStops) {
    ClRoom r;
    addLedge(r, -20, 28, -150);
    r.walls.push_back({-20, 0, -20, -100, -150, 0, 0}); // left, facing +x
    r.walls.push_back({28, -100, 28, 0, -150, 0, 0});   // right, facing -x
    Hang h(r, 0);
    h.pass(0);
    EXPECT_FALSE(h.fell());
    // The stops lie 1 in front of each side wall on the side rays: (-19, -26.7) and (27, -13.3).
    EXPECT_NEAR(h.st().orient[0], -0.278f, 0.03f);
    EXPECT_NEAR(h.st().orient[2], 0.960f, 0.03f);
    EXPECT_EQ(h.st().orient[1], 0.0f);
}

TEST(MotionHang, FeetNearAFloorDrop) {
    struct Case {
        float floorY;
        uint32_t attrib;
        bool drops;
    };
    for (const Case c : {Case{-50, 0, true}, Case{-30, 0, false}, Case{-50, 0x800000, false}}) {
        ClRoom r;
        addLedge(r, -200, 200, -150);
        clAddFlat(r, -200, -200, 200, 0, c.floorY, c.attrib);
        Hang h(r, 0);
        h.pass(0);
        EXPECT_EQ(h.fell(), c.drops) << c.floorY << " " << c.attrib;
    }
}

TEST(MotionHang, LowerCliffSolutionHoldsTheCliffFacingAway) {
    PassRig rig;
    ClRoom r;
    clAddFlat(r, -500, -500, 500, 200, 0);
    clAddFlat(r, -500, 200, 500, 800, 300);
    r.walls.push_back({-500, 200, 500, 200, 0, 300, 0}); // the cliff face, facing +z
    rig.world.place(0, r);
    ClipInfo c = coltest::ray(0, 100, 400, 0, 100, 100, 0.0f);
    motionClipWall(&c, CLIPMODE_W);
    const CollisionInfo cliff{c.wallObj, c.wcl};
    ASSERT_NE(cliff.col, nullptr);
    rig.geo().currentColInfo.cliff = cliff;
    rig.place(30, 240, 230, 0, -1);
    const float motRoot[4] = {0, -60, 20, 1};
    rig.load(motRoot);
    const ObjectPointer parent = rootUpdateStepSolution(13);
    EXPECT_EQ(parent.gObj, cliff.obj.gObj);
    EXPECT_EQ(rig.geo().currentColInfo.wall.col, cliff.col);
    EXPECT_NEAR(rig.st().orient[2], 1.0f, 1e-4f) << "faces away from the face";
    EXPECT_NEAR(rig.geo().rootPos[2], 220.0f, 1e-3f) << "20 out from the face";
    EXPECT_NEAR(rig.geo().rootPos[1], 240.0f, 1e-3f) << "on the lower edge, the motion's height up";
}

// The upper-wall ray, 40 above the feet point (the root less the motion's height) and 300
// ahead, answers the hit the upper-wall test records.
TEST(MotionHang, UpperWallRayAnswersTheUpperWallTest) {
    struct Case {
        float rootY, motRootY, top, z;
        bool hit;
    };
    for (const Case c :
         {Case{-60, 0, -150, 120, true}, Case{-60, 0, -90, 120, false}, Case{-60, 0, -150, 320, false},
          Case{0, 60, -150, 250, true}, Case{0, 0, -50, 120, true}, Case{0, 60, -50, 120, false}}) {
        PassRig rig;
        ClRoom r;
        r.walls.push_back({200, c.z, -200, c.z, c.top, 0, 0}); // faces -z
        rig.world.place(0, r);
        rig.place(0, c.rootY, 0);
        const float motRoot[4] = {0, c.motRootY, 0, 1};
        rig.load(motRoot);
        ClipInfo ci;
        EXPECT_EQ(checkWallUpperWallRay(&ci), c.hit ? 1 : 0) << c.top << " " << c.z;
        EXPECT_NEAR(ci.src[1], c.rootY - c.motRootY - 40.0f, 1e-4f);
        checkWallUpperWall();
        const MotionStateInfo& s = rig.st();
        EXPECT_EQ(s.findUpperWall, c.hit ? 1 : 0) << c.top << " " << c.z;
        EXPECT_EQ(bool(s.lastGeoStatus & MOTGEOSTAT_EXIST_UPPERWALL), c.hit);
        if (c.hit) {
            EXPECT_NEAR(s.distanceFromUpperWall, c.z - 1.0f, 1e-2f) << "rays stop 1 short of a wall";
            EXPECT_EQ(s.distanceFromUpperWall, _DistGV(ci.clip, ci.src));
        }
    }
}

TEST(MotionHang, ClimbSnapsToTheFiftyGrid) {
    for (const auto& [y, step] : {std::pair{26.0f, 24.0f}, std::pair{25.0f, -25.0f}, std::pair{0.0f, 0.0f},
                                  std::pair{-24.0f, -26.0f + 50.0f}, std::pair{176.0f, 24.0f}})
        EXPECT_FLOAT_EQ(motionAlign50Step(y), step) << y;
}

TEST(MotionHang, RopeHandGoesOnTheHoldPoint) {
    for (const auto& [flag, moved] : {std::pair{1, 30.0f}, std::pair{-1, 10.0f}, std::pair{0, 0.0f}}) {
        PassRig rig({0, SKELFOCUS_jnt_temig});
        rig.place(0, -100, 0);
        rig.nodePoss[1][0] = 10.0f, rig.nodePoss[1][1] = -40.0f;
        // The hand sits at (10, -140, 0); the hold point 30 further along x.
        const float hold[4] = {40.0f, -140.0f, 0.0f, 1.0f};
        std::memcpy(rig.geo().ropeHoldPos, hold, sizeof hold);
        rig.geo().ropeCalcGeoFlag = flag;
        rootUpdateY_Rope(-1);
        EXPECT_NEAR(rig.geo().rootPos[0], moved, 1e-4f) << flag;
        EXPECT_NEAR(rig.geo().rootPos[1], -100.0f, 1e-4f) << flag;
        EXPECT_EQ(rig.geo().keepAway, 5.0f) << "restored after the wall test";
    }
}

TEST(MotionHang, WallFittingWithAWallAlongXTurnsNothing) {
    PassRig rig;
    ClRoom r;
    r.walls.push_back({0, 500, 0, -500, -400, 0, 0}); // faces +x: along the root's x axis
    rig.world.place(0, r);
    rig.place(-50, -60, 0);
    ClipInfo c = coltest::ray(50, -100, 0, -50, -100, 0, 0.0f);
    motionClipWall(&c, CLIPMODE_W);
    rig.geo().currentColInfo.wall = CollisionInfo{c.wallObj, c.wcl};
    ASSERT_NE(c.wcl, nullptr);
    float before[4];
    std::memcpy(before, rig.geo().rootQ, sizeof before);
    calcWallFittingGeometry();
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(rig.geo().rootQ[i], before[i]);
        EXPECT_FALSE(std::isnan(rig.geo().rootOffset[i]));
    }
    // A wall the figure faces pitches the root.
    rig.place(0, -60, -50);
    ClipInfo f = coltest::ray(0, -100, -100, 0, -100, 100, 0.0f);
    ClRoom front;
    front.walls.push_back({100, 0, -100, 0, -400, 0, 0});
    rig.world.place(1, front);
    motionClipWall(&f, CLIPMODE_W);
    ASSERT_NE(f.wcl, nullptr);
    rig.geo().currentColInfo.wall = CollisionInfo{f.wallObj, f.wcl};
    calcWallFittingGeometry();
    EXPECT_EQ(rig.geo().rootHeightOffset, 0.0f);
}

} // namespace
