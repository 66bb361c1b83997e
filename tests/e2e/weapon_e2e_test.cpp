// The fire room's weapon corner: the stick's torch catches on the first frame its tip is within 20
// of the burning torch and its flame follows the stick; during the swing the hit segment moves
// every frame and the trail is computed; the knocked stick flies, bounces off the wall with the hit
// cue and comes to rest; the sword's three flights skip the boxed candidate, print their choices
// and land on their spots after two seconds with the stick cue; two runs give the same trace and
// frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/object_trace.hpp"
#include "support/room_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWeaponFrames = 500;
constexpr int kWeaponRate = kLater ? 25 : 30;
constexpr int kWeaponStick = LAYOUT_WEAPON_ROOM + 2, kSword = LAYOUT_WEAPON_ROOM + 4;

struct V {
    float x = 0, y = 0, z = 0;
};

std::string weaponField(const TraceFrame& f, int label, const std::string& key) {
    return traceValue(f, label, key);
}
V weaponVec(const TraceFrame& f, int label, const std::string& key) {
    V v;
    std::sscanf(weaponField(f, label, key).c_str(), "%f,%f,%f", &v.x, &v.y, &v.z);
    return v;
}
float weaponDist(V a, V b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
bool weaponPlayed(const TraceFrame& f, int label, int cue) {
    const std::string s = "," + weaponField(f, label, "se") + ",";
    return s.find("," + std::to_string(cue) + ",") != std::string::npos;
}

TEST(WeaponE2E, TheCornersStickAndSwordRunAsTheTraceShows) {
    const RoomRun a = runRoom(QR_EXE, QR_TEST_TMP, "weapon_a", STAGE_TEST_VEMO, kWeaponFrames, false);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    const std::vector<TraceFrame> f = readObjectTrace(a.trace);
    ASSERT_GE(f.size(), size_t(kWeaponFrames) - 2);
    const V origin{};

    // The stick's torch catches on the first frame its tip is within 20 of the burning torch.
    size_t lit = 1;
    while (lit < f.size() && weaponField(f[lit], kWeaponStick, "torch") != "1") lit++;
    ASSERT_LT(lit, f.size());
    EXPECT_LT(weaponDist(weaponVec(f[lit], kWeaponStick, "cur"), origin), 20.0f);
    for (size_t n = 1; n < lit; n++)
        EXPECT_GE(weaponDist(weaponVec(f[n], kWeaponStick, "cur"), origin), 20.0f) << n;
    // Its fire follows the stick's tip while it is held.
    for (size_t n = lit + 2; n < lit + 30; n++) {
        const V tip = weaponVec(f[n], kWeaponStick, "cur"), before = weaponVec(f[n - 1], kWeaponStick, "cur");
        bool follows = false;
        for (const auto& [slot, p] : f[n].slots) {
            const V at{p.x, p.y, p.z};
            follows |=
                p.pkg == PARTICLE_TORCHFIRE && (weaponDist(at, tip) < 1.0f || weaponDist(at, before) < 1.0f);
        }
        EXPECT_TRUE(follows) << "frame " << n;
    }

    // The swing: the trail frames, the hit segment moving every one of them.
    size_t swing = lit;
    while (swing < f.size() && weaponField(f[swing], kWeaponStick, "trail") != "1") swing++;
    ASSERT_LT(swing, f.size());
    size_t n = swing;
    for (; n < f.size() && weaponField(f[n], kWeaponStick, "trail") == "1"; n++)
        EXPECT_GT(weaponDist(weaponVec(f[n], kWeaponStick, "cur"), weaponVec(f[n], kWeaponStick, "last")),
                  0.0f)
            << n;
    EXPECT_GT(n - swing, 30u);

    // Knocked away: it flies, bounces off the wall with the hit cue and comes to rest.
    size_t fly = n;
    while (fly < f.size() && weaponField(f[fly], kWeaponStick, "mode") != "1") fly++;
    ASSERT_LT(fly, f.size());
    EXPECT_EQ(weaponField(f[fly], kWeaponStick, "holder"), "-1");
    size_t rest = fly;
    bool bounced = false;
    while (rest < f.size() && weaponField(f[rest], kWeaponStick, "mode") == "1")
        bounced |= weaponPlayed(f[rest++], kWeaponStick, 60);
    ASSERT_LT(rest, f.size());
    EXPECT_TRUE(bounced || weaponPlayed(f[rest], kWeaponStick, 60));
    EXPECT_GT(rest - fly, 3u);
    for (size_t k = rest; k < f.size(); k++) {
        EXPECT_EQ(weaponField(f[k], kWeaponStick, "mode"), "0") << k;
        EXPECT_EQ(weaponField(f[k], kWeaponStick, "root"), weaponField(f[rest], kWeaponStick, "root")) << k;
    }

    // The sword: three flights of two seconds each, the fumble cue at the release and the stick cue
    // on the spot.
    const char* skip = "    第0ポイントの第0候補は箱と重なっています。次の候補をチェックします\n";
    EXPECT_NE(a.program.out.find(skip), std::string::npos) << a.program.out;
    const char* chosen[3] = {"決定: 第0ポイント 第1候補 630.000000, 810.000000, -920.000000\n",
                             "決定: 第1ポイント 第0候補 -310.000000, 810.000000, 1010.000000\n",
                             "決定: 第2ポイント 第0候補 -474.000000, 808.000000, -975.000000\n"};
    const V spots[3] = {{630, 810, -920}, {-310, 810, 1010}, {-474, 808, -975}};
    size_t from = 0;
    for (int i = 0; i < 3; i++) {
        EXPECT_NE(a.program.out.find(chosen[i]), std::string::npos) << i;
        size_t go = from;
        while (go < f.size() && !weaponPlayed(f[go], kSword, 78)) go++;
        size_t land = go + 1;
        while (land < f.size() && !weaponPlayed(f[land], kSword, 79)) land++;
        ASSERT_LT(land, f.size()) << "flight " << i;
        // Its frames of flight, the release frame's step the first of them.
        EXPECT_EQ(land - go + 1, size_t(2 * kWeaponRate)) << "flight " << i;
        EXPECT_EQ(weaponField(f[go + 1], kSword, "mode"), "2");
        EXPECT_EQ(weaponField(f[land], kSword, "mode"), "0");
        EXPECT_LT(weaponDist(weaponVec(f[land], kSword, "root"), spots[i]), 0.05f) << "flight " << i;
        from = land;
    }

    // Another run: the same trace and checksums.
    const RoomRun b = runRoom(QR_EXE, QR_TEST_TMP, "weapon_b", STAGE_TEST_VEMO, kWeaponFrames, false);
    ASSERT_EQ(b.program.status, 0);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_FALSE(a.crc.empty());
}

} // namespace
