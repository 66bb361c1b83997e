// The sky room (sample-disc content): the room script that walks the full-screen effects.
#pragma once

struct GObj;

// The room script (its layout row's act): every blur mode, the three feedback modes (the aura
// paused for a while), the motion blur and the effects switched off, while it swings the aura's
// cube left and right.
void skyRoomScript(GObj* gop);
