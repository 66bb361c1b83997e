// The rope and its anchor: nodes from the placement, too-short ropes, the parented pin, the
// reach report and the hold weights.
#include "src/actor/actor.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/object/hang_chain.hpp"
#include "src/object/rope.hpp"
#include "support/stdout_capture.hpp"
#include "tests/object/object_fixture.hpp"

#include <cmath>

namespace {

// Places ropes through the object fixture and checks the strand that hangs from them, in a world
// where y grows downwards. The placement's scale carries the rope's measures: x the weight, y the
// length and z the link length. The tests step the rope by hand with ropeGeo or RopeGeo and read
// its nodes back through ext and strand. The reach test hands its boy to the rope through the
// shared boyGObj, so TearDown clears that pointer.
struct RopeTest : ObjectTest {
    GObj* rope(float sy, float sz, float x = 0.0f, float y = -400.0f) {
        const float p[3] = {x, y, 0.0f}, s[3] = {10.0f, sy, sz};
        return place(OBJKIND_ROPE, p, s);
    }
    static RopeExtGeo* ext(GObj* g) { return static_cast<RopeExtGeo*>(g->d.dobj->extGeo); }
    static ChainElem& strand(GObj* g) { return ext(g)->chainInfo->chains[0]; }
    void TearDown() override { boyGObj = nullptr; }
};

TEST_F(RopeTest, ThePlacementScaleGivesTheNodes) {
    GObj* g = rope(400.0f, 20.0f);
    // 400 / 20 gives 20 nodes; the matrix count is one less, as 20 nodes have 19 links between
    // them.
    EXPECT_EQ(strand(g).grids, 20);
    EXPECT_EQ(g->d.dobj->matrixnum, 19);
    EXPECT_FLOAT_EQ(ext(g)->chainInfo->info[0].fixPoint.vLen, 20.0f);
    EXPECT_FLOAT_EQ(ext(g)->chainInfo->info[0].weight, 10.0f);
    EXPECT_EQ(ext(g)->chainInfo->info[1].grids, -1);
    EXPECT_EQ(CheckRopeUpperWallClimbable(nullptr, g), 0);
}

TEST_F(RopeTest, TooShortRopesStop) {
    // The node count is the length over the link length with the fraction dropped: 19 / 20 gives 0
    // and 39 / 20 gives 1, both too few.
    EXPECT_DEATH(rope(19.0f, 20.0f), "rope too short");
    EXPECT_DEATH(rope(39.0f, 20.0f), "rope too short") << "one node hangs nothing";
    EXPECT_DEATH(rope(400.0f, 0.0f), "rope too short") << "no link length";
}

TEST_F(RopeTest, AParentedRopeFollowsItsNode) {
    GObj* g = rope(100.0f, 20.0f, 10.0f, 0.0f);
    GObj* parent = chara(0, 0, 0);
    quvZoq0FMATRIX m;
    std::memcpy(m, InitialMatrix, sizeof m);
    // Only the translation changes, so the expected pin is a plain sum.
    m[3][0] = 200.0f, m[3][1] = -300.0f;
    parent->d.dobj->matrix = &m;
    parent->d.dobj->matrixnum = 1;
    ropeGeo(g);
    EXPECT_FLOAT_EQ(strand(g).verts[0][0], 10.0f) << "no parent: the pin in world space";
    // From here the pin counts in the parent node's frame: 200 + 10 = 210 at first, then 10 more a
    // frame, as m moves after the checks. A matrix read only once would fail on the second pass.
    g->d.dobj->parent = ObjectPointer{parent, 0};
    for (int f = 0; f < 3; f++) {
        ropeGeo(g);
        EXPECT_FLOAT_EQ(strand(g).verts[0][0], 210.0f + 10.0f * float(f));
        EXPECT_FLOAT_EQ(strand(g).verts[0][1], -300.0f);
        m[3][0] += 10.0f;
    }
    // The loop leaves m at x 230, so this pin lands at 230 + 50 = 280.
    const quvZoq0FVECTOR pin = {50.0f, 0.0f, 0.0f, 1.0f};
    SetRopeFixPoint(g, pin, 0);
    ropeGeo(g);
    EXPECT_FLOAT_EQ(strand(g).verts[0][0], 280.0f) << "the new pin in the parent node's frame";
}

TEST_F(RopeTest, TheBoyInReachGetsTheDistanceAlongTheRope) {
    GObj* g = rope(400.0f, 20.0f); // nodes from y -400 to -20 at x 0
    struct Case {
        float x, y, before, after;
    };
    // 250 from every node: unchanged; node 6 the first within 200: the first node in reach.
    for (const Case c :
         {Case{250, -200, 33, 33}, Case{0, -90, 33, 120}, Case{150, -400, 33, 33}, Case{0, -500, 33, 33}}) {
        // For the boy at y -90, node 5 at -300 is 210 away and node 6 at -280 is 190, hence 6 * 20
        // = 120. In the last two cases node 0 is already within 200, yet the value stays 33
        // instead of becoming 0.
        GObj* boy = chara(c.x, c.y, 0.0f);
        boy->d.dobj->animation.stateInfo.ropeHangablePos = c.before;
        boyGObj = boy;
        RopeGeo(g);
        EXPECT_FLOAT_EQ(boy->d.dobj->animation.stateInfo.ropeHangablePos, c.after) << c.x << " " << c.y;
    }
    boyGObj = nullptr;
    RopeGeo(g); // no boy: no reach query
}

TEST_F(RopeTest, HoldingHangsTwoWeightsAndAFullStrandSetsUpNone) {
    GObj* g = rope(400.0f, 20.0f);
    GObj* boy = chara(0.0f, -200.0f, 0.0f);
    boy->d.dobj->animation.geoInfo.rootVec[0] = 3.0f;
    stdoutCaptureBegin();
    HoldRope(g, boy, 100.0f);
    EXPECT_EQ(stdoutCaptureEnd(), "HOLD ROPE\n");
    ChainElem& e = strand(g);
    EXPECT_EQ(e.nbExWeights, 2);
    EXPECT_FLOAT_EQ(e.exWeights[0].weight, 100.0f);
    EXPECT_FLOAT_EQ(e.exWeights[0].length, 0.0f);
    EXPECT_FLOAT_EQ(e.exWeights[0].weightPos[1], -300.0f) << "the hands 100 above the root";
    EXPECT_FLOAT_EQ(e.exWeights[1].weight, 300.0f);
    EXPECT_FLOAT_EQ(e.exWeights[1].weightPos[1], -200.0f);
    // The boy's root speed passes to the lower weight and is cleared on him.
    EXPECT_FLOAT_EQ(e.exWeights[1].vel[0], 3.0f);
    EXPECT_FLOAT_EQ(boy->d.dobj->animation.geoInfo.rootVec[0], 0.0f);
    // This hold brings the count from 2 to 4, which leaves the next one room for a single weight.
    HoldRope(g, boy, 100.0f);
    stdoutCaptureBegin();
    HoldRope(g, boy, 100.0f); // a fifth, then a refused sixth
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("No more weights... \n"), std::string::npos) << out;
    EXPECT_EQ(e.nbExWeights, 5);
    for (int f = 0; f < 20; f++) ropeGeo(g);
    for (int j = 0; j < 20; j++) EXPECT_TRUE(std::isfinite(e.verts[j][1]));
}

TEST_F(RopeTest, TheAnchorCarriesTheFirstChain) {
    iosMallocInitSystemPartitions();
    isysInitialize();
    const float p[3] = {100.0f, -300.0f, 0.0f}, s[3] = {-1.0f, 300.0f, 45.0f};
    GObj* chain = place(OBJKIND_CHAIN, p, s);
    // This listed object shares the placed chain's dobj, so changes made through it can be read
    // back through chain.
    GObj* pooled = isysGObjAdd(nullptr, 0, 0);
    pooled->d.dobj = chain->d.dobj;
    isysGObjKindTableAdd(pooled, OBJKIND_CHAIN);
    GObj* anchor = chara(0, 0, 0);
    quvZoq0FMATRIX m;
    std::memcpy(m, InitialMatrix, sizeof m);
    m[3][0] = 150.0f, m[3][1] = -320.0f;
    anchor->d.dobj->matrix = &m;
    anchor->d.dobj->matrixnum = 1;
    // The anchor must run before ChainGeo: the chain's root then comes from the anchor's matrix,
    // 150 and -320, in place of the placed 100 and -300.
    RopeFixGeo(anchor);
    ChainGeo(pooled);
    const auto* c = static_cast<const ChainExtGeo*>(chain->d.dobj->extGeo);
    EXPECT_EQ(c->parent_gop, anchor);
    EXPECT_FLOAT_EQ(c->root[0], 150.0f);
    EXPECT_FLOAT_EQ(c->node[0].pos[1], -320.0f);
}

} // namespace
