#include "tools/spider_room.hpp"

#include "tools/enemy_room.hpp"
#include "tools/skb_write.hpp"

#include <array>

namespace {

const std::string kDir = "object/sdf/test/";

// Named joints of the skeleton: the body, then upper and lower bone of feet 0 to 3.
constexpr int kBody = 44;
constexpr int kLegJoints[4][2] = {{3, 4}, {19, 20}, {45, 46}, {49, 50}};

} // namespace

ClRoom clSpiderRoom() {
    ClRoom r;
    clAddFlat(r, -1500, -1500, 1500, 1500, 0);
    clAddFlat(r, 400, -300, 1000, 300, -200);
    clAddBox(r, 400, -300, 1000, 300, -200, 0, false);
    return r;
}

ClRoom clSpiderSlab() {
    ClRoom r;
    clAddFlat(r, -150, -150, 150, 150, -30);
    clAddBox(r, -150, -150, 150, 150, -30, 0, false);
    return r;
}

std::vector<Skelton> spiderSkeleton() {
    // Node 0 the root (its matrix is the root's), node 1 the body, then each leg's two bones.
    std::vector<Skelton> v;
    v.push_back(skbNode(0, 0, 0, 1, -1, -1));
    v.push_back(skbNode(0, 0, 0, 2, -1, 0, kBody));
    for (int k = 0; k < 4; k++) {
        const int upper = 2 + 2 * k;
        v.push_back(skbNode(0, 0, 0, upper + 1, k < 3 ? upper + 2 : -1, 1, kLegJoints[k][0]));
        v.push_back(skbNode(0, 0, 0, -1, -1, upper, kLegJoints[k][1]));
    }
    return v;
}

std::vector<FixtureMember> spiderRoomFixtures(bool later) {
    std::vector<FixtureMember> v = collisRoomFixtures();
    // The enemies' eyes, sprite sheet and models (the creature's eye is an enemy eye).
    for (const FixtureMember& m : enemyRoomFixtures(later)) v.push_back(m);
    v.push_back({"object/sdf/spider/model/spider.skb", skbWrite(spiderSkeleton(), 0), 0});
    std::vector<std::array<std::array<float, 4>, 4>> rest(spiderSkeleton().size());
    for (auto& m : rest)
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) m[size_t(i)][size_t(j)] = i == j ? 1.0f : 0.0f;
    v.push_back({"object/sdf/spider/model/spider.w4c",
                 w4nWrite(fixtureNodeBoxes("spider", rest, RGBA{20, 10, 30, 128})), 7});
    W4nModelSpec room = fixtureStretchedBox("spider_room", 1500, 5, 1500, 0, 5, 0);
    room.object.push_back(fixtureStretchedBox("spider_platform", 300, 100, 300, 700, -100, 0).object[0]);
    v.push_back({kDir + "spider_room.w4n", w4nWrite(room), 1486});
    v.push_back({kDir + "spider_room.cl", clWrite(clSpiderRoom()), 1486});
    v.push_back({kDir + "spider_slab.w4n",
                 w4nWrite(fixtureStretchedBox("spider_slab", 150, 15, 150, 0, -15, 0)), 1487});
    v.push_back({kDir + "spider_slab.cl", clWrite(clSpiderSlab()), 1487});
    // The stick the boy strikes the host with.
    for (const FixtureMember& m : fireRoomFixtures())
        if (m.label == 1455) v.push_back(m);
    return v;
}
