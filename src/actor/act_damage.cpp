// The shared actions of being hit, knocked down, killed, turned to stone, clinging to the girl,
// slipping and coming back: DAMAGE, DOWN, FALLDAMAGE, GUARD, DEAD, STONE, STONEDEAD, CLING, SLIP,
// REVIVE, REVIVE_AIR and DELETE.
#include "src/actor/boy_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/gameover.hpp"

#include <algorithm>
#include <cstdio>

namespace {

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

bool isEnemy(const GObj* gop) {
    return gop && gop->kind == OBJKIND_ENEMY1;
}

// The height is dropped so the actor stays upright, and a hit with no horizontal direction leaves
// the facing as it was. A sign of -1 turns the actor the opposite way.
void faceHit(GObj* gop, const ActWork* w, float sign = 1.0f) {
    alignas(16) float d[4] = {w->hitinfo.dir[0] * sign, 0.0f, w->hitinfo.dir[2] * sign, 0.0f};
    if (d[0] != 0.0f || d[2] != 0.0f) SetMotionDirection(gop, d);
}

// Never returns: the action ends when the actor's lists accept the request, so nothing may be
// placed after a call to it.
void postStandForever(GObj* gop) {
    for (;;) {
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

// The game-over screen; the later edition asks it once however often it is reached.
void gameOver() {
    if constexpr (kLater) {
        if (actGameOverRequested) return;
        actGameOverRequested = 1;
    }
    if (actStageHooks.switchLayout) actStageHooks.switchLayout(LA_GAME_OVER_CONTINUE);
}

int entryMail(const ActWork* w) {
    return int(w->last_intr);
}

GObj* firstOfKind(int kind) {
    return isysGObjSearchFromObjKindID_begin(kind);
}

} // namespace

int32_t actGameOverRequested;

// Messages for anything but a live enemy are dropped, so callers may pass any object, such as the
// other side of a hit.
void EBRAIN_SEND_MES(GObj* gop, int message) {
    if (isysGObjInUse(gop) && isEnemy(gop)) eBrainSendMes(gop, message);
}

// The damage is taken off here, once per action, after the mail correction has only weighed it.
// The girl loses no life this way.
void DamageFunc(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (gop != girlGObj) w->life -= float(w->hitinfo.damage);
    if (isEnemy(gop)) {
        EBRAIN_SEND_MES(gop, 5);
        if (const CharacterExtInfo* e = w->character_extinfo)
            EnemyDeleteParticle(gop, e->hitinfo.atdir, e->hitinfo.parts);
    }
}

void DownFunc(GObj* gop) {
    DamageFunc(gop);
    ActWork* w = actWork(gop);
    // Besides the damage, a fall of the boy is reported to the enemy that struck him.
    if (w && gop == boyGObj) EBRAIN_SEND_MES(w->hitinfo.other, 6);
}

int ACTCheckFlagAttack(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w && w->mode == ACTMODE_ATTACK ? 1 : 0;
}

void actAfterDown(GObj* gop) {
    ActWork* w = actWork(gop);
    // Scales 130 frames at 60 per second to the present rate, multiplying first to keep the
    // precision: at 50 it gives 108.
    if (w && w->character_onlyinfo) w->character_onlyinfo->timerEnemyMustWait = 130 * sysFrameRate() / 60;
}

void afterCommonCling(GObj* gop) {
    ACTGameCollisionOn(gop);
}

void afterCommonRevive(GObj* gop) {
    ACTGameCollisionOn(gop);
}

void afterCommonStone(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    w->character_extinfo->stone.solid_bga_count = -1;
    w->character_extinfo->stone.break_bga_count = 0;
}

void actAfterSlip(GObj*) {}

int Cling(int index, GObj* target_gop, GObj* gop) {
    if (index < 0 || index >= kClingDataRows) debug_assert("src/commonact", 2235);
    const ClingData& c = clingData[index];
    alignas(16) float q[4];
    SetIdentityQuaternion(q);
    // Degrees become 16-bit angles with 32768 for a half turn, so 90 gives 16384. The turns are
    // applied in the order X, Y, Z, and another order would give another pose.
    RotQuaternionX(q, int16_t(c.rot[0] * 32768 / 180));
    RotQuaternionY(q, int16_t(c.rot[1] * 32768 / 180));
    RotQuaternionZ(q, int16_t(c.rot[2] * 32768 / 180));
    SetMotionNodeFixModeParameter(gop, target_gop, c.fix_mode, c.skelton, q, c.ofs[0], c.ofs[1], c.ofs[2],
                                  1.0f);
    return c.motion;
}

void actCommonDamage(GObj* gop) {
    ActWork* w = actWork(gop);
    // With no work there is nothing to act on. The lines below use w unchecked, so they depend on
    // this wait not coming back.
    if (!w) _ACTWait(0);
    if (debug_printf_flag) std::printf("enter actCommonDamage\n");
    faceHit(gop, w);
    DamageFunc(gop);
    if (isEnemy(gop) && w->character_extinfo && w->character_extinfo->enemy.main_type == 3) _ACTWait(360);
    postStandForever(gop);
}

void actCommonDown(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    if (!kLater || debug_printf_flag) std::printf("enter actCommonDown\n");
    w->after_force_func = actAfterDown;
    if (kLater && gop == boyGObj) brainAddLevelGirl(1000.0f);
    faceHit(gop, w, gop == girlGObj ? -1.0f : 1.0f);
    DownFunc(gop);
    for (;;) {
        // Set again on each frame, so that a reset elsewhere can't expose the fallen actor while
        // it lies. Enemies are left open to further hits.
        if (!isEnemy(gop)) w->hitinfo.invincible = 1;
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void actCommonFallDamage(GObj* gop) {
    if (kLater && gop == boyGObj) brainAddLevelGirl(1000.0f);
    for (;;) {
        if (kLater && gop == boyGObj && isysGObjInUse(girlGObj))
            iosOmSendMail(girlGObj, INTR_HAND_BECALL, gop);
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void actCommonGuard(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    if constexpr (kLater) {
        std::printf("enter actCommonGuard\n");
        // Only when entered by the guard mail itself is the root put directly at its present
        // position.
        if (entryMail(w) == INTR_MOT_GUARD) {
            alignas(16) float r[4];
            GetRootPosition(gop, r);
            SetDirectRootPosition(gop, r);
        }
    }
    faceHit(gop, w);
    if (isEnemy(gop)) {
        EBRAIN_SEND_MES(gop, 6);
        ACTGame_LwsEffect_Guard(gop);
    }
    if (isysGObjInUse(boyGObj) && gop != boyGObj) iosOmSendMail(boyGObj, INTR_MOT_BEGUARDED, gop);
    postStandForever(gop);
}

// Dying takes three courses after the shared hit handling: an enemy dissolves and is hidden, the
// boy or girl leads to the game-over screen, and anyone else just stays down.
void actCommonDie(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    std::printf("enter actCommonDie\n");
    faceHit(gop, w);
    DownFunc(gop);
    w->hitinfo.invincible = 1;
    // Clears the object information of the timed enemy and its generator together, as the two
    // belong to one encounter.
    if (GObj* tl = isysGObjSearchFromObjLayoutID(LAYOUT_TIMELIMIT_ENEMY);
        tl && tl == gop && actStageHooks.objInfoCls) {
        actStageHooks.objInfoCls(OBJKIND_ENEMY1, LAYOUT_TIMELIMIT_ENEMY);
        actStageHooks.objInfoCls(OBJKIND_GENERATOR, LAYOUT_TIMELIMIT_GENERATOR);
    }
    if (isEnemy(gop)) {
        GObj* q = firstOfKind(OBJKIND_QUEEN);
        if (!q) q = firstOfKind(OBJKIND_BOSS_CTRL);
        if (q) iosOmSendMail(q, IOS_OM_MAIL_ENEMY_DEAD, gop);
        _ACTWait(1);
        alignas(16) float r[4];
        GetRootPosition(gop, r);
        enemySetParticleDie(r, w->hitinfo.dir);
        EnemySetfDisappearAll(gop);
        actEnemyFlagOnDead(gop);
        ACTGame_DeleteActorInformation(gop);
        const float D = 6.0f * float(sysFrameRate());
        for (float t = 0.0f; t < D;) {
            // The clamp holds the dissolve at 0.01 for the first half, after which it climbs to 1.
            // At 60 frames per second D is 360, so t 180 still gives 0.01 and t 270 gives 0.5.
            SetEnemyDissolve(gop, std::max((2.0f * t - D) / D, 0.01f));
            const float speed = w->character_onlyinfo ? w->character_onlyinfo->enemy_disappear_speed : 1.0f;
            // A fall mail speeds the end up: at speed 1 each frame then adds 11, and 360 is passed
            // after 33 frames instead of 360.
            t += speed + (w->get_fall_mail ? 10.0f : 0.0f);
            _ACTWait(1);
        }
        actEnemyHyde(gop);
        _ACTWait(0);
    }
    if (gop == boyGObj || gop == girlGObj) {
        _ACTWait(120);
        gameOver();
    }
    _ACTWait(0);
}

// Holds the actor in stone until the lever count, which a stone hit sets to 10, has dropped below
// zero. Leaving sets the stone level back to 0, so the count of hits starts over.
void actCommonStone(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) _ACTWait(0);
    w->after_func = afterCommonStone;
    e->stone.solid_bga_count = 0;
    int frames = 0;
    bool over = false;
    for (;;) {
        if (e->stone.count == 2) _ACTParaStatus_Set(gop, 33);
        if (e->stone.count >= 3) _ACTParaStatus_Set(gop, 34);
        if (e->lever_gacha.count < 0) {
            self(gop, INTR_MOT_STAND);
            e->stone.count = 0;
        }
        // The third level ends the game only after 61 frames in stone, and over keeps it from
        // being asked for on each later frame.
        if (!over && frames >= 61 && e->stone.count >= 3) {
            over = true;
            gameOver();
        }
        self(gop, INTR_MOT_STONELOOP);
        if (debug_font_flag) {
            std::printf("count =(%d)\n", e->lever_gacha.count);
            std::printf("level =(%d)\n", e->stone.count);
        }
        frames++;
        _ACTWait(1);
    }
}

void actCommonStoneDead(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    SetBoyStonizedVisual();
    if (entryMail(w) == IOS_OM_MAIL_GAMEOVER_STONIZE) {
        alignas(16) float c[4], r[4], d[4];
        GetGameOverEffectCenterPosition(c);
        GetRootPosition(gop, r);
        actFlatDirection(d, c, r);
        if (d[0] != 0.0f || d[2] != 0.0f) SetMotionDirection(gop, d);
    } else {
        faceHit(gop, w);
    }
    // The wait gives the stone effect time to play before the screen changes; the later edition
    // halves it.
    _ACTWait(kLater ? 300 : 600);
    gameOver();
    _ACTWait(0);
}

void actCommonCling(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) _ACTWait(0);
    // The attempted target becomes the held one here; hit reads cling_target to tell whether the
    // girl is being clung to.
    e->enemy.cling_target = e->enemy.cling_trygop;
    ACTGameCollisionOff(gop);
    // Collision stays off for the whole cling, so the follow-up must be registered for it to come
    // back.
    w->after_func = afterCommonCling;
    // Rows 10 to 14 are never chosen: the index is at most 9.
    const int index = int(_GetRandom() * 10.0f) % kClingDataRows;
    Cling(index, e->enemy.cling_trygop, gop);
    _ACTWait(0);
}

void actCommonSlip(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    w->after_func = actAfterSlip;
    for (;;) {
        if (const CharacterExtInfo* e = w->character_extinfo) {
            const float s = e->slip.reverse_f ? -1.0f : 1.0f;
            alignas(16) float t[4] = {e->slip.orient[0] * s, 0.0f, e->slip.orient[2] * s, 0.0f};
            // The turning step is 3 at 60 frames per second and 6 at 30, which keeps the turn
            // equally fast in time.
            SetMotionDirectionSmooze(gop, t, 3.0f * 60.0f / float(sysFrameRate()));
        }
        _ACTWait(1);
    }
}

// Runs beside the slip action, which itself never asks to stand. The slip goes on while either
// direction has its flag in both the surroundings and the wish; once neither has, standing is
// requested.
void motCommonSlip(GObj* gop) {
    for (;;) {
        const ActWork* w = actWork(gop);
        if (w) {
            const bool slip = actOriFlag(w->orienv, ACTORI_slip) && actOriFlag(w->oriwish, ACTORI_slip);
            const bool slipR = actOriFlag(w->orienv, ACTORI_slip_r) && actOriFlag(w->oriwish, ACTORI_slip_r);
            if (!slip && !slipR) self(gop, INTR_MOT_STAND);
        }
        _ACTWait(1);
    }
}

namespace {

void revive(GObj* gop, ActWork* w) {
    SetDirectRootPosition(gop, w->orientInf.direct_position);
    if (isEnemy(gop)) EnemySetfAppearAll(gop);
}

} // namespace

void actCommonRevive(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    if (!kLater || debug_printf_flag) std::printf("enter actCommonRevive\n");
    // Collision is off before the body is moved to the revive position, and afterCommonRevive
    // turns it on again.
    ACTGameCollisionOff(gop);
    w->after_func = afterCommonRevive;
    revive(gop, w);
    postStandForever(gop);
}

void actCommonReviveAir(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) _ACTWait(0);
    revive(gop, w);
    for (;;) {
        // Revived in mid-air, the actor asks to fall instead of to stand, and its collision is
        // left as it was.
        self(gop, INTR_MOT_FALLOFF);
        _ACTWait(1);
    }
}

void actCommonDelete(GObj*) {
    _ACTWait(0);
}
