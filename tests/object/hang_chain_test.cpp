// The hanging chain: creation from the placement, the hold node, the period, the pendulum's
// wall limit, the catch and fall mails, the amplitude steps and the facing snap.
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_om.hpp"
#include "src/object/hang_chain.hpp"
#include "tests/actor/actor_fixture.hpp"
#include "tests/object/object_fixture.hpp"

#include <cmath>

namespace {

// Angles in the cases below are written in degrees; this converts them for the placement and the
// sine and cosine, which take radians.
constexpr float kPi = 3.14159265358979f;

struct ChainObjectTest : ObjectTest {
    // The placement carries the chain's settings. Scale y sets the node count (300 gives 6), scale
    // x the catch reach with -1 keeping the default of 70, and scale z the pendulum limit of 45. A
    // negative rz switches the facing correction off, while zero or more is its base angle.
    GObj* chain(float scaleY, float x = 0.0f, float y = -300.0f, float z = 0.0f, float rz = 0.0f) {
        const float p[3] = {x, y, z}, s[3] = {-1.0f, scaleY, 45.0f}, a[3] = {0.0f, 0.0f, rz};
        return place(OBJKIND_CHAIN, p, s, a);
    }
    // The cast is unchecked, so g must be an object that was placed as OBJKIND_CHAIN.
    static ChainExtGeo* ext(GObj* g) { return static_cast<ChainExtGeo*>(g->d.dobj->extGeo); }
    static bool hasMail(GObj* g, IOSOMMailMsg m) {
        for (int i = 0; i < g->mq.current_count; i++)
            if (g->mq.mail[i].msg == m) return true;
        return false;
    }
    // boyGObj is global, so a boy left here would still be seen by the next test's ChainGeo.
    void TearDown() override { boyGObj = nullptr; }
};

TEST_F(ChainObjectTest, TheLayoutScaleGivesTheNodes) {
    GObj* g = chain(75.0f);
    EXPECT_EQ(ext(g)->n_node, 2);
    EXPECT_EQ(g->d.dobj->matrixnum, 1);
    EXPECT_EQ(g->d.dobj->objType, 2);
    GObj* h = chain(300.0f);
    // The nodes are 50 apart from the placement down, and y grows downward: node 5 hangs 5 * 50 =
    // 250 below the top at -300, so it lies at -50.
    EXPECT_EQ(ext(h)->n_node, 6);
    EXPECT_FLOAT_EQ(ext(h)->node[5].pos[1], -300.0f + 250.0f);
    EXPECT_FLOAT_EQ(ext(h)->rangeXZHangable, 70.0f) << "-1 keeps the default reach";
    EXPECT_FLOAT_EQ(ext(h)->pdl.max_pendulum, 45.0f);
    EXPECT_EQ(ext(h)->dircorrect_f, 1);
    EXPECT_EQ(ext(chain(300.0f, 0, 0, 0, -1.0f))->dircorrect_f, 0);
    EXPECT_EQ(ext(h)->stop_f, 1);
}

TEST_F(ChainObjectTest, ATooShortChainStops) {
    // 75 is the shortest length used here that still gives two nodes. The death test runs the call
    // in a child process, so the stop does not end the test run.
    EXPECT_DEATH(chain(74.0f), "chain too short");
}

TEST_F(ChainObjectTest, HoldsAboveNodeTwoTakeNodeTwoAndBelowTheLastTheLast) {
    GObj* g = chain(300.0f); // nodes at y -300, -250, ..., -50
    GObj* boy = chara(0, 0, 0);
    struct Case {
        float y;
        int node;
    };
    // Between the two ends the nearest node wins. A hold at -160 is 140 below the top, or 2.8
    // links, and one at -140 is 3.2 links down; both give node 3.
    for (const Case c : {Case{-900, 2}, Case{-300, 2}, Case{-250, 2}, Case{-200, 2}, Case{-160, 3},
                         Case{-140, 3}, Case{-100, 4}, Case{-50, 5}, Case{400, 5}}) {
        const quvZoq0FVECTOR h = {0.0f, c.y, 0.0f, 1.0f};
        HoldChain(g, boy, h);
        EXPECT_EQ(ext(g)->plumb_node_number, c.node) << c.y;
        EXPECT_FLOAT_EQ(ext(g)->pdl.d, 50.0f * float(c.node)) << c.y;
    }
    // A two-node chain keeps every index on the chain.
    GObj* two = chain(75.0f);
    const quvZoq0FVECTOR h = {0.0f, 0.0f, 0.0f, 1.0f};
    HoldChain(two, boy, h);
    // The lower bound of node 2 would point past the end here, so the last node, 1, has to win
    // over it.
    EXPECT_EQ(ext(two)->plumb_node_number, 1);
    for (int f = 0; f < 5; f++) ChainGeo(two);
    EXPECT_TRUE(std::isfinite(ext(two)->node[1].pos[1]));
    EXPECT_FLOAT_EQ(ext(two)->hangable_top[1], ext(two)->node[1].pos[1]);
    EXPECT_EQ(isBottomOfChain(two), 1);
}

TEST_F(ChainObjectTest, ThePeriodFollowsThePendulumLength) {
    GObj* g = chain(300.0f);
    GObj* boy = chara(0, 0, 0);
    const quvZoq0FVECTOR h = {0.0f, -150.0f, 0.0f, 1.0f}; // node 3
    HoldChain(g, boy, h);
    ASSERT_EQ(ext(g)->plumb_node_number, 3);
    // The hold starts the swing's clock at half its period, 74 / 2 = 37.
    EXPECT_FLOAT_EQ(ext(g)->pdl.T, 74.0f);
    EXPECT_FLOAT_EQ(ext(g)->pdl.time, 37.0f);
    struct Case {
        int speed;
        float d, T;
    };
    // The period grows with the square root of the length: 74 * sqrt(100 / 150) is about 60. The
    // last two cases show its bounds, 1 for no length and 255 for a huge one.
    for (const Case c : {Case{0, 150, 74}, Case{0, 100, 60}, Case{5, 150, 37}, Case{20, 150, 3},
                         Case{0, 0, 1}, Case{0, 200000, 255}}) {
        debug_chain_cycle_speed = c.speed;
        EXPECT_FLOAT_EQ(ChainPendulumPeriod(c.d), c.T) << c.speed << " " << c.d;
    }
    debug_chain_cycle_speed = 0;
}

TEST_F(ChainObjectTest, AWallHitPinsTheLimitUntilTheNextSetUp) {
    coltest::World world;
    // A wall 100 in front of the hanging chain, facing it (the swing runs along z).
    ClRoom room;
    // The wall's height range of -400 to 0 covers the whole chain, whose nodes run from -300 to
    // -50.
    room.walls.push_back({500, 100, -500, 100, -400, 0, 0});
    world.place(0, room);
    GObj* g = chain(300.0f);
    GObj* boy = chara(0, 0, 0);
    // The catch motion has to be set before the first ChainGeo, since the limit is measured in
    // that frame and then kept for the loop that follows.
    boy->d.dobj->animation.stateInfo.motionKind = 133; // BOY CHAIN_HOLD(JUMP): the catch
    const quvZoq0FVECTOR h = {0.0f, -150.0f, 0.0f, 1.0f};
    HoldChain(g, boy, h);
    ChainGeo(g);
    const float pinned = ext(g)->pdl.max_limit;
    EXPECT_LT(pinned, 360.0f) << "the hold node's probe meets the wall";
    boy->d.dobj->animation.stateInfo.motionKind = -1; // the loop
    for (int f = 0; f < 60; f++) {
        ChainGeo(g);
        ASSERT_LE(ext(g)->pdl.max_limit, pinned) << f;
        // The small margin allows for rounding when the swing is held exactly at its limit.
        ASSERT_LE(std::fabs(ext(g)->pdl.rad), ext(g)->pdl.max_limit + 1e-5f) << f;
    }
    InitPendulum(g);
    // 360 is the value of a pendulum that no wall limits.
    EXPECT_FLOAT_EQ(ext(g)->pdl.max_limit, 360.0f);
}

TEST_F(ChainObjectTest, TheFallMailNeedsTheHandsWithinThirtyOfTheRoot) {
    GObj* g = chain(300.0f);
    struct Case {
        float above; // hands below the root by this much
        bool mail;
    };
    for (const Case c : {Case{29.9f, true}, Case{30.0f, false}, Case{45.0f, false}}) {
        // The hands are 50 above the root, so the 50 added here puts them exactly c.above below
        // the chain's top. At 30.0 the mail no longer comes: the bound is strict.
        GObj* boy = chara(0.0f, -300.0f + c.above + 50.0f, 0.0f);
        boyGObj = boy;
        ChainGeo(g);
        EXPECT_EQ(hasMail(boy, INTR_MOT_ROPEFALL), c.mail) << c.above;
    }
}

TEST_F(ChainObjectTest, TheBoyWithinReachOfANodeMayCatchIt) {
    GObj* g = chain(300.0f);
    struct Case {
        float x, z, y;
        bool mail;
    };
    // Hands (root - 50) between nodes 3 and 4 (y -150 .. -100).
    for (const Case c : {Case{0, -30, -70, true}, Case{60, -30, -70, true}, Case{80, -30, -70, false},
                         Case{0, -60, -70, false}, Case{0, -30, -200, false}}) {
        GObj* boy = chara(c.x, c.y, c.z);
        boyGObj = boy;
        ChainGeo(g);
        EXPECT_EQ(hasMail(boy, IOS_OM_MAIL_ROPE_HANGABLE), c.mail) << c.x << " " << c.z << " " << c.y;
    }
}

TEST_F(ChainObjectTest, DecreaseAtDebugSpeedZeroLeavesTheAmplitude) {
    GObj* g = chain(300.0f);
    Pendulum& p = ext(g)->pdl;
    p.d = 150.0f;
    p.T = 74.0f;
    p.max = 8.0f;
    debug_chain_slow_speed = 0;
    DecreasePdlChain(g);
    // The amplitude is read only after the pendulum's own step, so each request is followed by
    // one.
    pendulum_Process(&p, 0);
    EXPECT_FLOAT_EQ(p.max, 8.0f);
    debug_chain_slow_speed = 2;
    DecreasePdlChain(g);
    pendulum_Process(&p, 0);
    EXPECT_FLOAT_EQ(p.max, 7.9f);
    debug_chain_slow_speed = 0;
    // One step is 0.1, from 8.0 to 7.9 and back. The increase works with the debug speed at zero,
    // which stills the decrease alone.
    IncreasePdlChain(g);
    pendulum_Process(&p, 0);
    EXPECT_FLOAT_EQ(p.max, 8.0f);
}

TEST_F(ChainObjectTest, TheFacingSnapsToFourDirections) {
    struct Case {
        float base, facing, expect; // degrees
    };
    // The four directions turn with the base. At base 30 they are 30, 120, -150 and -60, so a
    // facing of 70 is 40 from the first and snaps to 30, while 80 is 50 from it and 40 from the
    // next and snaps to 120.
    for (const Case c :
         {Case{0, 10, 0}, Case{0, 50, 90}, Case{0, -100, -90}, Case{0, 170, 180}, Case{0, -170, 180},
          Case{30, 70, 30}, Case{30, 80, 120}, Case{30, -20, -60}, Case{30, -160, -150}}) {
        GObj* g = chain(300.0f, 0, 0, 0, c.base * kPi / 180.0f);
        quvZoq0FVECTOR f = {std::sin(c.facing * kPi / 180.0f), 0.0f, std::cos(c.facing * kPi / 180.0f), 0.0f};
        quvZoq0FVECTOR out;
        _GetCorrectOrientOfChain(out, g, f);
        // Comparing sine and cosine avoids the choice between 180 and -180, which are the same
        // direction.
        EXPECT_NEAR(out[0], std::sin(c.expect * kPi / 180.0f), 1e-4f) << c.base << " " << c.facing;
        EXPECT_NEAR(out[2], std::cos(c.expect * kPi / 180.0f), 1e-4f) << c.base << " " << c.facing;
    }
    GObj* free = chain(300.0f, 0, 0, 0, -1.0f);
    quvZoq0FVECTOR f = {0.6f, 0.0f, 0.8f, 0.0f}, out;
    _GetCorrectOrientOfChain(out, free, f);
    EXPECT_FLOAT_EQ(out[0], 0.6f) << "without the correction the facing stays";
}

TEST_F(ChainObjectTest, AFreeChainSettlesAndHangsStraight) {
    GObj* g = chain(300.0f);
    // Node 0 stays at the placement; the others are pulled sideways, node 5 by 100.
    for (int i = 1; i < 6; i++) ext(g)->node[i].pos[0] = 20.0f * float(i);
    // A new chain starts out stopped, so the flag is cleared to let the displaced nodes move.
    ext(g)->stop_f = 0;
    int settled = -1;
    for (int f = 0; f < 300 && settled < 0; f++) {
        ChainGeo(g);
        if (isStopChain(g)) settled = f;
    }
    EXPECT_GE(settled, 0);
    // This check keeps a chain that reports a stop while still displaced from passing.
    for (int i = 0; i < 6; i++) EXPECT_NEAR(ext(g)->node[i].pos[0], 0.0f, 3.0f);
}

} // namespace
