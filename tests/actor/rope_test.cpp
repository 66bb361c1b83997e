// The actions on a hanging chain: a rope jump ignores the chain it left, the wall probe of the
// hanging body tells walls from wooden boxes, a fresh hold turns to the chain's direction while a
// switch inside the family neither holds again nor turns, leaving releases the chain, ROPETURN turns
// 5 degrees a frame and snaps every 18th frame once the stick rests, a rope jump after touching a
// box starts still, and the four probes of FindWall.
#include "tests/actor/actor_fixture.hpp"
#include "tests/actor/air_fixture.hpp"

#include <cmath>

namespace {

using namespace acttest;
using namespace airtest;

TEST(RopeCatch, ARopeJumpIgnoresTheChainItLeft) {
    const int rc = isystest::runMain([] {
        setUpMath();
        GObj* left = poolChain(0, -300, 0);
        GObj* other = poolChain(500, -300, 0);
        struct Case {
            int mode;
            GObj* sender;
            bool passes;
        };
        for (const Case c : {Case{ACTMODE_ROPEJUMP, left, false}, Case{ACTMODE_ROPEJUMP, other, true},
                             Case{ACTMODE_JUMP, left, true}, Case{ACTMODE_FALL, left, true}}) {
            Actor h(c.mode, OBJKIND_BOY);
            h.w->rope.before = left;
            const uint32_t m = _ACTCorrectMsg(h.gop, IOS_OM_MAIL_ROPE_HANGABLE, c.sender);
            EXPECT_EQ(m, c.passes ? uint32_t(IOS_OM_MAIL_ROPE_HANGABLE) : uint32_t(INTR_MOT_NULL))
                << c.mode << " " << (c.sender == left);
        }
    });
    EXPECT_EQ(rc, 0);
}

TEST(RopeWall, TheHangingBodysProbeTellsWallsFromWoodenBoxes) {
    coltest::World world;
    // A wall along z = 0 facing +z; the body (facing +z) hangs 10 in front of it, or far away.
    world.place(0, coltest::oneWall());
    struct Case {
        float z;
        int kind, expect;
    };
    for (const Case c :
         {Case{10, 0, 1}, Case{10, OBJKIND_WOODBOX01, 2}, Case{40, 0, 0}, Case{40, OBJKIND_WOODBOX01, 0}}) {
        world.gobj(0)->kind = c.kind;
        GObj g{};
        DObj d{};
        d.animation.stateInfo.tStart = -1;
        d.animation.geoInfo.rootPos[1] = -100.0f;
        d.animation.geoInfo.rootPos[2] = c.z;
        d.animation.geoInfo.rootPos[3] = 1.0f;
        d.animation.geoInfo.rootQ[3] = 1.0f;
        g.d.dobj = &d;
        g.kind = OBJKIND_BOY;
        EXPECT_EQ(CollisCheckInRope(&g), c.expect) << c.z << " " << c.kind;
    }
}

TEST(RopeWall, FindWallProbesFourWaysAroundThePoint) {
    coltest::World world;
    world.place(0, coltest::oneWall());
    struct Case {
        float x, z;
        int found;
    };
    // Walls are met from their front: of the four segments only the one at 135 degrees (from +z
    // toward -z, 14.1 each way along z) crosses this wall's front, so points from 14 in front to 14
    // behind it find it.
    for (const Case c : {Case{0, 14, 1}, Case{0, -5, 1}, Case{0, -14, 1}, Case{0, 15, 0}, Case{0, -15, 0},
                         Case{600, 5, 0}}) {
        const float p[4] = {c.x, -100.0f, c.z, 1.0f};
        CollisionInfo ci = InitialColInfo;
        EXPECT_EQ(FindWall(p, &ci), c.found) << c.x << " " << c.z;
        EXPECT_EQ(ci.col != nullptr, c.found == 1);
    }
}

TEST(RopeAct, AFreshHoldTurnsToTheChainAndAReentryNeitherHoldsNorTurns) {
    const int rc = isystest::runMain([] {
        setUpMath();
        // The chain's direction correction aligns headings to 0, 90, 180 or -90.
        GObj* chain = poolChain(0, -300, 0, 0.0f);
        Actor h(ACTMODE_ROPE, OBJKIND_BOY);
        h.face(30.0f);
        h.fig.d.animation.geoInfo.rootPos[1] = -120.0f; // the hand extra at -170: node 3
        h.w->rope.target = chain;
        actChangeActMain(h.gop, actCommonRope, &h.w->goppMain);
        // The turn's first frame runs at the switch, then one a frame.
        const int F = sysFrameRate() / 3;
        std::vector<int> headings = {h.heading()};
        // Held, the chain is released whatever ends the mode, also during the turn.
        EXPECT_EQ(h.w->after_func, afterCommonRope);
        for (int f = 1; f < F + 2; f++) {
            iosOmMain();
            headings.push_back(h.heading());
        }
        EXPECT_EQ(chainOf(chain)->plumb_gop, h.gop);
        EXPECT_EQ(chainOf(chain)->plumb_node_number, 3);
        EXPECT_EQ(chainOf(chain)->plumb_f, 1);
        EXPECT_EQ(chainOf(chain)->lock_f, 1);
        EXPECT_EQ(h.w->after_func, afterCommonRope);
        EXPECT_EQ(h.w->after_force_func, actAfterForceRope);
        // From 30 to 0 over F frames, a step of 30 / F degrees; the last frame sets 0.
        for (int i = 1; i < F; i++) EXPECT_NEAR(headings[size_t(i - 1)], 30 - 30 * i / F, 1) << i;
        EXPECT_EQ(headings[size_t(F - 1)], 0);
        EXPECT_EQ(headings.back(), 0);
        // Back from a touch of the wall: the hold and the facing stay.
        h.face(20.0f);
        h.fig.d.animation.geoInfo.rootPos[1] = -220.0f;
        actChangeActMain(h.gop, actCommonRope, &h.w->goppMain);
        for (int f = 0; f < F + 2; f++) iosOmMain();
        EXPECT_EQ(chainOf(chain)->plumb_node_number, 3);
        EXPECT_EQ(h.heading(), 20);
        // Leaving the family releases the chain and remembers it.
        afterCommonRope(h.gop);
        EXPECT_EQ(chainOf(chain)->plumb_f, 0);
        EXPECT_EQ(h.w->rope.before, chain);
        EXPECT_EQ(h.fig.d.animation.geoInfo.ropeCalcGeoFlag, 0);
        actAfterForceRope(h.gop);
        EXPECT_EQ(chainOf(chain)->lock_f, 0);
        chain->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

TEST(RopeTurn, FiveDegreesAFrameAndASnapEvery18thFrameOnceTheStickRests) {
    struct Case {
        GObjFunc proc;
        float stick;
        int sign;
        bool snaps;
    };
    for (const Case c : {Case{motCommonRopeTurnR, 0.0f, 1, true}, Case{motCommonRopeTurnL, 0.0f, -1, true},
                         Case{motCommonRopeTurnR, 0.5f, 1, false}}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            GObj* chain = poolChain(0, -300, 0, 0.0f);
            Actor h(ACTMODE_ROPETURN, OBJKIND_BOY);
            h.face(10.0f);
            h.w->rope.target = chain;
            h.w->Stick.d = c.stick;
            // Frame n of the turn: the first at the switch, then one a frame.
            actChangeActMain(h.gop, c.proc, &h.w->goppMot);
            for (int n = 1; n <= 36; n++) {
                if (n > 1) iosOmMain();
                const int loops = mailCount(h.gop, uint32_t(INTR_MOT_LOOP));
                if (n % 18 == 0 && c.snaps) {
                    // 10 + 90 (or 180) turned, then aligned to the chain's quarter.
                    EXPECT_LE(std::abs(RoundDegGV(h.heading() - (n == 18 ? c.sign * 90 : 180))), 1) << n;
                    EXPECT_EQ(loops, 1) << n;
                } else {
                    // From the start heading, not from the snap.
                    EXPECT_LE(std::abs(RoundDegGV(h.heading() - (10 + c.sign * 5 * n))), 1) << n;
                    EXPECT_EQ(loops, 0) << n;
                }
                h.gop->mq.current_count = 0;
            }
            chain->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(RopeJump, AJumpAfterTouchingABoxStartsStill) {
    for (const uint32_t key : {uint32_t(INTR_MOT_ROPE_ERRORFALL), uint32_t(INTR_MOT_JUMP)}) {
        const int rc = isystest::runMain([&] {
            setUpMath();
            Actor h(ACTMODE_ROPEJUMP, OBJKIND_BOY);
            float* v = h.fig.d.animation.geoInfo.rootVec;
            v[0] = 3.0f, v[1] = -2.0f, v[2] = 4.0f;
            h.w->last_intr = key;
            actChangeActMain(h.gop, actCommonRopeJump, &h.w->goppMain);
            iosOmMain();
            const bool still = key == uint32_t(INTR_MOT_ROPE_ERRORFALL);
            EXPECT_FLOAT_EQ(v[0], still ? 0.0f : 3.0f) << key;
            EXPECT_FLOAT_EQ(v[2], still ? 0.0f : 4.0f) << key;
        });
        EXPECT_EQ(rc, 0);
    }
}

} // namespace
