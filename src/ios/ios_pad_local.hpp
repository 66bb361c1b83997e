// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_pad.hpp"

extern IOSPadDev iosPadDev[2];
extern IOSPadActRequest actReqBox[kPadActRequestMax];
extern IOSThread th_iosPadDevManager;
