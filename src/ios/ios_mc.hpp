// Memory-card manager thread and the save files: request records posted to the manager, the
// segments (one card file each) with their handlers, the settings file copies of both ports.
#pragma once

#include "formats/mcsave.hpp"
#include "platform/mc.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_message.hpp"

#include <cstdint>

struct IOSCdvdBackGround;

inline constexpr int kIosMcBuffBytes = 1024;
inline constexpr int kIosMcDirEntries = 20;
inline constexpr int kIosMcMsgQSize = 16;

// Commands.
enum : int32_t {
    IOS_MC_CMD_GETINFO = 0,
    IOS_MC_CMD_DELETE = 2,
    IOS_MC_CMD_FORMAT = 3,
    IOS_MC_CMD_UNFORMAT = 4,
    IOS_MC_CMD_CHDIR = 5,
    IOS_MC_CMD_GETDIR = 6,
    IOS_MC_CMD_SAVE_ICON = 7,
    IOS_MC_CMD_SAVE_PRODUCT = 8,
    IOS_MC_CMD_LOAD_PRODUCT = 9,
    IOS_MC_CMD_SAVE_GAME = 10,
    IOS_MC_CMD_LOAD_GAME = 11,
    IOS_MC_CMD_CHDIR_PRODUCT = 12,
    IOS_MC_CMD_BLOCK_SAVE_INFO = 13,
    IOS_MC_CMD_TEST = 14,
};

// Results of the manager (besides 0, -2 and the platform's own codes).
inline constexpr int32_t IOS_MC_RESULT_NO_CARD = -9;
inline constexpr int32_t IOS_MC_RESULT_NO_DIR = -14;
inline constexpr int32_t IOS_MC_RESULT_HANDLER = -15;
inline constexpr int32_t IOS_MC_RESULT_SUM = -16;

// Segments.
enum : int32_t {
    IOS_MC_SAVE_SEG_PRODUCT = 0,
    IOS_MC_SAVE_SEG_ICONSYS = 1,
    IOS_MC_SAVE_SEG_ICON0 = 2,
    IOS_MC_SAVE_SEG_ICON1 = 3,
    IOS_MC_SAVE_SEG_ICON2 = 4,
    IOS_MC_SAVE_SEG_GAMEDATA = 5,
};

struct IOSMcMsg {
    uint32_t done : 1;
    uint32_t mkdirflag : 1;
    int32_t cmd;
    int32_t port, slot;
    int32_t result;
    int32_t type, free;
    int32_t info;
    int32_t format;
    int32_t seg_id;
    int32_t fd;
    int32_t mode;
    int32_t cmdNum;
    int32_t size;
    int32_t buff_cnt;
    int32_t buff_read_size;
    int32_t fileno;
    int32_t filenum;
    void* func_parm;
    uint32_t checkSum;
    uint32_t romCheckSum;
    char buff[kIosMcBuffBytes];
    char path[20], pwd[20], name[20];
    quvMcTblGetDir table[kIosMcDirEntries];
    uint64_t BlocksaveInfo;
};

using IOSMcSegFunc = int32_t (*)(IOSMcMsg* msg, void* parm);
struct IOSMcSaveList {
    int32_t segNo;
    IOSMcSegFunc read_func;
    IOSMcSegFunc write_func;
};

// Preview of a save slot (what the save screens show).
struct IOSMcPreviewInfo {
    uint32_t stage_no;
    uint32_t play_frame_count;
    uint32_t sofa_id;
    uint32_t girl_walk_count;
};

inline constexpr mcsave_fmt::ProductLayout kMcProductLayout =
    kLater ? mcsave_fmt::kProductLater : mcsave_fmt::kProductFirst;
inline constexpr int kMcProductBytes = kMcProductLayout.bytes;
inline constexpr int kMcGameExtraBytes = kLater ? mcsave_fmt::kGameExtraLater : mcsave_fmt::kGameExtraFirst;
inline constexpr int kMcGameBlockBytes = GAMESYS_BLOCK_BYTES;

// The settings file of a port.
struct IOSMcProductFile {
    IOSMcPreviewInfo previewInfo[mcsave_fmt::kSlots];
    uint32_t previewExtra[mcsave_fmt::kSlots]; // later edition: each entry's fifth word
    int32_t brightness;
    int32_t soundOutputMode;
    int32_t vibeEnable;
    int32_t extraSetting; // later edition
    uint32_t keyConfig[mcsave_fmt::kKeyConfigWords];
    int32_t language;  // later edition
    int32_t videoMode; // later edition
};

// The settings copies of both ports (the load screens read their previews).
extern IOSMcProductFile IosMcProductFile[2];

// A disc file the icon writers copy to the card.
struct IconFile {
    char fileName[32];
    int32_t fileSize;
};

// Written by src/ios/ios_mc.cpp and src/main/sys_main.cpp.
extern IOSSema IosMcLock;
// Written by src/main/sys_main.cpp.
extern IOSMcPreviewInfo IosMcPreviewInfo;

// The sound output mode lives above this layer: start-up registers its two calls.
struct IosMcSoundHooks {
    int (*outputModeGet)();
    void (*outputModeSet)(int mode);
};
// Written by src/main/sys_main.cpp.
extern IosMcSoundHooks iosMcSoundHooks;

void iosMcManager(void*);

// Posting calls: set the command, clear done, post without waiting.
void iosMcGetInfo(IOSMcMsg* msg);
void iosMcDelete(IOSMcMsg* msg);
void iosMcFormat(IOSMcMsg* msg);
void iosMcUnformat(IOSMcMsg* msg);
void iosMcGetDir(IOSMcMsg* msg);
void iosMcSaveIconBlock(IOSMcMsg* msg);
void iosMcSaveProductBlock(IOSMcMsg* msg);
void iosMcLoadProductBlock(IOSMcMsg* msg);
void iosMcSaveGameBlock(IOSMcMsg* msg, void* gameSysBuff);
void iosMcLoadGameBlock(IOSMcMsg* msg, void* gameSysBuff);
void iosMcChdirProduct(IOSMcMsg* msg);
void iosMcGetBlockSaveInfo(IOSMcMsg* msg);
void iosMcPost(IOSMcMsg* msg, int32_t cmd); // any command value (tests, debug tools)
int iosMcSync(IOSMcMsg* msg);               // -1 once done, 0 while pending
void iosMcTest(IOSMcMsg* msg);

// Manager side.
void iosMcMgrSaveSeg(IOSMcMsg* msg, const char* ext);
void iosMcMgrLoadSeg(IOSMcMsg* msg, const char* ext);
void iosMcMgrSaveProductBlock(IOSMcMsg* msg);
void iosMcMgrLoadProductBlock(IOSMcMsg* msg);
void iosMcMgrChdirProduct(IOSMcMsg* msg);
void iosMcMgrGetBlockSaveInfo(IOSMcMsg* msg);
void iosMcMgrSync(IOSMcMsg* msg);
int32_t iosMcHandlerWrite(IOSMcMsg* msg, const void* buff, int32_t size);
int32_t iosMcHandlerRead(IOSMcMsg* msg, void* buff, int32_t size);

// Segment handlers.
const char* iosMcSegName(int32_t seg);
int32_t product_write(IOSMcMsg* msg, void* parm);
int32_t product_read(IOSMcMsg* msg, void* parm);
int32_t gameblock_write(IOSMcMsg* msg, void* parm);
int32_t gameblock_read(IOSMcMsg* msg, void* parm);
int32_t iosMcIconWriteIconsys(IOSMcMsg* msg, void* parm);
int32_t iosMcIconWriteIcon(IOSMcMsg* msg, void* parm);
int32_t _iosMcIconWriteIconsys(IOSCdvdBackGround* bp, void* parm); // the copy's chunk handler

// The settings image of a file (kMcProductBytes) and back.
void iosMcProductEncode(const IOSMcProductFile& f, uint8_t* out);
void iosMcProductDecode(IOSMcProductFile& f, const uint8_t* in);
// Settings copy of `port` is whole (loaded with its sum matching, or saved): a game load applies it.
bool iosMcProductValid(int port);
// Applies the port's settings copy to the running game (brightness, sound, vibration, keys).
void iosMcProductApply(int port);
// Checks a settings or game file as read from the card (data then sum): 0, -15 short, -16 sum.
int32_t iosMcFileCheck(const uint8_t* file, int64_t size, int64_t dataBytes);
