// Host files of the debug tools and the screen snapshot: every name opens under the disc
// device ("disc0:\" + name + ";1"), so a run from a disc reads its own files and cannot write.
#pragma once

#include <cstdint>

extern int32_t debug_snapshot_counter;
