// The spider room's two sleeping spider layouts (--enemy-trace): each makes its definition's
// swarm, stands by for twelve frames and enters the group manager, which pairs it with the
// room's n-th shadow creature and locks that one ("entry N", "LOCK"); then it sleeps, its spiders
// all alive (the later edition reports -1 for a sleeping layout), while the partners stay out of
// play. Two runs give the same trace and console.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/enemy/spider_layout.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 40;
constexpr int kPartner = LAYOUT_SPIDER_ROOM + 4, kLayout = LAYOUT_SPIDER_ROOM + 6;
constexpr int kSwarm[2] = {5, 3}; // the definitions' counts: rows 0 and 3

struct LayoutRun {
    ProgramRun program;
    std::string trace;
};

LayoutRun runLayouts(const std::string& base) {
    LayoutRun r;
    const std::string e = base + "_e.txt";
    r.program = runProgram(QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_SPIDER), "--frames",
                                    std::to_string(kFrames), "--enemy-trace", e});
    r.trace = fileBytes(e);
    std::filesystem::remove(e);
    return r;
}

TEST(SpiderLayoutE2E, LayoutsEnterTheManagerLockTheirPartnersAndSleep) {
    const std::string base = std::string(QR_TEST_TMP) + "/spider_layout_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const LayoutRun run = runLayouts(base), again = runLayouts(base);
    ASSERT_EQ(run.program.status, 0) << run.program.out;
    EXPECT_EQ(run.trace, again.trace);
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

    std::map<int, std::vector<Fields>> spl, partners; // by label, a line a frame
    std::istringstream in(run.trace);
    std::string s;
    while (std::getline(in, s)) {
        std::istringstream l(s);
        int frame = 0, label = 0;
        std::string what, rest;
        if (!(l >> frame >> label >> what)) continue;
        std::getline(l, rest);
        if (what == "spl") spl[label].push_back(fieldsOf(rest));
        if (label == kPartner || label == kPartner + 1) partners[label].push_back(fieldsOf(what + rest));
    }
    for (int i = 0; i < 2; i++) {
        const std::vector<Fields>& v = spl[kLayout + i];
        ASSERT_EQ(int(v.size()), kFrames) << i;
        int standby = 0;
        while (standby < kFrames && v[size_t(standby)].at("mode") == "STANDBY") standby++;
        EXPECT_GE(standby, 1);
        EXPECT_LE(standby, int(kSpiderStandbyFrames));
        for (int f = standby; f < kFrames; f++) {
            EXPECT_EQ(v[size_t(f)].at("mode"), "SLEEP") << i << " frame " << f;
            EXPECT_EQ(v[size_t(f)].at("alive"), std::to_string(kLater ? -1 : kSwarm[i]));
            EXPECT_EQ(v[size_t(f)].at("revive"), "0");
        }
        const std::vector<Fields>& p = partners[kPartner + i];
        ASSERT_EQ(int(p.size()), kFrames);
        for (const Fields& f : p) {
            EXPECT_EQ(f.at("rock"), "0");
            EXPECT_EQ(f.at("dead"), "1");
        }
    }
}

} // namespace
