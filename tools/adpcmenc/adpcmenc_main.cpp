// qr_adpcmenc [--loop START END] [--stream] IN OUT
// IN is a 16-bit PCM WAV file (".wav") or raw 16-bit little-endian mono samples. Without
// --stream OUT is a waveform for sound memory (channels mixed down; loop points in samples);
// with it a ".int" stream of the file's 1, 2 or 4 channels.
#include "tools/adpcm_write.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Returns 2 for a bad command line; failures on files return 1 from main.
int usage() {
    std::fprintf(stderr, "usage: qr_adpcmenc [--loop START END] [--stream] IN OUT\n");
    return 2;
}

// Only `s` is lowered, so `tail` must be given in lower case; "A.WAV" then matches ".wav".
bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

// Accepts a whole string of decimal digits or nothing: empty text, trailing characters and
// negative values are refused and leave v alone. Negatives must be kept out because -1 stands for
// "no loop".
bool number(const char* s, int64_t& v) {
    char* end = nullptr;
    long long n = std::strtoll(s, &end, 10);
    if (!*s || *end || n < 0) return false;
    v = n;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int64_t loopStart = -1, loopEnd = -1;
    bool stream = false;
    std::string in, out;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--loop") && i + 2 < argc) {
            if (!number(argv[i + 1], loopStart) || !number(argv[i + 2], loopEnd) || loopEnd <= loopStart)
                return usage();
            i += 2;
        } else if (!std::strcmp(argv[i], "--stream"))
            stream = true;
        else if (in.empty())
            in = argv[i];
        else if (out.empty())
            out = argv[i];
        else
            return usage();
    }
    // A loop start of 0 or more shows that --loop was given; it cannot go with --stream, whose
    // blocks carry no flags.
    if (in.empty() || out.empty() || (stream && loopStart >= 0)) return usage();
    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "qr_adpcmenc: cannot read %s\n", in.c_str());
        return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string bytes = ss.str();
    WavData wav;
    if (endsWith(in, ".wav")) {
        std::string err;
        if (!wavRead(bytes, wav, err)) {
            std::fprintf(stderr, "qr_adpcmenc: %s: %s\n", in.c_str(), err.c_str());
            return 1;
        }
    } else {
        // Raw input becomes a single channel, and an odd last byte is ignored.
        wav.channels.assign(1, std::vector<int16_t>(bytes.size() / 2));
        for (size_t i = 0; i < wav.channels[0].size(); i++)
            wav.channels[0][i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    }
    std::string data;
    if (stream) {
        data = adpcmEncodeStream(wav.channels);
        // Channels from either reader are equally long, so an empty result can only come from
        // their number.
        if (data.empty()) {
            std::fprintf(stderr, "qr_adpcmenc: a stream takes 1, 2 or 4 channels\n");
            return 1;
        }
    } else {
        // Mixing averages the channels in int, so the sum cannot overflow and the result fits 16
        // bits again. Division truncates towards zero: 3 and -4 give 0.
        std::vector<int16_t> mono(wav.channels.empty() ? 0 : wav.channels[0].size());
        for (size_t i = 0; i < mono.size(); i++) {
            int sum = 0;
            for (auto& c : wav.channels) sum += c[i];
            mono[i] = int16_t(sum / int(wav.channels.size()));
        }
        // Without --loop both points are still -1, which selects a one-shot waveform.
        data = adpcmEncode(mono, loopStart, loopEnd);
    }
    std::ofstream o(out, std::ios::binary);
    if (!o.write(data.data(), std::streamsize(data.size()))) {
        std::fprintf(stderr, "qr_adpcmenc: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
