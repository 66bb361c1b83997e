/*
 * Takes the blocks of stereo samples that the sound driver hands to sink and passes them to a WAV
 * file, an SDL device, both or neither. audioOutStart opens the outputs, binds sink and registers
 * audioOutStop, which unbinds it before closing them. The file gets a header with zero sizes
 * first, then raw samples, and the true sizes are patched in at the end. The device side is
 * buffered: sink pushes into g_out.fifo under the device lock, and SDL's callback pulls from it on
 * its own schedule.
 */
#include "platform/audio_out.hpp"

#include "platform/host.hpp"
#include "platform/snd_driver.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef QR_HAVE_SDL
#include "platform/sdl_api.hpp"
#endif

namespace {

constexpr uint32_t kWavHeader = 44;

struct Out {
    int wav = -1; // the --wav file
    uint64_t wavBytes = 0;
    std::vector<uint8_t> wavBuf;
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
    // The RIFF size leaves out the first 8 bytes of the file: 3,200 bytes of samples give 3,200 +
    // 44 - 8 = 3,236.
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

bool writeAll(const uint8_t* p, size_t n) {
    // write may take only part of the block, so the loop goes on from where it stopped.
    while (n > 0) {
        ssize_t k = write(g_out.wav, p, n);
        if (k < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so one is supplied for the message in wavFailed.
        if (k == 0) errno = ENOSPC;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Writes the RIFF sizes of the data written so far; false when the file fails.
bool patchWav() {
    uint8_t h[kWavHeader];
    wavHeader(h, uint32_t(g_out.wavBytes));
    // pwrite leaves the file position alone, so later samples would still be appended at the end.
    return pwrite(g_out.wav, h, kWavHeader, 0) == ssize_t(kWavHeader);
}

// Ends the run when the file fails: what reached it stays a valid file (cut back to the
// samples written whole, header patched), and the line names the file and the error.
[[noreturn]] void wavFailed() {
    // Kept because the truncate, patch and close below can overwrite errno before it is reported.
    const int err = errno;
    if (g_out.wav >= 0) {
        if (ftruncate(g_out.wav, off_t(kWavHeader + g_out.wavBytes)) == 0) patchWav();
        close(g_out.wav);
        g_out.wav = -1;
    }
    errno = err;
    hostOutputFailed("audio", hostOptions().wav.c_str());
}

// Written unbuffered, a whole call at a time, so that a full or vanished disk ends the run at
// that call and the file holds only whole samples.
void toWav(const int16_t* lr, int frames) {
    std::vector<uint8_t>& buf = g_out.wavBuf;
    buf.resize(size_t(frames) * 4);
    for (int i = 0; i < frames * 2; i++) {
        // Low byte first whatever the host's byte order: -2 is stored as FE FF.
        buf[size_t(i) * 2] = uint8_t(uint16_t(lr[i]));
        buf[size_t(i) * 2 + 1] = uint8_t(uint16_t(lr[i]) >> 8);
    }
    if (!writeAll(buf.data(), buf.size())) wavFailed();
    // Counted only after the whole block is written, so wavFailed can cut a partial block off at
    // this length.
    g_out.wavBytes += buf.size();
}

#ifdef QR_HAVE_SDL
void toDevice(const int16_t* lr, int frames) {
    // The lock keeps fill from running while push changes the deque.
    sdl().LockAudioDevice(g_out.dev);
    g_out.fifo.push(lr, frames);
    sdl().UnlockAudioDevice(g_out.dev);
}

void SDLCALL fill(void*, Uint8* stream, int len) {
    g_out.fifo.pull(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool openDevice() {
    if (!sdlApi() || sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSndRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    // With no allowed changes, SDL converts to the hardware's format itself, so fill always deals
    // in the format asked for.
    g_out.dev = sdl().OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!g_out.dev) return false;
    // SDL opens devices paused; the callback starts here.
    sdl().PauseAudioDevice(g_out.dev, 0);
    return true;
}
#endif

void sink(const int16_t* lr, int frames) {
    if (g_out.wav >= 0) toWav(lr, frames);
#ifdef QR_HAVE_SDL
    if (g_out.dev) toDevice(lr, frames);
#endif
}

void printCounts() {
    std::printf("stats: sound calls %llu, sample frames %llu at %d Hz\n",
                static_cast<unsigned long long>(sndDriverCalls()),
                static_cast<unsigned long long>(sndDriverFrames()), kSndRate);
}

} // namespace

void AudioFifo::push(const int16_t* lr, int frames) {
    calls.emplace_back(lr, lr + size_t(frames) * 2);
    while (calls.size() > kMax) {
        calls.pop_front();
        // The position belonged to the dropped call, so the new front plays from its start.
        at = 0;
    }
    // Never cleared again: after an underrun, playback goes on with the next call queued instead
    // of waiting for three.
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
    // Fills whatever the queue could not supply, which is the whole block before playback has
    // started.
    std::memset(lr + got, 0, (need - got) * sizeof(int16_t));
}

void audioOutStart() {
    const HostOptions& o = hostOptions();
    if (!o.wav.empty()) {
        g_out.wav = open(o.wav.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        uint8_t h[kWavHeader];
        wavHeader(h, 0);
        if (g_out.wav < 0 || !writeAll(h, kWavHeader)) wavFailed();
    }
#ifdef QR_HAVE_SDL
    if (!o.headless && !openDevice())
        std::printf("audio: no sound output (%s)\n", sdlApi() ? sdl().GetError() : sdlApiError());
#endif
    sndDriverSetSink(sink);
    hostAtEnd(audioOutStop);
    if (o.stats) hostAtEnd(printCounts);
}

void audioOutStop() {
    sndDriverSetSink(nullptr);
#ifdef QR_HAVE_SDL
    if (g_out.dev) sdl().CloseAudioDevice(g_out.dev);
    g_out.dev = 0;
#endif
    if (g_out.wav < 0) return;
    const bool ok = patchWav();
    // Saved because close may change errno, and a failed patch is the error to report.
    const int err = errno;
    const bool closed = close(g_out.wav) == 0;
    g_out.wav = -1;
    g_out.wavBytes = 0;
    if (!ok || !closed) {
        // Past the end of the run: the line and the status, with nothing left to patch.
        std::fflush(stdout);
        std::fprintf(stderr, "audio: cannot write %s (%s); run ended\n", hostOptions().wav.c_str(),
                     std::strerror(ok ? errno : err));
        std::exit(kExitUsage);
    }
}
