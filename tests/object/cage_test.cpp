// The cage, its carrier, the chandelier and the candles: the links from the placement (and a
// zero link length or weight), the hot init, the restoring push from 20 degrees, a rider's tip,
// the hold points, the carrier and the chandelier pins, and the candles' flames and deletes.
#include "src/isys/isys_gobj.hpp"
#include "src/motion/chain.hpp"
#include "src/object/cage.hpp"
#include "support/stdout_capture.hpp"
#include "tests/object/fire_fixture.hpp"

#include <cmath>

namespace {

// Y grows downward: a hanging cage's weights rest at kAnchor[1] + 500 and + 1000, so a smaller y
// is higher up.
const float kAnchor[3] = {100.0f, -1000.0f, 50.0f};

// The cage tests build on the FireTest pool: place() runs the kind's creation callback, step()
// runs its per-frame function, and the helpers here reach into the record that the callback left
// in extGeo. They follow its pointers unchecked, so pass them only objects made by cage().
struct CageTest : FireTest {
    // The placement's scale does not size the cage. Its three slots carry weight, chain length and
    // link length, in the reverse order of these parameters.
    GObj* cage(float link = 50.0f, float chain = 520.0f, float weight = 10.0f) {
        const float s[3] = {weight, chain, link};
        return place(OBJKIND_CAGE, kAnchor, 0, s);
    }
    static CageExtGeo& c(GObj* g) { return *const_cast<CageExtGeo*>(cageExtGeo(g)); }
    static ChainElem& strand(GObj* g) { return c(g).chainInfo->chains[0]; }
    // Weight 0 is the upper one and weight 1 the lower. Both are looked up through the ids stored
    // in the cage's record, since their places in exWeights are not fixed here.
    static ChainExtendedWeight& w(GObj* g, int i) {
        return strand(g).exWeights[i == 0 ? c(g).wID0 : c(g).wID1];
    }
};

TEST_F(CageTest, TheLinksComeFromTheChainAndLinkLengths) {
    struct Case {
        float link, chain, weight;
        int links;
        const char* line;
    };
    // The link count is chain length over link length, rounded down: 520 / 50 = 10.4 gives 10, and
    // 50 / 60 gives 0. A link length of zero or less cannot divide, so it prints a line and yields
    // 0 links. A zero weight only warns and keeps its 10 links.
    const Case cases[] = {
        {50, 520, 10, 10, ""},
        {50, 500, 10, 10, ""},
        {60, 50, 10, 0, ""},
        {0, 520, 10, 0, "InitCageGeo: link length 0.0: the chain draws no links\n"},
        {-5, 520, 10, 0, "InitCageGeo: link length -5.0: the chain draws no links\n"},
        {50, 520, 0, 10, "InitCageGeo: cage weight 0.0: riders do not move the cage\n"},
    };
    game([&] {
        for (const Case& k : cases) {
            // The warning is printed by the creation callback, so the capture has to open before
            // the cage is placed.
            stdoutCaptureBegin();
            GObj* g = cage(k.link, k.chain, k.weight);
            EXPECT_EQ(stdoutCaptureEnd(), k.line) << k.link << " " << k.chain;
            EXPECT_EQ(c(g).nbChainGrids, k.links) << k.link << " " << k.chain;
            ASSERT_NE(c(g).chainObj, nullptr);
            EXPECT_EQ(c(g).chainObj->matrixnum, k.links);
            // The simulated strand has two nodes whatever the link count; the links only set how
            // many matrices the chain object carries.
            EXPECT_EQ(strand(g).grids, 2);
            EXPECT_FLOAT_EQ(c(g).chainInfo->info[0].fixPoint.vLen, k.chain);
            EXPECT_GE(c(g).wID0, 0);
            EXPECT_GE(c(g).wID1, 0) << "both weights hang on the chain's lower end";
            EXPECT_EQ(g->d.dobj->animation.colFunc, CageRideFunc);
            step(g); // a step draws no more links than there are nodes
        }
    });
}

TEST_F(CageTest, AfterTheHotInitItHangsStraightAndStill) {
    game([&] {
        GObj* g = cage();
        // Weight 0 gets 30 along x and weight 1 gets 60, so the two drift apart sideways and the
        // cage tilts instead of just shifting.
        for (int i = 0; i < 2; i++) w(g, i).vel[0] = 30.0f * float(i + 1), w(g, i).vel[2] = -20.0f;
        for (int f = 0; f < 10; f++) step(g);
        // Without a real swing first, the checks after the hot init would pass even if it did
        // nothing.
        ASSERT_GT(c(g).tilt, 100) << "it swings";
        HotInitCageGeo(g);
        EXPECT_EQ(c(g).tilt, 0);
        EXPECT_FLOAT_EQ(w(g, 0).weightPos[1], kAnchor[1] + 500.0f);
        EXPECT_FLOAT_EQ(w(g, 1).weightPos[1], kAnchor[1] + 1000.0f);
        EXPECT_FLOAT_EQ(strand(g).verts[1][1], kAnchor[1] + 500.0f);
        // Correct positions alone would not show a leftover velocity, but over 60 steps one would
        // appear as drift or tilt.
        for (int f = 0; f < 60; f++) {
            step(g);
            for (int i = 0; i < 2; i++) {
                ASSERT_FLOAT_EQ(w(g, i).weightPos[0], kAnchor[0]) << f;
                ASSERT_FLOAT_EQ(w(g, i).weightPos[2], kAnchor[2]) << f;
            }
            ASSERT_EQ(c(g).tilt, 0) << f;
        }
        // StabilizeAllLayoutedCage does the same for every cage.
        w(g, 1).vel[0] = 50.0f;
        // The step turns the new velocity into a displacement, so the reset has both a position
        // and a speed to undo.
        step(g);
        StabilizeAllLayoutedCage();
        EXPECT_FLOAT_EQ(w(g, 1).weightPos[0], kAnchor[0]);
        EXPECT_FLOAT_EQ(w(g, 1).vel[0], 0.0f);
    });
}

TEST_F(CageTest, TheRestoringPushStartsAt3641) {
    struct Case {
        float degrees;
        bool push;
    };
    ChainExtendedWeight a{}, b{};
    // With 65536 angle units to a turn, 20 degrees is 3640.9 units. So 19.99 degrees (about 3639)
    // stays below the 3641 threshold and 20.01 (about 3642) passes it.
    for (const Case k : {Case{10, false}, Case{19.99f, false}, Case{20.01f, true}, Case{45, true}}) {
        const float r = k.degrees * 3.14159265f / 180.0f;
        // The push is read from the velocities, so each case starts from zeroed weights and
        // carries nothing over from the one before.
        a = ChainExtendedWeight{}, b = ChainExtendedWeight{};
        // Weight b hangs 500 from a, turned by r from straight down: sine gives the sideways part
        // and cosine the drop.
        b.weightPos[0] = 500.0f * std::sin(r), b.weightPos[1] = 500.0f * std::cos(r);
        alignas(16) float dir[4];
        const int tilt = CageTiltPush(&a, &b, dir);
        EXPECT_EQ(tilt >= 3641, k.push) << k.degrees;
        // The push grows with the tilt as well as its sine. At 45 degrees the tilt is 8192, so
        // each weight gets 0.7071 x 8192 / 3640, about 1.59.
        const float want = k.push ? std::sin(r) * float(tilt) / 3640.0f : 0.0f;
        // The upper weight is pushed toward the lower one's side and the lower one back by the
        // same amount, which closes the tilt without moving the pair as a whole.
        EXPECT_NEAR(a.vel[0], want, 1e-4f) << k.degrees;
        EXPECT_NEAR(b.vel[0], -want, 1e-4f) << k.degrees;
        EXPECT_FLOAT_EQ(a.vel[1], 0.0f) << "the push is level";
    }
}

TEST_F(CageTest, ARiderTipsTheCageTowardHim) {
    game([&] {
        GObj* g = cage();
        GObj* light = cage(50, 520, 0);
        const float at[3] = {0, 0, 0};
        GObj* rider = place(0, at);
        float* r = rider->d.dobj->animation.geoInfo.rootPos;
        r[0] = 100.0f, r[1] = 450.0f, r[2] = 0.0f; // held relative to the cage: beside its floor
        ObjectPointer on{g, 0};
        CageRideFunc(&on, rider);
        // r = (100, 200, 0); |r| |n.xz| = 100; s = 20; push = 100 x 20 x 0.06 / 10.
        EXPECT_NEAR(w(g, 0).vel[0], 12.0f, 1e-3f);
        EXPECT_NEAR(w(g, 1).vel[0], -12.0f, 1e-3f);
        EXPECT_FLOAT_EQ(w(g, 0).vel[1], 0.0f);
        // The ride push is checked above as velocity; the lean shows in the positions only after
        // steps.
        for (int f = 0; f < 5; f++) step(g);
        EXPECT_GT(w(g, 0).weightPos[0] - w(g, 1).weightPos[0], 0.0f) << "the top toward the rider";
        ObjectPointer onLight{light, 0};
        // The weight is the divisor of the push, so a cage of weight 0 must be left alone instead
        // of dividing by zero.
        CageRideFunc(&onLight, rider);
        EXPECT_FLOAT_EQ(w(light, 0).vel[0], 0.0f) << "a weight of 0 is not pushed";
    });
}

TEST_F(CageTest, TheHoldPointsAre50BelowTheTopAnd150AboveTheBottom) {
    game([&] {
        GObj* g = cage();
        step(g);
        alignas(16) float p0[4], p1[4];
        EXPECT_EQ(GetCageChainPoint(p0, p1, g), 1);
        // As y grows downward, + 50 lies below the top and - 150 above the bottom. With ends at
        // -1000 and -500 the hold points are at -950 and -650.
        EXPECT_FLOAT_EQ(p0[1], strand(g).verts[0][1] + 50.0f);
        EXPECT_FLOAT_EQ(p1[1], strand(g).verts[1][1] - 150.0f);
        EXPECT_FLOAT_EQ(p0[0], strand(g).verts[0][0]);
        SetCageChainEnable(g, 0);
        // The build constant kLater picks the rule: where it is set, a disabled chain offers no
        // hold points; otherwise the switch does not affect this call.
        EXPECT_EQ(GetCageChainPoint(p0, p1, g), kLater ? 0 : 1);
        const float at[3] = {0, 0, 0};
        EXPECT_EQ(GetCageChainPoint(p0, p1, place(OBJKIND_SOBJ, at)), 0) << "not a cage";
    });
}

TEST_F(CageTest, TheCarrierMovesTheAnchorAndTheChandelierTheRope) {
    game([&] {
        GObj* g = cage();
        const float at[3] = {300.0f, -900.0f, 0.0f};
        // One node record is requested, and place() writes the position into its matrix. The step
        // must carry that position to the cage's pin, which began at kAnchor.
        GObj* carrier = place(OBJKIND_CAGEFIX, at, 0, nullptr, 1);
        step(carrier);
        const float* pin = c(g).chainInfo->info[0].fixPoint.point;
        EXPECT_FLOAT_EQ(pin[0], 300.0f);
        EXPECT_FLOAT_EQ(pin[1], -900.0f);
        const float top[3] = {0.0f, -600.0f, 0.0f}, ropeScale[3] = {10.0f, 100.0f, 20.0f};
        GObj* rope = place(OBJKIND_ROPE, top, 0, ropeScale);
        const float lamp[3] = {-200.0f, -800.0f, 10.0f};
        GObj* chandelier = place(OBJKIND_CHANDELIER, lamp, 0, nullptr, 1);
        step(chandelier);
        const float* ropePin =
            static_cast<RopeExtGeo*>(rope->d.dobj->extGeo)->chainInfo->info[0].fixPoint.point;
        EXPECT_FLOAT_EQ(ropePin[0], -200.0f);
        // The rope is pinned at an offset from the lamp, not at its origin: y is -800 + 50 = -750
        // and z is 10 + 250 = 260, while x is unchanged.
        EXPECT_FLOAT_EQ(ropePin[1], -750.0f);
        EXPECT_FLOAT_EQ(ropePin[2], 260.0f);
    });
}

TEST_F(CageTest, CandleFlamesAndTheirDeletes) {
    game([&] {
        const float three[3] = {0.0f, -100.0f, 0.0f}, one[3] = {50.0f, 0.0f, 0.0f};
        stdoutCaptureBegin();
        // The flame count follows the node records: three nodes give three flames, while the
        // candle placed without any still gets one at its own position.
        GObj* holder = place(OBJKIND_CANDLE, three, 0, nullptr, 3);
        GObj* single = place(OBJKIND_CANDLE, one);
        EXPECT_EQ(stdoutCaptureEnd(), "\033[33mInitialize candle geometries.\033[m\n"
                                      "\033[33mInitialize candle geometries.\033[m\n");
        const CandleExtGeo* h = candleExtGeo(holder);
        ASSERT_EQ(h->nbFlames, 3);
        EXPECT_EQ(candleExtGeo(single)->nbFlames, 1);
        const PartEffect* e = GetParticleEffectData(h->flame[0].slot);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->drainPos[1], -140.0f) << "40 above its node";
        EXPECT_EQ(particleEffectPackageId(e), PARTICLE_CANDLE);
        EXPECT_FLOAT_EQ(GetParticleEffectData(candleExtGeo(single)->flame[0].slot)->drainPos[0], 50.0f);
        // Deleting sets the stored slot to -1, so the number is kept beforehand for the failure
        // message below.
        const int first = h->flame[0].slot;
        DeleteLayoutedCandleParticleEffect();
        EXPECT_EQ(CandleLiveFlames(holder), 0);
        EXPECT_EQ(h->flame[0].slot, -1);
        EXPECT_EQ(h->flame[0].deleted, 1);
        // A later effect in a freed slot is not the candle's: the second delete leaves it.
        const float q[4] = {0, 0, 0, 1}, where[4] = {0, -100, 0, 1};
        const int other = SetParticleEffect(PARTICLE_TORCHFIRE, where, q);
        ASSERT_GE(other, 0);
        // The holder's slots are already -1, so a second delete has no index left through which to
        // reach the new effect.
        DeleteLayoutedCandleParticleEffect();
        EXPECT_EQ(effectTable[other].liveFlag, 1) << "slot " << other << " (the flame's was " << first << ")";
        EXPECT_EQ(CandleLiveFlames(single), 1) << "a one-part candle keeps its flame";
        holder->d.dobj->enableCollision = 0;
        holder->d.dobj->matrix[0][3][0] = 999.0f;
        step(holder); // the switch off: nothing moves
    });
}

} // namespace
