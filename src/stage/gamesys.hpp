// The game save block: the section list and its cursor, the object-information table that
// records placed objects between saves, the frame counter and the stage exit times.
#pragma once

#include "formats/gamesys.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"

#include <cstdint>

struct GObj;

inline constexpr gamesys_fmt::Layout kGameSysLayout = kLater ? gamesys_fmt::kLater : gamesys_fmt::kFirst;
inline constexpr int kGameSysBlockBytes = GAMESYS_BLOCK_BYTES;
inline constexpr int kGameSysObjInfos = GAMESYS_OBJINFO_ENTRIES;
inline constexpr int kGameSysStages = STAGE_DATA_ROWS;
static_assert(kGameSysLayout.blockBytes == kGameSysBlockBytes && kGameSysLayout.entries == kGameSysObjInfos &&
              kGameSysLayout.stages == kGameSysStages);

// Cursor over a block: `size` is the block's end (the full block for the game's own buffer).
struct GameSysMemory {
    uint8_t* buff;
    int32_t offset;
    int32_t size;
};

using GameSysMemoryHandler = void (*)(GameSysMemory* gm, int status);
struct GameSysMemoryFunc {
    GameSysMemoryHandler read_func;
    GameSysMemoryHandler write_func;
};

struct GameSysObjInfo {
    uint8_t stage_init_flag : 1;
    uint8_t pos_save_lock : 1;
    uint16_t layout_id; // 0 = free
    uint16_t stage_no;  // 0xFFFF after reset
    uint32_t time_stamp;
    float restart_pos[4];
    float restart_rot[4];
    uint8_t data[8]; // act mode and hide status, or a kind's own bytes
};

struct GameSysObjInfoParm {
    int start, end; // end exclusive
    int layout_id, stage_no;
};

// The game save block (the checkpoint's and the card's) and the sections' function list.
extern GameSysMemoryFunc gameSysMemoryFuncList[];
extern uint8_t gameSysMainSaveBuff[kGameSysBlockBytes];
void gamesysMemorySave(const GameSysMemoryFunc* gmFuncList, uint8_t* buff, int status);
void gamesysMemoryLoad(const GameSysMemoryFunc* gmFuncList, uint8_t* buff, int status);
// A load over a block of `size` bytes (a card file's body as read); nothing past it is read.
void gamesysMemoryLoadBlock(const GameSysMemoryFunc* gmFuncList, uint8_t* buff, int size, int status);
void gamesysMemoryHandlerWrite(GameSysMemory* gm, const void* buff, int size);
void gamesysMemoryHandlerRead(GameSysMemory* gm, void* buff, int size);
void gamesysMemoryWriteU32(GameSysMemory* gm, uint32_t v);
uint32_t gamesysMemoryReadU32(GameSysMemory* gm, uint32_t fallback);

void gamesysVersionSave(GameSysMemory* gm, int status);
void gamesysVersionLoad(GameSysMemory* gm, int status);
void gamesysObjInfoSave(GameSysMemory* gm, int status);
void gamesysObjInfoLoad(GameSysMemory* gm, int status);
void gamesysGeneratorInfoSave(GameSysMemory* gm, int status);
void gamesysGeneratorInfoLoad(GameSysMemory* gm, int status);
void gamesysCharacterInfoSave(GameSysMemory* gm, int status);
void gamesysCharacterInfoLoad(GameSysMemory* gm, int status);

// One entry's 64 bytes, little-endian.
void gamesysObjInfoEncode(const GameSysObjInfo& e, uint8_t* out);
void gamesysObjInfoDecode(GameSysObjInfo& e, const uint8_t* in);

void gamesysObjInfoInit();
// Gives the object kinds the save's object records (once, at start-up).
void gamesysRegisterObjectHooks();
GameSysObjInfo* gamesysObjInfoEmptyAreaSearch(const GameSysObjInfoParm* parm);
GameSysObjInfo* gamesysObjInfoBaseSet(GObj* gop, int stno);
GameSysObjInfo* gamesysObjInfoPosSetStage(GObj* gop, int act_mode, int hide_status, int stno);
GameSysObjInfo* gamesysObjInfoUniqDataSet(GObj* gop);
GameSysObjInfo* gamesysObjInfoPosNewStageSet(int label, int kind, int new_stage, const float* new_pos,
                                             const float* new_rot);
GameSysObjInfo* gamesysObjInfoGet(int kind, int layout_id);
void gamesysObjInfoCls(int kind, int layout_id);
void gamesysObjInfoStageInitFlagCls();
void gamesysObjInfoStageInitPosSaveUnlock();
int gamesysGirlStageGet();
void gamesysStageExitTimeSet(int exit_stange_no);
void gamesysBackStageProcess();

// The first 4 bytes of an entry's data: the actor's mode.
int32_t gamesysObjInfoActMode(const GameSysObjInfo& e);
// Whether a saved entry 2-21 recorded on the stage holds 4 in its first data word.
int gamesysObjInfoWarpHeld(int stage);
void gamesysObjInfoSetActMode(GameSysObjInfo& e, int32_t mode);
