// Stage animations on the sample disc: the title's and the first play stage's scene animations
// and camera path load without a refusal; a disc whose title animation is cut short prints the
// refusal and the title still comes up.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "e2e/disc_copy.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

ProgramRun stageAnimRunStage(int stage, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--headless", "--frames", "90", "--start-stage", std::to_string(stage)};
    args.insert(args.end(), more.begin(), more.end());
    return runProgram(QR_EXE, args, true);
}

TEST(StageAnimE2E, SampleAnimationsLoadWithoutRefusal) {
    ProgramRun r = stageAnimRunStage(STAGE_E3_TITLE);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ReadStageAnimationFile:loaded::[0]stage/e3_title.bga (size:"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("bga_InitData"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("this is not bga file."), std::string::npos) << r.out;

    ProgramRun s = stageAnimRunStage(STAGE_E3_ST13B);
    ASSERT_EQ(s.status, 0) << s.out;
    EXPECT_NE(s.out.find("ReadStageAnimationFile:loaded::[0]stage/e3_st13b.cam (size:160)\n"),
              std::string::npos)
        << s.out;
    EXPECT_NE(s.out.find("ReadStageAnimationFile:loaded::[1]stage/e3_st13b.bga (size:"), std::string::npos)
        << s.out;
    EXPECT_EQ(s.out.find("refused"), std::string::npos) << s.out;
}

TEST(StageAnimE2E, ShortTitleAnimationIsRefusedAndTheTitleRunsOn) {
    const fs::path disc =
        discWithShortMember("stage_anim", "STGONLYSAMPLE_E3_TITLE.DF", "stage/e3_title.bga", 100);
    ProgramRun r = stageAnimRunStage(STAGE_E3_TITLE, {"--disc", disc.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string line = "bga_InitData: stage/e3_title.bga: refused: an object lies past the end\n";
    const size_t at = r.out.find(line);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ReadStageAnimationFile:loaded::[0]stage/e3_title.bga"), std::string::npos) << r.out;
    // The rest of the pack loads after it and the stage comes up.
    EXPECT_NE(r.out.find("E3_TITLE\n", at), std::string::npos) << r.out;
}

// Differing pixels of two frames inside the box [x0, x1) x [y0, y1).
int stageAnimChanged(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (a.at(x, y) != b.at(x, y)) n++;
    return n;
}

std::string stageAnimTmpDir(const std::string& name) {
    const std::string dir = std::string(QR_TEST_TMP) + "/" + name + "_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A run of `frames` frames on the stage with every frame dumped (f[n] is shown frame n).
struct Dumped {
    std::string dir;
    ProgramRun r;
    std::vector<Picture> f;
};
Dumped dumpRun(const std::string& name, int stage, int frames, std::vector<std::string> extra = {}) {
    Dumped d{stageAnimTmpDir(name), {}, std::vector<Picture>(size_t(frames) + 1)};
    std::vector<std::string> args = {"--headless", "--frames",      std::to_string(frames), "--dump-frames",
                                     d.dir,        "--start-stage", std::to_string(stage)};
    for (std::string& a : extra) args.push_back(std::move(a));
    d.r = runProgram(QR_EXE, args);
    for (int i = 1; i <= frames; i++) readPng(frameName(d.dir, i), d.f[size_t(i)]);
    return d;
}

// The title's animation: entered with its two model objects and started by its loop flag; the
// picture around the animated cube changes from frame to frame and repeats after the loop.
// The title's script restarts the loop when its attract timer starts (753 -> 754): the frames
// looked at are after that (its 753 lasts 120 shown frames from the script's frame 139).
TEST(StageAnimE2E, TitleAnimationTurnsTheCubeAndRepeats) {
    constexpr int b = 300;
    Dumped d = dumpRun("stage_anim_title", STAGE_E3_TITLE, b + 200);
    const ProgramRun& r = d.r;
    const std::vector<Picture>& f = d.f;
    ASSERT_EQ(r.status, 0) << r.out;
    // The title's scene; in the first edition also the hall's ten props and the attract's two.
    const std::string bgas = "Max Bga = " + std::to_string(kLater ? 1 : 13) + " // Max DObj 2\n";
    EXPECT_NE(r.out.find(bgas), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not registered"), std::string::npos) << r.out;
    const Picture& a = f[b];
    ASSERT_GT(a.w, 0);
    // Around the origin's projection (the middle of the picture, a little below).
    const int x0 = a.w / 2 - 60, x1 = a.w / 2 + 60, y0 = a.h / 2 - 20, y1 = a.h / 2 + 100;
    EXPECT_GT(stageAnimChanged(f[b], f[b + 10], x0, y0, x1, y1), 50) << "the cube turns";
    EXPECT_GT(stageAnimChanged(f[b], f[b + 30], x0, y0, x1, y1), 50);
    // 60 key frames, one pass every second shown frame (30 passes a second, 25 in the later
    // edition); the first edition's counter passes its limit before it wraps.
    const int loop = kLater ? 100 : 122;
    EXPECT_EQ(stageAnimChanged(f[b], f[b + loop], 0, 0, a.w, a.h), 0) << "and repeats after the loop";
    EXPECT_EQ(stageAnimChanged(f[b + 30], f[b + 30 + loop], 0, 0, a.w, a.h), 0);
    // The stage light's intensity envelope (1, 0.5, 1 over the loop) on the room's still cube: its
    // top face, seen by the stage's camera from (0, -300, -900), is darker half a loop on.
    const double zn = std::sqrt(300.0 * 300 + 900.0 * 900), zy = 300 / zn, zz = 900 / zn;
    const double vx = -60, vy = -80 + 300, vz = 900, depth = vy * zy + vz * zz;
    const double scrz = 512.0 * a.w / 640.0, ay = 4.0 * a.h / (3.0 * a.w);
    const int tx = int(std::lround(a.w / 2.0 + scrz * vx / depth)),
              ty = int(std::lround(a.h / 2.0 + scrz * ay * (vy * zz - vz * zy) / depth));
    auto lum = [&](const Picture& p) {
        const auto c = p.at(tx, ty);
        return c[0] + c[1] + c[2];
    };
    int darkest = lum(f[b]), brightest = darkest;
    for (int i = b; i < b + loop; i += 10)
        darkest = std::min(darkest, lum(f[size_t(i)])), brightest = std::max(brightest, lum(f[size_t(i)]));
    EXPECT_GT(brightest - darkest, 12) << "the lit face follows the light's envelope";
    if (!std::getenv("KEEPDBG")) fs::remove_all(d.dir);
}

// The capsule hall's scene seen (first edition; the later edition's hall has no scene here).
std::vector<std::string> stageAnimCapsuleSeen() {
    if constexpr (kLater) return {};
    return {"--game-flags", std::to_string(GFLAG_E3_CAPSULE)};
}

// The first play stage's looping camera path moves the view with its keys, and its lightning
// shows in the bolt colour; two runs give the same frames.
TEST(StageAnimE2E, CameraPathMovesTheViewAndTheLightningShows) {
    const int kFrames = 200;
    // The capsule scene already seen (its flag), so that the hall shows as it is played.
    Dumped d = dumpRun("stage_anim_st13b", STAGE_E3_ST13B, kFrames, stageAnimCapsuleSeen());
    const ProgramRun& r = d.r;
    const std::vector<Picture>& f = d.f;
    const std::string& dir = d.dir;
    ASSERT_EQ(r.status, 0) << r.out;
    // The path and the lightning; in the first edition also the chain's props, the capsule
    // scene's twelve and its end and door.
    const std::string bgas = "Max Bga = " + std::to_string(kLater ? 2 : 26) + " // Max DObj 0\n";
    EXPECT_NE(r.out.find(bgas), std::string::npos) << r.out;
    const Picture& a = f[kFrames - 20];
    ASSERT_GT(a.w, 0);
    // The path pans the view along x past the room, looking the same way (keys at x = -150, -50,
    // 50, 150), one pass a shown frame, and loops. The eye of every pass, from the
    // frame rate as the path reads its keys:
    // (The running rate is the edition's and the video mode's: each is tried.)
    auto eyesAt = [](double rate) {
        std::vector<double> v;
        for (int c = 0; float(c) * 30.0f / float(rate) < 4.0f; c++) {
            const double t = c * 30.0 / rate, i = std::min(3.0, std::floor(t)), j = std::min(3.0, i + 1);
            v.push_back(-150 + 100 * (i + (j - i) * (t - i)));
        }
        return v;
    };
    // The floor's front right corner (the rightmost pixel of the lowest row that is not
    // background) stays at one depth while the eye pans: it moves against the eye, by the same
    // number of pixels for every 100 units.
    const auto bg = a.at(a.w / 2, 40);
    auto corner = [&](const Picture& p) {
        for (int y = p.h * 3 / 4; y >= 0; y--)
            for (int x = p.w - 10; x >= 10; x--) {
                const auto c = p.at(x, y);
                if (std::abs(c[0] - bg[0]) + std::abs(c[1] - bg[1]) + std::abs(c[2] - bg[2]) > 20)
                    return double(x);
            }
        return -1.0;
    };
    const int k = kFrames - 40;
    std::vector<double> got;
    for (int i = 0; i <= 16; i++) got.push_back(corner(f[size_t(k + i)]));
    double best = 1e9, perKey = 0;
    int n = 0;
    for (double rate : {25.0, 30.0, 50.0, 60.0}) {
        const std::vector<double> eyes = eyesAt(rate);
        const int m = int(eyes.size());
        for (int o = 0; o < m; o++) {
            // Least squares for the pixels per unit, then the worst frame's miss.
            double num = 0, den = 0, worst = 0;
            auto de = [&](int i) { return eyes[size_t((i + 1 + o) % m)] - eyes[size_t((i + o) % m)]; };
            for (int i = 0; i < 16; i++)
                num -= (got[size_t(i + 1)] - got[size_t(i)]) * de(i), den += de(i) * de(i);
            const double px = num / den;
            for (int i = 0; i < 16; i++)
                worst = std::max(worst, std::abs(got[size_t(i + 1)] - got[size_t(i)] + px * de(i)));
            if (px > 0 && worst < best) best = worst, perKey = 100 * px, n = m;
        }
    }
    EXPECT_GT(perKey, 10.0) << "the view follows the path's keys";
    EXPECT_LE(best, 0.1 * perKey) << perKey;
    EXPECT_GT(stageAnimChanged(f[size_t(k)], f[size_t(k + 1)], 0, 0, a.w, a.h), 500);
    EXPECT_EQ(stageAnimChanged(f[size_t(k)], f[size_t(k + n)], 0, 0, a.w, a.h), 0) << "and loops";
    // The bolt from its start above the room: bright pixels against the dark background in the
    // picture's upper half, where nothing else is drawn.
    int bolt = 0;
    for (int y = 0; y < a.h / 2 - 60; y++)
        for (int x = 0; x < a.w; x++) {
            const auto c = a.at(x, y);
            if (c[2] > 120 && c[2] >= c[0] && c[0] + c[1] + c[2] > 300) bolt++;
        }
    EXPECT_GT(bolt, 5);
    ProgramRun s = runProgram(QR_EXE, {"--headless", "--frames", "120", "--frame-crc", dir + "/a",
                                       "--start-stage", std::to_string(STAGE_E3_ST13B)});
    ProgramRun t = runProgram(QR_EXE, {"--headless", "--frames", "120", "--frame-crc", dir + "/b",
                                       "--start-stage", std::to_string(STAGE_E3_ST13B)});
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(fileBytes(dir + "/a"), fileBytes(dir + "/b"));
    EXPECT_FALSE(fileBytes(dir + "/a").empty());
    if (!std::getenv("KEEPDBG")) fs::remove_all(dir);
}

} // namespace
