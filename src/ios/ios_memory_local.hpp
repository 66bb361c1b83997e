// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_memory.hpp"

extern MBlockNode* free_mblock_list;
extern IOSMallocPtn* ios_partition_event;
extern IOSMallocPtn* ios_partition_wimbel;
extern IOSMallocPtn* ios_partition_zabro;
extern IOSMallocPtn* ios_partition_inflate;
