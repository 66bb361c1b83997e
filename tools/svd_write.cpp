#include "tools/svd_write.hpp"

#include <cstring>

namespace {

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string svdWrite(const SvdSet& set) {
    const uint32_t shotIx = 4; // tables start after the 16-byte aligned header
    const uint32_t waveIx = shotIx + uint32_t(set.shots.size());
    const uint32_t voiceIx = waveIx + uint32_t(set.waves.size());
    std::string out(size_t(voiceIx + set.voices.size()) * 4, '\0');
    const SvdFileHeader h = {uint16_t(set.shots.size()),  uint16_t(shotIx),
                             uint16_t(set.waves.size()),  uint16_t(waveIx),
                             uint16_t(set.voices.size()), uint16_t(voiceIx)};
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + voiceIx * 4, set.voices.data(), set.voices.size() * sizeof(SHOCK_VOICE));
    auto data = [&out](const std::vector<std::string>& pats, uint32_t table) {
        for (size_t i = 0; i < pats.size(); i++) {
            put32(out, table * 4 + i * 4, uint32_t(out.size() - table * 4));
            out += pats[i];
        }
    };
    data(set.shots, shotIx);
    data(set.waves, waveIx);
    return out;
}

SvdSet svdSampleCommon() {
    SvdSet s;
    // Shots: a short knock, a long buzz.
    s.shots.push_back(std::string("\x48\x80", 2));
    s.shots.push_back(std::string("\x60\x80", 2));
    // Waves: a rise and fall whose peak differs per voice.
    for (int i = 0; i < 26; i++) {
        std::string w;
        w += char(8);
        w += char(80 + 6 * i);
        w += char(16);
        w += char(0);
        w += char(0x80);
        w += char(0);
        s.waves.push_back(w);
    }
    // Durations are authored at 60 frames a second: cycle 128 with the requests' cycle 32.
    for (int i = 0; i < 26; i++) s.voices.push_back(SHOCK_VOICE{uint8_t(i % 2), uint8_t(i), 255, 128});
    return s;
}
