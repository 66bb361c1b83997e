// Least working form of the game flags: there are no flags yet; the reset still clears the
// saved-state mark, which start-up relies on.
#include "src/stage/gflag.hpp"

#include "src/ios/ios_status.hpp"

void gflagInit() {
    systemStatus.MEMORY_SAVED = 0;
}
