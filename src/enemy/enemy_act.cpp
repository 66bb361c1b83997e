// The shadow creature as an actor: start and restart, control and collision threads, act-mains,
// the approach along the way graph, the battle status, the dodge reflex, the fly request, the
// boss gather effect and the predicates.
#include "src/enemy/enemy_act.hpp"

#include "qr_ids.hpp"
#include "src/actor/act_way.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/attack.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/gather.hpp"
#include "src/render/stage_anim.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace enemyact;

namespace {

// Runs an enemy as an actor whose threads share one ActWork. actEnemyStart fills in the size
// traits and starts the threads; actEnemyRestart later brings the same enemy back at a generator.
// The approach functions write a direction into iori and a strength into Stick.d. The control
// thread turns the strength into motion mails, and the collision thread turns the body and runs
// the per-frame effects. The act-mains record the current mode, which those threads and the battle
// tests read.
constexpr float kHidden[4] = {0.0f, 0.0f, -1000000.0f, 1.0f};
constexpr int kKidnapEffectBga = 399;

void copy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}

// The height is dropped before normalising, so slopes do not shorten the horizontal part. The last
// component is 0 because this is a direction, not a point.
void flatDir(float* out, const float* from, const float* to) {
    alignas(16) float v[4] = {to[0] - from[0], 0.0f, to[2] - from[2], 0.0f};
    _NormalizeVector(out, v);
    out[3] = 0.0f;
}

float flatDist(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

void omSelf(GObj* gop, uint32_t mail) {
    iosOmSendMail(gop, mail, gop);
}

// The turn test toward a direction: a half-turn request past 90 (running) or 105 degrees, the
// turn's end under 15.
void turnTest(GObj* gop, ActWork* w, const float* dir) {
    alignas(16) float o[4];
    GetRootMotionOrient(o, gop);
    const int a = _AbsRotyGV(o, dir);
    const int limit = w->mode == uint32_t(ACTMODE_RUN) ? 90 : 105;
    // Between 15 degrees and the limit nothing is sent: at 100 degrees a running enemy asks for a
    // turn, a walking one does not.
    if (a > limit) {
        // Stored before the mail goes out, so the turn's goal is already in place when the request
        // is handled.
        copy4(w->oriinfo.turn_orient, dir);
        self(gop, _RotyGV(o, dir) <= 0 ? INTR_MOT_TURNR : INTR_MOT_TURNL);
    } else if (a < 15) {
        self(gop, INTR_MOT_TURNEND);
    }
}

// The factor for the battle distances. A negative small or middle enemy gets 1.2 times its body
// scale when the caller asks for it; a large one gets 0.7 times, so scale 2 counts as 1.4. Without
// a record, or for other brain types, it is 1.
float sizeScale(const CharacterExtInfo* e, bool negative) {
    if (!e) return 1.0f;
    const auto& n = e->enemy;
    if (n.brain_type == ENEMY_BRAIN_S || n.brain_type == ENEMY_BRAIN_M)
        return n.body_scale * (negative && n.attack_negative ? 1.2f : 1.0f);
    if (n.brain_type == ENEMY_BRAIN_L) return n.body_scale * 0.7f;
    return 1.0f;
}

// The design's reach distance (the later edition's near range).
// The design's parallel status (the later edition's).
int GetEnemyParallelType(GObj* gop) {
    // Without a valid design row the answer is 0, which makes the collision thread set no parallel
    // status.
    const EnemyExtGeo* g = enemyExtGeo(gop);
    if (!g || g->designID < 0 || g->designID >= kEnemyKindRows) return 0;
    return enemyKind[g->designID].parallelType;
}

float reachRange(GObj* gop) {
    const EnemyExtGeo* g = enemyExtGeo(gop);
    if (!g || g->designID < 0 || g->designID >= kEnemyKindRows) return 120.0f;
    return float(enemyKind[g->designID].reachRange);
}

// A boy without a work record counts as down, so enemy_dodge leaves him alone.
bool boyDownOrWaiting(const ActWork* b) {
    if (!b) return true;
    const bool down = b->mode == uint32_t(ACTMODE_DAMAGE) || b->mode == uint32_t(ACTMODE_DOWN) ||
                      b->mode == uint32_t(ACTMODE_DEAD);
    return down || (b->character_onlyinfo && b->character_onlyinfo->timerEnemyMustWait > 0);
}

// Writes the new place into the geometry state, the root and direct_position together, so that
// none of them keeps the old one. A null ori keeps the facing.
void placeRoot(GObj* gop, const float* pos, const float* ori) {
    DObj* d = gop->d.dobj;
    if (!d) return;
    InitMotionGeoInfo(&d->animation.geoInfo, pos[0], pos[1], pos[2], 0.0f, 0.0f, 0.0f);
    SetRootPosition(gop, pos);
    ResetEnemyPositionInfo(gop);
    if (ActWork* w = actWork(gop)) copy4(w->orientInf.direct_position, pos);
    if (ori) SetMotionDirection(gop, ori);
}

// An odd r sends the second attack's mail ahead of the plain one. The flag lets
// EnemyUtil_isOtherStatus show this enemy as attacking before its mode changes, which holds the
// others back.
void reserveAttack(GObj* gop, ActWork* w, int r) {
    if (r % 2) self(gop, INTR_MOT_ATTACK2);
    self(gop, INTR_MOT_ATTACK);
    w->attack_reserve_f = 1;
}

} // namespace

// ---- start ----

void actEnemyStart(GObj* gop) {
    if (debug_printf_flag) std::printf("actEnemyStart:%p\n", static_cast<void*>(gop));
    ActWork* w = actInitialize(gop);
    if (!w) return;
    actInitialize_ext_charcter(gop);
    actInitialize_only_charcter(gop);
    actInitialize_geo();
    ACTGame_LwsEffectInit(gop);
    ACTParaStatus_Init(gop);
    _ACTCharStatus_Init(gop);
    CharacterExtInfo* e = w->character_extinfo;
    CharacterOnlyInfo* oi = w->character_onlyinfo;
    if (oi) oi->bgaHandle_EnemyKidnapEnd = InitMultiBgaManager(1);
    DObj* d = gop->d.dobj;
    const float scale = d && d->rts ? d->rts[0].scale[0] : 1.0f;
    if (e) {
        // One scale, the root's x, stands for all three axes. With class limits 0.6, 1.1, 2.2 and
        // 9.9 a scale of 1.5 lands in class 2, and the table row of that class supplies the traits
        // below.
        e->enemy.main_type = GetEnemyType(scale, scale, scale);
        e->enemy.body_scale = scale;
        const EnemySizeClassRow& row = enemySizeClassTbl[e->enemy.main_type];
        e->enemy.brain_type = row.brain_type;
        e->enemy.motion_type = row.motion_type;
        e->enemy.fix_node = row.fix_node;
        e->enemy.dodge_rate = row.dodge_rate;
        e->enemy.lift_rate = row.lift_rate;
        e->enemy.beslam_mail = row.beslam_mail;
        w->unable_guard_f = row.unable_guard_f;
        e->enemy.boss_enemy_life = 3;
        // Class 3 is the boss throughout: it approaches in a straight line, can be slowed and
        // regrows its parts.
        if (e->enemy.main_type == 3 && d) {
            MotionGeoInfo& g = d->animation.geoInfo;
            g.baseSkeltonInterpRatio = g.handSkeltonInterpRatio = 0.05f;
            g.baseSkeltonOmegaAccelRatio = g.baseSkeltonOmegaDelayRatio = 0.05f;
        }
        e->enemy.battle_type = debug_enemy_battle_type;
        setBattleStatus(gop);
    }
    if (actEnemyFlagCheckDead(gop)) w->act_active_f = 0;
    _ACTWait(1);
    w->intr_default.full = actIntrListAt(actIntrListCharacter());
    // The brain thread depends on the debug flag and has its own priority; the other three threads
    // start in any case.
    if (debug_brain_flag) actCreateSubThread(subEnemyBrainMain, IOS_PRI_GOBJPROC_1);
    actCreateSubThread(subEnemyControl, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subEnemyCollision, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subCommonIdle, IOS_PRI_GOBJPROC_2);
    w->intr_override.full = actIntrListAt(actIntrListStart());
    w->actmode_label = ACTLABEL_ENEMY;
    // A first start has at least 10 life: a default of 4 becomes 10. Both fields get the same
    // value, so the enemy begins at full life.
    w->life = w->def_life = std::fmax(GetEnemyDefLife(gop), 10.0f);
    w->on_my_way = 0;
    self(gop, INTR_MOT_STAND);
    // An enemy whose row is dead still gets its threads, but is parked out of the world until a
    // restart.
    if (actEnemyFlagCheckDead(gop)) actEnemyHyde(gop);
    _ACTWait(0);
}

// Reuses the running actor: new random traits, battle type and full life, then the revive mail and
// the move to the generator. Without a work record, extension record or position nothing is
// changed.
void actEnemyRestart(GObj* gop, const float* pos, const float* ori, int genetype, GObj* gene_gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e || !pos) return;
    const int mail = genetype == 1 ? INTR_REVIVE_ROOF : genetype == 2 ? INTR_REVIVE_WALL : INTR_REVIVE_FLOOR;
    alignas(16) float p[4];
    copy4(p, pos);
    p[3] = 1.0f;
    // Floor generators only: the root is raised by 100 units per body scale. At scale 1.5 a point
    // at y 0 becomes -150.
    if (genetype == 0) p[1] -= e->enemy.body_scale * 100.0f; // up is -y
    RandomizeEnemy(gop);
    e->enemy.battle_type = GetEnemyBattleType(gop);
    if (e->enemy.battle_type < 0 || e->enemy.battle_type > 3) debug_assert(QR_MODULE, __LINE__);
    setBattleStatus(gop);
    w->life = w->def_life = GetEnemyDefLife(gop);
    w->on_my_way = 0;
    w->src_generator_gop = gene_gop;
    // The start interrupt list goes in before the revive mail is sent, so the mail meets that
    // list.
    w->intr_override.full = actIntrListAt(actIntrListStart());
    self(gop, mail);
    placeRoot(gop, p, ori);
    // Sends the brain back to idle on its next query, which also ends a dead mode, and lets go of
    // the girl at once if this enemy held her.
    eBrainSendMes(gop, EBRAIN_MES_INTERCEPT);
    if constexpr (kLater) {
        SetEnemyDissolve(gop, 0.0f);
        _BrainMode_SetDirect(gop, BRAINMODE_DEF_START, nullptr);
        if (actStageHooks.objInfoPosSetStage) actStageHooks.objInfoPosSetStage(gop, int(w->mode), 0);
    }
}

// Splits the battle type into two flags. attack_negative widens the waiting range of small and
// middle enemies and makes middle and large ones dodge where they would strike back.
void setBattleStatus(GObj* gop) {
    CharacterExtInfo* e = ext(gop);
    if (!e) return;
    switch (e->enemy.battle_type) {
        case ENEMY_BATTLE_TYPE_POSITIVE_LOWPOWER:
            e->enemy.attack_negative = 0, e->enemy.allattack_is_down = 0;
            break;
        case ENEMY_BATTLE_TYPE_NEGATIVE_LOWPOWER:
            e->enemy.attack_negative = 1, e->enemy.allattack_is_down = 0;
            break;
        case ENEMY_BATTLE_TYPE_POSITIVE_HIGHPOWER:
            e->enemy.attack_negative = 0, e->enemy.allattack_is_down = 1;
            break;
        case ENEMY_BATTLE_TYPE_NEGATIVE_HIGHPOWER:
            e->enemy.attack_negative = 1, e->enemy.allattack_is_down = 1;
            break;
        default: debug_assert(QR_MODULE, __LINE__);
    }
}

// ---- control ----

void subEnemyControl(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    iosPadConnect(&w->Pad, 1, 0, iosPadConfCustom);
    int stand = 0, walk = 0, run = 0;
    for (;;) {
        if (w->pad_read_f) ACTReadTargetPad(gop);
        const float d = w->Stick.d;
        const bool slow = (w->Pad.button & 0x20u) != 0;
        // Counts how many frames in a row the stick has been in each band; one counter grows and
        // the other two fall to 0. A full stick with button bit 0x20 held counts as walking.
        stand = d <= 0.1f ? stand + 1 : 0;
        walk = d > 0.1f && (d < 0.99f || slow) ? walk + 1 : 0;
        run = d >= 0.99f && !slow ? run + 1 : 0;
        _ACTCommonMailTest(gop, stand, walk, run);
        switch (int(w->mode)) {
            case ACTMODE_STAND: self(gop, INTR_MOT_STAND); break;
            case ACTMODE_WALK:
                // Repeats the walk mail only from the fourth walking frame on, so a stick passing
                // through the band on its way to a run does not trigger it.
                if (walk > 3 && d > 0.1f && (d < 0.99f || slow)) {
                    const DObj* o = gop->d.dobj;
                    const bool stair = o && (o->animation.stateInfo.attributeOfField & 0x200u);
                    self(gop, stair ? INTR_MOT_WALKSTAIR : INTR_MOT_WALK);
                }
                break;
            case ACTMODE_RUN: self(gop, INTR_MOT_RUN); break;
            case ACTMODE_LADDER: {
                // The stick rests at 128, so values are taken from there: 240 gives 112 and climbs
                // down, 20 gives -108 and climbs up. Anything within 100 of the centre holds the
                // loop.
                const int y = w->Stick.y - 128;
                self(gop, y > 100 ? INTR_MOT_DOWN : y < -100 ? INTR_MOT_UP : INTR_MOT_LOOP);
                break;
            }
            default: break;
        }
        _ACTWait(1);
    }
}

// ---- collision ----

void subEnemyCollision(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e) return;
    while (!w->last_msi) _ACTWait(1);
    for (;;) {
        // Refreshed from the layout row every frame, so a change of its dead or rock byte takes
        // effect here without a mail.
        w->act_active_f = actEnemyFlagCheckActive(gop) ? 1 : 0;
        // An enemy that leaves the world while it carries the girl has its carry ended here.
        if (!w->act_active_f && w->becarry_gobj && isGirlCarriedBy(gop)) afterCommonCarry(gop);
        const int parallel = kLater ? GetEnemyParallelType(gop) : e->enemy.motion_type;
        if (parallel) _ACTParaStatus_Set(gop, parallel);
        const bool boss = e->enemy.main_type == 3;
        if (boss && e->enemy.slowdown_timer > 0) {
            e->enemy.slowdown_timer--;
            // The speed climbs back as the timer runs out: 59 left gives 1/60, raised to 0.1; 30
            // left gives 0.5; 0 left gives full speed. A timer above 60 would give a negative
            // ratio, which the lower bound also catches.
            float r = float(60 - e->enemy.slowdown_timer) / 60.0f;
            r = r < 0.1f ? 0.1f : r > 1.0f ? 1.0f : r;
            ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, r, ACT_SetMotionPlaySpeedRatioPriority_BOSSSLOW);
        }
        ACTGame_CommonLoop(gop);
        CommonAttackCenter(gop);
        if (boss) boss_effect_process(gop);
        const DObj* body = gop->d.dobj;
        if (inMode(gop, ACTMODE_FALL) && body &&
            body->animation.stateInfo.realTimeHeightOfFallDown > (kLater ? 400.0f : 300.0f))
            FlyMail(gop);
        if (w->Stick.d != 0.0f) {
            turnTest(gop, w, w->iori);
            // A slight tilt gets the turn test but does not rotate the body. The turning speed
            // comes from the current motion, and is 0 when there is none.
            if (w->Stick.d > 0.1f && !inMode(gop, ACTMODE_PLAY)) {
                const MotionKind* k = currentMotion(gop);
                SetMotionDirectionSmooze(gop, w->iori, k ? float(k->max_rotate) : 0.0f);
            }
        }
        if (!actEnemyFlagCheckDead(gop)) ACTGame_SaveActorInformation(gop);
        if (inMode(gop, ACTMODE_HANG) && w->Stick.d > 0.1f) {
            // Stick angles beyond 134 to either side let go of the ledge. Angles within 45 of
            // straight ahead ask to stand, unless button bit 0x4 is held.
            const int rad = w->Stick.rad;
            if (rad > 134 || rad < -134)
                self(gop, INTR_MOT_FALLOFF);
            else if (rad >= -45 && rad <= 45 && !(w->Pad.button & 0x4u))
                self(gop, INTR_MOT_STAND);
            self(gop, INTR_MOT_LOOP);
        }
        if (w->character_onlyinfo && w->character_onlyinfo->bgaHandle_EnemyKidnapEnd)
            DispMultiBgaManagerWithKind(
                kKidnapEffectBga,
                static_cast<BgaMultiAnimeState*>(w->character_onlyinfo->bgaHandle_EnemyKidnapEnd), 1);
        ACTParaStatus_Exec(gop);
        _ACTWait(1);
    }
}

// ---- approach ----

bool _ApproachTarget(GObj* gop, GObj* target_gop, float* ori, ApproachSubFunc subfunc, float goaldist,
                     int dircorrect_f) {
    // The boss ignores the way graph, and with it goaldist and dircorrect_f; the other classes
    // follow their planned way.
    const CharacterExtInfo* e = ext(gop);
    if (e && e->enemy.main_type == 3)
        return _ApproachTarget_Boss(gop, target_gop, ori, subfunc, goaldist, dircorrect_f);
    return _ApproachTarget_Way(gop, target_gop, ori, subfunc, goaldist, dircorrect_f);
}

// Runs inside the caller's thread and yields once per frame until it is done. True means arrived;
// false means the target is gone or there is no way to follow. The steering is left in iori and
// Stick.d for the control and collision threads, and Stick.d keeps its last value on return.
bool _ApproachTarget_Way(GObj* gop, GObj* target, float* ori, ApproachSubFunc subfunc, float goaldist,
                         int dircorrect_f) {
    ActWork* w = actWork(gop);
    if (!w || !exists(target)) return false;
    alignas(16) float tp[4], ep[4], a[4], b[4];
    GetRootProjectionPosOfGObj(tp, target);
    GetRootProjectionPosOfGObj(ep, gop);
    // Waits for this enemy's label to be selected, but for 20 frames at most; after that it plans
    // its way regardless.
    for (int i = 0; i < 20 && !IsSelectID_EnemyCtrl(int(gop->label)); i++) _ACTWait(1);
    if (!ACTWayMove_Begin(gop, ep, tp, target, 0)) {
        FlyMail(gop);
        return false;
    }
    bool first = true;
    for (;;) {
        // Tested again on every pass, because the target can disappear while this thread waits.
        if (!exists(target)) return false;
        GetRootProjectionPosOfGObj(tp, target);
        GetRootProjectionPosOfGObj(ep, gop);
        // A target 1200 units away or more than 240 higher or lower is worth a flight. The request
        // is repeated each frame, and FlyMail drops it when the enemy may not fly.
        if (dist2(tp, ep) >= 1200.0f * 1200.0f || std::fabs(tp[1] - ep[1]) > 240.0f) FlyMail(gop);
        if (subfunc) {
            root(gop, a);
            root(target, b);
            subfunc(gop, target, std::sqrt(dist2(a, b)));
        }
        // No way step is taken in the air, but the distance test and the side function above still
        // run.
        if (inMode(gop, ACTMODE_FLY)) {
            _ACTWait(1);
            continue;
        }
        if (!ACTWayMove_Next(gop, ori, tp)) return false;
        if (ori) copy4(ori, w->way_out.ori);
        copy4(w->iori, w->way_out.ori);
        if (w->way_out.cannot_reach) {
            FlyMail(gop);
        } else if (w->way_out.goal_dist_xz < goaldist && w->way_out.goal_dist_y > -200.0f &&
                   w->way_out.goal_dist_y < 100.0f) {
            return true;
        }
        // 0.5 lies in the control thread's walking band and 1.0 in its running band, so this line
        // chooses the gait: walking within 200 units of the goal or where the way demands it.
        w->Stick.d = w->way_out.goal_dist_xz < 200.0f || ACTWay_IsMustWalkFromWay(gop) ? 0.5f : 1.0f;
        // The facing snaps to the way on the first step only; after that the collision thread
        // turns the body gradually.
        if (dircorrect_f && first) SetMotionDirection(gop, w->iori);
        first = false;
        _ACTWait(1);
    }
}

// Heads straight for the target at full stick, without a plan. It gives up only when the target no
// longer exists.
bool _ApproachTarget_Boss(GObj* gop, GObj* target, float* ori, ApproachSubFunc subfunc, float, int) {
    ActWork* w = actWork(gop);
    if (!w) return false;
    alignas(16) float tp[4], ep[4], a[4], b[4], dir[4];
    for (;;) {
        if (!exists(target)) return false;
        if (subfunc) {
            root(gop, a);
            root(target, b);
            subfunc(gop, target, std::sqrt(dist2(a, b)));
        }
        GetRootProjectionPosOfGObj(tp, target);
        GetRootProjectionPosOfGObj(ep, gop);
        flatDir(dir, ep, tp);
        if (ori) copy4(ori, dir);
        copy4(w->iori, dir);
        w->Stick.d = 1.0f;
        const float dx = tp[0] - ep[0], dz = tp[2] - ep[2];
        const float below = ep[1] - tp[1]; // up is -y: positive when the enemy is lower
        // Within 400 units on the flat (160000 squared), and at most 50 units lower or 500 higher
        // than the target. With the enemy at y 0 and the target at 300, below is -300 and passes.
        if (dx * dx + dz * dz < 160000.0f && below < 50.0f && -below < 500.0f) {
            turnTest(gop, w, dir);
            alignas(16) float o[4];
            GetRootMotionOrient(o, gop);
            // Being close is not enough: the boss must have finished turning and face the target
            // within 15 degrees, so that what follows starts toward it.
            if (!inMode(gop, ACTMODE_TURN) && _AbsRotyGV(o, dir) < 15) return true;
        }
        _ACTWait(1);
    }
}

// ---- battle ----

int Battle_isCurrentStatus(GObj* gop, GObj* target, const float* pos) {
    const CharacterExtInfo* e = ext(gop);
    if (!exists(target) || !pos) return BTL_FAR;
    alignas(16) float tp[4], face[4], toMe[4];
    root(target, tp);
    const float d = flatDist(pos, tp), h = std::fabs(pos[1] - tp[1]);
    // The outer range uses the widened scale and the near range the plain one, so a negative enemy
    // begins to wait farther out but counts as near at the same distance.
    const float s = sizeScale(e, true), s0 = sizeScale(e, false);
    const bool inRange = kLater ? d <= 200.0f * s && h <= 200.0f * s : d <= 270.0f * s && h <= 200.0f * s;
    const bool near =
        kLater ? d < reachRange(gop) * s0 && h < 150.0f * s0 : d < 120.0f * s0 && h < 100.0f * s0;
    // The angle is measured from the target's facing to the enemy: small when the target looks at
    // it, large when its back is turned.
    GetRootMotionOrient(face, target);
    flatDir(toMe, tp, pos);
    const int a = _AbsRotyGV(face, toMe);
    // Distance gives the first answer and the two tests below may replace it. An attacking target
    // that faces the enemy warns it at any distance. A turned back beyond 100 degrees means act
    // now, but only in range. Both cannot hold at once.
    int r = near ? BTL_NEAR : !inRange ? BTL_FAR : BTL_WAIT;
    if (a < 75 && inMode(target, ACTMODE_ATTACK)) r = BTL_WARN;
    if ((inRange || near) && a > 100) r = BTL_DONOW;
    return r;
}

// Has the form of an approach side function, so it can run on every step of a walk. It always
// looks at the boy, whatever target it is given.
void enemy_dodge(GObj* gop, GObj*, float) {
    ActWork* w = actWork(gop);
    const CharacterExtInfo* e = ext(gop);
    GObj* b = exists(boyGObj) ? boyGObj : nullptr;
    if (!w || !e || !b) return;
    alignas(16) float ep[4], bp[4], toBoy[4], bf[4], ef[4];
    root(gop, ep);
    root(b, bp);
    const float reach = kLater ? reachRange(gop) : 200.0f;
    // Squared on both sides, which spares a square root on a test that runs often.
    if (dist2(ep, bp) > reach * reach) return;
    flatDir(toBoy, ep, bp);
    GetRootMotionOrient(bf, b);
    GetRootMotionOrient(ef, gop);
    // He faces it when his facing is within 66 degrees of the way to it (114 from the way to him).
    if (_AbsRotyGV(toBoy, bf) < 114 || _AbsRotyGV(ef, toBoy) >= 45) return;
    if (boyDownOrWaiting(actWork(b))) return;
    // Positive middle and large enemies answer with an attack and the rest step back. When another
    // enemy is already attacking, the first group does neither, which keeps them from striking
    // together.
    const bool counter = (e->enemy.brain_type == ENEMY_BRAIN_M || e->enemy.brain_type == ENEMY_BRAIN_L) &&
                         !e->enemy.attack_negative;
    if (counter) {
        // The draw from 0 up to 1 becomes a whole number from 0 to 9; the five odd ones choose the
        // second attack.
        if (!EnemyUtil_isOtherStatus(gop)) reserveAttack(gop, w, int(enemyBrainRandom() * 10.0f));
    } else {
        self(gop, INTR_MOT_DODGE_B);
    }
}

// Callers may ask every frame: the request is dropped during the first 12 counts of a mode and for
// an enemy that is not in the world.
void FlyMail(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || w->mode_timer < 12) return;
    if (gop->kind != OBJKIND_ENEMY1) debug_assert(QR_MODULE, __LINE__);
    if (!actEnemyFlagCheckActive(gop)) return;
    const int fly = CanThisEnemyFly(gop);
    const CharacterExtInfo* e = ext(gop);
    // On the way to a generator only the shoulder flight is possible. It needs the answer 2 or the
    // debug flag, and the early return keeps the plain flight from being sent instead.
    if (e && e->enemy.brainmode_current == BRAINMODE_DEF_TO_GENE) {
        if (!w->character_onlyinfo || !w->character_onlyinfo->enemyBrain.target_generator)
            debug_assert(QR_MODULE, __LINE__);
        if (fly == 2 || debug_enemy_fly_with_girl) omSelf(gop, IOS_OM_MAIL_FLY_SHOULDER);
        return;
    }
    if (fly) omSelf(gop, IOS_OM_MAIL_FLY);
}

void EnemyUtil_TurnToBoy(GObj* gop, GObj* target_gop, float smz) {
    ActWork* w = actWork(gop);
    if (!w || !exists(target_gop)) return;
    alignas(16) float ep[4], tp[4];
    root(gop, ep);
    root(target_gop, tp);
    flatDir(w->iori, ep, tp);
    turnTest(gop, w, w->iori);
    // A rate of exactly 0 means turn at once; any other value is the step passed to the gradual
    // turn.
    if (smz == 0.0f)
        SetMotionDirection(gop, w->iori);
    else
        SetMotionDirectionSmooze(gop, w->iori, smz);
}

// Finds another enemy that is attacking or has reserved an attack; null means the caller has the
// field to itself. The caller is skipped, so its own reservation does not block it.
GObj* EnemyUtil_isOtherStatus(GObj* gop) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        const ActWork* o = g == gop ? nullptr : actWork(g);
        if (o && (o->mode == uint32_t(ACTMODE_ATTACK) || o->attack_reserve_f)) return g;
    }
    return nullptr;
}

// ---- act-mains ----

namespace {
void modeMain(const char* name, int mode) {
    if (debug_printf_flag) std::printf("enter %s\n", name);
    // The mode goes to the object whose thread is running, which is why the act-mains leave their
    // parameter unnamed.
    if (ActWork* w = actWork(iosOmCurrentGObj())) w->mode = uint32_t(mode);
    _ACTWait(0);
}
} // namespace

void actEnemyStand(GObj*) {
    modeMain("actEnemyStand", ACTMODE_STAND);
}
void actEnemyWalk(GObj*) {
    modeMain("actEnemyWalk", ACTMODE_WALK);
}
void actEnemyRun(GObj*) {
    modeMain("actEnemyRun", ACTMODE_RUN);
}
void actEnemyHang(GObj*) {
    modeMain("actEnemyHang", ACTMODE_HANG);
}
void actEnemyJump(GObj*) {
    modeMain("actEnemyJump", ACTMODE_JUMP);
}
void actEnemyCarry(GObj*) {
    debug_assert(QR_MODULE, __LINE__);
}

void actEnemyAttack(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    _ACTWait(2);
    GObj* opponent = nullptr;
    alignas(16) float v[4] = {};
    ACTSearchEnemy(gop, &opponent, v);
    w->orientInf.attack_gop = opponent;
    GObj* b = exists(boyGObj) ? boyGObj : nullptr;
    alignas(16) float start[4] = {};
    // The swing is aimed at the boy from the start, even if the search above found a different
    // opponent. Without him the facing stays, and the 90 degree limit below does not apply.
    if (b) {
        alignas(16) float ep[4], bp[4];
        root(gop, ep);
        root(b, bp);
        flatDir(start, ep, bp);
        SetMotionDirection(gop, start);
    }
    bool again = false;
    for (;;) {
        // The aim follows the opponent only in the frames that the motion flags for it.
        if (GetMotionFrameFlag2(gop) && exists(opponent)) {
            alignas(16) float ep[4], op[4], dir[4];
            root(gop, ep);
            root(opponent, op);
            flatDir(dir, ep, op);
            // At most 10 degrees a frame, and never past 90 from the swing's first facing.
            if (!b || _AbsRotyGV(start, dir) <= 90) SetMotionDirectionSmooze(gop, dir, 10.0f);
        }
        // Remembers one press for the rest of the swing, so the attack mail is repeated each frame
        // until it is taken up. The loop has no exit of its own and lasts until the act is
        // replaced.
        if (w->Pad.trigger & 0x80u) again = true;
        if (again) self(gop, INTR_MOT_ATTACK);
        self(gop, INTR_MOT_STAND);
        EnemyAttackCenter();
        _ACTWait(1);
    }
}

namespace {
void motEnemyTo(GObj* gop, int orient, bool clearCliff) {
    ActWork* w = actWork(gop);
    if (!w) return;
    MotionStateInfo* s = actMotionRequest(gop, orient, nullptr);
    // Walking and running start from a cliff distance of 0; standing leaves the value alone. The
    // request may return no state, hence the test.
    if (clearCliff && s) s->distanceFromCliff = 0.0f;
}
} // namespace

void motEnemyStand(GObj* gop) {
    motEnemyTo(gop, MOTORI_TO_STAND, false);
}
void motEnemyWalk(GObj* gop) {
    motEnemyTo(gop, MOTORI_TO_WALK, true);
}
void motEnemyRun(GObj* gop) {
    motEnemyTo(gop, MOTORI_TO_RUN, true);
}

void funcEnemyAiGetGirl(GObj* gop, uint32_t, GObj*) {
    if (ActWork* w = actWork(gop)) w->on_my_way = 1;
}

void funcEnemyCarryFail(GObj* gop, uint32_t, GObj*) {
    // CheckEnemyBrainMode reads this flag, reports -2 and clears it.
    if (ActWork* w = actWork(gop)) w->brain.fail = 1;
}

// Parks the body a million units away and clears rock, so actEnemyFlagCheckActive turns false. The
// dead byte is left as it is.
void actEnemyHyde(GObj* gop) {
    placeRoot(gop, kHidden, nullptr);
    if (ObjLayout* l = layoutOf(gop)) l->rock = 0;
}

// ---- the boss gather effect ----

namespace {
constexpr int kBossGatherKind = 12;
} // namespace

// Regrows the boss's lost parts. A node without its particle gets a free record and a gather
// effect; the second loop leads the effect to the moving node, revives the part when the timer
// reaches 0 and then frees the record. Needs the node matrices, so it does nothing without them.
void boss_effect_process(GObj* gop) {
    CharacterExtInfo* e = ext(gop);
    DObj* d = gop->d.dobj;
    if (!e || !d || !d->matrix) return;
    const int fpsFrames = fps();
    for (int node = 0; node < d->nbSkeltons && node < d->matrixnum; node++) {
        if (isExistEnemyParticle(gop, node)) continue;
        bool gathering = false;
        for (const BossEffect& b : e->bossEffect) gathering = gathering || (b.active_f && b.node_id == node);
        // A record already works on this node; a second one would start another effect for the
        // same part.
        if (gathering) continue;
        BossEffect* free = nullptr;
        for (BossEffect& b : e->bossEffect)
            if (!b.active_f) {
                free = &b;
                break;
            }
        // With every record in use the part returns at once, without an effect.
        if (!free) {
            ReviveEnemyParticle(gop, node);
            continue;
        }
        // The fourth matrix row holds the node's position; its last component is then forced to 1
        // to make it a point.
        copy4(free->start_pos, d->matrix[node][3]);
        free->start_pos[3] = 1.0f;
        static constexpr float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        free->efid = GatherEffect_Set(kBossGatherKind, free->start_pos, kIdentity, free->start_pos, 1.0f,
                                      boss_effect_callback);
        // No effect could start: nothing would end the record, so the part comes back at once.
        if (free->efid < 0) {
            ReviveEnemyParticle(gop, node);
            continue;
        }
        free->node_id = node;
        // The part returns after one second's worth of frames: with 30 the timer reads 30 in this
        // same call and 0 on the 31st pass.
        free->timer = fpsFrames;
        free->effect_f = free->active_f = 1;
    }
    for (BossEffect& b : e->bossEffect) {
        if (!b.active_f) continue;
        if (b.effect_f && b.node_id < d->matrixnum) GatherEffect_SetGoal(b.efid, d->matrix[b.node_id][3]);
        if (b.timer == 0) ReviveEnemyParticle(gop, b.node_id);
        // Both conditions are needed: the callback must have ended the effect and the timer must
        // be past 0. Freeing the record earlier would lose the revival or leave a running effect
        // without its goal.
        if (!b.effect_f && b.timer < 0) b.active_f = 0;
        b.timer--;
    }
}

// Gets nothing but the effect's id, so it searches the records of all bosses. It only marks the
// effect as ended; boss_effect_process frees the record.
void boss_effect_callback(int efid) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        CharacterExtInfo* e = ext(g);
        if (!e || e->enemy.main_type != 3) continue;
        for (BossEffect& b : e->bossEffect)
            if (b.active_f && b.efid == efid) b.effect_f = 0;
    }
}

// ---- predicates ----

void actEnemyFlagOnFree(GObj* gop) {
    // Takes the enemy out of the world but not out of play: rock is cleared and dead stays as it
    // was. Either byte alone is enough to make the enemy inactive.
    if (ObjLayout* l = layoutOf(gop)) l->rock = 0;
}
void actEnemyFlagOnDead(GObj* gop) {
    if (ObjLayout* l = layoutOf(gop)) l->dead = 1;
}
bool actEnemyFlagCheckDead(GObj* gop) {
    const ObjLayout* l = layoutOf(gop);
    return l && l->dead;
}
// An object without a layout row (a test's) counts as in the world.
bool actEnemyFlagCheckActive(GObj* gop) {
    const ObjLayout* l = layoutOf(gop);
    return !l || (!l->dead && l->rock);
}
int isEnemyKidnapEnable(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    return e && e->enemy.main_type != 0 && actEnemyFlagCheckActive(gop) ? 1 : 0;
}
GObj* actEnemy_GetClingTarget(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    // The stored target is handed out only during the cling mode of a small enemy, so a value left
    // from an earlier cling is not returned.
    if (!e || e->enemy.brain_type != ENEMY_BRAIN_S || !inMode(gop, ACTMODE_CLING)) return nullptr;
    return e->enemy.cling_target;
}
bool actEnemy_isSmallEnemy(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    return e && e->enemy.brain_type == ENEMY_BRAIN_S;
}
bool actEnemy_isNormalEnemy(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    return e && e->enemy.brain_type == ENEMY_BRAIN_M;
}
bool actEnemy_isLargeEnemy(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    return e && e->enemy.brain_type == ENEMY_BRAIN_L;
}
int GetEnemyTypeFromGObj(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    // Without a record the answer is 0, the same as for the smallest class, so callers cannot tell
    // the two apart.
    return e ? e->enemy.main_type : 0;
}
