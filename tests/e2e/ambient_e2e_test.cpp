// The ambient sources and the test entries from the program (first edition; --start-stage,
// --route, --game-flags, --script-trace, --wav): the test stage TEMP's torch rows as its torches
// are lit, its gate row as the manual camera moves, the spider test's R3, and the beach's wave
// cycle.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/stage/st99a.hpp"
#include "src/stage/stage_sound.hpp"
#include "support/run_program.hpp"
#include "support/wav_measure.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ambientNum(int n) {
    return std::to_string(n);
}

// The TEMP stage's rows: the torches on 404 and 406, the sea, the gate.
StageSeEnvRange tempRange() {
    for (const StageSeEnvRange& r : stageSeEnvRanges)
        if (r.stage == STAGE_TEMP) return r;
    return {};
}

// The trace's amb lines of a row: frame and the words after the row.
std::vector<std::pair<int, std::vector<std::string>>> ambOf(const std::string& trace, int row) {
    std::vector<std::pair<int, std::vector<std::string>>> v;
    const std::string key = "amb " + ambientNum(row) + " ";
    for (const TraceLine& l : traceLines(trace)) {
        if (l.text.rfind(key, 0) != 0) continue;
        std::istringstream in(l.text.substr(key.size()));
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        v.push_back({l.frame, words});
    }
    return v;
}

int ambientFirst(const std::string& trace, const std::string& text) {
    for (const TraceLine& l : traceLines(trace))
        if (l.text == text) return l.frame;
    return -1;
}

struct AmbRun {
    ScriptRun run;
    std::vector<int16_t> wav;
};

AmbRun ambRun(const std::string& tag, bool torches) {
    const int torch0 = kTempFirstRow + 2, torch1 = kTempFirstRow + 3;
    std::string route = "stage " + ambientNum(STAGE_TEMP) + "\nframes 20\n";
    if (torches) route += "torch " + ambientNum(torch0) + "\ntorch " + ambientNum(torch1) + "\n";
    route +=
        "frames 20\ncamera 0 -300 -1400\nframes 10\ncamera 0 -300 800\nframes 10\npress 0x400\nframes 20\n";
    const std::string wav = std::string(QR_TEST_TMP) + "/" + tag + ambientNum(getpid()) + ".wav";
    AmbRun r;
    r.run = runScript(tag, STAGE_TEMP, 160, route,
                      {"--game-flags", ambientNum(GFLAG_ST04A_GATEOPEN), "--wav", wav});
    r.wav = wavSamples(fileBytes(wav));
    std::filesystem::remove(wav);
    return r;
}

TEST(AmbientE2E, TempTorchRowsFollowTheTorchesTheGateRowTheCameraAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's test stage waits for its layout";
    const AmbRun a = ambRun("amb62_a", true), b = ambRun("amb62_b", true), dark = ambRun("amb62_dark", false);
    for (const AmbRun* r : {&a, &b, &dark}) ASSERT_EQ(r->run.program.status, 0) << r->run.program.out;
    EXPECT_EQ(a.run.trace, b.run.trace) << "two runs alike";
    const StageSeEnvRange rows = tempRange();
    ASSERT_EQ(rows.last - rows.first, 3);
    const int lit = ambientFirst(a.run.trace, "torch " + ambientNum(kTempFirstRow + 3) + " 1");
    ASSERT_GE(lit, 0) << a.run.trace;
    // Both torch rows silent until the torches burn, then at the first and the second torch.
    for (int k = 0; k < 2; k++) {
        const auto amb = ambOf(a.run.trace, rows.first + k);
        ASSERT_EQ(amb.size(), 2u) << a.run.trace;
        EXPECT_LT(amb[0].first, lit);
        EXPECT_EQ(amb[0].second[0], "0");
        EXPECT_GE(amb[1].first, lit);
        ASSERT_EQ(amb[1].second.size(), 5u);
        EXPECT_EQ(amb[1].second[0], "1");
        // The layout stores positions negated: the rows' x of 150 and -150 are at -150 and 150.
        EXPECT_EQ(amb[1].second[2], k == 0 ? "-150" : "150");
    }
    for (int k = 0; k < 2; k++) EXPECT_EQ(ambOf(dark.run.trace, rows.first + k).size(), 1u) << dark.run.trace;
    // The gate: silent with the camera at z -1,400, at the wind factor (no wind here: 1) at 800.
    const auto gate = ambOf(a.run.trace, rows.last);
    ASSERT_GE(gate.size(), 2u) << a.run.trace;
    EXPECT_EQ(gate[gate.size() - 2].second[0], "0");
    EXPECT_EQ(gate.back().second, (std::vector<std::string>{"-1", "1.00"}));
    // R3 pressed once: two spiders once.
    int born = 0;
    for (const TraceLine& l : traceLines(a.run.trace)) born += l.text == "born 2";
    EXPECT_EQ(born, 1);
    // The burning torches are heard: the last second is louder than without them.
    const size_t end = a.wav.size() / 2, from = end - 48000;
    ASSERT_GT(end, 48000u);
    EXPECT_GT(wavLevelDb(a.wav, from, end, 0), -40.0);
    EXPECT_GT(wavLevelDb(a.wav, from, end, 0), wavLevelDb(dark.wav, from, dark.wav.size() / 2, 0) + 3.0);
}

TEST(AmbientE2E, BeachWaveCycleRestartsAfter356Frames) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's beach waits for its layout";
    const ScriptRun r = runScript("beach_wave", STAGE_ST27A, 420, "");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    std::vector<int> plays[4];
    for (const TraceLine& l : traceLines(r.trace))
        for (int i = 0; i < 4; i++)
            if (l.text == "anim " + ambientNum(ANIM_ST27A_WAVE_FIRST + i) + " 1 0")
                plays[i].push_back(l.frame);
    ASSERT_EQ(plays[0].size(), 2u) << r.trace;
    const int start = plays[0][0];
    for (int i = 1; i < 4; i++) EXPECT_EQ(plays[i], std::vector<int>{start + 89 * i}) << i;
    EXPECT_EQ(plays[0][1], start + 356);
}

} // namespace
