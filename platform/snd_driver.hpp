// Our sound driver on the I/O processor: the "pelm" remote-call server. The tick call applies
// its command packets in list order, mixes one field of 48 block-ADPCM voices, 48 ADPCM stream
// channels and 16 PCM stream channels into 48,000 Hz stereo, then writes the status block, so
// that status and sound always agree. The driver owns 2 MiB of sound memory; streams read
// I/O-processor memory. Packets are outside input: bad ones are dropped or clamped with a line.
#pragma once

#include "formats/snd_protocol.hpp"

#include <cstdint>

inline constexpr uint32_t kSndMemSize = 2u * 1024 * 1024;
inline constexpr int kSndRate = 48000;

// Registers the server (the sound-driver module's start). Resets the driver cold and its counts.
void sndDriverStart();
// The server itself (what a bound client's calls reach).
void sndDriverServe(int function, const void* send, int sendSize, void* recv, int recvSize);

// Frames the n-th tick call renders at the field rate: floor((n+1) * 48000 / R) -
// floor(n * 48000 / R), R = 60000/1001 or 50 fields a second.
int sndDriverFramesForCall(uint64_t n, bool pal);

// Host side: where each call's mix goes (interleaved left, right); null drops it. The mix is
// the same whatever the sink.
using SndSink = void (*)(const int16_t* lr, int frames);
void sndDriverSetSink(SndSink sink);
// The last call's mix.
const int16_t* sndDriverLastMix(int* frames);
// Tick calls and frames rendered since the driver started.
uint64_t sndDriverCalls();
uint64_t sndDriverFrames();
// Sound memory (null when out of range), for tests and the benchmark; forgets every decoded
// block, as the caller may write.
uint8_t* sndDriverMem(uint32_t addr, uint32_t size);
