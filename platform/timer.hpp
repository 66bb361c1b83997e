// Hardware timers 0 and 1: 16-bit counters of the clock that mode bits 0-1 select (counts per
// sixtieth of a second 2,500,000, 156,250, 9,000 and 260), counting while mode bit 7 is set;
// mode bit 11 flags that the count wrapped. The clock is the wall clock in a window and the
// virtual clock in headless runs (9,000 counts of select 2 a vertical blank, and a little for
// every thread switch inside it), so headless counts are reproducible.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTimerCountEnable = 0x80;
inline constexpr uint32_t kTimerOverflow = 0x800;
inline constexpr int kTimerCount = 2;

uint32_t quvTimerGetCount(int timer);
void quvTimerSetCount(int timer, uint32_t count);
uint32_t quvTimerGetMode(int timer);
void quvTimerSetMode(int timer, uint32_t mode);
// Counts per sixtieth of a second of a clock select (0..3).
double quvTimerRate(int select);
