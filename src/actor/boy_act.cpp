// The boy's own actions: the act-mains of the modes only he enters (weapon swap, attack, hangs,
// the floating box, pulling the girl up, the hand climbs, the wide ditch, being lifted, the
// support, the rescue, the ready move, items), their clean-ups and motion processes, and the
// weapon and status services around them.
#include "src/actor/boy_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/box.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A null work counts as being in no mode, so callers can pass the result of a failed lookup
// straight in. boyDitchStep still tests the girl's work itself because it also reads her position.
bool inMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}
// Null whenever the girl's object is not in use. It is looked up afresh on each call, since she
// can go away while one of the boy's loops is running.
ActWork* girlWork() {
    return isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
}
// The mail is dropped silently when the girl is not in use. The sender is the object whose process
// is running, which is why afterHandClimb can ignore its gop.
void toGirl(int mail) {
    if (isysGObjInUse(girlGObj)) iosOmSendMail(girlGObj, uint32_t(mail), iosOmCurrentGObj());
}
// Squared distance over x and z with height left out. Compare it with a squared radius: 30 in x
// and 40 in z give 2500, which is inside 100 * 100.
float flatSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}
constexpr int kPacketWeaponOffset = 8; // the weapon's label in the character packet
int frameRate() {
    return sysFrameRate();
}
// A missing state counts as not ended, so a loop that waits on this keeps waiting while the object
// has no dobj.
bool motionAtEnd(const MotionStateInfo* s) {
    return s && ((s->status & (F_MOT_SB_END | F_MOT_LB_END | F_MOT_END)) != 0 || s->finalFrameFlag);
}
const MotionStateInfo* stateOf(GObj* gop) {
    return gop && gop->d.dobj ? &gop->d.dobj->animation.stateInfo : nullptr;
}
bool standing(GObj* gop) {
    return boyMotionNamed(gop, "BOY STAND") || boyMotionNamed(gop, "BOY STAND2");
}
// The motion orient of a pull-up depth (100, 200, 300; else the first).
int32_t byDepth(int depth, int32_t o100, int32_t o200, int32_t o300) {
    return depth == 300 ? o300 : depth == 200 ? o200 : o100;
}

} // namespace

// ---- weapons ------------------------------------------------------------------------------------

GObj* GetBoyWeaponGObj() {
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    return w ? w->weapon_gobj : nullptr;
}

// Captures both sides of the swap: the weapon he has, from the saved id, and the one he reaches
// for, with the place where it lies. It has to run before the new weapon is picked up, because
// PutWeapon later lays the old one at that stored place.
void InitSwapWeapon(GObj* gop) {
    ActWork* w = actWork(gop);
    auto& p = boy_save_info.pickup_weapon;
    // A saved id of 0 means he carries nothing, so before stays null and the later steps release
    // and lay down nothing.
    p.before = boy_save_info.weapon_id ? isysGObjSearchFromObjLayoutID(boy_save_info.weapon_id) : nullptr;
    p.next = w ? w->oriinfo.take_weapon : nullptr;
    std::memset(p.pos, 0, sizeof p.pos);
    std::memset(p.rot, 0, sizeof p.rot);
    p.pos[3] = 1.0f;
    if (!p.next) return;
    // A nonzero result from the hook means it has filled in pos and rot itself, so the root
    // position must not overwrite them.
    if (actStageHooks.objInfoRestart && actStageHooks.objInfoRestart(p.next, p.pos, p.rot)) return;
    // Not moved since the stage began: it lies where its layout row put it.
    GetRootPosition(p.next, p.pos);
}

// Lays the old weapon at the place stored by InitSwapWeapon, turned to the boy's present heading.
// The heading comes in degrees and is converted to radians, so 90 becomes about 1.571. The root
// matrix is updated right after so that it matches the new geometry.
void PutWeapon() {
    GObj* before = boy_save_info.pickup_weapon.before;
    if (!before || !before->d.dobj || !isysGObjInUse(boyGObj)) return;
    alignas(16) float f[4];
    actCurrentOrient(boyGObj, f);
    const float deg = float(actHeadingDeg(f));
    const float* p = boy_save_info.pickup_weapon.pos;
    InitMotionGeoInfo(&before->d.dobj->animation.geoInfo, p[0], p[1], p[2], 0.0f, deg * 3.14159265f / 180.0f,
                      0.0f);
    UpdateRootMatrix(before);
}

// Completes the swap: attaches the new weapon, moves the saved id over to it, then releases the
// old weapon and lays it down. When before and next are the same weapon, or both null, there is
// nothing to exchange and just weapon_gobj is refreshed.
void afterBoyTakeWeapon(GObj* gop) {
    ActWork* w = actWork(gop);
    auto& p = boy_save_info.pickup_weapon;
    if (p.before != p.next) {
        if (!p.next) debug_assertMessage("src/boyact", __LINE__, "next");
        PickupWeapon(p.next, gop, 22);
        const int32_t old = boy_save_info.weapon_id;
        boy_save_info.weapon_id = p.next->label;
        // In the "BOY TAKE_WEAPON" motion the old weapon has normally been released past frame 30
        // already. With any other motion this is where it leaves his hand.
        if (p.before) {
            ReleaseWeapon(p.before);
            PutWeapon();
        }
        std::printf("%d -> %d\n", int(old), int(boy_save_info.weapon_id));
    }
    if (w) w->weapon_gobj = p.next;
}

// Takes the weapon away from the boy and from each record of it here: the saved id, the label in
// the character packet and weapon_gobj. These must be cleared together, or a later lookup by id
// would bring the weapon back.
void DeleteBoyWeapon() {
    ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    GObj* weapon = w ? w->weapon_gobj : nullptr;
    // Without a weapon in the work, or without the boy himself, the saved id can still name one,
    // so the object is searched by its label.
    if (!weapon && boy_save_info.weapon_id) weapon = isysGObjSearchFromObjLayoutID(boy_save_info.weapon_id);
    if (weapon) {
        ReleaseWeapon(weapon);
        const float far[4] = {10000000.0f, 0.0f, 0.0f, 1.0f}, rot[4] = {0, 0, 0, 0};
        SetDirectRootPosition(weapon, far);
        // The restart information gets the same far position. InitSwapWeapon asks that information
        // first, so it must not keep the old place.
        if (actStageHooks.objInfoRestartSet) actStageHooks.objInfoRestartSet(weapon, far, rot);
        weapon->active = 0;
    }
    boy_save_info.weapon_id = 0;
    std::memset(GetbufpCharacterPacket() + kPacketWeaponOffset, 0, 4);
    if (w) w->weapon_gobj = nullptr;
}

void actBoyTakeWeaponReady(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_TAKEWEAPON_READY);
    // No weapon to turn to: the readiness ends at once.
    if (!w->oriinfo.take_weapon) actMailEachFrame(gop, INTR_EXIT_TAKEWEAPON_READY);
    alignas(16) float target[4];
    // The weapon's position is read once, before the loop, so the boy keeps turning to where it
    // lay on entry.
    GetRootPosition(w->oriinfo.take_weapon, target);
    for (int frame = 0;; frame++) {
        alignas(16) float me[4], dir[4], f[4];
        GetRootPosition(gop, me);
        actFlatDirection(dir, me, target);
        // The first frame sets the direction without testing the angle, so a boy who starts out
        // facing elsewhere is not put out of the mode at once. From the second frame on, a
        // difference of 30 or more ends the readiness, and a smaller one is smoothed away.
        if (frame == 0) {
            SetMotionDirection(gop, dir);
        } else {
            actCurrentOrient(gop, f);
            if (_AbsRotyGV(f, dir) < 30)
                _ACTMotDirSmzDirect(gop, dir);
            else
                boySelf(gop, INTR_EXIT_TAKEWEAPON_READY);
        }
        // The readiness also runs out by time. At a frame rate of 60 the exit is requested once
        // mode_timer passes 120.
        if (w->mode_timer > 2 * frameRate()) boySelf(gop, INTR_EXIT_TAKEWEAPON_READY);
        _ACTWait(1);
    }
}

// Runs the swap along the frames of the current motion. InitSwapWeapon comes first because
// everything below uses the before, next and resting place it stores. The loop has no exit of its
// own: it asks for the stand each frame and runs until the process is ended from outside.
void actBoyTakeWeapon(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_TAKEWEAPON);
    InitSwapWeapon(gop);
    w->after_func = afterBoyTakeWeapon;
    GObj* next = boy_save_info.pickup_weapon.next;
    if (next) {
        alignas(16) float me[4], there[4], dir[4];
        GetRootPosition(gop, me);
        GetRootPosition(next, there);
        actFlatDirection(dir, me, there);
        SetMotionDirection(gop, dir);
    }
    bool picked = false, released = false;
    for (;;) {
        const MotionStateInfo* s = stateOf(gop);
        const float f = s ? s->frame : 0.0f;
        const bool take = boyMotionNamed(gop, "BOY TAKE_WEAPON");
        // The new weapon is attached early, once, while the hand motion is between frames 15 and
        // 48. The upper bound keeps this from coming after the hand-over below, which attaches the
        // weapon again with 22 in place of 6.
        if (take && !picked && f > 15.0f && f < 48.0f && next) {
            PickupWeapon(next, gop, 6);
            picked = true;
        }
        if (take && !released && f > 30.0f) {
            // The test against next matters when he takes the weapon he already has: releasing it
            // here would drop what he has just picked up.
            if (GObj* before = boy_save_info.pickup_weapon.before; before && before != next) {
                ReleaseWeapon(before);
                ExecuteSEPackage(before, 68);
                PutWeapon();
            }
            released = true;
        }
        // The hand-over comes after frame 48 of the take motion, or after frame 16 of any other.
        // The pointer is copied and cleared before the call, so the loop makes the exchange just
        // once, however many frames follow.
        if (f > (take ? 48.0f : 16.0f) && w->after_func) {
            const GObjFunc a = w->after_func;
            w->after_func = nullptr;
            a(gop);
        }
        boySelf(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

// ---- attack -------------------------------------------------------------------------------------

void actBoyAttack(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_ATTACK);
    // The timer holds the attack's sub id on entry, so it is copied to its own field at the start,
    // before the first wait.
    w->attack_sub_id = w->timer;
    std::printf("attack sub id [%d]\n", int(w->attack_sub_id));
    if (debug_printf_flag) std::printf("enter actBoyAttack\n");
    _ACTWait(2);
    GObj* target = nullptr;
    alignas(16) float v[4];
    // The target is searched for once per attack. The kind is chosen by who is attacking: the boy
    // looks for OBJKIND_ENEMY1, any other object running this looks for the boy.
    ACTSearchGObj(gop, 300.0f, gop->kind == OBJKIND_BOY ? OBJKIND_ENEMY1 : OBJKIND_BOY, 90.0f, &target, v);
    w->orientInf.attack_gop = target;
    // Read once, so the turn limits stay the same for the whole attack even if the weapon changes
    // meanwhile.
    const bool armed = !ACTGame_NoWeapon(gop);
    for (;;) {
        // The target is tested again each frame because it can go out of use during the attack. He
        // then keeps his direction.
        if (GObj* t = w->orientInf.attack_gop; t && isysGObjInUse(t)) {
            alignas(16) float me[4], there[4], dir[4];
            GetRootPosition(gop, me);
            GetRootPosition(t, there);
            actFlatDirection(dir, me, there);
            // Armed, he follows the target with limits of 10 and 90. Unarmed, both are halved to 5
            // and 45.
            SetMotionDirectionWithLimit(gop, dir, armed ? 10.0f : 5.0f, armed ? 90.0f : 45.0f);
        }
        boySelf(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

// ---- hangs --------------------------------------------------------------------------------------

void actBoyCliffHesitate(GObj* gop) {
    actOwnMode(gop, ACTMODE_CLIFF_HESITATE);
    for (;;) {
        if (isysGObjInUse(girlGObj)) {
            brainSetSpMode();
            toGirl(INTR_HAND_BECALL);
        }
        boySelf(gop, INTR_MOT_HANGFROMABOVE);
        _ACTWait(1);
    }
}

void actBoyHangBefore(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_HANGBEFORE);
    if (CharacterOnlyInfo* c = w->character_onlyinfo) {
        // The hang gets its own copy of the cliff's direction and wall, which later changes to
        // oriinfo do not touch.
        std::memcpy(c->hangbefore.orient, w->oriinfo.cliff_orient, sizeof c->hangbefore.orient);
        c->hangbefore.wall = w->oriinfo.motColInfo_default.cliff;
    }
    actMailEachFrame(gop, INTR_MOT_HANGFROMABOVE);
}

void actBoyHang(GObj* gop) {
    actOwnMode(gop, ACTMODE_HANG);
    if (debug_printf_flag) std::printf("enter actBoyHang\n");
    _ACTWait(0);
}

void actBoyBHang(GObj* gop) {
    actOwnMode(gop, ACTMODE_BHANG);
    _ACTWait(0);
}

// ---- the floating box ---------------------------------------------------------------------------

void afterBoySwim(GObj* gop) {
    RequestChangeHandMode(gop, HANDSIDE_R, HANDCTRL_PRI_HOLDBOX, 0, nullptr, 0, nullptr);
    if (gop && gop->d.dobj) gop->d.dobj->animation.geoInfo.expCol = CollisionInfo{};
    if (debug_printf_flag) std::printf("after\n");
}

// One frame of the floating-box hold (the box is dropped beyond 200 from the boy).
void boySwimHoldStep(GObj* gop) {
    ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) return;
    auto& b = e->waterbox;
    if (b.hold_f && b.box_gop) {
        RequestChangeHandMode(gop, HANDSIDE_R, HANDCTRL_PRI_HOLDBOX, 1, b.box_gop, 0, b.lwpos);
        alignas(16) float hand[4], hold[4], root[4];
        GetSkeltonPosition(hand, gop, 19);
        // The box is moved towards the hand first and the hold point is read afterwards, so the
        // distance test below measures what is left after the move.
        MoveFloatingBox(b.box_gop, gop, hand, b.lwpos, 30.0f);
        GetBoxGlobalHoldPoint(hold, b.box_gop, b.lwpos);
        GetRootPosition(gop, root);
        const float dx = root[0] - hold[0], dy = root[1] - hold[1], dz = root[2] - hold[2];
        // The distance includes height, and 40000 is 200 squared, so exactly 200 already lets go.
        // Clearing the flag takes effect on the next call, whose other branch frees the hand and
        // the collision entry.
        if (dx * dx + dy * dy + dz * dz >= 40000.0f) b.hold_f = 0;
        if (gop->d.dobj) gop->d.dobj->animation.geoInfo.expCol = CollisionInfo{{b.box_gop, -1}, nullptr};
    } else {
        RequestChangeHandMode(gop, HANDSIDE_R, HANDCTRL_PRI_HOLDBOX, 0, nullptr, 0, nullptr);
        if (gop->d.dobj) gop->d.dobj->animation.geoInfo.expCol = CollisionInfo{};
    }
}

void actBoySwim(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_SWIM);
    w->after_func = afterBoySwim;
    // A hold left over from an earlier swim must not carry over, so each swim starts with empty
    // hands.
    if (w->character_extinfo) w->character_extinfo->waterbox.hold_f = 0;
    int32_t held = 0;
    for (;;) {
        const int32_t now = w->character_extinfo ? w->character_extinfo->waterbox.hold_f : 0;
        // Requests the pad action just on the frame where the hold begins. With hold flags 0, 1,
        // 1, 0, 1 on successive frames it is requested on the second and the fifth.
        if constexpr (kLater)
            if (now && !held) iosPadActRequest(&w->Pad, 6);
        held = now;
        boySwimHoldStep(gop);
        _ACTWait(1);
    }
}

// ---- pulling the girl up ------------------------------------------------------------------------

int boyPullupGirlReady(GObj* gop) {
    const ActWork* w = actWork(gop);
    const ActWork* g = girlWork();
    if (!w || !g) return 0;
    alignas(16) float me[4], her[4];
    GetRootPosition(gop, me);
    GetRootPosition(girlGObj, her);
    const float* c = w->oriinfo.cliff_orient;
    const float ahead = (her[0] - me[0]) * c[0] + (her[2] - me[2]) * c[2];
    return ahead > 0.0f && flatSq(her, w->oriinfo.pullup_position) < 100.0f * 100.0f && g->pulledup_ready_f;
}

// Brings the boy into place, then leads the girl in by steps while the call button is held. First
// she is mailed until the pair status reports the pull, then her position correction must finish,
// and then he mails himself on to actBoyPullupGo. Letting go of the button at any step gives the
// error mail.
void actBoyPullupReady(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_PULLUP_READY);
    alignas(16) float goal[4];
    // He stands 30 back from the pull-up position, against the cliff direction. With the position
    // at z 100 and direction (0, 0, 1) the goal is z 70.
    for (int i = 0; i < 3; i++) goal[i] = w->oriinfo.pullup_position[i] - 30.0f * w->oriinfo.cliff_orient[i];
    goal[3] = 1.0f;
    StartCorrectPosition(gop, goal, nullptr, 0, 20.0f);
    while (IsCorrectPosition(gop)) {
        ContinueCorrectPosition(gop);
        _ACTWait(1);
    }
    for (;;) {
        _ACTCharStatus_Set(gop, 24, 0.0f, nullptr);
        if (!boyPadHeld(w, kPadCall)) {
            boySelf(gop, INTR_PULLUP_READY_ERROR);
        } else if (boyPullupGirlReady(gop)) {
            if (!PAIR_IsStatus_GIRL_PULL()) {
                toGirl(INTR_PULLED_READY_ENTER);
            } else if (!IsCorrectPosition(girlGObj)) {
                // The motion orient for this depth is stored before the mail, so it is in place
                // when the mail is handled.
                w->sub_motori = byDepth(w->oriinfo.cliff_depth, MOTORI_TO_PULLUP100, MOTORI_TO_PULLUP200,
                                        MOTORI_TO_PULLUP300);
                boySelf(gop, INTR_PULLUP_GO_ENTER);
            }
        }
        _ACTWait(1);
    }
}

void actBoyPullupGo(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_PULLUP_GO);
    // The girl's motion orient is written before her mail goes out, so both work from the boy's
    // cliff depth.
    if (ActWork* g = girlWork()) {
        g->sub_motori =
            byDepth(w->oriinfo.cliff_depth, MOTORI_TO_UP100HAND, MOTORI_TO_UP200HAND, MOTORI_TO_UP300HAND);
        toGirl(INTR_PULLED_GO_ENTER);
    }
    for (;;) {
        const float d = w->Stick.d;
        // A fresh press of the call button, or the end of the pair status, breaks the pull-up and
        // comes before any reading of the stick.
        if (boyPadPressed(w, kPadCall) || !PAIR_IsStatus_GIRL_PULL())
            boySelf(gop, INTR_PULLUP_GO_ERROR);
        else if (d >= 0.99f && !boyPadHeld(w, kPadGrab))
            boySelf(gop, INTR_PULLUP_GO_EXIT_R);
        else if (d > 0.1f)
            boySelf(gop, INTR_PULLUP_GO_EXIT_W);
        else
            boySelf(gop, INTR_PULLUP_GO_EXIT_S);
        _ACTWait(1);
    }
}

// ---- hand climbs --------------------------------------------------------------------------------

namespace {

// What differs between the climbs by height, shared by the act side and the motion side. The
// rbegin, rend and eend mails go to the girl. The error mail goes to the boy himself during the
// climb and to the girl from the clean-up.
struct HandClimb {
    int mode;
    int32_t rbegin, rend, eend, error;
    GObjFunc after;
};
// Tells the girl that the climb has been broken off. handClimbFinish removes the after_func before
// a regular exit, so a completed climb does not send her this.
void afterHandClimb(GObj* gop, int32_t error) {
    (void)gop;
    toGirl(error);
    if (debug_printf_flag) std::printf("boy after func\n");
}

} // namespace

void afterBoyHand50(GObj* gop) {
    afterHandClimb(gop, INTR_HAND50C_ERROR);
}
void afterBoyHand100(GObj* gop) {
    afterHandClimb(gop, INTR_HAND100C_ERROR);
}
void afterBoyHand200(GObj* gop) {
    afterHandClimb(gop, INTR_HAND200C_ERROR);
}

namespace {

constexpr HandClimb kHand50{ACTMODE_HAND50,    INTR_HAND50C_RBEGIN, INTR_HAND50C_REND,
                            INTR_HAND50C_EEND, INTR_HAND50C_ERROR,  afterBoyHand50};
constexpr HandClimb kHand100{ACTMODE_HAND100,    INTR_HAND100C_RBEGIN, INTR_HAND100C_REND,
                             INTR_HAND100C_EEND, INTR_HAND100C_ERROR,  afterBoyHand100};
constexpr HandClimb kHand200{ACTMODE_HAND200,    INTR_HAND200C_RBEGIN, INTR_HAND200C_REND,
                             INTR_HAND200C_EEND, INTR_HAND200C_ERROR,  afterBoyHand200};

// The act side of a climb: it prepares the shared work and then just watches for a break-off,
// while the motBoyHand process does the climbing steps. Bit 0x10 of other_mot_f stands for the
// break-off, and once it is seen the error is mailed each frame.
void handClimbMain(GObj* gop, const HandClimb& c) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(c.mode);
    w->after_func = c.after;
    // The handshake bits must start at zero. A bit left from an earlier climb would let the motion
    // process skip a wait for the girl.
    w->other_mot_f = 0;
    while (!(w->other_mot_f & 0x10u)) _ACTWait(1);
    for (;;) {
        boySelf(gop, c.error);
        _ACTWait(1);
    }
}

// Mails the girl each frame until the handshake bit comes.
void untilBit(const ActWork* w, int32_t mail, uint32_t bit) {
    // There is no frame limit here, so just the bit, or the end of the process, stops the mailing.
    // If the bit is already set, no mail is sent and no frame passes.
    while (!(w->other_mot_f & bit)) {
        toGirl(mail);
        _ACTWait(1);
    }
}
void untilStanding(GObj* gop) {
    while (!standing(gop)) _ACTWait(1);
    _ACTWait(1);
}
// Requests the orient with the default collision and waits for its final frame.
void requestToEnd(GObj* gop, ActWork* w, int32_t orient) {
    w->last_msi = actMotionRequest(gop, orient, &w->oriinfo.motColInfo_default);
    while (!motionAtEnd(stateOf(gop))) _ACTWait(1);
}
void handClimbFinish(GObj* gop, ActWork* w) {
    // Cleared before the exit mail. Otherwise the clean-up would tell the girl that a good climb
    // had failed.
    w->after_func = nullptr;
    actMailEachFrame(gop, INTR_MOT_EXIT);
}

// The motion side of the two higher climbs, in step with the girl through other_mot_f. Bit 0x1
// answers rbegin, 0x2 answers rend and 0x8 answers eend. Between them the boy climbs, holds the
// loop motion while waiting for her, and makes one more motion once rend is answered.
void handClimbHigh(GObj* gop, const HandClimb& c, int32_t orient, bool twice) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (isysGObjInUse(girlGObj)) {
        alignas(16) float me[4], her[4], away[4];
        GetRootPosition(gop, me);
        GetRootPosition(girlGObj, her);
        // The direction runs from her to him, so he turns his back to her. With her at x 0 and him
        // at x 100 he faces positive x.
        actFlatDirection(away, her, me);
        SetMotionDirection(gop, away);
    }
    // The girl gets half a second to answer the first mail, which is 30 tries at a frame rate of
    // 60. The later waits have no such limit.
    const int limit = frameRate() / 2;
    int n = 0;
    while (!(w->other_mot_f & 0x1u) && n < limit) {
        toGirl(c.rbegin);
        n++;
        _ACTWait(1);
    }
    if (!(w->other_mot_f & 0x1u)) {
        boySelf(gop, c.error);
        if (debug_printf_flag) std::printf("%s sync error\n", "boy");
    }
    untilStanding(gop);
    // The 200 climb plays its orient once to the end before requesting it again. The 100 climb
    // starts with the request below.
    if (twice) requestToEnd(gop, w, orient);
    // This request is not waited for. The loop request follows in the same frame, and the wait is
    // for the end reported after that one.
    w->last_msi = actMotionRequest(gop, orient, &w->oriinfo.motColInfo_default);
    requestToEnd(gop, w, MOTORI_TO_LOOP);
    untilBit(w, c.rend, 0x2u);
    requestToEnd(gop, w, orient);
    untilBit(w, c.eend, 0x8u);
    handClimbFinish(gop, w);
}

} // namespace

void actBoyHand50(GObj* gop) {
    handClimbMain(gop, kHand50);
}
void actBoyHand100(GObj* gop) {
    handClimbMain(gop, kHand100);
}
void actBoyHand200(GObj* gop) {
    handClimbMain(gop, kHand200);
}

// The lowest climb requests no motion itself. It takes the girl through the first two handshakes,
// and a fixed wait of 45 frames stands in place of the eend handshake.
void motBoyHand50(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    untilBit(w, kHand50.rbegin, 0x1u);
    untilStanding(gop);
    untilBit(w, kHand50.rend, 0x2u);
    _ACTWait(45);
    handClimbFinish(gop, w);
}
void motBoyHand100(GObj* gop) {
    handClimbHigh(gop, kHand100, MOTORI_TO_UP100HAND, false);
}
void motBoyHand200(GObj* gop) {
    handClimbHigh(gop, kHand200, MOTORI_TO_UP200HAND, true);
}

// ---- the wide ditch -----------------------------------------------------------------------------

// One frame of the wait for the girl's jump over the ditch.
void boyDitchStep(GObj* gop) {
    ActWork* w = actWork(gop);
    const ActWork* g = girlWork();
    if (!w) return;
    alignas(16) float me[4], her[4] = {0, 0, 0, 1};
    GetRootPosition(gop, me);
    if (g) GetRootPosition(girlGObj, her);
    const float dy = her[1] - me[1];
    // Once the girl is jumping or ready to jump, within 500 on the ground plane and at most 300
    // below him, the boy stays even if the call button is released. Without a girl the test is
    // false before her placeholder position can matter.
    bool waits = g && (inMode(g, ACTMODE_JUMP) || inMode(g, ACTMODE_DITCH3MG_READY)) &&
                 flatSq(her, me) < 500.0f * 500.0f && dy <= 300.0f;
    // A hanging girl keeps him waiting at any distance.
    if constexpr (kLater) waits = waits || (g && inMode(g, ACTMODE_HANG));
    if (!waits && !boyPadHeld(w, kPadCall)) {
        boySelf(gop, INTR_MOT_DITCH3MB_ERROR);
        return;
    }
    // With the button held but no girl he goes on waiting, and there is nobody to mail.
    if (!g) return;
    const float* c = w->oriinfo.cliff_orient;
    // Her offset from him along the cliff direction, positive when she is on the side that
    // direction points to. Both this and the 60 radius around the ditch position must hold for the
    // ready mail.
    const float ahead = (her[0] - me[0]) * c[0] + (her[2] - me[2]) * c[2];
    if (ahead > 0.0f && flatSq(her, w->oriinfo.ditch_position) < 60.0f * 60.0f)
        toGirl(INTR_MOT_DITCH3MG_READY);
    if (!IsCorrectPosition(girlGObj)) toGirl(INTR_MOT_DITCH3MG_JUMP);
    if (inMode(g, ACTMODE_JUMP)) {
        // World y points down: a girl below him has a positive dy.
        const float dxz = flatSq(her, me);
        const bool near = dxz < 100.0f * 100.0f && std::fabs(dy) < 100.0f;
        // The longer reach is for a girl clearly below him. At 200 away and 120 below she is
        // caught, at 200 away and 20 below she is not, and at 50 away and 20 below the near test
        // already holds.
        const bool reach = dxz < 280.0f * 280.0f && std::fabs(dy) < 200.0f && dy > 50.0f && dy < 200.0f;
        if (near || reach) {
            // Both are mailed in the same frame, so that the catch starts for the two together.
            toGirl(INTR_MOT_DITCH3MG_EXEC);
            boySelf(gop, INTR_MOT_DITCH3MB_EXEC);
        }
    }
}

void actBoyDitch3mReady(GObj* gop) {
    actOwnMode(gop, ACTMODE_DITCH3MB_READY);
    _ACTWait(1);
    for (;;) {
        boyDitchStep(gop);
        _ACTWait(1);
    }
}

void actBoyDitch3mExec(GObj* gop) {
    actOwnMode(gop, ACTMODE_DITCH3MB_EXEC);
    actMailEachFrame(gop, INTR_MOT_HANGG_3MB_EXEC);
}

// He holds the girl over the ditch until the player decides. A press of the call button drops the
// hand link and ends in the error, and it wins over the stick. Otherwise a stick beyond 0.1 sends
// both of them to their exits.
void actBoyHangG3M(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_HANGG_3MB);
    for (;;) {
        if (boyPadPressed(w, kPadCall)) {
            boySelf(gop, INTR_MOT_HANGG_3MB_ERROR);
            ACTGame_DisconnectHand();
        } else if (w->Stick.d > 0.1f) {
            boySelf(gop, INTR_MOT_HANGG_3MB_EXIT);
            toGirl(INTR_MOT_HANGG_3MG_EXIT);
        }
        _ACTWait(1);
    }
}

// ---- lifted by an enemy -------------------------------------------------------------------------

namespace {
// Carries the lifting enemy from actBoyBelift over to actBoyBeslam. It is not cleared in between,
// so the object must be tested for use before it is read.
GObj* boyLiftEnemy;
} // namespace

// Refuses a second lift while he is already lifted or slammed. Without a boy in use the work is
// null, matches no mode, and the answer is 1.
int isLiftBoyEnable() {
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    return !(inMode(w, ACTMODE_BELIFT) || inMode(w, ACTMODE_BESLAM) || inMode(w, ACTMODE_BESLAM_DEAD));
}

// Moves the camera to a point behind the boy as seen from the enemy, on the line through both.
// kept is the camera's world position and must live on between calls, because each frame moves it
// just part of the way.
void boyBeliftCameraStep(GObj* gop, GObj* enemy, float* kept) {
    const ActWork* w = actWork(gop);
    const CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    int n = e ? e->lever_gacha.count : 0;
    n = n < 0 ? 0 : n > 10 ? 10 : n;
    // The halving is done in integers, so the distance changes in steps of 100: a count of 10
    // gives 1000, 7 gives 800 and 0 gives 500.
    const float k = 500.0f + 100.0f * float(n / 2);
    alignas(16) float a[4], b[4], dir[4], p[4], target[4];
    GetSkeltonPosition(a, enemy, 35);
    GetSkeltonPosition(b, gop, 35);
    actFlatDirection(dir, a, b);
    for (int i = 0; i < 3; i++) p[i] = b[i] + k * dir[i];
    p[3] = 1.0f;
    const float dx = p[0] - kept[0], dy = p[1] - kept[1], dz = p[2] - kept[2];
    // Within 50 of the wanted point the camera eases in by blending. Further away it moves with a
    // step of 50, which avoids a sudden jump.
    if (dx * dx + dy * dy + dz * dz < 2500.0f)
        _InterGV(kept, kept, p, 0.2f, 0.8f);
    else
        _MoveGV(kept, kept, p, 50.0f);
    kept[3] = 1.0f;
    GetSkeltonPosition(target, gop, 44);
    alignas(16) float clip[4];
    // A collision between the boy and the camera pulls the camera to the clipped point. That point
    // is stored in kept, so the next frame goes on from there.
    if (ACTCheckCollis_WF(target, kept, nullptr, 50.0f, clip)) std::memcpy(kept, clip, 3 * sizeof(float));
    // The camera takes negated coordinates, as the sign change in actBoyBelift also shows, so both
    // points are turned around here.
    const float src[4] = {-kept[0], -kept[1], -kept[2], 1.0f},
                dst[4] = {-target[0], -target[1], -target[2], 1.0f};
    InsertCamera_Set(src, dst, frameRate() / 6);
}

// Fixes the boy to the enemy that lifts him and watches that enemy. Should it leave BODYLIFT and
// BODYSLAM, or go out of use, he mails himself the fall. For main type 3 the camera is also led
// each frame of the lift.
void actBoyBelift(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_BELIFT);
    GObj* enemy = w->sendmail_gop;
    boyLiftEnemy = enemy;
    CharacterExtInfo* e = w->character_extinfo;
    if (e) {
        e->boy.lift_enemy = enemy;
        e->lever_gacha.count = 10;
    }
    const ActWork* ew = actWork(enemy);
    const int mainType = ew && ew->character_extinfo ? ew->character_extinfo->enemy.main_type : 0;
    alignas(16) float q[4] = {0, 0, 0, 1};
    if (enemy && mainType == 3) {
        // A quaternion holds the sine and cosine of half the angle. For 90 degrees that is 45, so
        // both parts are 0.7071.
        const float h = 0.70710678f; // a quarter turn about x
        const float qx[4] = {h, 0.0f, 0.0f, h};
        SetMotionNodeFixModeParameter(gop, enemy, 0, 22, qx, 0.0f, 0.0f, 0.0f, 0.2f);
    } else if (enemy) {
        SetMotionNodeFixModeParameter(gop, enemy, 2, 22, q, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    alignas(16) float kept[4] = {0, 0, 0, 1};
    // Starts from the present camera position, so the first step moves on from the current view.
    // Without a camera it starts at the boy himself.
    if (const float* c = GetCameraPos())
        for (int i = 0; i < 3; i++) kept[i] = -c[i];
    else
        GetRootPosition(gop, kept);
    _ACTWait(1);
    for (;;) {
        const ActWork* ow = enemy && isysGObjInUse(enemy) ? actWork(enemy) : nullptr;
        if (mainType == 3 && inMode(ow, ACTMODE_BODYLIFT)) boyBeliftCameraStep(gop, enemy, kept);
        if (!inMode(ow, ACTMODE_BODYLIFT) && !inMode(ow, ACTMODE_BODYSLAM)) {
            boySelf(gop, INTR_MOT_FALLOFF);
            std::printf("enemy error body slam[%s]\n", ow ? actModeRow(ow->mode).debugname : "none");
        }
        _ACTWait(1);
    }
}

// Throws the boy the way the enemy faces: the enemy's direction times 30 becomes his root vector,
// so (0, 0, 1) gives (0, 0, 30). This comes before the fall is requested, so the fall begins with
// that movement.
void actBoyBeslam(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    GObj* enemy = boyLiftEnemy;
    if (enemy && isysGObjInUse(enemy) && gop->d.dobj) {
        alignas(16) float f[4];
        actCurrentOrient(enemy, f);
        float* v = gop->d.dobj->animation.geoInfo.rootVec;
        for (int i = 0; i < 3; i++) v[i] = f[i] * 30.0f;
    }
    actMailEachFrame(gop, INTR_MOT_FALL);
}

// ---- support ------------------------------------------------------------------------------------

void actBoySupportGBBegin(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_GB_BEGIN);
    for (;;) {
        toGirl(INTR_GIRL_SUPPORT_GB_BEGIN);
        boySelf(gop, INTR_BOY_SUPPORT_GB_LOOP);
        _ACTWait(1);
    }
}

// The support lasts as long as the girl keeps her part. Once actInSupportGB no longer reports it,
// the boy falls off.
void actBoySupportGBLoop(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_GB_LOOP);
    for (;;) {
        if (!actInSupportGB(girlWork())) boySelf(gop, INTR_MOT_FALLOFF);
        _ACTWait(1);
    }
}

void actBoySupportGBEnd(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_GB_END);
    for (;;) {
        toGirl(INTR_GIRL_SUPPORT_GB_END);
        boySelf(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void actBoySupportBGBegin(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_BG_BEGIN);
    actMailEachFrame(gop, INTR_BOY_SUPPORT_BG_END);
}

// ---- the shadow-hole rescue ---------------------------------------------------------------------

namespace {
// Later edition: set while the girl is not to be mailed the rescue (nothing sets it yet).
int32_t rescueDstHold;
// The rescue that begins in this motion alternates its keys every 30 frames (else 15).
constexpr int kRescueSlowMotion = 249;
} // namespace

// Places the boy and the girl around the generator, walks the boy to his spot, and then mails out
// the pull. The girl's position is written before the walk, so it is ready well before her mail.
void actBoyRescueReady(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_RESCUE_READY);
    CharacterExtInfo* e = w->character_extinfo;
    alignas(16) float me[4], g[4] = {0, 0, 0, 1}, u[4];
    GetRootPosition(gop, me);
    if (e && e->rescue.generator) GetRootPosition(e->rescue.generator, g);
    actFlatDirection(u, me, g);
    if (e) {
        // His spot is 60 short of the generator on his own side. With him at x 0 and the generator
        // at x 200 it is x 140.
        for (int i = 0; i < 3; i++) e->rescue.positionBoy[i] = g[i] - 60.0f * u[i];
        e->rescue.positionBoy[3] = 1.0f;
        std::memcpy(e->rescue.positionGirl, g, sizeof e->rescue.positionGirl);
        e->rescue.positionGirl[1] -= 50.0f; // raised: world y points down
    }
    SetMotionDirection(gop, u);
    // A third of a second, which is 20 steps at a frame rate of 60. The lower bound of 1 keeps the
    // division below from dividing by zero.
    const int steps = frameRate() / 3 > 0 ? frameRate() / 3 : 1;
    alignas(16) float step[4] = {0, 0, 0, 0};
    if (e)
        for (int i : {0, 2}) step[i] = (e->rescue.positionBoy[i] - me[i]) / float(steps);
    for (int n = 0; n < steps; n++) {
        // The root is read again each frame and the step added to it, so his height and any other
        // movement are kept.
        GetRootPosition(gop, me);
        for (int i : {0, 2}) me[i] += step[i];
        SetDirectRootPosition(gop, me);
        _ACTWait(1);
    }
    const MotionStateInfo* s0 = stateOf(gop);
    const int period = s0 && s0->motionKind == kRescueSlowMotion ? 30 : 15;
    for (int t = 0;; t++) {
        const MotionStateInfo* s = stateOf(gop);
        const MotionKind* k = boyCurrentMotion(gop);
        // A motion with loopMode 1 qualifies at once, any other has to reach its end before the
        // mails start.
        if ((k && k->loopMode == 1) || motionAtEnd(s)) {
            if constexpr (kLater) {
                if (!rescueDstHold) toGirl(INTR_MOT_RESCUE_DST);
                // The two pulls take turns by period. With 15, frames 0 to 14 ask for PULL1 and 15
                // to 29 for PULL2. t counts from the end of the walk, so the first request can
                // fall in either half.
                boySelf(gop, (t / period) % 2 ? INTR_MOT_RESCUE_PULL2 : INTR_MOT_RESCUE_PULL1);
            } else {
                toGirl(INTR_MOT_RESCUE_DST);
            }
        }
        _ACTWait(1);
    }
}

// ---- the ready move -----------------------------------------------------------------------------

void actBoyReadyMove(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    w->mode = uint32_t(ACTMODE_BOYREADYMOVE);
    ActReadyMove m{};
    // Works on a copy, so counting down the timer leaves the data behind madp unchanged.
    if (const auto* d = static_cast<const ActReadyMove*>(w->madp)) m = *d;
    for (;;) {
        _ACTMotDirSmzDirect(gop, m.orient);
        if (m.wish) {
            // The wishes are set again on each frame of the move, so they still stand if they are
            // cleared between frames.
            actOriSet(w->oriwish, ACTORI_handrail_climb, true);
            actOriSet(w->oriwish, ACTORI_climb_100, true);
        }
        m.timer--;
        alignas(16) float me[4];
        GetRootPosition(gop, me);
        // Ends on time or on arrival, whichever comes first. A timer of 1 goes to 0 on the first
        // frame and to -1 on the second, which is when it exits. The arrival test ignores height.
        if (m.timer < 0 || flatSq(me, m.goal_pos) < m.tolerance * m.tolerance)
            boySelf(gop, INTR_EXIT_BOYREADYMOVE);
        _ACTWait(1);
    }
}

// ---- items and the procedures no mode starts ----------------------------------------------------

void actBoyItem(GObj* gop) {
    actOwnMode(gop, ACTMODE_ITEM);
    actMailEachFrame(gop, INTR_MOT_STAND);
}

void actBoyItemAfter(GObj* gop) {
    // In the later edition the mode is left as it was on entry.
    if constexpr (!kLater) actOwnMode(gop, ACTMODE_ITEMAFTER);
    if (debug_printf_flag) std::printf("enter actBoyItemAfter\n");
    actMailEachFrame(gop, INTR_MOT_STAND);
}

void actBoyFall(GObj* gop) {
    if (debug_printf_flag) std::printf("enter actBoyFall\n");
    if (ActWork* w = actWork(gop)) w->brain_status = 5;
    _ACTWait(0);
}

void actBoyRescueSrc(GObj* gop) {
    actMailEachFrame(gop, INTR_MOT_STAND);
}

void actBoyJump(GObj* gop) {
    actMailEachFrame(gop, INTR_MOT_JUMP);
}

// ---- status -------------------------------------------------------------------------------------

int IsBoyStatus_EnemyMustWait() {
    // Enemies ask every frame, also on stages without the boy: then they need not wait.
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    if (!w) return 0;
    if (inMode(w, ACTMODE_DEAD) || inMode(w, ACTMODE_STONE) || inMode(w, ACTMODE_DOWN)) return 1;
    const CharacterExtInfo* e = w->character_extinfo;
    // Guarding or taking damage makes the enemies wait just while the stone count is not zero.
    if ((inMode(w, ACTMODE_GUARD) || inMode(w, ACTMODE_DAMAGE)) && e && e->stone.count != 0) return 1;
    const CharacterOnlyInfo* c = w->character_onlyinfo;
    // Outside those modes a running timer still holds the enemies back.
    return c && c->timerEnemyMustWait > 0;
}
