// The collision test room's world objects: the box (model 1,490 and its collision, as in the box
// room), the floor lever's base and stick (1,479, 1,480) with its post (1,471: a block 40 across
// and 80 high whose walls carry the lever's field value 0x500) and the sofa (1,472: a block and
// its wall, 200 wide, its face toward -z at z -15; the seats at z -50 face it along +z).
#pragma once

#include "tools/cl_write.hpp"
#include "tools/model_fixtures.hpp"

#include <vector>

ClRoom clLeverPost();
ClRoom clSofa();
inline constexpr uint32_t kClLeverWall = 0x500;
inline constexpr float kSofaWallZ = -15.0f;
std::vector<FixtureMember> collisRoomObjectFixtures();
