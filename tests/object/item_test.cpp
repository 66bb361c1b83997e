// Carryable items: the hit of a wall by type (break or bounce), the put-down cue on the first
// floor contact only, the rest after six slow contacts on a moving platform and the ride on it,
// the world-box stop, the carry poses (one hand at joint 22, both before the chest), the bomb's
// fuse at 30 and 25 frames a second, one burning spark at a time, the blast, the revive
// boundary and an exploded bomb left alone, a type outside the table.
#include "formats/skb.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/enemy/attack.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/item.hpp"
#include "src/object/torch.hpp"
#include "tests/actor/actor_fixture.hpp"
#include "tests/object/fire_fixture.hpp"
#include "tests/object/object_fixture.hpp"
#include "tests/support/stdout_capture.hpp"
#include "tools/cl_write.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Items in a room of the collision writer.
struct ItemRoomTest : ObjectTest {
    // Static, because the hook below is a lambda without captures and can reach no fixture
    // instance. The list therefore outlives each test and is emptied in SetUp.
    static inline std::vector<std::pair<GObj*, int>> itemCues;
    void SetUp() override {
        ObjectTest::SetUp();
        itemCues.clear();
        motionSeHooks.played = [](GObj* g, int id) { itemCues.push_back({g, id}); };
    }
    // The hook is global too; taken out here, it no longer records cues for tests that follow.
    void TearDown() override { motionSeHooks.played = nullptr; }
    int cues(const GObj* g, int id) const {
        int n = 0;
        for (const auto& c : itemCues) n += c.first == g && c.second == id;
        return n;
    }
    // The type is written after the object has been created, so creation itself does not see it.
    // The pool fixture below passes its type to barrel instead, which the bombs need for their
    // spark.
    GObj* item(int type, float x, float y, float z) {
        const float p[3] = {x, y, z}, s[3] = {1, 1, 1};
        GObj* g = place(OBJKIND_BARREL, p, s);
        itemExtGeo(g)->type = type;
        g->active = 1;
        return g;
    }
    static MotionGeoInfo& geo(GObj* g) { return g->d.dobj->animation.geoInfo; }
    static void throwAt(GObj* g, float vx, float vy, float vz) {
        const float v[4] = {vx, vy, vz, 0.0f};
        ThrowItem(g, v);
    }
};

TEST_F(ItemRoomTest, AWallBreaksTypeTwoAndTurnsTypeZeroBack) {
    struct Case {
        int type;
        float speed;
        int cue, dead;
    };
    // Walls at x = +-100, the floor far below.
    for (const Case c : {Case{2, 6.0f, kItemWallBreakCue, 1}, Case{0, 6.0f, kItemWallCue, 0},
                         Case{2, 4.0f, -1, 0}, Case{0, 4.0f, -1, 0}}) {
        // The trace packs both values into one number: 206 is type 2 at speed 6, and 4 is type 0
        // at speed 4.
        SCOPED_TRACE(c.type * 100 + int(c.speed));
        coltest::World world;
        ClRoom r;
        clAddBox(r, -100, -500, 100, 500, -400, 0, true);
        world.place(0, r);
        itemCues.clear();
        // One frame short of the keep-away distance from the wall.
        GObj* g = item(c.type, 80.0f - c.speed * 0.5f, -200.0f, 0.0f);
        // At speed 6 the item starts at 77 and would reach 83; at speed 4 it goes from 78 to 82.
        // Both cross 80, which is 20 from the wall at 100, within the single ItemGeo below.
        throwAt(g, c.speed, 0.0f, 0.0f);
        ItemGeo(g);
        const ItemExtGeo& it = *itemExtGeo(g);
        EXPECT_EQ(it.mode == ITEMMODE_DEAD, c.dead == 1);
        EXPECT_EQ(g->active, c.dead ? 0 : 1);
        if (c.cue >= 0) {
            EXPECT_EQ(cues(g, c.cue), 1);
        }
        // The sum over both cues also catches the wrong one being played, or a second one beside
        // the right one.
        EXPECT_EQ(cues(g, kItemWallBreakCue) + cues(g, kItemWallCue), c.cue >= 0 ? 1 : 0);
        if (!c.dead) {
            // Speed 6 comes back as -4.8 and speed 4 as -3.2. The slow type 2 item bounces by the
            // same factor as type 0.
            EXPECT_NEAR(geo(g).rootVec[0], -0.8f * c.speed, 1e-3f) << "bounced with 0.8";
        }
    }
}

TEST_F(ItemRoomTest, APutDownItemPlaysItsCueOnTheFirstContactOnlyAThrownOneNever) {
    // Both runs fall from the same height without any speed of their own, so the way of letting go
    // is the only difference between them.
    for (bool put : {true, false}) {
        SCOPED_TRACE(put);
        coltest::World world;
        ClRoom r;
        clAddFlat(r, -1000, -1000, 1000, 1000, 0);
        world.place(0, r);
        itemCues.clear();
        GObj* g = item(0, 0.0f, -120.0f, 0.0f);
        if (put)
            ReleaseItem(g);
        else
            throwAt(g, 0.0f, 0.0f, 0.0f);
        // Coming to rest is reported by a printed line, so the output is captured over the whole
        // fall.
        stdoutCaptureBegin();
        // aliveFlag drops to 0 when the item comes to rest; the 200 frames only bound the loop if
        // it does not.
        for (int f = 0; f < 200 && itemExtGeo(g)->aliveFlag; f++) ItemGeo(g);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(cues(g, kItemPutCue), put ? 1 : 0);
        EXPECT_GT(cues(g, kItemBounceCue), 0) << "it bounced";
        EXPECT_EQ(itemExtGeo(g)->aliveFlag, 0) << "at rest";
        EXPECT_NE(out.find("振動睡眠"), std::string::npos) << out;
        alignas(16) float p[4];
        GetRootPosition(g, p);
        // The floor is at 0 and y grows downward, so the root rests about 21 above it.
        EXPECT_NEAR(p[1], -21.0f, 1.0f) << "resting on its bottom";
    }
}

TEST_F(ItemRoomTest, AnItemOffALedgeRestsOnAMovingPlatformAndRidesIt) {
    coltest::World world;
    ClRoom ledge, deck;
    clAddFlat(ledge, -1000, -1000, 0, 1000, 0);
    // Placed at x 150 and y 300, the deck covers x from -50 to 350. It reaches 50 under the ledge,
    // whose edge is at 0, so the falling item lands well inside it.
    clAddFlat(deck, -200, -200, 200, 200, 0);
    world.place(0, ledge);
    GObj* platform = world.place(1, deck, 150.0f, 300.0f, 0.0f);
    // The item starts at its resting height of 21 above the ledge, and at 3 a frame its root is at
    // the edge after one frame.
    GObj* g = item(0, -3.0f, -21.0f, 0.0f);
    throwAt(g, 3.0f, 0.0f, 0.0f);
    stdoutCaptureBegin();
    int frames = 0;
    for (; frames < 400 && itemExtGeo(g)->aliveFlag; frames++) ItemGeo(g);
    const std::string out = stdoutCaptureEnd();
    ASSERT_EQ(itemExtGeo(g)->aliveFlag, 0) << out;
    EXPECT_NE(out.find("振動睡眠"), std::string::npos);
    EXPECT_EQ(g->d.dobj->parent.gObj, platform) << "linked to the platform";
    alignas(16) float before[4], after[4];
    GetRootPosition(g, before);
    // 300 - 21 = 279, the same resting height as on a fixed floor.
    EXPECT_NEAR(before[1], 279.0f, 1.0f) << "on the platform, 300 lower";
    // This moves the platform's root matrix 50 along x. The item is at rest by now, so only the
    // link to its parent can carry it along in the next ItemGeo.
    world.dobj(1).matrix[0][3][0] += 50.0f;
    ItemGeo(g);
    GetRootPosition(g, after);
    EXPECT_NEAR(after[0] - before[0], 50.0f, 1e-3f) << "it moves with the platform";
}

TEST_F(ItemRoomTest, AnItemLeavingTheWorldStopsWithItsLine) {
    // No room is placed, so the item meets no floor or wall before the world's bound.
    coltest::World world;
    GObj* g = item(0, 99995.0f, -100.0f, 0.0f);
    // One frame would take it from 99995 to 100005, past the bound of 100000.
    throwAt(g, 10.0f, 0.0f, 0.0f);
    stdoutCaptureBegin();
    ItemGeo(g);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("緊急停止3\n"), std::string::npos) << out;
    EXPECT_EQ(itemExtGeo(g)->aliveFlag, 0);
    EXPECT_EQ(itemExtGeo(g)->holderGObj, nullptr);
    alignas(16) float p[4];
    GetRootPosition(g, p);
    EXPECT_LE(p[0], 100000.0f);
}

// Items in the object pool (bombs with their sparks, the revive calls).
struct ItemPoolTest : ItemPoolFixture {
    GObj* item(int type, float x = 0.0f, float z = 0.0f) { return barrel(type, x, z); }
    // A holder whose nodes 0, 1, 2 are the hips, the chest and the right hand.
    GObj* holder() {
        const float at[3] = {0.0f, 0.0f, 0.0f};
        GObj* h = place(0, at, 0, nullptr, 3);
        // The object keeps pointers to these arrays after the function returns, so they are
        // static. A second holder shares them, and making it resets them for the first as well.
        static Skelton skel[3];
        static int8_t focus[64];
        for (auto& s : skel) s = Skelton{};
        // -1 marks a joint the model does not have; only the three set below lead to a node.
        for (auto& f : focus) f = -1;
        focus[SKELFOCUS_jnt_kosi] = 0;
        focus[1] = 1; // the chest
        focus[SKELFOCUS_jnt_temig] = 2;
        h->d.dobj->skelton = skel;
        h->d.dobj->nbSkeltons = 3;
        h->d.dobj->skelFocus = focus;
        return h;
    }
};

TEST_F(ItemPoolTest, TheFuseBurnsFiveSecondsAtEitherRate) {
    struct Case {
        int vsync, frames;
    };
    // Five seconds are 5 * 30 = 150 frames, or 5 * 25 = 125.
    for (const Case c : {Case{0, 150}, Case{1, 125}}) {
        SCOPED_TRACE(c.vsync);
        game([&] {
            // The rate must be set before the bomb is made, because the timer already holds its
            // frame count right after creation.
            systemStatus.VSYNC_TIMING = c.vsync;
            GObj* b = item(kItemTypeBomb);
            GObj* spark = GetBombTorchGObj(b);
            ASSERT_NE(spark, nullptr);
            EXPECT_EQ(torchExtGeo(spark)->type, TORCH_TYPE_BOMBSPARK);
            EXPECT_EQ(torchExtGeo(spark)->enableChainReaction, 1);
            EXPECT_EQ(spark->d.dobj->parent.gObj, b);
            EXPECT_EQ(itemExtGeo(b)->bombState.timer, c.frames);
            EXPECT_EQ(GetBombTorchGObj(item(0)), nullptr);
            // A frame with the spark unlit leaves the bomb on standby: the fuse waits for the
            // light, not for time.
            ItemGeo(b);
            EXPECT_EQ(itemExtGeo(b)->bombState.mode, BOMBMODE_STANDBY);
            LightTorchOn(spark);
            // This frame only starts the countdown and uses up none of it, so the loop below still
            // counts the full number.
            ItemGeo(b); // the lighting seen
            EXPECT_EQ(itemExtGeo(b)->bombState.mode, BOMBMODE_COUNTDOWN);
            EXPECT_EQ(cuesOf(b, kItemSparkStartCue), 1);
            int counted = 0;
            float firstY = 0.0f;
            while (!IsBombExplode(b) && counted < 1000) {
                ItemGeo(b);
                // The height is taken after the first counted frame and again after the last, to
                // check both ends of the spark's way down the fuse.
                if (counted == 0) firstY = spark->d.dobj->animation.geoInfo.rootPos[1];
                counted++;
            }
            EXPECT_EQ(counted, c.frames);
            EXPECT_NEAR(firstY, -50.0f, 1e-3f) << "the spark starts at the fuse's top";
            // The spark sinks evenly with the frames left. In the last counted frame one of 150
            // remains, which gives -50 / 150 = -0.33; at the slower rate it is -50 / 125 = -0.4.
            EXPECT_NEAR(spark->d.dobj->animation.geoInfo.rootPos[1], -50.0f / float(c.frames), 1e-3f);
            EXPECT_EQ(CheckCarryableItem(b), 0) << "no longer taken";
            // IsBombExplode holds for one frame only, between the end of the fuse and this call,
            // which turns it into the blast.
            ItemGeo(b); // the blast
            EXPECT_EQ(itemExtGeo(b)->bombState.mode, BOMBMODE_ENLARGE);
            EXPECT_EQ(IsBombExplode(b), 0);
            EXPECT_EQ(cuesOf(b, kItemExplodeCue), 1);
            EXPECT_EQ(IsTorchLightOn(spark), 0);
            // The blast puts out the bomb's own spark and deactivates it, so no light is left
            // behind.
            EXPECT_EQ(spark->active, 0);
            ItemGeo(b); // no explosion animation here: it ends at once
            EXPECT_EQ(itemExtGeo(b)->bombState.mode, BOMBMODE_DEAD);
            EXPECT_EQ(itemExtGeo(b)->mode, ITEMMODE_DEAD);
            EXPECT_EQ(IsItemHoldable(b), 0);
            EXPECT_EQ(b->active, 0);
            // The rate is global state and is put back for the cases and tests that follow.
            systemStatus.VSYNC_TIMING = 0;
        });
    }
}

TEST_F(ItemPoolTest, OnlyOneSparkBurnsAtATime) {
    game([&] {
        GObj* a = item(kItemTypeBomb);
        GObj* b = item(kItemTypeBomb, 500.0f);
        LightTorchOn(GetBombTorchGObj(a));
        // The second lighting is refused while the first spark burns; it does not take the flame
        // over.
        LightTorchOn(GetBombTorchGObj(b));
        EXPECT_EQ(IsTorchLightOn(GetBombTorchGObj(a)), 1);
        EXPECT_EQ(IsTorchLightOn(GetBombTorchGObj(b)), 0);
    });
}

TEST_F(ItemPoolTest, TheBoundaryWakesWithinItsRadiusAndNoExplodedBomb) {
    game([&] {
        // The two distances stand 1 inside and 1 outside the radius of 300. The carried item and
        // the bomb are well within it, so only their state can keep them out.
        GObj* in = item(0, 299.0f);
        GObj* out = item(0, 301.0f);
        GObj* carried = item(0, 10.0f);
        GObj* blown = item(kItemTypeBomb, 20.0f);
        // The flags are written directly, which gives the states without a holder or a burnt fuse.
        itemExtGeo(carried)->carriedFlag = 1;
        itemExtGeo(blown)->bombState.mode = BOMBMODE_ENLARGE;
        const float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_EQ(ReviveCarryableItemsWithBoundary(c, 300.0f), 1);
        EXPECT_EQ(itemExtGeo(in)->aliveFlag, 1);
        EXPECT_EQ(itemExtGeo(out)->aliveFlag, 0);
        EXPECT_EQ(itemExtGeo(carried)->aliveFlag, 0);
        EXPECT_EQ(itemExtGeo(blown)->aliveFlag, 0);
        // The count covers items woken by this call. The one at 299 is already awake and the
        // carried and exploded ones are passed over, which leaves the one at 301.
        EXPECT_EQ(ReviveAllCarryableItems(), 1);
        EXPECT_EQ(itemExtGeo(out)->aliveFlag, 1);
        EXPECT_EQ(itemExtGeo(blown)->aliveFlag, 0);
        // The item is put back to rest, since one that is already awake would not be counted or
        // given a velocity.
        itemExtGeo(out)->aliveFlag = 0;
        EXPECT_EQ(ReviveAllCarryableItemsWithRandomVelocity(5.0f, 10.0f), 1);
        const float* v = out->d.dobj->animation.geoInfo.rootVec;
        // The second argument is the horizontal speed, met exactly whatever the direction. The
        // first is the upper bound of the vertical part, which starts at 0.
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[2] * v[2]), 10.0f, 1e-3f);
        EXPECT_GE(v[1], 0.0f);
        EXPECT_LT(v[1], 5.0f);
        EXPECT_EQ(itemExtGeo(blown)->aliveFlag, 0);
    });
}

TEST_F(ItemPoolTest, OneHandHoldsAtTheHandJointBothBeforeTheChest) {
    game([&] {
        GObj* h = holder();
        GObj* g = item(0, 0.0f, 0.0f);
        auto& m = h->d.dobj->matrix;
        const float hand[3] = {40.0f, -100.0f, 30.0f};
        // Row 3 of a node's matrix is its position; node 2 is the right hand and node 1 the chest.
        for (int k = 0; k < 3; k++) m[2][3][k] = hand[k];
        m[1][3][0] = 0.0f, m[1][3][1] = -110.0f, m[1][3][2] = 0.0f; // the chest, facing +z
        HoldItem(g, h);
        EXPECT_EQ(itemExtGeo(g)->carriedFlag, 1);
        // A held item takes no part in collision until it is released, and it cannot be taken a
        // second time.
        EXPECT_EQ(g->d.dobj->enableCollision, 0);
        EXPECT_EQ(CheckCarryableItem(g), 0);
        struct Case {
            int oneHand;
            float x, y, z;
        };
        // One hand: the hand joint x (-10, -15, 0); both: the hand's place in the chest's frame at
        // depth 0.
        for (const Case c :
             {Case{1, hand[0] - 10.0f, hand[1] - 15.0f, hand[2]}, Case{0, 40.0f, -100.0f, 0.0f}}) {
            SCOPED_TRACE(c.oneHand);
            // The pose is chosen anew in each ItemGeo from the holder's motion flag, so it can
            // change without holding the item again.
            h->d.dobj->animation.stateInfo.motionFlag2 = c.oneHand;
            ItemGeo(g);
            alignas(16) float p[4];
            GetRootPosition(g, p);
            EXPECT_NEAR(p[0], c.x, 1e-3f);
            EXPECT_NEAR(p[1], c.y, 1e-3f);
            EXPECT_NEAR(p[2], c.z, 1e-3f);
        }
        ReleaseItem(g);
        EXPECT_EQ(itemExtGeo(g)->carriedFlag, 0);
        EXPECT_EQ(itemExtGeo(g)->aliveFlag, 1);
        EXPECT_EQ(itemExtGeo(g)->holderGObj, nullptr);
        EXPECT_EQ(itemExtGeo(g)->releaseState, RELEASE_WITH_PUT);
        EXPECT_EQ(g->d.dobj->enableCollision, 1);
    });
}

TEST_F(ItemPoolTest, ATypeOutsideTheTableIsTypeZero) {
    game([&] {
        // The capture has to begin before the item is made, because the message is printed during
        // creation.
        stdoutCaptureBegin();
        GObj* g = item(9);
        const std::string out = stdoutCaptureEnd();
        // The type is replaced, not merely reported, so later lookups by type stay inside the
        // table.
        EXPECT_EQ(itemExtGeo(g)->type, 0);
        EXPECT_NE(out.find("outside the table"), std::string::npos) << out;
        EXPECT_EQ(IsItemHoldable(g), 1);
        EXPECT_EQ(CheckCarryableItem(g), 1);
    });
}

// Whoever stands within the blast (node radius 30 beyond its 100) or in a fast throw's path is
// hit: the bomb with its own attack, the thrown item on its thrower's behalf.
TEST_F(ItemPoolTest, TheBlastAndAFastThrowHitWithinTheirReach) {
    // Hits are recorded in the actor's work, so a target needs that set up before anything can
    // strike it. The kind is set by hand because the object is placed with kind 0.
    auto target = [&](float x) {
        const float at[3] = {x, 0.0f, 0.0f};
        GObj* t = place(0, at, 0, nullptr, 1);
        t->kind = OBJKIND_BOY;
        actInitialize(t);
        actInitialize_ext_charcter(t);
        return t;
    };
    auto hitBy = [](GObj* t) { return actWork(t)->hitinfo.other; };
    game([&] {
        GObj* b = item(kItemTypeBomb);
        // The blast reaches 100 + 30 = 130 from the bomb, so the targets stand 5 inside and 5
        // outside.
        GObj* near = target(125.0f);
        GObj* far = target(135.0f);
        LightTorchOn(GetBombTorchGObj(b));
        for (int f = 0; f < 400 && itemExtGeo(b)->bombState.mode < BOMBMODE_ENLARGE; f++) {
            ItemGeo(b);
            // The hit lands in the same ItemGeo that changes the mode, so the check for no hit
            // applies only while the mode is still below the blast.
            if (itemExtGeo(b)->bombState.mode < BOMBMODE_ENLARGE) {
                ASSERT_EQ(hitBy(near), nullptr) << "nothing before the blast, frame " << f;
            }
        }
        ASSERT_EQ(itemExtGeo(b)->bombState.mode, BOMBMODE_ENLARGE);
        EXPECT_EQ(hitBy(near), b);
        EXPECT_EQ(actWork(near)->hitinfo.id, ATTACK_ID_BOMB);
        EXPECT_EQ(actWork(near)->hitinfo.damage, int32_t(attackData[ATTACK_ID_BOMB].damage));
        EXPECT_EQ(hitBy(far), nullptr);
    });
    struct Case {
        float speed;
        bool hits;
    };
    for (const Case c : {Case{12.0f, true}, Case{8.0f, false}}) {
        SCOPED_TRACE(c.speed);
        // Each speed gets its own game, so a hit recorded in the first case cannot show up in the
        // second.
        game([&] {
            GObj* h = holder();
            GObj* g = item(0);
            GObj* t = target(45.0f);
            HoldItem(g, h);
            const float v[4] = {c.speed, 0.0f, 0.0f, 0.0f};
            ThrowItem(g, v);
            // Only one frame is run, so the hit has to come from the first step after the throw.
            ItemGeo(g);
            // The item has left the hand by now, yet the hit names the holder and not the item.
            EXPECT_EQ(hitBy(t), c.hits ? h : nullptr);
            if (c.hits) {
                EXPECT_EQ(actWork(t)->hitinfo.damage, 10) << "no attack row: damage 10";
            }
        });
    }
}

} // namespace
