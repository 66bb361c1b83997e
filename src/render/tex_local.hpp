// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/tex.hpp"

extern TextureList texList[TEX_LIST_MAX];
extern int32_t texLists;
extern CurrentTexture curTex[TEX_DL_NUM];
extern int32_t texturetranssize, texregs;
