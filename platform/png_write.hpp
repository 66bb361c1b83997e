// PNG output of a picture (libpng).
#pragma once

#include <cstdint>

// Writes w x h pixels (r | g << 8 | b << 16, alpha ignored) as an 8-bit RGB PNG. False on error
// (errno says which; the file is removed again).
bool pngWriteRGB(const char* path, const uint32_t* pixels, int w, int h);
