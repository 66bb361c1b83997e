// Game flags: the bit store with its three accessors, the new-game reset and the flags' section of
// the game save block.
#include "src/stage/gflag.hpp"
#include "src/stage/gflag_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/stage/brel.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/stage_orient.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/stgmgr_local.hpp"

#include <cstdio>
#include <cstring>

uint8_t gFlag[kGFlagBytes];
int32_t gFlagSaveStage;
uint32_t gFlagCompletion;

namespace {

// Bounds test shared by the three accessors: num must lie in 0 to kGFlags - 1, and the caller's
// name goes into the console line.
bool inStore(int num, const char* who) {
    if (num >= 0 && num < kGFlags) return true;
    std::printf("%s: flag %d outside the store\n", who, num);
    return false;
}

} // namespace

int gflagChk(int num) {
    if (!inStore(num, "gflagChk")) return 0;
    // Flag 13 is bit 5 of byte 1: 13 >> 3 is 1 and 13 & 7 is 5. The shift binds tighter than the
    // mask, so the result is 0 or 1.
    return gFlag[num >> 3] >> (num & 7) & 1;
}

void gflagOn(int num) {
    if (inStore(num, "gflagOn")) gFlag[num >> 3] = uint8_t(gFlag[num >> 3] | 1u << (num & 7));
}

void gflagOff(int num) {
    if (inStore(num, "gflagOff")) gFlag[num >> 3] = uint8_t(gFlag[num >> 3] & ~(1u << (num & 7)));
}

void gflagInit() {
    // This flag lives in the array cleared next, so it is read beforehand and set again
    // afterwards.
    const int seemless = gflagChk(GFLAG_SEEMLESS_START);
    std::memset(gFlag, 0, sizeof gFlag);
    before_stage_no = 0;
    if (seemless) gflagOn(GFLAG_SEEMLESS_START);
    Boy_Init();
    StageOrientInit();
    gamesysObjInfoInit();
    Generator_Init();
    warpGirlInit();
    systemStatus.MEMORY_SAVED = 0;
    IosMcPreviewInfo = IOSMcPreviewInfo{};
    gamesysVersionDiff = 0;
    gFlagCompletion = 0;
    brelGFlagInit();
}

void gflagSave(GameSysMemory* gm, int) {
    // The stage is taken at the moment of writing. The words carry no tags here, so gflagLoad must
    // read them in this same order and with the same kLater choice.
    gFlagSaveStage = stage_no;
    gamesysMemoryWriteU32(gm, uint32_t(gFlagSaveStage));
    if constexpr (kLater) gamesysMemoryWriteU32(gm, gFlagCompletion);
    gamesysMemoryHandlerWrite(gm, gFlag, int(sizeof gFlag));
}

void gflagLoad(GameSysMemory* gm, int) {
    // The present value is passed as the fallback for the read.
    gFlagSaveStage = int32_t(gamesysMemoryReadU32(gm, uint32_t(gFlagSaveStage)));
    if constexpr (kLater) gFlagCompletion = gamesysMemoryReadU32(gm, gFlagCompletion);
    gamesysMemoryHandlerRead(gm, gFlag, int(sizeof gFlag));
    // The restart stage comes from this word: one outside the stage table restarts at the title.
    if (!stageIsRow(gFlagSaveStage)) {
        std::printf("gflagLoad: saved stage %d outside the stage table, stage 1 taken\n",
                    int(gFlagSaveStage));
        // Replacing the number here keeps gFlagSaveStage a valid row for whoever uses it after the
        // load.
        gFlagSaveStage = 1;
    }
}
