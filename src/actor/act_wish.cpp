// The wish: what an actor's controller asks for this frame (oriwish), the mails of the actions
// that are both possible and wished, the motion-driven wall and cliff checks, and the common frame
// step of the characters around them (status bits, hands at walls, the call, the stick shake,
// the birds and the motion play speed).
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/boy_local.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/actor/sense_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_hand.hpp"
#include "src/motion/motion_matrix.hpp"
#include "src/motion/motion_steer.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Optional extension points. Each pointer is tested before its call, and a missing callJoins
// counts as consent.
ActWishLaterHooks actWishLaterHooks;

namespace {

// Logical buttons of the wish (the climb button also jumps; the attack button attacks).
constexpr uint32_t kCall = 0x0008, kClimb = 0x0010, kGrab = 0x0020, kRelease = 0x0040, kAttack = 0x0080;

bool isMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}
bool standing(const ActWork* w) {
    return isMode(w, ACTMODE_STAND) || isMode(w, ACTMODE_WALK) || isMode(w, ACTMODE_RUN);
}
// The rule behind nearly every mail below: orienv holds what the surroundings allow, oriwish what
// the controller asks for, and an action needs the same flag number set in both.
bool both(const ActWork* w, int n) {
    return actOriFlag(w->orienv, n) && actOriFlag(w->oriwish, n);
}
void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

// The stick points toward the wall within `deg` degrees; a zero wall orientation fails.
bool towardWall(const ActWork* w, const float* iori, int deg) {
    const float* o = w->oriinfo.wall_orient;
    if (o[0] == 0.0f && o[1] == 0.0f && o[2] == 0.0f && o[3] == 0.0f) {
        if (debug_printf_flag) std::printf("orient null\n");
        return false;
    }
    alignas(16) float dir[4] = {iori[0], iori[1], iori[2], 0.0f}, neg[4] = {-o[0], -o[1], -o[2], 0.0f};
    const int a = _RotyGV(dir, neg);
    return (a < 0 ? -a : a) < deg;
}

// Bundles what the wish helpers share. on() only sets flags in oriwish, so the helpers can run in
// turn without undoing each other. held() reads the button word and pressed() the trigger word,
// which matters where an action should follow a new press rather than a button kept down.
struct Wish {
    GObj* gop;
    ActWork* w;
    const float* iori;
    void on(int n) { actOriSet(w->oriwish, n, true); }
    bool can(int n) const { return actOriFlag(w->orienv, n); }
    bool held(uint32_t b) const { return (w->Pad.button & b) != 0; }
    bool pressed(uint32_t b) const { return (w->Pad.trigger & b) != 0; }
};

// Actions that need no input. As their wish is set on each call of ACTGetWish_FromPad, the
// environment flag alone decides whether they happen. An action that should wait for a button must
// not be added here.
constexpr int kAlwaysWished[] = {ACTORI_actionwall_right,
                                 ACTORI_actionwall_left,
                                 ACTORI_support_gb,
                                 ACTORI_cage_hangable,
                                 ACTORI_cage_fallable,
                                 ACTORI_attack_fail,
                                 ACTORI_attack_rejected,
                                 ACTORI_jump_fail,
                                 ACTORI_sofa,
                                 ACTORI_handrail_hang,
                                 ACTORI_shoal,
                                 ACTORI_water,
                                 ACTORI_water_exit,
                                 ACTORI_instdead,
                                 ACTORI_slip,
                                 ACTORI_slip_r,
                                 ACTORI_down_50,
                                 ACTORI_down_100,
                                 ACTORI_down_200,
                                 ACTORI_catchfire_bomb,
                                 ACTORI_hang_vpipe_wall,
                                 ACTORI_hang_vpipe_cliff,
                                 ACTORI_ladder_up,
                                 ACTORI_ladder_down,
                                 ACTORI_rope_climb_end,
                                 ACTORI_rope_swing_front,
                                 ACTORI_rope_swing_back,
                                 ACTORI_rope_cliff,
                                 ACTORI_cliff_hesitate,
                                 ACTORI_down_cliff,
                                 ACTORI_walk_stair,
                                 ACTORI_pulledup_50,
                                 ACTORI_pulledup2_50,
                                 ACTORI_pulledup2_100,
                                 ACTORI_narrow_cliff};

void wishByMode(Wish& x) {
    const ActWork* w = x.w;
    if (isMode(w, ACTMODE_STAND) && w->mode_timer > 180) x.on(ACTORI_idling);
    // In the air the holds are wished without a button, so the actor catches whatever orienv
    // offers during a jump or fall.
    if (isMode(w, ACTMODE_JUMP) || isMode(w, ACTMODE_FALL) || isMode(w, ACTMODE_DODGEJUMP) ||
        isMode(w, ACTMODE_ROPEJUMP))
        for (int n : {ACTORI_hang_hand, ACTORI_hang_breast, ACTORI_hang_ppipe, ACTORI_hang_ppipe2,
                      ACTORI_hang_onewall, ACTORI_edge, ACTORI_ladder_bellow_hang})
            x.on(n);
    if (isMode(w, ACTMODE_TAKEWEAPON_READY)) x.on(ACTORI_takeweapon);
}

// Climbing needs the stick toward the wall, within 80 degrees for most cases. The boy must also
// press the climb button for the higher climbs, while other actors climb on direction alone.
void wishClimbs(Wish& x, bool boy) {
    const ActWork* w = x.w;
    // Either swim flag lets climb_100_swim be wished. The mail step tests each flag against orienv
    // again, so a wish for the one that is not possible does nothing.
    if ((x.can(ACTORI_climb_100_swim) || x.can(ACTORI_climb_box_swim)) && towardWall(w, x.iori, 80)) {
        x.on(ACTORI_climb_100_swim);
        if (boy && x.pressed(kClimb)) x.on(ACTORI_climb_box_swim);
    }
    if (x.can(ACTORI_climb_50) && towardWall(w, x.iori, 80)) x.on(ACTORI_climb_50);
    if (x.can(ACTORI_ready_move_c1) && x.pressed(kClimb)) x.on(ACTORI_ready_move_c1);
    if (x.can(ACTORI_findwall) && towardWall(w, x.iori, 80)) {
        if (!boy) {
            // Several heights are wished together. The environment flag picks the one that fits
            // the wall, so no height is checked here.
            for (int n : {ACTORI_climb_100, ACTORI_eb_climb_50, ACTORI_eb_climb_100, ACTORI_eb_climb_200})
                x.on(n);
        } else if (x.pressed(kClimb)) {
            x.on(ACTORI_climb_100);
            x.on(ACTORI_handrail_climb);
        }
    }
    if (x.can(ACTORI_climb_200) && towardWall(w, x.iori, 80)) x.on(ACTORI_climb_200);
    if (actWishLaterHooks.wallTests) actWishLaterHooks.wallTests(x.gop, x.iori);
    x.on(ACTORI_walk_wall_ad);
    // The plain wall walk asks for a closer aim of 60 degrees, while walk_wall_ad above is wished
    // whatever the stick does and so depends on orienv alone.
    if (x.can(ACTORI_walk_wall) && towardWall(w, x.iori, 60)) x.on(ACTORI_walk_wall);
}

void wishHold(Wish& x) {
    // Holds follow the button while it is kept down, so the wish lasts from frame to frame.
    // Releasing an item needs a new press, otherwise the press that picked it up would go on
    // wishing its release.
    if (x.held(kGrab))
        for (int n : {ACTORI_hold_box, ACTORI_hold_box_swim, ACTORI_hold_bar, ACTORI_hold_tlev,
                      ACTORI_hold_flev, ACTORI_hold_wlev, ACTORI_hold_wlev2})
            x.on(n);
    if (x.pressed(kGrab)) x.on(ACTORI_release_item);
    if (!x.held(kGrab)) return;
    GObj* item = nullptr;
    if (ACTSearchGObj(x.gop, 100.0f, OBJKIND_BARREL, 45.0f, &item, nullptr) && CheckCarryableItem(item)) {
        x.on(ACTORI_hold_item);
        // The barrel found is stored beside the wish, so that the object goes with the hold_item
        // flag. When the search finds nothing carryable, neither the flag nor the reserve is
        // touched.
        x.w->orientInf.item_gop_reserve = item;
    }
    x.on(ACTORI_takeweapon);
    x.on(ACTORI_takeweapon_ready);
}

} // namespace

void ACTGetWish_FromPad(GObj* gop, const float* iori) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // Only three components are taken from iori and the fourth stays 0. A null iori leaves a zero
    // direction, and the other button wishes still work.
    alignas(16) float dir[4] = {0, 0, 0, 0};
    if (iori) std::memcpy(dir, iori, 3 * sizeof(float));
    Wish x{gop, w, dir};
    const bool boy = gop->kind == OBJKIND_BOY;
    const bool moved = w->Stick.d > 0.1f;
    for (int n : kAlwaysWished) x.on(n);
    wishByMode(x);
    wishClimbs(x, boy);
    // A hand mode that wants to move counts like a tilted stick for the wall and cliff search.
    if (moved || w->handmode_want_to_move) {
        x.on(ACTORI_actionwall_find_f);
        x.on(ACTORI_actioncliff_find_f);
    }
    // One press wishes the plain jump, the jump above and, with the stick tilted beyond 0.1, the
    // front and directed ones. They are not exclusive here; orienv narrows them down in the mail
    // step. The directed jump also gets the stick direction saved with it.
    if (x.pressed(kClimb)) {
        x.on(ACTORI_jump);
        if (moved) {
            x.on(ACTORI_jump_sp_front);
            x.on(ACTORI_jump_sp_dirc);
            if (CharacterOnlyInfo* oi = w->character_onlyinfo)
                std::memcpy(oi->dircjump_orient, dir, 3 * sizeof(float));
        }
        x.on(ACTORI_jump_sp_above);
    }
    if (x.pressed(kAttack)) {
        x.on(ACTORI_attack);
        if (moved) x.on(ACTORI_reattack);
    }
    // The call button must still be held after connect_timer passes a quarter second. At a frame
    // rate of 60 the limit is 15, so 16 is the first value that enables the connection.
    if (w->connect_timer > sysFrameRate() / 4 && x.held(kCall)) w->enable_connect = 1;
    if (x.held(kCall))
        for (int n : {ACTORI_call, ACTORI_rescue, ACTORI_ready_move_p3, ACTORI_pulledup_100,
                      ACTORI_pulledup_200, ACTORI_pulledup_300, ACTORI_ditch3mb_ready})
            x.on(n);
    if (x.pressed(kCall)) x.on(ACTORI_hand);
    wishHold(x);
    const int rad = w->Stick.rad;
    // Climbing up from a hang takes either the button or a stick within 45 degrees of 0, both ends
    // included.
    if (x.pressed(kClimb) || (moved && rad >= -45 && rad <= 45)) x.on(ACTORI_climb_from_hang);
    if (moved) x.on(ACTORI_move);
    if (boy && x.pressed(kRelease)) {
        x.on(ACTORI_dodge_b);
        if (moved) {
            // The stick angle is cut into sectors: -45 to 45 front, 46 to 134 right, -134 to -46
            // left. An angle of 90 wishes dodge_r on top of dodge_b, while one of 170 falls in no
            // sector and leaves only dodge_b.
            if (rad >= -45 && rad <= 45)
                x.on(ACTORI_dodge_f);
            else if (rad >= 46 && rad <= 134)
                x.on(ACTORI_dodge_r);
            else if (rad >= -134 && rad <= -46)
                x.on(ACTORI_dodge_l);
        }
    }
    if (x.pressed(kGrab)) {
        x.on(ACTORI_catchfire);
        x.on(ACTORI_putfire);
    }
    // This must come after wishHold, which sets the flag read here. Without the wish the hold ends
    // at once. With it the hold starts only where orienv allows, and a hold already running is
    // kept when that permission drops out while the button stays down.
    if (CharacterExtInfo* e = w->character_extinfo) {
        if (!actOriFlag(w->oriwish, ACTORI_hold_box_swim))
            e->waterbox.hold_f = 0;
        else if (x.can(ACTORI_hold_box_swim))
            e->waterbox.hold_f = 1;
    }
}

// ---- the wished-action mails -----------------------------------------------------------------

namespace {

// Rows of the mail table that post one mail (or two) with no condition of their own.
struct MailRow {
    int flag, mail, mail2;
};
constexpr int kNone = -1;

// Rows are independent and go out in table order. Two flags that pass both post their mails, even
// when the mails are the same, so moving a row changes the order in which the actor receives them.
void sendRows(GObj* gop, const ActWork* w, const MailRow* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        if (!both(w, rows[i].flag)) continue;
        self(gop, rows[i].mail);
        if (rows[i].mail2 != kNone) self(gop, rows[i].mail2);
    }
}

constexpr MailRow kJumpRows[] = {
    {ACTORI_jump, INTR_MOT_JUMP, kNone},
    {ACTORI_jump_sp_front, INTR_MOT_JUMP_SP_FRONT, kNone},
    {ACTORI_jump_sp_dirc, INTR_MOT_JUMP_SP_DIRC, kNone},
    {ACTORI_jump_sp_above, INTR_MOT_JUMP_SP_ABOVE, kNone},
};
constexpr MailRow kFailRows[] = {
    {ACTORI_rescue, INTR_MOT_RESCUE_READY, kNone},
    {ACTORI_support_gb, INTR_BOY_SUPPORT_GB_BEGIN, kNone},
    {ACTORI_attack_fail, INTR_MOT_ATTACK_FAIL, kNone},
    {ACTORI_attack_rejected, INTR_MOT_ATTACK_REJECTED, kNone},
    {ACTORI_jump_fail, INTR_MOT_JUMP_FAIL, kNone},
};
// A hangable cage posts the rope mail and then the hand mail, in that order.
constexpr MailRow kCageRows[] = {
    {ACTORI_cage_hangable, INTR_MOT_SPROPE, INTR_MOT_SPROPE_HAND},
    {ACTORI_cage_fallable, INTR_MOT_ROPEFALL, kNone},
};
// Entering and leaving water, slips, holds and fire share one table because none of them needs
// more than its flag. Releasing an item posts the drop mail first and the throw mail after it.
constexpr MailRow kWaterRows[] = {
    {ACTORI_water, INTR_ENTER_WATER, kNone},
    {ACTORI_water_exit, INTR_EXIT_WATER, kNone},
    {ACTORI_instdead, INTR_MOT_INSTDEAD, kNone},
    {ACTORI_slip, INTR_MOT_SLIP, kNone},
    {ACTORI_slip_r, INTR_MOT_SLIP_R, kNone},
    {ACTORI_hold_box, INTR_MOT_HOLDBOX, kNone},
    {ACTORI_hold_bar, INTR_MOT_HOLDBAR, kNone},
    {ACTORI_hold_flev, INTR_MOT_FLEVER, kNone},
    {ACTORI_hold_tlev, INTR_MOT_TRUCKLEVER, kNone},
    {ACTORI_hold_wlev, INTR_MOT_WLEVER, kNone},
    {ACTORI_hold_wlev2, INTR_MOT_WLEVER2, kNone},
    {ACTORI_hold_item, INTR_MOT_HOLDITEM, kNone},
    {ACTORI_release_item, INTR_MOT_DROPITEM, INTR_MOT_THROWITEM},
    {ACTORI_catchfire, INTR_MOT_CATCHFIRE, kNone},
    {ACTORI_catchfire_bomb, INTR_MOT_CATCHFIRE_BOMB, kNone},
    {ACTORI_putfire, INTR_MOT_PUTFIRE, kNone},
};
// Different flags may lead to one mail. The eb_ climbs post the same mails as the plain ones, both
// swim climbs post CLIMB100_SWIM, and down_cliff ends in the same hang as hang_hand.
constexpr MailRow kClimbRows[] = {
    {ACTORI_handrail_climb, INTR_MOT_HANDRAIL_CLIMB, kNone},
    {ACTORI_handrail_hang, INTR_MOT_HANDRAIL_HANG, kNone},
    {ACTORI_climb_50, INTR_MOT_CLIMB50, kNone},
    {ACTORI_climb_100, INTR_MOT_CLIMB100, kNone},
    {ACTORI_climb_200, INTR_MOT_CLIMB200, kNone},
    {ACTORI_climb_100_swim, INTR_MOT_CLIMB100_SWIM, kNone},
    {ACTORI_climb_box_swim, INTR_MOT_CLIMB100_SWIM, kNone},
    {ACTORI_eb_climb_50, INTR_MOT_CLIMB50, kNone},
    {ACTORI_eb_climb_100, INTR_MOT_CLIMB100, kNone},
    {ACTORI_eb_climb_200, INTR_MOT_CLIMB200, kNone},
    {ACTORI_ladder_up, INTR_LADDER, kNone},
    {ACTORI_ladder_down, INTR_MOT_LADDERO, kNone},
    {ACTORI_cliff_hesitate, INTR_MOT_CLIFF_HESITATE, kNone},
    {ACTORI_down_cliff, INTR_MOT_HANG, kNone},
    {ACTORI_edge, INTR_MOT_EDGE_HANG, kNone},
    {ACTORI_ladder_bellow_hang, INTR_MOT_LADDER_BELLOW_HANG, kNone},
    {ACTORI_hang_hand, INTR_MOT_HANG, kNone},
    {ACTORI_hang_breast, INTR_MOT_BHANG, kNone},
    {ACTORI_hang_ppipe, INTR_MOT_PPIPE, kNone},
    {ACTORI_hang_ppipe2, INTR_MOT_PPIPE2, kNone},
    {ACTORI_hang_vpipe_wall, INTR_MOT_VPIPE_WALL, kNone},
    {ACTORI_hang_vpipe_cliff, INTR_MOT_VPIPE_CLIFF, kNone},
    {ACTORI_hang_onewall, INTR_MOT_ONEWALL, kNone},
    {ACTORI_pulledup2_50, INTR_HAND_CLIMB50, kNone},
    {ACTORI_pulledup2_100, INTR_HAND_CLIMB100, kNone},
};
// Sent after the pull-ups, so these mails follow the climbing ones of the same frame.
constexpr MailRow kDownRows[] = {
    {ACTORI_down_50, INTR_MOT_DOWN50, kNone},
    {ACTORI_down_100, INTR_MOT_DOWN100, kNone},
    {ACTORI_down_200, INTR_MOT_DOWN200, kNone},
    {ACTORI_rope_cliff, INTR_MOT_ROPECLIFF, kNone},
    {ACTORI_ditch3mb_ready, INTR_MOT_DITCH3MB_READY, kNone},
};

// Rows 5 to 12: the attack, the steps and the weapon.
void attackAndWeapon(GObj* gop, const ActWork* w) {
    const bool boy = gop->kind == OBJKIND_BOY;
    if (both(w, ACTORI_attack))
        self(gop, gop->kind == OBJKIND_ENEMY1 && std::rand() % 2 == 0 ? INTR_MOT_ATTACK2 : INTR_MOT_ATTACK);
    if (both(w, ACTORI_reattack)) self(gop, INTR_MOT_REATTACK);
    if (both(w, ACTORI_dodge_b)) self(gop, INTR_MOT_BACKSTEP);
    if (!boy) {
        if (both(w, ACTORI_dodge_f)) self(gop, INTR_MOT_FRONTSTEP);
        if (both(w, ACTORI_dodge_r)) self(gop, INTR_MOT_RIGHTSTEP);
        if (both(w, ACTORI_dodge_l)) self(gop, INTR_MOT_LEFTSTEP);
    }
    if (both(w, ACTORI_takeweapon_ready)) self(gop, INTR_MOT_TAKEWEAPON_READY);
    if (both(w, ACTORI_takeweapon))
        self(gop, !w->weapon_gobj || CheckWeaponKind(w->weapon_gobj) == 0 ? INTR_MOT_TAKEWEAPON2
                                                                          : INTR_MOT_TAKEWEAPON);
}

// These two mails carry a pointer to the move's data in the character's extension record, not a
// copy made here. Without that record the mail still goes out, with null data.
void readyMoves(GObj* gop, const ActWork* w) {
    CharacterExtInfo* e = w->character_extinfo;
    if (both(w, ACTORI_ready_move_p3))
        ActSendMail_WithAdditionalData(gop, uint32_t(INTR_MOT_BOYREADYMOVE_P3), gop,
                                       e ? &e->readymove_pullup300 : nullptr);
    if (both(w, ACTORI_ready_move_c1))
        ActSendMail_WithAdditionalData(gop, uint32_t(INTR_MOT_BOYREADYMOVE_C1), gop,
                                       e ? &e->readymove_climb100 : nullptr);
}

void pullUps(GObj* gop, ActWork* w) {
    const struct {
        int flag;
        int32_t orient;
    } rows[] = {{ACTORI_pulledup_100, MOTORI_TO_PULLUP100_READY},
                {ACTORI_pulledup_200, MOTORI_TO_PULLUP200_READY},
                {ACTORI_pulledup_300, MOTORI_TO_PULLUP300_READY}};
    // The three heights share one mail and are told apart by sub_motori. When more than one
    // passes, the later row overwrites the earlier: with 100 and 300 both set, the 300 orientation
    // remains.
    for (const auto& r : rows) {
        if (!both(w, r.flag)) continue;
        self(gop, INTR_PULLUP_READY_ENTER);
        w->sub_motori = r.orient;
    }
}

void narrowCliff(GObj* gop, const ActWork* w) {
    if (!both(w, ACTORI_narrow_cliff) || !gop->d.dobj) return;
    float* v = gop->d.dobj->animation.geoInfo.rootVec;
    const float* c = w->oriinfo.cliff_orient;
    // Takes the part of the root movement that runs along the cliff orientation out of the motion.
    // For v (3,0,4) and c (0,0,1), k is 4 and (3,0,0) is left. This is exact only for a c of
    // length 1. The root is then placed on the narrow position.
    const float k = v[0] * c[0] + v[1] * c[1] + v[2] * c[2];
    for (int i = 0; i < 3; i++) v[i] -= k * c[i];
    SetRootPosition(gop, w->oriinfo.narrow_position);
}

// A wall clip of 50 either way of p along the facing (sign: from behind to ahead, or back).
ClipInfo facingClip(const float* p, const float* facing, float sign) {
    ClipInfo ci{};
    for (int i = 0; i < 3; i++) {
        ci.src[i] = p[i] - sign * 50.0f * facing[i];
        ci.dst[i] = p[i] + sign * 50.0f * facing[i];
    }
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.keep_away = 0.0f;
    ci.exceptCol = InitialColInfo;
    _ClipWall(&ci, CLIPMODE_W);
    return ci;
}

void cliffCheck(GObj* gop, const ActWork* w, const MotionKind* k) {
    // The motion must ask for the check and its frame flag 1 must be up, so a motion can limit the
    // test to part of its frames.
    if (!k || !k->cliffCheck || !GetMotionFrameFlag1(gop)) return;
    alignas(16) float a[4], b[4], m[4], f[4];
    GetSkeltonPosition(a, gop, 51);
    GetSkeltonPosition(b, gop, 47);
    // The test point lies midway between nodes 51 and 47 and 50 lower, as y grows downward. The
    // clip then runs from ahead of the actor back through that point.
    for (int i = 0; i < 3; i++) m[i] = (a[i] + b[i]) * 0.5f;
    m[1] += 50.0f;
    m[3] = 1.0f;
    actCurrentOrient(gop, f);
    const ClipInfo ci = facingClip(m, f, -1.0f);
    if (CompareAttribute(ci.attrib, 0x2000)) self(gop, INTR_MOT_HANDRAIL_FALL);
    if (CompareAttribute(ci.attrib, 0x20000) && w->madp_cliffHesiAir && GetMotionFrameFlag1(gop)) {
        *w->madp_cliffHesiAir = {ci.wallObj, ci.wcl};
        ActSendMail_WithAdditionalData(gop, uint32_t(INTR_MOT_CLIFF_HESITATE_AIR), gop, w->madp_cliffHesiAir);
    }
}

void wallCheck(GObj* gop, const MotionKind* k) {
    if (!k || !k->wallCheck) return;
    alignas(16) float r[4], f[4], q[4];
    GetRootPosition(gop, r);
    actCurrentOrient(gop, f);
    const ClipInfo ci = facingClip(r, f, 1.0f);
    const bool ladder = CompareAttribute(ci.attrib, 0x400), pipe = CompareAttribute(ci.attrib, 0xC000);
    // A hit without either attribute stops here, so the wall object is looked at only for a ladder
    // or pipe.
    if (!ladder && !pipe) return;
    GetCollisCenterPositionSimple(q, ci.wallObj.gObj, ci.wcl);
    const float dx = q[0] - r[0], dz = q[2] - r[2];
    // The actor must be within 20 of the collision's centre on the ground. Offsets of 12 and 15
    // give 369 and pass, 15 and 15 give 450 and do not. If both attributes are set, the ladder
    // wins.
    if (!(dx * dx + dz * dz < 400.0f)) return;
    self(gop, ladder ? INTR_MOT_LADDER_FROM_HANG : INTR_MOT_VPIPE_WALL);
}

} // namespace

// Turns the flags into mails to the actor itself. The groups go out in a fixed order, with the
// actions that need conditions of their own between the tables. The motion-driven checks come last
// and do not depend on the wish flags.
void ActOrientTest(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    sendRows(gop, w, kJumpRows, std::size(kJumpRows));
    attackAndWeapon(gop, w);
    sendRows(gop, w, kFailRows, std::size(kFailRows));
    readyMoves(gop, w);
    sendRows(gop, w, kCageRows, std::size(kCageRows));
    // Entering is posted in each frame both flags hold. Leaving needs no flag: being in shoal mode
    // without them is enough.
    if (both(w, ACTORI_shoal))
        self(gop, INTR_ENTER_SHOAL);
    else if (isMode(w, ACTMODE_SHOAL))
        self(gop, INTR_EXIT_SHOAL);
    sendRows(gop, w, kWaterRows, std::size(kWaterRows));
    // The girl takes the sofa only from her ready-move mode, while other kinds need just the
    // flags.
    if (both(w, ACTORI_sofa) && (gop->kind != OBJKIND_GIRL || isMode(w, ACTMODE_GIRLREADYMOVE)))
        self(gop, INTR_MOT_SOFA);
    sendRows(gop, w, kClimbRows, std::size(kClimbRows));
    pullUps(gop, w);
    sendRows(gop, w, kDownRows, std::size(kDownRows));
    narrowCliff(gop, w);
    if (actWishLaterHooks.mails) actWishLaterHooks.mails(gop);
    const CharacterExtInfo* e = w->character_extinfo;
    // Posted each frame while the stone count is above 0, with or without a wish.
    if (e && e->stone.count > 0) self(gop, INTR_MOT_STONE);
    const MotionKind* k = boyCurrentMotion(gop);
    cliffCheck(gop, w, k);
    wallCheck(gop, k);
}

// ---- the common frame step -------------------------------------------------------------------

namespace {

void statusBits(GObj* gop, const ActWork* w) {
    const struct {
        uint32_t attr;
        int para, chr;
    } floors[] = {{0x7000, 19, 18}, {0x8000, 18, 17}, {0x9000, 17, 16}, {0xA000, 16, 15}};
    // Each floor attribute sets a pair of status numbers, one in the para set and one in the char
    // set. The two sets count differently, here by one, so a number must not be carried from one
    // to the other.
    for (const auto& f : floors)
        if (CheckFloorAttribute(gop, f.attr)) {
            _ACTParaStatus_Set(gop, f.para);
            _ACTCharStatus_Set(gop, f.chr, 0.0f, nullptr);
        }
    if (both(w, ACTORI_walk_stair)) {
        _ACTParaStatus_Set(gop, 21);
        _ACTCharStatus_Set(gop, 20, 0.0f, nullptr);
    }
    // As walk_wall_ad is wished at all times on the pad path, this status can come from orienv
    // alone, without the stick pointing at the wall.
    if (both(w, ACTORI_walk_wall) || both(w, ACTORI_walk_wall_ad)) {
        _ACTParaStatus_Set(gop, 20);
        _ACTCharStatus_Set(gop, 19, 0.0f, nullptr);
    }
    if (both(w, ACTORI_actionwall_right)) _ACTParaStatus_Set(gop, 5);
    if (both(w, ACTORI_actionwall_left)) _ACTParaStatus_Set(gop, 6);
    if (both(w, ACTORI_actionwall_find_f)) _ACTCharStatus_Set(gop, 21, 0.0f, nullptr);
    if (both(w, ACTORI_actioncliff_find_f)) _ACTCharStatus_Set(gop, 22, 0.0f, nullptr);
    if (standing(w)) _ACTCharStatus_Set(gop, 23, 0.0f, nullptr);
    if (ACTGame_FLAG_TETSUNAGI()) _ACTCharStatus_Set(gop, 11, 0.0f, nullptr);
}

int ikMode(uint32_t row) {
    // A row outside the table gives mode 0. The unsigned comparison also turns away a negative
    // value that was converted on the way in.
    return row < uint32_t(kMotionIKEffKindRows) ? motionIKEffKind[row].ikEffID : 0;
}

void handsAtWalls(GObj* gop, const ActWork* w, const MotionKind* k) {
    const uint32_t right = k ? k->rightHandIKEffect : 0, left = k ? k->leftHandIKEffect : 0;
    const bool r = both(w, ACTORI_actionwall_right) && right != 0;
    const bool l = both(w, ACTORI_actionwall_left) && left != 0;
    // A request goes out for both hands every frame, with mode 0 when the wall or the motion's
    // effect is missing. That way a hand is not left asking for the wall after the wall is gone.
    // Hand 0 is the right one, hand 1 the left.
    RequestChangeHandMode(gop, 0, HANDCTRL_PRI_TOUCHWALL, r ? ikMode(right) : 0, nullptr, 0, nullptr);
    RequestChangeHandMode(gop, 1, HANDCTRL_PRI_TOUCHWALL, l ? ikMode(left) : 0, nullptr, 0, nullptr);
}

// The boy's turn at once toward the one he calls.
void quickTurn(GObj* gop, const ActWork* w) {
    alignas(16) float r[4], t[4] = {0, 0, 0, 1}, d[4] = {0, 0, 0, 0}, f[4];
    GetRootPosition(gop, r);
    int limit = 100;
    // The target comes from the call camera if it has one, else from the girl on this stage, else
    // from the direction given for a girl on another stage. Height is left out of all three, so
    // the turn stays flat.
    if (w->call_camera_postarget_f) {
        if (actStageHooks.callCameraGetTarget) actStageHooks.callCameraGetTarget(t);
        d[0] = t[0] - r[0], d[2] = t[2] - r[2];
    } else if (isysGObjInUse(girlGObj)) {
        GetRootPosition(girlGObj, t);
        d[0] = t[0] - r[0], d[2] = t[2] - r[2];
    } else {
        GetOtherStageGirlOrient(d);
        d[1] = 0.0f;
        limit = 45;
    }
    d[3] = 0.0f;
    actCurrentOrient(gop, f);
    // Small differences are left alone. A girl at 90 degrees causes no turn and one at 150 does,
    // but in the other-stage case anything above 45 already turns him.
    if (!w->call_camera_f || _AbsRotyGV(d, f) <= limit) return;
    SetMotionDirection(gop, d);
    ResetMotionProgramInterpInfo(gop, 35);
}

void callStep(GObj* gop, const ActWork* w, const MotionKind* k) {
    const int effect = k ? int(k->call_effect) : 0;
    // An item in the hand rules the call out. Otherwise either the motion itself is a call, effect
    // 1 or 2, or the button is wished and allowed while the actor stands, walks or runs.
    const bool inEffect =
        !w->item_gobj && (effect == 1 || effect == 2 || (both(w, ACTORI_call) && standing(w)));
    if (inEffect) {
        if (gop == boyGObj && isMode(w, ACTMODE_STAND) && k && k->quickTurnInCall) quickTurn(gop, w);
        brainAddLevelGirl(20.0f);
        brainSetSpMode();
        const bool join = !actWishLaterHooks.callJoins || actWishLaterHooks.callJoins(gop);
        if (join && hand_able_connect() && isysGObjInUse(girlGObj))
            iosOmSendMail(girlGObj, uint32_t(INTR_HAND_CONNECT), boyGObj);
        // The return keeps the two raises apart: a call adds 20 to the girl's level, and only a
        // frame without one can add the 3 below.
        return;
    }
    const ActWork* g = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    if (g && g->tetsunagi && !isMode(g, ACTMODE_PULLED_GO)) brainAddLevelGirl(3.0f);
}

void birds(GObj* gop, const ActWork* w) {
    alignas(16) float r[4], b[4];
    GetRootPosition(gop, r);
    // Every mode other than running counts as walking for the birds.
    const int mail = isMode(w, ACTMODE_RUN) ? INTR_BIRD_NEAR_CHARACTER_RUN : INTR_BIRD_NEAR_CHARACTER_WALK;
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_BIRD); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        GetRootPosition(o, b);
        const float dx = b[0] - r[0], dy = b[1] - r[1], dz = b[2] - r[2];
        // 160000 is 400 squared, with height included. Offsets of 200, 100 and 300 give 140000, so
        // that bird gets the mail.
        if (dx * dx + dy * dy + dz * dz < 160000.0f) _ACTSendMailToBird(o, uint32_t(mail), gop);
    }
}

} // namespace

void ACTGame_StickShake(GObj* gop) {
    const ActWork* w = actWork(gop);
    CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) return;
    auto& g = e->lever_gacha;
    const int F = sysFrameRate();
    const float d = w->Stick.d, y = w->Stick.fy;
    // Straight shakes: letting the stick back to 0.5 or less arms the counter, and the next push
    // beyond 0.5 scores once. Holding the stick out scores nothing more.
    if (g.mode_line == 0 && d <= 0.5f) {
        g.mode_line = 1;
    } else if (g.mode_line != 0 && d > 0.5f) {
        g.mode_line = 0;
        g.count--;
        g.status_timer = F / 3;
    }
    if (d > 0.5f) {
        // Round shakes: while the stick is out, each crossing of 0.5 on its y axis scores. The
        // value -1 means the stick was let go, so the first frame out only notes the side and the
        // same push is not counted twice.
        if (g.mode_round == 0 && y > 0.5f) {
            g.mode_round = 1;
            g.count--;
            g.status_timer = F / 2;
        } else if (g.mode_round == 1 && y <= 0.5f) {
            g.mode_round = 0;
            g.count--;
            g.status_timer = F / 2;
        } else if (g.mode_round == -1) {
            g.mode_round = y > 0.5f ? 1 : 0;
        }
    } else {
        g.mode_round = -1;
    }
    // Where kLater is set, button presses count as shakes too, one for each button newly pressed
    // in the frame. They leave the status timer as it is.
    if constexpr (kLater)
        for (uint32_t b : {kClimb, kGrab, kRelease, kAttack})
            if (w->Pad.trigger & b) g.count--;
    // The status is taken before the timer drops. A timer of 20, which is F / 3 at a rate of 60,
    // therefore keeps it at 1 for 20 frames, counting the one that set it.
    g.status = g.status_timer > 0 ? 1 : 0;
    g.status_timer--;
}

// Runs once a frame for a character, and its order matters. The environment is tested before
// ActOrientTest compares it with the wish, and the motion is fetched after the mails, so the
// status, hand and call steps share one motion. The motion viewer switches the whole step off.
void ACTGame_CommonLoop(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || debug_now_motion_viewer) return;
    if (kLater && gop == girlGObj && actWishLaterHooks.girlStep) actWishLaterHooks.girlStep(gop);
    ACTEnvGetTest(gop, w->iori);
    ActOrientTest(gop);
    ACTItemWatchMotion(gop);
    const MotionKind* k = boyCurrentMotion(gop);
    statusBits(gop, w);
    handsAtWalls(gop, w, k);
    callStep(gop, w, k);
    if (actWishLaterHooks.disconnect) actWishLaterHooks.disconnect(gop);
    ACTGame_StickShake(gop);
    // The lock is set anew to a third of a second in each frame of such a motion, so it counts
    // from the motion's last frame and not its first.
    if (k && k->attackLock) w->attack_lock_timer = sysFrameRate() / 3;
    ACTGame_LwsEffectProcess(gop);
    birds(gop, w);
    ACTGame_SetMotionPlaySpeedRatio_Exec(gop);
}
