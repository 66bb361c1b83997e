// The way test room's attack-check boundary with --actor-trace: the boy picks up the stick and
// swings into the boundary: it cannot be cut, a sphere's line shows his hit (his attack sub id +
// the row × 65,536, the row's 20 × the stick's 1.5), he bounces and the manager reports 1 a
// frame later; he calls the girl and swings through her, and her line keeps hit=-; he swaps the
// stick for the blade and the boundary is cut (20 × the blade's 4), the manager reporting 2 a
// frame later. Two runs give the same trace and console.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBoundaryBoy = LAYOUT_WAY_TEST_ROOM + 2, kGirl = LAYOUT_WAY_TEST_ROOM + 3,
              kStick = LAYOUT_WAY_TEST_ROOM + 10, kBlade = LAYOUT_WAY_TEST_ROOM + 11,
              kManager = LAYOUT_WAY_TEST_ROOM + 12;
constexpr int kSwingRow = 1;              // the boy's first swing
constexpr int kStickHit = int(20 * 1.5f); // the row's damage by the stick's rate
constexpr int kBladeHit = int(20 * 4.0f); // and by the blade's (kind 4)
constexpr int kBoundaryFrames = 540;

// Past the entry walk: pick up the stick in front, turn east and swing into the boundary; call the
// girl (placed west of him by the route), turn west and swing through her; run south to the blade
// (the later edition's 25 frames a second cover more ground a frame), swap, turn east and swing.
std::string input() {
    return std::string("0 128 128 128 128 40\n"
                       "0x20 128 128 128 128 70\n"
                       "0 128 128 128 128 10\n"
                       "0 128 128 0 128 6\n"
                       "0 128 128 128 128 10\n"
                       "0x80 128 128 128 128 1\n"
                       "0 128 128 128 128 40\n"
                       "0x08 128 128 128 128 3\n"
                       "0 128 128 128 128 90\n"
                       "0 128 128 255 128 16\n"
                       "0 128 128 128 128 10\n"
                       "0x80 128 128 128 128 1\n"
                       "0 128 128 128 128 30\n"
                       "0 128 128 128 255 ") +
           (kLater ? "26" : "38") +
           "\n"
           "0 128 128 128 128 15\n"
           "0x20 128 128 128 128 10\n"
           "0 128 128 128 128 60\n"
           "0 128 128 0 128 10\n"
           "0 128 128 128 128 10\n"
           "0x80 128 128 128 128 1\n";
}

struct Frame {
    Fields boy, girl, manager;
    std::vector<Fields> spheres; // the boundary's spheres (no layout row: label -1)
};

std::map<int, Frame> framesOf(const std::string& trace) {
    std::map<int, Frame> v;
    std::istringstream in(trace);
    std::string s;
    while (std::getline(in, s)) {
        int frame = 0, label = 0, at = 0;
        if (std::sscanf(s.c_str(), "%d %d %n", &frame, &label, &at) < 2) continue;
        Fields f = fieldsOf(s.substr(size_t(at)));
        Frame& fr = v[frame];
        if (label == kBoundaryBoy) fr.boy = f;
        if (label == kGirl) fr.girl = f;
        if (label == kManager) fr.manager = f;
        if (label == -1) fr.spheres.push_back(f);
    }
    return v;
}

std::vector<int> subIds(const std::string& out) {
    std::vector<int> v;
    for (const std::string& s : consoleLines(out, "attack sub id [")) v.push_back(std::stoi(s));
    return v;
}

// The first frame at or after `from` on which a sphere's line shows the hit `want`.
int sphereHit(const std::map<int, Frame>& t, int from, const std::string& want) {
    for (const auto& [frame, fr] : t)
        if (frame >= from)
            for (const Fields& s : fr.spheres)
                if (s.count("hit") && s.at("hit") == want) return frame;
    return -1;
}

float plan(const Fields& a, const Fields& b) {
    float p[3], q[3];
    std::sscanf(a.at("pos").c_str(), "%f,%f,%f", &p[0], &p[1], &p[2]);
    std::sscanf(b.at("pos").c_str(), "%f,%f,%f", &q[0], &q[1], &q[2]);
    return std::hypot(p[0] - q[0], p[2] - q[2]);
}

TEST(BoundaryE2E, TheStickBouncesOffTheBoundaryTheGirlIsSparedTheBladeCutsIt) {
    const std::string base = std::string(QR_TEST_TMP) + "/boundary_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string in = base + "_swing.txt", route = base + "_route.txt";
    std::ofstream(in) << input();
    std::ofstream(route) << "frames 165\nplace girl -700 0 1090\n";
    std::string trace[2], out[2];
    for (int run = 0; run < 2; run++) {
        const std::string t = base + "_t.txt";
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kBoundaryFrames),
                                           "--start-stage", std::to_string(STAGE_WAY_TEST), "--input", in,
                                           "--route", route, "--actor-trace", t});
        ASSERT_EQ(r.status, 0) << r.out;
        trace[run] = fileBytes(t);
        out[run] = r.out;
        std::filesystem::remove(t);
    }
    for (const std::string& f : {in, route}) std::filesystem::remove(f);
    EXPECT_EQ(trace[0], trace[1]);
    EXPECT_EQ(consoleLines(out[0], "attack check boundary"), consoleLines(out[1], "attack check boundary"));
    const std::map<int, Frame> t = framesOf(trace[0]);
    ASSERT_FALSE(t.empty());

    // The stick picked up bare-handed, later swapped for the blade.
    EXPECT_NE(out[0].find("\n0 -> " + std::to_string(kStick) + "\n"), std::string::npos) << out[0];
    const std::string swap = "\n" + std::to_string(kStick) + " -> " + std::to_string(kBlade) + "\n";
    EXPECT_NE(out[0].find(swap), std::string::npos) << out[0];
    const std::vector<int> sub = subIds(out[0]);
    ASSERT_EQ(sub.size(), 3u) << out[0];

    // The stick's swing: a sphere hit, "cannot be cut", the bounce, the manager's 1 a frame later.
    const std::string boy = std::to_string(kBoundaryBoy) + "/";
    const int first =
        sphereHit(t, 0, boy + std::to_string(sub[0] + kSwingRow * 65536) + "/" + std::to_string(kStickHit));
    ASSERT_GT(first, 0);
    EXPECT_EQ(t.at(first).boy.at("mode"), "ATTACK");
    EXPECT_NE(out[0].find("cannot be cut"), std::string::npos);
    bool bounced = false;
    for (int f = first; f <= first + 3 && !bounced; f++)
        bounced = t.at(f).boy.at("mbox").find("MOT_ATTACK_FAIL") != std::string::npos;
    EXPECT_TRUE(bounced);
    EXPECT_EQ(t.at(first + 1).manager.at("acb"), "1");
    int one = first;
    while (one < first + 5 && t.at(one).boy.at("mode") != "ONE") one++;
    EXPECT_EQ(t.at(one).boy.at("mode"), "ONE");

    // The girl called and swung through: within the stick's reach in front of him, never hit.
    bool called = false;
    int near = 0;
    for (const auto& [frame, fr] : t) {
        if (fr.girl.empty() || fr.boy.empty()) continue;
        EXPECT_EQ(fr.girl.at("hit"), "-") << frame;
        called = called || fr.girl.at("mbox").find("HAND_BECALL") != std::string::npos;
        if (fr.boy.at("mode") == "ATTACK" && fr.boy.at("mot") == "39" && frame > one + 60 &&
            plan(fr.boy, fr.girl) < 80.0f)
            near++;
    }
    EXPECT_TRUE(called);
    EXPECT_GT(near, 10);

    // The blade: "cut", the sphere's hit by the third swing, the manager's 2 a frame later and
    // never before.
    EXPECT_NE(out[0].find("cut by the sword"), std::string::npos);
    const int cut = sphereHit(
        t, first, boy + std::to_string(sub[2] + kSwingRow * 65536) + "/" + std::to_string(kBladeHit));
    ASSERT_GT(cut, first);
    EXPECT_EQ(t.at(cut + 1).manager.at("acb"), "2");
    for (const auto& [frame, fr] : t)
        if (frame <= cut && fr.manager.count("acb")) {
            EXPECT_NE(fr.manager.at("acb"), "2") << frame;
        }
}

} // namespace
