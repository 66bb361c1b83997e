// The sequencer library: voices, sequences and banks kept on this side, turned into command
// packets for the sound driver once a tick. Bank headers ("hd") and sequence files ("sq") stay
// bytes in their loaded buffers (layouts in formats/snd_bank.hpp) and are read and written only
// through the bounds-checked view below: the library writes controller values back into them.
#pragma once

#include "formats/snd_bank.hpp"
#include "formats/snd_protocol.hpp"

#include <cstdint>

// A checked view of loaded bytes: reads beyond the end give 0, writes beyond it are dropped.
struct SgBytes {
    uint8_t* p = nullptr;
    uint32_t size = 0;
    bool has(uint32_t off, uint32_t n) const { return p && off <= size && n <= size - off; }
    uint8_t u8(uint32_t off) const { return has(off, 1) ? p[off] : 0; }
    uint16_t u16(uint32_t off) const { return has(off, 2) ? uint16_t(p[off] | p[off + 1] << 8) : 0; }
    uint32_t u32(uint32_t off) const {
        return has(off, 4)
                   ? uint32_t(p[off] | p[off + 1] << 8 | p[off + 2] << 16 | uint32_t(p[off + 3]) << 24)
                   : 0;
    }
    void put8(uint32_t off, uint8_t v) const {
        if (has(off, 1)) p[off] = v;
    }
    void put16(uint32_t off, uint16_t v) const {
        if (has(off, 2)) p[off] = uint8_t(v), p[off + 1] = uint8_t(v >> 8);
    }
};

enum SgSlotFlag : uint32_t {
    SG_SLOT_HOLD = 4,
    SG_SLOT_DAMPER = 8,
    SG_SLOT_MOD = 16,
    SG_SLOT_PORTA = 32,
    SG_SLOT_VOLFADE = 64,
    SG_SLOT_PANFADE = 128,
    SG_SLOT_BUSY = 256,
};
enum SgSlotType : uint8_t { SG_FREE = 0, SG_MUSIC = 1, SG_EFFECT = 2, SG_RESERVED = 3 };

struct SgSlotContext {
    uint32_t flags;
    uint32_t serial;
    int32_t age;
    uint16_t tone, modTable, modPhase, modDepth, modRate;
    uint16_t chVolume, progVolume, velocity, toneVolume, masterVolume, panPair, expression;
    int16_t fine;
    uint16_t bend, bendRange, rootNote, program, volumeMode, pan;
    uint16_t fadeVolTarget, fadeVolStart, fadeVolCount, fadeVolTotal;
    uint16_t fadePanTarget, fadePanStart, fadePanCount, fadePanTotal;
    float portaStep, portaValue;
    int16_t portaCount;
    uint8_t note, channel, seq, type, priority, group, bank, seProgram, seIndex;
};

enum SgSeqFlag : uint32_t {
    SG_SEQ_OPEN = 1,
    SG_SEQ_PLAY = 2,
    SG_SEQ_EFFECT = 4,
    SG_SEQ_RUN = 8,
    SG_SEQ_STOPPED = 16,
    SG_SEQ_PAUSED = 32,
    SG_SEQ_ENDED = 64,
    SG_SEQ_LOOP = 128,
    SG_SEQ_VOLUME = 512,
    SG_SEQ_PITCH = 1024,
    SG_SEQ_SEVOLUME = 2048,
    SG_SEQ_SEND = 4096,
    SG_SEQ_BUSY = 8192,
};

struct SgSeqContext {
    uint32_t flags;
    uint32_t pos;
    SgBytes data; // the sequence file, or an effect's event data to the end of its bank header
    uint32_t loopPos;
    uint32_t increment;
    int32_t time;
    uint16_t bank, seProgram, seIndex, tempo, resolution;
    uint16_t loopCount, seLoopStatus, loopLimit;
    uint16_t nrpnState, nrpnParam, nrpnTone, sustainDir;
    uint32_t volSelect, volMaster, volChannels, volChannel;
    int32_t pitch, volLeft, volRight;
    uint16_t index, curChannel;
    uint8_t status, lastStatus;
};

// A bank: its header and the positions of its tables resolved (and checked) at open.
struct SgTymContext {
    SgBytes header;
    uint32_t addr;                                                  // body's sound address >> shift
    uint32_t shift;                                                 // 3 or 4; 0 = closed
    uint32_t progTable, modTable, seqTable, seChTable, seProgTable; // kSndAbsent32 = none
};

struct SgComContext {
    uint64_t effectMask, effectMaskSent, toneMask, toneMaskSent, keyOnMask, keyOffMask;
    uint32_t cursor, keySerial;
    uint16_t outputMode, tickMode;
    uint32_t bufIndex, packetCount, ready, dmaSerial;
};

// Scratch of the event being handled.
struct SgHeadContext {
    uint32_t program; // offset of the program record in the header (kSndAbsent32 none)
    uint32_t tone;    // offset of the tone record
    SgBytes chTable;  // the sequence file or the bank's effect channel table
    uint32_t chBase;  // offset of channel record 0 in chTable
    SgBytes header;   // the bank header
    uint32_t event;   // offset of the event's status byte (or one before its data)
};

inline constexpr int kSgVoices = 48, kSgSeqs = 48, kSgBanks = 128, kSgPackets = 256;

// Packets and remote calls.
int _SgSetPkAdd(uint32_t command, uint32_t a, uint32_t b, uint32_t c);
int SgPelm2RemoteInit();
int _SgPelm2Remote(int function, int mode, const void* send, void* recv, int sendSize, int recvSize);
int SgPelm2RemoteSync();
using SgWox2JxContext = SndStatusBlock;

// Public calls.
int SgInit();
int SgInitHot();
void SgQuit();
void SgCalledTickProc();
void SgSetOutputMode(int mode);
int SgSetTickMode(int ticks); // -1 for 0 or less
void SgSetDigitalOutputMode(int mode);
void SgSetMasterVol(int core, int left, int right);
void SgSetReverbEndAddr(int core, uint32_t addr);
void SgSetReverbType(int core, int type);
void SgSetReverbDepth(int core, int left, int right);
void SgSetReverbDelaytime(int core, int value);
void SgSetReverbFeedback(int core, int value);
int SgDmaWrite(uint32_t iopAddr, uint32_t soundAddr, uint32_t size);
int SgDmaRead(uint32_t soundAddr, uint32_t iopAddr, uint32_t size);
int SgGetDmaTransferStatus(int wait);
// Bank headers and sequence files are given with their loaded size.
int SgTymOpen(uint32_t bodyIopAddr, uint8_t* header, uint32_t size, uint32_t soundAddr);
int SgTymOpenFakeBody(uint8_t* header, uint32_t size, uint32_t soundAddr);
int SgTymClose(int bank);
int SgBgmOpen(int bank, uint8_t* sq, uint32_t size);
int SgBgmClose(int seq);
void SgBgmPlay(int seq);
void SgBgmStop(int seq, int mode);
void SgSetBgmTempo(int seq, int tempo);
int SgGetBgmTempo(int seq);
int SgGetBgmStatus(int seq);
int SgGetBgmChStatus(int seq, int channel, int what);
int SgSetBgmPanpot(int seq, int pan);
int SgSetBgmVol(int seq, int volume, int channels);
int SgSetSeMasterVol(int bank, int volume);
int SgSePlay(int bank, int group, int index);
void SgSeStop(int id);
void SgSeStopAll(int immediate);
void SgSetSeVolDirect(int seq, int left, int right);
void SgSetSePitchDirect(int seq, int pitch);
int SgGetSlotStatus(int kind, int number);
int SgGetQypSlotMalloc(int range);
void SgSetQypSlotFree(int voice);

struct SgAdpcmChannelAttr {
    uint32_t channel, mode, woxaddr, woxsize, sbaddr, sbsize;
};
struct SgPcmChannelAttr {
    uint32_t channel, mode, woxaddr, woxsize;
};
int SgStAdpcmInit();
int SgStAdpcmQuit();
int SgStAdpcmOpen(const SgAdpcmChannelAttr* attr);
int SgStAdpcmClose(int channel);
int SgStAdpcmChannelVolume(uint32_t mask, int left, int right);
int SgStAdpcmChannelPitch(uint32_t mask, int pitch);
int SgStAdpcmPlay(uint32_t mask);
int SgStAdpcmStop(uint32_t mask);
uint32_t SgStAdpcmWoxReadAddr(int channel);
void SgStPcmInit();
void SgStPcmQuit();
void SgStPcmOpen(const SgPcmChannelAttr* attr);
void SgStPcmClose(int channel);
void SgStPcmVolume(uint32_t mask, int left, int right);
void SgStPcmPlay(uint32_t mask);
void SgStPcmStop(uint32_t mask);
void SgStPcmLseek(int channel, uint32_t position);
void SgStPcmSetEffect(uint32_t value);
void SgStPcmBufMode(int mode, int channel, uint32_t size);
uint32_t SgStPcmWoxReadAddr(int channel);

// Inside the library (the tick and the public calls share them).
void _SgCalledTickProc();
void _SgClearSlot(int v);
void _SgKeyOff(int v);
uint32_t _SgIncrement(uint32_t resolution, uint32_t tempo);
void _SgSeqSeVolume(int v);
