// Registries of the pack-member loaders: characters and motions, reset at every stage change.
#pragma once

void InitCharFileManager();
void ResetCharFileManager();
void ResetStatic2MotionManager(int swapId);
void ResetDynamicMotionManager();
