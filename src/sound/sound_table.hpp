// The sound tables compiled in from sheet/: effect bank files (seFile), sound-effect rows
// (seDef), the rows that tie effect kinds to bank entries (seList) and the stages' ambient
// sources (seEnv).
#pragma once

#include "qr_config.hpp"

#include <array>
#include <cstdint>

struct SoundReqData;

struct SeFile {
    char hd[32]; // disc path of the header, without extension
    char bd[48]; // disc path of the body, with extension
    unsigned semi : 1;
};

struct SeDef {
    char name[32];
    int32_t kindId;
    float volume;
    int32_t message;
    int (*mailBeforeFunc)(void* listener, void* source, const SeDef* row);
    int32_t mailBeforeParm0;
    int16_t addinfo;
    int16_t shock;
    unsigned mailTarget : 4;
    unsigned gSongMode : 2;
    unsigned loop : 1;
    unsigned enable3D : 1;
    unsigned calc3DMode : 1;
    unsigned reactionGuard : 1;
};

struct SeList {
    uint16_t fileId, bank, req, kindId;
};

// Above 0: audible at the position written into the request; 0 silent; below 0 not positional.
using SePosFunc = int (*)(SoundReqData* req);

struct SeEnv {
    int32_t sedefIndex;
    SePosFunc posFunc;
    float volumeRate, volumeMaxRange, attenuator, volumeLength; // 0: the default
    unsigned enable3D : 1;
    unsigned calcXZOnly : 1;
    unsigned enablePan : 1;
    unsigned outType : 1;
};

inline constexpr int kSeFileRows = 104;
inline constexpr int kSeDefRows = kLater ? 1426 : 1337;
inline constexpr int kSeListRows = kLater ? 3837 : 3781;
inline constexpr int kSeEnvRows = 420;
inline constexpr int kSeKindRows = kLater ? 1420 : 1337;

// Constant; its rows are in sheet/sound_data.cpp.
extern const std::array<SeFile, kSeFileRows> seFile;
// Constant; its rows are in sheet/sound_data.cpp.
extern const std::array<SeDef, kSeDefRows> seDef;
// Constant; its rows are in sheet/sound_data.cpp.
extern const std::array<SeList, kSeListRows> seList;
// Constant; its rows are in sheet/sound_data.cpp.
extern const std::array<SeEnv, kSeEnvRows> seEnv;

// seDef rows named in code.
inline constexpr int kSeDefStart = 402, kSeDefVibe = 403, kSeDefTorchFirst = 404, kSeDefTorchLast = 407;
