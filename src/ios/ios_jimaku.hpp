// Subtitles. Requests on one record (begin, next, jump, end) go to the manager thread, which
// streams the subtitle file's records in the background into a ring of 4 slots ahead of need,
// registers the current one as a texture and lets jimakuDisp show it as the two caption items
// for a limited time. Active while JIMAKU_MODE of systemStatus is set.
#pragma once

#include <cstdint>

struct IOSCdvdBackGround;

enum : int32_t { JIMAKU_CMD_BEGIN = 0, JIMAKU_CMD_NEXT = 1, JIMAKU_CMD_JUMP = 2, JIMAKU_CMD_END = 3 };

struct JimakuInfo {
    // These mirror a stream request; the subtitle manager does not read them.
    int32_t sound_type, id, partition, wox_alloc_adrs, loop_cnt;
    const char* filename;
    void *handler, *handler_parm, *notready_handler, *ready_handler, *ready_handler_parm;
    int32_t request_id;        // next subtitle number to read; scripts set it before a jump
    int32_t current_jimaku;    // ring slot on screen
    int32_t read_jimaku;       // slot the stream fills next
    int32_t request_disp_time; // frames on screen, -1 for the default
    uint8_t* tex_top;          // buffer of the current slot
    IOSCdvdBackGround* bp;
};

struct JimakuMsg {
    int32_t cmd;
    int32_t result;
    int32_t done; // 0 while the manager handles the request, 1 when finished
    JimakuInfo ji;
};

// The one request record (scripts write request_id and request_disp_time).
extern JimakuMsg jimaku_msg;
// Drawing allowed: written by the scripts (1 before a jump, src/stage/script_model.cpp) and
// jimakuUndisp.
extern int32_t jimakuOn;

void jimakuManager(void*);
void jimakuBegin(JimakuMsg* msg); // queued, waiting for room
void jimakuNext(JimakuMsg* msg);  // only with JIMAKU_MODE; a full queue drops it
void jimakuJump(JimakuMsg* msg);  // only with JIMAKU_MODE; sets the display time first
void jimakuEnd(JimakuMsg* msg);   // in the caller's thread: stream and semaphores deleted
void jimakuUndisp(JimakuMsg* msg);
void jimakuDisp(JimakuMsg* msg); // once a frame: time-out and drawing

// The subtitle file of this edition (later edition: by language code and jimakuSecondFile).
const char* jimakuFileName(int language, int second);

// Texture and caption calls of the layers above, registered at start-up by the front end.
struct JimakuTexOps {
    int (*regist)(const char* name, const void* buf, int32_t size); // texture number, -1 refused
    int (*find)(const char* name);                                  // texture number or -1
    void (*release)(int texno);
    void (*caption)(int texno, int draw); // writes the caption items' texture, draws them if draw
};
// Written by src/frontend/frontend_jimaku.cpp.
extern JimakuTexOps jimakuTexOps;
