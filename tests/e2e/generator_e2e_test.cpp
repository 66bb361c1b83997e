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

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGeneratorFrames = 200;
constexpr int kGen = LAYOUT_GENERATOR_ROOM + 3, kFirst = LAYOUT_GENERATOR_ROOM + 4;

struct HoleRun {
    ProgramRun program;
    std::string enemies, actors, screens;
};

HoleRun runHole(const std::string& base, int frames = kGeneratorFrames, const std::string& input = "",
                const std::string& route = "") {
    const std::string e = base + "_e.txt", a = base + "_a.txt", sc = base + "_s.txt";
    std::vector<std::string> args = {"--headless",
                                     "--start-stage",
                                     std::to_string(STAGE_ATHLETIC2),
                                     "--frames",
                                     std::to_string(frames),
                                     "--enemy-trace",
                                     e,
                                     "--actor-trace",
                                     a,
                                     "--screen-trace",
                                     sc};
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    if (!route.empty()) args.insert(args.end(), {"--route", route});
    HoleRun r;
    r.program = runProgram(QR_EXE, args);
    r.enemies = fileBytes(e);
    r.actors = fileBytes(a);
    r.screens = fileBytes(sc);
    for (const std::string& f : {e, a, sc}) std::filesystem::remove(f);
    return r;
}

// The fields of one label's lines, by frame ("gen" lines keep their word as a field).
std::map<int, Fields> linesOf(const std::string& text, const std::string& label) {
    std::map<int, Fields> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        int frame = -1;
        std::string who, rest;
        if (!(l >> frame >> who) || who != label) continue;
        std::getline(l, rest);
        v[frame] = fieldsOf(rest);
    }
    return v;
}

std::map<int, Fields> linesOf(const std::string& text, int label) {
    return linesOf(text, std::to_string(label));
}

int firstFrame(const std::map<int, Fields>& lines, const std::string& key, const std::string& value) {
    for (const auto& [f, fl] : lines)
        if (fl.count(key) && fl.at(key) == value) return f;
    return -1;
}

// The girl put back by the hole every `every` frames, `times` times: she flees the enemies, and
// held there the first to come catches her.
std::string generatorGirlHeld(int times, int every = 20) {
    std::string r;
    for (int i = 0; i < times; i++) r += "place girl -568 -58 1188\nframes " + std::to_string(every) + "\n";
    return r;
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

// The kidnap: an enemy out of the hole reaches the girl and grabs her ("change to kidnap"; it
// carries her, she is BECARRY, the ebrain captor and the brain's way to the hole), carries her
// there and sinks (the girl pulled in); past its sink's frame 50 the game is over, the hole's
// game-over animation plays and then the game-over screen comes. Two runs give the same traces.
TEST(GeneratorE2E, AnEnemyCarriesTheGirlIntoTheHoleAndTheGameIsOver) {
    const std::string base = std::string(QR_TEST_TMP) + "/generator_kidnap_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    constexpr int kGeneratorGirl = LAYOUT_GENERATOR_ROOM + 2;
    const std::string route = base + ".route";
    {
        // Held by the hole for 240 frames, then let go: her carrier takes her from there.
        std::ofstream r(route);
        r << generatorGirlHeld(12);
    }
    // At the later edition's 25 frames a second the same walk takes fewer frames.
    const int frames = kLater ? 700 : 1000;
    const HoleRun run = runHole(base, frames, "", route), again = runHole(base, frames, "", route);
    std::filesystem::remove(route);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.enemies, again.enemies);
    EXPECT_EQ(run.actors, again.actors);
    EXPECT_EQ(run.screens, again.screens);
    EXPECT_NE(run.program.out.find("change to kidnap"), std::string::npos);

    // The carrier: the first of the two to carry her.
    int carrier = -1, grabbed = -1;
    for (int label : {kFirst, kFirst + 1}) {
        const int f = firstFrame(linesOf(run.enemies, label), "carry", std::to_string(kGeneratorGirl));
        if (f >= 0 && (grabbed < 0 || f < grabbed)) carrier = label, grabbed = f;
    }
    ASSERT_GE(carrier, 0) << "nobody carries the girl";
    const std::map<int, Fields> enemy = linesOf(run.enemies, carrier);
    const int toHole = firstFrame(enemy, "bm", "TO_GENE");
    ASSERT_GE(toHole, grabbed);
    EXPECT_EQ(enemy.at(toHole).at("eb"), "4") << "the captor's ebrain mode";
    EXPECT_EQ(enemy.at(toHole).at("carry"), std::to_string(kGeneratorGirl));
    const std::map<int, Fields> girl = linesOf(run.actors, kGeneratorGirl),
                                body = linesOf(run.actors, carrier);
    EXPECT_EQ(girl.at(toHole).at("mode"), "BECARRY");

    const std::map<int, Fields> fight = linesOf(run.enemies, "fight");
    const int pulled = firstFrame(fight, "hk", "1"), over = firstFrame(fight, "go", "1");
    ASSERT_GT(pulled, toHole);
    ASSERT_GT(over, pulled);
    const int sinking = firstFrame(body, "mode", "KIDNAP_END");
    ASSERT_GE(sinking, toHole);
    EXPECT_LE(sinking, pulled);
    EXPECT_EQ(body.at(over).at("mot"), std::to_string(MOT_ENEMY_SINK_E));
    EXPECT_EQ(enemy.at(over).at("carry"), std::to_string(kGeneratorGirl))
        << "still carried when the game ends";
    // The game-over screen after the hole's animation.
    std::istringstream in(run.screens);
    std::string line;
    int screen = -1;
    while (std::getline(in, line) && screen < 0) {
        std::istringstream l(line);
        int frame = -1, id = -1;
        std::string word;
        if (l >> frame >> word >> id && word == "screen" && id == LA_GAME_OVER_CONTINUE) screen = frame;
    }
    EXPECT_GT(screen, over);
}

// The boy takes the stick and swings on: each enemy he strikes down goes back into the hole and
// rises out of it again with one of its three rises, its one revive spent.
TEST(GeneratorE2E, EnemiesStruckDownRiseOutOfTheHoleAgain) {
    const std::string base = std::string(QR_TEST_TMP) + "/generator_revive_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string route = base + ".route";
    {
        std::ofstream r(route);
        r << "frames 35\nplace " << LAYOUT_GENERATOR_ROOM + 6 << " -600 0 1040\npress 0x20 60\nframes 70\n";
        for (int swing = 0; swing < 40; swing++) r << "press 0x80\nframes 20\n";
    }
    const HoleRun run = runHole(base, 1000, "", route);
    std::filesystem::remove(route);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    const int firstRise = kLater ? 935 + 19 : 935;
    int risen = 0;
    for (int label : {kFirst, kFirst + 1}) {
        SCOPED_TRACE(label);
        const std::map<int, Fields> enemy = linesOf(run.enemies, label), body = linesOf(run.actors, label);
        // Out of the hole first, then struck down, then out again.
        const int out = firstFrame(enemy, "dead", "0");
        ASSERT_GE(out, 0);
        int down = -1, again = -1;
        for (const auto& [f, fl] : enemy)
            if (f > out && down < 0 && fl.at("dead") == "1")
                down = f;
            else if (down >= 0 && again < 0 && fl.at("dead") == "0")
                again = f;
        if (down < 0) continue; // not reached by the stick in this run
        ASSERT_GT(again, down) << "struck down and never called out again";
        int rise = -1;
        for (const auto& [f, fl] : body)
            if (f >= again && fl.at("mode") == "REVIVE") {
                rise = std::stoi(fl.at("mot"));
                break;
            }
        EXPECT_GE(rise, firstRise);
        EXPECT_LE(rise, firstRise + 2);
        risen++;
    }
    EXPECT_GE(risen, 1);
}

// The boy takes the stick and stands by the carrier as it stops with the girl: struck, it drops
// her (she falls free, no game over); once he has struck both hole enemies down for good (each
// rises once more), the hole has nothing to call and closes: FIN, the disappear animation four
// seconds later, then none. The girl is held beside him between his swings (in the later
// edition from the start), so the enemies keep coming to her there.
TEST(GeneratorE2E, AStruckCarrierDropsTheGirlAndTheEmptiedHoleCloses) {
    const std::string base = std::string(QR_TEST_TMP) + "/generator_free_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    constexpr int kGeneratorGirl = LAYOUT_GENERATOR_ROOM + 2;
    const std::string route = base + ".route";
    {
        // Where the carrier stops after the grab, and when.
        std::ofstream r(route);
        r << "frames 35\nplace " << LAYOUT_GENERATOR_ROOM + 6 << " -600 0 1040\npress 0x20 60\nframes 70\n"
          << (kLater ? generatorGirlHeld(9) + "place boy -641 -58 1198\n"
                     : std::string("frames 450\nplace boy -562 -58 1210\n"));
        for (int swing = 0; swing < 90; swing++) r << "press 0x80\nframes 10\n" << generatorGirlHeld(1, 10);
    }
    const int frames = kLater ? 1050 : 1750;
    const HoleRun run = runHole(base, frames, "", route), again = runHole(base, frames, "", route);
    std::filesystem::remove(route);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.enemies, again.enemies);
    EXPECT_EQ(run.actors, again.actors);
    const int fps = kLater ? 25 : 30;

    int carrier = -1, grabbed = -1;
    for (int label : {kFirst, kFirst + 1}) {
        const int f = firstFrame(linesOf(run.enemies, label), "carry", std::to_string(kGeneratorGirl));
        if (f >= 0 && (grabbed < 0 || f < grabbed)) carrier = label, grabbed = f;
    }
    ASSERT_GE(carrier, 0) << "nobody carries the girl";
    const std::map<int, Fields> enemy = linesOf(run.enemies, carrier),
                                girl = linesOf(run.actors, kGeneratorGirl);
    int dropped = -1;
    for (const auto& [f, fl] : enemy)
        if (f > grabbed && fl.at("carry") == "-") {
            dropped = f;
            break;
        }
    ASSERT_GT(dropped, grabbed) << "the carrier never lets her go";
    EXPECT_EQ(girl.at(dropped - 1).at("mode"), "BECARRY");
    const int fell = firstFrame(girl, "mode", "FALL");
    EXPECT_GE(fell, dropped - 1);
    EXPECT_LE(fell, dropped + 1);
    for (const auto& [f, fl] : linesOf(run.enemies, "fight")) {
        ASSERT_EQ(fl.at("go"), "0") << "frame " << f;
        ASSERT_EQ(fl.at("hk"), "0") << "frame " << f;
    }

    // Each enemy struck down twice: after its rise out of the hole it is gone for good.
    int lastDeath = -1;
    for (int label : {kFirst, kFirst + 1}) {
        int downs = 0;
        std::string was = "1";
        for (const auto& [f, fl] : linesOf(run.enemies, label)) {
            if (fl.at("dead") == "1" && was == "0") downs++, lastDeath = std::max(lastDeath, f);
            was = fl.at("dead");
        }
        EXPECT_EQ(downs, 2) << label;
    }
    const std::map<int, Fields> gen = linesOf(run.enemies, kGen);
    const int fin = firstFrame(gen, "main", "FIN");
    ASSERT_GT(fin, 0);
    EXPECT_GE(fin, lastDeath);
    EXPECT_LE(fin, lastDeath + 2);
    const int gone = firstFrame(gen, "anim", "2");
    EXPECT_NEAR(gone - fin, 4 * fps, 1) << "the disappear animation four seconds after FIN";
    int after = -1;
    for (const auto& [f, fl] : gen)
        if (f > gone && fl.at("anim") == "-1") {
            after = f;
            break;
        }
    EXPECT_GT(after, gone);
}
