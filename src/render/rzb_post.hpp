// Post effects at the frame swap: brightness veil, frozen frame, letterbox bars, two-level blur
// and the screen fade, each a 2-D packet in lists 10 to 12. The fade state is written by its
// requesters (stage manager, bring-up, front end): set fadeSpeed, fadeContinue and the colour,
// then fadeStatus = 1; the fade is done for a waiting caller at status 0 or 3.
#pragma once

#include "src/render/tqx.hpp"

#include <cstdint>

enum : int32_t { FADE_OFF = 0, FADE_START = 1, FADE_RUN = 2, FADE_HOLD = 3 };

// Written by src/render/rzb_post.cpp and src/stage/stgmgr.cpp.
extern int32_t fadeStatus;
// Written by src/stage/stgmgr.cpp.
extern float fadeSpeed;
// Written by src/stage/stgmgr.cpp.
extern int32_t fadeContinue;
extern RGBA fadeColor; // a: current cover level 0..128

inline constexpr uint32_t kBlurBuffer256Block = 10240;
inline constexpr uint32_t kBlurBuffer128Block = 11264;

int rzb_PostEffect(); // returns fbKeep
void rzb_fade();
void rzb_scissorOnDemo();
void rzb_controlBrightness();
void rzb_antiAlias();
