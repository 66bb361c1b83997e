// The character list, and least forms of the stage services not built yet.
#include "src/motion/motion.hpp"
#include "src/motion/motion_local.hpp"

#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_gobj.hpp"

GObj* charGObjList[65];
int nbCharGObjLists;

namespace {

// The kinds that count as characters, ended by -1.
constexpr int entryCharKindID[] = {OBJKIND_BOY, OBJKIND_GIRL, OBJKIND_ENEMY1, OBJKIND_QUEEN, -1};

bool isCharKind(int kind) {
    for (const int* k = entryCharKindID; *k >= 0; k++)
        if (*k == kind) return true;
    return false;
}

} // namespace

void MakeCharGObjList() {
    nbCharGObjLists = 0;
    for (GObj* gop = isysGObjGetExist_begin(); gop; gop = isysGObjGetExist_next(gop)) {
        if (gop->labelType != GOBJLABELTYPE_OBJECT || !gop->active || !isCharKind(gop->kind)) continue;
        if (nbCharGObjLists >= 64) {
            charGObjList[64] = nullptr;
            debug_Assert("TOO MANY CHARACTERS EXIST ON THIS STAGE(>64)\n");
            return;
        }
        charGObjList[nbCharGObjLists++] = gop;
    }
    charGObjList[nbCharGObjLists] = nullptr;
}

GObj** GetCharGObjList() {
    return charGObjList;
}

// Services of the stage layer.

int32_t motionFrameUpdate;
int32_t debugMoveMode;
