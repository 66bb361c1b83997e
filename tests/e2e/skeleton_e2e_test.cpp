// The character room's skeleton test object and the motion debug views: the right stick turns
// the test object's three right-arm joints; while the room's skeleton views are on, the recorded
// debug lines hold the test object's bones and tips and the passes' last-node squares, and none
// are drawn outside that window; in the turning walk the hips and the neck lean opposite ways.
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/motion_dump.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kTurnerLabel = 38; // the room's turning figure
constexpr int kStickFrom = 300;  // input line from which the right stick is held left
constexpr int kStickFrames = 100;

struct SkelRun {
    std::string out;
    std::vector<MotionRow> rows;
    std::vector<DumpLine> lines;
};

SkelRun skeletonRun() {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string base = std::string(QR_TEST_TMP) + "/skeleton_" + std::to_string(getpid());
    const std::string dump = base + ".txt", input = base + ".in";
    {
        std::ofstream in(input);
        in << "0 128 128 128 128 " << kStickFrom << "\n0 0 128 128 128 " << kStickFrames << "\n";
    }
    ProgramRun r = runProgram(QR_EXE,
                              {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST), "--frames",
                               "720", "--input", input, "--dump-motion", dump},
                              true);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string text = fileBytes(dump);
    std::filesystem::remove(dump);
    std::filesystem::remove(input);
    return {r.out, readMotionDump(text), readDumpLines(text)};
}

const SkelRun& shared() {
    static const SkelRun r = skeletonRun();
    return r;
}

using M3 = std::array<std::array<float, 3>, 3>;

M3 rot(const std::array<float, 12>& m) {
    return {{{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}}};
}

float skeletonDot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The world turn that takes g's frame to r's (rows are the images of the axes): g^T r.
M3 delta(const M3& g, const M3& r) {
    M3 d{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) d[i][j] = g[0][i] * r[0][j] + g[1][i] * r[1][j] + g[2][i] * r[2][j];
    return d;
}

M3 mulT(const M3& a, const M3& b) { // a^T b
    return delta(a, b);
}

TEST(SkeletonE2E, RightStickTurnsTheTestObjectsArm) {
    const SkelRun& r = shared();
    const MotionRow *before = nullptr, *held = nullptr;
    for (const MotionRow& w : r.rows) {
        if (w.kind != OBJKIND_SKELTEST) continue;
        if (w.frame == kStickFrom - 50) before = &w;
        if (w.frame == kStickFrom + kStickFrames / 2) held = &w;
    }
    ASSERT_TRUE(before && held) << r.out.substr(0, 2000);
    ASSERT_EQ(before->nodes.size(), 29u);
    // Each of the three turns -16384 about its own y within its (turned) parent: in the parent's
    // frame its y row and position are kept and its x row goes onto the rest pose's z row.
    auto localOf = [](const MotionRow& w, int n, int p) {
        const M3 rn = rot(w.nodes[size_t(n)]), rp = rot(w.nodes[size_t(p)]);
        M3 l{};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) l[i][j] = skeletonDot(rn[i], rp[j]);
        const auto &tn = w.nodes[size_t(n)], &tp = w.nodes[size_t(p)];
        const std::array<float, 3> d = {tn[9] - tp[9], tn[10] - tp[10], tn[11] - tp[11]};
        return std::pair{
            l, std::array<float, 3>{skeletonDot(d, rp[0]), skeletonDot(d, rp[1]), skeletonDot(d, rp[2])}};
    };
    for (auto [n, p] : {std::pair{19, 18}, std::pair{20, 19}, std::pair{22, 21}}) {
        const auto [lb, tb] = localOf(*before, n, p);
        const auto [lh, th] = localOf(*held, n, p);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(lh[1][size_t(i)], lb[1][size_t(i)], 1e-3f) << n;
            EXPECT_NEAR(th[size_t(i)], tb[size_t(i)], 1e-2f) << n;
        }
        EXPECT_NEAR(skeletonDot(lh[0], lb[2]), 1.0f, 1e-3f) << n;
    }
    for (int n = 0; n < 19; n++)
        for (int k = 0; k < 12; k++)
            EXPECT_NEAR(held->nodes[size_t(n)][size_t(k)], before->nodes[size_t(n)][size_t(k)], 1e-4f) << n;
    // After the stick is let go, the rest pose again.
    for (const MotionRow& w : r.rows)
        if (w.kind == OBJKIND_SKELTEST && w.frame == kStickFrom + kStickFrames + 50) {
            for (int n = 0; n < 29; n++)
                for (int k = 0; k < 12; k++)
                    EXPECT_NEAR(w.nodes[size_t(n)][size_t(k)], before->nodes[size_t(n)][size_t(k)], 1e-4f);
        }
}

TEST(SkeletonE2E, DebugViewsDrawBonesTipsAndMarkersOnlyWhileOn) {
    const SkelRun& r = shared();
    const size_t on = r.out.find("chara_test: skeleton views\n"),
                 off = r.out.find("chara_test: skeleton views off\n");
    ASSERT_NE(on, std::string::npos) << r.out;
    ASSERT_NE(off, std::string::npos) << r.out;
    std::map<int, std::vector<const DumpLine*>> byFrame;
    for (const DumpLine& l : r.lines) byFrame[l.frame].push_back(&l);
    ASSERT_FALSE(byFrame.empty());
    const int first = byFrame.begin()->first, last = byFrame.rbegin()->first;
    EXPECT_GT(first, 400) << "no debug lines before the views are on";
    EXPECT_LT(last, 715) << "none after they are off";
    EXPECT_GE(last - first, 80) << "the views stay on for the window";
    // One frame in the middle: the test object's bones (parent to node) and leaf tips.
    const int mid = (first + last) / 2;
    const MotionRow* skel = nullptr;
    for (const MotionRow& w : r.rows)
        if (w.kind == OBJKIND_SKELTEST && w.frame == mid) skel = &w;
    ASSERT_NE(skel, nullptr);
    ASSERT_TRUE(byFrame.count(mid));
    const auto& lines = byFrame[mid];
    auto at = [&](int n) {
        const auto& m = skel->nodes[size_t(n)];
        return std::array<float, 3>{m[9], m[10], m[11]};
    };
    auto near = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
        return std::fabs(a[0] - b[0]) < 0.01f && std::fabs(a[1] - b[1]) < 0.01f &&
               std::fabs(a[2] - b[2]) < 0.01f;
    };
    auto has = [&](const std::array<float, 3>& a, const std::array<float, 3>& b, std::array<int, 4> col) {
        for (const DumpLine* l : lines)
            if (l->colB == col && near(l->a, a) && near(l->b, b) && l->z == -1) return true;
        return false;
    };
    // The humanoid's parents (node 0 is the root).
    constexpr int kParent[29] = {-1, 0,  1,  2,  3,  4,  1,  6,  7,  8,  0,  10, 11, 12, 13,
                                 14, 15, 15, 10, 18, 19, 20, 21, 22, 22, 10, 25, 26, 26};
    std::vector<bool> leaf(29, true);
    for (int n = 1; n < 29; n++) leaf[size_t(kParent[n])] = false;
    for (int n = 1; n < 29; n++)
        EXPECT_TRUE(has(at(kParent[n]), at(n), {64, 64, 64, 128})) << "bone to node " << n;
    int tips = 0;
    for (const DumpLine* l : lines)
        if (l->colA == std::array<int, 4>{255, 255, 255, 128})
            for (int n = 0; n < 29; n++) tips += leaf[size_t(n)] && near(l->a, at(n));
    EXPECT_GE(tips, 8) << "every leaf of the test object draws a tip";
    // Each pass's last-node square: four orange lines of 64 around one point.
    int squares = 0;
    for (const DumpLine* l : lines)
        if (l->colA == std::array<int, 4>{255, 128, 0, 128}) {
            const float dx = std::fabs(l->a[0] - l->b[0]), dz = std::fabs(l->a[2] - l->b[2]);
            EXPECT_NEAR(std::max(dx, dz), 64.0f, 1e-2f);
            squares++;
        }
    EXPECT_GT(squares, 0);
    EXPECT_EQ(squares % 4, 0);
}

TEST(SkeletonE2E, TurningWalkLeansHipsAndNeckOppositeWays) {
    const SkelRun& r = shared();
    const MotionGolden golden =
        readMotionGolden(fileBytes(std::string(QR_DISC) + "_golden/chara_test_golden.txt"));
    ASSERT_FALSE(golden.empty());
    int leaning = 0;
    for (const MotionRow& w : r.rows) {
        if (w.label != kTurnerLabel || w.motion != MOT_DEMO_WALK || w.blend ||
            w.motionFrame != std::round(w.motionFrame))
            continue;
        auto g = [&](int n) { return rot(golden.at({w.motion, int(w.motionFrame), n})); };
        auto m = [&](int n) { return rot(w.nodes[size_t(n)]); };
        // The hips' world turn against the golden pose, and the face's on top of the neck's.
        const M3 hips = delta(g(0), m(0));
        const M3 neck = mulT(delta(g(25), m(25)), delta(g(26), m(26)));
        const auto& f = hips[2];
        const float l = std::hypot(f[0], f[2]);
        ASSERT_GT(l, 0.5f);
        const std::array<float, 3> side = {f[2] / l, 0.0f, -f[0] / l};
        const float hipLean = skeletonDot(hips[1], side), neckLean = skeletonDot(neck[1], side);
        if (std::fabs(hipLean) < 0.005f) continue; // not yet leaning (the bank eases in)
        EXPECT_LT(hipLean * neckLean, 0.0f) << "game frame " << w.frame;
        EXPECT_NEAR(neckLean, -hipLean, 0.5f * std::fabs(hipLean)) << "game frame " << w.frame;
        leaning++;
    }
    EXPECT_GE(leaning, 3) << r.out.substr(0, 2000); // at 50 Hz few walk frames are whole
}

} // namespace
