// The spider room: four creatures made by the room script wake at frame 30, drop and stand; the
// one without attacks flees the boy and hops back at intervals of 31 frames or more; the
// attackers flee while he faces them and, once he has turned away at 200, one strikes within
// 150 with a sphere of 30 at a foot tip; the one mailed a hit at 300 dies (its death package 12,
// vibration 17, sound 86 in the first edition) and its object ends inactive; the one on the slab rides it and
// is put to sleep at 330; waking the dead one only prints. Two runs give the same frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSpiderFrames = 345;
constexpr int kWake = 30, kTurn = 200, kHit = 300, kSleep = 330;
constexpr int kFlee = 90, kStriker = 91, kRider = 92, kEdge = 93;

struct SpiderRow {
    int frame;
    char body[4], ai[4];
    float x, y, z, ux, uy, uz;
    int mt, sph, vib, active, on;
    std::string se;
};

struct SpiderRun {
    std::string base, out;
    int status[2] = {-1, -1};
    std::map<int, std::vector<SpiderRow>> rows; // by label
    std::vector<std::pair<int, int>> packages;  // (frame, package) of the particle lines
};

SpiderRun& spiderRun() {
    static SpiderRun r;
    if (!r.base.empty()) return r;
    std::filesystem::create_directories(QR_TEST_TMP);
    r.base = std::string(QR_TEST_TMP) + "/spider_" + std::to_string(getpid());
    std::filesystem::remove_all(r.base);
    std::filesystem::create_directories(r.base);
    for (int run = 0; run < 2; run++) {
        std::vector<std::string> args = {"--headless",
                                         "--start-stage",
                                         std::to_string(STAGE_SPIDER),
                                         "--frames",
                                         std::to_string(kSpiderFrames),
                                         "--frame-crc",
                                         r.base + "/crc" + std::to_string(run)};
        if (run == 0) args.insert(args.end(), {"--object-trace", r.base + "/trace"});
        const ProgramRun p = runProgram(QR_EXE, args, true);
        r.status[run] = p.status;
        if (run == 0) r.out = p.out;
    }
    std::istringstream in(fileBytes(r.base + "/trace"));
    std::string line;
    int frame = -1;
    while (std::getline(in, line)) {
        int f = 0, label = 0, pkg = 0;
        if (std::sscanf(line.c_str(), "F %d", &f) == 1) {
            frame = f;
            continue;
        }
        if (std::sscanf(line.c_str(), "P %*d pkg=%d", &pkg) == 1) {
            r.packages.push_back({frame, pkg});
            continue;
        }
        SpiderRow x{};
        const size_t se = line.find(" se=");
        if (se != std::string::npos &&
            std::sscanf(line.c_str(),
                        "O %d AP1 body=%3s ai=%3s pos=%f,%f,%f up=%f,%f,%f feet=%*s rise=%*f mt=%d host=%*d "
                        "sph=%d at=%*f,%*f,%*f vib=%d active=%d on=%d",
                        &label, x.body, x.ai, &x.x, &x.y, &x.z, &x.ux, &x.uy, &x.uz, &x.mt, &x.sph, &x.vib,
                        &x.active, &x.on) == 14) {
            x.frame = frame;
            x.se = line.substr(se + 4);
            r.rows[label].push_back(x);
        }
    }
    return r;
}

// The first row of a creature at or after `from` whose body or AI label is `label`, null none.
const SpiderRow* spiderFirstWith(const std::vector<SpiderRow>& v, int from, const char* body,
                                 const char* ai) {
    for (const SpiderRow& x : v)
        if (x.frame >= from && (!body || std::string(x.body) == body) && (!ai || std::string(x.ai) == ai))
            return &x;
    return nullptr;
}

void checkWakeDropAndStand() {
    SpiderRun& r = spiderRun();
    EXPECT_EQ(r.status[0], 0) << r.out;
    EXPECT_EQ(r.status[1], 0);
    EXPECT_NE(r.out.find("TYPE: 7"), std::string::npos);
    for (int label : {kFlee, kStriker, kRider, kEdge}) {
        const auto& v = r.rows[label];
        ASSERT_FALSE(v.empty()) << label;
        const SpiderRow* asleep = spiderFirstWith(v, 0, "TH", "SL");
        ASSERT_NE(asleep, nullptr) << label;
        EXPECT_LT(asleep->frame, kWake) << label;
        const SpiderRow* roll = spiderFirstWith(v, kWake - 1, "RO", "JM");
        ASSERT_NE(roll, nullptr) << label;
        const SpiderRow* stand = spiderFirstWith(v, roll->frame, "ST", nullptr);
        ASSERT_NE(stand, nullptr) << label << ": lands";
        const SpiderRow* aiStand = spiderFirstWith(v, stand->frame, nullptr, "ST");
        ASSERT_NE(aiStand, nullptr) << label;
        EXPECT_NE(spiderFirstWith(v, aiStand->frame, "WA", "WA"), nullptr) << label << ": then walks";
    }
}

void checkFleeAndHops() {
    SpiderRun& r = spiderRun();
    const auto& v = r.rows[kFlee];
    std::vector<int> hops;
    int lastAI = -1;
    for (size_t i = 1; i < v.size(); i++) {
        if (v[i].frame >= kHit) break;
        const bool jump = std::string(v[i].ai) == "JM", wasJump = std::string(v[i - 1].ai) == "JM";
        if (jump && !wasJump && v[i].frame > kWake + 5) hops.push_back(v[i].frame);
        lastAI = v[i].frame;
    }
    ASSERT_GE(hops.size(), 2u) << "the creature without attacks hops back";
    for (size_t i = 1; i < hops.size(); i++) EXPECT_GE(hops[i] - hops[i - 1], 31) << hops[i];
    EXPECT_GT(lastAI, 0);
}

void checkStrikeAfterTheTurn() {
    SpiderRun& r = spiderRun();
    EXPECT_NE(r.out.find("spider: turn"), std::string::npos);
    // Faced, the attackers do not strike.
    for (int label : {kStriker, kRider}) {
        const SpiderRow* early = spiderFirstWith(r.rows[label], 0, nullptr, "AT");
        if (early) {
            EXPECT_GT(early->frame, kTurn) << label << ": no strike while faced";
        }
    }
    // One of them strikes within 150 once the boy has turned away.
    int strikers = 0, spheres = 0;
    for (int label : {kStriker, kRider}) {
        const SpiderRow* at = spiderFirstWith(r.rows[label], kTurn, nullptr, "AT");
        if (!at) continue;
        strikers++;
        for (const SpiderRow& x : r.rows[label])
            if (x.frame >= at->frame) spheres += x.sph;
    }
    EXPECT_GT(strikers, 0) << "an attacker strikes once the boy has turned away";
    EXPECT_GT(spheres, 0) << "spheres at the foot tips";
}

void checkTheHitDeath() {
    SpiderRun& r = spiderRun();
    const auto& v = r.rows[kFlee];
    const SpiderRow* de = spiderFirstWith(v, kHit, "DE", "DE");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->frame, kHit) << "killed by the mail of the frame (its crash mode within it)";
    EXPECT_EQ(de->vib, 17);
    // The later edition's package 105 lies beyond the sample's package table: nothing plays.
    if constexpr (!kLater) {
        EXPECT_EQ(de->se, "86");
    }
    const SpiderRow* d2 = spiderFirstWith(v, kHit, "D2", nullptr);
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->frame, kHit + 1);
    const SpiderRow* gone = nullptr;
    for (const SpiderRow& x : v)
        if (x.frame > kHit && x.active == 0) {
            gone = &x;
            break;
        }
    ASSERT_NE(gone, nullptr) << "then its object is inactive";
    bool pkg12 = false;
    for (const auto& [f, p] : r.packages) pkg12 |= f == kHit && p == 12;
    EXPECT_TRUE(pkg12) << "the death package at the creature";
    EXPECT_NE(r.out.find("既に死んでいるので起こしません"), std::string::npos);
}

void checkRideSleepAndEdge() {
    SpiderRun& r = spiderRun();
    // The one on the slab is carried along while it stands on it.
    const auto& rider = r.rows[kRider];
    const int slab = LAYOUT_SPIDER_ROOM + 1;
    int carried = 0;
    for (size_t i = 1; i < rider.size(); i++)
        if (rider[i].on == slab && rider[i - 1].on == slab && std::string(rider[i].body) == "ST" &&
            std::string(rider[i - 1].body) == "ST")
            carried += std::fabs(rider[i].x - rider[i - 1].x) > 0.5f;
    EXPECT_GT(carried, 0) << "moved with the slab";
    const SpiderRow* sleep = spiderFirstWith(rider, kSleep, "TH", "SL");
    ASSERT_NE(sleep, nullptr);
    EXPECT_EQ(sleep->frame, kSleep);
    // The one by the platform's edge leaves the platform: it rolls and stands on a surface below.
    const auto& edge = r.rows[kEdge];
    bool below = false;
    for (const SpiderRow& x : edge) below |= x.frame > kWake && x.y > -150.0f && std::string(x.body) == "ST";
    EXPECT_TRUE(below) << "off the platform";
}

} // namespace

// One run pair for all the checks.
TEST(SpiderRoomE2E, WakeFleeStrikeDieRideSleep) {
    checkWakeDropAndStand();
    checkFleeAndHops();
    checkStrikeAfterTheTurn();
    checkTheHitDeath();
    checkRideSleepAndEdge();
    SpiderRun& r = spiderRun();
    EXPECT_EQ(fileBytes(r.base + "/crc0"), fileBytes(r.base + "/crc1")) << "two runs: identical";
    if (!::testing::Test::HasFailure() && !std::getenv("KEEPDBG")) std::filesystem::remove_all(r.base);
}
