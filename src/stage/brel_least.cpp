// Least form of the boss-wave controller: it keeps no state yet, so its reset has nothing to clear.
#include "src/stage/brel.hpp"

void brelGFlagInit() {}
