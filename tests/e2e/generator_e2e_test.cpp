// The generator room: the shadow hole by the girl opens on its 11th frame (ON, the first-call
// wait, the appear then the loop), its first enemy is called out two seconds later ("call enemy!"
// on the console, the row taken out of the hole) and the second one at the next call; the hole
// stays open while its enemies are out. Two runs give the same traces.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int kFrames = 200;
constexpr int kGen = LAYOUT_GENERATOR_ROOM + 3, kFirst = LAYOUT_GENERATOR_ROOM + 4;

struct HoleRun {
    ProgramRun program;
    std::string enemies, actors;
};

HoleRun runHole(const std::string& base) {
    const std::string e = base + "_e.txt", a = base + "_a.txt";
    HoleRun r;
    r.program =
        runProgram(QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_ATHLETIC2), "--frames",
                            std::to_string(kFrames), "--enemy-trace", e, "--actor-trace", a});
    r.enemies = fileBytes(e);
    r.actors = fileBytes(a);
    for (const std::string& f : {e, a}) std::filesystem::remove(f);
    return r;
}

// The fields of one label's lines, by frame ("gen" lines keep their word as a field).
std::map<int, Fields> linesOf(const std::string& text, int label) {
    std::map<int, Fields> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        int frame = -1;
        std::string who, rest;
        if (!(l >> frame >> who) || who != std::to_string(label)) continue;
        std::getline(l, rest);
        v[frame] = fieldsOf(rest);
    }
    return v;
}

int firstFrame(const std::map<int, Fields>& lines, const std::string& key, const std::string& value) {
    for (const auto& [f, fl] : lines)
        if (fl.count(key) && fl.at(key) == value) return f;
    return -1;
}

} // namespace

TEST(GeneratorE2E, HoleOpensOnItsEleventhFrameAndCallsItsEnemiesOut) {
    const std::string base = std::string(QR_TEST_TMP) + "/generator_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const HoleRun run = runHole(base), again = runHole(base);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.enemies, again.enemies);
    EXPECT_EQ(run.actors, again.actors);
    const int fps = kLater ? 25 : 30;

    const std::map<int, Fields> gen = linesOf(run.enemies, kGen);
    ASSERT_FALSE(gen.empty());
    const int born = gen.begin()->first;
    EXPECT_EQ(gen.begin()->second.at("main"), "OFF");
    EXPECT_EQ(gen.begin()->second.at("anim"), "-1");
    const int opened = firstFrame(gen, "main", "ON");
    ASSERT_GT(opened, 0);
    EXPECT_EQ(opened - born + 1, 11) << "the first call on the hole's 11th frame";
    EXPECT_EQ(gen.at(opened).at("call"), "WAIT");
    const int appear = firstFrame(gen, "anim", "0"), loop = firstFrame(gen, "anim", "1");
    EXPECT_EQ(appear, opened + 1);
    ASSERT_GT(loop, appear) << "the loop follows the appear";
    const int enabled = firstFrame(gen, "call", "ENABLE");
    EXPECT_EQ(enabled, opened + 2 * fps + 1);

    const std::map<int, Fields> first = linesOf(run.enemies, kFirst),
                                second = linesOf(run.enemies, kFirst + 1);
    EXPECT_EQ(first.at(opened).at("rock"), "0");
    EXPECT_EQ(first.at(opened).at("dead"), "1");
    const int out = firstFrame(first, "rock", "1");
    EXPECT_EQ(out, enabled) << "called on the frame the wait ends";
    EXPECT_EQ(first.at(out).at("dead"), "0");
    EXPECT_EQ(first.at(out).at("carry"), "-") << "it comes out empty-handed";
    const int out2 = firstFrame(second, "rock", "1");
    EXPECT_EQ(out2, out + 11) << "the next gathered call";
    EXPECT_NE(run.program.out.find("call enemy! = " + std::to_string(kFirst) + " ("), std::string::npos);
    EXPECT_NE(run.program.out.find("call enemy! = " + std::to_string(kFirst + 1) + " ("), std::string::npos);
    EXPECT_NE(run.program.out.find("[  revive]"), std::string::npos);
    for (const auto& [f, fl] : gen) {
        if (f >= opened) {
            EXPECT_EQ(fl.at("main"), "ON") << "frame " << f;
        }
    }
}
