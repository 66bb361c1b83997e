// Least form of the girl's brain: the brain record is reset at every scene
// build and holds the targets the scene registers; nothing reads them until the girl exists.
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"

#include <array>

GirlBrain brainGirl;

void brainInit() {
    brainGirl = GirlBrain{};
    brainGirl.special_mode = BRAIN_SPECIAL_NONE;
    eBrainInit();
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
