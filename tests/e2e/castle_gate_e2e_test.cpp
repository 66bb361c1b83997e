// The castle gate's first visit from the program (first edition): with the queen's scene seen,
// the eight torch stands put on their spots set their flags; the eighth starts the torches'
// scene, which sets its flag, queues the torches' voice, lights the hall's ten torches and gives
// the play screen back.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/st04a.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<int> castleGateFramesOf(const std::vector<TraceLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

TEST(CastleGateE2e, TheEightStandsOnTheirSpotsLightTheHall) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the castle gate";
    const std::string base = std::string(QR_TEST_TMP) + "/castle_gate_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    {
        // Each stand on its dummy (placements (+-275, 50, z) stored negated).
        std::ofstream route(routeFile);
        route << "stage " << kSt04aStage1st << "\nframes 5\n";
        for (int i = 0; i < kSt04aStands; i++)
            route << "place " << kSt04aStandRow + i << " " << (i % 2 ? 275 : -275) << " -50 "
                  << -(570 + 800 * (i / 2)) << "\n";
        route << "flag " << GFLAG_ST04A_TORCH_ALL << "\nscreen " << LA_GAME_PLAY << "\n";
    }
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "260", "--start-stage", std::to_string(kSt04aStage1st),
                            "--game-flags", std::to_string(GFLAG_ST04A_GATE), "--route", routeFile,
                            "--script-trace", trace});
    const std::vector<TraceLine> lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    std::string all;
    for (const TraceLine& l : lines) all += std::to_string(l.frame) + " " + l.text + "\n";
    all += r.out.substr(0, 2000);
    ASSERT_EQ(r.status, 0) << all;
    int last = -1;
    for (int i = 0; i < kSt04aStands; i++) {
        const std::vector<int> f =
            castleGateFramesOf(lines, "flag " + std::to_string(GFLAG_ST04A_TORCH1 + i) + " 1");
        ASSERT_EQ(f.size(), 1u) << i << "\n" << all;
        last = std::max(last, f[0]);
    }
    const std::vector<int> allFlag = castleGateFramesOf(
                               lines, "flag " + std::to_string(GFLAG_ST04A_TORCH_ALL) + " 1"),
                           demo = castleGateFramesOf(lines, "screen " + std::to_string(LA_GAME_DEMO)),
                           voice =
                               castleGateFramesOf(lines, "voice " + std::to_string(kSt04aTrackTorch) + " 0"),
                           play = castleGateFramesOf(lines, "screen " + std::to_string(LA_GAME_PLAY));
    for (const std::vector<int>* once : {&allFlag, &demo, &voice}) ASSERT_EQ(once->size(), 1u) << all;
    ASSERT_FALSE(play.empty()) << all;
    // The scene in the frame after the eighth stand's flag: the cut-scene screen, its flag and
    // the voice in that frame.
    EXPECT_EQ(demo[0], last + 1) << all;
    EXPECT_EQ(allFlag[0], demo[0]) << all;
    EXPECT_EQ(voice[0], demo[0]) << all;
    // Every torch lit once, all in one frame after the voice, then the play screen.
    std::vector<int> lit;
    for (int i = 0; i < kSt04aTorches; i++) {
        const std::vector<int> f =
            castleGateFramesOf(lines, "torch " + std::to_string(kSt04aTorchRow + i) + " 1");
        ASSERT_EQ(f.size(), 1u) << i << "\n" << all;
        lit.push_back(f[0]);
        EXPECT_EQ(f[0], lit[0]) << all;
    }
    EXPECT_GT(lit[0], voice[0]) << all;
    EXPECT_GT(play.back(), lit[0]) << all;
}

} // namespace
