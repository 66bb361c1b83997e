// The save files: the segment list, the settings file of each port, the game file and the
// icon copy from the disc through a background entry.
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_mc_local.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_pad_local.hpp"
#include "src/ios/ios_status.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Supplies the contents of the card files, called back by the card manager while a file is open. A
// settings save gathers values from the running game into the port's copy and packs them into a
// byte image; a load unpacks the image into the copy, which iosMcProductApply can then put into
// effect. Game data pass directly between the caller's block and the card. Icons come from the
// disc piece by piece, the card manager and a background entry taking turns through the flags of
// an IconCopy.
IOSMcProductFile IosMcProductFile[2];
IOSMcPreviewInfo IosMcPreviewInfo;
IconFile iosMcIconFile[2] = {{"icon/icon.sys", 964}, {"icon/boy_blk.yeb", 95624}};
// Stored behind the game block where kMcGameExtraBytes is above 0. gameblock_read sets them before
// the file's sum has been checked.
uint32_t IosMcGameExtra[2];
IosMcSoundHooks iosMcSoundHooks;

const IOSMcSaveList iOSMcSaveList[6] = {
    {IOS_MC_SAVE_SEG_ICONSYS, nullptr, iosMcIconWriteIconsys},
    {IOS_MC_SAVE_SEG_ICON0, nullptr, iosMcIconWriteIcon},
    {IOS_MC_SAVE_SEG_ICON1, nullptr, iosMcIconWriteIcon},
    {IOS_MC_SAVE_SEG_ICON2, nullptr, iosMcIconWriteIcon},
    {IOS_MC_SAVE_SEG_PRODUCT, product_read, product_write},
    {IOS_MC_SAVE_SEG_GAMEDATA, gameblock_read, gameblock_write},
};

namespace {

constexpr const char* kProductName = kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb";
constexpr int kSectorBytes = 2048;

// Lowest byte first whatever the machine's own order: 964 (0x3C4) becomes C4 03 00 00.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

IOSMcProductFile& portCopy(const IOSMcMsg* msg) {
    return IosMcProductFile[msg->port == 1];
}

// Shared by iconCopy, which asks for pieces, and _iosMcIconWriteIconsys, which reads them. It
// lives on iconCopy's stack, so the background entry must be deleted before that function returns.
struct IconCopy {
    uint8_t* block;
    int32_t piece;            // bytes of the block (whole sectors)
    int32_t want;             // bytes of the next background read (whole sectors)
    volatile int32_t request; // the manager asks for the next piece
    volatile int32_t done;    // the piece is in the block
};

// The file size rounded up to whole sectors goes to the sound partition in one read. Where the
// partition is smaller than that (the later edition's), the copy goes in pieces of the largest
// block it has, each written through the same channel, so the file and its sum are the same.
int32_t iconCopy(IOSMcMsg* msg, void* parm) {
    const auto* file = static_cast<const IconFile*>(parm);
    if (!file || file->fileSize <= 0) return 0;
    // The table's size is what the card gets; the disc member must hold it.
    const int32_t onDisc = iosCdvdBackGroundFileSize(file->fileName);
    if (onDisc < file->fileSize) {
        if (onDisc < 0)
            std::printf("iosMcIcon: %s is not on the disc: refused\n", file->fileName);
        else
            std::printf("iosMcIcon: %s holds %d bytes, not %d: refused\n", file->fileName, onDisc,
                        file->fileSize);
        return -1;
    }
    IconCopy copy{};
    // 95624 bytes round up to 47 sectors, 96256 bytes.
    const int32_t rounded = (file->fileSize + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
    copy.piece = rounded;
    // The 64 bytes taken off leave room for the alignment. With 40000 bytes free the piece is 19
    // sectors, 38912 bytes, and 96256 bytes take three reads, the last of 18432.
    if (!iosMallocFits(ios_partition_sound, rounded))
        copy.piece =
            std::min(rounded, (iosMallocLargestFree(ios_partition_sound) - 64) / kSectorBytes * kSectorBytes);
    // With less than a sector free the piece would be 0 and the copy loop could not advance.
    if (copy.piece < kSectorBytes) {
        std::printf("iosMcIcon: no room for %s\n", file->fileName);
        return -1;
    }
    copy.block = static_cast<uint8_t*>(iosMallocAlign(ios_partition_sound, copy.piece, 64));
    IOSCdvdBackGround* bp = nullptr;
    // Without an entry, waits for at least one signal of IosMcLock and tries again. A handler that
    // runs at once finds request at 0 and does nothing.
    while (!(bp = iosCdvdBackGroundMgrAdd(file->fileName, _iosMcIconWriteIconsys, &copy, nullptr, nullptr,
                                          nullptr, nullptr, nullptr)))
        iosMcMgrSync(msg);
    int32_t r = 0;
    for (int32_t at = 0; at < file->fileSize && r >= 0; at += copy.piece) {
        copy.want = std::min(copy.piece, rounded - at); // no read past the file's last sector
        // done is cleared before request is set: the handler may answer at once, and a later clear
        // would lose that answer and leave the wait endless.
        copy.done = 0;
        copy.request = 1;
        while (!copy.done) iosMcMgrSync(msg);
        // Sector padding stays off the card: of the last 18432 bytes in the example above, 17800
        // are written.
        r = iosMcHandlerWrite(msg, copy.block, std::min(copy.piece, file->fileSize - at));
    }
    // The entry goes before the block, because its handler writes there. A failed write also
    // passes through here.
    iosCdvdBackGroundMgrDelete(bp);
    iosFree(copy.block);
    return r;
}

} // namespace

// The icon segments share one file name. The game data name is only a beginning, completed by the
// three digits passed as ext.
const char* iosMcSegName(int32_t seg) {
    switch (seg) {
        case IOS_MC_SAVE_SEG_PRODUCT: return kProductName;
        case IOS_MC_SAVE_SEG_ICONSYS: return "icon.sys";
        case IOS_MC_SAVE_SEG_ICON0:
        case IOS_MC_SAVE_SEG_ICON1:
        case IOS_MC_SAVE_SEG_ICON2: return "boy_blk.yeb";
        case IOS_MC_SAVE_SEG_GAMEDATA: return "game.";
        default: return "";
    }
}

void iosMcProductEncode(const IOSMcProductFile& f, uint8_t* out) {
    constexpr auto L = kMcProductLayout;
    std::memset(out, 0, size_t(L.bytes));
    for (int i = 0; i < mcsave_fmt::kSlots; i++) {
        uint8_t* e = out + i * L.previewBytes;
        const IOSMcPreviewInfo& p = f.previewInfo[i];
        put32(e, p.stage_no), put32(e + 4, p.play_frame_count), put32(e + 8, p.sofa_id);
        put32(e + 12, p.girl_walk_count);
        if (L.previewBytes > 16) put32(e + 16, f.previewExtra[i]);
    }
    put32(out + L.brightnessAt, uint32_t(f.brightness));
    put32(out + L.soundModeAt, uint32_t(f.soundOutputMode));
    put32(out + L.vibeAt, uint32_t(f.vibeEnable));
    // A negative offset marks a field that this edition's layout does not have; decoding sets such
    // a field to 0.
    if (L.extraAt >= 0) put32(out + L.extraAt, uint32_t(f.extraSetting));
    for (int i = 0; i < mcsave_fmt::kKeyConfigWords; i++) put32(out + L.keyConfigAt + 4 * i, f.keyConfig[i]);
    if (L.languageAt >= 0) put32(out + L.languageAt, uint32_t(f.language));
    if (L.videoModeAt >= 0) put32(out + L.videoModeAt, uint32_t(f.videoMode));
}

void iosMcProductDecode(IOSMcProductFile& f, const uint8_t* in) {
    constexpr auto L = kMcProductLayout;
    for (int i = 0; i < mcsave_fmt::kSlots; i++) {
        const uint8_t* e = in + i * L.previewBytes;
        IOSMcPreviewInfo& p = f.previewInfo[i];
        p.stage_no = get32(e), p.play_frame_count = get32(e + 4), p.sofa_id = get32(e + 8);
        p.girl_walk_count = get32(e + 12);
        f.previewExtra[i] = L.previewBytes > 16 ? get32(e + 16) : 0;
    }
    f.brightness = int32_t(get32(in + L.brightnessAt));
    f.soundOutputMode = int32_t(get32(in + L.soundModeAt));
    f.vibeEnable = int32_t(get32(in + L.vibeAt));
    f.extraSetting = L.extraAt >= 0 ? int32_t(get32(in + L.extraAt)) : 0;
    for (int i = 0; i < mcsave_fmt::kKeyConfigWords; i++) f.keyConfig[i] = get32(in + L.keyConfigAt + 4 * i);
    f.language = L.languageAt >= 0 ? int32_t(get32(in + L.languageAt)) : 0;
    f.videoMode = L.videoModeAt >= 0 ? int32_t(get32(in + L.videoModeAt)) : 0;
}

// A sound hook or key table that is not set is passed over. extraSetting, language and videoMode
// are not applied here.
void iosMcProductApply(int port) {
    const IOSMcProductFile& f = IosMcProductFile[port == 1];
    systemStatus.DISPLAY_BRIGHTNESS = f.brightness;
    if (iosMcSoundHooks.outputModeSet) iosMcSoundHooks.outputModeSet(f.soundOutputMode);
    iosPadActRequestEnable = f.vibeEnable;
    if (iosPadConfCustom) std::memcpy(iosPadConfCustom->key_config, f.keyConfig, sizeof f.keyConfig);
}

int32_t iosMcFileCheck(const uint8_t* file, int64_t size, int64_t dataBytes) {
    if (!file || size < dataBytes + mcsave_fmt::kSumBytes) return IOS_MC_RESULT_HANDLER;
    uint32_t sum = 0;
    for (int64_t i = 0; i < dataBytes; i++) sum += file[i];
    // The sum is taken from the end of the file, as in iosMcMgrLoadSeg. For 300 data bytes a size
    // of 303 gives -15, while 304 is enough to compare.
    return get32(file + size - mcsave_fmt::kSumBytes) == sum ? 0 : IOS_MC_RESULT_SUM;
}

// Refreshes the port's copy from the running game before packing it. The previews and extraSetting
// are written as the copy holds them, so they must be up to date before the save.
int32_t product_write(IOSMcMsg* msg, void*) {
    IOSMcProductFile& f = portCopy(msg);
    f.brightness = systemStatus.DISPLAY_BRIGHTNESS;
    if (iosMcSoundHooks.outputModeGet) f.soundOutputMode = iosMcSoundHooks.outputModeGet();
    f.vibeEnable = iosPadActRequestEnable;
    if (iosPadConfCustom) std::memcpy(f.keyConfig, iosPadConfCustom->key_config, sizeof f.keyConfig);
    if constexpr (kLater) {
        f.language = gameLanguage;
        f.videoMode = systemStatus.VSYNC_TIMING;
    }
    uint8_t image[kMcProductBytes];
    iosMcProductEncode(f, image);
    return iosMcHandlerWrite(msg, image, kMcProductBytes);
}

int32_t product_read(IOSMcMsg* msg, void*) {
    uint8_t image[kMcProductBytes] = {};
    const int32_t r = iosMcHandlerRead(msg, image, kMcProductBytes);
    // Decoded even after a failed read, with zeros for what did not arrive; the manager then marks
    // the copy as not valid.
    iosMcProductDecode(portCopy(msg), image);
    return r < 0 ? r : msg->result;
}

int32_t gameblock_write(IOSMcMsg* msg, void* parm) {
    if (!parm) return -1;
    int32_t r = iosMcHandlerWrite(msg, parm, kMcGameBlockBytes);
    if (r < 0) return r;
    if constexpr (kMcGameExtraBytes > 0) {
        uint8_t extra[8];
        // Order and size must match what gameblock_read takes after the game block.
        put32(extra, IosMcGameExtra[0]), put32(extra + 4, IosMcGameExtra[1]);
        r = iosMcHandlerWrite(msg, extra, sizeof extra);
    }
    return r;
}

// The settings are applied by the load request once the file's sum has matched.
int32_t gameblock_read(IOSMcMsg* msg, void* parm) {
    if (!parm) return -1;
    int32_t r = iosMcHandlerRead(msg, parm, kMcGameBlockBytes);
    if (r < 0) return r;
    if constexpr (kMcGameExtraBytes > 0) {
        uint8_t extra[8] = {};
        r = iosMcHandlerRead(msg, extra, sizeof extra);
        if (r < 0) return r;
        IosMcGameExtra[0] = get32(extra), IosMcGameExtra[1] = get32(extra + 4);
    }
    return msg->result;
}

int32_t iosMcIconWriteIconsys(IOSMcMsg* msg, void* parm) {
    return iconCopy(msg, parm);
}

int32_t iosMcIconWriteIcon(IOSMcMsg* msg, void* parm) {
    return iconCopy(msg, parm);
}

// Returns 0 without reading while no piece is asked for.
int32_t _iosMcIconWriteIconsys(IOSCdvdBackGround* bp, void* parm) {
    auto* copy = static_cast<IconCopy*>(parm);
    if (!copy->request) return 0;
    // Cleared first so that one request brings one piece. done follows the read, because the
    // waiting side uses the block as soon as it sees it.
    copy->request = 0;
    const int32_t last = iosCdvdBackGroundRead(bp, copy->block, copy->want);
    copy->done = 1;
    return last;
}
