// Encoder of block ADPCM (formats/adpcm.hpp): one-shot or looped waveforms for sound memory and
// ".int" streams, choosing per block the predictor and shift of least squared error under the
// driver's own decoder. Also the reader of the encoder's input, 16-bit PCM RIFF files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A waveform: loop points are sample positions rounded to whole blocks (loopStart < 0: one-shot,
// the last block ends the voice). A looped waveform ends with the block before the rounded loop
// end, which jumps back; its loop-start block uses predictor 0 so that it decodes the same
// whether it is entered from the start or from the loop end.
std::string adpcmEncode(const std::vector<int16_t>& pcm, int64_t loopStart = -1, int64_t loopEnd = -1);

// A ".int" stream of 1, 2 or 4 channels of equal length (empty result otherwise): each 2,048-byte
// sector holds 2,048 / channels bytes of every channel, flags 0; the last sector is padded with
// silence.
std::string adpcmEncodeStream(const std::vector<std::vector<int16_t>>& channels);

struct WavData {
    int rate = 0;
    std::vector<std::vector<int16_t>> channels;
};
// Reads a RIFF file of 16-bit PCM; false with `err` set for anything else.
bool wavRead(const std::string& bytes, WavData& out, std::string& err);
