// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/dl.hpp"

extern const uint32_t byteofdl[MAX_DL_NUM];
extern uint8_t* DispList[2][MAX_DL_NUM];
extern BufferStruct PacketBuffer;
extern int32_t dl_Selected;
extern QuvDmaChan *dmaKru, *dmaTqx, *dmaFSp;
