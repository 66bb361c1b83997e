// The boy's collision process: once a frame after his control, chain catching in a jump, the exit
// watch, the common loop, the petrification animations, his facing, his saved position, the mode
// mails of ropes, hangs and the backward pull, the call's look target and camera, the distance to
// enemies for the parallel motions, the sofa save and the hand-in-hand history.
#include "src/actor/boy_local.hpp"

#include "src/camera/camera.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/attack.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/hang_chain.hpp"
#include "src/render/stage_anim.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

// Latches that live across frames. The status bytes are 0 until a hold of the call begins and 1
// after it, so the on-screen test behind the first_inscr bytes is made once per hold and not again
// while the camera moves.
uint8_t call_status, call_first_inscr, search_status, search_first_inscr;

// The petrification animation sets (ends with -1).
BgaPlaySet bgaPlaySet[5] = {
    {380, 0.0f, 7.0f, 1, 70, 1, 1, 1.0f, {}, {}}, {381, 0.0f, 0.0f, 0, 70, 0, 1, 1.0f, {}, {}},
    {385, 0.0f, 0.0f, 0, 0, 0, 0, -1.0f, {}, {}}, {386, -10.0f, 23.0f, 1, 70, 1, 1, -1.0f, {}, {}},
    {-1, 0.0f, 0.0f, 0, 0, 0, 0, 0.0f, {}, {}},
};

namespace {

// The closing -1 ends the loop in enemyStep, which runs while the kind is not negative.
constexpr int kEnemyKinds[] = {OBJKIND_ENEMY1, OBJKIND_QUEEN, OBJKIND_AP1, -1};
constexpr int kWeaponSought = 5;

// Callers read actWork(girlGObj) without a null check after this returns true, so both conditions
// must stay.
bool girlHere() {
    return isysGObjInUse(girlGObj) && actWork(girlGObj);
}

// An object without act work is in no mode, so the result is simply false.
bool isMode(GObj* gop, int mode) {
    const ActWork* w = actWork(gop);
    return w && w->mode == uint32_t(mode);
}

bool both(const ActWork* w, int flag) {
    return actOriFlag(w->orienv, flag) && actOriFlag(w->oriwish, flag);
}

float distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether the root of an object is on screen now.
bool onScreen(GObj* gop) {
    alignas(16) float r[4], s[4];
    GetRootPosition(gop, r);
    return IsPointIsInScreen(s, r) > 0;
}

// Turns the camera to a target when it was off screen at the first frame and the boy asks for it.
void callCamera(GObj* boy, ActWork* w, GObj* target, bool firstInScreen) {
    // Callers repeat this on every frame of the hold; a target that was visible when the hold
    // began leaves the camera alone throughout.
    if (firstInScreen || !w->call_camera_f) return;
    if (!w->call_camera_postarget_f) {
        Camctrl_SetTarget(boy, target, 1);
        return;
    }
    // With the position flag set, the camera follows the layout marker, which is moved before it
    // becomes the target. If no hook is installed, the marker goes to the origin.
    if (GObj* marker = isysGObjSearchFromObjLayoutID(kLayoutCallMarker)) {
        alignas(16) float p[4] = {0, 0, 0, 1};
        if (actStageHooks.callCameraGetTarget) actStageHooks.callCameraGetTarget(p);
        SetDirectRootPosition(marker, p);
        Camctrl_SetTarget(boy, marker, 1);
    }
}

// Turns stick and grab state into mails to the boy, by mode. The stick rests at 128 and must be
// more than 100 away from it: a raw y of 27 gives -101 and counts as up, while 28 gives -100 and
// does not.
void modeMails(GObj* gop, ActWork* w) {
    const int sy = w->Stick.y - 128, sx = w->Stick.x - 128;
    const bool up = sy < -100, down = sy >= 101, left = sx < -100, right = sx >= 101;
    const bool grab = (w->Pad.button & kPadGrab) != 0;
    GObj* rope = w->rope.target;
    // Rotates the current facing about the vertical axis. The callers pass 5 degrees per frame, so
    // a full turn takes 72 frames with the stick held.
    auto turnFacing = [&](float deg) {
        alignas(16) float f[4];
        actCurrentOrient(gop, f);
        _ApplyRyGV(f, deg * 3.14159265f / 180.0f);
        SetMotionDirection(gop, f);
    };
    switch (int(w->mode)) {
        case ACTMODE_HANG:
            if (both(w, ACTORI_climb_from_hang)) boySelf(gop, INTR_MOT_STAND);
            break;
        case ACTMODE_ROPE:
            actCurrentOrient(gop, add_rope_vec);
            add_rope_val = 0.0f;
            // The order of tests is the priority: grab beats the stick, up and down beat turning,
            // and turning also needs the loop motion to be playing.
            if (grab) {
                boySelf(gop, INTR_ENTER_ROPESWING);
                boySelf(gop, INTR_MOT_SWINGLOOP);
            } else if (up) {
                boySelf(gop, INTR_MOT_UP);
            } else if (down) {
                boySelf(gop, INTR_MOT_DOWN);
                // Sent in addition to the down mail, so both arrive in the same frame at the end
                // of the chain.
                if (rope && isBottomOfChain(rope)) boySelf(gop, INTR_MOT_ROPEDOWNEND);
            } else if (boyMotionNamed(gop, "BOY CHAIN_LOOP")) {
                alignas(16) float o[4];
                GetCorrectOrientOfChain(o, gop);
                // A correction with zero x and z has no horizontal direction to face, so the
                // present facing is kept.
                if (o[0] != 0.0f || o[2] != 0.0f) SetMotionDirection(gop, o);
                int deg = 0;
                // When the chain reports a direction correction, left and right ask for turn
                // motions instead of rotating him directly. Only the return value matters here;
                // deg just receives the output.
                if (rope && GetChainDirCorrectVal(rope, &deg)) {
                    if (left) boySelf(gop, INTR_MOT_ROPE_TURNR);
                    if (right) boySelf(gop, INTR_MOT_ROPE_TURNL);
                } else if (left) {
                    turnFacing(5.0f);
                } else if (right) {
                    turnFacing(-5.0f);
                }
            }
            boySelf(gop, INTR_MOT_LOOP);
            break;
        case ACTMODE_ROPESPECIAL:
            // The guard holds back only the climbing mails; turning and the loop mail below still
            // go through.
            if (!w->intr_guard_f) {
                if (up) boySelf(gop, INTR_MOT_UP);
                if (down) boySelf(gop, INTR_MOT_DOWN);
            }
            if (boyMotionNamed(gop, "BOY CHAIN_LOOP")) {
                if (left) turnFacing(5.0f);
                if (right) turnFacing(-5.0f);
            }
            boySelf(gop, INTR_MOT_LOOP);
            break;
        case ACTMODE_BACKHAND:
        case ACTMODE_SLOWRUN: {
            // The girl is told to let go before the boy leaves the mode. The other exit,
            // INTR_EXIT_BACKHAND_S, sends her nothing.
            auto exitRun = [&] {
                if (isysGObjInUse(girlGObj)) iosOmSendMail(girlGObj, uint32_t(INTR_HAND_DISCONNECT), gop);
                boySelf(gop, INTR_EXIT_BACKHAND_R);
            };
            if (both(w, ACTORI_hand)) {
                exitRun();
                break;
            }
            const ActWork* g = girlHere() ? actWork(girlGObj) : nullptr;
            const bool climbing = g && (g->motori == MOTORI_TO_UP50 || g->motori == MOTORI_TO_UP100HAND);
            // The time limit is suspended while the girl is in one of the two climbing motions,
            // but NotNeedBackHand ends the mode even then. At a frame rate of 60, the limit is
            // passed when mode_timer reaches 121.
            if (NotNeedBackHand() || (!climbing && w->mode_timer > 2 * sysFrameRate())) {
                if (both(w, ACTORI_move))
                    exitRun();
                else
                    boySelf(gop, INTR_EXIT_BACKHAND_S);
            }
            break;
        }
        default: break;
    }
}

// Handles one frame of calling: picks the statuses by distance to the girl, then sets the look
// target and the camera. enemyStep and the end of boyCollisionFrame read these statuses, so it
// must run before them.
void callStep(GObj* gop, ActWork* w) {
    if (!w) return;
    // Clearing the latches here makes the next call test afresh whether the girl is on screen.
    if (!both(w, ACTORI_call)) {
        call_status = call_first_inscr = 0;
        return;
    }
    const bool girl = girlHere();
    if (call_status == 0) {
        call_status = 1;
        call_first_inscr = girl && onScreen(girlGObj);
    }
    // These defaults serve both a distant girl and no girl at all. The nearest band is tested
    // first, so the middle one exists only if parameter 3 is larger than parameter 2. Character
    // status 28, the nearest band, is not among those that make boyCollisionFrame mail the girl.
    int para = 22, chr = 29;
    if (girl) {
        alignas(16) float a[4], b[4];
        GetRootPosition(gop, a);
        GetRootPosition(girlGObj, b);
        const float d = distance(a, b);
        if (d < actGameParam(2))
            para = 24, chr = 28;
        else if (d < actGameParam(3))
            para = 23, chr = 30;
    }
    _ACTParaStatus_Set(gop, para);
    _ACTCharStatus_Set(gop, chr, 0.0f, nullptr);
    if (!girl) return;
    _ACTLookTarget_Set(gop, girlGObj, nullptr, 4, 2);
    callCamera(gop, w, girlGObj, call_first_inscr);
}

// Finds the nearest active enemy and sets statuses from that distance. With no enemy, best stays
// at FLT_MAX and both distance limits fail.
void enemyStep(GObj* gop) {
    alignas(16) float root[4], p[4];
    GetRootPosition(gop, root);
    float best = FLT_MAX;
    for (const int* k = kEnemyKinds; *k >= 0; k++)
        for (GObj* e = isysGObjSearchFromObjKindID_begin(*k); e; e = isysGObjSearchFromObjKindID_next(e)) {
            const ActWork* we = actWork(e);
            if (!we || !we->act_active_f) continue;
            GetRootPosition(e, p);
            const float d = distance(root, p);
            if (d < best) best = d;
        }
    // The limits are nested: an enemy at 250 sets 2 and then 3, one at 700 sets only 2. A boy
    // without a weapon gets neither, but character status 13 below is still set for him.
    if (!ACTGame_NoWeapon(gop)) {
        if (best < 1000.0f) _ACTParaStatus_Set(gop, 2);
        if (best < 300.0f) _ACTParaStatus_Set(gop, 3);
    }
    if (best < 1000.0f) _ACTCharStatus_Set(gop, 13, best, nullptr);
    // Combines enemy nearness with a call: 23 leads to 26 and 22 to 25. The call statuses come
    // from callStep, which therefore has to run earlier in the frame.
    if (_ACTParaStatus_Check(gop, 3) || _ACTParaStatus_Check(gop, 2)) {
        if (_ACTParaStatus_Check(gop, 23)) _ACTParaStatus_Set(gop, 26);
        if (_ACTParaStatus_Check(gop, 22)) _ACTParaStatus_Set(gop, 25);
    }
    if (ACTGame_NoWeapon(gop)) _ACTParaStatus_Set(gop, 4);
    ACTParaStatus_Exec(gop);
}

// Steps 13 and 14: the camera seeks a weapon, or the girl in another stage, while the call button
// is held without a girl; true when the weapon took the camera.
bool searchStep(GObj* gop, ActWork* w) {
    if (girlHere()) return false;
    const bool callHeld = (w->Pad.button & kPadCall) != 0;
    GObj* weapon = nullptr;
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_WEAPON); o && !weapon;
         o = isysGObjSearchFromObjKindID_next(o))
        if (CheckWeaponKind(o) == kWeaponSought) weapon = o;
    if (weapon) {
        // Releasing the button re-arms the latch. The false result also lets boyCollisionFrame go
        // on to otherStageGirlStep, which checks the button itself.
        if (!callHeld) {
            search_status = search_first_inscr = 0;
            return false;
        }
        if (search_status == 0) {
            search_status = 1;
            search_first_inscr = onScreen(weapon);
        }
        Camctrl_SetTarget(gop, weapon, 1);
        return true;
    }
    return false;
}

// Puts the marker on a line from the camera along the girl's direction, as far away as the boy is.
// With the camera at the origin, the boy 500 away and a direction of (0, 0, 1), the marker lands
// at (0, 0, 500).
void otherStageGirlStep(GObj* gop, ActWork* w) {
    GObj* marker = isysGObjSearchFromObjLayoutID(kLayoutCallMarker);
    if (girlHere() || !marker || !(w->Pad.button & kPadCall)) return;
    const float* cam = GetCameraPos();
    if (!cam) return;
    alignas(16) float dir[4] = {}, boy[4], p[4];
    GetOtherStageGirlOrient(dir);
    GetRootPosition(gop, boy);
    const float d = distance(cam, boy);
    for (int i = 0; i < 3; i++) p[i] = cam[i] + dir[i] * d;
    p[3] = 1.0f;
    SetDirectRootPosition(marker, p);
    if (!w->call_camera_f) return;
    // Passing false skips the on-screen exemption. If call_camera_postarget_f is set, callCamera
    // moves the marker again, replacing the position set above.
    callCamera(gop, w, marker, false);
}

void sofaStep(GObj* gop) {
    if (!gop) return;
    if (girlHere() && isMode(gop, ACTMODE_SOFA) && isMode(girlGObj, ACTMODE_SOFA)) {
        // Tested before the increment: counting from a reset, the 62nd call in a row is the first
        // to see 61 and request the save screen. The guard then blocks repeats until either of
        // them leaves the sofa.
        const bool passed = sofasave_timer > 60;
        sofasave_timer++;
        if (passed && !sofasave_guard_f) {
            if (actStageHooks.switchLayout) actStageHooks.switchLayout(kSaveScreen);
            sofasave_guard_f = 1;
        }
    } else {
        sofasave_guard_f = 0;
        sofasave_timer = 0;
    }
}

} // namespace

void boyCallStep(GObj* gop) {
    callStep(gop, actWork(gop));
}

// Advances the same timer as the call in boyCollisionFrame, so running both in one frame counts
// twice.
void boySofaSaveStep(GObj* gop) {
    sofaStep(gop);
}

// Takes the first active chain in reach, not the nearest, then requests the hand hold, the
// character status and the hang mail from its position relative to the boy.
void findChainInJump(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const MotionKind* k = boyCurrentMotion(gop);
    // Motions with chainRange reach farther but accept a narrower angle to the chain: 300 units
    // and 90, against 100 units and 120.
    const float range = k && k->chainRange ? 300.0f : 100.0f;
    const int window = k && k->chainRange ? 90 : 120;
    alignas(16) float root[4], c[4];
    GetRootPosition(gop, root);
    GObj* chain = nullptr;
    // The loop stops as soon as a chain is accepted, which leaves its root position in c for the
    // code below. Clearing that stop condition would let a later chain overwrite c.
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_CHAIN); o && !chain;
         o = isysGObjSearchFromObjKindID_next(o)) {
        if (!o->active) continue;
        GetRootPosition(o, c);
        // The reach is a vertical cylinder running from the chain's root toward larger y. A root
        // at y 100 with length 400 accepts the boy from 100 to 550.
        const float dx = c[0] - root[0], dz = c[2] - root[2];
        if (dx * dx + dz * dz < range * range && root[1] >= c[1] &&
            root[1] <= c[1] + GetChainLength(o) + 50.0f)
            chain = o;
    }
    if (!chain) return;
    alignas(16) float facing[4], to[4] = {c[0] - root[0], 0, c[2] - root[2], 0};
    actCurrentOrient(gop, facing);
    const int a = _RotyGV(to, facing);
    const bool side = isMode(gop, ACTMODE_JUMP) && (a < 0 ? -a : a) < window;
    // The chain in the boy's frame: z along his facing, x across it.
    const float lz = to[0] * facing[0] + to[2] * facing[2];
    // With facing (0, 0, 1) and the chain offset by (30, 0, 80), lz is 80 and lx is 30, which is
    // inside the hand limit of 150 and the hang limits of 60 and 100.
    const float lx = to[0] * facing[2] - to[2] * facing[0];
    if (side && std::fabs(lz) < 150.0f) {
        alignas(16) float node[4], hold[4] = {0, 0, 0, 1};
        GetSkeltonPosition(node, gop, 18);
        // Only the height is filled in, measured from the chain's root to skeleton node 18, so the
        // hold point lies on the root's vertical line.
        hold[1] = node[1] - c[1];
        RequestChangeHandMode(gop, 0, HANDCTRL_PRI_HOLDCHAIN, 1, chain, 0, hold);
        RequestChangeHandMode(gop, 1, HANDCTRL_PRI_HOLDCHAIN, 1, chain, 0, hold);
    } else {
        // Also reached when he is near a chain but not jumping, so an earlier hold request is
        // replaced by an empty one for both hands.
        RequestChangeHandMode(gop, 0, HANDCTRL_PRI_HOLDCHAIN, 0, nullptr, 0, nullptr);
        RequestChangeHandMode(gop, 1, HANDCTRL_PRI_HOLDCHAIN, 0, nullptr, 0, nullptr);
    }
    if (side) {
        if (k && k->hurryupInterporate && gop->d.dobj) {
            MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
            g.baseSkeltonInterpRatio = g.baseSkeltonOmegaAccelRatio = g.baseSkeltonOmegaDelayRatio = 0.8f;
        }
        _ACTCharStatus_Set(gop, 14, 0.0f, chain);
        if (std::fabs(lx) < 60.0f && std::fabs(lz) < 100.0f)
            iosOmSendMail(gop, uint32_t(IOS_OM_MAIL_ROPE_HANGABLE_HAND), chain);
    }
    // The rest applies only on a rope cliff, and only with a chain found above, since the function
    // has already returned otherwise.
    if (!isMode(gop, ACTMODE_ROPECLIFF)) return;
    alignas(16) float n6[4], near[4];
    GetSkeltonPosition(n6, gop, 6);
    if (GetChainNearestNodePosition(near, chain, n6) && std::fabs(n6[1] - near[1]) < 5.0f)
        iosOmSendMail(gop, uint32_t(IOS_OM_MAIL_ROPE_HANGABLE_HAND), chain);
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_CAGE); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        alignas(16) float p[4], top[4], hand[4];
        if (!o->active || !GetCageChainPoint(o, p)) continue;
        const float dx = p[0] - root[0], dz = p[2] - root[2];
        GetRootPosition(o, top);
        // 4900 is 70 squared, so the cage's chain point must be within 70 units horizontally, and
        // the cage root must have a larger y than the boy.
        if (dx * dx + dz * dz >= 4900.0f || !(top[1] > root[1])) continue;
        GetRootPositionHandExtra(gop, hand);
        if (hand[1] - p[1] > 150.0f) {
            boySelf(gop, INTR_MOT_SPROPE);
            boySelf(gop, INTR_MOT_SPROPE_HAND);
        }
        // The first cage that passes the position tests ends the search, even if the hand height
        // sent no mail.
        break;
    }
}

// Watches the floor for exit attributes 1 to 15, the lowest match winning. Being too high, dead or
// in game over returns early and leaves exit_id as it was.
void CheckCollisionAttr(GObj* gop) {
    const ActWork* w = actWork(gop);
    // Height above the floor under his hips (a figure without a skeleton stands on it).
    const bool skeleton = gop->d.dobj && gop->d.dobj->skelton;
    const float above = skeleton ? GetDifferenceFromLastField(gop, 44) : 0.0f;
    if (!w || above > actGameParam(1) || w->mode == uint32_t(ACTMODE_DEAD) || gameover_flag) return;
    for (int a = 1; a <= 15; a++) {
        if (!CheckFloorAttribute(gop, uint32_t(a))) continue;
        // A negative id means no check has settled yet, so an exit he already stands on is
        // recorded, not taken. Arriving on exit 3 stores 3 and nothing happens until he steps off,
        // which stores 255; stepping back on 3 then requests the change.
        if (boy_save_info.exit_id < 0) {
            boy_save_info.exit_id = a;
            return;
        }
        if (a == boy_save_info.exit_id) return;
        const int stage = motionStageNumber ? motionStageNumber() : 0;
        const bool escort = ACTGame_FLAG_TETSUNAGI() || (girlHere() && IsGirlStatusEscortEnable(stage, a));
        if (escort) boy_save_info.girl_escort_f = 1;
        if (actStageHooks.requestStageChange)
            actStageHooks.requestStageChange(a, gop, escort ? girlGObj : nullptr, 1.0f, 16.0f);
        return;
    }
    // 255 matches none of the attributes 1 to 15, so whichever exit he touches next counts as new.
    boy_save_info.exit_id = 255;
}

void UpdateGeo(BgaPlaySet* set, GObj* gop) {
    alignas(16) float root[4], f[4];
    GetRootPosition(gop, root);
    actCurrentOrient(gop, f);
    alignas(16) float dir[4];
    // The base direction is his own facing, or the horizontal direction from the queen to him;
    // without a queen, the origin takes her place.
    if (set->motori_f) {
        boyCopy4(dir, f);
    } else {
        alignas(16) float q[4] = {0, 0, 0, 1};
        if (GObj* queen = isysGObjSearchFromObjKindID_begin(OBJKIND_QUEEN)) GetRootPosition(queen, q);
        alignas(16) float d[4] = {root[0] - q[0], 0, root[2] - q[2], 0};
        _NormalizeVector(dir, d);
    }
    // A value of -1 reverses the animation's orientation only; the offsets below still follow his
    // facing.
    for (int i = 0; i < 3; i++) dir[i] *= set->orient_val;
    dir[3] = 0.0f;
    ActGame_GetOrientQ(set->q_buf, dir);
    alignas(16) float side[4];
    boyCopy4(side, f);
    _ApplyRyGV(side, 3.14159265f / 2.0f);
    for (int i = 0; i < 3; i++) set->root_buf[i] = root[i] + f[i] * set->ofs + side[i] * set->ofsX;
    set->root_buf[1] -= float(set->root_ofs_y);
    set->root_buf[3] = 1.0f;
}

// The handle is the playback state: negative is idle, 0 starts, and a positive value is the frame
// to play next. Two counters use id 385 and so share one set with its position and orientation
// buffers.
void BoyBgaManager(GObj* gop, int id, int32_t* handle) {
    BgaPlaySet* set = nullptr;
    for (BgaPlaySet* s = bgaPlaySet; s->bga_id != -1; s++)
        if (s->bga_id == id) set = s;
    if (!set) debug_assert("src/boyact", 1299);
    if (*handle < 0) return;
    // Without root_track_f the placement is computed at frame 0 and then kept, so the animation
    // stays where it began while he moves.
    if (set->root_track_f || *handle == 0) UpdateGeo(set, gop);
    const float next = stage_PlayBgAnimation(id, set->root_buf, set->q_buf, float(*handle));
    // A negative result marks the end. With lastframe_fix_f the handle keeps its value and the
    // same frame is played again on each call; otherwise it turns negative and playback stops.
    if (next >= 0.0f || !set->lastframe_fix_f) *handle = int32_t(next);
}

void boyCollisionFrame(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    CharacterOnlyInfo* oi = w->character_onlyinfo;
    CharacterExtInfo* e = w->character_extinfo;
    if (oi && oi->otherstage_girlpinch.timer > 0) {
        _ACTCharStatus_Set(gop, 27, 0.0f, nullptr);
        oi->otherstage_girlpinch.timer--;
    }
    findChainInJump(gop);
    CheckCollisionAttr(gop);
    ACTGame_CommonLoop(gop);
    if (e) {
        BoyBgaManager(gop, 380, &e->stone.solid_bga_count);
        BoyBgaManager(gop, 381, &e->stone.break_bga_count);
        BoyBgaManager(gop, 385, &e->stone.sword_bga_count);
        BoyBgaManager(gop, 385, &e->stone.guard_bga_count);
        BoyBgaManager(gop, 386, &e->stone.critical_bga_count);
    }
    // Turns him smoothly toward iori only when the stick is pushed and nothing else owns his
    // facing. Without a current motion the turn limit passed is 0.
    if (!w->able_request_special_turn && !w->orient_lock_f && w->Stick.d > 0.1f &&
        w->mode != uint32_t(ACTMODE_PLAY)) {
        const MotionKind* k = boyCurrentMotion(gop);
        SetMotionDirectionSmooze(gop, w->iori, k ? float(k->max_rotate) : 0.0f);
    }
    CommonAttackCenter(gop);
    ACTGame_SaveActorInformation(gop);
    modeMails(gop, w);
    // While the girl is in hand mode he looks at a point 200 units ahead, kept at his root's
    // height whatever the facing's y.
    if (isMode(girlGObj, ACTMODE_HAND)) {
        alignas(16) float r[4], f[4], p[4];
        GetRootPosition(gop, r);
        actCurrentOrient(gop, f);
        for (int i = 0; i < 3; i++) p[i] = r[i] + f[i] * 200.0f;
        p[1] = r[1];
        p[3] = 1.0f;
        _ACTLookTarget_Set(gop, nullptr, p, 1, 1);
    }
    callStep(gop, w);
    if (debug_disp_escort_ball) DebugDispAutoEscort();
    enemyStep(gop);
    if (!searchStep(gop, w)) otherStageGirlStep(gop, w);
    // Runs after the steps above have set this frame's look targets.
    ACTLookTargetSystem_Exec(gop);
    sofaStep(gop);
    if ((_ACTCharStatus_Check(gop, 29) || _ACTCharStatus_Check(gop, 30)) && isysGObjInUse(girlGObj))
        iosOmSendMail(girlGObj, uint32_t(INTR_HAND_BECALL), gop);
    // Stored last, so that during the next frame it still holds this frame's hand-in-hand state.
    w->tetsunagi_before = ACTGame_FLAG_TETSUNAGI();
}

// Process body: waits until last_msi is set, checks once whether he starts more than 200 units
// above the lower floor and must fall, then runs one collision frame per wait without end.
void subBoyCollision(GObj* gop) {
    for (;;) {
        const ActWork* w = actWork(gop);
        if (w && w->last_msi) break;
        _ACTWait(1);
    }
    if (GetDifferenceFromLowerField(gop, 44) > 200.0f) boySelf(gop, IOS_OM_MAIL_FALLDOWN);
    for (;;) {
        boyCollisionFrame(gop);
        _ACTWait(1);
    }
}

void ACTGame_SaveActorInformation(GObj* gop) {
    const ActWork* w = actWork(gop);
    // Saves whenever mode_timer is a multiple of 30, which includes 0, so a timer at zero saves at
    // once and then at 30, 60 and so on.
    if (!w || !w->saveinfo_update || w->mode_timer % 30 != 0) return;
    if (actStageHooks.objInfoPosSetStage) actStageHooks.objInfoPosSetStage(gop, w->save_brain_status, 0);
}
