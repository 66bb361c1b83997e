// The fire room: the torches' hand-over, the life torch, the two bomb sparks, the candles'
// deletes, the cage under its moving carrier, calmed and ridden, and the tree, read from the
// object trace; a dumped frame shows a burning torch's flame; two runs give the same trace and
// frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/object_trace.hpp"
#include "support/room_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kFireFrames = 500;
// The life torch's flame in the picture (the later edition's picture has 512 lines).
constexpr int kLifeX = 197, kLifeY = kLater ? 365 : 319;

using FireFrame = TraceFrame;

// The value of `key=` in an object's line (-1 when missing).
int field(const FireFrame& f, int label, const std::string& key) {
    auto it = f.objects.find(label);
    if (it == f.objects.end()) return -1;
    const size_t at = it->second.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoi(it->second.c_str() + at + key.size() + 2);
}

std::string text(const FireFrame& f, int label, const std::string& key) {
    return traceValue(f, label, key);
}

// The packages of the effects standing at world x (y and z 0).
std::multiset<int> packagesAt(const FireFrame& f, float x) {
    std::multiset<int> s;
    for (const auto& [n, p] : f.slots)
        if (p.x == x && p.y == 0.0f && p.z == 0.0f) s.insert(p.pkg);
    return s;
}

RoomRun fireRun(const std::string& name, bool pictures) {
    return runRoom(QR_EXE, QR_TEST_TMP, "fire_" + name, STAGE_TEST_VEMO, kFireFrames, pictures);
}

// The first frame from `from` on whose `key` of `label` is `value` (f.size() when none).
size_t firstWith(const std::vector<FireFrame>& f, int label, const std::string& key, int value,
                 size_t from = 0) {
    size_t n = from;
    while (n < f.size() && field(f[n], label, key) != value) n++;
    return n;
}

TEST(FireE2E, TorchesCagesCandlesAndTheTreeRunAsTheTraceShows) {
    const RoomRun a = fireRun("a", true);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    const std::vector<FireFrame> f = readObjectTrace(a.trace);
    ASSERT_GE(f.size(), size_t(kFireFrames) - 2);
    const int room = LAYOUT_FIRE_ROOM;
    const int torch = room + 2, at19 = room + 3, at21 = room + 4, life = room + 5, sparkA = room + 6,
              sparkB = room + 7, cage = room + 9, candle3 = room + 12, candle1 = room + 13, tree = room + 14;
    const int flash = PARTICLE_TORCHFLASH, spark = PARTICLE_BOMBSPARK;

    // The first torch burns from frame 0 with its four effects; the flagged torch at 19 catches
    // a frame after its flag is set, the one at 21 never.
    const std::multiset<int> fire = {PARTICLE_TORCHFIRE, PARTICLE_TORCHSMOKE2, PARTICLE_TORCHFIREBIT, flash};
    for (size_t n = 0; n < f.size(); n++) {
        ASSERT_EQ(packagesAt(f[n], 0.0f), fire) << n;
        ASSERT_EQ(field(f[n], at21, "lit"), 0) << n;
        ASSERT_TRUE(packagesAt(f[n], -21.0f).empty()) << n;
    }
    EXPECT_EQ(field(f[0], at19, "chain"), 1);
    EXPECT_EQ(field(f[0], at19, "lit"), 0);
    EXPECT_EQ(field(f[1], at19, "lit"), 1);
    EXPECT_EQ(packagesAt(f[1], 19.0f), fire);
    EXPECT_EQ(field(f[0], at21, "chain"), 1);

    // The life torch goes out 451 frames after it was lit, with the torch-off cue, and its
    // effects go.
    const size_t lit = firstWith(f, life, "lit", 1);
    const size_t out = firstWith(f, life, "lit", 0, lit);
    ASSERT_LT(out, f.size());
    EXPECT_EQ(field(f[lit], life, "life"), 450);
    EXPECT_EQ(out - lit, 451u);
    EXPECT_NE(f[out].objects.at(life).find("se=59"), std::string::npos) << f[out].objects.at(life);
    EXPECT_EQ(f[out - 1].objects.at(life).find("se=59"), std::string::npos);
    // The later edition's after-smoke starts a frame before the end and outlives the fire.
    std::multiset<int> ending = fire, after;
    if constexpr (kLater) ending.insert(PARTICLE_TORCH_AFTER_SMOKE), after.insert(PARTICLE_TORCH_AFTER_SMOKE);
    EXPECT_EQ(packagesAt(f[out - 1], 250.0f), ending);
    EXPECT_EQ(packagesAt(f[out], 250.0f), after);
    EXPECT_EQ(packagesAt(f[out - 2], 250.0f), fire);

    // Spark A burns from 100 to 200; B is refused while A burns and gets its spark once A is out.
    const size_t aLit = firstWith(f, sparkA, "lit", 1), aOut = firstWith(f, sparkA, "lit", 0, aLit);
    const size_t bLit = firstWith(f, sparkB, "lit", 1);
    ASSERT_LT(bLit, f.size());
    EXPECT_EQ(aOut - aLit, 100u);
    EXPECT_EQ(bLit - aOut, 10u);
    const std::multiset<int> sparkFx = {spark, flash};
    for (size_t n = aLit; n < aOut; n++) {
        EXPECT_EQ(packagesAt(f[n], -250.0f), sparkFx) << n;
        EXPECT_TRUE(packagesAt(f[n], -330.0f).empty()) << n;
    }
    EXPECT_NE(a.program.out.find("fire_room: spark B while A burns: 0\n"), std::string::npos);
    for (size_t n = bLit; n < f.size(); n++) EXPECT_EQ(packagesAt(f[n], -330.0f), sparkFx) << n;

    // The deletes: the three-part candle's flames go, the one-part candle keeps its flame.
    const size_t gone = firstWith(f, candle3, "flames", 0);
    ASSERT_LT(gone, f.size());
    EXPECT_EQ(field(f[gone - 1], candle3, "flames"), 3);
    for (size_t n = gone; n < f.size(); n++) {
        EXPECT_EQ(field(f[n], candle3, "flames"), 0) << n;
        EXPECT_EQ(field(f[n], candle1, "flames"), 1) << n;
    }

    // The cage tilts after the carrier slides, hangs straight after the hot init and tilts again
    // once the puppet stands in it (its top toward the puppet, at +x).
    auto tilt = [&](size_t n) { return field(f[n], cage, "tilt"); };
    auto lean = [&](size_t n) {
        float t[3], b[3];
        std::sscanf(text(f[n], cage, "top").c_str(), "%f,%f,%f", &t[0], &t[1], &t[2]);
        std::sscanf(text(f[n], cage, "bottom").c_str(), "%f,%f,%f", &b[0], &b[1], &b[2]);
        return t[0] - b[0];
    };
    const size_t calm = firstWith(f, cage, "tilt", 0, 390);
    ASSERT_LT(calm + 60, f.size());
    int swing = 0;
    for (size_t n = calm - 70; n < calm; n++) swing = std::max(swing, tilt(n));
    EXPECT_GT(swing, tilt(calm - 80) + 500) << "the carrier's slide swings the cage";
    EXPECT_LT(tilt(calm + 10), 50) << "calm until the puppet steps in";
    EXPECT_NE(a.program.out.find("fire_room: the puppet stands in the cage\n"), std::string::npos);
    EXPECT_GT(tilt(calm + 40), tilt(calm + 21) + 100);
    EXPECT_GT(lean(calm + 40), 5.0f);

    // The tree's phases change every frame.
    for (size_t n = 1; n < f.size(); n++)
        EXPECT_NE(text(f[n], tree, "phase"), text(f[n - 1], tree, "phase")) << n;
    EXPECT_EQ(field(f[0], torch, "lit"), 1);

    // The picture: the life torch's place is brighter while it burns than after it went out.
    Picture burning, unlit;
    ASSERT_TRUE(readPng(frameName(a.dir, 100), burning));
    ASSERT_TRUE(readPng(frameName(a.dir, 480), unlit));
    std::filesystem::remove_all(a.dir);
    EXPECT_GT(meanBrightness(burning, kLifeX, kLifeY), meanBrightness(unlit, kLifeX, kLifeY) + 30.0);

    // Another run: the same trace and checksums.
    const RoomRun b = fireRun("b", false);
    ASSERT_EQ(b.program.status, 0);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_FALSE(a.crc.empty());
}

} // namespace
