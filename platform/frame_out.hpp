// Frame output: the displayed buffer, read from video memory per the display environment, goes
// to the window (unless headless), to PNG files (--dump-frames DIR) and to a checksum file
// (--frame-crc FILE). quvRzSwapDBuff calls frameOutSwap once per swap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FramePicture {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels; // r | g << 8 | b << 16 | 0xff << 24, rows top-down
};

// Builds the picture shown now: the display environment's buffer, lines repeated up to the
// video mode's height (448 or 512) when the buffer is shorter (field mode).
void frameOutCompose(FramePicture& out);
// CRC-32 (zlib) of the picture's pixels as bytes r, g, b per pixel, rows top-down.
uint32_t frameOutCrc(const FramePicture& pic);

void frameOutSwap();
// Field display: the buffers shown at an even and the following odd field, woven line by line
// into one picture of twice the field height (even lines from `even`).
struct QuvRzDispEnv;
void frameOutComposeWoven(FramePicture& out, const QuvRzDispEnv& even, const QuvRzDispEnv& odd);
void frameOutSwapWoven(const QuvRzDispEnv& even, const QuvRzDispEnv& odd);
// Opens the window (before the boot of a run that is not headless). False, with SDL's reason in
// `why`, when there is no display.
bool frameOutOpenWindow(std::string& why);
// Closes the window and the checksum file (also registered with hostAtEnd).
void frameOutShutdown();
// Frames written so far.
uint32_t frameOutCount();
