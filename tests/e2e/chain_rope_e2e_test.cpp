// The character test room's rope and hanging chain: the rope's links stay stretched by less than
// 80 % (never shortened) while its pin slides 100 along x; its bottom swings past the new pin and
// settles below it; the chain under the sliding anchor swings and hangs straight again; held in
// the swing start its hold node follows the pendulum's sine of amplitude 3 degrees.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/motion_dump.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRope = LAYOUT_CHARA_TEST_ROOM + 0;
constexpr int kChain = LAYOUT_CHARA_TEST_ROOM + 2;
constexpr int kHolder = 3; // the figure that holds the chain
constexpr float kPi = 3.14159265358979f;

using Vec = std::array<float, 3>;

Vec translation(const std::array<float, 12>& m) {
    return {m[9], m[10], m[11]};
}

float chainRopeDist(const Vec& a, const Vec& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// The rope's nodes: its pin (the root), then one node per matrix.
std::vector<Vec> ropeNodes(const MotionRow& r) {
    std::vector<Vec> v = {r.root};
    for (const auto& m : r.nodes) v.push_back(translation(m));
    return v;
}

// The chain's nodes: one per matrix, the last one link below the last matrix along its y row.
std::vector<Vec> chainNodes(const MotionRow& r) {
    std::vector<Vec> v;
    for (const auto& m : r.nodes) v.push_back(translation(m));
    if (!r.nodes.empty()) {
        const auto& m = r.nodes.back();
        v.push_back({m[9] + 50.0f * m[3], m[10] + 50.0f * m[4], m[11] + 50.0f * m[5]});
    }
    return v;
}

struct StrandRun {
    std::string out;
    std::vector<MotionRow> rope, chain;
    std::map<int, MotionRow> holder; // by game frame
};

StrandRun run() {
    StrandRun x;
    {
        std::filesystem::create_directories(QR_TEST_TMP);
        const std::string dump =
            std::string(QR_TEST_TMP) + "/chain_rope_" + std::to_string(getpid()) + ".txt";
        ProgramRun p = runProgram(QR_EXE,
                                  {"--headless", "--start-stage", std::to_string(STAGE_CHARA_TEST),
                                   "--frames", "1700", "--dump-motion", dump},
                                  true);
        EXPECT_EQ(p.status, 0) << p.out;
        x.out = p.out;
        for (const MotionRow& m : readMotionDump(fileBytes(dump))) {
            if (m.label == kRope && m.kind == OBJKIND_ROPE) x.rope.push_back(m);
            if (m.label == kChain && m.kind == OBJKIND_CHAIN) x.chain.push_back(m);
            if (m.label == kHolder && m.motion >= 0) x.holder[m.frame] = m;
        }
        std::filesystem::remove(dump);
    }
    return x;
}

void checkTheRoomsStepsRun(const StrandRun& r) {
    SCOPED_TRACE("TheRoomsStepsRun");
    size_t at = 0;
    for (const char* step : {"rope pin", "rope anchor", "hold chain", "release chain"}) {
        const size_t p = r.out.find(std::string("chara_test: ") + step + "\n", at);
        ASSERT_NE(p, std::string::npos) << step << "\n" << r.out.substr(0, 4000);
        at = p;
    }
    ASSERT_FALSE(r.rope.empty());
    ASSERT_FALSE(r.chain.empty());
    EXPECT_EQ(r.rope.front().nodes.size(), 19u) << "400 / 20: 20 nodes";
    EXPECT_EQ(r.chain.front().nodes.size(), 5u) << "300 / 50: 6 nodes";
}

void checkTheRopeKeepsItsLinksSwingsPastThePinAndSettles(const StrandRun& r) {
    SCOPED_TRACE("TheRopeKeepsItsLinksSwingsPastThePinAndSettles");
    ASSERT_FALSE(r.rope.empty());
    const float startX = r.rope.front().root[0];
    int stopped = -1; // the first frame of the pin at its new place
    for (const MotionRow& m : r.rope) {
        const std::vector<Vec> v = ropeNodes(m);
        ASSERT_EQ(v.size(), 20u);
        for (size_t j = 1; j < v.size(); j++) {
            // Four sweeps a frame leave the links stretched under gravity, never shortened.
            ASSERT_GT(chainRopeDist(v[j], v[j - 1]), 20.0f - 0.05f)
                << "game frame " << m.frame << " link " << j;
            ASSERT_LT(chainRopeDist(v[j], v[j - 1]), 20.0f * 1.8f)
                << "game frame " << m.frame << " link " << j;
        }
        if (stopped < 0 && m.root[0] >= startX + 100.0f - 0.01f) stopped = m.frame;
    }
    ASSERT_GE(stopped, 0) << "the pin slid 100";
    // The strand loses its swing only through its relaxation: it settles within 900 frames and
    // stays within 5 of hanging straight to the end of the run (at least 100 frames).
    bool past = false;
    int settledFrom = -1;
    for (const MotionRow& m : r.rope) {
        if (m.frame < stopped) continue;
        const Vec bottom = ropeNodes(m).back();
        past = past || (m.frame <= stopped + 300 && bottom[0] > m.root[0]);
        const bool near = std::fabs(bottom[0] - m.root[0]) < 5.0f && std::fabs(bottom[2] - m.root[2]) < 5.0f;
        if (!near)
            settledFrom = -1;
        else if (settledFrom < 0)
            settledFrom = m.frame;
    }
    const bool settled =
        settledFrom >= 0 && settledFrom <= stopped + 900 && r.rope.back().frame >= settledFrom + 100;
    EXPECT_TRUE(past) << "the bottom swings past the new pin";
    EXPECT_TRUE(settled) << "and settles within 5 of hanging straight: from frame " << settledFrom
                         << ", the pin stopped at " << stopped;
}

void checkTheChainSwingsUnderTheAnchorAndHangsStraightAgain(const StrandRun& r) {
    SCOPED_TRACE("TheChainSwingsUnderTheAnchorAndHangsStraightAgain");
    ASSERT_FALSE(r.chain.empty());
    const float startX = r.chain.front().root[0];
    int stopped = -1;
    float swing = 0.0f;
    for (const MotionRow& m : r.chain) {
        const std::vector<Vec> v = chainNodes(m);
        ASSERT_EQ(v.size(), 6u);
        swing = std::max(swing, std::fabs(v.back()[0] - m.root[0]));
        if (stopped < 0 && m.root[0] >= startX + 100.0f - 0.01f) stopped = m.frame;
    }
    ASSERT_GE(stopped, 0) << "the anchor carried the chain's root 100 along x";
    EXPECT_GT(swing, 10.0f) << "the free chain swings while its root moves";
    bool straight = false;
    for (const MotionRow& m : r.chain) {
        if (m.frame < stopped || m.frame > stopped + 300 || m.actnode >= 0) continue;
        const std::vector<Vec> v = chainNodes(m);
        bool all = true;
        for (size_t i = 0; i < v.size(); i++) {
            const Vec rest = {m.root[0], m.root[1] + 50.0f * float(i), m.root[2]};
            all = all && chainRopeDist(v[i], rest) < 3.0f;
        }
        straight = straight || all;
    }
    EXPECT_TRUE(straight) << "within 300 frames of the anchor's stop";
}

void checkTheHeldNodeFollowsTheSwingStartPendulum(const StrandRun& r) {
    SCOPED_TRACE("TheHeldNodeFollowsTheSwingStartPendulum");
    constexpr float T = 74.0f; // hold node 3: d = 150
    int compared = 0, steps = 0, sign = 0;
    const MotionRow* last = nullptr;
    for (const MotionRow& m : r.chain) {
        auto h = r.holder.find(m.frame);
        auto before = r.holder.find(m.frame - 1);
        const bool swinging = m.actnode == 3 && h != r.holder.end() && before != r.holder.end() &&
                              h->second.motion == MOT_BOY_CHAIN_SWINGSTART &&
                              before->second.motion == MOT_BOY_CHAIN_SWINGSTART &&
                              h->second.motionFrame >= 21.0f && before->second.motionFrame >= 20.0f;
        if (!swinging) {
            last = nullptr;
            continue;
        }
        const std::vector<Vec> v = chainNodes(m);
        const Vec& n3 = v[3];
        // The swing runs along z (the holder faces +z; the correction snaps to it).
        const float angle = std::atan2(n3[2] - m.root[2], n3[1] - m.root[1]) * 180.0f / kPi;
        const float expect = -std::sin(std::trunc(m.motionFrame) * 2.0f * kPi / T) * 3.0f;
        if (!sign && std::fabs(expect) > 1.0f) sign = (angle > 0) == (expect > 0) ? 1 : -1;
        if (sign) {
            EXPECT_NEAR(angle, float(sign) * expect, 0.5f)
                << "game frame " << m.frame << " phase " << m.motionFrame;
            compared++;
        }
        EXPECT_NEAR(n3[0], m.root[0], 0.01f) << "no sideways swing";
        if (last && m.motionFrame > last->motionFrame) {
            // From frame 20 on the phase advances T / 60 at 30 frames a second; the later edition
            // gives it per second (the holder's motion steps 30 / fps frames a game frame).
            const float fps = 30.0f / (h->second.motionFrame - before->second.motionFrame);
            const float step = kLater ? T * 0.5f * 30.0f / (41.0f * fps) : T * 0.5f / 30.0f;
            EXPECT_NEAR(m.motionFrame - last->motionFrame, step, 1e-3f) << "game frame " << m.frame;
            steps++;
        }
        last = &m;
    }
    EXPECT_GT(compared, 5);
    EXPECT_GT(steps, 5);
}

// One run of the room (each test runs in a process of its own): all four checks on it.
TEST(ChainRopeE2E, RopeAndChainInTheCharacterRoom) {
    const StrandRun r = run();
    checkTheRoomsStepsRun(r);
    checkTheRopeKeepsItsLinksSwingsPastThePinAndSettles(r);
    checkTheChainSwingsUnderTheAnchorAndHangsStraightAgain(r);
    checkTheHeldNodeFollowsTheSwingStartPendulum(r);
}

} // namespace
