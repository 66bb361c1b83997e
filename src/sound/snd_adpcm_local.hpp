// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/sound/snd_adpcm.hpp"

extern AdpcmData adpcmData[kAdpcmRecords];
extern int32_t adpcmMallocSlotCh[kAdpcmSlots];
extern uint32_t adpcmWoxBuff;
extern int32_t adpcmWoxBuffSeg[kAdpcmRecords];
extern int32_t adpcmPauseState;
extern int32_t debugAdpcmOn;
