// The actor test room's scripts (the room's CAMERADUMMY rows): a scene set off by the boy on the
// room's floor patch, done once per game, and an idol that the girl opens.
#pragma once

#include <cstdint>

struct GObj;

// The floor attribute of the patch that sets the scene off.
inline constexpr uint32_t kScriptRoomPatch = 0x1000000;

void actScriptTestRoom(GObj* gop);

// The idol's place (world) and where the gate puts the girl and the boy: 120 and 270 in front.
inline constexpr float kTestIdolPos[3] = {1700.0f, 0.0f, 1000.0f};
inline constexpr float kTestIdolGirl[3] = {1700.0f, 0.0f, 880.0f}, kTestIdolBoy[3] = {1700.0f, 0.0f, 730.0f};
// The idol's voice: stream row 21.
inline constexpr int kTestIdolVoice = 21;

void actTestRoomIdol(GObj* gop);
