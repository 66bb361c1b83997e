// Streams against the disc manager and our sound driver: the ring refill with its loop wrap, the
// field step's loop count, fade and freeze, opening without a pack member, the stereo rule.
#include "tests/ios/ios_fixture.hpp"

#include "platform/iop.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/snd_adpcm_local.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"
#include "tools/adpcm_write.hpp"

#include <cmath>
#include <cstring>

using namespace cdvdtest;

namespace {

constexpr int kRingSectors = kAdpcmWoxBuffSize / 2048;

// A file of `sectors` sectors, each starting with its own number.
std::string tagged(int sectors) {
    std::string s = bytes(size_t(sectors) * 2048, 7);
    for (int k = 0; k < sectors; k++) std::memcpy(&s[size_t(k) * 2048], &k, 4);
    return s;
}

// 200 sectors of a 440 Hz sine at 44,100 Hz.
std::vector<int16_t> tone440() {
    std::vector<int16_t> t(200 * 1792);
    for (size_t i = 0; i < t.size(); i++)
        t[i] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(i) / 44100));
    return t;
}

int32_t tagAt(const AdpcmData& a, uint32_t sector) {
    int32_t t = -1;
    std::memcpy(&t, iopMemPtr(a.woxaddr + sector * 2048, 4), 4);
    return t;
}

// One field: the sound manager's wake-up (driver tick, field step), then the disc manager's pass.
void field() {
    sndManagerTick();
    krnPoll();
}

SoundData* stream(int id) {
    return soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536 + uint32_t(id));
}

// Starts stream `id` from the first ring of `file`, as the pack loader does (the master volume
// up, as a stage start leaves it in the later edition too).
SoundData* startFromMember(int id, const std::string& file, int loop) {
    soundReverbDepthSet(0);
    const uint32_t ring = AdpcmWoxBuffAlloc();
    SoundData* sd =
        adpcmDataSet(file.data(), id, kAdpcmCsv, SOUND_PART_STAGE, int32_t(file.size()), ring, loop);
    if (sd) AdpcmPlay(sd->adpcm_data);
    return sd;
}

uint32_t readSector(const AdpcmData& a) {
    return SgStAdpcmWoxReadAddr(a.msid[0]) / 2048;
}

// Follows a stream field by field: the ring from the sector being played up to the write
// position holds the file's sectors in order (after the loop end comes the loop start), the
// sector being played is the one the played count says, and every refill is a run of at least
// a third of the ring or ends at the ring's end.
struct Follower {
    int loopSt, loopEd; // sectors
    int expected = 0;   // tag of the sector being played
    uint32_t lastRead = 0, lastWrite = 0;
    int64_t played = 0, wraps = 0, refills = 0;

    int next(int t) const { return t + 1 == loopEd ? loopSt : t + 1; }

    void check(const AdpcmData& a) {
        const uint32_t r = readSector(a);
        const uint32_t d = (r + kRingSectors - lastRead) % kRingSectors;
        for (uint32_t i = 0; i < d; i++) expected = next(expected);
        played += d;
        if (r < lastRead) wraps++;
        lastRead = r;
        ASSERT_EQ(tagAt(a, r), expected) << "sector " << r << " after " << played << " played";
        const uint32_t w = a.raddr / 2048;
        uint32_t span = (w + kRingSectors - r) % kRingSectors;
        if (span == 0) span = kRingSectors;
        int t = expected;
        for (uint32_t i = 1; i < span; i++) {
            t = next(t);
            ASSERT_EQ(tagAt(a, (r + i) % kRingSectors), t) << "ring sector " << (r + i) % kRingSectors;
        }
        if (a.raddr != lastWrite) {
            const uint32_t n =
                (a.raddr + uint32_t(kAdpcmWoxBuffSize) - lastWrite) % uint32_t(kAdpcmWoxBuffSize);
            EXPECT_TRUE(n >= uint32_t(kAdpcmReadMin) || a.raddr == 0) << n << " bytes to " << a.raddr;
            lastWrite = a.raddr;
            refills++;
        }
    }
};

struct Adpcm : Disc {};

// Two streams at once: loop from 0 to the file's end, and "battle" from 114 to a loop end past
// its file's end (taken as the end); both loop for ever across ring wraps.
TEST_F(Adpcm, LoopForEverJumpsFromTheLoopEndToTheLoopStart) {
    const std::string plain = tagged(200), battle = tagged(250);
    archive = {{"e3_1.int", plain}, {"battle.int", battle}};
    writeArchive();
    run(
        [&] {
            SoundData* a = startFromMember(5, plain, 0);
            SoundData* b = startFromMember(4, battle, 0);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(a->adpcm_data->loop_ed, 200 * 2048);
            EXPECT_EQ(b->adpcm_data->loop_st, 114 * 2048);
            EXPECT_EQ(b->adpcm_data->loop_ed, 250 * 2048);
            Follower fa{0, 200}, fb{114, 250};
            for (int f = 0; f < 1300 && !HasFatalFailure(); f++) {
                field();
                fa.check(*a->adpcm_data);
                fb.check(*b->adpcm_data);
            }
            EXPECT_GT(fa.played, 400); // past two loop ends
            EXPECT_GT(fb.played, 250 + 136);
            EXPECT_GE(fa.wraps, 2);
            EXPECT_GE(fa.refills, 4);
            EXPECT_EQ(a->adpcm_data->loop_cnt, 0); // counted only with a loop count
            EXPECT_NE(stream(5), nullptr);
        },
        24, 4000);
}

// A member larger than the ring preloads one ring; the disc stream goes on from there, and the
// first refill brings the file's sector 184 to the ring's start.
TEST_F(Adpcm, MemberLargerThanTheRingPreloadsOneRing) {
    const std::string file = tagged(300);
    archive = {{"e3_1.int", file}};
    writeArchive();
    run([&] {
        SoundData* sd = startFromMember(5, file, 0);
        ASSERT_NE(sd, nullptr);
        AdpcmData& a = *sd->adpcm_data;
        EXPECT_EQ(a.raddr, 0u);
        EXPECT_EQ(a.cdvdBp->read_cnt, kAdpcmWoxBuffSize);
        EXPECT_EQ(std::memcmp(iopMemPtr(a.woxaddr, uint32_t(kAdpcmWoxBuffSize)), file.data(),
                              size_t(kAdpcmWoxBuffSize)),
                  0);
        for (int f = 0; f < 400 && a.raddr == 0; f++) field();
        EXPECT_EQ(tagAt(a, 0), kRingSectors);
        EXPECT_GE(int64_t(a.raddr), kAdpcmReadMin);
    });
}

// With a loop count of 1 the stream closes in the field playback first passes the loop end: the
// segment, its ring and sound-memory buffers go, its voices stop, its disc stream is removed.
TEST_F(Adpcm, LoopCountOneClosesAtTheFirstLoopEnd) {
    const std::string file = tagged(200);
    archive = {{"e3_1.int", file}};
    writeArchive();
    run(
        [&] {
            SoundData* sd = startFromMember(5, file, 1);
            ASSERT_NE(sd, nullptr);
            const int voice = sd->adpcm_data->msid[0];
            Follower fo{0, 200};
            int f = 0;
            for (; f < 1000 && stream(5); f++) {
                fo.check(*sd->adpcm_data);
                field();
            }
            ASSERT_EQ(stream(5), nullptr) << "still open after " << f << " fields";
            EXPECT_LT(fo.played, 200); // the step before the close had not passed it yet
            EXPECT_GE(fo.played + 3, 200);
            EXPECT_EQ(adpcmData[0].use + adpcmData[1].use, 0);
            EXPECT_EQ(adpcmWoxBuffSeg[0] + adpcmWoxBuffSeg[1], 0);
            EXPECT_EQ(sb_adpcm_alloc_map, 0u);
            field();
            field();
            EXPECT_EQ(SgStAdpcmWoxReadAddr(voice), 0u); // the driver's channel is closed
            EXPECT_EQ(iosCdvdBackGroundMgrEntryNum(), 0);
        },
        24, 4000);
}

// A fade of 100 a field from 16383 closes the stream after 164 fields.
TEST_F(Adpcm, FadeOfOneHundredClosesAfter164Fields) {
    const std::string file = tagged(200);
    archive = {{"e3_1.int", file}};
    writeArchive();
    run([&] {
        SoundData* sd = startFromMember(5, file, 0);
        ASSERT_NE(sd, nullptr);
        EXPECT_EQ(AdpcmVolumeGet(sd), 16383);
        sd->adpcm_data->fadeoutVolume = 100;
        int fields = 0;
        while (stream(5) && fields < 400) {
            sndManagerTick();
            fields++;
            if (stream(5)) {
                EXPECT_EQ(AdpcmVolumeGet(sd), 16383 - 100 * fields);
            }
        }
        EXPECT_EQ(fields, 164);
    });
}

// Pause and a drive fault freeze the stream by pitch 0 (the driver's position stays, nothing is
// heard); it resumes where it stood.
TEST_F(Adpcm, PauseAndDriveFaultFreezeAndResume) {
    const std::string file = adpcmEncodeStream({tone440(), tone440()});
    archive = {{"e3_1.int", file}};
    writeArchive();
    run([&] {
        SoundData* sd = startFromMember(5, file, 0);
        ASSERT_NE(sd, nullptr);
        const AdpcmData& a = *sd->adpcm_data;
        auto loud = [] {
            int frames = 0;
            const int16_t* lr = sndDriverLastMix(&frames);
            int peak = 0;
            for (int i = 0; i < 2 * frames; i++) peak = std::max(peak, std::abs(int(lr[i])));
            return peak > 1000;
        };
        struct Case {
            const char* what;
            std::function<void()> freeze, thaw;
        } cases[] = {
            {"pause", [] { adpcmPauseRequest(1); }, [] { adpcmPauseRequest(0); }},
            {"tray open", [] { cdvdHostSetTrayOpen(-1); }, [] { cdvdHostSetTrayOpen(0); }},
        };
        for (const Case& c : cases) {
            if (kLater && std::string(c.what) == "tray open") continue; // its passes do not watch the drive
            for (int f = 0; f < 30; f++) field();
            EXPECT_TRUE(loud()) << c.what;
            c.freeze();
            for (int f = 0; f < 4; f++) field();
            const uint32_t at = SgStAdpcmWoxReadAddr(a.msid[0]);
            for (int f = 0; f < 60; f++) field();
            EXPECT_EQ(SgStAdpcmWoxReadAddr(a.msid[0]), at) << c.what;
            EXPECT_FALSE(loud()) << c.what;
            c.thaw();
            for (int f = 0; f < 30; f++) field();
            EXPECT_NE(SgStAdpcmWoxReadAddr(a.msid[0]), at) << c.what;
            EXPECT_TRUE(loud()) << c.what;
            EXPECT_NE(stream(5), nullptr);
        }
    });
}

// Opening without a pack member: a pre-read of one ring, then the stream; a second open of the
// same stream returns its segment and takes nothing.
TEST_F(Adpcm, OpenPreReadsAndASecondOpenReturnsTheSegment) {
    const std::string file = tagged(300);
    archive = {{"e3_1.int", file}};
    writeArchive();
    run([&] {
        SoundOpenInfo info{}, again{};
        EXPECT_EQ(soundDataOpen(&info, SOUND_TYPE_ADPCM, 5, SOUND_PART_STAGE, 0), 0);
        int r = -1, polls = 0;
        while ((r = soundDataOpenSync(&info)) == -1 && polls++ < 20) field();
        ASSERT_EQ(r, 1);
        SoundData* sd = info.sd;
        ASSERT_EQ(sd, stream(5));
        const AdpcmData& a = *sd->adpcm_data;
        EXPECT_EQ(std::memcmp(iopMemPtr(a.woxaddr, uint32_t(kAdpcmWoxBuffSize)), file.data(),
                              size_t(kAdpcmWoxBuffSize)),
                  0);
        EXPECT_EQ(a.raddr, 0u);
        EXPECT_EQ(a.cdvdBp->read_cnt, kAdpcmWoxBuffSize);
        EXPECT_EQ(soundDataOpen(&again, SOUND_TYPE_ADPCM, 5, SOUND_PART_STAGE, 0), 1);
        EXPECT_EQ(again.sd, sd);
        EXPECT_EQ(soundDataOpenSync(&again), 0);
        EXPECT_EQ(adpcmWoxBuffSeg[0] + adpcmWoxBuffSeg[1], 1);
        field();
        EXPECT_EQ(iosCdvdBackGroundMgrEntryNum(), 1); // the pre-read's disc stream is gone
        AdpcmPlay(sd->adpcm_data);
        Follower fo{0, 300};
        for (int f = 0; f < 600 && !HasFatalFailure(); f++) {
            field();
            fo.check(a);
        }
        EXPECT_GT(fo.played, kRingSectors);
    });
}

// Mono output during a stereo stream: both channels on both sides one field after the change.
TEST_F(Adpcm, MonoOutputPutsBothChannelsOnBothSides) {
    const std::vector<int16_t> tone = tone440(), quiet(tone.size());
    const std::string file = adpcmEncodeStream({tone, quiet});
    archive = {{"e3_1.int", file}};
    writeArchive();
    run([&] {
        ASSERT_NE(startFromMember(5, file, 0), nullptr);
        auto peak = [](int side) {
            int frames = 0;
            const int16_t* lr = sndDriverLastMix(&frames);
            int p = 0;
            for (int i = 0; i < frames; i++) p = std::max(p, std::abs(int(lr[2 * i + side])));
            return p;
        };
        for (int f = 0; f < 20; f++) field();
        EXPECT_GT(peak(0), 3000);
        EXPECT_LT(peak(1), 50);
        soundOutputModeSet(1);
        field(); // the change is seen and the volumes sent
        field(); // the field they sound in
        EXPECT_GT(peak(0), 3000);
        EXPECT_GT(peak(1), 3000);
        soundOutputModeSet(0);
        field();
        field();
        EXPECT_LT(peak(1), 50);
    });
}

} // namespace
