// The screen snapshot: the displayed frame read back from video memory into capture slots on
// the heap and written under the next free host name (debug_snapshot).
#include "src/debug/debug_tools.hpp"

#include "qr_config.hpp"
#include "platform/rz.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"

#include <cstdio>
#include <vector>

namespace {

// Takes one screen picture per call and passes it on for writing, alone or merged with others.
// debug_SnapShot has capture refill a slot, and slots keep their frames between calls. With kLater
// set, each index supplies one pixel of every t by t cell and the last index writes the enlarged
// picture. Otherwise index 0 writes at once, 1 to 4 just store, and 5 joins those four.
constexpr int kDisplayBase = 2048;
int first = 1;
std::vector<uint8_t> slot[6];

std::vector<uint8_t>& capture(int index) {
    std::vector<uint8_t>& s = slot[index];
    s.assign(size_t(ScreenWidth) * size_t(ScreenHeight) * 4, 0);
    QuvRzImage img;
    quvRzSetDefStoreImage(&img, kDisplayBase, ScreenWidth / 64, 0, 0, 0, ScreenWidth, ScreenHeight);
    quvRzExecStoreImage(&img, s.data());
    return s;
}

} // namespace

int debug_SnapShot(int index) {
    // Until one call gets past this test, a running background manager turns the snapshot away;
    // after that first is 0 and the manager is no longer checked.
    if (first && iosCdvdBackGroundMgrRunning) return kLater ? -1 : 1;
    first = 0;
    const int w = ScreenWidth, h = ScreenHeight;
    if constexpr (kLater) {
        if (debug_snapshot_size <= 0) return -1;
        // Sizes 1, 2, 3 and 4 give t of 1, 2, 4 and 8; anything above 4 stays at 8.
        const int t = 1 << (debug_snapshot_size > 4 ? 3 : debug_snapshot_size - 1);
        if (index >= 0 && index < t * t) {
            static std::vector<uint8_t> area;
            area.resize(size_t(w) * size_t(h) * size_t(t * t) * 4);
            const std::vector<uint8_t>& s = capture(0);
            std::printf("Snap:%d:%p\n", index, static_cast<const void*>(s.data()));
            const int W = w * t;
            // With t 4 and index 5, source pixel (x, y) lands at (4x + 1, 4y + 1). Sixteen calls
            // fill the picture, so area is static to hold the earlier ones.
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    for (int c = 0; c < 4; c++)
                        area[((size_t(y) * size_t(t) + size_t(index / t)) * size_t(W) +
                              size_t(x) * size_t(t) + size_t(index % t)) *
                                 4 +
                             size_t(c)] = s[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)];
            if (index == t * t - 1) debug_SnapShotWrite(area.data(), W, h * t);
        }
        dma_init();
        return 1;
    }
    if (index < 0 || index > 5) return 1;
    std::vector<uint8_t>& s = capture(index);
    std::printf("Snapx4:%d:%p\n", index, static_cast<const void*>(s.data()));
    if (index == 0) {
        if (debug_snapshot_size == 1) {
            std::vector<uint8_t> half(size_t(w / 2) * size_t(h / 2) * 4);
            debug_ResizeSnapShot(half.data(), s.data(), w, h);
            debug_SnapShotWrite(half.data(), w / 2, h / 2);
        } else {
            debug_SnapShotWrite(s.data(), w, h);
        }
    } else if (index == 5) {
        // Captures 1 and 2 side by side above 3 and 4; four black columns at either end and
        // four black rows on top; the rows the tiles do not fill stay black.
        const int W = 2 * w, H = 2 * h;
        std::vector<uint8_t> out(size_t(W) * size_t(H) * 4, 0);
        // A slot not yet captured, or of another size, becomes a black tile, which also keeps the
        // copies below inside their buffers.
        for (int k = 1; k <= 4; k++)
            if (slot[k].size() != size_t(w) * size_t(h) * 4) slot[k].assign(size_t(w) * size_t(h) * 4, 0);
        for (int y = 4; y < H; y++) {
            const int sy = y - 4;
            if (sy >= H - 4) break;
            const int top = sy < h ? 1 : 3, row = sy % h;
            // Sixteen bytes are four pixels. The left tile loses its last four columns and the
            // right its first four: 4 + 2(w - 4) + 4 = 2w.
            uint8_t* d = out.data() + size_t(y) * size_t(W) * 4 + 16;
            const uint8_t* l = slot[top].data() + size_t(row) * size_t(w) * 4;
            const uint8_t* r = slot[top + 1].data() + size_t(row) * size_t(w) * 4 + 16;
            std::copy(l, l + size_t(w - 4) * 4, d);
            std::copy(r, r + size_t(w - 4) * 4, d + size_t(w - 4) * 4);
        }
        debug_SnapShotWrite(out.data(), W, H);
    }
    dma_init();
    return 1;
}
