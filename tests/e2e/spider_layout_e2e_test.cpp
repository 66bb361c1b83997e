// The spider room's two spider layouts and their host (--enemy-trace): each layout makes its
// definition's swarm, stands by for twelve frames and enters the group manager, which pairs it
// with the room's n-th shadow creature and locks that one ("entry N", "LOCK"); with the host alive
// the swarms wake. The boy takes the stick and strikes the host down: both layouts call their
// spiders to the girl; once five of them stand at her the first partner rises there ("UNLOCK",
// "SET <layout>") and the five vanish; the three left die 45 seconds later, and the second partner
// stays locked. Two runs give the same traces and console.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/enemy/spider_layout.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPartner = LAYOUT_SPIDER_ROOM + 4, kLayout = LAYOUT_SPIDER_ROOM + 6,
              kHost = LAYOUT_SPIDER_ROOM + 8, kSpiderLayoutGirl = LAYOUT_SPIDER_ROOM + 9;
constexpr int kSwarm[2] = {5, 3}; // the definitions' counts: rows 0 and 3

struct LayoutRun {
    ProgramRun program;
    std::string enemies, actors;
};

// The stick lies in front of where the boy's entry walk stops: he takes it, is put south of the
// host and swings; after the room script turns him round at frame 200 he is put north of it.
LayoutRun runLayouts(const std::string& base, int frames) {
    const std::string e = base + "_e.txt", a = base + "_a.txt", route = base + ".route";
    {
        std::ofstream r(route);
        r << "frames 35\npress 0x20 60\nframes 70\nplace boy 900 -58 -1430\n";
        for (int swing = 0; swing < 30; swing++) {
            if (swing == 5) r << "place boy 900 -58 -1170\n";
            r << "press 0x80\nframes 20\n";
        }
    }
    LayoutRun r;
    r.program = runProgram(QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_SPIDER), "--frames",
                                    std::to_string(frames), "--enemy-trace", e, "--actor-trace", a, "--route",
                                    route});
    r.enemies = fileBytes(e);
    r.actors = fileBytes(a);
    for (const std::string& f : {e, a, route}) std::filesystem::remove(f);
    return r;
}

// A trace's lines by label and frame; `word` keeps only lines with that third word.
using Lines = std::map<int, Fields>;
std::map<int, Lines> byLabel(const std::string& text, const std::string& word) {
    std::map<int, Lines> v;
    std::istringstream in(text);
    std::string s;
    while (std::getline(in, s)) {
        std::istringstream l(s);
        int frame = 0, label = 0;
        std::string what, rest;
        if (!(l >> frame >> label >> what)) continue;
        std::getline(l, rest);
        if (word.empty())
            v[label][frame] = fieldsOf(what + rest);
        else if (what == word)
            v[label][frame] = fieldsOf(rest);
    }
    return v;
}

std::vector<float> spiderLayoutPosOf(const Fields& f) {
    std::vector<float> p;
    std::istringstream in(f.at("pos"));
    for (std::string c; std::getline(in, c, ',');) p.push_back(std::stof(c));
    return p;
}

TEST(SpiderLayoutE2E, TheHostsDeathCallsTheSwarmsToTheGirlWhereFiveBringAPartnerBack) {
    const std::string base = std::string(QR_TEST_TMP) + "/spider_layout_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const int fps = kLater ? 25 : 30, frames = kLater ? 1450 : 1750;
    const LayoutRun run = runLayouts(base, frames), again = runLayouts(base, frames);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.enemies, again.enemies);
    EXPECT_EQ(run.actors, again.actors);
    EXPECT_EQ(run.program.out, again.program.out);

    // The entries in order, each locking its partner.
    const std::string& out = run.program.out;
    size_t at = 0;
    for (int i = 0; i < 2; i++) {
        at = out.find("entry " + std::to_string(i) + "\n", at);
        ASSERT_NE(at, std::string::npos) << i;
        const size_t lock = out.find("LOCK ", at);
        ASSERT_NE(lock, std::string::npos);
        const std::string line = out.substr(lock, out.find('\n', lock) - lock);
        EXPECT_NE(
            line.find(" for LABEL " + std::to_string(kLayout + i) + ", ID:" + std::to_string(kPartner + i)),
            std::string::npos)
            << line;
        at = lock;
    }
    EXPECT_EQ(out.find("entry 2"), std::string::npos);
    const size_t unlock = out.find("UNLOCK ");
    ASSERT_NE(unlock, std::string::npos);
    EXPECT_NE(out.find("(id:" + std::to_string(kPartner) + ")", unlock), std::string::npos);
    EXPECT_NE(out.find("SET " + std::to_string(kLayout) + "\n", unlock), std::string::npos);
    EXPECT_EQ(out.find("UNLOCK ", unlock + 1), std::string::npos) << "one partner only";

    const auto spl = byLabel(run.enemies, "spl"), enemies = byLabel(run.enemies, "");
    const auto actors = byLabel(run.actors, "");
    // The host's death.
    int hostDown = -1;
    for (const auto& [f, fl] : enemies.at(kHost))
        if (fl.at("dead") == "1") {
            hostDown = f;
            break;
        }
    ASSERT_GT(hostDown, 0) << "the boy never strikes the host down";

    int called[2] = {-1, -1}, revived = -1, gone = -1;
    for (int i = 0; i < 2; i++) {
        const auto& v = spl.at(kLayout + i);
        ASSERT_EQ(int(v.size()), frames) << i;
        int standby = 0;
        while (standby < frames && v.at(standby).at("mode") == "STANDBY") standby++;
        EXPECT_GE(standby, 1);
        EXPECT_LE(standby, int(kSpiderStandbyFrames));
        for (const auto& [f, fl] : v) {
            if (called[i] < 0 && fl.at("mode") == "CALLING") called[i] = f;
            if (called[i] < 0 && fl.at("mode") == "NORMAL") {
                EXPECT_EQ(fl.at("alive"), std::to_string(kSwarm[i])) << "frame " << f;
            }
            if (i == 0 && revived < 0 && fl.at("revive") == "1") revived = f;
        }
        EXPECT_GE(called[i], hostDown);
        EXPECT_LE(called[i], hostDown + 2);
    }
    ASSERT_GT(revived, called[0]) << "no partner comes back";
    // Five spiders taken from the swarms, three left until the 45 seconds are over.
    auto alive = [&](int f) {
        int n = 0;
        for (int i = 0; i < 2; i++) n += std::stoi(spl.at(kLayout + i).at(f).at("alive"));
        return n;
    };
    EXPECT_EQ(alive(revived - 1), 8);
    EXPECT_EQ(alive(revived), 3);
    for (int f = revived; f < frames; f++)
        if (gone < 0 && alive(f) == 0) gone = f;
    EXPECT_NEAR(gone - revived, 45 * fps, 1);
    EXPECT_EQ(spl.at(kLayout + 1).at(frames - 1).at("revive"), "0");

    // The first partner out again at the girl; the second still locked and dead.
    const Fields& p1 = enemies.at(kPartner).at(revived);
    EXPECT_EQ(p1.at("rock"), "1");
    EXPECT_EQ(p1.at("dead"), "0");
    EXPECT_EQ(enemies.at(kPartner).at(revived - 1).at("rock"), "0");
    const std::vector<float> him = spiderLayoutPosOf(actors.at(kPartner).at(revived + 1)),
                             her = spiderLayoutPosOf(actors.at(kSpiderLayoutGirl).at(revived + 1));
    EXPECT_LT(std::hypot(him[0] - her[0], him[2] - her[2]), 100.0f);
    for (const auto& [f, fl] : enemies.at(kPartner + 1)) {
        ASSERT_EQ(fl.at("rock"), "0") << "frame " << f;
        ASSERT_EQ(fl.at("dead"), "1") << "frame " << f;
    }
}

} // namespace
