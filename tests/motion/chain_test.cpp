// The chain solver: straight strands stay straight, gravity by frame rate, the extra weights'
// slots and refusals, the two-node sweep, the collision query and the degenerate strands.
#include "qr_config.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/chain.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs the chain solver on one strand at a time and reads node and weight positions back. SetUp
// prepares the memory partitions, the sine table and the matrix drive before define calls
// InitChains, and sets the frame timing afresh, since it is global state that one test changes. A
// test calls define first, because ci is null until then, and may call it again for a new strand;
// each GetChainAnimation call is one step. The y axis points down, so a hanging node has a larger
// y than the pin above it.
struct ChainTest : ::testing::Test {
    void SetUp() override {
        iosMallocInitSystemPartitions();
        InitTableSin();
        InitMatrixDrive();
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 2; // 30 frames a second
    }
    // A one-strand definition of n nodes of link vLen pinned at (x, y, 0).
    void define(int n, float vLen, float x = 0.0f, float y = 0.0f) {
        def[0] = ChainGridInfo{n, {-1, vLen, {x, y, 0.0f, 1.0f}, {0, 0, 0, 0}}, 10.0f};
        // A node count of -1 ends the list, leaving InitChains one strand to build.
        def[1] = ChainGridInfo{-1, {-1, 0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0.0f};
        ci = InitChains(def);
        // A failed ASSERT returns from define alone; the calling test would still go on.
        ASSERT_NE(ci, nullptr);
        ASSERT_EQ(ci->nbChains, 1);
    }
    ChainElem& strand() { return ci->chains[0]; }
    // Current length between nodes j - 1 and j. It needs j from 1 to the node count less one,
    // since 0 would read before the first node.
    float link(int j) {
        const float* a = strand().verts[j - 1];
        const float* b = strand().verts[j];
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }
    // Kept in the fixture so that a test can still pass the definition after define has returned,
    // as the last test does for GetChainNodeID.
    ChainGridInfo def[2];
    ChainInfo* ci = nullptr;
};

TEST_F(ChainTest, InitHangsEveryStrandStraightDownWithFreeSlots) {
    define(5, 20.0f, 10.0f, -100.0f);
    for (int j = 0; j < 5; j++) {
        EXPECT_FLOAT_EQ(strand().verts[j][0], 10.0f);
        // The nodes start one link apart below the pin, here at y -100, -80, -60, -40 and -20.
        EXPECT_FLOAT_EQ(strand().verts[j][1], -100.0f + 20.0f * float(j));
        EXPECT_FLOAT_EQ(strand().lengs[j], 20.0f);
    }
    EXPECT_EQ(strand().nbExWeights, 0);
    // A negative ropePos marks a free weight slot.
    for (const ChainExtendedWeight& w : strand().exWeights) EXPECT_LT(w.ropePos, 0.0f);
    EXPECT_EQ(ci->calcPattern, 0);
}

TEST_F(ChainTest, AStraightStrandStaysStraightAndSettlesOverAHundredSteps) {
    // Four sweeps a step leave a long strand stretched by the step's gravity: the stretch
    // settles (the bottom comes to rest) and every node stays below the pin.
    define(20, 20.0f, 0.0f, -400.0f);
    float bottom[100];
    for (int step = 0; step < 100; step++) {
        GetChainAnimation(ci, nullptr, nullptr);
        ASSERT_FLOAT_EQ(strand().verts[0][1], -400.0f);
        for (int j = 1; j < 20; j++) {
            ASSERT_NEAR(strand().verts[j][0], 0.0f, 1e-3f) << "step " << step;
            ASSERT_NEAR(strand().verts[j][2], 0.0f, 1e-3f) << "step " << step;
            // No link may fall short of its 20 by more than 0.01, and stretch is allowed up to 32.
            ASSERT_GT(link(j), 20.0f - 1e-2f) << "step " << step << " link " << j;
            ASSERT_LT(link(j), 20.0f * 1.6f) << "step " << step << " link " << j;
        }
        bottom[step] = strand().verts[19][1];
    }
    // At rest means that the bottom node stays within 1 unit of its final height over the last
    // twenty steps.
    for (int step = 80; step < 100; step++) EXPECT_NEAR(bottom[step], bottom[99], 1.0f) << step;
    // Each step flips calcPattern, so an even number of steps brings it back to 0.
    EXPECT_EQ(ci->calcPattern, 0) << "toggled a hundred times";
    // A two-node strand is held at its link.
    define(2, 20.0f);
    for (int step = 0; step < 100; step++) GetChainAnimation(ci, nullptr, nullptr);
    EXPECT_NEAR(link(1), 20.0f, 1.0f);
}

TEST_F(ChainTest, TheDebugButtonClampsEveryLinkInTheFirstEdition) {
    define(20, 20.0f, 0.0f, -400.0f);
    pad[1].button = 0x20;
    for (int step = 0; step < 30; step++) GetChainAnimation(ci, nullptr, nullptr);
    // The pad is global, so a button left down would carry over into later tests.
    pad[1].button = 0;
    float longest = 0.0f;
    for (int j = 1; j < 20; j++) longest = std::max(longest, link(j));
    // The same run has to break the limit in one edition and keep it in the other, so the check
    // fails if the clamp turns up in the wrong one.
    if (kLater)
        EXPECT_GT(longest, 21.0f) << "the later edition has no clamp";
    else
        EXPECT_LE(longest, 20.0f + 1e-3f);
}

TEST_F(ChainTest, GravityStepFollowsTheFrameRate) {
    struct Case {
        int vsync, step;
        float gravity;
    };
    // Gravity goes with the square of the frame length: half the step gives a quarter, 0.5 instead
    // of 2, and 2.88 is 2 * 1.2 * 1.2, which fits a frame 1.2 times as long.
    for (const Case c : {Case{0, 2, 2.0f}, Case{1, 2, 2.88f}, Case{0, 1, 0.5f}}) {
        systemStatus.VSYNC_TIMING = c.vsync;
        systemStatus.FRAME_STEP = c.step;
        define(4, 20.0f);
        // A weight on a slack string falls freely: its velocity is the step's increment.
        const int w = SetChainExtendedWeight(&strand(), 1, 1000.0f, 1.0f);
        ASSERT_GE(w, 0);
        // The weight was placed 1000 below its node, so a string of 2000 has 1000 to spare and
        // cannot pull during the single step.
        strand().exWeights[w].length = 2000.0f;
        GetChainAnimation(ci, nullptr, nullptr);
        EXPECT_NEAR(strand().exWeights[w].vel[1], c.gravity, 1e-4f) << c.vsync << " " << c.step;
    }
}

TEST_F(ChainTest, ASixthWeightIsRefusedWithItsLine) {
    define(10, 20.0f);
    // The five slots are handed out in order and the return value is the slot number.
    for (int i = 0; i < 5; i++) EXPECT_EQ(SetChainExtendedWeight(&strand(), 1 + i, 10.0f, 5.0f), i);
    stdoutCaptureBegin();
    EXPECT_EQ(SetChainExtendedWeight(&strand(), 2, 10.0f, 5.0f), -1);
    EXPECT_EQ(stdoutCaptureEnd(), "No more weights... \n");
    EXPECT_EQ(strand().nbExWeights, 5);
}

TEST_F(ChainTest, AFreedSlotIsReusedFirst) {
    define(10, 20.0f);
    for (int i = 0; i < 3; i++) ASSERT_EQ(SetChainExtendedWeight(&strand(), 2, 10.0f, 5.0f), i);
    EXPECT_EQ(DeleteChainExtendedWeight(&strand(), 1), 1);
    EXPECT_EQ(strand().nbExWeights, 2);
    // Slot 1 is the lowest free one, so it is taken before the unused slot 3.
    EXPECT_EQ(SetChainExtendedWeight(&strand(), 3, 10.0f, 5.0f), 1);
    const ChainExtendedWeight& w = strand().exWeights[1];
    // The position sits just short of the node, so its whole part is 2 and the weight belongs to
    // the link between nodes 2 and 3.
    EXPECT_FLOAT_EQ(w.ropePos, 3.0f - 0.000001f);
    EXPECT_FLOAT_EQ(w.weightPos[1], strand().verts[3][1] + 10.0f) << "hangs its length below the node";
    EXPECT_FLOAT_EQ(w.basePos[1], strand().verts[3][1]);
}

TEST_F(ChainTest, WeightsOutsideTheStrandAreRefused) {
    define(6, 20.0f);
    struct Case {
        const char* what;
        int (*call)(ChainElem*);
    };
    // On six nodes a weight may be set at nodes 1 to 5, and a move to 5.0 is already past the end
    // while 4.5 is accepted below. Lambdas without captures convert to the plain function pointer
    // in Case.
    const Case cases[] = {
        {"node 0", [](ChainElem* e) { return SetChainExtendedWeight(e, 0, 10.0f, 1.0f); }},
        {"past the last node", [](ChainElem* e) { return SetChainExtendedWeight(e, 6, 10.0f, 1.0f); }},
        {"beyond", [](ChainElem* e) { return SetChainExtendedWeight(e, 40, 10.0f, 1.0f); }},
        {"move a free slot", [](ChainElem* e) { return MoveChainExtendedWeight(e, 3, 1.0f); }},
        {"move past the end", [](ChainElem* e) { return MoveChainExtendedWeight(e, 0, 5.0f); }},
        {"move before the top", [](ChainElem* e) { return MoveChainExtendedWeight(e, 0, -0.5f); }},
        {"slot outside", [](ChainElem* e) { return MoveChainExtendedWeight(e, 7, 1.0f); }},
        {"delete a free slot", [](ChainElem* e) { return DeleteChainExtendedWeight(e, 2); }},
    };
    // Slot 0 has to be in use, so that the two moves on it are refused for their position and not
    // because the slot is free.
    ASSERT_EQ(SetChainExtendedWeight(&strand(), 2, 10.0f, 1.0f), 0);
    for (const Case& c : cases) {
        stdoutCaptureBegin();
        EXPECT_EQ(c.call(&strand()), -1) << c.what;
        EXPECT_EQ(stdoutCaptureEnd(), "Illegal weight number\n") << c.what;
        // A refusal must leave the count and the existing weight as they were, besides returning
        // -1 and printing its line.
        EXPECT_EQ(strand().nbExWeights, 1) << c.what;
        EXPECT_FLOAT_EQ(strand().exWeights[0].ropePos, 2.0f - 0.000001f) << c.what;
    }
    EXPECT_EQ(MoveChainExtendedWeight(&strand(), 0, 4.5f), 0) << "the last link is on the strand";
    EXPECT_FLOAT_EQ(strand().exWeights[0].ropePos, 4.5f);
}

TEST_F(ChainTest, ATwoNodeStrandIsRepinnedAndPulledToItsLink) {
    define(2, 20.0f, 0.0f, -100.0f);
    // Node 1 thrown 60 to the side: the sweeps pull it back toward one link below the pin.
    strand().verts[1][0] = 60.0f;
    // One step has to be enough: the link starts at sqrt(60 * 60 + 20 * 20), about 63, and must
    // end within 1 of 20.
    GetChainAnimation(ci, nullptr, nullptr);
    EXPECT_FLOAT_EQ(strand().verts[0][0], 0.0f);
    EXPECT_FLOAT_EQ(strand().verts[0][1], -100.0f);
    EXPECT_LT(link(1), 21.0f);
    EXPECT_GT(link(1), 19.0f);
}

TEST_F(ChainTest, CollisionNeverReportsTheLastNode) {
    define(5, 20.0f);
    struct Case {
        int node;
        float expect;
    };
    // A hit returns the distance down the strand, node times link length, so node 3 gives 60. A
    // hit at the pin is 0, so a miss has to be told by the negative value.
    for (const Case c : {Case{0, 0.0f}, Case{2, 40.0f}, Case{3, 60.0f}, Case{4, -1.0f}}) {
        // The probe is 1 unit beside its node and the radius is 5, so the neighbours 20 away stay
        // out of reach. At node 4 that leaves nothing to report.
        quvZoq0FVECTOR p = {strand().verts[c.node][0] + 1.0f, strand().verts[c.node][1], 0.0f, 1.0f};
        EXPECT_FLOAT_EQ(GetChainCollision(ci, p, 5.0f), c.expect) << c.node;
    }
    quvZoq0FVECTOR far = {500.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FLOAT_EQ(GetChainCollision(ci, far, 5.0f), -1.0f);
}

TEST_F(ChainTest, ThePinRidesOnTheGivenMatrix) {
    define(4, 20.0f, 5.0f, 0.0f);
    quvZoq0FMATRIX m;
    std::memcpy(m, InitialMatrix, sizeof m);
    // Translation goes in row 3. Added to the pin's own (5, 0, 0) it gives (105, -50, 30), so
    // verts hold positions after the matrix.
    m[3][0] = 100.0f, m[3][1] = -50.0f, m[3][2] = 30.0f;
    GetChainAnimation(ci, nullptr, &m);
    EXPECT_FLOAT_EQ(strand().verts[0][0], 105.0f);
    EXPECT_FLOAT_EQ(strand().verts[0][1], -50.0f);
    EXPECT_FLOAT_EQ(strand().verts[0][2], 30.0f);
}

TEST_F(ChainTest, DegenerateStrandsStayFinite) {
    // Two nodes at one point and a zero link: no pull divides by a zero length.
    define(2, 0.0f);
    // A string of length 0 puts the weight on the node too, so its direction has no length either.
    const int w = SetChainExtendedWeight(&strand(), 1, 0.0f, 1.0f);
    EXPECT_EQ(w, 0) << "the lower end of a two-node strand carries a weight";
    for (int step = 0; step < 10; step++) GetChainAnimation(ci, nullptr, nullptr);
    for (int j = 0; j < 2; j++)
        for (int k = 0; k < 4; k++) {
            // One NaN would spread through the later steps, so checking after ten of them is
            // enough.
            EXPECT_TRUE(std::isfinite(strand().verts[j][k]));
            EXPECT_TRUE(std::isfinite(strand().velos[j][k]));
            EXPECT_TRUE(std::isfinite(strand().exWeights[0].weightPos[k]));
        }
    quvZoq0FVECTOR dst = {7, 7, 7, 7}, a = {1, 2, 3, 1}, b = {1, 2, 3, 1};
    tensionMoveNoReduce(dst, a, b, 10.0f);
    // The last argument is the reciprocal of the length before it: 0.1 for 10. Callers have to
    // keep the two in step.
    tensionMove(dst, a, b, 10.0f, 0.1f);
    EXPECT_FLOAT_EQ(dst[0], 7.0f) << "coincident points leave the target alone";
    quvZoq0FVECTOR c = {1, 2, 13, 1};
    // The points are 10 apart in z and the length is 5, so the result lies 5 from b on the side of
    // c: 3 + 5 = 8.
    tensionMove(dst, c, b, 5.0f, 1.0f / 5.0f);
    EXPECT_FLOAT_EQ(dst[2], 8.0f);
    // At 10 apart the pair is within 20, so nothing is written and dst still holds the 8 from
    // before.
    tensionMove(dst, c, b, 20.0f, 1.0f / 20.0f);
    EXPECT_FLOAT_EQ(dst[2], 8.0f) << "a pair closer than len is not moved";
}

TEST_F(ChainTest, WeightsHangOnTheStrandAndVelocitiesReset) {
    define(8, 20.0f);
    const int w = SetChainExtendedWeight(&strand(), 4, 30.0f, 50.0f);
    ASSERT_EQ(w, 0);
    for (int step = 0; step < 50; step++) GetChainAnimation(ci, nullptr, nullptr);
    quvZoq0FVECTOR p;
    GetChainExWeightGlobalPos(p, &strand(), w);
    // A weight set at node 4 sits on the link from node 3 to node 4, so node 3 is the end above
    // it.
    EXPECT_GT(p[1], strand().verts[3][1]) << "below its attach point";
    for (int j = 0; j < 8; j++) EXPECT_TRUE(std::isfinite(strand().verts[j][1]));
    // Clears the velocities of nodes and weights alike, after fifty steps have set them moving.
    InitChainVelocity(ci);
    for (int j = 0; j < 8; j++) EXPECT_EQ(strand().velos[j][1], 0.0f);
    EXPECT_EQ(strand().exWeights[w].vel[1], 0.0f);
    float q[4];
    GetChainNodeGlobalQuaternion(q, &strand(), 0);
    // Element 3 is the real part, and 1 there means no rotation at the pin.
    EXPECT_FLOAT_EQ(q[3], 1.0f);
    // Turns a distance down the strand into a fractional node number: 50 / 20 = 2.5, halfway
    // between nodes 2 and 3.
    EXPECT_FLOAT_EQ(GetChainNodeID(&def[0], 50.0f), 2.5f);
}

} // namespace
