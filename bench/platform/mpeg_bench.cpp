// Decoding and converting a generated 720 x 480 movie stream (the writer's sample pictures):
// pictures a second through quvMpegGetPicture, whole stream per iteration.
#include "platform/mpeg.hpp"
#include "tools/movie_write.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures decoding alone: the pictures are generated and encoded before the timed loop, and each
// iteration replays the whole stream from memory. The decoder asks for data through the callback,
// which finds the stream and its delivered flag in this struct.
struct Feed {
    const std::vector<uint8_t>* es;
    bool done;
};

int feedAll(QuvMpeg* mp, QuvMpegCbData*, void* data) {
    Feed* f = static_cast<Feed*>(data);
    if (!f->done) quvMpegPutInput(mp, f->es->data(), int(f->es->size()));
    // Later calls add nothing, so the picture loop ends once the single copy is used up.
    f->done = true;
    return 0;
}

void BM_DecodeConvert720x480(benchmark::State& s) {
    MovieSpec spec;
    spec.width = 720, spec.height = 480, spec.seconds = 1.0;
    std::vector<std::vector<uint8_t>> pics;
    for (int i = 0; i < moviePictures(spec); i++) pics.push_back(movieSamplePicture(spec, i));
    std::vector<uint8_t> es = movieEncodeVideo(spec, pics, nullptr);
    quvMpegInit();
    QuvMpeg mp{};
    quvMpegCreate(&mp, nullptr, 0);
    Feed f{&es, false};
    quvMpegAddCallback(&mp, QUV_MPEG_CB_NODATA, feedAll, &f);
    // 720 x 480 is 45 x 30 = 1350 macroblocks.
    std::vector<uint8_t> out(size_t(1350) * QUV_MPEG_MB_BYTES);
    int64_t pictures = 0;
    for (auto _ : s) {
        quvMpegReset(&mp);
        // Cleared along with the decoder reset; otherwise the next pass would get no input.
        f.done = false;
        while (quvMpegGetPicture(&mp, out.data(), 1350) == 1) pictures++;
    }
    quvMpegDelete(&mp);
    s.counters["pictures_per_s"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeConvert720x480)->Unit(benchmark::kMillisecond);

} // namespace
