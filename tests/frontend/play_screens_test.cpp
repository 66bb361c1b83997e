// The play-time screens under the screen engine with a scripted pad word: pausing only while
// allowed (a request kept meanwhile), the play-time count, the pause menu's Start and accept,
// a cut scene without the skip flag, and the end confirmations' items.
#include "tests/render/render_fixture.hpp"
#include "tests/support/stdout_capture.hpp"

#include "src/actor/actor.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/sound/snd_adpcm_local.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/stage/gflag.hpp"
#include "tools/snd_disc.hpp"

#include <string>

namespace {

constexpr uint32_t playStart = 0x800, playAccept = 0x40;

void playStep(uint32_t press = 0) {
    pad[0].press = press;
    exec_layout_texture();
    pad[0].press = 0;
}

void playSettle() {
    for (int i = 0; i < 200 && lt_fade_status() != FADE_IN_COMPLETE; i++) playStep();
    ASSERT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
}

// The first play stage's screens from play; `id` entered and at full alpha.
void playEnter(int id) {
    init_layout_texture(3);
    playSettle();
    playStep(); // play's first call
    if (id == LA_GAME_PLAY) return;
    lt_switch_layout(id);
    for (int i = 0; i < 200 && current_layout_id != id; i++) playStep();
    ASSERT_EQ(current_layout_id, id);
    playSettle();
    playStep();
}

class PlayScreensTest : public RenderTest {};

TEST_F(PlayScreensTest, StartPausesOnlyWhileAllowedAndARequestWaits) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    run([] {
        enable_game_pause = 0;
        playEnter(LA_GAME_PLAY);
        EXPECT_EQ(systemStatus.GAME_PAUSE, 0);
        const uint32_t before = IosMcPreviewInfo.play_frame_count;
        playStep(playStart);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_PLAY);
        laoutActionPauseRequest = 1;
        playStep();
        playStep();
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_PLAY);
        EXPECT_EQ(laoutActionPauseRequest, 1);
        EXPECT_EQ(IosMcPreviewInfo.play_frame_count, before + 3);
        // Allowed: the pending request pauses at once.
        enable_game_pause = 1;
        playStep();
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_PAUSE);
        EXPECT_EQ(systemStatus.GAME_PAUSE, 1);
        EXPECT_EQ(laoutActionPauseRequest, 0);
        EXPECT_EQ(adpcmPauseState, 1);
        // No count while paused.
        const uint32_t paused = IosMcPreviewInfo.play_frame_count;
        for (int i = 0; i < 40; i++) playStep();
        EXPECT_EQ(current_layout_id, LA_GAME_PAUSE);
        EXPECT_EQ(IosMcPreviewInfo.play_frame_count, paused);
    });
}

// Start leaves the pause menu from any item; accept only from continue (the others follow their
// links to the options and the end confirmation).
TEST_F(PlayScreensTest, PauseMenuStartFromAnyItemAcceptOnContinue) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    struct Case {
        int item;
        uint32_t press;
        int next;
    };
    const Case cases[] = {
        {263, playStart, LA_GAME_PLAY},    {264, playStart, LA_GAME_PLAY},  {265, playStart, LA_GAME_PLAY},
        {263, playAccept, LA_GAME_OPTION}, {264, playAccept, LA_GAME_PLAY}, {265, playAccept, LA_END_CONFIRM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + std::to_string(c.press));
        run([c] {
            enable_game_pause = 1;
            playEnter(LA_GAME_PAUSE);
            EXPECT_EQ(systemStatus.GAME_PAUSE, 1);
            texLayout[LA_GAME_PAUSE].current_item = c.item;
            adpcmPauseState = 1;
            playStep(c.press);
            EXPECT_EQ(lt_get_current_layout(), c.next);
            EXPECT_EQ(adpcmPauseState, c.next == LA_GAME_PLAY ? 0 : 1);
            if (c.next != LA_GAME_PLAY) return;
            for (int i = 0;
                 i < 40 && !(current_layout_id == LA_GAME_PLAY && lt_fade_status() == FADE_IN_COMPLETE); i++)
                playStep();
            playStep();
            EXPECT_EQ(systemStatus.GAME_PAUSE, 0);
        });
    }
}

TEST_F(PlayScreensTest, CutSceneStartWithoutTheSkipFlagDoesNothing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    run([] {
        gflagOff(GFLAG_DEMO_SKIP_ENABLE);
        playEnter(LA_GAME_DEMO);
        EXPECT_EQ(iosPadEnableGet(), 0);
        stdoutCaptureBegin();
        playStep(playStart);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(out.find("push start"), std::string::npos);
        EXPECT_EQ(lt_get_current_layout(), LA_GAME_DEMO);
        iosPadEnable();
    });
}

// The end confirmations: no on the title's leaves without ending; no on the pause's goes back by
// its link; both print the item.
TEST_F(PlayScreensTest, EndConfirmationNoItems) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    struct Case {
        int screen, item, next;
    };
    for (const Case c : {Case{LA_END_CONFIRM_TITLE, 240, LA_SAVE_CONFIRM_COMPLETE},
                         Case{LA_END_CONFIRM, 374, LA_GAME_PAUSE}}) {
        SCOPED_TRACE(c.item);
        run([c] {
            playEnter(c.screen);
            texLayout[size_t(c.screen)].current_item = c.item;
            systemStatus.GAME_PAUSE = 0; // the end of the demonstration would set it
            stdoutCaptureBegin();
            playStep(playAccept);
            const std::string out = stdoutCaptureEnd();
            EXPECT_NE(out.find(std::to_string(c.item) + "\n"), std::string::npos) << out;
            EXPECT_EQ(lt_get_current_layout(), c.next);
            EXPECT_EQ(systemStatus.GAME_PAUSE, 0);
        });
    }
}

} // namespace

namespace {

// The sample disc's game-over and save music are the stream rows the screens open.
TEST(PlayScreensDisc, StreamRowsNameTheSampleDiscsTones) {
    EXPECT_STREQ(adpcmFile[48].fileName, kSndDiscGameOverName);
    EXPECT_STREQ(adpcmFile[24].fileName, kSndDiscSaveMusicName);
}

} // namespace
