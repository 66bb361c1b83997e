// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/sound/sound.hpp"

extern SoundData soundData[kSoundDataSegs];
extern uint64_t sb_adpcm_alloc_map, req_data_alloc_map;
extern uint16_t seKind[kSeKindRows];
extern int32_t soundSeSemiCommonStatus, seEnvForceClose;
extern int32_t soundStageNo; // the stage sndInit set up
extern SoundReqData soundReqData[kSoundReqSlots];
extern int32_t debug_seinfo_flag;
