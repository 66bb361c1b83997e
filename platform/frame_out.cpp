/*
 * Turns the displayed part of video memory into a 32-bit picture and hands it to the outputs the
 * options ask for. Both swap functions go through emit, which sets up the checksum file on its
 * first call, skips building a picture that no output takes, and counts the frame either way.
 * Building a picture first finishes the queued drawing, then copies line by line through readLine.
 * One static state holds the file, the reused picture and the window objects until
 * frameOutShutdown, which start registers for the end of the run.
 */
#include "platform/frame_out.hpp"

#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/png_write.hpp"
#include "platform/rast.hpp"
#include "platform/rz.hpp"
#include "platform/vram.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef QR_HAVE_SDL
#include "platform/sdl_api.hpp"
#endif

namespace {

struct Out {
    bool started = false;
    std::FILE* crc = nullptr;
    // Numbers the checksum lines and the PNG names, from 0, so both name the same frame.
    uint32_t frames = 0;
    FramePicture pic;
#ifdef QR_HAVE_SDL
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The size the texture was made with; present compares it with each picture to know when a new
    // texture is due.
    int tw = 0, th = 0;
    // Set after the first failed opening, so the message is printed once and later frames do not
    // try again.
    bool sdlFailed = false;
#endif
};

Out g_out;

void start() {
    if (g_out.started) return;
    g_out.started = true;
    const HostOptions& o = hostOptions();
    if (!o.frameCrc.empty()) {
        g_out.crc = std::fopen(o.frameCrc.c_str(), "w");
        if (!g_out.crc) hostOutputFailed("frame", o.frameCrc.c_str());
    }
    hostAtEnd(frameOutShutdown);
}

#ifdef QR_HAVE_SDL
void present(const FramePicture& pic) {
    if (g_out.sdlFailed) return;
    if (!g_out.window) {
        std::string why;
        if (!frameOutOpenWindow(why)) {
            std::printf("frame: no window (%s)\n", why.c_str());
            g_out.sdlFailed = true;
            return;
        }
    }
    // The picture size follows the display environment and video mode, so it can change in
    // mid-run, for example from 448 to 512 lines.
    if (!g_out.texture || g_out.tw != pic.w || g_out.th != pic.h) {
        if (g_out.texture) sdl().DestroyTexture(g_out.texture);
        g_out.texture = sdl().CreateTexture(g_out.renderer, SDL_PIXELFORMAT_ABGR8888,
                                            SDL_TEXTUREACCESS_STREAMING, pic.w, pic.h);
        g_out.tw = pic.w, g_out.th = pic.h;
        // The null texture makes the next frame try again, even at the same size.
        if (!g_out.texture) return;
    }
    // The pitch is in bytes: rows are packed without gaps at 4 bytes a pixel.
    sdl().UpdateTexture(g_out.texture, nullptr, pic.pixels.data(), pic.w * 4);
    sdl().RenderClear(g_out.renderer);
    // Without rectangles the whole picture is stretched over the whole window, so a resized window
    // needs no handling here.
    sdl().RenderCopy(g_out.renderer, g_out.texture, nullptr, nullptr);
    sdl().RenderPresent(g_out.renderer);
    sdl().PumpEvents();
    // Closing the window ends the run as the launcher's return would.
    if ((sdl().PumpEvents(), sdl().PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)) krnStop(0);
}
#endif

} // namespace

bool frameOutOpenWindow(std::string& why) {
#ifdef QR_HAVE_SDL
    // The renderer is made last, so having one means the window is complete; present can therefore
    // call this again after an early opening.
    if (g_out.renderer) return true;
    // SDL falls back to a driver that shows nothing; a driver named in SDL_VIDEODRIVER is taken as asked.
    const bool driverAsked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverAsked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    if (!sdlApi()) {
        why = sdlApiError();
        return false;
    }
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = sdl().GetError();
        return false;
    }
    const char* driver = sdl().GetCurrentVideoDriver();
    if (!driverAsked && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        // The text is built before the subsystem is closed, because the driver's name belongs to
        // SDL.
        why = std::string("no display: only SDL's ") + driver + " driver started";
        sdl().QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The height comes to 560, which gives a 512 by 448 picture square pixels at a width of 640.
    g_out.window = sdl().CreateWindow("qr", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                                      448 * 640 / 512, SDL_WINDOW_RESIZABLE);
    g_out.renderer = g_out.window ? sdl().CreateRenderer(g_out.window, -1, 0) : nullptr;
    if (!g_out.renderer) {
        // The reason is fetched before the window is destroyed, as a further SDL call could
        // replace it.
        why = sdl().GetError();
        if (g_out.window) sdl().DestroyWindow(g_out.window);
        g_out.window = nullptr;
        return false;
    }
    return true;
#else
    why = "built without SDL2";
    return false;
#endif
}

namespace {

// One line of a display environment's buffer as r | g << 8 | b << 16 | 0xff << 24. Pixels are
// read a block row at a time: 8 (32-bit) or 16 (16-bit) neighbours lie side by side.
void readLine(const QuvRzDispEnv& d, uint32_t sy, int w, uint32_t* row) {
    const uint8_t* vram = vramData();
    // The environment gives its base in pages, while the offset functions count in blocks.
    uint32_t bp = d.fbp * VRAM_PAGE_BLOCKS;
    bool bits16 = vramBitsPerPixel(d.psm) == 16;
    const uint32_t runPixels = bits16 ? 16 : 8;
    for (int x = 0; x < w;) {
        uint32_t sx = (d.dbx + uint32_t(x)) & 2047;
        // A run stops at the next block edge or at the end of the line. With 32-bit pixels and dbx
        // 5 the first run is 3 pixels, later ones 8.
        int n = std::min(int(runPixels - (sx & (runPixels - 1))), w - x);
        if (bits16) {
            const uint8_t* p = vram + vramOffset16(bp, d.fbw, sx, sy & 2047);
            for (int k = 0; k < n; k++) {
                uint32_t v = p[2 * k] | p[2 * k + 1] << 8;
                // Five-bit channels are shifted up without filling the low bits, so full intensity
                // 31 becomes 248. A changed expansion would change the checksums.
                row[x + k] =
                    ((v & 31) << 3) | (((v >> 5) & 31) << 11) | (((v >> 10) & 31) << 19) | 0xff000000u;
            }
        } else {
            const uint8_t* p = vram + vramOffset32(bp, d.fbw, sx, sy & 2047);
            for (int k = 0; k < n; k++) {
                uint32_t v;
                std::memcpy(&v, p + 4 * k, 4);
                // The stored alpha is overwritten, so it does not reach the window or a file.
                row[x + k] = v | 0xff000000u;
            }
        }
        x += n;
    }
}

// Zero means the environment gives no size and selects the default: 0 with 512 gives 512, while
// 3000 is cut to 2048, where readLine's coordinates wrap.
int clampSize(uint32_t v, int none) {
    int n = int(v ? v : uint32_t(none));
    return n > 2048 ? 2048 : n;
}

} // namespace

void frameOutCompose(FramePicture& out) {
    rastFinish(); // the frame is shown: everything queued is drawn first
    const QuvRzDispEnv& d = rzDisplayed();
    int w = clampSize(d.w, 512), srcH = clampSize(d.h, 224);
    int h = rzVideoMode() == QUV_RZ_PAL ? 512 : 448;
    // A buffer taller than the mode keeps its own height, so no line is left out.
    if (srcH > h) h = srcH;
    out.w = w, out.h = h;
    out.pixels.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; y++)
        readLine(d, d.dby + uint32_t(y * srcH / h), w, out.pixels.data() + size_t(y) * w);
}

void frameOutComposeWoven(FramePicture& out, const QuvRzDispEnv& even, const QuvRzDispEnv& odd) {
    rastFinish();
    int w = std::min(clampSize(even.w, 512), clampSize(odd.w, 512));
    // The smaller buffer decides, so both fields can fill their rows, and an odd count is rounded
    // down: 225 lines become 224, giving 448 rows.
    int lines = std::min(clampSize(even.h, 224), clampSize(odd.h, 224)) / 2 * 2;
    if (lines > 1024) lines = 1024;
    out.w = w, out.h = lines * 2;
    out.pixels.assign(size_t(w) * out.h, 0);
    for (int y = 0; y < out.h; y++) {
        const QuvRzDispEnv& d = (y & 1) ? odd : even;
        readLine(d, d.dby + uint32_t(y >> 1), w, out.pixels.data() + size_t(y) * w);
    }
}

uint32_t frameOutCrc(const FramePicture& pic) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<uint8_t> row(size_t(pic.w) * 3);
    for (int y = 0; y < pic.h; y++) {
        const uint32_t* p = pic.pixels.data() + size_t(y) * pic.w;
        for (int x = 0; x < pic.w; x++) {
            row[size_t(x) * 3] = uint8_t(p[x]);
            row[size_t(x) * 3 + 1] = uint8_t(p[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p[x] >> 16);
        }
        // Feeding the rows one after another gives the same value as one pass over the whole
        // picture, with only one row of bytes in memory.
        crc = crc32(crc, row.data(), uInt(row.size()));
    }
    return uint32_t(crc);
}

namespace {

// Writes out the picture compose() builds (to the checksum file, a PNG, the window).
template <class Compose> void emit(Compose compose) {
    start();
    const HostOptions& o = hostOptions();
    bool window = !o.headless;
#ifndef QR_HAVE_SDL
    window = false; // refused before the boot
#endif
    // Without a taker the frame is only counted, which also spares the wait for the rasteriser
    // that composing brings.
    if (!window && !g_out.crc && o.dumpFrames.empty()) {
        g_out.frames++;
        return;
    }
    compose(g_out.pic);
    if (g_out.crc) {
        // Flushed per frame so that a full or vanished disk ends the run at that frame.
        std::fprintf(g_out.crc, "%u %08x\n", g_out.frames, frameOutCrc(g_out.pic));
        if (std::fflush(g_out.crc) != 0 || std::ferror(g_out.crc))
            hostOutputFailed("frame", o.frameCrc.c_str());
    }
    if (!o.dumpFrames.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", g_out.frames);
        std::string path = o.dumpFrames + name;
        if (!pngWriteRGB(path.c_str(), g_out.pic.pixels.data(), g_out.pic.w, g_out.pic.h))
            hostOutputFailed("frame", path.c_str());
    }
#ifdef QR_HAVE_SDL
    // Shown last, so this frame's checksum line and PNG are written before a closed window stops
    // the run.
    if (window) present(g_out.pic);
#endif
    g_out.frames++;
}

} // namespace

void frameOutSwap() {
    emit([](FramePicture& pic) { frameOutCompose(pic); });
}

void frameOutSwapWoven(const QuvRzDispEnv& even, const QuvRzDispEnv& odd) {
    emit([&](FramePicture& pic) { frameOutComposeWoven(pic, even, odd); });
}

// The texture goes before its renderer and the renderer before its window. Pointers are cleared,
// so a second call finds nothing to release.
void frameOutShutdown() {
    if (g_out.crc) {
        std::fclose(g_out.crc);
        g_out.crc = nullptr;
    }
#ifdef QR_HAVE_SDL
    if (g_out.texture) sdl().DestroyTexture(g_out.texture);
    if (g_out.renderer) sdl().DestroyRenderer(g_out.renderer);
    if (g_out.window) sdl().DestroyWindow(g_out.window);
    g_out.texture = nullptr, g_out.renderer = nullptr, g_out.window = nullptr;
#endif
}

uint32_t frameOutCount() {
    return g_out.frames;
}
