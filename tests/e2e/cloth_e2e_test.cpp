// The cloth test room: its four strips, fixed at both ends, keep moving and blow downwind: they
// lie symmetric about the plane x = 0, so without wind their mean offset along x from the line
// through their pins would be 0; the sword's textured sheet is drawn and moves. The character test room: the
// figure's skirt stays out of its thigh cylinders, and in the turning walk its hem swings out.
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/cloth_dump.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Where the sheet hangs in the picture.
constexpr int kSheetX0 = 200, kSheetX1 = 300, kSheetY0 = 190, kSheetY1 = 275;

std::vector<DumpedFrame> clothRun(int stage, int frames, const std::string& name,
                                  const std::string& framesDir = "") {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string dump =
        std::string(QR_TEST_TMP) + "/cloth_" + name + "_" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> args = {"--headless", "--start-stage",        std::to_string(stage),
                                     "--frames",   std::to_string(frames), "--dump-motion",
                                     dump};
    if (!framesDir.empty()) args.insert(args.end(), {"--dump-frames", framesDir});
    ProgramRun r = runProgram(QR_EXE, args, true);
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<DumpedFrame> f = readClothDump(fileBytes(dump));
    std::filesystem::remove(dump);
    return f;
}

float dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
std::array<float, 3> sub(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

TEST(ClothE2E, StripsBlowDownwindAndTheSheetIsDrawn) {
    const std::string dir = std::string(QR_TEST_TMP) + "/cloth_frames_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::vector<DumpedFrame> frames = clothRun(STAGE_CLOTHTEST, 120, "room", dir);
    ASSERT_GE(frames.size(), 120u);
    int checked = 0;
    for (size_t f = 100; f < frames.size(); f++) {
        int strips = 0;
        float downwind = 0;
        for (size_t i = 0; i < frames[f].cloths.size(); i++) {
            const DumpedCloth& c = frames[f].cloths[i];
            if (c.strands != 1 || c.rows != 20) continue;
            strips++;
            // The mean offset of the free points along +x from the line through the two pins.
            const auto a = c.at(0, 0), b = c.at(0, 19);
            const auto ab = sub(b, a);
            float mean = 0;
            for (int v = 1; v < 19; v++) {
                const auto ap = sub(c.at(0, v), a);
                const float t = dot(ap, ab) / dot(ab, ab);
                mean += ap[0] - ab[0] * t;
            }
            downwind += mean / 18.0f;
            // It keeps moving.
            const DumpedCloth& last = frames[f - 1].cloths[i];
            bool moved = false;
            for (int v = 1; v < 19; v++) moved |= c.at(0, v) != last.at(0, v);
            EXPECT_TRUE(moved) << "frame " << f << " strip " << i;
            checked++;
        }
        EXPECT_EQ(strips, 4) << "frame " << f;
        EXPECT_GT(downwind / 4.0f, 0.5f) << "frame " << f;
    }
    EXPECT_EQ(checked, 4 * 20);

    Picture p100, p110, empty;
    ASSERT_TRUE(readPng(frameName(dir, 100), p100));
    ASSERT_TRUE(readPng(frameName(dir, 110), p110));
    std::filesystem::remove_all(dir);
    // The sheet hangs below the point the camera looks at, left of the middle.
    const std::array<int, 3> background = p100.at(20, 20);
    int drawn = 0, changed = 0;
    for (int y = kSheetY0; y < kSheetY1; y++)
        for (int x = kSheetX0; x < kSheetX1; x++) {
            drawn += p100.at(x, y) != background;
            changed += p100.at(x, y) != p110.at(x, y);
        }
    EXPECT_GT(drawn, 20);
    EXPECT_GT(changed, 5);
}

// A thigh cylinder as the room sets it up: along the joint's x axis, centred 12.5 down the bone,
// 16 to either side, radius 5.5. How deep a point lies inside it (negative: outside).
float depthInThigh(const std::array<float, 12>& m, const std::array<float, 3>& p) {
    const std::array<float, 3> x = {m[0], m[1], m[2]};
    const float n = std::sqrt(dot(x, x));
    const std::array<float, 3> a = {x[0] / n, x[1] / n, x[2] / n};
    const std::array<float, 3> o = {m[9] + 12.5f * x[0], m[10] + 12.5f * x[1], m[11] + 12.5f * x[2]};
    const auto d = sub(p, o);
    const float along = dot(d, a);
    if (std::fabs(along) > 16.0f) return -1e9f;
    const std::array<float, 3> perp = {d[0] - along * a[0], d[1] - along * a[1], d[2] - along * a[2]};
    return 5.5f - std::sqrt(dot(perp, perp));
}

TEST(ClothE2E, SkirtStaysOutOfTheThighsAndSwingsOutInTheTurn) {
    const std::vector<DumpedFrame> frames = clothRun(STAGE_CHARA_TEST, 900, "skirt");
    size_t made = 0;
    while (made < frames.size() && frames[made].cloths.empty()) made++;
    ASSERT_LT(made + 75, frames.size()) << "the skirt is put on at the script's frame 820";
    auto hemRadius = [&](size_t f, bool mean) {
        const DumpedCloth& c = frames[f].cloths[0];
        const std::array<float, 12>& hip = frames[f].figure.at(1);
        float sum = 0, most = 0;
        for (int u = 0; u < c.strands - 1; u++) {
            const auto& q = c.at(u, c.rows - 1);
            const float r = std::hypot(q[0] - hip[9], q[2] - hip[11]);
            sum += r, most = std::max(most, r);
        }
        return mean ? sum / float(c.strands - 1) : most;
    };
    // Once it has settled (20 frames after it was put on, hanging from the origin at first).
    int checked = 0;
    for (size_t f = made + 20; f < frames.size(); f++) {
        const DumpedCloth& c = frames[f].cloths[0];
        ASSERT_EQ(c.strands, 9);
        ASSERT_EQ(c.rows, 6);
        for (int node : {2, 6})
            for (int u = 0; u < c.strands; u++)
                for (int v = 1; v < c.rows; v++)
                    ASSERT_LE(depthInThigh(frames[f].figure.at(node), c.at(u, v)), 0.5f)
                        << "frame " << f - made << " thigh node " << node << " point " << u << " " << v;
        checked++;
    }
    EXPECT_GT(checked, 50);
    // The hem's rest radius: standing, before the turning walk (script frames 840 to 849); in
    // the walk (850 to 894) it swings out beyond it.
    float rest = 0, swing = 0;
    for (size_t f = made + 20; f < made + 30; f++) rest = std::max(rest, hemRadius(f, true));
    for (size_t f = made + 35; f < made + 75; f++) swing = std::max(swing, hemRadius(f, false));
    EXPECT_GT(swing, rest + 1.0f) << "rest " << rest;
}

} // namespace
