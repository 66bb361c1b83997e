// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_thread.hpp"

extern IOSThread* thread_table[256];
extern int n_thread;
