// The title's music in the --wav output: its three notes at their pitches once the title is up,
// the same file on every run; with Select + Start it stops for the movie and its body is
// loaded again on the return to the title.
#include "qr_config.hpp"
#include "support/run_program.hpp"
#include "support/wav_measure.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// The first frame of the music: the first sample above the noise floor.
size_t titleMusicOnset(const std::vector<int16_t>& lr) {
    for (size_t i = 0; 2 * i < lr.size(); i++)
        if (std::abs(lr[2 * i]) > 200) return i;
    return lr.size() / 2;
}

TEST(TitleMusic, ThreeNotesAtTheirPitchesAndTheSameFileEveryRun) {
    const std::string base = std::string(QR_TEST_TMP) + "/title_music_" + std::to_string(getpid());
    std::string wav[2];
    for (int run = 0; run < 2; run++) {
        std::string path = base + "_" + std::to_string(run) + ".wav";
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "420", "--wav", path});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("ReadSoundBdFile:loaded::[1]sound/BGM/bgm001.bd  (size:"), std::string::npos);
        wav[run] = fileBytes(path);
        std::remove(path.c_str());
    }
    EXPECT_EQ(wav[0], wav[1]);
    const std::vector<int16_t> lr = wavSamples(wav[0]);
    // A note a second at 30 frames a second; the sequence counts frames, so at 25 each lasts 1.2.
    const size_t t0 = titleMusicOnset(lr), s = kLater ? 57600 : 48000;
    ASSERT_GE(lr.size() / 2, t0 + 3 * s) << "music starts at frame " << t0;
    EXPECT_GT(wavLevelDb(lr, t0, t0 + 3 * s), -30.0);
    const double want[] = {440.0, 659.26, 880.0};
    for (int n = 0; n < 3; n++) {
        size_t from = t0 + size_t(n) * s + s / 10, to = t0 + size_t(n + 1) * s - s / 10;
        EXPECT_NEAR(wavFrequency(lr, from, to), want[n], want[n] * 0.005) << "note " << n;
    }
}

TEST(TitleMusic, StopsForTheMovieAndIsLoadedAgainOnTheReturn) {
    const std::string input =
        std::string(QR_TEST_TMP) + "/title_music_in_" + std::to_string(getpid()) + ".txt";
    const std::string path =
        std::string(QR_TEST_TMP) + "/title_music_movie_" + std::to_string(getpid()) + ".wav";
    {
        std::ofstream f(input);
        f << "# rest until the title is up, then Select + Start\n0 128 128 128 128 100\n0x0900 128 128 128 "
             "128\n";
    }
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "2000", "--input", input, "--wav", path});
    std::remove(input.c_str());
    const std::vector<int16_t> lr = wavSamples(fileBytes(path));
    std::remove(path.c_str());
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t movie = r.out.find("= 0 =\n");
    ASSERT_NE(movie, std::string::npos);
    const std::string body = "ReadSoundBdFile:loaded::[1]sound/BGM/bgm001.bd";
    const size_t first = r.out.find(body);
    ASSERT_LT(first, movie) << r.out.substr(movie - 300, 600);
    EXPECT_NE(r.out.find(body, movie), std::string::npos) << "not loaded again after the movie";
    // Music while the title runs, silence from the movie on.
    const size_t frames = lr.size() / 2, t0 = titleMusicOnset(lr);
    ASSERT_GT(frames, t0 + 48000);
    EXPECT_GT(wavLevelDb(lr, t0, t0 + 48000), -30.0);
    size_t silentFrom = frames;
    while (silentFrom > 0 && lr[2 * (silentFrom - 1)] == 0 && lr[2 * (silentFrom - 1) + 1] == 0) silentFrom--;
    EXPECT_GT(silentFrom, t0 + 48000);
    EXPECT_GE(frames - silentFrom, 2400u) << "no silence at the movie";
}

} // namespace
