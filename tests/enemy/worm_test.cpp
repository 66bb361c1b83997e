// The worm creature: strands from the placement (defaults, the clip to ten strands, at least two
// nodes), the route, the lay-out in twenty frames, the grab that contracts the strands while the
// tips stay, the relaxation and the capture vector.
#include "src/enemy/worm.hpp"

#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/motion/chain.hpp"
#include "support/stdout_capture.hpp"
#include "tests/object/object_fixture.hpp"

#include <cmath>
#include <string>

namespace {

// Each case starts with wormFirstCall at 1, a cleared second pad and no boy object, so worm frames
// run without input or a player. The helpers read the live chain data of the placed object.
struct WormTest : ObjectTest {
    void SetUp() override {
        ObjectTest::SetUp();
        wormFirstCall = 1; // the shared first-call placement is its own case
        pad[1] = PadData{};
        boyGObj = nullptr;
    }
    void TearDown() override { wormFirstCall = 0; }
    // A zero argument asks for the default: worm() gives 10 strands of 20 nodes with spacing 20,
    // as the first row of the placement table checks.
    GObj* worm(float strands = 0, float spacing = 0, float nodes = 0) {
        const float p[3] = {100.0f, -50.0f, 300.0f}, s[3] = {1, 1, 1}, a[3] = {strands, spacing, nodes};
        return place(OBJKIND_WORM, p, s, a);
    }
    static ChainInfo& chains(GObj* g) { return *wormExtGeo(g)->chainInfo; }
    static float dist(const float* a, const float* b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }
    // Sums the straight distances between neighbouring nodes, so n nodes give n - 1 segments. This
    // is the length as laid out, not the nominal spacing.
    static float strandLength(const ChainElem& e) {
        float l = 0;
        for (int k = 0; k + 1 < e.grids; k++) l += dist(e.verts[k], e.verts[k + 1]);
        return l;
    }
};

TEST_F(WormTest, ThePlacementGivesTheStrands) {
    struct Case {
        float strands, spacing, nodes;
        int wantStrands, wantNodes;
        float wantSpacing;
        bool line;
    };
    // Twelve strands are clipped to 10 and one node is raised to 2, and both print a line. A
    // spacing of 0.5 becomes 20 silently, like the plain defaults.
    for (const Case c : {Case{0, 0, 0, 10, 20, 20.0f, false}, Case{12, 0, 0, 10, 20, 20.0f, true},
                         Case{3, 30.5f, 1, 3, 2, 30.5f, true}, Case{4, 0.5f, 5, 4, 5, 20.0f, false}}) {
        stdoutCaptureBegin();
        GObj* g = worm(c.strands, c.spacing, c.nodes);
        // The capture ends before the first assertion, because a failing ASSERT leaves the test at
        // once and would otherwise leave stdout captured.
        const std::string out = stdoutCaptureEnd();
        const ChainInfo& ci = chains(g);
        ASSERT_EQ(ci.nbChains, c.wantStrands) << c.strands;
        // The info table holds one row more than there are strands, and grids of -1 marks its end.
        EXPECT_EQ(ci.info[c.wantStrands].grids, -1) << "the closing row";
        EXPECT_EQ(out.empty(), !c.line) << out;
        EXPECT_EQ(g->d.dobj->matrixnum, c.wantNodes);
        EXPECT_EQ(g->d.dobj->objType, 2);
        for (int s = 0; s < ci.nbChains; s++) {
            EXPECT_EQ(ci.chains[s].grids, c.wantNodes);
            EXPECT_FLOAT_EQ(ci.info[s].fixPoint.vLen, c.wantSpacing);
            EXPECT_FLOAT_EQ(ci.info[s].weight, 10.0f);
            const float* root = ci.info[s].fixPoint.point;
            // Each root is scattered around the placement (100, -50, 300), by at most 50 on each
            // axis.
            EXPECT_LE(std::fabs(root[0] - 100.0f), 50.0f);
            EXPECT_LE(std::fabs(root[1] + 50.0f), 50.0f);
            EXPECT_LE(std::fabs(root[2] - 300.0f), 50.0f);
            EXPECT_FLOAT_EQ(root[3], 1.0f);
        }
        EXPECT_FLOAT_EQ(wormExtGeo(g)->aimRatio, 1.0f);
        EXPECT_FLOAT_EQ(wormExtGeo(g)->reduceRatio, 1.0f);
    }
}

TEST_F(WormTest, ARouteRunsFromTheRootToTheTargetAndUnrollsInTwentyFrames) {
    GObj* g = worm();
    WormExtGeo* w = wormExtGeo(g);
    const float target[4] = {900.0f, -200.0f, -500.0f, 1.0f};
    // Setting a route puts aimRatio back to 0, which restarts the lay-out that WormGeo then
    // advances.
    GetWormRoute(g, target);
    EXPECT_FLOAT_EQ(w->aimRatio, 0.0f);
    for (int s = 0; s < chains(g).nbChains; s++) {
        const quvZoq0FVECTOR* r = w->route[s];
        const float* root = chains(g).chains[s].verts[0];
        // Twelve bytes cover x, y and z only, bit for bit; the target is compared over 16 bytes,
        // so its w must be carried over too.
        EXPECT_EQ(std::memcmp(r[0], root, 12), 0);
        EXPECT_EQ(std::memcmp(r[9], target, 16), 0);
        // Points 1-8 on the straight line, moved by at most L on each axis.
        const float L = dist(root, target) / 8.0f;
        for (int k = 1; k <= 8; k++)
            for (int i = 0; i < 3; i++) {
                // At k = 4 the reference is the midpoint, and at k = 8 it is the target itself, so
                // point 8 may lie up to L away from it while point 9 is exact.
                const float t = float(k) / 8.0f, on = root[i] * (1 - t) + target[i] * t;
                EXPECT_LE(std::fabs(r[k][i] - on), L * 1.0001f) << s << " " << k;
            }
    }
    // Each frame adds a twentieth: the ratio is still below 1 after frame 19 and reaches it on
    // frame 20.
    for (int f = 1; f <= 20; f++) {
        WormGeo(g);
        EXPECT_EQ(w->aimRatio < 1.0f, f < 20) << "frame " << f;
    }
    for (int s = 0; s < chains(g).nbChains; s++) {
        const ChainElem& e = chains(g).chains[s];
        EXPECT_LT(dist(e.verts[e.grids - 1], target), 1.0f) << s;
    }
    // The first frame after the program started routes every strand to the first one's start.
    wormFirstCall = 0;
    WormGeo(g);
    EXPECT_EQ(wormFirstCall, 1);
    // The ratio had reached 1, so 0.05 shows that the new route restarted it and the same call
    // already took the first step.
    EXPECT_FLOAT_EQ(w->aimRatio, 0.05f);
    const float* first = chains(g).info[0].fixPoint.point;
    for (int s = 0; s < chains(g).nbChains; s++) EXPECT_EQ(std::memcmp(w->route[s][9], first, 12), 0);
}

TEST_F(WormTest, AGrabContractsTheStrandsWhileTheTipsStay) {
    GObj* g = worm(1);
    ChainElem& e = chains(g).chains[0];
    const float* root = e.verts[0];
    // The target is 300 units from the root along x, so the strand laid out in twenty frames must
    // measure more than 250 before the grab.
    const float far[4] = {root[0] + 300.0f, root[1], root[2], 1.0f};
    GetWormRoute(g, far);
    for (int f = 0; f < 20; f++) WormGeo(g);
    const float before = strandLength(e);
    // The grabbed point drawn in to the root: every segment goes toward zero.
    const float grab[4] = {root[0], root[1], root[2], 1.0f};
    SetWormReduceRatio(g, 0.0f);
    float half = 0;
    for (int f = 0; f < 300; f++) {
        // The target is given again before every animation step, and the last node must then match
        // it in all 16 bytes.
        SetDirectWormTargetPos(g, grab);
        getAnimation(g);
        EXPECT_EQ(std::memcmp(e.verts[e.grids - 1], grab, 16), 0) << "the tip stays on the point";
        // Sampled on the 31st frame, to show that the strand is already below half its length well
        // before the 300 frames end.
        if (f == 30) half = strandLength(e);
    }
    EXPECT_LT(half, before * 0.5f);
    EXPECT_GT(before, 250.0f);
    for (int k = 0; k + 1 < e.grids; k++) EXPECT_LT(e.lengs[k], 1.0f) << k;
}

TEST_F(WormTest, RelaxationMovesANodeOnlyTowardStretchedNeighbours) {
    struct Case {
        float x0, x1, x2, want;
    };
    // Spacing 20 along x; node 1 relaxed forward, then backward.
    for (const Case c : {Case{0, 10, 25, 10},    // both neighbours closer: it stays
                         Case{0, 50, 100, 50},   // both stretched alike: the pulls cancel
                         Case{0, 40, 100, 47.5}, // both stretched: a quarter of the sum, twice
                         Case{0, 10, 50, 27.5}}) {
        quvZoq0FVECTOR p[3] = {{c.x0, 0, 0, 1}, {c.x1, 0, 0, 1}, {c.x2, 0, 0, 1}};
        // For 0, 40, 100 the stretches are 20 and 40, so the first pass moves node 1 by (40 - 20)
        // / 4 to 45. The second sees 25 and 35 and adds 2.5, giving 47.5.
        simulate(p, 2, 20.0f);
        EXPECT_FLOAT_EQ(p[1][0], c.want) << c.x1 << " " << c.x2;
        EXPECT_FLOAT_EQ(p[0][0], c.x0);
        EXPECT_FLOAT_EQ(p[2][0], c.x2) << "the tip is not relaxed";
    }
}

TEST_F(WormTest, TheCaptureVectorPointsAtThePlacement) {
    GObj* g = worm();
    struct Case {
        float x, y, z, speed, want[3];
    };
    // From x = 400 the way to the placement is -300 along x, scaled to speed 2 as (-2, 0, 0). A
    // position on the placement itself has no direction and must give zeros.
    for (const Case c : {Case{100, -50, 0, 5, {0, 0, 5}}, Case{400, -50, 300, 2, {-2, 0, 0}},
                         Case{100, -50, 300, 5, {0, 0, 0}}}) {
        const float pos[4] = {c.x, c.y, c.z, 1};
        float out[4];
        GetWormCaptureVector(out, g, pos, c.speed);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(out[i], c.want[i], 1e-5f) << c.x << " " << c.z;
    }
}

} // namespace
