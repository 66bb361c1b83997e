// The girl's attention brain: targets gain interest while she sees them, the most interesting
// one is chosen each frame, and her tension makes the boy the preferred target.
#include "src/actor/brain.hpp"

#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"

#include <algorithm>

// Keeps a fixed table of things that can interest the girl and picks one of them each frame. Slots
// are filled by brainStatusSet, and brainInitGirlSet then ties the table to its owner and finds
// the special slot spbt among those already filled, so that target must be entered before it.
// brainLevelProcess moves the levels, and brainGetTarget compares them and stores target_index,
// mode and level. brainCurrentTarget and the clearing calls rely on that stored index. Tension is
// added to spbt's score when it is read and is not stored in its level.
BrainStatus brainGirl;

namespace {

float brainClamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

const ObjKindData* brainKindOf(const GObj* gop) {
    if (!gop || gop->kind < 0 || gop->kind >= kObjKindRows) return nullptr;
    return &objKindData[size_t(gop->kind)];
}

// The seconds are cut to a whole number before the frame rate is applied: 2.5 at 30 frames gives 2
// * 30 = 60, not 75. A table value of -1, or an object without a kind row, gives -1, which
// brainDecTargetTimer never counts down.
int32_t brainStartTimer(const GObj* gop) {
    const ObjKindData* k = brainKindOf(gop);
    if (!k || k->brainTTimer == -1.0f) return -1;
    return int32_t(k->brainTTimer) * sysFrameRate();
}

// Nothing is seen until brainInitGirlSet has given the brain its owner.
bool brainSees(const BrainStatus* bs, GObj* target) {
    return bs->gop && ACTGameView_Check(bs->gop, target) != 0;
}

float brainScore(const BrainStatus* bs, const BrainTarget& t) {
    return &t == bs->spbt ? t.level + bs->tensionLevel : t.level;
}

// Height is ignored, and the distance stays squared because it is used just for comparing. A
// missing object counts as distance 0.
float brainFlatDistSq(GObj* a, GObj* b) {
    if (!a || !b) return 0.0f;
    alignas(16) float p[4], q[4];
    GetRootPosition(a, p);
    GetRootPosition(b, q);
    const float dx = p[0] - q[0], dz = p[2] - q[2];
    return dx * dx + dz * dz;
}

} // namespace

void brainInit() {
    brainGirl = BrainStatus{};
    // Zero would name the first slot, so -1 has to be written after the clearing.
    brainGirl.target_index = -1;
    eBrainInit();
}

// Takes the first empty slot and starts its level at 0; null means the table is full. It does not
// look for an existing entry, so adding an object twice uses two slots.
BrainTarget* brainStatusSet(BrainStatus* bs, GObj* gop, float max_level, float sub_max_level,
                            float add_level) {
    if (!bs || !gop) return nullptr;
    for (BrainTarget& t : bs->brainTarget) {
        if (t.target_gop) continue;
        t = BrainTarget{gop, 0.0f, max_level, sub_max_level, add_level, brainStartTimer(gop), 0, 0, 0};
        return &t;
    }
    return nullptr;
}

void brainStatusDefaultSet(BrainStatus* bs, GObj* gop, int objLayoutId) {
    const ObjLayout* l = objLayoutRow(objLayoutId);
    const ObjKindData* k = brainKindOf(gop);
    if (!bs || !l || !l->brainSet || !k || k->brainTLevel == 0) return;
    brainStatusSet(bs, gop, float(k->brainTLevel), k->brainTDownLevel, k->brainTAddLevel);
}

void brainStatusDel(BrainTarget* bt) {
    if (bt) *bt = BrainTarget{nullptr, 0.0f, 0.0f, 0.0f, 0.0f, -1, 0, 0, 0};
}

void brainStatusDelGop(GObj* gop) {
    if (!gop) return;
    for (BrainTarget& t : brainGirl.brainTarget)
        if (t.target_gop == gop) brainStatusDel(&t);
}

void brainInitGirlSet(GObj* gop, GObj* sp_gop) {
    brainGirl.gop = gop;
    brainGirl.spbt = nullptr;
    for (BrainTarget& t : brainGirl.brainTarget) {
        if (!t.target_gop) continue;
        if (sp_gop && t.target_gop == sp_gop && !brainGirl.spbt) brainGirl.spbt = &t;
        // Each filled slot's object is registered with the owner's view, the same pair brainSees
        // later asks about.
        ACTGameView_Add(gop, t.target_gop);
    }
}

void brainLevelProcess(BrainStatus* bs) {
    if (!bs) return;
    const float decay = kLater ? _ACTGame_GetParamF(24) : actGameParam(19);
    // Tension sinks by a tenth of the parameter per call and stops at its default level.
    bs->tensionLevel = std::max(bs->tensionLevel - decay * 0.1f, bs->def_tensionLevel);
    for (BrainTarget& t : bs->brainTarget) {
        if (!t.target_gop) continue;
        // A lock or an inactive object wipes the level at once, before the view check, so even
        // unseen targets start again from 0.
        if (!t.target_gop->active || bs->lock) {
            t.level = 0.0f;
            continue;
        }
        // An unseen target keeps its level; it neither grows nor fades here.
        if (!t.view_ignore_f && !brainSees(bs, t.target_gop)) continue;
        // Levels climb to max_level, but brainSetLevel and brainAddLevel can put them above it,
        // and then they sink at a tenth of the speed. With add_level 0.5 and max_level 3, 2.8
        // becomes 3 while 5 becomes 4.95.
        if (t.level <= t.max_level)
            t.level = brainClamp(t.level + t.add_level, 0.0f, t.max_level);
        else
            t.level = std::max(t.level - t.add_level / 10.0f, t.max_level);
    }
}

BrainTarget* brainCurrentTarget(const BrainStatus* bs) {
    if (!bs || bs->target_index < 0 || bs->target_index >= kBrainTargets) return nullptr;
    const BrainTarget& t = bs->brainTarget[bs->target_index];
    // The chosen slot may have been emptied since the choice, so its object is checked again.
    return t.target_gop ? const_cast<BrainTarget*>(&t) : nullptr;
}

BrainTarget* brainGetTarget(BrainStatus* bs) {
    if (!bs) return nullptr;
    int win = -1;
    float best = 0.0f, bestDist = 0.0f;
    for (int i = 0; i < kBrainTargets; i++) {
        const BrainTarget& t = bs->brainTarget[i];
        if (!t.target_gop) continue;
        const float s = brainScore(bs, t);
        const float d = kLater ? brainFlatDistSq(bs->gop, t.target_gop) : 0.0f;
        // Equal scores keep the earlier slot (the later edition: the nearer one).
        if (win < 0 || s > best || (kLater && s == best && d < bestDist)) win = i, best = s, bestDist = d;
    }
    const int F = sysFrameRate();
    // The request lasts for one choice, so brainSetSpMode must be called again before each one.
    // The timer rises by 1 with a request and falls by 1 without.
    if (bs->sp_mode_f) {
        bs->sp_mode_f = 0;
        bs->sp_mode_timer++;
    } else {
        bs->sp_mode_timer--;
    }
    // At 30 frames the timer stops at 10 + 2 = 12 and the override needs more than 10. Starting
    // from 0, spbt is forced from the 11th request in a row; from a full timer it holds for one
    // choice after the requests stop.
    bs->sp_mode_timer = std::clamp(bs->sp_mode_timer, 0, F / 3 + F / 12);
    if (bs->sp_mode_timer > F / 3 && bs->spbt) win = int(bs->spbt - bs->brainTarget);
    bs->target_index = int16_t(win);
    if (win < 0) {
        bs->mode = BRAIN_MODE_NOTHING;
        bs->level = 0.0f;
        return nullptr;
    }
    BrainTarget& t = bs->brainTarget[win];
    // Tension is taken off whichever target won, so it weakens the pull of anything but spbt,
    // whose score already contains it. With tension 2, another target at level 5.5 gives n = 3,
    // which means WALK and a level of 0.3.
    const int n = int(brainScore(bs, t) - bs->tensionLevel);
    bs->level = brainClamp(float(n) / 10.0f, 0.0f, 1.0f);
    // look_only_f holds the mode at LOOK however high n is; otherwise 1 looks, 2 and 3 walk, and 4
    // or more runs.
    bs->mode = n < 1                     ? BRAIN_MODE_NOTHING
               : t.look_only_f || n == 1 ? BRAIN_MODE_LOOK
               : n <= 3                  ? BRAIN_MODE_WALK
                                         : BRAIN_MODE_RUN;
    return &t;
}

// Gives the same sum as brainScore, but accepts null and then returns 0.
float brainGetLevel(const BrainStatus* bs, const BrainTarget* bt) {
    if (!bs || !bt) return 0.0f;
    return bt == bs->spbt ? bt->level + bs->tensionLevel : bt->level;
}

int brainIsTargetVisible(const BrainStatus* bs, const BrainTarget* bt) {
    if (!bs || !bt) return 0;
    return bt->view_ignore_f || (bt->target_gop && brainSees(bs, bt->target_gop)) ? 1 : 0;
}

namespace {

// Ends the interest in a target without emptying its slot. Each time the ceiling drops by
// sub_max_level, so 3 with a step of 1 goes to 2, 1 and then 0, and she comes back to it less
// eagerly.
void brainDone(BrainStatus* bs, BrainTarget& t) {
    bs->mode = BRAIN_MODE_NOTHING;
    t.level = 0.0f;
    t.max_level = std::max(t.max_level - t.sub_max_level, 0.0f);
    t.timer = brainStartTimer(t.target_gop);
    t.mark_f = 0;
}

} // namespace

void brainClsTargetLevel(BrainStatus* bs) {
    if (BrainTarget* t = brainCurrentTarget(bs)) brainDone(bs, *t);
}

// A null target clears whichever one is current; otherwise the call acts just when the given
// object is the current target.
void GirlBrainClearTarget(GObj*, GObj* target) {
    BrainTarget* t = brainCurrentTarget(&brainGirl);
    if (t && (!target || t->target_gop == target)) brainDone(&brainGirl, *t);
}

// param scales the target's own add_level. The cap is 10 rather than max_level, so the level may
// overshoot and brainLevelProcess then brings it down slowly.
void brainAddLevel(BrainTarget* bt, float param) {
    if (bt && bt->target_gop) bt->level = brainClamp(bt->level + bt->add_level * param, 0.0f, 10.0f);
}

void brainAddLevelGop(GObj* gop, float param) {
    if (!gop) return;
    for (BrainTarget& t : brainGirl.brainTarget)
        if (t.target_gop == gop) brainAddLevel(&t, param);
}

void brainAddLevelGirl(float param) {
    brainAddLevel(brainGirl.spbt, param);
}

// Here param is taken off as it is, not scaled by add_level.
void brainSubLevelGop(GObj* gop, float param) {
    if (!gop) return;
    for (BrainTarget& t : brainGirl.brainTarget)
        if (t.target_gop == gop) t.level = std::max(t.level - param, 0.0f);
}

// The new level is dropped when the target is neither seen nor exempt from the view check.
void brainSetLevel(BrainStatus* bs, BrainTarget* bt, float param) {
    if (!bs || !bt || !bt->target_gop) return;
    if (bt->view_ignore_f || brainSees(bs, bt->target_gop)) bt->level = brainClamp(param, 0.0f, 20.0f);
}

void brainSetLevelGop(GObj* gop, float level, int look_f, int view_f) {
    if (!gop) return;
    for (BrainTarget& t : brainGirl.brainTarget) {
        if (t.target_gop != gop) continue;
        // Both flags are written before the level, because brainSetLevel reads view_ignore_f to
        // decide whether to accept it.
        t.look_only_f = look_f ? 1 : 0;
        t.view_ignore_f = view_f ? 1 : 0;
        brainSetLevel(&brainGirl, &t, level);
    }
}

// Counts down the first slot of the object that has a running timer. It returns true when the
// count reaches 0 and again on later calls, since the timer is held at 0.
bool brainDecTargetTimer(GObj* target_gop) {
    if (!target_gop) return false;
    for (BrainTarget& t : brainGirl.brainTarget) {
        if (t.target_gop != target_gop || t.timer == -1) continue;
        t.timer = std::clamp(t.timer - 1, 0, 268435455);
        return t.timer == 0;
    }
    return false;
}

void brainSetSpMode() {
    brainGirl.sp_mode_f = 1;
}
// While locked, brainLevelProcess zeroes every level, so after unlocking interest builds up from
// nothing.
void brainLockGirl() {
    brainGirl.lock = 1;
}
void brainUnlockGirl() {
    brainGirl.lock = 0;
}

GObj* CreateKyomiGObj() {
    if (!actStageHooks.createLayoutedUnmanaged) return nullptr;
    SObjSimpleSetting geo{};
    geo.pos[3] = 1.0f;
    geo.scale[0] = geo.scale[1] = geo.scale[2] = geo.scale[3] = 1.0f;
    GObj* gop = actStageHooks.createLayoutedUnmanaged(OBJKIND_KYOMI, MODEL_KYOMI, &geo, LAYOUT_KYOMI);
    // The table entry is made under the default rules, so the object can be returned without
    // having a slot.
    if (gop) brainStatusDefaultSet(&brainGirl, gop, LAYOUT_KYOMI);
    return gop;
}

void SetParamKyomiGObj(GObj* gop, const float pos[4], const float param[4]) {
    if (!gop || !pos || !param) return;
    SetRootPosition(gop, pos);
    UpdateRootMatrix(gop);
    brainSetLevelGop(gop, param[0], param[2] >= 0.5f || param[1] >= 0.5f, param[2] >= 0.5f);
}

void LwsKyomiGeo(GObj* gObj) {
    // The level has to be set again each frame to hold; once that stops, a level of 3 fades out in
    // about 30 calls.
    brainSubLevelGop(gObj, 0.1f);
}
