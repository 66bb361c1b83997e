// The sequencer library's records and public calls. A call that edits a sequence or a voice marks
// it busy for the edit, so that the tick skips it.
#include "src/sound/sg.hpp"
#include "src/sound/sg_local.hpp"

#include "platform/kernel.hpp"

#include <climits>
#include <cstdio>
#include <cstring>

// Holds the sequencer's records and turns public calls either into edits of those records or into
// command packets for the sound driver. A call that changes a voice or sequence leaves its result
// in the shared arrays for the tick to pick up, while device settings, transfers and streams are
// queued at once through _SgSetPkAdd. Initialisation comes first, because it sets the tick rate
// that increments divide by; a bank must then be open before a sequence or effect can use it.
// Key-offs gather as bits in sgCom, and driver progress is read back from sgWox2Jx.
SgSlotContext sgSlot[kSgVoices];
SgSeqContext sgSeq[kSgSeqs];
SgTymContext sgTym[kSgBanks];
SgComContext sgCom;
SgHeadContext sgHead;
// Bit 7 marks a volume set by SgSetSeMasterVol and the low 7 bits hold it, so 100 is stored as
// 228; 0 means the bank header's own value still counts.
uint32_t sgSeVolume[kSgBanks];
// Two buffers, of which bit 0 of sgCom.bufIndex picks the one being filled.
alignas(16) SndPacket sgPacketBuf[2][kSgPackets];

// Each entry packs two levels, one in the high byte and one in the low. Entry 0 is 127 and 0, the
// two middle entries are 120 and 120, and entry 31 is 0 and 127, so one side holds near full level
// while the other moves in steps of 8.
const uint16_t Pan_volume[32] = {
    127 << 8 | 0,   127 << 8 | 8,   127 << 8 | 16,  127 << 8 | 24,  127 << 8 | 32,  127 << 8 | 40,
    127 << 8 | 48,  127 << 8 | 56,  127 << 8 | 64,  127 << 8 | 72,  127 << 8 | 80,  127 << 8 | 88,
    127 << 8 | 96,  127 << 8 | 104, 127 << 8 | 112, 120 << 8 | 120, 120 << 8 | 120, 112 << 8 | 127,
    104 << 8 | 127, 96 << 8 | 127,  88 << 8 | 127,  80 << 8 | 127,  72 << 8 | 127,  64 << 8 | 127,
    56 << 8 | 127,  48 << 8 | 127,  40 << 8 | 127,  32 << 8 | 127,  24 << 8 | 127,  16 << 8 | 127,
    8 << 8 | 127,   0 << 8 | 127,
};

namespace {

alignas(16) SndInitBlock sgInitBlock;

// A non-zero shift is what marks a bank as open. Bank 0 is refused, so 0 can never name a bank.
bool validBank(int bank) {
    return bank >= 1 && bank < kSgBanks && sgTym[bank].shift;
}
bool validSeq(int seq) {
    return seq >= 0 && seq < kSgSeqs;
}
// lo24 and hi24 split a 48-voice mask into two words of 24 bits: voice 30 becomes bit 6 of the
// high word.
uint32_t lo24(uint64_t m) {
    return uint32_t(m & 0xFFFFFF);
}
uint32_t hi24(uint64_t m) {
    return uint32_t(m >> 24 & 0xFFFFFF);
}

// Zeroing flags frees the entry. The index has to be put back because the reset wipes it along
// with the rest.
void clearSeq(int s) {
    sgSeq[s] = SgSeqContext{};
    sgSeq[s].index = uint16_t(s);
}

// Key off (after an envelope of zero when immediate) and clear every voice of a sequence of the
// given type.
void releaseVoices(int s, uint8_t type, bool immediate) {
    for (int v = 0; v < kSgVoices; v++) {
        SgSlotContext& sl = sgSlot[v];
        if (sl.seq != s || sl.type != type) continue;
        sl.flags |= SG_SLOT_BUSY;
        if (type == SG_MUSIC) {
            sl.modDepth = 0;
            sl.bend = 64;
            sl.flags &= ~uint32_t(SG_SLOT_MOD);
        }
        // The zero envelope is queued now, whereas the key-off on the next line only sets a mask
        // bit.
        if (immediate) _SgSetPkAdd(SND_ENVELOPE, uint32_t(v), 0, 0);
        // The slot keeps its type and seq here; only its damper flag and the key-off mask change.
        _SgKeyOff(v);
        sl.flags &= ~uint32_t(SG_SLOT_BUSY);
    }
}

// Same order as tableField and the at[] list in SgTymOpenFakeBody; the loop there uses one index
// for all three.
const char* const kTableNames[] = {"program", "modulation", "effect-sequence", "effect channel",
                                   "effect program"};

// Returns -1 so that a failed check can report and leave in one statement.
int refuseBank(const char* what) {
    std::printf("sg: bank header refused: %s lies beyond its size\n", what);
    return -1;
}

// Checks one program table: every program head and tone in the header, and the modulation
// entry each tone names.
bool checkPrograms(const SgBytes& h, uint32_t table, uint32_t mod) {
    // An absent table is valid: a bank need not have every kind.
    if (table == kSndAbsent32) return true;
    if (!h.has(table, 2)) return false;
    // The stored word is the last index, not the count, so 0 means one entry. The sum is 32 bits
    // wide, so 65535 gives 65536 rather than wrapping to 0.
    uint32_t n = h.u16(table) + 1u;
    if (!h.has(table + 2, 2 * n)) return false;
    for (uint32_t i = 0; i < n; i++) {
        uint16_t po = h.u16(table + 2 + 2 * i);
        if (po == kSndAbsent16) continue;
        // Program offsets count from the start of the table, not from the start of the header.
        uint32_t p = table + po;
        if (!h.has(p, sizeof(SndProgramHead))) return false;
        int tones = 0;
        uint8_t b0 = h.u8(p);
        if (b0 == 255) { // note-offset program: tones up to the end mark
            for (;; tones++) {
                // Each 16-byte record is checked before its mark is read, so a header without an
                // end mark fails here instead of looping on.
                if (!h.has(p + 8 + 16 * uint32_t(tones), 16)) return false;
                if (h.u8(p + 8 + 16 * uint32_t(tones) + 13) == kToneEndOffsets) break;
            }
            // The record carrying the end mark is a tone as well, so it is counted and its
            // modulation entry is checked below.
            tones++;
        } else {
            // The low 7 bits hold the last tone index: 0x83 gives 3 + 1 = 4 tones.
            tones = (b0 & 127) + 1;
        }
        if (!h.has(p + 8, 16 * uint32_t(tones))) return false;
        if (mod == kSndAbsent32) continue;
        for (int t = 0; t < tones; t++) {
            // Every tone: controller 1 may start modulation on any of them.
            uint32_t tone = p + 8 + 16 * uint32_t(t);
            // Byte 14 of a tone picks a word in the modulation table, after its 2-byte head: index
            // 3 reads at mod + 8. That word is an offset from mod, and the whole wave it points to
            // must fit.
            uint32_t entry = mod + 2 + 2 * uint32_t(h.u8(tone + 14));
            if (!h.has(entry, 2) || !h.has(mod + h.u16(entry), kModWaveBytes)) return false;
        }
    }
    return true;
}

// Walks the two-level effect table: group words lead to index lists, whose words lead to event
// data. Only the first byte of the event data must lie in the header; SgSePlay later hands out a
// view that ends with the header, so longer reads stay bounded.
bool checkEffects(const SgBytes& h, uint32_t table) {
    if (table == kSndAbsent32) return true;
    if (!h.has(table, 2)) return false;
    uint32_t groups = h.u16(table) + 1u;
    if (!h.has(table + 2, 2 * groups)) return false;
    for (uint32_t g = 0; g < groups; g++) {
        uint16_t go = h.u16(table + 2 + 2 * g);
        if (go == kSndAbsent16) continue;
        uint32_t at = table + go;
        if (!h.has(at, 2)) return false;
        uint32_t n = h.u16(at) + 1u;
        if (!h.has(at + 2, 2 * n)) return false;
        for (uint32_t i = 0; i < n; i++) {
            uint16_t eo = h.u16(at + 2 + 2 * i);
            // Event offsets count from the table, not from the group's list; SgSePlay resolves
            // them in the same way.
            if (eo != kSndAbsent16 && !h.has(table + eo, 1)) return false;
        }
    }
    return true;
}

// Returns a reference so that the open loop can store into the field. The index must be 0 to 4.
uint32_t& tableField(SgTymContext& t, int i) {
    uint32_t* f[] = {&t.progTable, &t.modTable, &t.seqTable, &t.seChTable, &t.seProgTable};
    return *f[i];
}

} // namespace

// Returns the new packet count, or -1 when the buffer is full and the packet is dropped. The last
// element is left unused: with 254 packets queued one more is taken and 255 is returned, and the
// next call fails.
int _SgSetPkAdd(uint32_t command, uint32_t a, uint32_t b, uint32_t c) {
    if (sgCom.packetCount >= kSgPackets - 1) return -1;
    sgPacketBuf[sgCom.bufIndex & 1][sgCom.packetCount] = SndPacket{command, a, b, c};
    return int(++sgCom.packetCount);
}

// Queues no packet. The bit lives in sgCom, so it survives a later _SgClearSlot of the same voice.
void _SgKeyOff(int v) {
    sgSlot[v].flags &= ~uint32_t(SG_SLOT_DAMPER);
    sgCom.keyOffMask |= uint64_t(1) << v;
}

// 255 stands for no owner. A plain zero would make a free voice look as if it belonged to sequence
// 0, which is a real one.
void _SgClearSlot(int v) {
    sgSlot[v] = SgSlotContext{};
    sgSlot[v].seq = sgSlot[v].bank = sgSlot[v].seProgram = sgSlot[v].seIndex = 255;
}

// In 64 bits (960 x 600 x 4096 already overflows 32); a file's extreme values saturate.
uint32_t _SgIncrement(uint32_t resolution, uint32_t tempo) {
    // The result has 12 fractional bits: resolution 480 at tempo 120 and 60 ticks a second gives
    // 480 x 120 x 4096 / 60 / 60 = 65536, or 16 units a tick. tickMode must not be 0; sgInitMode
    // and SgSetTickMode see to that.
    uint64_t v = uint64_t(resolution) * tempo * 4096 / sgCom.tickMode / 60;
    return v > INT32_MAX ? uint32_t(INT32_MAX) : uint32_t(v);
}

namespace {
// Tells the driver to initialise, then resets every record on this side. Open banks and sequences
// are forgotten, and an earlier SgSetTickMode or SgSetOutputMode is lost.
int sgInitMode(int hot) {
    sgInitBlock = SndInitBlock{};
    sgInitBlock.word[0] = 30;
    sgInitBlock.word[1] = uint32_t(hot);
    _SgPelm2Remote(SND_CALL_INIT, 0, &sgInitBlock, &sgInitBlock, sizeof sgInitBlock, sizeof sgInitBlock);
    for (int v = 0; v < kSgVoices; v++) _SgClearSlot(v);
    for (int b = 0; b < kSgBanks; b++) sgTym[b] = SgTymContext{};
    for (int s = 0; s < kSgSeqs; s++) clearSeq(s);
    sgCom = SgComContext{};
    sgHead = SgHeadContext{};
    // bufIndex is 0 again after the reset above, so this is the buffer filled next.
    std::memset(sgPacketBuf[0], 0, sizeof sgPacketBuf[0]);
    sgWox2Jx = SgWox2JxContext{};
    std::memset(sgSeVolume, 0, sizeof sgSeVolume);
    // Must follow the sgCom reset, which leaves tickMode at 0, and precede ready, which lets the
    // tick run.
    sgCom.tickMode = 60;
    sgCom.ready = 1;
    return 1;
}
} // namespace

int SgInit() {
    return sgInitMode(0);
}
int SgInitHot() {
    return sgInitMode(1);
}

// Only queues packets: key off for both groups of 24 voices, master volume 0 on both cores, then
// quit. ready stays set, so SgCalledTickProc goes on working after this call.
void SgQuit() {
    _SgSetPkAdd(SND_KEY_OFF, 0, 0xFFFFFF, 0);
    _SgSetPkAdd(SND_KEY_OFF, 1, 0xFFFFFF, 0);
    _SgSetPkAdd(SND_MASTER_VOLUME, 0, 0, 0);
    _SgSetPkAdd(SND_MASTER_VOLUME, 1, 0, 0);
    _SgSetPkAdd(SND_QUIT, 0, 0, 0);
}

// Does nothing until initialisation has set ready.
void SgCalledTickProc() {
    if (sgCom.ready) _SgCalledTickProc();
}

void SgSetOutputMode(int mode) {
    sgCom.outputMode = uint16_t(mode);
}

// Sequences already open keep the increment worked out for the old rate until SgSetBgmTempo
// recomputes it, so set the rate before opening any.
int SgSetTickMode(int ticks) {
    if (ticks <= 0 || ticks > 65535) return -1; // every increment divides by it
    sgCom.tickMode = uint16_t(ticks);
    return 0;
}

void SgSetDigitalOutputMode(int mode) {
    _SgSetPkAdd(SND_PARAM, 10, uint32_t(mode), 0);
}
void SgSetMasterVol(int core, int left, int right) {
    _SgSetPkAdd(SND_MASTER_VOLUME, uint32_t(core), uint32_t(left), uint32_t(right));
}
void SgSetReverbEndAddr(int core, uint32_t addr) {
    _SgSetPkAdd(SND_REVERB_END, uint32_t(core), addr, 0);
}
void SgSetReverbType(int core, int type) {
    _SgSetPkAdd(SND_REVERB_TYPE, uint32_t(core), uint32_t(type), 0);
}
void SgSetReverbDepth(int core, int left, int right) {
    _SgSetPkAdd(SND_REVERB_DEPTH, uint32_t(core), uint32_t(left), uint32_t(right));
}
void SgSetReverbDelaytime(int core, int value) {
    _SgSetPkAdd(SND_REVERB_DELAY, uint32_t(core), uint32_t(value), 0);
}
void SgSetReverbFeedback(int core, int value) {
    _SgSetPkAdd(SND_REVERB_FEEDBACK, uint32_t(core), uint32_t(value), 0);
}

namespace {
// Packs a serial, two 24-bit addresses and a 24-bit size into three words. Serial 1, main address
// 0x123456, sound address 0x5010 and size 0x800 give 0x112, 0x34560050 and 0x10000800. The serial
// rises with each transfer, which lets SgGetDmaTransferStatus tell when the latest one is done.
int dmaPacket(uint32_t command, uint32_t mainAddr, uint32_t soundAddr, uint32_t size) {
    sgCom.dmaSerial++;
    _SgSetPkAdd(command, (sgCom.dmaSerial & 0xFFFFFF) << 8 | (mainAddr >> 16 & 0xFF),
                (mainAddr & 0xFFFF) << 16 | (soundAddr >> 8 & 0xFFFF),
                (soundAddr & 0xFF) << 24 | (size & 0xFFFFFF));
    return 0;
}
} // namespace

int SgDmaWrite(uint32_t iopAddr, uint32_t soundAddr, uint32_t size) {
    return dmaPacket(SND_DMA_WRITE, iopAddr, soundAddr, size);
}
// The source comes first here too, so the two addresses swap places compared with SgDmaWrite.
int SgDmaRead(uint32_t soundAddr, uint32_t iopAddr, uint32_t size) {
    return dmaPacket(SND_DMA_READ, iopAddr, soundAddr, size);
}

// Compares the driver's reported serial with the last one issued, so it answers for the newest
// transfer. Wait 0 returns 1 when done and 0 when not; wait 1 blocks until done; other values give
// -1.
int SgGetDmaTransferStatus(int wait) {
    const volatile uint32_t* serial = &sgWox2Jx.word[SND_STATUS_SERIAL];
    if (wait == 0) return *serial == sgCom.dmaSerial ? 1 : 0;
    if (wait != 1) return -1;
    while (*serial != sgCom.dmaSerial) krnPoll();
    return 1;
}

// Opens a bank without transferring its body. The header is not copied: the caller's buffer must
// stay in place and writable until SgTymClose. Returns the bank number, from 1 up, or -1.
int SgTymOpenFakeBody(uint8_t* header, uint32_t size, uint32_t soundAddr) {
    SgBytes h{header, size};
    if (!h.has(0, kHdHeaderSize) || std::memcmp(header + kHdMagic, "SShd", 4) != 0) {
        std::printf("sg: bank header refused: not a bank header\n");
        return -1;
    }
    int bank = 1;
    while (bank < kSgBanks && sgTym[bank].shift) bank++;
    if (bank == kSgBanks) return -1;
    // Built in a local and stored only after every check has passed, so a refused header leaves
    // the bank entry closed.
    SgTymContext t{};
    t.header = h;
    const uint32_t at[] = {kHdProgTable, kHdModTable, kHdSeqTable, kHdSeChTable, kHdSeProgTable};
    for (int i = 0; i < 5; i++) {
        uint32_t off = h.u32(at[i]);
        if (off != kSndAbsent32 && !h.has(off, 2)) return refuseBank(kTableNames[i]);
        tableField(t, i) = off;
    }
    // The loop above proved only 2 bytes; this table has a fixed size and must fit whole.
    if (t.seChTable != kSndAbsent32 && !h.has(t.seChTable, kSeChTableSize))
        return refuseBank("effect channel table");
    if (!checkPrograms(h, t.progTable, t.modTable)) return refuseBank("a program, tone or modulation entry");
    if (!checkPrograms(h, t.seProgTable, t.modTable))
        return refuseBank("an effect program, tone or modulation entry");
    if (!checkEffects(h, t.seqTable)) return refuseBank("an effect group, index or event");
    // Picks the unit of the body address: sound address 0x5010 becomes 0xA02 with shift 3 and
    // 0x501 with shift 4.
    t.shift = h.u32(kHdUnitWord) == 0xFFFFFFFFu ? 3 : 4;
    t.addr = soundAddr >> t.shift;
    sgTym[bank] = t;
    return bank;
}

// The transfer is queued only once the header has been accepted. It is not finished on return, so
// the body must stay in memory until SgGetDmaTransferStatus reports it done.
int SgTymOpen(uint32_t bodyIopAddr, uint8_t* header, uint32_t size, uint32_t soundAddr) {
    int bank = SgTymOpenFakeBody(header, size, soundAddr);
    if (bank < 0) return -1;
    SgDmaWrite(bodyIopAddr, soundAddr, SgBytes{header, size}.u32(kHdBodySize));
    return bank;
}

// Silences the bank's voices and clears the sequences that own them. A music sequence with no
// voice on this bank stays open, but SgBgmPlay refuses it while the bank is closed.
int SgTymClose(int bank) {
    if (bank < 1 || bank >= kSgBanks) return -1;
    for (int v = 0; v < kSgVoices; v++) {
        SgSlotContext& sl = sgSlot[v];
        if (sl.bank != bank || sl.seq >= kSgSeqs || sl.type == SG_RESERVED) continue;
        clearSeq(sl.seq);
        // The key-off goes before the clear; its bit is kept outside the slot.
        _SgKeyOff(v);
        _SgClearSlot(v);
    }
    // An effect's event data lies in the bank header, which the caller may free now.
    for (int s = 0; s < kSgSeqs; s++)
        if ((sgSeq[s].flags & SG_SEQ_EFFECT) && sgSeq[s].bank == bank) clearSeq(s);
    sgTym[bank] = SgTymContext{};
    return 0;
}

// The sequence file is used in place and written to later, so the buffer must outlive the
// sequence. Returns the sequence number, or -1 when the file or bank is refused or no entry is
// free.
int SgBgmOpen(int bank, uint8_t* sq, uint32_t size) {
    if (bank < 0 || bank >= kSgBanks || !sq) return -1;
    SgBytes f{sq, size};
    if (!f.has(0, kSqEvents) || std::memcmp(sq + kSqMagic, "SSsq", 4) != 0) {
        std::printf("sg: sequence refused: not a sequence file\n");
        return -1;
    }
    if (!validBank(bank)) return -1;
    for (int s = 0; s < kSgSeqs; s++) {
        SgSeqContext& q = sgSeq[s];
        // 15 covers OPEN, PLAY, EFFECT and RUN; an entry with none of them is free.
        if (q.flags & 15) continue;
        q.flags = SG_SEQ_BUSY;
        q.bank = uint16_t(bank);
        q.data = f;
        q.resolution = f.u16(kSqResolution);
        q.tempo = f.u16(kSqTempo);
        q.pos = kSqEvents;
        q.pitch = q.volLeft = q.volRight = 4096;
        q.increment = _SgIncrement(q.resolution, q.tempo);
        // A plain assignment, which also drops BUSY now that the entry is filled in.
        q.flags = SG_SEQ_OPEN;
        return s;
    }
    return -1;
}

int SgBgmClose(int seq) {
    // Needs OPEN without PLAY, so a playing sequence must be stopped or paused first.
    if (!validSeq(seq) || (sgSeq[seq].flags & 3) != 1) return -1;
    clearSeq(seq);
    return 0;
}

// Leaves the position alone: after a pause the sequence goes on where it was, and after a stop
// with mode 0 or 1 it starts from the first event.
void SgBgmPlay(int seq) {
    if (!validSeq(seq)) return;
    SgSeqContext& q = sgSeq[seq];
    if (!(q.flags & SG_SEQ_OPEN) || !validBank(q.bank)) return;
    q.flags |= SG_SEQ_BUSY;
    q.flags = (q.flags | SG_SEQ_PLAY) & ~uint32_t(SG_SEQ_STOPPED | SG_SEQ_PAUSED | SG_SEQ_ENDED);
    q.flags &= ~uint32_t(SG_SEQ_BUSY);
}

// Modes 0 and 1 stop and rewind; 2 and 3 pause, or resume when the sequence is not playing. The
// odd modes also zero the envelopes of its voices.
void SgBgmStop(int seq, int mode) {
    if (!validSeq(seq) || mode < 0 || mode > 3) return;
    SgSeqContext& q = sgSeq[seq];
    if (!(q.flags & SG_SEQ_OPEN) || (q.flags & SG_SEQ_EFFECT)) return;
    q.flags |= SG_SEQ_BUSY;
    if (mode < 2) {
        q.flags = (q.flags & ~uint32_t(SG_SEQ_PLAY | SG_SEQ_PAUSED)) | SG_SEQ_STOPPED;
        q.pos = kSqEvents;
        q.loopCount = 0;
        q.time = 0; // a replay starts at once
    } else if (q.flags & SG_SEQ_PLAY) {
        q.flags = (q.flags & ~uint32_t(SG_SEQ_PLAY)) | SG_SEQ_PAUSED;
    } else {
        // A stopped or ended sequence is not resumed, but one just opened has neither flag and
        // starts here.
        if (!(q.flags & (SG_SEQ_STOPPED | SG_SEQ_ENDED)))
            q.flags = (q.flags | SG_SEQ_PLAY) & ~uint32_t(SG_SEQ_PAUSED);
        q.flags &= ~uint32_t(SG_SEQ_BUSY);
        return;
    }
    releaseVoices(seq, SG_MUSIC, mode == 1 || mode == 3);
    // Channel records are 16 bytes each from byte 16 of the file, so channel 2 is at 48. Clearing
    // the depth there keeps old modulation from coming back on replay.
    for (uint32_t c = 0; c < kSqChannels; c++) q.data.put8(16 + 16 * c + kChModDepth, 0);
    q.flags &= ~uint32_t(SG_SEQ_BUSY);
}

// Tempo 0 is accepted and gives an increment of 0, so the sequence stands still.
void SgSetBgmTempo(int seq, int tempo) {
    if (!validSeq(seq) || tempo < 0 || tempo > 959) return;
    SgSeqContext& q = sgSeq[seq];
    q.flags |= SG_SEQ_BUSY;
    q.tempo = uint16_t(tempo);
    q.increment = _SgIncrement(q.resolution, q.tempo);
    q.flags &= ~uint32_t(SG_SEQ_BUSY);
}

int SgGetBgmTempo(int seq) {
    return validSeq(seq) ? sgSeq[seq].tempo : -1;
}

// Bit 0 is playing and bit 1 is paused; 0 means open but neither, and -1 means not open.
int SgGetBgmStatus(int seq) {
    if (!validSeq(seq) || !(sgSeq[seq].flags & SG_SEQ_OPEN)) return -1;
    uint32_t f = sgSeq[seq].flags;
    return (f & SG_SEQ_PAUSED ? 2 : 0) | (f & SG_SEQ_PLAY ? 1 : 0);
}

int SgGetBgmChStatus(int seq, int channel, int what) {
    if (!validSeq(seq) || channel < 0 || channel > 15 || what != 0 || !(sgSeq[seq].flags & SG_SEQ_OPEN))
        return -1;
    // Read from the loaded file, where the library keeps live controller values; 255 means no
    // program.
    uint8_t p = sgSeq[seq].data.u8(16 + 16 * uint32_t(channel) + kChProgram);
    return p == 255 ? -1 : p;
}

// Writes the pan into byte 2 of every program head in the bank header. It therefore reaches every
// sequence that uses this bank and stays in the caller's buffer.
int SgSetBgmPanpot(int seq, int pan) {
    if (!validSeq(seq) || pan < 0 || pan > 127) return -1;
    SgSeqContext& q = sgSeq[seq];
    if (!(q.flags & SG_SEQ_OPEN) || (q.flags & SG_SEQ_EFFECT) || !validBank(q.bank)) return -1;
    const SgTymContext& t = sgTym[q.bank];
    if (t.progTable == kSndAbsent32) return 0;
    uint32_t n = t.header.u16(t.progTable) + 1u;
    for (uint32_t i = 0; i < n; i++) {
        uint16_t po = t.header.u16(t.progTable + 2 + 2 * i);
        if (po != kSndAbsent16) t.header.put8(t.progTable + po + 2, uint8_t(pan));
    }
    return 0;
}

// With channels 65535 it sets the master volume and returns the previous one, taken from the file
// if no call has set it yet. Otherwise channels is a bit mask and the result is 0. The change is
// only recorded, with VOLUME flagging it.
int SgSetBgmVol(int seq, int volume, int channels) {
    if (!validSeq(seq) || volume < 0 || volume > 127 || channels < 0 || channels > 65535) return -1;
    SgSeqContext& q = sgSeq[seq];
    if (!(q.flags & SG_SEQ_OPEN)) return -1;
    q.flags |= SG_SEQ_BUSY;
    int ret = 0;
    if (channels == 65535) {
        ret = q.volSelect == 65535 ? int(q.volMaster) : q.data.u8(kSqMaster);
        q.volSelect = 65535;
        q.volMaster = uint32_t(volume);
    } else {
        q.volChannels |= uint32_t(channels);
        q.volChannel = uint32_t(volume);
    }
    q.flags = (q.flags | SG_SEQ_VOLUME) & ~uint32_t(SG_SEQ_BUSY);
    return ret;
}

// Returns the volume in force before: the one last set here, or else the first byte of the bank's
// effect channel table, or 0 if there is no such table.
int SgSetSeMasterVol(int bank, int volume) {
    if (volume < 0 || volume > 127 || !validBank(bank)) return -1;
    int prev = int(sgSeVolume[bank] & 127);
    if (!(sgSeVolume[bank] & 128) && sgTym[bank].seChTable != kSndAbsent32)
        prev = sgTym[bank].header.u8(sgTym[bank].seChTable);
    sgSeVolume[bank] = uint32_t(volume) + 128;
    return prev;
}

// The low 7 bits of the first argument are the bank, and bit 15 sets SG_SEQ_SEND. Finds the effect
// through group and index and claims a free sequence entry, whose number is returned for SgSeStop
// and the direct volume and pitch calls.
int SgSePlay(int bankFlags, int group, int index) {
    int bank = bankFlags & 127;
    if (bank == 0 || group < 0 || group > 127 || index < 0 || index > 127 || !validBank(bank)) return -1;
    const SgTymContext& t = sgTym[bank];
    const SgBytes& h = t.header;
    if (std::memcmp(h.p + kHdMagic, "SShd", 4) != 0 || t.seChTable == kSndAbsent32 ||
        t.seqTable == kSndAbsent32)
        return -1;
    // The count word is the last valid index, hence the greater-than test.
    if (uint32_t(group) > h.u16(t.seqTable)) return -1;
    uint16_t go = h.u16(t.seqTable + 2 + 2 * uint32_t(group));
    if (go == kSndAbsent16) return -1;
    uint32_t at = t.seqTable + go;
    if (uint32_t(index) > h.u16(at)) return -1;
    uint16_t eo = h.u16(at + 2 + 2 * uint32_t(index));
    if (eo == kSndAbsent16) return -1;
    for (int s = 0; s < kSgSeqs; s++) {
        SgSeqContext& q = sgSeq[s];
        if (q.flags & 15) continue;
        clearSeq(s);
        q.flags = SG_SEQ_BUSY;
        q.tempo = 120;
        q.bank = uint16_t(bank);
        q.seProgram = uint16_t(group);
        q.seIndex = uint16_t(index);
        uint32_t d = t.seqTable + eo;
        // The subtraction cannot wrap for offsets that checkEffects accepted at open, since each
        // lies inside the header.
        q.data = SgBytes{h.p + d, h.size - d};
        q.pitch = q.volLeft = q.volRight = 4096;
        // Equals _SgIncrement(240, 120): at 60 ticks a second 1966080 / 60 = 32768, or 8 units a
        // tick.
        q.increment = 0x1E0000u / sgCom.tickMode;
        q.flags = SG_SEQ_EFFECT | SG_SEQ_RUN | (bankFlags & 0x8000 ? uint32_t(SG_SEQ_SEND) : 0u);
        return s;
    }
    return -1;
}

// Bit 15 of the id asks for an immediate stop and the rest is the sequence number. A failed
// SgSePlay's -1 becomes 32767 and is ignored.
void SgSeStop(int id) {
    int s = id & 0x7FFF;
    if (s >= kSgSeqs) return;
    SgSeqContext& q = sgSeq[s];
    if (!(q.flags & SG_SEQ_EFFECT)) return;
    q.flags |= SG_SEQ_BUSY;
    // EFFECT stays set, so the entry does not count as free yet.
    q.flags = (q.flags & ~uint32_t(SG_SEQ_RUN | SG_SEQ_LOOP)) | SG_SEQ_ENDED;
    releaseVoices(s, SG_EFFECT, id & 0x8000);
    q.flags &= ~uint32_t(SG_SEQ_BUSY);
}

void SgSeStopAll(int immediate) {
    for (int s = 0; s < kSgSeqs; s++)
        if (sgSeq[s].flags & SG_SEQ_EFFECT) SgSeStop(s | (immediate ? 0x8000 : 0));
}

// Stores the levels and raises SEVOLUME to mark the change. Out-of-range values are ignored, not
// clamped; negative levels down to -4096 are accepted.
void SgSetSeVolDirect(int seq, int left, int right) {
    if (!validSeq(seq) || left < -4096 || left > 4096 || right < -4096 || right > 4096) return;
    SgSeqContext& q = sgSeq[seq];
    q.flags |= SG_SEQ_BUSY;
    q.volLeft = left;
    q.volRight = right;
    q.flags = (q.flags | SG_SEQ_SEVOLUME) & ~uint32_t(SG_SEQ_BUSY);
}

void SgSetSePitchDirect(int seq, int pitch) {
    if (!validSeq(seq) || pitch < 0 || pitch > 16383) return;
    SgSeqContext& q = sgSeq[seq];
    q.flags |= SG_SEQ_BUSY;
    q.pitch = pitch;
    q.flags = (q.flags | SG_SEQ_PITCH) & ~uint32_t(SG_SEQ_BUSY);
}

// Kind 0 asks about a voice: 1 music, 2 effect, 4 reserved, 0 free. Kind 1 asks about a sequence:
// 2 effect, 1 open music. One bound serves both, as there are 48 of each.
int SgGetSlotStatus(int kind, int number) {
    if (number < 0 || number >= kSgVoices) return 0;
    if (kind == 0) {
        static const int kStatus[] = {0, 1, 2, 4};
        return sgSlot[number].type < 4 ? kStatus[sgSlot[number].type] : 0;
    }
    if (kind == 1) {
        uint32_t f = sgSeq[number].flags;
        return f & SG_SEQ_EFFECT ? 2 : f & SG_SEQ_OPEN ? 1 : 0;
    }
    return 0;
}

// Reserves a voice for the caller from all 48 (range 0), the first 24 (1) or the last 24 (2). The
// lowest free one wins; failing that, a voice in use is taken over. Returns -1 if every voice in
// the range is reserved.
int SgGetQypSlotMalloc(int range) {
    int from, to;
    switch (range) {
        case 0: from = 0, to = 47; break;
        case 1: from = 0, to = 23; break;
        case 2: from = 24, to = 47; break;
        default: return -1;
    }
    int v = -1;
    for (int i = from; i <= to && v < 0; i++)
        if (sgSlot[i].type == SG_FREE && !(sgSlot[i].flags & SG_SLOT_BUSY)) v = i;
    if (v < 0) {
        // Takes the voice with the lowest serial, passing over reserved ones.
        for (int i = from; i <= to; i++)
            if (sgSlot[i].type != SG_RESERVED && (v < 0 || sgSlot[i].serial < sgSlot[v].serial)) v = i;
        if (v < 0) return -1;
        sgSlot[v].flags |= SG_SLOT_BUSY;
        _SgSetPkAdd(SND_ENVELOPE, uint32_t(v), 0, 0);
        _SgKeyOff(v);
    }
    // Also drops the BUSY flag and the former owner, so the old sequence no longer finds this
    // voice.
    _SgClearSlot(v);
    sgSlot[v].type = SG_RESERVED;
    sgCom.toneMask &= ~(uint64_t(1) << v);
    return v;
}

// The type test keeps a music or effect voice from being cleared by a stale number. No key-off is
// issued here.
void SgSetQypSlotFree(int voice) {
    if (voice >= 0 && voice < kSgVoices && sgSlot[voice].type == SG_RESERVED) _SgClearSlot(voice);
}

// ---- streams ----

namespace {
// Masks reach bits 0 to 23; anything higher is refused with -1.
int adpcmMaskPacket(uint32_t command, uint32_t mask, uint32_t c) {
    if (mask & 0xFF000000u) return -1;
    _SgSetPkAdd(command, lo24(mask), hi24(mask), c);
    return 0;
}
} // namespace

int SgStAdpcmInit() {
    return _SgSetPkAdd(SND_ADPCM_INIT, 0, 0, 0) < 0 ? -1 : 0;
}
int SgStAdpcmQuit() {
    return _SgSetPkAdd(SND_ADPCM_QUIT, 0, 0, 0) < 0 ? -1 : 0;
}

// Packs the fields into three words. Only bits 8 to 15 of sbsize are carried, so it must be a
// multiple of 256 below 65536; 0x1000 fits. Addresses and woxsize keep 24 bits.
int SgStAdpcmOpen(const SgAdpcmChannelAttr* a) {
    if (!a || a->channel >= uint32_t(kSgVoices)) return -1;
    _SgSetPkAdd(SND_ADPCM_OPEN,
                (a->channel & 255) << 24 | (a->mode & 0xFF0000) | (a->sbsize & 0xFF00) |
                    (a->sbaddr >> 16 & 0xFF),
                (a->sbaddr & 0xFFFF) << 16 | (a->woxsize >> 8 & 0xFFFF),
                (a->woxsize & 0xFF) << 24 | (a->woxaddr & 0xFFFFFF));
    return 0;
}

int SgStAdpcmClose(int channel) {
    if (channel < 0 || channel >= kSgVoices) return -1;
    _SgSetPkAdd(SND_ADPCM_CLOSE, uint32_t(channel), 0, 0);
    return 0;
}

// Levels are 14-bit, left in the upper half: 0x1000 and 0x2000 are sent as 0x10002000.
int SgStAdpcmChannelVolume(uint32_t mask, int left, int right) {
    if (left < 0 || left >= 16384 || right < 0 || right >= 16384) return -1;
    return adpcmMaskPacket(SND_ADPCM_VOLUME, mask, uint32_t(left) << 16 | uint32_t(right));
}

int SgStAdpcmChannelPitch(uint32_t mask, int pitch) {
    if (pitch < 0 || pitch > 192000) return -1;
    return adpcmMaskPacket(SND_ADPCM_PITCH, mask, uint32_t(pitch));
}

int SgStAdpcmPlay(uint32_t mask) {
    return adpcmMaskPacket(SND_ADPCM_PLAY, mask, 0);
}
int SgStAdpcmStop(uint32_t mask) {
    return adpcmMaskPacket(SND_ADPCM_STOP, mask, 0);
}

// Reads the position from the driver's status block; a channel out of range gives 0, the same as a
// real position of 0.
uint32_t SgStAdpcmWoxReadAddr(int channel) {
    return channel >= 0 && channel < kSgVoices ? sgWox2Jx.word[SND_STATUS_ADPCM + channel] : 0;
}

void SgStPcmInit() {
    _SgSetPkAdd(SND_PCM_INIT, 0, 0, 0);
}
void SgStPcmQuit() {
    _SgSetPkAdd(SND_PCM_QUIT, 0, 0, 0);
}

// Channels are 0 to 15, and address and size must fit in 21 bits. Bad arguments are dropped
// without a report, as in the other PCM calls that check theirs.
void SgStPcmOpen(const SgPcmChannelAttr* a) {
    if (!a || a->channel > 15 || a->woxaddr > 0x1FFFFF || a->woxsize > 0x1FFFFF) return;
    _SgSetPkAdd(SND_PCM_OPEN, a->channel << 24 | (a->mode & 0xFFFFFF), a->woxaddr, a->woxsize);
}

void SgStPcmClose(int channel) {
    if (channel >= 0 && channel <= 15) _SgSetPkAdd(SND_PCM_CLOSE, uint32_t(channel), 0, 0);
}

void SgStPcmVolume(uint32_t mask, int left, int right) {
    if (mask > 0xFFFF || left < 0 || left > 32767 || right < 0 || right > 32767) return;
    _SgSetPkAdd(SND_PCM_VOLUME, mask, uint32_t(left), uint32_t(right));
}

void SgStPcmPlay(uint32_t mask) {
    if (mask <= 0xFFFF) _SgSetPkAdd(SND_PCM_PLAY, mask, 0, 0);
}
void SgStPcmStop(uint32_t mask) {
    if (mask <= 0xFFFF) _SgSetPkAdd(SND_PCM_STOP, mask, 0, 0);
}

void SgStPcmLseek(int channel, uint32_t position) {
    if (channel >= 0 && channel <= 15 && position <= 0x1FFFFF)
        _SgSetPkAdd(SND_PCM_SEEK, uint32_t(channel), position, 0);
}

void SgStPcmSetEffect(uint32_t value) {
    _SgSetPkAdd(SND_PCM_EFFECT, value, 0, 0);
}

// The packet carries size before mode, unlike the argument order.
void SgStPcmBufMode(int mode, int channel, uint32_t size) {
    if (channel >= 0 && channel <= 15 && size <= 0x1FFFFF && (mode == 0 || mode == 1))
        _SgSetPkAdd(SND_PCM_BUFMODE, uint32_t(channel), size, uint32_t(mode));
}

uint32_t SgStPcmWoxReadAddr(int channel) {
    return channel >= 0 && channel <= 15 ? sgWox2Jx.word[SND_STATUS_PCM + channel] : 0;
}
