// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_mc.hpp"

extern IOSMsgQueue McMsgQ;
extern uint32_t _mcDebugTimer;
extern IOSMcProductFile IosMcProductFile[2];
extern IconFile iosMcIconFile[2]; // icon description, icon
extern const IOSMcSaveList iOSMcSaveList[6];
extern uint32_t IosMcGameExtra[2]; // later edition: the game state words after the block
