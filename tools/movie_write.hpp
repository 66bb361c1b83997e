// Movie writer: an MPEG-2 video stream (libavcodec's encoder, one thread, bit-exact, I and P
// pictures only) and a 48 kHz stereo PCM stream, multiplexed into 2,048-byte packs
// (formats/vjx.hpp), video and audio interleaved by time, the audio at most 0.1 s ahead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieSpec {
    int width = 320, height = 240;
    int rateNum = 30000, rateDen = 1001; // pictures a second
    double seconds = 3.0;
};

// The sample picture `i`: red, green and blue seconds in turn, a white 16 x 16 square moving
// along the top edge. RGB bytes, rows top-down.
std::vector<uint8_t> movieSamplePicture(const MovieSpec& spec, int i);
// Number of pictures of a spec.
int moviePictures(const MovieSpec& spec);
// The sample sound: 660 Hz left, 990 Hz right, as interleaved 16-bit left/right pairs.
std::vector<int16_t> movieSampleSound(const MovieSpec& spec);

// The PCM stream: the 40-byte header, then the samples in 512-byte blocks (right channel first).
std::vector<uint8_t> moviePcmStream(const std::vector<int16_t>& stereo);
// Encodes RGB pictures into an MPEG-2 video elementary stream ending with the end code, each
// picture zero-stuffed to a multiple of 2,048 bytes; the
// byte offset each picture starts at goes to `starts`. Empty on failure.
std::vector<uint8_t> movieEncodeVideo(const MovieSpec& spec,
                                      const std::vector<std::vector<uint8_t>>& pictures,
                                      std::vector<size_t>* starts);
// Multiplexes a video elementary stream (picture start offsets given) and a PCM stream.
std::vector<uint8_t> movieMux(const MovieSpec& spec, const std::vector<uint8_t>& video,
                              const std::vector<size_t>& starts, const std::vector<uint8_t>& pcm);
// The whole sample movie of a spec.
std::vector<uint8_t> movieWriteSample(const MovieSpec& spec);

// A PES packet of one stream (id) in a pack of its own; used by tests and seeds.
std::vector<uint8_t> moviePack(uint8_t id, const std::vector<uint8_t>& payload, int64_t pts, int64_t scr);
