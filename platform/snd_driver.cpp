/*
 * Serves sound calls tick by tick: sndDriverServe takes a list of command packets, apply turns
 * them into the state of voices, streams and PCM channels, and renderCall then mixes one field and
 * fills the status reply. Samples come either from sound memory, which transfer fills, or from
 * rings in I/O-processor memory that are read as they play. Voices and streams share the Cursor,
 * resample and two global scratch buffers, so they render strictly one after another. Lasting
 * state sits in the single Driver behind D() and has no lock, so calls must not overlap.
 * sndDriverStart registers the server with the remote-call layer.
 */
#include "platform/snd_driver.hpp"

#include "formats/adpcm.hpp"
#include "platform/iop.hpp"
#include "platform/kernel.hpp"
#include "platform/zeroed_array.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxFrames = 960;         // one field at 50 Hz
constexpr uint32_t kFracOne = 1u << 24; // sample phase in 1/2^24
// Both pitch commands clamp to this, because g_src has room for 16 source samples per output
// frame.
constexpr double kMaxRatio = 16.0;
constexpr int kCoreVoices = 24;
constexpr uint32_t kPcmStep = 1024; // a PCM channel plays 512 bytes of every 1,024
constexpr uint32_t kPcmStepBytes = 512;

enum EnvPhase : uint8_t { ENV_OFF, ENV_ATTACK, ENV_DECAY, ENV_SUSTAIN, ENV_RELEASE };

// A decoding position in block ADPCM with linear interpolation between samples a and b.
struct Cursor {
    AdpcmHistory hist;
    int16_t dec[kAdpcmBlockSamples] = {};
    // An index at the block's end means nothing is left, so a fresh cursor loads a block on its
    // first read.
    int idx = kAdpcmBlockSamples;
    double a = 0, b = 0;
    // frac is the position between a and b, below kFracOne; step is added for each output frame,
    // so half of kFracOne plays at half speed.
    uint32_t frac = 0, step = kFracOne;
};

struct Voice {
    bool on = false;
    // start is what the next key-on uses, addr the block last loaded, and loop the block that a
    // loop end jumps back to.
    uint32_t start = 0, addr = 0, loop = 0;
    uint8_t flags = 0;
    Cursor cur;
    uint16_t env1 = 0, env2 = 0;
    EnvPhase phase = ENV_OFF;
    double level = 0;
    uint32_t volWord[2] = {0, 0};
};

struct Stream {
    bool open = false, playing = false, primed = false;
    // The ring is made of whole sectors. The channel's share of each is `bytes` long and begins at
    // blockOff; offset runs within that share.
    uint32_t ring = 0, blockOff = 0, bytes = 0, sectors = 1;
    uint32_t sector = 0, offset = 0, playSector = 0;
    Cursor cur;
    uint32_t vol[2] = {0, 0};
};

struct Pcm {
    bool open = false, playing = false;
    // steps starts at 1, not 0, because a seek on a channel that was never opened still takes a
    // remainder by it.
    uint32_t addr = 0, steps = 1, k = 0, sample = 0, mode = 0;
    uint32_t vol[2] = {0, 0};
};

// Decoded blocks of sound memory by address, valid for the incoming history they were decoded
// with: voices mostly replay the same waveforms and loops, and the decode is the costly part.
struct DecodedBlock {
    uint32_t gen;
    int32_t s1, s2;
    int16_t out[kAdpcmBlockSamples];
};

struct Driver {
    ZeroedArray<uint8_t> mem{kSndMemSize};
    ZeroedArray<DecodedBlock> decoded{kSndMemSize / kAdpcmBlockBytes};
    bool memZero = true; // nothing written to mem since it was last zeroed
    uint32_t gen = 1;    // an entry of another generation is stale
    Voice voice[kSndVoices];
    Stream stream[kSndVoices];
    Pcm pcm[kSndPcmChannels];
    uint32_t master[2][2] = {};
    uint32_t serial = 0;
    SndStatusBlock status{};
    // rateCalls restarts when the field rate changes and picks each call's frame count; calls and
    // frames are running totals.
    uint64_t calls = 0, frames = 0, rateCalls = 0;
    bool pal = false;
    SndSink sink = nullptr;
    std::vector<int16_t> mix;
    // Voices and ADPCM channels sum in single precision (four lanes a step); PCM sums apart in
    // double precision, where x * v / 32768 is exact.
    float acc[2][kMaxFrames] = {};
    double accPcm[2][kMaxFrames] = {};
    double fullScale[128] = {}; // samples a full-scale envelope move takes at each rate
};

Driver& D() {
    static Driver* d = [] {
        auto* n = new Driver;
        // The time doubles every 8 rates: rate 8 takes 96 samples, rate 64 takes 12,288. Entry 0
        // stays 0, which moveToward treats as an instant move.
        for (int r = 1; r < 128; r++) n->fullScale[r] = kSndRate / 1000.0 * std::exp2(r / 8.0);
        return n;
    }();
    return *d;
}

// Raising the generation makes the whole cache stale without touching its entries.
void forgetDecoded() {
    if (++D().gen == 0) D().gen = 1; // 0 marks a changed block
}

// Channels, master volume, serial and status return to their defaults, while the sink, the last
// mix and the counters stay. Sound memory is cleared only by a cold reset, and then only if it may
// have been written since the last clearing.
void reset(bool cold) {
    Driver& d = D();
    for (auto& v : d.voice) v = Voice{};
    for (auto& s : d.stream) s = Stream{};
    for (auto& p : d.pcm) p = Pcm{};
    std::memset(d.master, 0, sizeof d.master);
    d.serial = 0;
    d.status = SndStatusBlock{};
    if (cold && !d.memZero) std::memset(d.mem.data(), 0, kSndMemSize);
    if (cold) d.memZero = true;
    forgetDecoded();
}

// Sound memory [addr, addr + size) has changed.
void changed(uint32_t addr, uint32_t size) {
    Driver& d = D();
    // Rounds the start down and the end up, so that a block touched only in part is marked too.
    for (uint32_t i = addr / kAdpcmBlockBytes; i < (addr + size + kAdpcmBlockBytes - 1) / kAdpcmBlockBytes;
         i++)
        d.decoded[i].gen = 0;
}

// ---- Envelope ----

double moveToward(double level, double target, double dur, bool exp) {
    if (dur <= 0) return target;
    double dist = target > level ? target - level : level - target;
    // An exponential step is a share of the distance left, at least 1 so that it arrives; a linear
    // step is constant. With dur 96 and a distance of 32,767 the first steps are about 2,730 and
    // 341.
    double step = exp ? std::max(1.0, dist * 8 / dur) : 32767 / dur;
    // Landing exactly on the target matters, because envStep tests for reaching it and envSteady
    // compares with it for equality.
    if (step >= dist) return target;
    return target > level ? level + step : level - step;
}

double sustainLevel(const Voice& v) {
    // The low four bits give 2,047 for 0 and rise to 32,767 for 15.
    return ((v.env1 & 15) + 1) * 2048.0 - 1;
}

// One sample of the envelope; false once the release has reached 0.
bool envStep(Voice& v) {
    const Driver& d = D();
    // A move of rate 0 completes at once and the next phase starts in the same sample.
    for (int guard = 0; guard < 4; guard++) {
        switch (v.phase) {
            case ENV_ATTACK: {
                v.level = moveToward(v.level, 32767, d.fullScale[(v.env1 >> 8) & 127], v.env1 & 0x8000);
                if (v.level < 32767) return true;
                v.phase = ENV_DECAY;
                // A timed attack hands over to decay on the next sample; with rate 0 the loop
                // enters decay within this one.
                if (d.fullScale[(v.env1 >> 8) & 127] > 0) return true;
                break;
            }
            case ENV_DECAY: {
                int r = ((v.env1 >> 4) & 15) * 8;
                double sl = sustainLevel(v);
                if (v.level > sl) v.level = moveToward(v.level, sl, d.fullScale[r], true);
                if (v.level > sl) return true;
                v.phase = ENV_SUSTAIN;
                if (d.fullScale[r] > 0) return true;
                break;
            }
            case ENV_SUSTAIN: {
                int r = (v.env2 >> 6) & 127;
                if (r == 127) return true;
                // A level that sinks to 0 here does not end the voice: it stays on until it is
                // released or its waveform runs out.
                double target = (v.env2 & 0x4000) ? 0 : 32767;
                v.level = moveToward(v.level, target, d.fullScale[r], v.env2 & 0x8000);
                return true;
            }
            case ENV_RELEASE: {
                v.level = moveToward(v.level, 0, d.fullScale[(v.env2 & 31) * 4], v.env2 & 0x20);
                return v.level > 0;
            }
            case ENV_OFF: return false;
        }
    }
    return true;
}

// ---- Waveform voices ----

bool loadBlock(Voice& v, uint32_t addr) {
    Driver& d = D();
    // This also stops a voice that runs off the end of sound memory, since its callers end it on
    // false.
    if (addr > kSndMemSize - kAdpcmBlockBytes) return false;
    AdpcmBlock b;
    std::memcpy(&b, d.mem.data() + addr, sizeof b);
    // The loop point is noted as the block is loaded, so a loop end returns to the latest start
    // flag passed.
    if (b.flags & ADPCM_FLAG_LOOP_START) v.loop = addr;
    DecodedBlock& e = d.decoded[addr / kAdpcmBlockBytes];
    AdpcmHistory& h = v.cur.hist;
    // A block's samples depend on the two before it, so a hit needs the same incoming history; the
    // first pass of a loop and its repeats may differ.
    if (e.gen == d.gen && e.s1 == h.s1 && e.s2 == h.s2) {
        std::memcpy(v.cur.dec, e.out, sizeof e.out);
        // A hit skips the decoder, so the history for the next block is rebuilt here from the last
        // two samples, newest in s1.
        h.s1 = e.out[kAdpcmBlockSamples - 1], h.s2 = e.out[kAdpcmBlockSamples - 2];
    } else {
        e.gen = d.gen, e.s1 = h.s1, e.s2 = h.s2;
        adpcmDecodeBlock(b, h, v.cur.dec);
        std::memcpy(e.out, v.cur.dec, sizeof e.out);
    }
    v.flags = b.flags;
    v.addr = addr;
    v.cur.idx = 0;
    return true;
}

// Decodes the waveform's next block into the cursor; false past its last block.
bool nextVoiceBlock(Voice& v) {
    // The loop end is tested before the plain end. The history is not cleared on the jump, so
    // decoding runs on across the seam.
    if (v.flags & ADPCM_FLAG_LOOP_END) return loadBlock(v, v.loop);
    if (v.flags & ADPCM_FLAG_END) return false;
    return loadBlock(v, v.addr + kAdpcmBlockBytes);
}

// Linear interpolation of `frames` output frames from the cursor into out. The source samples
// are gathered first (src[0] and src[1] the cursor's pair), so that the interpolation itself
// has no branches. Returns the frames made: fewer when `more` (decode the next block into the
// cursor) ran out of data.
float g_src[kMaxFrames * 16 + 4];
template <typename More> int resample(Cursor& c, int frames, float* out, More more) {
    const uint64_t end = c.frac + uint64_t(frames) * c.step;
    // The extra 2 covers the pair around the end position. With 800 frames, step kFracOne and frac
    // 0, need is 802: the carried pair plus 800 new samples, and src[800] and src[801] become the
    // next call's pair. The largest need, at 960 frames and ratio 16, is 15,362, which fits g_src.
    const uint32_t need = uint32_t(end >> 24) + 2;
    float* src = g_src;
    src[0] = float(c.a), src[1] = float(c.b);
    uint32_t n = 2;
    while (n < need) {
        if (c.idx >= kAdpcmBlockSamples && !more()) break;
        uint32_t k = std::min(uint32_t(kAdpcmBlockSamples - c.idx), need - n);
        for (uint32_t j = 0; j < k; j++) src[n + j] = c.dec[c.idx + int(j)];
        n += k;
        c.idx += int(k);
    }
    int made = frames;
    if (n < need) {
        // Counts only the frames for which both neighbouring samples were gathered.
        made = 0;
        while (made < frames && ((c.frac + uint64_t(made) * c.step) >> 24) + 1 < n) made++;
    }
    for (int f = 0; f < made; f++) {
        uint64_t pos = c.frac + uint64_t(f) * c.step;
        uint32_t i = uint32_t(pos >> 24);
        float t = float(uint32_t(pos) & (kFracOne - 1)) * (1.0f / kFracOne);
        out[f] = src[i] + (src[i + 1] - src[i]) * t;
    }
    // After a short run the cursor's pair stays out of date; renderVoice then ends the voice, and
    // a key-on builds a new cursor.
    if (made == frames) {
        c.a = src[need - 2], c.b = src[need - 1];
        c.frac = uint32_t(end) & (kFracOne - 1);
    }
    return made;
}

// The next sample of the waveform; ends the voice past its last block.
double voiceSample(Voice& v) {
    if (v.cur.idx >= kAdpcmBlockSamples && !nextVoiceBlock(v)) {
        v.on = false;
        return 0;
    }
    return v.cur.dec[v.cur.idx++];
}

void keyOn(Voice& v) {
    // The step comes from an earlier pitch command and must survive the cursor's reset; the rest,
    // decoding history included, starts afresh.
    uint32_t step = v.cur.step;
    v.cur = Cursor{};
    v.cur.step = step;
    v.loop = v.start;
    v.on = loadBlock(v, v.start);
    v.phase = v.on ? ENV_ATTACK : ENV_OFF;
    v.level = 0;
    if (!v.on) return;
    // The first two samples form the interpolation pair, so output begins exactly on the first
    // one.
    v.cur.a = voiceSample(v);
    v.cur.b = voiceSample(v);
}

double volumeGain(uint32_t w) {
    w &= 0xFFFF;
    // With bit 15 set the low byte counts in 1/128, so 0x8080 is unity and 0x80FF nearly 2.
    // Otherwise 16,384 is both unity and the ceiling.
    if (w & 0x8000) return (w & 0xFF) / 128.0;
    return (w > 16384 ? 16384 : w) / 16384.0;
}

double masterGain(int core, int side) {
    // 16,383 is unity. A reset leaves the master at 0, so the mix is silent until
    // SND_MASTER_VOLUME arrives.
    return (D().master[core][side] & 0xFFFF) / 16383.0;
}

// In sustain at its target or held: the level stays for the rest of the call.
bool envSteady(const Voice& v) {
    if (v.phase != ENV_SUSTAIN) return false;
    int r = (v.env2 >> 6) & 127;
    return r == 127 || v.level == ((v.env2 & 0x4000) ? 0 : 32767);
}

void endVoice(Voice& v) {
    v.on = false;
    v.phase = ENV_OFF;
    v.level = 0;
}

// Holds one channel's samples; the next renderVoice or renderStream overwrites it.
float g_out[kMaxFrames];

void renderVoice(Voice& v, int core, int frames) {
    Driver& d = D();
    // Dividing by 32,767 here lets the envelope level be multiplied in directly, with full level
    // as unity.
    const double gl = volumeGain(v.volWord[0]) * masterGain(core, 0) / 32767;
    const double gr = volumeGain(v.volWord[1]) * masterGain(core, 1) / 32767;
    int made = resample(v.cur, frames, g_out, [&] { return nextVoiceBlock(v); });
    if (envSteady(v)) {
        const float gL = float(gl * v.level), gR = float(gr * v.level);
        for (int f = 0; f < made; f++) {
            d.acc[0][f] += g_out[f] * gL;
            d.acc[1][f] += g_out[f] * gR;
        }
    } else {
        for (int f = 0; f < made; f++) {
            if (!envStep(v)) {
                // A count below any frame number makes the test at the end stop the voice, even
                // when resample delivered every frame.
                made = -1;
                break;
            }
            d.acc[0][f] += g_out[f] * float(gl * v.level);
            d.acc[1][f] += g_out[f] * float(gr * v.level);
        }
    }
    if (made < frames) endVoice(v);
}

// ---- ADPCM stream channels ----

// Decodes the channel's next block of the ring into its cursor.
bool nextStreamBlock(Stream& s) {
    Cursor& c = s.cur;
    AdpcmBlock b{};
    const uint8_t* p =
        iopMemPtr(s.ring + s.sector * kAdpcmStreamSector + s.blockOff + s.offset, kAdpcmBlockBytes);
    if (p) std::memcpy(&b, p, sizeof b); // checked at open; the memory is fixed
    adpcmDecodeBlock(b, c.hist, c.dec);
    c.idx = 0;
    // Noted before the advance below, so the status names the sector the latest block came from,
    // not the next one to read.
    s.playSector = s.sector;
    s.offset += kAdpcmBlockBytes;
    if (s.offset >= s.bytes) {
        s.offset = 0;
        s.sector = (s.sector + 1) % s.sectors;
    }
    // A ring has no end, so resample always makes its full frame count for a stream.
    return true;
}

double streamSample(Stream& s) {
    if (s.cur.idx >= kAdpcmBlockSamples) nextStreamBlock(s);
    return s.cur.dec[s.cur.idx++];
}

void renderStream(Stream& s, int core, int frames) {
    Driver& d = D();
    Cursor& c = s.cur;
    if (c.step == 0) return; // pitch 0: frozen
    // The first pair is read at the first render with a nonzero pitch, not at open, so data put in
    // the ring between the two is heard.
    if (!s.primed) {
        c.a = streamSample(s);
        c.b = streamSample(s);
        s.primed = true;
    }
    const float gl = float((s.vol[0] > 16384 ? 16384 : s.vol[0]) / 16384.0 * masterGain(core, 0));
    const float gr = float((s.vol[1] > 16384 ? 16384 : s.vol[1]) / 16384.0 * masterGain(core, 1));
    resample(c, frames, g_out, [&] { return nextStreamBlock(s); });
    for (int f = 0; f < frames; f++) {
        d.acc[0][f] += g_out[f] * gl;
        d.acc[1][f] += g_out[f] * gr;
    }
}

// ---- PCM stream channels (through core 1) ----

void renderPcm(Pcm& p, int frames) {
    Driver& d = D();
    const double gl = p.vol[0] / 32768.0 * masterGain(1, 0);
    const double gr = p.vol[1] / 32768.0 * masterGain(1, 1);
    const uint8_t* base = iopMemPtr(p.addr, (p.steps - 1) * kPcmStep + kPcmStepBytes); // checked at open
    if (!base) return;
    for (int f = 0; f < frames; f++) {
        // Samples are 16-bit little-endian, one per output frame with no resampling. After 256 of
        // them k moves on and skips the step's other 512 bytes: sample 255 of step 0 lies at byte
        // 510, the next one at byte 1,024.
        const uint8_t* q = base + p.k * kPcmStep + p.sample * 2;
        double x = double(int16_t(uint16_t(q[0] | q[1] << 8)));
        d.accPcm[0][f] += x * gl;
        d.accPcm[1][f] += x * gr;
        if (++p.sample == kPcmStepBytes / 2) {
            p.sample = 0;
            p.k = (p.k + 1) % p.steps;
        }
    }
}

// ---- Packets ----

void dropped(const SndPacket& p, const char* why) {
    std::printf("snd: command %u dropped: %s\n", p.command, why);
}

// Voice mask of a key or mask command: a = 0 gives b for voices 0-23 and c for 24-47; a = 1
// (the quit form, one packet per core) gives b for core 1.
bool voiceMask(const SndPacket& p, uint64_t& mask) {
    if (p.a > 1) {
        dropped(p, "no such core");
        return false;
    }
    if ((p.b | (p.a ? 0 : p.c)) & 0xFF000000u)
        std::printf("snd: command %u: mask bits beyond 24 ignored\n", p.command);
    // With a = 0, b = 1 and c = 1 select voices 0 and 24. With a = 1, c is ignored and b = 1
    // selects voice 24.
    mask = p.a ? uint64_t(p.b & 0xFFFFFF) << kCoreVoices
               : (p.b & 0xFFFFFF) | uint64_t(p.c & 0xFFFFFF) << kCoreVoices;
    return true;
}

// Channel mask of the ADPCM stream commands: a channels 0-23, b channels 24-47.
uint64_t streamMask(const SndPacket& p) {
    if ((p.a | p.b) & 0xFF000000u) std::printf("snd: command %u: mask bits beyond 24 ignored\n", p.command);
    return (p.a & 0xFFFFFF) | uint64_t(p.b & 0xFFFFFF) << kCoreVoices;
}

uint32_t pcmMask(const SndPacket& p) {
    if (p.a & ~0xFFFFu) std::printf("snd: command %u: mask bits beyond channel 15 ignored\n", p.command);
    return p.a & 0xFFFF;
}

void setPitch(Voice& v, uint32_t b, uint32_t c) {
    // fine is signed and counts sixteenths of a semitone; bend is centred on 64 and scaled by
    // range. Root 60, note 72, fine 0 and bend 64 make 12 semitones, so with 4,096 in the low bits
    // of c the ratio is 2.
    int root = int(b >> 24), note = int((b >> 16) & 255), fine = int8_t(uint8_t(b >> 8)), bend = int(b & 255);
    int range = int(c >> 24);
    double semis = note - root + fine / 16.0 + (bend - 64) / 64.0 * range;
    double ratio = std::exp2(semis / 12) * double(c & 0xFFFFFF) / 4096;
    if (ratio > kMaxRatio) ratio = kMaxRatio;
    v.cur.step = uint32_t(ratio * kFracOne + 0.5);
}

void transfer(const SndPacket& p, bool toSound) {
    Driver& d = D();
    // The fields straddle the words. With a = 0x502, b = 0x30000100 and c = 0x20000400, the serial
    // is 5, the I/O-processor address 0x23000, the sound address 0x10020 and the size 0x400.
    uint32_t iopAddr = (p.a & 0xFF) << 16 | p.b >> 16;
    uint32_t sndAddr = (p.b & 0xFFFF) << 8 | p.c >> 24;
    uint32_t size = p.c & 0xFFFFFF;
    // The serial is reported even for a refused transfer: a waiting loader must not hang.
    d.serial = p.a >> 8;
    if (iopAddr >= kIopMemSize || sndAddr >= kSndMemSize) {
        std::printf("snd: transfer of %u bytes dropped: address 0x%x / 0x%x beyond memory\n", size, iopAddr,
                    sndAddr);
        return;
    }
    // Both addresses are below their limits by now, so neither subtraction can wrap.
    uint32_t room = std::min(kIopMemSize - iopAddr, kSndMemSize - sndAddr);
    if (size > room) {
        std::printf("snd: transfer of %u bytes clamped to %u\n", size, room);
        size = room;
    }
    uint8_t* iop = iopMemPtr(iopAddr, size);
    uint8_t* snd = d.mem.data() + sndAddr;
    if (toSound) {
        // Two marks are needed: this one makes the next cold reset clear the memory, and changed()
        // below keeps voices from replaying old decodes.
        d.memZero = false;
        std::memmove(snd, iop, size);
        changed(sndAddr, size);
    } else {
        std::memmove(iop, snd, size);
    }
}

void adpcmOpen(const SndPacket& p) {
    Driver& d = D();
    uint32_t ch = p.a >> 24;
    uint32_t channels = (p.a >> 16) & 15;
    uint32_t woxsize = (p.b & 0xFFFF) << 8 | p.c >> 24;
    uint32_t woxaddr = p.c & 0xFFFFFF;
    if (ch >= uint32_t(kSndVoices)) return dropped(p, "channel above 47");
    if (channels != 1 && channels != 2 && channels != 4) return dropped(p, "channel count not 1, 2 or 4");
    // The ring starts at the sector boundary at or below woxaddr, and the remainder picks the
    // channel's share. With two channels, an address half a sector past a boundary plays the
    // second half of every sector.
    uint32_t blockOff = woxaddr % kAdpcmStreamSector, ring = woxaddr - blockOff;
    uint32_t bytes = kAdpcmStreamSector / channels;
    if (woxsize < kAdpcmStreamSector || blockOff + bytes > kAdpcmStreamSector ||
        !iopMemPtr(ring, woxsize / kAdpcmStreamSector * kAdpcmStreamSector))
        return dropped(p, "ring beyond I/O-processor memory");
    Stream& s = d.stream[ch];
    // Pitch outlives the open, but volume and position do not, and the channel stays stopped until
    // SND_ADPCM_PLAY.
    uint32_t step = s.cur.step;
    s = Stream{};
    s.open = true;
    s.ring = ring, s.blockOff = blockOff, s.bytes = bytes, s.sectors = woxsize / kAdpcmStreamSector;
    s.cur.step = step;
}

void pcmOpen(const SndPacket& p) {
    Driver& d = D();
    uint32_t ch = p.a >> 24;
    if (ch >= uint32_t(kSndPcmChannels)) return dropped(p, "channel above 15");
    // Only whole steps count, yet the last needs just its first 512 bytes inside memory: a size of
    // 4,096 gives 4 steps and a check of 3,584 bytes.
    uint32_t steps = p.c / kPcmStep;
    if (steps == 0 || !iopMemPtr(p.b, (steps - 1) * kPcmStep + kPcmStepBytes))
        return dropped(p, "ring beyond I/O-processor memory");
    Pcm& c = d.pcm[ch];
    // Volume set before the open is carried over the reset of the channel.
    uint32_t vol[2] = {c.vol[0], c.vol[1]};
    c = Pcm{};
    c.open = true;
    c.addr = p.b, c.steps = steps, c.mode = p.a & 0xFFFFFF;
    c.vol[0] = vol[0], c.vol[1] = vol[1];
}

template <typename Fn> void forMask(uint64_t mask, int n, Fn fn) {
    for (int i = 0; i < n; i++)
        if (mask >> i & 1) fn(i);
}

void apply(const SndPacket& p) {
    Driver& d = D();
    switch (p.command) {
        case SND_VOLUME:
        case SND_ENVELOPE:
        case SND_WAVE_ADDR:
        case SND_PITCH: {
            if (p.a >= uint32_t(kSndVoices)) return dropped(p, "voice above 47");
            Voice& v = d.voice[p.a];
            // Volume, envelope and pitch reach a sounding voice at once; a new start address waits
            // for the next key-on.
            if (p.command == SND_VOLUME)
                v.volWord[0] = p.b, v.volWord[1] = p.c;
            else if (p.command == SND_ENVELOPE)
                v.env1 = uint16_t(p.b), v.env2 = uint16_t(p.c);
            else if (p.command == SND_PITCH)
                setPitch(v, p.b, p.c);
            else if (p.b > kSndMemSize - kAdpcmBlockBytes)
                return dropped(p, "address beyond sound memory");
            else
                v.start = p.b;
            return;
        }
        case SND_KEY_ON:
        case SND_KEY_OFF: {
            uint64_t mask;
            if (!voiceMask(p, mask)) return;
            forMask(mask, kSndVoices, [&](int i) {
                Voice& v = d.voice[i];
                // Key-on restarts a voice that is already sounding. Key-off leaves it on, fading
                // from its present level until envStep reports the end.
                if (p.command == SND_KEY_ON)
                    keyOn(v);
                else if (v.on)
                    v.phase = ENV_RELEASE;
            });
            return;
        }
        case SND_EFFECT_MASK:
        case SND_TONE_MASK: {
            uint64_t mask; // reverb and noise are not modelled
            // Called only for its messages about bad packets; the mask goes no further.
            voiceMask(p, mask);
            return;
        }
        case SND_REVERB_END:
        case SND_REVERB_TYPE:
        case SND_REVERB_DEPTH:
        case SND_REVERB_DELAY:
        case SND_REVERB_FEEDBACK:
        case SND_MASTER_VOLUME:
            // The reverb commands share this core check and then change nothing.
            if (p.a > 1) return dropped(p, "no such core");
            if (p.command == SND_MASTER_VOLUME) d.master[p.a][0] = p.b, d.master[p.a][1] = p.c;
            return;
        case SND_PARAM:
        case SND_PCM_EFFECT: return;
        case SND_QUIT:
            // Sound stops, but open flags, volumes, pitches and sound memory stay as they are.
            for (auto& v : d.voice) v.on = false, v.phase = ENV_OFF, v.level = 0;
            for (auto& s : d.stream) s.playing = false;
            for (auto& c : d.pcm) c.playing = false;
            return;
        case SND_DMA_WRITE:
        case SND_DMA_READ: return transfer(p, p.command == SND_DMA_WRITE);
        case SND_ADPCM_INIT:
        case SND_ADPCM_QUIT:
            for (auto& s : d.stream) s = Stream{};
            return;
        case SND_ADPCM_OPEN: return adpcmOpen(p);
        case SND_ADPCM_CLOSE:
            if (p.a >= uint32_t(kSndVoices)) return dropped(p, "channel above 47");
            d.stream[p.a].open = d.stream[p.a].playing = false;
            return;
        case SND_ADPCM_VOLUME:
        case SND_ADPCM_PITCH:
        case SND_ADPCM_PLAY:
        case SND_ADPCM_STOP:
            forMask(streamMask(p), kSndVoices, [&](int i) {
                Stream& s = d.stream[i];
                if (p.command == SND_ADPCM_VOLUME)
                    s.vol[0] = p.c >> 16, s.vol[1] = p.c & 0xFFFF;
                else if (p.command == SND_ADPCM_PITCH)
                    s.cur.step = uint32_t(std::min(double(p.c) / kSndRate, kMaxRatio) * kFracOne + 0.5);
                else
                    s.playing = p.command == SND_ADPCM_PLAY && s.open;
            });
            return;
        case SND_PCM_INIT:
        case SND_PCM_QUIT:
            for (auto& c : d.pcm) c = Pcm{};
            return;
        case SND_PCM_OPEN: return pcmOpen(p);
        case SND_PCM_CLOSE:
        case SND_PCM_SEEK:
        case SND_PCM_BUFMODE: {
            if (p.a >= uint32_t(kSndPcmChannels)) return dropped(p, "channel above 15");
            Pcm& c = d.pcm[p.a];
            if (p.command == SND_PCM_CLOSE)
                c.open = c.playing = false;
            else if (p.command == SND_PCM_SEEK)
                c.k = (p.b / kPcmStep) % c.steps, c.sample = 0;
            return;
        }
        case SND_PCM_VOLUME:
        case SND_PCM_PLAY:
        case SND_PCM_STOP:
            forMask(pcmMask(p), kSndPcmChannels, [&](int i) {
                Pcm& c = d.pcm[i];
                if (p.command == SND_PCM_VOLUME)
                    c.vol[0] = p.b & 0xFFFF, c.vol[1] = p.c & 0xFFFF;
                else
                    c.playing = p.command == SND_PCM_PLAY && c.open;
            });
            return;
        default: return dropped(p, "unknown command");
    }
}

void renderCall() {
    Driver& d = D();
    bool pal = krnFieldRatePal();
    // A new field rate restarts the sequence of frame counts from its call 0.
    if (pal != d.pal) d.pal = pal, d.rateCalls = 0;
    int frames = sndDriverFramesForCall(d.rateCalls++, pal);
    for (int s = 0; s < 2; s++) {
        std::fill(d.acc[s], d.acc[s] + frames, 0.0f);
        std::fill(d.accPcm[s], d.accPcm[s] + frames, 0.0);
    }
    for (int i = 0; i < kSndVoices; i++) {
        int core = i / kCoreVoices;
        if (d.voice[i].on) renderVoice(d.voice[i], core, frames);
        if (d.stream[i].playing) renderStream(d.stream[i], core, frames);
    }
    for (auto& c : d.pcm)
        if (c.playing) renderPcm(c, frames);
    d.mix.resize(size_t(frames) * 2);
    for (int f = 0; f < frames; f++)
        for (int s = 0; s < 2; s++) {
            // Floor rounds the same way on both sides of zero, so -0.5 becomes -1. Clamping waits
            // until every source is summed, so loud channels of opposite sign can still cancel.
            double v = std::floor(double(d.acc[s][f]) + d.accPcm[s][f]);
            d.mix[size_t(f) * 2 + s] = int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
        }
    d.calls++;
    d.frames += uint64_t(frames);
    for (int i = 0; i < kSndVoices; i++) {
        const Voice& v = d.voice[i];
        d.status.word[SND_STATUS_ENVELOPE + i] = v.on ? uint32_t(v.level) : 0;
        const Stream& s = d.stream[i];
        d.status.word[SND_STATUS_ADPCM + i] = s.open ? s.playSector * kAdpcmStreamSector : 0;
    }
    for (int c = 0; c < kSndPcmChannels; c++)
        d.status.word[SND_STATUS_PCM + c] = d.pcm[c].open ? d.pcm[c].k * kPcmStep : 0;
    d.status.word[SND_STATUS_SERIAL] = d.serial;
    // The sink receives d.mix itself, which the next tick overwrites, so it must copy whatever it
    // wants to keep.
    if (d.sink) d.sink(d.mix.data(), frames);
}

} // namespace

void sndDriverStart() {
    reset(true);
    D().calls = D().frames = D().rateCalls = 0;
    iopRpcRegister(kSndServerId, sndDriverServe);
}

void sndDriverServe(int function, const void* send, int sendSize, void* recv, int recvSize) {
    Driver& d = D();
    if (function == SND_CALL_INIT) {
        SndInitBlock b{};
        // Without a request the block stays zero, which makes the reset below a cold one.
        std::memcpy(&b, send ? send : &b, send ? std::min<size_t>(size_t(sendSize), sizeof b) : 0);
        reset(b.word[1] == 0);
        if (recv) std::memcpy(recv, &b, std::min<size_t>(size_t(recvSize), sizeof b));
        return;
    }
    if (function != SND_CALL_TICK) {
        std::printf("snd: unknown call %d\n", function);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(send);
    // A trailing partial packet is ignored, and a call without packets still renders a field.
    int count = bytes ? sendSize / int(sizeof(SndPacket)) : 0;
    for (int i = 0; i < count; i++) {
        SndPacket p;
        // Copied out because the sender's bytes need not be aligned for SndPacket.
        std::memcpy(&p, bytes + size_t(i) * sizeof p, sizeof p);
        apply(p);
    }
    renderCall();
    if (recv) std::memcpy(recv, &d.status, std::min<size_t>(size_t(recvSize), sizeof d.status));
}

int sndDriverFramesForCall(uint64_t n, bool pal) {
    if (pal) return kSndRate / 50;
    // 48,000 / (60,000 / 1,001) = 4,004 / 5 frames a field.
    return int((n + 1) * 4004 / 5 - n * 4004 / 5);
}

void sndDriverSetSink(SndSink sink) {
    D().sink = sink;
}

// The pointer holds good until the next tick; before the first one the frame count is 0.
const int16_t* sndDriverLastMix(int* frames) {
    if (frames) *frames = int(D().mix.size() / 2);
    return D().mix.data();
}

uint64_t sndDriverCalls() {
    return D().calls;
}
uint64_t sndDriverFrames() {
    return D().frames;
}

uint8_t* sndDriverMem(uint32_t addr, uint32_t size) {
    // Comparing size with the room left avoids a sum of addr and size that could wrap.
    if (addr > kSndMemSize || size > kSndMemSize - addr) return nullptr;
    // Blocks played after this call are cached again, so ask for the pointer anew before any later
    // write.
    forgetDecoded(); // the caller may write anything
    D().memZero = false;
    return D().mem.data() + addr;
}
