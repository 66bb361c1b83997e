// The executable on its sample disc, started on the first play stage: its pack's stream plays
// through ring wraps and its loop point, the left a 440 Hz tone, the right stepping from 600 Hz
// by 50 Hz a second of the stream; leaving the stage (Select with Start) ends it.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"
#include "support/wav_measure.hpp"
#include "tools/snd_disc.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

TEST(AdpcmE2E, StreamPlaysAcrossRingWrapsAndTheLoopAndEndsWithTheStage) {
    const int fps = kLater ? 25 : 30;
    const int leaveFrame = 32 * fps; // past 30 s of the stream
    const std::string base = std::string(QR_TEST_TMP) + "/adpcm_e2e_" + std::to_string(getpid());
    const std::string input = base + ".txt", wav = base + ".wav";
    {
        std::ofstream f(input);
        f << "0 128 128 128 128 " << leaveFrame << "\n0x0900 128 128 128 128 2\n";
    }
    ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--start-stage", std::to_string(STAGE_E3_ST13B), "--frames",
                            std::to_string(leaveFrame + 8 * fps), "--input", input, "--wav", wav});
    const std::vector<int16_t> lr = wavSamples(fileBytes(wav));
    std::remove(input.c_str());
    std::remove(wav.c_str());
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("ReadAdpcmFile:loaded::[5]sound/YEB_ADPCM/e3/e3_1.int  (size:"), std::string::npos)
        << r.out;
    const size_t frames = lr.size() / 2;
    size_t start = 0;
    while (start < frames && std::abs(int(lr[2 * start])) < 500) start++;
    ASSERT_LT(start, size_t(48000 * 5)) << "the stream did not start";

    // The file is whole sectors of 1,792 samples a channel: its loop lasts that many samples at
    // the stream's rate, each stream second 48,000 frames of output.
    const int64_t samples = int64_t(kSndDiscStreamRate) * kSndDiscStreamSeconds;
    const int64_t loopSamples = (samples + 1791) / 1792 * 1792;
    const double loopFrames = double(loopSamples) * 48000.0 / kSndDiscStreamRate;
    int windows = 0;
    for (int pass = 0; pass < 3; pass++) {
        for (int s = 0; s < kSndDiscStreamSeconds; s++) {
            const double at = double(pass) * loopFrames + double(s) * 48000;
            if (at + 48000 > 30 * 48000.0) break;
            const size_t from = start + size_t(at) + 4800, to = start + size_t(at) + 43200;
            ASSERT_LE(to, frames);
            const double right = kSndDiscStreamRightHz + kSndDiscStreamStepHz * s;
            SCOPED_TRACE("pass " + std::to_string(pass) + " second " + std::to_string(s));
            // The stage's ambient sound plays beside the stream: the tones are measured in
            // their own bands.
            const double left = kSndDiscStreamLeftHz;
            EXPECT_NEAR(wavPeakHz(lr, from, to, left * 0.9, left * 1.1, 0), left, left * 0.005);
            EXPECT_NEAR(wavPeakHz(lr, from, to, right - 25, right + 25, 1), right, right * 0.005);
            EXPECT_GT(wavLevelDb(lr, from, to, 0), -30.0);
            EXPECT_GT(wavLevelDb(lr, from, to, 1), -30.0);
            EXPECT_LE(wavToneDb(lr, from, to, right, 0),
                      wavToneDb(lr, from, to, kSndDiscStreamLeftHz, 0) - 40);
            windows++;
        }
    }
    EXPECT_GE(windows, 28);

    // Three seconds after leaving (the closing movie plays its own tones, 660 and 990 Hz),
    // nothing of the stream is heard.
    const size_t gone = start + size_t((double(leaveFrame) / fps + 3.0) * 48000);
    ASSERT_LT(gone + 48000, frames);
    EXPECT_LT(wavToneDb(lr, gone, gone + 48000, kSndDiscStreamLeftHz, 0), -80.0);
    for (int s = 0; s < kSndDiscStreamSeconds; s++)
        EXPECT_LT(wavToneDb(lr, gone, gone + 48000, kSndDiscStreamRightHz + kSndDiscStreamStepHz * s, 1),
                  -80.0);
}

} // namespace
