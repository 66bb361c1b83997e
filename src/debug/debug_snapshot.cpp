/*
 * Writes debug files and screen pictures through the quvFs calls. Each open goes through
 * debugQuvOpen, which builds the device path and remembers the newest descriptor in lastFd for
 * debugQuvCloseFdNew. A snapshot runs in a fixed order: find a free name, open it for writing,
 * write header and pixels, close.
 */
#include "src/debug/debug_snapshot.hpp"

#include "platform/hostfile.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

int32_t debug_snapshot_counter;
int32_t debug_snapshot_size, debug_snapshot_format;
int32_t logfd = -1;

namespace {

int lastFd = -1;

// Stores the low byte first whatever the host's byte order, and p needs no alignment.
void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v), put16(p + 2, v >> 16);
}

bool writeAll(int fd, const void* data, size_t bytes) {
    // A short write counts as a failure.
    return quvFsWrite(fd, data, int(bytes)) == int(bytes);
}

} // namespace

int debugQuvOpen(const char* name, int mode) {
    char path[512];
    std::snprintf(path, sizeof path, "%s%s;1", "disc0:\\", name ? name : "");
    // kDebugOpenWrite, 0x602, is 0x400 + 0x200 + 2 and so becomes truncate, create and write only.
    int m = 0;
    if (mode & 1) m |= QUV_FS_RDONLY;
    if (mode & 2) m |= QUV_FS_WRONLY;
    if (mode & 0x200) m |= QUV_FS_CREAT;
    if (mode & 0x400) m |= QUV_FS_TRUNC;
    // A failed open also replaces lastFd, so the descriptor opened before it is no longer
    // reachable through debugQuvCloseFdNew.
    lastFd = quvFsOpen(path, m);
    return lastFd;
}

int debugQuvClose(int fd) {
    // Forgetting the descriptor here keeps debugQuvCloseFdNew from closing it a second time.
    if (fd == lastFd) lastFd = -1;
    return quvFsClose(fd);
}

int debugQuvCloseFdNew() {
    if (lastFd < 0) return 0;
    const int r = quvFsClose(lastFd);
    lastFd = -1;
    return r;
}

void debug_openLog() {
    logfd = -1;
}

void debug_closeLog() {}

void debug_LogPrintf(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // vsnprintf returns the length the full text would have had, so a cut message is limited to
    // the 511 characters really in buf. While logfd is -1 nothing is written.
    if (logfd >= 0 && n > 0) quvFsWrite(logfd, buf, n < int(sizeof buf) ? n : int(sizeof buf) - 1);
}

void debug_SaveStartStageFile(int stage) {
    std::printf("==== Save start stage =======================================\n");
    const int fd = debugQuvOpen("thisIsYourStartStage", kDebugOpenWrite);
    if (fd >= 0) {
        char buf[16];
        const int n = std::snprintf(buf, sizeof buf, "%d", stage);
        quvFsWrite(fd, buf, n);
        std::printf("Save start stage file. Setting to [ \033[36m%d\033[m ]\n", stage);
        debugQuvClose(fd);
    } else {
        std::printf("debug_SaveStartStageFile: host file open error.\n");
    }
    std::printf("=============================================================\n");
    debug_openLog();
}

bool debug_WriteKPX2(int fd, int width, int height, const uint8_t* pixels) {
    // Width and height are stored in 16 bits each, which sets the upper limit.
    if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff) return false;
    const uint32_t image = uint32_t(width) * uint32_t(height) * 4;
    uint8_t h[kKpx2Header] = {'K', 'P', 'X', '2', 4, 0};
    put16(h + 6, 1);
    // This size counts the 48 header bytes after the first 16 plus the pixels. A 2 x 2 picture has
    // 16 pixel bytes, so 64 is stored and the file is 80 bytes long.
    put32(h + 16, image + 48);
    put32(h + 20, 0);
    put32(h + 24, image);
    put16(h + 28, 48);
    put16(h + 30, 0);
    h[32] = 0, h[33] = 1, h[34] = 0, h[35] = 3;
    put16(h + 36, uint32_t(width));
    put16(h + 38, uint32_t(height));
    return writeAll(fd, h, sizeof h) && writeAll(fd, pixels, image);
}

bool debug_WriteBMP(int fd, int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return false;
    const uint32_t image = uint32_t(width) * uint32_t(height) * 3;
    uint8_t h[kBmpHeader] = {'B', 'M'};
    // For 640 x 448 the pixels take 860160 bytes and the file 860214. Header bytes not set here
    // stay zero from the initialiser.
    put32(h + 2, kBmpHeader + image);
    put32(h + 10, kBmpHeader);
    put32(h + 14, 40);
    put32(h + 18, uint32_t(width));
    put32(h + 22, uint32_t(height));
    put16(h + 26, 1);
    put16(h + 28, 24);
    put32(h + 34, image);
    if (!writeAll(fd, h, sizeof h)) return false;
    std::vector<uint8_t> row(size_t(width) * 3);
    // A positive height in the header means bottom row first, hence the downward loop. Alpha is
    // dropped.
    for (int y = height - 1; y >= 0; y--) {
        const uint8_t* s = pixels + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; x++)
            row[size_t(x) * 3] = s[x * 4 + 2], row[size_t(x) * 3 + 1] = s[x * 4 + 1],
                            row[size_t(x) * 3 + 2] = s[x * 4];
        if (!writeAll(fd, row.data(), row.size())) return false;
    }
    return true;
}

// dst needs (width / 2) x (height / 2) pixels, and an odd last column or row is left out. dst may
// be src, because each result lands no later than the pixels it was read from.
void debug_ResizeSnapShot(uint8_t* dst, const uint8_t* src, int width, int height) {
    const int half = width / 2;
    for (int y = 0; y + 1 < height; y += 2)
        for (int x = 0; x + 1 < width; x += 2)
            for (int c = 0; c < 4; c++) {
                float v = 0.0f;
                for (int k = 0; k < 4; k++) {
                    const int sx = x + (k & 1), sy = y + (k >> 1);
                    // The running sum is truncated after each quarter, so results come out
                    // slightly low: four samples of 255 give 63, 126, 189 and then 252.
                    v = float(int(v + float(src[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + size_t(c)]) *
                                          0.25f));
                }
                dst[(size_t(y / 2) * size_t(half) + size_t(x / 2)) * 4 + size_t(c)] =
                    uint8_t(v < 0.0f     ? 0
                            : v > 255.0f ? 255
                                         : v);
            }
}

int debug_SnapShotName(char* out, int outBytes, int format) {
    for (int n = 0; n < 10000000; n++) {
        std::snprintf(out, size_t(outBytes), format ? "snapshot/snap%07d.bmp" : "snapshot/snap%07d.kx2", n);
        const int fd = debugQuvOpen(out, kDebugOpenRead);
        // Any failed open counts as a free name. With numbers 0 and 1 present the result is 2, and
        // a gap left by a deleted file is used first.
        if (fd < 0) return n;
        debugQuvClose(fd);
    }
    return -1;
}

bool debug_SnapShotWrite(const uint8_t* pixels, int width, int height) {
    char name[64];
    if (debug_SnapShotName(name, sizeof name, debug_snapshot_format) < 0) return false;
    const int fd = debugQuvOpen(name, kDebugOpenWrite);
    if (fd < 0) return false; // reported on the switched-off console

    const bool ok = debug_snapshot_format ? debug_WriteBMP(fd, width, height, pixels)
                                          : debug_WriteKPX2(fd, width, height, pixels);
    // The close comes first in the expression so that it also runs after a failed write.
    return debugQuvClose(fd) == 0 && ok;
}
