/*
 * Writes 32-bit pixels as an 8-bit RGB PNG through libpng, one row at a time. pngWriteRGB owns the
 * file and writePng the libpng structures; a failure after the file is opened removes it and
 * restores the errno noted at that point.
 */
#include "platform/png_write.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

bool writePng(std::FILE* f, const uint32_t* pixels, int w, int h) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> row(size_t(w) * 3);
    // libpng reports an error in the calls below by jumping back here. row is built before this
    // point, so the return still frees it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Dumped frames are read back by tests: fast compression keeps long dumps cheap.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) {
        const uint32_t* src = pixels + size_t(y) * w;
        for (int x = 0; x < w; x++) {
            // Red is the low byte and the top byte is dropped: 0xFF332211 is stored as 0x11, 0x22,
            // 0x33.
            row[size_t(x) * 3] = uint8_t(src[x]);
            row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(src[x] >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool pngWriteRGB(const char* path, const uint32_t* pixels, int w, int h) {
    if (w <= 0 || h <= 0) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = writePng(f, pixels, w, h) && std::fflush(f) == 0;
    // Kept because fclose and remove can overwrite errno.
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::remove(path); // no half-written picture is left behind
        errno = err;
    }
    return ok;
}
