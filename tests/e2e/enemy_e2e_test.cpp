// The enemy room with --enemy-trace: four enemies stand on their stand north of the wall (the
// motion dump shows every one on the stand); the random one wears the first design of its range
// (7), design 22 is of size class 3; each leaves a footprint when it touches down, gone when its
// thirtieth frame is over. A run without the trace shows the same pictures. The brains are off
// (debug_brain_flag 0): the bodies stand where the room puts them.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "motion_dump.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct EnemyLine {
    int frame, label, design, id, cls, fp;
};

std::vector<EnemyLine> parseEnemies(const std::string& text) {
    std::vector<EnemyLine> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        EnemyLine e{};
        if (std::sscanf(line.c_str(), "%d %d design=%d id=%d", &e.frame, &e.label, &e.design, &e.id) != 4)
            continue;
        const size_t c = line.find(" cls="), f = line.find(" fp=");
        if (c == std::string::npos || f == std::string::npos) continue;
        e.cls = std::stoi(line.substr(c + 5));
        e.fp = std::stoi(line.substr(f + 4));
        v.push_back(e);
    }
    return v;
}

// The room's fixed view: its eye and the point it looks at (world), projection distance 512 on the
// picture, its centre in the middle.
constexpr std::array<float, 3> kEye = {1400.0f, -350.0f, 350.0f}, kAt = {1400.0f, -60.0f, -300.0f};

// Where a world point lands on the picture (the picture's x runs toward -x of the world here).
std::array<int, 2> project(const std::array<float, 3>& p, float focal, int height) {
    std::array<float, 3> f{}, u{}, d{};
    float lf = 0, lu = 0;
    for (int i = 0; i < 3; i++)
        f[size_t(i)] = kAt[size_t(i)] - kEye[size_t(i)], lf += f[size_t(i)] * f[size_t(i)];
    for (float& v : f) v /= std::sqrt(lf);
    for (int i = 0; i < 3; i++)
        u[size_t(i)] = (i == 1 ? 1.0f : 0.0f) - f[size_t(i)] * f[1], lu += u[size_t(i)] * u[size_t(i)];
    for (float& v : u) v /= std::sqrt(lu);
    float z = 0, y = 0;
    for (int i = 0; i < 3; i++)
        d[size_t(i)] = p[size_t(i)] - kEye[size_t(i)], z += d[size_t(i)] * f[size_t(i)],
        y += d[size_t(i)] * u[size_t(i)];
    return {int(std::lround(256.0f - focal * d[0] / z)), int(std::lround(float(height / 2) + focal * y / z))};
}

TEST(EnemyE2E, BodiesStandDesignsAndFootprintsInTheEnemyRoom) {
    const std::string base = std::string(QR_TEST_TMP) + "/enemy_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string t = base + "_t.txt", m = base + "_m.txt", dir = base + "_frames";
    std::filesystem::create_directories(dir);
    std::string sums[2];
    for (int run = 0; run < 2; run++) {
        const std::string crc = base + "_crc.txt";
        std::vector<std::string> args = {
            "--headless",  "--frames", "50",           "--start-stage",     std::to_string(STAGE_ATHLETIC),
            "--frame-crc", crc,        "--debug-vars", "debug_brain_flag=0"};
        if (run == 0) args.insert(args.end(), {"--enemy-trace", t, "--dump-motion", m, "--dump-frames", dir});
        ProgramRun r = runProgram(QR_EXE, args);
        ASSERT_EQ(r.status, 0) << r.out;
        sums[run] = fileBytes(crc);
        std::filesystem::remove(crc);
    }
    EXPECT_FALSE(sums[0].empty());
    EXPECT_EQ(sums[0], sums[1]);
    const std::vector<EnemyLine> lines = parseEnemies(fileBytes(t));
    const std::vector<MotionRow> motion = readMotionDump(fileBytes(m));
    std::filesystem::remove(t);
    std::filesystem::remove(m);

    const int first = LAYOUT_ENEMY_ROOM + 2;
    struct Want {
        int design, id, cls;
    };
    const std::map<int, Want> want = {
        {first, {21, 21, 1}}, {first + 1, {19, 19, 1}}, {first + 2, {22, 22, 3}}, {first + 3, {7, 65536, 1}}};
    std::map<int, std::vector<int>> fp; // per enemy, fp by frame
    for (const EnemyLine& e : lines) {
        ASSERT_TRUE(want.count(e.label)) << e.label;
        const Want& w = want.at(e.label);
        EXPECT_EQ(e.design, w.design) << e.label;
        EXPECT_EQ(e.id, w.id) << e.label;
        EXPECT_EQ(e.cls, w.cls) << e.label;
        auto& f = fp[e.label];
        EXPECT_EQ(int(f.size()), e.frame) << "a line a frame";
        f.push_back(e.fp);
    }
    ASSERT_EQ(fp.size(), 4u);
    for (const auto& [label, f] : fp) {
        ASSERT_EQ(f.size(), 50u) << label;
        // The touch-down's footprint lives through its entry frame and 29 more.
        int rise = -1;
        for (int i = 0; i < int(f.size()) && rise < 0; i++)
            if (f[size_t(i)] > (i ? f[size_t(i - 1)] : 0)) rise = i;
        ASSERT_GE(rise, 0) << label << ": no footprint";
        ASSERT_LT(rise + 29, int(f.size())) << label;
        for (int i = rise; i < rise + 29; i++) EXPECT_GE(f[size_t(i)], 1) << label << " frame " << i;
        EXPECT_EQ(f[size_t(rise + 29)], f[size_t(rise)] - 1) << label << ": gone on its 30th frame";
    }
    int rows = 0;
    for (const MotionRow& r : motion)
        if (want.count(r.label)) {
            EXPECT_EQ(r.motion, MOT_ENEMY_STAND) << r.label << " frame " << r.frame;
            rows++;
        }
    EXPECT_EQ(rows, 4 * 50);

    // Frame 40: the polygon enemy's flares (10 along its eye nodes' x) and the particle enemy's
    // cloud about its hips, chest and shoulder show in their colours, on the grey floor.
    Picture pic;
    ASSERT_TRUE(readPng(frameName(dir, 40), pic));
    std::filesystem::remove_all(dir);
    auto node = [&](int label, int n, float along) {
        for (const MotionRow& r : motion)
            if (r.frame == 40 && r.label == label && n < int(r.nodes.size())) {
                const auto& a = r.nodes[size_t(n)];
                return std::array<float, 3>{a[9] + along * a[0], a[10] + along * a[1], a[11] + along * a[2]};
            }
        return std::array<float, 3>{};
    };
    auto seen = [&](const std::array<float, 3>& p, bool (*colour)(const std::array<int, 3>&)) {
        const auto [x, y] = project(p, 512.0f, pic.h);
        for (int dy = -3; dy <= 3; dy++)
            for (int dx = -3; dx <= 3; dx++)
                if (x + dx >= 0 && x + dx < pic.w && y + dy >= 0 && y + dy < pic.h &&
                    colour(pic.at(x + dx, y + dy)))
                    return true;
        return false;
    };
    const auto flare = [](const std::array<int, 3>& c) {
        return c[0] > 150 && c[1] > 140 && c[2] + 30 < c[1];
    };
    const auto cloud = [](const std::array<int, 3>& c) {
        return c[2] > c[1] + 20 || (c[0] > c[2] + 40 && c[1] > c[2] + 40);
    };
    for (int eye : {25, 26})
        EXPECT_TRUE(seen(node(first, eye, 10.0f), flare)) << "polygon enemy's flare at node " << eye;
    for (int n : {0, 10, 11})
        EXPECT_TRUE(seen(node(first + 1, n, 0.0f), cloud)) << "particle enemy's cloud at node " << n;
}

} // namespace
