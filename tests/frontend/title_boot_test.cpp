// The title menus' card watch in the running program, one boot on the title stage: for each card
// set-up one title screen is asked for from play; after its check the screen either keeps its
// menu (drawn) or leaves for the other title screen.
#include "tests/stage/stage_fixture.hpp"

#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "support/card_dir.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using stagetest::bootGame;

fs::path titleRoot;

// A formatted card of this console in port 0, with its save directory when `saves`.
void titleCard(bool saves) {
    testCardWrite(titleRoot / "port0", 2, 1, 8000);
    if (saves) testCardSaves(titleRoot / "port0", 10, 7);
}

struct TitleCase {
    const char* name;
    std::function<void()> setUp;
    int asked, screen, menuItem; // the screen asked for, the one it ends on, its menu item drawn
};

TEST(TitleBoot, EachCardSetUpKeepsOrLeavesItsTitle) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's title screens are not built";
    titleRoot = fs::path(QR_TEST_TMP) / ("title_boot_" + std::to_string(getpid()));
    fs::remove_all(titleRoot);
    fs::create_directories(titleRoot);
    const int both = LA_TITLE_CONTINUE_OR_NEW, only = LA_TITLE_NEW_GAME_ONLY;
    const std::vector<TitleCase> cases = {
        {"no card: to new game only", [] {}, both, only, 16},
        {"saves: continue kept", [] { titleCard(true); }, both, both, 14},
        {"saves: new game only leaves", [] { titleCard(true); }, only, both, 14},
        {"no saves: new game only kept", [] { titleCard(false); }, only, only, 16},
    };
    stagetest::cardDir = titleRoot.string();
    size_t at = 0;
    int phase = 0, since = 0;
    std::vector<int> screens, menus;
    const std::string log = bootGame(1600, [&](int f) {
        if (at >= cases.size() || f < 250) return;
        switch (phase) {
            case 0:
                if (current_layout_id != LA_GAME_PLAY || lt_fade_status() != FADE_IN_COMPLETE) return;
                fs::remove_all(titleRoot / "port0");
                cases[at].setUp();
                lt_switch_layout(cases[at].asked);
                phase = 1, since = f;
                return;
            case 1: {
                // The check takes a few frames; the screen has settled well within 150.
                if (f - since < 150 || lt_fade_status() != FADE_IN_COMPLETE) return;
                screens.push_back(current_layout_id);
                const int16_t* items = nullptr;
                const int n = layoutDrawnItems(&items);
                menus.push_back(std::find(items, items + n, int16_t(cases[at].menuItem)) != items + n ? 1
                                                                                                      : 0);
                lt_switch_layout(LA_GAME_PLAY);
                phase = 2;
                return;
            }
            case 2:
                if (current_layout_id != LA_GAME_PLAY) return;
                at++;
                phase = 0;
                return;
            default: return;
        }
    });
    stagetest::cardDir.clear();
    fs::remove_all(titleRoot);
    ASSERT_EQ(screens.size(), cases.size()) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(screens[i], cases[i].screen);
        EXPECT_EQ(menus[i], 1);
    }
}

} // namespace
