// The sample scenes from the layout rows: after the title's fade-in its room (floor, three walls),
// the lit cube with the face toward the light brighter than the others, and the skinned strip,
// at screen points computed here from the rows' placements and the fixed camera; the second room
// on row 94 (97 later); the same frames from two runs.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The stage's camera set: from (0, -300, -900) at the origin, world y down; the projection of the
// rasteriser base (focus 512, zoom 100 %, 4:3 picture). The second room's camera path pans this
// view along x (dx).
struct Camera {
    double eye[3] = {0, -300, -900};
    double x[3], y[3], z[3];
    explicit Camera(double dx = 0) {
        eye[0] = dx;
        const double d = std::sqrt(300.0 * 300 + 900.0 * 900);
        z[0] = 0, z[1] = 300 / d, z[2] = 900 / d;
        x[0] = 1, x[1] = 0, x[2] = 0; // down x ahead
        y[0] = 0, y[1] = z[2], y[2] = -z[1];
    }
    std::array<int, 2> screen(const Picture& p, double wx, double wy, double wz) const {
        const double v[3] = {wx - eye[0], wy - eye[1], wz - eye[2]};
        auto dot = [&](const double* a) { return a[0] * v[0] + a[1] * v[1] + a[2] * v[2]; };
        const double scrz = 512.0 * p.w / 640.0, ay = 4.0 * p.h / (3.0 * p.w);
        return {int(std::lround(p.w / 2.0 + scrz * dot(x) / dot(z))),
                int(std::lround(p.h / 2.0 + scrz * ay * dot(y) / dot(z)))};
    }
};

int sceneDist(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

int sum(const std::array<int, 3>& a) {
    return a[0] + a[1] + a[2];
}

// The colour at a point and within 3 pixels of it: every one of them satisfies `ok`.
template <class F> bool around(const Picture& p, std::array<int, 2> at, F ok) {
    for (int dy = -3; dy <= 3; dy += 3)
        for (int dx = -3; dx <= 3; dx += 3)
            if (!ok(p.at(at[0] + dx, at[1] + dy))) return false;
    return true;
}

std::string sceneTmpDir(const char* name) {
    const std::string dir = std::string(QR_TEST_TMP) + "/" + name + "_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Probe {
    const char* what;
    double x, y, z;
};

TEST(SceneE2e, TitleShowsItsRoomTheLitCubeAndTheStrip) {
    const std::string dir = sceneTmpDir("scene_e2e");
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "300", "--dump-frames", dir});
    ASSERT_EQ(r.status, 0) << r.out;
    Picture early, p;
    ASSERT_TRUE(readPng(frameName(dir, 2), early));
    ASSERT_TRUE(readPng(frameName(dir, 300), p));
    const Camera cam;
    // The background: above the far wall and beside the room (inside the later picture's border).
    const auto bg = p.at(p.w / 2, 40);
    EXPECT_LT(sceneDist(p.at(40, p.h / 2), bg), 6);
    // Points well inside each surface (world coordinates: the rows' positions negated).
    const Probe room[] = {
        {"floor", 0, 0, 120},         {"far wall", 0, -50, 200}, {"left wall", -200, -50, 60},
        {"right wall", 200, -50, 60}, {"cube top", -60, -80, 0}, {"cube front", -60, -40, -40},
        {"strip", 90, -30, 0},
    };
    for (const Probe& q : room) {
        const auto at = cam.screen(p, q.x, q.y, q.z);
        EXPECT_TRUE(around(p, at, [&](auto c) { return sceneDist(c, bg) > 20; }))
            << q.what << " at " << at[0] << "," << at[1] << ": " << p.at(at[0], at[1])[0] << ","
            << p.at(at[0], at[1])[1] << "," << p.at(at[0], at[1])[2];
    }
    // The stage light comes from above: the top face is brighter than the face toward the camera
    // (the same texel: both face centres). The later edition's run shows its title stage now (its
    // warning passes at once), lit by that stage's own setting: not checked here.
    const auto t = cam.screen(p, -60, -80, 0), f = cam.screen(p, -60, -40, -40);
    if constexpr (!kLater) {
        EXPECT_GT(sum(p.at(t[0], t[1])), sum(p.at(f[0], f[1])) + 30)
            << sum(p.at(t[0], t[1])) << " " << sum(p.at(f[0], f[1]));
    }
    // The strip stands in front of the far wall: its pixels are not the wall's beside it.
    const auto strip = cam.screen(p, 90, -30, 0), beside = cam.screen(p, 140, -30, 0);
    EXPECT_GT(sceneDist(p.at(strip[0], strip[1]), p.at(beside[0], beside[1])), 10);
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(dir);
}

TEST(SceneE2e, SecondRoomAfterItsFade) {
    const std::string dir = sceneTmpDir("scene2_e2e");
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "200", "--dump-frames", dir, "--start-stage",
                                       std::to_string(STAGE_E3_ST13B)});
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir, 200), p));
    const auto bg = p.at(p.w / 2, 40);
    // Its own background: the stage row's colours, not the title's setting.
    EXPECT_LT(sum(bg), 120) << bg[0] << "," << bg[1] << "," << bg[2];
    // Floor, turned a quarter: its walls at the far side and the right; the pane, the reflective box;
    // seen from one of the camera path's places along x (its keys and the halves between them).
    const Probe room[] = {
        {"floor", 0, 0, 120}, {"cube", 80, -40, -40}, {"pane", 0, -60, -100}, {"mirror", -90, -40, 40}};
    int views = 0;
    for (double dx = -150; dx <= 150; dx += 50) {
        const Camera cam(dx);
        bool all = true;
        for (const Probe& q : room)
            all = all &&
                  around(p, cam.screen(p, q.x, q.y, q.z), [&](auto col) { return sceneDist(col, bg) > 20; });
        views += all;
    }
    EXPECT_GE(views, 1);
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(dir);
}

TEST(SceneE2e, TwoRunsGiveTheSameFrameChecksums) {
    const std::string dir = sceneTmpDir("scene_crc");
    for (const char* n : {"a", "b"}) {
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "300", "--frame-crc", dir + "/" + n});
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::string a = fileBytes(dir + "/a"), b = fileBytes(dir + "/b");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    std::filesystem::remove_all(dir);
}

TEST(SceneE2e, StartStageOutsideTheTableIsRefused) {
    ProgramRun r = runProgram(
        QR_EXE, {"--headless", "--frames", "5", "--start-stage", std::to_string(STAGE_DATA_ROWS)}, true);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--start-stage " + std::to_string(STAGE_DATA_ROWS) +
                         ": the stage table has rows 0 to " + std::to_string(STAGE_DATA_ROWS - 1)),
              std::string::npos)
        << r.out;
}

} // namespace
