// The first castle room's, the waterfall hall's and the plaza's scripts on objects of a scenario
// run frame by frame, their script-trace lines read back with their frames.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st00a.hpp"
#include "src/stage/st02a.hpp"
#include "src/stage/st03t.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace castle_scripts_test {

using scenario::clearBoxes;
using scenario::placeRow;
using scenario::setFloor;

// One trace line with the scenario frame it was written in. The difference between two frames is
// the wait the tests check.
struct Line {
    int frame;
    std::string text;
};

// The script trace of a scenario: on while it lives, its lines read back with their frames; the
// global timer follows the scenario's frames.
struct Trace : scenario::TimedScriptTrace {
    Trace() : scenario::TimedScriptTrace("castle_scripts_test") {}
    // Copies the lines into plain values, so a test can keep them after the trace object and its
    // scenario have ended.
    std::vector<Line> lines() const {
        std::vector<Line> v;
        for (auto& [frame, text] : all()) v.push_back({frame, text});
        return v;
    }
};

// The whole text must match, not a prefix. The result has one frame for each occurrence, in trace
// order, and is empty if there is none, so callers assert the size before they index it.
std::vector<int> framesOf(const std::vector<Line>& v, const std::string& text) {
    std::vector<int> f;
    for (const Line& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

// The texts among `v` that begin with one of the keys, in order.
std::vector<std::string> keyed(const std::vector<Line>& v, const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    // The blank added to the key makes it match a whole first word: "way" finds "way 5 0" but not
    // a longer word starting with "way". A line is added once per matching key, so a key listed
    // twice would double its lines.
    for (const Line& l : v)
        for (const std::string& k : keys)
            if (l.text.rfind(k + " ", 0) == 0) out.push_back(l.text);
    return out;
}

std::string num(int n) {
    return std::to_string(n);
}

// Must give the trace's own wording character for character, since the tests compare whole
// strings: anim(12, 1, 0) is "anim 12 1 0".
std::string anim(int id, int start, int frame) {
    return "anim " + num(id) + " " + num(start) + " " + num(frame);
}

std::string flag(int f, int on) {
    return "flag " + num(f) + " " + num(on);
}

// ---- the first castle room ---------------------------------------------------------------------

TEST(St00aDoors, OpenExactlyWhileSomethingWeighsThePlate) {
    // GTEST_SKIP returns from the test, so nothing below runs in the later edition. The code below
    // is still compiled there, because this is no template, and its names must exist in both
    // editions.
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the room";
    struct Case {
        const ScpPlateGate* gate;
        GObjFunc start;
        int kind;
    };
    const Case cases[] = {{&kSt00aDoor1, actSt00aDoor1, OBJKIND_BOY},
                          {&kSt00aDoor1, actSt00aDoor1, OBJKIND_WOODBOX01},
                          {&kSt00aDoor2, actSt00aDoor2, OBJKIND_ENEMY1},
                          {&kSt00aDoor2, actSt00aDoor2, OBJKIND_GIRL}};
    for (const Case& c : cases) {
        // Results are carried out of the lambda and checked afterwards. An ASSERT inside it would
        // leave only the lambda, and the test would go on to index vectors that may be empty.
        std::vector<Line> got;
        int on = 0, off = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // Both doors run on the row of door 1; only the start function and the gate's data
            // tell the cases apart.
            placeRow(kSt00aDoor1Row, OBJKIND_CAMERADUMMY, 0, -72, 45, c.start);
            GObj* w = placeRow(kSt00aFirstRow + 2, c.kind, 1000, 0, 1000);
            // A few frames with no weight first, so that the script is already watching the plate
            // when the weight arrives. The frame noted after each change is the base for the waits
            // below.
            trace.run(5);
            setFloor(w, c.gate->plate);
            on = scenario::frame;
            trace.run(80);
            setFloor(w, 0);
            off = scenario::frame;
            trace.run(80);
            got = trace.lines();
        });
        EXPECT_EQ(rc, 0);
        const std::vector<int> up = framesOf(got, anim(c.gate->raiseAnim, 1, 0)),
                               down = framesOf(got, anim(c.gate->lowerAnim, 1, 0)),
                               sw = framesOf(got, "se 1170"), wood = framesOf(got, "se 1171"),
                               stop = framesOf(got, "se 1172");
        ASSERT_EQ(up.size(), 1u) << c.kind;
        ASSERT_EQ(down.size(), 1u) << c.kind;
        ASSERT_EQ(sw.size(), 2u) << c.kind;
        ASSERT_EQ(wood.size(), 2u) << c.kind;
        ASSERT_EQ(stop.size(), 2u) << c.kind;
        // Seen the frame after the change, then the settle of 15 60-Hz frames.
        EXPECT_EQ(up[0] - on, 1 + actWaitFrames(c.gate->settle)) << c.kind;
        EXPECT_EQ(down[0] - off, 1 + actWaitFrames(c.gate->settle)) << c.kind;
        // Pass 0 is the raising and pass 1 the lowering. Each sound is measured from the step
        // before it: the switch from the animation, the wood from the switch, the stop from the
        // wood. A wrong wait therefore shows up at its own step only.
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(sw[i] - (i ? down[0] : up[0]), actWaitFrames(c.gate->playWait)) << c.kind;
            EXPECT_EQ(wood[i] - sw[i], actWaitFrames(c.gate->soundGap)) << c.kind;
            EXPECT_EQ(stop[i] - wood[i], actWaitFrames(i ? c.gate->runDown : c.gate->runUp)) << c.kind;
        }
    }
}

TEST(St00aStair, HeldByTheBoxOnItsSpotOrTheAmbushScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the room";
    struct Case {
        float boxAway; // the box's distance from the stair's object (negative: no box)
        bool ambush;
        int held;
    };
    // The distances one below and one above the limit pin the threshold from both sides. The
    // fourth case has the box too far away, so only the ambush flag can hold the stair there.
    const Case cases[] = {{0, false, 1},
                          {kSt00aBoxNear - 1, false, 1},
                          {kSt00aBoxNear + 1, false, 0},
                          {kSt00aBoxNear + 1, true, 1},
                          {-1, false, 0}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a run that ends before the call fails the
        // comparison.
        int held = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            GObj* stair = placeRow(kSt00aStairRow, OBJKIND_CAMERADUMMY, 450, 50, 1000);
            // The box is moved along x only, with the stair's own y and z, so its distance from
            // the stair is exactly boxAway.
            if (c.boxAway >= 0) placeRow(kSt00aBoxRow, OBJKIND_WOODBOX01, 450 + c.boxAway, 50, 1000);
            if (c.ambush) gflagOn(GFLAG_ST00A_EVENT2);
            held = st00aStairHeld(stair);
            gflagOff(GFLAG_ST00A_EVENT2);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(held, c.held) << c.boxAway << " " << c.ambush;
    }
}

TEST(St00aStair, TheBoxPushedOffDuringTheAmbushOpensTheStairOnlyAfterThatScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the room";
    std::vector<Line> got;
    int sceneEnd = 0;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin();
        clearBoxes();
        proto = nullptr;
        // The ambush flag is on and the box stands 50 beyond the near limit. The flag is thus the
        // only thing that holds the stair, and clearing it must be what starts the scene.
        gflagOn(GFLAG_ST00A_EVENT2);
        placeRow(kSt00aStairBlockRow, OBJKIND_SOBJ, 450, -300, 1300);
        placeRow(kSt00aStairRow, OBJKIND_CAMERADUMMY, 450, 50, 1000, actSt00aStair);
        placeRow(kSt00aBoxRow, OBJKIND_WOODBOX01, 450 + kSt00aBoxNear + 50, 50, 1000);
        trace.run(20);
        sceneEnd = scenario::frame;
        gflagOff(GFLAG_ST00A_EVENT2);
        trace.run(60);
        // The stream process's part: the scene's handle in its slot.
        EXPECT_EQ(scpAdpcmPlayReqBox[0].adpcmFileId, kSt00aStairTrack);
        // Stands in for an opened stream, so that the script's wait for the voice can end. Being
        // static it is zeroed and keeps its address, and the pointer to it is reset before the run
        // ends.
        static SoundData opened{};
        proto = &opened;
        clearBoxes();
        trace.run(500);
        got = trace.lines();
        // Flags, the stream pointer and the control lock are global. Left set, they would change
        // the start of a later scenario.
        for (int f : {GFLAG_ST00A_STAIR, GFLAG_ST00A_EVENT}) gflagOff(f);
        proto = nullptr;
        scpBoyControlReadDisable = 0;
    });
    EXPECT_EQ(rc, 0);
    const std::vector<int> event = framesOf(got, flag(GFLAG_ST00A_EVENT, 1));
    ASSERT_EQ(event.size(), 1u);
    // One frame after the ambush flag went off. An earlier frame would mean that the script had
    // not waited for that scene to end.
    EXPECT_EQ(event[0], sceneEnd + 1);
    // Only the order of these kinds of line is checked, not their frames. The event flag encloses
    // the whole scene: it goes on before the demo screen and off only after the play screen is
    // back. The block goes inactive once both stair animations have been started.
    EXPECT_EQ(keyed(got, {"flag", "screen", "voice", "anim", "vib", "active"}),
              (std::vector<std::string>{flag(GFLAG_ST00A_EVENT, 1), "screen " + num(LA_GAME_DEMO),
                                        flag(GFLAG_ST00A_STAIR, 1), "voice " + num(kSt00aStairTrack) + " 0",
                                        anim(kAnimSt00aStair1, 1, 0), "vib 17", anim(kAnimSt00aStair2, 1, 0),
                                        "vib 9", "active " + num(kSt00aStairBlockRow) + " 0",
                                        "screen " + num(LA_GAME_PLAY), flag(GFLAG_ST00A_EVENT, 0)}));
}

// ---- the waterfall hall ------------------------------------------------------------------------

TEST(St02aBoxes, FollowTheNeighbouringAreasFlags) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    struct Case {
        bool boxW, box, event2;
        std::vector<int> off; // the rows made inactive, in order
    };
    // In these cases the W row stays active only with box set and boxW clear, and the other box
    // row only with boxW set and box clear, so never both. The event row is switched off exactly
    // when event2 is clear.
    const Case cases[] = {{false, false, false, {kSt02aBoxWRow, kSt02aBoxRow, kSt02aBoxEvent2ObjRow}},
                          {true, false, false, {kSt02aBoxWRow, kSt02aBoxEvent2ObjRow}},
                          {false, true, true, {kSt02aBoxRow}},
                          {true, true, true, {kSt02aBoxWRow, kSt02aBoxRow}}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // The flags are set before the scripts are placed, so the scripts find them as they
            // would on entering the hall with the neighbouring area already changed.
            for (const auto& [f, on] :
                 {std::pair{GFLAG_ST06A_BOX_W, c.boxW}, std::pair{GFLAG_ST06A_BOX, c.box},
                  std::pair{GFLAG_ST06A_BOX_EVENT2, c.event2}})
                if (on) gflagOn(f);
            for (int r : {kSt02aBoxWRow, kSt02aBoxRow, kSt02aBoxEvent2ObjRow})
                placeRow(r, OBJKIND_WOODBOX01, float(r), 0, 0);
            placeRow(kSt02aBoxScriptRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt02aBox);
            placeRow(kSt02aBoxEvent2Row, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt02aBoxEvent2);
            trace.run(4);
            got = keyed(trace.lines(), {"active"});
            for (int f : {GFLAG_ST06A_BOX_W, GFLAG_ST06A_BOX, GFLAG_ST06A_BOX_EVENT2}) gflagOff(f);
        });
        EXPECT_EQ(rc, 0);
        // The expected lines are in script order, so a row switched off twice or out of turn fails
        // as well as a missing one.
        std::vector<std::string> want;
        for (int r : c.off) want.push_back("active " + num(r) + " 0");
        EXPECT_EQ(got, want) << c.boxW << c.box << c.event2;
    }
}

TEST(St02aWay, TheGirlsFloorSwitchesHerWayGroupAndWithoutHerTheWatchSleeps) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    for (const bool girl : {true, false}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            GObj* g = placeRow(kSt02aFirstRow + 3, OBJKIND_GIRL, 0, 0, 0);
            // The girl's object is placed in both runs and walks the same floors; only this
            // pointer says whether she is there. The second run therefore shows that the script
            // goes by the pointer and not by the row.
            girlGObj = girl ? g : nullptr;
            placeRow(kSt02aWayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt02aWay);
            trace.run(3);
            // On, off, on: the first on gives no line, the second floor switches the group off and
            // sets the flag, and the third undoes both. Three frames on each floor give the script
            // time to notice it.
            for (uint32_t attr : {kSt02aFloorWayOn, kSt02aFloorEne, kSt02aFloorWayOn}) {
                setFloor(g, attr);
                trace.run(3);
            }
            got = keyed(trace.lines(), {"way", "flag"});
            girlGObj = nullptr;
            gflagOff(GFLAG_ST02A_WAY_OFF);
        });
        EXPECT_EQ(rc, 0);
        const std::string w = num(kSt02aGirlWay), f = num(GFLAG_ST02A_WAY_OFF);
        // The start watches for the off floor first: the first on floor is not seen.
        const std::vector<std::string> want =
            girl ? std::vector<std::string>{"way " + w + " 0", "flag " + f + " 1", "way " + w + " 1",
                                            "flag " + f + " 0"}
                 : std::vector<std::string>{};
        EXPECT_EQ(got, want) << girl;
    }
}

TEST(St02aTuri, TheEffectTimelineFiresAtItsTicks) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    std::vector<Line> got;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin(60);
        placeRow(kSt02aFirstRow + 4, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt02aTuriEffect);
        // The last effects are due 120 ticks after the first, so 130 frames leave a few to spare
        // for the script's start.
        trace.run(130);
        got = trace.lines();
    });
    EXPECT_EQ(rc, 0);
    // At 60 frames a second a tick a frame, counted from the first.
    std::vector<std::pair<int, std::string>> effects;
    int first = -1;
    for (const Line& l : got) {
        if (l.text.rfind("effect ", 0) != 0) continue;
        if (first < 0) first = l.frame;
        // Ticks are counted from the first effect line, so the frames the script takes to start do
        // not matter. If that line is at frame 2, one at frame 17 is stored as 15.
        effects.push_back({l.frame - first, l.text});
    }
    // Entries with the same tick are compared in order too, so at tick 15 effect 0 must come
    // before effect 15.
    std::vector<std::pair<int, std::string>> want = {{0, "effect 15"},  {15, "effect 0"}, {15, "effect 15"},
                                                     {60, "effect 15"}, {60, "effect 0"}, {120, "effect 0"},
                                                     {120, "effect 0"}};
    EXPECT_EQ(effects, want);
}

TEST(St02aSplash, EachTurnTestsItsOwnPoint) {
    struct Case {
        float x;
        int turn, hit;
    };
    // One unit inside the radius. Adding 2 more gives radius + 1, one unit outside, so the cases
    // stand on both sides of the limit.
    const float d = kSt02aSplashRadius - 1;
    const Case cases[] = {{kSt02aSplashPoint[0][0], 0, 1},
                          {kSt02aSplashPoint[0][0] + d, 0, 1},
                          {kSt02aSplashPoint[0][0] + d + 2, 0, 0},
                          {kSt02aSplashPoint[1][0] - d, 1, 1},
                          {kSt02aSplashPoint[1][0] - d - 2, 1, 0}};
    for (const Case& c : cases) {
        // The y and z are those of point 0 for both turns, so the cases differ only in x and in
        // the turn.
        const float p[4] = {c.x, kSt02aSplashPoint[0][1], kSt02aSplashPoint[0][2], 1.0f};
        EXPECT_EQ(st02aSplashHit(p, c.turn), c.hit) << c.x << " " << c.turn;
    }
}

// ---- the plaza ---------------------------------------------------------------------------------

TEST(St03tSwitch, OneSecondOfUninterruptedWeightPressesThePlate) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    for (const int kind : {OBJKIND_WOODBOX01, OBJKIND_ENEMY1}) {
        std::vector<Line> got;
        int restart = 0, f = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            f = st03tFrameRate();
            placeRow(kSt03tSwitchLRow, OBJKIND_BGA, 0, 0, 0, actSt03tSwitchL);
            GObj* w = placeRow(kSt03tFirstRow + 3, kind, 600, 250, 250);
            trace.run(3);
            setFloor(w, kSt03tFloorL);
            // One frame short of the full second, so the plate must not go down yet. Taking the
            // weight off for a single frame then has to start the count afresh: were f 30, the 29
            // frames already counted must not shorten the 30 that follow.
            trace.run(f - 1);
            setFloor(w, 0);
            trace.run(1);
            setFloor(w, kSt03tFloorL);
            restart = scenario::frame;
            // Runs past the expected press by five frames, so a press that comes slightly late is
            // still recorded and shows up as a wrong frame rather than as a missing line.
            trace.run(f + 5);
            got = trace.lines();
            for (int g : {GFLAG_ST03T_SWITCH_L, GFLAG_ST03T_DOOR1_UP}) gflagOff(g);
        });
        EXPECT_EQ(rc, 0);
        const std::vector<int> press = framesOf(got, anim(kAnimSt03tPlateL, 1, 0));
        // A count that went on over the gap would press the plate within the first frames after
        // the restart. The single frame in the list also shows that it goes down only once.
        ASSERT_EQ(press.size(), 1u) << kind;
        // Counted from the frame after the weight came back, F tests in a row.
        EXPECT_EQ(press[0], restart + f) << kind;
    }
}

TEST(St03tSwitch, TheFencesDropAfterTheirReleaseWaits) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    struct Case {
        int row;
        GObjFunc start;
        uint32_t floor;
        int flag, lower, wait60; // the release wait in 60-Hz frames (0: ten seconds' worth)
    };
    const Case cases[] = {
        {kSt03tSwitchLRow, actSt03tSwitchL, kSt03tFloorL, GFLAG_ST03T_SWITCH_L, kAnimSt03tFenceLDown, 60},
        {kSt03tSwitchRRow, actSt03tSwitchR, kSt03tFloorR, GFLAG_ST03T_SWITCH_R, kAnimSt03tFenceRDown, 0}};
    for (const Case& c : cases) {
        std::vector<Line> got;
        int off = 0, wait = 0;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // Worked out after the scenario has begun, because it depends on the frame rate. Both
            // kinds of wait go through the same conversion into frames.
            wait = actWaitFrames(c.wait60 ? c.wait60 : 10 * st03tFrameRate());
            // The switch counts as pressed from the start, so the script begins with the fence
            // already raised and only the release is timed.
            gflagOn(c.flag);
            placeRow(c.row, OBJKIND_BGA, 0, 0, 0, c.start);
            GObj* w = placeRow(kSt03tFirstRow + 1, OBJKIND_BOY, 0, 250, 0);
            setFloor(w, c.floor);
            trace.run(10);
            setFloor(w, 0);
            off = scenario::frame;
            trace.run(wait + 10);
            got = trace.lines();
            for (int g : {GFLAG_ST03T_SWITCH_L, GFLAG_ST03T_SWITCH_R, GFLAG_ST03T_DOOR1_UP}) gflagOff(g);
        });
        EXPECT_EQ(rc, 0);
        const std::vector<int> cleared = framesOf(got, flag(c.flag, 0)),
                               lower = framesOf(got, anim(c.lower, 1, 0));
        ASSERT_EQ(cleared.size(), 1u) << c.row;
        ASSERT_EQ(lower.size(), 1u) << c.row;
        // The script sees the empty plate one frame after the change and then waits. With a wait
        // of 30 frames the flag goes off 31 frames after the weight was lifted.
        EXPECT_EQ(cleared[0] - off, 1 + wait) << c.row;
        // Only the order is pinned here: the fence starts down in a later frame than the one that
        // clears the flag, with no exact distance.
        EXPECT_GT(lower[0], cleared[0]) << c.row;
    }
}

TEST(St03tInit, GroupSevenKeptOnceAFenceRoseAndGroupFiveStartsOff) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    for (const bool raised : {false, true}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            for (int g : {GFLAG_ST03T_SWITCH_R, GFLAG_ST03T_DOOR1_UP})
                if (raised) gflagOn(g);
            // Called directly instead of through a placed object, so the flags have to be set
            // before this line.
            actSt03tInit();
            trace.run(1);
            got = keyed(trace.lines(), {"way"});
            for (int g : {GFLAG_ST03T_SWITCH_R, GFLAG_ST03T_DOOR1_UP}) gflagOff(g);
        });
        EXPECT_EQ(rc, 0);
        std::vector<std::string> want;
        // The left group is switched off only when no fence has been raised; the right group is
        // switched off in both runs. The left line comes first when it is there.
        if (!raised) want.push_back("way " + num(kSt03tWayL) + " 0");
        want.push_back("way " + num(kSt03tWayR) + " 0");
        EXPECT_EQ(got, want) << raised;
    }
}

TEST(St03tBoxA, PlacedWhereItFellOnlyOnTheFirstEntryAfterTheFall) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    struct Case {
        bool fell, placed;
        std::vector<std::string> want;
    };
    const std::string r1 = num(kSt03tBox1Row), r3 = num(kSt03tBox3Row);
    // The third case has the same rows switched but no new flag line, because the placing has been
    // done already. The flag is what keeps the move to a single entry.
    const Case cases[] = {
        {false, false, {"active " + r3 + " 0"}},
        {true, false, {"active " + r1 + " 0", "active " + r3 + " 1", flag(GFLAG_ST03T_BOX_A, 1)}},
        {true, true, {"active " + r1 + " 0", "active " + r3 + " 1"}}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        float where[4] = {};
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            if (c.fell) gflagOn(GFLAG_ST10L_BOX_A);
            if (c.placed) gflagOn(GFLAG_ST03T_BOX_A);
            placeRow(kSt03tBox1Row, OBJKIND_WOODBOX01, 600, -300, 775);
            GObj* box = placeRow(kSt03tBox3Row, OBJKIND_WOODBOX01, 600, -300, 675);
            placeRow(kSt03tBoxARow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt03tBoxA);
            trace.run(5);
            got = keyed(trace.lines(), {"active", "flag"});
            // The position is read while the scenario's objects still exist; only the copied
            // numbers are used after the run.
            GetRootPosition(box, where);
            for (int g : {GFLAG_ST10L_BOX_A, GFLAG_ST03T_BOX_A}) gflagOff(g);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, c.want) << c.fell << c.placed;
        const bool moved = c.fell && !c.placed;
        // Only the height is compared. With both flags set the box keeps its own -300, so a later
        // entry does not put it back where it fell.
        EXPECT_EQ(where[1], moved ? kSt03tBoxAFallen[1] : -300.0f) << c.fell << c.placed;
    }
}

TEST(St03tGirl, WithoutHerThePathAndTheAmbushSleep) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    for (const bool girl : {true, false}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            GObj* g = placeRow(kSt03tFirstRow + 2, OBJKIND_GIRL, 0, 0, 0);
            girlGObj = girl ? g : nullptr;
            placeRow(kSt03tWayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt03tWay);
            placeRow(kSt03tEneRow, OBJKIND_BGA, 0, 0, 0, actSt03tEne);
            trace.run(3);
            // The middle value is a floor with no attribute. Here leaving the way floor is enough
            // to switch the path off, unlike in the hall above, where another marked floor does
            // it. The last floor then sets off the ambush.
            for (uint32_t attr : {kSt03tFloorWay, 0u, kSt03tFloorEne}) {
                setFloor(g, attr);
                trace.run(3);
            }
            got = keyed(trace.lines(), {"way", "flag"});
            girlGObj = nullptr;
            for (int f : {GFLAG_ST03T_WAY_ON, GFLAG_ST03T_EVENT, GFLAG_ST03T_ENE}) gflagOff(f);
            scpBoyControlReadDisable = 0;
        });
        EXPECT_EQ(rc, 0);
        const std::string w = num(kSt03tWayGirl);
        // Both scripts run in one scenario, so this is their joint order: the path goes on and off
        // with its flag, then the event flag precedes the ambush flag. Without the girl neither
        // script writes a line.
        const std::vector<std::string> want =
            girl ? std::vector<std::string>{"way " + w + " 1",          flag(GFLAG_ST03T_WAY_ON, 1),
                                            "way " + w + " 0",          flag(GFLAG_ST03T_WAY_ON, 0),
                                            flag(GFLAG_ST03T_EVENT, 1), flag(GFLAG_ST03T_ENE, 1)}
                 : std::vector<std::string>{};
        EXPECT_EQ(got, want) << girl;
    }
}

} // namespace castle_scripts_test
