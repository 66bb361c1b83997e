// Mail correction of the boy's and the shared actions: landings by height, hits by angle with the
// guard, the ladder partner, and the stick's sectors and hold counters turned into mails.
#include "actor/act_fixture.hpp"
#include "src/actor/boy_local.hpp"
#include "src/ios/ios_status.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace acttest;

// The mails waiting in an object's box, in order.
constexpr int kLandingKind = MOT_BOY_STAND; // a stand: lands
// Its rows expect INTR_MOT_NULL at 50 and at 2000 alike: with this motion the height of the fall
// does not matter, and even a deadly one gives no damage.
constexpr int kNoLandingKind = 5;           // a walk of no landing

struct LandingCase {
    float height;
    int kind;
    // What _ACTCorrectMsg returns in place of the landing mail. The short landing is no such
    // result but a separate mail posted to the actor's own box.
    uint32_t result;
    bool shortLanding;
};

TEST(BoyMail, LandingsByTheHeightOfTheFall) {
    // For a landing motion the fall is short below 130, plain from 130 to 600, damaging at 601 and
    // still at 1000, and deadly at 1001.
    const LandingCase cases[] = {
        {129.9f, kLandingKind, IOS_OM_MAIL_LANDING_TO_FIELD, true},
        {130.0f, kLandingKind, IOS_OM_MAIL_LANDING_TO_FIELD, false},
        {600.0f, kLandingKind, IOS_OM_MAIL_LANDING_TO_FIELD, false},
        {601.0f, kLandingKind, INTR_FALL_DAMAGE, false},
        {1000.0f, kLandingKind, INTR_FALL_DAMAGE, false},
        {1001.0f, kLandingKind, INTR_FALL_DIE, false},
        {50.0f, kNoLandingKind, INTR_MOT_NULL, false},
        {2000.0f, kNoLandingKind, INTR_MOT_NULL, false},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " kind " + std::to_string(c.kind));
        uint32_t result = 0;
        std::vector<uint32_t> posted;
        // Starts at -1, which matches neither expected value, so a case that never reaches the
        // read fails.
        int illegal = -1;
        const int rc = isystest::runMain([&] {
            GObj* gop = makeActor(ACTMODE_FALL);
            gop->kind = OBJKIND_BOY;
            Figure fig(gop, c.kind);
            fig.d.animation.stateInfo.heightOfFallDown = c.height;
            result = _ACTCorrectMsg(gop, IOS_OM_MAIL_LANDING_TO_FIELD, gop);
            posted = mailbox(gop);
            illegal = actWork(gop)->way_sub.begin_pos_is_illegal;
            gop->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(result, c.result);
        const std::vector<uint32_t> shortOnly = {uint32_t(INTR_MOT_SHORTLANDING)};
        // Compared as a whole box: the other rows must post nothing at all, damage and death
        // included.
        EXPECT_EQ(posted, c.shortLanding ? shortOnly : std::vector<uint32_t>{});
        // This limit is 120, not the 130 of the short landing, so the 129.9 row is a short landing
        // and still marks the place illegal. The 2000 row is marked too although its mail becomes
        // null; only the fall of 50 is not.
        EXPECT_EQ(illegal, c.height > 120.0f ? 1 : 0); // marked before the landing test
    }
}

struct HitCase {
    // Whole degrees, positive to the right: 46 gives DAMAGE_R and -46 gives DAMAGE_L.
    int angle; // heading of the hit's direction from the boy's facing
    uint32_t result;
    bool guard;
};

TEST(BoyMail, HitsByAngleKeepTheBoysLifeAndGuardFromTheFront) {
    // Direction and guard have separate limits. Front reaches to 45 and back begins at 135, while
    // the guard reaches to 59. So 46 and 59 are side hits that are still guarded, and 60 is the
    // first without a guard.
    const HitCase cases[] = {
        {0, INTR_MOT_DAMAGE_F, true},    {45, INTR_MOT_DAMAGE_F, true},    {-45, INTR_MOT_DAMAGE_F, true},
        {46, INTR_MOT_DAMAGE_R, true},   {-46, INTR_MOT_DAMAGE_L, true},   {59, INTR_MOT_DAMAGE_R, true},
        {60, INTR_MOT_DAMAGE_R, false},  {134, INTR_MOT_DAMAGE_R, false},  {-134, INTR_MOT_DAMAGE_L, false},
        {135, INTR_MOT_DAMAGE_B, false}, {-135, INTR_MOT_DAMAGE_B, false}, {180, INTR_MOT_DAMAGE_B, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.angle);
        uint32_t result = 0;
        float life = 0;
        bool guard = false;
        const int rc = isystest::runMain([&] {
            GObj* gop = makeActor(ACTMODE_STAND);
            gop->kind = OBJKIND_BOY;
            Figure fig(gop);
            ActWork* w = actWork(gop);
            w->life = 30.0f;
            // 200 against a life of 30, yet each row expects a plain damage mail and a life of 100
            // afterwards: the boy's life is filled up, not merely spared.
            w->hitinfo.damage = 200; // would kill anybody else
            // A little beyond the whole degree: headings are truncated to whole degrees.
            const float deg = float(c.angle) + (c.angle > 0 ? 0.4f : c.angle < 0 ? -0.4f : 0.0f);
            // Without the extra 0.4, rounding could turn 46 into 45.99, which truncates to 45 and
            // would be judged a front hit.
            const float r = deg * 3.14159265f / 180.0f;
            // Sine goes to x and cosine to z, so angle 0 is a hit along +z and positive angles
            // lean towards +x.
            w->hitinfo.dir[0] = std::sin(r);
            w->hitinfo.dir[2] = std::cos(r);
            result = _ACTCorrectMsg(gop, IOS_OM_MAIL_ATTACK_HIT, gop);
            life = w->life;
            guard = (mailCount(gop, INTR_MOT_GUARD) > 0);
            gop->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(life, 100.0f);
        EXPECT_EQ(guard, c.guard);
    }
}

TEST(BoyMail, AnotherActorDiesOfAHitBeyondItsLifeAndAGuardNeedsTheRightMode) {
    const int rc = isystest::runMain([] {
        GObj* gop = makeActor(ACTMODE_ATTACK);
        gop->kind = OBJKIND_GIRL;
        Figure fig(gop);
        ActWork* w = actWork(gop);
        w->life = 30.0f;
        // One more than her life of 30, which is enough for the mail to come back as INTR_MOT_DIE.
        w->hitinfo.damage = 31;
        // Straight along +z, the angle at which the standing boy does guard, so the direction is
        // not what keeps the guard away here.
        w->hitinfo.dir[2] = 1.0f;
        EXPECT_EQ(_ACTCorrectMsg(gop, IOS_OM_MAIL_ATTACK_HIT, gop), uint32_t(INTR_MOT_DIE));
        EXPECT_FALSE((mailCount(gop, INTR_MOT_GUARD) > 0)); // attacking: no guard
        // The damage is cut to 1 so that death does not decide the result; down then turns the
        // same mail into DAMAGEDOWN.
        w->hitinfo.damage = 1;
        w->hitinfo.down = 1;
        EXPECT_EQ(_ACTCorrectMsg(gop, IOS_OM_MAIL_ATTACK_HIT, gop), uint32_t(INTR_MOT_DAMAGEDOWN));
        gop->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

struct LadderCase {
    const char* what;
    float dx, dy; // the partner's offset (dy < 0: above)
    uint32_t mail, result;
};

TEST(BoyMail, LadderPartnerCloseAboveOrBelowStopsTheClimb) {
    // Both limits are exclusive, and both must be met: 59 aside and 199 up stops the climb, while
    // 60 aside or 200 up does not. A partner counts only in the direction of the climb, so one
    // below never stops a mail to go up.
    const LadderCase cases[] = {
        {"above, close", 59.0f, -199.0f, INTR_MOT_UP, INTR_MOT_LOOP},
        {"above, 60 away", 60.0f, -100.0f, INTR_MOT_UP, INTR_MOT_UP},
        {"above, 200 up", 10.0f, -200.0f, INTR_MOT_UP, INTR_MOT_UP},
        {"below, going up", 10.0f, 100.0f, INTR_MOT_UP, INTR_MOT_UP},
        {"below, close", 0.0f, 199.0f, INTR_MOT_DOWN, INTR_MOT_LOOP},
        {"below, 200 down", 0.0f, 200.0f, INTR_MOT_DOWN, INTR_MOT_DOWN},
        {"above, going down", 0.0f, -50.0f, INTR_MOT_DOWN, INTR_MOT_DOWN},
    };
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t girlResult = 0, boyResult = 0, boyAloneResult = 0;
        const int rc = isystest::runMain([&] {
            GObj* boy = makeActor(ACTMODE_LADDER, 'b');
            GObj* girl = makeActor(ACTMODE_LADDER, 'g');
            boy->kind = OBJKIND_BOY;
            girl->kind = OBJKIND_GIRL;
            Figure fb(boy), fg(girl);
            boyGObj = boy;
            girlGObj = girl;
            // First her side: the boy is put at the offset and the girl keeps her starting place.
            fb.d.animation.geoInfo.rootPos[0] = c.dx;
            fb.d.animation.geoInfo.rootPos[1] = c.dy;
            girlResult = ChangeMailInLadder(girl, c.mail);
            // The boy's side, seen from him: the girl is at minus the offset.
            fb.d.animation.geoInfo.rootPos[0] = 0.0f;
            fb.d.animation.geoInfo.rootPos[1] = 0.0f;
            // She takes dx and dy with their signs unchanged, so each climber in turn has the
            // partner at the same offset and one expected result serves both.
            fg.d.animation.geoInfo.rootPos[0] = c.dx;
            fg.d.animation.geoInfo.rootPos[1] = c.dy;
            boyResult = ChangeMailInLadder(boy, c.mail);
            // Only her mode changes; she stays at the same close offset. The mail passing
            // unchanged is therefore owed to her being off the ladder and not to distance.
            actWork(girl)->mode = ACTMODE_STAND;
            boyAloneResult = ChangeMailInLadder(boy, c.mail);
            boyGObj = girlGObj = nullptr;
            boy->d.dobj = girl->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(girlResult, c.result);
        EXPECT_EQ(boyResult, c.result);
        EXPECT_EQ(boyAloneResult, c.mail); // the girl off the ladder: no partner rule for him
    }
}

struct SectorCase {
    int rad;
    float d;
    // Frames each stick state has been held. Walk and run need 4, as 3 still sends the direction
    // alone; a stand is mailed from 1.
    int stand, walk, run;
    std::vector<uint32_t> mails;
};

TEST(BoyMail, StickSectorsAndHoldCountersBecomeMails) {
    // Front covers -45 to 45, the sides 46 to 134 either way, and back starts at 135. The
    // direction mail is posted first and the walk or run mail after it. At 0.1 the stick gives no
    // direction, so with no stand count the box stays empty.
    const SectorCase cases[] = {
        {45, 0.5f, 0, 4, 0, {INTR_MOT_FRONT, INTR_MOT_WALK}},
        {-45, 0.5f, 0, 3, 0, {INTR_MOT_FRONT}},
        {46, 0.5f, 0, 4, 0, {INTR_MOT_RIGHT, INTR_MOT_WALK}},
        {134, 0.5f, 0, 0, 0, {INTR_MOT_RIGHT}},
        {135, 0.5f, 0, 0, 0, {INTR_MOT_BACK}},
        {-135, 0.5f, 0, 0, 0, {INTR_MOT_BACK}},
        {-134, 0.5f, 0, 0, 0, {INTR_MOT_LEFT}},
        {-46, 0.5f, 0, 0, 0, {INTR_MOT_LEFT}},
        {0, 1.0f, 0, 0, 4, {INTR_MOT_FRONT, INTR_MOT_RUN}},
        {0, 1.0f, 0, 0, 3, {INTR_MOT_FRONT}},
        {0, 0.1f, 1, 0, 0, {INTR_MOT_STAND}},
        {0, 0.1f, 0, 0, 0, {}},
    };
    for (const SectorCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rad) + " d " + std::to_string(c.d));
        std::vector<uint32_t> posted, inJump;
        const int rc = isystest::runMain([&] {
            GObj* gop = makeActor(ACTMODE_STAND);
            gop->kind = OBJKIND_BOY;
            ActWork* w = actWork(gop);
            w->Stick.rad = c.rad;
            w->Stick.d = c.d;
            _ACTCommonMailTest(gop, c.stand, c.walk, c.run);
            posted = mailbox(gop);
            // Emptied between the two calls, or the mails of the standing call would be taken for
            // mails sent in the jump.
            gop->mq.current_count = 0;
            w->mode = ACTMODE_JUMP; // no movement test in the air
            // Same stick and same counters as before, so an empty box can only come from the jump
            // mode.
            _ACTCommonMailTest(gop, c.stand, c.walk, c.run);
            inJump = mailbox(gop);
        });
        EXPECT_EQ(rc, 0);
        std::vector<uint32_t> want(c.mails.begin(), c.mails.end());
        EXPECT_EQ(posted, want);
        EXPECT_TRUE(inJump.empty());
    }
}

TEST(BoyMail, BoysWalkOnStairsWhenBothSensedAndWished) {
    const int rc = isystest::runMain([] {
        GObj* gop = makeActor(ACTMODE_STAND);
        gop->kind = OBJKIND_BOY;
        ActWork* w = actWork(gop);
        actOriSet(w->orienv, ACTORI_walk_stair, true);
        // Stairs are sensed but not yet wished for, so the walk mail goes through unchanged.
        ACTSendMailCorrect(gop, INTR_MOT_WALK);
        actOriSet(w->oriwish, ACTORI_walk_stair, true);
        // With both set, a run is replaced by the stair walk just as a walk would be.
        ACTSendMailCorrect(gop, INTR_MOT_RUN);
        actOriSet(w->orienv, ACTORI_walk_wall, true);
        actOriSet(w->oriwish, ACTORI_walk_wall, true);
        // The stairs are still sensed, but with the wish withdrawn they no longer count, and the
        // wall, which has both, decides the mail.
        actOriSet(w->oriwish, ACTORI_walk_stair, false);
        ACTSendMailCorrect(gop, INTR_MOT_WALK);
        // The box is not emptied between the three sends, so this list shows their results in
        // order.
        const std::vector<uint32_t> want = {INTR_MOT_WALK, INTR_MOT_WALKSTAIR, INTR_MOT_WALKWALL};
        EXPECT_EQ(mailbox(gop), want);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
