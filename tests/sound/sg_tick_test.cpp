// The sequencer tick: events, voice choice, controllers, loops, the per-voice pass and the
// faults of bad event data.
#include "sound/sound_fixture.hpp"
#include "src/sound/sg_local.hpp"

#include <algorithm>

namespace {

// Gives the lowest voice number that holds this note for this sequence, or -1 when there is none.
// With two matching voices the higher one goes unseen. Callers index sgSlot with the result, so a
// test whose note may be missing has to check for -1 first.
int voiceOf(int seq, int note) {
    for (int v = 0; v < 48; v++)
        if (sgSlot[v].seq == seq && sgSlot[v].note == note && sgSlot[v].type != SG_FREE) return v;
    return -1;
}

TEST_F(SgTest, MusicNoteOnPacketsThenKeyOn) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    std::vector<SndPacket> t = tick();
    EXPECT_EQ(commands(t),
              (std::vector<uint32_t>{SND_PITCH, SND_VOLUME, SND_WAVE_ADDR, SND_ENVELOPE, SND_KEY_ON}));
    // Key-on closes the tick's packets: the pitch, volume, wave address and envelope are sent
    // before it, so the voice starts with its settings in place. Its second field is a bit mask of
    // voices, here bit 0 for voice 0.
    EXPECT_EQ(t.back(), (SndPacket{SND_KEY_ON, 0, 1, 0}));
    EXPECT_EQ(sgSlot[0].type, SG_MUSIC);
    EXPECT_EQ(sgCom.keySerial, 1u);
}

TEST_F(SgTest, VolumePacketArithmetic) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 127).wait(1000).end());
    SgBgmPlay(s);
    std::optional<SndPacket> vol = find(tick(), SND_VOLUME);
    ASSERT_TRUE(vol.has_value());
    // The pair holds one gain per side, left in the high byte and right in the low byte. A centred
    // note has 120 on both, which is why the two volumes below are equal.
    EXPECT_EQ(sgSlot[0].panPair, 120 << 8 | 120);
    EXPECT_EQ(*vol, (SndPacket{SND_VOLUME, 0, 14653, 14653})); // 29,307 >> 1
    // A volume mode in the high byte; mono takes the larger side.
    struct {
        uint16_t mode, output, pan;
        uint32_t left, right;
    } cases[] = {
        {0, 0, 0, uint32_t((int64_t(4195872914689) * 127 * 4096 >> 46) >> 1), 0},
        {0, 1, 0, uint32_t((int64_t(4195872914689) * 127 * 4096 >> 46) >> 1),
         uint32_t((int64_t(4195872914689) * 127 * 4096 >> 46) >> 1)},
        {0x7F, 0, 64, 0x7F00 | 14653 >> 7, 0x7F00 | 14653 >> 7},
    };
    // Each case writes the slot by hand. Pan 0 leaves gain on the left side alone, so a stereo
    // output gives 15508 and 0 while mono gives 15508 twice. The expected product is about
    // 2.18e18, which needs the 64-bit factor. In the last case the shift binds before the or:
    // 14653 >> 7 is 114, placed under the mode byte 0x7F.
    for (auto c : cases) {
        sgSlot[0].volumeMode = c.mode;
        sgSlot[0].panPair = Pan_volume[c.pan / 4];
        sgCom.outputMode = c.output;
        // The sequence is inside its long wait and has no volume event to play, so this call asks
        // for the voice's volume again and the next tick delivers the packet.
        _SgSeqSeVolume(0);
        std::optional<SndPacket> p = find(tick(), SND_VOLUME);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->b, c.left);
        EXPECT_EQ(p->c, c.right);
    }
}

TEST_F(SgTest, ModulationRateController) {
    int bank = openBank();
    int s = openSeq(
        bank, SndEvents().noteOn(0, 60, 100).control(0, 2, 0).wait(10).control(0, 2, 127).wait(1000).end());
    SgBgmPlay(s);
    tick();
    // The controller value is not stored as it comes: 0 becomes 4 and 127 becomes 120. The cast
    // keeps the byte unsigned for the comparison. Channel 0's record starts at byte 16 of the
    // sequence data.
    EXPECT_EQ(uint8_t(sq[16 + kChModRate]), 4);
    EXPECT_EQ(sgSlot[0].modRate, 4);
    // The wait of 10 units is shorter than the 16 units of one tick, so the second controller is
    // due in this tick.
    tick();
    EXPECT_EQ(uint8_t(sq[16 + kChModRate]), 120);
    // The mask compares the low 12 bits, where the step is kept, and leaves out whatever the field
    // holds above them.
    EXPECT_EQ(sgSlot[0].modRate & 0xFFF, 120);
}

TEST_F(SgTest, MusicVoiceChoice) {
    int bank = openBank();
    // 48 effect voices: the music note is dropped.
    for (int v = 0; v < 48; v++) {
        sgSlot[v].type = SG_EFFECT;
        // Higher voices get higher serials, and a lower serial means an older voice.
        sgSlot[v].serial = uint32_t(100 + v);
    }
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    std::vector<SndPacket> t = tick();
    EXPECT_FALSE(find(t, SND_KEY_ON));
    EXPECT_EQ(voiceOf(s, 60), -1);
    // With music voices among them the oldest music voice is taken, without a key off.
    sgSlot[7].type = SG_MUSIC;
    // Voice 9 is the older of the two music voices, 400 against 500. Both are younger than the
    // effect voices, whose serials are 100 to 147, so taking voice 9 shows that type is weighed
    // before age.
    sgSlot[7].serial = 500;
    sgSlot[9].type = SG_MUSIC;
    sgSlot[9].serial = 400;
    // Stopping and playing again brings the note-on round a second time. The first one was dropped
    // and its sequence has gone on into the wait.
    SgBgmStop(s, 0);
    SgBgmPlay(s);
    t = tick();
    EXPECT_EQ(voiceOf(s, 60), 9);
    EXPECT_FALSE(find(t, SND_KEY_OFF));
    EXPECT_EQ(t.back(), (SndPacket{SND_KEY_ON, 0, 1u << 9, 0}));
}

TEST_F(SgTest, RoundRobinFromTheCursor) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).noteOn(0, 61, 100).wait(1000).end());
    // The search starts at the cursor. The first note takes 46, the second passes over the
    // reserved 47 and wraps to 0, and the cursor is left one past the last voice taken, at 1.
    sgCom.cursor = 46;
    sgSlot[47].type = SG_RESERVED;
    SgBgmPlay(s);
    tick();
    EXPECT_EQ(voiceOf(s, 60), 46);
    EXPECT_EQ(voiceOf(s, 61), 0);
    EXPECT_EQ(sgCom.cursor, 1u);
}

TEST_F(SgTest, EffectGroupsReuseOrNot) {
    // Group 0: two notes of the same effect take two voices.
    std::string ev = SndEvents().seNote(60, 100, 0).wait(0).seNote(60, 100, 0).wait(100).end().bytes();
    // The first argument of bankDef is the effect's group and the second its priority.
    int e = playEffect(ev, bankDef(0, 5));
    tick();
    EXPECT_EQ(voicesOf(SG_EFFECT), 2);
    // Group 4: the second note retriggers the first one's voice.
    SgInit();
    e = playEffect(ev, bankDef(4, 5));
    std::vector<SndPacket> t = tick();
    EXPECT_EQ(voicesOf(SG_EFFECT), 1);
    // Both notes set up the voice, so there are two wave addresses, but they share voice 0 and the
    // closing key-on mask has the single bit 1.
    EXPECT_EQ(count(t, SND_WAVE_ADDR), 2);
    EXPECT_EQ(t.back(), (SndPacket{SND_KEY_ON, 0, 1, 0}));
    // A second effect of the same group and bank also takes it over.
    int e2 = SgSePlay(1, 1, 0);
    tick();
    EXPECT_EQ(voicesOf(SG_EFFECT), 1);
    EXPECT_EQ(sgSlot[0].seq, e2);
    (void)e;
}

TEST_F(SgTest, EffectVoiceChoiceByPriority) {
    std::string ev = SndEvents().seNote(60, 100, 0).wait(100).end().bytes();
    int bank = openBank(bankDef(0, 5));
    for (int v = 0; v < 48; v++) {
        sgSlot[v].type = SG_EFFECT;
        sgSlot[v].priority = v == 20 || v == 30 ? 5 : 6;
        // Serials fall as the voice number rises, so voice 47 is the oldest of all at 953. It has
        // priority 6 and must be passed over. Between the two voices of priority 5, voice 30 with
        // 970 is older than voice 20 with 980.
        sgSlot[v].serial = uint32_t(1000 - v);
    }
    int e = SgSePlay(bank, 1, 0);
    tick();
    EXPECT_EQ(voiceOf(e, 60), 30); // the oldest of priority at most 5
    // With no voice at or below the new effect's priority of 5, the note is dropped instead of
    // taking a voice.
    for (int v = 0; v < 48; v++) sgSlot[v].priority = 6;
    SgSePlay(bank, 1, 0);
    EXPECT_FALSE(find(tick(), SND_KEY_ON));
}

TEST_F(SgTest, DeltasAndTime) {
    int bank = openBank();
    // Increment 16 units a tick: delta 0 plays in the same tick, delta 40 three ticks later.
    int s = openSeq(bank, SndEvents()
                              .noteOn(0, 60, 100)
                              .wait(0)
                              .noteOn(0, 62, 100)
                              .wait(40)
                              .noteOn(0, 64, 100)
                              .wait(1000)
                              .end());
    SgBgmPlay(s);
    tick();
    EXPECT_GE(voiceOf(s, 60), 0);
    EXPECT_GE(voiceOf(s, 62), 0);
    const uint32_t pos = sgSeq[s].pos;
    // After the first tick 40 - 16 = 24 units are left, then 8, then -8. An event is due once the
    // time is no longer above zero, so two ticks pass with the read position unmoved and the third
    // plays the note.
    for (int i = 0; i < 2; i++) {
        EXPECT_GT(sgSeq[s].time, 0);
        EXPECT_FALSE(find(tick(), SND_KEY_ON));
        EXPECT_EQ(sgSeq[s].pos, pos);
    }
    tick();
    EXPECT_GE(voiceOf(s, 64), 0);
}

TEST_F(SgTest, RunningStatusAndLongDeltas) {
    int bank = openBank();
    int s = openSeq(
        bank,
        SndEvents(true).noteOn(3, 60, 100).wait(0).noteOn(3, 61, 100).wait(200000).noteOn(3, 62, 1).end());
    EXPECT_EQ(sq.size(), kSqEvents + 14); // 3 + 1 + 2 + 3 + 2, delta 0, end
    SgBgmPlay(s);
    tick();
    EXPECT_GE(voiceOf(s, 61), 0);
    EXPECT_EQ(sgSlot[voiceOf(s, 61)].channel, 3);
    // Time is kept in 4096ths of a unit. The 200000 units take three bytes in the data, and one
    // tick has already taken off 65536, which is 16 units.
    EXPECT_EQ(sgSeq[s].time, 200000 * 4096 - 65536);
}

// Plays a looped section: note 60 between loop marks, then note 70; counts the notes on.
int loopPlays(SgTest& t, int limit, int ticks, int* after) {
    int bank = t.openBank();
    SndEvents ev;
    // Controller 98 gives the number of repeats and comes before the opening mark, which is
    // controller 99 with value 20. Value 30 is the closing mark.
    ev.control(0, 98, limit)
        .wait(0)
        .control(0, 99, 20)
        .wait(0)
        .noteOn(0, 60, 100)
        .wait(16)
        .noteOff(0, 60)
        .wait(0);
    ev.control(0, 99, 30).wait(1).noteOn(0, 70, 100).wait(1000).end();
    int s = t.openSeq(bank, ev);
    SgBgmPlay(s);
    int plays = 0;
    *after = 0;
    for (int i = 0; i < ticks; i++) {
        for (const SndPacket& p : t.tick())
            if (p.command == SND_PITCH && (p.b >> 16 & 255) == 60)
                plays++;
            else if (p.command == SND_PITCH && (p.b >> 16 & 255) == 70)
                (*after)++;
    }
    return plays;
}

TEST_F(SgTest, LoopMarksWithLimits) {
    int after = 0;
    // A limit of 2 means two repeats after the first pass, so three plays, and then the sequence
    // goes on to note 70 once.
    EXPECT_EQ(loopPlays(*this, 2, 20, &after), 3);
    EXPECT_EQ(after, 1);
    SgInit();
    // One pass spans two ticks, the note-on in the first and the note-off with the closing mark in
    // the second, so 40 ticks give 20 plays. Note 70 is not reached.
    EXPECT_EQ(loopPlays(*this, 127, 40, &after), 20); // every other tick, for ever
    EXPECT_EQ(after, 0);
}

TEST_F(SgTest, EffectNoteOffReleasesOnlyHoldTones) {
    // Tone 0 (note 60) plain, tone 1 (note 61) holding.
    std::string ev = SndEvents()
                         .seNote(60, 100, 0)
                         .wait(0)
                         .seNote(61, 100, 0)
                         .wait(8)
                         .seNote(60, 0, 0)
                         .wait(0)
                         .seNote(61, 0, 0)
                         .wait(100)
                         .end()
                         .bytes();
    int e = playEffect(ev);
    tick();
    int plain = voiceOf(e, 60), hold = voiceOf(e, 61);
    ASSERT_GE(plain, 0);
    ASSERT_GE(hold, 0);
    EXPECT_TRUE(sgSlot[hold].flags & SG_SLOT_HOLD);
    std::optional<SndPacket> off = find(tick(), SND_KEY_OFF);
    ASSERT_TRUE(off.has_value());
    // Both notes get a velocity of 0, which is a note-off, in this tick. The exact mask shows that
    // the plain voice is left to play out and gets no key-off.
    EXPECT_EQ(off->b, 1u << hold);
}

TEST_F(SgTest, MusicNoteOffAndDamper) {
    int bank = openBank();
    SndSequenceDef d;
    d.channel[1] = sndChannelDefaults(1); // the hold program
    int s = openSeq(bank,
                    SndEvents()
                        .noteOn(0, 60, 100)
                        .noteOn(1, 62, 100)
                        .wait(16)
                        .noteOn(0, 60, 0)
                        .wait(16)
                        .control(1, 64, 0)
                        .wait(1000)
                        .end(),
                    d);
    SgBgmPlay(s);
    tick();
    int a = voiceOf(s, 60), b = voiceOf(s, 62);
    // A note-on with velocity 0 acts as the note-off. One tick later the damper controller with
    // value 0 releases the voice of channel 1, which had no note-off. Comparing the whole mask
    // proves that neither event touches the other voice.
    EXPECT_EQ(find(tick(), SND_KEY_OFF).value().b, 1u << a);
    EXPECT_EQ(find(tick(), SND_KEY_OFF).value().b, 1u << b);
}

TEST_F(SgTest, ProgramChangeBendAndTempo) {
    int bank = openBank();
    int s =
        openSeq(bank, SndEvents().noteOn(0, 60, 100).bend(0, 80).program(0, 1).tempo(240).wait(1000).end());
    SgBgmPlay(s);
    std::vector<SndPacket> t = tick();
    ASSERT_GE(t.size(), 5u);
    // The new note's own four packets come first, so index 4 is the pitch packet of the bend, sent
    // ahead of the closing key-on.
    EXPECT_EQ(t[4], (SndPacket{SND_PITCH, 0, 60u << 24 | 60u << 16 | 80, 2u << 24 | 4096}));
    EXPECT_EQ(sq[16 + kChProgram], 1);
    // The bend of 80 reached the voice's packet, but the channel's stored bend stands at 64 once
    // the program change that follows it in the data has run.
    EXPECT_EQ(sq[16 + kChBend], 64);
    EXPECT_EQ(sq[16 + kChDamper], 64);
    EXPECT_EQ(sgSeq[s].tempo, 240);
    // 131072 / 4096 is 32 units a tick, twice the 16 units of the sequences that leave the tempo
    // alone.
    EXPECT_EQ(sgSeq[s].increment, 131072u);
}

TEST_F(SgTest, EndMarkStopsMusicAndFreesEffects) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(16).end());
    SgBgmPlay(s);
    tick();
    tick();
    EXPECT_EQ(SgGetBgmStatus(s), 0);
    EXPECT_EQ(sgSeq[s].flags & SG_SEQ_ENDED, uint32_t(SG_SEQ_ENDED));
    // The read position is back at the first event, so a later play starts from the top.
    EXPECT_EQ(sgSeq[s].pos, kSqEvents);
    int e = SgSePlay(bank, 1, 0); // note, 10 units (8 a tick), end
    tick();
    tick();
    tick();
    // The effect has ended but keeps its sequence slot while its voice still sounds. Three ticks
    // are needed, as 10 units at 8 a tick leave 2, then -6, and the end mark is read in the third.
    EXPECT_EQ(sgSeq[e].flags, uint32_t(SG_SEQ_EFFECT | SG_SEQ_ENDED));
    ASSERT_GE(voiceOf(e, 60), 0);
    FakeDriver::status.word[voiceOf(e, 60)] = 0;
    tick(); // the status block of this call reports the voice silent
    EXPECT_EQ(sgSeq[e].flags, uint32_t(SG_SEQ_EFFECT | SG_SEQ_ENDED));
    tick();
    // The silence reported in the previous call is acted on in this one, which frees the slot and
    // clears its flags.
    EXPECT_EQ(sgSeq[e].flags, 0u);
}

TEST_F(SgTest, NrpnEnvelopeEditsAndReverb) {
    int bank = openBank();
    SndEvents ev;
    // Controller 99 chooses the tone, with 127 for all of them, 98 chooses what to edit, and 6
    // carries the value and makes the edit. The first two must therefore come before each 6,
    // though the tone choice holds over the following edits.
    ev.noteOn(0, 60, 100).control(0, 99, 127).control(0, 98, 4).control(0, 6, 27); // attack 100, linear
    ev.control(0, 98, 11).control(0, 6, 67);                                       // release 15, exponential
    ev.control(0, 98, 15).control(0, 6, 3);                                        // reverb type
    ev.control(0, 99, 1).control(0, 98, 7).control(0, 6, 64).wait(1000).end();     // tone 1 only: no voice
    int s = openSeq(bank, ev);
    SgBgmPlay(s);
    std::vector<SndPacket> t = tick();
    std::vector<SndPacket> env;
    for (const SndPacket& p : t)
        if (p.command == SND_ENVELOPE) env.push_back(p);
    ASSERT_EQ(env.size(), 3u); // key-on, then the two edits of every tone
    EXPECT_EQ(env[1], (SndPacket{SND_ENVELOPE, 0, 100u << 8 | 0x0F, 0x1FC0}));
    // Edits add up: the packet for the release still carries the attack of 100 from the edit
    // before it.
    EXPECT_EQ(env[2], (SndPacket{SND_ENVELOPE, 0, 100u << 8 | 0x0F, 0x1FC0 | 0x20 | 15}));
    EXPECT_TRUE(find(t, SND_REVERB_TYPE, 0));
    EXPECT_TRUE(find(t, SND_REVERB_TYPE, 1));
    const SgTymContext& tc = sgTym[bank];
    uint32_t tone0 = tc.progTable + tc.header.u16(tc.progTable + 2) + 8;
    // The attack has also been written to the tone record in the bank's header, so it outlasts the
    // voice that was sounding.
    EXPECT_EQ(tc.header.u16(tone0 + kToneEnv1), 100u << 8 | 8);
}

TEST_F(SgTest, ModulationRunsOnTheWaveform) {
    SndBankDef d = bankDef();
    d.programs[0].tones[0].flags = kToneMod;
    d.programs[0].tones[0].bendRange = 2;
    int bank = openBank(d);
    SndSequenceDef q;
    q.channel[0].byte[kChModDepth] = 127;
    q.channel[0].byte[kChModRate] = 8;
    q.channel[0].byte[kChBend] = 96; // folded into the note: 64 x 2 / 64 = 1 semitone up
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end(), q);
    SgBgmPlay(s);
    tick();
    // The first tick also holds the key-on's pitch packet, so the modulation's packet is looked
    // for in the second.
    std::vector<SndPacket> t = tick();
    std::optional<SndPacket> p = find(t, SND_PITCH);
    ASSERT_TRUE(p.has_value());
    // Phase 16: waveform byte 4 (value 16): 64 - 64 + 16 x 127 / 255 = 7.
    EXPECT_EQ(*p, (SndPacket{SND_PITCH, 0, 60u << 24 | 61u << 16 | 7, 1u << 24 | 4096}));
}

TEST_F(SgTest, ModulationSkipCounterAtStep120) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    tick();
    sgSlot[0].flags |= SG_SLOT_MOD;
    // The bank's tone does not modulate, so flag and step are set by hand after key-on. Writing
    // the whole field also clears the bits above the step, which gives the run a known start.
    sgSlot[0].modRate = 120;
    std::vector<int> phases;
    for (int i = 0; i < 8; i++) {
        tick();
        phases.push_back(sgSlot[0].modPhase);
    }
    // The phase stands still in the first and the last of these ticks, although the step is 120
    // throughout.
    EXPECT_EQ(phases, (std::vector<int>{0, 120, 60, 180, 60, 180, 60, 60}));
}

TEST_F(SgTest, EffectFadesAndPortamento) {
    SndEvents ev;
    // The note comes first so that there is a voice for the fades and the portamento to work on.
    ev.seNote(60, 100, 0)
        .seVolFade(1, 20, 0, 60)
        .sePanFade(0, 0, 0, 60)
        .sePorta(1, 24, 0, 60)
        .wait(100)
        .end();
    int e = playEffect(ev.bytes());
    tick(); // fades set up; one step in this tick's pass
    int v = voiceOf(e, 60);
    ASSERT_GE(v, 0);
    // Zero pan time: the target at once.
    EXPECT_EQ(sgSlot[v].pan, 0);
    EXPECT_EQ(sgSlot[v].panPair, 127 << 8);
    // Volume over 4 ticks toward 20: the first step is the start.
    EXPECT_EQ(sgSlot[v].velocity, 100);
    for (int i = 0; i < 3; i++) tick();
    EXPECT_EQ(sgSlot[v].velocity, 20);
    EXPECT_EQ(sgSlot[v].flags & SG_SLOT_VOLFADE, 0u);
    // Portamento of 2 semitones over 4 ticks.
    EXPECT_EQ(sgSlot[v].portaValue, 24.0f);
    EXPECT_EQ(sgSlot[v].flags & SG_SLOT_PORTA, 0u);
    // A zero count runs none.
    SgInit();
    SndEvents z;
    z.seNote(60, 100, 0).sePorta(0, 24, 0, 60).wait(100).end();
    e = playEffect(z.bytes());
    tick();
    EXPECT_EQ(sgSlot[voiceOf(e, 60)].flags & SG_SLOT_PORTA, 0u);
}

TEST_F(SgTest, EffectLoopController) {
    SndEvents ev;
    // The mark is taken before the first event, so the loop jumps back to note 60.
    uint32_t top = ev.mark();
    ev.seNote(60, 100, 0).wait(0).seLoop(top, 2).wait(0).seNote(61, 100, 0).wait(100).end();
    int e = playEffect(ev.bytes());
    int notes60 = 0, notes61 = 0;
    for (int i = 0; i < 8; i++)
        for (const SndPacket& p : tick())
            if (p.command == SND_PITCH) ((p.b >> 16 & 255) == 60 ? notes60 : notes61)++;
    // A count of 2 gives two repeats after the first pass. The sequence's loop counter is back at
    // 0 afterwards, ready for another loop.
    EXPECT_EQ(notes60, 3);
    EXPECT_EQ(notes61, 1);
    EXPECT_EQ(sgSeq[e].loopCount, 0);
}

// Bad event data ends the sequence with a line; the tick never reads it again.
TEST_F(SgTest, BadEventsEndTheSequence) {
    struct Case {
        const char* name;
        std::string events;
        const char* line;
    } cases[] = {
        {"unknown status", SndEvents().raw("\xD0\x01").bytes(), "unknown status"},
        {"unknown meta", SndEvents().raw("\xF0\x10").bytes(), "unknown meta event"},
        {"unknown controller", SndEvents().control(0, 33, 1).bytes(), "unknown controller"},
        {"cut note", SndEvents().raw("\x90\x3C").bytes(), "past the data's end"},
        {"no end mark", SndEvents().noteOn(0, 60, 100).bytes(), "past the data's end"},
        {"cut delta", SndEvents().noteOn(0, 60, 100).raw("\x81").bytes(), "past the data's end"},
        {"running status first", SndEvents().raw("\x3C\x40").bytes(), "running status"},
    };
    for (const Case& c : cases) {
        SgInit();
        int bank = openBank();
        int s = openSeq(bank, SndEvents().raw(c.events));
        SgBgmPlay(s);
        // Capture starts after the setup, so the text holds what the tick itself prints.
        StdoutCapture out;
        tick();
        std::string text = out.text();
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(SgGetBgmStatus(s), 0) << c.name;
        StdoutCapture again;
        tick();
        // A silent second tick shows that the sequence was stopped and the bad event is not read
        // again.
        EXPECT_EQ(again.text(), "") << c.name;
    }
    // The effect form too.
    SgInit();
    // 0x21 is 33, the same controller number as in the music case above.
    int e = playEffect(SndEvents().seNote(60, 100, 0).raw("\xB0\x21\x01\x00\x3C").bytes());
    StdoutCapture out;
    tick();
    EXPECT_NE(out.text().find("unknown controller"), std::string::npos);
    EXPECT_EQ(sgSeq[e].flags & SG_SEQ_RUN, 0u);
}

TEST_F(SgTest, EffectToneBeyondTheProgramIsSkipped) {
    // Effect program 0 has tones for 60 and 61: 59 and 62 name none.
    int e = playEffect(
        SndEvents().seNote(59, 100, 0).seNote(62, 100, 0).seNote(60, 100, 7).wait(100).end().bytes());
    std::vector<SndPacket> t = tick();
    EXPECT_FALSE(find(t, SND_KEY_ON));
    EXPECT_EQ(voicesOf(SG_EFFECT), 0);
    // Skipping a note is not an error: the effect runs on, unlike after bad event data.
    EXPECT_EQ(sgSeq[e].flags & SG_SEQ_RUN, uint32_t(SG_SEQ_RUN));
}

TEST_F(SgTest, AbsentProgramSkipsMusicNotes) {
    int bank = openBank();
    SndSequenceDef d;
    // Channel 0 is given program 9, which the bank lacks. Channel 1 keeps its defaults and proves
    // that the sequence goes on past the skipped note.
    d.channel[0] = sndChannelDefaults(9);
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).noteOn(1, 61, 100).wait(1000).end(), d);
    SgBgmPlay(s);
    tick();
    EXPECT_EQ(voiceOf(s, 60), -1);
    EXPECT_GE(voiceOf(s, 61), 0);
}

TEST_F(SgTest, ReclaimFreesSilentVoicesAfterTwoTicks) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(16).noteOff(0, 60).wait(1000).end());
    SgBgmPlay(s);
    // The voice reads as silent from the start, yet it must survive its first ticks, because a
    // voice just keyed on may not have been reported as sounding.
    FakeDriver::status.word[0] = 0;
    for (int i = 0; i < 3; i++) {
        tick(); // keyed on, age 0, 1, 2
        EXPECT_EQ(sgSlot[0].type, SG_MUSIC) << i;
    }
    tick();
    EXPECT_EQ(sgSlot[0].type, SG_FREE);
    // 255 marks a voice that belongs to no sequence.
    EXPECT_EQ(sgSlot[0].seq, 255);
}

TEST_F(SgTest, BusySequencesAndVoicesAreSkipped) {
    int bank = openBank();
    int s = openSeq(bank, SndEvents().noteOn(0, 60, 100).wait(1000).end());
    SgBgmPlay(s);
    sgSeq[s].flags |= SG_SEQ_BUSY;
    // A busy sequence is passed over without its events being read. The note is therefore still
    // waiting and plays in the first tick after the flag is cleared.
    EXPECT_EQ(tick().size(), 0u);
    sgSeq[s].flags &= ~uint32_t(SG_SEQ_BUSY);
    tick();
    EXPECT_EQ(voiceOf(s, 60), 0);
}

} // namespace
