// Movie files (".vjx"): the program-stream demultiplexer over a ring, pass after pass as the
// player runs it, with stream callbacks that read every payload byte and refuse some packets.
#include "platform/mpeg.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Sink {
    unsigned sum = 0;
    unsigned calls = 0;
    uint8_t refuse = 0; // refuse every packet whose call number has these bits clear
};

int take(QuvMpeg*, QuvMpegStrData* s, void* data) {
    Sink* k = static_cast<Sink*>(data);
    k->calls++;
    if (k->refuse && (k->calls & k->refuse) == 0) return 0;
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < s->n[i]; j++) k->sum += s->p[i][j];
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint8_t mode = data[0];
    // A ring of exactly the file's size, so that a read past it is caught.
    std::vector<uint8_t> ring(data + 1, data + size);
    int n = int(ring.size());
    QuvMpeg mp{};
    if (quvMpegCreate(&mp, nullptr, 0) != 0) return 0;
    Sink sink;
    sink.refuse = uint8_t(mode & 3);
    for (int ch = 0; ch < 2; ch++) {
        quvMpegAddStrCallback(&mp, QUV_MPEG_STR_VIDEO, ch, take, &sink);
        quvMpegAddStrCallback(&mp, QUV_MPEG_STR_PCM, ch, take, &sink);
    }
    // Passes over what is left, starting at a point the mode byte picks, wrapping at the end.
    int start = int(mode >> 2) * n / 64, left = n;
    for (int pass = 0; pass < 64 && left > 0; pass++) {
        int used = quvMpegDemuxPssRing(&mp, ring.data(), n, start, left);
        if (used < 0 || used > left) __builtin_trap();
        if (used == 0 && sink.refuse)
            sink.refuse = 0; // the next pass takes the refused packet
        else if (used == 0)
            break;
        start = (start + used) % n, left -= used;
    }
    quvMpegDelete(&mp);
    return 0;
}
