// Memory-card manager thread.
#pragma once

#include "src/ios/ios_message.hpp"

void iosMcManager(void*);

// The manager's per-field semaphore (id -1 until the manager has made it).
extern IOSSema IosMcLock;
