// The closing movie headless: Select + Start ends the demonstration, the movie plays its red,
// green and blue seconds centred on black, one dumped frame per two fields, its PCM in the
// WAV; a Start after its eleventh picture aborts it. Either way the title ends the run.
#include "qr_config.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct MovieRun {
    ProgramRun run;
    std::vector<std::array<int, 3>> centre, corner; // of the movie's frames, in order
    std::string wav;
};

MovieRun playMovie(const std::string& tag, const std::string& script) {
    const std::string base = std::string(QR_TEST_TMP) + "/movie_e2e_" + tag + std::to_string(getpid());
    std::string input = base + ".txt", dir = base + "_frames", wav = base + ".wav";
    fs::create_directories(QR_TEST_TMP);
    {
        std::ofstream f(input);
        f << script;
    }
    MovieRun m;
    m.run = runProgram(
        QR_EXE, {"--headless", "--frames", "1200", "--input", input, "--dump-frames", dir, "--wav", wav},
        true);
    for (int n = 0;; n++) {
        Picture p;
        if (!readPng(frameName(dir, n), p)) break;
        if (p.w != 720) continue; // the game's own frames
        m.centre.push_back(p.at(360, p.h / 2));
        m.corner.push_back(p.at(8, 8));
    }
    std::ifstream w(wav, std::ios::binary);
    std::stringstream ss;
    ss << w.rdbuf();
    m.wav = ss.str();
    fs::remove_all(dir);
    fs::remove(input);
    fs::remove(wav);
    return m;
}

int colourOf(const std::array<int, 3>& c) {
    for (int k = 0; k < 3; k++) {
        bool ok = std::abs(c[k] - 255) <= 12;
        for (int j = 0; j < 3; j++)
            if (j != k && c[j] > 12) ok = false;
        if (ok) return k;
    }
    return -1;
}

const char* kSelectStart = "0 128 128 128 128 100\n0x0900 128 128 128 128\n";

TEST(Movie, TheClosingMoviePlaysItsColoursAndSoundThenTheTitleEndsTheRun) {
    MovieRun m = playMovie("play", kSelectStart);
    ASSERT_EQ(m.run.status, 0) << m.run.out;
    const std::string& out = m.run.out;
    size_t at = out.find("movie 320 x 240\n");
    ASSERT_NE(at, std::string::npos) << out;
    size_t end = out.find("movie end\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(out.find("demo end !!!!!!!!!!!!!!!!!!\n", end), std::string::npos);
    EXPECT_EQ(out.find("decode thread: aborted"), std::string::npos);
    // One frame per picture (two fields each), red, then green, then blue, black around.
    int pictures = kLater ? 75 : 90;
    EXPECT_GE(int(m.centre.size()), pictures - 2);
    EXPECT_LE(int(m.centre.size()), pictures + 12);
    int last = -1;
    std::vector<int> seen;
    for (size_t i = 0; i < m.centre.size(); i++) {
        int c = colourOf(m.centre[i]);
        EXPECT_EQ(m.corner[i], (std::array<int, 3>{0, 0, 0})) << i;
        if (c < 0) continue; // the cleared frame at the end
        if (c != last) seen.push_back(c);
        last = c;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // The PCM comes out at 0x3FFF/32768, left 660 Hz, right 990 Hz.
    size_t data = m.wav.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<int16_t> s((m.wav.size() - data - 8) / 2);
    std::memcpy(s.data(), m.wav.data() + data + 8, s.size() * 2);
    // In mono (the later edition's sample disc) both channels play at half volume on both sides.
    bool mono = true;
    for (size_t i = 0; i + 1 < s.size() && i < 2000000; i += 2) mono = mono && s[i] == s[i + 1];
    auto sine = [](double f, int k) {
        return double(std::lround(12000 * std::sin(2 * 3.14159265358979323846 * f * k / 48000)));
    };
    auto expect = [&](int side, int k) {
        if (mono) return int(std::floor((sine(660, k) + sine(990, k)) * (0x3FFF / 2) / 32768));
        return int(std::floor(sine(side ? 990 : 660, k) * 0x3FFF / 32768));
    };
    // Align on the left channel's first seconds.
    size_t frames = s.size() / 2, start = frames;
    for (size_t f = 0; f + 2000 < frames && start == frames; f++) {
        bool ok = true;
        for (int k = 1; k < 40 && ok; k++) ok = s[2 * (f + size_t(k))] == expect(0, k);
        if (ok) start = f;
    }
    ASSERT_LT(start, frames) << "the movie's sound is not in the WAV";
    // The whole 3 s: a piece lost anywhere (a ring overwritten before it was played) leaves
    // the end short.
    int bad = 0;
    const int checked = 48000 * 3 - 256;
    ASSERT_LE(start + size_t(checked), frames);
    for (int k = 0; k < checked; k++)
        for (int side = 0; side < 2; side++)
            if (s[2 * (start + size_t(k)) + size_t(side)] != expect(side, k)) bad++;
    EXPECT_EQ(bad, 0);
}

TEST(Movie, StartAfterTheEleventhPictureAbortsTheMovie) {
    // The movie asks the controller once a field from its eleventh picture on.
    std::string script = std::string(kSelectStart) + "0 128 128 128 128 90\n0x0800 128 128 128 128 2\n";
    MovieRun m = playMovie("abort", script);
    ASSERT_EQ(m.run.status, 0) << m.run.out;
    EXPECT_NE(m.run.out.find("movie 320 x 240\n"), std::string::npos);
    EXPECT_NE(m.run.out.find("decode thread: aborted\n"), std::string::npos) << m.run.out;
    EXPECT_NE(m.run.out.find("movie end\n"), std::string::npos);
    EXPECT_LT(int(m.centre.size()), kLater ? 70 : 85);
    EXPECT_GE(int(m.centre.size()), 5);
}

} // namespace
