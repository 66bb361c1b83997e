#include "src/debug/debug_snapshot.hpp"

int32_t debug_snapshot_counter;
