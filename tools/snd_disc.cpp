/*
 * Synthesises the sample disc's sounds from sine waves. The bank functions encode waveforms, let
 * bdWrite lay them out, and put the resulting unit offsets into the tones of a bank definition
 * that hdWrite serialises. The stream functions skip the banks and encode two channels of samples
 * directly.
 */
#include "tools/snd_disc.hpp"

#include "tools/adpcm_write.hpp"
#include "tools/snd_write.hpp"

#include <cmath>
#include <string>

namespace {

// A sine of `period` samples a cycle over `n` samples.
std::vector<int16_t> sine(double period, size_t n, double amp) {
    // The period need not be whole, as with 48000 / 440. The amplitude must stay within 32,767 to
    // fit the 16-bit sample.
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; i++)
        pcm[i] = int16_t(std::lround(amp * std::sin(2 * M_PI * double(i) / period)));
    return pcm;
}

SndToneDef toneAt(uint16_t wave, uint8_t root, uint8_t flags) {
    SndToneDef t;
    t.root = root;
    t.wave = wave;
    t.flags = flags;
    return t;
}

} // namespace

std::vector<PackMember> sndDiscCommonBanks(int kinds) {
    // 1 kHz one-shot of 9,604 samples (0.2 s in whole blocks); 300 Hz looped over 7 cycles.
    std::vector<uint16_t> units;
    // This call must come before the tones are made, since it fills `units`. At 48,000 samples a
    // second a period of 48 gives 1 kHz and 160 gives 300 Hz; the loop from 1,120 to 2,240 spans 7
    // periods of 160.
    const std::string bd =
        bdWrite({adpcmEncode(sine(48, 9604, 8000)), adpcmEncode(sine(160, 2240, 8000), 1120, 2240)}, units);
    SndBankDef bank;
    bank.bodySize = uint32_t(bd.size());
    SndProgramDef one, hold;
    one.lowest = hold.lowest = 60;
    one.tones = {toneAt(units[0], 60, 0)};
    hold.tones = {toneAt(units[1], 60, kToneHold)};
    bank.effectPrograms = {one, hold};
    bank.effectChannels = true;
    // Rounded up to whole groups of 128: 200 kinds need 2 groups, so one-shots fill groups 0 and
    // 1, holds fill 16 and 17, and 2 to 15 are absent. The two sets stay apart only up to 2,048
    // kinds.
    const int groups = (kinds + 127) / 128;
    bank.effects.resize(size_t(kSndDiscHoldGroup + groups));
    // The last argument of seNote is the index into effectPrograms: 0 is the one-shot, 1 the hold.
    const std::string shot = SndEvents().seNote(60, 100, 0).wait(1).end().bytes();
    const std::string held = SndEvents().seNote(60, 100, 1).wait(1).end().bytes();
    for (int g = 0; g < kSndDiscHoldGroup + groups; g++) {
        SndEffectGroupDef& e = bank.effects[size_t(g)];
        e.absent = g >= groups && g < kSndDiscHoldGroup;
        if (!e.absent) e.events.assign(128, g < groups ? shot : held);
    }
    const std::string hd = hdWrite(bank);
    std::vector<PackMember> v;
    const char* names[] = {"com_b-g", "com_b-g2", "com_obj", "com_sys", "com_v", "com_amb"};
    // The six segments share the same header and body bytes; only the names, labels and body
    // extensions differ.
    for (uint32_t r = 1; r <= 6; r++) {
        std::string path = std::string("sound/YEB_SE/") + names[r - 1];
        std::string ext = r == 1 ? ".bd3" : r == 3 ? ".bd4" : ".bd";
        v.push_back({path + ".hd", hd, r, 11, 0});
        v.push_back({path + ext, bd, r, 11, 0});
    }
    return v;
}

std::vector<PackMember> sndDiscTitleMusic() {
    // 77 cycles of 440 Hz in 8,400 samples (300 blocks): the loop closes on a whole cycle.
    std::vector<uint16_t> units;
    const std::string bd = bdWrite({adpcmEncode(sine(48000.0 / 440.0, 16800, 8000), 8400, 16800)}, units);
    SndBankDef bank;
    bank.bodySize = uint32_t(bd.size());
    SndProgramDef p;
    p.tones = {toneAt(units[0], 69, 0)};
    bank.programs = {p};
    SndSequenceDef q; // 480 a beat at 120 a minute: 960 units a second
    SndEvents ev;
    ev.control(0, 98, 127).control(0, 99, 20);
    // Each wait lands before the noteOff, and the next noteOn follows with delta 0. Three notes of
    // 960 units and a rest of 480 make 3,360 units, or 3.5 seconds.
    for (int note : {69, 76, 81}) ev.noteOn(0, note, 127).wait(960).noteOff(0, note);
    ev.wait(480).control(0, 99, 30).end();
    q.events = ev.bytes();
    return {{"sound/BGM/bgm001.hd", hdWrite(bank), 1, 10, 0},
            {"sound/BGM/bgm001.bd", bd, 1, 10, 0},
            {"sound/BGM/bgm001.sq", sqWrite(q), 1, 10, 0}};
}

std::string sndDiscStream() {
    const size_t n = size_t(kSndDiscStreamRate) * kSndDiscStreamSeconds;
    std::vector<int16_t> left(n), right(n);
    double phase = 0;
    for (size_t i = 0; i < n; i++) {
        left[i] = int16_t(
            std::lround(12000 * std::sin(2 * M_PI * kSndDiscStreamLeftHz * double(i) / kSndDiscStreamRate)));
        // Phase kept across the steps: no click where the pitch changes.
        const double hz =
            kSndDiscStreamRightHz + kSndDiscStreamStepHz * double(i / size_t(kSndDiscStreamRate));
        // The sample is taken before the phase advances, so the channel starts at 0. The integer
        // division above gives the second: 600 Hz in second 0, 1,150 Hz in second 11.
        right[i] = int16_t(std::lround(12000 * std::sin(phase)));
        phase = std::fmod(phase + 2 * M_PI * hz / kSndDiscStreamRate, 2 * M_PI);
    }
    return adpcmEncodeStream({left, right});
}

std::string sndDiscToneStream(double hz) {
    const size_t n = size_t(kSndDiscStreamRate) * kSndDiscToneSeconds;
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; i++)
        pcm[i] = int16_t(std::lround(9000 * std::sin(2 * M_PI * hz * double(i) / kSndDiscStreamRate)));
    return adpcmEncodeStream({pcm, pcm});
}
