// The boss-wave controller's hooks that the rest of the stage layer calls.
#pragma once

// The new-game reset of the boss-wave state (called by gflagInit).
void brelGFlagInit();
