// The lightning room: the dark sphere started at frame 60 of the room script grows 25 a frame,
// stands still while the game is paused, ends at the reset and comes back as the queen's sphere
// that stones nobody; in the dumped pictures the floor inside it darkens to about 3/8, a pale
// green rim and a whiter ring lie outside it; the storm's specks wrap; the seeded bolt repeats
// from frame to frame. Two runs give the same frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLightningFrames = 360;

struct Row {
    int frame, alive, hit;
    float s;
};

struct LightningRun {
    std::string base, out;
    int status[2] = {-1, -1};
    std::vector<Row> sphere;
    std::vector<int> stormFrames, wrapped;
    int storms = 0, shift = 0;
};

LightningRun& room() {
    static LightningRun r;
    if (!r.base.empty()) return r;
    std::filesystem::create_directories(QR_TEST_TMP);
    r.base = std::string(QR_TEST_TMP) + "/lightning_" + std::to_string(getpid());
    std::filesystem::remove_all(r.base);
    std::filesystem::create_directories(r.base + "/frames");
    for (int run = 0; run < 2; run++) {
        std::vector<std::string> args = {"--headless",
                                         "--start-stage",
                                         std::to_string(STAGE_LIGHTNING),
                                         "--frames",
                                         std::to_string(kLightningFrames),
                                         "--frame-crc",
                                         r.base + "/crc" + std::to_string(run)};
        if (run == 0)
            args.insert(args.end(),
                        {"--dump-frames", r.base + "/frames", "--object-trace", r.base + "/trace"});
        const ProgramRun p = runProgram(QR_EXE, args, true);
        r.status[run] = p.status;
        if (run == 0) r.out = p.out;
    }
    std::istringstream in(fileBytes(r.base + "/trace"));
    std::string line;
    while (std::getline(in, line)) {
        Row x{};
        int label = 0, n = 0, w = 0;
        if (std::sscanf(line.c_str(), "%d O - GAMEOVER alive=%d s=%f hit=%d", &x.frame, &x.alive, &x.s,
                        &x.hit) == 4)
            r.sphere.push_back(x);
        else if (std::sscanf(line.c_str(), "%d O label=%d LIGHTBIT n=%d wrapped=%d", &x.frame, &label, &n,
                             &w) == 4) {
            r.stormFrames.push_back(x.frame);
            r.wrapped.push_back(w);
            r.storms = n;
        }
    }
    int dumps = 0;
    while (std::filesystem::exists(frameName(r.base + "/frames", dumps))) dumps++;
    // The last picture is the last traced frame's.
    r.shift = dumps - 1 - (r.stormFrames.empty() ? 0 : r.stormFrames.back());
    return r;
}

Picture picture(int frame) {
    LightningRun& r = room();
    Picture p;
    EXPECT_TRUE(readPng(frameName(r.base + "/frames", (frame + r.shift) & ~1), p)) << frame;
    return p;
}

int lum(const std::array<int, 3>& c) {
    return c[0] + c[1] + c[2];
}

void checkSphereGrowsPausesEndsAndReturnsAsTheQueens() {
    LightningRun& r = room();
    ASSERT_EQ(r.status[0], 0) << r.out;
    EXPECT_EQ(r.status[1], 0);
    const std::string a = fileBytes(r.base + "/crc0"), b = fileBytes(r.base + "/crc1");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    for (const char* step : {"lightning: sphere", "lightning: pause", "lightning: reset", "lightning: queen"})
        EXPECT_NE(r.out.find(step), std::string::npos) << step;
    ASSERT_GT(r.sphere.size(), 250u);
    // From its start s grows 25 a frame, except over the 30 paused frames.
    const Row& first = r.sphere.front();
    EXPECT_EQ(first.s, 25.0f); // traced after the first frame's growth
    int still = 0;
    size_t i = 1;
    for (; i < r.sphere.size() && r.sphere[i].frame == r.sphere[i - 1].frame + 1; i++) {
        const float d = r.sphere[i].s - r.sphere[i - 1].s;
        EXPECT_TRUE(d == 0.0f || d == 25.0f) << r.sphere[i].frame;
        still += d == 0.0f;
        EXPECT_EQ(r.sphere[i].alive, 1);
    }
    EXPECT_EQ(still, 30);
    EXPECT_EQ(r.sphere[i - 1].frame - first.frame, 239); // reset 240 frames after the start
    // After the reset: 20 frames without it, then the queen's sphere from 0 again, stoning nobody.
    ASSERT_LT(i, r.sphere.size());
    EXPECT_EQ(r.sphere[i].frame - first.frame, 260);
    EXPECT_EQ(r.sphere[i].s, 25.0f);
    for (size_t k = 0; k < r.sphere.size(); k++) EXPECT_EQ(r.sphere[k].hit, 0) << "no boy in the room";
    // The storm: 100 specks, some of which wrap.
    EXPECT_EQ(r.storms, 100);
    int wraps = 0;
    for (int w : r.wrapped) wraps += w;
    EXPECT_GT(wraps, 0);
}

void checkPicturesDarkenInsideAndRingTheRims() {
    LightningRun& r = room();
    ASSERT_FALSE(r.sphere.empty());
    const int start = r.sphere.front().frame;
    const Picture before = picture(start - 2), grown = picture(start + 24), queen = picture(start + 260 + 24);
    ASSERT_GT(before.w, 0);
    ASSERT_EQ(before.w, grown.w);
    // Inside: 0.3 to 0.45 of the brightness the pixel had before. Just outside: green-dominant.
    // Beyond: whiter.
    int dark = 0, green = 0, whiter = 0, queenDark = 0;
    for (int y = 0; y < before.h; y++)
        for (int x = 0; x < before.w; x++) {
            const auto p = before.at(x, y), q = grown.at(x, y), z = queen.at(x, y);
            const int l = lum(p);
            if (l < 60) continue;
            const double k = double(lum(q)) / l, kq = double(lum(z)) / l;
            dark += k >= 0.3 && k <= 0.45;
            queenDark += kq >= 0.3 && kq <= 0.45;
            green += q[1] > q[0] + 30 && q[1] > q[2] + 20 && !(p[1] > p[0] + 30);
            whiter += q[0] > p[0] + 30 && q[1] > p[1] + 30 && q[2] > p[2] + 30;
        }
    EXPECT_GT(dark, 2000);
    EXPECT_GT(green, 100);
    EXPECT_GT(whiter, 100);
    EXPECT_GT(queenDark, 2000);
}

void checkSeededBoltRepeats() {
    LightningRun& r = room();
    ASSERT_FALSE(r.sphere.empty());
    const int start = r.sphere.front().frame;
    const Picture p0 = picture(start - 20), p1 = picture(start - 18);
    ASSERT_GT(p0.w, 0);
    // The seeded bolt on the left: bright bluish pixels, the same in both pictures.
    int bolt = 0, differ = 0;
    for (int y = 0; y < p0.h * 2 / 3; y++)
        for (int x = 0; x < p0.w / 3; x++) {
            const auto a = p0.at(x, y), b = p1.at(x, y);
            const bool ba = a[2] > a[0] + 20 && a[2] > 150, bb = b[2] > b[0] + 20 && b[2] > 150;
            bolt += ba;
            differ += ba != bb;
        }
    EXPECT_GT(bolt, 60);
    EXPECT_LT(differ, bolt / 10); // a few storm streaks may cross it
}

} // namespace

// One run pair for all the checks (each test runs in its own process).
TEST(LightningRoomE2E, SphereStormAndBolts) {
    checkSphereGrowsPausesEndsAndReturnsAsTheQueens();
    checkPicturesDarkenInsideAndRingTheRims();
    checkSeededBoltRepeats();
    if (!::testing::Test::HasFailure() && !std::getenv("KEEPDBG")) std::filesystem::remove_all(room().base);
}
