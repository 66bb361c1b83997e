// State of the subtitle manager, for its tests.
#pragma once

#include "src/ios/ios_jimaku.hpp"
#include "src/ios/ios_message.hpp"

#include <cstdint>

enum : int32_t {
    JIMAKU_BUF_STAT_READY_TO_USE = 0,
    JIMAKU_BUF_STAT_IN_USE = 1,           // on screen
    JIMAKU_BUF_STAT_IN_USE_LAST_TIME = 2, // just replaced; its texture freed
    JIMAKU_BUF_STAT_NULL = 3,             // empty
    JIMAKU_BUF_STAT_DATA = 4,             // filled, waiting
};

inline constexpr int kJimakuBufNum = 4;
inline constexpr int32_t kJimakuBufBytes = 35904;

struct JimakuBufInfo {
    int32_t jimaku_id; // subtitle held, -1 none
    int32_t status;
    int32_t tex_id; // -1 none
    int32_t count;  // GlobalTimer when the slot went on screen (compared without sign)
    JimakuBufInfo* next;
    uint8_t* buff;
};

extern JimakuBufInfo jimaku_buf_info[kJimakuBufNum];
extern int32_t default_disp_time;
extern int32_t jimaku_disp;
extern IOSMsgQueue jimakuMsgQ;
extern IOSSema read_wait, free_wait, buf_read_wait;

int32_t jimakuHandler(IOSCdvdBackGround* bp, void* parm);
// Later edition: while non-zero the second file of the language's pair is taken (the game flow
// sets it; the game flags save it).
extern int32_t jimakuSecondFile;
