// The birds: the mails that make one fly or turn away, the step away from a walker, the flight
// without ground and its way home, the approach that finds no ground, the turn towards a direction.
#include "actor/act_fixture.hpp"
#include "qr_ids.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/stage/brel_bird.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A bird at the origin facing +z, its brain, and the trace of the motion requests it makes.
struct BirdRig {
    acttest::Character bird;
    // The figure gets just a pointer to this record, so it is kept in the rig and lives as long as
    // the bird.
    BirdExtGeo ext{};
    BirdBrain brain{};
    BirdRig() {
        InitTableSin();
        acttest::useTestTables();
        bird = acttest::makeCharacter('b', OBJKIND_BIRD, ACTMODE_STAND, MOT_BIRD_STOP, 0, 0);
        bird.fig->d.extGeo = &ext;
        // Sets the last component of the root quaternion to 1, which means no rotation: the bird
        // starts facing +z.
        bird.fig->d.animation.geoInfo.rootQ[3] = 1.0f;
        birdBrainInit(brain);
    }
    ~BirdRig() { acttest::dropCharacter(bird); }
    MotionStateInfo& state() { return bird.fig->d.animation.stateInfo; }
    // One brain frame in motion m at frame f; the requests it made.
    std::vector<int> frame(int m, float f, bool final) {
        // Cleared first, so the list returned holds the requests of this one frame.
        acttest::requested.clear();
        // The state is written directly in place of playing a motion. The brain reads it, so all
        // three values must be set before the step.
        state().motionKind = m;
        state().frame = f;
        state().finalFrameFlag = final;
        birdBrainStep(bird.gop, brain);
        // The motion pass turns the root to the motion's direction.
        motionYawQuaternion(bird.fig->d.animation.geoInfo.rootQ, state().orient);
        return acttest::requested;
    }
    // A mail from an actor at (x, 0, z), read by the before-function; the requests it made.
    std::vector<int> mail(uint32_t m, float x, float z) {
        // The sender is a real character because the bird judges its distance. It is made before
        // the trace is cleared and dropped after the mail has been read.
        acttest::Character from = acttest::makeCharacter('c', OBJKIND_BOY, ACTMODE_RUN, MOT_BOY_STAND, x, z);
        acttest::requested.clear();
        iosOmSendMail(bird.gop, m, from.gop);
        birdBeforeFunc(bird.gop);
        acttest::dropCharacter(from);
        return acttest::requested;
    }
    void direction(float out[4]) { _GetMotionDirection(bird.gop, out); }
    void place(float x, float y, float z) {
        const float p[4] = {x, y, z, 1.0f};
        SetRootPosition(bird.gop, p);
    }
};

bool birdAsked(const std::vector<int>& v, int orient) {
    for (int o : v)
        if (o == orient) return true;
    return false;
}

template <class F> void birdInGame(F body) {
    // The body runs inside the game's main, and a result other than 0 fails the test. An ASSERT in
    // the body leaves just the body, not the test around it.
    EXPECT_EQ(isystest::runMain(body), 0);
}

TEST(Birds, MailsAndNearCharacters) {
    struct Case {
        const char* what;
        uint32_t mail;
        float x;
        int motion;
        int orient; // the request made, -1 none
        bool approach;
    };
    // The distance cases bracket the limits: a runner counts at 200 but not at 300, a walker at
    // 150 but not at 300.
    const std::vector<Case> cases = {
        {"box fall", uint32_t(INTR_BIRD_SOUND_BOXFALL), 1000, MOT_BIRD_STOP, MOTORI_TO_BIRD_FLY, false},
        {"the girl called", uint32_t(INTR_BIRD_SOUND_CALLHEROIN), 1000, MOT_BIRD_STOP, MOTORI_TO_BIRD_FLY,
         false},
        {"bomb", uint32_t(INTR_BIRD_SOUND_BOMB), 1000, MOT_BIRD_STOP, MOTORI_TO_BIRD_FLY, false},
        {"chain hung on", uint32_t(INTR_BIRD_SOUND_HANGCHAIN), 1000, MOT_BIRD_STOP, MOTORI_TO_BIRD_FLY,
         false},
        {"fall off a ledge", IOS_OM_MAIL_FALLDOWN, 0, MOT_BIRD_STEP1, MOTORI_TO_BIRD_FLY, false},
        {"into water", IOS_OM_MAIL_LANDING_TO_WATER, 0, MOT_BIRD_STOP, MOTORI_TO_BIRD_FLY, false},
        {"runner at 200", uint32_t(INTR_BIRD_NEAR_CHARACTER_RUN), -200, MOT_BIRD_STOP, MOTORI_TO_BIRD_FLY,
         false},
        {"runner at 300", uint32_t(INTR_BIRD_NEAR_CHARACTER_RUN), -300, MOT_BIRD_STOP, -1, false},
        {"walker at 150", uint32_t(INTR_BIRD_NEAR_CHARACTER_WALK), -150, MOT_BIRD_STOP, -1, true},
        {"walker at 300", uint32_t(INTR_BIRD_NEAR_CHARACTER_WALK), -300, MOT_BIRD_STOP, -1, false},
        {"landing in flight", IOS_OM_MAIL_LANDING_TO_FIELD, 0, MOT_BIRD_FLY, MOTORI_TO_BIRD_LAND, false},
        {"landing on the ground", IOS_OM_MAIL_LANDING_TO_FIELD, 0, MOT_BIRD_STOP, -1, false},
    };
    for (const Case& c : cases)
        birdInGame([&] {
            BirdRig r;
            // Set before the mail is read, since the same mail can act differently by motion: a
            // landing on the field asks for MOTORI_TO_BIRD_LAND in flight and for nothing when
            // standing.
            r.state().motionKind = c.motion;
            const std::vector<int> req = r.mail(c.mail, c.x, 0);
            EXPECT_EQ(req.size(), c.orient < 0 ? 0u : 1u) << c.what;
            if (c.orient >= 0) {
                EXPECT_TRUE(birdAsked(req, c.orient)) << c.what;
            }
            // A near walker causes no request at once. It leaves this flag, which the brain acts
            // on at a later step.
            EXPECT_EQ(r.ext.approach_walk, c.approach) << c.what;
            // Mail that has no effect must be taken from the queue as well, or it would be read
            // again.
            EXPECT_EQ(r.bird.gop->mq.current_count, 0) << c.what;
        });
}

TEST(Birds, WalkerMakesItTurnAwayAtItsNextStep) {
    for (const float side : {-150.0f, 150.0f})
        birdInGame([&] {
            BirdRig r;
            r.mail(uint32_t(INTR_BIRD_NEAR_CHARACTER_WALK), side, 0);
            ASSERT_TRUE(r.ext.approach_walk);
            std::vector<int> req;
            // One full step of 12 frames, the last marked final. req is overwritten each time, so
            // the checks below see the requests of the final frame.
            for (int f = 0; f < 12; f++) req = r.frame(MOT_BIRD_STEP1, float(f), f == 11);
            alignas(16) float dir[4];
            r.direction(dir);
            // Turned from +z away from the walker's side, by 3 frames of (40..70) / 3 degrees.
            EXPECT_LT(dir[0] * side, 0.0f) << side;
            // The angle from +z, in degrees; fabs folds both sides together because the sign was
            // checked just before.
            const float deg = std::atan2(std::fabs(dir[0]), dir[2]) * 57.29578f;
            // Three frames of a third each add up to one whole turn, so the sum lies between 40
            // and 70 degrees, with half a degree allowed for error.
            EXPECT_GE(deg, 3 * 40 / 3.0f - 0.5f) << side;
            EXPECT_LE(deg, 3 * 70 / 3.0f + 0.5f) << side;
            EXPECT_TRUE(birdAsked(req, MOTORI_TO_BIRD_STOP));
            // The flag is used up by the turn, so the next step does not turn again for the same
            // walker.
            EXPECT_FALSE(r.ext.approach_walk);
        });
}

TEST(Birds, WithoutGroundItFliesOnAndTurnsHomeBeyond2000) {
    birdInGame([] {
        BirdRig r;
        // This frame must come before the bird is moved, because the brain takes the position at
        // take-off as its home.
        r.frame(MOT_BIRD_FLY_S, 0, false); // the take-off point: the origin
        // Up is -y, so this is 300 above the origin and 2100 away along +z, past the limit of
        // 2000.
        r.place(0, -300, 2100);            // far out, heading away from home
        std::vector<int> all;
        float before = 0.0f, after = 0.0f;
        // Nine loops of ten frames, the last frame of each marked final, give the brain time to
        // turn round.
        for (int f = 0; f < 90; f++) {
            for (int o : r.frame(MOT_BIRD_FLY, float(f % 10), f % 10 == 9)) all.push_back(o);
            alignas(16) float dir[4], p[4];
            r.direction(dir);
            GetRootPosition(r.bird.gop, p);
            // The take-off point is the origin, so the way home is the negated position. Its
            // height is left at 0, and the angle compares headings on the plane.
            const float home[4] = {-p[0], 0, -p[2], 0};
            const float a = vector_angle_degree(dir, home);
            // The first angle is the reference; later frames update just `after`.
            if (f == 0) before = a;
            after = a;
        }
        EXPECT_FALSE(birdAsked(all, MOTORI_TO_BIRD_STOP)); // no ground found: no landing
        EXPECT_EQ(r.brain.far, 1);
        EXPECT_LT(after, before - 90.0f); // turned round towards the take-off point
    });
}

TEST(Birds, ApproachWithoutGroundForThreeLoopsFliesOn) {
    birdInGame([] {
        BirdRig r;
        // A frame of plain flight comes first, so the approach is entered from flight.
        r.frame(MOT_BIRD_FLY, 0, false);
        int loopsDone = 0;
        // Three loops take 36 frames, so the bound of 40 is just a stop. Frames 0 to 23 must ask
        // for nothing, and from frame 24 on each frame must ask to fly on.
        for (int f = 0; f < 40 && loopsDone < 3; f++) {
            const bool final = f % 12 == 11;
            const std::vector<int> req = r.frame(MOT_BIRD_FLY_E1, float(f % 12), final);
            // The counter starts at 1 and reaches 3 after two completed loops.
            EXPECT_EQ(birdAsked(req, MOTORI_TO_BIRD_FLY), loopsDone >= 2) << "frame " << f;
            if (final) loopsDone++;
        }
    });
}

TEST(Birds, TurnTowardsADirection) {
    struct Case {
        const char* what;
        float src[4], dst[4], angle;
        float turned; // degrees between src and the answer
    };
    const float step = 5.0f * 3.14159265f / 180.0f;
    // No rig is built in this test, so the sine table has to be filled here.
    InitTableSin();
    // The first target is atan(0.03) = 1.72 degrees away, less than the step of 5, so it is
    // reached exactly. The others are farther off and stop at 5 degrees.
    const std::vector<Case> cases = {
        {"near: the target", {0, 0, 1, 0}, {0.03f, 0, 1, 0}, step, 1.72f},
        {"a quarter: at most the angle", {0, 0, 1, 0}, {1, 0, 0, 0}, step, 5.0f},
        {"unnormalised", {0, 0, 7, 0}, {3, 0, 0, 0}, step, 5.0f},
        {"opposite", {0, 0, 1, 0}, {0, 0, -1, 0}, step, 5.0f},
        {"opposite, off the plane", {0.6f, 0, 0.8f, 0}, {-0.6f, 0, -0.8f, 0}, step, 5.0f},
    };
    for (const Case& c : cases) {
        alignas(16) float out[4];
        interp_vector_sa(out, c.src, c.dst, c.angle);
        const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        // Opposite vectors have no cross product to give a turning axis, and dividing by its zero
        // length would yield NaN. This check comes first because the later ones need a finite
        // length.
        ASSERT_TRUE(std::isfinite(len)) << c.what;
        // The answer has unit length whatever the inputs measure, as with the lengths 7 and 3.
        EXPECT_NEAR(len, 1.0f, 1e-3f) << c.what;
        EXPECT_NEAR(vector_angle_degree(c.src, out), c.turned, 0.1f) << c.what;
    }
}

TEST(Birds, FlightSpeedsEaseToTheirTargets) {
    birdInGame([] {
        BirdRig r;
        TransInfo ti{};
        ti.fw_spd_s = 10, ti.fw_spd_e = 20, ti.up_spd_s = 0, ti.up_spd_e = 4, ti.tv = 0.4f;
        float y = 0, z = 0;
        // These are the values of t each call uses: it grows by tv = 0.4 after the move, and 1.2
        // is held at 1.0.
        for (float t : {0.0f, 0.4f, 0.8f, 1.0f, 1.0f}) {
            trans_bird(r.bird.gop, &ti);
            // The forward speed runs from 10 to 20 and is scaled by 0.7: the first call moves 7,
            // the second 14 * 0.7 = 9.8, so z is 16.8 after two.
            z += (10 + 10 * t) * 0.7f;
            y -= 4 * t; // up is -y
            alignas(16) float p[4];
            GetRootPosition(r.bird.gop, p);
            EXPECT_NEAR(p[2], z, 1e-3f) << t;
            EXPECT_NEAR(p[1], y, 1e-3f) << t;
        }
        EXPECT_EQ(ti.t, 1.0f);
    });
}

} // namespace
