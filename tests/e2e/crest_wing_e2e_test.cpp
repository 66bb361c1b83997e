// The crest wings from the program (first edition). The left road: in CREST_L1 with the first
// ball turned and the portcullis down, the boy lights the first crest's two torches; the crest's
// scene sends the pair to CREST_L3, where the sunbeam plays and sends them on to the cut-scene
// stage; the left inner gate opens there and leads back to CREST_L1, whose portcullis is raised.
// The right road: in CREST_R1 with the three crests and the solar disc done and the second crest
// lit last in CREST_R2, the automatic change leads to CREST_R3, the sunbeam on to the cut-scene
// stage, whose right inner gate leads by the *last* flag back into CREST_R2.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct CrestRun {
    ProgramRun program;
    std::vector<TraceLine> lines;
};

CrestRun crestWingRun(int stage, const std::string& tag, const std::string& flags, const std::string& route,
                      int frames) {
    const std::string base = std::string(QR_TEST_TMP) + "/crest_wing_e2e_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::ofstream(routeFile) << "stage " << stage << "\nframes 5\n" << route;
    CrestRun r;
    r.program = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(frames), "--start-stage",
                                    std::to_string(stage), "--game-flags", flags, "--route", routeFile,
                                    "--script-trace", trace});
    r.lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    return r;
}

std::string crestWingText(const CrestRun& r) {
    std::string s;
    for (const TraceLine& l : r.lines) s += std::to_string(l.frame) + " " + l.text + "\n";
    return s + r.program.out.substr(0, 2000);
}

// The first line of `want` not found in order in the trace (empty: all found).
std::string crestWingMissing(const std::vector<TraceLine>& v, const std::vector<std::string>& want) {
    size_t k = 0;
    for (const TraceLine& l : v)
        if (k < want.size() && l.text == want[k]) k++;
    return k < want.size() ? want[k] : std::string();
}

TEST(CrestWingE2e, TheFirstLeftCrestLeadsThroughTheSunbeamAndTheInnerGateBackToTheWing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    const std::string flags =
        std::to_string(GFLAG_ST04L_C1BALL) + "," + std::to_string(GFLAG_ST04C_DOOR_DOWN);
    const CrestRun r = crestWingRun(19, "left", flags, "torch 976\ntorch 977\nframes 400\n", 420);
    const std::string all = crestWingText(r);
    ASSERT_EQ(r.program.status, 0) << all;
    // The stage lines are written at the end of a stage's first frame, after its scripts' lines.
    const std::vector<std::string> road = {"anim 199 0 -1", "torch 976 1",  "torch 977 1",  "screen 51",
                                           "voice 29 0",    "flag 148 1",   "flag 195 1",   "anim 160 1 0",
                                           "exit 3 21 1",   "flag 195 0",   "anim 232 1 0", "exit 7 51 1",
                                           "flag 117 1",    "anim 233 1 0", "exit 4 19 1",  "anim 199 0 0"};
    EXPECT_EQ(crestWingMissing(r.lines, road), "") << all;
    EXPECT_EQ(crestWingMissing(
                  r.lines, {"exit 3 21 1", "stage 21", "exit 7 51 1", "stage 51", "exit 4 19 1", "stage 19"}),
              "")
        << all;
}

TEST(CrestWingE2e, TheRightCrestsAndTheSolarDiscLeadThroughTheSunbeamToTheGateOfTheLastCrest) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    std::string flags;
    for (int f : {GFLAG_ST04R_CREST01, GFLAG_ST04R_CREST02, GFLAG_ST04R_CREST03, GFLAG_ST05E_SOLAR,
                  GFLAG_ST04R_CREST02_LAST})
        flags += (flags.empty() ? "" : ",") + std::to_string(f);
    const CrestRun r = crestWingRun(28, "right", flags, "frames 300\n", 320);
    const std::string all = crestWingText(r);
    ASSERT_EQ(r.program.status, 0) << all;
    EXPECT_EQ(crestWingMissing(r.lines, {"exit 8 30 1", "voice 30 0", "open 30 1", "flag 200 1", "screen 51",
                                         "anim 280 1 0", "anim 234 1 0", "exit 15 52 1", "flag 118 1",
                                         "anim 235 1 0", "exit 6 29 1"}),
              "")
        << all;
    EXPECT_EQ(crestWingMissing(r.lines, {"exit 8 30 1", "stage 30", "exit 15 52 1", "stage 52", "exit 6 29 1",
                                         "stage 29"}),
              "")
        << all;
}

} // namespace
