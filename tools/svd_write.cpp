#include "tools/svd_write.hpp"

namespace {

void put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string svdWrite(const SvdSet& set) {
    const uint32_t shotIx = 4; // tables start after the 16-byte aligned header
    const uint32_t waveIx = shotIx + uint32_t(set.shots.size());
    const uint32_t voiceIx = waveIx + uint32_t(set.waves.size());
    std::string out(size_t(voiceIx + set.voices.size()) * 4, '\0');
    put16(out, 0, uint32_t(set.shots.size()));
    put16(out, 2, shotIx);
    put16(out, 4, uint32_t(set.waves.size()));
    put16(out, 6, waveIx);
    put16(out, 8, uint32_t(set.voices.size()));
    put16(out, 10, voiceIx);
    for (size_t i = 0; i < set.voices.size(); i++) {
        const SvdVoice& v = set.voices[i];
        size_t at = (voiceIx + i) * 4;
        out[at] = char(v.shotNum);
        out[at + 1] = char(v.waveNum);
        out[at + 2] = char(v.volume);
        out[at + 3] = char(v.cycle);
    }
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
    for (int i = 0; i < 26; i++) s.voices.push_back(SvdVoice{uint8_t(i % 2), uint8_t(i), 255, 128});
    return s;
}
