// Sound data segments: placement in sound memory, the chunked transfer, opening when complete,
// the stage-change rules and the fatal checks.
#include "sound_fixture.hpp"
#include "src/sound/sound_local.hpp"
#include "src/sound/sg_local.hpp"

#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"

namespace {

using SoundData_ = SoundTest;

// Flattens the recorded packets from tick index `from` on, keeping the transfers in the order they
// were sent. A caller takes ticks.size() before the action it tests, so transfers of earlier ticks
// stay out of the count.
std::vector<SndPacket> dmaWrites(const std::vector<std::vector<SndPacket>>& ticks, size_t from) {
    std::vector<SndPacket> v;
    for (size_t t = from; t < ticks.size(); t++)
        for (const SndPacket& p : ticks[t])
            if (p.command == SND_DMA_WRITE) v.push_back(p);
    return v;
}

TEST_F(SoundData_, BodiesAreRoundedTo64AndSentInChunksOfTheHeap) {
    // The placed size is the body rounded up to a multiple of 64: 100 gives 128 and 40 gives 64.
    // The transfers follow the unrounded size instead, so a body of one heap and 100 bytes goes as
    // a full heap and then 100.
    struct Case {
        uint32_t size, placed;
        std::vector<uint32_t> chunks; // bytes of each transfer as sent
    } cases[] = {
        {100, 128, {100}},
        {40, 64, {80}}, // a chunk under 65 bytes goes as 80
        {kWoxHeapSize + 100, kWoxHeapSize + 128, {kWoxHeapSize, 100}},
    };
    for (const Case& c : cases) {
        // Each case expects its body directly below kSbStageSeBottom, so the cursor lowered by the
        // case before has to be put back first.
        soundInit();
        std::string body(c.size, 'x');
        size_t before = FakeDriver::ticks.size();
        soundBDDataSet(bytes(body), 20, 11, SOUND_TYPE_SE, SOUND_PART_STAGE, c.size);
        // Packets are recorded when a tick is served, so one more tick brings out a transfer still
        // queued when the load returns.
        SgCalledTickProc();
        // The search key is the third load argument times 65536 plus the second: 11 and 20 give
        // 720916.
        const SoundData* sd = soundDataAreaSearch(11u * 65536 + 20);
        ASSERT_NE(sd, nullptr);
        EXPECT_EQ(sd->sb.size, c.placed) << c.size;
        // Stage effects are stacked downwards. The body starts at the lowered cursor, and the next
        // one would end where this one begins.
        EXPECT_EQ(sd->sb.addr, kSbStageSeBottom - c.placed);
        EXPECT_EQ(sb_bottom_adrs_stage_se, kSbStageSeBottom - c.placed);
        std::vector<SndPacket> w = dmaWrites(FakeDriver::ticks, before);
        ASSERT_EQ(w.size(), c.chunks.size()) << c.size;
        // The mask keeps the low 24 bits, so whatever the top byte carries does not disturb the
        // comparison of byte counts.
        for (size_t i = 0; i < w.size(); i++) EXPECT_EQ(w[i].c & 0xFFFFFF, c.chunks[i]) << c.size << " " << i;
    }
}

TEST_F(SoundData_, CommonBanksAdvanceEveryCursor) {
    // The six banks of the fixture sit end to end from the start of the common area.
    uint32_t end = kSbCommonStart;
    // SetUp loaded the banks in the order of their ids, so adding up the placed sizes predicts
    // each next address without a gap.
    for (int id = 1; id <= 6; id++) {
        const SoundData* sd = soundDataAreaSearch(11u * 65536 + uint32_t(id));
        ASSERT_NE(sd, nullptr);
        EXPECT_EQ(sd->sb.addr, end);
        EXPECT_GE(sd->tym, 1) << "bank " << id << " not opened";
        end += sd->sb.size;
    }
    // Loading a common bank must move the stage music and semi-common cursors too. If they stayed
    // behind, the next body of either kind would be placed over a common bank.
    EXPECT_EQ(sb_free_adrs_common, end);
    EXPECT_EQ(sb_free_adrs_stage_bgm, end);
    EXPECT_EQ(sb_free_adrs_semi_common_se, end);
}

struct Music {
    std::string hd, bd, sq;
    Music() {
        // The members are taken by position: header, body, sequence. The loaders get pointers into
        // these strings, so a Music has to outlive the segment opened from it.
        std::vector<PackMember> m = sndDiscTitleMusic();
        hd = m[0].data, bd = m[1].data, sq = m[2].data;
    }
};

TEST_F(SoundData_, MusicStartsWhenItsLastMemberArrivesInAnyOrder) {
    // These are all 3 * 2 * 1 = 6 orders of the three members.
    const char orders[][4] = {"hbs", "hsb", "bhs", "bsh", "shb", "sbh"};
    for (const char* order : orders) {
        soundInit();
        Music m;
        SoundData* sd = nullptr;
        for (int i = 0; i < 3; i++) {
            // On the first pass there is no segment yet, so null is accepted. After one or two
            // members it exists with a negative tym, and it turns positive with the third.
            sd = soundDataAreaSearch(10u * 65536 + 1);
            if (sd) {
                EXPECT_LT(sd->tym, 0) << order << " opened before its last member";
            }
            switch (order[i]) {
                case 'h': soundHDDataSet(bytes(m.hd), 1, 10, 1, 1, uint32_t(m.hd.size())); break;
                case 's': soundSQDataSet(bytes(m.sq), 1, 10, 1, 1, uint32_t(m.sq.size())); break;
                default: soundBDDataSet(bytes(m.bd), 1, 10, 1, 1, uint32_t(m.bd.size()));
            }
        }
        sd = soundDataAreaSearch(10u * 65536 + 1);
        ASSERT_NE(sd, nullptr);
        ASSERT_GE(sd->tym, 1) << order;
        // The value 1 means bit 0 alone is set: one request is in use, in slot 0, which is why
        // soundReqData[0] is read next.
        ASSERT_EQ(sd->req_data_use_map, 1u) << order;
        const SoundReqData& r = soundReqData[0];
        // req_num indexes sgSeq below, so a negative value has to end the test here.
        ASSERT_GE(r.req_num, 0);
        EXPECT_EQ(r.sd, sd);
        const SgSeqContext& q = sgSeq[r.req_num];
        EXPECT_EQ(q.flags & (SG_SEQ_OPEN | SG_SEQ_PLAY), uint32_t(SG_SEQ_OPEN | SG_SEQ_PLAY)) << order;
        EXPECT_EQ(q.volMaster, 64u);
        EXPECT_EQ(sd->sb.addr, sb_free_adrs_common); // stage music from the end of the common area
        // Closed while m is still alive, because the open segment uses its strings, and so that
        // the next order starts without this music.
        soundDataClose(sd);
    }
}

TEST_F(SoundData_, TheSameMusicAcrossASwitchKeepsPlaying) {
    Music m;
    soundHDDataSet(bytes(m.hd), 1, 10, 1, 1, uint32_t(m.hd.size()));
    soundSQDataSet(bytes(m.sq), 1, 10, 1, 1, uint32_t(m.sq.size()));
    soundBDDataSet(bytes(m.bd), 1, 10, 1, 1, uint32_t(m.bd.size()));
    const uint32_t cursor = sb_free_adrs_stage_bgm;
    // The title stage must name music 1, the id loaded above, or the switch below would not be one
    // to the same music.
    ASSERT_EQ(stageData[STAGE_E3_TITLE].sound, 1);
    // To the title again: kept, and the loaders skip its members.
    sndBgmReadyNextStage(STAGE_E3_TITLE, STAGE_E3_TITLE);
    EXPECT_EQ(sndInitBgmCancelFlag, 1);
    SoundData* sd = soundDataAreaSearch(10u * 65536 + 1);
    ASSERT_NE(sd, nullptr);
    EXPECT_TRUE(sgSeq[soundReqData[0].req_num].flags & SG_SEQ_PLAY);
    EXPECT_EQ(sb_free_adrs_stage_bgm, cursor);
    // To a stage with other music: closed, its area given back.
    sndBgmReadyNextStage(STAGE_E3_ST13B, STAGE_E3_TITLE);
    // Closing clears the cancel flag, so the loaders take the new stage's members. The request
    // slot is freed and the music cursor falls back to the end of the common area.
    EXPECT_EQ(sndInitBgmCancelFlag, 0);
    EXPECT_EQ(soundDataAreaSearch(10u * 65536 + 1), nullptr);
    EXPECT_EQ(req_data_alloc_map, 0u);
    EXPECT_EQ(sb_free_adrs_stage_bgm, sb_free_adrs_common);
}

TEST_F(SoundData_, ASemiCommonBodyPastSoundMemoryIsRefused) {
    // Leaves 64 bytes before the ADPCM buffers, while a body of 100 needs 128.
    sb_free_adrs_semi_common_se = kSbAdpcmBuffers - 64;
    std::string body(100, 'x');
    StdoutCapture out;
    soundBDDataSet(bytes(body), 10, 11, SOUND_TYPE_SE, SOUND_PART_SEMI, 100);
    EXPECT_NE(out.text().find("semi-common bank 10 refused"), std::string::npos);
    const SoundData* sd = soundDataAreaSearch(11u * 65536 + 10);
    // A refusal is not fatal: the segment stays findable with a null bd, and the cursor does not
    // move.
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->bd, nullptr);
    EXPECT_EQ(sb_free_adrs_semi_common_se, kSbAdpcmBuffers - 64);
}

TEST_F(SoundData_, KindsLeadToTheLoadedBanks) {
    const int torch = row("torch_wall_0");
    // The lookup takes two steps: the row's kindId selects an entry of seKind, which holds the
    // index into seList.
    const SeList& li = seList[seKind[seDef[size_t(torch)].kindId]];
    EXPECT_EQ(li.kindId, torch);
    EXPECT_EQ(li.fileId, 6); // the common ambience bank
    // The row number is split by 128: a row 130 would give quotient 1 and request 2.
    EXPECT_EQ(li.bank, torch / 128 + kSndDiscHoldGroup);
    EXPECT_EQ(li.req, torch % 128);
}

using SoundDataDeathTest = SoundTest;

// Each EXPECT_DEATH statement runs in a child process, so the cursors changed inside one block are
// back to their fixture values for the next.
TEST_F(SoundDataDeathTest, FatalChecks) {
    std::string body(128, 'x');
    EXPECT_DEATH(
        {
            for (int i = 0; i < kSoundDataSegs + 1; i++) soundHDDataSet(bytes(body), 50 + i, 11, 0, 1, 128);
        },
        "");
    EXPECT_DEATH(soundBDDataSet(bytes(body), 1, 10, SOUND_TYPE_BGM, SOUND_PART_SEMI, 128), "");
    EXPECT_DEATH(soundBDDataSet(bytes(body), 30, 11, SOUND_TYPE_SE, 3, 128), "");
    EXPECT_DEATH(
        {
            sb_free_adrs_common = kSbStageSeBottom - 64;
            soundBDDataSet(bytes(body), 30, 11, SOUND_TYPE_SE, SOUND_PART_COMMON, 128);
        },
        "");
    // Effects grow down and music grows up in the same space. With 64 bytes between the cursors a
    // body of 128 must fail from either side, here as an effect and in the next check as music.
    EXPECT_DEATH(
        {
            sb_bottom_adrs_stage_se = sb_free_adrs_stage_bgm + 64;
            soundBDDataSet(bytes(body), 30, 11, SOUND_TYPE_SE, SOUND_PART_STAGE, 128);
        },
        "");
    EXPECT_DEATH(
        {
            sb_free_adrs_stage_bgm = sb_bottom_adrs_stage_se - 64;
            soundBDDataSet(bytes(body), 2, 10, SOUND_TYPE_BGM, SOUND_PART_STAGE, 128);
        },
        "");
    EXPECT_DEATH(
        {
            SoundData sd{};
            int ch;
            for (int i = 0; i < kSbAdpcmChannels + 1; i++) soundBufAdpcmChAlloc(&sd, &ch);
        },
        "");
    EXPECT_DEATH(soundBufSegFree(SOUND_PART_COMMON, SOUND_TYPE_SE), "");
}

TEST_F(SoundData_, AdpcmChannelBuffersFromTheirArea) {
    SoundData a{}, b{};
    int ch = -1;
    EXPECT_EQ(uint32_t(soundBufAdpcmChAlloc(&a, &ch)), kSbAdpcmBuffers);
    EXPECT_EQ(ch, 0);
    EXPECT_EQ(uint32_t(soundBufAdpcmChAlloc(&b, &ch)), kSbAdpcmBuffers + kSbAdpcmBufferSize);
    soundBufAdpcmFree(&a);
    // The freed first buffer is handed out again before a third one is touched, so the map ends as
    // binary 11.
    EXPECT_EQ(uint32_t(soundBufAdpcmChAlloc(&a, &ch)), kSbAdpcmBuffers);
    EXPECT_EQ(sb_adpcm_alloc_map, 3u);
}

} // namespace
