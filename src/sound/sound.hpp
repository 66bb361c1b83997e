// Game sound: the sequencer binding, the sound heap, the sound manager thread, the sound data
// segments (music, effect banks, streams) and their place in sound memory, effect requests
// with 3-D volume, and ambient sources.
#pragma once

#include "src/sound/sg.hpp"
#include "src/sound/sound_table.hpp"

#include <cstdint>

struct IOSPad;

// ---- segments ----

struct SoundDataNum {
    uint16_t id, csv; // csv 10 music, 11 effect banks, 17 streams; 0 = record free
};

enum SoundType : uint16_t { SOUND_TYPE_SE = 0, SOUND_TYPE_BGM = 1, SOUND_TYPE_ADPCM = 2 };
enum SoundPartition : uint16_t { SOUND_PART_COMMON = 0, SOUND_PART_STAGE = 1, SOUND_PART_SEMI = 2 };

struct AdpcmData;

struct SoundData {
    SoundDataNum num;
    uint16_t sound_type;
    uint16_t partition;
    uint8_t *bd, *hd, *sq;
    uint32_t hdSize, sqSize; // loaded sizes, for the sequencer's checks
    union {
        struct {
            uint32_t addr, size;
        } sb;
        uint64_t adpcm_alloc_map;
    };
    uint64_t req_data_use_map;
    int32_t tym;
    AdpcmData* adpcm_data;
};

struct SoundOpenInfo {
    int32_t sound_type, id, partition;
    uint32_t wox_alloc_adrs;
    int32_t loop_cnt;
    void* bp;      // the pre-read's disc stream
    SoundData* sd; // the open segment
};

inline constexpr int kSoundDataSegs = 16;
inline constexpr int kSoundReqSlots = 48;
inline constexpr uint32_t kSbCommonStart = 20496;
inline constexpr uint32_t kSbStageSeBottom = 1937440;
inline constexpr uint32_t kSbAdpcmBuffers = 0x1E0000, kSbAdpcmBufferSize = 16384;
inline constexpr int kSbAdpcmChannels = 5;
inline constexpr uint32_t kSbMemorySize = 0x200000;
inline constexpr uint32_t kWoxHeapSize = 0x78000;

extern uint32_t sb_free_adrs_common, sb_free_adrs_stage_bgm, sb_free_adrs_semi_common_se,
    sb_bottom_adrs_stage_se;

void soundAllocWoxHeap();
// Gives the sound heap back, and takes it again (the later edition's movie path: the movie's
// audio ring lies there meanwhile). The stream rings are held only while a stream plays.
void soundAllocWoxFree();
void soundRetakeWoxHeap();
void soundInit();
void sndManager(void*);
void sndManagerTick(); // one wake-up of the manager
int soundOutputModeGet();
void soundOutputModeSet(int mode);
void soundReverbDepthSet(int percent);
int soundReverbDepthGet();

// Written by src/sound/sound_data.cpp.
extern uint32_t soundWoxHeapAddrs;

// Written by src/sound/sound_data.cpp.
extern int32_t sndInitBgmCancelFlag;
// The next stage change closes the ambient sources even when the banks stay (the load screen
// sets it).
extern int32_t seEnvForceClose;
// Target of the ambient master volume, set by stage scripts; src/stage/yebmisc.cpp eases towards it.
extern float scpSeEnvMasterVolRate;
// Written by src/stage/yebmisc.cpp.
extern float soundSeEnvMasterVolRate;

void soundHDDataSet(uint8_t* buff, int id, int csv, int sound_type, int partition, uint32_t size);
void soundSQDataSet(uint8_t* buff, int id, int csv, int sound_type, int partition, uint32_t size);
void soundBDDataSet(uint8_t* buff, int id, int csv, int sound_type, int partition, uint32_t size);
SoundData* soundDataAreaSearch(uint32_t num); // num = csv * 65536 + id
SoundData* soundDataAreaGet(int id, int csv, int sound_type, int partition);
// Whether a member can be taken without a fatal check: a record for it, and for a body (size
// above 0) its place in sound memory. The loaders refuse what does not fit.
bool soundDataRoom(int id, int csv, int sound_type, int partition, uint32_t size);
void soundDataOpenChk(SoundData* sd);
int soundDataOpen(SoundOpenInfo* info, int sound_type, int id, int partition, int loop);
int soundDataOpenSync(SoundOpenInfo* info);
void soundDataClose(SoundData* sd);
void soundDataSegAllClose(int seg, int sound_type);
void soundDataSegNextStageNotUseClose(int sound_type, int next_stage);
void soundSeEnvNotUseClose(int next_stage, int before_stage);
int soundSeSemiCommonLoadChk();
void soundSeKindBuild();
void soundVBlank();
int soundBufAdpcmChAlloc(SoundData* sd, int* ch); // the buffer's sound-memory address
void soundBufAdpcmFree(SoundData* sd);
void soundBufSegFree(int seg, int sound_type);
void Jx2Wox(const void* jx, uint32_t wox, uint32_t size);
void sndInit(int stage);
void sndBgmReadyNextStage(int next_stage, int stage);
// The DMA waits' poll (the kernel's; tests tick the sequencer instead).
extern void (*soundDmaWaitPoll)();

// Streams (src/sound/snd_adpcm.hpp). `soundDataOpen` returns 1 with the segment in `info->sd`
// when the stream is already open; `soundDataOpenSync` 0 for none, -1 while it opens, 1 with
// the segment in `info->sd`.
void AdpcmStreamInit();
void adpcmTickProc2(SoundData* sd);
void adpcmPauseRequest(int on);
void AdpcmInterStereoVolumeSetAll();
void AdpcmClose(SoundData* sd);

// ---- requests ----

struct SoundReqData {
    uint16_t code;
    int16_t directVol_l, directVol_r;
    uint8_t playMode;
    unsigned enable3D : 1;
    unsigned calc3DFlag : 1;
    unsigned calc3DXZOnly : 1;
    unsigned enablePan : 1;
    unsigned angleBack : 1;
    unsigned muteFlag : 1;
    unsigned max_volume_range_attenuator : 1;
    unsigned posDropped : 1; // kept across a stage switch: no position, last volume
    int32_t group;
    uint32_t shockId;
    int16_t req_num;
    int16_t volume_l, volume_r;
    float volumeRate, gyakusideVolumeRate, attenuator, max_volume_range, volumeLength;
    SePosFunc posFunc;
    SoundData* sd;
    const float* pos;
    const SeDef* seDef;
    const SeEnv* seEnv;
    float* posBuf; // the ambient position buffer, owned by the request
};

int soundSeDefPlay(int seDefNo, int group, const float* pos, int playMode);
int soundSeDefPlayWithVolumeRate(int seDefNo, int group, const float* pos, int playMode, float volumeRate);
int _soundSeDefPlay(int seDefNo, int group, const float* pos, int playMode, const SeEnv* env,
                    SoundReqData** reqpp, float defaultVolumeRate);
void soundSeDefStop(int code);
void soundSeDefStopNoRelease(int code);
void _soundSeDefStop(int code, int release);
void soundSeDefPitchSet(int code, int pitch);
float soundSeDefVolumeRateGet(int code);
void soundSeDefVolumeRateSet(int code, float rate);
int soundSeGroupGet();
void soundSeGroupStop(int group);
// The effect list row behind a definition's kind (0: the kind has none).
int soundSeListId(int seDefNo);
void soundSePlayModeStop(int playMode);
void soundReqTickProc();
void soundSeEnvPlay();
void soundSeEnvDefaultSet(SoundReqData* req);
void soundSeEnvStageChange(bool setChanges, int next_stage);
void sound3DParamSet(SoundReqData* req);
void soundSeVolSet(SoundReqData* req);
void soundReqInit();
void soundReqRelease(SoundReqData* req);  // frees the slot (both maps, code + 1)
SoundReqData* soundReqFromCode(int code); // null for a stale code
void debug_DispSEInfo();
void debug_req();

// Calls into higher layers, registered at start-up (a null entry: no camera, no boy, no movie).
struct SoundHooks {
    const float* (*cameraPos)();
    int (*cameraOffset)(const float* pos, float* len, int* deg);
    IOSPad* (*boyPad)();
    int (*moviePlaying)();
};
// Written by src/stage/stage_sound.cpp.
extern SoundHooks soundHooks;
