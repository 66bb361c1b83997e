// ADPCM encoder: round-trip quality, loop flags, stream layout; the WAV reader.
#include "formats/adpcm.hpp"
#include "tools/adpcm_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Reinterprets the encoder's byte string as blocks. The division drops a tail shorter than one
// block, so the tests check block counts or byte sizes separately.
std::vector<AdpcmBlock> blocksOf(const std::string& s) {
    std::vector<AdpcmBlock> b(s.size() / sizeof(AdpcmBlock));
    std::memcpy(b.data(), s.data(), b.size() * sizeof(AdpcmBlock));
    return b;
}

// Carries one history through all the blocks in order, as playback from the first block would, and
// takes no notice of loop flags. The result is a whole number of blocks, so callers cut it to the
// input's length before comparing.
std::vector<int16_t> decode(const std::vector<AdpcmBlock>& blocks) {
    std::vector<int16_t> out;
    AdpcmHistory h;
    for (const AdpcmBlock& b : blocks) {
        int16_t s[kAdpcmBlockSamples];
        adpcmDecodeBlock(b, h, s);
        out.insert(out.end(), s, s + kAdpcmBlockSamples);
    }
    return out;
}

// A test signal: two tones, a sweep and a sharp onset.
std::vector<int16_t> signal(size_t n) {
    // The amplitudes keep the cast to int16_t in range: the tones and sweep reach at most 9000 +
    // 5000 + 4000 = 18,000, and the onset adds 12,000, giving 30,000.
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / 48000;
        double x = 9000 * std::sin(2 * 3.14159265 * 330 * t) + 5000 * std::sin(2 * 3.14159265 * 2700 * t) +
                   4000 * std::sin(2 * 3.14159265 * (200 + 4000 * t) * t);
        // The onset is a square wave that changes sign every 7 samples, starting just past the
        // middle. It tests how the encoder copes with a sudden jump in level.
        if (i > n / 2 && i < n / 2 + 400) x += 12000 * ((i / 7) % 2 ? 1 : -1);
        v[i] = int16_t(std::lround(x));
    }
    return v;
}

// Ratio of signal energy to error energy in decibels. `got` must be at least as long as `ref`. The
// floor of 1 on the error keeps an exact match from dividing by zero.
double snrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got) {
    double sig = 0, err = 0;
    for (size_t i = 0; i < ref.size(); i++) {
        sig += double(ref[i]) * ref[i];
        err += (double(ref[i]) - got[i]) * (double(ref[i]) - got[i]);
    }
    return 10 * std::log10(sig / std::max(err, 1.0));
}

TEST(AdpcmEncode, RoundTripKeepsThirtyDecibels) {
    std::vector<int16_t> pcm = signal(48000);
    std::vector<AdpcmBlock> blocks = blocksOf(adpcmEncode(pcm));
    // 48,000 samples need 1,715 blocks, which decode to 48,020; the resize below removes the 20
    // padding samples.
    ASSERT_EQ(blocks.size(), (pcm.size() + 27) / 28);
    std::vector<int16_t> back = decode(blocks);
    back.resize(pcm.size());
    // 30 dB means that the error energy is at most a thousandth of the signal's.
    EXPECT_GE(snrDb(pcm, back), 30.0);
}

TEST(AdpcmEncode, LoopPointsRoundToBlocks) {
    // Points round to the nearest block of 28 samples: 40 gives (40 + 14) / 28 = 1 and 1000 gives
    // 36. Both 300 and 301 give 11, so the end is pushed to 12 to leave a loop of one block.
    struct Case {
        int64_t start, end;
        size_t loopBlock, blocks;
    } cases[] = {{-1, -1, 0, 36}, {0, 560, 0, 20}, {40, 1000, 1, 36}, {300, 301, 11, 12}};
    std::vector<int16_t> pcm = signal(1000);
    for (const Case& c : cases) {
        std::vector<AdpcmBlock> b = blocksOf(adpcmEncode(pcm, c.start, c.end));
        ASSERT_EQ(b.size(), c.blocks) << c.start;
        for (size_t i = 0; i < b.size(); i++) {
            // The expected flags are built up bit by bit because one block can hold several: in
            // the last case block 11 is both the loop start and the final block.
            uint8_t want = 0;
            if (c.start >= 0 && i == c.loopBlock) want |= ADPCM_FLAG_LOOP_START;
            if (i + 1 == b.size())
                want |= c.start >= 0 ? ADPCM_FLAG_LOOP_END | ADPCM_FLAG_END : ADPCM_FLAG_END;
            EXPECT_EQ(b[i].flags, want) << c.start << " block " << i;
        }
        if (c.start >= 0) {
            // The high four bits of the header are the predictor.
            EXPECT_EQ(b[c.loopBlock].header >> 4, 0) << "loop start needs no history";
        }
    }
}

TEST(AdpcmEncode, StreamInterleavesChannelsBySector) {
    // The second channel is silent, so any sample leaking across from the first would show up as a
    // non-zero value.
    std::vector<int16_t> a(3000), b(3000, 0);
    for (size_t i = 0; i < a.size(); i++) a[i] = int16_t(std::lround(10000 * std::sin(double(i) / 20)));
    std::string s = adpcmEncodeStream({a, b});
    ASSERT_EQ(s.size(), 2u * 2048); // 1,792 samples a channel a sector
    std::vector<AdpcmBlock> blocks = blocksOf(s);
    std::vector<AdpcmBlock> left, right;
    // With two channels each sector holds 64 blocks of one and then 64 of the other, so the parity
    // of i / 64 tells the channel.
    for (size_t i = 0; i < blocks.size(); i++) {
        EXPECT_EQ(blocks[i].flags, 0);
        ((i / 64) % 2 ? right : left).push_back(blocks[i]);
    }
    std::vector<int16_t> l = decode(left), r = decode(right);
    l.resize(a.size());
    EXPECT_GE(snrDb(a, l), 30.0);
    // Silence has to come back exactly, not just closely: with zero input and zero history the
    // encoder finds a candidate without error.
    for (int16_t v : r) ASSERT_EQ(v, 0);
    // Three channels, and two channels of unequal length, are both refused with an empty string.
    EXPECT_TRUE(adpcmEncodeStream({a, b, a}).empty());
    EXPECT_TRUE(adpcmEncodeStream({a, std::vector<int16_t>(10)}).empty());
}

std::string wav(uint16_t format, uint16_t channels, uint16_t bits, const std::string& data,
                bool dataFirst = false) {
    // Both helpers write the low byte first, the byte order of RIFF.
    auto w32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto w16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string fmt = "fmt " + w32(16) + w16(format) + w16(channels) + w32(48000) +
                      w32(48000u * channels * 2) + w16(uint16_t(channels * 2)) + w16(bits);
    std::string dat = "data" + w32(uint32_t(data.size())) + data;
    std::string body = "WAVE" + (dataFirst ? dat + fmt : fmt + dat);
    return "RIFF" + w32(uint32_t(body.size())) + body;
}

TEST(WavRead, ReadsSixteenBitPcmAndRefusesTheRest) {
    // The explicit length is needed because the literal contains zero bytes. Read as little-endian
    // stereo frames it is (1, -1), (2, -32768), which covers both signs and the lowest sample
    // value.
    const std::string frames("\x01\x00\xff\xff\x02\x00\x00\x80", 8);
    // The cut file has 50 of its 52 bytes: the data chunk's body starts at 44 and claims 8 bytes,
    // but only 6 remain.
    struct Case {
        std::string file;
        const char* err; // null: read
    } cases[] = {
        {wav(1, 2, 16, frames), nullptr},
        {wav(3, 2, 16, frames), "not PCM"},
        {wav(1, 2, 8, frames), "not 16-bit PCM of 1 to 8 channels"},
        {wav(1, 2, 16, frames, true), "data before the format"},
        {"RIFX1234WAVE", "not a RIFF WAVE file"},
        {wav(1, 2, 16, frames).substr(0, 50), "chunk runs past the end of the file"},
    };
    for (const Case& c : cases) {
        WavData w;
        std::string err;
        bool ok = wavRead(c.file, w, err);
        EXPECT_EQ(ok, c.err == nullptr) << err;
        if (c.err) {
            EXPECT_EQ(err, c.err);
        } else {
            ASSERT_EQ(w.channels.size(), 2u);
            EXPECT_EQ(w.rate, 48000);
            EXPECT_EQ(w.channels[0], (std::vector<int16_t>{1, 2}));
            EXPECT_EQ(w.channels[1], (std::vector<int16_t>{-1, -32768}));
        }
    }
}

} // namespace
