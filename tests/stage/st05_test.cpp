// The right symmetry hall and the right crest rooms on a scenario's objects: the idol entered
// open, the barricades by their boundary's status, the pressure-plate gate held by a box, the
// mirror turned with and without the three crests, the enemy waves' waits and the sluice lever.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st04r.hpp"
#include "src/stage/st05b.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st05_test {

using scenario::placeRow;

// The global timer follows the scenario's frames, so that the trace's frames do.
struct St05Trace : scenario::ScriptTrace {
    St05Trace() : scenario::ScriptTrace("st05_test") {}
    // Puts the global timer back to 0 when the trace leaves scope, so a later scenario doesn't
    // start from this one's last frame number.
    ~St05Trace() { GlobalTimer = 0; }
    // Hides the base run and calls it one frame at a time, because the timer has to be set before
    // each frame. A single base call for n frames would leave the timer at one value throughout.
    void run(int n) const {
        for (int i = 0; i < n; i++) {
            // The timer takes the number of the frame about to run: with the scenario at frame 4
            // it is 5.
            GlobalTimer = scenario::frame + 1;
            scenario::ScriptTrace::run(1);
        }
    }
};

// Builds a flag line exactly as the trace words it, so that expected lists can use the flag
// constants: flag 71 turned on gives "flag 71 1".
std::string st05Flag(int f, int on) {
    return "flag " + std::to_string(f) + " " + std::to_string(on);
}

// Collects, in trace order, the frames at which a line was logged. The whole line must match, and
// a line that was not logged gives an empty vector, so callers check the size before they index.
std::vector<int> st05FramesOf(const St05Trace& t, const std::string& text) {
    std::vector<int> v;
    for (const auto& [frame, line] : t.all())
        if (line == text) v.push_back(frame);
    return v;
}

// Every flag these tests set or the scripts write, cleared.
void st05Reset() {
    // The list is explicit because the flags belong to several rooms. A test that sets, or a
    // script that writes, a further flag needs it added here, or its value carries over into the
    // next scenario.
    for (int f : {GFLAG_ST05B_SEKIZO, GFLAG_ST04R_CREST01, GFLAG_ST04R_CREST02, GFLAG_ST04R_CREST03,
                  GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST02_LAST_URA,
                  GFLAG_ST04R_CREST03_LAST, GFLAG_ST04R_DOOR, GFLAG_ST04R_DOOR2, GFLAG_ST05C_EVENT,
                  GFLAG_ST05C_ENE, GFLAG_ST05E_WATER, GFLAG_ST05E_SOLAR, GFLAG_ST05E_SOLAR_LAST})
        gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
}

TEST(St05bSekizo, EnteredOpenItStandsAtItsEndTheCameraTargetOnlyBeforeTheFirstCrest) {
    // GTEST_SKIP returns from the test body here. The rest still has to compile in both editions,
    // so the row constants and script functions used below must exist in each.
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the symmetry hall";
    for (const bool crest : {false, true}) {
        std::vector<std::string> got;
        int callCamera = -1;
        // The scenario runs inside the lambda and copies its results out by reference. The
        // assertions stay outside, where a failed ASSERT can return from the test itself, and the
        // return code is checked before the results.
        const int rc = isystest::runMain([&] {
            const St05Trace trace;
            scenario::begin();
            st05Reset();
            InitWayPointSystem();
            // Set before the statue's script gets its first frame, so the room is entered with the
            // hall already open. gflagOn leaves no line in the trace, which is why this flag is
            // absent from the expected list.
            gflagOn(GFLAG_ST05B_SEKIZO);
            if (crest) gflagOn(GFLAG_ST04R_CREST01);
            boyGObj = placeRow(kSt05bFirstRow + 1, OBJKIND_BOY, -10400, 2150, 100);
            girlGObj = placeRow(kSt05bFirstRow + 2, OBJKIND_GIRL, -10400, 2150, 100);
            actInitialize(boyGObj);
            placeRow(kSt05bSekizoRow, OBJKIND_CAMERADUMMY, -10400, 2150, 150, actSt05bSekizo);
            trace.run(20);
            got = trace.keyed({"anim", "screen", "flag"});
            // Has to be read before the next line drops the boy's pointer, since the work is
            // reached through it.
            callCamera = actWork(boyGObj)->call_camera_postarget_f;
            boyGObj = girlGObj = nullptr;
            st05Reset();
        });
        ASSERT_EQ(rc, 0);
        // The list is compared whole: with "screen" and "flag" among the keys, one animation line
        // means that the open entry plays no scene and writes no flag, with or without the crest.
        EXPECT_EQ(got, std::vector<std::string>{"anim 154 0 -1"}) << crest;
        EXPECT_EQ(callCamera, crest ? 0 : 1) << crest;
    }
}

TEST(St04rDoor, OnlyACutBreaksTheBarricadeInItsScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the crest rooms";
    // The boundary manager's status: none, a blow that only repels the boy, a sword-type cut.
    for (const int status : {0, 1, 2}) {
        std::vector<std::string> got;
        std::vector<int> fall, stop;
        bool managerActive = true;
        const int rc = isystest::runMain([&] {
            const St05Trace trace;
            scenario::begin();
            st05Reset();
            // The manager's data is a local of this lambda hooked into the object. The pointer is
            // set back to null before the lambda ends, so nothing can follow it to a dead local
            // afterwards.
            AttackCheckBoundaryManager m{};
            GObj* manager = placeRow(kSt05cDoorBoundaryRow, OBJKIND_ATTACKCHECKBOUNDARYMANAGER, 0, 0, 0);
            manager->d.dobj->extGeo = &m;
            placeRow(kSt04rDoorRow, OBJKIND_BGA, 0, 0, 0, actSt04rDoor);
            trace.run(5);
            // The status is held for two frames and then returned to 0, like a passing blow. The
            // script has to catch it within that time and carry on without it.
            m.last_status = status;
            trace.run(2);
            m.last_status = 0;
            // Both sounds are required below, so the wait between them and the closing screen line
            // must fit into these 100 frames.
            trace.run(100);
            got = trace.keyed({"active", "screen", "enemies", "flag", "anim", "se"});
            fall = st05FramesOf(trace, "se 1275");
            stop = st05FramesOf(trace, "se 1276");
            managerActive = manager->active != 0;
            manager->d.dobj->extGeo = nullptr;
            st05Reset();
        });
        ASSERT_EQ(rc, 0);
        // For no blow and for a repelled one the trace holds just the starting pose and the
        // boundary manager stays active. The sound frames are empty here, so the loop moves on
        // before they are indexed.
        if (status != 2) {
            EXPECT_EQ(got, std::vector<std::string>{"anim 268 0 0"}) << status;
            EXPECT_TRUE(managerActive) << status;
            continue;
        }
        // The order matters as much as the content: the enemies sleep before the flag is set and
        // the falling animation starts, and they wake before the closing screen line.
        const std::vector<std::string> want = {
            "anim 268 0 0", "active 1220 0", "screen 51", "enemies sleep", st05Flag(GFLAG_ST04R_DOOR, 1),
            "anim 268 1 0", "se 1275",       "se 1276",   "enemies wake",  "screen 50"};
        EXPECT_EQ(got, want);
        ASSERT_EQ(fall.size(), 1u);
        ASSERT_EQ(stop.size(), 1u);
        // The second sound follows the first by the scaled wait alone. There is no extra frame for
        // noticing a change, unlike the gate's and the wave's waits, because both sounds come from
        // one running sequence.
        EXPECT_EQ(stop[0] - fall[0], actWaitFrames(180));
        EXPECT_FALSE(managerActive);
    }
}

TEST(St05dDoor2, ABoxLeftOnThePlateHoldsTheGateUpRemovedItLowersAfterTheSettle) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition replaces the gate's start";
    std::vector<int> up, down;
    int on = 0, off = 0;
    const int rc = isystest::runMain([&] {
        const St05Trace trace;
        scenario::begin();
        st05Reset();
        // The gate's watcher and the box share one position, and the box doesn't move during the
        // test. What changes is the floor the box reports, so that is what raises and lowers the
        // gate.
        placeRow(kSt05dDoor2Row, OBJKIND_CAMERADUMMY, 700, 1773, 5680, actSt05dDoor2);
        GObj* box = placeRow(kSt05dBoxRow, OBJKIND_WOODBOX01, 700, 1773, 5680);
        trace.run(5);
        scenario::setFloor(box, kSt05dPlate);
        // Taken after the floor is changed and before the next frame runs, so the first frame that
        // can see the box on the plate is on + 1.
        on = scenario::frame;
        // The box stays for far longer than the settle. As exactly one raising is expected, the
        // gate must not start its animation again while it is held.
        trace.run(200);
        scenario::setFloor(box, 0);
        off = scenario::frame;
        trace.run(100);
        up = st05FramesOf(trace, "anim 282 1 0");
        down = st05FramesOf(trace, "anim 283 1 0");
        st05Reset();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    // One frame to notice the change, then the settle: if on is 5, the raising animation is due at
    // frame 6 + actWaitFrames(15). The lowering is counted in the same way from the frame of the
    // removal.
    EXPECT_EQ(up[0] - on, 1 + actWaitFrames(15));
    EXPECT_EQ(down[0] - off, 1 + actWaitFrames(15));
}

TEST(St05eSolar, TheTurnedMirrorSetsTheSolarFlagsItsSceneOnlyBeforeTheThreeCrests) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the crest rooms";
    for (const bool crests : {false, true}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const St05Trace trace;
            scenario::begin();
            st05Reset();
            InitTableSin();
            if (crests)
                for (int f : {GFLAG_ST04R_CREST01, GFLAG_ST04R_CREST02, GFLAG_ST04R_CREST03}) gflagOn(f);
            // These are turned on beforehand in both cases, so the clearing expected at the end is
            // a real change of each flag.
            for (int f : {GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST03_LAST})
                gflagOn(f);
            // The bar has no script of its own here. The test turns it by writing its root
            // quaternion, and the mirror's script has to pick up the result.
            GObj* bar = placeRow(kSt05eSolarBarRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            placeRow(kSt05eSolarBarTurnedRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            placeRow(kSt05eSolarRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt05eSolar);
            trace.run(5);
            // Its +z axis turned to 270 degrees.
            float* q = bar->d.dobj->animation.geoInfo.rootQ;
            // A quarter turn about y: with w in q[3], y and w are the sine and cosine of 45
            // degrees, both 0.7071, so the quaternion keeps unit length.
            q[0] = q[2] = 0.0f, q[1] = 0.70710678f, q[3] = 0.70710678f;
            trace.run(5);
            // The voice's slot filled as the stream process would.
            static SoundData st05Stream{};
            // With the three crests no voice is expected, so there may be no request to answer.
            // The stream is static because the pointer handed over is still in use after this
            // block.
            if (solar == nullptr && scpAdpcmPlayRequestNum() > 0) {
                *scpAdpcmPlayReqBox[0].soundpp = &st05Stream;
                scpAdpcmPlayReqBox[0] = {};
            }
            trace.run(100);
            got = trace.keyed({"active", "screen", "voice", "flag"});
            solar = nullptr;
            st05Reset();
        });
        ASSERT_EQ(rc, 0);
        // Built in three parts: the rows' switching, the scene, and the flags. The scene's lines
        // go in the middle, so without the crests the screen must be back before the first flag is
        // written.
        std::vector<std::string> want = {"active 1385 0", "active 1384 0", "active 1385 1"};
        if (!crests) want.insert(want.end(), {"screen 51", "voice 2 0", "screen 50"});
        want.insert(want.end(), {st05Flag(GFLAG_ST05E_SOLAR, 1), st05Flag(GFLAG_ST04R_CREST01_LAST, 0),
                                 st05Flag(GFLAG_ST04R_CREST02_LAST, 0), st05Flag(GFLAG_ST04R_CREST03_LAST, 0),
                                 st05Flag(GFLAG_ST05E_SOLAR_LAST, 1)});
        EXPECT_EQ(got, want) << crests;
    }
}

TEST(St05cEnemies, TheWaveWaitsTenSecondsAfterTheBarricadeTheGeneratorsKeepTheirOwnGaps) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the crest rooms";
    std::vector<int> flag, wave, calls1, calls2, unmask1, unmask2;
    const int rc = isystest::runMain([&] {
        const St05Trace trace;
        scenario::begin();
        st05Reset();
        girlGObj = placeRow(kSt04rFirstRow1 + 2, OBJKIND_GIRL, 0, 0, 0);
        placeRow(kSt05cEneRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt05cEne);
        placeRow(kSt05cEnemy1Row, OBJKIND_GENERATOR, 0, 0, 0, actSt05cEnemy1);
        placeRow(kSt05cEnemy2Row, OBJKIND_GENERATOR, 0, 0, 0, actSt05cEnemy2);
        trace.run(5);
        // Set through the script call and not with gflagOn, because this one leaves the trace line
        // from which the wave's wait is measured.
        scpFlagOn(GFLAG_ST04R_DOOR);
        trace.run(400);
        flag = st05FramesOf(trace, st05Flag(GFLAG_ST04R_DOOR, 1));
        wave = st05FramesOf(trace, st05Flag(GFLAG_ST05C_ENE, 1));
        // Generator lines carry the row number, which lets the two generators be told apart: the
        // row and "call" make "gen <row> call".
        const auto gen = [&](int row, const char* what) {
            return st05FramesOf(trace, "gen " + std::to_string(row) + " " + what);
        };
        calls1 = gen(kSt05cEnemy1Row, "call"), calls2 = gen(kSt05cEnemy2Row, "call");
        unmask1 = gen(kSt05cEnemy1Row, "unmask"), unmask2 = gen(kSt05cEnemy2Row, "unmask");
        girlGObj = nullptr;
        st05Reset();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(flag.size(), 1u);
    ASSERT_EQ(wave.size(), 1u);
    // One frame for the wave's script to see the flag, then ten seconds as 600 ticks, scaled to
    // frames by actWaitFrames.
    EXPECT_EQ(wave[0] - flag[0], 1 + actWaitFrames(600));
    ASSERT_EQ(unmask1.size(), 1u);
    ASSERT_EQ(unmask2.size(), 1u);
    ASSERT_EQ(calls1.size(), 2u);
    ASSERT_EQ(calls2.size(), 2u);
    // The first generator waits 60 ticks after unmasking before its first call, while the second
    // calls in the very frame it unmasks. Both then leave 60 ticks before the second and last
    // call.
    EXPECT_EQ(calls1[0] - unmask1[0], actWaitFrames(60));
    EXPECT_EQ(calls1[1] - calls1[0], actWaitFrames(60));
    EXPECT_EQ(calls2[0], unmask2[0]);
    EXPECT_EQ(calls2[1] - calls2[0], actWaitFrames(60));
}

TEST(St05eWater, TheSluiceLeverActsOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition makes the sluice a skippable scene";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const St05Trace trace;
        scenario::begin();
        st05Reset();
        for (int r : {kSt05eWaterOpenRow, kSt05eWaterShutRow}) placeRow(r, OBJKIND_SOBJ, 0, 0, 0);
        GObj* g = placeRow(kSt05eWaterRow, OBJKIND_BGA, 0, 0, 0, actSt05eWater);
        trace.run(5);
        // Each pull gets 80 frames, and the trace is read once after both. The expected list holds
        // a single run, so a second pull that did anything traced would add lines to it.
        for (int pull = 0; pull < 2; pull++) {
            iosOmSendMail(g, INTR_TRIGGER_LEVER1, g);
            trace.run(80);
        }
        got = trace.keyed({"active", "screen", "flag", "anim", "way"});
        st05Reset();
    });
    ASSERT_EQ(rc, 0);
    // The flag is set at the start of the scene, before the animations, whereas the way opens
    // after the screen has returned.
    const std::vector<std::string> want = {"active 1383 0", "screen 51",      st05Flag(GFLAG_ST05E_WATER, 1),
                                           "anim 210 1 0",  "anim 209 -1 -2", "active 1383 1",
                                           "active 1382 0", "screen 50",      "way 5 1"};
    EXPECT_EQ(got, want);
}

} // namespace st05_test
