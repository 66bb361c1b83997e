// What the camera asks of the boy. The boy's module provides these; camera_least.cpp holds
// their least forms until it does.
#pragma once

// The boy's position for the camera (4 floats).
void GetBoyRootPositionForCamera(float* out);
// Nonzero while the player controls the boy.
int IsAbleBoyControl();
