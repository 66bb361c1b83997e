// The demonstration chain's scripts on a scenario's objects (the stages' animations are not
// loaded: frame tests and ends pass at once; a requested fade is reached the next frame): the
// title after the end, the attract timer with and without Start at 30 and 25 frames a second, the
// capsule scene skipped and watched, the jail's return after the fall, the windmill idol and the
// falling boy, the cage clock, the generators' calls and the gate's end.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion.hpp"
#include "src/render/rzb_post.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/e3_chain.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stage_scripts.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e3_chain_test {

using scenario::clearBoxes;
using scenario::placeRow;

std::string e3Num(int n) {
    return std::to_string(n);
}

// The flags e3Clear switches off around each run. A test that switches on a flag missing from this
// list has to switch it off itself, since e3Clear will not.
constexpr int kE3Flags[] = {GFLAG_E3_GAMESTART,
                            GFLAG_E3_CAPSULE,
                            GFLAG_E3_DOOR_UP,
                            GFLAG_E3_CAGE_FALL,
                            GFLAG_E3_GATE,
                            GFLAG_E3_ST01B_ENE,
                            GFLAG_E3_ST13C_INTRO,
                            GFLAG_E3_ST13C_ENE,
                            GFLAG_E3_ST09A_SEKIZO,
                            GFLAG_ST13C_BOY_RIDE,
                            GFLAG_STAGE_CHANGE_BOY_NOT_WALK};

// Runs twice per e3Run: before the setup, so that flags the setup switches on stay on, and after
// the lines are copied. It does not touch demoResetFlag, enable_game_pause or the volume rate;
// tests that use those set them themselves.
void e3Clear() {
    // The later edition has only the first and the last of these.
    for (int f : kE3Flags)
        if (!kLater || f == GFLAG_E3_GAMESTART || f == GFLAG_STAGE_CHANGE_BOY_NOT_WALK) gflagOff(f);
    scpBoyControlReadDisable = 0;
    pad[0].press = 0;
    fadeStatus = 0;
    clearBoxes();
}

// The boy (and the girl) with work records, each motion they are given ending at once.
struct E3Pair {
    // Both actors' last_msi point into this member, so the pair has to stay alive for as long as
    // frames run. That is why the tests create it with new in the setup and delete it in the
    // check.
    MotionStateInfo ended{};
    // Works on the globals boyGObj and girlGObj. With a null girl, girlGObj is left as it was and
    // just the boy is placed.
    E3Pair(const float* boy, const float* girl) {
        boyGObj = placeRow(LAYOUT_E3_BOY, OBJKIND_BOY, boy[0], boy[1], boy[2]);
        actInitialize(boyGObj);
        ended.finalFrameFlag = 1;
        actWork(boyGObj)->last_msi = &ended;
        if (girl) {
            girlGObj = placeRow(LAYOUT_E3_GIRL, OBJKIND_GIRL, girl[0], girl[1], girl[2]);
            actInitialize(girlGObj);
            actWork(girlGObj)->last_msi = &ended;
        }
    }
    // Clears both globals, so anything wanted from the boy has to be read before the pair is
    // deleted.
    ~E3Pair() { boyGObj = girlGObj = nullptr; }
};

// A run: the trace's frames follow the scenario's; a requested fade is reached a frame later; a
// step may act before each frame.
struct E3Run {
    // Frame number and text of each traced line, in the order of the trace.
    std::vector<std::pair<int, std::string>> lines;
    // Lines that equal a key or start with it and a space, in trace order and without their
    // frames. The space keeps "anim 512" from taking a longer number such as "anim 5120". A line
    // that fits two keys is returned twice, so keys should not overlap.
    std::vector<std::string> keyed(const std::vector<std::string>& keys) const {
        std::vector<std::string> v;
        for (const auto& [f, t] : lines)
            for (const std::string& k : keys)
                if (t.rfind(k + " ", 0) == 0 || t == k) v.push_back(t);
        return v;
    }
    // Compares the whole line, arguments included, and returns the frame of its earliest
    // appearance. A missing line gives -1, so a check for 0 or more is a check that the line was
    // traced.
    int first(const std::string& text) const {
        for (const auto& [f, t] : lines)
            if (t == text) return f;
        return -1;
    }
};
// Each frame goes in a fixed order: the step, the advance of the fade, the timer, one frame of the
// scripts, the release of the pad. The check runs inside the same run after the last frame, while
// the scenario's objects can still be read. Step and check may be left empty.
E3Run e3Run(int fps, int frames, const std::function<void()>& setup,
            const std::function<void(int)>& step = {}, const std::function<void()>& check = {}) {
    E3Run r;
    const int rc = isystest::runMain([&] {
        const scenario::ScriptTrace trace("e3_chain");
        scenario::begin(fps);
        e3Clear();
        GlobalTimer = 0;
        setup();
        for (int i = 0; i < frames; i++) {
            if (step) step(scenario::frame);
            // A fade requested in one frame is finished here before the next: status 1 becomes 3
            // if the fade is to hold, else 0. The step has already run by then, so it still sees
            // the 1; the gate test relies on this to catch the white fade.
            if (fadeStatus == 1) fadeStatus = fadeContinue ? 3 : 0;
            GlobalTimer = scenario::frame + 1;
            trace.run(1);
            // A press set by the step lasts for one frame; left standing, it would be read again
            // in the next.
            pad[0].press = 0;
        }
        if (check) check();
        r.lines = trace.all();
        e3Clear();
    });
    // A failed ASSERT returns without a value, which a function returning E3Run cannot do, so this
    // is an EXPECT.
    EXPECT_EQ(rc, 0);
    return r;
}

TEST(E3Title, AfterTheEndOnlyTheProgramsEndRuns) {
    const E3Run r = e3Run(
        30, 20,
        [] {
            // A nonzero demoResetFlag is what the gate's end leaves behind, so the title starts
            // here as it does after a full demonstration. The check sets it back to 0 for later
            // tests.
            demoResetFlag = 1;
            placeRow(LAYOUT_E3_TITLE, OBJKIND_BGA, 0, 0, 0, actE3Title);
        },
        {}, [] { demoResetFlag = 0; });
    EXPECT_EQ(r.keyed({"start"}), (std::vector<std::string>{"start 2720 actE3Title"}));
    EXPECT_TRUE(r.keyed({"voice", "fade", "anim", "flag", "exit", "switch"}).empty());
}

TEST(E3Title, TheAttractTimerPlays755AndLeavesForTheAdvertOnlyWithoutStart) {
    struct Case {
        int fps;
        bool start;
    };
    for (const Case c : {Case{30, false}, Case{30, true}, Case{25, false}}) {
        int ret = -1, after = -1;
        // Fifty seconds are run so that the title's leaving at 45 seconds falls inside: frame 1350
        // of 1500 at 30 frames a second, 1125 of 1250 at 25.
        const E3Run r = e3Run(
            c.fps, 50 * c.fps,
            [] {
                // Zeroed first, so that a return stage still 0 at the end shows that the run with
                // Start never set one.
                mpegPlayReturnStage = stage_after_skipping_demo = 0;
                placeRow(LAYOUT_E3_TITLE, OBJKIND_BGA, 0, 0, 0, actE3TitleFrameChk);
            },
            [&c](int f) {
                if (c.start && f == 100) gflagOn(GFLAG_E3_GAMESTART);
            },
            [&] { ret = mpegPlayReturnStage, after = stage_after_skipping_demo; });
        EXPECT_EQ(r.keyed({"anim"}).front(), "anim " + e3Num(ANIM_E3_TITLE_IN) + " 1 0");
        // Expected with Start as well as without: the flag holds back the movie and the stage
        // switch, not the title's closing animation. A missing line would give -1 and fail here
        // too.
        EXPECT_NEAR(r.first("anim " + e3Num(ANIM_E3_TITLE_OUT) + " 1 0"), 45 * c.fps, 1) << c.fps;
        const std::vector<std::string> movie = r.keyed({"mpeg_start", "switch"});
        if (c.start) {
            EXPECT_TRUE(movie.empty());
            EXPECT_EQ(ret, 0);
        } else {
            EXPECT_EQ(movie, (std::vector<std::string>{"mpeg_start", "switch " + e3Num(STAGE_E3_ADVERTISE) +
                                                                         " 4 4 0 0 0"}));
            EXPECT_EQ(ret, STAGE_E3_TITLE);
            EXPECT_EQ(after, STAGE_E3_TITLE);
        }
    }
}

// ---- the capsule hall ---------------------------------------------------------------------------

// The hall's script object: its scene started from within a frame, as its check does.
void e3CapsuleHall(GObj* gop) {
    actInitialize(gop);
    _ACTWait(1);
    e3capusuleDemoGop = actCreateSubThread(actE3CapsuleDemo, IOS_PRI_GOBJPROC_2);
    _ACTWait(0);
}

struct E3CapsuleEnd {
    E3Run run;
    // These starting values cannot pass the test's comparisons, so a check that never ran shows up
    // as a failure.
    float orient[3] = {};
    int control = -1, pause = -1;
};
// Plays the scene for 200 frames and presses 0x800 for one frame at skipAt. With -1 no frame
// matches and the scene is watched to its end.
E3CapsuleEnd e3Capsule(int skipAt) {
    E3CapsuleEnd e;
    static const float kBoy[3] = {0, 0, 0};
    E3Pair* pair = nullptr;
    e.run = e3Run(
        30, 200,
        [&pair] {
            pair = new E3Pair(kBoy, nullptr);
            // Starts at 0 so that the 1 expected at the end must have been set during the scene,
            // skipped or not.
            enable_game_pause = 0;
            // The scene is a side process of the hall's script object.
            placeRow(LAYOUT_E3_CAPSULE, OBJKIND_BGA, 0, 0, 0, e3CapsuleHall);
        },
        [skipAt](int f) {
            if (f == skipAt) pad[0].press = 0x800;
        },
        [&e, &pair] {
            // Read before the pair is deleted, because its destructor sets boyGObj to null.
            const float* o = boyGObj->d.dobj->animation.stateInfo.orient;
            for (int i = 0; i < 3; i++) e.orient[i] = o[i];
            e.control = scpBoyControlReadDisable;
            e.pause = enable_game_pause;
            delete pair;
        });
    return e;
}

TEST(E3Capsule, ASkipLandsInTheStateOfTheWatchedRun) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain is its own";
    const E3CapsuleEnd watched = e3Capsule(-1), skipped = e3Capsule(10);
    EXPECT_EQ(watched.run.keyed({"skip"}), std::vector<std::string>{});
    EXPECT_EQ(skipped.run.keyed({"skip"}), (std::vector<std::string>{"skip 2752"}));
    // The scene's end: (512 played,) the boy's end motion, his stand, the play screen.
    const std::vector<std::string> end = {"mot boy 308", "mot boy 0", "screen 50"};
    for (const E3CapsuleEnd* e : {&watched, &skipped}) {
        std::vector<std::string> got = e->run.keyed({"anim 512", "mot", "screen"});
        // The three end lines and the one before them are indexed from the back, so at least four
        // lines must be there.
        ASSERT_GE(got.size(), end.size() + 1);
        EXPECT_EQ(std::vector<std::string>(got.end() - 3, got.end()), end);
        // Watched, 512 follows 494 with the chain's last motion; skipped, it is played at once.
        EXPECT_EQ(got[got.size() - 4], e == &watched ? "mot boy 297" : "anim 512 1 0");
        EXPECT_EQ(e->control, 0);
        EXPECT_EQ(e->pause, 1);
        // Facing (-1000, 0, -2200) from the origin.
        const float n = std::sqrt(1000.0f * 1000.0f + 2200.0f * 2200.0f);
        // The length is about 2416.6, so the boy should face about (-0.414, -0.910) in x and z,
        // whichever way the scene ended.
        EXPECT_NEAR(e->orient[0], -1000.0f / n, 1e-4f);
        EXPECT_NEAR(e->orient[2], -2200.0f / n, 1e-4f);
    }
    // The skip switches the chain off and fades through black.
    for (const char* l : {"anim 482 -1 -2", "anim 494 -1 -2", "fade out 8", "fade in 6"})
        EXPECT_GE(skipped.run.first(l), 0) << l;
    EXPECT_EQ(watched.run.first("fade out 8"), -1);
}

// ---- the jail -----------------------------------------------------------------------------------

TEST(E3Jail, BackAfterTheFallTheCageLiesFallenBothWaysAreOffAndNoSceneRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain is its own";
    static const float kBoy[3] = {0, 0, 0}, kGirl[3] = {100, 0, 0};
    E3Pair* pair = nullptr;
    const E3Run r = e3Run(
        30, 60,
        [&pair] {
            pair = new E3Pair(kBoy, kGirl);
            // Both flags on stand for a return to the jail with the introduction seen and the cage
            // down. They are set before the init call and before any script is placed, so that all
            // of them start from that state.
            gflagOn(GFLAG_E3_CAGE_FALL);
            gflagOn(GFLAG_E3_ST13C_INTRO);
            actE3St13cInit();
            placeRow(2829, OBJKIND_CAMERADUMMY, 0, 0, 0, actE3CageFall);
            placeRow(2830, OBJKIND_BGA, 0, 0, 0, actE3CageFallReady);
            placeRow(2876, OBJKIND_BGA, 0, 0, 0, actE3St13cIntro);
        },
        {}, [&pair] { delete pair; });
    EXPECT_EQ(
        r.keyed({"way", "anim", "screen", "voice"}),
        (std::vector<std::string>{"way 7 0", "way 9 0", "anim 57 0 0", "anim 55 0 -1", "anim 56 0 -1"}));
}

TEST(E3Jail, TheCageClockIsTheCageRoomsAt30And25FramesASecond) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain is its own";
    for (int fps : {30, 25}) {
        std::vector<std::pair<int, std::string>> got[2];
        for (int k = 0; k < 2; k++) {
            const E3Run r = e3Run(fps, 240, [k] {
                // Both clocks are placed on the same row, so lines that carry a row number can
                // match as well.
                placeRow(2829, OBJKIND_CAMERADUMMY, 0, 0, 0,
                         k ? actE3CageFallEffect : actSt13cCageFallEffect);
            });
            // rfind gives 0 when the line begins with the word, so this keeps the lines that begin
            // with neither "start" nor "end". Start lines carry the function's name and would
            // differ between the two clocks.
            for (const auto& l : r.lines)
                if (l.second.rfind("start", 0) && l.second.rfind("end", 0)) got[k].push_back(l);
        }
        // The pairs hold the frame as well as the text, so the two clocks have to agree in timing,
        // not just in order.
        EXPECT_EQ(got[0], got[1]) << fps;
        // Its last event, vibration 16 at tick 380.
        ASSERT_FALSE(got[1].empty());
        EXPECT_EQ(got[1].back().second, "vib 16");
        // Ticks are sixtieths of a second: 380 falls at frame 190 at 30 frames a second and at 158
        // at 25.
        EXPECT_NEAR(got[1].back().first, 380 * fps / 60, 1) << fps;
        EXPECT_EQ(got[1].front().second, "flag " + e3Num(GFLAG_ST13C_BOY_RIDE) + " 1");
    }
}

TEST(E3Generators, CallAtTheirTicksAfterTheirFlagIn60HzFrames) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain is its own";
    struct Case {
        int row;
        GObjFunc fn;
        int flag;
        // Call times in sixtieths of a second, counted from the flag.
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {2825, actE3St13cGene1, GFLAG_E3_ST13C_ENE, {400, 460, 520, 580}},
        {2826, actE3St13cGene2, GFLAG_E3_ST13C_ENE, {0, 120, 180}},
        {2921, actE3St01bGene1, GFLAG_E3_ST01B_ENE, {30, 90, 150, 210}},
        {2922, actE3St01bGene2, GFLAG_E3_ST01B_ENE, {0, 60, 120, 180}},
    };
    for (const Case& c : cases)
        for (int fps : {30, 60}) {
            constexpr int kFlagAt = 10;
            const E3Run r = e3Run(
                fps, 700 * fps / 60 + kFlagAt, [&c] { placeRow(c.row, OBJKIND_GENERATOR, 0, 0, 0, c.fn); },
                [&c](int f) {
                    if (f == kFlagAt) gflagOn(c.flag);
                });
            std::vector<int> calls;
            int masks = 0, unmasks = 0;
            for (const auto& [f, t] : r.lines) {
                if (t == "gen " + e3Num(c.row) + " call") calls.push_back(f);
                masks += t == "gen " + e3Num(c.row) + " mask";
                unmasks += t == "gen " + e3Num(c.row) + " unmask";
            }
            // Stops the test on a wrong number of calls, since the loop below indexes both lists
            // together.
            ASSERT_EQ(calls.size(), c.ticks.size()) << c.row << " at " << fps;
            for (size_t i = 0; i < calls.size(); i++)
                EXPECT_NEAR(calls[i] - calls[0], (c.ticks[i] - c.ticks[0]) * fps / 60, 1)
                    << c.row << " " << i;
            // The flag goes on in the step, before that frame's scripts run, so the count starts
            // at frame 11. Row 2825 waits 400 ticks, which puts its first call near frame 211 at
            // 30 frames a second.
            EXPECT_NEAR(calls[0] - (kFlagAt + 1), c.ticks[0] * fps / 60, 1) << c.row;
            EXPECT_EQ(masks, 1);
            EXPECT_EQ(unmasks, 1);
        }
}

// ---- the windmill idol --------------------------------------------------------------------------

TEST(E3Windmill, TheIdolWaitsWhileTheBoyFallsWithin200) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain is its own";
    static const float kBoy[3] = {100, 0, 0}, kGirl[3] = {-100, 0, 0};
    E3Pair* pair = nullptr;
    int fallingFlag = -1;
    const E3Run r = e3Run(
        30, 60,
        [&pair] {
            pair = new E3Pair(kBoy, kGirl);
            // Set before the idol's script is placed, so that it never finds the boy in another
            // motion. He is 100 from the idol's row at the origin.
            boyGObj->d.dobj->animation.stateInfo.motionKind = 81;
            placeRow(2949, OBJKIND_CAMERADUMMY, 0, 0, 0, actE3St09aSekizo);
        },
        [&fallingFlag](int f) {
            if (f == 30) {
                // The flag is read before the motion changes, so it tells what 30 frames of
                // falling led to. Just the motion is changed then; the boy is not moved, so his
                // place cannot be what releases the idol.
                fallingFlag = gflagChk(GFLAG_E3_ST09A_SEKIZO);
                boyGObj->d.dobj->animation.stateInfo.motionKind = MOT_BOY_STAND;
            }
        },
        [&pair] { delete pair; });
    EXPECT_EQ(fallingFlag, 0);
    const int flag = r.first("flag " + e3Num(GFLAG_E3_ST09A_SEKIZO) + " 1");
    // Also fails if the flag was never switched on, as first then gives -1.
    EXPECT_GT(flag, 30);
    EXPECT_GE(r.first("voice " + e3Num(ADPCM_ST09A_SEKIZO) + " 0"), 30);
}

// ---- the gate -----------------------------------------------------------------------------------

TEST(E3Gate, TheEndCountsTheDemonstrationAndLeavesThroughWhiteOnceTheAmbienceIsGone) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain is its own";
    int count = -1, ret = -1;
    float volAtSwitch = -1;
    int switchFrame = -1, whiteFrame = -1;
    const E3Run r = e3Run(
        30, 200,
        [] {
            demoResetFlag = 0;
            scpSeEnvMasterVolRate = 1.0f;
            placeRow(2986, OBJKIND_CAMERADUMMY, 0, 0, 0, actE3GateDemo);
        },
        [&](int) {
            // The counted demonstration marks the moment of leaving. Both this and the white fade
            // are noted in the step, before the frame's scripts, so the difference between the two
            // frames is not skewed.
            if (switchFrame < 0 && demoResetFlag)
                switchFrame = scenario::frame, volAtSwitch = scpSeEnvMasterVolRate;
            if (whiteFrame < 0 && fadeStatus == 1 && fadeColor.r == 255) whiteFrame = scenario::frame;
        },
        [&] {
            count = demoResetFlag;
            ret = mpegPlayReturnStage;
            // e3Clear leaves these two alone. A demoResetFlag still at 1 would make a later title
            // run just the program's end.
            demoResetFlag = 0;
            scpSeEnvMasterVolRate = 1.0f;
        });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ret, STAGE_DEMO_RETURN);
    // Steps of 0.012 do not land on zero: 83 of them leave 0.004 and the 84th goes past it, so the
    // volume is checked as zero or below.
    EXPECT_LE(volAtSwitch, 0.0f);
    EXPECT_EQ(r.keyed({"switch"}),
              (std::vector<std::string>{"switch " + e3Num(STAGE_DEMO_END_MOVIE) + " 255 4 255 255 255"}));
    // 1 / 0.012 frames of falling volume after the white is reached (84, whatever the rate).
    ASSERT_GE(whiteFrame, 0);
    EXPECT_NEAR(switchFrame - whiteFrame, 85, 2);
}

} // namespace e3_chain_test
