// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/loader.hpp"

extern CharTable charTable[kCharTableRows];
extern int32_t charSerialNo;
// Sound members (table id 10 music, 11 effect banks): bodies go to sound memory, headers and
// sequences stay in main memory with the sound system. semi_buf holds the semi-common header.
extern uint8_t* semi_buf;
