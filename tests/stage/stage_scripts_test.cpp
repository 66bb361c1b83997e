// The demonstration road's stage scripts on objects of a scenario run frame by frame, their
// script-trace lines read back: the warehouse's zones, the windmill's bridge and lift, the cage
// room's idol gate, the ball view; the step helpers' Start skip.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stage_scripts.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace stage_scripts_test {

using scenario::clearBoxes;

// The script trace of a scenario: on while it lives, its lines (without their frames) read back.
struct ScriptTrace : scenario::ScriptTrace {
    ScriptTrace() : scenario::ScriptTrace("stage_scripts_test") {}
    // Keeps the second half of each pair, so the expected lists need not name the frame in which a
    // line was written.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        for (auto& l : all()) v.push_back(l.second);
        return v;
    }
};

// The lines among `lines` that begin with one of the keys, in order.
std::vector<std::string> keyed(const std::vector<std::string>& lines, const std::vector<std::string>& keys) {
    std::vector<std::string> v;
    // The blank added to the key makes it match a whole first word: "anim" takes "anim 5 0" but
    // not "animation 5". A line is added once per matching key, so the keys of one call must
    // differ.
    for (const std::string& l : lines)
        for (const std::string& k : keys)
            if (l.rfind(k + " ", 0) == 0) v.push_back(l);
    return v;
}

std::string num(int n) {
    return std::to_string(n);
}

// ---- the warehouse -----------------------------------------------------------------------------

TEST(St13dExits, ZonesByTheirInsidesAndAFaceIsOutside) {
    struct Case {
        float x, y, z;
        int exit;
    };
    // Each later point moves the first one along a single axis: z +400 and -400 reach exits 8 and
    // 7, while the changes in x and y leave the zones and give 0.
    const Case cases[] = {{854, -156, 0, 2},    {1184, -156, 0, 0}, {854, -156, 400, 8},
                          {854, -156, -400, 7}, {854, 44, 0, 0},    {400, -156, 0, 0}};
    for (const Case& c : cases) {
        const float p[4] = {c.x, c.y, c.z, 1.0f};
        EXPECT_EQ(st13dExitAt(p), c.exit) << c.x << " " << c.y << " " << c.z;
    }
}

// ---- the windmill ------------------------------------------------------------------------------

TEST(St09aBridge, LeverLowersTheBridgeOnceWithItsVoiceAndVibrations) {
    // Filled inside the run and compared after it, when runMain has returned.
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const ScriptTrace trace;
        scenario::begin();
        // Empties the request boxes, so that the voice's request lands in slot 0, where it is
        // looked for below.
        clearBoxes();
        st09a_brg = nullptr;
        GObj* gop = scenario::place(LAYOUT_E3_ST09A_BRG, OBJKIND_BGA, 0, 0, 0, actSt09aBrg);
        // Lets the script start and come to wait for the lever before the mail is sent.
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
        trace.run(40);
        // The stream process's part: the voice's handle in its slot.
        EXPECT_EQ(scpAdpcmPlayReqBox[0].adpcmFileId, ADPCM_ST09A_BRIDGE);
        EXPECT_EQ(scpAdpcmPlayReqBox[0].soundpp, &st09a_brg);
        // Static, because the global st09a_brg points at it while the script goes on running.
        static SoundData opened{};
        st09a_brg = &opened;
        // Takes the request out of its box, as if it had been served.
        clearBoxes();
        trace.run(10);
        // A second pull once the bridge is down. The expected list holds a single scene, so this
        // mail must add no line under the chosen keys.
        iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
        trace.run(10);
        got = keyed(trace.lines(), {"screen", "flag", "voice", "anim", "vib", "start"});
        // Flags, the voice's handle and the controller lock are globals and would carry over into
        // the next test.
        gflagOff(GFLAG_ST09A_BRIDGE);
        st09a_brg = nullptr;
        scpBoyControlReadDisable = 0;
    });
    EXPECT_EQ(rc, 0);
    const std::string row = num(LAYOUT_E3_ST09A_BRG), anim = num(ANIM_ST09A_BRIDGE);
    // The bridge lacks its animation here: its frame tests and its end pass at once.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "start " + row + " actSt09aBrg", "start " + row + " actSt09aBrgMain",
                       "start " + row + " actSt09aBrgSwitch", "start " + row + " actSt09aBrgDown",
                       "screen " + num(LA_GAME_DEMO), "flag " + num(GFLAG_ST09A_BRIDGE) + " 1",
                       "voice " + num(ADPCM_ST09A_BRIDGE) + " 0", "anim " + anim + " 1 0", "vib 17", "vib 16",
                       "screen " + num(LA_GAME_PLAY)}));
}

TEST(St09aBridge, DownAlreadyPosesTheLastFrameAndStartsNoScene) {
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const ScriptTrace trace;
        scenario::begin();
        // Set ahead of actSt09aInit, which reads the flag and writes the "anim" line that comes
        // before the script's start.
        gflagOn(GFLAG_ST09A_BRIDGE);
        actSt09aInit();
        GObj* gop = scenario::place(LAYOUT_E3_ST09A_BRG, OBJKIND_BGA, 0, 0, 0, actSt09aBrg);
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER2, gop);
        trace.run(3);
        // Taken without a key filter: any further line, such as one caused by the lever's mail,
        // fails the comparison.
        got = trace.lines();
        gflagOff(GFLAG_ST09A_BRIDGE);
    });
    EXPECT_EQ(rc, 0);
    const std::string row = num(LAYOUT_E3_ST09A_BRG);
    EXPECT_EQ(got,
              (std::vector<std::string>{"anim " + num(ANIM_ST09A_BRIDGE) + " 0 -1",
                                        "start " + row + " actSt09aBrg", "end " + row + " actSt09aBrg"}));
}

TEST(St09aLift, TwoMailsTakeItDownAndUpBetweenItsStops) {
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const ScriptTrace trace;
        scenario::begin();
        GObj* gop = scenario::place(LAYOUT_TOLV_ELV, OBJKIND_BGA, 0, 0, 0, actSt09aElv);
        // Covers the pose the script sets on starting, the "0 0" line that heads the expected
        // list.
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        trace.run(6);
        EXPECT_EQ(gflagChk(GFLAG_ST09A_ELV_DOWN), 1);
        EXPECT_EQ(scpBoyControlReadDisable, 0) << "the Main state reads the controller again";
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        trace.run(6);
        got = keyed(trace.lines(), {"anim", "flag", "screen"});
        gflagOff(GFLAG_ST09A_ELV_DOWN);
    });
    EXPECT_EQ(rc, 0);
    // Each ride is framed by a change to the demo screen and back to play. Going down animates
    // from 0 and sets the flag; going up animates from 211 and clears it.
    const std::string a = "anim " + num(ANIM_ST09A_ELV), f = "flag " + num(GFLAG_ST09A_ELV_DOWN),
                      in = "screen " + num(LA_GAME_DEMO), out = "screen " + num(LA_GAME_PLAY);
    EXPECT_EQ(got, (std::vector<std::string>{a + " 0 0", in, a + " 1 0", f + " 1", out, in, a + " 1 211",
                                             f + " 0", out}));
}

// ---- the cage room's idol ----------------------------------------------------------------------

TEST(St13cSekizo, WayBehindTheGateFollowsTheFlag) {
    for (int open : {1, 0}) {
        int active = -1;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            if (open) gflagOn(GFLAG_ST13C_SEKIZO);
            // Puts the way group in the state opposite to the expected one, so a script that does
            // nothing fails in both passes.
            SetWayGroupActive(2, 1 - open);
            scenario::place(LAYOUT_E3_ST13C_SEKIZO, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt13cSekizo);
            scenario::run(3);
            active = CheckWayGroupActive(2);
            gflagOff(GFLAG_ST13C_SEKIZO);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(active, open);
    }
}

// ---- the ball view -----------------------------------------------------------------------------

TEST(St05bBallXL, TheRightGateChoosesTheBallSwitchedOff) {
    for (const auto& [flag, off] : {std::pair{0, ANIM_ST05B_BALL_B}, std::pair{1, ANIM_ST05B_BALL_A}}) {
        std::vector<std::string> got;
        // The binding is captured through an initialiser, since C++17 does not let a lambda
        // capture a structured binding by itself.
        const int rc = isystest::runMain([&, &flag = flag] {
            const ScriptTrace trace;
            scenario::begin();
            if (flag) gflagOn(GFLAG_ST04A_GATE_R);
            scenario::place(LAYOUT_E3_ST04A_BALL, OBJKIND_BGA, 0, 0, 0, actSt05bBallXL);
            trace.run(3);
            got = keyed(trace.lines(), {"anim"});
            gflagOff(GFLAG_ST04A_GATE_R);
        });
        EXPECT_EQ(rc, 0);
        // One line exactly: with the gate's flag off ball B is switched off, with it on ball A,
        // and the other ball gets no line.
        EXPECT_EQ(got, std::vector<std::string>{"anim " + num(off) + " -1 -2"}) << flag;
    }
}

// ---- the Start skip ----------------------------------------------------------------------------

int endWord;
// Script under test: notes how its wait ended, then idles for good, so that it neither returns nor
// writes a second note.
void sceneWait(GObj* gop) {
    scpInit(gop);
    scenario::note(scpWaitEndOrSkip(gop, &endWord) ? "skip" : "end");
    for (;;) _ACTWait(1);
}

TEST(ScriptSteps, StartSkipsOnlyWithNoStreamRequestQueued) {
    struct Case {
        uint32_t press;
        int queued, end;
        // Null when the scene must still be waiting after the run; otherwise the note with its
        // frame.
        const char* said;
    };
    // Start alone skips, but not while a request is queued. In the last case the end word and
    // Start arrive together, and the end is what gets reported.
    const Case cases[] = {
        {0x800, 0, 0, "skip@2"}, {0x800, 1, 0, nullptr}, {0, 0, 0, nullptr}, {0x800, 0, 1, "end@2"}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            clearBoxes();
            endWord = 0;
            scenario::place(40, OBJKIND_CAMERADUMMY, 0, 0, 0, sceneWait);
            // Brings the scene into its wait first. The inputs set below are then seen in frame 2,
            // hence the "@2" in the notes.
            scenario::run(1);
            endWord = c.end;
            // A file number in the box is what makes the request count as queued.
            if (c.queued) scpAdpcmPlayReqBox[0].adpcmFileId = 20;
            // Start has not been pressed yet, so there is nothing to skip.
            EXPECT_EQ(scpStartSkip(), 0);
            pad[0].press = c.press;
            // Three frames, so that a note coming late would also show up in the cases that expect
            // none.
            scenario::run(3);
            pad[0].press = 0;
            got = scenario::log;
            clearBoxes();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(got, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{}) << c.press;
    }
}

} // namespace stage_scripts_test
