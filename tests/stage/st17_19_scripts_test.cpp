// The bridge stage's, the graveyard's and the underground's scripts on objects of a scenario run
// frame by frame, their script-trace lines read back with their frames.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st03t.hpp"
#include "src/isys/isys_om.hpp"
#include "src/render/bga.hpp"
#include "src/stage/st17a.hpp"
#include "src/stage/st18a.hpp"
#include "src/stage/st19a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace st17_19_scripts_test {

using scenario::clearBoxes;
using scenario::placeRow;
using scenario::setFloor;

struct Line {
    int frame;
    std::string text;
};

struct Trace : scenario::TimedScriptTrace {
    Trace() : scenario::TimedScriptTrace("st17_19_scripts_test") {}
    // Returns copies, so the tests can keep the result after the trace is gone and check it
    // outside the run. It can also be called in the middle of a run for the lines written so far.
    std::vector<Line> lines() const {
        std::vector<Line> v;
        for (auto& [frame, text] : all()) v.push_back({frame, text});
        return v;
    }
};

// Compares the whole text, not a prefix. There is one entry per matching line, so a text written
// twice in a frame gives that frame twice. The size is thus the number of times the text was
// written, and an empty result means that it never was.
std::vector<int> framesOf(const std::vector<Line>& v, const std::string& text) {
    std::vector<int> f;
    for (const Line& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

std::string num(int n) {
    return std::to_string(n);
}

// In the expectations below a start of 1 goes with an animation that is set playing from the
// frame, and a start of 0 with one that is posed at it.
std::string anim(int id, int start, int frame) {
    return "anim " + num(id) + " " + num(start) + " " + num(frame);
}

std::string flag(int f, int on) {
    return "flag " + num(f) + " " + num(on);
}

// ---- the graveyard -----------------------------------------------------------------------------

TEST(St18aPlates, OneSecondOfWeightPressesAPlateWhateverWeighsIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    struct Case {
        const St18aPlate* plate;
        int row;
        GObjFunc start;
        int kind, fps, occupied; // frames on the plate before it is freed (0: f - 1, 1: f)
    };
    // The first two cases differ by a single frame of weight, 29 against 30, which brackets the
    // limit. The cases at 25 frames a second, with 25 and 24 frames of weight, show that the limit
    // follows the frame rate and is not a fixed count.
    const Case cases[] = {
        {&kSt18aPlateL, kSt18aSwitchLRow, actSt18aSwitchL, OBJKIND_WOODBOX01, 30, 0},
        {&kSt18aPlateL, kSt18aSwitchLRow, actSt18aSwitchL, OBJKIND_WOODBOX01, 30, 1},
        {&kSt18aPlateR, kSt18aSwitchRRow, actSt18aSwitchR, OBJKIND_BOY, 30, 0},
        {&kSt18aPlateR, kSt18aSwitchRRow, actSt18aSwitchR, OBJKIND_BOY, 25, 1},
        {&kSt18aPlateR, kSt18aSwitchRRow, actSt18aSwitchR, OBJKIND_WOODBOX01, 25, 0},
    };
    for (const Case& c : cases) {
        std::vector<Line> got;
        int on = 0, f = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin(c.fps);
            // Asked for after scenario::begin, which is given the frame rate. The check after the
            // run that it equals c.fps matters, because both the time on the plate and the
            // expected frame of the press are counted from it.
            f = st03tFrameRate();
            placeRow(c.row, OBJKIND_CAMERADUMMY, 0, 0, 0, c.start);
            GObj* w = placeRow(kSt18aFirstRow + 10, c.kind, 0, 0, 0);
            // The weight has the same coordinates as the plate, yet it does not count as being on
            // it during these three frames. What puts it there is the floor value set next.
            trace.run(3);
            setFloor(w, c.plate->floor);
            on = scenario::frame;
            // The weight stays for the frames on + 1 to on + f, or one fewer. The press is
            // expected at on + f, which is the last frame of the full stay.
            trace.run(c.occupied ? f : f - 1);
            setFloor(w, 0);
            // Forty more frames leave room for either outcome to show: a press that comes too late
            // after the short stay, or the plate's way back after the full one.
            trace.run(40);
            got = trace.lines();
            // Flags are global and would carry over into the next case, so the plate's own is
            // cleared even though no case expects it to be set.
            gflagOff(c.plate->flag);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(f, c.fps);
        const std::vector<int> press = framesOf(got, anim(c.plate->anim, 1, 0));
        // After the short stay the missing press is the whole result. There is no press frame to
        // read, so the rest of the checks are passed over.
        if (!c.occupied) {
            EXPECT_TRUE(press.empty()) << c.kind << " at " << c.fps;
            continue;
        }
        ASSERT_EQ(press.size(), 1u) << c.kind;
        // Seen from the frame after the weight came, f tests in a row.
        EXPECT_EQ(press[0], on + f) << c.kind;
        // Freed before it was down: its flag stays clear and it comes back up.
        EXPECT_TRUE(framesOf(got, flag(c.plate->flag, 1)).empty()) << c.kind;
        EXPECT_EQ(framesOf(got, anim(c.plate->anim, 1, kSt18aPlateBack)).size(), 1u) << c.kind;
    }
}

TEST(St18aPlates, ABoxLeftOnThePlateHoldsItDownAndItsFlagSet) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    std::vector<Line> got;
    int on = 0, f = 0;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin();
        f = st03tFrameRate();
        placeRow(kSt18aSwitchLRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt18aSwitchL);
        GObj* box = placeRow(kSt18aFirstRow + 10, OBJKIND_WOODBOX01, 0, 0, 0);
        trace.run(3);
        setFloor(box, kSt18aFloorL);
        on = scenario::frame;
        // Time for the press after f frames and for the plate to go all the way down. The box is
        // not taken off, so the frames that remain would show a plate that came back or a flag
        // that was cleared.
        trace.run(f + 200);
        got = trace.lines();
        gflagOff(GFLAG_ST18A_SWITCH_L);
    });
    EXPECT_EQ(rc, 0);
    const std::vector<int> set = framesOf(got, flag(GFLAG_ST18A_SWITCH_L, 1));
    ASSERT_EQ(set.size(), 1u);
    // This is just a lower bound: the flag cannot come before the full second of weight, and the
    // time the plate takes to go down is not fixed by this test.
    EXPECT_GE(set[0], on + f);
    EXPECT_TRUE(framesOf(got, flag(GFLAG_ST18A_SWITCH_L, 0)).empty());
    EXPECT_TRUE(framesOf(got, anim(kAnimSt18aPlateL, 1, kSt18aPlateBack)).empty());
}

TEST(St18aDoor, RisesWithBothPlatesDownAndFallsFifteenFramesAfterEitherIsFreed) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    // Each pass frees one plate while the other stays down, so a door that watched just one of the
    // two flags would fail in one of the passes.
    for (const int freed : {GFLAG_ST18A_SWITCH_L, GFLAG_ST18A_SWITCH_R}) {
        std::vector<Line> got;
        int off = 0, wait = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // The 15 goes through actWaitFrames after scenario::begin, so the checks below count
            // in frames of the running scenario.
            wait = actWaitFrames(15);
            placeRow(kSt18aDoorRow, OBJKIND_BGA, 0, 0, 0, actSt18aDoor);
            trace.run(3);
            gflagOn(GFLAG_ST18A_SWITCH_L);
            gflagOn(GFLAG_ST18A_SWITCH_R);
            // Time for the whole opening scene, down to the return to the play screen, before a
            // plate is freed. If the door were still rising, the expected frame of its fall would
            // not hold.
            trace.run(120);
            gflagOff(freed);
            off = scenario::frame;
            trace.run(wait + 70);
            got = trace.lines();
            for (int g : {GFLAG_ST18A_SWITCH_L, GFLAG_ST18A_SWITCH_R, GFLAG_ST18A_DOOR}) gflagOff(g);
        });
        EXPECT_EQ(rc, 0);
        const std::vector<std::string> order = {"screen " + num(LA_GAME_DEMO),
                                                "enemies sleep",
                                                flag(GFLAG_ST18A_DOOR, 1),
                                                anim(kAnimSt18aDoorUp, 1, 0),
                                                "enemies wake",
                                                "screen " + num(LA_GAME_PLAY),
                                                flag(GFLAG_ST18A_DOOR, 0),
                                                anim(kAnimSt18aDoorDown, 1, 0)};
        std::vector<std::string> seen;
        // Lines that are not in order are passed over, so other output does not disturb the test.
        // A listed line is taken each time it appears, so a door that rose or fell twice would
        // fail the comparison.
        for (const Line& l : got)
            for (const std::string& o : order)
                if (l.text == o) seen.push_back(o);
        EXPECT_EQ(seen, order) << freed;
        const std::vector<int> down = framesOf(got, flag(GFLAG_ST18A_DOOR, 0));
        ASSERT_EQ(down.size(), 1u) << freed;
        // The freed plate is noticed in the frame after the flag is cleared, and the wait is
        // counted from there, which gives one frame more than wait.
        EXPECT_EQ(down[0] - off, 1 + wait) << freed;
        // Comparing the two lists of frames shows that the door's flag is cleared in the same
        // frame in which the door starts down.
        EXPECT_EQ(framesOf(got, anim(kAnimSt18aDoorDown, 1, 0)), down) << freed;
    }
}

TEST(St18aWaves, TheFirstGeneratorCallsFourTimesThenItsPartnerOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    struct Case {
        // A partner of 0 means that the generator has none, and then none is placed or checked.
        int row, partner;
        GObjFunc start;
        int flag, interval, lead; // 60-Hz frames between calls; frames from the flag to the first
    };
    const Case cases[] = {
        {kSt18aEnemy1_1Row, kSt18aGene1Row, actSt18aEnemy1_1, GFLAG_ST18A_ENE, 30, 2},
        {kSt18aEnemy1_2Row, 0, actSt18aEnemy1_2, GFLAG_ST18A_ENE, 30, 1},
        {kSt18aEnemy2_1Row, kSt18aGene2Row, actSt18aEnemy2_1, GFLAG_ST18A_ENE2, 60, 1},
    };
    for (const Case& c : cases) {
        std::vector<Line> got;
        int on = 0, gap = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            gap = actWaitFrames(c.interval);
            placeRow(c.row, OBJKIND_CAMERADUMMY, 0, 0, 0, c.start);
            if (c.partner) placeRow(c.partner, OBJKIND_CAMERADUMMY, 0, 0, 0);
            // Ten frames with the flag still down. A call made in them would add to the count of
            // four below.
            trace.run(10);
            gflagOn(c.flag);
            on = scenario::frame;
            // The calls come at lead, lead + gap, lead + 2 * gap and lead + 3 * gap after the
            // flag. The window of 4 * gap + 10 frames would also take in a fifth at lead + 4 *
            // gap, since lead is at most 2, so a count of four shows that the generator stops.
            trace.run(4 * gap + 10);
            got = trace.lines();
            gflagOff(c.flag);
        });
        EXPECT_EQ(rc, 0);
        const std::vector<int> calls = framesOf(got, "gen " + num(c.row) + " call");
        ASSERT_EQ(calls.size(), 4u) << c.row;
        EXPECT_EQ(calls[0] - on, c.lead) << c.row;
        for (int i = 1; i < 4; i++) EXPECT_EQ(calls[i] - calls[i - 1], gap) << c.row;
        EXPECT_EQ(framesOf(got, "gen " + num(c.row) + " unmask").size(), 1u) << c.row;
        if (!c.partner) continue;
        // The partner is masked once and is not unmasked, yet it still makes one call, in the same
        // frame as the first generator's fourth.
        EXPECT_EQ(framesOf(got, "gen " + num(c.partner) + " mask").size(), 1u) << c.row;
        EXPECT_TRUE(framesOf(got, "gen " + num(c.partner) + " unmask").empty()) << c.row;
        EXPECT_EQ(framesOf(got, "gen " + num(c.partner) + " call"), std::vector<int>{calls[3]}) << c.row;
    }
}

TEST(St18aWaves, TheGirlOnTheFirstGroundSetsItOffAndWithoutHerTheWatchWaits) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    for (const bool girl : {true, false}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            placeRow(kSt18aEneRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt18aEne);
            // In the second pass a boy object stands on the same floor and girlGObj is left unset.
            // The script then has to run without a girl and must not take another object for her.
            GObj* g = placeRow(kSt18aFirstRow + 3, girl ? OBJKIND_GIRL : OBJKIND_BOY, 0, 0, 0);
            if (girl) girlGObj = g;
            setFloor(g, kSt18aFloorEne);
            trace.run(10);
            got = trace.lines();
            girlGObj = nullptr;
            for (int f : {GFLAG_ST18A_EVENT, GFLAG_ST18A_ENE}) gflagOff(f);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(framesOf(got, flag(GFLAG_ST18A_EVENT, 1)).size(), girl ? 1u : 0u);
        EXPECT_EQ(framesOf(got, flag(GFLAG_ST18A_ENE, 1)).size(), girl ? 1u : 0u);
    }
}

// ---- the bridge stage --------------------------------------------------------------------------

TEST(St17aDoor, StartsFromTheIdolsFlagAndWhereTheBoyStands) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the bridge stage";
    struct Case {
        bool idol;
        float boyX;  // the boy's distance from the door along x
        int posed;   // the animation posed at frame 0
        bool lowers; // with nothing on the plate the door closes once up
    };
    // The idol's flag alone does not decide the pose. With it set and the boy 400 away the up
    // animation is posed, but with him at 150 it is the down animation, as without the flag, and
    // that animation then also plays.
    const Case cases[] = {{false, 100, kAnimSt17aDoorDown, false},
                          {true, 400, kAnimSt17aDoorUp, false},
                          {true, 150, kAnimSt17aDoorDown, true}};
    for (const Case& c : cases) {
        std::vector<Line> got;
        int wait = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // The sum of the door's hold and its settle time. The run of wait + 10 frames takes in
            // the closing of the third case and gives the other two the same time to show that no
            // move comes.
            wait = actWaitFrames(kSt17aDoor.upWait) + actWaitFrames(kSt17aDoor.settle);
            if (c.idol) gflagOn(GFLAG_ST17A_SEKIZO);
            // boyGObj is set before the door's script is placed, because the script chooses its
            // first pose by where he stands.
            boyGObj = placeRow(kSt17aFirstRow + 1, OBJKIND_BOY, c.boyX, 0, 0);
            placeRow(kSt17aDoorRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt17aDoor);
            trace.run(wait + 10);
            got = trace.lines();
            boyGObj = nullptr;
            gflagOff(GFLAG_ST17A_SEKIZO);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(framesOf(got, anim(c.posed, 0, 0)).size(), 1u) << c.idol << " " << c.boyX;
        EXPECT_EQ(framesOf(got, anim(kAnimSt17aDoorDown, 1, 0)).size(), c.lowers ? 1u : 0u) << c.boyX;
        // The rise is not played in any of the cases: a door that starts up is posed there.
        EXPECT_TRUE(framesOf(got, anim(kAnimSt17aDoorUp, 1, 0)).empty()) << c.boyX;
    }
}

TEST(St17aDoor, ABoxLeftOnThePlateKeepsItOpenAndTakenOffItClosesFifteenFramesLater) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the bridge stage";
    std::vector<Line> got;
    int off = 0, settle = 0;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin();
        settle = actWaitFrames(kSt17aDoor.settle);
        gflagOn(GFLAG_ST17A_SEKIZO);
        placeRow(kSt17aDoorRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt17aDoor);
        // The box is placed without the plate's floor value and stays at x 1000 throughout.
        // setFloor is what puts it on the plate and takes it off again.
        GObj* box = placeRow(kSt17aFirstRow + 3, OBJKIND_WOODBOX01, 1000, 0, 0);
        trace.run(3);
        setFloor(box, kSt17aDoorFloor);
        // Long enough for the door to rise and to show a closing that came too soon. As just one
        // closing is allowed and its frame is counted from off, such a closing would fail the
        // checks below.
        trace.run(300);
        setFloor(box, 0);
        off = scenario::frame;
        trace.run(100);
        got = trace.lines();
        gflagOff(GFLAG_ST17A_SEKIZO);
    });
    EXPECT_EQ(rc, 0);
    const std::vector<int> up = framesOf(got, anim(kAnimSt17aDoorUp, 1, 0)),
                           down = framesOf(got, anim(kAnimSt17aDoorDown, 1, 0));
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_LT(up[0], off);
    // One frame passes before the script sees that the box is gone, and then the settle time runs.
    EXPECT_EQ(down[0] - off, 1 + settle);
    // The sounds of each move: the switch, the wood held 60 up and 30 down, its stop.
    const std::vector<int> wood = framesOf(got, "se 1171"), stop = framesOf(got, "se 1172");
    // Entry 0 belongs to the rise and entry 1 to the closing, so wood and stop can be paired by
    // index. The sizes are asserted first, because both entries are read below.
    ASSERT_EQ(wood.size(), 2u);
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0] - wood[0], actWaitFrames(60));
    EXPECT_EQ(stop[1] - wood[1], actWaitFrames(30));
}

TEST(St17aHasi, WithoutHandsTheGirlJumpsAloneFromEitherOfHerFloors) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the bridge stage";
    for (const uint32_t girlFloor : {kSt17aHasiGirlFloor, kSt17aHasiGirlFloor2}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            placeRow(kSt17aHasiObjRow, OBJKIND_BGA, 0, 0, 0);
            placeRow(kSt17aHasiFallenRow, OBJKIND_BGA, 0, 0, 0);
            placeRow(kSt17aHasiRow, OBJKIND_BGA, 0, 0, 0, actSt17aHasi);
            boyGObj = placeRow(kSt17aFirstRow + 1, OBJKIND_BOY, 0, 0, 0);
            girlGObj = placeRow(kSt17aFirstRow + 2, OBJKIND_GIRL, 100, 0, 0);
            setFloor(girlGObj, girlFloor);
            // Five frames with the girl in place and the boy not yet. The check that follows reads
            // the trace in the middle of the run, since the full list at the end could not tell on
            // which side of the boy's arrival a line fell.
            trace.run(5);
            // Only the girl: the bridge waits for the boy on his end.
            EXPECT_TRUE(framesOf(trace.lines(), "vib 15").empty());
            setFloor(boyGObj, kSt17aHasiBoyFloor);
            trace.run(30);
            got = trace.lines();
            boyGObj = girlGObj = nullptr;
            gflagOff(GFLAG_ST17A_HASI);
        });
        EXPECT_EQ(rc, 0);
        // The flag is set before object 210 goes off and 211 comes on. The girl's motion comes
        // after both bridge animations have been started.
        const std::vector<std::string> order = {"vib 15",
                                                flag(GFLAG_ST17A_HASI, 1),
                                                "active 210 0",
                                                "active 211 1",
                                                anim(kAnimSt17aHasi2, 1, 0),
                                                anim(kAnimSt17aHasi, 1, 0),
                                                "mot girl 516",
                                                "se 1240"};
        std::vector<std::string> seen;
        for (const Line& l : got)
            if (std::find(order.begin(), order.end(), l.text) != order.end()) seen.push_back(l.text);
        EXPECT_EQ(seen, order) << girlFloor;
    }
}

TEST(St17aIntro, AVisitToThePipeFirstSuppressesItAndThePipeSavesOnEveryVisit) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the bridge stage";
    std::vector<Line> pipe, bridge;
    // Both visits share one run, because the flag that the pipe sets is what the bridge reads. The
    // flags are therefore cleared once, after the second visit, and not between the two.
    const int rc = isystest::runMain([&] {
        clearBoxes();
        {
            const Trace trace;
            scenario::begin();
            placeRow(kSt17bCheckRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt17bCheck);
            trace.run(5);
            // The lines are copied out before the inner block closes this trace, so the two traces
            // are never alive together and the bridge's list holds nothing from the pipe.
            pipe = trace.lines();
        }
        // Empties the boxes of whatever the pipe's voice left in them before the bridge's script
        // starts.
        clearBoxes();
        const Trace trace;
        scenario::begin();
        placeRow(kSt17aIntroRow, OBJKIND_BGA, 0, 0, 0, actSt17aIntro);
        trace.run(10);
        bridge = trace.lines();
        for (int f : {GFLAG_ST17A_INTRO, GFLAG_ST17B_CHECK}) gflagOff(f);
        clearBoxes();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(framesOf(pipe, "voice " + num(kSt17bThunderTrack) + " 0").size(), 1u);
    EXPECT_EQ(framesOf(pipe, flag(GFLAG_ST17A_INTRO, 1)).size(), 1u);
    // The pipe must not mark itself as done, since that is what leaves it free to act again on the
    // next visit.
    EXPECT_TRUE(framesOf(pipe, flag(GFLAG_ST17B_CHECK, 1)).empty());
    EXPECT_TRUE(framesOf(bridge, "screen " + num(LA_GAME_DEMO)).empty());
    EXPECT_TRUE(framesOf(bridge, anim(kAnimSt17aIntro, 1, 0)).empty());
}

// ---- the underground ---------------------------------------------------------------------------

TEST(St19aGear, TheGearWithinReachStartsTheSceneWhoeverBroughtIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the underground";
    // The two distances are meant to lie on either side of kSt19aGearRadius. The expected result
    // is worked out from that constant, so a radius moved outside the pair would leave one of the
    // two outcomes untested.
    for (const float at : {200.0f, 240.0f}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            placeRow(kSt19aHagurumaRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt19aHaguruma);
            placeRow(kSt19aGearRunRow, OBJKIND_BGA, 0, 0, 0);
            // The gear is simply placed at its distance, with neither the boy nor the girl in the
            // scenario, so its position alone has to start the scene.
            placeRow(kSt19aGearRow, OBJKIND_BARREL, at, 0, 0);
            trace.run(150);
            got = trace.lines();
            gflagOff(GFLAG_ST19A_HAGURUMA);
            clearBoxes();
        });
        EXPECT_EQ(rc, 0);
        const bool near = at < kSt19aGearRadius;
        EXPECT_EQ(framesOf(got, flag(GFLAG_ST19A_HAGURUMA, 1)).size(), near ? 1u : 0u) << at;
        // Object 1708 is turned off once whether the gear is near or far. When the scene plays, it
        // is turned on again, after 1709 has gone off.
        EXPECT_EQ(framesOf(got, "active 1708 0").size(), 1u) << at;
        if (!near) continue;
        const std::vector<std::string> order = {"screen " + num(LA_GAME_DEMO),
                                                flag(GFLAG_ST19A_HAGURUMA, 1),
                                                "voice " + num(kSt19aGearTrack) + " 0",
                                                anim(kAnimSt19aGearScene, 1, 0),
                                                anim(kAnimSt19aGear1, 1, 0),
                                                anim(kAnimSt19aGear2, 1, 0),
                                                "active 1709 0",
                                                "active 1708 1",
                                                "se 1294",
                                                "screen " + num(LA_GAME_PLAY)};
        std::vector<std::string> seen;
        for (const Line& l : got)
            if (std::find(order.begin(), order.end(), l.text) != order.end()) seen.push_back(l.text);
        EXPECT_EQ(seen, order) << at;
    }
}

TEST(St19aOri, EachPullOfTheLeverTogglesTheGrille) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the underground";
    // Starting from either state shows that a pull reverses the current one. Three pulls from down
    // give up, down and up, and from up they give the opposite.
    for (const bool up : {false, true}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            if (up) gflagOn(GFLAG_ST19A_ORI_UP);
            GObj* gop = placeRow(kSt19aOriRow, OBJKIND_BGA, 0, 0, 0, actSt19aOri);
            trace.run(5);
            for (int pull = 0; pull < 3; pull++) {
                // A pull is just a message sent to the grille's own object, so the test needs no
                // lever and nobody to pull it.
                iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
                // Eighty frames let one move finish before the next message is sent.
                trace.run(80);
                // The boxes are emptied between pulls, so that the voice request of one move does
                // not stay waiting into the next.
                clearBoxes();
            }
            got = trace.lines();
            gflagOff(GFLAG_ST19A_ORI_UP);
        });
        EXPECT_EQ(rc, 0);
        // The first pose comes from the flag: kSt19aOriUp with it set and frame 0 without. It is a
        // pose and not a move, hence the start of 0.
        EXPECT_EQ(framesOf(got, anim(kAnimSt19aOri, 0, up ? kSt19aOriUp : 0)).size(), 1u) << up;
        std::vector<std::string> moves;
        // The flag is matched by prefix, so both of its values are kept, together with every voice
        // line. An unexpected voice or a flag written twice would therefore fail the comparison,
        // as would a flag that came before its voice.
        for (const Line& l : got)
            if (l.text.rfind("flag " + num(GFLAG_ST19A_ORI_UP) + " ", 0) == 0 ||
                l.text.rfind("voice ", 0) == 0)
                moves.push_back(l.text);
        const std::string raise = "voice " + num(kSt19aOriUpTrack) + " 0",
                          lower = "voice " + num(kSt19aOriDownTrack) + " 0";
        const std::vector<std::string> fromDown = {raise, flag(GFLAG_ST19A_ORI_UP, 1),
                                                   lower, flag(GFLAG_ST19A_ORI_UP, 0),
                                                   raise, flag(GFLAG_ST19A_ORI_UP, 1)};
        const std::vector<std::string> fromUp = {lower, flag(GFLAG_ST19A_ORI_UP, 0),
                                                 raise, flag(GFLAG_ST19A_ORI_UP, 1),
                                                 lower, flag(GFLAG_ST19A_ORI_UP, 0)};
        EXPECT_EQ(moves, up ? fromUp : fromDown);
    }
}

TEST(St19aXL, TheGrilleStandsAtFrameZeroAndThePipeFollowsItsFlag) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the underground";
    for (const bool set : {false, true}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // The grille's flag is raised along with the pipe's, which gives the check of the
            // grille's pose its meaning: it must be frame 0 in both passes.
            if (set)
                for (int f : {GFLAG_ST19A_ORI_UP, GFLAG_ST19A_PIPE}) gflagOn(f);
            placeRow(kSt19aOriXLRow, OBJKIND_BGA, 0, 0, 0, actSt19aOriXL);
            placeRow(kSt19aPipeXLRow, OBJKIND_BGA, 0, 0, 0, actSt19aPipeXL);
            trace.run(5);
            got = trace.lines();
            for (int f : {GFLAG_ST19A_ORI_UP, GFLAG_ST19A_PIPE}) gflagOff(f);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(framesOf(got, anim(kAnimSt19aOri, 0, 0)).size(), 1u) << set;
        EXPECT_EQ(framesOf(got, "se " + num(kSt19aSeAmbient)).size(), 1u) << set;
        // With its flag set the pipe is posed at the last frame, and otherwise at frame 0. In
        // neither pass is the animation started.
        EXPECT_EQ(framesOf(got, anim(kAnimSt19aPipe, 0, set ? SET_FRAME_LAST : 0)).size(), 1u) << set;
    }
}

TEST(St19aChain, LetDownItsObjectComesAndItsPoseIsNotRepeatedOnReentry) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the underground";
    for (const bool longer : {false, true}) {
        std::vector<Line> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // Raised before the script is placed, because its first pose depends on the flag.
            if (longer) gflagOn(GFLAG_ST19A_CHAIN_LONG);
            GObj* gop = placeRow(kSt19aChainRow, OBJKIND_BGA, 0, 0, 0, actSt19aChain);
            placeRow(kSt19aChainObjRow, OBJKIND_BGA, 0, 0, 0);
            trace.run(5);
            iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
            trace.run(80);
            got = trace.lines();
            gflagOff(GFLAG_ST19A_CHAIN_LONG);
        });
        EXPECT_EQ(rc, 0);
        // With the flag already set the pose at frame 0 must not be written at all. Without it the
        // pose is written once.
        EXPECT_EQ(framesOf(got, anim(kAnimSt19aChain, 0, 0)).size(), longer ? 0u : 1u) << longer;
        // Going down, the flag is set and object 1711 comes before the chain takes its long pose.
        // Going up the object leaves first and the flag is cleared last, after the animation has
        // been started from kSt19aChainLong.
        const std::vector<std::string> down = {anim(kAnimSt19aChain, 1, 0), flag(GFLAG_ST19A_CHAIN_LONG, 1),
                                               "active 1711 1",
                                               anim(kAnimSt19aChain, 0, kSt19aChainLongPose)};
        const std::vector<std::string> upward = {"active 1711 0", anim(kAnimSt19aChain, 1, kSt19aChainLong),
                                                 flag(GFLAG_ST19A_CHAIN_LONG, 0)};
        const std::vector<std::string>& want = longer ? upward : down;
        std::vector<std::string> seen;
        // The first five frames are the start-up, before the lever message is sent. Their lines
        // are dropped, because one with the same text as a wanted line would upset the order.
        for (const Line& l : got)
            if (l.frame > 5 && std::find(want.begin(), want.end(), l.text) != want.end())
                seen.push_back(l.text);
        EXPECT_EQ(seen, want) << longer;
    }
}

} // namespace st17_19_scripts_test
