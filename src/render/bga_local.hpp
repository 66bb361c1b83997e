// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/bga.hpp"

extern const BgaLocalizeInfo InitialBgaLocalizeInfo;
extern const char* const IDNAME[BGA_OBJECT_TYPES];
extern LightningChain* lightningChainHead;
extern int32_t uniqAnimationFlag;
extern int32_t bgaCameraSet;
extern float bgaCameraMatrix[4][4];
extern float bgaZoom;
