// Mail correction and sending: each queued mail rewritten for the actor's state before the lists
// are searched, the motion orient and collision records of a winning key, the two ways an actor
// mails itself movement, and the short with-procedures of interrupt rows.
#include "src/actor/act.hpp"

#include "src/actor/actor.hpp"
#include "src/actor/boy_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"

#include <cstdio>

namespace {

// A negative tStart marks that no motion is in force, so both this and stateOf give null then, and
// callers need a fallback for it.
const MotionKind* currentMotion(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr;
    return motionKindInForce(d->animation.stateInfo.motionKind);
}

const MotionStateInfo* stateOf(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    return d && d->animation.stateInfo.tStart >= 0 ? &d->animation.stateInfo : nullptr;
}

bool isMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}

bool queenBattle() {
    return (motionStageNumber && motionStageNumber() == STAGE_BREL_QUEEN) || debug_new_queen_battle;
}

// Picks the landing reaction from the fall height and may queue short-landing mails beside the one
// it returns. The height is cut to an integer for the short test, so 129.9 still counts as short
// and 130.0 does not.
uint32_t landing(GObj* gop, ActWork* w, uint32_t mail, GObj* sender) {
    const MotionStateInfo* s = stateOf(gop);
    const float h = s ? s->heightOfFallDown : 0.0f;
    const int hi = int(h);
    // This comes before the landing_f test, so the way's start is marked illegal after a long fall
    // even when the motion ignores the landing.
    if (h > 120.0f) ACTWay_SetBeginPositionIllegal(gop);
    const MotionKind* k = currentMotion(gop);
    if (!k || !k->landing_f) return uint32_t(INTR_MOT_NULL);
    if (hi < 130) iosOmSendMail(gop, uint32_t(INTR_MOT_SHORTLANDING), sender);
    if (gop == girlGObj && ACTGame_FLAG_TETSUNAGI()) {
        iosOmSendMail(gop, uint32_t(INTR_MOT_HAND_NORMAL_LANDING), sender);
        if (hi < 130) iosOmSendMail(gop, uint32_t(INTR_MOT_HAND_SHORT_LANDING), sender);
    }
    // The deadly limit is tested before the damaging one, since a height above it would normally
    // pass both. The two BESLAM modes force their result whatever the height.
    if (h > actGameParam(1) || isMode(w, ACTMODE_BESLAM_DEAD)) return uint32_t(INTR_FALL_DIE);
    if (h > actGameParam(0) || isMode(w, ACTMODE_BESLAM)) return uint32_t(INTR_FALL_DAMAGE);
    return mail;
}

// Chooses the reaction to a hit. The life left is only worked out here to decide on death; apart
// from the boy, whose life is refilled to 100, nothing is stored, and DamageFunc takes the damage
// off once the action starts.
uint32_t hit(GObj* gop, ActWork* w, GObj* sender) {
    CharacterExtInfo* e = w->character_extinfo;
    const HIT_INFO& h = w->hitinfo;
    float r = w->life - float(h.damage);
    if (gop->kind == OBJKIND_BOY) r = w->life = 100.0f;
    // Stone hits in this battle bypass damage and direction altogether: an actor without a weapon,
    // and not just taking one, turns to stone, and any other guards.
    if (queenBattle() && h.stone && e) {
        e->lever_gacha.count = 10;
        if (ACTGame_NoWeapon(gop) && !isMode(w, ACTMODE_TAKEWEAPON)) {
            BoySekikaTexScroll();
            e->stone.critical_bga_count++;
            return uint32_t(INTR_MOT_STONEDEAD);
        }
        e->stone.guard_bga_count++;
        return uint32_t(INTR_MOT_GUARD);
    }
    alignas(16) float facing[4], dir[4] = {h.dir[0], h.dir[1], h.dir[2], h.dir[3]};
    actCurrentOrient(gop, facing);
    // The guard mail is queued in addition to the damage mail returned below, so which of them
    // wins is left to the actor's lists. It needs the actor to face within 60 degrees of the hit's
    // direction.
    if (_AbsRotyGV(facing, dir) < 60 && !isMode(w, ACTMODE_ATTACK) && !isMode(w, ACTMODE_DAMAGE) &&
        !h.unable_guard && !w->unable_guard_f)
        iosOmSendMail(gop, uint32_t(INTR_MOT_GUARD), sender);
    if (h.stone && e) {
        e->stone.count++;
        e->lever_gacha.count = 10;
    }
    if (gop->kind == OBJKIND_ENEMY1 && e) {
        if (e->enemy.main_type == 3) {
            // The slowdown is started only when the last one has run out, while each further hit
            // sets the timer back to 60. This type leaves here with no reaction, so it can't die
            // by the tests below.
            if (e->enemy.slowdown_timer <= 0) enemyHitSlowdown(gop);
            e->enemy.slowdown_timer = 60;
            return uint32_t(INTR_MOT_NULL);
        }
        if (isMode(w, ACTMODE_CLING) && e->enemy.cling_target == girlGObj && girlGObj)
            return uint32_t(INTR_MOT_CLING_CANCEL_DIE);
        if (EnemyGetNSafeParts(gop) < 8) return uint32_t(INTR_MOT_DIE);
    }
    // Death needs a result below zero: life 50 with damage 50 gives 0 and still ends in an
    // ordinary damage mail.
    if (r < 0.0f) return uint32_t(INTR_MOT_DIE);
    if (h.down || _ACTCharStatus_Check(gop, 12)) return uint32_t(INTR_MOT_DAMAGEDOWN);
    // The angle is a whole number, so the four sectors leave no gap: -45 to 45 is front, 46 to 134
    // right, -134 to -46 left, and the rest is back.
    const int a = _RotyGV(dir, facing);
    if (a >= -45 && a <= 45) return uint32_t(INTR_MOT_DAMAGE_F);
    if (a >= 46 && a <= 134) return uint32_t(INTR_MOT_DAMAGE_R);
    if (a >= -134 && a <= -46) return uint32_t(INTR_MOT_DAMAGE_L);
    return uint32_t(INTR_MOT_DAMAGE_B);
}

} // namespace

// Maps one parameter numbering onto both editions. The later table is shifted by one, and by four
// more from 19 on: 18 reads entry 19, and 19 reads entry 24.
float actGameParam(int n) {
    if constexpr (kLater) return _ACTGame_GetParamF(n + 1 + (n >= 19 ? 4 : 0));
    return _ACTGame_GetParamF(n);
}

// Keeps two climbers from running into each other by turning a step into a wait. The boy is held
// back only when both are on a ladder, the girl whenever she is on one, wherever he is.
uint32_t ChangeMailInLadder(GObj* gop, uint32_t mail) {
    GObj *boy = boyGObj, *girl = girlGObj;
    if (!isysGObjInUse(boy) || !isysGObjInUse(girl)) return mail;
    const ActWork *wb = actWork(boy), *wg = actWork(girl);
    if (!wb || !wg) return mail;
    const bool boyCase = gop == boy && isMode(wb, ACTMODE_LADDER) && isMode(wg, ACTMODE_LADDER);
    const bool girlCase = gop == girl && isMode(wg, ACTMODE_LADDER);
    if (!boyCase && !girlCase) return mail;
    GObj* partner = gop == boy ? girl : boy;
    alignas(16) float a[4], b[4];
    GetRootPosition(gop, a);
    GetRootPosition(partner, b);
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    // 3600 is 60 squared, so the partner counts as near only within 60 units horizontally; this
    // saves a square root.
    if (dx * dx + dz * dz >= 3600.0f) return mail;
    const float y = a[1], yp = b[1], dy = yp > y ? yp - y : y - yp;
    // With the actor at y 500 and the partner at 350, the gap of 150 is under 200, so UP becomes
    // LOOP while DOWN passes. At equal heights both pass.
    if (mail == uint32_t(INTR_MOT_UP) && yp < y && dy < 200.0f) return uint32_t(INTR_MOT_LOOP);
    if (mail == uint32_t(INTR_MOT_DOWN) && y < yp && dy < 200.0f) return uint32_t(INTR_MOT_LOOP);
    return mail;
}

// Returns the mail to search the lists with, where INTR_MOT_NULL stands for a refused one. It is
// not a pure lookup: landing and hit queue further mails and change the actor's work, so
// correcting one mail twice would count a stone hit twice.
uint32_t _ACTCorrectMsg(GObj* gop, uint32_t mail, GObj* sender) {
    ActWork* w = actWork(gop);
    if (!w) return mail;
    const MotionStateInfo* s = stateOf(gop);
    const float h = s ? s->realTimeHeightOfFallDown : 0.0f;
    const float l1 = actGameParam(1);
    const int m = int(mail);
    if (m == INTR_MOT_ATTACK) return w->attack_lock_timer != 0 ? uint32_t(INTR_MOT_NULL) : mail;
    // While in a rope jump the actor may not catch the rope it has just left. A fall beyond l1,
    // the height at which landing returns INTR_FALL_DIE, rules out any rope.
    if (mail == uint32_t(IOS_OM_MAIL_ROPE_HANGABLE))
        return (isMode(w, ACTMODE_ROPEJUMP) && sender == w->rope.before) || h > l1 ? uint32_t(INTR_MOT_NULL)
                                                                                   : mail;
    if (m == INTR_MOT_SPROPE) return h > l1 ? uint32_t(INTR_MOT_NULL) : mail;
    if (mail == uint32_t(IOS_OM_MAIL_LANDING_TO_WATER)) {
        if (gop->kind == OBJKIND_ENEMY1) return uint32_t(INTR_MOT_INSTDEAD);
        // Water shallower than 135 is no water landing for anyone but an enemy, which dies at any
        // depth.
        return s && s->waterDepth < 135.0f ? uint32_t(INTR_MOT_NULL) : mail;
    }
    if (m == INTR_ENTER_WATER) return gop->kind == OBJKIND_ENEMY1 ? uint32_t(INTR_MOT_INSTDEAD) : mail;
    if (mail == uint32_t(IOS_OM_MAIL_FALLDOWN)) {
        const MotionKind* k = currentMotion(gop);
        return k && k->enableItem && w->orientInf.item_gop ? uint32_t(INTR_MOT_FALLITEM) : mail;
    }
    if (mail == uint32_t(IOS_OM_MAIL_LANDING_TO_FIELD)) return landing(gop, w, mail, sender);
    if (mail == uint32_t(IOS_OM_MAIL_ATTACK_CRTLHIT)) {
        std::printf("critical hit to boss!!!\n");
        const CharacterExtInfo* e = w->character_extinfo;
        // The last point of life already means death. If WithMailFunc_BossDamaged takes one off
        // for each damage mail, a life of 3 gives two DAMAGE_BOSS and then DIE.
        return e && e->enemy.boss_enemy_life > 1 ? uint32_t(INTR_MOT_DAMAGE_BOSS) : uint32_t(INTR_MOT_DIE);
    }
    if (mail == uint32_t(IOS_OM_MAIL_ATTACK_HIT)) return hit(gop, w, sender);
    if (m == INTR_MOT_UP || m == INTR_MOT_DOWN) return ChangeMailInLadder(gop, mail);
    if (m == INTR_MOT_RESCUE_READY || m == INTR_MOT_RESCUE_DST || m == INTR_MOT_RESCUE_SRC)
        return gameover_flag ? uint32_t(INTR_MOT_NULL) : mail;
    if (w->brain_mode_warning) {
        if (m == INTR_MOT_TURNR) return uint32_t(INTR_MOT_TURNR_HURRY);
        if (m == INTR_MOT_TURNL) return uint32_t(INTR_MOT_TURNL_HURRY);
        if (m == INTR_MOT_TURNEND_WALK) return uint32_t(INTR_MOT_TURNEND_RUN);
    }
    return mail;
}

// Returns the orient for a winning mail and fills the collision records its motion is to be
// aligned with. Several cases also store into the actor's work, so the call has effects even when
// buffer is null. The index tells which mail's additional data to read.
int32_t ACTGetOrientFromIntrK(GObj* gop, uint32_t mail, MotionColInfo* buffer, int index) {
    ActWork* w = actWork(gop);
    // Mails beyond the table start with orient 0, which a case below may still replace.
    int32_t o = mail < uint32_t(kMailOrientRows) ? mail_orient[mail] : 0;
    if (!w) return o;
    MotionColInfo local{};
    MotionColInfo& b = buffer ? *buffer : local;
    ActOrientInfo& oi = w->oriinfo;
    // The defaults go in first, so each case needs to touch only the sides that differ, and cases
    // that write b back to the defaults store a complete record.
    b = oi.motColInfo_default;
    CharacterOnlyInfo* c = w->character_onlyinfo;
    CharacterExtInfo* e = w->character_extinfo;
    const int m = int(mail);
    switch (m) {
        case INTR_MOT_ATTACK:
        case INTR_MOT_REATTACK:
        case INTR_MOT_ATTACK2:
            // Only the boy's attack depends on what he holds; others keep the orient from the
            // table.
            if (gop->kind == OBJKIND_BOY)
                o = w->weapon_gobj ? ACTGame_GetMotOrientFromWeapon(w->weapon_gobj) : kOrientPunch;
            break;
        case INTR_MOT_SOFA:
        case INTR_MOT_SOFASLEEP:
        case INTR_MOT_SOFAWAKEUP:
        case INTR_MOT_SOFAEXIT: b.cliff = b.wall; break;
        case INTR_HAND_CONNECT:
            if (isMode(w, ACTMODE_ATTRACTION)) o = kOrientHandConnectAttract;
            break;
        case INTR_PLAY_JUMP:
            if (e) o = e->play.jump_ori;
            break;
        case INTR_MOT_SOFA_STAGESTART:
            // The record sent with the mail also replaces the defaults, so that the later sofa
            // mails, which read b from there, find the same sofa. Without additional data nothing
            // is changed.
            if (auto* ci = static_cast<CollisionInfo*>(GetMailAdditionalData(gop, index))) {
                w->madp = ci;
                oi.motColInfo_default.wall = oi.motColInfo_default.cliff = *ci;
                b.wall = b.cliff = *ci;
                oi.target_sofa = ci->obj.gObj;
                GetSofaPosition(gop, oi.target_sofa);
            }
            break;
        case INTR_PULLUP_READY_ENTER:
        case INTR_PULLUP_GO_ENTER:
        case INTR_ATTRACT_STAND: o = w->sub_motori; break;
        case INTR_PULLED_GO_ENTER:
            o = w->sub_motori;
            // The puller's cliff serves as the wall of the one being pulled, so both are aligned
            // to the same edge.
            if (const ActWork* wb = actWork(boyGObj)) b.wall = wb->oriinfo.motColInfo_default.cliff;
            break;
        case INTR_MOT_LADDER_FROM_BELLOW:
            if (c) b.wall = c->colinfo.edge2ladder_wall;
            break;
        case INTR_MOT_LADDER2EDGE:
            if (c) b.wall = c->colinfo.ladder2edge_wall;
            break;
        case INTR_MOT_ROPECLIMBEND:
        case INTR_MOT_ROPECLIMB_ENDR:
        case INTR_MOT_ROPECLIMB_ENDL:
            if (e) b.wall = e->chainClimbEnd.colinfo_wall;
            break;
        case INTR_MOT_CLIFF_HESITATE_AIR:
            if (auto* ci = static_cast<CollisionInfo*>(GetMailAdditionalData(gop, index))) {
                w->madp = ci;
                oi.motColInfo_default.cliff = *ci;
                b.cliff = *ci;
            }
            break;
        case INTR_MOT_HANGBEFORE_CANCEL_CLIMB:
            if (c) b.wall = c->hangbefore.wall;
            break;
        case INTR_BOY_SUPPORT_GB_BEGIN:
        case INTR_BOY_SUPPORT_GB_LOOP:
        case INTR_BOY_SUPPORT_GB_END: b.wall = b.cliff = oi.motColInfo_support_gb.cliff; break;
        case INTR_GIRL_SUPPORT_GB_BEGIN:
            // BEGIN takes a copy of the boy's record, and LOOP, END and STOP read that copy. BEGIN
            // must therefore come first, and later changes on the boy's side don't reach her.
            if (const ActWork* wb = actWork(boyGObj))
                oi.motColInfo_support_gb = wb->oriinfo.motColInfo_support_gb;
            b = oi.motColInfo_support_gb;
            break;
        case INTR_GIRL_SUPPORT_GB_LOOP:
        case INTR_GIRL_SUPPORT_GB_END:
        case INTR_GIRL_SUPPORT_GB_STOP: b = oi.motColInfo_support_gb; break;
        case INTR_BOY_SUPPORT_BG_BEGIN:
        case INTR_GIRL_SUPPORT_BG_BEGIN:
            b = oi.motColInfo_support_bg;
            oi.motColInfo_default = b;
            break;
        case INTR_MOT_DITCH3MG_EXEC:
        case INTR_MOT_HANGG_3MG_EXEC:
            if (const ActWork* wb = actWork(boyGObj)) b.wall = wb->oriinfo.motColInfo_default.cliff;
            oi.motColInfo_default = b;
            break;
        case INTR_SOUND_ONEACTION:
            o = w->sound.addinfo;
            // The orient is used up by this call: a second one without a new addinfo would return
            // 0.
            w->sound.addinfo = 0;
            break;
        default: break;
    }
    return o;
}

// Mails the actor to itself. For the boy, a walk or run becomes the stair or wall walk when both
// the surroundings and the wish have that flag; stairs are tested first and so win if both apply.
// A run loses its speed this way, as there is only a walking form.
int ACTSendMailCorrect(GObj* gop, uint32_t mail) {
    const ActWork* w = actWork(gop);
    if (w && gop->kind == OBJKIND_BOY &&
        (mail == uint32_t(INTR_MOT_WALK) || mail == uint32_t(INTR_MOT_RUN))) {
        if (actOriFlag(w->orienv, ACTORI_walk_stair) && actOriFlag(w->oriwish, ACTORI_walk_stair))
            mail = uint32_t(INTR_MOT_WALKSTAIR);
        else if (actOriFlag(w->orienv, ACTORI_walk_wall) && actOriFlag(w->oriwish, ACTORI_walk_wall))
            mail = uint32_t(INTR_MOT_WALKWALL);
    }
    return iosOmSendMail(gop, mail, gop);
}

// Turns pad and stick into mails the actor sends itself. Several may go out in one call, for
// example FRONT and WALK, and the lists decide between them. The three arguments switch the groups
// on: stand must be above 0, walk and run at least 4.
void _ACTCommonMailTest(GObj* gop, int stand, int walk, int run) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (w->Pad.trigger & kPadCall) hand_heroin(gop);
    const MotionKind* k = currentMotion(gop);
    const uint32_t md = w->mode;
    const bool boy = gop->kind == OBJKIND_BOY;
    const bool runs = (k && k->moveCancel) || md == uint32_t(ACTMODE_STAND) || md == uint32_t(ACTMODE_WALK) ||
                      md == uint32_t(ACTMODE_RUN) || md == uint32_t(ACTMODE_TAKEWEAPON) ||
                      md == uint32_t(ACTMODE_PULLUP_GO) || md == uint32_t(ACTMODE_BOYREADYMOVE) ||
                      (boy && (md == uint32_t(ACTMODE_ATTACK) || md == uint32_t(ACTMODE_DAMAGE) ||
                               md == uint32_t(ACTMODE_DOWN) || md == uint32_t(ACTMODE_CLIMB)));
    const float d = w->Stick.d;
    const int r = w->Stick.rad;
    const bool grab = (w->Pad.button & kPadGrab) != 0;
    // A stick at 0.1 or less is at rest, up to 0.99 it walks, and from there it runs. The grab
    // button holds it to a walk, so 1.0 with grab sends WALK and not RUN.
    const bool walkMail = d > 0.1f && walk >= 4 && (d < 0.99f || grab);
    const bool runMail = d >= 0.99f && !grab && run >= 4;
    if (runs) {
        if (d > 0.1f && r >= -45 && r <= 45) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_FRONT));
        // A runner against a wall gets no BACK. The special turn goes out beside BACK, after it,
        // and only away from walls.
        if (d > 0.1f && (r > 134 || r < -134) && !(md == uint32_t(ACTMODE_RUN) && w->wall_f)) {
            ACTSendMailCorrect(gop, uint32_t(INTR_MOT_BACK));
            if (w->able_request_special_turn && !w->wall_f)
                ACTSendMailCorrect(gop, uint32_t(INTR_MOT_QUICKTURN_SPECIAL));
        }
        if (d > 0.1f && r >= 46 && r <= 134) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_RIGHT));
        if (d > 0.1f && r >= -134 && r < -45) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_LEFT));
        if (walkMail) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_WALK));
        if (runMail) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_RUN));
        if (d <= 0.1f && stand > 0) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_STAND));
    } else if (md == uint32_t(ACTMODE_CORNERED)) {
        if (walkMail) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_WALK));
        if (runMail) ACTSendMailCorrect(gop, uint32_t(INTR_MOT_RUN));
    }
}

// ---- with-procedures ---------------------------------------------------------------------------

void WithMailFunc_WayBeginPosError(GObj* gop, uint32_t, GObj*) {
    ACTWay_SetBeginPositionIllegal(gop);
}

void WithMailFunc_AttackFail(GObj* gop, uint32_t, GObj*) {
    ActWork* w = actWork(gop);
    if (!w || gop->kind != OBJKIND_BOY || !w->weapon_gobj) return;
    // madp holds the attribute that came with the mail, such as the one a boundary sphere sends;
    // without it the wall the actor last recorded is used. It must be set before the reaction is
    // started.
    const auto* attr = static_cast<const uint32_t*>(w->madp);
    SetWeaponWallAttribute(w->weapon_gobj, attr ? *attr : w->oriinfo.wall_attr);
    ExecWeaponHitReaction(w->weapon_gobj);
}

void WithMailFunc_BossDamaged(GObj* gop, uint32_t, GObj*) {
    ActWork* w = actWork(gop);
    if (w && w->character_extinfo) w->character_extinfo->enemy.boss_enemy_life--;
}

// Makes idling return to the motion now playing, by writing it into the idle rows of the orient
// table. No actor is passed along, so the change is not confined to this one. The two transition
// rows take the motion in one column and the idle rows, idle_end excluded, in the other, with
// MOTION_KEEP for the column left alone.
void WithMailFunc_Idling(GObj* gop, uint32_t, GObj*) {
    const ActWork* w = actWork(gop);
    const MotionStateInfo* s = stateOf(gop);
    if (!w || !s || w->actmode_label < 0 || w->actmode_label > 2) return;
    const int k = s->motionKind;
    if (k == MOTION_NULL) return;
    const ActDataTbl& t = actDataTbl[size_t(w->actmode_label)];
    SetMotionOrientRow(t.statnd_to_idle, MOTION_KEEP, k);
    SetMotionOrientRow(t.idle_to_idle, MOTION_KEEP, k);
    for (int row = t.idle_start; row < t.idle_end; row++) SetMotionOrientRow(row, k, MOTION_KEEP);
}

void ACTWay_SetBeginPositionIllegal(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->way_sub.begin_pos_is_illegal = 1;
}
