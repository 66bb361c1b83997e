// The lift shaft's and the sacrifice hall's scripts on objects of a scenario, frame by frame, their
// script-trace lines read back (the stages' animations are not loaded: frame tests and ends pass
// at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/motion/motion.hpp"
#include "src/object/weapon.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/brel_boss.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stage_scripts.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace st13_scripts_test {

using scenario::clearBoxes;

// Plays the lift shaft's and the sacrifice hall's scripts a few frames at a time and compares the
// trace lines they leave. The tests stand in for what the scenario lacks: they end the boy's
// motions, fill the stream slots that play requests name, and write pad bits and lever mail
// directly. Scripts and tests meet in globals such as flags, stream pointers, the stage number and
// the boy, so these are set before the script is placed and cleared after the lines are copied.
// Most expectations are whole lists, so an extra or misplaced line fails as well as a missing one.
struct Trace : scenario::ScriptTrace {
    Trace() : scenario::ScriptTrace("st13_scripts_test") {}
    // The lines with one of the keys, without their frames (with them: "frame text").
    std::vector<std::string> lines(const std::vector<std::string>& keys, bool frames = false) const {
        // A key must be followed by a space at the start of the text, so "vib" takes both "vib 9"
        // and "vib off 9". A line is added once for each key it matches; overlapping keys would
        // repeat it.
        std::vector<std::string> v;
        for (const auto& [frame, text] : all())
            for (const std::string& k : keys)
                if (text.rfind(k + " ", 0) == 0)
                    v.push_back(frames ? std::to_string(frame) + " " + text : text);
        return v;
    }
};

std::string num(int n) {
    return std::to_string(n);
}

// Fills the queued boxes' slots as the stream process would once the streams are open.
SoundData opened{};
void openQueued() {
    // Boxes without a file or without a slot are passed over. All the slots filled get the address
    // of the same static record, which stays valid after the call.
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox)
        if (b.adpcmFileId && b.soundpp) *b.soundpp = &opened;
    // Empties the boxes too, as a request that has been served must not count as queued any
    // longer.
    clearBoxes();
}

// The boy: a work record, his last motion request ended, a weapon of `kind` in his hand (0: none).
struct Boy {
    // The boy's work record and the weapon's object keep pointers to these members, so a Boy has
    // to stay where it was built for as long as frames are run.
    MotionStateInfo ended{};
    WeaponExtGeo sword{};
    DObj swordBody{};
    explicit Boy(float x, float y, float z, int kind, int motion = 0) {
        boyGObj = scenario::place(LAYOUT_ST13A_BOY, OBJKIND_BOY, x, y, z);
        // Must come before the first use of actWork, whose record the next lines write to.
        actInitialize(boyGObj);
        // Marks his last motion as finished, so that a script waiting for its end can go on.
        ended.finalFrameFlag = 1;
        actWork(boyGObj)->last_msi = &ended;
        boyGObj->d.dobj->animation.stateInfo.motionKind = motion;
        if (kind) {
            GObj* s = scenario::place(LAYOUT_ST13A_SWORD, OBJKIND_WEAPON, x, y, z);
            sword.type = kind;
            // A script reaches the kind from weapon_gobj through the object's body and its extGeo
            // to type, so all these links are needed.
            swordBody.extGeo = &sword;
            s->d.dobj = &swordBody;
            actWork(boyGObj)->weapon_gobj = s;
        }
    }
    // The global would otherwise still point to this scenario's object after the test.
    ~Boy() { boyGObj = nullptr; }
};

// Clears just the flags it is given, so a caller lists those its run may set. Control of the boy
// and the request boxes are restored whatever the list holds.
void resetFlags(std::initializer_list<int> flags) {
    for (int f : flags) gflagOff(f);
    scpBoyControlReadDisable = 0;
    clearBoxes();
}

// ---- the lift shaft ------------------------------------------------------------------------------

TEST(St13aSekizo, OpensOnlyForTheSwordRaisedNearAndNotInTheDeathFall) {
    // GTEST_SKIP leaves the test body here, so none of the cases run in that edition.
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        float z;
        int kind, motion;
        bool opens;
    };
    // The idol at the origin; the boy 150 or 250 away.
    const Case cases[] = {
        {150, 0, 0, false}, {150, 5, 81, false}, {250, 5, 0, false}, {150, 4, 0, false}, {150, 5, 0, true}};
    // The first four cases each break one condition: no weapon, motion 81, a distance of 250, a
    // weapon of kind 4. The last has kind 5 at 150 in motion 0 and must open.
    for (const Case& c : cases) {
        std::vector<std::string> got, mots;
        float at[3] = {};
        int flagged = -1, placed = -1;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            // Made before the idol's script is placed, so that the boy and his weapon are there
            // from its first frame.
            const Boy boy(0, 0, c.z, c.kind, c.motion);
            scenario::place(LAYOUT_ST13A_SEKIZO, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt13aSekizo);
            // Each motion he is given ends at once.
            for (int i = 0; i < 80; i++) {
                // Read again on each pass, since a new motion request may have put another record
                // here; a null one is skipped and the other bits of the flag are kept.
                if (MotionStateInfo* m = actWork(boyGObj)->last_msi) m->finalFrameFlag |= 1;
                trace.run(1);
                if (flagged < 0 && gflagChk(GFLAG_ST13A_SEKIZO)) flagged = i;
                // He starts at x 0, so the first x other than 0 is the frame he was moved.
                if (placed < 0 && boyGObj->d.dobj->animation.geoInfo.rootPos[0] != 0.0f) placed = i;
            }
            mots = trace.lines({"mot"});
            got = trace.lines({"voice", "screen", "flag", "anim", "vib"}, true);
            for (int i = 0; i < 3; i++) at[i] = boyGObj->d.dobj->animation.geoInfo.rootPos[i];
            resetFlags({GFLAG_ST13A_SEKIZO});
        });
        ASSERT_EQ(rc, 0);
        std::vector<std::string> texts;
        // Drops the frame number up to the first space: "12 vib 9" becomes "vib 9".
        for (const std::string& l : got) texts.push_back(l.substr(l.find(' ') + 1));
        const std::string pose = "anim " + num(ANIM_ST13A_SEKIZO) + " 0 0";
        // A refusal still leaves one line, the idol's starting pose, and nothing after it.
        if (!c.opens) {
            EXPECT_EQ(texts, std::vector<std::string>{pose}) << c.z << " " << c.kind;
            continue;
        }
        EXPECT_EQ(texts, (std::vector<std::string>{pose, "voice " + num(ADPCM_ST13A_SEKIZO) + " 0",
                                                   "screen " + num(LA_GAME_DEMO),
                                                   "flag " + num(GFLAG_ST13A_SEKIZO) + " 1",
                                                   "anim " + num(ANIM_ST13A_SEKIZO) + " 1 0", "vib 9",
                                                   "vib off 9", "screen " + num(LA_GAME_PLAY)}));
        EXPECT_EQ(mots, (std::vector<std::string>{"mot boy 0", "mot boy " + num(MOT_BOY_QUEEN_SWORD),
                                                  "mot boy 0"}));
        // The gate starts, and the boy is placed, a wait of 60 sixtieths after the flag.
        EXPECT_GT(placed - flagged, 25);
        EXPECT_FLOAT_EQ(at[0], -3688.0f);
        EXPECT_FLOAT_EQ(at[1], 3527.0f);
        EXPECT_FLOAT_EQ(at[2], 2502.0f);
    }
}

TEST(St13aElev, TheLeverRidesUpOnceAndAnUpLiftStaysUnarmed) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (int up : {0, 1}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            st13a_up = nullptr;
            // Set before the lift is placed, because the script decides at its start whether to
            // arm the lever.
            if (up) gflagOn(GFLAG_ST13A_ELEV_UP);
            GObj* gop = scenario::place(LAYOUT_ST13A_ELEV, OBJKIND_BGA, 0, 0, 0, actSt13aElev);
            trace.run(3);
            iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
            trace.run(35);
            // The second pull comes after the first was taken and before the ride's stream is
            // handed over, so it lands in the middle of the ride.
            iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
            openQueued();
            trace.run(10);
            // Read before resetFlags: "flag" is one of the keys, and a clearing done by the test
            // is not the script's work.
            got = trace.lines({"start", "screen", "voice", "anim", "vib", "flag"});
            resetFlags({GFLAG_ST13A_ELEV_UP});
            st13a_up = nullptr;
        });
        ASSERT_EQ(rc, 0);
        const std::string row = num(LAYOUT_ST13A_ELEV), a = num(ANIM_ST13A_ELEV);
        // With the lift already up there is no pose and no main process, so neither pull finds a
        // switch to start.
        if (up) {
            EXPECT_EQ(got, (std::vector<std::string>{"start " + row + " actSt13aElev"}));
            continue;
        }
        // One switch and one ride for two pulls. The flag comes last, once the knocks are over.
        EXPECT_EQ(got, (std::vector<std::string>{
                           "start " + row + " actSt13aElev", "anim " + a + " 0 0",
                           "start " + row + " actSt13aElevMain", "start " + row + " actSt13aElevSwitch",
                           "screen " + num(LA_GAME_DEMO), "start " + row + " actSt13aElevUp",
                           "voice " + num(ADPCM_ST13A_UP) + " 0", "anim " + a + " 1 0",
                           "anim " + num(ANIM_ST13A_ELEV_UP) + " 1 0", "vib 17", "vib 9", "vib off 9",
                           "flag " + num(GFLAG_ST13A_ELEV_UP) + " 1"}));
    }
}

TEST(St13aElevDown, RidesDownOnlyWhenTheHallsLiftBroughtTheBoy) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (int move : {0, 1}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            st13a_down = nullptr;
            const Boy boy(0, 0, 0, 0);
            // This flag is what the hall's lift sets when it leaves; the shaft's script reads it
            // as the sign that the boy arrives by lift.
            if (move) gflagOn(GFLAG_ST13B_ELEV_MOVE);
            scenario::place(LAYOUT_ST13A_ELEV_DOWN, OBJKIND_BGA, 0, 0, 0, actSt13aElevDown);
            // The stream is withheld for these frames and given afterwards, so the run covers both
            // sides of its opening.
            trace.run(20);
            openQueued();
            trace.run(10);
            got = trace.lines({"fade", "screen", "voice", "anim", "vib", "flag", "end"});
            resetFlags({GFLAG_ST13B_ELEV_MOVE});
            st13a_down = nullptr;
        });
        ASSERT_EQ(rc, 0);
        const std::string a = num(ANIM_ST13A_ELEV);
        // Without the flag the script ends in its first process and touches neither the fade nor
        // the screen.
        if (!move) {
            EXPECT_EQ(got,
                      (std::vector<std::string>{"end " + num(LAYOUT_ST13A_ELEV_DOWN) + " actSt13aElevDown"}));
            continue;
        }
        // The script clears the flag itself before it ends, so the arrival is used up by one ride.
        // The end line names actSt13aElevDownChk, the process the object had moved on to.
        EXPECT_EQ(got,
                  (std::vector<std::string>{
                      "fade out 255", "anim " + a + " 0 0", "screen " + num(LA_GAME_DEMO),
                      "anim " + a + " 0 451", "voice " + num(ADPCM_ST13A_DOWN) + " 0", "fade in 6",
                      "anim " + a + " 1 451", "anim " + num(ANIM_ST13A_ELEV_DOWN) + " 1 0", "vib 9", "vib 17",
                      "vib off 9", "screen " + num(LA_GAME_PLAY), "flag " + num(GFLAG_ST13B_ELEV_MOVE) + " 0",
                      "end " + num(LAYOUT_ST13A_ELEV_DOWN) + " actSt13aElevDownChk"}));
    }
}

TEST(St13aExit, ASecondStageChangeIsRefused) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    int first = -1, second = -1;
    const int rc = isystest::runMain([&] {
        scenario::begin();
        stage_no = STAGE_ST13A;
        // Drops any request already pending, so that the first one below is judged on its own.
        InitStageChange();
        first = RequestStageChange(15, nullptr, nullptr, 16.0f, 16.0f);
        // The arguments are the same as before, so the 0 comes from the first request still
        // pending and not from what is asked.
        second = RequestStageChange(15, nullptr, nullptr, 16.0f, 16.0f);
        InitStageChange();
        stage_no = 0;
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// ---- the sacrifice hall --------------------------------------------------------------------------

TEST(St13bFloor, StartSkipsOnlyWithNoRequestQueuedAndClosesTheStreamByHowItEnded) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        uint32_t press;
        int queued, ended, fade;
    };
    // Start with nothing queued closes at 64, and Start with a request queued does nothing. With
    // no button, an ended demo closes at 32 and a running one is left alone.
    const Case cases[] = {{0x800, 0, 0, 64}, {0x800, 1, 0, 0}, {0, 0, 1, 32}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        // No case expects -1, so a run that never got as far as reading the fade cannot pass.
        int fade = -1;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            static AdpcmData data{};
            static SoundData stream{};
            // Static initialisers run only once, so the record is cleared by hand for each case;
            // the first case's 64 could otherwise be read in the second, which expects 0.
            data = {};
            stream.adpcm_data = &data;
            adpcm = nullptr;
            scenario::place(LAYOUT_13B4DEMO_FLOOR, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt13bFloor);
            trace.run(4);
            // Just the request that names this slot gets the test's stream. Had the script made
            // none, adpcm would stay null and no fade could reach the record.
            for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox)
                if (b.soundpp == &adpcm) adpcm = &stream;
            clearBoxes();
            trace.run(2);
            // Queued after the boxes were cleared, so it is the one request present when Start is
            // read; a file id alone is enough to make it count.
            if (c.queued) scpAdpcmPlayReqBox[0].adpcmFileId = ADPCM_ST13B_OP;
            opDemoEnd = c.ended;
            pad[0].press = c.press;
            // Start is held for exactly one frame, and the two frames after it give the script
            // time to act.
            trace.run(1);
            pad[0].press = 0;
            trace.run(2);
            fade = data.fadeoutVolume;
            resetFlags({GFLAG_OP_DEMO04});
            adpcm = nullptr;
            opDemoEnd = 0;
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(fade, c.fade) << c.press << " " << c.queued << " " << c.ended;
    }
}

// Checks the table itself without a scenario: the links must join end to end, and the totals of
// their waits and vibrations must hold.
TEST(St13bConte02, LinksRunInTableOrderAndTheirWaitsAreSixtieths) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // Each link's wait and vibrations add up to what the chain waits beside its links.
    int waits = 0, vibs = 0, links = 0;
    for (int i = 0; i < st13bLinkCount; i++) {
        const St13bLink& l = st13bLinks[i];
        if (i) {
            // A link begins where the one before it ended, except that 7 is followed by 8: after
            // the link 6 to 7 comes 8 to 9, and no link covers 7 to 8. The first link has none
            // before it and is not checked.
            EXPECT_EQ(l.from, st13bLinks[i - 1].to == 7 ? 8 : st13bLinks[i - 1].to);
        }
        EXPECT_EQ(l.to, l.from + 1);
        waits += l.wait;
        // An entry with pattern 0 is an empty place and does not count.
        for (const St13bVib& v : l.vibs) vibs += v.pattern ? 1 : 0;
        links++;
    }
    EXPECT_EQ(links, 20);
    EXPECT_EQ(waits, 60 + 130);
    EXPECT_EQ(vibs, 6);
}

TEST(St13bBoss, TheBossMusicOnlyWhileTheWaveIsUnderWay) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        int boss, after;
        std::vector<std::string> voices;
    };
    // The music plays with the boss flag set and the after flag clear. Setting the after flag as
    // well silences it, and so does having neither.
    const Case cases[] = {{1, 0, {"voice " + num(ADPCM_ST13B_BOSS) + " 0"}}, {1, 1, {}}, {0, 0, {}}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            if (c.boss) gflagOn(GFLAG_ST13B_BOSS);
            if (c.after) gflagOn(GFLAG_ST13B_BOSS_AFTER);
            scenario::place(LAYOUT_13B4DEMO2_BOSS, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt13bBoss);
            trace.run(5);
            // "screen" is read as well, so the expected lists also show that no introduction took
            // the screen.
            got = trace.lines({"voice", "screen"});
            resetFlags({GFLAG_ST13B_BOSS, GFLAG_ST13B_BOSS_AFTER});
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, c.voices) << c.boss << c.after;
    }
}

TEST(St13bBoss, TheIntroductionNeedsANewR1Within300) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    struct Case {
        float z;
        uint32_t trigger;
        bool starts;
    };
    // One case starts the scene: 200 away with bit 0x8. The others fail by distance, by another
    // button's bit, or by no button at all.
    const Case cases[] = {{200, 0x8, true}, {400, 0x8, false}, {200, 0x4, false}, {200, 0, false}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        int started = -1;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            clearBoxes();
            sd = nullptr;
            const Boy boy(0, 0, c.z, 0);
            scenario::place(LAYOUT_13B4DEMO2_BOSS, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt13bBoss);
            trace.run(4);
            // Written into the boy's work record and taken back after one frame, as a fresh press
            // would look; the script must catch it in that frame.
            actWork(boyGObj)->Pad.trigger = c.trigger;
            trace.run(1);
            actWork(boyGObj)->Pad.trigger = 0;
            trace.run(2);
            openQueued();
            trace.run(4);
            got = trace.lines({"screen", "flag", "voice"});
            // Copied out before it is cleared, because brelBoss is global and the check comes
            // after the run.
            started = brelBoss.b_start;
            brelBoss.b_start = 0;
            resetFlags({GFLAG_ST13B_BOSS});
            sd = nullptr;
        });
        ASSERT_EQ(rc, 0);
        // The boss flag is set before the voice is asked for, and the screen is given back once
        // the stream has been opened.
        const std::vector<std::string> scene = {
            "screen " + num(LA_GAME_DEMO), "flag " + num(GFLAG_ST13B_BOSS) + " 1",
            "voice " + num(ADPCM_ST13B_BOSS_IN) + " 0", "screen " + num(LA_GAME_PLAY)};
        EXPECT_EQ(got, c.starts ? scene : std::vector<std::string>{}) << c.z << " " << c.trigger;
        EXPECT_EQ(started, c.starts ? 1 : 0);
    }
}

TEST(St13bStoneGirl, OnlyTheStoryRowTurnsHerToStone) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (int stage : {STAGE_13B4DEMO2, STAGE_ST13B, STAGE_13B4DEMO}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const Trace trace;
            scenario::begin();
            // The script is the same in all three cases and the girl's object is always there, so
            // the stage number alone decides the result.
            stage_no = stage;
            scenario::place(LAYOUT_13B4DEMO2_STONE_GIRL, OBJKIND_DEMOMOTCTRL, 0, 0, 0)->labelType =
                GOBJLABELTYPE_OBJECT;
            scenario::place(LAYOUT_13B4DEMO2_STONE, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt13bStoneGirl);
            trace.run(3);
            got = trace.lines({"active"});
            stage_no = 0;
        });
        ASSERT_EQ(rc, 0);
        // The line names the girl's row, not that of the stone whose script acts on her.
        EXPECT_EQ(got, stage == STAGE_13B4DEMO2
                           ? std::vector<std::string>{"active " + num(LAYOUT_13B4DEMO2_STONE_GIRL) + " 1"}
                           : std::vector<std::string>{})
            << stage;
    }
}

TEST(St13bElev, RideDownKnocksRumblesAndALeverDuringItDoesNothing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const Trace trace;
        scenario::begin();
        clearBoxes();
        st13b_down = nullptr;
        GObj* gop = scenario::place(LAYOUT_13B4DEMO2_ELEV, OBJKIND_BGA, 0, 0, 0, actSt13bElev);
        trace.run(3);
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        trace.run(4);
        // Sent while the first pull's ride is under way and before its stream is given; it must
        // leave no second switch or ride in the trace.
        iosOmSendMail(gop, INTR_TRIGGER_LEVER1, gop);
        openQueued();
        trace.run(10);
        got = trace.lines({"start", "screen", "flag", "voice", "anim", "vib"});
        // This is the flag that the shaft's lift down waits for, so it must not stay set after the
        // test.
        resetFlags({GFLAG_ST13B_ELEV_MOVE});
        st13b_down = nullptr;
    });
    ASSERT_EQ(rc, 0);
    const std::string row = num(LAYOUT_13B4DEMO2_ELEV);
    // The flag is set as the ride begins, ahead of the voice, and is still set when the screen
    // goes back to play.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "start " + row + " actSt13bElev", "start " + row + " actSt13bElevMain",
                       "start " + row + " actSt13bElevSwitch", "start " + row + " actSt13bElevDown",
                       "screen " + num(LA_GAME_DEMO), "flag " + num(GFLAG_ST13B_ELEV_MOVE) + " 1",
                       "voice " + num(ADPCM_ST13B_DOWN) + " 0", "anim " + num(ANIM_ST13B_ELEV) + " 1 235",
                       "vib 17", "vib 9", "vib off 9", "screen " + num(LA_GAME_PLAY)}));
}

} // namespace st13_scripts_test
