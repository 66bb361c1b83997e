// Least working form of the card manager: it waits once per vertical blank and serves no
// requests yet.
#include "src/ios/ios_mc.hpp"

IOSSema IosMcLock = {{}, {}, -1};

void iosMcManager(void*) {
    iosSemaCreate(&IosMcLock, 0, 1, 0);
    for (;;) iosSemaWait(&IosMcLock);
}
