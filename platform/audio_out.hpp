// Sound output of the driver's mix: in a window SDL2 audio through a FIFO filled once per tick
// call; headless with --wav FILE a RIFF PCM file (48,000 Hz, stereo, 16-bit) of the exact mix;
// otherwise nothing. Never changes the mix. No audio device is opened headless.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>
#include <vector>

// Opens the output the host options ask for and binds it as the driver's sink.
void audioOutStart();
// Closes the output and patches the RIFF sizes (registered with hostAtEnd by audioOutStart).
void audioOutStop();

// The window's FIFO of tick calls: playback starts once 3 calls are queued, an underrun is
// padded with silence, and beyond 8 queued calls the oldest is dropped.
struct AudioFifo {
    static constexpr size_t kStart = 3, kMax = 8;
    std::deque<std::vector<int16_t>> calls;
    size_t at = 0; // samples of the front call already played
    bool started = false;
    void push(const int16_t* lr, int frames);
    void pull(int16_t* lr, int frames);
};
