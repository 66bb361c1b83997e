// End to end in one process: the writers' bank and a two-note sequence, opened and played
// through the sequencer, ticked by the sound manager's wake-up body, mixed by the real driver
// and recorded by the --wav output.
#include "src/sound/sg.hpp"
#include "src/sound/sound.hpp"
#include "tools/adpcm_write.hpp"
#include "tools/snd_write.hpp"

#include "platform/audio_out.hpp"
#include "platform/host.hpp"
#include "platform/iop.hpp"
#include "platform/snd_driver.hpp"

#include "support/wav_measure.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(SgEndToEnd, TwoNotesThenSilenceAfterStop) {
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string wav = std::string(QR_TEST_TMP) + "/sg_e2e_" + std::to_string(getpid()) + ".wav";
    hostOptions().headless = true;
    hostOptions().wav = wav;
    sndDriverStart();
    audioOutStart();
    ASSERT_EQ(SgPelm2RemoteInit(), 0);
    ASSERT_EQ(SgInit(), 1);
    SgSetMasterVol(0, 16383, 16383);
    SgSetMasterVol(1, 16383, 16383);

    // A looped sine of 96 samples a period (500 Hz at the root's 48 kHz): root 71, fine -3/16
    // makes note 69 440.6 Hz and note 76 660.3 Hz.
    std::vector<int16_t> pcm(1344);
    for (size_t i = 0; i < pcm.size(); i++)
        pcm[i] = int16_t(std::lround(8000 * std::sin(2 * M_PI * double(i) / 96)));
    std::vector<uint16_t> units;
    std::string bd = bdWrite({adpcmEncode(pcm, 672, 1344)}, units);
    SndBankDef bank;
    bank.bodySize = uint32_t(bd.size());
    SndProgramDef p;
    SndToneDef t;
    t.root = 71;
    t.fine = -3;
    t.wave = units[0];
    p.tones = {t};
    bank.programs = {p};
    std::string hd = hdWrite(bank);
    SndSequenceDef q; // 480 a beat at 120 a minute: 16 units a tick, 960 a second
    q.events =
        SndEvents().noteOn(0, 69, 127).wait(960).noteOff(0, 69).noteOn(0, 76, 127).wait(960).end().bytes();
    std::string sq = sqWrite(q);

    const uint32_t iopAddr = 0x100000;
    std::memcpy(iopMemPtr(iopAddr, uint32_t(bd.size())), bd.data(), bd.size());
    int b = SgTymOpen(iopAddr, reinterpret_cast<uint8_t*>(hd.data()), uint32_t(hd.size()), 0x10000);
    ASSERT_EQ(b, 1);
    int s = SgBgmOpen(b, reinterpret_cast<uint8_t*>(sq.data()), uint32_t(sq.size()));
    ASSERT_EQ(s, 0);
    SgBgmPlay(s);

    std::vector<uint64_t> at; // frames before each tick call
    for (int i = 0; i < 90; i++) {
        at.push_back(sndDriverFrames());
        sndManagerTick();
    }
    SgBgmStop(s, 1);
    at.push_back(sndDriverFrames());
    sndManagerTick();
    at.push_back(sndDriverFrames());
    audioOutStop();

    std::ifstream f(wav, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string bytes = ss.str();
    std::remove(wav.c_str());
    ASSERT_EQ(bytes.size(), 44 + at.back() * 4);
    std::vector<int16_t> lr = wavSamples(bytes);

    // Note 69 from the first tick, note 76 from tick 61 (960 units later).
    EXPECT_NEAR(wavFrequency(lr, at[5], at[58]), 440.0, 440.0 * 0.005);
    EXPECT_NEAR(wavFrequency(lr, at[64], at[89]), 660.0, 660.0 * 0.005);
    int peak = 0;
    for (size_t i = at[64]; i < at[89]; i++) peak = std::max(peak, std::abs(int(lr[2 * i])));
    EXPECT_GT(peak, 2000);
    // The tick after the stop is silent.
    for (size_t i = at[90]; i < at[91]; i++) ASSERT_EQ(lr[2 * i] | lr[2 * i + 1], 0) << i - at[90];
}

} // namespace
