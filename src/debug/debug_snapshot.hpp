// Host files of the debug tools and the screen snapshot: every name opens under the disc
// device ("disc0:\" + name + ";1"), so a run from a disc reads its own files and cannot write.
#pragma once

#include <cstdint>

extern int32_t debug_snapshot_counter;
// Snapshot settings: size (first edition 0 Normal, 1 Half, 2 Double, 3 Double+Wide; later 0 None,
// 1..4 tiles of 1, 2, 4, 8 a side) and format (0 KPX2, 1 BMP).
extern int32_t debug_snapshot_size, debug_snapshot_format;
extern int32_t logfd;

inline constexpr int kDebugOpenRead = 1, kDebugOpenWrite = 0x602;
inline constexpr int kKpx2Header = 64, kBmpHeader = 54;

int debugQuvOpen(const char* name, int mode);
int debugQuvClose(int fd);
int debugQuvCloseFdNew();
void debug_openLog();
void debug_closeLog();
void debug_LogPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void debug_SaveStartStageFile(int stage);

// Writes a picture of 32-bit pixels (R, G, B, A, rows from the top): the KPX2 header and rows, or
// the bitmap (rows from the bottom, B, G, R). False when a write fails.
bool debug_WriteKPX2(int fd, int width, int height, const uint8_t* pixels);
bool debug_WriteBMP(int fd, int width, int height, const uint8_t* pixels);
// Halves a picture of `width` x `height` by averaging 2 x 2 blocks.
void debug_ResizeSnapShot(uint8_t* dst, const uint8_t* src, int width, int height);
// The first free "snapshot/snap%07d.kx2" (or ".bmp"): the first number that cannot be opened for
// reading.
int debug_SnapShotName(char* out, int outBytes, int format);
// Writes one picture under the next free name; false when it cannot be opened or written.
bool debug_SnapShotWrite(const uint8_t* pixels, int width, int height);
