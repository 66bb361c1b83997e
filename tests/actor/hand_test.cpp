// Hand holding: the slot priorities, the pair's range and the walls between the hands, the release
// at 500 apart, the escort fallback, the contact mails, the hand manager's states, danger frames,
// speed and backward reach, and the girl's display switches and force field.
#include "actor/act_fixture.hpp"
#include "actor/actor_fixture.hpp"
#include "src/actor/girl_local.hpp"
#include "src/isys/objkind_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace acttest;

// A boy or girl actor with its extension, a figure playing `kind` at (x, y, z).
struct Pair {
    GObj *boy = nullptr, *girl = nullptr;
    // Owned by the pair: character() allocates them and endPair() deletes them.
    Figure *fb = nullptr, *fg = nullptr;
};

GObj* character(int label, int kind, int motion, int mode, Figure*& fig, float x, float y, float z) {
    GObj* gop = makeActor(mode, label);
    gop->kind = kind;
    fig = new Figure(gop, motion);
    fig->d.animation.geoInfo.rootPos[0] = x;
    fig->d.animation.geoInfo.rootPos[1] = y;
    fig->d.animation.geoInfo.rootPos[2] = z;
    actInitialize_ext_charcter(gop);
    actInitialize_only_charcter(gop);
    return gop;
}

// The boy always stands at the origin, so (gx, gy, gz) is also the girl's offset from him and the
// tests can read distances straight from it. Both globals are set because calls such as
// ACTGame_ConnectHand() take no arguments and find the pair through them.
Pair makePair(float gx, float gy, float gz, int boyMode = ACTMODE_STAND, int girlMode = ACTMODE_STAND,
              int boyMotion = MOT_BOY_STAND, int girlMotion = MOT_GIRL_STAND) {
    Pair p;
    p.boy = character('b', OBJKIND_BOY, boyMotion, boyMode, p.fb, 0, 0, 0);
    p.girl = character('g', OBJKIND_GIRL, girlMotion, girlMode, p.fg, gx, gy, gz);
    actWork(p.girl)->actmode_label = ACTLABEL_GIRL;
    boyGObj = p.boy;
    girlGObj = p.girl;
    return p;
}

// Each object's dobj is cleared before its figure is deleted, so that it does not point into freed
// memory. The objects come from p and not from the globals, so this also works after a test has
// cleared boyGObj.
void endPair(Pair& p) {
    for (GObj* g : {p.boy, p.girl})
        if (g) g->d.dobj = nullptr;
    delete p.fb;
    delete p.fg;
    boyGObj = girlGObj = nullptr;
}

// Returns a copy, so a slot read before endPair() can still be checked after it.
HandModeControl slot(GObj* gop, int side) {
    return actWork(gop)->character_extinfo->handModeControl[side];
}

struct SlotStep {
    int priority, mode;
};
struct SlotCase {
    const char* name;
    std::vector<SlotStep> steps;
    // Mode first, then priority, the reverse of SlotStep: the step {4, 5} ends as the result {5,
    // 4}.
    HandModeControl result;
};

// A request of lower priority than the slot's is dropped, even a release, which is mode 0; one of
// equal or higher priority takes the slot. After {2, 2} and {3, 3} the chain's {2, 0} ranks too
// low and changes nothing. An accepted release leaves its own priority in the slot, as in {0, 2}.
TEST(Hand, SlotRequestsKeepTheirPriorities) {
    const SlotCase cases[] = {
        {"a chain grab on the held hand is ignored", {{4, 5}, {2, 2}}, {5, 4}},
        {"a chain release does not free the held hand", {{4, 5}, {2, 0}}, {5, 4}},
        {"a box replaces a chain", {{2, 2}, {3, 3}}, {3, 3}},
        {"the chain's later release is then ignored", {{2, 2}, {3, 3}, {2, 0}}, {3, 3}},
        {"a chain releases itself", {{2, 2}, {2, 0}}, {0, 2}},
        {"the pair's release frees the hand", {{4, 5}, {4, 0}}, {0, 4}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        HandModeControl got{};
        const int rc = isystest::runMain([&] {
            Pair p = makePair(50, 0, 0);
            for (const SlotStep& s : c.steps)
                RequestChangeHandMode(p.boy, HANDSIDE_L, s.priority, s.mode, nullptr, 0, nullptr);
            got = slot(p.boy, HANDSIDE_L);
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got.mode, c.result.mode);
        EXPECT_EQ(got.priority, c.result.priority);
    }
}

TEST(Hand, ConnectJoinsBothHandsAndDisconnectFreesThemEvenWithOneGone) {
    // -1 is not an expected outcome, so a body that did not run to its end fails the checks below.
    int flag = -1, girlMode = -1, boyMode = -1, after = -1, alone = -1;
    const int rc = isystest::runMain([&] {
        Pair p = makePair(50, 0, 0);
        ACTGame_ConnectHand();
        flag = ACTGame_FLAG_TETSUNAGI();
        girlMode = p.fg->d.animation.geoInfo.rightHandIKInfo.tgtInfo.mode;
        boyMode = p.fb->d.animation.geoInfo.leftHandIKInfo.tgtInfo.mode;
        // The boy gone: the girl's side is still released.
        boyGObj = nullptr;
        // p.boy still exists, only the global is empty. The call must free the girl's hand without
        // the boy, and his slot keeps its connected mode.
        ACTGame_DisconnectHand();
        after = ACTGame_FLAG_TETSUNAGI();
        alone = slot(p.boy, HANDSIDE_L).mode;
        endPair(p);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(girlMode, HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND);
    EXPECT_EQ(boyMode, HANDMODE_CONNECT_TO_TGT_RIGHTHAND);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(alone, HANDMODE_CONNECT_TO_TGT_RIGHTHAND); // the missing boy is left alone
}

TEST(Hand, RangeIsBelow110ApartAnd60InHeight) {
    struct Case {
        float x, y;
        bool able;
    };
    // Distance and height are separate limits: at x 50 a height of 59 is within reach, while 61
    // fails upward and downward alike.
    const Case cases[] = {{109, 0, true}, {111, 0, false}, {50, 59, true}, {50, 61, false}, {50, -61, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        int able = -1;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(c.x, c.y, 0);
            able = hand_able_connect();
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(able, c.able ? 1 : 0);
    }
}

TEST(Hand, OnlyAWallHitBothWaysAndNotLettingHandsThroughSeparates) {
    // One wall along z = 0 (hit from +z only); a closed pair of walls (hit both ways).
    ClRoom twoSided = coltest::oneWall();
    // Giving the ends in reverse order turns this wall to face -z, so together with the first one
    // it stops a ray from either side.
    twoSided.walls.push_back({500, 0, -500, 0, -400, 0, 0});
    ClRoom through = coltest::oneWall(kHandThroughWall);
    through.walls.push_back({500, 0, -500, 0, -400, 0, kHandThroughWall});
    struct Case {
        const char* name;
        const ClRoom* room;
        int hit;
    };
    const ClRoom one = coltest::oneWall();
    const Case cases[] = {{"one way", &one, 0}, {"both ways", &twoSided, 1}, {"hands through", &through, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coltest::World w;
        w.place(0, *c.room);
        const float a[4] = {0, -50, 50, 1}, b[4] = {0, -50, -50, 1};
        EXPECT_EQ(hand_connect_collision_hit(a, b), c.hit);
        // The answer must not depend on which hand comes first, although a single wall stops the
        // ray in only one of the two directions.
        EXPECT_EQ(hand_connect_collision_hit(b, a), c.hit);
    }
}

TEST(Hand, FiveHundredApartReleasesTheHandThatFrame) {
    for (float z : {499.0f, 500.0f}) {
        SCOPED_TRACE(z);
        int flag = -1, mails = -1;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(0, 0, z, ACTMODE_STAND, ACTMODE_HAND);
            ACTGame_ConnectHand();
            // One call has to be enough: it frees the hand and mails the girl. The limit itself
            // counts as too far, so 499 holds and 500 releases.
            girlHandCheck(p.girl);
            flag = ACTGame_FLAG_TETSUNAGI();
            mails = mailCount(p.girl, INTR_HAND_DISCONNECT);
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(flag, z < 500.0f ? 1 : 0);
        EXPECT_EQ(mails, z < 500.0f ? 0 : 1);
    }
}

// Without a row for the stage and attribute the girl must be within 300 of the boy, and
// girl_escort_distance is -1. With a row the exit point is the centre: at z 290 from (-1625, -300,
// 0) she is inside although the boy is more than 1600 away. Outside the row's range the distance
// is -1 as well.
TEST(Hand, EscortFallsBackTo300WithoutARowAndUsesTheRowsRange) {
    struct Case {
        const char* name;
        int stage, attr;
        float x, z;
        int able;
        float distance;
    };
    // Stage 4 attribute 2: the exit point (-1625, -300, 0), range 300.
    const Case cases[] = {
        {"no row, near", STAGE_COLLIS_TEST, 1, 299, 0, 1, -1.0f},
        {"no row, far", STAGE_COLLIS_TEST, 1, 301, 0, 0, -1.0f},
        {"row, inside", 4, 2, -1625, 290, 1, 150.0f},
        {"row, outside", 4, 2, -1625, 420, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int able = -1;
        float dist = 0;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(c.x, c.stage == 4 ? -300.0f : 0.0f, c.z);
            brain_val.current_gmode = GBRAIN_MODE_ATTRACT;
            able = IsGirlStatusEscortEnable(c.stage, c.attr);
            dist = actWork(p.girl)->character_onlyinfo->girl_escort_distance;
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(able, c.able);
        EXPECT_FLOAT_EQ(dist, c.distance);
    }
}

TEST(Hand, ContactWithAStandingBoyGivesOnlyTheCrash) {
    for (int boyMode : {ACTMODE_STAND, ACTMODE_WALK}) {
        SCOPED_TRACE(boyMode);
        std::vector<uint32_t> box;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(0, 0, -40, boyMode);
            GirlAct_BoyAndMeCollisionMail(p.girl);
            box = mailbox(p.girl);
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        // She faces +z and the boy is in front of her.
        const std::vector<uint32_t> standing = {uint32_t(INTR_MOT_CRASH)},
                                    walking = {uint32_t(INTR_MOT_CRASH), uint32_t(INTR_MOT_CRASHFRONT)};
        // The whole mailbox is compared, so an extra mail or another order fails too.
        EXPECT_EQ(box, boyMode == ACTMODE_STAND ? standing : walking);
    }
}

// Starting and stopping use different distances: a standing girl sets off at 91 from a walking
// boy, but once walking she goes on after he stops until she is nearer than 80.
TEST(Hand, HandStatesFollowTheBoysPace) {
    struct Case {
        const char* name;
        int state, boyMode;
        float d;
        int next;
    };
    const Case cases[] = {
        {"95 from a standing boy: she stays", GHMODE_STAND, ACTMODE_STAND, 95, GHMODE_STAND},
        {"91 from a walking boy: she walks", GHMODE_STAND, ACTMODE_WALK, 91, GHMODE_WALK},
        {"59 from a walking boy: she stands", GHMODE_STAND, ACTMODE_WALK, 59, GHMODE_STAND},
        {"the boy stops, below 80 she stops", GHMODE_WALK, ACTMODE_STAND, 79, GHMODE_STAND},
        {"the boy stops, at 81 she walks on", GHMODE_WALK, ACTMODE_STAND, 81, GHMODE_WALK},
        {"the boy runs: so does she", GHMODE_WALK, ACTMODE_RUN, 85, GHMODE_RUN},
        {"a short run stops through the one-frame state", GHMODE_RUN, ACTMODE_STAND, 85, GHMODE_RUNSTOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int next = -1;
        const int rc = isystest::runMain([&] {
            // The state step is handed the pace and the distance directly, so the cases vary those
            // two and leave the figures 60 apart with the boy's own mode at standing.
            Pair p = makePair(60, 0, 0, ACTMODE_STAND, ACTMODE_HAND);
            GirlBoyPace pace{};
            pace.mode = c.boyMode;
            GirlHandState s{0, c.state, 0, 0};
            girlHandStateStep(p.girl, s, pace, c.d);
            next = s.state;
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(next, c.next);
    }
}

TEST(Hand, ThreeDangerFramesReleaseAndTwoDoNot) {
    for (int frames : {2, 3}) {
        SCOPED_TRACE(frames);
        int mails = -1;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(60, 0, 0, ACTMODE_STAND, ACTMODE_HAND);
            GirlHandState s{1, GHMODE_STAND, 0, 0};
            const GirlBoyPace pace{};
            // handmgr is a global shared by the hand tests, so it is reset before use.
            handmgr = HAND_MANAGER{};
            handmgr.hand_dist = 20.0f; // one near frame first
            // HandMgr_Judge has to run first in each frame: it judges hand_dist, and
            // girlHandDanger acts on that judgement. Three frames at 140 bring a single mail, two
            // bring none.
            HandMgr_Judge();
            girlHandDanger(p.girl, s, pace);
            for (int i = 0; i < frames; i++) {
                handmgr.hand_dist = 140.0f;
                HandMgr_Judge();
                girlHandDanger(p.girl, s, pace);
            }
            mails = mailCount(p.girl, INTR_HAND_DISCONNECT);
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(mails, frames == 3 ? 1 : 0);
    }
}

TEST(Hand, TheSpeedUpReaches2OnlyWithTheHeightFlag) {
    for (float dy : {10.0f, 20.0f}) {
        SCOPED_TRACE(dy);
        float speed = 0;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(60, 0, 0, ACTMODE_JUMP, ACTMODE_HAND); // a boy not standing, walking or running
            handmgr = HAND_MANAGER{};
            handmgr.hand_dist = 75.0f; // no third-priority ratio
            handmgr.hand_dist_y = dy;
            HandMgr_Judge();
            // 3 is asked for but not reached: the speed is held at 1.5 with the hands 10 apart in
            // height and at 2 with 20. hand_dist_y must be stored before HandMgr_Judge, which
            // works out the flag this call uses.
            HandMgr_Speed(3.0f);
            speed = actWork(p.girl)->character_extinfo->motion_status.speed;
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_FLOAT_EQ(speed, dy > 15.0f ? 2.0f : 1.5f);
    }
}

TEST(Hand, ABoyBehindHerWallGetsTheBackwardReach) {
    for (int angle : {135, 136}) {
        SCOPED_TRACE(angle);
        int back = -1, slow = -1;
        const int rc = isystest::runMain([&] {
            Pair p = makePair(60, 0, 0, ACTMODE_STAND, ACTMODE_HAND);
            ActWork* g = actWork(p.girl);
            g->wall_f = 1;
            const float a = float(angle) * 3.14159265f / 180.0f;
            // Measured from girl2boy_ori, set to (0, 0, 1) below, the wall's direction is turned
            // by the case's angle: sine in x, cosine in z. At 135 degrees the boy is told to slow
            // down, at 136 to reach back, and the two mails exclude each other.
            g->oriinfo.wall_orient[0] = std::sin(a), g->oriinfo.wall_orient[2] = std::cos(a);
            handmgr = HAND_MANAGER{};
            handmgr.girl2boy_ori[2] = 1.0f;
            handmgr.hand_dist = 130.0f;
            HandMgr_Judge();
            GirlHandState s{0, GHMODE_STAND, 0, 0};
            girlHandDanger(p.girl, s, GirlBoyPace{});
            back = mailCount(p.boy, INTR_MOT_BACKHAND);
            slow = mailCount(p.boy, INTR_MOT_SLOWRUN);
            endPair(p);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(back, angle >= 136 ? 1 : 0);
        EXPECT_EQ(slow, angle >= 136 ? 0 : 1);
    }
}

TEST(Hand, GirlDisplaySwitchesRadiusAndForceField) {
    EXPECT_STREQ(girlTypeLabel(2), "STONE");
    EXPECT_STREQ(girlTypeLabel(1), "DEVIL");
    EXPECT_STREQ(girlTypeLabel(0), "");
    int stoneCloths = -1, skirt = -1, hair = -1, poncho = -1, ponchoBack = -1;
    float held = 0, apart = 0;
    const int rc = isystest::runMain([&] {
        Pair p = makePair(60, 0, 0);
        SObjSimpleSetting set{};
        // Type 2 is the stone girl, who gets none of the four cloth parts counted below.
        set.commonIntValue = 2;
        auto* e = static_cast<GirlExtGeo*>(InitGirlGeo(p.girl, &set));
        stoneCloths =
            (e->skirt != nullptr) + (e->hair != nullptr) + (e->hair2 != nullptr) + (e->poncho != nullptr);
        SetGirlClothDispSwitch(p.girl, GIRLCLOTH_PONCHO, 0);
        SetGirlClothDispSwitch(p.girl, 3, 0); // another target: ignored
        skirt = e->dispSkirtCloth, hair = e->dispHairCloth, poncho = e->dispPonchoCloth;
        SetGirlClothDispSwitch(p.girl, GIRLCLOTH_PONCHO, 1);
        ponchoBack = e->dispPonchoCloth;
        // Taken before the hands are joined, because the radius follows the current hand state: 30
        // apart, 15 when held.
        apart = girlBoyContactRadius();
        ACTGame_ConnectHand();
        held = girlBoyContactRadius();
        endPair(p);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(stoneCloths, 0);
    EXPECT_EQ(skirt, 1);
    EXPECT_EQ(hair, 1);
    EXPECT_EQ(poncho, 0);
    EXPECT_EQ(ponchoBack, 1);
    EXPECT_FLOAT_EQ(apart, 30.0f);
    EXPECT_FLOAT_EQ(held, 15.0f);
    // The second member is the inverse of the first, the radius. The ratio falls with distance, 1
    // - 50 / 200 = 0.75, and at the radius itself it is already negative, not 0.
    const FFExt f{200.0f, 1.0f / 200.0f, 0};
    EXPECT_LT(girlForceFieldRatio(f, 200.0f), 0.0f); // at the radius: frame 0
    EXPECT_FLOAT_EQ(girlForceFieldRatio(f, 50.0f), 0.75f);
}

} // namespace
