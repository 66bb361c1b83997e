// Vibration driver: voice sets read from ".svd" files, the shot (small motor on/off) and wave
// (large motor level) decoders, the shared pool of 16 requests, per-port request boxes and the
// motor model that shapes the level before it goes to the controller.
//
// Pattern data is read through bounds-checked positions; a pattern that leaves its file or runs
// more than kShockMaxStepsPerFrame commands in one frame without a key ends.
#pragma once

#include "formats/svd.hpp"

#include <cstdint>

// A loaded voice-set file; the table positions are byte offsets into Data, checked at set-up.
struct SHOCK_VOICE_SET {
    const uint8_t* Data;
    uint32_t Size;
    uint32_t ShotIndex, WaveIndex, Voice;
    uint16_t shotN, waveN, voiceN;
};

struct SHOCK_REQUEST;
struct SHOCK_REQUEST_BOX;

struct SHOCK_DRIVER {
    int voiceSetMax;
    SHOCK_VOICE_SET* Voice_set[2];
    void (*Ex_decode)(SHOCK_REQUEST* req, const uint8_t* pos);
};

struct SHOCK_VOICE_ATTR {
    uint8_t voiceSetNum, type, volume, cycle;
};

// Playing state of one voice. Frame counters are 32-bit so that long looping patterns do not wrap.
struct SHOCK_DECODE {
    uint8_t status; // bit 0 shot active, bit 4 wave active
    uint8_t type, volume, cycle;
    const uint8_t* Shot;
    uint32_t shotSize; // bytes from Shot to the end of the file
    int32_t shotKeyN;
    uint32_t shotFrameCount, shotBaseFrame, shotKeyFrame;
    int32_t shotFrame, shotKeyTime;
    const uint8_t* Wave;
    uint32_t waveSize;
    int32_t waveKeyN;
    uint32_t waveFrameCount, waveBaseFrame, waveKeyFrame;
    int32_t waveFrame, waveKeyTime;
    uint8_t waveBaseLevel, waveKeyLevel, shotLoop, waveLoop;
};

inline constexpr uint8_t SHOCK_STATUS_SHOT = 0x01;
inline constexpr uint8_t SHOCK_STATUS_WAVE = 0x10;
inline constexpr int kShockMaxStepsPerFrame = 256;

struct SHOCK_REQUEST {
    SHOCK_DECODE Decode;
    uint32_t id, prio;
    SHOCK_REQUEST* back;
    SHOCK_REQUEST* next;
    uint8_t voiceSetNum, mask, atr, atr2;
    const SHOCK_VOICE* voice;
};

struct SHOCK_REQUEST_MEMORY {
    int requestMax;
    SHOCK_REQUEST* RequestBlock;
};

struct SHOCK_REQUEST_BOX {
    SHOCK_REQUEST* First_request;
    SHOCK_REQUEST* (*AllocFunc)(void* arg);
    void (*FreeFunc)(SHOCK_REQUEST* req, void* arg);
    void* Func_arg;
};

struct PLAYER {
    SHOCK_REQUEST_BOX ShockRequestBox;
    uint8_t shotLevel, waveLevel;
};

struct SHOCK_EMULATOR {
    uint16_t suppose;
    int16_t power;
};

struct CONTROLER {
    SHOCK_EMULATOR ShockEmulator;
    uint8_t send_buf[6];
};

inline constexpr int kShockRequestMax = 16;

// Common and stage voice sets, set by the pack loader (null when none is loaded).
extern SHOCK_VOICE_SET* ShockVoiceSetCommon;
// Written by src/stage/loader_members.cpp.
extern SHOCK_VOICE_SET* ShockVoiceSetStage;

// Driver and voice sets.
void Init_Shock();
void Init_ShockDriver(SHOCK_DRIVER* drv);
int Shock_SetShockVoiceSet(int number, SHOCK_VOICE_SET* set);
int ShockDriver_VoiceSet_NumberRegist(SHOCK_DRIVER* drv, int number, SHOCK_VOICE_SET* set);
int ShockDriver_VoiceSet_Regist(SHOCK_DRIVER* drv, SHOCK_VOICE_SET* set);
int ShockDriver_VoiceSet_Remove(SHOCK_DRIVER* drv, int number);
int ShockDriver_GetShockVoiceMax(SHOCK_DRIVER* drv, int number);
SHOCK_VOICE_SET* ShockDriver_GetShockVoiceSet(SHOCK_DRIVER* drv, int number);
const SHOCK_VOICE* ShockDriver_GetShockVoice(SHOCK_DRIVER* drv, int number, int voiceNum);
// Checks a loaded file of `size` bytes and builds the set over it: 0, or -1 (set left empty)
// with a console line when the header or a table does not fit.
int Init_ShockVoiceSet(SHOCK_VOICE_SET* set, const void* data, uint32_t size);

// Request pool and boxes.
void Init_ShockRequestAlloc(SHOCK_REQUEST_MEMORY* mem, SHOCK_REQUEST* block, int max);
SHOCK_REQUEST* Get_ShockRequestStruct(void* mem);
void Reset_ShockRequestStruct(SHOCK_REQUEST* req, void* mem);
SHOCK_REQUEST* dumyAllocFunc(void* arg);
void Init_ShockRequestBox(SHOCK_REQUEST_BOX* box);
void Init_Player(SHOCK_REQUEST_BOX* box);
void ShockRequestBox_Clear(SHOCK_REQUEST_BOX* box);
void Shock_RequestClear(SHOCK_REQUEST_BOX* box);
void ShockRequestBox_Regst(SHOCK_REQUEST_BOX* box, SHOCK_REQUEST* req);
SHOCK_REQUEST* ShockRequestBox_Request(SHOCK_REQUEST_BOX* box, const SHOCK_VOICE_SET* set,
                                       const SHOCK_VOICE* voice, const SHOCK_VOICE_ATTR* attr, uint32_t id,
                                       uint32_t prio);
SHOCK_REQUEST* Shock_Request(SHOCK_REQUEST_BOX* box, int voiceNum, const SHOCK_VOICE_ATTR* attr, uint32_t id,
                             uint32_t prio);
SHOCK_REQUEST* ShockRequestBox_GetRequest(SHOCK_REQUEST_BOX* box, uint32_t id);
int ShockRequestBox_RequestCancel(SHOCK_REQUEST_BOX* box, uint32_t id);
void ShockRequestBox_RequestDirectCancel(SHOCK_REQUEST_BOX* box, SHOCK_REQUEST* req);
int ShockRequestBox_EndRequestFree(SHOCK_REQUEST_BOX* box);
int ShockRequestBox_VoiceSetUseRequestFree(SHOCK_REQUEST_BOX* box, int voiceSetNum);

// Decoding.
void Vibration_SetDecodeData(SHOCK_DECODE* d, const SHOCK_VOICE_SET* set, const SHOCK_VOICE* voice,
                             const SHOCK_VOICE_ATTR* attr);
void Vibration_SetDecodeEnd(SHOCK_DECODE* d, uint8_t channels);
int Vibration_ShotDecode(SHOCK_REQUEST* req);
int Vibration_WaveDecode(SHOCK_REQUEST* req);
int ShockRequestBox_DecodeRequest(SHOCK_REQUEST_BOX* box, uint8_t* motor0, uint8_t* motor1);
void Shock_Decode(SHOCK_REQUEST_BOX* box, uint8_t* motor0, uint8_t* motor1);

// Motor output.
void Init_Controler(CONTROLER* c);
void Init_ShockEmulator(SHOCK_EMULATOR* e);
int ShockEmulator_EmulationShot(int on);
int ShockRevice_Wave(int level, int suppose);
int ShockEmulator_EmulationWave(SHOCK_EMULATOR* e, int level);
int Shock_SetMotor(int motor0, int level, CONTROLER* c, int port, int slot);
