// Movie files (".vjx") through the whole movie library as the player drives it: the
// demultiplexer over a ring, the video payloads gathered and handed to the decoder in blocks of
// their own when it asks for data, the pictures taken until the end, then a reset and again.
// Input: one byte (bits 0-1 the block size, 512 << n bytes; bit 2 a small picture buffer), then
// the file.
#include "formats/vjx.hpp"
#include "platform/mpeg.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Player {
    std::vector<uint8_t> video; // payloads demultiplexed, not yet handed over
    size_t given = 0;
    size_t block = 512;
};

int takeVideo(QuvMpeg*, QuvMpegStrData* s, void* data) {
    Player* p = static_cast<Player*>(data);
    for (int i = 0; i < 2; i++)
        if (s->n[i] > 0) p->video.insert(p->video.end(), s->p[i], s->p[i] + s->n[i]);
    return 1;
}

// The sound payloads: every byte read, as the player's copy to the sound buffer does.
volatile unsigned pcmSum;
int takePcm(QuvMpeg*, QuvMpegStrData* s, void*) {
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < s->n[i]; j++) pcmSum = pcmSum + s->p[i][j];
    return 1;
}

// The decoder found no data: the next block, copied to a buffer of its own size.
int noData(QuvMpeg* mp, QuvMpegCbData*, void* data) {
    Player* p = static_cast<Player*>(data);
    if (p->given >= p->video.size()) {
        // The file's end: the player's last block ends the stream with the end code.
        static const uint8_t end[] = {0, 0, 1, VJX_SEQ_END};
        quvMpegPutInput(mp, end, int(sizeof end));
        return 0;
    }
    const size_t n = std::min(p->block, p->video.size() - p->given);
    std::vector<uint8_t> own(p->video.begin() + long(p->given), p->video.begin() + long(p->given + n));
    p->given += n;
    quvMpegPutInput(mp, own.data(), int(own.size()));
    return 1;
}

int error(QuvMpeg*, QuvMpegCbData*, void*) {
    return 0;
}

void pictures(QuvMpeg& mp, std::vector<uint8_t>& out, int mbcount) {
    for (int i = 0; i < 32; i++)
        if (quvMpegGetPicture(&mp, out.data(), mbcount) != 1) break;
    (void)quvMpegIsEnd(&mp);
    (void)quvMpegIsRefBuffEmpty(&mp);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    // A ring of exactly the file's size, so that a read past it is caught.
    std::vector<uint8_t> ring(data + 1, data + size);
    const int n = int(ring.size());
    QuvMpeg mp{};
    if (quvMpegCreate(&mp, nullptr, 0) != 0) return 0;
    Player player;
    player.block = size_t(512) << (mode & 3);
    quvMpegAddStrCallback(&mp, QUV_MPEG_STR_VIDEO, 0, takeVideo, &player);
    quvMpegAddStrCallback(&mp, QUV_MPEG_STR_PCM, 0, takePcm, nullptr);
    quvMpegAddCallback(&mp, QUV_MPEG_CB_NODATA, noData, &player);
    quvMpegAddCallback(&mp, QUV_MPEG_CB_ERROR, error, nullptr);
    int start = 0, left = n;
    for (int pass = 0; pass < 64 && left > 0; pass++) {
        const int used = quvMpegDemuxPssRing(&mp, ring.data(), n, start, left);
        if (used < 0 || used > left) __builtin_trap();
        if (used == 0) break;
        start = (start + used) % n, left -= used;
    }
    // The player's picture buffer, or one too small for most pictures.
    const int mbcount = mode & 4 ? 4 : 1350;
    std::vector<uint8_t> out(size_t(mbcount) * QUV_MPEG_MB_BYTES);
    pictures(mp, out, mbcount);
    quvMpegReset(&mp);
    player.given = 0;
    pictures(mp, out, mbcount);
    quvMpegDelete(&mp);
    return 0;
}
