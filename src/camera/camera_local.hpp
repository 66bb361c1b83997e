// State shared by the camera's own sources (and their tests).
#pragma once

// The game camera reports whether this frame ran as a cut.
void cameraNoteDirect(int direct);
