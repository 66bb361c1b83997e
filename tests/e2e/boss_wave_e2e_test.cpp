// The boss-wave test room: the controller counts its capsules and the room's two generators;
// Cross starts the wave, each generator's process calls creatures near the boy, each call
// heralded by a stream of light from a dark capsule; after the route's `kill` every creature that
// died sends its light to a dark capsule, which is on its way and then lit. Two runs are the same.
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBossWaveFrames = 600;
constexpr int kGeneA = LAYOUT_BOSS_ROOM + 3, kGeneB = LAYOUT_BOSS_ROOM + 6;

struct WaveRun {
    ProgramRun program;
    std::string script;
};

WaveRun runWave(const std::string& tag) {
    const std::string base = std::string(QR_TEST_TMP) + "/boss_wave_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string route = base + ".route", trace = base + ".trace";
    std::ofstream(route) << "stage " << STAGE_BREL_BOSS << "\nframes 30\npress 0x40\nframes 420\nkill\n";
    WaveRun r;
    r.program =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kBossWaveFrames), "--start-stage",
                            std::to_string(STAGE_BREL_BOSS), "--route", route, "--script-trace", trace});
    r.script = fileBytes(trace);
    std::filesystem::remove(route);
    std::filesystem::remove(trace);
    return r;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(BossWaveE2E, GeneratorsCallHeraldedAndTheDeadLightCapsules) {
    const WaveRun a = runWave("a");
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(count(a.program.out, "N_CAPSULE 53\n"), 1) << a.program.out;
    EXPECT_EQ(count(a.program.out, "n generator 2\n"), 1) << a.program.out;

    std::map<int, int> calls;                // generator row: calls
    std::map<int, std::vector<int>> capsule; // capsule: its states in order
    int killed = -1;
    for (const TraceLine& l : traceLines(a.script)) {
        std::istringstream in(l.text);
        std::string word;
        in >> word;
        if (word == "enemies") {
            in >> word;
            if (word == "kill") killed = l.frame;
        } else if (word == "gen") {
            int row = 0, herald = -2;
            std::string what;
            in >> row >> what >> herald;
            if (what != "call") continue;
            EXPECT_TRUE(row == kGeneA || row == kGeneB) << l.text;
            // Heralded from a capsule that was dark then.
            EXPECT_GE(herald, 0) << l.text;
            EXPECT_EQ(capsule.count(herald), 0u) << l.text;
            calls[row]++;
        } else if (word == "capsule") {
            int i = -1, state = -1;
            in >> i >> state;
            EXPECT_GT(l.frame, killed) << "a capsule changed before the kill: " << l.text;
            capsule[i].push_back(state);
        }
    }
    ASSERT_GE(killed, 0) << a.script;
    EXPECT_GE(calls[kGeneA], 1) << a.script;
    EXPECT_GE(calls[kGeneB], 1) << a.script;
    // Each creature called out died at the kill and lit one capsule: on its way, then lit; those
    // still in their holes send no light.
    const int out = count(a.program.out, "call enemy!");
    EXPECT_GE(out, 2) << a.program.out;
    EXPECT_EQ(int(capsule.size()), out) << a.script;
    for (const auto& [i, states] : capsule) EXPECT_EQ(states, (std::vector<int>{1, 2})) << "capsule " << i;

    const WaveRun b = runWave("b");
    EXPECT_EQ(a.script, b.script);
}

} // namespace
