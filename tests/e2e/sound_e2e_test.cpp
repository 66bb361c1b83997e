// The sound driver's output headless: --wav gives the same file on every run, one tick call a
// field, each call's frames at the field rate.
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

uint32_t soundLe32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

TEST(Sound, WavIsReproducibleAndHoldsEveryCall) {
    const std::string base = std::string(QR_TEST_TMP) + "/sound_e2e_" + std::to_string(getpid());
    std::string wav[2];
    unsigned long long calls = 0, frames = 0;
    int global = 0, blanks = 0;
    bool pal = false;
    for (int run = 0; run < 2; run++) {
        std::string path = base + "_" + std::to_string(run) + ".wav";
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "300", "--wav", path, "--stats"});
        ASSERT_EQ(r.status, 0) << r.out;
        size_t at = r.out.find("stats: sound calls ");
        ASSERT_NE(at, std::string::npos) << r.out;
        ASSERT_EQ(std::sscanf(r.out.c_str() + at, "stats: sound calls %llu, sample frames %llu at 48000 Hz",
                              &calls, &frames),
                  2);
        at = r.out.find("frames: GlobalTimer ");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(r.out.c_str() + at, "frames: GlobalTimer %d vBlankCount %d", &global, &blanks),
                  2);
        at = r.out.find("VSYNC_TIMING    : ");
        ASSERT_NE(at, std::string::npos);
        pal = r.out.compare(at + 23, 3, "PAL") == 0;
        wav[run] = fileBytes(path);
        std::remove(path.c_str());
    }
    EXPECT_EQ(wav[0], wav[1]);
    // One call every field (the last field ends the run before the sound manager wakes).
    EXPECT_LE(calls, (unsigned long long)blanks);
    EXPECT_GE(calls + 2, (unsigned long long)blanks);
    EXPECT_EQ(frames, pal ? calls * 960 : calls * 4004 / 5); // 960 a field at 50 Hz, 800.8 at 59.94 Hz
    const std::string& w = wav[0];
    ASSERT_EQ(w.size(), 44 + frames * 4);
    EXPECT_EQ(w.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(soundLe32(w, 4), w.size() - 8);
    EXPECT_EQ(w.compare(8, 8, "WAVEfmt "), 0);
    EXPECT_EQ(soundLe32(w, 20), 0x00020001u); // PCM, stereo
    EXPECT_EQ(soundLe32(w, 24), 48000u);
    EXPECT_EQ(soundLe32(w, 32), 0x00100004u); // 4 bytes a frame, 16 bits
    EXPECT_EQ(w.compare(36, 4, "data"), 0);
    EXPECT_EQ(soundLe32(w, 40), frames * 4);
}

} // namespace
