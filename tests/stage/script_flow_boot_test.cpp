// The stage flow on the booted program: the exit requests' refusals and latch in the actor test
// room, and the scripts' fades (the frames each speed takes to full colour, the check while
// requested, running and held, and the fade back in).
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/isys/stage_table.hpp"
#include "src/render/rzb_post.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "stage/stage_fixture.hpp"

#include <string>

#include <vector>

namespace {

TEST(ScriptFlow, ExitRequestsAndTheirRefusals) {
    // The room's exit slots: 2 holds a row, 3 is empty.
    ASSERT_NE(stageData[STAGE_COLLIS_TEST].exit[1], 0);
    ASSERT_EQ(stageData[STAGE_COLLIS_TEST].exit[2], 0);
    struct Case {
        const char* what;
        int gameOver, exit, want;
    };
    // Each refusal leaves the latch clear; of the last two in one frame the first wins.
    const Case cases[] = {{"game over", 1, 2, 0}, {"empty slot", 0, 3, 0}, {"exit 16", 0, 16, 0},
                          {"exit 0", 0, 0, 0},    {"first", 0, 2, 1},      {"second", 0, 2, 0}};
    std::vector<std::string> wrong;
    int stage = -1;
    stagetest::startStage = STAGE_COLLIS_TEST;
    stagetest::bootGame(40, [&](int f) {
        if (f != 30) return;
        stage = stage_no;
        for (const Case& c : cases) {
            gameover_flag = c.gameOver;
            const int got = RequestStageChange(c.exit, nullptr, nullptr, 255.0f, 16.0f);
            gameover_flag = 0;
            if (got != c.want || stage_change_f != (c.want || std::string(c.what) == "second"))
                wrong.push_back(c.what);
        }
    });
    stagetest::startStage = -1;
    EXPECT_EQ(stage, STAGE_COLLIS_TEST);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

TEST(ScriptFade, FramesToFullColourAtTheScriptsSpeeds) {
    struct Case {
        float speed;
        int frames;
    };
    const std::vector<Case> cases = {{255.0f, 2}, {16.0f, 16}, {8.0f, 32},
                                     {6.0f, 43},  {4.0f, 64},  {3.0f, 86}};
    std::vector<int> got, held, cleared;
    size_t at = 0;
    int start = -1, inStart = -1;
    // Each case: wait for no fade, fade out, count to the held colour, hold a frame, fade back in.
    // On a stage whose scripts run no fades of their own (the title's script fades itself in).
    stagetest::startStage = STAGE_COLLIS_TEST;
    stagetest::bootGame(60 + 6 * 110, [&](int f) {
        if (f < 60 || at >= cases.size()) return;
        if (start < 0 && inStart < 0 && fadeStatus == FADE_OFF) {
            scpFadeOut(0, 0, 0, cases[at].speed);
            EXPECT_EQ(scpFadeChk(), 1);
            start = f;
        } else if (start >= 0 && !scpFadeChk()) {
            got.push_back(f - start);
            held.push_back(fadeStatus);
            start = -1;
            scpFadeIn(255.0f);
            inStart = f;
        } else if (inStart >= 0 && !scpFadeChk()) {
            cleared.push_back(fadeStatus == FADE_OFF && fadeColor.a == 0 ? f - inStart : -1);
            inStart = -1;
            at++;
        }
    });
    stagetest::startStage = -1;
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        EXPECT_EQ(got[i], cases[i].frames) << cases[i].speed;
        EXPECT_EQ(held[i], FADE_HOLD) << cases[i].speed;
    }
    // The fade in from 144 at 255 clears in its second frame.
    EXPECT_EQ(cleared, std::vector<int>(cases.size(), 2));
}

} // namespace
