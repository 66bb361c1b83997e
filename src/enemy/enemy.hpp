// Enemies and navigation: the services the system layer calls.
#pragma once

// Per-frame enemy brain pass (distances to the boy and girl, chase-candidate lists); runs
// every frame, also while loading.
void eBrainProcess();
