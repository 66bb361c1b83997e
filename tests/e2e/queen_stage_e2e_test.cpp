// The queen's stage from the program (first edition): restarted from its check point after the
// talk, the check point makes the fight-start scene ready, the scene saves with the walk-in flag
// held, and Start in it skips to the fight: the fight flag, the play screen, then the fight music.
// In the fight a strike with her sword near her plays the death: its flags, its voice and its
// chain from 688 to 697 and on to 699. On a first visit the boy's arrival, the appearance and the
// talk follow his steps onto their floors, and a skipped talk still ends at the check point.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/st25a.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The run's trace lines (the route and trace files removed).
std::vector<TraceLine> st25aStageRun(const std::string& route, const std::string& flags, int frames,
                                     std::string* all) {
    const std::string base = std::string(QR_TEST_TMP) + "/queen_stage_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::ofstream(routeFile) << route;
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     std::to_string(frames),
                                     "--start-stage",
                                     std::to_string(kSt25aStage),
                                     "--route",
                                     routeFile,
                                     "--script-trace",
                                     trace};
    if (!flags.empty()) args.insert(args.end(), {"--game-flags", flags});
    const ProgramRun r = runProgram(QR_EXE, args);
    const std::vector<TraceLine> lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    for (const TraceLine& l : lines) *all += std::to_string(l.frame) + " " + l.text + "\n";
    *all += r.out.substr(0, 3000);
    EXPECT_EQ(r.status, 0) << *all;
    return lines;
}

TEST(QueenStageE2e, StartInTheFightStartSkipsToTheFightAndItsMusic) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    std::ostringstream route;
    route << "stage " << kSt25aStage << "\nscreen " << LA_GAME_DEMO << "\nframes 20\npress 0x800\nflag "
          << GFLAG_ST25A_QUEEN_STAND << "\nscreen " << LA_GAME_PLAY << "\n";
    const std::string flags =
        std::to_string(GFLAG_ST25A_QUEEN_BEFORE) + "," + std::to_string(GFLAG_ST25A_QUEEN_APPEAR) + "," +
        std::to_string(GFLAG_ST25A_QUEEN_TALK) + "," + std::to_string(GFLAG_ST25A_CHECKPOINT);
    std::string all;
    const std::vector<TraceLine> lines = st25aStageRun(route.str(), flags, 300, &all);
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

TEST(QueenStageE2e, TheSwordsStrikeInTheFightPlaysTheDeathChain) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    std::ostringstream route;
    route << "stage " << kSt25aStage << "\nscreen " << LA_GAME_DEMO << "\nframes 20\npress 0x800\nscreen "
          << LA_GAME_PLAY << "\nframes 10\ngive " << kSt25aSwordRow
          << "\nplace boy 1634 650 0\nmotion boy 51\n";
    std::string all;
    const std::string flags =
        std::to_string(GFLAG_ST25A_QUEEN_BEFORE) + "," + std::to_string(GFLAG_ST25A_QUEEN_APPEAR) + "," +
        std::to_string(GFLAG_ST25A_QUEEN_TALK) + "," + std::to_string(GFLAG_ST25A_QUEEN_STAND) + "," +
        std::to_string(GFLAG_ST25A_CHECKPOINT);
    const std::vector<TraceLine> lines = st25aStageRun(route.str(), flags, 800, &all);
    std::vector<std::string> texts;
    for (const TraceLine& l : lines) texts.push_back(l.text);
    const auto at = [&texts](const std::string& s) {
        return std::find(texts.begin(), texts.end(), s) - texts.begin();
    };
    const long n = long(texts.size());
    for (const std::string& w :
         {"flag " + std::to_string(GFLAG_END_DEMO) + " 1", "flag " + std::to_string(GFLAG_OP_DEMO04) + " 1",
          "voice " + std::to_string(kSt25aTrackDead) + " 0", std::string("anim 688 1 0"),
          std::string("anim 697 1 0"), std::string("anim 699 1 0"),
          std::string("end 1908 actSt25aQueenDeadChk")})
        EXPECT_LT(at(w), n) << w << "\n" << all;
    EXPECT_EQ(at("anim 698 1 0"), n) << all;
    EXPECT_LT(at("flag " + std::to_string(GFLAG_END_DEMO) + " 1"), at("anim 688 1 0")) << all;
    EXPECT_LT(at("anim 697 1 0"), at("anim 699 1 0")) << all;
    EXPECT_LT(at("anim 699 1 0"), at("end 1908 actSt25aQueenDeadChk")) << all;
}

TEST(QueenStageE2e, TheFirstVisitsFloorsPlayTheArrivalTheAppearanceAndTheSkippableTalk) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the queen's stage";
    std::ostringstream route;
    route << "stage " << kSt25aStage << "\nframes 5\nplace boy -2500 650 0\nflag " << GFLAG_ST25A_QUEEN_BEFORE
          << "\nplace boy -1500 650 0\nflag " << GFLAG_ST25A_QUEEN_APPEAR << "\nscreen " << LA_GAME_DEMO
          << "\nscreen " << LA_GAME_PLAY << "\nplace boy -500 650 0\nflag " << GFLAG_ST25A_QUEEN_TALK
          << "\nframes 20\npress 0x800\nflag " << GFLAG_ST25A_CHECKPOINT << "\nframes 10\n";
    std::string all;
    const std::vector<TraceLine> lines = st25aStageRun(route.str(), "", 2000, &all);
    // In this order, each once.
    const std::vector<std::string> want = {"flag " + std::to_string(GFLAG_ST25A_QUEEN_BEFORE) + " 1",
                                           "voice " + std::to_string(kSt25aTrackMate) + " 0",
                                           "flag " + std::to_string(GFLAG_ST25A_QUEEN_APPEAR) + " 1",
                                           "anim " + std::to_string(kAnimConte11) + " 1 0",
                                           "anim " + std::to_string(kAnimConte11b) + " 1 0",
                                           "flag " + std::to_string(GFLAG_ST25A_QUEEN_TALK) + " 1",
                                           "voice " + std::to_string(kSt25aTrackConte12) + " 0",
                                           "skip " + std::to_string(kSt25aQueenTalkRow),
                                           "anim " + std::to_string(kAnimConte12Last) + " 1 -1",
                                           "flag " + std::to_string(GFLAG_ST25A_CHECKPOINT) + " 1",
                                           "voice " + std::to_string(kSt25aTrackConte12b) + " 0"};
    size_t at = 0;
    for (const std::string& w : want) {
        int count = 0;
        for (const TraceLine& l : lines) count += l.text == w;
        EXPECT_EQ(count, 1) << w << "\n" << all;
        while (at < lines.size() && lines[at].text != w) at++;
        ASSERT_LT(at, lines.size()) << w << "\n" << all;
    }
    // No strike yet: the fight start waits.
    for (const TraceLine& l : lines)
        EXPECT_NE(l.text, "flag " + std::to_string(GFLAG_ST25A_BOY_ATTACK) + " 1");
}

} // namespace
