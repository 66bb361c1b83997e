/*
 * Builds the bird's sample files: a five-node skeleton, a model with one box per node, nine
 * motions computed from sine curves and a still feather animation. The skeleton and the model's
 * rest matrices both read kNodePos, so moving a node there keeps them in step. birdMotionMembers
 * calls birdMob for each clip, which samples a pose per frame and hands the tracks to mobWrite.
 */
#include "tools/bird_room.hpp"

#include "tools/bga_write.hpp"
#include "tools/mob_write.hpp"
#include "tools/skb_write.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Node places under their parents (file axes: y up, facing +z).
constexpr float kBodyHeight = 8.0f;
constexpr float kNodePos[kBirdNodes][3] = {{0, kBodyHeight, 0}, {0, 6, 6}, {5, 2, 0}, {-5, 2, 0}, {0, 1, -6}};

// 1106 stand, 1107 and 1108 steps, 1109 peck, 1110 preen, 1111 take-off, 1112 flight, 1113
// approach, 1114 touch-down.
constexpr int kFrames[9] = {20, 12, 12, 16, 20, 14, 6, 12, 10};

// Unit quaternion (x y z w) from the half angle; axis is 0, 1 or 2 for x, y or z.
std::array<float, 4> about(int axis, float a) {
    std::array<float, 4> q{0, 0, 0, std::cos(a * 0.5f)};
    q[size_t(axis)] = std::sin(a * 0.5f);
    return q;
}

std::string birdMob(int k) {
    MobSpec s;
    const int n = kFrames[k];
    s.nodes.resize(kBirdNodes);
    const bool air = k >= 5 && k <= 7;
    for (int f = 0; f < n; f++) {
        // Dividing by n - 1 brings the last frame to a full turn, so sin(ph) ends where it began;
        // a clip needs at least two frames.
        const float ph = 6.2831853f * float(f) / float(n - 1);
        s.root.push_back({0.0f, kBodyHeight, 0.0f});
        // The head bobs on the ground and dips to peck; the wings beat in the air and fold at rest.
        const float head = k == 3 ? 0.6f * std::sin(ph * 0.5f) : 0.15f * std::sin(ph);
        // Touch-down eases the wings from 0.4 to 0, as ph / 4 ends at a quarter turn. The two
        // wings take opposite signs below to mirror each other.
        const float wing = air      ? 0.9f * std::sin(ph)
                           : k == 8 ? 0.4f * std::cos(ph * 0.25f)
                           : k == 4 ? 0.2f
                                    : 0.0f;
        const std::array<std::array<float, 4>, kBirdNodes> q = {
            about(0, 0.0f), about(0, head), about(2, wing), about(2, -wing), about(0, 0.1f * std::sin(ph))};
        for (int i = 0; i < kBirdNodes; i++) {
            s.nodes[size_t(i)].q.push_back(q[size_t(i)]);
            s.nodes[size_t(i)].c.push_back(250);
        }
    }
    return mobWrite(s);
}

} // namespace

std::vector<Skelton> birdSkeleton() {
    std::vector<Skelton> v;
    v.push_back(skbNode(kNodePos[0][0], kNodePos[0][1], kNodePos[0][2], 1, -1, -1));
    // Nodes 1 to 4 hang from the body, chained 2, 3, 4 and then -1 to end.
    for (int i = 1; i < kBirdNodes; i++)
        v.push_back(
            skbNode(kNodePos[i][0], kNodePos[i][1], kNodePos[i][2], -1, i + 1 < kBirdNodes ? i + 1 : -1, 0));
    return v;
}

int birdMotionFrames(int k) {
    return kFrames[k];
}

std::vector<FixtureMember> birdFixtures() {
    std::vector<std::array<std::array<float, 4>, 4>> rest(kBirdNodes);
    for (int k = 0; k < kBirdNodes; k++) {
        auto& m = rest[size_t(k)];
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) m[size_t(i)][size_t(j)] = i == j ? 1.0f : 0.0f;
        // Child places are relative to the body, so its place is added: the head ends at (0, 14,
        // 6).
        for (int j = 0; j < 3; j++) m[3][size_t(j)] = kNodePos[k][j] + (k ? kNodePos[0][j] : 0.0f);
    }
    return {
        {"object/sdf/bird/model/birdmodel.skb", skbWrite(birdSkeleton(), 0), 0},
        {"object/sdf/bird/model/birdmodel.w4c",
         w4nWrite(fixtureNodeBoxes("birdmodel", rest, RGBA{90, 80, 70, 128})), 1483},
        {"stage/bird_feather.bga", bgaWrite(bgaHeldNull(405, 120, "bird_feather")), 0},
    };
}

std::vector<PackMember> birdMotionMembers(bool later) {
    std::vector<PackMember> v;
    for (int k = 0; k < 9; k++) {
        const int id = (later ? 1134 : 1106) + k;
        char name[64];
        std::snprintf(name, sizeof name, "object/sdf/bird/motion/mot%04d.mob", id);
        v.push_back({name, birdMob(k), uint32_t(id), 0, 0});
    }
    return v;
}
