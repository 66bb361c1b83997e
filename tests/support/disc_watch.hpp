// The later edition notices a missing disc only inside background reads: a stream on an
// archive file of the sample disc that reads one sector a pass keeps the drive watched.
#pragma once

#include "src/ios/ios_cdvd_bg.hpp"

#include <cstdint>

inline int32_t discWatchRead(IOSCdvdBackGround* bp, void*) {
    alignas(64) static uint8_t sector[2048];
    if (iosCdvdBackGroundRead(bp, sector, sizeof sector)) iosCdvdBackGroundMgrSeek(bp, 0);
    return 0;
}

inline void discWatchStart() {
    iosCdvdBackGroundMgrAdd("COMMON.DF", discWatchRead, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
