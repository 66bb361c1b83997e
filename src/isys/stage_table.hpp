// The stage table (stageData) and the exit table (exitData); the rows are compiled in from sheet/.
#pragma once

#include "qr_config.hpp"
#include "qr_ids.hpp"

#include <array>
#include <cstdint>

struct StageData {
    char tmp_camera_name[32];
    char stageName[32];
    char stageBaseName[32];
    float fogparam[8];
    char datafilename[32];
    int16_t exit[15]; // per exit attribute 1..15: a row of exitData, 0 = none
    float windSrcDir[3], windSrcPos[3];
    float bgcolor[3], ambientcol[3], lightcol[3], lightdir[3];
    int32_t se_use_file[2], se_env_file[2], camera_set[2], test[2], objrange[2], texrange[2];
    int32_t randomenemy_boss, randomenemy_big, randomenemy_small, randomenemy_normal;
    int32_t randomenemy_later; // later edition only
    int32_t needPackage;
    void (*endAct)();
    void (*initAct)();
    float windLevelRatio, windLevel;
    int32_t eventend, sound, adpcm, wg_end, wg_start, eventstart, camend, camstart;
    float camera_range; // later edition only
    float camera_speed;
    int16_t shadowalpha, lightset;
    uint16_t reverb;
    unsigned timeLimitSec : kLater ? 9 : 8;
    unsigned movieStage : 6;
    unsigned ok_boy : 1;
    unsigned ok_girl : 1;
    unsigned generator_type : 1;
    unsigned later_flag0 : 1; // later edition only
    unsigned later_flag1 : 1;
};

struct ExitData {
    float pos[3]; // stored negated
    float rot[3]; // degrees
    struct {
        int32_t wait, frame, after;
    } firstwalk;
    int32_t next; // row of stageData
};

inline constexpr int kStageDataRows = STAGE_DATA_ROWS;
inline constexpr int kExitDataRows = 256;

// Constant; its rows are in sheet/stage_data.cpp.
extern const std::array<StageData, kStageDataRows> stageData;
// Constant; its rows are in sheet/stage_data.cpp.
extern const std::array<ExitData, kExitDataRows> exitData;

// True for a row of stageData.
inline bool stageIsRow(int stage) {
    return stage >= 0 && stage < kStageDataRows;
}
