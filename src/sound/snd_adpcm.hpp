// Streamed ADPCM audio: ".int" files played from a ring in I/O-processor memory on voices
// reserved for streams. A stream is one sound data segment (type 2, table id 17); the disc
// manager's background service keeps its ring full and wraps the file at its loop points, the
// sound manager's field step counts loops, fades, pauses and ends it.
#pragma once

#include <array>
#include <cstdint>

struct SoundData;
struct SoundOpenInfo;
struct IOSCdvdBackGround;

// The table of stream files (sheet/): the row number is the stream's segment id.
struct AdpcmFile {
    char fileName[48];
    int32_t loopStartSector, loopEndSector; // a loop end of 0: the file's end
    int32_t freq;                           // sample rate in Hz, sent as the channel pitch
    int32_t ch;
};
inline constexpr int kAdpcmFileRows = 90;
// Constant; its rows are in sheet/adpcm_data.cpp.
extern const std::array<AdpcmFile, kAdpcmFileRows> adpcmFile;

inline constexpr int32_t kAdpcmCsv = 17;
inline constexpr int32_t kAdpcmWoxBuffSize = 0x5C000; // one ring
inline constexpr int32_t kAdpcmWoxAllocSize = 755712; // both rings and the room to align them
inline constexpr int32_t kAdpcmReadMin = 0x1EAAB;     // the least refill short of the ring's end
inline constexpr int kAdpcmRecords = 2, kAdpcmChannelsMax = 2, kAdpcmSlots = 4;

struct AdpcmData {
    int32_t use;
    int32_t ch;
    int32_t msid[kAdpcmChannelsMax];
    uint32_t raddr;
    int32_t freq;
    uint32_t woxaddr, woxsize;
    int32_t loop_st, loop_ed;
    IOSCdvdBackGround* cdvdBp;
    int32_t lsn;
    uint64_t channel_bit;
    int32_t inter_ch;
    int16_t volume_l[kAdpcmChannelsMax], volume_r[kAdpcmChannelsMax];
    int16_t fadeoutVolume;
    int16_t loop_end_cnt;
    int16_t loop_cnt;
    uint32_t beforeWoxAddr;
    int32_t loopWoxEndCnt;
};

void AdpcmStreamInit();
// Forgets the rings' block without giving it back (the I/O-processor heap was made anew).
void adpcmWoxHeapRenewed();
// A free ring (marked in use), or 0 with a console line.
uint32_t AdpcmWoxBuffAlloc();
// Whether a member or an open of `id` can become a stream: a row of 1 or 2 channels (a console
// line names what is refused).
bool adpcmFileUsable(int32_t id, const char* what);
// Starts a stream whose first `size` bytes (at most one ring) are at `buf`: its segment, or null
// (console line) when the file is not on the disc.
SoundData* adpcmDataSet(const void* buf, int32_t id, int32_t csv, int32_t partition, int32_t size,
                        uint32_t alloc_wox_adrs, int32_t loop_cnt);
// Opens a stream without a pack member: the segment when (id, 17) is already open (and `aop`
// left empty), else null while a pre-read of one ring starts (none when no ring is free).
SoundData* AdpcmOpen(SoundOpenInfo* aop, int32_t id, int32_t partition, int32_t loop);
// 0 for an empty stream, -1 while its pre-read runs, 1 once started: the segment in `aop->sd`.
int AdpcmOpenSync(SoundOpenInfo* aop);
void AdpcmPlay(AdpcmData* adata);
void AdpcmStop(AdpcmData* adata);
void AdpcmClose(SoundData* sd);
void AdpcmVolumeSet(SoundData* sd, int volume);
void AdpcmInterLeaveVolumeSet(SoundData* sd, int pair, int volume);
int AdpcmVolumeGet(SoundData* sd);
int AdpcmInterLeaveVolumeGet(SoundData* sd, int pair);
void AdpcmInterStereoVolumeSet(AdpcmData* adata, int c);
void AdpcmInterStereoVolumeSetAll();
void adpcmPauseRequest(int state);
// The disc manager's refill of the ring (the background stream's handler).
int32_t adpcmTickProc(IOSCdvdBackGround* bp, void* parm);
// The sound manager's field step.
void adpcmTickProc2(SoundData* sd);
