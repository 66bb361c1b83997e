// The enemy's brain thread and its brain modes: the decision turned into a brain-mode request,
// the switch of the brain process, the debug freeze, the brain sleep and the boss hook; the modes'
// behaviours (idle, await, to the boy, to the girl and the carrying modes, to the hole, find the
// girl, bodyguard, attack, body slam, irregular) and the direct requests.
#include "src/enemy/ebrain.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/enemy_act_local.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion_field.hpp"

#include <cmath>
#include <cstdio>

using namespace enemyact;

// Runs an enemy's decisions in two cooperating processes: a main loop that asks for a decision,
// and a behaviour process that carries out the chosen mode. A decision becomes brainmode_request
// with its brainInfo_request; the loop compares it with brainmode_current, copies it across and
// then replaces the process in goppBrain. Behaviours walk with _ApproachTarget, mail motion
// requests to their own enemy, and finish by writing a new request or sleeping until they are
// replaced. Requests through BrainMode_Requset obey the priorities of brainmode_tbl, while
// _BrainMode_SetDirect ignores them, which is how a behaviour gives up its own mode.
float (*enemyBrainRandom)() = _GetRandom;
// Null means no hook. The main loop passes in whichever enemy it runs for, not just a boss, so the
// hook itself has to tell them apart.
void (*BossEnemyFunc)(GObj* gop);
// Used under kLater alone: as the side function of the walk to the boy and again during the pause
// after it. Null leaves both without a side action.
void (*Battle_CheckSpecialAction)(GObj* gop, GObj* target, float dist);

namespace {

// The "no target" info. Copying it into a request wipes the target that an earlier request left
// there.
constexpr EnemyBrainInfo brainInfo_initialData = {nullptr};
// Scratch shared by all enemies. It is filled immediately before _BrainMode_SetDirect copies it,
// with no wait in between, so it must not be relied on to hold its value across frames.
EnemyBrainInfo bitmp;

// Truncates, so a draw from 0 up to but excluding 1 gives 0 to 9; 0.37 gives 3. Callers test it
// with "less than rate", which makes a rate of 3 come true for 0, 1 and 2, three times in ten.
int r10() {
    return int(enemyBrainRandom() * 10.0f);
}

// Gives null instead of a stale object, so callers ask again after waiting rather than keep the
// pointer.
GObj* theBoy() {
    return exists(boyGObj) ? boyGObj : nullptr;
}
GObj* theGirl() {
    return exists(girlGObj) ? girlGObj : nullptr;
}

// Skips the priority test and clears the target. Behaviours use it with BRAINMODE_DEF_START to let
// go of their mode.
void requestDirect(GObj* gop, int mode) {
    _BrainMode_SetDirect(gop, mode, &brainInfo_initialData);
}

// Sleeps until the brain process is replaced.
[[noreturn]] void sleepForEver() {
    // The loop keeps the noreturn promise even if the wait comes back. Behaviours rely on that
    // when they call this on a null record and then use the record below.
    for (;;) _ACTWait(0);
}

// The goal distance scaled by the enemy's size.
float scaledByBrain(const CharacterExtInfo* e, float x, bool negative) {
    if (!e) return x;
    // With x 220 and body scale 1.5 this gives 330; an enemy with attack_negative set, asked with
    // negative true, stops further off at 396.
    if (e->enemy.brain_type == ENEMY_BRAIN_S || e->enemy.brain_type == ENEMY_BRAIN_M)
        return x * e->enemy.body_scale * (negative && e->enemy.attack_negative ? 1.2f : 1.0f);
    // The large brain type comes relatively closer: 220 at body scale 2 gives 308, not 440.
    if (e->enemy.brain_type == ENEMY_BRAIN_L) return x * e->enemy.body_scale * 0.7f;
    return x;
}

// True while the boy is in a damage, down or dead mode, or while timerEnemyMustWait is still above
// zero, even if he is already up again. A missing boy counts as not held back.
bool boyHeldBack() {
    GObj* b = theBoy();
    const ActWork* w = actWork(b);
    if (!w) return false;
    const bool down = w->mode == uint32_t(ACTMODE_DAMAGE) || w->mode == uint32_t(ACTMODE_DOWN) ||
                      w->mode == uint32_t(ACTMODE_DEAD);
    const CharacterOnlyInfo* oi = w->character_onlyinfo;
    return down || (oi && oi->timerEnemyMustWait > 0);
}

// A girl who does not exist is not free either, so false means "carried or absent".
bool girlFree() {
    GObj* g = theGirl();
    return g && !inMode(g, ACTMODE_BECARRY);
}

// The enemy nearest to the boy (the first of equals).
GObj* nearestToBoy() {
    GObj* b = theBoy();
    if (!b) return nullptr;
    GObj* best = nullptr;
    float bd = 0.0f;
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        // Enemies without act work are passed over, so they cannot keep the others from being the
        // nearest.
        if (!actWork(g)) continue;
        const float d = dist2GObj(g, b);
        // Squared distances sort the same way as plain ones, so no root is needed. The strict
        // comparison is what keeps the first of equals.
        if (!best || d < bd) best = g, bd = d;
    }
    return best;
}

// What the wait near the boy decided. toBoyAwait does not return TOBOY_RA_ERROR; that value stands
// for an approach that failed. NONE and RECHASE have no action of their own and just lead into the
// next approach.
enum : int32_t {
    TOBOY_RA_NONE,
    TOBOY_RA_ERROR,
    TOBOY_RA_DODGE,
    TOBOY_RA_ATTACK,
    TOBOY_RA_ATTACK_NOW,
    TOBOY_RA_RECHASE
};

// Step 2 of TO_BOY: the battle status asked until it gives a result or the time runs out.
int toBoyAwait(GObj* gop, const float* from) {
    ActWork* w = actWork(gop);
    const CharacterExtInfo* e = w->character_extinfo;
    // A second and a quarter at any frame rate, in whole frames: 75 at 60 per second, 62 at 50.
    const int frames = fps() * 75 / 60;
    for (int i = 0; i < frames; i++) {
        const int st = Battle_isCurrentStatus(gop, theBoy(), from);
        switch (st) {
            case BTL_NEAR:
                // The "or" binds before the "?", so either a roll under dodge_rate or
                // attack_negative picks the dodge. With dodge_rate 4 and attack_negative clear,
                // rolls 0 to 3 dodge and 4 to 9 attack.
                return r10() < e->enemy.dodge_rate || e->enemy.attack_negative ? TOBOY_RA_DODGE
                                                                               : TOBOY_RA_ATTACK;
            case BTL_FAR: return TOBOY_RA_RECHASE;
            case BTL_WARN:
                std::printf("!!! wwarning !!!\n");
                // Main type 3 answers a warning with an attack where the others dodge.
                return e->enemy.main_type == 3 ? TOBOY_RA_ATTACK : TOBOY_RA_DODGE;
            case BTL_DONOW: return TOBOY_RA_ATTACK_NOW;
            case BTL_WAIT: break;
            default: std::printf("return value error :: [Battle_isCurrentStatus]\n"); break;
        }
        // Reached for BTL_WAIT and for unknown values alike: the enemy stands, faces the boy and
        // asks again next frame.
        stop(w);
        _DoAwait(gop);
        _ACTWait(1);
    }
    std::printf("await end\n");
    // When the time runs out, a reluctant enemy does nothing and the others attack.
    return e->enemy.attack_negative ? TOBOY_RA_NONE : TOBOY_RA_ATTACK;
}

} // namespace

// Waits written as multiples of this keep their length in seconds when the frame rate differs.
int enemyact::fps() {
    return sysFrameRate();
}

// ---- requests ----

void _BrainMode_SetDirect(GObj* gop, int new_mode, const EnemyBrainInfo* new_info) {
    // Writes the request and nothing more; the process is switched later by subEnemyBrainMain.
    // Asking for the mode that is already current therefore does not restart it unless
    // ebrain_reswitch_f is set.
    CharacterExtInfo* e = ext(gop);
    if (!e) return;
    e->enemy.brainmode_request = new_mode;
    e->enemy.brainInfo_request = new_info ? *new_info : brainInfo_initialData;
}

// Translates a decision into a brain mode and files it for the object whose process is running, so
// it must be called from the enemy's own process. Only the modes marked withTarget and the boy
// wait keep target_gop; the others clear it.
void BrainMode_Requset(int ebrain_mode, GObj* target_gop) {
    GObj* gop = iosOmCurrentGObj();
    CharacterExtInfo* e = ext(gop);
    if (!e) return;
    int mode = BRAINMODE_DEF_IDLE;
    bool withTarget = false;
    switch (ebrain_mode) {
        case EBRAIN_MODE_IDLE: mode = BRAINMODE_DEF_IDLE; break;
        case EBRAIN_MODE_BOY_CHASE: mode = BRAINMODE_DEF_TO_BOY; break;
        case EBRAIN_MODE_GIRL_CHASE: mode = BRAINMODE_DEF_TO_GIRL; break;
        case EBRAIN_MODE_GIRL_SEARCH: mode = BRAINMODE_DEF_FIND_GIRL; break;
        case EBRAIN_MODE_GIRL_TSURESARI:
        case EBRAIN_MODE_GIRL_DRAGINTO: mode = BRAINMODE_DEF_TO_GENE, withTarget = true; break;
        case EBRAIN_MODE_GIRL_BODYGUARD: mode = BRAINMODE_DEF_BODYGUARD, withTarget = true; break;
        case -2: mode = BRAINMODE_DEF_IDLE; break;
        case -1:
        case -3:
        case EBRAIN_MODE_DEAD: mode = BRAINMODE_DEF_IRREGULAR; break;
        case EBRAIN_MODE_BOY_WAIT:
            // The boy wait is written straight in and returns, so it takes effect whatever the
            // priority of the present request.
            e->enemy.brainmode_request = BRAINMODE_DEF_AWAIT;
            e->enemy.brainInfo_request = {target_gop};
            return;
        default:
            std::printf("undefined mode [%d]\n", ebrain_mode);
            debug_assertMessage("src/ebrain", __LINE__, "undefined mode");
    }
    // The comparison is with the last request, which stays in place after it has been served. A
    // mode of higher priority thus holds until something writes the request directly; equal
    // priority replaces it, which also refreshes the target. The range test guards the table
    // index.
    const int cur = e->enemy.brainmode_request;
    if (cur >= 0 && cur < BRAINMODE_DEF_NUMBER && brainmode_tbl[mode].pri < brainmode_tbl[cur].pri) return;
    e->enemy.brainmode_request = mode;
    e->enemy.brainInfo_request = withTarget ? EnemyBrainInfo{target_gop} : brainInfo_initialData;
}

void ChangeBrain_ToAttack() {
    GObj* gop = iosOmCurrentGObj();
    CharacterExtInfo* e = ext(gop);
    // isLiftBoyEnable gates the ordinary attack too, not just the body slam.
    if (!e || !isLiftBoyEnable()) return;
    bitmp = {theBoy()};
    int mode = BRAINMODE_DEF_ATTACK;
    // The roll is made for the large brain type alone, because the type is tested first. A
    // lift_rate of 3 turns three attacks in ten into a body slam.
    if (e->enemy.brain_type == ENEMY_BRAIN_L && r10() < e->enemy.lift_rate) mode = BRAINMODE_DEF_BODYSLAM;
    _BrainMode_SetDirect(gop, mode, &bitmp);
}

// The brain type picks the way of taking her: small ones cling, large ones pick her up, the rest
// shoulder her. The target may be null if she is gone, so the modes test it for themselves.
void ChangeBrain_ToKidnap() {
    GObj* gop = iosOmCurrentGObj();
    CharacterExtInfo* e = ext(gop);
    if (!e) return;
    bitmp = {theGirl()};
    const int mode = e->enemy.brain_type == ENEMY_BRAIN_S   ? BRAINMODE_DEF_CLING
                     : e->enemy.brain_type == ENEMY_BRAIN_L ? BRAINMODE_DEF_PICKUP
                                                            : BRAINMODE_DEF_SHOULDER;
    _BrainMode_SetDirect(gop, mode, &bitmp);
}

// ---- the brain thread ----

void subEnemyBrainMain(GObj* gop) {
    // Sends the opening messages, then loops once a frame in a fixed order: decide, switch
    // process, debug freeze, sleep, boss hook. Freeze and sleep hold this loop, so no new decision
    // is made during them.
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) return;
    // Both start equal, so the first switch happens when a request differs from
    // BRAINMODE_DEF_START or a reswitch is asked for.
    e->enemy.brainmode_current = e->enemy.brainmode_request = BRAINMODE_DEF_START;
    // Lowered once per pass, after the switch. subEnemyBrain_ToGenerator reads it to tell whether
    // the enemy began the stage in that mode.
    e->enemy.brainmain_stagefirst_timer = 2;
    _ACTWait(3);
    GObj* girl = theGirl();
    // These messages go out before the first CheckEnemyBrainMode, so that the first decision can
    // already take them into account.
    switch (w->start_brain_status) {
        case 1: {
            alignas(16) float p[4] = {};
            if (girl) root(girl, p);
            // Without a girl, or when the view check fails, the enemy begins with the boy.
            eBrainSendMes(gop, girl && ACTCheckViewCl(gop, girl, p, 360, 100.0f) ? EBRAIN_MES_GIRL_CHASE
                                                                                 : EBRAIN_MES_BOY_CHASE);
            break;
        }
        case 2:
            if (girl) eBrainSendMes(gop, EBRAIN_MES_GIRL_CHASE);
            break;
        case 4:
            // Back from a save while carrying her: she is put straight back on the enemy.
            if (girl) {
                eBrainSendMes(gop, EBRAIN_MES_CAPT_GIRL);
                eBrainSendMes(gop, EBRAIN_MES_TOUCH_GIRL);
                // actEnemyKidnapEnd raises this flag, so a carry that had already reached the sink
                // resumes in another start motion.
                const bool sinking = actStageHooks.gflagChk && actStageHooks.gflagChk(GFLAG_GIRL_HIKIKOMI);
                const int orient = sinking ? MOTORI_TO_STAGESTART_HK : MOTORI_TO_STAGESTART_CR;
                // Without kLater the request is tried once. With it there are up to five tries
                // with four one-frame waits between them, and the girl is attached afterwards
                // whether or not a try succeeded.
                for (int i = 0; !actMotionRequest(gop, orient, nullptr) && kLater && i < 4; i++) _ACTWait(1);
                actEnemyForceSwitchToCarry(gop);
            }
            break;
        case 5: eBrainSendMes(gop, EBRAIN_MES_GIRL_BODYGUARD); break;
        default: break;
    }
    bool frozen = false;
    for (;;) {
        int mode = 0;
        GObj* target = nullptr;
        CheckEnemyBrainMode(gop, &mode, &target);
        BrainMode_Requset(mode, target);
        // The reswitch flag restarts the behaviour even when the mode stays the same. It is
        // cleared first so that it acts once.
        if (e->enemy.brainmode_request != e->enemy.brainmode_current || w->ebrain_reswitch_f) {
            w->ebrain_reswitch_f = 0;
            const int m = e->enemy.brainmode_request;
            e->enemy.brainmode_current = m;
            // The info and chase_gobj must be in place before the process is replaced, because
            // behaviours read their target from them when they start.
            e->enemy.brainInfo_current = e->enemy.brainInfo_request;
            w->chase_gobj = e->enemy.brainInfo_current.target_gop;
            w->brain_status = brainmode_tbl[m].bgstat;
            w->save_brain_status = brainmode_tbl[m].save_status;
            if (w->save_brain_status == 4 && actStageHooks.objInfoPosSetStage)
                actStageHooks.objInfoPosSetStage(gop, 4, 0);
            actChangeActBrain(gop, brainmode_tbl[m].func, &w->goppBrain);
        }
        if (w->becarry_gobj) _ACTCharStatus_Set(gop, 12, -1.0f, nullptr);
        if (e->enemy.brainmain_stagefirst_timer > 0) e->enemy.brainmain_stagefirst_timer--;
        // The debug freeze: the second controller's newly pressed bit 0x10 starts and ends it.
        if (pad[1].press & 0x10u) {
            // Lets the frame of the starting press go by; otherwise the same press would end the
            // freeze at once.
            _ACTWait(1);
            while (!(pad[1].press & 0x10u)) {
                stop(w);
                // Idle is installed on the first frozen frame alone; doing it each frame would
                // keep restarting the process.
                if (!frozen) actChangeActBrain(gop, subEnemyBrain_Idle, &w->goppBrain);
                frozen = true;
                _ACTWait(1);
            }
            frozen = false;
        }
        const int cur = e->enemy.brainmode_current;
        // Sleep needs both a request and a mode whose table row allows it. In other modes the
        // request simply stays unanswered.
        if (cur >= 0 && cur < BRAINMODE_DEF_NUMBER && brainmode_tbl[cur].sleep && w->brain_sleep_request_f) {
            if (w->goppBrain) isysGObjProcPause(w->goppBrain);
            // The paused process can no longer steer, so the loop has to halt the enemy itself, or
            // the last input would carry on.
            w->Stick.x = w->Stick.y = 127;
            stop(w);
            // Read by actEnemyKidnapEnd, which nearly stops the sink motion and holds back its
            // ending while this is set.
            w->is_brain_sleep = 1;
            while (!w->brain_wakeup_request_f) _ACTWait(1);
            // goppBrain may have been replaced or ended during the sleep, as actEnemyNest does, so
            // it is tested again before being woken.
            if (w->goppBrain && isysGObjProcInUse(w->goppBrain)) isysGObjProcActive(w->goppBrain);
            w->is_brain_sleep = 0;
        }
        if (BossEnemyFunc) BossEnemyFunc(gop);
        _ACTWait(1);
    }
}

// ---- the brain modes ----

void subEnemyBrain_Idle(GObj* gop) {
    // Stands still without end. It faces the boy only if the mode was given him as its target.
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e) sleepForEver();
    stop(w);
    for (;;) {
        if (e->enemy.brainInfo_current.target_gop && e->enemy.brainInfo_current.target_gop == theBoy())
            _DoAwait(gop);
        _ACTWait(1);
    }
}

void subEnemyBrain_Await(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    stop(w);
    if (GObj* b = theBoy()) {
        alignas(16) float ori[4] = {};
        // The result is ignored: whether or not the walk succeeds, the enemy goes on to stand and
        // watch the boy.
        _ApproachTarget(gop, b, ori, nullptr, 300.0f + float(r10() % 200), 0);
    }
    stop(w);
    for (;;) {
        _DoAwait(gop);
        _ACTWait(1);
    }
}

// Repeats one cycle until the main loop replaces it: walk to the boy, ask the battle status, act
// on the answer, pause. Attacks are not made here but requested through ChangeBrain_ToAttack.
void subEnemyBrain_ToBoy(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e) sleepForEver();
    for (;;) {
        // Without kLater the distance follows the body: a medium enemy of scale 1 with
        // attack_negative set stops at 264 instead of 220.
        const float goal = kLater ? 200.0f : scaledByBrain(e, 220.0f, true);
        alignas(16) float ori[4] = {}, from[4];
        const ApproachSubFunc side = kLater ? Battle_CheckSpecialAction : nullptr;
        const bool reached = theBoy() && _ApproachTarget(gop, theBoy(), ori, side, goal, 0);
        // The place where the walk ended, passed to Battle_isCurrentStatus unchanged for the whole
        // wait.
        root(gop, from);
        int ra = TOBOY_RA_ERROR;
        if (reached) {
            std::printf("await start\n");
            ra = toBoyAwait(gop, from);
        }
        std::printf("toboy ra is [%d]\n", ra);
        switch (ra) {
            case TOBOY_RA_ERROR: self(gop, INTR_MOT_CARRYFAIL); break;
            case TOBOY_RA_DODGE:
                // No dodge when the boy is held back and the girl is free.
                if (!(boyHeldBack() && girlFree())) self(gop, INTR_MOT_DODGE_B);
                break;
            case TOBOY_RA_ATTACK:
                // Only the enemy nearest to the boy follows up an ordinary attack result, which
                // keeps a group from striking together. TOBOY_RA_ATTACK_NOW skips this test.
                if (nearestToBoy() == gop && !EnemyUtil_isOtherStatus(gop)) ChangeBrain_ToAttack();
                break;
            case TOBOY_RA_ATTACK_NOW:
                if (!EnemyUtil_isOtherStatus(gop)) ChangeBrain_ToAttack();
                break;
            default: break;
        }
        stop(w);
        for (int i = 0; i < 45; i++) {
            // The hook takes a plain distance, hence the root of the squared one.
            if (side && theBoy()) side(gop, theBoy(), std::sqrt(dist2GObj(gop, theBoy())));
            _DoAwait(gop);
            // An immediate attack blocked by another status is tried again through the pause.
            if (ra == TOBOY_RA_ATTACK_NOW && !EnemyUtil_isOtherStatus(gop)) ChangeBrain_ToAttack();
            _ACTWait(1);
        }
    }
}

// Faces the girl for a second, walks to her and then asks for the kidnap mode that fits the brain
// type.
void subEnemyBrain_ToGirl(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    for (int i = 0; i < fps(); i++) {
        stop(w);
        _DoAwaitGirl(gop);
        _ACTWait(1);
    }
    GObj* girl = theGirl();
    alignas(16) float ori[4] = {};
    bool ok = girl && _ApproachTarget(gop, girl, ori, enemy_dodge, 130.0f, 0);
    if (ok) {
        // The two ground points: the roots moved down by the regular height.
        alignas(16) float a[4], b[4];
        GetRootProjectionPosOfGObj(a, gop);
        GetRootProjectionPosOfGObj(b, girl);
        // The walk can end beside her but on another level. Ground heights of 100 and 180 differ
        // by 80, so the grab is refused; up to 50 is accepted.
        ok = std::fabs(a[1] - b[1]) <= 50.0f;
    }
    if (!ok) {
        stop(w);
        _ACTWait(30);
        // Failure is reported to the decision side as well as to the motion; the sleep then leaves
        // the next step to the main loop.
        eBrainSendMes(gop, EBRAIN_MES_DAMEGE);
        self(gop, INTR_MOT_CARRYFAIL);
        sleepForEver();
    }
    for (;;) {
        std::printf("change to kidnap\n");
        // Asked again each frame until the main loop has taken the request and replaced this
        // process.
        ChangeBrain_ToKidnap();
        _ACTWait(1);
    }
}

void subEnemyBrain_Cling(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e) sleepForEver();
    GObj* t = e->enemy.brainInfo_current.target_gop;
    e->enemy.cling_trygop = t;
    if (exists(t)) EnemyUtil_TurnToBoy(gop, t, 0.0f);
    self(gop, INTR_MOT_JUMP_FOR_CLING);
    // Gives the jump mail time to change the mode; tested too early, the loop below would take the
    // jump for finished.
    _ACTWait(2);
    for (;;) {
        if (inMode(gop, ACTMODE_JUMP) || inMode(gop, ACTMODE_CLING)) {
            // 3600 is 60 squared: within 60 of the target the leap becomes a cling.
            if (exists(t) && dist2GObj(gop, t) < 3600.0f) self(gop, INTR_MOT_ATTACK_CLING);
            _ACTWait(1);
            continue;
        }
        _ACTWait(30);
        // Neither jumping nor clinging any more, so the try is over and the mode is handed back.
        requestDirect(gop, BRAINMODE_DEF_START);
        _ACTWait(1);
    }
}

void subEnemyBrain_Shoulder(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    if (GObj* girl = theGirl()) {
        alignas(16) float a[4], b[4];
        root(gop, a);
        root(girl, b);
        alignas(16) float v[4] = {b[0] - a[0], 0.0f, b[2] - a[2], 0.0f};
        // The height was dropped above, so an enemy exactly over or under her would give a zero
        // vector; iori is then left as it was.
        if (v[0] != 0.0f || v[2] != 0.0f) _NormalizeVector(w->iori, v);
    }
    self(gop, INTR_MOT_KIDNAP_BEGIN);
    for (;;) {
        // The grab itself runs in the motion's process. This is the time limit after which the
        // mode is given up.
        _ACTWait(120);
        requestDirect(gop, BRAINMODE_DEF_START);
    }
}

void subEnemyBrain_Pickup(GObj* gop) {
    // No record is needed here: the mail starts the lift, and the loop again is just a time limit.
    self(gop, INTR_MOT_PICKUP);
    for (;;) {
        _ACTWait(120);
        requestDirect(gop, BRAINMODE_DEF_START);
    }
}

void subEnemyBrain_ToGenerator(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = ext(gop);
    if (!w || !e) sleepForEver();
    GObj* gene = w->chase_gobj;
    // Kept apart from the chase target for IsEnemyBrainToGenerator, which hands it to other code.
    if (w->character_onlyinfo) w->character_onlyinfo->enemyBrain.target_generator = gene;
    alignas(16) float ori[4] = {};
    // True for an enemy that began the stage in this mode; see the timer in subEnemyBrainMain.
    const int turnAtOnce = e->enemy.brainmain_stagefirst_timer > 0 ? 1 : 0;
    // A vanished generator and a failed walk end the same way, with the carry-fail mail and a
    // sleep.
    if (!exists(gene) || !_ApproachTarget(gop, gene, ori, nullptr, 50.0f, turnAtOnce)) {
        std::printf("to generator way error!\n");
        stop(w);
        _ACTWait(30);
        self(gop, INTR_MOT_CARRYFAIL);
        sleepForEver();
    }
    for (;;) {
        self(gop, INTR_MOT_KIDNAP_END);
        _ACTWait(1);
    }
}

// Mails the look-around for up to half a second until the mode is entered, watches the boy for a
// little over four seconds, then turns to chasing him.
void subEnemyBrain_FindGirl(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    for (int i = 0; i < fps() / 2; i++) {
        stop(w);
        self(gop, INTR_MOT_LOOKAROUND);
        _ACTWait(1);
        if (inMode(gop, ACTMODE_LOOKAROUND)) break;
    }
    for (int i = 0; i < fps() * 250 / 60; i++) {
        _DoAwait(gop);
        _ACTWait(1);
    }
    eBrainSendMes(gop, EBRAIN_MES_BOY_CHASE);
    sleepForEver();
}

void subEnemyBrain_BodyGuard(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    for (;;) {
        GObj* t = w->chase_gobj;
        // It sets off beyond 200 but walks up to 100. The gap stops it from starting and stopping
        // at the border: at 150 it stays, at 250 it walks.
        if (!exists(t) || dist2GObj(gop, t) <= 200.0f * 200.0f) {
            _ACTWait(1);
            continue;
        }
        alignas(16) float ori[4] = {};
        if (!_ApproachTarget(gop, t, ori, nullptr, 100.0f, 0)) {
            stop(w);
            _ACTWait(30);
        }
        stop(w);
        _ACTWait(60);
    }
}

void subEnemyBrain_Attack(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    // The window for starting the strike is a sixth of a second, 10 frames at 60 per second.
    for (int i = 0; i < fps() / 6; i++) {
        if (!EnemyUtil_isOtherStatus(gop)) {
            // Odd rolls, half of them, send the second attack ahead of the ordinary one, which is
            // mailed in both cases.
            if (r10() % 2) self(gop, INTR_MOT_ATTACK2);
            self(gop, INTR_MOT_ATTACK);
            w->attack_reserve_f = 1;
        }
        _DoAwait(gop);
        _ACTWait(1);
        if (_MustChase(gop)) break;
    }
    for (int i = 0; i < fps() * 100 / 60; i++) {
        _DoAwait(gop);
        _ACTWait(1);
        // At 60 frames per second the recovery lasts 100 frames, but from frame 80 on a boy who
        // has got away ends it early.
        if (i >= fps() * 80 / 60 && _MustChase(gop)) break;
    }
    requestDirect(gop, BRAINMODE_DEF_START);
    sleepForEver();
}

void subEnemyBrain_Bodyslam(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    // Without a record the ordinary lift is used.
    self(gop, e && e->enemy.main_type == 3 ? INTR_MOT_BODYLIFT_BOSS : INTR_MOT_BODYLIFT);
    for (;;) {
        _ACTWait(120);
        requestDirect(gop, BRAINMODE_DEF_START);
    }
}

void subEnemyBrain_Irregular(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) sleepForEver();
    w->brain.fail = 0;
    eBrainSendMes(gop, EBRAIN_MES_INTERCEPT);
    // Both sides must agree before she is dropped: this enemy holds her pointer and she names it
    // as her carrier.
    if (w->becarry_gobj && isGirlCarriedBy(gop)) afterCommonCarry(gop);
    for (;;) {
        _ACTWait(30);
        requestDirect(gop, BRAINMODE_DEF_START);
    }
}

// ---- support ----

bool _MustChase(GObj* gop) {
    GObj* b = theBoy();
    if (!b) return false;
    alignas(16) float p[4], q[4];
    root(gop, p);
    root(b, q);
    const float dx = p[0] - q[0], dz = p[2] - q[2], dy = p[1] - q[1];
    // 90000 is 300 squared, measured flat: offsets of 180 and 240 make exactly 300 and count as
    // away. More than 200 up or down counts too, however near he is.
    return dx * dx + dz * dz >= 90000.0f || dy > 200.0f || dy < -200.0f;
}

namespace {
void doAwaitToward(GObj* gop, GObj* target) {
    if (!target) return;
    _ACTParaStatus_Set(gop, 27);
    const MotionKind* k = currentMotion(gop);
    // Turns only during an await motion, so that another motion still playing keeps its direction.
    if (k && k->isEnemyAwait) EnemyUtil_TurnToBoy(gop, target, 5.0f);
}
} // namespace

void _DoAwait(GObj* gop) {
    doAwaitToward(gop, theBoy());
}

void _DoAwaitGirl(GObj* gop) {
    doAwaitToward(gop, theGirl());
}

// ---- queries ----

bool EnemyBrainStatus_Boy(GObj* gop) {
    // brain_status comes from the bgstat column of brainmode_tbl at each switch; 2 answers for the
    // boy here and 1 for the girl below.
    const ActWork* w = actWork(gop);
    return w && w->brain_status == 2;
}

bool EnemyBrainStatus_Girl(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w && w->brain_status == 1;
}

// Also 0 without act work, the value actEnemyNest leaves behind.
int GetEnemyBrainStatus(GObj* gop) {
    const ActWork* w = actWork(gop);
    return w ? w->brain_status : 0;
}

// generator_gop may be null when just the answer is wanted, and is left untouched on false.
bool IsEnemyBrainToGenerator(GObj* gop, GObj** generator_gop) {
    const ActWork* w = actWork(gop);
    const CharacterExtInfo* e = ext(gop);
    if (!e || e->enemy.brainmode_current != BRAINMODE_DEF_TO_GENE) return false;
    GObj* gene = w->character_onlyinfo ? w->character_onlyinfo->enemyBrain.target_generator : nullptr;
    if (!gene) debug_assert("src/ebrain", __LINE__);
    if (generator_gop) *generator_gop = gene;
    return true;
}

bool IsEnemyBrainToBoy(GObj* gop) {
    const CharacterExtInfo* e = ext(gop);
    if (!e || e->enemy.brainmode_current != BRAINMODE_DEF_TO_BOY) return false;
    GObj* g = theGirl();
    // Chasing the boy counts only while the girl is carried or absent; with her free the answer is
    // false.
    return !g || inMode(g, ACTMODE_BECARRY);
}
