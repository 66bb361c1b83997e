// Sound output: the window's FIFO policy and the --wav file, which holds exactly the driver's mix.
#include "platform/audio_out.hpp"
#include "platform/host.hpp"
#include "snd_driver_fixture.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

TEST(AudioFifo, StartsAtThreeCallsPadsUnderrunsAndDropsTheOldest) {
    struct Case {
        int pushed;       // calls of 2 frames, call k holding the value k + 1
        int pulled;       // frames pulled afterwards
        int16_t first;    // first left sample pulled
        int16_t lastLeft; // last left sample pulled
    } cases[] = {
        {2, 2, 0, 0},  // not started yet: silence
        {3, 2, 1, 1},  // started: the first call
        {3, 8, 1, 0},  // three calls, then silence pads
        {10, 4, 3, 4}, // beyond 8 queued the two oldest went
    };
    for (const Case& c : cases) {
        AudioFifo fifo;
        for (int k = 0; k < c.pushed; k++) {
            int16_t lr[4] = {int16_t(k + 1), int16_t(-k - 1), int16_t(k + 1), int16_t(-k - 1)};
            fifo.push(lr, 2);
        }
        std::vector<int16_t> out(size_t(c.pulled) * 2, 99);
        fifo.pull(out.data(), c.pulled);
        EXPECT_EQ(out[0], c.first) << c.pushed;
        EXPECT_EQ(out[out.size() - 2], c.lastLeft) << c.pushed;
        EXPECT_EQ(out[1], int16_t(-c.first)) << c.pushed;
    }
}

TEST_F(SndDriverTest, WavFileHoldsTheExactMix) {
#ifdef QR_TEST_TMP
    std::string path = std::string(QR_TEST_TMP) + "/audio_out_" + std::to_string(getpid()) + ".wav";
#else
    std::string path = ::testing::TempDir() + "/qr_audio_out.wav";
#endif
    hostOptions().headless = true;
    hostOptions().wav = path;
    audioOutStart();
    toSound(0x1000, std::string(16, '\x17')); // one block of noise flagged to loop on itself
    std::vector<int16_t> mix = tick(keyOn(2, 0x1000));
    for (int i = 0; i < 4; i++) {
        std::vector<int16_t> m = tick({});
        mix.insert(mix.end(), m.begin(), m.end());
    }
    audioOutStop();
    hostOptions().wav.clear();
    EXPECT_NE(std::count(mix.begin(), mix.end(), int16_t(0)), std::ptrdiff_t(mix.size()));
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string w = ss.str();
    ASSERT_EQ(w.size(), 44 + mix.size() * 2);
    EXPECT_EQ(std::memcmp(w.data() + 44, mix.data(), mix.size() * 2), 0);
    uint32_t data = 0;
    std::memcpy(&data, w.data() + 40, 4);
    EXPECT_EQ(data, mix.size() * 2);
}

} // namespace
