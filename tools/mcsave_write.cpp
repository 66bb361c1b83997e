/*
 * Builds save files in memory: mcsaveProductFile fills a settings layout from a seed, and
 * mcsaveWithSum appends the byte sum, with put32 storing each word low byte first.
 */
#include "tools/mcsave_write.hpp"

#include "formats/mcsave.hpp"

namespace {

void put32(std::string& s, int at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[size_t(at + i)] = char(v >> (8 * i));
}

} // namespace

std::string mcsaveWithSum(const std::string& data) {
    uint32_t sum = 0;
    // The cast makes byte 0xff add 255 even where char is signed.
    for (char c : data) sum += uint8_t(c);
    std::string s = data + std::string(mcsave_fmt::kSumBytes, '\0');
    put32(s, int(data.size()), sum);
    return s;
}

std::string mcsaveProductFile(bool later, uint32_t seed) {
    const mcsave_fmt::ProductLayout& L = later ? mcsave_fmt::kProductLater : mcsave_fmt::kProductFirst;
    std::string d(size_t(L.bytes), '\0');
    // Slot 2's word 3 holds seed + 17.
    for (int i = 0; i < mcsave_fmt::kSlots; i++)
        for (int w = 0; w < L.previewBytes / 4; w++)
            put32(d, i * L.previewBytes + 4 * w, seed + uint32_t(i * 7 + w));
    put32(d, L.brightnessAt, seed & 0xff);
    put32(d, L.soundModeAt, seed & 1);
    put32(d, L.vibeAt, (seed >> 1) & 1);
    for (int i = 0; i < mcsave_fmt::kKeyConfigWords; i++) put32(d, L.keyConfigAt + 4 * i, 1u << i);
    return mcsaveWithSum(d);
}
