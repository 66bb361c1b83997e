// The camera on the camera test room: its script's path, cut-back path, insert view and player
// target, then the player walking the boy north through the groups, holding R2 for the zoom,
// steering with the right stick, and switching to the free camera and back; two runs give the
// same trace and checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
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

struct Line {
    int frame = 0;
    std::map<std::string, std::string> f;
    int i(const char* k) const { return std::stoi(f.at(k)); }
    double d(const char* k) const { return std::stod(f.at(k)); }
    std::vector<double> v(const char* k) const {
        std::vector<double> out;
        std::stringstream s(f.at(k));
        for (std::string p; std::getline(s, p, ',');) out.push_back(std::stod(p));
        return out;
    }
    bool is(const char* k, const char* value) const { return f.at(k) == value; }
};

std::vector<Line> parse(const std::string& text) {
    std::vector<Line> out;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        std::istringstream w(row);
        Line l;
        w >> l.frame;
        for (std::string kv; w >> kv;) {
            const size_t eq = kv.find('=');
            if (eq != std::string::npos) l.f[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        out.push_back(l);
    }
    return out;
}

// The player's input: rest while the room script runs, walk north, R2, the right stick, the free
// camera and back, and circle for set B.
constexpr int kScript = 260, kWalk = 320, kHold = 40, kStick = 80;
std::string cameraInput() {
    std::ostringstream s;
    s << "0 128 128 128 128 " << kScript << "\n0 128 128 128 0 " << kWalk << "\n0 128 128 128 128 10\n";
    s << "0x0002 128 128 128 128 " << kHold << "\n0 128 128 128 128 " << kHold << "\n";
    s << "0 255 128 128 128 " << kStick << "\n0 128 128 128 128 " << kStick << "\n";
    s << "0x1002 128 128 128 128\n0 128 128 128 128 5\n0x0102 128 128 128 128\n0 128 128 128 128 5\n";
    s << "0x0020 128 128 128 128\n0 128 128 128 128 20\n";
    return s.str();
}

double dist(const std::vector<double>& a, const std::vector<double>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(CameraE2E, TestRoomScriptAndPlayerDriveTheCamera) {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string base = std::string(QR_TEST_TMP) + "/camera_e2e_" + std::to_string(getpid());
    const std::string in = base + "_cam.txt";
    std::ofstream(in) << cameraInput();
    std::string traces[2], sums[2];
    for (int run = 0; run < 2; run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".txt", crc = base + ".crc";
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "880", "--start-stage",
                                           std::to_string(STAGE_CAM_ROTATE_TEST), "--input", in,
                                           "--camera-trace", trace, "--frame-crc", crc});
        ASSERT_EQ(r.status, 0) << r.out;
        for (const char* s : {"path", "cut back", "insert", "target", "drop", "free", "set B"})
            EXPECT_NE(r.out.find(std::string("cam_test: ") + s + "\n"), std::string::npos) << s;
        traces[run] = fileBytes(trace);
        sums[run] = fileBytes(crc);
        std::filesystem::remove(trace);
        std::filesystem::remove(crc);
    }
    std::filesystem::remove(in);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(sums[0], sums[1]);
    const std::vector<Line> t = parse(traces[0]);
    ASSERT_GT(t.size(), 800u);
    // The paths: the first glides out of its last view, the second (after a cut-back request) cuts.
    std::vector<size_t> pathEnds;
    for (size_t k = 1; k < t.size(); k++)
        if (t[k - 1].is("mode", "PATHCAM") && t[k].is("mode", "GAMECAM")) pathEnds.push_back(k);
    ASSERT_EQ(pathEnds.size(), 2u);
    {
        const Line &last = t[pathEnds[0] - 1], &back = t[pathEnds[0]];
        EXPECT_EQ(back.i("jump"), 1);
        EXPECT_EQ(back.i("direct"), 0);
        const std::vector<double> from = last.v("eye"), want = back.v("want"), eye = back.v("eye");
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(eye[size_t(k)], from[size_t(k)] + (want[size_t(k)] - from[size_t(k)]) / 11, 0.15);
        EXPECT_EQ(t[pathEnds[1]].i("direct"), 1);
    }
    // The insert view: 30 frames, the first without smoothing, then a cut back.
    std::vector<size_t> ins;
    for (size_t k = 0; k < t.size(); k++)
        if (t[k].i("ins")) ins.push_back(k);
    ASSERT_EQ(ins.size(), 30u);
    EXPECT_EQ(ins.back() - ins.front(), 29u);
    EXPECT_EQ(t[ins.front()].i("jump"), kLater ? 0 : 1); // the later edition flags no jump for it
    EXPECT_EQ(t[ins.front()].v("eye"), t[ins.front()].v("want"));
    EXPECT_EQ(t[ins.back() + 1].i("direct"), 1);
    // The player-level target on the marker: renewed for 60 frames; dropped with the boy off the
    // picture, a cut.
    std::vector<size_t> lv;
    for (size_t k = 0; k < t.size(); k++)
        if (t[k].i("lv") == 1) lv.push_back(k);
    ASSERT_EQ(lv.size(), 60u);
    EXPECT_EQ(t[lv.back() + 1].i("direct"), 1);
    // Walking north: south to middle (same group of groups) without a jump, to the north with one;
    // on the way each step of the eye near the wanted one is an eleventh of the way.
    std::vector<std::pair<int, int>> changes; // (group, jump)
    int smooth = 0;
    for (size_t k = lv.back() + 3; k < t.size() && t[k].is("mode", "GAMECAM") && t[k].i("zoom") == 100; k++) {
        if (t[k].i("grp") != t[k - 1].i("grp")) changes.push_back({t[k].i("grp"), t[k].i("jump")});
        const std::vector<double> prev = t[k - 1].v("eye"), want = t[k].v("want"), eye = t[k].v("eye");
        if (t[k].i("jump") || dist(prev, want) < 1.0 || dist(prev, want) > 100.0) continue;
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(eye[size_t(c)] - prev[size_t(c)], (want[size_t(c)] - prev[size_t(c)]) / 11, 0.15)
                << t[k].frame;
        smooth++;
    }
    EXPECT_GT(smooth, 10);
    const std::vector<std::pair<int, int>> expect = {{2, 0}, {3, 1}};
    EXPECT_EQ(changes, expect);
    // R2 held: the zoom steps by 10 to 260, then eases to 296 (ratio 0.02); the hand camera is
    // off meanwhile in the first edition. Released: back to exactly 100.
    size_t r2 = 0;
    for (size_t k = 1; k < t.size() && !r2; k++)
        if (t[k].i("zoom") != 100 && t[k - 1].i("zoom") == 100) r2 = k;
    ASSERT_GT(r2, 0u);
    std::vector<int> zoom;
    for (size_t k = r2; k < r2 + size_t(kHold); k++) zoom.push_back(t[k].i("zoom"));
    for (int s = 0; s < 16; s++) EXPECT_EQ(zoom[size_t(s)], 110 + 10 * s);
    EXPECT_EQ(zoom[16], 268);
    EXPECT_EQ(zoom[17], 274);
    EXPECT_EQ(zoom.back(), 296);
    EXPECT_EQ(t[r2 + size_t(kHold) - 1].f.at("ratio"), "0.02");
    if constexpr (!kLater) {
        EXPECT_EQ(t[r2 + 5].f.at("hand"), "0.0,0.0");
    }
    EXPECT_EQ(t[r2 + size_t(2 * kHold) - 1].i("zoom"), 100);
    // The right stick full right: the yaw offset grows 2 degrees a frame at 30 frames a second,
    // then a tenth of the rest; released it returns 1.5 degrees a frame.
    size_t st = 0;
    for (size_t k = r2 + size_t(2 * kHold); k < t.size() && !st; k++)
        if (t[k].v("hand")[1] != 0.0) st = k;
    ASSERT_GT(st, 0u);
    const double step = kLater ? 2.4 : 2.0; // 60 / fps degrees
    for (size_t k = st + 1; k < st + 20; k++)
        EXPECT_NEAR(t[k].v("hand")[1] - t[k - 1].v("hand")[1], step, 0.11) << t[k].frame;
    // Within ten steps of the goal (the pins' yaw limit of 120 degrees): a tenth of the rest.
    size_t ease = st;
    while (ease < st + size_t(kStick) && 120.0 - t[ease].v("hand")[1] >= 10 * step) ease++;
    ASSERT_LT(ease + 5, st + size_t(kStick));
    for (size_t k = ease + 1; k < ease + 5; k++) {
        const double before = t[k - 1].v("hand")[1];
        EXPECT_NEAR(t[k].v("hand")[1] - before, (120.0 - before) / 10, 0.11) << t[k].frame;
    }
    const size_t rel = st + size_t(kStick) + 2;
    EXPECT_NEAR(t[rel - 1].v("hand")[1] - t[rel].v("hand")[1], step * 0.75, 0.11);
    // R2 + up: the free camera; R2 + Select: the game camera again.
    size_t fc = 0;
    for (size_t k = st; k < t.size() && !fc; k++)
        if (t[k].is("mode", "FREECAM")) fc = k;
    ASSERT_GT(fc, 0u);
    size_t gc = 0;
    for (size_t k = fc; k < t.size() && !gc; k++)
        if (t[k].is("mode", "GAMECAM")) gc = k;
    ASSERT_GT(gc, 0u);
    EXPECT_LT(gc - fc, 10u);
}

} // namespace
