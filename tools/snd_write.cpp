/*
 * Serialises sound banks, waveform bodies and sequences, and encodes the event streams that banks
 * and sequences carry. A bank header grows at its end: each table reserves its slots, then appends
 * its entries and patches their offsets back in, while the fixed header records where the table
 * starts. Waveforms go through bdWrite first, because the tones need the unit offsets it returns.
 * SndEvents keeps the pending delta and last status between calls, so the order of calls shapes
 * the bytes.
 */
#include "tools/snd_write.hpp"

#include <cstring>
#include <stdexcept>

namespace {

// Writes low byte first over bytes that must already exist; the string is not grown here.
void put16(std::string& s, uint32_t at, uint32_t v) {
    s[at] = char(v & 255);
    s[at + 1] = char(v >> 8 & 255);
}
void put32(std::string& s, uint32_t at, uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}
template <class T> void append(std::string& s, const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// The absent marker is itself a 16-bit value, so a real offset must stay below it.
uint16_t off16(size_t v) {
    if (v >= kSndAbsent16) throw std::length_error("sound bank table beyond 16-bit offsets");
    return uint16_t(v);
}

// A program table at the end of s: u16 highest number, u16 offsets, then the programs.
uint32_t programTable(std::string& s, const std::vector<SndProgramDef>& programs) {
    if (programs.empty()) return kSndAbsent32;
    const uint32_t table = uint32_t(s.size());
    s.resize(s.size() + 2 + 2 * programs.size());
    put16(s, table, uint32_t(programs.size() - 1));
    for (size_t i = 0; i < programs.size(); i++) {
        const SndProgramDef& p = programs[i];
        // An absent program keeps its slot, so the numbers of the programs after it do not shift.
        if (p.absent || p.tones.empty()) {
            put16(s, table + 2 + 2 * uint32_t(i), kSndAbsent16);
            continue;
        }
        put16(s, table + 2 + 2 * uint32_t(i), off16(s.size() - table));
        SndProgramHead h{};
        // The count is stored less one: 3 tones with everyMatch give 2 | 0x80 = 0x82. With
        // everyMatch the limit is 127 tones, since 128 would give 255, the mark of noteOffset.
        h.toneCount = p.noteOffset ? 255 : uint8_t((p.tones.size() - 1) & 127) | (p.everyMatch ? 0x80 : 0);
        h.volume = p.volume;
        h.pan = p.pan;
        h.lowest = p.lowest;
        append(s, h);
        for (const SndToneDef& t : p.tones) {
            SndTone r{t.low,        t.high,   t.root, t.fine,      t.wave,    t.env1, t.env2,
                      t.volumeMode, t.volume, t.pan,  t.bendRange, t.modWave, t.flags};
            append(s, r);
        }
    }
    return table;
}

} // namespace

SndChannelRecord sndChannelDefaults(uint8_t program) {
    SndChannelRecord r{};
    r.byte[kChProgram] = program;
    r.byte[kChExpression] = 127;
    r.byte[kChPan] = 64;
    r.byte[kChBend] = 64;
    r.byte[kChModRate] = 4;
    r.byte[kChVolume] = 127;
    return r;
}

// The records start zeroed, which would mean volume 0, so each is given the defaults here.
SndBankDef::SndBankDef() {
    for (SndChannelRecord& r : effectChannel) r = sndChannelDefaults();
}

SndSequenceDef::SndSequenceDef() {
    for (SndChannelRecord& r : channel) r = sndChannelDefaults();
}

std::string hdWrite(const SndBankDef& b) {
    std::string s(kHdHeaderSize, '\0');
    put32(s, kHdBodySize, b.bodySize);
    std::memcpy(&s[kHdMagic], "SShd", 4);
    put32(s, kHdProgTable, programTable(s, b.programs));
    put32(s, kHdSeProgTable, programTable(s, b.effectPrograms));
    if (b.effects.empty()) {
        put32(s, kHdSeqTable, kSndAbsent32);
    } else {
        const uint32_t table = uint32_t(s.size());
        put32(s, kHdSeqTable, table);
        s.resize(s.size() + 2 + 2 * b.effects.size());
        put16(s, table, uint32_t(b.effects.size() - 1));
        for (size_t g = 0; g < b.effects.size(); g++) {
            const SndEffectGroupDef& grp = b.effects[g];
            if (grp.absent || grp.events.empty()) {
                put16(s, table + 2 + 2 * uint32_t(g), kSndAbsent16);
                continue;
            }
            const uint32_t at = uint32_t(s.size());
            put16(s, table + 2 + 2 * uint32_t(g), off16(at - table));
            s.resize(s.size() + 2 + 2 * grp.events.size());
            put16(s, at, uint32_t(grp.events.size() - 1));
            for (size_t i = 0; i < grp.events.size(); i++) {
                // Effect offsets count from the start of the whole table, not from their group, so
                // the data of all groups together must fit the 16-bit range.
                put16(s, at + 2 + 2 * uint32_t(i), off16(s.size() - table));
                s += grp.events[i];
            }
        }
    }
    if (b.effectChannels) {
        put32(s, kHdSeChTable, uint32_t(s.size()));
        std::string t(16, '\0');
        t[0] = char(b.effectMaster);
        for (const SndChannelRecord& r : b.effectChannel) append(t, r);
        s += t;
    } else {
        put32(s, kHdSeChTable, kSndAbsent32);
    }
    if (b.modWaves.empty()) {
        put32(s, kHdModTable, kSndAbsent32);
    } else {
        const uint32_t table = uint32_t(s.size());
        put32(s, kHdModTable, table);
        s.resize(s.size() + 2 + 2 * b.modWaves.size());
        // This table stores its size, where the program and effect tables store their highest
        // index.
        put16(s, table, uint32_t(b.modWaves.size()));
        for (size_t w = 0; w < b.modWaves.size(); w++) {
            put16(s, table + 2 + 2 * uint32_t(w), off16(s.size() - table));
            s.append(reinterpret_cast<const char*>(b.modWaves[w].data()), kModWaveBytes);
        }
    }
    put32(s, kHdUnitWord, 0);
    return s;
}

std::string bdWrite(const std::vector<std::string>& waveforms, std::vector<uint16_t>& units) {
    std::string body;
    units.clear();
    for (const std::string& w : waveforms) {
        // Checked before the cast, which would otherwise wrap and point a tone at the wrong
        // waveform.
        if (body.size() / 16 > 0xFFFF) throw std::length_error("sound bank body beyond 16-bit unit offsets");
        units.push_back(uint16_t(body.size() / 16));
        body += w;
        // Padding to 16 bytes keeps the next start on a whole unit: a 40-byte body grows to 48, so
        // the next waveform is at unit 3.
        body.resize((body.size() + 15) / 16 * 16, '\0');
    }
    return body;
}

std::string sqWrite(const SndSequenceDef& q) {
    SndSqHeader h{};
    h.master = q.master;
    h.resolution = q.resolution;
    h.tempo = q.tempo;
    std::memcpy(h.magic, "SSsq", 4);
    for (int c = 0; c < 16; c++) h.channel[c] = q.channel[c];
    std::string s;
    append(s, h);
    return s + q.events;
}

void SndEvents::delta() {
    // The first event has no delta, and mark() has already written the one for the event after it.
    // A wait made at either point stays pending and counts towards the following delta.
    if (first_ || marked_) {
        first_ = marked_ = false;
        return;
    }
    // The mask leaves 28 bits, which is four groups of 7 and exactly fills the array.
    uint32_t d = delta_ & 0x0FFFFFFF;
    char groups[4];
    int n = 0;
    // Groups are collected lowest first and written highest first, with bit 7 set on all but the
    // last: 960 becomes 0x87 0x40. A zero delta still writes one byte.
    do {
        groups[n++] = char(d & 127);
        d >>= 7;
    } while (d);
    while (n--) out_ += char(groups[n] | (n ? 0x80 : 0));
    delta_ = 0;
}

uint32_t SndEvents::mark() {
    if (!first_) delta();
    marked_ = !first_;
    // Forgetting the status makes the next event write its own, so a jump to this offset does not
    // depend on what played before it.
    last_ = -1;
    return uint32_t(out_.size());
}

SndEvents& SndEvents::ev(int status, std::initializer_list<int> data) {
    delta();
    if (!running_ || status != last_) out_ += char(status);
    last_ = status;
    for (int b : data) out_ += char(b & 255);
    return *this;
}

SndEvents& SndEvents::raw(const std::string& bytes) {
    delta();
    out_ += bytes;
    // The raw bytes may hold a status of their own, so the next event cannot rely on the last one.
    last_ = -1;
    return *this;
}
