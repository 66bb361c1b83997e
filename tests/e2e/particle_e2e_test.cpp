// The particle room: the layout rows' effects, the room script's burst, following flame, gather
// and fill, read from the object trace, and the pictures of the flame and the burst; two runs
// give the same trace and frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/object_trace.hpp"
#include "support/room_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kParticleFrames = 300;
// Where the first layout row's flame and the script's burst stand in the picture (the later
// edition's picture has 512 lines).
constexpr int kFlameX = 362, kFlameY = kLater ? 298 : 262;
constexpr int kBurstX = 305, kBurstY = kLater ? 322 : 280;

using ParticleFrame = TraceFrame;

RoomRun particleRun(const std::string& name, bool pictures) {
    return runRoom(QR_EXE, QR_TEST_TMP, "particle_" + name, STAGE_CUBIC, kParticleFrames, pictures);
}

TEST(ParticleE2E, RoomEffectsRunAsTheTraceAndPicturesShow) {
    const RoomRun a = particleRun("a", true);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    const std::vector<ParticleFrame> f = readObjectTrace(a.trace);
    ASSERT_GE(f.size(), size_t(kParticleFrames) - 2);
    const int room = LAYOUT_PARTICLE_ROOM;

    // The rows: a flame in slot 0 until the script deletes it, the fall in slot 1 throughout, the
    // once-only row in slot 2 (ended by itself: no line of its package), no effect for -1 and 70.
    bool flameGone = false, burstRowSeen = false;
    for (size_t n = 0; n < f.size(); n++) {
        const ParticleFrame& fr = f[n];
        ASSERT_TRUE(fr.slots.count(1)) << n;
        EXPECT_EQ(fr.slots.at(1).pkg, PARTICLE_WATERFALL_F);
        EXPECT_EQ(fr.slots.at(1).live, 60);
        const bool flame =
            fr.slots.count(0) && fr.slots.at(0).pkg == PARTICLE_TORCHFIRE && fr.slots.at(0).x == -250.0f;
        if (!flame) flameGone = true;
        EXPECT_EQ(flame, !flameGone) << n;
        for (const auto& [slot, s] : fr.slots) burstRowSeen |= s.pkg == PARTICLE_LANDING;
        EXPECT_EQ(fr.objects.at(room + 3), "PARTLAYOUT slot=-1 se=-");
        EXPECT_EQ(fr.objects.at(room + 4), "PARTLAYOUT slot=-1 se=-");
        EXPECT_EQ(fr.objects.at(room + 1), "PARTLAYOUT slot=1 se=-");
    }
    EXPECT_TRUE(flameGone);
    EXPECT_FALSE(burstRowSeen) << "the view is not up at the first update: the once-only row ends at once";
    EXPECT_EQ(f[0].objects.at(room + 2), "PARTLAYOUT slot=2 se=-");
    EXPECT_EQ(f[150].objects.at(room), "PARTLAYOUT slot=0 se=-");
    EXPECT_EQ(f[250].objects.at(room), "PARTLAYOUT slot=-1 se=-");

    // The script's burst (package 10): one born a frame, then all die and its line goes.
    size_t burst = 0;
    while (burst < f.size() &&
           !(f[burst].slots.count(2) && f[burst].slots.at(2).pkg == PARTICLE_ITEMHITTOWALL))
        burst++;
    ASSERT_LT(burst + 60, f.size());
    for (int k = 1; k <= 20; k++) EXPECT_EQ(f[burst + size_t(k)].slots.at(2).live, k) << k;
    size_t end = burst + 21;
    while (end < f.size() && f[end].slots.count(2) && f[end].slots.at(2).pkg == PARTICLE_ITEMHITTOWALL) {
        EXPECT_LE(f[end].slots.at(2).live, 20);
        end++;
    }
    EXPECT_EQ(f[end - 1].slots.at(2).live, 0) << "its last line counts none alive";
    EXPECT_LT(end, burst + 60);

    // The following flame (slot 3) moves 5 a frame for 60 frames.
    size_t fol = burst;
    while (fol < f.size() && !f[fol].slots.count(3)) fol++;
    ASSERT_LT(fol + 70, f.size());
    int steps = 0;
    for (size_t n = fol + 1; n < fol + 70; n++) {
        const float dx = f[n].slots.at(3).x - f[n - 1].slots.at(3).x;
        EXPECT_TRUE(dx == 0.0f || dx == 5.0f) << n;
        steps += dx == 5.0f;
    }
    EXPECT_EQ(steps, 60);
    EXPECT_EQ(f[fol + 80].slots.at(3).x, 150.0f);

    // The gather: package 0 with geometry control off, every particle dies, the callback and
    // the end line print once.
    size_t g = end;
    while (g < f.size() && !(f[g].slots.count(2) && f[g].slots.at(2).pkg == PARTICLE_COMMON)) g++;
    ASSERT_LT(g, f.size());
    EXPECT_EQ(f[g].slots.at(2).geo, 0);
    EXPECT_EQ(f[g].slots.at(2).live, 30);
    size_t gEnd = g;
    while (gEnd < f.size() && f[gEnd].slots.count(2)) gEnd++;
    ASSERT_LT(gEnd, f.size());
    const std::string& out = a.program.out;
    auto count = [&](const std::string& s) {
        int n = 0;
        for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("particle_room: gathered 2\n"), 1);
    EXPECT_EQ(count("gather effect end\n"), 1);
    // The fill: every slot but the fall's and the following flame's.
    EXPECT_EQ(count("particle_room: filled 126\n"), 1);
    size_t full = 0;
    for (size_t n = 0; n < f.size(); n++)
        if (f[n].slots.size() == 128) full++;
    EXPECT_EQ(full, 1u);
    EXPECT_EQ(f.back().slots.size(), 2u);

    // Pictures: the layout flame brightens its place while it burns; the burst darkens its own.
    Picture before, during, flame, after;
    ASSERT_TRUE(readPng(frameName(a.dir, 25), before));
    ASSERT_TRUE(readPng(frameName(a.dir, 45), during));
    ASSERT_TRUE(readPng(frameName(a.dir, 110), flame));
    ASSERT_TRUE(readPng(frameName(a.dir, 290), after));
    std::filesystem::remove_all(a.dir);
    EXPECT_GT(meanBrightness(flame, kFlameX, kFlameY), meanBrightness(after, kFlameX, kFlameY) + 8.0);
    EXPECT_LT(meanBrightness(during, kBurstX, kBurstY), meanBrightness(before, kBurstX, kBurstY) - 8.0);

    // Another run: the same trace and checksums.
    const RoomRun b = particleRun("b", false);
    ASSERT_EQ(b.program.status, 0);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_FALSE(a.crc.empty());
}

} // namespace
