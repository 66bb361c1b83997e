/*
 * Keeps the record of objects that outlives a stage and packs it, with the other game state, into
 * one save block. Saving and loading walk the same handler table, each handler moving a shared
 * cursor over the block, so the sections carry no headers and both directions must take the same
 * order and sizes. The object table is split into slot ranges by kind; an object is looked up by
 * label in its range, and a full range gives up its oldest entry from a stage not in use. A time
 * counter, saved with the table, stamps new entries and stage exits.
 */
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"

#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/motion.hpp"
#include "src/object/object.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace fmt = gamesys_fmt;

namespace {
constexpr const char* kBuildStamp = kFinal ? fmt::kStampFinal : kLater ? fmt::kStampLater : fmt::kStampFirst;
}

// The order is the layout of the save block, so moving a row changes where each later section
// lies. The stamp comes first, so gamesysVersionDiff is already set when the other loaders run.
// The null pair ends the walk.
GameSysMemoryFunc gameSysMemoryFuncList[] = {
    {gamesysVersionLoad, gamesysVersionSave},
    {gflagLoad, gflagSave},
    {gamesysObjInfoLoad, gamesysObjInfoSave},
    {gamesysGeneratorInfoLoad, gamesysGeneratorInfoSave},
    {gamesysCharacterInfoLoad, gamesysCharacterInfoSave},
    {backStageLoad, backStageSave},
    {nullptr, nullptr},
};
uint8_t gameSysMainSaveBuff[kGameSysBlockBytes];
GameSysObjInfo gameSysObjInfo[kGameSysObjInfos];
// Saved and restored with the table; the entries' stamps are compared with each other, so they
// must all come from this one count.
uint32_t gamesysTimeCount;
uint32_t gamesysStageExitTime[kGameSysStages];
// Entries of this stage are spared, like those of the current stage, when a full range has to give
// up a slot.
uint16_t girl_stage_no;
// Set by a load whose stamp differs, and kept until the next load; while it is set, saves write
// zeros in place of the stamp.
int32_t gamesysVersionDiff;
// 1 when the shared range from slot 42 has no free slot, 2 when the cursor reaches or passes the
// end of the block. The later event overwrites the earlier value.
int32_t gamesysObjBuffOver;
int32_t gamesysAnotherStageTsuresari;
const char stamp_str[fmt::kStampBytes] = {
    kBuildStamp[0],  kBuildStamp[1],  kBuildStamp[2],  kBuildStamp[3],  kBuildStamp[4],  kBuildStamp[5],
    kBuildStamp[6],  kBuildStamp[7],  kBuildStamp[8],  kBuildStamp[9],  kBuildStamp[10], kBuildStamp[11],
    kBuildStamp[12], kBuildStamp[13], kBuildStamp[14], kBuildStamp[15], kBuildStamp[16], 0};
namespace {

constexpr float kPi = 3.14159265358979f;

const char* buildStamp() {
    return stamp_str;
}

// The walk ends at the first row whose handler for this direction is null, so a row with only one
// handler would cut the other direction short there.
void run(const GameSysMemoryFunc* list, uint8_t* buff, int size, int status, bool load) {
    GameSysMemory gm{buff, 0, size};
    for (const GameSysMemoryFunc* f = list;; f++) {
        GameSysMemoryHandler h = load ? f->read_func : f->write_func;
        if (!h) break;
        h(&gm, status);
    }
}

// Bytes go out low first whatever the host's order: 0x1234 is stored as 0x34, 0x12.
void putU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
uint16_t getU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void putF32(uint8_t* p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(p, v);
}
float getF32(const uint8_t* p) {
    uint32_t v = getU32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Entry range of an object kind.
GameSysObjInfoParm rangeOf(int kind) {
    // The ranges do not overlap: slot 0, slot 1, slots 2 to 21, 22 to 41, and 42 onward for every
    // other kind. Other functions here use 1, 2 to 21 and 42 as literals, so a change of these
    // bounds must be made there too.
    if (kind == OBJKIND_BOY) return {0, 1, 0, 0};
    if (kind == OBJKIND_GIRL) return {1, 2, 0, 0};
    if (kind == OBJKIND_ENEMY1) return {2, 22, 0, 0};
    if (kind == OBJKIND_SPIDER_LAYOUT) return {22, 42, 0, 0};
    return {42, kGameSysObjInfos, 0, 0};
}

// A layout_id of 0 marks a free slot and never matches. The label is cut to 16 bits as it is when
// stored. Kind is not compared, so two kinds sharing the range from 42 with the same label would
// meet in one entry.
GameSysObjInfo* find(const GameSysObjInfoParm& p) {
    for (int i = p.start; i < p.end; i++)
        if (gameSysObjInfo[i].layout_id != 0 && gameSysObjInfo[i].layout_id == uint16_t(p.layout_id))
            return &gameSysObjInfo[i];
    return nullptr;
}

// The entry of (kind, label), or a new one stamped now for stage `stno`.
GameSysObjInfo* findOrTake(int kind, int label, int stno) {
    GameSysObjInfoParm p = rangeOf(kind);
    p.layout_id = label;
    p.stage_no = stno;
    // A known object keeps its old stage number and time stamp; stno counts only for a new entry.
    if (GameSysObjInfo* e = find(p)) return e;
    GameSysObjInfo* e = gamesysObjInfoEmptyAreaSearch(&p);
    if (!e) return nullptr;
    e->layout_id = uint16_t(label);
    e->time_stamp = gamesysTimeCount;
    e->stage_no = uint16_t(stno);
    return e;
}

float wholeDegreesInRadians(float rad) {
    // Truncation goes toward zero: 1.0 rad is 57.29 degrees, becomes 57 and returns as about 0.995
    // rad; -1.0 gives -57 degrees.
    const float deg = std::trunc(rad * 180.0f / kPi);
    return deg * kPi / 180.0f;
}

} // namespace

void gamesysMemorySave(const GameSysMemoryFunc* gmFuncList, uint8_t* buff, int status) {
    run(gmFuncList, buff, kGameSysBlockBytes, status, false);
}

void gamesysMemoryLoad(const GameSysMemoryFunc* gmFuncList, uint8_t* buff, int status) {
    gamesysMemoryLoadBlock(gmFuncList, buff, kGameSysBlockBytes, status);
}

void gamesysMemoryLoadBlock(const GameSysMemoryFunc* gmFuncList, uint8_t* buff, int size, int status) {
    run(gmFuncList, buff, size, status, true);
    // Set after all sections are read, so that no loader, the flags' own included, can overwrite
    // it.
    gflagOn(GFLAG_LOADED_1ST_STAGE);
}

void gamesysMemoryHandlerWrite(GameSysMemory* gm, const void* buff, int size) {
    // Comparing with size minus the length avoids overflow in the sum. With offset 90, length 20
    // and block size 100, 90 is above 80 and nothing is copied.
    if (buff && size > 0 && gm->offset >= 0 && gm->offset <= gm->size - size)
        std::memcpy(gm->buff + gm->offset, buff, size_t(size));
    // The cursor moves even when nothing was copied, so an overrun stays visible in the offset and
    // later sections fail the test as well.
    gm->offset += size;
    std::printf("write size %d\n", gm->offset);
    // Filling the block exactly counts as over too.
    if (gm->offset >= gm->size) gamesysObjBuffOver = 2;
}

// Mirrors the write's guard: a section that does not fit the block reads nothing.
void gamesysMemoryHandlerRead(GameSysMemory* gm, void* buff, int size) {
    const bool fits = size >= 0 && gm->offset >= 0 && gm->offset <= gm->size - size;
    if (buff && size > 0 && fits) std::memcpy(buff, gm->buff + gm->offset, size_t(size));
    gm->offset += size;
    if (!fits || gm->offset >= gm->size) gamesysObjBuffOver = 2;
}

void gamesysMemoryWriteU32(GameSysMemory* gm, uint32_t v) {
    uint8_t b[4];
    putU32(b, v);
    gamesysMemoryHandlerWrite(gm, b, 4);
}

uint32_t gamesysMemoryReadU32(GameSysMemory* gm, uint32_t fallback) {
    uint8_t b[4];
    // The buffer starts out holding the fallback, so a read that does not fit hands it back
    // unchanged.
    putU32(b, fallback);
    gamesysMemoryHandlerRead(gm, b, 4);
    return getU32(b);
}

void gamesysVersionSave(GameSysMemory* gm, int) {
    static const uint8_t zero[fmt::kStampBytes] = {};
    gamesysMemoryHandlerWrite(gm, gamesysVersionDiff ? zero : reinterpret_cast<const uint8_t*>(buildStamp()),
                              fmt::kStampBytes);
}

// All 18 bytes are compared: a stamp read from a card need not hold its terminator.
void gamesysVersionLoad(GameSysMemory* gm, int) {
    uint8_t s[fmt::kStampBytes] = {};
    gamesysMemoryHandlerRead(gm, s, fmt::kStampBytes);
    gamesysVersionDiff = std::memcmp(s, buildStamp(), fmt::kStampBytes) != 0 ? 1 : 0;
}

void gamesysObjInfoEncode(const GameSysObjInfo& e, uint8_t* out) {
    // Clears the bytes no field covers, so equal entries always give equal bytes.
    std::memset(out, 0, fmt::kObjInfoBytes);
    out[fmt::kInfoFlags] = uint8_t((e.stage_init_flag ? fmt::kInfoStageInitBit : 0) |
                                   (e.pos_save_lock ? fmt::kInfoPosSaveLockBit : 0));
    putU16(out + fmt::kInfoLayoutId, e.layout_id);
    putU16(out + fmt::kInfoStageNo, e.stage_no);
    putU32(out + fmt::kInfoTimeStamp, e.time_stamp);
    for (int i = 0; i < 4; i++) {
        putF32(out + fmt::kInfoRestartPos + 4 * i, e.restart_pos[i]);
        putF32(out + fmt::kInfoRestartRot + 4 * i, e.restart_rot[i]);
    }
    std::memcpy(out + fmt::kInfoData, e.data, fmt::kInfoDataBytes);
}

void gamesysObjInfoDecode(GameSysObjInfo& e, const uint8_t* in) {
    e = {};
    e.stage_init_flag = (in[fmt::kInfoFlags] & fmt::kInfoStageInitBit) != 0;
    e.pos_save_lock = (in[fmt::kInfoFlags] & fmt::kInfoPosSaveLockBit) != 0;
    e.layout_id = getU16(in + fmt::kInfoLayoutId);
    e.stage_no = getU16(in + fmt::kInfoStageNo);
    e.time_stamp = getU32(in + fmt::kInfoTimeStamp);
    for (int i = 0; i < 4; i++) {
        e.restart_pos[i] = getF32(in + fmt::kInfoRestartPos + 4 * i);
        e.restart_rot[i] = getF32(in + fmt::kInfoRestartRot + 4 * i);
    }
    std::memcpy(e.data, in + fmt::kInfoData, fmt::kInfoDataBytes);
}

void gamesysObjInfoSave(GameSysMemory* gm, int) {
    static uint8_t bytes[kGameSysObjInfos * fmt::kObjInfoBytes];
    gamesysMemoryWriteU32(gm, gamesysTimeCount);
    for (int i = 0; i < kGameSysObjInfos; i++) {
        GameSysObjInfo e = gameSysObjInfo[i];
        // Works on the copy, so the live entry keeps its own lock. After a load the girl's slot
        // comes back locked, and gamesysObjInfoBaseSet leaves her restart position alone until the
        // lock is cleared.
        if (i == 1) e.pos_save_lock = 1;
        gamesysObjInfoEncode(e, bytes + i * fmt::kObjInfoBytes);
    }
    gamesysMemoryHandlerWrite(gm, bytes, int(sizeof bytes));
    static uint8_t times[kGameSysStages * 4];
    for (int i = 0; i < kGameSysStages; i++) putU32(times + 4 * i, gamesysStageExitTime[i]);
    gamesysMemoryHandlerWrite(gm, times, int(sizeof times));
}

// A section cut off by the block's end leaves the table as it was.
void gamesysObjInfoLoad(GameSysMemory* gm, int) {
    static uint8_t bytes[kGameSysObjInfos * fmt::kObjInfoBytes];
    static uint8_t times[kGameSysStages * 4];
    gamesysTimeCount = gamesysMemoryReadU32(gm, gamesysTimeCount);
    const int at = gm->offset;
    gamesysMemoryHandlerRead(gm, bytes, int(sizeof bytes));
    // The read has already moved the cursor, so an offset within the block means the whole table
    // was copied. Decoding otherwise would fill the table from the scratch buffer's old contents.
    if (gm->offset <= gm->size && at >= 0)
        for (int i = 0; i < kGameSysObjInfos; i++)
            gamesysObjInfoDecode(gameSysObjInfo[i], bytes + i * fmt::kObjInfoBytes);
    const int at2 = gm->offset;
    gamesysMemoryHandlerRead(gm, times, int(sizeof times));
    if (gm->offset <= gm->size && at2 >= 0)
        for (int i = 0; i < kGameSysStages; i++) gamesysStageExitTime[i] = getU32(times + 4 * i);
}

void gamesysGeneratorInfoSave(GameSysMemory* gm, int) {
    // The packet is built before its buffer and size are asked for.
    MakeGeneratorPacket();
    gamesysMemoryHandlerWrite(gm, GetbufpGeneratorPacket(), GetsizeGeneratorPacket());
}

void gamesysGeneratorInfoLoad(GameSysMemory* gm, int) {
    // The end is worked out before the read moves the cursor; the packet is applied only if all of
    // it lay inside the block.
    const int end = gm->offset + GetsizeGeneratorPacket();
    gamesysMemoryHandlerRead(gm, GetbufpGeneratorPacket(), GetsizeGeneratorPacket());
    if (end <= gm->size) ReadGeneratorPacket();
}

void gamesysCharacterInfoSave(GameSysMemory* gm, int) {
    MakeCharacterPacket();
    gamesysMemoryHandlerWrite(gm, GetbufpCharacterPacket(), GetsizeCharacterPacket());
}

void gamesysCharacterInfoLoad(GameSysMemory* gm, int) {
    const int end = gm->offset + GetsizeCharacterPacket();
    gamesysMemoryHandlerRead(gm, GetbufpCharacterPacket(), GetsizeCharacterPacket());
    if (end <= gm->size) ReadCharacterPacket();
}

void gamesysObjInfoInit() {
    for (GameSysObjInfo& e : gameSysObjInfo) {
        // Zeroing the id is enough to free a slot; the other fields keep their old values until
        // the slot is taken again.
        e.layout_id = 0;
        e.stage_no = 0xFFFF;
    }
    for (uint32_t& t : gamesysStageExitTime) t = 0;
    backStageProcessInit();
}

GameSysObjInfo* gamesysObjInfoEmptyAreaSearch(const GameSysObjInfoParm* parm) {
    GameSysObjInfo* e = nullptr;
    for (int i = parm->start; i < parm->end && !e; i++)
        if (gameSysObjInfo[i].layout_id == 0) e = &gameSysObjInfo[i];
    if (!e) {
        // Only the shared range reports being full; the small ranges reuse slots silently.
        if (parm->start == 42) gamesysObjBuffOver = 1;
        for (int i = parm->start; i < parm->end; i++) {
            GameSysObjInfo& c = gameSysObjInfo[i];
            if (c.stage_no == uint16_t(stage_no) || c.stage_no == girl_stage_no) continue;
            // The strict comparison keeps the first of equal stamps: with 50, 30, 30 the second
            // slot is taken.
            if (!e || c.time_stamp < e->time_stamp) e = &c;
        }
        if (!e) {
            std::printf("gamesysObjInfoEmptyAreaSearch not area found");
            return nullptr;
        }
    }
    // A new owner must not inherit the lock, or its first position would not be stored. The old
    // layout_id stays until the caller writes the new one.
    e->pos_save_lock = 0;
    return e;
}

GameSysObjInfo* gamesysObjInfoBaseSet(GObj* gop, int stno) {
    GameSysObjInfo* e = findOrTake(gop->kind, gop->label, stno);
    // A locked entry is still returned, so callers go on to update its data bytes while the
    // position stays as set.
    if (!e || e->pos_save_lock) return e;
    GetRootPosition(gop, e->restart_pos);
    quvZoq0FVECTOR dir;
    float r;
    if (gop->kind == OBJKIND_WEAPON) {
        quvZoq0FMATRIX m;
        GetRootMatrix(gop, m);
        // With w at 0 the matrix only turns the axis; the weapon's position does not enter the
        // direction.
        const quvZoq0FVECTOR z = {0.0f, 0.0f, 1.0f, 0.0f};
        quvZoq0ApplyMatrix(dir, m, z);
        r = _GetDirection(dir);
    } else {
        _GetMotionDirection(gop, dir);
        r = -_GetDirection(dir);
    }
    // Only the turn about y is kept, in whole degrees.
    e->restart_rot[0] = e->restart_rot[2] = e->restart_rot[3] = 0.0f;
    e->restart_rot[1] = wholeDegreesInRadians(r);
    return e;
}

GameSysObjInfo* gamesysObjInfoPosSetStage(GObj* gop, int act_mode, int hide_status, int stno) {
    GameSysObjInfo* e = gamesysObjInfoBaseSet(gop, stno);
    if (!e) return nullptr;
    // The mode takes data bytes 0 to 3, where gamesysObjInfoActMode reads it back, and the hide
    // status bytes 4 to 7.
    putU32(e->data, uint32_t(act_mode));
    putU32(e->data + 4, uint32_t(hide_status));
    return e;
}

GameSysObjInfo* gamesysObjInfoUniqDataSet(GObj* gop) {
    GameSysObjInfo* e = gamesysObjInfoBaseSet(gop, stage_no);
    if (!e) return nullptr;
    // Kinds outside the table or without a memoryFunc store just the position.
    if (gop->kind >= 0 && gop->kind < kObjKindRows && objKindData[size_t(gop->kind)].memoryFunc)
        objKindData[size_t(gop->kind)].memoryFunc(e->data, gop);
    return e;
}

GameSysObjInfo* gamesysObjInfoPosNewStageSet(int label, int kind, int new_stage, const float* new_pos,
                                             const float* new_rot) {
    GameSysObjInfo* e = findOrTake(kind, label, stage_no);
    if (!e) return nullptr;
    // Set here because findOrTake leaves the stage of an existing entry alone and gives a new one
    // the current stage.
    e->stage_no = uint16_t(new_stage);
    for (int i = 0; i < 3; i++) {
        e->restart_pos[i] = new_pos[i];
        e->restart_rot[i] = new_rot[i];
    }
    // Locks the given place, so a later gamesysObjInfoBaseSet does not replace it with the
    // object's present position.
    e->pos_save_lock = 1;
    return e;
}

GameSysObjInfo* gamesysObjInfoGet(int kind, int layout_id) {
    GameSysObjInfoParm p = rangeOf(kind);
    p.layout_id = layout_id;
    return find(p);
}

void gamesysObjInfoCls(int kind, int layout_id) {
    if (GameSysObjInfo* e = gamesysObjInfoGet(kind, layout_id)) e->layout_id = 0;
}

void gamesysObjInfoStageInitFlagCls() {
    for (GameSysObjInfo& e : gameSysObjInfo) e.stage_init_flag = 0;
}

void gamesysObjInfoStageInitPosSaveUnlock() {
    for (GameSysObjInfo& e : gameSysObjInfo) e.pos_save_lock = 0;
}

int gamesysGirlStageGet() {
    // Slot 1 is the girl's only slot; while it is free, the answer is stage 4.
    return gameSysObjInfo[1].layout_id == 0 ? 4 : gameSysObjInfo[1].stage_no;
}

void gamesysStageExitTimeSet(int exit_stange_no) {
    if (exit_stange_no >= 0 && exit_stange_no < kGameSysStages)
        gamesysStageExitTime[exit_stange_no] = gamesysTimeCount;
}

void gamesysBackStageProcess() {
    gamesysTimeCount++;
    // Refreshed each step from her entry, so the slot search spares the stage she is recorded in.
    if constexpr (kLater)
        if (gameSysObjInfo[1].layout_id == LAYOUT_GIRL) girl_stage_no = gameSysObjInfo[1].stage_no;
    backStageProcessMain();
}

int32_t gamesysObjInfoActMode(const GameSysObjInfo& e) {
    return int32_t(getU32(e.data));
}

int gamesysObjInfoWarpHeld(int stage) {
    // Slots 2 to 21 are the OBJKIND_ENEMY1 range; one entry of this stage with mode 4 is enough.
    for (int i = 2; i <= 21 && i < kGameSysObjInfos; i++) {
        const GameSysObjInfo& e = gameSysObjInfo[i];
        if (e.layout_id && e.stage_no == uint16_t(stage) && gamesysObjInfoActMode(e) == 4) return 1;
    }
    return 0;
}

void gamesysObjInfoSetActMode(GameSysObjInfo& e, int32_t mode) {
    putU32(e.data, uint32_t(mode));
}

void gamesysRegisterObjectHooks() {
    objSaveHooks.store = [](GObj* gop) { gamesysObjInfoUniqDataSet(gop); };
    // The caller's SObjInfo pointer must really point at a GameSysObjInfo, since the cast reads
    // its data field directly.
    objSaveHooks.kindData = [](const SObjInfo* info) {
        return static_cast<const uint8_t*>(reinterpret_cast<const GameSysObjInfo*>(info)->data);
    };
    fightSoundHooks.anotherStageTsuresari = [] { return int(gamesysAnotherStageTsuresari); };
}
