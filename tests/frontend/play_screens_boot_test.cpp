// The game-over, cut-scene and stage-switch screens in the running program (a headless boot on
// the first play stage, the pad scripted from the frame hook): the game-over choice waits for
// its music, the stage switch waits for the battle music and then reloads the saved stage; a
// skipped cut scene without a stage to go to goes to the first stage.
#include "tests/stage/stage_fixture.hpp"

#include "platform/pad.hpp"
#include "src/frontend/frontend.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_status.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

namespace {

using stagetest::bootGame;
using stagetest::countOf;

constexpr uint16_t bootAccept = 0x40, bootStart = 0x800;
constexpr int bootBattleStream = 4, bootStreamCsv = 17;

// The frame hook is a small state machine: `phase` moves on only when its condition holds, and
// each case returns, so it advances at most one step per frame. If a condition never holds, the
// boot runs out its 400 frames in that phase, and the checks after it fail on the starting values,
// such as -1 for `requestedAt`.
TEST(PlayScreensBoot, GameOverWaitsForItsMusicThenTheSwitchWaitsForTheBattleMusic) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    stagetest::startStage = 3;
    int phase = 0, waitingPresses = 0, onSwitch = 0, requestedAt = -1, reloadedAt = -1;
    bool leftWhileWaiting = false, idleWhileBattle = true, loadAsked = false;
    SoundData* battle = nullptr;
    const std::string log = bootGame(400, [&](int f) {
        switch (phase) {
            case 0:
                if (f < 70) return;
                gFlagSaveStage = 3; // as a loaded game leaves it
                lt_switch_layout(LA_GAME_OVER_CONTINUE);
                phase = 1;
                return;
            case 1:
                if (current_layout_id != LA_GAME_OVER_CONTINUE) return;
                // `lt_get_current_layout()` names the new screen as soon as a switch is asked for,
                // while `current_layout_id` still holds the old one, so a difference here means an
                // accept got through during the wait.
                if (lt_get_current_layout() != LA_GAME_OVER_CONTINUE) leftWhileWaiting = true;
                if (save_music_wait) {
                    waitingPresses++;
                    padHostRoutePress(bootAccept, 1);
                    return;
                }
                // The accept that counts is sent only with the music open and the fade-in done.
                if (!soundp || lt_fade_status() != FADE_IN_COMPLETE) return;
                EXPECT_EQ(systemStatus.GAME_PAUSE, 1);
                // Opened before the accept so that the switch screen already finds a battle stream
                // to wait for; it stays open until phase 2 closes it.
                battle = soundDataAreaGet(bootBattleStream, bootStreamCsv, SOUND_TYPE_ADPCM, 1);
                fightSoundParm.vol = kFightSoundVolMax; // as a fight leaves it: the fade takes 64 frames
                padHostRoutePress(bootAccept, 1);
                phase = 2;
                return;
            case 2:
                if (current_layout_id != LA_SWITCHING_STAGE) return;
                loadAsked = systemStatus.ENABLE_MEMORY_LOAD == 1;
                // A set lock is how phase 3 recognises the stage request, so seeing it while the
                // stream is open means the screen did not wait.
                if (lock_execYebMisc || stage_no != 3) idleWhileBattle = false;
                // The stream is closed on the 20th frame and the phase left, so `onSwitch` stops
                // at exactly 20.
                if (++onSwitch < 20) return;
                soundDataClose(battle);
                phase = 3;
                return;
            case 3:
                if (lock_execYebMisc) {
                    requestedAt = f;
                    phase = 4;
                }
                return;
            case 4:
                // The saved stage is also the running one, so its number alone can't show a
                // reload; the released lock, the finished loading and the return to play do.
                if (stage_no == 3 && !lock_execYebMisc && !systemStatus.GAME_LOADING &&
                    current_layout_id == LA_GAME_PLAY) {
                    reloadedAt = f;
                    phase = 5;
                }
                return;
            default: return;
        }
    });
    // The fixture's start stage is shared, so it is put back for the tests that follow.
    stagetest::startStage = -1;
    EXPECT_GT(waitingPresses, 0) << "the music opened at once";
    EXPECT_FALSE(leftWhileWaiting);
    EXPECT_TRUE(loadAsked);
    EXPECT_EQ(onSwitch, 20);
    EXPECT_TRUE(idleWhileBattle);
    EXPECT_GT(requestedAt, 0);
    EXPECT_GT(reloadedAt, requestedAt) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // The stage came up twice: the boot and the reload.
    EXPECT_EQ(countOf(log, "st13b (SACRIFICE)\n"), 2);
}

TEST(PlayScreensBoot, SkippedCutSceneWithoutAStageGoesToTheFirstStage) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    stagetest::startStage = 3;
    int phase = 0;
    bool skipped = false, reached = false;
    const std::string log = bootGame(300, [&](int f) {
        switch (phase) {
            case 0:
                if (f < 70) return;
                gflagOn(GFLAG_DEMO_SKIP_ENABLE);
                // -1 means no stage to go to; the skip is expected to replace it with 1.
                stage_after_skipping_demo = -1;
                lt_switch_layout(LA_GAME_DEMO);
                phase = 1;
                return;
            case 1:
                if (current_layout_id != LA_GAME_DEMO || lt_fade_status() != FADE_IN_COMPLETE) return;
                padHostRoutePress(bootStart, 1);
                phase = 2;
                return;
            case 2:
                // Checked on the requested screen, so the values are read as soon as the skip asks
                // for the switch. These checks run only if this phase is reached, which `skipped`
                // proves afterwards.
                if (lt_get_current_layout() != LA_SWITCHING_STAGE) return;
                skipped = true;
                EXPECT_EQ(gflagChk(GFLAG_DEMO_SKIP_ENABLE), 0);
                EXPECT_EQ(stage_after_skipping_demo, 1);
                EXPECT_EQ(save_stage_id, 1);
                phase = 3;
                return;
            case 3:
                // The boot began on stage 3, so 1 can only come from the switch.
                if (stage_no == 1) {
                    reached = true;
                    phase = 4;
                }
                return;
            default: return;
        }
    });
    stagetest::startStage = -1;
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(reached);
    EXPECT_EQ(countOf(log, "push start\n"), 1);
}

} // namespace
