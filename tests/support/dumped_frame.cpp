/*
 * Decodes a PNG through libpng's simplified API and builds the file name of a numbered frame.
 */
#include "dumped_frame.hpp"

#include <png.h>

#include <cstdio>

bool readPng(const std::string& path, Picture& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // libpng converts to this format whatever the file holds, giving the three bytes a pixel that
    // Picture::at indexes.
    img.format = PNG_FORMAT_RGB;
    out.w = int(img.width), out.h = int(img.height);
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    bool ok = png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

std::string frameName(const std::string& dir, int n) {
    char b[32];
    std::snprintf(b, sizeof b, "/frame_%06d.png", n);
    return dir + b;
}
