// Measures of a stereo 16-bit WAV the program wrote: its samples, the frequency of a channel
// over a frame range, the level of a range and of one tone in it.
#pragma once

#include <algorithm>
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

// Frequency of channel `ch` (0 left, 1 right) between two frames: positive-going zero
// crossings, interpolated between samples.
inline double wavFrequency(const std::vector<int16_t>& lr, size_t from, size_t to, int ch = 0) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to && 2 * i < lr.size(); i++) {
        int a = lr[2 * (i - 1) + size_t(ch)], b = lr[2 * i + size_t(ch)];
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

// Level of one frequency in channel `ch` over a frame range (Goertzel, Hann window), in dB
// below a full-scale sine.
inline double wavToneDb(const std::vector<int16_t>& lr, size_t from, size_t to, double hz, int ch = 0) {
    const size_t n = to > from && 2 * to <= lr.size() ? to - from : 0;
    if (n < 2) return -200.0;
    const double w = 2 * M_PI * hz / 48000.0, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0, win = 0;
    for (size_t i = 0; i < n; i++) {
        const double h = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
        const double s = double(lr[2 * (from + i) + size_t(ch)]) * h + k * s1 - s2;
        s2 = s1;
        s1 = s;
        win += h;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    const double amp = 2 * std::sqrt(std::max(power, 0.0)) / win;
    return amp > 0 ? 20 * std::log10(amp / 32768.0) : -200.0;
}

// The strongest frequency of channel `ch` in [lo, hi], found to 0.05 Hz: unlike the zero
// crossings, other tones outside the band leave it alone.
inline double wavPeakHz(const std::vector<int16_t>& lr, size_t from, size_t to, double lo, double hi,
                        int ch = 0) {
    double best = lo, bestDb = -1e9;
    for (double step : {2.0, 0.25, 0.05}) {
        for (double f = lo; f <= hi; f += step) {
            const double db = wavToneDb(lr, from, to, f, ch);
            if (db > bestDb) bestDb = db, best = f;
        }
        lo = std::max(lo, best - step), hi = std::min(hi, best + step);
    }
    return best;
}
