// Writers of the sequencer's files (formats/snd_bank.hpp): bank headers "hd", bank bodies "bd"
// and sequence files "sq", with a builder of event streams for sequences and effects.
// Our choices: header word 31 is 0 (waveform offsets count 16-byte units); tables follow the
// 128-byte header in the order programs, effect programs, effect sequences, effect channels,
// modulation waveforms; the modulation table starts with its entry count.
#pragma once

#include "formats/snd_bank.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SndToneDef {
    uint8_t low = 0, high = 127; // key range (music) / exclusive group and priority (effects)
    uint8_t root = 60;
    int8_t fine = 0;
    uint16_t wave = 0;                     // unit offset in the body (bdWrite's result)
    uint16_t env1 = 0x000F, env2 = 0x1FC0; // attack 0, sustain full and held, release 0
    uint8_t volumeMode = 0, volume = 127, pan = 64, bendRange = 2, modWave = 0, flags = 0;
};

struct SndProgramDef {
    bool absent = false;
    bool everyMatch = false; // bit 7: every tone whose key range holds the note sounds
    bool noteOffset = false; // head byte 0 = 255: the tone is note - lowest (end the tones with
                             // one whose bend range is 255)
    uint8_t volume = 127, pan = 64, lowest = 0;
    std::vector<SndToneDef> tones;
};

struct SndEffectGroupDef {
    bool absent = false;
    std::vector<std::string> events; // each effect's event data
};

struct SndBankDef {
    uint32_t bodySize = 0;
    std::vector<SndProgramDef> programs;       // empty: no program table
    std::vector<SndProgramDef> effectPrograms; // empty: no effect program table
    std::vector<SndEffectGroupDef> effects;    // empty: no effect-sequence table
    bool effectChannels = false;               // the effect channel table
    uint8_t effectMaster = 127;
    SndChannelRecord effectChannel[48]{};                     // filled by sndChannelDefaults unless set
    std::vector<std::array<uint8_t, kModWaveBytes>> modWaves; // empty: no modulation table
    SndBankDef();
};

// A channel record: program 0, expression, volume 127, pan 64, bend 64, no modulation, rate 4.
SndChannelRecord sndChannelDefaults(uint8_t program = 0);

std::string hdWrite(const SndBankDef& bank);

// The waveforms end to end; `units` gets each one's offset in 16-byte units.
std::string bdWrite(const std::vector<std::string>& waveforms, std::vector<uint16_t>& units);

struct SndSequenceDef {
    uint8_t master = 127;
    uint16_t resolution = 480, tempo = 120;
    SndChannelRecord channel[16];
    std::string events; // from SndEvents
    SndSequenceDef();
};
std::string sqWrite(const SndSequenceDef& seq);

// An event stream: the first event, then before each following event the delta set by wait()
// (variable-length); with `running` a status equal to the last one is left out.
class SndEvents {
public:
    explicit SndEvents(bool running = false) : running_(running) {}
    SndEvents& wait(uint32_t delta) {
        delta_ += delta;
        return *this;
    }
    // Music.
    SndEvents& noteOn(int ch, int note, int velocity) { return ev(kEvNoteOn | ch, {note, velocity}); }
    SndEvents& noteOff(int ch, int note, int velocity = 64) { return ev(kEvNoteOff | ch, {note, velocity}); }
    SndEvents& control(int ch, int ctl, int value) { return ev(kEvControl | ch, {ctl, value}); }
    SndEvents& program(int ch, int p) { return ev(kEvProgram | ch, {p}); }
    SndEvents& bend(int ch, int value) { return ev(kEvBend | ch, {value}); }
    SndEvents& tempo(int bpm) { return ev(kEvMeta, {kMetaTempo, bpm & 255, bpm >> 8}); }
    SndEvents& end() { return ev(kEvMeta, {kMetaEnd}); }
    // Effects (the channel is the effect sequence's own).
    SndEvents& seNote(int note, int velocity, int program) {
        return ev(kEvSeNote, {note, velocity, program});
    }
    SndEvents& seMod(int depth, int program, int note) { return ev(kEvControl, {1, depth, program, note}); }
    SndEvents& seModRate(int value, int program, int note) {
        return ev(kEvControl, {2, value, program, note});
    }
    SndEvents& seVolFade(int time, int target, int program, int note) {
        return ev(kEvControl, {7, time, target, program, note});
    }
    SndEvents& sePanFade(int time, int target, int program, int note) {
        return ev(kEvControl, {10, time, target, program, note});
    }
    SndEvents& sePorta(int time, int shift, int program, int note) {
        return ev(kEvControl, {65, time, shift & 255, program, note});
    }
    SndEvents& seLoop(uint32_t target, int count) {
        return ev(kEvControl, {96, int(target & 255), int(target >> 8 & 255), count});
    }
    // Raw bytes (for faults in tests), written after the pending delta.
    SndEvents& raw(const std::string& bytes);
    // Writes the pending delta and returns where the next event (written with its status)
    // begins: a loop target.
    uint32_t mark();
    const std::string& bytes() const { return out_; }

private:
    SndEvents& ev(int status, std::initializer_list<int> data);
    void delta();
    std::string out_;
    uint32_t delta_ = 0;
    bool first_ = true, marked_ = false, running_;
    int last_ = -1;
};
