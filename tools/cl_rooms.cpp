#include "tools/cl_rooms.hpp"

#include <cmath>

namespace {

constexpr float kWall = -400.0f; // top of a 400-high wall standing on y 0

} // namespace

ClRoom clRoomFlat() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 1000, 1000, 0);
    return r;
}

ClRoom clRoomSlope10() {
    ClRoom r;
    const float rise = -2000.0f * std::tan(10.0f * 3.14159265f / 180.0f); // y falls (goes up) toward +x
    r.floors.push_back({{{-1000, 0, -1000}, {1000, rise, -1000}, {1000, rise, 1000}, {-1000, 0, 1000}}, 0});
    return r;
}

ClRoom clRoomWallBox() {
    ClRoom r = clRoomFlat();
    clAddBox(r, -1000, -1000, 1000, 1000, kWall, 0, true);
    return r;
}

ClRoom clRoomCorner() {
    ClRoom r = clRoomFlat();
    r.walls.push_back({0, 1000, 0, -1000, kWall, 0, 0}); // x = 0, faces +x
    r.walls.push_back({-1000, 0, 1000, 0, kWall, 0, 0}); // z = 0, faces +z
    return r;
}

ClRoom clRoomFacingWalls() {
    ClRoom r = clRoomFlat();
    r.walls.push_back({-1000, -100, 1000, -100, kWall, 0, 0}); // faces +z
    r.walls.push_back({1000, 100, -1000, 100, kWall, 0, 0});   // faces -z
    return r;
}

ClRoom clRoomSteps() {
    ClRoom r = clRoomFlat();
    clAddFlat(r, 200, -200, 600, 200, -30);
    clAddBox(r, 200, -200, 600, 200, -30, 0, false);
    clAddFlat(r, -600, -200, -200, 200, -31);
    clAddBox(r, -600, -200, -200, 200, -31, 0, false);
    return r;
}

ClRoom clRoomCliff() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 0, 1000, 0);
    clAddFlat(r, 0, -1000, 1000, 1000, 1000);
    r.walls.push_back({0, 1000, 0, -1000, 0, 1000, 0}); // the cliff face, facing +x
    return r;
}

ClRoom clRoomDitch() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, -100, 1000, 0);
    clAddFlat(r, 100, -1000, 1000, 1000, 0);
    clAddFlat(r, -100, -1000, 100, 1000, 300);
    r.walls.push_back({-100, 1000, -100, -1000, 0, 300, 0}); // west side, facing +x
    r.walls.push_back({100, -1000, 100, 1000, 0, 300, 0});   // east side, facing -x
    return r;
}

ClRoom clRoomWater() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 0, 1000, 0, 0x40);
    clAddFlat(r, 0, -1000, 1000, 1000, 0, 0x50);
    return r;
}

ClRoom clRoomSlip() {
    ClRoom r;
    clAddFlat(r, -1000, -1000, 0, 1000, 0, 0x100000);
    clAddFlat(r, 0, -1000, 1000, 1000, 0, 0x800000);
    return r;
}

ClRoom clRoomSpecialWalls() {
    ClRoom r = clRoomFlat();
    float x = 0;
    for (uint32_t a : kClSpecialWallAttribs) {
        r.walls.push_back({x, 0, x + 200, 0, kWall, 0, a});
        x += 200;
    }
    return r;
}

ClRoom clRoomActorTest() {
    ClRoom r;
    // The main floor with the script's patch in its south-west corner, and the north and south
    // strips split around the exits.
    clAddFlat(r, -2000, -1800, 2000, 1500, 0);
    clAddFlat(r, -2000, 1500, -1500, 1800, 0, kClScriptPatch);
    clAddFlat(r, -1500, 1500, 2000, 1800, 0);
    for (float z0 : {1800.0f, -2000.0f}) {
        clAddFlat(r, -2000, z0, -200, z0 + 200, 0);
        clAddFlat(r, 200, z0, 2000, z0 + 200, 0);
    }
    clAddFlat(r, -200, 1800, 200, 2000, 0, 1);
    clAddFlat(r, -200, -2000, 200, -1800, 0, 2);
    clAddBox(r, -2000, -2000, 2000, 2000, kWall, 0, true);
    clAddFlat(r, -1600, -400, -1200, 400, -50); // the step
    clAddBox(r, -1600, -400, -1200, 400, -50, 0, false);
    clAddFlat(r, 1200, -400, 1600, 400, -100); // the ledge
    clAddBox(r, 1200, -400, 1600, 400, -100, 0, false);
    return r;
}

ClRoom clCharaPit(uint32_t waterAttr) {
    ClRoom r;
    clAddFlat(r, 200, -300, 400, 300, 100, waterAttr);
    return r;
}

ClRoom clRoomCharaTest(uint32_t waterAttr, bool pit) {
    ClRoom r;
    // Middle: flat floor around the figure, with the water pit (surface y 0, bottom 100) at x 200..400.
    clAddFlat(r, -400, -1000, 400, -300, 0);
    clAddFlat(r, -400, -300, 200, 300, 0);
    clAddFlat(r, -400, 300, 400, 1000, 0);
    if (pit) r.floors.push_back(clCharaPit(waterAttr).floors[0]);
    // East: the 10-degree slope rising toward +x (z < 0); flat floor with steps 30 and 31 high.
    const float rise = -600.0f * std::tan(10.0f * 3.14159265f / 180.0f);
    r.floors.push_back({{{400, 0, -1000}, {1000, rise, -1000}, {1000, rise, 0}, {400, 0, 0}}, 0});
    clAddFlat(r, 400, 0, 1000, 1000, 0);
    clAddFlat(r, 500, 200, 700, 400, -30);
    clAddBox(r, 500, 200, 700, 400, -30, 0, false);
    clAddFlat(r, 500, 600, 700, 800, -31);
    clAddBox(r, 500, 600, 700, 800, -31, 0, false);
    // West: floor with a ledge 150 high and its top, a 200-high wall box; the cliff drops 300
    // south of z -600; slip floors in the north.
    clAddFlat(r, -1000, -600, -400, 600, 0);
    clAddFlat(r, -800, -200, -600, 200, -150);
    clAddBox(r, -800, -200, -600, 200, -150, 0, false);
    clAddBox(r, -800, 300, -600, 500, -200, 0, false);
    clAddFlat(r, -1000, -1000, -400, -600, 300);
    r.walls.push_back({-400, -600, -1000, -600, 0, 300, 0}); // the cliff face, facing -z
    // A shelf 150 high along the west edge: one face toward +x with its top behind it and open
    // ends (a hang along it falls past its end).
    r.walls.push_back({-940, 100, -940, -100, -150, 0, 0});
    clAddFlat(r, -1000, -100, -940, 100, -150);
    clAddFlat(r, -1000, 600, -400, 800, 0, 0x100000);
    clAddFlat(r, -1000, 800, -400, 1000, 0, 0x800000);
    return r;
}

ClRoom clRoomWayTest() {
    ClRoom r;
    clAddFlat(r, -2000, -2000, 2000, 2000, 0);
    clAddBox(r, -2000, -2000, 2000, 2000, kWall, 0, true);
    clAddBox(r, -1600, -10, 1000, 10, kWall, 0, false);
    return r;
}
