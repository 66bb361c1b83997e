// The cliff's and the jetty's scripts on objects of a scenario run frame by frame, their
// script-trace lines read back (the stages' animations are not loaded: ends pass at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/motion/motion.hpp"
#include "src/object/weapon.hpp"
#include "src/render/rzb_post.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st22a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace st22a_test {

// The bit that the skip test puts into pad[0].press.
constexpr uint32_t kStartButton = 0x800;

struct Trace : scenario::TimedScriptTrace {
    Trace() : scenario::TimedScriptTrace("st22a_test") {}
};

// The boy: a work record, each motion he is given ended at once, a weapon of `kind` (0: none).
struct Boy {
    // These three are members because the boy's work record and the weapon object point into them.
    // The Boy must therefore stay alive, and not be moved, for as long as the scenario runs.
    MotionStateInfo ended{};
    WeaponExtGeo weapon{};
    DObj weaponBody{};
    Boy(float x, float y, float z, int kind) {
        boyGObj = scenario::place(kSt22aFirstRow + 1, OBJKIND_BOY, x, y, z);
        // Has to come before the actWork calls below, which write into the boy's work record.
        actInitialize(boyGObj);
        ended.finalFrameFlag = 1;
        actWork(boyGObj)->last_msi = &ended;
        // With kind 0 no weapon object is placed and weapon_gobj is left as actInitialize set it.
        // Otherwise the kind is reached through the weapon's object, its body and that body's
        // extGeo, so all three are linked here.
        if (kind) {
            GObj* s = scenario::place(kSt24aSwordObjRow, OBJKIND_WEAPON, x, y, z);
            weapon.type = kind;
            weaponBody.extGeo = &weapon;
            s->d.dobj = &weaponBody;
            actWork(boyGObj)->weapon_gobj = s;
        }
    }
    // Clears the global so that later code does not find a boy whose motion and weapon records are
    // gone.
    ~Boy() { boyGObj = nullptr; }
    // Points into the live object, as orient does; copy the values out before the scenario ends.
    const float* root() const { return boyGObj->d.dobj->animation.geoInfo.rootPos; }
    const float* orient() const { return boyGObj->d.dobj->animation.stateInfo.orient; }
};

// Run before a case sets its flags and again after its results are copied out. It would wipe the
// flag that the first test reads back.
void reset() {
    for (int f : {GFLAG_ST22A_INTRO, GFLAG_ST22A_INTRO_CANCEL, GFLAG_ST24A_SWORD}) gflagOff(f);
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
    scpBoyControlReadDisable = 0;
    pad[0].press = 0;
}

TEST(St22aIntro, ARevisitAfterLeavingItUnfinishedPlacesTheBoyAtTheCliffWithNoScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        bool begun, over;
        bool scene, placed;
    };
    // Only a visit with neither flag set plays the scene. Once the intro has begun but is not
    // over, the boy is placed without it; once it is over he is left where he stood, whether or
    // not the begun flag is set.
    const Case cases[] = {{false, false, true, true},
                          {true, false, false, true},
                          {true, true, false, false},
                          {false, true, false, false}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        float at[3] = {}, dir[3] = {};
        bool over = false;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            if (c.begun) gflagOn(GFLAG_ST22A_INTRO);
            if (c.over) gflagOn(GFLAG_ST22A_INTRO_CANCEL);
            const Boy boy(0, 148, -1400, 0);
            scenario::place(kSt22aIntroRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt22aIntro);
            trace.run(5);
            got = trace.keyed({"voice", "screen", "fade"});
            // Copied to the outer arrays here because the boy exists only inside this lambda.
            for (int i = 0; i < 3; i++) at[i] = boy.root()[i], dir[i] = boy.orient()[i];
            // Read before reset() turns the flag off. It is expected on in all four cases, so even
            // the visit that has just started its scene has set it within these five frames.
            over = gflagChk(GFLAG_ST22A_INTRO_CANCEL) != 0;
            reset();
        });
        ASSERT_EQ(rc, 0);
        // The thunder on every visit.
        ASSERT_FALSE(got.empty());
        // The emptiness check above must be fatal, or this index would read past the end of an
        // empty list.
        EXPECT_EQ(got[0], "voice 87 0");
        // The whole list has to match for a scene. For the other cases the size check below leaves
        // room for the thunder alone, so a stray fade or screen line fails.
        const std::vector<std::string> scene = {"voice 87 0", "fade out 255", "screen 51"};
        EXPECT_EQ(got == scene, c.scene) << c.begun << c.over;
        if (!c.scene) {
            EXPECT_EQ(got.size(), 1u) << c.begun << c.over;
        }
        EXPECT_TRUE(over);
        // The same coordinates the Boy was built with, so an unplaced boy must not have moved at
        // all.
        constexpr float kStart[3] = {0.0f, 148.0f, -1400.0f};
        const float* want = c.placed ? kSt22aBoy : kStart;
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(at[i], want[i]) << c.begun << c.over << i;
        if (c.placed && !c.scene) {
            // Facing the sea point, along the ground.
            const float dx = kSt22aFace[0] - kSt22aBoy[0], dz = kSt22aFace[2] - kSt22aBoy[2];
            // Scales the ground direction to length 1, leaving height out: offsets of 3 and 4
            // would give n = 5 and a direction of 0.6 and 0.8.
            const float n = std::sqrt(dx * dx + dz * dz);
            EXPECT_NEAR(dir[0], dx / n, 1e-4f);
            EXPECT_NEAR(dir[2], dz / n, 1e-4f);
        }
    }
}

TEST(St22aIntro, StartSkipsOnlyWithNoStreamRequestQueued) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        bool queued, pressed, skips;
    };
    // The button skips only when the request boxes are empty. The last row shows that empty boxes
    // without the button do not skip.
    const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    // Both lists start and end alike. A skip adds its own line after "anim 643 1 0" and the "anim
    // 644 1 -1" that ends the side process.
    const std::vector<std::string> played = {"screen 51", "anim 643 1 0", "anim 644 1 0", "screen 50"},
                                   // The body's side process starts in the skip's frame (its
                                   // animations count as ended here) and is ended by the skip.
        skipped = {"screen 51", "anim 643 1 0", "skip 1624", "anim 644 1 0", "anim 644 1 -1", "screen 50"};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            const Boy boy(0, 148, -1400, 0);
            scenario::place(kSt22aIntroRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt22aIntro);
            // Up to just before the end of the introduction's first wait (ten times the frame rate,
            // in sixtieths); the scenario has no stream process, so the thunder's request stays
            // queued.
            trace.run(actWaitFrames(st22aIntroWait()) - 2);
            // Emptying the boxes just before the wait ends makes the unqueued case; otherwise the
            // thunder's request is still there when the button is read.
            if (!c.queued)
                for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
            // Stepped one frame at a time because the button must be set before each frame and the
            // fade marked finished after it. Sixty frames carry the run across the end of the wait
            // and through either ending.
            for (int i = 0; i < 60; i++) {
                pad[0].press = c.pressed ? kStartButton : 0;
                trace.run(1);
                // No fade runs here: each is over at once.
                fadeStatus = FADE_HOLD;
            }
            got = trace.keyed({"skip", "anim", "screen"});
            reset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, c.skips ? skipped : played) << c.queued << c.pressed;
    }
}

TEST(St24aSword, StartsOnlyForTheQueensSwordWithinReach) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        float away;
        int kind;
        bool starts;
    };
    // Kind 5 at 200 is the only row that starts. The others change one thing each: no weapon,
    // another kind, or a distance of 400, so the limit lies somewhere between 200 and 400.
    const Case cases[] = {{200, 5, true}, {200, 0, false}, {200, 4, false}, {200, 1, false}, {400, 5, false}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            // The script's object is at the origin and the boy is moved along one axis, so his
            // coordinate is the distance itself.
            const Boy boy(0, 0, c.away, c.kind);
            scenario::place(kSt24aSwordRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt24aSword);
            trace.run(60);
            got = trace.keyed({"flag", "se", "screen"});
            reset();
        });
        ASSERT_EQ(rc, 0);
        // The comparison is exact, and no closing screen line is listed: the scene is still under
        // way after 60 frames. A longer run could need more lines here.
        const std::vector<std::string> scene = {"screen 51", "flag 286 1", "se 1285"};
        EXPECT_EQ(got, c.starts ? scene : std::vector<std::string>{}) << c.away << " " << c.kind;
    }
}

} // namespace st22a_test
