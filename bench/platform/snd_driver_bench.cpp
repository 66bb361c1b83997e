// One tick call of the sound driver with every voice busy: 48 voices, each on its own looped
// waveform, at ratios from 0.5 to 2, and 16 PCM channels. The second form makes every block a
// fresh decode (as after a transfer), the first replays decoded blocks as looped voices do.
#include "formats/adpcm.hpp"
#include "platform/iop.hpp"
#include "platform/snd_driver.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWaveBytes = 64 * 16;

void fullMix(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    sndDriverStart();
    // Looped waveforms of 64 blocks of varied codes.
    std::vector<AdpcmBlock> wave(64);
    for (uint32_t v = 0; v < uint32_t(kSndVoices); v++) {
        for (size_t i = 0; i < wave.size(); i++) {
            wave[i].header = uint8_t((i % 4) << 4 | (4 + (i + v) % 6));
            for (int j = 0; j < 14; j++) wave[i].data[j] = uint8_t(i * 31 + size_t(j) * 17 + v);
        }
        wave[0].flags = ADPCM_FLAG_LOOP_START;
        wave.back().flags = ADPCM_FLAG_LOOP_END;
        std::memcpy(sndDriverMem(0x1000 + v * kWaveBytes, kWaveBytes), wave.data(), kWaveBytes);
    }
    uint8_t* pcm = iopMemPtr(0x100000, 16 * 24576);
    for (uint32_t i = 0; i < 16 * 24576; i++) pcm[i] = uint8_t(i * 7);
    std::vector<SndPacket> list = {{SND_MASTER_VOLUME, 0, 16383, 16383},
                                   {SND_MASTER_VOLUME, 1, 16383, 16383}};
    for (uint32_t v = 0; v < uint32_t(kSndVoices); v++) {
        // Ratios 0.5 to 2: -12 to +12 semitones around the root.
        uint32_t note = 48 + v * 24 / 47;
        list.push_back({SND_PITCH, v, 60u << 24 | note << 16 | 64, 4096});
        list.push_back({SND_VOLUME, v, 0x1000, 0x1000});
        list.push_back({SND_WAVE_ADDR, v, 0x1000 + v * kWaveBytes, 0});
        list.push_back({SND_ENVELOPE, v, 0x000F, 0x1FC0});
    }
    list.push_back({SND_KEY_ON, 0, 0xFFFFFF, 0xFFFFFF});
    list.push_back({SND_PCM_INIT, 0, 0, 0});
    for (uint32_t c = 0; c < uint32_t(kSndPcmChannels); c++)
        list.push_back({SND_PCM_OPEN, c << 24 | 0x10400, 0x100000 + c * 24576, 24576});
    list.push_back({SND_PCM_VOLUME, 0xFFFF, 4000, 4000});
    list.push_back({SND_PCM_PLAY, 0xFFFF, 0, 0});
    SndStatusBlock st{};
    sndDriverServe(SND_CALL_TICK, list.data(), int(list.size() * sizeof(SndPacket)), &st, sizeof st);
    for (auto _ : state) {
        if (fresh) benchmark::DoNotOptimize(sndDriverMem(0, 0));
        sndDriverServe(SND_CALL_TICK, nullptr, 0, &st, sizeof st);
        benchmark::DoNotOptimize(st);
    }
    state.counters["voices_on"] = 0;
    for (int v = 0; v < kSndVoices; v++) state.counters["voices_on"] += st.word[v] > 0 ? 1 : 0;
}
BENCHMARK(fullMix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
