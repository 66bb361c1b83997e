#include "platform/audio_out.hpp"

#include "platform/host.hpp"
#include "platform/snd_driver.hpp"

#include <cstdio>
#include <algorithm>
#include <cstring>

#ifdef QR_HAVE_SDL
#include <SDL.h>
#endif

namespace {

constexpr uint32_t kWavHeader = 44;

struct Out {
    std::FILE* wav = nullptr;
    uint64_t wavBytes = 0;
    AudioFifo fifo;
#ifdef QR_HAVE_SDL
    SDL_AudioDeviceID dev = 0;
#endif
};

Out g_out;

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

void wavHeader(uint8_t h[kWavHeader], uint32_t dataBytes) {
    std::memcpy(h, "RIFF\0\0\0\0WAVEfmt ", 16);
    put32(h + 4, dataBytes + kWavHeader - 8);
    put32(h + 16, 16);
    const uint8_t fmt[4] = {1, 0, 2, 0}; // PCM, 2 channels
    std::memcpy(h + 20, fmt, 4);
    put32(h + 24, uint32_t(kSndRate));
    put32(h + 28, uint32_t(kSndRate) * 4);
    const uint8_t align[4] = {4, 0, 16, 0}; // 4 bytes a frame, 16 bits
    std::memcpy(h + 32, align, 4);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

void toWav(const int16_t* lr, int frames) {
    uint8_t buf[4 * 960];
    while (frames > 0) {
        int n = frames < 960 ? frames : 960;
        for (int i = 0; i < n * 2; i++) {
            buf[i * 2] = uint8_t(uint16_t(lr[i]));
            buf[i * 2 + 1] = uint8_t(uint16_t(lr[i]) >> 8);
        }
        if (std::fwrite(buf, 4, size_t(n), g_out.wav) != size_t(n)) {
            std::printf("audio: cannot write %s\n", hostOptions().wav.c_str());
            std::fclose(g_out.wav);
            g_out.wav = nullptr;
            return;
        }
        g_out.wavBytes += uint64_t(n) * 4;
        lr += n * 2;
        frames -= n;
    }
}

#ifdef QR_HAVE_SDL
void toDevice(const int16_t* lr, int frames) {
    SDL_LockAudioDevice(g_out.dev);
    g_out.fifo.push(lr, frames);
    SDL_UnlockAudioDevice(g_out.dev);
}

void SDLCALL fill(void*, Uint8* stream, int len) {
    g_out.fifo.pull(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSndRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    g_out.dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!g_out.dev) return false;
    SDL_PauseAudioDevice(g_out.dev, 0);
    return true;
}
#endif

void sink(const int16_t* lr, int frames) {
    if (g_out.wav) toWav(lr, frames);
#ifdef QR_HAVE_SDL
    if (g_out.dev) toDevice(lr, frames);
#endif
}

void printCounts() {
    std::printf("stats: sound calls %llu frames %llu\n", static_cast<unsigned long long>(sndDriverCalls()),
                static_cast<unsigned long long>(sndDriverFrames()));
}

} // namespace

void AudioFifo::push(const int16_t* lr, int frames) {
    calls.emplace_back(lr, lr + size_t(frames) * 2);
    while (calls.size() > kMax) {
        calls.pop_front();
        at = 0;
    }
    if (calls.size() >= kStart) started = true;
}

void AudioFifo::pull(int16_t* lr, int frames) {
    size_t need = size_t(frames) * 2, got = 0;
    while (started && got < need && !calls.empty()) {
        const std::vector<int16_t>& c = calls.front();
        size_t n = std::min(need - got, c.size() - at);
        std::memcpy(lr + got, c.data() + at, n * sizeof(int16_t));
        got += n;
        at += n;
        if (at == c.size()) {
            calls.pop_front();
            at = 0;
        }
    }
    std::memset(lr + got, 0, (need - got) * sizeof(int16_t));
}

void audioOutStart() {
    const HostOptions& o = hostOptions();
    if (!o.wav.empty()) {
        g_out.wav = std::fopen(o.wav.c_str(), "wb");
        uint8_t h[kWavHeader];
        wavHeader(h, 0);
        if (!g_out.wav || std::fwrite(h, 1, kWavHeader, g_out.wav) != kWavHeader) {
            std::printf("audio: cannot write %s\n", o.wav.c_str());
            if (g_out.wav) std::fclose(g_out.wav);
            g_out.wav = nullptr;
        }
    }
#ifdef QR_HAVE_SDL
    if (!o.headless && !openDevice()) std::printf("audio: no sound output (%s)\n", SDL_GetError());
#endif
    sndDriverSetSink(sink);
    hostAtEnd(audioOutStop);
    if (o.stats) hostAtEnd(printCounts);
}

void audioOutStop() {
    sndDriverSetSink(nullptr);
#ifdef QR_HAVE_SDL
    if (g_out.dev) SDL_CloseAudioDevice(g_out.dev);
    g_out.dev = 0;
#endif
    if (!g_out.wav) return;
    uint8_t h[kWavHeader];
    wavHeader(h, uint32_t(g_out.wavBytes));
    if (std::fseek(g_out.wav, 0, SEEK_SET) != 0 || std::fwrite(h, 1, kWavHeader, g_out.wav) != kWavHeader)
        std::printf("audio: cannot write %s\n", hostOptions().wav.c_str());
    std::fclose(g_out.wav);
    g_out.wav = nullptr;
    g_out.wavBytes = 0;
}
