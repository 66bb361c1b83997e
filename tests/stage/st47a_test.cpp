// The castle entrance's scripts on objects of a scenario run frame by frame, their script-trace
// lines read back (the stage's animations are not loaded: frame tests and ends pass at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/object/weapon.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st47a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace st47a_test {

using scenario::placeRow;

// Each test builds a small scene inside isystest::runMain, steps it some frames and copies the
// trace lines it needs into locals outside the lambda, which are compared once runMain has
// returned 0. A scene is always set up in the same order: trace, scenario::begin, reset, then
// flags and objects. Expected lists are compared whole, so the order of the lines counts as well
// as their text. Globals outlive a scene, which is why it ends with reset and clears the girl by
// hand, while Boy clears his own pointer.
struct Trace : scenario::ScriptTrace {
    Trace() : scenario::ScriptTrace("st47a_test") {}
};

// The boy: a work record, his motion, a weapon of `kind` in his hand (0: none).
struct Boy {
    // Held by address in the work record's last_msi, as weapon and weaponBody are by the weapon
    // object. A Boy must therefore stay where it was built and outlive the frames run on it.
    MotionStateInfo ended{};
    WeaponExtGeo weapon{};
    DObj weaponBody{};
    // Sets the global boyGObj. actInitialize comes before the actWork uses, since the fields set
    // here belong to the record it prepares. With kind 0 no weapon object is placed and
    // weapon_gobj is left as actInitialize left it.
    Boy(float x, float y, float z, int kind, int motion) {
        boyGObj = placeRow(kSt47aBoyRow, OBJKIND_BOY, x, y, z);
        actInitialize(boyGObj);
        ended.finalFrameFlag = 1;
        actWork(boyGObj)->last_msi = &ended;
        boyGObj->d.dobj->animation.stateInfo.motionKind = motion;
        if (kind) {
            GObj* s = placeRow(kSt47aSwordRow, OBJKIND_WEAPON, x, y, z);
            weapon.type = kind;
            weaponBody.extGeo = &weapon;
            // The placed object's own body is swapped for the member one, whose extGeo carries the
            // kind.
            s->d.dobj = &weaponBody;
            actWork(boyGObj)->weapon_gobj = s;
        }
    }
    ~Boy() { boyGObj = nullptr; }
    void motion(int m) const { boyGObj->d.dobj->animation.stateInfo.motionKind = m; }
};

// Clears every flag id from the first to the last named, along with the sound requests and the
// boy's control lock. Flags a scene needs must be set after this call.
void reset() {
    for (int f = GFLAG_ST47A_SEKIZO1; f <= GFLAG_ST47A_ENE; f++) gflagOff(f);
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
    scpBoyControlReadDisable = 0;
}

TEST(St47aInit, EachLeafPosedByItsFlagWithItsWayGroup) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    struct Case {
        bool down1, down2;
        std::vector<std::string> want;
    };
    // A leaf that is down takes the odd animation (131 or 133) and way state 1; one that is up
    // takes 130 or 132 and state 0. All four combinations are listed, so a leaf reading the
    // other's flag would fail.
    const Case cases[] = {
        {true, false, {"anim 131 0 0", "way 33 1", "anim 132 0 0", "way 34 0"}},
        {false, true, {"anim 130 0 0", "way 33 0", "anim 133 0 0", "way 34 1"}},
        {false, false, {"anim 130 0 0", "way 33 0", "anim 132 0 0", "way 34 0"}},
        {true, true, {"anim 131 0 0", "way 33 1", "anim 133 0 0", "way 34 1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            if (c.down1) gflagOn(GFLAG_ST47A_HANE1_DOWN);
            if (c.down2) gflagOn(GFLAG_ST47A_HANE2_DOWN);
            actSt47aInit();
            trace.run(1);
            got = trace.keyed({"anim", "way"});
            reset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, c.want) << c.down1 << c.down2;
    }
}

TEST(St47aRope, TheSwordsSwingCutsItAnyOtherOnlyShakesItEveryTime) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    // shakes counts both swings together. Kind 1 with motion 39 at 50 shakes on each, giving 2;
    // kind 4 with motions 39 and 62 cuts instead. Motion 0 does nothing with or without the
    // weapon, and at 150 even kind 4 has no effect.
    struct Case {
        int kind, motion;
        float away;
        int shakes;
        bool cut;
    };
    // Two swings 60 frames apart, each one frame long (the shake's animation is not loaded here, so it
    // ends at once and a longer swing would shake it again).
    const Case cases[] = {{4, 39, 50, 0, true},   {4, 62, 50, 0, true},  {1, 39, 50, 2, false},
                          {0, 44, 50, 2, false},  {5, 41, 50, 2, false}, {4, 0, 50, 0, false},
                          {4, 39, 150, 0, false}, {0, 0, 50, 0, false}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            const Boy boy(0, 0, c.away, c.kind, 0);
            placeRow(kSt47aRopeObjRow, OBJKIND_SOBJ, 0, 0, 0);
            placeRow(kSt47aRopeRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt47aRope);
            placeRow(kSt47aRopeNotCutRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt47aRopeNotCut);
            // Lets both scripts run their opening lines before the first swing.
            trace.run(5);
            for (int swing = 0; swing < 2; swing++) {
                boy.motion(c.motion);
                trace.run(1);
                boy.motion(0);
                trace.run(60);
            }
            got = trace.keyed({"flag", "se", "anim", "active"});
            reset();
        });
        ASSERT_EQ(rc, 0);
        std::vector<std::string> want = {"anim 134 0 0", "active 442 0"};
        // Each shake adds its pair of lines after the two opening ones, so 2 shakes make a list of
        // 6.
        for (int i = 0; i < c.shakes; i++)
            for (const char* s : {"anim 134 1 0", "se 1236"}) want.push_back(s);
        // The cut's five lines are expected once although two swings are made: the second must add
        // nothing.
        if (c.cut)
            for (const char* s : {"flag 45 1", "anim 135 1 0", "anim 134 1 65", "se 1262", "active 442 1"})
                want.push_back(s);
        EXPECT_EQ(got, want) << c.kind << " " << c.motion << " " << c.away;
    }
}

TEST(St47aRope, OnceCutItIsNotShakenByALaterSwing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin();
        reset();
        // The first swing needs the sword to cut. The second is made without it, because an empty
        // hand is what shakes an uncut rope; a sword's swing would leave no shake sound either way
        // and prove nothing.
        const Boy boy(0, 0, 50, kSt47aSword, 0);
        placeRow(kSt47aRopeObjRow, OBJKIND_SOBJ, 0, 0, 0);
        placeRow(kSt47aRopeRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt47aRope);
        placeRow(kSt47aRopeNotCutRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt47aRopeNotCut);
        trace.run(5);
        boy.motion(39);
        trace.run(1);
        boy.motion(0);
        trace.run(60);
        // The sword put away: the next swing is bare-handed.
        actWork(boyGObj)->weapon_gobj = nullptr;
        boy.motion(39);
        trace.run(1);
        boy.motion(0);
        trace.run(60);
        got = trace.keyed({"se"});
        reset();
    });
    ASSERT_EQ(rc, 0);
    // Only the cut's sound remains; a shake would have added "se 1236".
    EXPECT_EQ(got, std::vector<std::string>{"se 1262"});
}

TEST(St47aSekizo1, DoesNotOpenWhileTheBoyIsInHisDeathFall) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    struct Case {
        int motion;
        float girlAway;
        bool opens;
    };
    // The first row opens; each other row changes one thing from it, the boy's motion to 81 or the
    // girl's distance from 100 to 300, and that alone must keep it shut.
    const Case cases[] = {{0, 100, true}, {81, 100, false}, {0, 300, false}};
    for (const Case& c : cases) {
        int ready = -1;
        bool flagged = false;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            const Boy boy(0, 0, 100, 0, c.motion);
            girlGObj = placeRow(kSt47aGirlRow, OBJKIND_GIRL, c.girlAway, 0, 0);
            GObj* idol = placeRow(kSt47aSekizo1Row, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt47aSekizo1);
            // Asked directly before any frame runs, then checked again through the flag the script
            // sets within ten frames, so the condition and the script using it must agree.
            ready = st47aSekizo1Ready(idol);
            trace.run(10);
            flagged = gflagChk(GFLAG_ST47A_SEKIZO1) != 0;
            girlGObj = nullptr;
            reset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(ready != 0, c.opens) << c.motion << " " << c.girlAway;
        EXPECT_EQ(flagged, c.opens) << c.motion << " " << c.girlAway;
    }
}

TEST(St47aHane1, RisingWalksAGirlOnEitherLandingToItsEnd) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    struct Case {
        uint32_t floor;
        std::vector<std::string> walks;
    };
    // Each of the first leaf's two floors has its own end point. The second leaf's floor and no
    // floor at all give no walk.
    const Case cases[] = {{kSt47aFloorHane1a, {"walk girl -1076 -1972 755"}},
                          {kSt47aFloorHane1b, {"walk girl 1028 -1972 744"}},
                          {kSt47aFloorHane2, {}},
                          {0, {}}};
    for (const Case& c : cases) {
        std::vector<std::string> got, rest;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            reset();
            // The leaf must start down for the lever to raise it; the flag is set before its
            // script first runs.
            gflagOn(GFLAG_ST47A_HANE1_DOWN);
            const Boy boy(0, 0, 1000, 0, 0);
            girlGObj = placeRow(kSt47aGirlRow, OBJKIND_GIRL, 0, 0, 0);
            actInitialize(girlGObj);
            // The floor under the girl is given by hand through this attribute, her position being
            // the same in all cases.
            girlGObj->d.dobj->animation.stateInfo.attributeOfField = c.floor;
            GObj* leaf = placeRow(kSt47aHane1Row, OBJKIND_BGA, 0, 0, 0, actSt47aHane1);
            trace.run(5);
            // Sent after five frames, when the leaf's script has started.
            iosOmSendMail(leaf, INTR_TRIGGER_LEVER1, leaf);
            trace.run(10);
            got = trace.keyed({"walk"});
            // Kept apart from the walk, because these lines must be the same whichever floor the
            // girl is on: raising ends with way 33 at 0 and flag 43 off.
            rest = trace.keyed({"voice", "anim", "way", "flag"});
            girlGObj = nullptr;
            reset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, c.walks) << c.floor;
        EXPECT_EQ(rest, (std::vector<std::string>{"voice 60 0", "anim 131 1 0", "way 33 0", "flag 43 0"}))
            << c.floor;
    }
}

} // namespace st47a_test
