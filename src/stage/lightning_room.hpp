// The lightning room (sample-disc content): the room script that starts the dark sphere.
#pragma once

struct GObj;

// The room script (its layout row's act): the game-over sphere at the floor's centre from frame 60
// (the game paused from 100 for 30 frames), reset at 300, the queen's sphere from 320.
void lightningRoomScript(GObj* gop);
