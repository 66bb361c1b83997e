// The skeleton test object and the motion debug views, read back through the line recorder.
#include "src/ios/ios_pad.hpp"
#include "src/motion/motion_skeldisp.hpp"
#include "src/motion/motion_skeldisp_local.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb_view.hpp"
#include "tests/motion/motion_fixture.hpp"

#include <cstring>

namespace {

// A skeleton of `n` nodes: node 0 and either a chain or n - 1 children of node 0.
struct TestSkeleton {
    std::vector<Skelton> skel;
    std::vector<std::array<float, 16>> matrices;
    DObj dobj{};
    GObj gobj{};
    TestSkeleton(int n, bool star, std::vector<int> joints = {}) {
        for (int i = 0; i < n; i++) {
            Skelton s{};
            s.focusLink = i < int(joints.size()) ? joints[size_t(i)] : -1;
            s.pos[0] = i == 0 ? 0.0f : 10.0f * float(i);
            s.pos[1] = i == 0 ? 60.0f : 2.0f;
            s.pos[3] = 1.0f;
            s.q[3] = 1.0f;
            s.parent = i == 0 ? -1 : (star ? 0 : i - 1);
            s.child = star ? (i == 0 && n > 1 ? 1 : -1) : (i + 1 < n ? i + 1 : -1);
            s.sibling = star && i > 0 && i + 1 < n ? i + 1 : -1;
            skel.push_back(s);
        }
        matrices.resize(size_t(n));
        dobj = initialDObj;
        dobj.skelton = skel.data();
        dobj.nbSkeltons = dobj.matrixnum = n;
        dobj.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
        quvZoq0UnitMatrix(dobj.initialMatrix);
        gobj.d.dobj = &dobj;
    }
};

// The lines are recorded before they are projected; the view table only has to exist (nothing
// lands on the screen with a zero projection).
struct SkelDispTest : MotionTest {
    quvZoq0FMATRIX* savedMatrices = nullptr;
    alignas(16) quvZoq0FMATRIX table[MATRIX_MAX] = {};
    void SetUp() override {
        MotionTest::SetUp();
        savedMatrices = matrixptr;
        matrixptr = table;
        _UnitMatrix(table[WORLD_VIEW]);
        lineRecordStart();
        debug_skel_flag = 1;
        pad[0].r3h = pad[0].r3v = 128;
    }
    void TearDown() override {
        matrixptr = savedMatrices;
        lineRecordStop();
        debug_skel_flag = 0;
        pad[0].r3h = pad[0].r3v = 128;
        std::memset(&pad[1], 0, sizeof pad[1]);
    }
};

int linesIn(const int32_t col[4], bool atB = true) {
    int n = 0;
    for (int i = 0; i < lineRecordCount(); i++) {
        const LineRecord& l = lineRecordAt(i);
        const int32_t* c = atB ? l.colB : l.colA;
        n += std::memcmp(c, col, sizeof(int32_t[4])) == 0;
    }
    return n;
}

constexpr int32_t kWhite[4] = {255, 255, 255, 128}, kBone[4] = {64, 64, 64, 128}, kRed[4] = {255, 0, 0, 128};

TEST_F(SkelDispTest, OneNodeDrawsOnlyItsTip) {
    TestSkeleton s(1, false);
    SkelTestGeo(&s.gobj);
    ASSERT_EQ(lineRecordCount(), 1);
    const LineRecord& l = lineRecordAt(0);
    EXPECT_EQ(std::memcmp(l.colA, kWhite, sizeof kWhite), 0);
    EXPECT_EQ(l.z, -1);
    // From the node's origin 10 along its x axis (the rest pose turned half a turn about x).
    const auto& m = s.matrices[0];
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(l.a[i], m[12 + i], 1e-4f);
        EXPECT_NEAR(l.b[i], m[12 + i] + 10.0f * m[i], 1e-4f);
    }
    EXPECT_NEAR(m[13], -60.0f, 1e-4f) << "rest y 60 comes out above the origin";
}

TEST_F(SkelDispTest, EachChildDrawsItsParentsAxesOnce) {
    TestSkeleton s(4, true);
    SkelTestGeo(&s.gobj);
    // Three bones, three times the root's three axes, three tips.
    EXPECT_EQ(linesIn(kBone), 3);
    EXPECT_EQ(linesIn(kRed), 3);
    EXPECT_EQ(linesIn(kWhite), 3);
    EXPECT_EQ(lineRecordCount(), 3 + 9 + 3);
    debug_skel_flag = 0;
    lineRecordClear();
    SkelTestGeo(&s.gobj);
    EXPECT_EQ(lineRecordCount(), 0) << "no lines without the switch";
}

TEST_F(SkelDispTest, RightStickTurnsTheRightArmJoints) {
    // Nodes at joints 0, 18, 19, 20, 22 in a chain.
    TestSkeleton rest(5, false, {0, 18, 19, 20, 22}), turned(5, false, {0, 18, 19, 20, 22});
    debug_skel_flag = 0;
    SkelTestGeo(&rest.gobj);
    pad[0].r3h = 0;
    SkelTestGeo(&turned.gobj);
    // Centred stick: unchanged; the shoulder (18) is not one of the three.
    for (int n = 0; n < 2; n++)
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(turned.matrices[size_t(n)][size_t(k)], rest.matrices[size_t(n)][size_t(k)], 1e-5f);
    // Node 2 (joint 19): turned -16384 about its own y: y axis kept, x axis a quarter turn away,
    // position kept.
    const auto &r = rest.matrices[2], &t = turned.matrices[2];
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(t[4 + i], r[4 + i], 1e-4f) << "y axis";
        EXPECT_NEAR(t[12 + i], r[12 + i], 1e-4f) << "position";
    }
    EXPECT_NEAR(t[0] * r[0] + t[1] * r[1] + t[2] * r[2], 0.0f, 1e-4f) << "x axis turned a quarter";
    EXPECT_NEAR(t[0] * r[8] + t[1] * r[9] + t[2] * r[10], 1.0f, 1e-4f) << "onto z: -16384 about y";
    pad[0].r3h = 128;
    TestSkeleton again(5, false, {0, 18, 19, 20, 22});
    SkelTestGeo(&again.gobj);
    for (int n = 0; n < 5; n++)
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(again.matrices[size_t(n)][size_t(k)], rest.matrices[size_t(n)][size_t(k)], 1e-5f);
}

TEST_F(SkelDispTest, NoSkeletonDrawsNothing) {
    TestSkeleton s(3, false);
    s.dobj.skelton = nullptr;
    SkelTestGeo(&s.gobj);
    SkelTest(&s.gobj);
    EXPECT_EQ(lineRecordCount(), 0);
}

TEST_F(SkelDispTest, MarkersAtTheActNodeAndTheLastNode) {
    TestSkeleton s(3, false);
    debug_skel_flag = 0;
    SkelTestGeo(&s.gobj); // the object whose skeleton the views show
    lineRecordClear();
    dispActNode(-1);
    EXPECT_EQ(lineRecordCount(), 0);
    dispActNode(2);
    ASSERT_EQ(lineRecordCount(), 4);
    constexpr int32_t kBlue[4] = {0, 128, 255, 128};
    EXPECT_EQ(linesIn(kBlue), 4);
    const auto& m = s.matrices[2];
    for (int i = 0; i < 4; i++) {
        const LineRecord& l = lineRecordAt(i);
        EXPECT_NEAR(std::fabs(l.a[0] - m[12]), 15.0f, 1e-3f);
        EXPECT_NEAR(l.a[1], m[13], 1e-3f);
        EXPECT_NEAR(std::fabs(l.a[2] - m[14]), 15.0f, 1e-3f);
    }
    lineRecordClear();
    MotionGeoInfo g{};
    g.lastNodeGlobalPos[0] = 5, g.lastNodeGlobalPos[1] = -7, g.lastNodeGlobalPos[2] = 9;
    MotionGeoInfo* keep = motionPass.geoInfo;
    motionPass.geoInfo = &g;
    dispLastNode();
    motionPass.geoInfo = keep;
    constexpr int32_t kOrange[4] = {255, 128, 0, 128};
    ASSERT_EQ(linesIn(kOrange), 4);
    const LineRecord& l = lineRecordAt(0);
    EXPECT_NEAR(l.a[0], 5.0f - 32.0f, 1e-3f);
    EXPECT_NEAR(l.a[1], -7.0f, 1e-3f);
    EXPECT_NEAR(l.a[2], 9.0f - 32.0f, 1e-3f);
}

TEST_F(SkelDispTest, SwitchesAndTheTuningPanel) {
    SetHitCollisionDisplay(0, 1);
    EXPECT_EQ(wallHitCollisionDisplay, 0);
    EXPECT_EQ(fieldHitCollisionDisplay, 1);
    emphasysSW = 0, sel = 0;
    accHold = 0.1f, velHold = 0.97f;
    // Toggled on and off in two frames: hidden, nothing changes.
    pad[1].press = 0x20;
    EditRotEmphasys();
    EXPECT_EQ(emphasysSW, 1);
    EditRotEmphasys();
    EXPECT_EQ(emphasysSW, 0);
    // Shown, the accel row selected and lowered past 0: no bound.
    EditRotEmphasys();
    pad[1].press = 0x8000;
    EditRotEmphasys();
    EXPECT_EQ(sel, 1);
    pad[1].press = 0;
    pad[1].repeat = 0x4000;
    for (int i = 0; i < 11; i++) EditRotEmphasys();
    EXPECT_LT(accHold, 0.0f);
    EXPECT_FLOAT_EQ(velHold, 0.97f);
}

} // namespace
