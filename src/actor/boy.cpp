// The boy: his start at every stage entry, his brain, his stage-entry walk and his control process,
// which reads his controller once a frame, turns the stick into a camera-relative direction and
// mails himself the movement and button actions of his act mode; his own simple act-mains.
#include "src/actor/boy_local.hpp"

#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/hang_chain.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Everything the boy does here starts in actBoyStart, which builds his work record, puts back what
// boy_save_info says he carried or sat on, and starts his sub-processes. One of these,
// subBoyControl, first plays the stage-entry walk and then loops once a frame: pad and stick go
// into the work record, become a heading and an angle, and leave as mails to himself chosen by the
// current act mode. The act-mains at the end only adjust motion speed or wait for a button. The
// flags set during the start are read later by the entry walk, so the start must run first.
BOY_SAVE_INFO boy_save_info = [] {
    BOY_SAVE_INFO b{};
    b.exit_id = -1;
    return b;
}();
GObj* CurrentTargetGObj;
GObj* CurrentTargetGObjSub;

int32_t scpBoyControlReadDisable;
int32_t laoutActionPauseRequest;
ActStageHooks actStageHooks;

// Flags of the current stage entry, cleared at the top of actBoyStart. item_start_f and
// sofa_start_f steer E3_StageStartBoy, while able_control_f is rewritten by each boyReadPad and
// answered by IsAbleBoyControl.
uint8_t girl_escort_f, able_control_f, item_start_f, sofa_start_f, sofasave_guard_f;
int32_t sofasave_timer;
// Both live at file scope because their addresses are handed on: the first goes out with the sofa
// mails to the boy and the girl, the second is kept in the work record.
CollisionInfo sofaStartCollisInfo, cliffHesitateAirCollisInfo;
GObjProcess* gopp_subBoyControl;
// Frames left in which boyControlMails caps the stick at half, so that a push from a standstill
// begins as a walk.
int32_t boyStartWalkLimit;
// Heading and strength of his push on the swinging chain, rewritten in each frame of ROPESWING.
float add_rope_vec[4], add_rope_val;

namespace {

void toGirl(int mail) {
    if (isysGObjInUse(girlGObj)) iosOmSendMail(girlGObj, uint32_t(mail), iosOmCurrentGObj());
}

int stickX(const ActWork* w) {
    return w->Stick.x - 128;
}
int stickY(const ActWork* w) {
    return w->Stick.y - 128;
}

// The stick's sectors (Stick.rad) and the four raw directions.
bool moved(const ActWork* w) {
    // Below this threshold the angle means nothing: playerDirection sets Stick.rad to 0 for a
    // released stick, which front would otherwise take for a forward push.
    return w->Stick.d > 0.1f;
}
// In whole degrees the four sectors neither overlap nor leave a gap: 45 is still front, 46 to 134
// is right, 135 is back, and the negative side mirrors this for left.
bool front(const ActWork* w) {
    return moved(w) && w->Stick.rad >= -45 && w->Stick.rad <= 45;
}
bool back(const ActWork* w) {
    return moved(w) && (w->Stick.rad > 134 || w->Stick.rad < -134);
}
bool right(const ActWork* w) {
    return moved(w) && w->Stick.rad >= 46 && w->Stick.rad <= 134;
}
bool left(const ActWork* w) {
    return moved(w) && w->Stick.rad >= -134 && w->Stick.rad <= -46;
}
int absRad(const ActWork* w) {
    return w->Stick.rad < 0 ? -w->Stick.rad : w->Stick.rad;
}

bool pressed(const ActWork* w, uint32_t b) {
    return boyPadPressed(w, b);
}
bool held(const ActWork* w, uint32_t b) {
    return boyPadHeld(w, b);
}

// Right or left: INTR_MOT_RIGHT / INTR_MOT_LEFT.
void sideMails(GObj* gop, const ActWork* w) {
    if (right(w)) boySelf(gop, INTR_MOT_RIGHT);
    if (left(w)) boySelf(gop, INTR_MOT_LEFT);
}

// Holding a box or a truck lever: with the grab button a push or a pull, else the hold goes on;
// let go, the hold ends.
void holdMails(GObj* gop, bool grab, bool push, bool pull, int pushMail, int pullMail) {
    if (!grab) {
        boySelf(gop, INTR_MOT_LOOP);
        boySelf(gop, INTR_MOT_STAND);
    } else if (push) {
        // Push is tested before pull. A stick at exactly 90 degrees satisfies both conditions in
        // BOX and TRUCKLEVER, and then goes out as a push unless the caller has ruled that out.
        boySelf(gop, pushMail);
    } else if (pull) {
        boySelf(gop, pullMail);
    } else {
        boySelf(gop, INTR_MOT_LOOP);
    }
}

// The hanging modes: letting go falls, else the climb button climbs (when the mode has a climb
// mail, -1 none), a sideways push moves, and the mode goes on.
void hangMails(GObj* gop, const ActWork* w, bool release, bool climb, int climbMail) {
    if (release)
        boySelf(gop, INTR_MOT_FALLOFF);
    else if (climb && climbMail >= 0)
        boySelf(gop, climbMail);
    // The sideways and loop mails are posted even when a fall or climb mail went out just before,
    // so one frame can carry several requests, with the fall or climb posted first.
    sideMails(gop, w);
    boySelf(gop, INTR_MOT_LOOP);
}

GObj* findLayout(int32_t id) {
    return id ? isysGObjSearchFromObjLayoutID(id) : nullptr;
}

void takeWeapon(GObj* gop, ActWork* w, GObj* weapon) {
    PickupWeapon(weapon, gop, 22);
    w->weapon_gobj = weapon;
}

// The sofa's back wall: a clip from the sofa-local point (0, 0, -50) to (0, 0, 50) of its matrix
// moved 50 up in its own frame.
bool sofaWall(GObj* sofa, CollisionInfo* out) {
    alignas(16) float m[4][4], up[4] = {0, -50, 0, 1}, a[4] = {0, 0, -50, 1}, b[4] = {0, 0, 50, 1}, o[4];
    GetRootMatrix(sofa, m);
    _ApplyMatrix(o, m, up);
    // Only the translation row is replaced, so the sofa's rotation still turns both end points. Up
    // is negative y: an unrotated sofa at (100, 0, 200) gives a segment from (100, -50, 150) to
    // (100, -50, 250).
    for (int i = 0; i < 3; i++) m[3][i] = o[i];
    ClipInfo ci{};
    _ApplyMatrix(ci.src, m, a);
    _ApplyMatrix(ci.dst, m, b);
    ci.keep_away = 0.0f;
    ci.exceptCol = InitialColInfo;
    // The clip answers nothing; a hit is the wall it leaves in the query.
    _ClipWall(&ci, 1);
    // Without a hit `out` is left untouched, so a caller may use it only after a true result.
    if (!ci.wcl) return false;
    out->obj = ci.wallObj;
    out->col = ci.wcl;
    return true;
}

} // namespace

// ---- start ------------------------------------------------------------------------------------

namespace {

// They enter the stage hand in hand, once the girl is past her own start (her start list takes
// no hand mails).
void boyStartHandConnect(GObj* gop) {
    _ACTWait(1);
    // Waits at most 30 more frames for the girl to leave mode 0. After that the mail is posted
    // whatever her mode is, so a girl who stays in it cannot hold this process for good.
    for (int n = 0; n < 30 && isysGObjInUse(girlGObj) && actWork(girlGObj) && actWork(girlGObj)->mode == 0;
         n++)
        _ACTWait(1);
    // Checked again after the waits, since the loop also ends when the girl has gone and the saved
    // flag may have changed meanwhile.
    if (boy_save_info.tetsunagi_f && isysGObjInUse(girlGObj)) {
        iosOmSendMail(girlGObj, uint32_t(INTR_HAND_CONNECT), gop);
        if (debug_printf_flag) std::printf("hand connect start\n");
    }
    _ACTWait(0);
}

} // namespace

void actBoyStart(GObj* gop) {
    boy_save_info.exit_id = -1;
    // The saved bit is moved out and cleared at once, so an escort counts for this one entry. The
    // copy has to come before the clear.
    girl_escort_f = boy_save_info.girl_escort_f;
    boy_save_info.girl_escort_f = 0;
    able_control_f = item_start_f = sofa_start_f = sofasave_guard_f = 0;
    sofasave_timer = 0;
    actGameOverRequested = 0; // each stage may reach the game-over screen once
    if (debug_printf_flag) std::printf("actBoyStart:%p\n", static_cast<void*>(gop));
    ActWork* w = actInitialize(gop);
    if (!w) return;
    w->madp_cliffHesiAir = &cliffHesitateAirCollisInfo;
    // Seeds the stored camera root with the place he stands on. GetBoyRootPositionForCamera
    // measures its 200 units from this point.
    GetRootPosition(gop, w->inner_root);
    actInitialize_ext_charcter(gop);
    actInitialize_only_charcter(gop);
    actInitialize_geo();
    // The parameter counts sixtieths of a second and is scaled to the real frame rate: a value of
    // 600 becomes 500 frames at 50 frames a second.
    if (CharacterExtInfo* e = w->character_extinfo)
        e->sofa.sleep_time_max = int32_t(actGameParam(27) * float(sysFrameRate()) / 60.0f);
    w->orientInf.item_gop = w->orientInf.item_gop_reserve = nullptr;
    gopp_subBoyControl = nullptr;
    ACTParaStatus_Init(gop);
    _ACTCharStatus_Init(gop);
    _ACTWait(1);
    CurrentTargetGObj = gop;
    w->life = actGameParam(14);
    w->actmode_label = ACTLABEL_BOY;
    // The weapon he carries in, else the stage's stick.
    if (boy_save_info.weapon_id) {
        // The saved id is only a layout id and has to be looked up among the objects that exist
        // now. If the object is not there the id is dropped, and the stick below gets its chance.
        if (GObj* weapon = findLayout(boy_save_info.weapon_id)) {
            takeWeapon(gop, w, weapon);
            if (boy_save_info.torch_f) LightTorchOnOfWeapon(weapon);
        } else {
            boy_save_info.weapon_id = 0;
        }
    }
    // Tests the hand and not the id, so this covers both a boy who came with nothing and one whose
    // saved weapon was not found. The id is stored as well, to keep the record in step with the
    // hand.
    if (!w->weapon_gobj)
        if (GObj* stick = findLayout(kLayoutStick)) {
            takeWeapon(gop, w, stick);
            boy_save_info.weapon_id = kLayoutStick;
        }
    if (boy_save_info.item_id) {
        if (GObj* item = findLayout(boy_save_info.item_id)) {
            boySelf(gop, INTR_MOT_ITEM_STAGESTART);
            w->item_gobj = w->orientInf.item_gop_reserve = item;
        } else {
            boy_save_info.item_id = 0;
        }
        // Raised for a saved item id in either branch. E3_StageStartBoy reads it and sets him 100
        // units further along his facing before the walk.
        item_start_f = 1;
    }
    if (boy_save_info.sofa_id) {
        if (GObj* sofa = findLayout(boy_save_info.sofa_id)) {
            // Both sofa mails need the wall behind the seat. When it is found, sofa_start_f also
            // makes E3_StageStartBoy leave out the walk, and the girl gets the same wall if she
            // was saved as sitting with him.
            if (sofaWall(sofa, &sofaStartCollisInfo)) {
                sofasave_guard_f = sofa_start_f = 1;
                ActSendMail_WithAdditionalData(gop, uint32_t(INTR_MOT_SOFA_STAGESTART), gop,
                                               &sofaStartCollisInfo);
                if (boy_save_info.girl_sofa_f && isysGObjInUse(girlGObj))
                    ActSendMail_WithAdditionalData(girlGObj, uint32_t(INTR_MOT_SOFA_STAGESTART), girlGObj,
                                                   &sofaStartCollisInfo);
            } else {
                std::printf("！！！ソファの壁を見付けることができません！！！\n");
            }
        }
        // The loaded seat is for this start only: a later entry (an exit back into this stage)
        // arrives at its exit, not on the sofa again.
        boy_save_info.sofa_id = 0;
        boy_save_info.girl_sofa_f = 0;
    }
    w->intr_default.full = actIntrListAt(actIntrListCharacter());
    actCreateSubThread(subBoyBrainMain, IOS_PRI_GOBJPROC_1);
    gopp_subBoyControl = actCreateSubThread(subBoyControl, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subBoyCollision, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subCommonIdle, IOS_PRI_GOBJPROC_2);
    // A script lock left over from the stage before would otherwise keep boyReadPad from reading
    // the controller here.
    scpBoyControlReadDisable = 0;
    w->intr_override.full = actIntrListAt(actIntrListStart());
    boySelf(gop, INTR_MOT_STAND);
    // The stand mail's switch at the next frame replaces this process before it would run again:
    // the pair's hand connect, a frame from now, is posted by a process of its own.
    if (boy_save_info.tetsunagi_f) actCreateSubThread(boyStartHandConnect, IOS_PRI_GOBJPROC_1);
    _ACTWait(0);
}

// The value reset leaves exit_id at 0, which would read as an exit, so -1 is put back by hand. The
// packet buffer is zeroed too, so that no character data of an earlier game stays in it.
void Boy_Init() {
    boy_save_info = BOY_SAVE_INFO{};
    boy_save_info.exit_id = -1;
    std::memset(GetbufpCharacterPacket(), 0, size_t(GetsizeCharacterPacket()));
}

// Stores layout labels and not pointers: the next actBoyStart looks the objects up again by id. 0
// stands for empty hands.
void SetBoyInfo(GObj* weapon, GObj* item) {
    boy_save_info.weapon_id = weapon ? weapon->label : 0;
    boy_save_info.item_id = item ? item->label : 0;
}

void subBoyBrainMain(GObj*) {
    for (;;) _ACTWait(1);
}

int IsAbleBoyControl() {
    return able_control_f;
}

void GetBoyRootPositionForCamera(float* out) {
    ActWork* w = actWork(boyGObj);
    if (!w) {
        // A boy without his work record (a bare figure) has no stored position: his root.
        if (boyGObj) GetRootPosition(boyGObj, out);
        // With no boy at all nothing is written, and `out` keeps what the caller had in it.
        return;
    }
    alignas(16) float r[4];
    GetRootPosition(boyGObj, r);
    const float dx = r[0] - w->inner_root[0], dy = r[1] - w->inner_root[1], dz = r[2] - w->inner_root[2];
    // 40000 is 200 squared, which spares the root. A root 150 away from the stored point still
    // answers the stored point; one 200 or more away is stored first and then returned.
    if (dx * dx + dy * dy + dz * dz >= 40000.0f) boyCopy4(w->inner_root, r);
    boyCopy4(out, w->inner_root);
}

// Gives the signed angle in whole degrees between the stick's camera-relative direction and the
// given heading. The stick's deflection is not tested, so a caller has to know that it is pushed.
int CorrectStickInfo(const float* orientation, const IOSPadStick* stick) {
    alignas(16) float d[4], o[4];
    ConvertStickToAbsCoord(d, stick);
    boyCopy4(o, orientation);
    return _RotyGV(d, o);
}

// Clearing pad_read_f makes subBoyControl skip the read, but it goes on sending mails from the pad
// and stick values last left in the work record. scpBoyControlReadDisable differs in that
// boyReadPad then zeroes the buttons and the deflection.
void ACTCharctrl_Lock(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->pad_read_f = w->brain_exec_f = 0;
}

void ACTCharctrl_Unlock(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->pad_read_f = w->brain_exec_f = 1;
}

// Sorts the held chain's swing into 0 to 4, the index ROPESWING uses for its mails: 0 without a
// chain or with a swing under 5, 1 and 2 under 30, 3 and 4 from there on, the odd values for a
// negative angle. It is more than a query, since it also reserves his motion speed.
int GetChainSlope() {
    const ActWork* w = actWork(boyGObj);
    GObj* chain = w ? w->rope.target : nullptr;
    if (!chain) return 0;
    float rad = 0, max = 0, period = 0;
    GetChainPendulum(chain, &rad, &max, &period);
    if (max < 5.0f) return 0;
    const int frames =
        boyGObj->d.dobj ? GetNbMotionFrames(boyGObj->d.dobj->animation.stateInfo.motionKind) : 0;
    // Fits one run of the motion into half a swing: 40 motion frames on a chain with a period of
    // 100 play at 40 / 50 = 0.8. Without a period the speed stays 1, which also avoids a division
    // by zero.
    const float speed = period > 0.0f ? float(frames) / (period * 0.5f) : 1.0f;
    if (debug_font_flag & 1) {
        debug_Printf(10, 140, 0xffffffffu, "speed = %f (%f)\n", double(speed), double(period));
        debug_Printf(10, 150, 0xffffffffu, "%f / %f\n", double(rad), double(max));
    }
    ACTGame_SetMotionPlaySpeedRatio_Reserve(boyGObj, speed, ACT_SetMotionPlaySpeedRatioPriority_CHAIN);
    if (max < 30.0f) return rad < 0.0f ? 1 : 2;
    return rad < 0.0f ? 3 : 4;
}

// ---- stage-entry walk ---------------------------------------------------------------------------

void E3_StageStartBoy(GObj* gop) {
    const ActStageHooks& h = actStageHooks;
    if (item_start_f) {
        alignas(16) float r[4], f[4];
        GetRootPosition(gop, r);
        actCurrentOrient(gop, f);
        for (int i = 0; i < 3; i++) r[i] += f[i] * 100.0f;
        SetDirectRootPosition(gop, r);
    }
    // The flag works once: it is cleared as soon as it has suppressed a walk, so the next entry
    // walks again.
    if (h.gflagChk && h.gflagChk(GFLAG_STAGE_CHANGE_BOY_NOT_WALK)) {
        if (h.gflagOff) h.gflagOff(GFLAG_STAGE_CHANGE_BOY_NOT_WALK);
        return;
    }
    alignas(16) float pos[4], dir[4];
    int wait = 0, frm = 0, after = 0;
    if (!h.getStageStartInfo || !h.getStageStartInfo(gop, pos, dir, &wait, &frm, &after) || sofa_start_f)
        return;
    _ACTWait(3);
    // The first call only settles whether there is a walk at all. After three frames the values
    // are asked for again, and the waits below use this second answer.
    h.getStageStartInfo(gop, pos, dir, &wait, &frm, &after);
    _ACTWait(wait);
    // The play start and end enclose the walk, with frm frames between them. subBoyControl calls
    // this function ahead of its loop, so the loop reads no controller until the walk and the last
    // wait are over.
    if (h.scpPlayStart) h.scpPlayStart(gop);
    if (h.scpPlayMotReq) h.scpPlayMotReq(gop, MOTORI_TO_WALK);
    _ACTWait(frm);
    if (h.scpPlayEnd) h.scpPlayEnd(gop);
    _ACTWait(after);
}

// ---- control ------------------------------------------------------------------------------------

namespace {

void playerDirection(GObj* gop, ActWork* w, BoyControlState& c) {
    if (w->Stick.d > 0.1f) {
        ConvertStickToAbsCoord(c.dir, &w->Stick);
        c.dir[1] = c.dir[3] = 0.0f;
        // Has to come before the angle is taken: Stick.rad is measured from the direction that
        // smoothing may have held back, and the sector tests must agree with it.
        boySmoothCameraCut(c, stickX(w), stickY(w));
        alignas(16) float o[4];
        GetRootMotionOrient(o, gop);
        w->Stick.rad = _RotyGV(c.dir, o);
    } else {
        // c.dir is left alone here, so readControl goes on copying the last heading into iori
        // while the stick rests.
        w->Stick.rad = 0;
        w->Stick.d = 0.0f;
    }
}

void wayDirection(GObj* gop, ActWork* w, BoyControlState& c) {
    // on_my_way is a small state: 1 asks for a route to the object with layout id 2, 2 follows it,
    // 0 hands the direction back to the stick. Without a target or a route it drops to 0.
    if (w->on_my_way == 1) {
        alignas(16) float from[4], to[4];
        GetRootPosition(gop, from);
        GObj* target = isysGObjSearchFromObjLayoutID(2);
        if (target) GetRootPosition(target, to);
        w->on_my_way = target && GetWay_begin(to, &w->my_way, from) ? 2 : 0;
        return;
    }
    GObj* target = isysGObjSearchFromObjLayoutID(2);
    if (!target) {
        w->on_my_way = 0;
        return;
    }
    alignas(16) float root[4], to[4];
    GetRootPosition(gop, root);
    GetRootPosition(target, to);
    if (w->my_way.wp_goal_flag == 0) {
        GetWay_next(&w->my_way, root);
        boyCopy4(c.dir, w->my_way.aim_ori);
        w->Stick.d = 1.0f;
        return;
    }
    ClipInfo ci{};
    boyCopy4(ci.src, root);
    alignas(16) float d[4] = {to[0] - root[0], 0, to[2] - root[2], 0}, n[4];
    _NormalizeVector(n, d);
    for (int i = 0; i < 3; i++) ci.dst[i] = root[i] + n[i] * 10.0f;
    ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    // Past the last way point he heads straight for the target. A wall within 10 units ahead sends
    // the state back to 1, so the next frame looks for a new route.
    if (__ClipWall(&ci, 1)) {
        w->on_my_way = 1;
        return;
    }
    const float dist = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    boyCopy4(c.dir, n);
    if (dist < 120.0f) {
        boySelf(gop, INTR_MOT_STAND);
        w->on_my_way = 0;
    } else {
        // Eases the pushed stick down on approach: 1 at 850 units, 0.5 at 475, and a stand mail
        // with the end of the route below 120.
        w->Stick.d = dist < 850.0f ? (dist - 100.0f) / 750.0f : 1.0f;
    }
}

// Reads the controller and the direction; false when another object is steered.
bool readControl(GObj* gop, ActWork* w, BoyControlState& c) {
    // The read comes first because following a route overwrites Stick.d, and a later read would
    // undo that.
    boyReadPad(gop);
    if (w->on_my_way == 1 || w->on_my_way == 2)
        wayDirection(gop, w, c);
    else
        playerDirection(gop, w, c);
    if (gop != CurrentTargetGObj) return false;
    if (pressed(w, kPadDebugMove)) {
        BridgeBox();
        if (w->mode != uint32_t(ACTMODE_STAND)) boySelf(gop, INTR_FORCE_RESET);
        ACTDebugMove(gop, 1.0f);
    }
    boyCopy4(w->iori, c.dir);
    return true;
}

} // namespace

void boySmoothCameraCut(BoyControlState& c, int rawX, int rawY) {
    alignas(16) float raw[4] = {float(rawX), 0, float(rawY), 0},
                      lastRaw[4] = {float(c.lastRawX), 0, float(c.lastRawY), 0};
    const bool lastSet = c.lastDir[0] != 0.0f || c.lastDir[2] != 0.0f;
    const int r = _RotyGV(raw, lastRaw), t = _RotyGV(c.dir, c.lastDir);
    const int ar = r < 0 ? -r : r, at = t < 0 ? -t : t;
    // A cut shows as a world direction that jumped while the hand kept still: the raw stick turned
    // less than 20 degrees but the heading more than 45. An empty last direction has no heading to
    // compare with, so the new one stands.
    if (!lastSet || ar >= 20 || at <= 45) return;
    // Turns 4 degrees a frame for a jump up to 90 degrees, 2 for a larger one. With stick and
    // camera then still, a jump of 80 shrinks by 4 for nine frames to 44, and the new heading is
    // taken over whole.
    const int limit = at <= 90 ? 4 : 2;
    const int step = at < limit ? at : limit;
    alignas(16) float d[4];
    boyCopy4(d, c.lastDir);
    // t > 0: the new heading is the larger; _ApplyRyGV raises a heading by its angle.
    _ApplyRyGV(d, float(t > 0 ? step : -step) * 3.14159265f / 180.0f);
    boyCopy4(c.dir, d);
}

void boyReadPad(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const CharacterOnlyInfo* oi = w->character_onlyinfo;
    // Two separate locks stop the read: the script's counter and a running girlpinch timer.
    if (scpBoyControlReadDisable == 0 && !(oi && oi->otherstage_girlpinch.timer != 0)) {
        iosPadRead(&w->Pad);
        laoutActionPauseRequest = w->Pad.dev && w->Pad.dev->connect_error == 1 ? 1 : 0;
        iosPadGetStick(&w->Pad, &w->Stick, 0, 2, 2, debug_stick_simulate && !debugBackGroundDisableFlag);
        if (debug_stick_input) debug_Printf(10, 170, 0xffffffffu, "L = %f\n", double(w->Stick.d));
        able_control_f = 1;
    } else {
        // Buttons are cleared along with the stick, so that a button held when the lock came does
        // not go on acting.
        w->Pad.button = w->Pad.trigger = w->Pad.release = 0;
        w->Stick.x = w->Stick.y = 127;
        w->Stick.d = 0.0f;
        able_control_f = 0;
    }
}

void boyModeMails(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    CharacterOnlyInfo* oi = w->character_onlyinfo;
    CharacterExtInfo* e = w->character_extinfo;
    // Release and climb count only in the frame they are pressed, while grab counts as long as it
    // is held.
    const bool release = pressed(w, kPadRelease), climb = pressed(w, kPadClimb);
    const bool grab = held(w, kPadGrab);
    // These use the raw vertical axis and not Stick.rad, so climbing a ladder depends on neither
    // the camera nor his facing. Up is negative, and about four fifths of the full travel is
    // needed.
    const bool up = stickY(w) <= -101, down = stickY(w) >= 101;
    switch (int(w->mode)) {
        case ACTMODE_STAND: boySelf(gop, INTR_MOT_STAND); break;
        case ACTMODE_WALK: boySelf(gop, INTR_MOT_WALK); break;
        case ACTMODE_RUN: boySelf(gop, INTR_MOT_RUN); break;
        case ACTMODE_DAMAGE:
        case ACTMODE_DOWN: toGirl(INTR_HAND_DISCONNECT); break;
        case ACTMODE_STONE:
            if (front(w))
                boySelf(gop, INTR_MOT_FRONT);
            else if (back(w))
                boySelf(gop, INTR_MOT_BACK);
            else if (right(w))
                boySelf(gop, INTR_MOT_RIGHT);
            else if (left(w))
                boySelf(gop, INTR_MOT_LEFT);
            break;
        case ACTMODE_CLIFF_HESITATE:
            if (back(w)) {
                if (oi) boyCopy4(oi->dircfall_orient, w->iori);
                boySelf(gop, INTR_MOT_FALL_SP_DIRC);
            }
            break;
        case ACTMODE_HANGBEFORE: {
            const MotionStateInfo* s = gop->d.dobj ? &gop->d.dobj->animation.stateInfo : nullptr;
            // Away means more than 135 degrees off the stored hang direction. While motionFlag is
            // set it cancels into a climb; otherwise it counts like the climb button and stands
            // him up.
            const bool away = moved(w) && oi && _AbsRotyGV(w->iori, oi->hangbefore.orient) > 135;
            if (away && s && s->motionFlag) boySelf(gop, INTR_MOT_HANGBEFORE_CANCEL_CLIMB);
            if (back(w)) boySelf(gop, INTR_MOT_HANGBEFORE_CANCEL_STAND);
            if (release) boySelf(gop, INTR_MOT_FALLOFF);
            if ((away && !(s && s->motionFlag)) || climb) boySelf(gop, INTR_MOT_STAND);
            sideMails(gop, w);
            boySelf(gop, INTR_MOT_HANG);
            break;
        }
        case ACTMODE_HANG: hangMails(gop, w, release, false, -1); break;
        case ACTMODE_BHANG:
            if (release)
                boySelf(gop,
                        GetDifferenceFromLowerField(gop, 44) > 100.0f ? INTR_MOT_HANG : INTR_MOT_FALLOFF);
            if (front(w) || climb) boySelf(gop, INTR_MOT_STAND);
            sideMails(gop, w);
            boySelf(gop, INTR_MOT_LOOP);
            break;
        case ACTMODE_PPIPE: hangMails(gop, w, release, climb, INTR_MOT_STAND); break;
        case ACTMODE_PPIPE2: hangMails(gop, w, false, false, -1); break;
        case ACTMODE_VPIPE:
        case ACTMODE_LADDER:
            // Needs both the stick and the measured flag. At an end of the ladder, or without the
            // extension record, a full push just keeps the loop going.
            if (down && e && e->ladder.downable_f)
                boySelf(gop, INTR_MOT_DOWN);
            else if (up && e && e->ladder.upable_f)
                boySelf(gop, INTR_MOT_UP);
            else
                boySelf(gop, INTR_MOT_LOOP);
            if (pressed(w, kPadCall)) boySelf(gop, INTR_HAND_CALL_FAR);
            break;
        case ACTMODE_ONEWALL:
            if (release) boySelf(gop, INTR_MOT_FALLOFF);
            break;
        case ACTMODE_EDGEHANG: hangMails(gop, w, release, climb, INTR_MOT_EDGE_STAND); break;
        case ACTMODE_EDGE:
            if (release) boySelf(gop, INTR_MOT_FALLOFF);
            if (climb) boySelf(gop, INTR_MOT_JUMP);
            sideMails(gop, w);
            break;
        case ACTMODE_LADDER_BELLOW_HANG:
            if (climb || up) boySelf(gop, INTR_MOT_EDGE2LADDER);
            if (release) boySelf(gop, INTR_MOT_FALLOFF);
            break;
        case ACTMODE_SHOAL: boySelf(gop, w->Stick.d > 0.95f ? INTR_MOT_SHOALWALK : INTR_MOT_LOOP); break;
        case ACTMODE_SWIM: boySelf(gop, w->Stick.d > 0.95f ? INTR_MOT_SWIM : INTR_MOT_LOOP); break;
        case ACTMODE_SOFA:
            if (moved(w)) {
                boySelf(gop, INTR_MOT_SOFAEXIT);
                boySelf(gop, INTR_MOT_SOFAWAKEUP);
            }
            if (held(w, kPadCall)) {
                boySelf(gop, INTR_MOT_SOFAWAKEUP);
                brainAddLevelGirl(10);
            }
            // The large bonus falls only in the mode's first frame and only if they came hand in
            // hand; the call button above adds 10 for each frame it is held.
            if (w->mode_timer == 0 && w->tetsunagi_before) brainAddLevelGirl(1000);
            break;
        case ACTMODE_BOX: {
            // motmode 1 pushes only, -1 pulls only; otherwise the first that holds.
            const bool f = moved(w) && absRad(w) <= 90, b = moved(w) && absRad(w) >= 90;
            const int32_t mm = int32_t(w->motmode);
            holdMails(gop, grab, f && mm != -1, b && mm != 1, INTR_MOT_FRONT, INTR_MOT_BACK);
            break;
        }
        case ACTMODE_BAR:
            if (grab) {
                if (moved(w) && absRad(w) <= 90)
                    boySelf(gop, INTR_MOT_FRONT);
                else if (moved(w))
                    boySelf(gop, INTR_MOT_BACK);
                else
                    boySelf(gop, INTR_MOT_LOOP);
            } else {
                boySelf(gop, INTR_MOT_STAND);
            }
            break;
        case ACTMODE_TRUCKLEVER: {
            bool push = true, pull = true;
            GObj* lever = w->oriinfo.target_lever;
            if (lever && isysGObjInUse(girlGObj)) {
                alignas(16) float lv[4], g[4], f[4];
                GetRootPosition(lever, lv);
                GetRootPosition(girlGObj, g);
                actCurrentOrient(gop, f);
                const float dx = lv[0] - g[0], dy = lv[1] - g[1], dz = lv[2] - g[2];
                if (dx * dx + dy * dy + dz * dz < 250000.0f && CheckFloorAttribute(girlGObj, 0xa000000u)) {
                    // With the girl within 500 units and on that floor attribute, one direction is
                    // barred. Facing +z with the lever at z 300, a girl at z 100 gives 200 and
                    // rules out the push; at z 500 she gives -200 and rules out the pull.
                    if (dx * f[0] + dz * f[2] > 0.0f)
                        push = false;
                    else
                        pull = false;
                }
            }
            holdMails(gop, grab, moved(w) && absRad(w) <= 90 && push, moved(w) && absRad(w) >= 90 && pull,
                      INTR_MOT_TRUCKLEVER_PUSH, INTR_MOT_TRUCKLEVER_PULL);
            break;
        }
        case ACTMODE_LEVER:
            // One and a half seconds at either frame rate: 90 frames at 60, 75 at 50. Only after
            // that do the mails that can end the pull go out.
            if (w->mode_timer < sysFrameRate() * 90 / 60) {
                boySelf(gop, INTR_MOT_PULLLEVER);
            } else {
                boySelf(gop, INTR_MOT_LOOP);
                boySelf(gop, INTR_MOT_STAND);
            }
            break;
        case ACTMODE_LEVER2:
            if (grab) {
                if (moved(w)) {
                    boySelf(gop, INTR_MOT_PULLLEVER);
                    if (held(w, kPadCall)) boySelf(gop, INTR_HAND_CALL_FAR);
                } else {
                    boySelf(gop, INTR_MOT_LOOP);
                }
            } else {
                boySelf(gop, INTR_MOT_STAND);
            }
            break;
        case ACTMODE_ROPESWING: {
            static constexpr int kSlopeMail[5] = {INTR_EXIT_ROPESWING, INTR_MOT_ROPESWING_SF,
                                                  INTR_MOT_ROPESWING_SB, INTR_MOT_ROPESWING_BF,
                                                  INTR_MOT_ROPESWING_BB};
            // Calling GetChainSlope each frame also keeps the chain's motion speed reserved. A
            // swing that has died down under 5 answers 0 and so leaves the mode.
            boySelf(gop, kSlopeMail[GetChainSlope()]);
            actCurrentOrient(gop, add_rope_vec);
            add_rope_val = boyMotionNamed(gop, "BOY CHAIN_SWINGFIRST") || grab ? 1.0f : 0.0f;
            if (GObj* rope = w->rope.target) {
                // Holding grab builds the swing up and letting go damps it, frame by frame.
                if (grab)
                    IncreasePdlChain(rope);
                else
                    DecreasePdlChain(rope);
            }
            break;
        }
        case ACTMODE_ROPEDOWNEND:
            if (down) boySelf(gop, INTR_MOT_FALLOFF);
            if (up) boySelf(gop, INTR_MOT_ROPERETURN_CLIMB);
            if (grab) boySelf(gop, INTR_MOT_ROPERETURN_LOOP);
            break;
        case ACTMODE_BELIFT:
            boySelf(gop, e && e->lever_gacha.status ? INTR_MOT_STRUGGLE : INTR_MOT_LOOP);
            break;
        case ACTMODE_SUPPORT_GB_LOOP:
            if (front(w)) boySelf(gop, INTR_BOY_SUPPORT_GB_END);
            if (back(w)) boySelf(gop, INTR_MOT_FALLOFF);
            break;
        case ACTMODE_RESCUE_READY:
            if (!held(w, kPadCall)) boySelf(gop, INTR_MOT_STAND);
            break;
        case ACTMODE_BOYREADYMOVE:
            if (moved(w) && absRad(w) > 75) boySelf(gop, INTR_EXIT_BOYREADYMOVE);
            break;
        case ACTMODE_ITEM:
            // The press is tested ahead of the held state, since in the frame of the press both
            // are true and the walk branches would win. With grab held on, a full push gives a
            // walk.
            if (pressed(w, kPadGrab))
                boySelf(gop, INTR_MOT_STANDOTHER1);
            else if (w->Stick.d >= 0.99f && !grab)
                boySelf(gop, INTR_MOT_RUN);
            else if (moved(w))
                boySelf(gop, INTR_MOT_WALK);
            else
                boySelf(gop, INTR_MOT_LOOP);
            break;
        default: break;
    }
}

void boyControlMails(GObj* gop, BoyHoldCounters& c) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // A full push from a standstill starts as a walk.
    if (w->mode == uint32_t(ACTMODE_STAND) &&
        (boyMotionNamed(gop, "BOY STAND") || boyMotionNamed(gop, "BOY STAND2") ||
         boyMotionNamed(gop, "BOY STAND3")) &&
        w->Stick.d > 0.5f)
        boyStartWalkLimit = sysFrameRate() / 5;
    if (boyStartWalkLimit > 0) {
        boyStartWalkLimit--;
        // Half deflection stays under the 0.99 of a run, so the counters below see a walk. The cap
        // lasts a fifth of a second, 12 frames at 60, counted from the last frame in a stand
        // motion.
        if (w->Stick.d > 0.5f) w->Stick.d = 0.5f;
    }
    const float d = w->Stick.d;
    const bool grab = held(w, kPadGrab);
    // In each frame one counter grows and the other two fall to 0, so each holds the unbroken
    // length of its state in frames. A full push with grab held counts as a walk.
    c.stand = d <= 0.1f ? c.stand + 1 : 0;
    c.walk = d > 0.1f && (d < 0.99f || grab) ? c.walk + 1 : 0;
    c.run = d >= 0.99f && !grab ? c.run + 1 : 0;
    _ACTCommonMailTest(gop, c.stand, c.walk, c.run);
    boyModeMails(gop);
}

void subBoyControl(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    iosPadConnect(&w->Pad, 0, 0, iosPadConfCustom);
    boyPad = &w->Pad;
    // The stick starts centred: the d-pad simulation eases from the last reading.
    w->Stick.x = w->Stick.y = 128;
    // Runs to its end before the loop starts. The pad is connected and boyPad set above, so others
    // can already reach it during the walk.
    E3_StageStartBoy(gop);
    laoutActionPauseRequest = 0;
    boyStartWalkLimit = 0;
    BoyHoldCounters counters{};
    BoyControlState c{};
    for (;;) {
        if (w->pad_read_f) {
            const bool steered = readControl(gop, w, c);
            // Stored after the read, because boySmoothCameraCut compares with the frame before,
            // and ahead of the steering test, so that the values stay current while another object
            // is steered.
            c.lastRawX = stickX(w);
            c.lastRawY = stickY(w);
            boyCopy4(c.lastDir, c.dir);
            if (!steered) {
                // This wait is needed since the `continue` passes over the one at the end of the
                // loop; without it the process would never give up the frame.
                _ACTWait(1);
                continue;
            }
        }
        boyControlMails(gop, counters);
        _ACTWait(1);
    }
}

// ---- act-mains ---------------------------------------------------------------------------------

void actBoyStand(GObj*) {
    if (debug_printf_flag) std::printf("enter actBoyStand\n");
    _ACTWait(0);
}

namespace {

// Hand in hand, the boy slows down while his arm is stretched.
void handSpeed(GObj* gop, float limit, float base) {
    for (;;) {
        const ActWork* w = actWork(gop);
        if (w && ACTGame_FLAG_TETSUNAGI() && isysGObjInUse(girlGObj)) {
            alignas(16) float a[4], b[4];
            GetSkeltonPosition(a, gop, 2);
            GetSkeltonPosition(b, girlGObj, 18);
            const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // The first 100 sixtieths of a second in the mode are exempt, which leaves the
            // stretched arm no effect while he sets off. Up to the limit nothing is reserved.
            if (w->mode_timer > sysFrameRate() * 100 / 60 && d > limit) {
                // Slows him in proportion over 10 units. Walking, with limit 80 and base 0.9, a
                // distance of 85 gives 0.8 and 90 or more gives 0.7; running, 100 or more gives
                // 0.5.
                float t = (d - limit) / 10.0f;
                t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
                ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, base - 0.2f * t,
                                                        ACT_SetMotionPlaySpeedRatioPriority_HAND);
            }
        }
        _ACTWait(1);
    }
}

} // namespace

void actBoyWalk(GObj* gop) {
    handSpeed(gop, 80.0f, 0.9f);
}

void actBoyRun(GObj* gop) {
    handSpeed(gop, 90.0f, 0.7f);
}

void actBoyCall(GObj* gop) {
    if (debug_printf_flag) std::printf("enter actBoyCall\n");
    _ACTWait(2);
    toGirl(INTR_HAND_CALL_NEAR);
    for (;;) {
        const ActWork* w = actWork(gop);
        // Sent in each frame the call button is up, until the mode changes; the loop has no end of
        // its own.
        if (w && !held(w, kPadCall)) boySelf(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}
