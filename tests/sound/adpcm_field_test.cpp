// The stream field step on a record of one channel, against the recording driver: a fade only
// counts down and closes (no volume is sent for one channel), the pair rule sends nothing.
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/snd_adpcm_local.hpp"
#include "tests/sound/sound_fixture.hpp"

namespace {

struct AdpcmField : SgTest {
    SoundData* sd = nullptr;
    void SetUp() override {
        SgTest::SetUp();
        soundInit();
        sd = soundDataAreaGet(5, kAdpcmCsv, SOUND_TYPE_ADPCM, SOUND_PART_STAGE);
        adpcmData[0] = AdpcmData{};
        adpcmData[0].use = 1;
        adpcmData[0].ch = 1;
        adpcmData[0].msid[0] = adpcmMallocSlotCh[0];
        adpcmData[0].channel_bit = 1u << adpcmMallocSlotCh[0];
        adpcmData[0].freq = 44100;
        adpcmData[0].woxsize = uint32_t(kAdpcmWoxBuffSize);
        adpcmData[0].volume_l[0] = adpcmData[0].volume_r[0] = 16383;
        sd->adpcm_data = &adpcmData[0];
    }
    void TearDown() override { soundInit(); }
};

TEST_F(AdpcmField, OneChannelFadeOnlyCountsAndCloses) {
    adpcmData[0].fadeoutVolume = 100;
    int fields = 0, volumes = 0, pitches = 0;
    while (soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536 + 5) && fields < 400) {
        adpcmTickProc2(sd);
        const std::vector<SndPacket> t = tick();
        volumes += count(t, SND_ADPCM_VOLUME);
        pitches += count(t, SND_ADPCM_PITCH);
        fields++;
    }
    EXPECT_EQ(fields, 164);
    EXPECT_EQ(volumes, 0);
    EXPECT_EQ(pitches, 164);                 // the pitch again every field
    EXPECT_EQ(adpcmData[0].volume_l[0], 83); // the last step before 0
}

TEST_F(AdpcmField, PairRuleSendsNothingForOneChannel) {
    AdpcmInterStereoVolumeSet(&adpcmData[0], 0);
    AdpcmInterStereoVolumeSetAll();
    EXPECT_EQ(count(tick(), SND_ADPCM_VOLUME), 0);
}

} // namespace
