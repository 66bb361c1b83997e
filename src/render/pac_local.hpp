// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/pac.hpp"

extern int32_t totalPacketSize, totalPolygonNum, totalStripNum, totalStripChain, maxPacketSize;
extern float convert_time;
