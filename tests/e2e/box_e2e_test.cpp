// The box room: the pushes of the wall box (100 along x in frames - 1 frames with cues 4 and 20,
// the second push refused by the wall), the ledge box's topple, fall and landing 300 lower, the
// floating box's 32-frame bob, the truck under its lever (its velocity growing to the balance,
// braked, reversed and zeroed at the path's end, the wheel turning with it), and the boxes where
// they were saved after the room is entered again; read from the object trace and the room's
// console lines. The items: the put-down cue once, the bounces and the rest after slow contacts,
// the breakable barrel broken at the wall (cue 34 and package 10), the barrel on the ledge box
// carried down with it, the bomb's fuse of five seconds, its one frame of blast with its attack
// (id 17, radius 100 at its root), found by the room script, and its end, the barrel floating in the basin,
// and the revive setting a resting barrel moving. The basin's pool: the water box pushed in (a large splash,
// a ripple, cue 72, no bubbles), the puppet lowered in (two bubble effects held under the surface), the
// height at the centre leaving the still band while ripples live, the 30 paused frames, and in the dumped
// pictures the basin changing while a ripple lives and standing still while paused. Two runs give the same
// trace and frame checksums.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBoxFrames = 525;
// The later edition boots at 25 frames a second: its push lasts (frames - 1) x 25 / 30 frames and
// its lever's acceleration is scaled by (30 / 25)^2 (the balance against the 0.98 brake).
constexpr int kRate = kLater ? 25 : 30;
constexpr float kBalance = 0.5f * (kLater ? 36.0f / 25.0f : 1.0f) / 0.02f;
constexpr int kWall = LAYOUT_BOX_ROOM + 3, kLedge = LAYOUT_BOX_ROOM + 4, kWater = LAYOUT_BOX_ROOM + 5,
              kTruck = LAYOUT_BOX_ROOM + 7, kPool = LAYOUT_BOX_ROOM + 1;
constexpr int kPaused = 30;
constexpr float kWaterY = 100.0f; // the basin's still water (y down), 100 below the floor
constexpr int kBarrel = LAYOUT_BOX_ROOM + 9, kBreakable = LAYOUT_BOX_ROOM + 10, kOnBox = LAYOUT_BOX_ROOM + 11,
              kBomb = LAYOUT_BOX_ROOM + 12;

using BoxFrame = std::map<std::pair<int, std::string>, Fields>; // (label, kind) -> fields

std::vector<BoxFrame> readTrace(const std::string& text) {
    std::vector<BoxFrame> frames;
    for (const auto& lines : objectTraceFrameLines(text)) {
        BoxFrame& f = frames.emplace_back();
        for (const std::string& line : lines) {
            int label = 0, used = 0;
            char kind[40] = {};
            if (std::sscanf(line.c_str(), "O %d %39s %n", &label, kind, &used) == 2)
                f[{label, kind}] = fieldsOf(line.substr(size_t(used)));
            else if (std::sscanf(line.c_str(), "P %d %n", &label, &used) == 1)
                f[{label, "P"}] = fieldsOf(line.substr(size_t(used))); // a particle slot
        }
    }
    return frames;
}

const Fields* box(const BoxFrame& f, int label) {
    const auto it = f.find({label, "WOODBOX01"});
    return it == f.end() ? nullptr : &it->second;
}

std::vector<float> vec(const Fields& f, const char* key) {
    std::vector<float> v;
    std::istringstream in(f.at(key));
    std::string part;
    while (std::getline(in, part, ',')) v.push_back(std::strtof(part.c_str(), nullptr));
    return v;
}
int num(const Fields& f, const char* key) {
    return std::atoi(f.at(key).c_str());
}
bool played(const Fields& f, int cue) {
    std::istringstream in(f.at("se"));
    std::string part;
    while (std::getline(in, part, ','))
        if (part == std::to_string(cue)) return true;
    return false;
}

// The place a console line of the room gives ("... at x,y,z").
std::vector<float> placeOf(const std::string& line) {
    float x = 0, y = 0, z = 0;
    const size_t at = line.find(" at ");
    if (at != std::string::npos) std::sscanf(line.c_str() + at, " at %f,%f,%f", &x, &y, &z);
    return {x, y, z};
}

// The frames (indices into the first room's part of the trace) of a box with its fields.
struct Track {
    std::vector<int> frame;
    std::vector<const Fields*> f;
};
Track track(const std::vector<BoxFrame>& frames, int label, size_t end, const char* kind = "WOODBOX01") {
    Track t;
    for (size_t i = 0; i < end && i < frames.size(); i++) {
        const auto it = frames[i].find({label, kind});
        if (it != frames[i].end()) t.frame.push_back(int(i)), t.f.push_back(&it->second);
    }
    return t;
}

// The first entry ends where the broken barrel is whole again (the room made anew).
size_t reentryOf(const std::vector<BoxFrame>& frames) {
    size_t end = 1;
    auto modeAt = [&](size_t i) {
        const auto it = frames[i].find({kBreakable, "BARREL"});
        return it == frames[i].end() ? -1 : num(it->second, "mode");
    };
    while (end < frames.size() && !(modeAt(end - 1) == 1 && modeAt(end) == 0)) end++;
    return end;
}

// The pool's splash bubbles (package 47) of a frame.
std::vector<const Fields*> bubbles(const BoxFrame& f) {
    std::vector<const Fields*> v;
    for (const auto& [key, fields] : f)
        if (key.second == "P" && fields.at("pkg") == "47") v.push_back(&fields);
    return v;
}

// The basin's pool in the first entry; the dumped pictures in dir.
void checkPool(const std::vector<BoxFrame>& frames, const std::string& out, const std::string& dir) {
    const size_t end = reentryOf(frames);
    ASSERT_LT(end, frames.size());
    std::vector<const Fields*> pool;
    for (size_t i = 0; i < end; i++) {
        const auto it = frames[i].find({kPool, "POOL"});
        ASSERT_NE(it, frames[i].end()) << i;
        pool.push_back(&it->second);
        EXPECT_EQ(it->second.at("h"), "100.0");
        EXPECT_EQ(it->second.at("grid"), "9x9");
    }
    auto slot = [&](size_t i, size_t k) { return vec(*pool[i], "ripples").at(k); };
    auto hc = [&](size_t i) { return std::strtof(pool[i]->at("hc").c_str(), nullptr); };
    // The water box's entry: the large splash, a ripple, cue 72 and no bubbles (no skeleton).
    size_t in = 0;
    while (in < end && !(box(frames[in], kWater) && played(*box(frames[in], kWater), 72))) in++;
    ASSERT_LT(in, end) << "the water box splashes";
    float low = 1e9f, high = -1e9f;
    for (size_t i = 0; i < in; i++) {
        EXPECT_EQ(pool[i]->at("ripples"), "-1.0000,-1.0000,-1.0000,-1.0000,-1.0000") << i;
        EXPECT_EQ(pool[i]->at("large"), "0") << i;
        EXPECT_LE(std::fabs(hc(i) - kWaterY), 5.001f) << "the base wave alone: 100 x 0.05";
        low = std::min(low, hc(i)), high = std::max(high, hc(i));
    }
    EXPECT_GT(high - low, 1.0f) << "the base wave moves the centre";
    EXPECT_EQ(pool[in]->at("large"), "1");
    EXPECT_NEAR(slot(in, 0), 0.5f, 0.0025f);
    // Each unpaused frame ages the ripple by 0.0005 x 60 / fps; the paused ones, 30 in a row, not at all.
    constexpr float kFall = 0.0005f * 60.0f / float(kRate);
    size_t puppet = 0, pausedFrom = 0;
    int paused = 0;
    bool left = false;
    for (size_t i = in + 1; i < end; i++) {
        const float step = slot(i, 0) - slot(i - 1, 0);
        if (std::fabs(step) < 1e-5f) {
            if (paused++ == 0) pausedFrom = i;
        } else {
            EXPECT_NEAR(step, -kFall, 1e-4f) << i;
        }
        if (!puppet && pool[i]->at("large") == "0") puppet = i;
        left = left || std::fabs(hc(i) - kWaterY) > 5.001f;
    }
    EXPECT_TRUE(left) << "the ripples move the height at the centre out of the still band";
    ASSERT_EQ(paused, kPaused);
    EXPECT_EQ(std::fabs(slot(pausedFrom + kPaused - 1, 0) - slot(pausedFrom - 1, 0)), 0.0f) << "in a row";
    EXPECT_GE(slot(pausedFrom, 0), 0.0f) << "while a ripple lives";
    EXPECT_EQ(consoleLines(out, "box_room: pause").size(), 1u);
    EXPECT_EQ(consoleLines(out, "box_room: resume").size(), 1u);
    // The puppet's entry: the second large splash, a second ripple and two bubble effects at its
    // toes, none of whose bubbles rises above the surface.
    ASSERT_GT(puppet, in) << "the puppet splashes";
    ASSERT_LT(puppet, pausedFrom);
    EXPECT_NEAR(slot(puppet, 1), 0.5f, 0.0025f);
    for (size_t i = 0; i < puppet; i++) EXPECT_TRUE(bubbles(frames[i]).empty()) << i;
    EXPECT_EQ(bubbles(frames[puppet]).size(), 2u);
    int seen = 0;
    for (size_t i = puppet; i < end; i++)
        for (const Fields* b : bubbles(frames[i]))
            if (b->at("top") != "-") {
                seen++;
                EXPECT_GE(std::strtof(b->at("top").c_str(), nullptr), kWaterY) << i;
            }
    EXPECT_GT(seen, 20);

    // The pictures: the basin's middle changes from each frame to the next while the ripples live,
    // and stands still across the paused frames (shown a frame or two late).
    int dumps = 0;
    while (std::filesystem::exists(frameName(dir, dumps))) dumps++;
    const int shift = dumps - int(frames.size());
    ASSERT_GE(shift, 0);
    auto basinChanged = [&](int d) {
        Picture p, q;
        EXPECT_TRUE(readPng(frameName(dir, d), p) && readPng(frameName(dir, d + 1), q)) << d;
        for (int y = 165; y < 200; y++)
            for (int x = 120; x < 190; x++)
                if (p.at(x, y) != q.at(x, y)) return true;
        return false;
    };
    const int first = int(pausedFrom) + shift;
    for (int d = first - kPaused; d < first; d++) EXPECT_TRUE(basinChanged(d)) << d;
    for (int d = first + 3; d < first + kPaused; d++) EXPECT_FALSE(basinChanged(d)) << d;
}

// The items of the first entry.
void checkItems(const std::vector<BoxFrame>& frames, const std::string& trace, const std::string& out) {
    const size_t end = reentryOf(frames);
    ASSERT_LT(end, frames.size());
    // Thrown into the basin after the room is entered again, the barrel floats.
    const Track again = track(frames, kBarrel, frames.size(), "BARREL");
    int floating = 0;
    for (size_t i = 0; i < again.f.size(); i++) {
        if (size_t(again.frame[i]) < end || num(*again.f[i], "dyn") != 1) continue;
        floating++;
        const float y = vec(*again.f[i], "pos")[1];
        EXPECT_GT(y, -25.0f) << "at the water's surface or below it";
        EXPECT_LT(y, 200.0f) << "above the basin's bottom";
        EXPECT_LT(vec(*again.f[i], "pos")[0], -1200.0f) << "over the basin";
    }
    EXPECT_GT(floating, 8) << "the barrel floats in the basin";
    const Track b = track(frames, kBarrel, end, "BARREL");
    ASSERT_GT(b.f.size(), 200u);
    int put = 0, bounce = 0, revived = 0;
    for (size_t i = 0; i < b.f.size(); i++) {
        put += played(*b.f[i], 40);
        bounce += played(*b.f[i], 33);
        // Woken where it lay: neither carried nor moving the frame before.
        if (i > 0 && num(*b.f[i], "alive") == 1 && num(*b.f[i - 1], "alive") == 0 &&
            num(*b.f[i - 1], "carried") == 0)
            revived++;
    }
    EXPECT_EQ(put, 1) << "the put-down cue on the first contact only";
    EXPECT_GT(bounce, 0);
    EXPECT_GE(revived, 1) << "the revive sets the resting barrel moving";
    EXPECT_NE(out.find("振動睡眠\n"), std::string::npos);

    // The breakable barrel: broken at the wall with cue 34 and package 10, dead from then on.
    const Track k = track(frames, kBreakable, end, "BARREL");
    int broke = -1;
    for (size_t i = 0; i < k.f.size(); i++) {
        if (played(*k.f[i], 34)) {
            EXPECT_EQ(broke, -1);
            broke = int(i);
        }
        if (broke >= 0) {
            EXPECT_EQ(num(*k.f[i], "mode"), 1) << i;
        }
    }
    ASSERT_GE(broke, 0);
    EXPECT_GT(vec(*k.f[size_t(broke)], "pos")[0], 950.0f) << "at the wall";
    EXPECT_NE(trace.find(" pkg=10 "), std::string::npos);

    // The barrel on the ledge box: at rest on it, then below the ledge.
    const Track o = track(frames, kOnBox, end, "BARREL");
    EXPECT_NEAR(vec(*o.f[20], "pos")[1], -122.0f, 2.0f) << "on the box";
    float lowest = -1000.0f;
    for (const Fields* f : o.f) lowest = std::max(lowest, vec(*f, "pos")[1]);
    EXPECT_GT(lowest, 150.0f) << "off the box and down the ledge";

    // The bomb: five seconds of fuse, one frame of blast, then dead and not drawn.
    const Track m = track(frames, kBomb, end, "BARREL");
    std::vector<std::pair<int, int>> runs; // (bomb mode, frames)
    for (const Fields* f : m.f) {
        const int mode = std::atoi(f->at("bomb").c_str());
        if (runs.empty() || runs.back().first != mode)
            runs.push_back({mode, 1});
        else
            runs.back().second++;
    }
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[1], (std::pair<int, int>{1, kRate * 5}));
    EXPECT_EQ(runs[2], (std::pair<int, int>{2, 1}));
    EXPECT_EQ(runs[3].first, 3);
    EXPECT_GT(runs[3].second, 10) << "while the blast's animation 404 plays";
    EXPECT_EQ(runs.back().first, 4);
    EXPECT_EQ(num(*m.f.back(), "mode"), 1);
    // The room script finds the bomb in its one frame of blast, once.
    EXPECT_EQ(consoleLines(out, "box_room: bomb exploded "), std::vector<std::string>{std::to_string(kBomb)});
    // The blast's attack, made once as the bomb leaves its one frame of mode 2: id 17 and radius
    // 100 at its root.
    int attacks = 0;
    for (size_t i = 1; i < m.f.size(); i++) {
        const Fields* f = m.f[i];
        const auto atk = f->find("atk");
        if (atk == f->end()) continue;
        attacks++;
        EXPECT_EQ(std::atoi(m.f[i - 1]->at("bomb").c_str()), 2);
        EXPECT_EQ(std::atoi(f->at("bomb").c_str()), 3);
        float id = 0, range = 0, x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(atk->second.c_str(), "%f/%f/%f,%f,%f", &id, &range, &x, &y, &z), 5)
            << atk->second;
        EXPECT_EQ(id, 17.0f);
        EXPECT_EQ(range, 100.0f);
        const std::vector<float> p = vec(*f, "pos");
        EXPECT_NEAR(x, p[0], 0.11f);
        EXPECT_NEAR(y, p[1], 0.11f);
        EXPECT_NEAR(z, p[2], 0.11f);
    }
    EXPECT_EQ(attacks, 1);
}

TEST(BoxE2E, TheBoxRoomRunsAsTheTraceShows) {
    const RoomRun a = runRoom(QR_EXE, QR_TEST_TMP, "box_a", STAGE_SPEC, kBoxFrames, true);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    const std::vector<BoxFrame> frames = readTrace(a.trace);
    ASSERT_GT(frames.size(), 300u);
    // The first entry ends where the boxes stop being traced (the stage change).
    size_t end = 0;
    while (end < frames.size() && box(frames[end], kWall)) end++;
    ASSERT_GT(end, 200u);

    // The wall box: the first push accepted, the second refused.
    const std::vector<std::string> pushes = consoleLines(a.program.out, "box_room: push ");
    ASSERT_GE(pushes.size(), 3u) << a.program.out;
    int frames0 = 0, result = -1;
    ASSERT_EQ(std::sscanf(pushes[0].c_str(), "%*d hold %*d frames %d result %d", &frames0, &result), 2);
    EXPECT_EQ(result, 1);
    EXPECT_NE(pushes[1].find("result 0"), std::string::npos) << pushes[1];
    const Track w = track(frames, kWall, end);
    int moving = 0, pushFrame = -1, endFrame = -1;
    for (size_t i = 0; i < w.f.size(); i++) {
        if (num(*w.f[i], "mode") == 1 || num(*w.f[i], "mode") == 6) moving++; // 6: near the wall
        if (played(*w.f[i], 4) && pushFrame < 0) pushFrame = int(i);
        if (played(*w.f[i], 20) && endFrame < 0) endFrame = int(i);
    }
    // The last of the frames - 1 steps ends the move: the trace shows the others.
    const int steps = kLater ? int(float(frames0 - 1) * float(kRate) / 30.0f) : frames0 - 1;
    EXPECT_EQ(moving + 1, steps) << "the push lasts frames - 1 frames (at 30 a second)";
    ASSERT_GE(pushFrame, 1);
    ASSERT_GT(endFrame, pushFrame);
    EXPECT_NEAR(vec(*w.f.back(), "pos")[0] - vec(*w.f[size_t(pushFrame - 1)], "pos")[0], 100.0f, 0.05f);
    EXPECT_NEAR(vec(*w.f.back(), "pos")[0], 900.0f, 0.05f) << "the wall keeps it there";

    // The ledge box: a topple, a fall and a landing 300 lower (while its mover reports the pure
    // cliff), else it hangs over the edge where the push left it.
    const Track l = track(frames, kLedge, end);
    std::vector<int> modes;
    bool fallCue = false, landCue = false;
    for (const Fields* f : l.f) {
        if (modes.empty() || modes.back() != num(*f, "mode")) modes.push_back(num(*f, "mode"));
        fallCue = fallCue || played(*f, 31);
        landCue = landCue || played(*f, 2);
    }
    const std::vector<float> rest = vec(*l.f.back(), "pos");
    if (fallCue) {
        std::vector<int> tail;
        for (int m : modes)
            if (m != 1 && m != 6 && (tail.empty() || tail.back() != m)) tail.push_back(m);
        EXPECT_EQ(tail, (std::vector<int>{0, 2, 3, 4, 0}));
        EXPECT_TRUE(landCue);
        EXPECT_NEAR(rest[1], 250.0f, 0.05f) << "300 lower";
    } else {
        EXPECT_NEAR(rest[1], -50.0f, 0.05f);
        EXPECT_GT(rest[2], 1600.0f) << "over the edge";
    }

    // The water box, pushed over the basin's edge, floats from its entry on and bobs with a period of
    // 32 frames, until the barrel thrown late in the run splashes into the basin.
    size_t still = 0;
    while (still < end) {
        const auto it = frames[still].find({kBarrel, "BARREL"});
        if (it != frames[still].end() && num(it->second, "dyn") == 1) break;
        still++;
    }
    ASSERT_GT(still, end - 40);
    const Track fl = track(frames, kWater, still);
    size_t entered = 0;
    while (entered < fl.f.size() && num(*fl.f[entered], "mode") != 5) entered++;
    ASSERT_GT(entered, 0u) << "on the floor first";
    ASSERT_GT(fl.f.size() - entered, 200u);
    std::vector<float> y;
    for (size_t i = entered; i < fl.f.size(); i++) {
        EXPECT_EQ(num(*fl.f[i], "mode"), 5);
        y.push_back(vec(*fl.f[i], "pos")[1]);
    }
    std::vector<int> highs;
    for (size_t i = y.size() - 128; i + 1 < y.size(); i++)
        if (y[i] < y[i - 1] && y[i] <= y[i + 1]) {
            // A flat top read in tenths can show two highs a frame or two apart: one high.
            if (!highs.empty() && int(i) - highs.back() <= 4) {
                if (y[i] < y[size_t(highs.back())]) highs.back() = int(i);
            } else {
                highs.push_back(int(i));
            }
        }
    ASSERT_GE(highs.size(), 3u);
    // The later edition's 25 frames a second put the pool's waves (a period of 13.7 frames) into the
    // bob: it keeps bobbing, its highs less even.
    for (size_t i = 1; i < highs.size(); i++) EXPECT_NEAR(highs[i] - highs[i - 1], 32, kLater ? 16 : 1);

    // It bobs just under the pool's surface.
    float sum = 0.0f;
    for (size_t i = y.size() - 128; i < y.size(); i++) sum += y[i];
    EXPECT_GT(sum / 128.0f, kWaterY) << "under the surface (y down)";
    EXPECT_LT(sum / 128.0f, kWaterY + 50.0f);

    // The truck: +1, 0, -1 for 60 frames each from frame 10 of the script, then -1 on.
    const std::vector<std::string> lever = consoleLines(a.program.out, "box_room: lever ");
    ASSERT_EQ(lever, (std::vector<std::string>{"1", "0", "-1"}));
    const Track t = track(frames, kTruck, end);
    int started = -1;
    for (size_t i = 0; i < t.f.size() && started < 0; i++)
        if (vec(*t.f[i], "vel")[2] != 0.0f) started = int(i);
    ASSERT_GE(started, 0);
    float last = 0.0f;
    int wheel = num(*t.f[size_t(started)], "wheel"), turned = 0, zeroed = -1;
    for (size_t i = size_t(started); i < t.f.size(); i++) {
        const float v = vec(*t.f[i], "vel")[2];
        const int k = int(i) - started;
        if (k < 60) {
            EXPECT_GT(v, last) << k;
            EXPECT_LT(v, kBalance) << k;
        } else if (k > 60 && k < 120 && last > 1.0f) { // the trace keeps three decimals
            EXPECT_NEAR(v / last, 0.85f, 0.01f) << k;
        } else if (k > 120 && zeroed < 0) {
            if (v == 0.0f && k > 130)
                zeroed = k;
            else
                EXPECT_LT(v, 0.0f) << k;
        }
        if (num(*t.f[i], "wheel") != wheel) turned++;
        wheel = num(*t.f[i], "wheel");
        last = v;
    }
    EXPECT_GT(zeroed, 120) << "zeroed at the path's end";
    EXPECT_GT(turned, 100) << "the wheels turn while it moves";
    EXPECT_NEAR(vec(*t.f.back(), "pos")[0], -51.0f, 1.0f);

    // Entered again: each box where it was saved (it rested longer than the save interval).
    const std::vector<std::string> left = consoleLines(a.program.out, "box_room: leave ");
    const std::vector<std::string> again = consoleLines(a.program.out, "box_room: again ");
    ASSERT_EQ(left.size(), 5u) << a.program.out;
    ASSERT_EQ(again.size(), 5u) << a.program.out;
    for (size_t i = 0; i < left.size(); i++) {
        const std::vector<float> p = placeOf(left[i]), q = placeOf(again[i]);
        EXPECT_NEAR(p[0], q[0], i == 2 ? 5.0f : 1.0f) << left[i] << " / " << again[i];
        EXPECT_NEAR(p[2], q[2], i == 2 ? 5.0f : 1.0f) << left[i] << " / " << again[i];
    }

    checkItems(frames, a.trace, a.program.out);
    checkPool(frames, a.program.out, a.dir);
    std::filesystem::remove_all(a.dir);

    const RoomRun b = runRoom("box_b", STAGE_SPEC, kBoxFrames);
    ASSERT_EQ(b.program.status, 0);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.crc, b.crc);
}

} // namespace
