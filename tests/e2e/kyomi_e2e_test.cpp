// The interest marker of the actor test room's scene: while the scene plays, the marker's level
// (3, seen by her) makes it the girl's target over the boy; she looks at it and walks toward it,
// and when its level falls back to 0 with the scene's end she turns back to the boy. Two runs are
// identical.
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Stand, then to the west wall and down onto the scene's floor patch in the south-west corner.
const char* const kKyomiWalk = "0 128 128 128 128 60\n"
                               "0 128 128 255 128 200\n"
                               "0 128 128 128 255 60\n"
                               "0 128 128 128 128 200\n";
constexpr int kKyomiFrames = 520;
// Where the scene's marker stands (x, z).
constexpr float kMarkX = -400.0f, kMarkZ = 200.0f;

struct GirlLine {
    std::string mode, tgt, att;
    float lvl = -1, x = 0, z = 0;
};

std::map<int, GirlLine> girlLines(const std::string& trace) {
    std::map<int, GirlLine> v;
    for (auto& [frame, p] : pairFieldsOf(trace, LAYOUT_COLLIS_TEST_ROOM + 1, LAYOUT_COLLIS_TEST_ROOM + 2)) {
        Fields& f = p.b;
        if (f.empty()) continue;
        GirlLine& l = v[frame];
        l.mode = f["mode"], l.tgt = f["tgt"], l.att = f["att"];
        if (f.count("lvl")) l.lvl = std::stof(f["lvl"]);
        float y = 0;
        std::sscanf(f["pos"].c_str(), "%f,%f,%f", &l.x, &y, &l.z);
    }
    return v;
}

float toMark(const GirlLine& g) {
    return std::hypot(g.x - kMarkX, g.z - kMarkZ);
}

TEST(KyomiE2E, TheScenesMarkerDrawsTheGirlWhileItsLevelIsUp) {
    const std::map<int, GirlLine> v =
        girlLines(runTwiceWithActorTrace("kyomi", STAGE_COLLIS_TEST, kKyomiWalk, kKyomiFrames));
    ASSERT_GT(v.size(), size_t(kKyomiFrames - 10));
    const std::string mark = std::to_string(LAYOUT_KYOMI), boy = std::to_string(LAYOUT_COLLIS_TEST_ROOM + 1);
    int first = -1, last = -1;
    for (const auto& [f, g] : v)
        if (g.tgt == mark && g.lvl >= 0.2f) {
            if (first < 0) first = f;
            last = f;
        }
    ASSERT_GT(first, 0);
    // Most of the scene's 60 frames, without a gap.
    EXPECT_GE(last - first, 45);
    int walked = 0, approached = 0;
    for (int f = first; f <= last; f++) {
        const GirlLine& g = v.at(f);
        EXPECT_EQ(g.tgt, mark) << f;
        EXPECT_NEAR(g.lvl, 0.3f, 1e-3f) << f;
        walked += g.mode == "WALK";
        approached += g.att == "APPROACH";
    }
    EXPECT_GT(walked, 5);
    EXPECT_GT(approached, 5);
    EXPECT_LT(toMark(v.at(last)), toMark(v.at(first)) - 20.0f);
    // Before the scene and once its marker is back at 0 the boy is her target.
    for (int f = 10; f < first; f++) EXPECT_EQ(v.at(f).tgt, boy) << f;
    for (int f = last + 3; f < kKyomiFrames - 1; f++) EXPECT_EQ(v.at(f).tgt, boy) << f;
}

} // namespace
