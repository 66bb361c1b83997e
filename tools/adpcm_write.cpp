/*
 * Turns 16-bit samples into ADPCM blocks by trying out predictors, shifts and codes and keeping
 * what decodes nearest to the input. The history left by each chosen block is the starting point
 * of the next, so encoding must run in playback order and the encoder stays in step with the
 * decoder. A waveform is one such run with flags set afterwards; a stream alternates runs between
 * channels, with a separate history for each. The WAV reader stands apart and splits interleaved
 * samples into the per-channel vectors that the stream encoder takes.
 */
#include "tools/adpcm_write.hpp"

#include "formats/adpcm.hpp"

#include <cstring>

namespace {

// One candidate encoding, with the history the decoder would hold after it. A negative err means
// that no candidate has been found yet; real errors are sums of squares and cannot be negative.
struct Choice {
    AdpcmBlock block{};
    AdpcmHistory hist;
    int64_t err = -1;
};

// The best block for 28 samples after history h; predictor 0 only when `plain`.
Choice encodeBlock(const int16_t* x, const AdpcmHistory& h, bool plain) {
    Choice best;
    for (int p = 0; p < (plain ? 1 : 4); p++) {
        for (int shift = 0; shift <= kAdpcmMaxShift; shift++) {
            Choice c;
            c.block.header = uint8_t(p << 4 | shift);
            c.hist = h;
            c.err = 0;
            // Stops as soon as the error reaches the best so far. Such a half-filled block cannot
            // win, because the comparison after the loop needs a strictly smaller error; ties
            // therefore keep the earlier, lower predictor and shift.
            for (int i = 0; i < kAdpcmBlockSamples && (best.err < 0 || c.err < best.err); i++) {
                int pred = (kAdpcmCoef[p][0] * c.hist.s1 + kAdpcmCoef[p][1] * c.hist.s2 + 32) >> 6;
                // Inverts the decoder's scaling, rounding to nearest on both sides of zero. A
                // residual of 1000 at shift 4 gives (16000 + 2048) / 4096 = 4, which stands for
                // about 1024.
                int guess = int((int64_t(x[i] - pred) * (1 << shift) + (x[i] >= pred ? 2048 : -2048)) / 4096);
                int bestN = 0;
                int64_t bestE = -1;
                AdpcmHistory bestH;
                // The neighbours are tried too, since the decoder's own output decides which code
                // is nearest. Each trial works on a copy of the history, so rejected codes leave
                // no trace.
                for (int n = guess - 1; n <= guess + 1; n++) {
                    if (n < -8 || n > 7) continue;
                    AdpcmHistory t = c.hist;
                    int64_t e = x[i] - adpcmDecodeOne(n, p, shift, t);
                    if (bestE < 0 || e * e < bestE) bestE = e * e, bestN = n, bestH = t;
                }
                if (bestE < 0) { // the guess lies beyond the code range: take its end
                    // Reached only for guesses below -9 or above 8, as -9 and 8 still have a
                    // neighbour in range. A guess of 20 becomes 7.
                    bestN = guess < -8 ? -8 : 7;
                    bestH = c.hist;
                    int64_t e = x[i] - adpcmDecodeOne(bestN, p, shift, bestH);
                    bestE = e * e;
                }
                c.err += bestE;
                c.hist = bestH;
                // Two codes share a byte, the even sample in the low half. Masking keeps the two's
                // complement bits, so -3 is stored as 13; the OR relies on the block starting out
                // zeroed.
                c.block.data[i >> 1] |= uint8_t((bestN & 15) << ((i & 1) * 4));
            }
            if (best.err < 0 || c.err < best.err) best = c;
        }
    }
    return best;
}

// Encodes `blocks` blocks of pcm from sample `first` (zeros past the end) into out.
void encodeRun(const std::vector<int16_t>& pcm, size_t first, size_t blocks, AdpcmHistory& h,
               std::vector<AdpcmBlock>& out, int64_t plainBlock = -1) {
    for (size_t b = 0; b < blocks; b++) {
        int16_t x[kAdpcmBlockSamples] = {};
        for (int i = 0; i < kAdpcmBlockSamples; i++) {
            size_t at = first + b * kAdpcmBlockSamples + size_t(i);
            if (at < pcm.size()) x[i] = pcm[at];
        }
        // plainBlock is an index into the whole of `out`, not into this run; the default of -1
        // matches no block.
        Choice c = encodeBlock(x, h, int64_t(out.size()) == plainBlock);
        h = c.hist;
        out.push_back(c.block);
    }
}

std::string bytesOf(const std::vector<AdpcmBlock>& blocks) {
    std::string s(blocks.size() * sizeof(AdpcmBlock), '\0');
    if (!blocks.empty()) std::memcpy(s.data(), blocks.data(), s.size());
    return s;
}

// Reads n bytes, low byte first; the caller makes sure they exist. The cast to uint8_t stops bytes
// of 128 and up from being sign-extended.
uint32_t le(const std::string& s, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

} // namespace

std::string adpcmEncode(const std::vector<int16_t>& pcm, int64_t loopStart, int64_t loopEnd) {
    const int64_t n = kAdpcmBlockSamples;
    std::vector<AdpcmBlock> out;
    AdpcmHistory h;
    if (loopStart >= 0 && loopEnd > loopStart) {
        // Adding half a block rounds to the nearest one: a start at 40 becomes block 1, sample 28.
        // Samples after the rounded end are not encoded.
        int64_t first = (loopStart + n / 2) / n, end = (loopEnd + n / 2) / n;
        if (end <= first) end = first + 1;
        encodeRun(pcm, 0, size_t(end), h, out, first);
        out[size_t(first)].flags |= ADPCM_FLAG_LOOP_START;
        out.back().flags |= ADPCM_FLAG_LOOP_END | ADPCM_FLAG_END;
    } else {
        // Empty input still yields one silent block, so there is a last block to carry the end
        // flag.
        encodeRun(pcm, 0, pcm.empty() ? 1 : (pcm.size() + size_t(n) - 1) / size_t(n), h, out);
        out.back().flags |= ADPCM_FLAG_END;
    }
    return bytesOf(out);
}

std::string adpcmEncodeStream(const std::vector<std::vector<int16_t>>& channels) {
    size_t ch = channels.size();
    if (ch != 1 && ch != 2 && ch != 4) return {};
    for (auto& c : channels)
        if (c.size() != channels[0].size()) return {};
    // Two channels give 2048 / 2 / 16 = 64 blocks, or 1,792 samples, a sector.
    const size_t perSector = kAdpcmStreamSector / ch / kAdpcmBlockBytes; // blocks of a channel a sector
    const size_t samples = perSector * kAdpcmBlockSamples;
    size_t sectors = (channels[0].size() + samples - 1) / samples;
    // A stream without samples still gets a sector of silence, which leaves the empty string to
    // mean refusal alone.
    if (sectors == 0) sectors = 1;
    std::vector<AdpcmHistory> hist(ch);
    std::vector<AdpcmBlock> out;
    for (size_t s = 0; s < sectors; s++)
        for (size_t c = 0; c < ch; c++) encodeRun(channels[c], s * samples, perSector, hist[c], out);
    return bytesOf(out);
}

bool wavRead(const std::string& b, WavData& out, std::string& err) {
    out = WavData{};
    if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) {
        err = "not a RIFF WAVE file";
        return false;
    }
    int channels = 0, bits = 0;
    bool fmt = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le(b, at + 4, 4);
        size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap, whereas
        // adding a huge size to body might on a 32-bit size_t.
        if (size > b.size() - body) {
            err = "chunk runs past the end of the file";
            return false;
        }
        if (!b.compare(at, 4, "fmt ")) {
            if (size < 16 || le(b, body, 2) != 1) {
                err = "not PCM";
                return false;
            }
            channels = int(le(b, body + 2, 2));
            out.rate = int(le(b, body + 4, 4));
            bits = int(le(b, body + 14, 2));
            if (bits != 16 || channels < 1 || channels > 8) {
                err = "not 16-bit PCM of 1 to 8 channels";
                return false;
            }
            fmt = true;
        } else if (!b.compare(at, 4, "data")) {
            if (!fmt) {
                err = "data before the format";
                return false;
            }
            // A partial last frame is dropped: 10 bytes of stereo make 2 frames. The format check
            // has already ruled out zero channels.
            size_t frames = size / (2 * size_t(channels));
            out.channels.assign(size_t(channels), std::vector<int16_t>(frames));
            for (size_t f = 0; f < frames; f++)
                for (int c = 0; c < channels; c++)
                    out.channels[size_t(c)][f] =
                        int16_t(le(b, body + (f * size_t(channels) + size_t(c)) * 2, 2));
            return true;
        }
        // RIFF pads chunks of odd size to an even length, so a 5-byte chunk takes up 6.
        at = body + size + (size & 1);
    }
    err = fmt ? "no data" : "no format";
    return false;
}
