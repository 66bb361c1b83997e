// The enemies' brain on a fixture of actors at given roots: the ebrain pass and its candidate
// lists, the target rules and their counts, the captor and bodyguards, the brain-mode requests
// and their priorities, the full slot table; the size classes, the battle status, the restart's
// lift and the boss's parts coming back.
#include "actor/act_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ebrain_test {

using namespace acttest;

// An actor with a character extension and a root at (x, 0, z), facing +z.
struct Actor {
    // The object keeps a pointer to `d` below, so an Actor must stay at the address where it was
    // built: a moved or copied one would leave `g` pointing at the old body. That is why `Scene`
    // holds its actors by `unique_ptr`.
    GObj* g;
    DObj d{};
    // The kind and the act label are written before the character extension is initialised, and
    // the body is attached last, once its root has been placed.
    Actor(int kind, char label, float x, float z) {
        g = makeActor(ACTMODE_STAND, label, nullptr);
        g->kind = kind;
        actWork(g)->actmode_label = kind == OBJKIND_BOY ? ACTLABEL_BOY : ACTLABEL_ENEMY;
        actInitialize_ext_charcter(g);
        d.animation.stateInfo.tStart = -1;
        d.animation.stateInfo.orient[2] = 1.0f;
        place(x, z);
        g->d.dobj = &d;
    }
    // Writes the root directly and tells the brain nothing. A test that moves someone has to run
    // `eBrainProcess` again before it asks for a target.
    void place(float x, float z) {
        float* r = d.animation.geoInfo.rootPos;
        r[0] = x, r[1] = 0.0f, r[2] = z, r[3] = 1.0f;
    }
    // A linear search of the global slot table by object pointer. It gives null for an actor
    // without a slot, and the tests dereference the result directly, so call it on enemies
    // registered through `Scene::enemy`.
    EBrainStatus* slot() const {
        for (EBrainStatus& s : eBrainStatus)
            if (s.gop == g) return &s;
        return nullptr;
    }
};

// The counts agree with the slots' modes.
void expectCountsExact() {
    int boy = 0, girl = 0;
    for (const EBrainStatus& s : eBrainStatus) {
        if (!s.gop) continue;
        // Each comparison adds 0 or 1. Empty slots were skipped above, so a mode left in one
        // cannot upset the recount.
        boy += s.mode == EBRAIN_MODE_BOY_CHASE;
        girl += s.mode == EBRAIN_MODE_GIRL_CHASE;
    }
    EXPECT_EQ(eBrainBoyChaseCount, boy);
    EXPECT_EQ(eBrainGirlChaseCount, girl);
}

// A Scene resets the brain's global table when it is built and clears the global boy and girl
// pointers at both ends, because the bodies behind them die with it. Build it before any actor and
// inside `runMain`. Enemies take their slots in the order they are added, which the sorting test
// relies on.
struct Scene {
    std::vector<std::unique_ptr<Actor>> enemies;
    std::unique_ptr<Actor> boy, girl;
    Scene() {
        eBrainInit();
        boyGObj = girlGObj = nullptr;
    }
    ~Scene() { boyGObj = girlGObj = nullptr; }
    Actor& enemy(float x, float z) {
        // The label is computed before the push, so the first enemy is '0'. The 32nd gets '0' + 31
        // = 'O', which stays clear of the 'b', 'g' and 'x' used for the other actors.
        enemies.push_back(std::make_unique<Actor>(OBJKIND_ENEMY1, char('0' + enemies.size()), x, z));
        // The expectation also does the registering: without this call the enemy has no slot, and
        // `slot()` returns null.
        EXPECT_NE(eBrainStatusSet(enemies.back()->g, OBJKIND_ENEMY1), nullptr);
        // The reference is to the heap object, so it stays valid when the vector grows with later
        // enemies.
        return *enemies.back();
    }
    // The boy gets no slot of his own; the brain knows him through `boyGObj`. The same goes for
    // the girl and `girlGObj`.
    void withBoy(float x, float z) {
        boy = std::make_unique<Actor>(OBJKIND_BOY, 'b', x, z);
        boyGObj = boy->g;
    }
    void withGirl(float x, float z) {
        girl = std::make_unique<Actor>(OBJKIND_GIRL, 'g', x, z);
        girlGObj = girl->g;
    }
    // Asking for a target can change the slot's mode, so the chase counts are compared with the
    // slots after every ask. The result is the mode, or -1 when the enemy has no slot.
    int target(Actor& e) {
        EBrainStatus* s = eBrainGetTarget(e.g);
        expectCountsExact();
        return s ? s->mode : -1;
    }
};

TEST(EnemyBrain, NoBoyNoGirlLeavesTheListsEmpty) {
    const int rc = isystest::runMain([] {
        Scene s;
        Actor& a = s.enemy(0, 0);
        // A marker value: it survives only if the pass leaves the field alone.
        a.slot()->dist_boy = 7.0f;
        eBrainProcess();
        EXPECT_EQ(eBrainStatusBoyChaseCandidacyCnt, 0);
        EXPECT_EQ(eBrainStatusGirlChaseCandidacyCnt, 0);
        EXPECT_EQ(a.slot()->dist_boy, 7.0f) << "nothing is measured";
        EXPECT_EQ(s.target(a), EBRAIN_MODE_IDLE);
    });
    EXPECT_EQ(rc, 0);
}

TEST(EnemyBrain, ListsSortByDistanceAndEqualDistancesKeepSlotOrder) {
    const int rc = isystest::runMain([] {
        Scene s;
        s.withBoy(0, 0);
        // Registered first but farthest away, so slot order (far, a, b) differs from the expected
        // order (a, b, far), and a list left unsorted would fail.
        Actor& far = s.enemy(0, 300);
        Actor& a = s.enemy(100, 0);
        // On the opposite side from `a` at the same distance: both are 100 * 100 = 10000 squared,
        // so nothing but slot order separates them.
        Actor& b = s.enemy(-100, 0);
        eBrainProcess();
        ASSERT_EQ(eBrainStatusBoyChaseCandidacyCnt, 3);
        EXPECT_EQ(eBrainStatusGirlChaseCandidacyCnt, 0) << "no girl";
        EXPECT_EQ(eBrainStatusBoyChaseCandidacy[0]->gop, a.g);
        EXPECT_EQ(eBrainStatusBoyChaseCandidacy[1]->gop, b.g);
        EXPECT_EQ(eBrainStatusBoyChaseCandidacy[2]->gop, far.g);
        // Distances are kept squared: 300 * 300 = 90000. Any limit compared with them has to be
        // squared as well.
        EXPECT_FLOAT_EQ(far.slot()->dist_boy, 90000.0f);
        // The first asker chases him; its list entry empties and the next still counts one before it.
        EXPECT_EQ(s.target(a), EBRAIN_MODE_BOY_CHASE);
        EXPECT_EQ(eBrainStatusBoyChaseCandidacy[0], nullptr);
        EXPECT_EQ(s.target(b), EBRAIN_MODE_BOY_CHASE);
        EXPECT_EQ(a.slot()->target_gop, s.boy->g);
        EXPECT_EQ(eBrainBoyChaseCount, 2);
    });
    EXPECT_EQ(rc, 0);
}

struct NearCase {
    float boyX, girlX;
    int mode;
};

TEST(EnemyBrain, TheGirlFirstUnlessTheBoyIsStrictlyNearer) {
    // The enemy stands at the origin between the two. At 100 and -100 both squares are 10000, and
    // the tie goes to the girl. At 99 the boy's 9801 is below 10000 and he is chosen. At -99 the
    // girl is nearer and wins anyway.
    const NearCase cases[] = {
        {100, -100, EBRAIN_MODE_GIRL_CHASE},
        {99, -100, EBRAIN_MODE_BOY_CHASE},
        {100, -99, EBRAIN_MODE_GIRL_CHASE},
    };
    for (const NearCase& c : cases) {
        // Each row gets a main run and a Scene of its own, so a chase begun in one cannot
        // influence the next. The zero return code is checked as well, so a run that ends badly
        // fails the test.
        const int rc = isystest::runMain([&] {
            Scene s;
            s.withBoy(c.boyX, 0);
            s.withGirl(c.girlX, 0);
            Actor& e = s.enemy(0, 0);
            eBrainProcess();
            EXPECT_EQ(s.target(e), c.mode) << c.boyX << " / " << c.girlX;
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(EnemyBrain, AfterTheChaseTimeTheGirlWithin500MoreTakesOver) {
    const int rc = isystest::runMain([] {
        Scene s;
        s.withBoy(0, 0);
        // The boy stands on the enemy, at distance 0, and the girl's 499 * 499 = 249001 is under
        // the limit of 250000 from the start. During the loop it is therefore the chase time alone
        // that holds the enemy to him.
        s.withGirl(-499, 0);
        Actor& e = s.enemy(0, 0);
        eBrainProcess();
        ASSERT_EQ(s.target(e), EBRAIN_MODE_BOY_CHASE);
        for (int f = 1; f <= 180; f++) {
            eBrainProcess();
            EXPECT_EQ(s.target(e), EBRAIN_MODE_BOY_CHASE) << "frame " << f;
        }
        // The 180th frame still belongs to the boy: the timer has to be past 180, not merely at
        // it, before the girl can take over.
        EXPECT_EQ(e.slot()->boy_chase_timer, 180);
        s.girl->place(-500, 0); // squared 250000 beyond him: not less
        eBrainProcess();
        EXPECT_EQ(s.target(e), EBRAIN_MODE_BOY_CHASE);
        s.girl->place(-499, 0);
        eBrainProcess();
        EXPECT_EQ(s.target(e), EBRAIN_MODE_GIRL_CHASE);
        EXPECT_EQ(e.slot()->target_gop, s.girl->g);
    });
    EXPECT_EQ(rc, 0);
}

TEST(EnemyBrain, ASecondGirlChaserGuardsTheCaptorAndTurnsToTheBoyWithout) {
    const int rc = isystest::runMain([] {
        Scene s;
        // Far enough off that both enemies, 10 and 20 away from the girl, prefer her by distance.
        // The later turn to the boy therefore comes from the roles and not from nearness.
        s.withBoy(2000, 0);
        s.withGirl(0, 0);
        Actor& captor = s.enemy(10, 0);
        Actor& second = s.enemy(20, 0);
        eBrainProcess();
        EXPECT_EQ(s.target(captor), EBRAIN_MODE_GIRL_CHASE);
        // The captor is recorded by this message, not by the chase itself, so it has to come
        // before the second enemy asks.
        eBrainSendMes(captor.g, EBRAIN_MES_CAPT_GIRL);
        EXPECT_EQ(capture_girl, captor.g);
        EXPECT_EQ(s.target(second), EBRAIN_MODE_GIRL_BODYGUARD);
        EXPECT_EQ(eBrainGirlChaseCount, 1) << "the bodyguard left the count";
        // Asking again must not flip the role: a bodyguard stays one while the captor holds the
        // girl.
        EXPECT_EQ(s.target(second), EBRAIN_MODE_GIRL_BODYGUARD);
        EXPECT_EQ(second.slot()->target_gop, s.girl->g);
        eBrainSendMes(captor.g, EBRAIN_MES_INTERCEPT);
        EXPECT_EQ(capture_girl, nullptr);
        // With `capture_girl` empty the second enemy does not go back to guarding; it takes the
        // distant boy in the same frame, without another `eBrainProcess`.
        EXPECT_EQ(s.target(second), EBRAIN_MODE_BOY_CHASE);
        EXPECT_EQ(s.target(captor), EBRAIN_MODE_IDLE) << "the intercept";
        // Death leaves the count at once.
        eBrainSendMes(second.g, EBRAIN_MES_DEATH);
        EXPECT_EQ(second.slot()->mode, EBRAIN_MODE_DEAD);
        expectCountsExact();
    });
    EXPECT_EQ(rc, 0);
}

// The request on the enemy whose thread runs.
void request(GObj* gop, int ebrain, GObj* target = nullptr) {
    // `BrainMode_Requset` has no parameter for the enemy and works on the current object. The
    // pointer is set just for the call and cleared afterwards, so later code does not run in that
    // enemy's name.
    isysCurrentGObj = gop;
    BrainMode_Requset(ebrain, target);
    isysCurrentGObj = nullptr;
}

// `pending` is the request already waiting, `ebrain` the decision now made, and `expect` the
// request that must stand afterwards. Where `expect` equals `pending`, the new one was refused.
struct RequestCase {
    int pending, ebrain, expect;
};

TEST(EnemyBrain, RequestsBelowThePendingPriorityAreRefusedButTheWaitIsNot) {
    // With IRREGULAR pending, a boy chase is refused but a boy wait gets through as AWAIT. With
    // TO_BOY pending, idle is refused but a girl search replaces it. The negative decisions
    // differ: -1 leaves the pending request, while -2 turns START into IDLE.
    const RequestCase cases[] = {
        {BRAINMODE_DEF_IRREGULAR, EBRAIN_MODE_BOY_CHASE, BRAINMODE_DEF_IRREGULAR},
        {BRAINMODE_DEF_IRREGULAR, EBRAIN_MODE_BOY_WAIT, BRAINMODE_DEF_AWAIT},
        {BRAINMODE_DEF_IRREGULAR, -1, BRAINMODE_DEF_IRREGULAR},
        {BRAINMODE_DEF_TO_BOY, EBRAIN_MODE_IDLE, BRAINMODE_DEF_TO_BOY},
        {BRAINMODE_DEF_TO_BOY, EBRAIN_MODE_GIRL_SEARCH, BRAINMODE_DEF_FIND_GIRL},
        {BRAINMODE_DEF_START, -2, BRAINMODE_DEF_IDLE},
        {BRAINMODE_DEF_START, EBRAIN_MODE_DEAD, BRAINMODE_DEF_IRREGULAR},
        {BRAINMODE_DEF_IDLE, EBRAIN_MODE_GIRL_DRAGINTO, BRAINMODE_DEF_TO_GENE},
        {BRAINMODE_DEF_IDLE, EBRAIN_MODE_GIRL_BODYGUARD, BRAINMODE_DEF_BODYGUARD},
    };
    for (const RequestCase& c : cases) {
        const int rc = isystest::runMain([&] {
            Scene s;
            s.withBoy(0, 0);
            Actor& e = s.enemy(0, 0);
            CharacterExtInfo* x = actWork(e.g)->character_extinfo;
            // Written straight into the extension, so that the request meets exactly this pending
            // value whatever the initialisation left there.
            x->enemy.brainmode_request = c.pending;
            request(e.g, c.ebrain, s.boy->g);
            EXPECT_EQ(x->enemy.brainmode_request, c.expect) << c.pending << " <- " << c.ebrain;
            // The boy is handed over in every row, but three kinds of request keep the target:
            // TO_GENE, BODYGUARD and AWAIT. The other accepted ones must store null instead of a
            // stale pointer.
            const bool carries = c.expect == BRAINMODE_DEF_TO_GENE || c.expect == BRAINMODE_DEF_BODYGUARD ||
                                 c.expect == BRAINMODE_DEF_AWAIT;
            // A refused request says nothing about the target, so the three refused rows skip this
            // check.
            if (c.expect != c.pending) {
                EXPECT_EQ(x->enemy.brainInfo_request.target_gop, carries ? s.boy->g : nullptr);
            }
        });
        EXPECT_EQ(rc, 0);
    }
}

TEST(EnemyBrainDeathTest, AnUndefinedDecisionStops) {
    // The statement runs in a child process, so its Scene must be built inside it and the stop
    // does not take the other tests down. The text after it is matched against what the child
    // prints to stderr.
    EXPECT_DEATH(isystest::runMain([] {
                     Scene s;
                     Actor& e = s.enemy(0, 0);
                     request(e.g, 9);
                 }),
                 "undefined mode");
}

TEST(EnemyBrain, AThirtyThirdEnemyGetsNoSlotAndALine) {
    const int rc = isystest::runMain([] {
        Scene s;
        // Fills the table to its last slot, with every registration checked by `Scene::enemy`.
        for (int i = 0; i < kEBrainSlots; i++) s.enemy(float(i), 0);
        // Built directly, because `Scene::enemy` expects a slot to be granted.
        Actor extra(OBJKIND_ENEMY1, 'x', 0.0f, 0.0f);
        // Capturing starts right before the call and ends right after it, so the text compared is
        // that one line, newline included.
        testing::internal::CaptureStdout();
        EXPECT_EQ(eBrainStatusSet(extra.g, OBJKIND_ENEMY1), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "eBrainStatusSet: ebrain area over\n");
        EXPECT_EQ(eBrainGetTarget(extra.g), nullptr);
        // The sender has no slot, so the message must be dropped before it can record a captor.
        eBrainSendMes(extra.g, EBRAIN_MES_CAPT_GIRL);
        EXPECT_EQ(capture_girl, nullptr) << "its messages are ignored";
        EXPECT_EQ(eBrainStatusSet(s.enemies[0]->g, OBJKIND_BOY), nullptr) << "other kinds take no slot";
    });
    EXPECT_EQ(rc, 0);
}

} // namespace ebrain_test
