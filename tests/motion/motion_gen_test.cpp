// The sample humanoid: its skeleton passes the check, a mirrored walk is the walk half a cycle on,
// and a planted foot stays where it was planted (poses read back through the game's decoder).
#include "tests/motion/motion_fixture.hpp"

#include "src/motion/skb.hpp"
#include "tools/motion_gen.hpp"

#include <cmath>
#include <cstring>

namespace {

std::vector<Skelton> skelWithEnd() {
    // The loops below index nodes 0 to kHumanoidNodes - 1 and take no notice of this extra record.
    // It is there for the calls that get the list as a bare pointer: MakeMirrorMotion receives no
    // node count at all.
    std::vector<Skelton> s = humanoidSkeleton();
    s.push_back({-1, 0, {}, {}, {}, -1, -1, -1, 0});
    return s;
}

// World positions of every node of a decoded pose (row vectors: p = pos x M_parent + p_parent).
std::vector<std::array<float, 3>> nodePositions(const std::vector<Skelton>& skel, const MotionRotElem* pose,
                                                const float* root) {
    std::vector<std::array<float, 3>> p(static_cast<size_t>(kHumanoidNodes));
    std::vector<std::array<std::array<float, 3>, 3>> m(static_cast<size_t>(kHumanoidNodes));
    // One pass in index order is enough as long as a parent stands before its children in the
    // list, because a child reads its parent's finished matrix and position.
    for (int n = 0; n < kHumanoidNodes; n++) {
        quvZoq0FMATRIX l;
        GetMatrixFromQuaternion(l, pose[n].q);
        const int par = skel[size_t(n)].parent;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                float v = l[i][j];
                if (par >= 0) {
                    v = 0;
                    for (int k = 0; k < 3; k++) v += l[i][k] * m[size_t(par)][size_t(k)][size_t(j)];
                }
                m[size_t(n)][size_t(i)][size_t(j)] = v;
            }
        if (par < 0) {
            // A node without a parent takes the root position given by the caller; its own offset
            // in the skeleton is not used.
            p[size_t(n)] = {root[0], root[1], root[2]};
        } else {
            for (int j = 0; j < 3; j++) {
                float v = p[size_t(par)][size_t(j)];
                // The offset is turned by the parent's world matrix, not by the node's own: a
                // joint's rotation moves its children but not the joint itself.
                for (int k = 0; k < 3; k++)
                    v += skel[size_t(n)].pos[k] * m[size_t(par)][size_t(k)][size_t(j)];
                p[size_t(n)][size_t(j)] = v;
            }
        }
    }
    return p;
}

TEST_F(MotionTest, HumanoidSkeletonPassesTheCheck) {
    const std::string f = humanoidSkb();
    const char* why = nullptr;
    EXPECT_EQ(skb_Check(f.data(), int32_t(f.size()), &why), kHumanoidNodes) << (why ? why : "");
    // Shoulders about 100 above the ground, toes on it: the rest pose read from the file.
    const std::vector<Skelton> s = skelWithEnd();
    MotionRotElem rest[kHumanoidNodes];
    // The skeleton's own quaternions serve as the pose, so no motion file is involved here.
    for (int n = 0; n < kHumanoidNodes; n++) rest[n].c = 0, std::memcpy(rest[n].q, s[size_t(n)].q, 16);
    const float root[3] = {0, 60, 0};
    const auto p = nodePositions(s, rest, root);
    // Heights grow upward in this sample. With the root at 60, node 11 must come out about 40
    // above it and the left toe 55 below it, at 5.
    EXPECT_NEAR(p[11][1], 100, 1);
    EXPECT_NEAR(p[size_t(HN_TOE_L)][1], 5, 0.01f);
    EXPECT_GT(p[size_t(HN_TOE_L)][0], 0); // the left side toward +x
}

TEST_F(MotionTest, MirroredGaitIsHalfACycleOn) {
    const std::vector<Skelton> skel = skelWithEnd();
    for (HumanoidMotion m : {HM_WALK, HM_RUN}) {
        auto l = loadMotion(humanoidMob(m));
        ASSERT_NE(l->motion, nullptr);
        // Adding half a cycle wraps round at the end: with a cycle of 40, frame 30 would be
        // compared with (30 + 20) % 40 = 10.
        const int half = humanoidCycle(m) / 2;
        for (int f = 0; f < humanoidCycle(m); f += 3) {
            MotionRotElem a[kHumanoidNodes], b[kHumanoidNodes];
            GetMotion(a, nullptr, l->motion, f, nullptr, kHumanoidNodes, skel.data());
            GetMotion(b, nullptr, l->motion, (f + half) % humanoidCycle(m), nullptr, kHumanoidNodes,
                      skel.data());
            // The mirror works in place, so `a` now holds the other side's pose. The contact
            // values must change sides with the rotations, which is why they are compared exactly
            // below.
            MakeMirrorMotion(a, skel.data());
            for (int n = 0; n < kHumanoidNodes; n++) {
                expectSameRotation(a[n].q, b[n].q, 4e-3f,
                                   std::string(humanoidName(m)) + " frame " + std::to_string(f) + " node " +
                                       std::to_string(n));
                EXPECT_EQ(a[n].c, b[n].c) << n;
            }
        }
    }
}

TEST_F(MotionTest, PlantedToeStaysStill) {
    const std::vector<Skelton> skel = skelWithEnd();
    for (HumanoidMotion m : {HM_WALK, HM_RUN, HM_STAND, HM_TURN}) {
        auto l = loadMotion(humanoidMob(m));
        ASSERT_NE(l->motion, nullptr);
        for (int toe : {HN_TOE_L, HN_TOE_R}) {
            std::array<float, 3> first{};
            bool planted = false;
            int span = 0;
            for (int f = 0; f < l->motion->nbFrames; f++) {
                MotionRotElem pose[kHumanoidNodes];
                float root[4];
                GetMotion(pose, root, l->motion, f, nullptr, kHumanoidNodes, skel.data());
                const auto p = nodePositions(skel, pose, root)[size_t(toe)];
                // Contact values up to 249 count as planted and 250 or more as lifted. Lifting
                // ends the span, so the next step may come down somewhere else.
                if (pose[toe].c > 249) {
                    planted = false;
                    continue;
                }
                // The first planted frame of a span is the reference for the rest of it. Comparing
                // with the first frame and not with the one before also catches a slow drift.
                if (!planted) first = p, planted = true, span++;
                for (int k = 0; k < 3; k++) {
                    // The turn pivots on its feet: its toes keep their height only.
                    if (m == HM_TURN && k != 1) continue;
                    EXPECT_NEAR(p[size_t(k)], first[size_t(k)], 0.5f)
                        << humanoidName(m) << " toe " << toe << " frame " << f << " axis " << k;
                }
            }
            // Without this count a toe that is never planted would pass, since nothing would have
            // been compared.
            EXPECT_GT(span, 0) << humanoidName(m);
        }
    }
}

TEST_F(MotionTest, GeneratedMotionsDecodeToTheirPoses) {
    const std::vector<Skelton> skel = skelWithEnd();
    for (int m = 0; m < HM_COUNT; m++) {
        auto l = loadMotion(humanoidMob(HumanoidMotion(m)));
        ASSERT_NE(l->motion, nullptr) << humanoidName(HumanoidMotion(m));
        EXPECT_EQ(l->motion->nbFrames, humanoidFrames(HumanoidMotion(m)));
        EXPECT_EQ(l->motion->nbNodes, kHumanoidNodes);
        for (int f = 0; f < l->motion->nbFrames; f += 5) {
            const HumanoidFrame h = humanoidFrame(HumanoidMotion(m), f);
            for (int n = 0; n < kHumanoidNodes; n++) {
                MotionRotElem e{};
                // This decodes a single node at a single frame, and the result is held against the
                // generator's pose from before encoding. Rotations get a small tolerance, contact
                // values none.
                _getMotion(&e, l->motion, n, f);
                expectSameRotation(e.q, h.q[size_t(n)].data(), 2e-3f,
                                   std::to_string(m) + "/" + std::to_string(n));
                EXPECT_EQ(e.c, h.c[size_t(n)]);
            }
        }
    }
}

TEST_F(MotionTest, LeftTurnTurnsTheOtherWay) {
    // Half-way the two turns face 180 degrees apart; at their ends they face the same way.
    const int mid = humanoidFrames(HM_TURN) / 2, last = humanoidFrames(HM_TURN) - 1;
    // The lambda reads both turns at the same frame number, which compares like with like only if
    // they are equally long.
    ASSERT_EQ(humanoidFrames(HM_TURN_L), humanoidFrames(HM_TURN));
    // For unit quaternions this is the cosine of half the angle between the two rotations: 1 when
    // they agree, 0 at 180 degrees. The absolute value is needed because q and -q are the same
    // rotation. A result under 0.1 means more than about 168 degrees apart.
    auto dot = [](int f) {
        const auto a = humanoidFrame(HM_TURN, f).q[0], b = humanoidFrame(HM_TURN_L, f).q[0];
        return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    };
    EXPECT_NEAR(dot(0), 1.0f, 1e-4f);
    EXPECT_LT(dot(mid), 0.1f);
    EXPECT_NEAR(dot(last), 1.0f, 1e-3f);
    // Both are on the sample disc under her two turn rows.
    int found = 0;
    // Each row sets its own bit, so 3 needs both of them, in whatever order they come. If the two
    // motions were swapped, neither bit would be set.
    for (const HumanoidMember& m : humanoidMembers(false))
        found |=
            (m.id == 526 && m.motion == HM_TURN ? 1 : 0) | (m.id == 527 && m.motion == HM_TURN_L ? 2 : 0);
    EXPECT_EQ(found, 3);
}

} // namespace
