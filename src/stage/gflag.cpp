// Game flags: one bit per flag. Only the flags the save block and the back stage name exist
// yet; the rest of the story's flags come with the stage scripts.
#include "src/stage/gflag.hpp"
#include "src/stage/gflag_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_status.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstring>

int32_t gflagSavedStage;

namespace {
uint8_t gflagBytes[GFLAG_BYTES];
uint32_t gflagSubtitleSecond; // later edition: the word between the stage and the flags

bool isFlag(int flag) {
    return flag >= 0 && flag < GFLAG_BYTES * 8;
}
} // namespace

void gflagInit() {
    const int keep = gflagChk(GFLAG_KEEP_ON_INIT);
    std::memset(gflagBytes, 0, sizeof gflagBytes);
    if (keep) gflagOn(GFLAG_KEEP_ON_INIT);
    gflagSubtitleSecond = 0;
    gamesysObjInfoInit();
    systemStatus.MEMORY_SAVED = 0;
    gamesysVersionDiff = 0;
}

void gflagOn(int flag) {
    if (isFlag(flag)) gflagBytes[flag / 8] |= uint8_t(1u << (flag % 8));
}

void gflagOff(int flag) {
    if (isFlag(flag)) gflagBytes[flag / 8] &= uint8_t(~(1u << (flag % 8)));
}

int gflagChk(int flag) {
    return isFlag(flag) && (gflagBytes[flag / 8] >> (flag % 8) & 1) ? 1 : 0;
}

void gflagSave(GameSysMemory* gm, int) {
    gamesysMemoryWriteU32(gm, uint32_t(stage_no));
    if constexpr (kLater) gamesysMemoryWriteU32(gm, gflagSubtitleSecond);
    gamesysMemoryHandlerWrite(gm, gflagBytes, int(sizeof gflagBytes));
}

void gflagLoad(GameSysMemory* gm, int) {
    gflagSavedStage = int32_t(gamesysMemoryReadU32(gm, uint32_t(gflagSavedStage)));
    if constexpr (kLater) gflagSubtitleSecond = gamesysMemoryReadU32(gm, gflagSubtitleSecond);
    gamesysMemoryHandlerRead(gm, gflagBytes, int(sizeof gflagBytes));
}
