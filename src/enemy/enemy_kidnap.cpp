// The kidnap: the grab and the lift of the girl, her attachment to the carrier, the sink into the
// shadow hole and the game over, the hole itself, the drop; the big enemy's lift and slam of the boy.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/generator.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/render/stage_anim.hpp"

#include <cmath>
#include <cstdio>

using namespace enemyact;

// Plays out the enemy's holds on the girl and the boy as processes that run during a motion mode
// and mail requests each frame until the mode changes. A grab or lift searches for the girl
// through tryAttach, and actEnemyForceSwitchToCarry ties the two together; afterCommonCarry undoes
// that tie. At the hole, actEnemyKidnapEnd ends the game if she is still held, or else mails the
// enemy to its nest. The body lift works on the boy in the same way and leads to a slam. The
// enemy's becarry_gobj and the girl's carrym_gobj describe one carry and must agree.
KidnapHooks kidnapHooks;

namespace {

// A point far outside the playing area, where actEnemyNest puts the body while the enemy is away.
constexpr float kHidden[4] = {0.0f, 0.0f, -1000000.0f, 1.0f};
constexpr float kIdentityQ[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The sink effect the collision thread plays from the kidnap-end pool.
constexpr int kKidnapEffectBga = 399;

GObj* theGirl() {
    return exists(girlGObj) ? girlGObj : nullptr;
}
GObj* theBoy() {
    return exists(boyGObj) ? boyGObj : nullptr;
}

void flatDir(float* out, const float* from, const float* to) {
    alignas(16) float v[4] = {to[0] - from[0], 0.0f, to[2] - from[2], 0.0f};
    // Two points on one vertical line have no flat direction, so +z stands in and the normalizing
    // does not divide by zero.
    if (v[0] == 0.0f && v[2] == 0.0f) v[2] = 1.0f;
    _NormalizeVector(out, v);
    out[3] = 0.0f;
}

// Turns at once, with no smoothing; a missing target leaves the direction alone.
void faceToward(GObj* gop, GObj* target) {
    if (!exists(target)) return;
    alignas(16) float a[4], b[4], d[4];
    root(gop, a);
    root(target, b);
    flatDir(d, a, b);
    SetMotionDirection(gop, d);
}

int motionId(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    // A negative tStart counts as no motion, and -1 then matches no motion the callers wait for.
    return d && d->animation.stateInfo.tStart >= 0 ? d->animation.stateInfo.motionKind : -1;
}

float motionFrame(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    return d ? d->animation.stateInfo.frame : 0.0f;
}

void flagOn(int flag) {
    // A negative number stands for "no such flag": setting it does nothing and flagChk reads it as
    // off, just as with a hook that is not set.
    if (flag >= 0 && kidnapHooks.gflagOn) kidnapHooks.gflagOn(flag);
}
void flagOff(int flag) {
    if (flag >= 0 && actStageHooks.gflagOff) actStageHooks.gflagOff(flag);
}
bool flagChk(int flag) {
    return flag >= 0 && actStageHooks.gflagChk && actStageHooks.gflagChk(flag);
}

// The search of the grab and the lift: found, the grab's success mail (from behind when she has
// her back to the enemy) and the girl attached.
bool tryAttach(GObj* gop, float reach, int* successMail) {
    GObj* girl = theGirl();
    alignas(16) float dir[4];
    // The reach is the caller's, 60 for the grab and 170 for the lift; the other limits are
    // shared.
    if (!girl || !_ACTGame_SearchGObj(gop, girl, reach, 100.0f, 45.0f, dir)) return false;
    alignas(16) float her[4];
    actCurrentOrient(girl, her);
    dir[1] = 0.0f;
    // Under 90 the enemy's line to her and her own facing point the same way, so she is looking
    // away from it: 30 means from behind, 120 from the front. The height is removed first to
    // compare flat directions.
    const bool behind = _AbsRotyGV(dir, her) < 90;
    if (successMail) *successMail = behind ? INTR_MOT_KIDNAP_SUCCESS_R : INTR_MOT_KIDNAP_SUCCESS;
    // The mail is already chosen at this point even if the attachment is refused, so callers must
    // use it only when this returns true.
    return actEnemyForceSwitchToCarry(gop);
}

// Does not return; the process ends when the mode's process is replaced. Repeating the mail keeps
// the request alive until the motion can take it.
void mailEachFrame(GObj* gop, int mail) {
    for (;;) {
        self(gop, mail);
        _ACTWait(1);
    }
}

// The game over of a carry that reached the hole: the girl gone, the hole's animation played to
// its end (a disc without it skips the wait), then the game-over screen.
void gameOver(GObj* gene) {
    // With no generator found there is nothing to play the animation on, so the screen follows
    // directly.
    if (gene) {
        gameover_flag = 1;
        if (ActWork* g = actWork(theGirl())) g->act_active_f = 0;
        const int anim = BGA_GAMEOVER_GENERATOR;
        if (stage_CheckAnimationFrameIn(anim, 0, 0) < 0) {
            std::printf("kidnap end: no game over animation %d\n", anim);
        } else {
            const ObjectPointer op{gene, 0};
            // The animation is tied to the hole before it starts, so that it plays there.
            stage_SetParentOfGObj(anim, &op);
            stage_SetAnimation(anim, 1, 0);
            while (!stage_CheckAnimationFinish(anim)) _ACTWait(1);
            _ACTWait(1);
        }
    }
    if constexpr (kLater) {
        // Under kLater the flag lets the layout be switched once, however many callers arrive
        // here.
        if (actGameOverRequested) return;
        actGameOverRequested = 1;
    }
    if (actStageHooks.switchLayout) actStageHooks.switchLayout(LA_GAME_OVER_CONTINUE);
}

} // namespace

bool isGirlCarriedBy(GObj* gop) {
    GObj* girl = theGirl();
    const ActWork* g = actWork(girl);
    // Her mode and her carrier are both tested, so a carry by another enemy answers false.
    return gop && g && g->mode == uint32_t(ACTMODE_BECARRY) && g->carrym_gobj == gop;
}

// Puts b at dist from a, on the line they already form and at a's height, and turns them face to
// face. With a at the origin, b at z 200 and dist 50, b lands at z 50 facing -z.
void PairSetGeometry(GObj* a, GObj* b, float dist) {
    if (!exists(a) || !exists(b)) return;
    alignas(16) float ra[4], rb[4], d[4], back[4];
    root(a, ra);
    root(b, rb);
    flatDir(d, ra, rb);
    alignas(16) float p[4] = {ra[0] + d[0] * dist, ra[1], ra[2] + d[2] * dist, 1.0f};
    SetDirectRootPosition(b, p);
    SetMotionDirection(a, d);
    for (int i = 0; i < 4; i++) back[i] = -d[i];
    SetMotionDirection(b, back);
}

bool actEnemyForceSwitchToCarry(GObj* gop) {
    ActWork* w = actWork(gop);
    const CharacterExtInfo* e = ext(gop);
    GObj* girl = theGirl();
    ActWork* g = actWork(girl);
    // A girl already carried is refused, so two enemies cannot hold her at once.
    if (!w || !e || !g || g->mode == uint32_t(ACTMODE_BECARRY)) return false;
    // The reservation comes before anything is moved or linked; if it is refused, both are left as
    // they were.
    if (!ACTReserveTarget(girl, gop, INTR_FORCE_BECARRY)) return false;
    PairSetGeometry(gop, girl, 50.0f);
    // Half a turn about the vertical.
    const float half = float(-32768) * 3.14159265f / 65536.0f;
    // half is minus a quarter of a full circle, so the sine is -1 and the cosine about 0: a
    // rotation by 180 degrees, which turns her toward the carrier.
    alignas(16) const float q[4] = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    SetMotionNodeFixModeParameter(girl, gop, NODEFIX_DIR_KEEP_VERTICAL_ORI_Z, e->enemy.fix_node, q, 18.0f,
                                  0.0f, 0.0f, 1.0f);
    // Both pointers are set together, and her collision goes off while she hangs on the node.
    // afterCommonCarry clears this side's pointer and turns the collision back on.
    w->becarry_gobj = girl;
    g->carrym_gobj = gop;
    ACTGameCollisionOff(girl);
    eBrainSendMes(gop, EBRAIN_MES_CAPT_GIRL);
    eBrainSendMes(gop, EBRAIN_MES_TOUCH_GIRL);
    return true;
}

bool ACTEnemyForceSwitchToCarry(GObj* gop) {
    const bool ok = actEnemyForceSwitchToCarry(gop);
    // Only a successful attachment resets the brain mode; the carry-stand mail goes out either
    // way.
    if (ok) _BrainMode_SetDirect(gop, BRAINMODE_DEF_START, nullptr);
    self(gop, INTR_FORCE_CRSTAND);
    return ok;
}

void afterCommonCarry(GObj* gop) {
    ActWork* w = actWork(gop);
    // Without a held girl this does nothing, so calling it twice is harmless.
    if (!w || !w->becarry_gobj) return;
    GObj* girl = w->becarry_gobj;
    // If she no longer exists, just the calls on her are skipped; the flag and the pointer are
    // still cleared.
    if (exists(girl)) {
        iosOmSendMail(girl, INTR_MOT_ERRORFALL, gop);
        if (girl->d.dobj) girl->d.dobj->enableCollision = 1;
        ACTGameCollisionOn(girl);
    }
    flagOff(GFLAG_GIRL_HIKIKOMI);
    w->becarry_gobj = nullptr;
    if (inMode(gop, ACTMODE_FALL)) eBrainSendMes(gop, EBRAIN_MES_INTERCEPT);
}

// ---- the grab and the lift ----

void actEnemyKidnapBegin(GObj* gop) {
    // Waits for the hug motion, then follows the girl and searches for her each frame until she is
    // caught, mailing the failure request in the meantime.
    ActWork* w = actWork(gop);
    GObj* girl = theGirl();
    if (!w) _ACTWait(0);
    while (motionId(gop) != MOT_ENEMY_HUG_START) _ACTWait(1);
    int success = INTR_MOT_KIDNAP_SUCCESS;
    for (;;) {
        if (girl) {
            alignas(16) float a[4], b[4];
            root(gop, a);
            root(girl, b);
            flatDir(w->iori, a, b);
            // The wanted direction is refreshed each frame, but the body turns only while the
            // stick is pushed and outside ACTMODE_PLAY, by no more than the motion's max_rotate.
            if (w->Stick.d > 0.1f && !inMode(gop, ACTMODE_PLAY)) {
                const MotionKind* k = currentMotion(gop);
                SetMotionDirectionSmooze(gop, w->iori, k ? float(k->max_rotate) : 0.0f);
            }
        }
        if (tryAttach(gop, 60.0f, &success)) break;
        self(gop, INTR_MOT_KIDNAP_FAIL);
        _ACTWait(1);
    }
    // The attachment has just turned her to face the enemy. For a grab from behind, her facing is
    // reversed again so that she looks away from it.
    if (success == INTR_MOT_KIDNAP_SUCCESS_R && exists(girl)) {
        alignas(16) float her[4];
        actCurrentOrient(girl, her);
        for (float& f : her) f = -f;
        her[3] = 0.0f;
        SetMotionDirection(girl, her);
    }
    ACTGame_InsertCamera_GirlIsPinch();
    mailEachFrame(gop, success);
}

// Unlike the grab it turns to her once, reaches further and has a single success motion, so no
// side is asked for.
void actEnemyPickupBegin(GObj* gop) {
    faceToward(gop, theGirl());
    for (;;) {
        if (tryAttach(gop, 170.0f, nullptr)) break;
        self(gop, INTR_MOT_PICKUP_FAIL);
        _ACTWait(1);
    }
    ACTGame_InsertCamera_GirlIsPinch();
    mailEachFrame(gop, INTR_MOT_PICKUP_SUCCESS);
}

// ---- the sink and the hole ----

void actEnemyKidnapEnd(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    // The flag is raised further down, so an enemy that resumes a sink already under way does not
    // set off the camera again.
    if (!flagChk(GFLAG_GIRL_HIKIKOMI)) ACTGame_InsertCamera_GirlIsPinch();
    alignas(16) float me[4];
    root(gop, me);
    GObj* gene = nullptr;
    // Generators 10000 away or more are ignored. gene then stays null, which drops the sink effect
    // and the hole's animation.
    float best = 10000.0f * 10000.0f;
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        alignas(16) float p[4];
        root(g, p);
        const float d = dist2(p, me);
        if (d < best) best = d, gene = g;
    }
    CharacterOnlyInfo* oi = w->character_onlyinfo;
    if (gene && oi && oi->bgaHandle_EnemyKidnapEnd) {
        alignas(16) float p[4];
        root(gene, p);
        EntryMultiBgaManager(static_cast<BgaMultiAnimeState*>(oi->bgaHandle_EnemyKidnapEnd), 0,
                             kKidnapEffectBga, p, kIdentityQ);
    }
    flagOn(GFLAG_GIRL_HIKIKOMI);
    bool restored = false;
    for (;;) {
        // Slows the sink to almost nothing while the brain sleeps; the test further down also
        // keeps the ending from firing.
        if (w->is_brain_sleep)
            ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, 0.0001f,
                                                    ACT_SetMotionPlaySpeedRatioPriority_BRAINSLEEP);
        if (flagChk(GFLAG_BACKSTAGE_TSURESARI_DEMO)) {
            if (kidnapHooks.preloadSaveStage) kidnapHooks.preloadSaveStage();
            // Three seconds into the mode the hook takes over and this process stops.
            if (w->mode_timer > 3 * fps()) {
                if (kidnapHooks.backStageReturn) kidnapHooks.backStageReturn();
                _ACTWait(0);
            }
        }
        const bool carried = isGirlCarriedBy(gop);
        // The first frames are allowed to pass before she is missed. If she is then not on this
        // enemy, its revive count and saved status are restored, once.
        if (w->mode_timer >= 5 && !carried && !restored) {
            restored = true;
            RestoreReviveCount(gop);
            w->save_brain_status = 0;
            if (actStageHooks.objInfoPosSetStage) actStageHooks.objInfoPosSetStage(gop, 0, 0);
        }
        // Past frame 50 of the sink motion the outcome is fixed: game over with the girl, the nest
        // without her.
        if (motionId(gop) == MOT_ENEMY_SINK_E && motionFrame(gop) > 50.0f && !w->is_brain_sleep) {
            if (carried) {
                gameOver(gene);
                _ACTWait(0);
            }
            iosOmSendMail(gop, INTR_MAIL_SENDNEST, gop);
        }
        _ACTWait(1);
    }
}

void actEnemyNest(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    // Only the enemy's own pointer is dropped; setting the girl free is the work of
    // afterCommonCarry.
    w->becarry_gobj = nullptr;
    // The old behaviour must be gone before the body is moved away, or it would go on steering it.
    actChangeActBrain(gop, subEnemyBrain_Idle, &w->goppBrain);
    DObj* d = gop->d.dobj;
    if (d) {
        // The motion state is rebuilt at the hidden point as well as the root, so that both agree
        // on the position.
        InitMotionGeoInfo(&d->animation.geoInfo, kHidden[0], kHidden[1], kHidden[2], 0.0f, 0.0f, 0.0f);
        SetRootPosition(gop, kHidden);
    }
    ResetEnemyPositionInfo(gop);
    if (ObjLayout* l = layoutOf(gop)) l->rock = 0;
    if constexpr (kLater) RestoreReviveCount(gop);
    eBrainSendMes(gop, EBRAIN_MES_DEATH);
    w->brain_status = 0;
    // The nest state is stored as 7 and also handed to the stage hook.
    w->save_brain_status = 7;
    if (actStageHooks.objInfoPosSetStage) actStageHooks.objInfoPosSetStage(gop, 7, 0);
    _ACTWait(0);
}

// ---- the lift and the slam of the boy ----

void MoveChestForCatchBoy(GObj* gop) {
    // Aims the boss's chest at a point that depends on how far the boy is below it. The look-at
    // mode and ikCalcFlag set here stay on until afterEnemyBodylift clears them.
    GObj* boy = theBoy();
    DObj* d = gop->d.dobj;
    if (!boy || !d) return;
    MotionGeoInfo& g = d->animation.geoInfo;
    d->animation.stateInfo.ikCalcFlag = 1;
    g.lookAtTargetMode = LOOKATMODE_FIX_CHEST;
    alignas(16) float me[4], him[4], face[4], toBoy[4];
    GetRootProjectionPosOfGObj(me, gop);
    GetRootProjectionPosOfGObj(him, boy);
    // The height of the enemy above the boy, 0 when level or lower and 1 from 600 up; 300 gives
    // 0.5.
    float r = (me[1] - him[1]) / 600.0f;
    r = r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
    actCurrentOrient(gop, face);
    flatDir(toBoy, me, him);
    // The facing turned toward the boy by at most 45 degrees.
    const float kPi = 3.14159265f, lim = kPi / 4.0f;
    const float f = std::atan2(face[0], face[2]);
    // The difference can exceed half a turn and is wrapped by the loops below: a facing of 170
    // degrees and a boy at -170 give -340, which becomes 20.
    float diff = std::atan2(toBoy[0], toBoy[2]) - f;
    while (diff > kPi) diff -= 2.0f * kPi;
    while (diff < -kPi) diff += 2.0f * kPi;
    diff = diff > lim ? lim : diff < -lim ? -lim : diff;
    const float dir[3] = {std::sin(f + diff), 0.0f, std::cos(f + diff)};
    // Level with the boy the point lies 200 behind; at r 0.5 it is 300 ahead and 200 lower, at r 1
    // it is 800 ahead and 400 lower.
    const float len = r * 1000.0f - 200.0f;
    for (int i = 0; i < 3; i += 2) g.lookAtTargetPos[i] = me[i] + dir[i] * len;
    g.lookAtTargetPos[1] = me[1] - 400.0f * r;
    g.lookAtTargetPos[3] = 1.0f;
}

// Serves as after_func when the lift ends, and is also called once the boy has been caught, so it
// must bear repeated calls.
void afterEnemyBodylift(GObj* gop) {
    if (DObj* d = gop ? gop->d.dobj : nullptr) {
        d->animation.stateInfo.ikCalcFlag = 0;
        d->animation.geoInfo.lookAtTargetMode = LOOKATMODE_NOTARGET;
    }
}

// The catch test: the big enemy's box around the hand, the others' reach scaled by the body.
bool enemyCatchesBoy(GObj* gop, GObj* boy) {
    const CharacterExtInfo* e = ext(gop);
    if (!e || !boy) return false;
    alignas(16) float hand[4], him[4];
    GetSkeltonPosition(hand, gop, SKELFOCUS_jnt_temig);
    root(boy, him);
    if (e->enemy.main_type == 3) {
        alignas(16) float face[4];
        actCurrentOrient(gop, face);
        const float dx = him[0] - hand[0], dy = him[1] - hand[1], dz = him[2] - hand[2];
        // Splits the flat offset from the hand into a part along the facing and a part across it,
        // so the box turns with the enemy.
        const float along = dx * face[0] + dz * face[2];
        const float side = dx * face[2] - dz * face[0];
        return std::fabs(side) <= 100.0f && std::fabs(dy) <= 100.0f && along >= -300.0f && along <= 200.0f;
    }
    // A body scale of 2 reaches 90; comparing squares, 8100, avoids the root.
    const float reach = e->enemy.body_scale * 45.0f;
    return dist2(hand, him) <= reach * reach;
}

void actEnemyBodylift(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e) _ACTWait(0);
    e->enemy.boss_bodylift_rotate_finish = 0;
    // Registered before the loop so that the chest aim does not outlast the mode if it is broken
    // off.
    w->after_func = afterEnemyBodylift;
    const bool boss = e->enemy.main_type == 3;
    // The boss does not snap round to the boy; its chest follows him in the loop instead.
    if (!boss) faceToward(gop, theBoy());
    for (;;) {
        GObj* boy = theBoy();
        const ActWork* b = actWork(boy);
        const bool lifted = b && b->mode == uint32_t(ACTMODE_BELIFT);
        if (boss) {
            if (lifted)
                afterEnemyBodylift(gop);
            else
                MoveChestForCatchBoy(gop);
        }
        // The motion's first frame flag marks when the hand can catch; outside those frames
        // contact does nothing.
        if (GetMotionFrameFlag1(gop) && boy && enemyCatchesBoy(gop, boy))
            iosOmSendMail(boy, INTR_MOT_BELIFT, gop);
        // The second frame flag marks the part of the motion in which the body may still turn
        // after the boy.
        if (GetMotionFrameFlag2(gop) && boy) {
            alignas(16) float a[4], p[4], d[4];
            root(gop, a);
            root(boy, p);
            flatDir(d, a, p);
            _ACTMotDirSmzDirect(gop, d);
        }
        const CharacterExtInfo* be = b ? b->character_extinfo : nullptr;
        // The boy must name this enemy as his lifter, so one that missed does not slam him while
        // another holds him.
        if (lifted && be && be->boy.lift_enemy == gop) {
            // For the boss the boy's lever count decides: below 1 the failing slam is requested,
            // from 1 up the real one.
            if (boss)
                self(gop, be->lever_gacha.count < 1 ? INTR_MOT_BODYSLAM_BOSS_FAIL : INTR_MOT_BODYSLAM_BOSS);
            else
                self(gop, INTR_MOT_BODYSLAM);
        } else {
            // Asked for each frame while the boy is not held, so that a lift that missed can go
            // back to standing.
            self(gop, INTR_MOT_STAND);
        }
        _ACTWait(1);
    }
}

void actEnemyBodyslam(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    // Which slam the boy suffers comes from the enemy's own record, so it can differ between
    // enemies.
    if (GObj* boy = theBoy(); boy && e) iosOmSendMail(boy, uint32_t(e->enemy.beslam_mail), gop);
    mailEachFrame(gop, INTR_MOT_STAND);
}

void actEnemyBodyslamFail(GObj* gop) {
    // The failed slam lets the boy drop off instead of sending him the slam mail.
    if (GObj* boy = theBoy()) iosOmSendMail(boy, INTR_MOT_FALLOFF, gop);
    mailEachFrame(gop, INTR_MOT_STAND);
}
