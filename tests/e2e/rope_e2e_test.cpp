// The boy on the collision test room's hanging chain, steered by a scripted controller (its
// lengths in seconds, at the run's frame rate): placed beyond the girl he runs under the chain and
// jumps with the climb button, catches the chain, climbs it with the stick up, swings with the grab
// button held, jumps off, falls and lands standing. At 30 and 25 frames a second; two runs give
// the same trace.
#include "qr_ids.hpp"
#include "room_trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Step {
    const char* buttons;
    int stickY; // the left stick's vertical byte (0 up)
    float seconds;
};

// Rest, run toward -z, the climb press, hang, the stick up, rest, the grab held, climb and grab
// pressed (the jump off the swing), rest.
constexpr Step kSteps[] = {
    {"0", 128, 1.6f}, {"0", 0, 1.15f},       {"0x0010", 0, 0.0f},   {"0", 128, 1.0f}, {"0", 0, 1.2f},
    {"0", 128, 0.4f}, {"0x0020", 128, 2.5f}, {"0x0030", 128, 0.0f}, {"0", 128, 2.0f},
};

int ropeFramesOf(float seconds, int fps) {
    return std::max(1, int(std::lround(seconds * float(fps))));
}

std::string inputFor(int fps) {
    std::string s;
    for (const Step& st : kSteps)
        s += std::string(st.buttons) + " 128 128 128 " + std::to_string(st.stickY) + " " +
             std::to_string(ropeFramesOf(st.seconds, fps)) + "\n";
    return s;
}

// The game frames a second the executable names in its help (25 with --pal).
int helpFrameRate() {
    const ProgramRun r = runProgram(QR_EXE, {"--help"});
    const size_t at = r.out.find(" game frames a second");
    if (at == std::string::npos) return 0;
    size_t b = r.out.rfind('(', at);
    return b == std::string::npos ? 0 : std::atoi(r.out.c_str() + b + 1);
}

struct BoyFrame {
    int frame = 0, mot = 0;
    std::string mode, win;
    float x = 0, y = 0, z = 0;
};

std::vector<BoyFrame> boyFrames(const std::string& trace) {
    std::vector<BoyFrame> v;
    for (const auto& [frame, f] :
         pairFieldsOf(trace, LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2)) {
        if (f.a.empty()) continue;
        BoyFrame b;
        b.frame = frame;
        b.mode = f.a.at("mode");
        b.win = f.a.at("win");
        b.mot = std::stoi(f.a.at("mot"));
        std::sscanf(f.a.at("pos").c_str(), "%f,%f,%f", &b.x, &b.y, &b.z);
        v.push_back(b);
    }
    return v;
}

// The first frame at or after `from` in `mode`, or the end.
size_t ropeFirstIn(const std::vector<BoyFrame>& b, size_t from, const std::string& mode) {
    while (from < b.size() && b[from].mode != mode) from++;
    return from;
}

void ropeCheckRun(bool pal) {
    SCOPED_TRACE(pal ? "pal" : "default");
    const int fps = pal ? 25 : helpFrameRate();
    ASSERT_TRUE(fps == 30 || fps == 25) << fps;
    const std::string tag = std::string("rope_e2e") + (pal ? "_pal" : "");
    const std::string route =
        std::string(QR_TEST_TMP) + "/" + tag + "_" + std::to_string(getpid()) + ".route";
    std::filesystem::create_directories(QR_TEST_TMP);
    std::ofstream(route) << "frames " << ropeFramesOf(1.5f, fps) << "\nplace boy 0 0 -950\n";
    std::vector<std::string> extra = {"--route", route};
    if (pal) extra.push_back("--pal");
    const std::string trace =
        runTwiceWithActorTrace(tag, STAGE_COLLIS_TEST, inputFor(fps), ropeFramesOf(11.0f, fps), extra);
    std::filesystem::remove(route);
    const std::vector<BoyFrame> b = boyFrames(trace);
    ASSERT_GT(b.size(), size_t(fps * 10));
    // He runs toward the chain and jumps with the climb press.
    size_t i = ropeFirstIn(b, 0, "RUN");
    ASSERT_LT(i, b.size());
    const size_t jump = ropeFirstIn(b, i, "JUMP");
    ASSERT_LT(jump, b.size());
    EXPECT_LT(b[jump].z, -1100.0f);
    // The chain's catch mail puts him on it.
    const size_t rope = ropeFirstIn(b, jump, "ROPE");
    ASSERT_LT(rope, b.size());
    EXPECT_EQ(b[rope].win.rfind("IOS_OM_MAIL_ROPE_HANGABLE", 0), 0u) << b[rope].win;
    for (size_t k = jump; k < rope; k++) EXPECT_EQ(b[k].mode, "JUMP") << "frame " << b[k].frame;
    // Hanging he is within the chain's reach of its line (x 0, z -1200) and off the floor.
    const size_t swing = ropeFirstIn(b, rope, "ROPESWING");
    ASSERT_LT(swing, b.size());
    bool climbed = false;
    float low = b[rope + 1].y, high = b[rope + 1].y;
    for (size_t k = rope + fps / 2; k < swing; k++) {
        EXPECT_EQ(b[k].mode, "ROPE") << "frame " << b[k].frame;
        EXPECT_LT(std::hypot(b[k].x, b[k].z + 1200.0f), 100.0f) << "frame " << b[k].frame;
        climbed = climbed || b[k].mot == 124;
        low = std::max(low, b[k].y), high = std::min(high, b[k].y);
    }
    // The stick up climbs him at least 50 up the chain.
    EXPECT_TRUE(climbed);
    EXPECT_LT(high, low - 50.0f);
    // The grab held swings him along his facing.
    const size_t off = ropeFirstIn(b, swing, "ROPEJUMP");
    ASSERT_LT(off, b.size());
    float zMin = b[swing].z, zMax = b[swing].z;
    for (size_t k = swing; k < off; k++) {
        EXPECT_EQ(b[k].mode, "ROPESWING") << "frame " << b[k].frame;
        zMin = std::min(zMin, b[k].z), zMax = std::max(zMax, b[k].z);
    }
    EXPECT_GT(zMax - zMin, 30.0f);
    EXPECT_LT(b[off].y, -120.0f); // he leaves the chain high above the floor
    // He falls and lands standing, on the floor, and stays.
    const size_t land = ropeFirstIn(b, off, "STAND");
    ASSERT_LT(land, b.size());
    EXPECT_EQ(b[land].win, "IOS_OM_MAIL_LANDING_TO_FIELD");
    for (size_t k = off; k < land; k++) EXPECT_EQ(b[k].mode, "ROPEJUMP") << "frame " << b[k].frame;
    for (size_t k = land; k < b.size(); k++) EXPECT_EQ(b[k].mode, "STAND") << "frame " << b[k].frame;
    EXPECT_NEAR(b.back().y, -59.0f, 2.0f);
}

TEST(RopeE2E, RunsJumpsCatchesClimbsSwingsJumpsOffAndLands) {
    ropeCheckRun(false);
}

TEST(RopeE2E, RunsJumpsCatchesClimbsSwingsJumpsOffAndLandsAt50Hz) {
    ropeCheckRun(true);
}

} // namespace
