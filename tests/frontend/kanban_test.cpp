// Sign boards: the display list's priority order (equal priorities after the earlier), the
// dimming sprite at full background alpha from a board's first frame, the focused board's keys
// (back over accept, links above 0 only), fades, the 31st request; the boot sequence's hold and
// its end the frame after the logo board is freed.
#include "tests/render/render_fixture.hpp"
#include "tests/support/stdout_capture.hpp"

#include "src/debug/debug_trace.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_kanban.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t boardAccept = 0x40, boardBack = 0x10, boardDown = 0x4000, boardLeft = 0x8000;
// Spare rows of the first edition's table (no items, no function).
constexpr int kBoardA = 61, kBoardB = 62, kBoardC = 63, kBoardD = 64;

// One frame of the boards, drawn and swapped.
void boardFrame(uint32_t press = 0) {
    pad[0].press = press;
    kanbanExec();
    pad[0].press = 0;
    frame();
}

// Frames a fade of `seconds` at 30 frames a second takes from 127 until it passes 0, in single
// precision as the boards step it.
int boardFadeOutFrames(float seconds) {
    const float frames = seconds * 30.0f, step = frames > 0.0f ? 127.0f / frames : 127.0f;
    int n = 0;
    for (float v = 127.0f; !(v < 0.0f); v -= step) n++;
    return n;
}

std::vector<int> boardOrder() {
    std::vector<int> out;
    for (const KanbanReqBox* b = kanbanDispHead; b; b = b->disp_next) out.push_back(kanbanLayoutId(b->tl));
    return out;
}

class KanbanTest : public RenderTest {};

TEST_F(KanbanTest, PriorityOrderWithEqualPrioritiesAfterTheEarlier) {
    run([] {
        const std::string path = std::string(QR_TEST_TMP) + "/kanban_order_" + std::to_string(getpid());
        hostOptions().trace[kTraceScreen] = path;
        kanbanInit(0);
        for (int id : {kBoardA, kBoardB, kBoardC, kBoardD}) texLayout[size_t(id)].fadein_time = 0.5f;
        ASSERT_NE(kanbanReqAdd(kBoardA, 1), nullptr);
        ASSERT_NE(kanbanReqAdd(kBoardB, 3), nullptr);
        ASSERT_NE(kanbanReqAdd(kBoardC, 2), nullptr);
        ASSERT_NE(kanbanReqAdd(kBoardD, 1), nullptr);
        EXPECT_EQ(boardOrder(), (std::vector<int>{kBoardA, kBoardD, kBoardC, kBoardB}));
        boardFrame();
        traceEndFrame(7);
        traceReset();
        // The frame ran the boards in that order: their alpha lines follow it.
        std::ifstream in(path);
        std::vector<int> ran;
        for (std::string l; std::getline(in, l);) {
            int frame = 0, layout = 0, a = 0;
            if (std::sscanf(l.c_str(), "%d board %d alpha %d", &frame, &layout, &a) == 3)
                ran.push_back(layout);
        }
        std::remove(path.c_str());
        EXPECT_EQ(ran, (std::vector<int>{kBoardA, kBoardD, kBoardC, kBoardB}));
        // Removing the middle keeps the rest linked.
        kanbanReqDel(&kanbanReqBox[2]);
        EXPECT_EQ(boardOrder(), (std::vector<int>{kBoardA, kBoardD, kBoardB}));
        kanbanReqAllDel();
        EXPECT_TRUE(boardOrder().empty());
    });
}

// The dimming sprite takes the first board's background at full alpha while the board fades in.
TEST_F(KanbanTest, DimmingSpriteAtFullBackgroundAlphaFromTheFirstFrame) {
    run([] {
        kanbanInit(0);
        TexLayout& tl = texLayout[kBoardA];
        tl.fadein_time = 1.5f;
        tl.bg_r = 1.0f, tl.bg_g = 0.0f, tl.bg_b = 0.0f, tl.bg_a = 1.0f;
        frame();
        const Rgb plain = drawPixel(40, 40);
        KanbanReqBox* b = kanbanReqAdd(kBoardA, 5);
        ASSERT_NE(b, nullptr);
        boardFrame();
        // 30 frames a second: 127 / 45 a frame.
        EXPECT_EQ(int(b->rgba.a), 2);
        const Rgb dim = drawPixel(40, 40);
        EXPECT_NEAR(dim.r, blend(255, plain.r, 127, plain.r), 1) << plain << dim;
        EXPECT_NEAR(dim.g, blend(0, plain.g, 127, plain.g), 1) << plain << dim;
        std::vector<int> alphas;
        for (int i = 0; i < 50; i++) {
            boardFrame();
            alphas.push_back(b->rgba.a);
        }
        for (int k = 0; k < 43; k++) EXPECT_NEAR(alphas[size_t(k)], int(127.0 * (k + 2) / 45.0), 1) << k;
        EXPECT_EQ(alphas.back(), 127);
    });
}

// The focused board's key: back wins over accept; direction links of 0 are never followed; an
// unfocused board reads nothing; a board freed by kanbanReqDel keeps the focus on its box.
TEST_F(KanbanTest, KeysOfTheFocusedBoard) {
    if constexpr (kLater)
        GTEST_SKIP() << "the later edition's boards read accept first; its rows are not built";
    run([] {
        kanbanInit(0);
        KanbanReqBox* buttons = kanbanReqAdd(LA_BOOT_CONFIRM_MEMORY_CARD, 2);
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(activeItemSelectKanban, buttons);
        TexLayout& tl = *buttons->tl;
        EXPECT_EQ(tl.current_item, 6);
        struct Case {
            uint32_t press;
            int key, item;
        };
        const int savedDown = texProperty[6].a1;
        texProperty[6].a1 = 0; // a link to item 0: never taken
        for (const Case c : {Case{boardAccept | boardBack, 2, 6}, Case{boardAccept, 1, 6},
                             Case{boardBack, 2, 6}, Case{0, 0, 6}, Case{boardDown, 0, 6},
                             Case{boardLeft, 0, 5}, Case{boardDown | boardAccept, 1, 6}}) {
            boardFrame(c.press);
            EXPECT_EQ(buttons->keyRet, c.key) << std::hex << c.press;
            EXPECT_EQ(tl.current_item, c.item) << std::hex << c.press;
        }
        texProperty[6].a1 = savedDown;
        // A board without a first item takes no focus; the unfocused one reads nothing.
        KanbanReqBox* message = kanbanReqAdd(LA_BOOT_NO_MEMORY_CARD, 1);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(activeItemSelectKanban, buttons);
        boardFrame(boardAccept);
        EXPECT_EQ(message->keyRet, 0);
        EXPECT_EQ(buttons->keyRet, 1);
        // Freed at once: the focus still names the box, and a board placed there takes the keys.
        kanbanReqDel(buttons);
        EXPECT_EQ(buttons->tl, nullptr);
        EXPECT_EQ(activeItemSelectKanban, buttons);
        KanbanReqBox* again = kanbanReqAdd(kBoardA, 3);
        EXPECT_EQ(again, buttons);
        boardFrame(boardBack);
        EXPECT_EQ(again->keyRet, 2);
        // Fading out clears the focus.
        kanbanReqDelFade(again);
        EXPECT_EQ(activeItemSelectKanban, nullptr);
        kanbanReqAllDel();
    });
}

// Fade-out 0 is gone the frame after the request; 0.5 s takes 15 frames at 30 a second.
TEST_F(KanbanTest, FadeOutsAndTheThirtyFirstRequest) {
    run([] {
        kanbanInit(0);
        struct Case {
            float fadeout;
            int frames; // frames with the board still listed after the request
        };
        // 0: gone the frame after the request; 0.5 s: 127 / 15 a frame.
        for (const Case c : {Case{0.0f, 1}, Case{0.5f, boardFadeOutFrames(0.5f) - 1}}) {
            texLayout[kBoardA].fadein_time = 0.0f;
            texLayout[kBoardA].fadeout_time = c.fadeout;
            KanbanReqBox* b = kanbanReqAdd(kBoardA, 1);
            ASSERT_NE(b, nullptr);
            boardFrame();
            EXPECT_EQ(int(b->rgba.a), 127);
            kanbanReqDelFade(b);
            int listed = 0;
            for (int i = 0; i < 40 && b->tl; i++) {
                boardFrame();
                if (b->tl) listed++;
            }
            EXPECT_EQ(listed, c.frames) << c.fadeout;
            EXPECT_EQ(kanbanDispHead, nullptr);
        }
        texLayout[kBoardA].fadeout_time = 0.5f;
        texLayout[kBoardA].fadein_time = 0.2f;
        for (int i = 0; i < kKanbanReqBoxes; i++) ASSERT_NE(kanbanReqAdd(kBoardA + i % 4, i), nullptr) << i;
        stdoutCaptureBegin();
        KanbanReqBox* over = kanbanReqAdd(kBoardB, 99);
        const std::string out = stdoutCaptureEnd();
        EXPECT_EQ(over, nullptr);
        EXPECT_NE(out.find("かんばんクエストボックスオーバー\n"), std::string::npos) << out;
        EXPECT_EQ(boardOrder().size(), size_t(kKanbanReqBoxes));
        kanbanInit(0);
        EXPECT_TRUE(boardOrder().empty());
        EXPECT_EQ(kanbanCommonRead, 1);
    });
}

// The boot sequence at 30 frames a second: the logo held 91 frames from phase 3 when the stage
// is loaded, longer while it loads; the end flag the frame after the board is freed.
TEST_F(KanbanTest, BootHoldsTheLogoAndEndsAfterItsFadeOut) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's boot sequence is not built";
    struct Case {
        int loadingUntil; // frame from which GAME_LOADING is 0
        int fadeOutFrom;  // the frame the fade-out is asked for (phase 6)
    };
    for (const Case c : {Case{0, 3 + 90 + 1}, Case{300, 301}}) {
        SCOPED_TRACE(c.loadingUntil);
        run([c] {
            kanbanInit(0);
            kanbanBootInit();
            EXPECT_EQ(systemStatus.DISPLAY_BRIGHTNESS, 0);
            int phase3 = -1, phase6 = -1, freed = -1, ended = -1;
            for (int f = 0; f < 600 && ended < 0; f++) {
                systemStatus.GAME_LOADING = f < c.loadingUntil ? 1 : 0;
                if (f == 2) kanbanBootStart();
                kanbanBootMain();
                if (Mainphase == 4 && phase3 < 0) phase3 = f;
                if (Mainphase == 7 && phase6 < 0) phase6 = f;
                if (kanbanBootEnd && ended < 0) ended = f;
                const bool shown = kanbanDispHead != nullptr;
                boardFrame();
                if (shown && !kanbanDispHead) freed = f;
            }
            EXPECT_EQ(phase3, 3);
            EXPECT_EQ(phase6, c.fadeOutFrom);
            EXPECT_EQ(Mainphase, 8);
            // 1.5 s fade-out at 127 / 45 a frame, freed once it passes 0.
            EXPECT_EQ(freed, c.fadeOutFrom + boardFadeOutFrames(1.5f) - 1);
            EXPECT_EQ(ended, freed + 1);
        });
    }
}

} // namespace
