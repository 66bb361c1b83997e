// Shadow holes: the generator object, its calls and the enemies' revive state.
#include "src/enemy/generator.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/object/object.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Its members start as null pointers, so the calls below test a hook before using it and fall back
// when the stage layer has not registered it.
GeneratorHooks generatorHooks;

namespace {

constexpr const char* kModule = "src/generator";
// Kept squared, so a plan distance of 150 can be compared without a square root.
constexpr float kNearPlan2 = 150.0f * 150.0f;

// A count of -1 means unlimited revives; otherwise at least one must be left, so 0 is the used-up
// state.
bool mayCome(const ObjLayout& l) {
    return l.revive_count_buf == -1 || l.revive_count_buf > 0;
}
// The row of an enemy that is out in the world: called (rock) and not dead since.
bool activeRow(const ObjLayout& l) {
    return l.rock && !l.dead;
}
// An enemy without act work counts as unlocked.
bool locked(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w && w->generate_lock_f;
}
ObjLayout* rowOf(GObj* gop) {
    return enemyact::layoutOf(gop);
}
void rootOf(GObj* gop, float out[4]) {
    GetRootPosition(gop, out);
    out[3] = 1.0f;
}
void store(GObj* gop) {
    if (objSaveHooks.store) objSaveHooks.store(gop);
}
// Without the hook the stage is worked out from the row label instead.
int currentStage(int fallbackLabel) {
    return generatorHooks.stageNumber ? generatorHooks.stageNumber() : GetStageFromLabel(fallbackLabel);
}
bool generatorRow(int row) {
    const ObjLayout* l = objLayoutRow(row);
    return l && l->obj_kind == OBJKIND_GENERATOR;
}

// Stops the running pool by setting its frame to -1, which GeneratorDL takes as finished, then
// enters pool k at the generator's root. anim_status changes even when the pool has no handle;
// GeneratorDL then treats that animation as ended and moves on to the next state.
void startAnim(GObj* gop, GeneratorExtGeo* g, int k) {
    if (g->anim_status >= 0 && g->anim_status < 4) {
        BgaAnimInfo& cur = g->bga_info[g->anim_status];
        cur.effective_f = 0;
        if (cur.handle) cur.handle->frame = -1.0f;
    }
    BgaAnimInfo& b = g->bga_info[k];
    b.effective_f = 1;
    alignas(16) float p[4];
    static const float identity[4] = {0, 0, 0, 1};
    rootOf(gop, p);
    if (b.handle) EntryMultiBgaManager(b.handle, 0, kGeneratorAnim[k], p, identity);
    g->anim_status = k;
}

// No girl: the stage's generators wait for her and she is not here.
bool noGirl() {
    const int st = generatorHooks.stageNumber ? generatorHooks.stageNumber() : 0;
    // Stages whose generator_type is 0 do not depend on the girl, so their generators run without
    // her.
    if (!stageIsRow(st) || !stageData[size_t(st)].generator_type) return false;
    return !isysGObjSearchFromObjKindID_begin(OBJKIND_GIRL);
}

// An active box near pt in plan and height.
bool boxNear(const float* pt) {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_WOODBOX01); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        if (!o->active) continue;
        alignas(16) float b[4];
        rootOf(o, b);
        const float dx = b[0] - pt[0], dz = b[2] - pt[2];
        // The 50 offset shifts the height window: for a point at y 0 the box root must lie between
        // -150 and 50, which, with up being -y, is 150 above to 50 below.
        if (dx * dx + dz * dz < kNearPlan2 && std::fabs(pt[1] - 50.0f - b[1]) < 100.0f) return true;
    }
    return false;
}

// Picks what follows a finished animation: appear leads into the loop, the loop rewinds to frame
// 0, and disappear ends in NOTDISP, where GeneratorDL stops calling here.
void endfunc_BGA(GObj* gop, GeneratorExtGeo* g) {
    switch (g->anim_status) {
        case ANIM_STATUS_APPEAR: startAnim(gop, g, ANIM_STATUS_DISPLOOP); break;
        case ANIM_STATUS_DISPLOOP:
            if (BgaMultiAnimeState* h = g->bga_info[ANIM_STATUS_DISPLOOP].handle) h->frame = 0.0f;
            break;
        case ANIM_STATUS_DISAPPEAR:
            g->bga_info[ANIM_STATUS_DISAPPEAR].effective_f = 0;
            g->anim_status = ANIM_STATUS_NOTDISP;
            break;
        default: debug_assertMessage(kModule, __LINE__, "0");
    }
}

} // namespace

// The kind test must come before the cast, because extGeo holds a different record for other kinds
// of object.
GeneratorExtGeo* generatorExtGeo(GObj* gop) {
    if (!gop || gop->kind != OBJKIND_GENERATOR || !gop->d.dobj) return nullptr;
    return static_cast<GeneratorExtGeo*>(gop->d.dobj->extGeo);
}

// Builds the record zeroed, which gives MAIN_STATUS_OFF and CALL_STATUS_DISABLE; the restore
// callback may then overwrite those with saved values.
void* InitGeneratorGeo(GObj* gop, SObjSimpleSetting* geo) {
    auto* g = static_cast<GeneratorExtGeo*>(
        iosMallocAlign(ios_partition_marvolt, int(sizeof(GeneratorExtGeo)), 16));
    if (!g) {
        std::printf("generator: no memory for row %d\n", gop ? gop->label : -1);
        return nullptr;
    }
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    // Zero would be a live value for these: disappear_timer 0 starts the closing animation at once
    // and anim_status 0 is APPEAR.
    g->disappear_timer = g->anim_status = g->call_timer = -1;
    g->genetype = geo ? geo->commonIntValue : 0;
    const float ay = geo ? geo->angles[1] : 0.0f;
    // Facing from the yaw: 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0). GeneratorGeo
    // replaces it from the root matrix each time it runs.
    g->generate_orient[0] = std::sin(ay);
    g->generate_orient[2] = std::cos(ay);
    for (BgaAnimInfo& b : g->bga_info) {
        b.handle = InitMultiBgaManager(1);
        b.effective_f = 0;
    }
    return g;
}

// Turns the mails that GeneratorGeo and the restore callback send to their own object into
// animation changes, so those happen here and not at the moment of sending.
void generatorBeforeFunc(GObj* gop) {
    GeneratorExtGeo* g = generatorExtGeo(gop);
    if (!g) return;
    // The count is held to the size of the mail array before it is used as a loop bound.
    const int n = gop->mq.current_count < IOSOM_MAIL_MAX ? gop->mq.current_count : IOSOM_MAIL_MAX;
    for (int i = 0; i < n; i++) {
        switch (gop->mq.mail[i].msg) {
            case INTR_GENERATOR_CALLENEMYFIRST: startAnim(gop, g, ANIM_STATUS_APPEAR); break;
            case INTR_GENERATOR_DISPLOOPSTART: startAnim(gop, g, ANIM_STATUS_DISPLOOP); break;
            // Closing is delayed by 4 * fps() frames; GeneratorGeo counts them down and starts the
            // disappear animation.
            case INTR_GENERATOR_EXTERMINATE: g->disappear_timer = 4 * enemyact::fps(); break;
            default: break;
        }
    }
    // Emptying the box keeps the same mails from being handled again on the next pass.
    gop->mq.current_count = 0;
    gop->mq.index = 0;
}

// One frame of the generator: gather calls in call_n, open the hole on the first one, release
// enemies once calls are enabled, and close when IsNeedGenerator finds nobody. The steps depend on
// this order, since a call queued near the top can open the hole further down in the same frame.
void GeneratorGeo(GObj* gop) {
    GeneratorExtGeo* g = generatorExtGeo(gop);
    if (!g) return;
    const int fps = enemyact::fps();
    const bool girlMissing = noGirl();
    if (g->reset_f) g->call_n = 0, g->reset_f = 0;
    // With the queen present, calls need not wait for CALL_STATUS_ENABLE and GeneratorDL draws
    // just the loop pool.
    g->skip_animation_f = isysGObjSearchFromObjKindID_begin(OBJKIND_QUEEN) ? 1 : 0;
    alignas(16) float m[4][4], v[4];
    // The zero fourth component keeps the matrix's translation out, so the result is a direction.
    static const float kZ[4] = {0, 0, 1, 0};
    GetRootMatrix(gop, m);
    _ApplyMatrix(v, m, kZ);
    for (int k = 0; k < 3; k++) g->generate_orient[k] = v[k];
    g->generate_orient[3] = 0.0f;

    // Drops script calls as well, so nothing is stored up for the moment the girl returns.
    if (girlMissing) g->call_n = 0;
    // The timer advances only when the tests before it pass, so a mask or a pending call freezes
    // it without clearing it. From 0, the 11th counted frame queues one call.
    if (g->call_n == 0 && !g->mask_f && !girlMissing && ++g->timer >= kGeneratorCallInterval) {
        g->call_n++;
        g->timer = 0;
    }

    switch (g->call_status) {
        case CALL_STATUS_FIRSTCALL_WAIT:
            // The test follows the decrement, so a start value of 100 takes 101 frames to reach
            // ENABLE.
            if (--g->call_timer < 0) g->call_status = CALL_STATUS_ENABLE;
            break;
        case CALL_STATUS_DISABLE:
            if (g->call_n <= 0) break;
            g->call_status = CALL_STATUS_FIRSTCALL_WAIT;
            g->call_timer = 2 * fps;
            // The opening happens once per hole: a status of ON or FIN skips the animation and the
            // move, and only the wait is run.
            if (g->main_status == MAIN_STATUS_OFF) {
                iosOmSendMail(gop, INTR_GENERATOR_CALLENEMYFIRST, gop);
                g->main_status = MAIN_STATUS_ON;
                alignas(16) float safe[4];
                // The mail is read later by generatorBeforeFunc, so the appear animation is
                // entered at the position set here.
                GetGeneratorSafePosition(safe, gop);
                SetRootPosition(gop, safe);
                store(gop);
            }
            break;
        case CALL_STATUS_ENABLE: break;
        default: debug_assertMessage(kModule, __LINE__, "0");
    }

    // Nothing is released in the first half second or so of the object's life, even with the queen
    // present.
    if ((g->skip_animation_f || g->call_status == CALL_STATUS_ENABLE) && g->stage_timer > fps / 2 &&
        g->call_n > 0) {
        alignas(16) float p[4];
        static const float identity[4] = {0, 0, 0, 1};
        rootOf(gop, p);
        // Each queued call tries for one enemy, and the call effect plays just for those that
        // came.
        for (int i = 0; i < g->call_n; i++)
            if (CallEnemy(gop, p, g->generate_orient, g->genetype) && g->bga_info[kGeneratorCallPool].handle)
                EntryMultiBgaManager(g->bga_info[kGeneratorCallPool].handle, 0,
                                     kGeneratorAnim[kGeneratorCallPool], p, identity);
        // Cleared whether or not enemies were found: unanswered calls are dropped, and the
        // automatic timer can run again.
        g->call_n = 0;
    }

    // Moving to FIN straight away keeps this from sending the mail, and so restarting the closing
    // delay, on each later frame.
    if (!IsNeedGenerator(gop) && g->main_status == MAIN_STATUS_ON) {
        iosOmSendMail(gop, INTR_GENERATOR_EXTERMINATE, gop);
        g->main_status = MAIN_STATUS_FIN;
        store(gop);
    }

    // -1 means no closing is pending; 0 is the frame on which the disappear animation starts.
    if (g->disappear_timer >= 0) {
        if (g->disappear_timer == 0) {
            startAnim(gop, g, ANIM_STATUS_DISAPPEAR);
            g->disappear_timer = -1;
        } else {
            g->disappear_timer--;
        }
    }
    g->stage_timer++;
}

// Draws the pools and also drives the animation chain, by calling endfunc_BGA when the current
// pool has finished.
void GeneratorDL(GObj* gop) {
    GeneratorExtGeo* g = generatorExtGeo(gop);
    if (!g) return;
    alignas(16) float p[4];
    rootOf(gop, p);
    // All pools follow the root, since GeneratorGeo may have moved the generator to a safe
    // position.
    for (BgaAnimInfo& b : g->bga_info)
        if (b.handle) std::memcpy(b.handle->pos, p, sizeof p);
    for (int k = 0; k < 4; k++)
        if (!g->skip_animation_f || k == ANIM_STATUS_DISPLOOP)
            DispMultiBgaManagerWithKind(kGeneratorAnim[k], g->bga_info[k].handle, 1);
    if (g->anim_status == ANIM_STATUS_NOTDISP) return;
    const BgaAnimInfo* b = g->anim_status >= 0 && g->anim_status < 4 ? &g->bga_info[g->anim_status] : nullptr;
    // A missing handle counts as finished, so the state still advances from appear to loop without
    // it.
    if (!b || !b->handle || b->handle->frame < 0.0f) endfunc_BGA(gop, g);
}

// Writes the low byte first, so the layout does not depend on the host: status 1 with 2 calls
// gives the bytes 1, 0, 2, 0.
int32_t MemoryGenerator(void* dataHeader, GObj* gObj) {
    const GeneratorExtGeo* g = generatorExtGeo(gObj);
    auto* p = static_cast<uint8_t*>(dataHeader);
    if (!g || !p) return 1;
    const uint16_t s = uint16_t(g->main_status), n = uint16_t(g->call_n);
    p[0] = uint8_t(s), p[1] = uint8_t(s >> 8), p[2] = uint8_t(n), p[3] = uint8_t(n >> 8);
    return 1;
}

// Reads back what MemoryGenerator wrote. A refused or absent record leaves the values from
// InitGeneratorGeo, so the hole starts closed.
int32_t RestoreGeneratorExtGeo(GObj* gObj, SObjInfo* gSysObj) {
    GeneratorExtGeo* g = generatorExtGeo(gObj);
    const uint8_t* p = objSaveHooks.kindData && gSysObj ? objSaveHooks.kindData(gSysObj) : nullptr;
    if (!g || !p) return 1;
    // The int16_t cast brings the sign back: bytes 255, 255 become -1, which the range test
    // refuses.
    const int status = int16_t(uint16_t(p[0] | p[1] << 8));
    const int calls = int16_t(uint16_t(p[2] | p[3] << 8));
    if (status < MAIN_STATUS_OFF || status > MAIN_STATUS_FIN || calls < 0) {
        std::printf("generator %d: saved state %d, %d refused\n", gObj->label, status, calls);
        return 1;
    }
    g->main_status = status;
    g->call_n = calls;
    // An open hole goes straight to ENABLE and to the loop; left at DISABLE it would wait again
    // and, being ON already, would start no animation.
    if (g->main_status == MAIN_STATUS_ON) {
        g->call_status = CALL_STATUS_ENABLE;
        iosOmSendMail(gObj, INTR_GENERATOR_DISPLOOPSTART, gObj);
    }
    return 1;
}

// Replaces the placement in the layout setting with the saved restart place, when the stage layer
// offers one.
int32_t RestoreGeneratorGeo(void* geo, SObjInfo* gSysInfo) {
    auto* s = static_cast<SObjSimpleSetting*>(geo);
    if (s && gSysInfo && generatorHooks.restartPlace)
        generatorHooks.restartPlace(gSysInfo, s->pos, s->angles);
    return 1;
}

// Script calls.

void Generator_Call(GObj* gop) {
    // Calls add up, and GeneratorGeo serves them together in one frame; while any are pending the
    // automatic timer stands still.
    if (GeneratorExtGeo* g = generatorExtGeo(gop)) g->call_n++;
}
void Generator_ResetCount(GObj* gop) {
    // Just a request: the count is cleared at the start of the next GeneratorGeo, along with calls
    // added in between.
    if (GeneratorExtGeo* g = generatorExtGeo(gop)) g->reset_f = 1;
}
// The mask stops the automatic calls alone; calls made through Generator_Call still go through.
void Generator_Mask(GObj* gop) {
    if (GeneratorExtGeo* g = generatorExtGeo(gop)) g->mask_f = 1;
}
void Generator_MaskOff(GObj* gop) {
    if (GeneratorExtGeo* g = generatorExtGeo(gop)) g->mask_f = 0;
}
// An object without a generator record counts as finished, so a script waiting on it does not
// hang.
bool GeneratorWorkEnd(GObj* gop) {
    const GeneratorExtGeo* g = generatorExtGeo(gop);
    return !g || g->call_n == 0;
}

// Calls.

GObj* IsEnableCallEnemy(GObj* gene) {
    // The first match in search order wins. A parentID of 0 lets any generator call the enemy,
    // other values must equal the label of gene, and a null gene skips that test.
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e)) {
        const ObjLayout* l = rowOf(e);
        if (!l) continue;
        if (gene && l->parentID != 0 && int(l->parentID) != gene->label) continue;
        if (locked(e) || l->rock || !mayCome(*l)) continue;
        return e;
    }
    return nullptr;
}

// The same conditions for one given enemy, but it must have no parent generator at all.
bool IsEnableCallEnemyByTargetGObj(GObj* gop) {
    const ObjLayout* l = rowOf(gop);
    return l && gop->kind == OBJKIND_ENEMY1 && l->parentID == 0 && !locked(gop) && !l->rock && mayCome(*l);
}

GObj* CallEnemy(GObj* gene, const float* pos, const float* ori, int genetype) {
    GObj* e = IsEnableCallEnemy(gene);
    return e ? DirectCallEnemy(e, gene, pos, ori, genetype) : nullptr;
}

// Does not test the lock, rock or the remaining count itself: CallEnemy filters on them through
// IsEnableCallEnemy, and the spider revive unlocks its enemy first.
GObj* DirectCallEnemy(GObj* gop, GObj* gene, const float* pos, const float* ori, int genetype) {
    if (!gop || gop->kind != OBJKIND_ENEMY1) return nullptr;
    ObjLayout* l = rowOf(gop);
    if (!l || !pos) return nullptr;
    l->rock = 1;
    l->dead = 0;
    std::printf("call enemy! = %d (%p)\n", gop->label, static_cast<void*>(gene));
    std::printf("[%8s] %8f %8f %8f %8f\n", "revive", double(pos[0]), double(pos[1]), double(pos[2]),
                double(pos[3]));
    // Without a generator, as in the spider revive, the stored mother is left as it was.
    if (gene) SetMotherGenerator(gop->label, gene->label);
    // One revive is used up, such as 3 to 2, while -1 stays unlimited.
    if (l->revive_count_buf != -1) l->revive_count_buf = int16_t(l->revive_count_buf - 1);
    actEnemyRestart(gop, pos, ori, genetype, gene);
    if (actStageHooks.objInfoPosSetStage) {
        const ActWork* w = actWork(gop);
        actStageHooks.objInfoPosSetStage(gop, w ? int(w->mode) : 0, 0);
    }
    return gop;
}

// The first pass looks at enemies that have this generator as mother: one out in the world or
// still able to come keeps the hole open. The second looks at the rest. Locked enemies are passed
// over in both.
GObj* IsNeedGenerator(GObj* gene) {
    if (!gene) return nullptr;
    const int row = gene->label;
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e)) {
        const ObjLayout* l = rowOf(e);
        if (l && !locked(e) && GetMotherGenerator(e->label) == row && (mayCome(*l) || activeRow(*l)))
            return e;
    }
    const ObjLayout* gl = rowOf(gene);
    GObj* first = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR);
    // True when exactly one generator object exists; it then serves all enemies, like a priority
    // one.
    const bool only = first && !isysGObjSearchFromObjKindID_next(first);
    const bool priority = (gl && gl->generator_priority) || only;
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e)) {
        const ObjLayout* l = rowOf(e);
        if (!l || locked(e) || GetMotherGenerator(e->label) == row) continue;
        if (priority) {
            // Enemies of other mothers count here even when they are already out; an ordinary
            // generator counts just those still able to come.
            if (activeRow(*l) || mayCome(*l)) return e;
        } else if ((l->parentID == 0 || int(l->parentID) == row) && mayCome(*l)) {
            return e;
        }
    }
    return nullptr;
}

// Mother generators.

int GetMotherGenerator(int enemy_label) {
    if (enemy_label == LAYOUT_TIMELIMIT_ENEMY) return LAYOUT_TIMELIMIT_GENERATOR;
    const ObjLayout* l = objLayoutRow(enemy_label);
    const int st = GetStageFromLabel(enemy_label);
    if (!l || !stageIsRow(st) || st <= 0) return -1;
    const StageData& d = stageData[size_t(st)];
    // The end of objrange is exclusive. A link number of -1 means no link and goes on to the
    // priority search.
    if (l->link_number != -1)
        for (int r = d.objrange[0]; r < d.objrange[1]; r++)
            if (generatorRow(r) && objLayoutRow(r)->link_number == l->link_number) return r;
    for (int r = d.objrange[0]; r < d.objrange[1]; r++)
        if (generatorRow(r) && objLayoutRow(r)->generator_priority) return r;
    return -1;
}

// Stores the position among the stage's generator rows, not the label: with generators at rows
// 102, 105 and 108, mother 105 is stored as 1. The save packet keeps four signed bits, so 0 to 7
// come back unchanged.
void SetMotherGenerator(int enemy_label, int mother_label) {
    if (enemy_label == LAYOUT_TIMELIMIT_ENEMY) return;
    ObjLayout* l = objLayoutRow(enemy_label);
    const int st = currentStage(mother_label);
    int ordinal = -1;
    if (stageIsRow(st) && st > 0) {
        const StageData& d = stageData[size_t(st)];
        int n = 0;
        for (int r = d.objrange[0]; r < d.objrange[1] && ordinal < 0; r++) {
            if (!generatorRow(r)) continue;
            if (r == mother_label) ordinal = n;
            n++;
        }
    }
    if (ordinal < 0) {
        // This build keeps the old mother when the label is not a generator of the stage.
        if constexpr (kLater) return;
        debug_assertMessage(kModule, __LINE__, "mother_label");
    }
    if (l) l->mother = ordinal;
}

// Locks and revives.

void LockEnemyGenerate(GObj* gop) {
    std::printf("lock! = %d\n", gop ? gop->label : -1);
    if (ActWork* w = actWork(gop)) w->generate_lock_f = 1;
}

void UnlockEnemyGenerate(GObj* gop) {
    std::printf("unlock! = %d\n", gop ? gop->label : -1);
    if (ActWork* w = actWork(gop)) w->generate_lock_f = 0;
    // Marks the enemy as already out, so no generator picks it in the meantime.
    if (ObjLayout* l = rowOf(gop)) l->rock = 1, l->dead = 0;
}

// Gives back the revive that DirectCallEnemy took, up to revive_count: with a limit of 3, 2
// becomes 3 and 3 stays 3.
void RestoreReviveCount(GObj* enemy_gop) {
    ObjLayout* l = rowOf(enemy_gop);
    if (!l || l->revive_count_buf == -1) return;
    const int n = l->revive_count_buf + 1;
    l->revive_count_buf = int16_t(n < int(l->revive_count) ? n : int(l->revive_count));
}

// Every scene set-up returns an enemy not in the world; the count is capped at what a new game
// gives so that repeated visits cannot wrap the saved byte, and unlimited stays unlimited.
void ReturnEnemyToGenerator(int layoutID) {
    ObjLayout* l = objLayoutRow(layoutID);
    if (!l) return;
    l->rock = 0;
    // An enemy that starts from a generator waits as dead until called; the others are alive from
    // the start.
    l->dead = l->generator_start;
    if (!l->generator_start || l->revive_count_buf == -1) return;
    // With a revive_count of 2, repeated visits take the count from 1 to 2, then 3, where it
    // stays.
    const int cap = int(l->revive_count) + 1;
    const int n = l->revive_count_buf + 1;
    l->revive_count_buf = int16_t(n < cap ? n : cap);
}

// Spawn position and the box test.

void GetGeneratorSafePosition(float safePosition[4], GObj* gop) {
    // The root is copied out first, so the caller gets a usable position even when no alternative
    // is free.
    alignas(16) float p[4];
    rootOf(gop, p);
    std::memcpy(safePosition, p, sizeof p);
    if (!boxNear(p)) return;
    for (const GeneratorSubPosition& s : generatorSubPosition) {
        if (s.layout_id != gop->label) continue;
        // The signs are turned back here, because boxNear compares against world positions.
        const float q[4] = {-s.pos[0], -s.pos[1], -s.pos[2], 1.0f};
        if (boxNear(q)) continue;
        std::memcpy(safePosition, q, sizeof q);
        return;
    }
}

// Answers true when the box may move. The point tested lies 100 units ahead for a unit
// move_orient, and only open holes block it.
bool CheckGeneratorCollision(GObj* box_gop, const float move_orient[4]) {
    if (!box_gop || !move_orient) return true;
    alignas(16) float b[4];
    rootOf(box_gop, b);
    const float pt[3] = {b[0] + 100.0f * move_orient[0], b[1] + 100.0f * move_orient[1],
                         b[2] + 100.0f * move_orient[2]};
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        const GeneratorExtGeo* g = generatorExtGeo(o);
        if (!o->active || !g || g->main_status != MAIN_STATUS_ON) continue;
        alignas(16) float gp[4];
        rootOf(o, gp);
        const float dx = gp[0] - pt[0], dz = gp[2] - pt[2];
        // The same window as boxNear, with the box's future place as the point and the hole in the
        // role of the box.
        if (dx * dx + dz * dz < kNearPlan2 && std::fabs(pt[1] - 50.0f - gp[1]) < 100.0f) return false;
    }
    return true;
}

// The back stage.

void SetInfoSpKidnapGenerator(uint8_t* data) {
    // Writes the byte layout of MemoryGenerator, so a restore finds an open hole with one call
    // pending.
    if (!data) return;
    data[0] = uint8_t(MAIN_STATUS_ON), data[1] = 0;
    data[2] = 1, data[3] = 0;
}

// The buffer is not used: the enemy's state lives in its layout row, which is set to out and
// alive.
void SetInfoSpKidnapEnemy(uint8_t*) {
    if (ObjLayout* l = objLayoutRow(LAYOUT_TIMELIMIT_ENEMY)) l->rock = 1, l->dead = 0;
}
