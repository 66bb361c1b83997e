// The right symmetry hall and the right crest rooms from the program (first edition), each run
// twice with the same trace: the pair beside the hall's idol opens it and the girl is sent ahead
// alone; in CREST_R3 the sluice lever shuts the sluice and the turned mirror plays its scene only
// while a crest is unlit (with all three lit the sunbeam's scene follows it); in CREST_R1 a stick's blow
// leaves the barricade, a sword's breaks it in its scene; in CREST_R2 a box on the plate raises the gate,
// taken off it lowers the gate.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The run's trace lines; the second run's must be the same.
std::vector<TraceLine> rightCrestRun(const std::string& tag, int stage, int frames, const std::string& route,
                                     const std::string& flags = "") {
    std::vector<std::string> extra;
    if (!flags.empty()) extra = {"--game-flags", flags};
    const std::string full = "stage " + std::to_string(stage) + "\nframes 5\n" + route;
    const ScriptRun a = runScript("right_crest_" + tag, stage, frames, full, extra);
    const ScriptRun b = runScript("right_crest_" + tag + "2", stage, frames, full, extra);
    EXPECT_EQ(a.program.status, 0) << a.program.out.substr(0, 2000);
    EXPECT_FALSE(a.trace.empty());
    EXPECT_EQ(a.trace, b.trace) << tag;
    return traceLines(a.trace);
}

std::vector<int> rightCrestFrames(const std::vector<TraceLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

// Whether the texts appear in this order (others between them).
bool rightCrestInOrder(const std::vector<TraceLine>& v, const std::vector<std::string>& want) {
    size_t i = 0;
    for (const TraceLine& l : v)
        if (i < want.size() && l.text == want[i]) i++;
    return i == want.size();
}

std::string rightCrestText(const std::vector<TraceLine>& v) {
    std::string s;
    for (const TraceLine& l : v) s += std::to_string(l.frame) + " " + l.text + "\n";
    return s;
}

TEST(RightCrestE2e, ThePairBesideTheHallsIdolOpensItAndTheGirlIsSentAhead) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the symmetry hall";
    // Both within 200 of row 1201's object at (10400, -2150, -150).
    const std::vector<TraceLine> v = rightCrestRun(
        "idol", 27, 420, "place girl 10450 -2150 -100\nplace boy 10350 -2150 -150\nframes 400\n");
    const std::string all = rightCrestText(v);
    EXPECT_TRUE(rightCrestInOrder(v, {"voice 21 0", "enemies kill", "screen 51",
                                      "flag " + std::to_string(GFLAG_ST05B_SEKIZO) + " 1", "anim 154 1 0",
                                      "vib 9", "mot girl 579", "direct girl 28", "screen 50"}))
        << all;
    EXPECT_TRUE(rightCrestInOrder(v, {"mot girl 579", "mot boy 252"})) << all;
    // She is sent ahead alone: no stage change of the boy's.
    EXPECT_TRUE(rightCrestFrames(v, "stage 28").empty()) << all;
    EXPECT_EQ(rightCrestFrames(v, "direct girl 28").size(), 1u) << all;
}

TEST(RightCrestE2e, TheSluiceLeverShutsItTheMirrorsSceneOnlyWhileACrestIsUnlit) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition makes both scenes skippable";
    const std::string route = "lever 1403\nframes 200\nturn 1384 270\nframes 200\n";
    const std::vector<TraceLine> v = rightCrestRun("sluice", 30, 420, route);
    const std::string all = rightCrestText(v);
    EXPECT_TRUE(rightCrestInOrder(v, {"screen 51", "flag 197 1", "anim 210 1 0", "anim 209 -1 -2",
                                      "active 1383 1", "active 1382 0", "screen 50", "way 5 1",
                                      "active 1384 0", "active 1385 1", "screen 51", "voice 2 0",
                                      "anim 211 1 0", "screen 50", "flag 198 1", "flag 199 1"}))
        << all;
    // With the three crests lit the mirror sets its flags without the scene.
    const std::vector<TraceLine> lit =
        rightCrestRun("mirror", 30, 220, "turn 1384 270\nframes 200\n", "209,210,211");
    const std::string litAll = rightCrestText(lit);
    EXPECT_TRUE(rightCrestInOrder(lit, {"active 1384 0", "active 1385 1", "flag 198 1", "flag 199 1"}))
        << litAll;
    EXPECT_TRUE(rightCrestFrames(lit, "voice 2 0").empty()) << litAll;
    EXPECT_TRUE(rightCrestFrames(lit, "anim 211 1 0").empty()) << litAll;
    // The only scene is the sunbeam's, which the solar flag then sets off.
    const std::vector<int> solarSet = rightCrestFrames(lit, "flag 198 1");
    ASSERT_EQ(solarSet.size(), 1u) << litAll;
    for (int f : rightCrestFrames(lit, "screen 51")) EXPECT_GE(f, solarSet[0]) << litAll;
    EXPECT_TRUE(rightCrestInOrder(lit, {"flag 199 1", "flag 200 1", "screen 51"})) << litAll;
}

TEST(RightCrestE2e, OnlyASwordsBlowBreaksTheBarricade) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the crest rooms";
    const std::vector<TraceLine> stick = rightCrestRun("stick", 28, 120, "give 1235\nhit 1220\nframes 100\n");
    const std::string stickAll = rightCrestText(stick);
    EXPECT_TRUE(rightCrestFrames(stick, "active 1220 0").empty()) << stickAll;
    EXPECT_TRUE(rightCrestFrames(stick, "flag " + std::to_string(GFLAG_ST04R_DOOR) + " 1").empty())
        << stickAll;
    const std::vector<TraceLine> v =
        rightCrestRun("sword", 28, 200, "give 1235\nhit 1220\nframes 30\ngive 1236\nhit 1220\nframes 150\n");
    const std::string all = rightCrestText(v);
    EXPECT_TRUE(rightCrestInOrder(v, {"active 1220 0", "screen 51", "enemies sleep",
                                      "flag " + std::to_string(GFLAG_ST04R_DOOR) + " 1", "anim 268 1 0",
                                      "se 1275", "se 1276", "screen 50"}))
        << all;
    const std::vector<int> fall = rightCrestFrames(v, "se 1275"), stop = rightCrestFrames(v, "se 1276");
    ASSERT_EQ(fall.size(), 1u) << all;
    ASSERT_EQ(stop.size(), 1u) << all;
    EXPECT_EQ(stop[0] - fall[0], 90) << all;
}

TEST(RightCrestE2e, ABoxOnThePlateRaisesTheGateTakenOffItLowersIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition replaces the gate's start";
    const std::vector<TraceLine> v = rightCrestRun(
        "plate", 29, 340, "drop 1298 -700 -1773 -5680\nframes 200\ndrop 1298 300 0 -1200\nframes 100\n");
    const std::string all = rightCrestText(v);
    const std::vector<int> up = rightCrestFrames(v, "anim 282 1 0"),
                           down = rightCrestFrames(v, "anim 283 1 0"), sw = rightCrestFrames(v, "se 1170");
    ASSERT_EQ(up.size(), 1u) << all;
    ASSERT_EQ(down.size(), 1u) << all;
    ASSERT_EQ(sw.size(), 2u) << all;
    EXPECT_EQ(sw[0], up[0]) << all;
    // The box lay there 200 frames; both moves follow their change after the same settle.
    EXPECT_EQ(down[0] - up[0], 200) << all;
}

} // namespace
