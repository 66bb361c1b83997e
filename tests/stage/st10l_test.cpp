// The stone hall on a scenario's objects: the floor's turn with and without the girl on its
// floor, the gondola's lever during a run and its voice's close, the entry's poses by the flags
// and the two scene generators' calls.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st10l.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st10l_test {

using scenario::placeRow;

// Runs the stone hall's scripts on rows placed in a scenario and judges them by the lines of a
// timed trace. Inside isystest::runMain a test resets the shared flags and request boxes, places
// its objects, sends mail or sets flags between runs of frames, copies the trace out and resets
// again. The expectations on the lines are checked once runMain has returned, by the frame of a
// line's first appearance, by keyed lists in order, or by both ends of an interval.
struct St10lTrace : scenario::TimedScriptTrace {
    St10lTrace() : scenario::TimedScriptTrace("st10l_test") {}
};

// Run at both ends of a scenario, because the flags, boxes and gondola pointers are globals that
// the scripts share with the tests.
void st10lReset() {
    // The range includes both ends and relies on the hall's flags being numbered in one block; a
    // flag numbered outside it would keep its value.
    for (int f = GFLAG_ST10L_CHAIN; f <= GFLAG_ST10L_BOX_B; f++) gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
    st10l_gondola_up = st10l_gondola_down = nullptr;
}

// Compares whole lines, so "flag 260 1" is not found in a longer line that starts with it. It
// gives the frame of the first match, or -1 when there is none, so callers test the sign before
// they trust a difference.
int st10lFirst(const std::vector<std::pair<int, std::string>>& all, const std::string& line) {
    for (const auto& [f, l] : all)
        if (l == line) return f;
    return -1;
}

// The floor turned with the girl on her floor or off it: the scene and its screen.
TEST(St10lFloor, ATurnWithTheGirlOnHerFloorStartsTheSceneWhichKeepsTheScreen) {
    // GTEST_SKIP returns from the test body, so no scenario is set up in that edition.
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stone hall";
    for (const bool onFloor : {true, false}) {
        std::vector<std::pair<int, std::string>> all;
        const int rc = isystest::runMain([&] {
            const St10lTrace trace;
            scenario::begin();
            st10lReset();
            girlGObj = placeRow(kSt10lFirstRow + 2, OBJKIND_GIRL, 0, 0, 0);
            // The two cases differ in this alone: she is placed either way, so the scene must
            // depend on her floor and not on her being there.
            if (onFloor) scenario::setFloor(girlGObj, kSt10lGirlFloor);
            GObj* floor = placeRow(kSt10lFloorRow, OBJKIND_BGA, 0, 0, 0, actSt10lFloor);
            placeRow(kSt10lEneCam3Row, OBJKIND_BGA, 0, 0, 0, actSt10lEneCam3);
            trace.run(3);
            iosOmSendMail(floor, INTR_TRIGGER_LEVER1, floor);
            trace.run(400);
            // Copied before the reset, so that flags it clears cannot appear among the script's
            // lines.
            all = trace.all();
            girlGObj = nullptr;
            st10lReset();
        });
        ASSERT_EQ(rc, 0);
        // Three moments order the scene: flag 260 set, animation 313 started, flag 259 cleared.
        const int stop = st10lFirst(all, "flag 260 1"), scene = st10lFirst(all, "anim 313 1 0"),
                  sceneEnd = st10lFirst(all, "flag 259 0");
        if (!onFloor) {
            EXPECT_EQ(stop, -1);
            EXPECT_EQ(scene, -1);
            continue;
        }
        ASSERT_GT(stop, 0);
        // Equality is allowed, since the flag and the animation may fall in the same frame.
        EXPECT_GE(scene, stop);
        ASSERT_GT(sceneEnd, scene);
        // While the scene runs the floor's process neither frees the boy nor leaves the screen.
        int mainAt = -1;
        for (const auto& [f, l] : all) {
            // Keeps the last such start after the scene's first frame; staying at -1 would mean
            // that the floor never went back to its main process.
            if (l == "start 881 actSt10lFloorMain" && f > scene) mainAt = f;
            // Both bounds are strict: a "screen 50" on the scene's first or last frame is
            // accepted, one between them is not.
            if (f > scene && f < sceneEnd) {
                EXPECT_NE(l, "screen 50") << f;
            }
        }
        EXPECT_GT(mainAt, 0);
    }
}

// Pulls the lever three times: first to start the ride up, then with that ride's stream still
// attached, then with its reader gone, when the ride down must start.
TEST(St10lGondola, TheLeverDoesNothingWhileTheRunsVoiceStillCloses) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stone hall";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const St10lTrace trace;
        scenario::begin();
        st10lReset();
        // Only its presence is read: the stream still attached to its reader.
        alignas(8) static unsigned char st10lReader[64];
        static AdpcmData st10lAdpcm{};
        static SoundData st10lStream{};
        st10lAdpcm.cdvdBp = reinterpret_cast<IOSCdvdBackGround*>(st10lReader);
        st10lStream.adpcm_data = &st10lAdpcm;
        GObj* gop = placeRow(kSt10lGondolaRow, OBJKIND_BGA, 0, 0, 0, actSt10lGondola);
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
        trace.run(3);
        // Does the stream opener's part: puts the stream in the slot the request names, then
        // empties the box so that the request no longer counts as waiting.
        if (scpAdpcmPlayRequestNum() > 0 && scpAdpcmPlayReqBox[0].soundpp) {
            *scpAdpcmPlayReqBox[0].soundpp = &st10lStream;
            scpAdpcmPlayReqBox[0] = {};
        }
        trace.run(200);
        // The run is over, its stream still attached: the lever is not live.
        iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
        trace.run(20);
        int switches = 0;
        // Adds one for each exact match; a total of 1 means the second pull started no switch.
        for (const auto& [f, l] : trace.all()) switches += l == "start 882 actSt10lGondolaSwitch";
        EXPECT_EQ(switches, 1);
        EXPECT_EQ(st10lAdpcm.fadeoutVolume, kSt10lGondolaFade);
        // The reader is the one thing changed before the third pull, so the ride down that follows
        // is due to it.
        st10lAdpcm.cdvdBp = nullptr;
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
        trace.run(3);
        got = trace.keyed({"voice", "flag", "start 882"});
        st10lReset();
    });
    ASSERT_EQ(rc, 0);
    // Two switches for three pulls. The list stops at voice 82 because the trace runs just three
    // frames after the last one.
    EXPECT_EQ(got, (std::vector<std::string>{"start 882 actSt10lGondola", "start 882 actSt10lGondolaMain",
                                             "start 882 actSt10lGondolaSwitch", "start 882 actSt10lGondolaUp",
                                             "voice 81 0", "flag 256 1", "start 882 actSt10lGondolaMain",
                                             "start 882 actSt10lGondolaSwitch",
                                             "start 882 actSt10lGondolaDown", "voice 82 0"}));
}

// The entry's poses: the floor at 89 when turned, the gondola at 179 when up, else both at 0.
TEST(St10lInit, TheFloorAndTheGondolaStandWhereTheFlagsLeftThem) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stone hall";
    for (const bool set : {false, true}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const St10lTrace trace;
            scenario::begin();
            st10lReset();
            // Set before the entry runs, because its poses are chosen from these flags.
            if (set) gflagOn(GFLAG_ST10L_FLOOR_LEFT), gflagOn(GFLAG_ST10L_GONDOLA_UP);
            actSt10lInit();
            placeRow(kSt10lGondolaRow, OBJKIND_BGA, 0, 0, 0, actSt10lGondola);
            trace.run(20);
            got = trace.keyed({"anim"});
            st10lReset();
        });
        ASSERT_EQ(rc, 0);
        // With the flags set, animation 311 is posed at 0 and afterwards at 179, so the later line
        // is the pose that stands.
        EXPECT_EQ(got, set ? (std::vector<std::string>{"anim 310 0 89", "anim 311 0 0", "anim 311 0 179"})
                           : (std::vector<std::string>{"anim 310 0 0", "anim 311 0 0"}))
            << set;
    }
}

TEST(St10lEnemy3, TheSecondGeneratorCallsAbout160FramesAfterTheFirst) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stone hall";
    std::vector<std::pair<int, std::string>> all;
    const int rc = isystest::runMain([&] {
        const St10lTrace trace;
        scenario::begin();
        st10lReset();
        placeRow(kSt10lEnemy3_1Row, OBJKIND_GENERATOR, 0, 0, 0, actSt10lEnemy3_1);
        placeRow(kSt10lEnemy3_2Row, OBJKIND_GENERATOR, 0, 0, 0, actSt10lEnemy3_2);
        // Five frames with the flag clear come first, so both generators are already running when
        // it is set.
        trace.run(5);
        gflagOn(GFLAG_ST10L_ENEMY3);
        trace.run(200);
        all = trace.all();
        st10lReset();
    });
    ASSERT_EQ(rc, 0);
    const int first = st10lFirst(all, "gen 877 call"), second = st10lFirst(all, "gen 878 call");
    ASSERT_GT(first, 0);
    // Accepts a gap of 158 to 162 frames. A second call that never came gives -1 and so a negative
    // gap, which fails here too.
    EXPECT_NEAR(second - first, 160, 2);
    // One call each, both left masked.
    for (const auto& [f, l] : all) EXPECT_EQ(l.find("unmask"), std::string::npos) << l;
}

} // namespace st10l_test
