#include "tools/box_room.hpp"

#include "tools/mob_write.hpp"

#include <cmath>

namespace {

const std::string kDir = "object/sdf/test/";
constexpr float kPi = 3.14159265358979f;

// A rotation about x by `a` radians (x y z w).
std::array<float, 4> turnX(float a) {
    return {std::sin(a / 2.0f), 0.0f, 0.0f, std::cos(a / 2.0f)};
}

// One node's track: a root offset (y down, in the frame the box plays it in) and a turn about x
// per frame; the file stores the offset as (-x, -y, z).
std::string oneNodeMotion(int frames, float (*offsetY)(float), float (*offsetZ)(float),
                          float (*turn)(float)) {
    MobSpec s;
    MobNodeTrack n;
    for (int f = 0; f < frames; f++) {
        const float t = float(f) / float(frames - 1);
        s.root.push_back({0.0f, -offsetY(t), offsetZ(t)});
        n.c.push_back(250);
        n.q.push_back(turnX(turn(t)));
    }
    s.nodes.push_back(n);
    return mobWrite(s);
}

} // namespace

ClRoom clBox() {
    ClRoom r;
    clAddBox(r, -50, -50, 50, 50, -50, 50, false);
    clAddFlat(r, -50, -50, 50, 50, -50);
    return r;
}

ClRoom clBoxBasin(uint32_t waterAttr) {
    ClRoom r;
    clAddFlat(r, -1800, -1000, -1200, 2400, 200, waterAttr);
    return r;
}

ClRoom clBoxRoom() {
    ClRoom r;
    clAddFlat(r, -1200, -1000, 1000, 1600, 0);
    // The ledge: the floor 300 lower beyond z 1,600, its face toward +z.
    clAddFlat(r, -1200, 1600, 1000, 2400, 300);
    r.walls.push_back({-1200, 1600, 1000, 1600, 0, 300, 0});
    // The basin west of x -1,200, 200 deep, its edge facing the water (its floor the pool's).
    r.walls.push_back({-1200, -1000, -1200, 1600, 0, 200, 0});
    r.walls.push_back({-1200, 1600, -1200, 2400, 200, 300, 0});
    // The room's walls, 400 high above the main floor.
    clAddBox(r, -1800, -1000, 1000, 2400, -400, 300, true);
    return r;
}

std::string boxToppleMob() {
    // The centre swings a quarter turn about the bottom edge under it: 50 forward, 50 down.
    return oneNodeMotion(
        kBoxToppleFrames, [](float t) { return 50.0f - 50.0f * std::cos(t * kPi / 2.0f); },
        [](float t) { return 50.0f * std::sin(t * kPi / 2.0f); }, [](float t) { return t * kPi / 2.0f; });
}

std::string boxLandingMob() {
    // A dip of 4 and back, at rest on the last two frames.
    return oneNodeMotion(
        kBoxLandingFrames, [](float t) { return t < 0.9f ? 4.0f * std::sin(t / 0.9f * kPi) : 0.0f; },
        [](float) { return 0.0f; }, [](float) { return 0.0f; });
}

std::vector<FixtureMember> boxRoomFixtures(bool later) {
    std::vector<FixtureMember> v = collisRoomFixtures();
    // The room's model: the floor, the floor beyond the ledge and the basin's bottom, apart.
    W4nModelSpec room = fixtureStretchedBox("box_room", 1100, 5, 1300, -100, 5, 300);
    room.object.push_back(fixtureStretchedBox("box_room_low", 1100, 5, 400, -100, 305, 2000).object[0]);
    room.object.push_back(fixtureStretchedBox("box_room_basin", 300, 5, 1700, -1500, 205, 700).object[0]);
    v.push_back({kDir + "box_room.w4n", w4nWrite(room), 1492});
    v.push_back({kDir + "box_room.cl", clWrite(clBoxRoom()), 1492});
    v.push_back({kDir + "box_pool.w4n",
                 w4nWrite(fixtureStretchedBox("box_pool", 300, 1, 1700, -1500, 100, 700)), 1464});
    v.push_back(
        {kDir + "box_pool.cl", clWrite(clBoxBasin(later ? kBoxRoomWaterLater : kBoxRoomWater)), 1464});
    v.push_back({kDir + "woodbox.w4n", w4nWrite(fixtureStretchedBox("woodbox", 50, 50, 50, 0, 0, 0)), 1490});
    v.push_back({kDir + "woodbox.cl", clWrite(clBox()), 1490});
    v.push_back({kDir + "woodbox_float.cl", clWrite(clBox()), 50});
    // The items: barrels 40 across, the bomb a little smaller.
    v.push_back({kDir + "barrel.w4n", w4nWrite(fixtureStretchedBox("barrel", 20, 20, 20, 0, 0, 0)), 1493});
    v.push_back({kDir + "barrel2.w4n", w4nWrite(fixtureStretchedBox("barrel2", 20, 20, 20, 0, 0, 0)), 1494});
    v.push_back({kDir + "bomb.w4n", w4nWrite(fixtureStretchedBox("bomb", 15, 15, 15, 0, 0, 0)), 74});
    // The wheels: one object each (the display object gets a node matrix for each).
    W4nModelSpec wheels = fixtureStretchedBox("truck_wheel", 60, 15, 15, 0, 0, 0);
    wheels.object.push_back(fixtureStretchedBox("truck_wheel2", 60, 15, 15, 0, 0, 0).object[0]);
    v.push_back({kDir + "truck_wheel.w4n", w4nWrite(wheels), 564});
    v.push_back({kDir + "truck_lever.w4n", w4nWrite(fixtureLeverBase()), 562});
    v.push_back({kDir + "truck_lever_stick.w4n", w4nWrite(fixtureLeverStick()), 1491});
    return v;
}
