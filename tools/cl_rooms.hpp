// Synthetic collision rooms for the tests and the sample disc. Units as in the game: y points
// down, floors at y 0 unless named; walls 400 high unless named.
#pragma once

#include "tools/cl_write.hpp"

ClRoom clRoomFlat();        // floor 2,000 x 2,000 around the origin
ClRoom clRoomSlope10();     // floor rising 10 degrees toward +x
ClRoom clRoomWallBox();     // flat floor inside four walls at +-1000 facing in
ClRoom clRoomCorner();      // flat floor, walls along x = 0 (facing +x) and z = 0 (facing +z)
ClRoom clRoomFacingWalls(); // flat floor, walls at z = -100 and z = 100 facing each other
ClRoom clRoomSteps();       // steps 30 high (x 200..600) and 31 high (x -600..-200), z -200..200
ClRoom clRoomCliff();       // floor ends at x = 0: below it, 1,000 down, more floor
ClRoom clRoomDitch();       // a ditch 200 wide and 300 deep across x = -100..100
ClRoom clRoomWater();       // water floors 0x40 (x < 0) and 0x50 (x >= 0)
ClRoom clRoomSlip();        // slip floors 0x100000 (x < 0) and 0x800000 (x >= 0)
// One wall per special attribute along z = 0, 200 long each, side by side from x = 0, facing +z:
// classes 0x4..., 0x8..., 0xC..., bits 28 and 29, field value 1, 0x40000, 0x30000, 0x400.
ClRoom clRoomSpecialWalls();
inline constexpr uint32_t kClSpecialWallAttribs[] = {0x40000000u, 0x80000000u, 0xC0000000u,
                                                     0x10000000u, 0x20000000u, 0x00010000u,
                                                     0x00040000u, 0x00030000u, 0x00000400u};
// The actor test room: floor 4,000 x 4,000, walls 400 high, a step 50 high, a ledge 100 high, exit
// floors 1 (north, z 1,800..2,000) and 2 (south), and the script's floor patch (x -2,000..-1,500,
// z 1,500..1,800).
ClRoom clRoomActorTest();
inline constexpr uint32_t kClScriptPatch = 0x1000000u;
// The character test room: flat floor at y 0 around the origin, a water pit (the attribute
// given: kClCharaWaterAttr, the later edition's kClCharaWaterAttrLater; bottom at y 100) at x 200..400, z
// -300..300, a 10-degree slope and steps 30 and 31 high east, a ledge 150 high with its top, a 200-high wall
// box, a cliff dropping 300, a shelf 150 high with open ends (face x = -940, z -100..100) and the
// slip floors west.
// Without `pit` the pit's bottom is left out: the sample disc gives it to the room's pool
// (`clCharaPit`, its bottom alone).
inline constexpr uint32_t kClCharaWaterAttr = 0x40, kClCharaWaterAttrLater = 0x50;
ClRoom clRoomCharaTest(uint32_t waterAttr = kClCharaWaterAttr, bool pit = true);
ClRoom clCharaPit(uint32_t waterAttr);
// The way test room: floor 4,000 x 4,000, outer walls 400 high, and a wall 20 thick along z = 0
// from x -1,600 to 1,000 (doorways west and east of it), walls 400 high facing out.
ClRoom clRoomWayTest();
