// The sequencer tick: voice reclaim, the event loops of every playing sequence, pending volumes,
// the per-voice pass (modulation, portamento, fades), the voice masks, and the remote call that
// hands the tick's packets to the driver.
#include "src/sound/sg.hpp"
#include "src/sound/sg_local.hpp"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The shift is done in 64 bits because voice numbers pass 31; a 32-bit one would lose the upper
// voices.
uint64_t bit(int v) {
    return uint64_t(1) << v;
}
uint32_t lo24(uint64_t m) {
    return uint32_t(m & 0xFFFFFF);
}
uint32_t hi24(uint64_t m) {
    return uint32_t(m >> 24 & 0xFFFFFF);
}
int clamp127(int v) {
    return v < 0 ? 0 : v > 127 ? 127 : v;
}
// The pan table's pair for a pan position (a data byte above 127 is read as 127).
uint16_t panPair(int pan) {
    // Dividing the clamped position by 4 gives 0 to 31, exactly the table's 32 entries: position
    // 64 picks entry 16, 127 picks entry 31.
    return Pan_volume[clamp127(pan) / 4];
}

// Tones of the program at p: the count in its head, or for a note-offset program the tones up to
// its end mark (checked at open).
int toneCount(const SgBytes& h, uint32_t p) {
    uint8_t b0 = h.u8(p);
    // The top bit is not part of the count: both 0x03 and 0x83 mean 4 tones. musicNoteOn reads
    // that bit separately to decide whether several tones may sound together.
    if (b0 != 255) return (b0 & 127) + 1;
    int n = 0;
    while (h.has(p + 8 + 16 * uint32_t(n), 16) && h.u8(p + 8 + 16 * uint32_t(n) + 13) != kToneEndOffsets) n++;
    // The end-marked tone itself is included, so a mark on tone 5 gives 6.
    return n + 1;
}

// Program record offset in a program table, kSndAbsent32 when absent.
uint32_t programAt(const SgBytes& h, uint32_t table, uint32_t program) {
    // The table's first word is the highest program number, not a count, so an equal number is
    // still present. The offsets that follow are relative to the table's own start.
    if (table == kSndAbsent32 || program > h.u16(table)) return kSndAbsent32;
    uint16_t po = h.u16(table + 2 + 2 * program);
    return po == kSndAbsent16 ? kSndAbsent32 : table + po;
}

// Channel records are 16 bytes each behind a 16-byte head, as tableEnvAdd sets chBase: channel 3
// lies at 64.
uint32_t chRec(int c) {
    return sgHead.chBase + 16 * uint32_t(c);
}

// Queues one pitch packet: root note, note, fine and bend share the first word, range and the
// 24-bit multiplier the second. Fine may be negative; masking keeps its two's complement byte.
// Note, fine, bend and range are parameters, so realtimeTick can send a modulated pitch without
// changing the slot.
void pitchPacket(int v, int note, int fine, int bend, int range, int32_t mult) {
    const SgSlotContext& s = sgSlot[v];
    _SgSetPkAdd(SND_PITCH, uint32_t(v),
                uint32_t(s.rootNote & 255) << 24 | uint32_t(note & 255) << 16 | uint32_t(fine & 255) << 8 |
                    uint32_t(bend & 255),
                uint32_t(range & 255) << 24 | (uint32_t(mult) & 0xFFFFFF));
}

// ---- voice choice ----

int freeVoice() {
    // The search goes on from where the last one stopped, so successive notes spread over the
    // voices. When a whole round finds nothing, the cursor is back where it began and the result
    // is -1.
    for (int i = 0; i < kSgVoices; i++) {
        int v = int(sgCom.cursor % kSgVoices);
        sgCom.cursor = uint32_t(v + 1) % kSgVoices;
        if (sgSlot[v].type == SG_FREE && !(sgSlot[v].flags & SG_SLOT_BUSY)) return v;
    }
    return -1;
}

// The oldest voice of a type (smallest serial), for effects only those of priority at most r.
int oldestVoice(uint8_t type, int r = 255) {
    int best = -1;
    for (int v = 0; v < kSgVoices; v++) {
        const SgSlotContext& s = sgSlot[v];
        if (s.type != type || (s.flags & SG_SLOT_BUSY) || s.priority > r) continue;
        // Serials are handed out in key-on order, so the smallest belongs to the voice that
        // started first. Music callers leave r at 255, which keeps the priority byte from
        // excluding a voice.
        if (best < 0 || s.serial < sgSlot[best].serial) best = v;
    }
    return best;
}

// Music may take over only another music voice, never an effect. With no candidate the result is
// -1 and the note is dropped.
int seqKeyOnSlot() {
    int v = freeVoice();
    return v >= 0 ? v : oldestVoice(SG_MUSIC);
}

// Picks a voice for an effect. A nonzero group is exclusive within its bank: a new effect replaces
// the one of that group still sounding. Otherwise a free voice is tried first, then the oldest
// music voice, then the oldest effect whose priority is not above the new one's.
int seKeyOnSlot(int bank, int group, int priority) {
    if (group) {
        for (int v = 0; v < kSgVoices; v++)
            if (sgSlot[v].type == SG_EFFECT && sgSlot[v].bank == bank && sgSlot[v].group == group &&
                !(sgSlot[v].flags & SG_SLOT_BUSY))
                return v;
    }
    int v = freeVoice();
    if (v < 0) v = oldestVoice(SG_MUSIC);
    if (v < 0) v = oldestVoice(SG_EFFECT, priority);
    return v;
}

// Fills the parts of a voice that music and effects share from the tone at t, sends the pitch,
// volume, waveform and envelope packets and marks it for key on.
void keyOnVoice(int v, const SgSeqContext& q, const SgBytes& h, uint32_t prog, uint32_t t, int32_t mult) {
    // The caller must have filled note, bend, panPair and the channel, velocity, expression and
    // master factors already, because the pitch and volume packets below are built from the slot.
    SgSlotContext& s = sgSlot[v];
    s.serial = sgCom.keySerial++;
    // The age holds off the reclaim in _SgCalledTickProc: a fresh voice may still show the old
    // envelope status, so it can be cleared on the third tick after its key on at the earliest.
    s.age = 0;
    s.bank = uint8_t(q.bank);
    s.seq = uint8_t(q.index);
    // For music tones these two bytes are the key range instead of group and priority. Storing
    // them does no harm there, since the group search looks only at effects and music is chosen
    // without a priority limit.
    s.priority = h.u8(t + 1);
    s.group = h.u8(t + 0);
    s.progVolume = h.u8(prog + 1);
    s.toneVolume = h.u8(t + 11);
    s.fine = int8_t(h.u8(t + 3));
    s.bendRange = h.u8(t + 13);
    s.rootNote = h.u8(t + 2);
    s.volumeMode = h.u8(t + 10);
    s.fadeVolCount = s.fadePanCount = 0;
    // The slide offset starts again from zero here and nowhere else in the tick, so slides on one
    // voice add up during its life.
    s.portaCount = 0;
    s.portaValue = 0;
    pitchPacket(v, s.note, s.fine, s.bend, s.bendRange, mult);
    _SgSeqSeVolume(v);
    const SgTymContext& b = sgTym[q.bank];
    // The bank's base and the tone's offset are in the same unit; the bank's shift turns their sum
    // into the address sent.
    _SgSetPkAdd(SND_WAVE_ADDR, uint32_t(v), (b.addr + h.u16(t + kToneWave)) << b.shift, 0);
    _SgSetPkAdd(SND_ENVELOPE, uint32_t(v), h.u16(t + kToneEnv1), h.u16(t + kToneEnv2));
    // Only the bit is set here. The key-on packet goes out once at the end of the tick, after the
    // voice's pitch, volume, waveform and envelope packets.
    sgCom.keyOnMask |= bit(v);
}

// ---- events ----

enum class Ev { Next, Stop, EndLoop };

// Stops the event flow but leaves sounding voices alone. An effect sequence stays allocated until
// _SgCalledTickProc finds that none of its voices remain; a music sequence is rewound to its first
// event.
void endSeq(SgSeqContext& q) {
    if (q.flags & SG_SEQ_EFFECT) {
        q.time = 0;
        q.flags &= ~uint32_t(SG_SEQ_RUN | SG_SEQ_SEND);
    } else {
        q.flags &= ~uint32_t(SG_SEQ_PLAY);
        q.pos = kSqEvents;
    }
    q.flags |= SG_SEQ_ENDED;
    for (int v = 0; v < kSgVoices; v++) {
        SgSlotContext& s = sgSlot[v];
        // Music voices that ring on get a centred bend and no modulation, so later passes do not
        // go on bending them.
        if (s.seq == q.index && s.type == SG_MUSIC) {
            s.bend = 64;
            s.flags &= ~uint32_t(SG_SLOT_MOD);
        }
    }
    q.lastStatus = q.status;
}

Ev badEvent(SgSeqContext& q, const char* what) {
    // The position is printed before endSeq, which rewinds it for music. The Stop result makes
    // eventLoop leave without reading a delta from the bad data.
    std::printf("sg: sequence %d: %s at %u, ended\n", q.index, what, q.pos);
    endSeq(q);
    return Ev::Stop;
}

// A voice of the current channel: music voices of this sequence, channel and bank.
bool channelVoice(const SgSeqContext& q, int v) {
    const SgSlotContext& s = sgSlot[v];
    return s.type == SG_MUSIC && s.seq == q.index && s.channel == q.curChannel && s.bank == q.bank &&
           !(s.flags & SG_SLOT_BUSY);
}

// An effect voice the effect form of a controller addresses.
bool effectVoice(const SgSeqContext& q, int v, int program, int note) {
    const SgSlotContext& s = sgSlot[v];
    return s.type == SG_EFFECT && s.seq == q.index && s.bank == q.bank && s.program == program &&
           s.note == note && !(s.flags & SG_SLOT_BUSY);
}

int panOf(const SgBytes& h, uint32_t prog, uint32_t t, int chPan) {
    // Tone and program pan are offsets around 64, hence the 128 taken off. Channel 100 with both
    // at 64 stays 100; channel 20, tone 30 and program 40 give -38, clamped to 0.
    return clamp127(chPan + h.u8(t + 12) - 128 + h.u8(prog + 2));
}

// Keys on the tones of the channel's program that match the note. It relies on dispatch having set
// the header, channel table, program and current channel, and on the program being present.
void musicNoteOn(SgSeqContext& q, int note, int vel) {
    const SgBytes h = sgHead.header;
    const SgBytes& f = sgHead.chTable;
    const uint32_t prog = sgHead.program, ch = chRec(q.curChannel);
    int lowest = h.u8(prog + 6);
    // This also keeps the tone index below from going negative in note-offset programs.
    if (note < lowest) return;
    uint8_t b0 = h.u8(prog);
    int tones = toneCount(h, prog);
    int first = 0, last = tones - 1;
    // A note-offset program has one tone for each note: with a lowest note of 36, note 40 uses
    // tone 4. Other programs are searched by the key range in bytes 0 and 1 of each tone.
    if (b0 == 255) first = last = note - lowest;
    for (int i = first; i <= last && i < tones; i++) {
        uint32_t t = prog + 8 + 16 * uint32_t(i);
        if (b0 != 255 && (note < h.u8(t) || note > h.u8(t + 1))) continue;
        if (h.u8(t + 13) == kToneEndOffsets) return;
        sgHead.tone = t;
        int v = seqKeyOnSlot();
        if (v < 0) return;
        SgSlotContext& s = sgSlot[v];
        s.flags = h.u8(t + 15) & kToneHold ? uint32_t(SG_SLOT_HOLD) : 0u;
        if (f.u8(ch + kChDamper) == 127) s.flags |= SG_SLOT_DAMPER;
        s.note = uint8_t(note);
        s.channel = uint8_t(q.curChannel);
        s.tone = uint16_t(i);
        s.type = SG_MUSIC;
        s.seProgram = s.seIndex = 255;
        s.chVolume = f.u8(ch + kChVolume);
        s.velocity = uint16_t(vel);
        s.masterVolume = f.u8(kSqMaster);
        s.pan = f.u8(ch + kChPan);
        s.panPair = panPair(panOf(h, prog, t, s.pan));
        s.expression = f.u8(ch + kChExpression);
        s.bend = f.u8(ch + kChBend);
        s.modRate = f.u8(ch + kChModRate);
        s.modPhase = 0;
        s.modDepth = 0;
        s.modTable = h.u8(t + 14);
        // At key on, modulation needs both the tone's permission and a nonzero channel depth.
        // Controller 1 later switches it on for sounding voices without asking the tone.
        if ((h.u8(t + 15) & kToneMod) && f.u8(ch + kChModDepth)) {
            s.flags |= SG_SLOT_MOD;
            s.modDepth = f.u8(ch + kChModDepth);
        }
        keyOnVoice(v, q, h, prog, t, 4096);
        if (h.u8(t + 15) & kToneEffectSend)
            sgCom.effectMask |= bit(v);
        else
            sgCom.effectMask &= ~bit(v);
        // The masks persist from tick to tick, so each key on must write its voice's bit either
        // way, or the voice would inherit the setting of its previous use.
        sgCom.toneMask &= ~bit(v);
        // With the top bit set the loop goes on, and every tone whose range holds the note gets a
        // voice of its own.
        if (!(b0 & 0x80)) return; // only the first matching tone
    }
}

void musicNoteOff(const SgSeqContext& q, int note) {
    // Several voices can match, because a layered program keys on more than one tone for a note.
    for (int v = 0; v < kSgVoices; v++)
        if (channelVoice(q, v) && sgSlot[v].note == note) _SgKeyOff(v);
}

// Starts or releases one effect tone. Velocity 0 releases held voices by program, note and bank;
// other velocities take the tone at the note's distance from the program's lowest note.
void effectNote(SgSeqContext& q, int note, int vel, int program) {
    const SgBytes h = sgHead.header;
    if (vel == 0) {
        bool own = false;
        // The first pass releases this sequence's own voices, all that match. Only if it had none
        // does the second release matching voices that other sequences started, so an effect can
        // be stopped from a different sequence.
        for (int pass = 0; pass < 2 && !own; pass++)
            for (int v = 0; v < kSgVoices; v++) {
                const SgSlotContext& s = sgSlot[v];
                if (s.type != SG_EFFECT || !(s.flags & SG_SLOT_HOLD) || s.program != program ||
                    s.note != note || s.bank != q.bank || (s.flags & SG_SLOT_BUSY) ||
                    ((s.seq == q.index) != (pass == 0)))
                    continue;
                _SgKeyOff(v);
                if (pass == 0) own = true;
            }
        return;
    }
    const uint32_t prog = sgHead.program, ch = chRec(q.curChannel);
    // The test comes after the release branch, which needs no program record, so held voices can
    // be released even when the program is absent.
    if (prog == kSndAbsent32) return;
    int tone = note - h.u8(prog + 6);
    if (tone < 0 || tone >= toneCount(h, prog)) return;
    uint32_t t = prog + 8 + 16 * uint32_t(tone);
    sgHead.tone = t;
    // The bend is centred in the channel record before the slot copies it below, so an earlier
    // bend does not carry over into a new effect.
    sgHead.chTable.put8(ch + kChBend, 64);
    // For effect tones bytes 0 and 1 are the group and the priority, not a key range.
    int v = seKeyOnSlot(q.bank, h.u8(t), h.u8(t + 1));
    if (v < 0) return;
    SgSlotContext& s = sgSlot[v];
    const SgBytes& c = sgHead.chTable;
    s.flags = h.u8(t + 15) & kToneHold ? uint32_t(SG_SLOT_HOLD) : 0u;
    s.note = uint8_t(note);
    s.channel = uint8_t(q.curChannel);
    s.tone = uint16_t(tone);
    s.type = SG_EFFECT;
    s.seProgram = uint8_t(q.seProgram);
    s.seIndex = uint8_t(q.seIndex);
    s.program = uint16_t(program);
    s.chVolume = c.u8(ch + kChVolume);
    s.velocity = uint16_t(vel);
    s.masterVolume = c.u8(0);
    // An effect takes its pan from the tone alone; channel and program pan are left out, unlike in
    // musicNoteOn.
    s.pan = h.u8(t + 12);
    s.panPair = panPair(s.pan);
    s.expression = c.u8(ch + kChExpression);
    s.bend = c.u8(ch + kChBend);
    s.modRate = c.u8(ch + kChModRate);
    s.modPhase = 0;
    s.modDepth = 0;
    s.modTable = h.u8(t + 14);
    // A tone that allows modulation starts at full depth here, whatever the channel record holds;
    // controller 1 can lower it afterwards.
    if (h.u8(t + 15) & kToneMod) {
        s.flags |= SG_SLOT_MOD;
        s.modDepth = 127;
    }
    keyOnVoice(v, q, h, prog, t, q.pitch);
    // Either the sequence or the tone can ask for the effect send.
    if ((q.flags & SG_SEQ_SEND) || (h.u8(t + 15) & kToneEffectSend))
        sgCom.effectMask |= bit(v);
    else
        sgCom.effectMask &= ~bit(v);
    if (h.u8(t + 15) & kToneNoise) {
        sgCom.toneMask |= bit(v);
        _SgSetPkAdd(SND_PARAM, 8, uint32_t(v), h.u8(t + 2));
    } else {
        sgCom.toneMask &= ~bit(v);
    }
}

// Data bytes above 127 are read as 127 (the divisor would reach 0).
int modRateOf(int value) {
    if (value > 127) value = 127;
    // Maps a data byte to the phase step per tick, 4 to 120: 0 gives 240 / 60 = 4, 64 gives 240 /
    // 31 = 7, 127 gives 240 / 2 = 120. A cycle is 240 phase units, so step 4 needs 60 ticks and
    // step 120 needs two.
    return 240 / (60 - value * 58 / 127);
}

// Data entry (controller 6) by the selected parameter.
void dataEntry(SgSeqContext& q, int value) {
    const SgBytes h = sgHead.header;
    uint32_t prog =
        programAt(h, sgTym[q.bank].progTable, sgHead.chTable.u8(chRec(q.curChannel) + kChProgram));
    uint32_t t = prog == kSndAbsent32 ? kSndAbsent32 : prog + 8;
    uint16_t e1 = h.u16(t + kToneEnv1), e2 = h.u16(t + kToneEnv2);
    // Fields built from this shrink as the data byte grows: 100 leaves 27, and 127 leaves 0.
    const int inv = 127 - value;
    switch (q.nrpnParam) {
        case 0: q.loopLimit = uint16_t(value); return;
        // Parameters 4 and 5 write the same seven bits and differ only in bit 15. For value 100,
        // parameter 4 puts 27 into bits 8 to 14, which is 0x1B00; parameter 5 gives 0x9B00.
        case 4:
        case 5: e1 = uint16_t((e1 & 0x00FF) | (q.nrpnParam == 5 ? 0x8000 : 0) | (inv & 127) << 8); break;
        case 6: e1 = uint16_t((e1 & 0xFF0F) | (inv / 8) << 4); break;
        case 7: e1 = uint16_t((e1 & 0xFFF0) | value / 8); break;
        // The direction chosen earlier through parameter 12 enters the word here, as 0x4000 when
        // sustainDir is 0. The low six bits, which belong to parameters 10 and 11, are kept.
        case 8:
        case 9:
            e2 = uint16_t((e2 & 0x003F) | (q.nrpnParam == 9 ? 0x8000 : 0) | (q.sustainDir == 0 ? 0x4000 : 0) |
                          (inv & 127) << 6);
            break;
        case 10:
        case 11: e2 = uint16_t((e2 & 0xFFC0) | (q.nrpnParam == 11 ? 0x20 : 0) | inv / 4); break;
        // This only stores the direction; it reaches the envelope word with the next parameter 8
        // or 9, so it has to be sent first.
        case 12: q.sustainDir = value < 65 ? 0 : 16384; break;
        case 15:
            // The reverb is set for both cores in this and the next cases. They return at once,
            // since no envelope changes.
            for (uint32_t core = 0; core < 2; core++) _SgSetPkAdd(SND_REVERB_TYPE, core, uint32_t(value), 0);
            return;
        case 16:
            for (uint32_t core = 0; core < 2; core++)
                _SgSetPkAdd(SND_REVERB_DEPTH, core, uint32_t(value), uint32_t(value));
            return;
        case 17:
            for (uint32_t core = 0; core < 2; core++)
                _SgSetPkAdd(SND_REVERB_FEEDBACK, core, uint32_t(value), 0);
            return;
        case 18:
        case 19:
            for (uint32_t core = 0; core < 2; core++) _SgSetPkAdd(SND_REVERB_DELAY, core, uint32_t(value), 0);
            return;
        default: break;
    }
    // This stands after the switch because the loop limit, the sustain direction and the reverb
    // settings work without a program.
    if (t == kSndAbsent32) return;
    // The words go into the bank's header itself, so later key ons of this tone start with the new
    // envelope too, whichever sequence plays them.
    h.put16(t + kToneEnv1, e1);
    h.put16(t + kToneEnv2, e2);
    // Voices already sounding get the envelope by packet; an nrpnTone of 255 addresses every tone
    // of the channel.
    for (int v = 0; v < kSgVoices; v++)
        if (channelVoice(q, v) && (q.nrpnTone == 255 || sgSlot[v].tone == q.nrpnTone))
            _SgSetPkAdd(SND_ENVELOPE, uint32_t(v), e1, e2);
}

// Handles the three-byte controllers. A channel setting is stored in the channel record for coming
// notes and, where it can be heard at once, copied to the channel's sounding voices. For music
// that record lies inside the sequence's own data, so the change outlasts the event.
Ev musicControl(SgSeqContext& q, int ctl, int value) {
    SgBytes& f = sgHead.chTable;
    const uint32_t ch = chRec(q.curChannel);
    switch (ctl) {
        case 1:
            f.put8(ch + kChModDepth, uint8_t(value));
            for (int v = 0; v < kSgVoices; v++)
                if (channelVoice(q, v)) {
                    sgSlot[v].modDepth = uint16_t(value);
                    sgSlot[v].flags |= SG_SLOT_MOD;
                }
            break;
        case 2: {
            int rate = modRateOf(value);
            f.put8(ch + kChModRate, uint8_t(rate));
            for (int v = 0; v < kSgVoices; v++)
                if (channelVoice(q, v)) sgSlot[v].modRate = uint16_t(rate);
            break;
        }
        case 6: dataEntry(q, value); break;
        case 7:
            // Controller 7 drives the expression factor. The separate channel volume factor is
            // changed by realtimeVolume, so the two multiply without overwriting each other.
            f.put8(ch + kChExpression, uint8_t(value));
            for (int v = 0; v < kSgVoices; v++)
                if (channelVoice(q, v)) {
                    sgSlot[v].expression = uint16_t(value);
                    _SgSeqSeVolume(v);
                }
            break;
        case 10:
            f.put8(ch + kChPan, uint8_t(value));
            // In output mode 1 both sides get the same volume, so the pan is only remembered for
            // later notes.
            if (sgCom.outputMode == 1) break;
            for (int v = 0; v < kSgVoices; v++) {
                if (!channelVoice(q, v)) continue;
                SgSlotContext& s = sgSlot[v];
                const SgBytes h = sgHead.header;
                uint32_t prog = programAt(h, sgTym[q.bank].progTable, f.u8(ch + kChProgram));
                s.pan = uint16_t(value);
                if (prog != kSndAbsent32)
                    s.panPair = panPair(panOf(h, prog, prog + 8 + 16 * uint32_t(s.tone), value));
                else
                    s.panPair = panPair(value);
                _SgSeqSeVolume(v);
            }
            break;
        case 64:
            f.put8(ch + kChDamper, uint8_t(value));
            // Only 0 releases, and only voices whose tone set the hold flag.
            if (value == 0)
                for (int v = 0; v < kSgVoices; v++)
                    if (channelVoice(q, v) && (sgSlot[v].flags & SG_SLOT_HOLD)) _SgKeyOff(v);
            break;
        case 98:
            // The meaning depends on the last controller 99: after a loop start (state 0) the
            // value is the loop limit, otherwise it selects the parameter for controller 6.
            if (q.nrpnState == 0) {
                q.loopLimit = uint16_t(value);
                q.nrpnParam = 0;
            } else {
                q.nrpnParam = uint16_t(value);
            }
            break;
        case 99:
            if (value == 16) {
                q.nrpnState = 1;
            } else if (value < 16) {
                q.nrpnState = 2;
                q.nrpnTone = uint16_t(value);
            } else if (value == 127) {
                q.nrpnState = 2;
                q.nrpnTone = 255;
            } else if (value == 20) {
                // The saved position is that of this event, so each repeat runs it again. It must
                // therefore leave loopCount alone, or the loop would never reach its limit.
                q.seLoopStatus = q.status;
                q.loopPos = q.pos;
                q.nrpnState = 0;
                q.nrpnParam = 0;
            } else if (value == 30) {
                // A limit of 127 repeats for ever. With a limit of 2 the section sounds three
                // times: the count goes 0 to 1, then 1 to 2, and the third arrival finds 2 and
                // plays on. The jump itself is made at the end of eventLoop.
                if (q.loopLimit != 127 && q.loopCount >= q.loopLimit) {
                    q.loopPos = 0;
                    q.loopCount = 0;
                    q.flags &= ~uint32_t(SG_SEQ_LOOP);
                } else {
                    if (q.loopLimit != 127) q.loopCount++;
                    q.flags |= SG_SEQ_LOOP;
                }
            }
            break;
        default: return badEvent(q, "unknown controller");
    }
    q.pos += 3;
    return Ev::Next;
}

// Handles the longer controllers, which name their voices by program and note instead of by
// channel. Each case moves pos past its own event, with the lengths eventSize has already checked.
Ev effectControl(SgSeqContext& q, int ctl) {
    const SgBytes& d = q.data;
    const uint32_t e = q.pos;
    auto each = [&](int program, int note, auto fn) {
        for (int v = 0; v < kSgVoices; v++)
            if (effectVoice(q, v, program, note)) fn(sgSlot[v]);
    };
    // With tickMode 60 a duration byte of 15 gives 15 * 4 * 60 / 60 = 60 ticks.
    const uint32_t fadeTicks = uint32_t(d.u8(e + 2)) * 4 * sgCom.tickMode / 60;
    switch (ctl) {
        case 1:
            each(d.u8(e + 3), d.u8(e + 4), [&](SgSlotContext& s) {
                s.modDepth = d.u8(e + 2);
                s.flags |= SG_SLOT_MOD;
            });
            q.pos += 5;
            break;
        case 2:
            each(d.u8(e + 3), d.u8(e + 4),
                 [&](SgSlotContext& s) { s.modRate = uint16_t(modRateOf(d.u8(e + 2))); });
            q.pos += 5;
            break;
        case 7:
        case 10:
            if (ctl == 7 || sgCom.outputMode != 1)
                each(d.u8(e + 4), d.u8(e + 5), [&](SgSlotContext& s) {
                    // The fade starts from the present value, so a new one can take over in the
                    // middle of another. The volume fade moves the velocity factor. A duration of
                    // 0 jumps to the target in the same tick's voice pass.
                    const bool vol = ctl == 7;
                    (vol ? s.fadeVolStart : s.fadePanStart) = vol ? s.velocity : s.pan;
                    (vol ? s.fadeVolTarget : s.fadePanTarget) = d.u8(e + 3);
                    (vol ? s.fadeVolCount : s.fadePanCount) = (vol ? s.fadeVolTotal : s.fadePanTotal) =
                        uint16_t(fadeTicks & 0x7FFF);
                    s.flags |= vol ? SG_SLOT_VOLFADE : SG_SLOT_PANFADE;
                });
            q.pos += 6;
            break;
        case 65: {
            int count = int(sgCom.tickMode) * d.u8(e + 2) / 15;
            // A count of 0 would divide by zero below; the event is then skipped, but its bytes
            // are still consumed.
            if (count > 0)
                each(d.u8(e + 4), d.u8(e + 5), [&](SgSlotContext& s) {
                    s.portaCount = int16_t(count > 32767 ? 32767 : count);
                    // The signed byte is the whole distance in twelfths of a note, spread evenly:
                    // 24 over 48 ticks adds 0.5 per tick and ends two notes higher.
                    s.portaStep = float(int8_t(d.u8(e + 3))) / float(count);
                    s.flags |= SG_SLOT_PORTA;
                });
            q.pos += 6;
            break;
        }
        case 96: {
            uint32_t target = d.u16(e + 2);
            int count = d.u8(e + 4);
            q.pos += 5;
            // A count of 0 jumps back every time; a count of 2 jumps twice, then resets loopCount
            // for the next use and plays on.
            if (count == 0 || q.loopCount < count) {
                if (count) q.loopCount++;
                q.loopPos = target;
                q.seLoopStatus = q.status;
                q.flags |= SG_SEQ_LOOP;
            } else {
                q.loopCount = 0;
            }
            // Both outcomes end this tick's events. eventLoop still reads the delta behind the
            // event to move past it, but does not add it to the time.
            return Ev::EndLoop;
        }
        default: return badEvent(q, "unknown controller");
    }
    return Ev::Next;
}

// Reads the event at pos into the head context; false refuses the sequence for this tick.
bool tableEnvAdd(SgSeqContext& q) {
    // A bank whose shift is 0 is not open, and bank 0 is not usable by a sequence.
    if (q.bank < 1 || q.bank >= kSgBanks || !sgTym[q.bank].shift || !q.data.p) return false;
    const SgTymContext& t = sgTym[q.bank];
    if (!t.header.has(kHdMagic, 4) || t.header.u32(kHdMagic) != 0x64685353u) return false; // "SShd"
    sgHead.header = t.header;
    // Effect sequences use the channel table in the bank's header, so all effects of a bank share
    // it; music uses the one at the start of its own data. Both have the same 16-byte head and
    // record size, which lets the handlers treat them alike.
    if (q.flags & SG_SEQ_EFFECT) {
        sgHead.chTable = SgBytes{t.header.p + t.seChTable, kSeChTableSize};
        sgHead.chBase = 16;
    } else {
        sgHead.chTable = q.data;
        sgHead.chBase = 16;
    }
    return true;
}

// Gives the event's length with its status byte. It must agree with how far the handlers move pos,
// because dispatch relies on it to check the data before any of them reads.
uint32_t eventSize(const SgSeqContext& q, uint8_t status, uint8_t b1) {
    switch (status & 0xF0) {
        case kEvNoteOff:
        case kEvNoteOn: return 3;
        case kEvSeNote: return 4;
        case kEvControl:
            // Controllers 65 and 96 have the long form in music sequences as well, just as
            // dispatch routes them.
            if (b1 == 65) return 6;
            if (b1 == 96) return 5;
            if (!(q.flags & SG_SEQ_EFFECT)) return 3;
            return b1 == 1 || b1 == 2 ? 5 : b1 == 7 || b1 == 10 ? 6 : 3;
        case kEvProgram:
        case kEvBend: return 2;
        default: return b1 == kMetaTempo ? 4 : 2;
    }
}

// One event; pos is at its status byte (or one byte before its data under running status).
Ev dispatch(SgSeqContext& q) {
    const SgBytes& d = q.data;
    uint8_t b = d.u8(q.pos);
    if (!d.has(q.pos, 1)) return badEvent(q, "event past the data's end");
    if (b & 0x80) {
        q.status = b;
        q.lastStatus = b;
    } else {
        if (!(q.lastStatus & 0x80) || q.pos == 0) return badEvent(q, "running status without a status");
        q.status = q.lastStatus;
        // Stepping back one byte puts the first data byte at e + 1, as if a status stood before
        // it: data at 120 makes e 119. This is why position 0 is turned away above.
        q.pos -= 1;
    }
    const uint32_t e = q.pos;
    sgHead.event = e;
    const bool effect = q.flags & SG_SEQ_EFFECT;
    // An effect sequence uses its own index as its channel; the low half of its status byte is
    // ignored.
    q.curChannel = effect ? q.index : uint16_t(q.status & 15);
    const uint8_t hi = q.status & 0xF0;
    if (!d.has(e, eventSize(q, q.status, d.u8(e + 1)))) return badEvent(q, "event past the data's end");
    const SgTymContext& t = sgTym[q.bank];
    if (effect)
        sgHead.program = programAt(t.header, t.seProgTable, d.u8(e + 3));
    else
        sgHead.program =
            programAt(t.header, t.progTable, sgHead.chTable.u8(chRec(q.curChannel) + kChProgram));
    // Notes of an absent program are passed over by their three bytes and the sequence plays on.
    // Program changes still get through, so the channel can move to a present program.
    if (hi < 0xA0 && sgHead.program == kSndAbsent32) {
        q.pos += 3;
        return Ev::Next;
    }
    switch (hi) {
        case kEvNoteOff:
            musicNoteOff(q, d.u8(e + 1));
            q.pos += 3;
            return Ev::Next;
        case kEvNoteOn:
            if (d.u8(e + 2) == 0)
                musicNoteOff(q, d.u8(e + 1));
            else
                musicNoteOn(q, d.u8(e + 1), d.u8(e + 2));
            q.pos += 3;
            return Ev::Next;
        case kEvSeNote:
            effectNote(q, d.u8(e + 1), d.u8(e + 2), d.u8(e + 3));
            q.pos += 4;
            return Ev::Next;
        case kEvControl: {
            int ctl = d.u8(e + 1);
            if (ctl == 65 || ctl == 96 || (effect && (ctl == 1 || ctl == 2 || ctl == 7 || ctl == 10)))
                return effectControl(q, ctl);
            return musicControl(q, ctl, d.u8(e + 2));
        }
        case kEvProgram: {
            const uint32_t ch = chRec(q.curChannel);
            sgHead.chTable.put8(ch + kChProgram, d.u8(e + 1));
            sgHead.chTable.put8(ch + kChBend, 64);
            // A damper of 64 does not count as pressed, since musicNoteOn tests for 127.
            sgHead.chTable.put8(ch + kChDamper, 64);
            q.pos += 2;
            return Ev::Next;
        }
        case kEvBend: {
            int bend = d.u8(e + 1);
            sgHead.chTable.put8(chRec(q.curChannel) + kChBend, uint8_t(bend));
            for (int v = 0; v < kSgVoices; v++)
                if (channelVoice(q, v)) {
                    sgSlot[v].bend = uint16_t(bend);
                    pitchPacket(v, sgSlot[v].note, sgSlot[v].fine, bend, sgSlot[v].bendRange, 4096);
                }
            q.pos += 2;
            return Ev::Next;
        }
        case kEvMeta:
            if (d.u8(e + 1) == kMetaEnd) {
                endSeq(q);
                return Ev::Stop;
            }
            if (d.u8(e + 1) == kMetaTempo) {
                q.tempo = d.u16(e + 2);
                // Effects run at a fixed rate whatever the tempo: tickMode 60 gives 32768, which
                // is eight delta units of 4096 per tick.
                q.increment = effect ? 0x1E0000u / sgCom.tickMode : _SgIncrement(q.resolution, q.tempo);
                q.pos += 4;
                return Ev::Next;
            }
            return badEvent(q, "unknown meta event");
        default: return badEvent(q, "unknown status");
    }
}

// A variable-length delta at pos; false when it runs past the data's end.
bool readDelta(SgSeqContext& q, uint32_t& delta) {
    delta = 0;
    for (int i = 0; i < 4; i++) {
        if (!q.data.has(q.pos, 1)) return false;
        uint8_t b = q.data.u8(q.pos++);
        // Each byte adds seven bits, highest first: 0x81 0x48 gives 1 * 128 + 72 = 200.
        delta = delta << 7 | (b & 127);
        if (!(b & 0x80)) return true;
    }
    return true; // a fifth continuation byte is read as the next event
}

void addDelta(SgSeqContext& q, uint32_t delta) {
    // Without a tempo the time stands still, so eventLoop goes straight on to the following events
    // until one sets it.
    if (q.tempo == 0) return;
    // Time is kept in 4096ths of a delta unit. A 28-bit delta times 4096 needs 40 bits, hence the
    // 64-bit sum and the cap.
    int64_t t = int64_t(q.time) + int64_t(delta) * 4096;
    q.time = t > INT32_MAX ? INT32_MAX : int32_t(t);
}

// False when the sequence is refused for this tick.
bool eventLoop(SgSeqContext& q) {
    // Events are due once the time has run down to zero or below. The negative rest is kept and
    // the next delta is added to it, so rounding to whole ticks does not build up. With 32768 per
    // tick, a delta of 12 (49152) leaves 16384, then -16384, and the next event plays in the third
    // tick.
    if (q.time <= 0) {
        if (!tableEnvAdd(q)) return false;
        for (;;) {
            Ev r = dispatch(q);
            if (r == Ev::Stop) break;
            uint32_t delta;
            if (!readDelta(q, delta)) {
                badEvent(q, "delta past the data's end");
                break;
            }
            if (r == Ev::EndLoop) {
                q.time = 0;
                break;
            }
            addDelta(q, delta);
            // Deltas of zero keep the loop going, so simultaneous events play in the same tick.
            if (q.time >= 1) break;
        }
    }
    if (q.tempo != 0 || (q.flags & SG_SEQ_RUN)) {
        int64_t t = int64_t(q.time) - int64_t(q.increment);
        q.time = t < INT32_MIN ? INT32_MIN : int32_t(t);
    }
    if (q.flags & SG_SEQ_LOOP) {
        q.flags &= ~uint32_t(SG_SEQ_LOOP);
        // The running status saved with the loop is restored too, because the data at the target
        // may begin without a status byte.
        q.status = q.lastStatus = uint8_t(q.seLoopStatus);
        q.pos = q.loopPos;
        if (q.flags & SG_SEQ_EFFECT) {
            q.flags |= SG_SEQ_RUN;
        } else {
            q.time = 0;
            // Setting PLAY and clearing ENDED lets a music loop win over an end event met in the
            // same tick.
            q.flags = (q.flags | SG_SEQ_PLAY) & ~uint32_t(SG_SEQ_ENDED);
        }
    }
    return true;
}

bool refused(const SgSeqContext& q) {
    return q.bank < 1 || q.bank >= kSgBanks || !sgTym[q.bank].shift || !q.data.p;
}

void realtimeVolume(SgSeqContext& q) {
    if (refused(q)) return;
    const SgTymContext& t = sgTym[q.bank];
    SgBytes table;
    if (q.flags & SG_SEQ_EFFECT) {
        // Bit 7 marks a bank volume as pending. It is left set here, since other effect sequences
        // of the bank must see it as well; realtimeTick clears it after all of them.
        if (!(sgSeVolume[q.bank] & 128) || t.seChTable == kSndAbsent32) return;
        q.volSelect = 65535;
        q.volMaster = sgSeVolume[q.bank] & 127;
        table = SgBytes{t.header.p + t.seChTable, kSeChTableSize};
        table.put8(0, uint8_t(q.volMaster));
    } else {
        if (!(q.flags & SG_SEQ_VOLUME)) return;
        // This request belongs to one sequence, so it can be cleared at once. volSelect 65535
        // means the master volume, and volChannels has one bit for each channel to change.
        q.flags &= ~uint32_t(SG_SEQ_VOLUME);
        table = q.data;
        if (q.volSelect == 65535) table.put8(kSqMaster, uint8_t(q.volMaster));
        for (uint32_t c = 0; c < kSqChannels; c++)
            if (q.volChannels & (1u << c)) table.put8(16 + 16 * c + kChVolume, uint8_t(q.volChannel));
        q.volSelect = 0;
        q.volChannels = 0;
    }
    for (int v = 0; v < kSgVoices; v++) {
        SgSlotContext& s = sgSlot[v];
        if (s.seq != q.index || (s.type != SG_MUSIC && s.type != SG_EFFECT) || (s.flags & SG_SLOT_BUSY))
            continue;
        s.masterVolume = table.u8(0);
        // Effect voices keep the channel volume from their key on; only their master factor
        // follows.
        if (s.type == SG_MUSIC) s.chVolume = table.u8(16 + 16 * uint32_t(s.channel) + kChVolume);
        _SgSeqSeVolume(v);
    }
}

// One fade step of a field toward its target; true when it stepped.
bool fadeStep(uint16_t& value, uint16_t target, uint16_t start, uint16_t& count, uint16_t total,
              uint32_t& flags, uint32_t flag) {
    // Nothing is left to interpolate, so the value jumps to its target. The test for a zero total
    // also protects the division below.
    if (count == 0 || total == 0 || start == target) {
        value = target;
        flags &= ~flag;
        return true;
    }
    // The count is used before it drops, so the first step still gives the start value. From 100
    // to 40 in 4 ticks the values are 100, 85, 70 and then 40, as the last step is replaced by the
    // exact target.
    value = uint16_t(int(target) + (int(start) - int(target)) * int(count) / int(total));
    if (--count == 0) {
        value = target;
        flags &= ~flag;
    }
    return true;
}

void realtimeTick() {
    for (int v = 0; v < kSgVoices; v++) {
        SgSlotContext& s = sgSlot[v];
        if ((s.flags & SG_SLOT_BUSY) || (s.type != SG_MUSIC && s.type != SG_EFFECT) || s.seq >= kSgSeqs)
            continue;
        SgSeqContext& q = sgSeq[s.seq];
        if (!(q.flags & (SG_SEQ_OPEN | SG_SEQ_EFFECT)) || refused(q)) continue;
        const SgTymContext& t = sgTym[q.bank];
        // Modulation and portamento work on these copies, so each tick starts from the voice's own
        // pitch and the shifts do not pile up in the slot.
        int note = s.note, fine = s.fine, bend = s.bend, range = s.bendRange;
        bool pitched = q.flags & SG_SEQ_PITCH;
        if (s.flags & SG_SLOT_MOD) {
            if (t.modTable == kSndAbsent32) {
                s.flags &= ~uint32_t(SG_SLOT_MOD);
            } else {
                // The low 12 bits of modRate are the phase step; the upper four are a small
                // counter used only by the case below.
                int step = s.modRate & 0xFFF, skip = s.modRate >> 12;
                // At the fastest step and tickMode 60 the phase rests for one tick in every seven:
                // the counter is loaded with 6 without moving, then six ticks move it.
                if (sgCom.tickMode == 60 && step == 120) {
                    if (skip == 0) {
                        skip = 6;
                    } else {
                        skip--;
                        s.modPhase = uint16_t(s.modPhase + step);
                    }
                    s.modRate = uint16_t(skip << 12 | step);
                } else {
                    s.modPhase = uint16_t(s.modPhase + step);
                }
                // The phase restarts at half a step, not at 0. Step 120 thus settles on 60 and
                // 180, a quarter and three quarters through the wave.
                if (s.modPhase > 239) s.modPhase = uint16_t(step / 2);
                const SgBytes& h = t.header;
                uint32_t wave = t.modTable + h.u16(t.modTable + 2 + 2 * uint32_t(s.modTable));
                int depth = s.modDepth;
                if (s.type == SG_MUSIC) {
                    // The bend field is about to carry the modulation, so a music voice's own bend
                    // moves into note and fine, at 16 fine units per note. Bend 80 with range 2
                    // gives 32: no whole note and a fine shift of 8. Bend 96 gives 64, exactly one
                    // note.
                    int dd = std::abs(int(s.bend) - 64) * s.bendRange;
                    int semis = dd / 64, frac = dd / 4 - semis * 16;
                    if (s.bend < 64) semis = -semis, frac = -frac;
                    note += semis;
                    fine += frac;
                    range = 1;
                }
                // Swings the bend around its centre by the depth: depth 64 covers 32 to 96 as the
                // wave byte goes from 0 to 255, and depth 127 covers 0 to 127. The phase divided
                // by 4 picks one of 60 wave bytes.
                bend = 64 - (depth + 1) / 2 + h.u8(wave + s.modPhase / 4) * depth / 255;
                pitched = true;
            }
        }
        if (s.type == SG_EFFECT && (s.flags & SG_SLOT_PORTA) && s.portaCount >= 1) {
            s.portaValue += s.portaStep;
            s.portaCount--;
            if (s.portaValue > 480.0f) s.portaValue = 480.0f;
            if (s.portaValue < -480.0f) s.portaValue = -480.0f;
            int pv = int(s.portaValue);
            note += pv / 12;
            // Turns the twelfths left over into sixteenths: a value of 21 is one note and 9
            // twelfths, so fine rises by 12. A negative value lowers both parts.
            fine += (pv % 12) * 4 / 3;
            if (s.portaCount == 0) s.flags &= ~uint32_t(SG_SLOT_PORTA);
            pitched = true;
        }
        if (pitched) pitchPacket(v, note, fine, bend, range, q.pitch);
        if (s.type == SG_EFFECT) {
            bool stepped = false;
            if (s.flags & SG_SLOT_VOLFADE)
                stepped |= fadeStep(s.velocity, s.fadeVolTarget, s.fadeVolStart, s.fadeVolCount,
                                    s.fadeVolTotal, s.flags, SG_SLOT_VOLFADE);
            if (s.flags & SG_SLOT_PANFADE) {
                stepped |= fadeStep(s.pan, s.fadePanTarget, s.fadePanStart, s.fadePanCount, s.fadePanTotal,
                                    s.flags, SG_SLOT_PANFADE);
                // The pair is worked out from the pan alone, as at an effect's key on, and must be
                // renewed before the volume packet that uses it.
                s.panPair = panPair(s.pan);
            }
            if (stepped || (q.flags & SG_SEQ_SEVOLUME)) _SgSeqSeVolume(v);
        }
    }
    // These requests last one tick and are cleared only after the loop, because several voices can
    // belong to one sequence.
    for (int i = 0; i < kSgSeqs; i++) sgSeq[i].flags &= ~uint32_t(SG_SEQ_PITCH | SG_SEQ_SEVOLUME);
    for (int b = 1; b < kSgBanks; b++) {
        SgTymContext& t = sgTym[b];
        if (!(sgSeVolume[b] & 128) || !t.shift || t.seChTable == kSndAbsent32) continue;
        // The volume goes into the bank's table even if no effect is playing, so the next one
        // starts with it. Banks that are not open are skipped above and keep their request
        // pending.
        t.header.put8(t.seChTable, uint8_t(sgSeVolume[b] & 127));
        sgSeVolume[b] &= 127;
    }
}

// Sends a voice mask as two 24-bit halves: voice 30 becomes bit 6 of the second word.
void maskPacket(uint32_t command, uint64_t mask) {
    _SgSetPkAdd(command, 0, lo24(mask), hi24(mask));
}

} // namespace

// Multiplies the voice's six volume factors, its pan pair and its sequence's left and right
// volumes, then queues the volume packet. Call it after any of these changes, as the driver gets
// no volume otherwise.
void _SgSeqSeVolume(int v) {
    const SgSlotContext& s = sgSlot[v];
    const SgSeqContext& q = sgSeq[s.seq < kSgSeqs ? s.seq : 0];
    // Factors are 0-127 in good data; a larger byte is read as 127, so the product fits 64 bits.
    auto f = [](uint16_t v) { return int64_t(v > 127 ? 127 : v); };
    int64_t p = f(s.chVolume) * f(s.expression) * f(s.toneVolume) * f(s.velocity) * f(s.progVolume) *
                f(s.masterVolume);
    // The pair's high byte scales the left side, the low byte the right.
    int16_t l = int16_t((p * (s.panPair >> 8) * q.volLeft) >> 46);
    int16_t r = int16_t((p * (s.panPair & 255) * q.volRight) >> 46);
    if (sgCom.outputMode == 1) {
        // With one common output the side of greater magnitude is used for both, so a hard-panned
        // voice does not lose its volume.
        int16_t m = std::abs(l) >= std::abs(r) ? l : r;
        l = r = m;
    }
    auto word = [&](int16_t x) {
        // The plain form is the 15-bit value. With a volume mode, the mode byte sits above bit 7
        // and only the value's top eight bits fit: 0x3000 gives 0x1800 plain, or 0x30 under the
        // mode byte.
        uint32_t w = uint16_t(x) >> 1;
        return s.volumeMode ? uint32_t(s.volumeMode) << 8 | w >> 7 : w;
    };
    _SgSetPkAdd(SND_VOLUME, uint32_t(v), word(l), word(r));
}

// Runs one tick. Finished voices are freed first so that this tick's notes can use them; events
// then come before the voice pass, so a new note already takes part in it. The masks follow, and
// the packets queued on the way are sent in one call.
void _SgCalledTickProc() {
    for (int v = 0; v < kSgVoices; v++) {
        SgSlotContext& s = sgSlot[v];
        if (s.flags & SG_SLOT_BUSY) continue;
        // The envelope status comes from the driver's answer to an earlier tick call. A value
        // below 2 frees the voice, except for reserved voices and those too young for the status
        // to be theirs.
        if (sgWox2Jx.word[SND_STATUS_ENVELOPE + v] < 2 && s.type != SG_RESERVED && s.age >= 2)
            _SgClearSlot(v);
        if (s.type == SG_MUSIC || s.type == SG_EFFECT) s.age++;
    }
    for (int i = 0; i < kSgSeqs; i++) {
        SgSeqContext& q = sgSeq[i];
        if ((q.flags & (SG_SEQ_EFFECT | SG_SEQ_ENDED)) != (SG_SEQ_EFFECT | SG_SEQ_ENDED) ||
            (q.flags & SG_SEQ_BUSY))
            continue;
        bool owns = false;
        for (int v = 0; v < kSgVoices && !owns; v++) owns = sgSlot[v].seq == i && sgSlot[v].type != SG_FREE;
        // Voices read volume and pitch from their sequence, so it must outlive the last of them.
        // The reset also wipes the index, which voices are matched against, so it is written back.
        if (!owns) {
            q = SgSeqContext{};
            q.index = uint16_t(i);
        }
    }
    for (int i = 0; i < kSgSeqs; i++) {
        SgSeqContext& q = sgSeq[i];
        if (q.flags & SG_SEQ_BUSY) continue;
        uint32_t low = q.flags & 15;
        // Only these two exact combinations of the low four flags run events. Other sequences
        // still get their pending volumes, while one refused by the event loop is left out of
        // both.
        if (low == 3 || low == 12) {
            if (refused(q) || !eventLoop(q)) continue;
        }
        realtimeVolume(q);
    }
    realtimeTick();
    // These two masks describe a lasting state and are sent only when they differ from the last
    // one sent. They are queued ahead of the key on, so a new voice's routing comes before its
    // start in the packet list.
    if (sgCom.effectMask != sgCom.effectMaskSent) {
        maskPacket(SND_EFFECT_MASK, sgCom.effectMask);
        sgCom.effectMaskSent = sgCom.effectMask;
    }
    if (sgCom.toneMask != sgCom.toneMaskSent) {
        maskPacket(SND_TONE_MASK, sgCom.toneMask);
        sgCom.toneMaskSent = sgCom.toneMask;
    }
    // Key on and key off are one-time orders, so their masks are emptied once queued.
    if (sgCom.keyOnMask) {
        maskPacket(SND_KEY_ON, sgCom.keyOnMask);
        sgCom.keyOnMask = 0;
    }
    if (sgCom.keyOffMask) {
        maskPacket(SND_KEY_OFF, sgCom.keyOffMask);
        sgCom.keyOffMask = 0;
    }
    _SgPelm2Remote(SND_CALL_TICK, 1, sgPacketBuf[sgCom.bufIndex & 1], &sgWox2Jx,
                   int(sgCom.packetCount * sizeof(SndPacket)), sizeof sgWox2Jx);
    sgCom.packetCount = 0;
    // The next tick fills the other buffer, leaving the packets just handed over untouched.
    sgCom.bufIndex ^= 1;
}
