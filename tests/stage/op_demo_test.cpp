// The opening's scripts on objects of a scenario run frame by frame, their script-trace lines read
// back (the stages' animations are not loaded: ends pass at once; no stream process runs, so a
// queued request stays queued until the test empties the boxes).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/frontend/frontend.hpp"
#include "src/render/rzb_post.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/op_demo.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace op_demo_test {

constexpr uint32_t kOpStartButton = 0x800;

struct OpTrace : scenario::ScriptTrace {
    OpTrace() : scenario::ScriptTrace("op_demo_test") {}
};

void opReset() {
    for (int f : {GFLAG_DEJA, GFLAG_DEJA_AFTER, GFLAG_OP_DEMO, GFLAG_OP_DEMO02, GFLAG_OP_DEMO03}) gflagOff(f);
    scenario::clearBoxes();
    pad[0].press = 0;
    opDemoMode = opDemoNextMode = opDemoStepDone = opDemoSceneDone = 0;
    adpcm_conte01_sea = op2 = deja = opRealtime = opTitle = nullptr;
    kanbanBootEnd = 0;
    scpBoyControlReadDisable = 0;
    InitStageChange();
}

bool opHas(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& l : v)
        if (l == s) return true;
    return false;
}

// The title countdown runs down only on the title screens and starts again on any other.
TEST(OpTitleCountdown, RunsOnTheTitleScreensAndRestartsOnAnyOther) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's title screens are 12 and 13";
    const int rc = isystest::runMain([] {
        scenario::begin();
        const int full = kOpTitleSeconds * sysFrameRate();
        int left = 3;
        current_layout_id = LA_TITLE_CONTINUE_OR_NEW;
        EXPECT_EQ(opTitleCountdown(&left), 0);
        EXPECT_EQ(left, 2);
        current_layout_id = LA_GAME_OPTION;
        EXPECT_EQ(opTitleCountdown(&left), 0);
        EXPECT_EQ(left, full);
        current_layout_id = LA_TITLE_NEW_GAME_ONLY;
        int frames = 0;
        while (!opTitleCountdown(&left)) frames++;
        EXPECT_EQ(frames, full - 1);
        current_layout_id = LA_GAME_PLAY;
    });
    ASSERT_EQ(rc, 0);
}

// Start in the real-time scene ends the attract step with the title menu next and the movie after it.
TEST(OpAttractLoop, StartInTheRealTimeSceneLeadsToTheTitleMenuThenTheMovie) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's attract loop is its own";
    int mode = -1, next = -1;
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const OpTrace trace;
        scenario::begin();
        opReset();
        kanbanBootEnd = 1;
        SoundData stream{};
        scenario::placeRow(kOpDemo01Row, OBJKIND_BGA, 0, 0, 0, actOpDemo01);
        trace.run(2);
        // The fade to black has run its course (no frame swap here).
        fadeStatus = FADE_HOLD;
        trace.run(4);
        // The stream process opens the real-time scene's track.
        scenario::clearBoxes();
        opRealtime = &stream;
        trace.run(3);
        pad[0].press = kOpStartButton;
        trace.run(1);
        pad[0].press = 0;
        trace.run(2);
        mode = opDemoMode;
        next = opDemoNextMode;
        got = trace.keyed({"screen", "fade"});
        opReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(next, 2);
    EXPECT_TRUE(opHas(got, "fade out 16")) << got.size();
}

// An opening stage skips on Start only with no stream request queued: pressed a frame later it does.
TEST(OpOpeningStage, StartSkipsOnlyWithNoStreamRequestQueued) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the opening";
    std::vector<std::string> queued, later;
    const int rc = isystest::runMain([&] {
        const OpTrace trace;
        scenario::begin();
        opReset();
        stage_no = kOpStageOp2;
        scenario::placeRow(kOpDemo01_2Row, OBJKIND_BGA, 0, 0, 0, actOpDemo01_2);
        trace.run(4);
        // The sea's request is queued (no stream process here).
        pad[0].press = kOpStartButton;
        trace.run(1);
        queued = trace.keyed({"skip", "exit"});
        scenario::clearBoxes();
        trace.run(1);
        later = trace.keyed({"skip", "exit"});
        pad[0].press = 0;
        opReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(queued.empty());
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0], "skip 2008");
    EXPECT_EQ(later[1].rfind("exit 1 ", 0), 0u) << later[1];
}

// The memory scene leaves through exit 1 back to the hall whether it ends or is skipped (one wait
// with the opening stages', whose skip is tested above), and the hall's after-scene then plays
// once. Here the scene's animations end at once.
TEST(OpMemoryScene, ItReturnsByExit1AndTheAfterScenePlaysOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the memory scene";
    std::vector<std::string> scene, after, again;
    const int rc = isystest::runMain([&] {
        {
            const OpTrace trace;
            scenario::begin();
            opReset();
            stage_no = kOpStageDeja;
            scenario::placeRow(kOpDejaRow, OBJKIND_BGA, 0, 0, 0, actDeja);
            trace.run(4);
            scene = trace.keyed({"exit", "flag", "voice"});
        }
        for (std::vector<std::string>* v : {&after, &again}) {
            const OpTrace trace;
            scenario::begin();
            stage_no = kOpStageHall;
            scenario::placeRow(kOpDejaAfterRow, OBJKIND_BGA, 0, 0, 0, actDejaAfter);
            trace.run(6);
            *v = trace.keyed({"flag", "screen", "anim 512"});
        }
        opReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(opHas(scene, "flag 6 1"));
    EXPECT_TRUE(opHas(scene, "voice 15 0"));
    bool exit1 = false;
    for (const std::string& l : scene) exit1 = exit1 || l.rfind("exit 1 3 ", 0) == 0;
    EXPECT_TRUE(exit1) << scene.size() << " " << (scene.empty() ? "" : scene.back());
    EXPECT_TRUE(opHas(after, "flag 7 1"));
    EXPECT_TRUE(opHas(after, "screen 51"));
    EXPECT_TRUE(opHas(after, "anim 512 1 0"));
    EXPECT_TRUE(opHas(after, "screen 50"));
    EXPECT_TRUE(again.empty()) << again.size();
}

} // namespace op_demo_test
