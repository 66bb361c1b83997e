// Measures of a stereo 16-bit WAV the program wrote: its samples, the frequency of the left
// channel over a frame range and the level of a range.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Interleaved left/right samples after the 44-byte header.
inline std::vector<int16_t> wavSamples(const std::string& bytes) {
    std::vector<int16_t> lr(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!lr.empty()) std::memcpy(lr.data(), bytes.data() + 44, lr.size() * 2);
    return lr;
}

// Frequency of the left channel between two frames: positive-going zero crossings,
// interpolated between samples.
inline double wavFrequency(const std::vector<int16_t>& lr, size_t from, size_t to) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to && 2 * i < lr.size(); i++) {
        int a = lr[2 * (i - 1)], b = lr[2 * i];
        if (a < 0 && b >= 0) {
            double t = double(i - 1) + double(-a) / double(b - a);
            if (first < 0) first = t;
            last = t;
            crossings++;
        }
    }
    return crossings > 1 ? (crossings - 1) * 48000.0 / (last - first) : 0;
}

// RMS of channel `ch` (0 left, 1 right) over a frame range, in dB below full scale.
inline double wavLevelDb(const std::vector<int16_t>& lr, size_t from, size_t to, int ch = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && 2 * i + 1 < lr.size(); i++, n++)
        sum += double(lr[2 * i + ch]) * lr[2 * i + ch];
    return n && sum > 0 ? 20 * std::log10(std::sqrt(sum / double(n)) / 32768.0) : -200.0;
}
