// The queen's stage from the program (first edition): restarted from its check point after the
// talk, the check point makes the fight-start scene ready, the scene saves with the walk-in flag
// held, and Start in it skips to the fight: the fight flag, the play screen, then the fight music.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/st25a.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(QueenStageE2e, StartInTheFightStartSkipsToTheFightAndItsMusic) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    const std::string base = std::string(QR_TEST_TMP) + "/queen_stage_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::ofstream(routeFile) << "stage " << kSt25aStage << "\nscreen " << LA_GAME_DEMO
                             << "\nframes 20\npress 0x800\nflag " << GFLAG_ST25A_QUEEN_STAND << "\nscreen "
                             << LA_GAME_PLAY << "\n";
    const std::string flags =
        std::to_string(GFLAG_ST25A_QUEEN_BEFORE) + "," + std::to_string(GFLAG_ST25A_QUEEN_APPEAR) + "," +
        std::to_string(GFLAG_ST25A_QUEEN_TALK) + "," + std::to_string(GFLAG_ST25A_CHECKPOINT);
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "300", "--start-stage", std::to_string(kSt25aStage),
                            "--game-flags", flags, "--route", routeFile, "--script-trace", trace});
    const std::vector<TraceLine> lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    std::string all;
    for (const TraceLine& l : lines) all += std::to_string(l.frame) + " " + l.text + "\n";
    all += r.out.substr(0, 3000);
    ASSERT_EQ(r.status, 0) << all;
    // The lines in this order (others between them), each once.
    const std::vector<std::string> want = {"flag " + std::to_string(GFLAG_ST25A_BOY_ATTACK) + " 1",
                                           "flag " + std::to_string(GFLAG_STAGE_CHANGE_BOY_NOT_WALK) + " 1",
                                           "flag " + std::to_string(GFLAG_STAGE_CHANGE_BOY_NOT_WALK) + " 0",
                                           "screen " + std::to_string(LA_GAME_DEMO),
                                           "flag " + std::to_string(GFLAG_ST25A_QUEEN_STAND) + " 1",
                                           "screen " + std::to_string(LA_GAME_PLAY),
                                           "voice " + std::to_string(kSt25aTrackFight) + " 0"};
    size_t at = 0;
    int last = -1;
    for (const std::string& w : want) {
        int count = 0;
        for (const TraceLine& l : lines)
            if (l.text == w) count++;
        EXPECT_EQ(count, 1) << w << "\n" << all;
        while (at < lines.size() && lines[at].text != w) at++;
        ASSERT_LT(at, lines.size()) << w << " after frame " << last << "\n" << all;
        last = lines[at].frame;
    }
    // Skipped: the scene's last animation at its end, and no second start of the fight.
    bool skipped = false;
    for (const TraceLine& l : lines) skipped |= l.text.rfind("skip ", 0) == 0;
    EXPECT_TRUE(skipped) << all;
}

} // namespace
