// The cage room's scripts on a scenario's objects (the stage's animations are not loaded: frame
// tests and ends pass at once): the room's look from each prefix of its flag chain, scene 5
// skipped at 30 and 60 frames a second, scene 4's skip refused while a stream request waits, the
// end callback, the hand scene's seven conditions, the generator, the fall's effect clock at 30
// and 25 frames a second and the subtitle clocks.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion.hpp"
#include "src/render/rzb_post.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stage_scripts.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace st13c_test {

using scenario::clearBoxes;
using scenario::placeRow;

std::string num(int n) {
    return std::to_string(n);
}

// The room's flags, cleared before and after each run.
constexpr int kChain[] = {GFLAG_ST13C_BMG1,         GFLAG_ST13C_CAGE_DOWN, GFLAG_ST13C_CAGE_FALL,
                          GFLAG_ST13C_BOY_RIDE,     GFLAG_ST13C_KIDNAP,    GFLAG_ST13C_GIRLCARRYEND,
                          GFLAG_ST13C_RESCUE_READY, GFLAG_ST13C_RESCUE,    GFLAG_ST13C_HAND,
                          GFLAG_ST13C_SEKIZO};

void clearFlags() {
    // The starts test turns on the first n entries of kChain, so the order of that array matters.
    // The three flags on the next line are cleared apart from it, because adding them to the array
    // would lengthen the chain and shift its prefixes.
    for (int f : kChain) gflagOff(f);
    for (int f : {GFLAG_ST13C_SLEEP, GFLAG_ST13C_GIRL_SIT, GFLAG_BACKSTAGE_DISABLE}) gflagOff(f);
    scpBoyControlReadDisable = 0;
    clearBoxes();
}

// An object of a layout row, found by its row as the stage's objects are.

// The boy and the girl with their work records, each motion they are given ending at once.
struct Pair {
    // Both actors' last_msi point at this one record inside the Pair, so the Pair has to outlive
    // every frame that is run with them and must not be copied or moved while they use it.
    MotionStateInfo ended{};
    // With withGirl false the girl is not placed and girlGObj keeps the value it had. last_msi is
    // set after actInitialize, so nothing that call does to the work record can replace the
    // pointer.
    Pair(const float* boy, const float* girl, bool withGirl = true) {
        boyGObj = placeRow(LAYOUT_ST13C_BOY, OBJKIND_BOY, boy[0], boy[1], boy[2]);
        actInitialize(boyGObj);
        ended.finalFrameFlag = 1;
        actWork(boyGObj)->last_msi = &ended;
        if (withGirl) {
            girlGObj = placeRow(LAYOUT_ST13C_GIRL, OBJKIND_GIRL, girl[0], girl[1], girl[2]);
            actInitialize(girlGObj);
            actWork(girlGObj)->last_msi = &ended;
        }
    }
    // Nulls the two globals so that later code does not reach actors whose last_msi points into a
    // destroyed Pair. It does not remove the placed objects.
    ~Pair() { boyGObj = girlGObj = nullptr; }
};

// Runs n frames, the trace's frames (the game's timer) following the scenario's.
void run(const scenario::ScriptTrace& t, int n) {
    for (int i = 0; i < n; i++) {
        // GlobalTimer has to be right before the frame runs, so the frames are run one by one
        // instead of with a single t.run(n). With scenario::frame at 4 the next frame runs with
        // GlobalTimer at 5.
        GlobalTimer = scenario::frame + 1;
        t.run(1);
    }
}

// Accepts null objects and passes over those without a work record or a motion record. Bit 0 is
// or-ed in, which leaves the other bits of finalFrameFlag as they were.
void endMotions(std::initializer_list<GObj*> l) {
    for (GObj* g : l)
        if (ActWork* w = g ? actWork(g) : nullptr)
            if (w->last_msi) w->last_msi->finalFrameFlag |= 1;
}

// Keeps a line when it begins with a key followed by a space, so "sub" takes "sub -1" but not a
// longer word that starts the same way. The result stays in trace order, whatever the order of the
// keys, so the tests can compare it with a whole expected sequence.
std::vector<std::string> texts(const scenario::ScriptTrace& t, const std::vector<std::string>& keys) {
    std::vector<std::string> v;
    for (const auto& [frame, text] : t.all())
        for (const std::string& k : keys)
            if (text.rfind(k + " ", 0) == 0) v.push_back(text);
    return v;
}

// ---- the room's look at a start -----------------------------------------------------------------

TEST(St13cStarts, EachPrefixOfTheFlagChainRestoresItsLook) {
    // GTEST_SKIP returns from the test body, so with kLater set none of the runs below happens.
    // The rest of the body is outside the if constexpr and has to compile in either setting.
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string cage = num(ANIM_ST13C_CAGE), f1 = num(ANIM_ST13C_FALL1), f2 = num(ANIM_ST13C_FALL2),
                      f3 = num(ANIM_ST13C_FALL3), inside = num(LAYOUT_ST13C_CAGE),
                      torch = num(LAYOUT_ST13C_TORCH);
    // The three lists are compared whole and in order with the anim, active, way and camset lines.
    // An extra line of one of these kinds at start-up fails the case just as a lost one does.
    const std::vector<std::string> closed = {"anim " + cage + " 0 0", "anim " + f3 + " 0 0",
                                             "anim " + cage + " -1 -2", "active " + inside + " 0"};
    const std::vector<std::string> lowered = {"way 9 0", "camset 37", "active " + inside + " 0",
                                              "anim " + cage + " 0 -1", "anim " + f3 + " 0 0"};
    const std::vector<std::string> fallen = {"way 9 0", "active " + torch + " 0", "anim " + f3 + " 0 -1",
                                             "anim " + f1 + " 0 -1", "anim " + f2 + " 0 -1"};
    // The girl is placed at start in every case. A result of inCage or down therefore shows that
    // the start-up moved her, and a result of start that it left her alone.
    const float inCage[3] = {-7, -5725, 18}, down[3] = {-30, -436, -1}, start[3] = {300, -100, 300};
    struct Case {
        // The number of kChain entries turned on, counted from the first: 2 sets BMG1 and
        // CAGE_DOWN and expects the lowered cage. 3 adds CAGE_FALL and keeps that look, but the
        // girl is no longer moved. From 4, which adds BOY_RIDE, the look is the fallen one.
        int flags; // a prefix of the chain
        const std::vector<std::string>* lines;
        const float* girl;
    };
    const Case cases[] = {{0, &closed, inCage}, {1, &closed, inCage}, {2, &lowered, down},
                          {3, &lowered, start}, {4, &fallen, start},  {5, &fallen, start},
                          {6, &fallen, start},  {7, &fallen, start},  {8, &fallen, start},
                          {9, &fallen, start},  {10, &fallen, start}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        float girl[3] = {};
        const int rc = isystest::runMain([&] {
            const scenario::ScriptTrace trace("st13c_starts");
            scenario::begin();
            clearFlags();
            for (int i = 0; i < c.flags; i++) gflagOn(kChain[i]);
            // The boy is 4700 away in z from the BMG1 object and 4982 from that of the fall. The
            // tests that play those scenes put him within 150 of the object, so here the scripts
            // show just their start-up.
            const float boy[3] = {0, -100, 5000};
            const Pair pair(boy, start);
            placeRow(LAYOUT_ST13C_CAGE, OBJKIND_SOBJ, -7, -436, 18);
            placeRow(LAYOUT_ST13C_TORCH, OBJKIND_TORCH, -300, -200, 0);
            // The actors, the cage and the torch are placed before actSt13cInit and the three
            // scene scripts after it, so the scripts start from the state it has left.
            actSt13cInit();
            placeRow(LAYOUT_ST13C_BMG1, OBJKIND_CAMERADUMMY, 0, -100, 300, actSt13cBmg1);
            placeRow(LAYOUT_ST13C_CAGE_DOWN, OBJKIND_BGA, 0, 0, 0, actSt13cCageDown);
            placeRow(LAYOUT_ST13C_CAGE_FALL, OBJKIND_CAMERADUMMY, -7, -100, 18, actSt13cCageFall);
            run(trace, 5);
            got = texts(trace, {"anim", "active", "way", "camset"});
            // Read while the Pair is alive, since its destructor nulls girlGObj. GetRootPosition
            // gets a 16-byte aligned block of four floats, of which x, y and z are kept.
            alignas(16) float p[4];
            GetRootPosition(girlGObj, p);
            for (int i = 0; i < 3; i++) girl[i] = p[i];
            clearFlags();
        });
        // A run that did not return 0 stops the test here, before half-filled results are
        // compared.
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, *c.lines) << c.flags;
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(girl[i], c.girl[i]) << c.flags << " " << i;
    }
}

TEST(St13cStarts, LeavingWithTheGateClosedBarsTheBackStageAndWithItOpenClearsIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (int open : {0, 1}) {
        // Neither of the two expected values, so a run that never reaches the read cannot pass by
        // chance.
        int backstage = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            clearFlags();
            // The back stage's flag starts the other way.
            if (open) {
                gflagOn(GFLAG_ST13C_SEKIZO);
                gflagOn(GFLAG_BACKSTAGE_DISABLE);
            }
            // Called directly, without running a frame. The flag has to be read before clearFlags,
            // which turns GFLAG_BACKSTAGE_DISABLE off as well.
            actSt13cEnd();
            backstage = gflagChk(GFLAG_BACKSTAGE_DISABLE) ? 1 : 0;
            clearFlags();
        });
        ASSERT_EQ(rc, 0);
        // Leaving with the gate closed sets the flag; with it open clears it.
        EXPECT_EQ(backstage, open ? 0 : 1);
    }
}

// ---- scene 5 skipped ----------------------------------------------------------------------------

struct FallRun {
    // Holds the lines from the first "skip" line on, so what the scene wrote before the skip is
    // not compared.
    std::vector<std::string> lines;
    // Frame numbers, with -1 for an event that was not seen.
    int screenOut = -1, kidnap = -1;
};

FallRun skipFall(int fps) {
    FallRun r;
    const int rc = isystest::runMain([&] {
        const scenario::ScriptTrace trace("st13c_fall");
        scenario::begin(fps);
        clearFlags();
        // The first two flags of the chain give a room whose cage is down and whose fall has not
        // been played. The girl's place below is the one the starts test expects after these two
        // flags.
        gflagOn(GFLAG_ST13C_BMG1);
        gflagOn(GFLAG_ST13C_CAGE_DOWN);
        const float boy[3] = {0, -100, 100}, girl[3] = {-30, -436, -1};
        const Pair pair(boy, girl);
        placeRow(LAYOUT_ST13C_CAGE, OBJKIND_SOBJ, -7, -436, 18);
        placeRow(LAYOUT_ST13C_TORCH, OBJKIND_TORCH, -300, -200, 0);
        GObj* shadow = placeRow(LAYOUT_ST13C_SHADOW, OBJKIND_ENEMY1, 150, -100, -150);
        actInitialize(shadow);
        placeRow(LAYOUT_ST13C_CAGE_FALL, OBJKIND_CAMERADUMMY, -7, -100, 18, actSt13cCageFall);
        // conte05 is filled by hand with the address of an empty record, much as the sight test
        // fills its slots. The record is static, so the address stays valid, and the pointer is
        // nulled again before the run ends.
        static SoundData opened{};
        conte05 = &opened;
        run(trace, 5);
        // The button bit is down for one frame and then released. Two more frames pass before the
        // fade is reported as held.
        pad[0].press = 0x800;
        run(trace, 1);
        pad[0].press = 0;
        run(trace, 2);
        // The fade the skip waits for, done.
        fadeStatus = FADE_HOLD;
        // Runs at most 200 frames: if the kidnap flag never comes, r.kidnap stays -1 and the frame
        // check in the test fails. Motions are marked as ended again before each frame, so that
        // one the script started in the last frame does not hold up its next step.
        for (int i = 0; i < 200 && r.kidnap < 0; i++) {
            endMotions({boyGObj, girlGObj, shadow});
            run(trace, 1);
            if (r.kidnap < 0 && gflagChk(GFLAG_ST13C_KIDNAP)) r.kidnap = scenario::frame;
        }
        bool skipped = false;
        for (const std::string& l :
             texts(trace, {"skip", "anim", "active", "flag", "mot", "screen", "enemies"})) {
            skipped = skipped || l.rfind("skip ", 0) == 0;
            if (skipped) r.lines.push_back(l);
        }
        // A later play screen overwrites an earlier one, so screenOut ends as the frame of the
        // last.
        for (const auto& [frame, text] : trace.lines("screen"))
            if (text == "screen " + num(LA_GAME_PLAY)) r.screenOut = frame;
        conte05 = nullptr;
        clearFlags();
    });
    EXPECT_EQ(rc, 0);
    return r;
}

TEST(St13cFall, SkippedTheSceneEndsInItsLastStateAndTheKidnapComes30SixtiethsAfterThePlayScreen) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (int fps : {30, 60}) {
        const FallRun r = skipFall(fps);
        // The kidnap flag closes the list because skipFall stops running frames as soon as it
        // finds the flag set.
        const std::vector<std::string> want = {
            "skip " + num(LAYOUT_ST13C_CAGE_FALL),
            "anim " + num(ANIM_ST13C_FALL3) + " 1 -1",
            "active " + num(LAYOUT_ST13C_CAGE) + " 1",
            "flag " + num(GFLAG_ST13C_GIRL_SIT) + " 1",
            "mot girl 712",
            "anim " + num(ANIM_ST13C_CONTE05_END) + " 1 0",
            "mot boy 325",
            "mot " + num(LAYOUT_ST13C_SHADOW) + " 916",
            "mot boy 0",
            "enemies wake",
            "active " + num(LAYOUT_ST13C_TORCH) + " 0",
            "screen " + num(LA_GAME_PLAY),
            "flag " + num(GFLAG_ST13C_KIDNAP) + " 1",
        };
        EXPECT_EQ(r.lines, want) << fps;
        // Without this stop a missing play screen would put -1 into the subtraction below.
        ASSERT_GE(r.screenOut, 0) << fps;
        // Thirty sixtieths are half a second: 15 frames at 30 a second and 30 frames at 60.
        EXPECT_EQ(r.kidnap - r.screenOut, fps / 2) << fps;
    }
}

// ---- scene 4 ------------------------------------------------------------------------------------

TEST(St13cSight, StartSkipsSceneFourOnlyWithNoStreamRequestQueued) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (int queued : {0, 1}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const scenario::ScriptTrace trace("st13c_sight");
            scenario::begin();
            clearFlags();
            const float boy[3] = {0, -100, 150}, girl[3] = {0, 0, 0};
            const Pair pair(boy, girl);
            static SoundData opened{};
            placeRow(LAYOUT_ST13C_BMG1, OBJKIND_CAMERADUMMY, 0, -100, 300, actSt13cBmg1);
            // Four frames let the script reach its wait, with its stream request in the boxes that
            // the next loop answers.
            run(trace, 4);
            // The stream process fills the slot.
            for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox)
                if (b.soundpp) *b.soundpp = &opened;
            // The answered request is removed here, since one left waiting would refuse the skip
            // in both cases. After this a request waits just when queued is 1.
            clearBoxes();
            if (queued) scpAdpcmPlayRequestFunc(ADPCM_ST13C_HAND, nullptr, 1, 1, 1);
            // Held from the scene's first frame of waiting.
            pad[0].press = 0x800;
            run(trace, 3);
            pad[0].press = 0;
            run(trace, 2);
            fadeStatus = FADE_HOLD;
            run(trace, 5);
            got = texts(trace, {"skip", "sub", "screen"});
            // The end animation is looked for separately and appended, so its place at the end of
            // got says nothing about when it played. Other anim lines are ignored.
            for (const std::string& l : texts(trace, {"anim"}))
                if (l == "anim " + num(ANIM_ST13C_CONTE04_END) + " 1 -1") got.push_back(l);
            bmg = nullptr;
            clearFlags();
        });
        ASSERT_EQ(rc, 0);
        // Without the stage's animations the scene's links pass at once: queued, it ends by itself.
        const std::vector<std::string> want =
            queued ? std::vector<std::string>{"screen " + num(LA_GAME_DEMO), "screen " + num(LA_GAME_PLAY)}
                   : std::vector<std::string>{"screen " + num(LA_GAME_DEMO), "skip " + num(LAYOUT_ST13C_BMG1),
                                              "sub -1", "screen " + num(LA_GAME_PLAY),
                                              "anim " + num(ANIM_ST13C_CONTE04_END) + " 1 -1"};
        // With a request queued the list has no "skip", no "sub -1" and no end animation, which
        // shows that the button did nothing to the scene.
        EXPECT_EQ(got, want) << queued;
    }
}

// ---- the hand scene -----------------------------------------------------------------------------

TEST(St13cHand, TheSceneWaitsWhileAnyOneOfItsSevenConditionsFails) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // The value is printed when a check fails: NONE is -1, the seven conditions are 0 to 6 and
    // RESCUED is 7. Each of the seven breaks its own condition and leaves the other six met.
    enum { NONE = -1, FALLING, ALIVE, FLOOR, NOT_DROPPED, FAR, NO_R1, RESCUE_DST, RESCUED };
    for (int failing : {NONE, FALLING, ALIVE, FLOOR, NOT_DROPPED, FAR, NO_R1, RESCUE_DST, RESCUED}) {
        int ready = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            clearFlags();
            // At 400 from the boy the girl counts as near enough and at 600 as too far, so the
            // reach under test lies between the two.
            const float boy[3] = {0, -100, 0}, girl[3] = {0, -100, failing == FAR ? 600.0f : 400.0f};
            const Pair pair(boy, girl);
            GObj* shadow = placeRow(LAYOUT_ST13C_SHADOW, OBJKIND_ENEMY1, 150, -100, -150);
            // This refers to the row in the shared layout table, not to a copy. kept puts the row
            // back at the end, so the altered dead value does not stay in the table.
            ObjLayout& l = objLayoutWork[LAYOUT_ST13C_SHADOW];
            const ObjLayout kept = l;
            l.dead = failing == ALIVE ? 0 : 1;
            // The motion is written straight into the animation state, because no frame runs here
            // that could give the boy one.
            if (failing == FALLING) boyGObj->d.dobj->animation.stateInfo.motionKind = 81;
            if (failing != NOT_DROPPED) gflagOn(GFLAG_ST13C_GIRLCARRYEND);
            if (failing != NO_R1) actWork(boyGObj)->Pad.trigger = 0x8;
            if (failing == RESCUE_DST) actWork(girlGObj)->mode = uint32_t(ACTMODE_RESCUE_DST);
            if (failing == RESCUED) {
                // Rescued, the other conditions are not asked.
                gflagOn(GFLAG_ST13C_RESCUE);
                // Takes away the button and the dead shadow, so two of the seven conditions fail
                // at once and the scene must still be ready.
                actWork(boyGObj)->Pad.trigger = 0;
                l.dead = 0;
            }
            if (failing == FLOOR) boyGObj->d.dobj->animation.stateInfo.attributeOfField = 0x1000000;
            ready = st13cHandReady();
            (void)shadow;
            l = kept;
            clearFlags();
        });
        ASSERT_EQ(rc, 0);
        const bool want = failing == NONE || failing == RESCUED;
        EXPECT_EQ(ready != 0, want) << failing;
    }
}

// ---- the generator ------------------------------------------------------------------------------

TEST(St13cEnemy, TheGirlsSignalCallsOnceSleepsAllAndIsCleared) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    std::vector<std::string> got;
    int signal = -1;
    const int rc = isystest::runMain([&] {
        const scenario::ScriptTrace trace("st13c_enemy");
        scenario::begin();
        clearFlags();
        placeRow(LAYOUT_ST13C_ENEMY, OBJKIND_GENERATOR, 600, -100, -600, actSt13cEnemy);
        // Five frames let the generator's script write its mask line before the first signal
        // comes.
        run(trace, 5);
        gflagOn(GFLAG_ST13C_GIRL_SIT);
        run(trace, 5);
        // The same flag is raised again after the script has cleared it. This time it must stay
        // up, and it is read into signal before clearFlags turns it off.
        gflagOn(GFLAG_ST13C_GIRL_SIT);
        run(trace, 5);
        signal = gflagChk(GFLAG_ST13C_GIRL_SIT) ? 1 : 0;
        got = texts(trace, {"gen", "enemies", "flag"});
        clearFlags();
    });
    ASSERT_EQ(rc, 0);
    const std::string row = num(LAYOUT_ST13C_ENEMY);
    // The test's own two raisings of the flag are not in the list, just the script's clearing of
    // it. A second call or sleep would lengthen the list and fail the comparison.
    EXPECT_EQ(got, (std::vector<std::string>{"gen " + row + " mask", "gen " + row + " call", "enemies sleep",
                                             "flag " + num(GFLAG_ST13C_GIRL_SIT) + " 0"}));
    // A second signal is left to the scene: the generator has called.
    EXPECT_EQ(signal, 1);
}

// ---- the clocks ---------------------------------------------------------------------------------

// The lines of a side process's clock, with their frames counted from its start.
std::vector<std::pair<int, std::string>> clockLines(GObjFunc fn, int fps, int frames,
                                                    const std::vector<std::string>& keys) {
    std::vector<std::pair<int, std::string>> v;
    const int rc = isystest::runMain([&] {
        const scenario::ScriptTrace trace("st13c_clock");
        scenario::begin(fps);
        clearFlags();
        // The process runs to its first wait as it is placed, in frame 0.
        GlobalTimer = 0;
        // The clock runs on the row of the cage fall, whichever fn is passed. As the object is
        // placed in frame 0, the trace's frame numbers are also the time since the start.
        placeRow(LAYOUT_ST13C_CAGE_FALL, OBJKIND_CAMERADUMMY, 0, 0, 0, fn);
        run(trace, frames);
        for (const auto& [frame, text] : trace.all())
            for (const std::string& k : keys)
                if (text.rfind(k + " ", 0) == 0) v.push_back({frame, text});
        clearFlags();
    });
    EXPECT_EQ(rc, 0);
    return v;
}

TEST(St13cClocks, TheFallsEffectsAtTheirTicksAt30And25FramesASecond) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Event {
        int tick;
        std::vector<std::string> lines;
    };
    const std::string fx = "effect 0";
    const Event events[] = {{0, {"flag " + num(GFLAG_ST13C_BOY_RIDE) + " 1"}},
                            {64, {"vib 17", fx, fx}},
                            {68, {fx, fx}},
                            {96, {fx, fx, fx}},
                            {180, {"vib 15"}},
                            {300, {fx, fx}},
                            {380, {"vib 16"}}};
    // The expected frame is rounded down by integer division: tick 64 gives frame 32 at 30 a
    // second and frame 26 (from 26.67) at 25. One frame either way is accepted, because a tick can
    // fall between two frames.
    for (int fps : {30, 25}) {
        // 240 frames cover 480 ticks at 30 a second and 576 at 25, both beyond the last event at
        // tick 380. A line that came after it in that time would be caught by the count at the
        // end.
        const auto got = clockLines(actSt13cCageFallEffect, fps, 240, {"flag", "vib", "effect"});
        size_t k = 0;
        for (const Event& e : events)
            for (const std::string& l : e.lines) {
                // Keeps got[k] from being read past the end when lines are missing.
                ASSERT_LT(k, got.size()) << fps;
                EXPECT_EQ(got[k].second, l) << fps << " tick " << e.tick;
                // The tick's frame: 60 ticks a second.
                EXPECT_NEAR(got[k].first, e.tick * fps / 60, 1) << fps << " tick " << e.tick;
                k++;
            }
        EXPECT_EQ(k, got.size()) << fps;
    }
}

// A subtitle clock's rows without the subtitle manager's start (no manager runs here).
const St13cJimaku* clockUnderTest;
// A GObjFunc receives just the object, so the rows and the clock reach cueClock through globals.
// They have to be filled before clockLines runs and left alone until it returns, as scpTimeline is
// given a pointer into the vector.
std::vector<ScpTimelineRow> cueRows;
void cueClock(GObj* gop) {
    scpTimeline(gop, cueRows.data(), int(cueRows.size()), clockUnderTest->endTick);
}

TEST(St13cClocks, TheSubtitlesAtTheirTicks) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        const St13cJimaku* clock;
        std::vector<std::pair<int, int>> subs; // tick, id
    };
    const Case cases[] = {
        {&kSt13cConte04Jimaku, {{290, 2}, {850, 4}, {1070, 5}}},
        {&kSt13cConte05Jimaku, {{1630, 9}, {2492, 6}, {2760, 7}, {3712, 8}}},
        {&kSt13cHandJimaku, {{10, 11}, {240, 12}, {480, 13}}},
    };
    for (const Case& c : cases) {
        clockUnderTest = c.clock;
        cueRows.clear();
        // The first row is left out of cueRows below, so this makes sure that it is the manager's
        // start and not a subtitle.
        ASSERT_EQ(c.clock->rows[0].action, scpJimakuBegin);
        EXPECT_EQ(c.clock->rows[0].tick, 1);
        for (int i = 1; i < c.clock->nbRows; i++) cueRows.push_back(c.clock->rows[i]);
        // At 30 frames a second a frame is two ticks, so endTick / 2 frames reach the end and two
        // more are spare: 702 frames for an endTick of 1400.
        const auto got = clockLines(cueClock, 30, c.clock->endTick / 2 + 2, {"sub"});
        ASSERT_EQ(got.size(), c.subs.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].second, "sub " + num(c.subs[i].second));
            // The listed ticks are all even, so the halves are exact and no tolerance is needed:
            // tick 290 is frame 145.
            EXPECT_EQ(got[i].first, c.subs[i].first / 2) << c.subs[i].second;
        }
    }
    // The length of the runs above is taken from endTick itself, so a changed end could go
    // unnoticed without these fixed values.
    EXPECT_EQ(kSt13cConte04Jimaku.endTick, 1400);
    EXPECT_EQ(kSt13cConte05Jimaku.endTick, 4000);
    EXPECT_EQ(kSt13cHandJimaku.endTick, 800);
}

} // namespace st13c_test
