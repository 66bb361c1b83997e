// Least working form of the card manager: it serves no requests yet, so no platform operation
// is ever waited for and `IosMcLock` stays -1.
#include "src/ios/ios_mc.hpp"

#include "src/ios/ios_thread.hpp"

IOSSema IosMcLock = {{}, {}, -1};

void iosMcManager(void*) {
    for (;;) iosThreadSleep();
}
