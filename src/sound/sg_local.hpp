// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/sound/sg.hpp"

extern SgSlotContext sgSlot[kSgVoices];
extern SgSeqContext sgSeq[kSgSeqs];
extern SgTymContext sgTym[kSgBanks];
extern SgComContext sgCom;
extern SgHeadContext sgHead;
extern uint32_t sgSeVolume[kSgBanks];
extern SndPacket sgPacketBuf[2][kSgPackets];
extern const uint16_t Pan_volume[32];
extern SgWox2JxContext sgWox2Jx; // written by the driver at the end of every tick call
