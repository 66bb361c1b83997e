// Texture animation from the KPX2 user block: UV scroll and wave, and the palette scroll with its
// cross-fade, stepped once a frame from the video-memory reset; the script entry to the scroll.
#pragma once

#include "src/render/tex_kx2.hpp"

#include <cstdint>

void tex_textureAnimation();
void tex_SetUVScroll(const char* tex, float uofst, float vofst, float uspd, float vspd, float ulmt,
                     float vlmt, float limit);
void tex_SetClutAnimation(int texno, int sw);
// One palette step on the live palette cluto (the later edition names the texture in its report).
void tex_scrollClut(uint32_t* cluto, uint32_t* cluts, uint32_t* clutd, int dv, int csize,
                    const KX2_user_space* us, int cntr, const char* name = "");
// Entries of a registered texture's live palette that the scroll may touch (0 without a palette).
int tex_ClutEntries(int texno);
