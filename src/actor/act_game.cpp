// Actor status, look targets and per-frame actor services: the parallel-motion and character
// status of one frame, the motion speed reservation, the movement velocity, the cling state, the
// end of the act frame (ACTGame_BeforeFunc), the head target, the game parameters, the sound
// mails, and the position and direction of a named joint.
#include "src/actor/act.hpp"

#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/drive.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Collects the requests made on an actor during one frame in its ActWork and turns them into
// animation state. Setters raise bits in the parallel and character status words, reserve a motion
// speed or claim a look target. The Exec functions then rebuild the parallel motion table, write
// speedRatio and fill the look-at fields of the geometry info. ACTGame_BeforeFunc closes the
// cycle: it measures the root's movement and wipes the requests, so an Exec has to run after the
// setters and before that wipe.
void (*actGirlBeforeFuncHook)(GObj* gop);

// clang-format off
constinit const std::array<LookTargetData, 21> lookTargetData = {{
    {{13, 0, 0}}, {{6, 0, 0}}, {{6, 0, 0}}, {{6, 0, 0}}, {{11, 0, 0}}, {{0, 2, 0}}, {{1, 5, 0}},
    {{0, 1, 0}}, {{0, 12, 0}}, {{0, 3, 0}}, {{4, 7, 0}}, {{0, 5, 0}}, {{0, 9, 0}}, {{0, 8, 0}},
    {{0, 7, 0}}, {{0, 7, 0}}, {{0, 3, 0}}, {{0, 10, 0}}, {{5, 0, 0}}, {{5, 0, 0}}, {{0, 0, 0}},
}};
// clang-format on

namespace {

constexpr int kHeadJoint = 35; // SKELFOCUS_jnt_kao
// The script's parallel bit has a different number in the later edition; 42 fits only because the
// status word is wider than 32 bits.
constexpr int kParaScript = kLater ? 42 : 4;

// A negative tStart counts as no motion. A non-null result also proves that gop and its DObj
// exist, and callers dereference gop->d.dobj on the strength of that.
const MotionKind* currentMotion(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr;
    return motionKindInForce(d->animation.stateInfo.motionKind);
}

// The result indexes the three columns of lookTargetData, so a missing work or a label outside 0
// to 2 falls back to column 0.
int classOf(const ActWork* w) {
    return w && w->actmode_label >= 0 && w->actmode_label < 3 ? w->actmode_label : 0;
}

// An out-of-range number gives an empty mask rather than an undefined shift, so setting it changes
// nothing and checking it answers 0.
ActParaStatus bit(int val) {
    return val >= 0 && val < int(sizeof(ActParaStatus) * 8) ? ActParaStatus(ActParaStatus(1) << val) : 0;
}

// The nearest active shadow creature to an object, or none.
GObj* nearestEnemy(GObj* gop) {
    alignas(16) float p[4], q[4];
    GetRootPosition(gop, p);
    GObj* best = nullptr;
    float bestD = 0.0f;
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e)) {
        const ActWork* w = actWork(e);
        // Inactive creatures stay in the object list, so they have to be skipped here.
        if (!w || !w->act_active_f) continue;
        GetRootPosition(e, q);
        const float d = _DistSqGV(p, q);
        // The strict comparison keeps the first one found when two are equally far.
        if (!best || d < bestD) best = e, bestD = d;
    }
    return best;
}

// The enemy that clings to gop (its own record names its cling target), or none.
GObj* clingingEnemy(GObj* gop) {
    for (GObj* e = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); e;
         e = isysGObjSearchFromObjKindID_next(e)) {
        const ActWork* w = actWork(e);
        // The mode is tested together with the record, because cling_target counts only while the
        // creature is in cling mode.
        if (w && w->character_extinfo && w->mode == uint32_t(ACTMODE_CLING) &&
            w->character_extinfo->enemy.cling_target == gop)
            return e;
    }
    return nullptr;
}

bool motionEnded(const MotionStateInfo& s) {
    return (s.status & (F_MOT_SB_END | F_MOT_LB_END | F_MOT_END)) != 0 || s.finalFrameFlag;
}

} // namespace

// ---- parallel status ---------------------------------------------------------------------------

void ACTParaStatus_Init(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    ActPara_InitSystem();
    ACTParaStatus_Clear(gop);
    // The table is built at once from the freshly cleared status, so it is valid before the first
    // Exec.
    if (CharacterOnlyInfo* c = w->character_onlyinfo)
        ActPara_MakeTbl(c->parallel_tbl, uint64_t(w->parallel_status_now),
                        w->character_extinfo ? w->character_extinfo->random_motion.val : 0);
    // Making both words equal keeps the first Exec from seeing a change that did not happen.
    w->parallel_status_before = w->parallel_status_now;
}

void ACTParaStatus_Clear(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->parallel_status_now = 0;
    // Bit 0 is the resting state, so a cleared status still holds 1 unless the mask forbids that
    // bit.
    _ACTParaStatus_Set(gop, 0);
}

void _ACTParaStatus_Set(GObj* gop, int val) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const ActParaStatus b = bit(val);
    // In the later edition a masked bit is refused when it is raised; bits that were already up
    // stay up.
    if constexpr (kLater)
        if (w->parallel_status_mask & b) return;
    w->parallel_status_now |= b;
}

int _ACTParaStatus_Check(GObj* gop, int val) {
    const ActWork* w = actWork(gop);
    return w && (w->parallel_status_now & bit(val)) ? 1 : 0;
}

// The mask is not touched by ACTParaStatus_Clear, so it holds across frames until another one is
// stored.
void actParaStatusSetMask(GObj* gop, ActParaStatus mask) {
    if (ActWork* w = actWork(gop)) w->parallel_status_mask = mask;
}

void ACTParaStatus_Exec(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // This has to precede the comparison, so that a script's motion starting or ending counts as a
    // change.
    if (w->script_parallel_motion) _ACTParaStatus_Set(gop, kParaScript);
    bool changed = w->parallel_status_now != w->parallel_status_before;
    w->parallel_status_before = w->parallel_status_now;
    CharacterExtInfo* e = w->character_extinfo;
    if (e) {
        // The old value is tested, so after a reset the 122nd call is the first that can pick a
        // new random value. It then still waits for a motion with loopMode 1 to reach its end,
        // which avoids a switch in mid-cycle.
        const int was = e->random_motion.timer++;
        const MotionKind* k = currentMotion(gop);
        if (was >= 121 && k && k->loopMode == 1 && motionEnded(gop->d.dobj->animation.stateInfo)) {
            e->random_motion.timer = 0;
            e->random_motion.val = int32_t(_GetRandom() * 10.0f);
            // A new random value selects another table even when the status bits are the same, so
            // the rebuild is forced.
            changed = true;
        }
    }
    // Bit 1 is raised after the comparison and the copy into parallel_status_before. It reaches
    // the table below, but with the status cleared each frame it never counts as a change.
    _ACTParaStatus_Set(gop, 1);
    CharacterOnlyInfo* c = w->character_onlyinfo;
    if (!changed || !c) return;
    ActPara_MakeTbl(c->parallel_tbl, uint64_t(w->parallel_status_now), e ? e->random_motion.val : 0);
    // The table itself is refreshed in any case; it is handed to the motion system only when a
    // motion is running.
    if (gop->d.dobj && gop->d.dobj->animation.stateInfo.tStart >= 0)
        SetParallelMotionTable(gop, c->parallel_tbl, ActPara_GetDefTbl(), 0, 3);
}

// ---- character status --------------------------------------------------------------------------

void _ACTCharStatus_Init(GObj* gop) {
    // Only the two bit words are reset here; the add_ values keep what they held.
    if (ActWork* w = actWork(gop)) w->char_status.now = w->char_status.before = 0;
}

void _ACTCharStatus_Set(GObj* gop, int val, float add, GObj* target) {
    ActWork* w = actWork(gop);
    if (!w || val < 0 || val > 31) return;
    auto& s = w->char_status;
    // The unsigned shift keeps bit 31 well defined before the conversion to the signed field.
    s.now |= int32_t(1u << val);
    // Only these statuses carry a value or an object, and each has a single slot, so a repeated
    // call replaces the earlier one. For the other numbers add and target are dropped.
    switch (val) {
        case 0: s.add_enemy = target; break;
        case 3: s.add_esc = add; break;
        case 6: s.add_hide = add; break;
        case 8: s.add_attract = target; break;
        case 9: s.add_avoid = target; break;
        case 13: s.add_btl = add; break;
        case 14: s.add_chain = target; break;
        default: break;
    }
}

int _ACTCharStatus_Check(GObj* gop, int val) {
    const ActWork* w = actWork(gop);
    return w && val >= 0 && val < 32 && ((uint32_t(w->char_status.now) >> val) & 1u) ? 1 : 0;
}

void _ACTCharStatus_Clear(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->char_status = {};
    // The nearest enemy is filled in even though bit 0 is down, because look target 5 reads
    // add_enemy under statuses 1 and 11, which do not store an enemy themselves.
    if (gop == boyGObj || gop == girlGObj) w->char_status.add_enemy = nearestEnemy(gop);
}

void _ACTCharStatus_Exec() {}

void _ACTSetEnemyDisappearSpeed(GObj* gop, float value) {
    const ActWork* w = actWork(gop);
    if (w && w->character_onlyinfo) w->character_onlyinfo->enemy_disappear_speed = value;
}

// ---- speed, velocity, cling -------------------------------------------------------------------

void ACTGame_SetMotionPlaySpeedRatio_Reserve(GObj* gop, float speed, int32_t priority) {
    const ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    auto& s = w->character_extinfo->motion_status;
    // A request of equal priority replaces the stored one, so the last of equals wins.
    if (priority < s.priority) return;
    s.priority = priority;
    s.speed = speed;
}

void ACTGame_SetMotionPlaySpeedRatio_Clear(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (w && w->character_extinfo)
        w->character_extinfo->motion_status = {ACT_SetMotionPlaySpeedRatioPriority_DEFAULT, 1.0f};
}

// Turns the reservation into the speedRatio of the running motion. The motion's own table entry
// can overrule it, and without a motion nothing is written.
void ACTGame_SetMotionPlaySpeedRatio_Exec(GObj* gop) {
    const ActWork* w = actWork(gop);
    const MotionKind* k = currentMotion(gop);
    if (!w || !w->character_extinfo || !k) return;
    const auto& s = w->character_extinfo->motion_status;
    float speed = s.speed;
    // An attract request asks only attractSpeedChange and passes over speedLock. A request for 1.5
    // on a motion without that flag plays at 1.0.
    if (s.priority == ACT_SetMotionPlaySpeedRatioPriority_ATTRACT)
        speed = k->attractSpeedChange ? s.speed : 1.0f;
    else if (k->speedLock)
        speed = 1.0f;
    // The girl takes a changed speed only from HAND2 upward, with attraction on a motion that
    // permits it as the one exception.
    if (gop == girlGObj && s.priority < ACT_SetMotionPlaySpeedRatioPriority_HAND2 &&
        !(s.priority == ACT_SetMotionPlaySpeedRatioPriority_ATTRACT && k->attractSpeedChange))
        speed = 1.0f;
    gop->d.dobj->animation.stateInfo.speedRatio = speed;
}

void ACTGame_InnerVelocityUpdate(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (!w || !w->character_onlyinfo) return;
    auto& v = w->character_onlyinfo->moveAsStop;
    alignas(16) float root[4];
    GetRootPosition(gop, root);
    // The velocity is the root's displacement since the previous call, in units per frame, so the
    // function must run once a frame. Height is included, so a fall counts as movement.
    for (int i = 0; i < 3; i++) v.currentVelocityVector[i] = root[i] - v.beforePosition[i];
    v.currentVelocityVector[3] = 0.0f;
    v.currentVelocityVolume = VectorLength(v.currentVelocityVector);
    std::memcpy(v.beforePosition, root, sizeof root);
    // Each counter needs an unbroken run of slow frames. A step of (3, 0, 4) has length 5: it
    // advances the walk counter and resets the stand counter, and IsRunAsWalk turns true on the
    // fourth such frame.
    v.timerRunAsWalk = v.currentVelocityVolume < 6.0f ? v.timerRunAsWalk + 1 : 0;
    v.timerRunAsStand = v.currentVelocityVolume < 2.0f ? v.timerRunAsStand + 1 : 0;
    v.IsRunAsWalk = v.timerRunAsWalk >= 4;
    v.IsRunAsStand = v.timerRunAsStand >= 4;
}

// Restrains an actor that a shadow creature clings to, and lets it shake the creature off by
// repeated attacks. It rewrites wishes and the speed reservation already made, so what is
// requested after it in the same frame is not restrained.
void FunctionAboutClingedStatus(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    CharacterExtInfo* e = w->character_extinfo;
    GObj* enemy = clingingEnemy(gop);
    if (enemy) {
        _ACTCharStatus_Set(gop, 25, 0.0f, nullptr);
        _ACTParaStatus_Set(gop, 0);
    }
    int state = 0;
    // The status is tested instead of enemy because it may have been raised elsewhere; enemy can
    // therefore be null in the branches below.
    if (_ACTCharStatus_Check(gop, 25)) {
        const uint32_t m = w->mode;
        if (m == uint32_t(ACTMODE_STAND) || m == uint32_t(ACTMODE_WALK) || m == uint32_t(ACTMODE_RUN))
            state = 1;
        if (m == uint32_t(ACTMODE_ATTACK)) {
            state = 1;
            // Counting only at mode_timer 0 makes one attack count once, however long it lasts.
            // Attacks one to four leave the state at 1, and the fifth gives 2. Standing or walking
            // in between keeps the count; only losing the status clears it.
            if (w->mode_timer == 0 && ++e->clinged.count > 4) state = 2;
        }
    } else {
        e->clinged.count = 0;
    }
    if (state == 1) {
        // The attack wish is saved across the wipe, since attacking is the way out of the cling.
        const bool attack = actOriFlag(w->oriwish, ACTORI_attack);
        w->oriwish = {};
        actOriSet(w->oriwish, ACTORI_attack, attack);
        // The fields are written directly, without the priority comparison of the Reserve
        // function, so everything below CHAIN is replaced. With a creature attached the motion
        // runs at 0.8 speed.
        if (e->motion_status.priority < ACT_SetMotionPlaySpeedRatioPriority_CHAIN) {
            e->motion_status.priority = ACT_SetMotionPlaySpeedRatioPriority_CLINGED;
            e->motion_status.speed = enemy ? 1.0f / 1.25f : 1.0f;
        }
    } else if (state == 2) {
        if (enemy) iosOmSendMail(enemy, INTR_MOT_CLING_CANCEL_FALL, gop);
        e->clinged.count = 0;
    }
}

// ---- end of the act frame ---------------------------------------------------------------------

void ACTGame_BeforeFunc(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    ACTGame_InnerVelocityUpdate(gop);
    if (w->mode == uint32_t(ACTMODE_STAND)) {
        w->hitinfo.invincible = 0;
        w->hitinfo.other = nullptr;
    }
    const MotionKind* k = currentMotion(gop);
    // While a motion of the in-camera type runs without globalMoveFlag, inner_root keeps its last
    // value; in all other cases, no motion included, it follows the root.
    if (!(k && k->motionTypeInCamera && !gop->d.dobj->animation.stateInfo.globalMoveFlag))
        GetRootPosition(gop, w->inner_root);
    ACTParaStatus_Clear(gop);
    w->char_status = {};
    if (gop == boyGObj || gop == girlGObj) w->char_status.add_enemy = nearestEnemy(gop);
    w->look_target_gop = nullptr;
    w->look_target_level = w->look_target_mode = 0;
    w->orienv = {};
    w->oriwish = {};
    if (w->character_extinfo)
        w->character_extinfo->motion_status = {ACT_SetMotionPlaySpeedRatioPriority_DEFAULT, 1.0f};
    if (w->character_onlyinfo && w->character_onlyinfo->timerEnemyMustWait > 0)
        w->character_onlyinfo->timerEnemyMustWait--;
    if (w->sound.reactionGuardTimer > 0) w->sound.reactionGuardTimer--;
    // The girl's own steps come after the resets, so the statuses and wishes they raise survive
    // into the coming frame.
    if (gop == girlGObj) ACTGame_GirlBeforeFunc(gop);
    if (gop == girlGObj && actGirlBeforeFuncHook) actGirlBeforeFuncHook(gop);
}

// ---- look targets -----------------------------------------------------------------------------

void ACTLookTarget_Init(GObj* gop) {
    if (ActWork* w = actWork(gop)) {
        w->look_target_gop = nullptr;
        w->look_target_level = w->look_target_mode = 0;
    }
}

int _ACTLookTarget_Set(GObj* gop, GObj* target, const float* pos, int level, int mode) {
    ActWork* w = actWork(gop);
    if (!w) return 0;
    // Level 6 is a command to drop the current target, not a priority, and it is never stored.
    if (level == 6) {
        ACTLookTarget_Init(gop);
        return 0;
    }
    // Equal levels replace each other, so the latest request of the highest level holds until the
    // frame's reset.
    if (level < w->look_target_level) return 0;
    w->look_target_gop = target;
    // A null pos leaves the old position in place, which matters only when target is null too,
    // since an object's position is read in the Exec.
    if (pos) std::memcpy(w->look_target_pos, pos, 4 * sizeof(float));
    w->look_target_level = level;
    w->look_target_mode = mode;
    return 1;
}

int ACTLookTarget_Exec(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !gop->d.dobj) return 0;
    // Level 0 means that nobody asked, and the look-at fields stay as they are.
    if (w->look_target_level == 0) return 0;
    MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
    if (!w->look_target_gop)
        std::memcpy(g.lookAtTargetPos, w->look_target_pos, sizeof g.lookAtTargetPos);
    else if (w->look_target_gop == boyGObj)
        GetSkeltonPosition(g.lookAtTargetPos, boyGObj, kHeadJoint);
    else
        GetRootPosition(w->look_target_gop, g.lookAtTargetPos);
    if (debug_font_flag & 1) std::printf("mode=[%d]\n", w->look_target_mode);
    return 1;
}

namespace {

// An object's look point: its root, the boy's head.
bool objectPoint(GObj* target, float* pos) {
    // A false result leaves pos untouched and lets the look search go on to its next request.
    if (!isysGObjInUse(target)) return false;
    if (target == boyGObj)
        GetSkeltonPosition(pos, target, kHeadJoint);
    else
        GetRootPosition(target, pos);
    return true;
}

// The point `dist` ahead of the actor at its root height.
void aheadPoint(GObj* gop, float dist, float* pos) {
    alignas(16) float r[4], o[4];
    GetRootPosition(gop, r);
    std::memcpy(o, test_CURRENTORIENT(gop), sizeof o);
    // Only x and z are advanced, which keeps the point level with the root. A root at (100, 50, 0)
    // facing (0, 0, 1) with dist 200 gives (100, 50, 200).
    for (int i = 0; i < 3; i += 2) pos[i] = r[i] + o[i] * dist;
    pos[1] = r[1];
    pos[3] = 1.0f;
}

} // namespace

// Resolves a target id from lookTargetData into a point and a look mode. Id 0 and unknown ids
// answer 0, as does an object that is not in use; mode may already have been written by then, so
// callers must go by the return value.
int GetTarget(GObj* gop, int id, float* pos, int* mode) {
    ActWork* w = actWork(gop);
    if (!w) return 0;
    *mode = LOOKATMODE_NORMAL;
    switch (id) {
        case 1: aheadPoint(gop, 200.0f, pos); return 1;
        case 2:
            aheadPoint(gop, w->oriinfo.distanceFromActionCliff, pos);
            pos[1] += 150.0f;
            return 1;
        case 3: return objectPoint(boyGObj, pos);
        // Without the girl, the point toward her stage comes with the stage orientations.
        case 4: return objectPoint(girlGObj, pos);
        case 5: return objectPoint(w->char_status.add_enemy, pos);
        case 6: *mode = LOOKATMODE_FIX_CHEST; return objectPoint(girlGObj, pos);
        case 7:
        case 8:
            // The gaze alternates in cycles of 15 ticks: 0 to 9 go to the boy, 10 to 14 to the
            // enemy. Timer 27 gives 12, the enemy; timer 23 gives 8, the boy. If the enemy is gone
            // in its share, the id fails instead of falling back to the boy.
            if (w->timer % 15 >= 10) return objectPoint(w->char_status.add_rand_enemy_noraml, pos);
            return objectPoint(boyGObj, pos);
        case 9: return objectPoint(w->char_status.add_rand_enemy_near, pos);
        case 10: return objectPoint(w->char_status.add_attract, pos);
        case 11: {
            if (!isysGObjInUse(w->char_status.add_chain)) return 0;
            alignas(16) float r[4];
            GetRootPosition(w->char_status.add_chain, pos);
            GetRootPosition(gop, r);
            // The chain's height is replaced by the actor's own root height, so the gaze stays
            // level.
            pos[1] = r[1];
            *mode = LOOKATMODE_FIX_CHEST;
            return 1;
        }
        case 12: return objectPoint(w->char_status.add_avoid, pos);
        case 13: {
            if (!w->character_onlyinfo || !gop->d.dobj) return 0;
            alignas(16) float head[4];
            GetSkeltonPosition(head, gop, kHeadJoint);
            const float* o = w->character_onlyinfo->otherstage_girlpinch.orient;
            // Starting from the actor's own head makes the gaze depend on the stored direction
            // alone.
            for (int i = 0; i < 3; i++) pos[i] = head[i] + o[i] * 300.0f;
            pos[3] = 1.0f;
            MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
            // Unlike the other ids, this one also changes the interpolation ratios, so it must be
            // resolved only when its result will be used.
            g.baseSkeltonInterpRatio = g.baseSkeltonOmegaAccelRatio = g.baseSkeltonOmegaDelayRatio = 0.3f;
            return 1;
        }
        default: return 0;
    }
}

void ACTLookTargetSystem_Exec(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !gop->d.dobj) return;
    const int32_t s = w->char_status.now;
    auto has = [s](int b) { return ((uint32_t(s) >> b) & 1u) != 0; };
    // The position in this list is the priority and also the row in lookTargetData, so both must
    // be changed together. The status bit numbers follow no such order.
    const bool req[21] = {has(27),
                          has(28),
                          has(29),
                          has(30),
                          has(14),
                          has(22),
                          has(11),
                          has(21),
                          has(9),
                          has(26),
                          has(0),
                          has(1),
                          has(2),
                          has(3),
                          has(4),
                          has(5),
                          has(10),
                          has(8),
                          has(13) && w->char_status.add_btl < 1000.0f,
                          has(13) && w->char_status.add_btl < 300.0f,
                          has(23)};
    alignas(16) float pos[4] = {0, 0, 0, 1};
    int mode = LOOKATMODE_NOTARGET;
    bool found = false;
    // A request that yields no target does not end the search. For class 1 with statuses 9 and 0,
    // row 8 tries id 12, the avoided object; if that is not in use, row 10 tries id 7. Column 2
    // holds only zeros, so class 2 finds nothing here.
    for (int r = 0; r < 21 && !found; r++)
        if (req[r])
            found = GetTarget(gop, lookTargetData[size_t(r)].look_target[classOf(w)], pos, &mode) != 0;
    MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
    if (found) {
        std::memcpy(g.lookAtTargetPos, pos, sizeof pos);
        g.lookAtTargetMode = mode;
    } else {
        // Only the mode is withdrawn; the last position stays in the geometry info.
        g.lookAtTargetMode = LOOKATMODE_NOTARGET;
    }
}

// ---- parameters, sound mails, flags -----------------------------------------------------------

float _ACTGame_GetParamF(int n) {
    return n >= 0 && n < kGameParamRows ? gameParam[size_t(n)].data : 0.0f;
}

void ACTGame_SendSoundMail(GObj* to, uint32_t mail, GObj* from, int addinfo, int reactionGuard) {
    ActWork* w = actWork(to);
    if (!w) return;
    if (mail == uint32_t(INTR_SOUND_ONEACTION)) {
        // The guard holds back only the mail; addinfo and the guard flag below are still recorded.
        if (!(reactionGuard && w->sound.reactionGuardTimer > 0)) iosOmSendMail(to, mail, from);
        // Zero means no new information and preserves the stored value. The MAX mail differs: it
        // ignores the guard and stores zero as well.
        if (addinfo != 0) {
            w->sound.addinfo = addinfo;
            w->sound.reactionGuardFlag = reactionGuard != 0;
        }
    } else if (mail == uint32_t(INTR_SOUND_ONEACTION_MAX)) {
        iosOmSendMail(to, mail, from);
        w->sound.addinfo = addinfo;
    }
}

int ACTGame_FLAG_LIFEPINCH(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w && w->life <= 20.0f ? 1 : 0;
}

int ACTGame_GetCurrentCallStatus(GObj* gop) {
    const MotionKind* k = currentMotion(gop);
    const ActWork* w = actWork(gop);
    if (!k || !w) return 0;
    return w->mode == uint32_t(ACTMODE_CALL) ? int(k->call_effect) : 0;
}

int ACTGame_CheckPriInputFrame(GObj* gop) {
    const MotionKind* k = currentMotion(gop);
    if (!k) return 0;
    const float f = gop->d.dobj->animation.stateInfo.frame;
    // Both ends are inclusive and the frame is fractional: with an end of 20, frame 20.0 passes
    // and 20.5 does not.
    return f >= float(k->priinputStart) && f <= float(k->priinputEnd) ? 1 : 0;
}

// ---- named joints -----------------------------------------------------------------------------

void GetSkeltonPosition(float* out, GObj* gop, int skelton) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    const int node = d && d->skelton ? GetSkeltonFocusNode(gop, skelton) : -1;
    // The node is checked first, because a null d always comes with node -1 and must not be
    // dereferenced. The upper bound guards against a node beyond the matrices of this model.
    if (node < 0 || !d->matrix || node >= d->matrixnum) {
        GetRootPosition(gop, out); // a model without the joint answers its root
        return;
    }
    // Row 3 of the joint's matrix holds its translation.
    for (int i = 0; i < 3; i++) out[i] = d->matrix[node][3][i];
    out[3] = 1.0f;
}

void GetSkeltonOrient(float* out, GObj* gop, int skelton) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    const int node = d && d->skelton ? GetSkeltonFocusNode(gop, skelton) : -1;
    // Shadow creatures get the opposite sign, both for the joint's axis and for the fallback along
    // y.
    const float y = gop && gop->kind == OBJKIND_ENEMY1 ? -1.0f : 1.0f;
    if (node < 0 || !d->matrix || node >= d->matrixnum) {
        out[0] = out[2] = out[3] = 0.0f;
        out[1] = y;
        return;
    }
    // Row 1 is the joint's y axis as the matrix holds it, so any scale in the matrix carries over;
    // w is 0 because this is a direction.
    for (int i = 0; i < 3; i++) out[i] = d->matrix[node][1][i] * y;
    out[3] = 0.0f;
}
