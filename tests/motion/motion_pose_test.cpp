// Pose sampling: the six node layouts, 16-bit values, w rebuilding, the frame wrap, the near and
// far samples, cross-fades, mirroring, sub-hierarchy copies, node blends, shapes and the LOD.
#include "tests/motion/motion_fixture.hpp"
#include "src/motion/motion_pose_local.hpp"

#include "formats/mob.hpp"
#include "formats/skb.hpp"
#include "src/motion/motion_table.hpp"
#include "support/stdout_capture.hpp"
#include "tools/motion_gen.hpp"
#include "tools/skb_write.hpp"

#include <cstring>

namespace {

// Half a turn about x followed by half a turn about y is half a turn about z, apart from the
// quaternion's sign. The angles are 16-bit, so -32768 is half of the 65536 steps.
TEST_F(MotionTest, HalfTurnIsTheTwoTurnsOfTheMathLibrary) {
    Quaternion h;
    SetIdentityQuaternion(h);
    RotQuaternionX(h, -32768);
    RotQuaternionY(h, -32768);
    expectSameRotation(h, kMotionHalfTurn, 1e-6f);
}

TEST_F(MotionTest, OneRotationDecodesAlikeInAllSixLayouts) {
    MobSpec s;
    for (int f = 0; f < 3; f++) s.root.push_back({0, 0, 0});
    MobNodeTrack t = axisTrack(3, 0.2f, -0.5f, 0.7f, 63, 0);
    // Node fmt - 1 holds layout fmt. The track stays the same and just the format tag changes, so
    // differences between nodes come from the encoding.
    for (int fmt = 1; fmt <= 6; fmt++) {
        t.format = fmt;
        s.nodes.push_back(t);
    }
    auto l = loadMotion(mobWrite(s));
    ASSERT_NE(l->motion, nullptr) << l->why;
    for (int fmt = 1; fmt <= 6; fmt++) {
        EXPECT_EQ(l->motion->nodeList[fmt - 1].format, fmt);
        MotionRotElem e{};
        _getMotion(&e, l->motion, fmt - 1, 1);
        expectSameRotation(e.q, t.q[1].data(), 2e-3f, "format " + std::to_string(fmt));
        EXPECT_EQ(e.c, 10);
    }
}

TEST_F(MotionTest, SixteenBitValues) {
    // The table follows from one sign bit, five exponent bits e and ten fraction bits m: the value
    // is (1 + m/1024) * 2^-e. 0x0200 has e = 0 and m = 512, giving 1.5; 0x0400 has e = 1, giving
    // 0.5. Zero cannot be stored, so 0x7C00, which is 2^-31, stands in for it below.
    struct Case {
        uint16_t h;
        float v;
    } cases[] = {{0x3C00, 1.0f / 32768.0f}, {0x0000, 1.0f}, {0x8000, -1.0f}, {0x0400, 0.5f}, {0x0200, 1.5f},
                 {0x7C00, 0x1p-31f}};
    for (const Case& c : cases) {
        EXPECT_EQ(mobHalfValue(c.h), c.v) << std::hex << c.h;
        EXPECT_EQ(mobHalf(c.v), c.h) << c.v;
    }
}

// A one-node format-4 file whose only record is given.
std::unique_ptr<LoadedMotion> f16Node(int8_t wFlag, uint16_t x, uint16_t y, uint16_t z) {
    MobSpec s;
    s.root = {{0, 0, 0}, {0, 0, 0}};
    MobNodeTrack t = axisTrack(2, 1, 0, 0, 0, 0);
    t.format = MOB_FORMAT_F16;
    s.nodes.push_back(t);
    std::string b = mobWrite(s);
    uint32_t rec;
    // Two hops lead to the record: the word at byte 12 gives the position of a second word, which
    // holds the record's position. rec serves for both, so the reads must stay in this order. The
    // record is then overwritten in place, which keeps the layout of the file intact.
    std::memcpy(&rec, b.data() + 12, 4);
    std::memcpy(&rec, b.data() + rec, 4);
    const MobRotF16 r{0, wFlag, x, y, z};
    std::memcpy(b.data() + rec, &r, sizeof r);
    return loadMotion(b);
}

// The top bit of the flag byte is the sign of w, and the low seven bits are a signed correction in
// thousandths. 0x85 has the top bit set and 5 below it; in 0x7F the top bit is clear and the low
// bits, all ones, read as -1.
TEST_F(MotionTest, WIsRebuiltFromTheFlagAndItsCorrection) {
    // x = 0.5, y = z = 2^-31: w = -sqrt(0.75), then + 0.005.
    auto l = f16Node(int8_t(0x85), 0x0400, 0x7C00, 0x7C00);
    MotionRotElem e{};
    _getMotion(&e, l->motion, 0, 0);
    EXPECT_NEAR(e.q[3], -std::sqrt(0.75f) + 0.005f, 1e-6f);
    // Negative correction: 0x7F is -1 thousandth.
    l = f16Node(int8_t(0x7F), 0x0400, 0x7C00, 0x7C00);
    _getMotion(&e, l->motion, 0, 0);
    EXPECT_NEAR(e.q[3], std::sqrt(0.75f) - 0.001f, 1e-6f);
    // x^2 + y^2 + z^2 above 1: w is 0, then the correction.
    l = f16Node(int8_t(0x03), 0x0000, 0x0400, 0x7C00);
    _getMotion(&e, l->motion, 0, 0);
    EXPECT_NEAR(e.q[3], 0.003f, 1e-7f);
    // Here x = 1 and y = 0.5, so the squares add up to 1.25. x still comes back exactly, which
    // shows that the quaternion is not normalised after w is clamped.
    EXPECT_EQ(e.q[0], 1.0f);
}

// A motion of `frames` frames whose node 0 turns 5 degrees a frame about z and node 1 about x,
// c rising by 10 a frame; the root moving (f, 2f, 3f).
std::unique_ptr<LoadedMotion> ramp(int frames) {
    MobSpec s = simpleSpec(frames, 2);
    s.nodes[0] = axisTrack(frames, 0, 0, 1, 0, 5);
    s.nodes[1] = axisTrack(frames, 1, 0, 0, 0, 5);
    return loadMotion(mobWrite(s));
}

const Skelton kTwoNodes[] = {
    skbNode(0, 0, 0, 1, -1, -1, 0), skbNode(0, 1, 0, -1, -1, 0, 1), {-1, 0, {}, {}, {}, -1, -1, -1, 0}};

// Builds the expected value from the raw sample. _getMotion returns the rotation as stored, while
// the pose samplers also turn a top node; the half turn has to be the left operand, since
// quaternion products do not commute.
void nodeAt(MotionRotElem& e, const Motion* m, int node, int frame, bool top) {
    _getMotion(&e, m, node, frame);
    if (top) MultiQuaternion(e.q, kMotionHalfTurn, e.q);
}

TEST_F(MotionTest, FractionalFramesTakeTheNearSampleAndSlerp) {
    auto l = ramp(30);
    const uint8_t excluded[2] = {0, 1};
    // The near sample is the closer whole frame and w is its weight, 1 minus the distance to it.
    // Frame 12.75 is 0.25 away from 13, so 13 is near with 0.75 and 12 is far with 0.25.
    struct Case {
        float frame;
        int nearF, farF;
        float w;
    } cases[] = {{12.25f, 12, 13, 0.75f}, {12.75f, 13, 12, 0.75f}};
    for (const Case& c : cases) {
        MotionRotElem got[2];
        float root[4];
        GetFloatingMotion(got, root, l->motion, c.frame, 2, excluded, kTwoNodes);
        MotionRotElem n0, f0, n1;
        nodeAt(n0, l->motion, 0, c.nearF, true);
        nodeAt(f0, l->motion, 0, c.farF, true);
        nodeAt(n1, l->motion, 1, c.nearF, false);
        Quaternion want;
        GetSlerpQuaternion(want, n0.q, f0.q, c.w);
        expectSameRotation(got[0].q, want, 1e-6f, "interpolated node");
        // The blended c is cut to an integer, not rounded: 120 and 130 at 0.75 and 0.25 make
        // 122.5, stored as 122.
        EXPECT_EQ(got[0].c, int(float(n0.c) * c.w + float(f0.c) * (1 - c.w)));
        expectSameRotation(got[1].q, n1.q, 0, "excluded node takes the near sample");
        EXPECT_EQ(got[1].c, n1.c);
        // The stored root is (f, 2f, 3f). The sampled one has x and y negated and z kept, as a
        // half turn about z does, so frame 12.25 gives x = -12.25 and z = 36.75.
        EXPECT_NEAR(root[0], -c.frame, 1e-4f);
        EXPECT_NEAR(root[2], 3 * c.frame, 1e-4f);
    }
}

// Ten frames make nine steps, and frame 9 counts as frame 0 of the next round. Negative frames
// wrap upwards: -1.5 + 9 = 7.5, hence index 7 and fraction 0.5, so the index is never negative.
TEST_F(MotionTest, FrameWrap) {
    auto l = ramp(10); // span 9
    struct Case {
        float frame;
        int i;
        float t;
    } cases[] = {{9.0f, 0, 0},     {18.0f, 0, 0}, {8.5f, 8, 0.5f},
                 {-1.5f, 7, 0.5f}, {-9.0f, 0, 0}, {-0.25f, 8, 0.75f}};
    for (const Case& c : cases) {
        int i;
        float t;
        motionWrapFrame(l->motion, c.frame, &i, &t);
        EXPECT_EQ(i, c.i) << c.frame;
        EXPECT_NEAR(t, c.t, 1e-6f) << c.frame;
        MotionRotElem e[2];
        float root[4];
        GetFloatingMotion(e, root, l->motion, c.frame, 2, nullptr, kTwoNodes);
        EXPECT_GE(-root[0], 0.0f) << c.frame; // a root inside the track
        EXPECT_LE(-root[0], 9.0f) << c.frame;
    }
    // The last frame is only ever the far sample of a pair.
    float r[4];
    // Between 8 and 9 the root must run on towards frame 9. Pairing frame 8 with frame 0 instead
    // would pull the result down to about 0.008.
    GetFloatingMotionRootPos(r, l->motion, 8.999f);
    EXPECT_NEAR(-r[0], 8.999f, 1e-3f);
}

TEST_F(MotionTest, WholeFrameSampleDecodesTopNodesTurned) {
    auto l = ramp(5);
    MotionRotElem e[2];
    float root[4];
    GetMotion(e, root, l->motion, 2, nullptr, 2, kTwoNodes);
    MotionRotElem raw{};
    _getMotion(&raw, l->motion, 0, 2);
    Quaternion want;
    MultiQuaternion(want, kMotionHalfTurn, raw.q);
    expectSameRotation(e[0].q, want, 0);
    _getMotion(&raw, l->motion, 1, 2);
    expectSameRotation(e[1].q, raw.q, 0);
    expectVecNear(root, {-2, -4, 6, 1}, 0);
    // Flagged nodes are not decoded.
    const uint8_t flag[2] = {1, 0};
    GetMotion(e, nullptr, l->motion, 2, flag, 2, nullptr);
    // e still holds the previous pose, so c = 0 and the identity rotation show that a flagged node
    // is reset and not merely skipped.
    EXPECT_EQ(e[0].c, 0);
    expectVecEq(e[0].q, {0, 0, 0, 1});
}

TEST_F(MotionTest, CrossFade) {
    auto l = ramp(8);
    MotionRotElem a[2], b[2], d[2];
    GetMotion(a, nullptr, l->motion, 1, nullptr, 2, kTwoNodes);
    GetMotion(b, nullptr, l->motion, 6, nullptr, 2, kTwoNodes);
    const float ra[3] = {1, 2, 3}, rb[3] = {5, 6, 7};
    float root[3];
    const uint8_t flags[2] = {0, 0};
    // The weight belongs to the first pose, so 1.0 has to return a exactly. At 0.25 the root x is
    // 1 * 0.25 + 5 * 0.75 = 4.
    GetBlendedMotion(d, root, a, ra, b, rb, 1.0f, flags, 2);
    for (int n = 0; n < 2; n++) {
        expectVecEq(d[n].q, a[n].q);
        EXPECT_EQ(d[n].c, a[n].c);
    }
    expectVecEq(root, ra, 3);
    GetBlendedMotion(d, root, a, ra, b, rb, 0.25f, flags, 2);
    EXPECT_EQ(d[0].c, int(float(a[0].c) * 0.25f + float(b[0].c) * 0.75f));
    expectVecNear(root, {4, 5, 6}, 1e-6f);
    // Without flags nothing is blended.
    GetBlendedMotion(d, nullptr, a, ra, b, rb, 0.25f, nullptr, 2);
    // d held the blend from the call before, so equality with a shows that a null flag array still
    // copies the first pose.
    expectVecEq(d[1].q, a[1].q);
}

TEST_F(MotionTest, MirroringTwiceGivesThePoseBack) {
    const std::vector<Skelton> skel = humanoidSkeleton();
    // MakeMirrorMotion receives no node count, so the skeleton handed to it carries an end entry
    // whose first field is -1.
    std::vector<Skelton> withEnd = skel;
    withEnd.push_back({-1, 0, {}, {}, {}, -1, -1, -1, 0});
    auto l = loadMotion(humanoidMob(HM_WALK));
    ASSERT_NE(l->motion, nullptr);
    for (int f : {0, 3, 7}) {
        MotionRotElem p[kHumanoidNodes], m[kHumanoidNodes];
        GetMotion(p, nullptr, l->motion, f, nullptr, kHumanoidNodes, withEnd.data());
        // Mirroring works in place, so p keeps the untouched pose for the comparison.
        std::memcpy(m, p, sizeof p);
        MakeMirrorMotion(m, withEnd.data());
        MakeMirrorMotion(m, withEnd.data());
        for (int n = 0; n < kHumanoidNodes; n++) {
            expectSameRotation(m[n].q, p[n].q, 1e-5f, "node " + std::to_string(n));
            EXPECT_EQ(m[n].c, p[n].c);
        }
    }
}

TEST_F(MotionTest, SubHierarchyCopyMarksItsNodes) {
    const std::vector<Skelton> skel = humanoidSkeleton();
    MotionRotElem src[kHumanoidNodes], dst[kHumanoidNodes];
    // c and z both depend on the node index, so a copied node can be told from one still at its
    // starting c of -1.
    for (int n = 0; n < kHumanoidNodes; n++)
        src[n] = {n, {0, 0, 0.1f * float(n), 1}}, dst[n] = {-1, {0, 0, 0, 1}};
    CopyMotionWithNodeHrc(dst, src, skel.data(), HN_MUNE, 0);
    for (int n = 0; n < kHumanoidNodes; n++) {
        const bool below = n >= HN_MUNE; // the chest, both arms and the head
        EXPECT_EQ(dst[n].c, below ? 250 : -1) << n;
        EXPECT_EQ(dst[n].q[2], below ? src[n].q[2] : 0.0f) << n;
    }
    // With a last argument of 1 the source's c is copied along, where 0 stamped 250 on each copied
    // node. Nodes 2 to 5 therefore get their own index, and 6 to 9 keep the -1 they started with.
    CopyMotionWithNodeHrc(dst, src, skel.data(), 2, 1); // the left leg, not its sibling
    for (int n = 2; n <= 9; n++) EXPECT_EQ(dst[n].c, n <= 5 ? n : -1) << n;
}

TEST_F(MotionTest, NodeBlendedMotion) {
    const std::vector<Skelton> skel = humanoidSkeleton();
    auto stand = loadMotion(humanoidMob(HM_STAND)), stand2 = loadMotion(humanoidMob(HM_STAND2));
    // The table holds plain pointers into motions that the two local objects keep loaded, so both
    // entries are cleared at the end, before those objects go out of scope.
    motionTable[MOT_BOY_STAND] = stand->motion;
    motionTable[MOT_BOY_STAND2] = stand2->motion;
    MotionRotElem got[kHumanoidNodes], want[kHumanoidNodes];
    float root[4], wantRoot[4];
    getNodeBlendedFloatingMotion(got, root, MOT_BOY_BLENDTEST1, 10.0f, kHumanoidNodes, nullptr, skel.data());
    // Group 0: stand for the body, then stand2 at 0.8 times the frame from the belly down: all.
    GetFloatingMotion(want, wantRoot, stand->motion, 10.0f, kHumanoidNodes, nullptr, skel.data());
    expectVecEq(root, wantRoot, 3);
    GetFloatingMotion(want, nullptr, stand2->motion, 8.0f, kHumanoidNodes, nullptr, skel.data());
    for (int n = 0; n < kHumanoidNodes; n++) {
        expectVecEq(got[n].q, want[n].q);
        EXPECT_EQ(got[n].c, 250);
    }
    motionTable[MOT_BOY_STAND] = motionTable[MOT_BOY_STAND2] = nullptr;
}

TEST_F(MotionTest, NodeBlendGroupsAreOrdinaryAndBadGroupsStop) {
    // Every row of every group names an ordinary motion (a recursive blend would stop).
    for (int row = 0; row < kBlendMotionKindRows; row++) {
        const int m = blendMotionKind[size_t(row)].blendMotion;
        if (m == MOTION_NULL) continue;
        EXPECT_EQ(motionKind[size_t(m)].blendMotionID, kBlendMotionNone) << row;
    }
    // The death test matches its pattern against stderr, while the report goes to stdout; dup2
    // joins the two in the child process. The child exits with code 3, so the parent's own stdout
    // is unaffected.
    EXPECT_EXIT(
        (dup2(2, 1), getNodeBlendedFloatingMotion(nullptr, nullptr, MOT_BOY_STAND, 0, 0, nullptr, nullptr)),
        ::testing::ExitedWithCode(3), "ASSERT FROM");
    // A group whose second row is itself node-blended.
    const BlendMotionKind recursive[] = {
        {MOT_BOY_STAND, 0, 1.0f, -1}, {MOT_BOY_BLENDTEST1, 1, 1.0f, -1}, {MOTION_NULL, -1, -1.0f, -1}};
    MotionRotElem pose[4];
    EXPECT_EXIT((dup2(2, 1), motionNodeBlend(recursive, 3, 0, "TEST", pose, nullptr, 0, 4, nullptr, nullptr)),
                ::testing::ExitedWithCode(3), "NODE BLEND MOTION \"TEST\" REFERS");
    // The report names its source.
    EXPECT_EXIT((dup2(2, 1), motionNodeBlend(recursive, 3, 0, "TEST", pose, nullptr, 0, 4, nullptr, nullptr)),
                ::testing::ExitedWithCode(3), "ASSERT FROM FILE:\"motion/motion_pose\" LINE:[1-9][0-9]*");
}

TEST_F(MotionTest, ShapeTracks) {
    MobSpec s = simpleSpec(5, 1); // span 4
    // The 99 sits in the last frame, which the wrap replaces with frame 0. At 3.5 the first track
    // gives (30 + 0) / 2 = 15; reading the 99 would give 64.5. An empty track yields 0, and so
    // does a target beyond the last track.
    s.shapes = {{0, 10, 20, 30, 99}, {}, {100, 0, 0, 0, 0}};
    auto l = loadMotion(mobWrite(s));
    float v[4];
    GetShapeMotion(v, l->motion, 6, 4); // 6 mod 4 = 2
    expectVecEq(v, {20, 0, 0, 0});
    GetFloatingShapeMotion(v, l->motion, 3.5f, 3); // frames 3 and 0
    expectVecNear(v, {15, 0, 50}, 1e-5f);
    float level[3] = {9, 9, 9};
    stdoutCaptureBegin();
    getShapeGeometry(l->motion, 1.0f, level, 2);
    std::string out = stdoutCaptureEnd();
    EXPECT_EQ(out, "シェイプモーションデータとターゲットの数が違います。\nモーション:3 ターゲット:2\n");
    // The mismatch is reported but the two targets there is room for are still filled, scaled from
    // percent: 10 becomes 0.1. The third level keeps its 9, so nothing is written past the given
    // count.
    expectVecNear(level, {0.1f, 0, 9}, 1e-6f);
    stdoutCaptureBegin();
    getShapeGeometry(l->motion, 1.0f, nullptr, 0);
    out = stdoutCaptureEnd();
    EXPECT_EQ(out, "受渡しデータを格納する場所が確保されていません。\n");
}

TEST_F(MotionTest, LodLevelsFlagTheirJoints) {
    const std::vector<Skelton> skel = humanoidSkeleton();
    uint8_t flag[kHumanoidNodes];
    MotionLodTarget t{flag, skel.data(), kHumanoidNodes, "BOY", nullptr, nullptr};
    auto flagged = [&] {
        int n = 0;
        for (uint8_t f : flag) n += f;
        return n;
    };
    stdoutCaptureBegin();
    // flag starts uninitialised, so level 0 has to write every zero itself for the count to be 0.
    SetLodLevel(t, 0);
    EXPECT_EQ(flagged(), 0);
    SetLodLevel(t, 2);
    // Of the listed joints the humanoid has the left hand, both index and finger joints, the
    // eyes and the toe tips (the right hand itself is not listed).
    EXPECT_EQ(flagged(), 9);
    EXPECT_EQ(flag[HN_TE_L], 1);
    EXPECT_EQ(flag[HN_TE_R], 0);
    EXPECT_EQ(flag[HN_TOE_L], 0);
    SetLodLevel(t, 3);
    EXPECT_EQ(flagged(), kHumanoidNodes);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("\"\033[36mBOY\033[m\"のLODが\"\033[36mGAMEMODE LOW\033[m\"に設定されました\n"),
              std::string::npos)
        << out;
    // The list ends at -1, so this one names no joint. All flags were set by level 3, and the call
    // must clear them even with nothing to flag.
    const int empty[] = {-1};
    EXPECT_EQ(SetMotionBlendlessNode(t, empty), -1);
    EXPECT_EQ(flagged(), 0);
    EXPECT_STREQ(lodName[1], "GAMEMODE HIGH");
}

} // namespace
