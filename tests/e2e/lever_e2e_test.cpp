// The lever room: the levers' ready answer, the floor lever's throw, trembling, release and
// spring-back with its spark, the door its callback raises, the wall lever's empty trigger
// mails, and the three turn bars (a full turn and back, the refused sense of the one-way bar,
// the winch lifting its platform to its limit), read from the object trace and the room's
// console lines; two runs give the same trace and frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLeverFrames = 440;
constexpr int kFloorLever = LAYOUT_LEVER_ROOM + 2, kWallLever = LAYOUT_LEVER_ROOM + 3;
constexpr int kFreeBar = LAYOUT_LEVER_ROOM + 5, kOneWayBar = LAYOUT_LEVER_ROOM + 6,
              kWinch = LAYOUT_LEVER_ROOM + 8;
constexpr int kPushStart = 10, kOneWayFrames = 60; // the room script's

struct LeverFrame {
    std::map<int, Fields> objects;
    std::vector<Fields> slots;
};

std::vector<LeverFrame> leverReadTrace(const std::string& text) {
    std::vector<LeverFrame> frames;
    for (const auto& lines : objectTraceFrameLines(text)) {
        LeverFrame& f = frames.emplace_back();
        for (const std::string& line : lines) {
            int label = 0, used = 0;
            if (line.rfind("P ", 0) == 0)
                f.slots.push_back(fieldsOf(line));
            else if (std::sscanf(line.c_str(), "O %d %n", &label, &used) == 1)
                f.objects[label] = fieldsOf(line.substr(size_t(used)));
        }
    }
    return frames;
}

int leverNum(const Fields& f, const char* key) {
    return std::atoi(f.at(key).c_str());
}
float real(const Fields& f, const char* key) {
    return std::strtof(f.at(key).c_str(), nullptr);
}

TEST(LeverE2E, LeversAndBarsRunAsTheTraceShows) {
    const RoomRun a = runRoom("lever_a", STAGE_OBJ_ROTATE_TEST, kLeverFrames);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    const std::vector<LeverFrame> f = leverReadTrace(a.trace);
    ASSERT_GE(f.size(), size_t(kLeverFrames) - 2);

    // Ready: 0 while the levers start up, then 1.
    const std::vector<std::string> ready = consoleLines(a.program.out, "lever_room: ready ");
    ASSERT_EQ(ready.size(), 6u);
    EXPECT_EQ(ready.front(), "0 0");
    EXPECT_EQ(ready.back(), "5 1");

    // The floor lever: thrown on the first frame its tilt reaches 1501, the release cue one
    // second later, the spring-back to 0, a spark of package 0 at its root, back at rest.
    int thrown = -1, released = -1, rest = -1;
    for (size_t n = 0; n < f.size(); n++) {
        const Fields& l = f[n].objects.at(kFloorLever);
        const int st = leverNum(l, "st"), zr = std::abs(leverNum(l, "zr"));
        if (thrown < 0 && zr >= 1501) {
            thrown = int(n);
            EXPECT_EQ(st, 1);
            EXPECT_EQ(l.at("se"), "55");
            EXPECT_EQ(leverNum(f[n - 1].objects.at(kFloorLever), "st"), 0);
        }
        if (thrown >= 0 && released < 0 && l.at("se") == "56") released = int(n);
        if (released >= 0 && rest < 0 && st == 0) rest = int(n);
        if (thrown < 0) {
            EXPECT_EQ(st, 0) << n;
        }
        EXPECT_EQ(l.at("mail"), "-");
    }
    ASSERT_GT(thrown, 0);
    const int second = kLater ? 25 : 30;
    EXPECT_EQ(released - thrown, second);
    ASSERT_GT(rest, released);
    EXPECT_EQ(leverNum(f[size_t(rest - 1)].objects.at(kFloorLever), "zr"), 0);
    EXPECT_EQ(leverNum(f[size_t(rest - 1)].objects.at(kFloorLever), "xr"), 0);
    bool spark = false;
    for (const Fields& s : f[size_t(rest)].slots)
        spark |= s.at("pkg") == "0" && s.at("at") == "-300.0,0.0,-200.0";
    EXPECT_TRUE(spark) << "a spark at the lever's root";

    // The door: up 10 a frame while the lever trembles, down again after the release.
    const std::vector<std::string> door = consoleLines(a.program.out, "lever_room: door ");
    ASSERT_EQ(door.size(), size_t(2 * second));
    EXPECT_EQ(door[size_t(second - 1)], std::to_string(-10 * second) + ".0");
    EXPECT_EQ(door.back(), "0.0");

    // The wall lever is thrown too, but its label has no row of the trigger table.
    bool wallThrown = false;
    for (const LeverFrame& fr : f) {
        const Fields& w = fr.objects.at(kWallLever);
        wallThrown |= leverNum(w, "st") == 1;
        EXPECT_EQ(w.at("mail"), "-");
    }
    EXPECT_TRUE(wallThrown);

    // The free bar: a full turn the negative way, then back to 0.
    float least = 0.0f;
    for (const LeverFrame& fr : f) least = std::fmin(least, real(fr.objects.at(kFreeBar), "count"));
    EXPECT_LE(least, -1.0f);
    EXPECT_GT(least, -1.02f);
    EXPECT_EQ(leverNum(f.back().objects.at(kFreeBar), "total"), 0);
    // The one-way bar keeps its angle while pushed the refused way, then turns.
    for (int n = 0; n < kPushStart + kOneWayFrames; n++)
        EXPECT_EQ(leverNum(f[size_t(n)].objects.at(kOneWayBar), "rot"), 0) << n;
    EXPECT_LT(leverNum(f[size_t(kPushStart + kOneWayFrames)].objects.at(kOneWayBar), "rot"), 0);
    EXPECT_LT(leverNum(f.back().objects.at(kOneWayBar), "total"), 0);
    // The winch lifts its platform 200 a turn and stops at 400.
    float lift = 0.0f;
    for (const LeverFrame& fr : f) {
        const Fields& w = fr.objects.at(kWinch);
        const float c = real(w, "count");
        lift = real(w, "lift");
        // At the limit the refused push's turn is not counted: at most one push (2 degrees).
        EXPECT_NEAR(lift, -200.0f * c, 1.5f);
        EXPECT_LE(lift, 400.0f);
    }
    EXPECT_FLOAT_EQ(lift, 400.0f);

    const RoomRun b = runRoom("lever_b", STAGE_OBJ_ROTATE_TEST, kLeverFrames);
    ASSERT_EQ(b.program.status, 0);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.crc, b.crc);
}

} // namespace
