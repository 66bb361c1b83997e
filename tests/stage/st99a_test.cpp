// The test and effect entries on a scenario's objects, their script-trace lines read back (no
// stage animation is loaded: an animation counts as ended at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/st99a.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace st99a_test {

// Forms the line an animation's play leaves in the trace, so tests can ask on which frames it
// appears. Each test places an object with the entry under test, steps it through run and gathers
// frames or lines inside isystest::runMain, checking them after it returns 0. Some inputs are
// globals, the boy and the controllers, and are put back before the scene ends.
std::string anim(int id, int start) {
    return "anim " + std::to_string(id) + " " + std::to_string(start) + " 0";
}

// n frames of the scenario, the trace's lines stamped with the scenario's frame.
void run(const scenario::ScriptTrace& t, int n) {
    // One frame per call, because GlobalTimer has to be set ahead of every frame; a single
    // t.run(n) would set it only once.
    for (int i = 0; i < n; i++) {
        GlobalTimer = scenario::frame + 1;
        t.run(1);
    }
}

// The frames of the trace's lines with this text.
std::vector<int> framesOf(const scenario::ScriptTrace& t, const std::string& text) {
    // Whole lines are matched, not prefixes. Frames come in trace order, repeats included, and the
    // result is empty if the line never appears.
    std::vector<int> v;
    for (const auto& [frame, line] : t.all())
        if (line == text) v.push_back(frame);
    return v;
}

TEST(St99aWave, TheCycleHoldsEachAnimationItsWaitAndStartsAgain) {
    // Waits of 179 (or 200) sixtieths: whole game frames at 30 and 25 a second.
    struct Case {
        GObjFunc entry;
        St99aWave wave;
        int fps;
    };
    const Case cases[] = {
        {actWave, st99aWave, 30}, {actWave, st99aWave, 25}, {actSt27aWave, st99aSt27aWave, 30}};
    for (const Case& c : cases) {
        // The division drops the fraction before the cycle is formed: a wait of 179 at 30 frames a
        // second gives 5370 / 60 = 89, and a cycle of 356, not 358.
        const int hold = c.wave.wait * c.fps / 60, cycle = 4 * hold;
        std::vector<std::vector<int>> got;
        const int rc = isystest::runMain([&] {
            const scenario::ScriptTrace trace("st99a_wave");
            scenario::begin(c.fps);
            scenario::place(LAYOUT_ST27A_WAVE, OBJKIND_BGA, 0, 0, 0, c.entry);
            // Half a hold past the cycle shows the first animation's second play but stops before
            // the second's. With a hold of 89 that is 400 frames: the first plays again 356 after
            // its start, the second not until 445 after.
            run(trace, cycle + hold / 2);
            for (int i = 0; i < 4; i++) got.push_back(framesOf(trace, anim(c.wave.first + i, 1)));
        });
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(got[0].size(), 2u) << c.fps;
        // Measured from the trace, so the checks concern the spacing and not how soon the script
        // starts.
        const int start = got[0][0];
        for (int i = 1; i < 4; i++)
            EXPECT_EQ(got[size_t(i)], std::vector<int>{start + i * hold}) << c.fps << " " << i;
        EXPECT_EQ(got[0][1], start + cycle) << c.fps;
    }
    // The checks above take the wait from the table and would follow a change in it; these fix the
    // resulting cycles as plain numbers.
    if constexpr (!kLater) {
        EXPECT_EQ(4 * (st99aWave.wait * 30 / 60), 356);
        EXPECT_EQ(4 * (st99aWave.wait * 25 / 60), 296);
    }
}

TEST(St99aBarrels, EachPlaysItsAnimationOnItsBarrelWaitsOneAndEnds) {
    // Each row runs with and without its barrel. The animation must play and the script end in
    // both; only the message and the barrel's state differ.
    for (const St99aBarrel& b : st99aBarrels)
        for (bool placed : {true, false}) {
            std::vector<int> play, end;
            std::string out;
            // Stays -1 when no barrel is placed, and is then not checked.
            int parentOff = -1;
            const int rc = isystest::runMain([&] {
                const scenario::ScriptTrace trace("st99a_barrel");
                scenario::begin();
                GObj* barrel = placed ? scenario::place(b.row, OBJKIND_BARREL, 0, 0, 0) : nullptr;
                if (barrel) barrel->labelType = GOBJLABELTYPE_OBJECT;
                // Entries are paired with table rows by row number. Whatever is not the first or
                // second row falls to actSplash2, so a row added to the table needs its own branch
                // here.
                GObjFunc entry = b.row == st99aBarrels[0].row   ? actExplode
                                 : b.row == st99aBarrels[1].row ? actSplash1
                                                                : actSplash2;
                scenario::place(1, OBJKIND_BGA, 0, 0, 0, entry);
                stdoutCaptureBegin();
                // Room for the wait of 30 frames, the play and the end one frame later.
                run(trace, 40);
                out = stdoutCaptureEnd();
                play = framesOf(trace, anim(b.anim, 1));
                // The script's object was placed as row 1, hence the prefix; "Chk" picks out the
                // one end line wanted among that row's.
                for (const auto& [frame, line] : trace.all())
                    if (line.rfind("end 1 ", 0) == 0 && line.find("Chk") != std::string::npos)
                        end.push_back(frame);
                if (barrel) parentOff = barrel->d.dobj->animation.stateInfo.disableRootParent;
            });
            ASSERT_EQ(rc, 0);
            ASSERT_EQ(play.size(), 1u) << b.row;
            ASSERT_EQ(end.size(), 1u) << b.row;
            // The play a wait of 60 sixtieths after the start; the end a frame after it.
            EXPECT_GE(play[0], 30);
            EXPECT_EQ(end[0], play[0] + 1);
            // The message that an object was not found, up to the bracket; the row number and
            // closing bracket follow it.
            const std::string missing = "オブジェクトが見つかりません。(";
            if (placed) {
                EXPECT_EQ(parentOff, 0);
                EXPECT_EQ(out.find(missing), std::string::npos) << out;
            } else {
                EXPECT_NE(out.find(missing), std::string::npos) << out;
                EXPECT_NE(out.find(std::to_string(b.row) + ")"), std::string::npos) << out;
            }
        }
}

TEST(St99aSpider, HeldR3MakesSpidersInThePressFrameOnly) {
    std::vector<int> born;
    std::vector<std::string> anims;
    const int rc = isystest::runMain([&] {
        const scenario::ScriptTrace trace("st99a_spider");
        scenario::begin();
        boyGObj = scenario::place(2583, OBJKIND_BOY, 0, 0, 0);
        actInitialize(boyGObj);
        scenario::place(LAYOUT_TEMP_SPIDER, OBJKIND_CAMERADUMMY, 0, 0, 0, actSpider);
        run(trace, 5);
        ActWork* w = actWork(boyGObj);
        for (int f = 0; f < 20; f++) {
            w->Pad.button = kSt99aSpiderButton;
            // The button stays down for 20 frames but the trigger is set in the first alone, so a
            // script going by the held button would give more than one birth.
            w->Pad.trigger = f == 0 ? kSt99aSpiderButton : 0;
            run(trace, 1);
        }
        w->Pad = IOSPad{};
        for (const auto& [frame, line] : trace.all()) {
            if (line == "born 2") born.push_back(frame);
            if (line.rfind("anim ", 0) == 0) anims.push_back(line);
        }
        boyGObj = nullptr;
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(born.size(), 1u);
    EXPECT_EQ(anims, std::vector<std::string>{anim(ANIM_SPIDER_TEST, 1)});
}

TEST(St99aPadAnimTest, CircleOnTheSecondControllerPlaysTheAnimation) {
    if constexpr (!kLater) GTEST_SKIP() << "a later edition's entry";
    std::vector<std::string> anims;
    const int rc = isystest::runMain([&] {
        const scenario::ScriptTrace trace("st99a_pad");
        scenario::begin();
        scenario::place(1, OBJKIND_BGA, 0, 0, 0, actPadAnimTest);
        run(trace, 5);
        // Pressed for a single frame on the second controller, then released before the first is
        // tried.
        pad[1].press = kSt99aPadTestButton;
        run(trace, 1);
        pad[1].press = 0;
        pad[0].press = kSt99aPadTestButton; // the first controller's does nothing
        run(trace, 5);
        pad[0].press = 0;
        for (const auto& [frame, line] : trace.all())
            if (line.rfind("anim ", 0) == 0) anims.push_back(line);
    });
    ASSERT_EQ(rc, 0);
    // The pose comes without any press and the play from the second controller's. A third line
    // would mean the first controller had been read too.
    EXPECT_EQ(anims, (std::vector<std::string>{anim(ANIM_PAD_TEST_POSE, 0), anim(ANIM_PAD_TEST_PLAY, 1)}));
}

} // namespace st99a_test
