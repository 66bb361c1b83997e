// The load check's outcomes in the running program, one boot on the first play stage: for each
// card set-up in the host card directory the check screen is asked for and the screen it leads
// to is noted, then play is resumed for the next set-up.
#include "tests/stage/stage_fixture.hpp"

#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_mc.hpp"
#include "support/card_dir.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using stagetest::bootGame;

// Shared by the helpers and the set-ups in the table, so the test must assign it before any of
// them runs.
fs::path checksRoot;

void checksCard(int port, int type, int formatted, int clusters) {
    testCardWrite(checksRoot / ("port" + std::to_string(port)), type, formatted, clusters);
}

// The save directory with its settings file and `files` game files.
void checksSaves(int port, int files) {
    testCardSaves(checksRoot / ("port" + std::to_string(port)), files, 3);
}

// setUp is stored and runs only when the boot reaches its case, so the card directory changes
// while the program is running.
struct ChecksCase {
    const char* name;
    std::function<void()> setUp;
    int screen, port; // port -1: either
    int usable = -1;  // port 0 usable (-1: not asked)
};

TEST(CardChecksBoot, EachCardSetUpLeadsToItsScreen) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    // The process id keeps test processes running at the same time out of each other's card
    // directories.
    checksRoot = fs::path(QR_TEST_TMP) / ("card_checks_" + std::to_string(getpid()));
    fs::remove_all(checksRoot);
    fs::create_directories(checksRoot);
    // Nine and eleven game files both lead to the no-data screen, while ten count as saves. The
    // usable column separates 300 clusters (0) from 8000 (1) where the screen is the same.
    const std::vector<ChecksCase> cases = {
        {"no card", [] {}, LA_LOAD_CONFIRM_NO_MEMORY_CARD, -1},
        {"another kind", [] { checksCard(0, 1, 1, 8000); }, LA_LOAD_CONFIRM_NO_MEMORY_CARD, -1},
        {"short of space, no directory", [] { checksCard(0, 2, 1, 300); }, LA_LOAD_CONFIRM_NO_DATA, -1, 0},
        {"9 game files",
         [] {
             checksCard(0, 2, 1, 8000);
             checksSaves(0, 9);
         },
         LA_LOAD_CONFIRM_NO_DATA, -1, 1},
        {"11 game files",
         [] {
             checksCard(0, 2, 1, 8000);
             checksSaves(0, 11);
         },
         LA_LOAD_CONFIRM_NO_DATA, -1},
        {"saves on both ports",
         [] {
             for (int p = 0; p < 2; p++) {
                 checksCard(p, 2, 1, 8000);
                 checksSaves(p, 10);
             }
         },
         LA_MC_LOAD_CURRENT_SLOT_SELECT, -1},
        {"saves on port 1 only",
         [] {
             checksCard(0, 2, 1, 8000);
             checksCard(1, 2, 1, 8000);
             checksSaves(1, 10);
         },
         LA_MC_LOAD_FILE_SELECT, 1},
    };
    stagetest::cardDir = checksRoot.string();
    stagetest::startStage = 3;
    size_t at = 0;
    int phase = 0;
    std::vector<int> screens, ports, usable;
    // The callback is a small state machine: phase 0 sets up a card and asks for the check, phase
    // 1 notes the resulting screen, and phase 2 returns to play for the next case.
    const std::string log = bootGame(1400, [&](int f) {
        if (at >= cases.size() || f < 60) return;
        switch (phase) {
            case 0:
                // The next case waits until play is back and fully faded in, so a switch never
                // overlaps the previous one.
                if (current_layout_id != LA_GAME_PLAY || lt_fade_status() != FADE_IN_COMPLETE) return;
                // Both ports are emptied first, or a card from the previous case would still be
                // found.
                fs::remove_all(checksRoot / "port0");
                fs::remove_all(checksRoot / "port1");
                cases[at].setUp();
                lt_switch_layout(LA_LOAD_GAME_MEMORY_CARD_CHECK);
                phase = 1;
                return;
            case 1: {
                const int now = lt_get_current_layout();
                // Play still counts as waiting here, since the switch asked for in phase 0 may not
                // have taken effect yet.
                if (now == LA_LOAD_GAME_MEMORY_CARD_CHECK || now == LA_GAME_PLAY) return;
                // The three lists grow together, so index i in each belongs to cases[i].
                screens.push_back(now);
                ports.push_back(current_mc_port);
                usable.push_back(laMcUsable(mc_stat[0]) ? 1 : 0);
                phase = 2;
                return;
            }
            case 2:
                if (lt_fade_status() != FADE_IN_COMPLETE) return;
                lt_switch_layout(LA_GAME_PLAY);
                at++;
                phase = 0;
                return;
            default: return;
        }
    });
    // The shared settings are restored before the assertions, since a failing ASSERT returns
    // early.
    stagetest::startStage = -1;
    stagetest::cardDir.clear();
    fs::remove_all(checksRoot);
    // A case that never reached a screen leaves the list short, and stopping here keeps the loop
    // below within bounds. The message shows the last 3000 characters of the log; a shorter log is
    // shown whole, as the subtraction would wrap around.
    ASSERT_EQ(screens.size(), cases.size()) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(screens[i], cases[i].screen);
        if (cases[i].port >= 0) {
            EXPECT_EQ(ports[i], cases[i].port);
        }
        if (cases[i].usable >= 0) {
            EXPECT_EQ(usable[i], cases[i].usable);
        }
    }
}

} // namespace
