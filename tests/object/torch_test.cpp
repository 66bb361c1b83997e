// Torches: creation lit or unlit, the effects of each type, the hand-over at 19 and 21 units,
// one burning bomb spark at a time, the life, the counter's cap, the torch-off cue and the two
// searches.
#include "qr_config.hpp"
#include "src/object/torch.hpp"
#include "tests/object/fire_fixture.hpp"

namespace {

// Creates torches in the object pool, steps them frame by frame and watches whether they burn,
// which particle effects they hold and when the torch-off cue plays. Burning torches affect others
// in two ways: a flagged torch catches from a near one, and a burning bomb spark holds back any
// second spark. For that reason many tests put torches out again, or start from an empty pool,
// before they go on.
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

// The common integer packs two things: bit 0 lights the torch at creation and the bits above it
// give the type, so 3 is a burning bomb spark and 2 an unlit one.
struct TorchTest : FireTest {
    static const TorchExtGeo& t(GObj* g) { return *torchExtGeo(g); }
    GObj* torch(float x, int common = 0) {
        const float p[3] = {x, 0.0f, 0.0f};
        return place(OBJKIND_TORCH, p, common);
    }
    static int package(const TorchExtGeo& r, int e) {
        // An effect ID is a handle given out at run time, so tests compare the package behind it;
        // an empty slot is negative and must not be looked up.
        return r.effectID[e] < 0 ? -1 : particleEffectPackageId(GetParticleEffectData(r.effectID[e]));
    }
};

TEST_F(TorchTest, CreationLightsWithBitZeroAndKeepsTheType) {
    game([&] {
        GObj* lit = torch(0.0f, 3);
        GObj* unlit = torch(100.0f, 2);
        EXPECT_EQ(IsTorchLightOn(lit), 1);
        EXPECT_EQ(t(lit).type, TORCH_TYPE_BOMBSPARK);
        EXPECT_EQ(lit->d.dobj->lightID, 1) << "a burning torch is object light 1";
        EXPECT_EQ(IsTorchLightOn(unlit), 0);
        EXPECT_EQ(unlit->d.dobj->lightID, 0);
        // The default life is one more than the counter's cap of 65535, so such a torch does not
        // burn out by itself.
        EXPECT_EQ(t(unlit).limit, 65536);
        LightTorchOff(lit);
        EXPECT_EQ(lit->d.dobj->lightID, 0);
        for (int e = 0; e < kTorchEffects; e++) EXPECT_EQ(t(lit).effectID[e], -1);
    });
}

TEST_F(TorchTest, EachTypeStartsItsEffects) {
    struct Case {
        int type;
        int pkg[kTorchEffects]; // fire, fire bit, smoke, smoke 2, flash
    };
    const Case cases[] = {
        {0, {PARTICLE_TORCHFIRE, PARTICLE_TORCHFIREBIT, -1, PARTICLE_TORCHSMOKE2, PARTICLE_TORCHFLASH}},
        {2, {-1, PARTICLE_BOMBSPARK, -1, -1, PARTICLE_TORCHFLASH}},
        {4, {PARTICLE_QS_AURA, -1, -1, -1, -1}},
        {6, {PARTICLE_TORCHFIRE, PARTICLE_TORCHFIREBIT, -1, PARTICLE_TORCHSMOKE2, PARTICLE_TORCHFLASH}},
    };
    game([&] {
        for (const Case& c : cases) {
            // Bit 0 lights the torch during creation, so its effects can be read without a step.
            GObj* g = torch(0.0f, c.type | 1);
            for (int e = 0; e < kTorchEffects; e++)
                EXPECT_EQ(package(t(g), e), c.pkg[e]) << c.type << " " << e;
            LightTorchOff(g);
        }
    });
    // The table above compares constants with themselves in effect; these two lines pin the actual
    // numbers.
    EXPECT_EQ(PARTICLE_TORCHFLASH, kLater ? 19 : 18);
    EXPECT_EQ(PARTICLE_BOMBSPARK, kLater ? 21 : 20);
}

TEST_F(TorchTest, AFlaggedTorchCatchesWithinTwentyUnitsOnItsNextFrame) {
    struct Case {
        float x;
        int flag, caught;
    };
    game([&] {
        for (const Case c :
             {Case{19, 1, 1}, Case{-19.9f, 1, 1}, Case{20, 1, 0}, Case{21, 1, 0}, Case{10, 0, 0}}) {
            // Each case needs an empty pool, or torches of an earlier case could pass on their
            // fire.
            isysInitialize();
            GObj* fire = torch(0.0f, 1);
            GObj* g = torch(c.x);
            SetTorchChainReactionFlag(g, c.flag);
            // Setting the flag lights nothing by itself; the distance is tested in the step, and
            // strictly, so 19.9 catches and 20 does not.
            EXPECT_EQ(IsTorchLightOn(g), 0);
            step(g);
            EXPECT_EQ(IsTorchLightOn(g), c.caught) << c.x;
            fire->active = 0;
            LightTorchOff(g);
            // The torch is still within reach where it caught before, but the fire is now
            // inactive.
            step(g);
            EXPECT_EQ(IsTorchLightOn(g), 0) << "an inactive fire passes nothing on";
            LightTorchOff(fire);
        }
    });
}

TEST_F(TorchTest, OneBombSparkBurnsAtATime) {
    game([&] {
        GObj* a = torch(0.0f, 2);
        GObj* b = torch(500.0f, 2);
        GObj* fire = torch(1000.0f, 0);
        LightTorchOn(a);
        LightTorchOn(b);
        EXPECT_EQ(IsTorchLightOn(b), 0) << "a second spark while one burns";
        EXPECT_EQ(t(b).effectID[TORCH_FIREBIT], -1);
        LightTorchOn(fire);
        EXPECT_EQ(IsTorchLightOn(fire), 1) << "other torches are not held back";
        LightTorchOff(a);
        // The same call that was refused above succeeds once the first spark is out.
        LightTorchOn(b);
        EXPECT_EQ(IsTorchLightOn(b), 1);
        EXPECT_EQ(package(t(b), TORCH_FIREBIT), PARTICLE_BOMBSPARK);
    });
}

TEST_F(TorchTest, ALifeOf450EndsWhenTheCounterReaches451) {
    game([&] {
        GObj* g = torch(0.0f);
        SetTorchLife(g, 450);
        LightTorchOn(g);
        for (int f = 1; f <= 450; f++) {
            step(g);
            ASSERT_EQ(IsTorchLightOn(g), 1) << f;
            ASSERT_EQ(t(g).counter, f);
        }
        EXPECT_EQ(cuesOf(g, kTorchOffCue), 0);
        // The counter would become 451 here, above the life of 450, so the torch goes out and the
        // counter returns to 0. A life of 450 therefore gives 450 full frames of light.
        step(g);
        EXPECT_EQ(IsTorchLightOn(g), 0);
        EXPECT_EQ(t(g).counter, 0);
        EXPECT_EQ(cuesOf(g, kTorchOffCue), 1) << "the torch-off cue";
    });
}

TEST_F(TorchTest, PuttingOutAnUnlitTorchPlaysNothing) {
    game([&] {
        GObj* g = torch(0.0f);
        LightTorchOff(g);
        EXPECT_EQ(cuesOf(g, kTorchOffCue), 0);
        LightTorchOn(g);
        LightTorchOff(g);
        // A repeated call finds the torch already out, so the cue count stays at one.
        LightTorchOff(g);
        EXPECT_EQ(cuesOf(g, kTorchOffCue), 1);
    });
}

TEST_F(TorchTest, TheCounterStopsAt65535) {
    game([&] {
        GObj* g = torch(0.0f, 1);
        // Starts just below the cap to spare some 65,000 steps. Four steps give 65534, 65535 and
        // then 65535 twice more.
        const_cast<TorchExtGeo&>(t(g)).counter = 65533;
        for (int f = 0; f < 4; f++) step(g);
        EXPECT_EQ(t(g).counter, 65535);
        EXPECT_EQ(IsTorchLightOn(g), 1) << "the default life is never reached";
    });
}

TEST_F(TorchTest, BothSearchesTakeTheFirstTorchInKindOrderSkippingThemselvesAndInactiveOnes) {
    game([&] {
        GObj* centre = torch(0.0f, 1);
        GObj* off = torch(50.0f, 1);
        GObj* litNear = torch(60.0f, 1);
        GObj* litFar = torch(70.0f, 1);
        GObj* unlitA = torch(80.0f);
        GObj* unlitB = torch(90.0f);
        GObj* far = torch(500.0f, 1);
        off->active = 0;
        // The kind list holds the torches in the order they were made: the centre first.
        EXPECT_EQ(isysGObjSearchFromObjKindID_begin(OBJKIND_TORCH), centre);
        EXPECT_EQ(CheckTorchChainReaction(centre, 200.0f), litNear) << "itself and the inactive one skipped";
        // List order beats distance: the torch at 60 is only 10 away, yet the centre, 70 away, was
        // made first and is returned.
        EXPECT_EQ(CheckTorchChainReaction(litFar, 200.0f), centre);
        EXPECT_EQ(CheckTorchChainReaction(centre, 55.0f), nullptr) << "only the inactive torch at 50";
        EXPECT_EQ(CheckTorchChainReaction(far, 200.0f), nullptr);
        // This search looks for unlit torches to pass fire to, so the lit ones at 60 and 70 are
        // passed over.
        EXPECT_EQ(CheckTorchChainReactionReverse(centre, 200.0f), unlitA);
        unlitA->active = 0;
        EXPECT_EQ(CheckTorchChainReactionReverse(centre, 200.0f), unlitB);
        EXPECT_EQ(CheckTorchChainReactionReverse(centre, 50.0f), nullptr);
        EXPECT_EQ(CheckTorchChainReactionReverse(litFar, 200.0f), unlitB) << "lit ones are not taken";
        // A spark qualifies only while no spark burns.
        GObj* spark = torch(20.0f, 2);
        // A radius of 30 leaves out the unlit torch at 90, so the spark is the sole candidate.
        EXPECT_EQ(CheckTorchChainReactionReverse(centre, 30.0f), spark);
        // Far outside the radius on purpose: a spark burning anywhere blocks the others, not just
        // one nearby.
        GObj* burning = torch(800.0f, 3);
        EXPECT_EQ(IsTorchLightOn(burning), 1);
        EXPECT_EQ(CheckTorchChainReactionReverse(centre, 30.0f), nullptr);
    });
}

} // namespace
