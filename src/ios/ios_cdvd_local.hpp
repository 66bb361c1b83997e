// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_cdvd.hpp"

extern IOSMsgQueue CdvdMsgQ, CdvdMsgQ_LoadEnd;
extern IOSCdvdSrhBuff iosCdvdSrhBuff[kCdvdSrhBuffMax];
extern int IOSCdvdSrhBuff_cnt;
