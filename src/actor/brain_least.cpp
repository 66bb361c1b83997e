// Least form of the girl's brain and the view check: the brain record is reset at every scene
// build and holds the targets the scene registers; nothing reads them until the girl exists. The
// start brain status of each object is kept per pool entry.
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"

#include <array>

GirlBrain brainGirl;

namespace {
std::array<int32_t, GOBJ_POOL_SIZE> startBrainStatus;
int viewCheckCount;

int poolIndex(const GObj* gop) {
    const long i = isys_gobj && gop ? long(gop - isys_gobj) : -1;
    return i >= 0 && i < isys_max_gobj && i < long(startBrainStatus.size()) ? int(i) : -1;
}
} // namespace

void brainInit() {
    brainGirl = GirlBrain{};
    brainGirl.special_mode = BRAIN_SPECIAL_NONE;
    eBrainInit();
}

void ACTGameView_Init() {
    viewCheckCount = 0;
}

int ACTGameView_Count() {
    return viewCheckCount;
}

void brainStatusDefaultSet(GirlBrain* brain, GObj* gop, int layoutID) {
    const ObjLayout* l = objLayoutRow(layoutID);
    if (!brain || !gop || !l || !l->brainSet || l->obj_kind >= kObjKindRows) return;
    const ObjKindData& k = objKindData[l->obj_kind];
    for (BrainTarget& t : brain->target) {
        if (t.gop) continue;
        t = {gop, k.brainTLevel, k.brainTAddLevel, k.brainTDownLevel, k.brainTTimer};
        return;
    }
}

void ActSetStartBrainStatus(GObj* gop, int32_t value) {
    const int i = poolIndex(gop);
    if (i >= 0) startBrainStatus[size_t(i)] = value;
}

int32_t ActGetStartBrainStatus(GObj* gop) {
    const int i = poolIndex(gop);
    return i >= 0 ? startBrainStatus[size_t(i)] : 0;
}
