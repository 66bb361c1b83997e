// The actor test room's script (the room's CAMERADUMMY row): a scene set off by the boy on the
// room's floor patch, done once per game.
#pragma once

#include <cstdint>

struct GObj;

// The floor attribute of the patch that sets the scene off.
inline constexpr uint32_t kScriptRoomPatch = 0x1000000;

void actScriptTestRoom(GObj* gop);
