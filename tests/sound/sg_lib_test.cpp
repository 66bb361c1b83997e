// The sequencer's public calls: packets, refusals, bank and sequence opening, the writers' files
// read back through the library.
#include "sound/sound_fixture.hpp"
#include "src/sound/sg_local.hpp"

#include "platform/kernel.hpp"

namespace {

// The fixture has already done a cold start, seen as 0 in word 1 of the last block sent. The hot
// start called at the end must send 1 there instead.
TEST_F(SgTest, InitSendsTheColdOrHotBlockAndClearsTheRecords) {
    EXPECT_EQ(FakeDriver::inits.back().word[0], 30u);
    EXPECT_EQ(FakeDriver::inits.back().word[1], 0u);
    EXPECT_EQ(sgCom.tickMode, 60);
    EXPECT_EQ(sgCom.ready, 1u);
    // The four fields are packed into one word so that a single comparison covers them: 255 in
    // each gives 0xFFFFFFFF, the mark of a voice that belongs to nothing.
    for (const SgSlotContext& s : sgSlot)
        EXPECT_EQ(s.seq | s.bank << 8 | s.seProgram << 16 | s.seIndex << 24, ~0u);
    EXPECT_EQ(SgInitHot(), 1);
    EXPECT_EQ(FakeDriver::inits.back().word[1], 1u);
}

// The table has one entry for four pan steps, left volume in the high byte and right volume in the
// low byte. Pan 60 uses entry 15 and pan 64 entry 16, both centred at 120, and pan 127 ends in
// entry 31.
TEST_F(SgTest, PanTableEnds) {
    struct {
        int pan, left, right;
    } cases[] = {{0, 127, 0}, {64, 120, 120}, {127, 0, 127}, {60, 120, 120}, {4, 127, 8}, {72, 104, 127}};
    for (auto c : cases) {
        EXPECT_EQ(Pan_volume[c.pan / 4] >> 8, c.left) << c.pan;
        EXPECT_EQ(Pan_volume[c.pan / 4] & 255, c.right) << c.pan;
    }
}

TEST_F(SgTest, PacketListHoldsAtMost255AndMasksNeedRoom) {
    // Each call returns the new length of the list, so 255 is the last success and the next call
    // gets -1.
    for (int i = 1; i <= 255; i++) ASSERT_EQ(_SgSetPkAdd(SND_PARAM, 1, 0, 0), i);
    EXPECT_EQ(_SgSetPkAdd(SND_PARAM, 1, 0, 0), -1);
    // The masks are set while the list is full, so the tick has no place left for their packets
    // and sends the 255 queued ones alone.
    sgCom.keyOnMask = 1;
    sgCom.keyOffMask = 2;
    std::vector<SndPacket> full = tick();
    EXPECT_EQ(full.size(), 255u);
    EXPECT_FALSE(find(full, SND_KEY_ON));
    // With room left the masks follow the other packets, key off last.
    for (int i = 0; i < 253; i++) _SgSetPkAdd(SND_PARAM, 1, 0, 0);
    // 253 packets leave room for exactly the two mask packets. A key mask is split into two words
    // of 24 voices: bit 30 becomes bit 30 - 24 = 6 of the second word, and bit 0 stays in the
    // first.
    sgCom.keyOnMask = uint64_t(1) << 30 | 1;
    sgCom.keyOffMask = 2;
    std::vector<SndPacket> room = tick();
    ASSERT_EQ(room.size(), 255u);
    EXPECT_EQ(room[253], (SndPacket{SND_KEY_ON, 0, 1, 1u << 6}));
    EXPECT_EQ(room[254], (SndPacket{SND_KEY_OFF, 0, 2, 0}));
    // Sending empties the list and clears the masks, so a second tick has nothing to send.
    EXPECT_EQ(tick().size(), 0u);
}

// The whole list is compared, so the order counts too: the voices are keyed off and both master
// volumes set to zero before the quit packet.
TEST_F(SgTest, QuitQueuesKeyOffMastersAndQuit) {
    SgQuit();
    EXPECT_EQ(tick(), (std::vector<SndPacket>{{SND_KEY_OFF, 0, 0xFFFFFF, 0},
                                              {SND_KEY_OFF, 1, 0xFFFFFF, 0},
                                              {SND_MASTER_VOLUME, 0, 0, 0},
                                              {SND_MASTER_VOLUME, 1, 0, 0},
                                              {SND_QUIT, 0, 0, 0}}));
}

// Every call here adds one packet or none, and the single comparison at the end covers both: a
// refused call that queued something would shift the list.
TEST_F(SgTest, OnePacketCallsAsInTheTable) {
    SgSetMasterVol(1, 100, 200);
    SgSetReverbEndAddr(0, 0x1FFFFF);
    SgSetReverbType(1, 3);
    SgSetReverbDepth(0, 5, 6);
    SgSetReverbDelaytime(1, 7);
    SgSetReverbFeedback(0, 8);
    SgSetDigitalOutputMode(2);
    // The first address is split into 0x12 and 0x3456, the second into 0x6543 and 0x21, and the
    // size fills the low 24 bits of the last word. The read below swaps the places of its two
    // addresses, so 0x040506 comes first in its packet.
    SgDmaWrite(0x123456, 0x654321, 0xABCDEF);
    SgDmaRead(0x010203, 0x040506, 16);
    // The fourth value, 0x6789A, is split into 0x0678 and 0x9A, and of 0x1E0000 only the upper
    // part 0x1E is sent, in the low byte of the first word.
    SgAdpcmChannelAttr a{5, 0x20000, 0x12345, 0x6789A, 0x1E0000, 0x4000};
    SgStAdpcmOpen(&a);
    // One step beyond the highest volume, 16383. The next call is refused for its channel mask,
    // where bit 24 lies outside the 24 channels.
    EXPECT_EQ(SgStAdpcmChannelVolume(3, 16384, 0), -1);
    EXPECT_EQ(SgStAdpcmChannelVolume(1u << 24, 1, 1), -1);
    EXPECT_EQ(SgStAdpcmChannelVolume(3, 100, 200), 0);
    EXPECT_EQ(SgStAdpcmChannelPitch(1, 192001), -1);
    SgPcmChannelAttr pa{2, 1, 0x1000, 0x200000};
    SgStPcmOpen(&pa); // size beyond 0x1FFFFF: nothing
    pa.woxsize = 0x8000;
    SgStPcmOpen(&pa);
    // Channel 16 is refused without a result to check; the missing packet in the list below shows
    // it.
    SgStPcmLseek(16, 0);
    SgStPcmBufMode(1, 3, 0x400);
    EXPECT_EQ(tick(), (std::vector<SndPacket>{
                          {SND_MASTER_VOLUME, 1, 100, 200},
                          {SND_REVERB_END, 0, 0x1FFFFF, 0},
                          {SND_REVERB_TYPE, 1, 3, 0},
                          {SND_REVERB_DEPTH, 0, 5, 6},
                          {SND_REVERB_DELAY, 1, 7, 0},
                          {SND_REVERB_FEEDBACK, 0, 8, 0},
                          {SND_PARAM, 10, 2, 0},
                          {SND_DMA_WRITE, 1u << 8 | 0x12, 0x3456u << 16 | 0x6543, 0x21u << 24 | 0xABCDEF},
                          {SND_DMA_READ, 2u << 8 | 0x04, 0x0506u << 16 | 0x0102, 0x03u << 24 | 16},
                          {SND_ADPCM_OPEN, 5u << 24 | 0x20000 | 0x4000 | 0x1E, 0u << 16 | 0x0678,
                           0x9Au << 24 | 0x12345},
                          {SND_ADPCM_VOLUME, 3, 0, 100u << 16 | 200},
                          {SND_PCM_OPEN, 2u << 24 | 1, 0x1000, 0x8000},
                          {SND_PCM_BUFMODE, 3, 0x400, 1},
                      }));
}

// Mode 0 asks once and returns 0 while the transfer is pending, mode 1 waits for it, and another
// mode gives -1.
TEST_F(SgTest, DmaStatusWaitsForTheSerialWithThePoll) {
    SgDmaWrite(0x1000, 0x2000, 64);
    EXPECT_EQ(SgGetDmaTransferStatus(0), 0);
    EXPECT_EQ(SgGetDmaTransferStatus(2), -1);
    // The driver reports the serial three fields later; the wait polls the kernel until then.
    static uint64_t reportedAt;
    reportedAt = 0;
    krnAddFieldHook(
        [](void*) {
            if (krnFieldCount() == 3) {
                // Stands in for the driver: the transfer counts as done once the status block
                // carries the serial of the last request.
                sgWox2Jx.word[SND_STATUS_SERIAL] = sgCom.dmaSerial;
                reportedAt = krnFieldCount();
            }
        },
        nullptr);
    static int result;
    static uint64_t returnedAt;
    // The wait must run inside the kernel loop, because the fields that bring the report pass only
    // there. The stop call ends the loop with result 0.
    int rc = krnRun(
        [](void*) {
            result = SgGetDmaTransferStatus(1);
            returnedAt = krnFieldCount();
            krnStop(0);
        },
        nullptr, 10, 100);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reportedAt, 3u);
    // The wait returns in the very field of the report, neither earlier nor a field late.
    EXPECT_EQ(returnedAt, 3u);
    EXPECT_EQ(SgGetDmaTransferStatus(0), 1);
}

// Music advances by resolution x tempo x 4096 / 3600 a tick, where 3600 is the number of ticks in
// a minute at 60 a second. For 480 and 120 that is 16 units a tick, or 65536 in steps of 1/4096.
TEST_F(SgTest, IncrementsOfMusicAndEffects) {
    int bank = openBank();
    SndSequenceDef d;
    d.resolution = 480;
    d.tempo = 120;
    int s = openSeq(bank, SndEvents().end(), d);
    ASSERT_GE(s, 0);
    EXPECT_EQ(sgSeq[s].increment, 65536u);
    int e = SgSePlay(bank, 1, 0);
    ASSERT_GE(e, 0);
    // An effect's step comes from a constant divided by the tick rate: 0x1E0000 / 60 = 32768.
    EXPECT_EQ(sgSeq[e].increment, 32768u);
    // 960 x 600 x 4096 does not fit 32 bits.
    SgSetBgmTempo(s, 600);
    EXPECT_EQ(sgSeq[s].increment, 480u * 600 * 4096 / 3600);
    d.resolution = 960;
    int s2 = openSeq(bank, SndEvents().end(), d);
    SgSetBgmTempo(s2, 600);
    // The product is 2,359,296,000, above the signed 32-bit limit of 2,147,483,647, so it is
    // formed in 64 bits before the division gives 655,360.
    EXPECT_EQ(sgSeq[s2].increment, uint32_t(uint64_t(960) * 600 * 4096 / 3600));
    SgSetBgmTempo(s2, 960); // beyond 959: kept
    EXPECT_EQ(SgGetBgmTempo(s2), 600);
}

// The tick rate is a divisor of the increments, so zero and negative rates are refused and the old
// 60 stays. At 50 ticks a second an effect started afterwards gets 0x1E0000 / 50 = 39321, rounded
// down.
TEST_F(SgTest, TickModeZeroIsRefused) {
    EXPECT_EQ(SgSetTickMode(0), -1);
    EXPECT_EQ(SgSetTickMode(-5), -1);
    EXPECT_EQ(sgCom.tickMode, 60);
    EXPECT_EQ(SgSetTickMode(50), 0);
    int bank = openBank();
    EXPECT_EQ(sgSeq[SgSePlay(bank, 1, 0)].increment, 0x1E0000u / 50);
}

TEST_F(SgTest, SePlayRefusals) {
    int bank = openBank();
    ASSERT_EQ(bank, 1);
    struct {
        // Each row breaks one argument: banks 0, 128 and the unopened 5, groups 0, 2 and 128, and
        // indices 1 and -1.
        int bank, group, index;
    } bad[] = {{0, 1, 0},    {128, 1, 0},    {bank, 0, 0},  {bank, 2, 0},
               {bank, 1, 1}, {bank, 128, 0}, {bank, 1, -1}, {5, 1, 0}};
    for (auto c : bad) {
        EXPECT_EQ(SgSePlay(c.bank, c.group, c.index), -1) << c.bank << " " << c.group << " " << c.index;
        // A refused call must not leave a sequence record half taken, so all of them are looked at
        // after each row.
        for (const SgSeqContext& q : sgSeq) ASSERT_EQ(q.flags, 0u);
    }
    // Bit 15 of the bank number is ignored, so this plays like the plain number and takes the
    // first record, 0.
    int s = SgSePlay(bank | 0x8000, 1, 0);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(sgSeq[s].flags, uint32_t(SG_SEQ_EFFECT | SG_SEQ_RUN | SG_SEQ_SEND));
    EXPECT_EQ(sgSeq[s].tempo, 120);
    EXPECT_EQ(sgSeq[s].seProgram, 1);
    // Without an effect channel table nothing plays.
    SndBankDef d = bankDef();
    d.effectChannels = false;
    int b2 = openBank(d);
    EXPECT_EQ(SgSePlay(b2, 1, 0), -1);
}

// Walks one sequence through the stop modes. Modes 2 and 3 toggle between pause and play, while
// mode 0 stops and rewinds, after which a toggle has no effect.
TEST_F(SgTest, BgmStopModes) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    EXPECT_EQ(SgGetBgmStatus(s), 1);
    SgBgmStop(s, 2); // pause
    EXPECT_EQ(SgGetBgmStatus(s), 2);
    SgBgmStop(s, 2); // resume
    EXPECT_EQ(SgGetBgmStatus(s), 1);
    // The note gets its voice in the tick, so the immediate pause below has something to silence.
    tick();
    ASSERT_EQ(voicesOf(SG_MUSIC), 1);
    SgBgmStop(s, 3); // pause at once: envelope zero, then key off
    std::vector<SndPacket> t = tick();
    std::optional<SndPacket> env = find(t, SND_ENVELOPE);
    ASSERT_TRUE(env.has_value());
    EXPECT_EQ(env->b | env->c, 0u);
    EXPECT_TRUE(find(t, SND_KEY_OFF));
    SgBgmStop(s, 3);
    EXPECT_EQ(SgGetBgmStatus(s), 1);
    // The library works on the sequence file in place, so a controller value can be planted in the
    // buffer. The stop must set it back to zero and move the position to the first event.
    sq[16 + kChModDepth] = 9;
    SgBgmStop(s, 0);
    EXPECT_EQ(SgGetBgmStatus(s), 0);
    EXPECT_EQ(sgSeq[s].pos, kSqEvents);
    EXPECT_EQ(sq[16 + kChModDepth], 0);
    EXPECT_FALSE(find(tick(), SND_ENVELOPE)); // with release: no envelope
    SgBgmStop(s, 2);                          // after a stop: nothing
    EXPECT_EQ(SgGetBgmStatus(s), 0);
    EXPECT_EQ(sgSeq[s].flags & SG_SEQ_PLAY, 0u);
    SgBgmStop(s, 4); // unknown mode
    EXPECT_EQ(SgBgmClose(s), 0);
    // A closed sequence reports -1, unlike a stopped one, which is still open and reports 0.
    EXPECT_EQ(SgGetBgmStatus(s), -1);
}

TEST_F(SgTest, BgmOpenRefusals) {
    int bank = openBank();
    SndSequenceDef d;
    d.events = SndEvents().end().bytes();
    std::string f = sqWrite(d);
    EXPECT_EQ(SgBgmOpen(128, reinterpret_cast<uint8_t*>(f.data()), uint32_t(f.size())), -1);
    EXPECT_EQ(SgBgmOpen(bank + 1, reinterpret_cast<uint8_t*>(f.data()), uint32_t(f.size())), -1);
    // 271 is one byte short of the 16-byte head and the sixteen channel records of 16 bytes that
    // follow it.
    EXPECT_EQ(SgBgmOpen(bank, reinterpret_cast<uint8_t*>(f.data()), 271), -1);
    f[12] = 'X';
    EXPECT_EQ(SgBgmOpen(bank, reinterpret_cast<uint8_t*>(f.data()), uint32_t(f.size())), -1);
    // The byte is put back, or the opens below would be refused for the wrong reason.
    f[12] = 'S';
    // There are 48 sequence records, 0 to 47, so the next open fails until one is closed. The
    // freed record 3 is then handed out again.
    for (int i = 0; i < 48; i++)
        ASSERT_EQ(SgBgmOpen(bank, reinterpret_cast<uint8_t*>(f.data()), uint32_t(f.size())), i);
    EXPECT_EQ(SgBgmOpen(bank, reinterpret_cast<uint8_t*>(f.data()), uint32_t(f.size())), -1);
    EXPECT_EQ(SgBgmClose(3), 0);
    EXPECT_EQ(SgBgmOpen(bank, reinterpret_cast<uint8_t*>(f.data()), uint32_t(f.size())), 3);
}

// Every table offset, count, program, tone, effect event and modulation entry the header
// names must lie inside the member: a header cut short anywhere is refused with a line.
TEST_F(SgTest, BankHeaderBeyondItsSizeIsRefused) {
    std::string full = hdWrite(bankDef());
    std::vector<uint8_t> bytes(full.begin(), full.end());
    // The odd step lets the cuts fall at even and odd offsets, inside fields as well as between
    // them.
    for (uint32_t cut = kHdHeaderSize; cut < full.size(); cut += 7) {
        // A new capture in each pass keeps the line of an earlier refusal from satisfying the
        // check.
        StdoutCapture out;
        EXPECT_EQ(SgTymOpenFakeBody(bytes.data(), cut, 0), -1) << cut;
        EXPECT_NE(out.text().find("sg: bank header refused: "), std::string::npos) << cut;
    }
    // Single fields pointing outside a whole header: table offsets, counts, a tone count,
    // effect event offsets, modulation entries and waveforms.
    auto rd16 = [&](uint32_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    // Table offsets are 32-bit fields, but this small header needs only their low half.
    const uint32_t prog = rd16(kHdProgTable), seq = rd16(kHdSeqTable), mod = rd16(kHdModTable);
    const uint32_t eprog = rd16(kHdSeProgTable);
    // Entries count from the start of their own table, behind its leading count. Program 0 is
    // therefore found at +2, and effect group 1 at +4, since group 0 takes the first entry.
    const uint32_t prog0 = prog + rd16(prog + 2), group1 = seq + rd16(seq + 4);
    struct Poke {
        // Where to write, how many bytes, and the value, which is stored lowest byte first: 0xF000
        // in two bytes becomes 00 F0.
        uint32_t at, width, value;
        const char* what;
    } pokes[] = {
        {kHdProgTable, 4, uint32_t(full.size()), "program table"},
        {kHdSeqTable, 4, uint32_t(full.size() - 1), "effect-sequence table"},
        {kHdModTable, 4, 0x7FFFFFFF, "modulation table"},
        {kHdSeChTable, 4, uint32_t(full.size() - 100), "effect channel table"},
        {kHdSeProgTable, 4, 0xFFFFFFF0, "effect program table"},
        {prog, 2, 0xF000, "program count"},
        {prog + 2, 2, 0xFF00, "program offset"},
        {prog0, 1, 120, "tone count"},
        {eprog, 2, 0x7000, "effect program count"},
        {seq, 2, 0xF000, "group count"},
        {group1, 2, 0xF000, "effect index count"},
        {group1 + 2, 2, 0xFFF0, "effect event offset"},
        {mod + 2, 2, 0xFFF0, "modulation waveform"},
        {prog0 + 8 + 14, 1, 200, "modulation entry"},
    };
    for (const Poke& p : pokes) {
        // One field is damaged in a fresh copy, so a refusal can come from that field alone.
        std::vector<uint8_t> b = bytes;
        for (uint32_t i = 0; i < p.width; i++) b[p.at + i] = uint8_t(p.value >> (8 * i));
        StdoutCapture out;
        EXPECT_EQ(SgTymOpenFakeBody(b.data(), uint32_t(b.size()), 0), -1) << p.what;
        EXPECT_NE(out.text().find("lies beyond its size"), std::string::npos) << p.what;
    }
    // The untouched header still opens, and as bank 1, which shows that none of the refusals kept
    // a bank.
    EXPECT_EQ(SgTymOpenFakeBody(bytes.data(), uint32_t(bytes.size()), 0), 1);
}

TEST_F(SgTest, BanksOpenFromOneUpAndClose) {
    std::string h = hdWrite(bankDef());
    // Bank 0 is not handed out, so 127 banks fit and the next open is refused.
    for (int i = 1; i < 128; i++)
        ASSERT_EQ(SgTymOpenFakeBody(reinterpret_cast<uint8_t*>(h.data()), uint32_t(h.size()), 0x100), i);
    EXPECT_EQ(SgTymOpenFakeBody(reinterpret_cast<uint8_t*>(h.data()), uint32_t(h.size()), 0x100), -1);
    // The body address is kept in units: 0x100 shifted by 4 gives 0x10. With the unit word set to
    // all ones below, the shift is 3 and the same address becomes 0x20.
    EXPECT_EQ(sgTym[5].shift, 4u);
    EXPECT_EQ(sgTym[5].addr, 0x10u);
    EXPECT_EQ(SgTymClose(0), -1);
    EXPECT_EQ(SgTymClose(128), -1);
    EXPECT_EQ(SgTymClose(5), 0);
    h[kHdUnitWord] = h[kHdUnitWord + 1] = h[kHdUnitWord + 2] = h[kHdUnitWord + 3] = char(0xFF);
    EXPECT_EQ(SgTymOpenFakeBody(reinterpret_cast<uint8_t*>(h.data()), uint32_t(h.size()), 0x100), 5);
    EXPECT_EQ(sgTym[5].shift, 3u);
    EXPECT_EQ(sgTym[5].addr, 0x20u);
    h[kHdMagic] = 'X';
    // Bank 5 is closed first so that there is a free record; with all banks taken the open would
    // fail whatever the magic said.
    SgTymClose(5);
    StdoutCapture out;
    EXPECT_EQ(SgTymOpenFakeBody(reinterpret_cast<uint8_t*>(h.data()), uint32_t(h.size()), 0x100), -1);
}

TEST_F(SgTest, TymOpenSendsTheBody) {
    std::string h = hdWrite(bankDef());
    int bank = SgTymOpen(0x4000, reinterpret_cast<uint8_t*>(h.data()), uint32_t(h.size()), 0x20000);
    ASSERT_EQ(bank, 1);
    // The destination 0x20000 is sent without its low byte, as 0x200, beside the source 0x4000,
    // and the length is the 4096 bytes the header gives for the body.
    EXPECT_EQ(tick(), (std::vector<SndPacket>{{SND_DMA_WRITE, 1u << 8, 0x4000u << 16 | 0x200, 4096}}));
}

// Closing takes the voices and the effect's record away at once, which is why both are checked
// before the next tick. The key off is only queued and goes out with that tick.
TEST_F(SgTest, ClosingABankFreesItsVoicesAndEffects) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    int e = SgSePlay(bank, 1, 0);
    tick();
    EXPECT_EQ(voicesOf(SG_MUSIC), 1);
    EXPECT_EQ(voicesOf(SG_EFFECT), 1);
    EXPECT_EQ(SgTymClose(bank), 0);
    EXPECT_EQ(voicesOf(SG_MUSIC) + voicesOf(SG_EFFECT), 0);
    EXPECT_EQ(sgSeq[e].flags, 0u);
    EXPECT_TRUE(find(tick(), SND_KEY_OFF));
}

TEST_F(SgTest, VolumesPanAndStatusCalls) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(2, 60, 100).wait(1000).end());
    EXPECT_EQ(SgGetBgmChStatus(s, 2, 0), 0);
    EXPECT_EQ(SgGetBgmChStatus(s, 2, 1), -1);
    EXPECT_EQ(SgGetBgmChStatus(s, 16, 0), -1);
    // Program 255 in the channel record makes the status call fail. The old value is put back
    // because the note below plays on this channel.
    sq[16 + 16 * 2 + kChProgram] = char(255);
    EXPECT_EQ(SgGetBgmChStatus(s, 2, 0), -1);
    sq[16 + 16 * 2 + kChProgram] = 0;
    EXPECT_EQ(SgSetBgmPanpot(s, 30), 0);
    const uint32_t prog = uint32_t(uint8_t(hd[kHdProgTable]) | uint8_t(hd[kHdProgTable + 1]) << 8);
    // The pan is written into the bank header itself, at byte 2 of the program record, whose
    // offset is read from the program table.
    EXPECT_EQ(uint8_t(hd[prog + uint8_t(hd[prog + 2]) + 2]), 30);
    EXPECT_EQ(SgSetBgmPanpot(s, 128), -1);
    // The mask 65535 addresses the master volume, and the call returns the value it replaces, as
    // the later 50 shows. A single bit such as 1 << 2 addresses that channel, and the result is 0.
    EXPECT_EQ(SgSetBgmVol(s, 50, 65535), 127);
    EXPECT_EQ(SgSetBgmVol(s, 40, 1 << 2), 0);
    EXPECT_EQ(SgSetBgmVol(s, 128, 1), -1);
    SgBgmPlay(s);
    tick();
    EXPECT_EQ(uint8_t(sq[kSqMaster]), 50);
    EXPECT_EQ(uint8_t(sq[16 + 16 * 2 + kChVolume]), 40);
    // Channel 0 keeps its 127: neither the master change nor the one for channel 2 touched it.
    EXPECT_EQ(uint8_t(sq[16 + kChVolume]), 127);
    EXPECT_EQ(SgSetBgmVol(s, 60, 65535), 50);
    EXPECT_EQ(SgSetSeMasterVol(bank, 90), 127);
    EXPECT_EQ(SgSetSeMasterVol(bank, 80), 90);
    EXPECT_EQ(SgSetSeMasterVol(bank + 1, 80), -1);
    // For sequences the status is 1 for music, 2 for an effect and 0 for a free record.
    EXPECT_EQ(SgGetSlotStatus(1, s), 1);
    int e = SgSePlay(bank, 1, 0);
    EXPECT_EQ(SgGetSlotStatus(1, e), 2);
    EXPECT_EQ(SgGetSlotStatus(1, 47), 0);
    tick();
    const SgTymContext& t = sgTym[bank];
    // The effect volume of the last call ends up in the first byte of the bank's effect channel
    // table as well as in the library's own array.
    EXPECT_EQ(t.header.u8(t.seChTable), 80);
    EXPECT_EQ(sgSeVolume[bank], 80u);
}

// Argument 1 takes a voice from 0 to 23 and argument 2 one from 24 up, while 0 starts its search
// at voice 0. A voice reserved this way reports status 4.
TEST_F(SgTest, StreamVoicesAreReservedAndFreed) {
    EXPECT_EQ(SgGetQypSlotMalloc(3), -1);
    EXPECT_EQ(SgGetQypSlotMalloc(2), 24);
    EXPECT_EQ(SgGetSlotStatus(0, 24), 4);
    // With all bits set beforehand, the cleared bit 0 shows that reserving a voice takes it out of
    // the mask.
    sgCom.toneMask = ~uint64_t(0);
    EXPECT_EQ(SgGetQypSlotMalloc(0), 0);
    EXPECT_EQ(sgCom.toneMask & 1, 0u);
    for (int v = 1; v < 24; v++) ASSERT_EQ(SgGetQypSlotMalloc(1), v);
    EXPECT_EQ(SgGetQypSlotMalloc(1), -1); // all reserved
    SgSetQypSlotFree(3);
    EXPECT_EQ(SgGetSlotStatus(0, 3), 0);
    // Taking a sounding voice: envelope zero and key off.
    int bank = openBank();
    // Voice 3 is the only one of the first 24 not reserved, and the note lands on it. The next
    // request for that range must therefore take it from the music.
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    tick();
    ASSERT_EQ(sgSlot[3].type, SG_MUSIC);
    EXPECT_EQ(SgGetQypSlotMalloc(1), 3);
    std::vector<SndPacket> t = tick();
    EXPECT_EQ(t.front(), (SndPacket{SND_ENVELOPE, 3, 0, 0}));
    EXPECT_EQ(t.back(), (SndPacket{SND_KEY_OFF, 0, 1u << 3, 0}));
}

TEST_F(SgTest, EffectStopAndDirectSettings) {
    int bank = openBank();
    int e = SgSePlay(bank, 1, 0);
    tick();
    ASSERT_EQ(voicesOf(SG_EFFECT), 1);
    SgSetSePitchDirect(e, 16384); // beyond: nothing
    EXPECT_EQ(sgSeq[e].flags & SG_SEQ_PITCH, 0u);
    SgSetSePitchDirect(e, 8192);
    SgSetSeVolDirect(e, -4096, 2048);
    std::vector<SndPacket> t = tick();
    std::optional<SndPacket> pitch = find(t, SND_PITCH);
    ASSERT_TRUE(pitch.has_value());
    // The top byte of this word carries something else, so it is masked off before the pitch is
    // compared.
    EXPECT_EQ(pitch->c & 0xFFFFFF, 8192u);
    EXPECT_TRUE(find(t, SND_VOLUME));
    // The two flags mark settings that wait to be sent, and the tick that sends them clears them.
    EXPECT_EQ(sgSeq[e].flags & (SG_SEQ_PITCH | SG_SEQ_SEVOLUME), 0u);
    SgSeStop(e | 0x8000);
    // Stopping leaves the record in use, marked as ended, because its voice may still be sounding.
    EXPECT_EQ(sgSeq[e].flags & (SG_SEQ_RUN | SG_SEQ_ENDED), uint32_t(SG_SEQ_ENDED));
    t = tick();
    EXPECT_TRUE(find(t, SND_ENVELOPE));
    EXPECT_TRUE(find(t, SND_KEY_OFF));
    // Freed once its voice is silent.
    FakeDriver::status.word[0] = 0;
    tick();
    tick();
    EXPECT_EQ(voicesOf(SG_EFFECT), 0);
    tick();
    EXPECT_EQ(sgSeq[e].flags, 0u);
}

// The writers' files read back through the library as written.
TEST_F(SgTest, WrittenFilesReadBack) {
    SndBankDef d = bankDef(3, 9);
    d.programs[1].volume = 77;
    d.programs[1].pan = 20;
    d.programs[1].tones[0].root = 71;
    d.programs[1].tones[0].wave = 0x123;
    d.programs[1].tones[0].env1 = 0x1234;
    d.programs[1].tones[0].env2 = 0x5678;
    SndProgramDef absent;
    absent.absent = true;
    d.programs.push_back(absent);
    int bank = openBank(d);
    ASSERT_EQ(bank, 1);
    const SgTymContext& t = sgTym[bank];
    const SgBytes& h = t.header;
    EXPECT_EQ(h.u32(kHdBodySize), 4096u);
    EXPECT_EQ(h.u32(kHdUnitWord), 0u);
    // The table starts with its highest index, not the number of programs: three programs give 2.
    // The entry of the absent one holds a mark instead of an offset.
    EXPECT_EQ(h.u16(t.progTable), 2);
    EXPECT_EQ(h.u16(t.progTable + 2 + 4), kSndAbsent16);
    uint32_t p1 = t.progTable + h.u16(t.progTable + 4);
    EXPECT_EQ(h.u8(p1), 0);
    EXPECT_EQ(h.u8(p1 + 1), 77);
    EXPECT_EQ(h.u8(p1 + 2), 20);
    EXPECT_EQ(h.u8(p1 + 8 + 2), 71);
    EXPECT_EQ(h.u16(p1 + 8 + kToneWave), 0x123);
    EXPECT_EQ(h.u8(p1 + 8 + 15), kToneHold);
    EXPECT_EQ(h.u16(t.seqTable), 1);
    // Effects start at group 1, so the entry of group 0 is marked absent.
    EXPECT_EQ(h.u16(t.seqTable + 2), kSndAbsent16);
    EXPECT_EQ(h.u8(t.seChTable), 127);
    EXPECT_EQ(h.u8(t.seChTable + 16 + kChPan), 64);
    // The music program plays with the tone's fields.
    SndSequenceDef q;
    // The channel is set to program 1, the one whose fields were changed above, so the packets
    // below must carry its values.
    q.channel[0] = sndChannelDefaults(1);
    q.master = 100;
    int s = openSeq(bank, SndEvents(true).noteOn(0, 64, 90).wait(0).noteOn(0, 65, 0).end(), q);
    ASSERT_GE(s, 0);
    EXPECT_EQ(sgSeq[s].resolution, 480);
    EXPECT_EQ(sgSeq[s].tempo, 120);
    SgBgmPlay(s);
    std::vector<SndPacket> tk = tick();
    ASSERT_GE(tk.size(), 4u);
    EXPECT_EQ(tk[0], (SndPacket{SND_PITCH, 0, 71u << 24 | 64u << 16 | 64, 2u << 24 | 4096}));
    // Waveform offsets count in units of 16 bytes from the bank's base: (0x1000 + 0x123) x 16 =
    // 0x11230.
    EXPECT_EQ(tk[2], (SndPacket{SND_WAVE_ADDR, 0, (0x1000u + 0x123) << 4, 0}));
    EXPECT_EQ(tk[3], (SndPacket{SND_ENVELOPE, 0, 0x1234, 0x5678}));
    EXPECT_EQ(sgSlot[0].masterVolume, 100);
    EXPECT_EQ(sgSlot[0].velocity, 90);
    EXPECT_EQ(sgSlot[0].group, 0);
    // The effect: group and priority from the tone.
    int e = SgSePlay(bank, 1, 0);
    tick();
    // The voice is searched by its sequence number, as the effect may get any free one. The -1 is
    // caught before it can serve as an index.
    int v = -1;
    for (int i = 0; i < 48; i++)
        if (sgSlot[i].seq == e) v = i;
    ASSERT_GE(v, 0);
    EXPECT_EQ(sgSlot[v].group, 3);
    EXPECT_EQ(sgSlot[v].priority, 9);
    // The body: each waveform at its unit offset.
    std::vector<uint16_t> units;
    // Units are 16 bytes. The 32 bytes of the first waveform fill units 0 and 1, the 20 of the
    // second are padded to two units, and the third starts at unit 4, byte 64, which makes 80
    // bytes in all.
    std::string body = bdWrite({std::string(32, 'a'), std::string(20, 'b'), std::string(16, 'c')}, units);
    EXPECT_EQ(units, (std::vector<uint16_t>{0, 2, 4}));
    EXPECT_EQ(body.size(), 80u);
    EXPECT_EQ(body.substr(64), std::string(16, 'c'));
}

} // namespace
