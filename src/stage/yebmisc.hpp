// Game-wide per-frame services (banners, time-out, per-frame managers).
#pragma once

#include <cstdint>

void ExecYebMisc();

extern int32_t lock_execYebMisc;
