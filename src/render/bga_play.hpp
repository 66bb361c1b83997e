// One play instance of a stage animation, as the display objects it drives see it (`PBga`).
#pragma once

#include "qr_config.hpp"

#include <cstdint>

struct PlayBgaData {
    int16_t animid : kLater ? 14 : 15; // 0x7FFF (first edition) = held, not shown
    uint16_t init : 1;                 // 1 until the first display
    uint16_t remove : 1;               // later edition: marked for removal
    uint16_t uniqno;
    float frame;
    float dissolve;
    float scale;
    PlayBgaData *before, *next;
    alignas(16) float pos[4];
    alignas(16) float quat[4];
};
