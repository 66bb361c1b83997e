// Rasteriser base: video set-up, the drawing-done test, the frame swap with the reduction of the
// finished picture into the display buffer, the frozen frame, the background colour, the
// register presets that open each frame's lists, and the reset after a hang.
// Video memory: display buffer page 0, draw buffer page 64 (block 2048), depth page 192,
// textures and effect work buffers from block 10240.
#pragma once

#include "platform/rz.hpp"
#include "src/render/tqx.hpp"

#include <cstdint>

// The display's size in pixels: 512 x 448, or 512 x 512 at 50 Hz.
extern int32_t ScreenWidth, ScreenHeight;

void rzb_InitRZSystem();
int rzb_SyncRZSystem(); // non-zero while the last frame is still being drawn
// The later edition drops the built lists instead of sending them when arg is non-zero.
void rzb_UpdateRZSystem(int arg = 0);
void rzb_Init(void* db); // null: the global record
// Start-up helpers: the DMA channels and the matrix table.
void dma_init();
void matrix_init();

void rzb_SetFrame(QuvRzDBuff* db, int dx, int dy, int zpsm, int zmode);
void rzb_ResetRZSystem();
void rzb_SetRzDefault();
void rzb_Reduction();
void rzb_KeepFrameBuffer();
void rzb_setNormalReg(int pri);
void rzb_setSemitransReg(int pri);
void rzb_setSpecularReg(int pri);
void rzb_setParticleReg(int pri);
void rzb_SetBGColor(QuvRzDBuff* db, int r, int g, int b);
void rzb_GetBGColor(RGBA* out);
void rzb_SetZoom(float zm, float spd);
void rzb_ClearFrameBuffer();

inline constexpr uint32_t kDrawBufferBlock = 2048;
inline constexpr uint32_t kDepthBufferPage = 192;
inline constexpr uint32_t kTextureAreaBlock = 10240;

// Written by src/render/rzb.cpp and src/stage/stgmgr.cpp.
extern QuvRzDBuff db;
// Written by src/main/sys_main.cpp.
extern int32_t interlace;

// Test hook: the next n drawing-done tests report busy.
void rzbTestSetBusy(int n);
