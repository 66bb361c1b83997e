// The jump, fall and flight actions and the ladder and edge measurements: a standing jump is not
// turned toward a chain and with two chains in range the last found decides, a fall's start by its
// cause, a flying enemy with no one to follow heads for the origin and its climb by what lies
// between, the ladder's hand and foot rules and the fall off it beside the girl, and the edge's
// fall at a high upper wall.
#include "tests/actor/actor_fixture.hpp"
#include "tests/actor/air_fixture.hpp"

#include <cmath>

namespace {

using namespace acttest;
using namespace airtest;

TEST(JumpToChain, AStandingJumpKeepsItsFacingAndTheLastChainFoundDecides) {
    struct Case {
        int before;
        uint32_t key;
        float stick;
        bool turns;
    };
    for (const Case c : {Case{ACTMODE_STAND, uint32_t(INTR_MOT_JUMP), 0.0f, false},
                         Case{ACTMODE_STAND, uint32_t(INTR_MOT_JUMP), 0.5f, true},
                         Case{ACTMODE_RUN, uint32_t(INTR_MOT_JUMP_SP_FRONT), 0.0f, true},
                         Case{ACTMODE_HANG, uint32_t(INTR_MOT_JUMP), 0.5f, false}}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            // Two chains ahead, 20 to the left and 20 to the right; the second made is found last.
            poolChain(20, -300, 300);
            poolChain(-20, -300, 300);
            Actor a(ACTMODE_JUMP, OBJKIND_BOY, 0, -60, 0);
            a.w->mode_history[0] = c.before;
            a.w->last_intr = c.key;
            a.w->Stick.d = c.stick;
            actChangeActMain(a.gop, actCommonJump, &a.w->goppMain);
            EXPECT_EQ(mailCount(a.gop, uint32_t(INTR_MOT_JUMP)), 1);
            // Toward the -x chain (heading below 0) by s x 20 / 300 at 60 a second.
            const int h = a.heading();
            if (c.turns) {
                EXPECT_LT(h, 0) << c.before;
                EXPECT_GE(h, -3) << c.before;
            } else {
                EXPECT_EQ(h, 0) << c.before;
            }
            iosOmMain();
            EXPECT_EQ(mailCount(a.gop, uint32_t(INTR_MOT_JUMP)), 2) << "asks for the jump every frame";
            EXPECT_EQ(a.heading(), h) << "the turn runs once";
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(JumpToChain, OnlyChainsAheadInReachAndHeightCount) {
    struct Case {
        float cx, cy, cz;
        bool found;
    };
    // The chain's root above the actor at most its length (250) plus 200; ahead 0 to 1000; sideways
    // within its reach (70).
    for (const Case c : {Case{0, -300, 300, true}, Case{0, -300, -10, false}, Case{0, -300, 1001, false},
                         Case{69, -300, 300, true}, Case{71, -300, 300, false}, Case{0, -509, 300, true},
                         Case{0, -511, 300, false}, Case{0, -50, 300, false}}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            GObj* chain = poolChain(c.cx, c.cy, c.cz);
            Actor a(ACTMODE_JUMP, OBJKIND_BOY, 0, -60, 0);
            EXPECT_EQ(correctJumpOrientByChain(a.gop), c.found ? chain : nullptr)
                << c.cx << " " << c.cy << " " << c.cz;
            chain->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Fall, TheStartByItsCause) {
    struct Case {
        uint32_t key;
        int before;
        float vx, vy;
        bool noHang;
    };
    // The boy faces +z moving (3, -4, 2); pushed off a ladder he moves back 5 and down 3.
    for (const Case c : {Case{uint32_t(INTR_MOT_ERRORFALL_IN_LADDER), ACTMODE_LADDER, 0.0f, 3.0f, true},
                         Case{IOS_OM_MAIL_FALLDOWN_AT_WALL, ACTMODE_WALK, 0.0f, 0.0f, true},
                         Case{uint32_t(INTR_MOT_ROPEFALL), ACTMODE_ROPE, 0.0f, 0.0f, false},
                         Case{uint32_t(INTR_MOT_FALLOFF), ACTMODE_HANG, 0.0f, 0.0f, false},
                         Case{IOS_OM_MAIL_FALLDOWN, ACTMODE_WALK, 3.0f, -4.0f, false}}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            Actor a(ACTMODE_FALL, OBJKIND_BOY);
            float* v = a.fig.d.animation.geoInfo.rootVec;
            v[0] = 3.0f, v[1] = -4.0f, v[2] = 2.0f;
            a.fig.d.animation.stateInfo.attributeOfField = 0x100000;
            a.w->last_intr = c.key;
            a.w->mode_history[0] = c.before;
            actChangeActMain(a.gop, actCommonFall, &a.w->goppMain);
            EXPECT_EQ(a.fig.d.animation.stateInfo.attributeOfField, 0u);
            EXPECT_FLOAT_EQ(v[0], c.vx) << c.key;
            EXPECT_FLOAT_EQ(v[1], c.vy) << c.key;
            if (c.key == uint32_t(INTR_MOT_ERRORFALL_IN_LADDER)) {
                EXPECT_FLOAT_EQ(v[2], -5.0f);
            }
            EXPECT_EQ(a.w->unable_hang_f, c.noHang ? 1u : 0u) << c.key;
            EXPECT_EQ(mailCount(a.gop, uint32_t(INTR_MOT_FALL)), 1);
            // Kept the first sixth of a second, then no longer renewed.
            for (int f = 1; f <= sysFrameRate() / 6 + 2; f++) {
                a.w->unable_hang_f = 0;
                a.w->mode_timer = f;
                v[0] = 1.0f;
                iosOmMain();
                const bool early = f <= sysFrameRate() / 6;
                EXPECT_EQ(a.w->unable_hang_f, c.noHang && early ? 1u : 0u) << f;
                const bool still = c.key == IOS_OM_MAIL_FALLDOWN_AT_WALL || c.before == ACTMODE_HANG;
                EXPECT_FLOAT_EQ(v[0], still && early ? 0.0f : 1.0f) << f;
            }
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Fly, WithNoOneToFollowItHeadsForTheOrigin) {
    const int rc = isystest::runMain([] {
        setUpMath();
        boyGObj = girlGObj = nullptr;
        Actor a(ACTMODE_FLY, OBJKIND_ENEMY1, 300, -200, 0);
        a.fig.d.animation.stateInfo.motionKind = 0;
        actChangeActMain(a.gop, actCommonFly, &a.w->goppMain);
        EXPECT_EQ(a.w->after_force_func, actAfterFly);
        for (int f = 0; f < 60; f++) iosOmMain();
        // Facing -x, toward the origin.
        EXPECT_NEAR(a.heading(), -90, 2);
        actAfterFly(a.gop);
        EXPECT_EQ(a.w->ebrain_reswitch_f, 1u);
    });
    EXPECT_EQ(rc, 0);
}

TEST(Fly, TheClimbByWhatLiesBetween) {
    coltest::World world;
    ClRoom room;
    room.walls.push_back({-500, 500, 500, 500, -400, 0, 0}); // at z 500 facing +z
    clAddFlat(room, -3000, 1000, 3000, 3000, 0);
    world.place(0, room);
    struct Case {
        float from[3], to[3], c;
    };
    // A wall between: -1; the floor between: 0, or 1 within 200 horizontally with the target
    // lower; nothing: (dy - half the horizontal length) / 200 within -1 .. 1.
    for (const Case c :
         {Case{{0, -100, 900}, {0, -100, 100}, -1.0f}, Case{{0, -100, 2000}, {0, 50, 2000 - 150}, 1.0f},
          Case{{0, -100, 2500}, {0, 50, 2000}, 0.0f},
          Case{{0, -300, 0}, {0, -100, 200}, (200.0f - 100.0f) * 0.005f},
          Case{{0, -300, 0}, {0, -1000, 0}, -1.0f}}) {
        const float a[4] = {c.from[0], c.from[1], c.from[2], 1.0f}, b[4] = {c.to[0], c.to[1], c.to[2], 1.0f};
        EXPECT_FLOAT_EQ(flyClimb(nullptr, a, b), c.c) << c.from[2] << " " << c.to[2];
    }
}

TEST(Ladder, HandsAndFeetCountOnlyNearTheWallsPlanes) {
    struct Case {
        LadderDistances d;
        int climbable, getoffable, upable, stop;
    };
    // u22 u6 f52 f48 p22 p6 q52 q48
    for (const Case c :
         {Case{{9, 20, -20, -20, 20, 20, 0, 0}, 1, 0, 1, 0}, Case{{9, 9, -20, -20, 20, 20, 0, 0}, 2, 0, 1, 0},
          Case{{20, 9, -20, -20, 20, 20, 0, 0}, 2, 0, 1, 0}, Case{{9, 9, -20, -20, 39, 60, 0, 0}, 0, 0, 0, 0},
          Case{{9, 9, -20, -20, 45, 45, 0, 0}, 0, 0, 1, 0}, Case{{50, 50, -9, -20, 50, 50, 0, 0}, 0, 1, 1, 0},
          Case{{50, 50, -9, -9, 50, 50, 0, 0}, 0, 2, 1, 0}, Case{{50, 50, -9, -9, 50, 50, 31, 0}, 0, 0, 1, 1},
          Case{{50, 50, -9, -9, 50, 50, 30, 30}, 0, 0, 1, 0}}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            Actor a(ACTMODE_LADDER, OBJKIND_BOY);
            ASSERT_NE(a.w->character_extinfo, nullptr);
            for (const int motmode : {1, -1}) {
                a.w->motmode = uint32_t(motmode);
                a.gop->mq.current_count = 0;
                LadderMeasure(a.gop, c.d);
                const auto& l = a.w->character_extinfo->ladder;
                EXPECT_EQ(l.climbable_f, c.climbable) << c.d.u22 << " " << c.d.p22;
                EXPECT_EQ(l.getoffable_f, c.getoffable) << c.d.f52 << " " << c.d.q52;
                EXPECT_EQ(l.upable_f, uint32_t(c.upable));
                EXPECT_EQ(l.stop_f, uint32_t(c.stop));
                EXPECT_EQ(mailCount(a.gop, uint32_t(INTR_MOT_LADDER_TO_BELLOW)),
                          c.stop && motmode == -1 ? 1 : 0);
            }
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Ladder, TheBoyFallsOffBesideTheGirlOnItWithin60EveryFrame) {
    struct Case {
        float girlZ;
        int girlMode;
        bool falls;
    };
    for (const Case c :
         {Case{59, ACTMODE_LADDER, true}, Case{61, ACTMODE_LADDER, false}, Case{30, ACTMODE_STAND, false}}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            Actor boy(ACTMODE_LADDER, OBJKIND_BOY, 0, -100, 0, 'b');
            Actor girl(c.girlMode, OBJKIND_GIRL, 0, -100, c.girlZ, 'g');
            boyGObj = boy.gop, girlGObj = girl.gop;
            // The measurement of every frame of the climb, its distances within the ladder.
            const LadderDistances d = {50, 50, -20, -20, 50, 50, 0, 0};
            for (int f = 0; f < 5; f++) {
                boy.gop->mq.current_count = 0;
                LadderMeasure(boy.gop, d);
                EXPECT_EQ(mailCount(boy.gop, uint32_t(INTR_MOT_ERRORFALL_IN_LADDER)), c.falls ? 1 : 0)
                    << c.girlZ << " frame " << f;
            }
            boyGObj = girlGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(Edge, AnUpperWallHigherThan250DropsTheActorAtTheWall) {
    for (const float h : {-251.0f, -250.0f, -100.0f}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            Actor a(ACTMODE_EDGE, OBJKIND_BOY);
            a.fig.d.animation.stateInfo.heightOfUpperWall = h;
            actChangeActMain(a.gop, actCommonEdge, &a.w->goppMain);
            for (int f = 0; f < 3; f++) iosOmMain();
            EXPECT_EQ(mailCount(a.gop, uint32_t(INTR_MOT_LOOP)), 4);
            EXPECT_EQ(mailCount(a.gop, IOS_OM_MAIL_FALLDOWN_AT_WALL), h < -250.0f ? 4 : 0) << h;
        });
        EXPECT_EQ(rc, 0);
    }
}

} // namespace
