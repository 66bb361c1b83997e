// Sound driver: pitch, envelope, one-shots, transfers, stream channels, PCM channels, frames a
// call, the remote-call binding and hostile packet lists.
#include "support/stdout_capture.hpp"
#include "platform/cdvd.hpp"
#include "platform/kernel.hpp"
#include "snd_driver_fixture.hpp"
#include "tools/adpcm_write.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Drives the sound driver one call at a time and checks the samples it mixes and the status block
// it writes back. The fixture starts the driver and raises both masters before each of its tests.
// A test then puts encoded ADPCM or raw PCM into sound or I/O-processor memory, sends packets
// through tick(), and measures the returned stereo mix or reads envelope levels and ring offsets
// from st. Expected values rest on the 48,000 Hz rate and about 800 frames a call. The binding
// test runs without the fixture, because there the module load has to start the server.
constexpr double kPi = 3.14159265358979323846;

std::vector<int16_t> sine(double hz, size_t n, double amp = 12000) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = int16_t(std::lround(amp * std::sin(2 * kPi * hz * double(i) / kSndRate)));
    return v;
}

// 77 periods of 440 Hz are exactly 8,400 samples, 300 blocks: a seamless loop.
std::string loop440() {
    // The loop bounds are sample positions and fall on block edges, 28 samples to a block, so the
    // encoded wave repeats without a click or a shift in pitch.
    return adpcmEncode(sine(440, 8400), 0, 8400);
}

// Frequency of the left channel from its rising zero crossings (interpolated).
double frequency(const std::vector<int16_t>& lr) {
    // A negative first means that no crossing has been found yet.
    double first = -1, last = -1;
    int count = 0;
    for (size_t f = 1; f < lr.size() / 2; f++) {
        double a = lr[(f - 1) * 2], b = lr[f * 2];
        if (a < 0 && b >= 0) {
            // Places the crossing between the two samples by linear interpolation: a = -300 and b
            // = 100 give 0.75 of a sample after the earlier one.
            double t = double(f - 1) + a / (a - b);
            if (first < 0) first = t;
            last = t;
            count++;
        }
    }
    // n crossings enclose n - 1 periods. Fewer than two give 0, so a silent mix fails a frequency
    // check instead of dividing by zero.
    return count > 1 ? (count - 1) * kSndRate / (last - first) : 0;
}

TEST_F(SndDriverTest, PitchOfALooped440HzWaveform) {
    toSound(0x1000, loop440());
    // In the second word, byte 2 is the note, byte 1 a signed fine tune in sixteenths of a
    // semitone (0xF0 is -16, one semitone down) and the low byte the bend, centred on 64. The
    // third word has the bend range in its top byte and a multiplier where 4096 is unity. Bend 127
    // with range 2 is 2 * 63/64 = 1.97 semitones, about 493 Hz.
    struct Case {
        const char* what;
        uint32_t b, c;
        double hz;
    } cases[] = {
        {"root", 60u << 24 | 60u << 16 | 64, 4096, 440},
        {"octave up", 60u << 24 | 72u << 16 | 64, 4096, 880},
        {"fine 8", 60u << 24 | 60u << 16 | 8u << 8 | 64, 4096, 440 * std::exp2(0.5 / 12)},
        {"fine -16", 60u << 24 | 60u << 16 | 0xF0u << 8 | 64, 4096, 440 * std::exp2(-1.0 / 12)},
        {"bend 127 range 2", 60u << 24 | 60u << 16 | 127, 2u << 24 | 4096,
         440 * std::exp2(2 * 63.0 / 64 / 12)},
        {"multiplier 8192", 60u << 24 | 60u << 16 | 64, 8192, 880},
    };
    for (const Case& c : cases) {
        std::vector<SndPacket> on = keyOn(5, 0x1000);
        // Replaces the pitch packet, which keyOn() puts first in its list; reordering that list
        // would break this.
        on[0] = {SND_PITCH, 5, c.b, c.c};
        tick(on);
        // The key-on call is left out of the measurement. Sixty calls are about one second, so the
        // 0.2% tolerance is measured over hundreds of periods.
        double hz = frequency(ticks(60));
        EXPECT_NEAR(hz, c.hz, c.hz * 0.002) << c.what;
    }
}

TEST_F(SndDriverTest, ImmediateStopSilencesWithinTheCall) {
    toSound(0x1000, loop440());
    tick(keyOn(30, 0x1000, 60u << 8 | 15, 127u << 6 | 10)); // slow linear attack, sustain held
    ticks(3);
    EXPECT_GT(st.word[30], 2u);
    // Voice 30 is bit 30 - 24 = 6 of the second mask word. The envelope packet comes before the
    // key-off so that the release already runs at the new rate of 0.
    std::vector<int16_t> m = tick({{SND_ENVELOPE, 30, 0, 0}, {SND_KEY_OFF, 0, 0, 1u << 6}});
    EXPECT_LT(st.word[30], 2u);
    for (int16_t s : m) ASSERT_EQ(s, 0);
}

TEST_F(SndDriverTest, EnvelopeMovesAtItsRates) {
    toSound(0x1000, loop440());
    // Linear attack at rate 64: full scale in 2^8 ms = 12,288 samples.
    uint64_t frames = tick(keyOn(0, 0x1000, 64u << 8 | 15, 127u << 6)).size() / 2;
    // Frames are summed from the mixes because a call gives 800 or 801. Ten calls make about 8,008
    // frames, so the level should be near 32767 * 8008 / 12288 = 21,354.
    for (int i = 0; i < 9; i++) frames += uint64_t(tick({}).size() / 2);
    EXPECT_NEAR(double(st.word[0]), 32767.0 * double(frames) / 12288, 40);
    ticks(8);
    EXPECT_EQ(st.word[0], 32767u); // sustain level 15, rate 127: held
    // Linear release at rate 16 (x 4 = 64): back to 0 in the same time, then the voice ends.
    frames = tick({{SND_ENVELOPE, 0, 0, 16}, {SND_KEY_OFF, 0, 1, 0}}).size() / 2;
    EXPECT_NEAR(double(st.word[0]), 32767.0 * (1 - double(frames) / 12288), 40);
    // With the key-off call this makes 17 calls, over 13,600 frames, which is past the 12,288 that
    // the release needs.
    ticks(16);
    EXPECT_EQ(st.word[0], 0u);
}

TEST_F(SndDriverTest, OneShotEndsByItself) {
    toSound(0x2000, adpcmEncode(sine(1000, 2000)));
    tick(keyOn(3, 0x2000));
    EXPECT_GT(st.word[3], 2u);
    // At root pitch a voice uses one sample a frame. Three calls are about 2,400 frames, more than
    // the 2,000 samples encoded, so the voice must have ended without a key-off.
    ticks(2);
    EXPECT_EQ(st.word[3], 0u);
    for (int16_t s : tick({})) ASSERT_EQ(s, 0);
}

TEST_F(SndDriverTest, LoopEndGoesBackToTheLastLoopStart) {
    // 10 blocks of silence, then a looped 440 Hz section: the intro plays once.
    std::vector<int16_t> pcm(280, 0);
    std::vector<int16_t> tone = sine(440, 8400);
    pcm.insert(pcm.end(), tone.begin(), tone.end());
    toSound(0x1000, adpcmEncode(pcm, 280, 280 + 8400));
    std::vector<int16_t> m = tick(keyOn(7, 0x1000));
    for (size_t f = 0; f < 280; f++) ASSERT_EQ(m[f * 2], 0) << f;
    ticks(12); // past the first loop end at 8,680 samples
    EXPECT_EQ(st.word[7], 32767u);
    // Thirty calls are about 24,000 frames and the loop is 8,400 samples long, so this stretch
    // passes several loop ends.
    std::vector<int16_t> later = ticks(30);
    EXPECT_NEAR(frequency(later), 440, 440 * 0.002);
    EXPECT_GT(*std::max_element(later.begin(), later.end()), 10000);
    size_t run = 0, longest = 0; // back to the start would replay the silent intro
    for (size_t f = 0; f < later.size() / 2; f++)
        longest = std::max(longest, run = later[f * 2] ? 0 : run + 1);
    // A sine gives only short runs of zeros at its crossings, while a replayed intro would give
    // 280 in a row.
    EXPECT_LT(longest, 10u);
}

TEST_F(SndDriverTest, TransferThenKeyOnPlaysTheNewData) {
    std::string wave = adpcmEncode(sine(700, 5000));
    toSound(0x8000, wave);
    std::vector<int16_t> direct = tick(keyOn(1, 0x8000));
    // The restart and the single volume call repeat what SetUp did before the reference was taken,
    // so both compared calls are the second after a start and have the same frame count. Voice 1
    // needs core 0 only.
    sndDriverStart();
    tick({{SND_MASTER_VOLUME, 0, 16383, 16383}});
    toIop(0x100000, wave);
    // Both addresses are split across the packet's words: here they become 0x710 (serial 7, then
    // the high part of 0x100000), 0x80 (0x8000 >> 8) and the plain size, as the low byte of the
    // sound address is 0.
    const uint32_t iop = 0x100000, snd = 0x8000, size = uint32_t(wave.size()), serial = 7;
    std::vector<SndPacket> list = {
        {SND_DMA_WRITE, serial << 8 | iop >> 16, (iop & 0xFFFF) << 16 | snd >> 8, (snd & 0xFF) << 24 | size}};
    // The key-on follows the transfer in the same list, so the mixes match only if the data has
    // arrived before the voice reads it.
    for (const SndPacket& p : keyOn(1, 0x8000)) list.push_back(p);
    EXPECT_EQ(tick(list), direct);
    EXPECT_EQ(st.word[SND_STATUS_SERIAL], serial);
}

TEST_F(SndDriverTest, BadPacketsAreDroppedOrClampedWithALine) {
    // The destination leaves 32 bytes before the end of sound memory, so the 1,000-byte transfer
    // has to be cut to 32.
    const uint32_t snd = kSndMemSize - 32, iop = 0x100000;
    toIop(iop, std::string(64, '\x5a'));
    struct Case {
        SndPacket p;
        const char* line;
    } cases[] = {
        {{SND_DMA_WRITE, 9u << 8 | iop >> 16, (iop & 0xFFFF) << 16 | snd >> 8, (snd & 0xFF) << 24 | 1000},
         "snd: transfer of 1000 bytes clamped to 32\n"},
        {{SND_DMA_WRITE, 10u << 8 | 0x30, 0, 16},
         "snd: transfer of 16 bytes dropped: address 0x300000 / 0x0 beyond memory\n"},
        {{99, 0, 0, 0}, "snd: command 99 dropped: unknown command\n"},
        {{SND_PITCH, 48, 0, 0}, "snd: command 4 dropped: voice above 47\n"},
        {{SND_WAVE_ADDR, 2, kSndMemSize, 0}, "snd: command 3 dropped: address beyond sound memory\n"},
        {{SND_PCM_SEEK, 16, 0, 0}, "snd: command 77 dropped: channel above 15\n"},
        {{SND_PCM_OPEN, 16u << 24, 0, 1024}, "snd: command 72 dropped: channel above 15\n"},
        {{SND_PCM_OPEN, 0, kIopMemSize - 256, 1024},
         "snd: command 72 dropped: ring beyond I/O-processor memory\n"},
        {adpcmOpen(48, 0x20000, 0x80000, 0x5C000), "snd: command 62 dropped: channel above 47\n"},
        {adpcmOpen(0, 0x30000, 0x80000, 0x5C000), "snd: command 62 dropped: channel count not 1, 2 or 4\n"},
        {adpcmOpen(0, 0x20000, 0x1F0000, 0x5C000),
         "snd: command 62 dropped: ring beyond I/O-processor memory\n"},
        {{SND_MASTER_VOLUME, 2, 0, 0}, "snd: command 40 dropped: no such core\n"},
        {{SND_KEY_ON, 0, 0x1000000, 0}, "snd: command 10: mask bits beyond 24 ignored\n"},
    };
    // One packet a call ties each message to its cause, and the exact comparison also fails on a
    // missing or an extra line.
    for (const Case& c : cases) {
        stdoutCaptureBegin();
        tick({c.p});
        EXPECT_EQ(stdoutCaptureEnd(), c.line);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sndDriverMem(snd, 32)), 32), std::string(32, '\x5a'));
    EXPECT_EQ(st.word[SND_STATUS_SERIAL], 10u); // reported even when refused, so that no loader hangs
}

// A stereo ".int" ring of 4 sectors at 0x80000; channel c on voice c.
struct Ring {
    static constexpr uint32_t kAddr = 0x80000, kSize = 4 * 2048;
    // The channels share each 2,048-byte sector, 1,024 bytes each, hence the second start address.
    // Volume words hold left in the high half and right in the low half. In the volume, pitch and
    // play packets the first word is a channel mask, so 3 addresses both.
    static std::vector<SndPacket> open(uint32_t pitch, uint32_t vol0, uint32_t vol1) {
        return {SndDriverTest::adpcmOpen(0, 0x20002, kAddr, kSize),
                SndDriverTest::adpcmOpen(1, 0x20002, kAddr + 1024, kSize),
                {SND_ADPCM_VOLUME, 1, 0, vol0},
                {SND_ADPCM_VOLUME, 2, 0, vol1},
                {SND_ADPCM_PITCH, 3, 0, pitch},
                {SND_ADPCM_PLAY, 3, 0, 0}};
    }
};

TEST_F(SndDriverTest, StereoRingKeepsItsChannelsApart) {
    // A channel's 1,024 bytes in a sector are 64 blocks of 28 samples, or 1,792 samples, so four
    // sectors fill the ring exactly.
    const size_t n = 4 * 1792;
    struct Case {
        bool toneLeft;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        std::vector<int16_t> tone = sine(500, n), quiet(n, 0);
        toIop(Ring::kAddr, adpcmEncodeStream({c.toneLeft ? tone : quiet, c.toneLeft ? quiet : tone}));
        tick(Ring::open(48000, 0x3FFFu << 16, 0x3FFF));
        std::vector<int16_t> m = ticks(4);
        int16_t peak[2] = {0, 0};
        for (size_t i = 0; i < m.size(); i++)
            peak[i & 1] = std::max<int16_t>(peak[i & 1], int16_t(std::abs(m[i])));
        EXPECT_GT(peak[c.toneLeft ? 0 : 1], 8000);
        // The quiet side must be exactly 0: one block decoded from the other channel's half would
        // show up here.
        EXPECT_EQ(peak[c.toneLeft ? 1 : 0], 0);
        tick({{SND_ADPCM_QUIT, 0, 0, 0}});
    }
}

TEST_F(SndDriverTest, RingOffsetsStepBySectorsAndWrap) {
    toIop(Ring::kAddr, adpcmEncodeStream({sine(300, 4 * 1792), sine(300, 4 * 1792)}));
    tick(Ring::open(48000, 0x3FFFu << 16, 0x3FFF));
    std::vector<uint32_t> seen = {st.word[SND_STATUS_ADPCM]};
    // Twenty calls use about 16,000 samples and the ring holds 7,168 a channel, so the offset goes
    // round more than once. A call is shorter than a sector's 1,792 samples, so it can step over
    // one boundary at most.
    for (int i = 0; i < 20; i++) {
        tick({});
        EXPECT_EQ(st.word[SND_STATUS_ADPCM + 1], st.word[SND_STATUS_ADPCM]); // both channels in step
        seen.push_back(st.word[SND_STATUS_ADPCM]);
    }
    bool wrapped = false;
    for (size_t i = 1; i < seen.size(); i++) {
        EXPECT_EQ(seen[i] % 2048, 0u);
        // Adding the ring size first keeps the unsigned difference right across the wrap: from
        // 6144 to 0 it is (0 + 8192 - 6144) % 8192 = 2048.
        uint32_t d = (seen[i] + Ring::kSize - seen[i - 1]) % Ring::kSize;
        EXPECT_TRUE(d == 0 || d == 2048) << i;
        wrapped |= seen[i] < seen[i - 1];
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(SndDriverTest, PitchZeroFreezesPlaybackAndOffsets) {
    toIop(Ring::kAddr, adpcmEncodeStream({sine(300, 4 * 1792), sine(300, 4 * 1792)}));
    tick(Ring::open(44100, 0x3FFFu << 16, 0x3FFF));
    ticks(3);
    uint32_t at = st.word[SND_STATUS_ADPCM];
    tick({{SND_ADPCM_PITCH, 3, 0, 0}});
    for (int i = 0; i < 6; i++) {
        for (int16_t s : tick({})) ASSERT_EQ(s, 0);
        EXPECT_EQ(st.word[SND_STATUS_ADPCM], at);
    }
    tick({{SND_ADPCM_PITCH, 3, 0, 44100}});
    // With the call that restores the pitch, four calls use about 2,900 samples: more than one
    // sector, so the offset must move, and less than the ring, so it cannot come back to the same
    // place.
    ticks(3);
    EXPECT_NE(st.word[SND_STATUS_ADPCM], at);
}

TEST_F(SndDriverTest, PcmComesOutScaledExactly) {
    const uint32_t addr = 0x40000, size = 8 * 1024;
    std::string ring(size, '\0');
    for (uint32_t i = 0; i < size / 2; i++) {
        // The second half of every 1,024 bytes belongs to the other channel: full scale here.
        int16_t v = (i % 512) < 256 ? int16_t(int(i * 97 % 65536) - 32768) : int16_t(32767);
        ring[i * 2] = char(uint16_t(v) & 255), ring[i * 2 + 1] = char(uint16_t(v) >> 8);
    }
    toIop(addr, ring);
    const uint32_t vl = 12345, vr = 32767;
    std::vector<int16_t> m = tick({{SND_PCM_INIT, 0, 0, 0},
                                   {SND_PCM_OPEN, 0u << 24 | 0x10400, addr, size},
                                   {SND_PCM_VOLUME, 1, vl, vr},
                                   {SND_PCM_PLAY, 1, 0, 0}});
    for (size_t f = 0; f < m.size() / 2; f++) {
        // Maps an output frame to its sample in the ring, skipping the other channel's half of
        // each step: frame 300 is sample 44 of step 1, index 512 + 44 = 556.
        uint32_t i = uint32_t((f / 256 % 8) * 512 + f % 256);
        int32_t x = int16_t(uint16_t(uint8_t(ring[i * 2]) | uint8_t(ring[i * 2 + 1]) << 8));
        // The shift rounds towards minus infinity, so with volume 12345 a sample of 1000 gives 376
        // and -1000 gives -377. A volume of 32767 is just short of unity: 1000 becomes 999.
        ASSERT_EQ(m[f * 2], (x * int32_t(vl)) >> 15) << f;
        ASSERT_EQ(m[f * 2 + 1], (x * int32_t(vr)) >> 15) << f;
    }
    EXPECT_EQ(st.word[SND_STATUS_PCM], 3u * 1024); // 800 frames: the fourth step is playing
}

TEST_F(SndDriverTest, FramesPerCallFollowTheFieldRate) {
    struct Case {
        bool pal;
        int calls, frames;
    } cases[] = {{false, 5, 4004}, {false, 1001, 801600}, {true, 5, 4800}};
    // At 60000/1001 fields a second a call is worth 800.8 frames: 5 calls make 4,004, and 1,001
    // calls make 801,600.8, cut to 801,600. At 50 fields it is 960 a call.
    for (const Case& c : cases) {
        krnSetFieldRate(c.pal);
        sndDriverStart();
        uint64_t before = sndDriverFrames();
        size_t mixed = 0;
        for (int i = 0; i < c.calls; i++) mixed += tick({}).size() / 2;
        EXPECT_EQ(mixed, size_t(c.frames)) << c.pal;
        EXPECT_EQ(sndDriverFrames() - before, uint64_t(c.frames));
    }
    // The field rate outlives the fixture, so it is put back for the tests that follow.
    krnSetFieldRate(false);
}

TEST_F(SndDriverTest, InitEchoesItsBlockAndAColdStartClearsSoundMemory) {
    struct Case {
        uint32_t hot;
        uint8_t kept;
    } cases[] = {{1, 0x77}, {0, 0}};
    // Word 1 of the block chooses the start: 1 keeps the marker byte in sound memory, 0 clears it.
    for (const Case& c : cases) {
        *sndDriverMem(0x5000, 1) = 0x77;
        SndInitBlock b{}, answer{};
        b.word[0] = 30, b.word[1] = c.hot;
        sndDriverServe(SND_CALL_INIT, &b, sizeof b, &answer, sizeof answer);
        EXPECT_EQ(std::memcmp(&b, &answer, sizeof b), 0);
        EXPECT_EQ(*sndDriverMem(0x5000, 1), c.kept) << c.hot;
    }
}

TEST(SndDriverBinding, TheModuleLoadStartsTheServer) {
    // The module is loaded only from the disc.
#ifdef QR_TEST_TMP
    const std::filesystem::path disc =
        std::filesystem::path(QR_TEST_TMP) / ("snd_binding_disc_" + std::to_string(getpid()));
#else
    const std::filesystem::path disc = std::filesystem::temp_directory_path() / "qr_snd_binding_disc";
#endif
    std::filesystem::remove_all(disc);
    std::filesystem::create_directories(disc / "DATA");
    std::ofstream(disc / "DATA" / "PELMARID.QMX", std::ios::binary) << "module";
    ASSERT_TRUE(cdvdHostMount(disc.string(), 100));
    quvDaxRebootWox(nullptr);
    QuvDaxRpcClient client;
    ASSERT_EQ(quvDaxRpcBind(&client, kSndServerId), 0);
    EXPECT_EQ(client.serve, nullptr); // not loaded yet: bind again later
    EXPECT_EQ(quvDaxRpcCall(&client, SND_CALL_INIT, 0, nullptr, 0, nullptr, 0), -1);
    // The path differs from the file on disc in case and carries a ";1" version suffix, so the
    // lookup has to accept both.
    quvDaxLoadModule("disc0:\\DATA\\pelmarid.qmx;1", 0, nullptr);
    ASSERT_EQ(quvDaxRpcBind(&client, kSndServerId), 0);
    ASSERT_NE(client.serve, nullptr);
    SndStatusBlock st{};
    // A non-zero marker, so that the 0 read below proves that the call filled in the reply.
    st.word[0] = 99;
    uint64_t calls = sndDriverCalls();
    EXPECT_EQ(quvDaxRpcCall(&client, SND_CALL_TICK, 1, nullptr, 0, &st, sizeof st), 0);
    EXPECT_EQ(quvDaxRpcCheck(&client), 0); // answered inside the call
    EXPECT_EQ(sndDriverCalls(), calls + 1);
    EXPECT_EQ(st.word[0], 0u);
    EXPECT_EQ(quvDaxRpcBind(nullptr, kSndServerId), -1);
    cdvdHostUnmount();
}

TEST_F(SndDriverTest, RandomPacketListsStayInBounds) {
    // The fixed seed gives the same lists on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const uint32_t commands[] = {1,  2,  3,  4,  10, 11, 12, 13, 20, 21, 22, 23, 24, 31, 32, 33, 40, 50, 60,
                                 61, 62, 63, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 0,  255};
    // Mixes small numbers that often name real voices and channels, arbitrary words, the four
    // highest values, which provoke overflow in address sums, and values below 2 MB that can pass
    // as addresses.
    auto word = [&] {
        switch (rng() % 4) {
            case 0: return uint32_t(rng() % 64);
            case 1: return uint32_t(rng());
            case 2: return uint32_t(0xFFFFFFFFu - rng() % 4);
            default: return uint32_t(rng() % 0x200000);
        }
    };
    stdoutCaptureBegin();
    for (int list = 0; list < 400; list++) {
        std::vector<SndPacket> p(rng() % 40);
        for (SndPacket& q : p) q = {commands[rng() % std::size(commands)], word(), word(), word()};
        std::vector<int16_t> m = tick(p);
        // The call counter has already moved on when tick() returns, so the call just mixed is the
        // count minus one.
        ASSERT_EQ(m.size() / 2, size_t(sndDriverFramesForCall(sndDriverCalls() - 1, false)));
        for (int v = 0; v < kSndVoices; v++) {
            ASSERT_LE(st.word[SND_STATUS_ENVELOPE + v], 32767u);
            ASSERT_LT(st.word[SND_STATUS_ADPCM + v], kIopMemSize);
        }
        for (int c = 0; c < kSndPcmChannels; c++) ASSERT_LT(st.word[SND_STATUS_PCM + c], kIopMemSize);
    }
    stdoutCaptureEnd();
}

} // namespace
