// The box room's sample content: the box (model 1,490: 100 on a side around its root, its
// collision four walls and a top floor), the floating collision (model 50), the truck's wheel
// (564), lever (562) and stick (1,491), the room (1,492) and the topple and landing motions
// (1,116: a quarter turn over the edge in 20 frames, the centre 50 forward and 50 down; 1,117: a 10-frame
// settle).
#pragma once

#include "tools/cl_write.hpp"
#include "tools/model_fixtures.hpp"

#include <string>
#include <vector>

ClRoom clBox();
// The room: a floor at y 0 (x -1,200..1,000, z -1,000..1,600, covering the trucks' path 2), a
// ledge down 300 beyond z 1,600 (its face toward +z), the water basin 200 deep west of x -1,200
// (its floor, of the water attribute given, is the basin pool's: `clBoxBasin`), inside walls 400
// high (the east one at x 1,000). The basin pool's model (1,464) is a water plane over it at y 100.
ClRoom clBoxRoom();
ClRoom clBoxBasin(uint32_t waterAttr);
inline constexpr uint32_t kBoxRoomWater = 0x40, kBoxRoomWaterLater = 0x50;
std::string boxToppleMob();
std::string boxLandingMob();
inline constexpr int kBoxToppleFrames = 21, kBoxLandingFrames = 11;
std::vector<FixtureMember> boxRoomFixtures(bool later);
