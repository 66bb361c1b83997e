// Stage bring-up thread (InitYebMisc) and the game-wide per-frame services (ExecYebMisc: the
// error banners, the screen engine, the per-frame managers), the stage-wide display of the
// camera object (DispYebMisc) and the memory partition displays.
#pragma once

#include "qr_ids.hpp"

#include <cstdint>

struct GObj;
struct IOSMallocPtn;

void InitYebMisc(void* arg); // arg: address of the stage number
void ExecYebMisc();
void DispYebMisc(GObj* gop);
void ExitYebMisc();
void disp_memory_partition();
// The bring-up's data check of the motion table: a console line for every effect trigger whose
// particle package emits for ever, then a closing line when there was any; returns their count.
int yebCheckMotionEffects();
inline constexpr int kMotionCheckRows = MOTION_KEEP; // the motion rows (1,118 in the first edition)
void disp_memory_partition_bar();

// Load file type of the packs: 1 = compressed ".DF".
extern int32_t lock_execYebMisc;
