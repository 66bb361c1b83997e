// The girl's hand manager (act mode HAND): keeps her at the boy's side, picks standing, walking or
// running with the hand-holding motions, sets her play speed so that she keeps up, turns her
// toward his hand, warns him when she falls behind and lets go when the hands drift apart; her side
// of being pulled up; the test the boy uses to skip his backward reach.
#include "src/actor/girl_local.hpp"

#include "src/actor/boy_local.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/motion/motion_table.hpp"

#include <cmath>
#include <cstring>

// Runs the girl's side of hand-holding as endless per-frame loops that are ended from outside, so
// each loop registers its cleanup before it starts. In actGirlHand a frame measures into handmgr
// (HandMgr_Update), derives the flags (HandMgr_Judge), checks for release (girlHandDanger), then
// turns her (turnToHand) and picks the motion and speed (girlHandStateStep). The order matters,
// because the later steps read the flags of the same frame. NotNeedBackHand reads the same record
// from the boy's side, between those updates.
HAND_MANAGER handmgr;
GirlHandTurn girlHandTurn;

namespace {

// The hand-holding motion requests and the boy's backward step.
constexpr int32_t kOrientWalkHand = MOTORI_TO_WALK_HAND, kOrientRunHand = MOTORI_TO_RUN_HAND,
                  kOrientBack = 136;
// The shoulders: hers (right) and his (left).
constexpr int kFocusKatamig = 18, kFocusKatahdr = 2;
// The controller vibration the hand-holding plays.
constexpr uint32_t kHandVibration = 7;

// Accepts a null record and answers false, so the result of boyWork can be passed in unchecked.
bool inMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}
ActWork* boyWork() {
    return isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
}
void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}
void toBoy(int mail) {
    if (isysGObjInUse(boyGObj)) iosOmSendMail(boyGObj, uint32_t(mail), iosOmCurrentGObj());
}
float clampf(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
// Tests the state of her hand's IK, not the pair's flag; actGirlHand looks at both, since the flag
// alone does not say that her hand is connected.
bool holdsBoysHand(GObj* gop) {
    return gop->d.dobj && gop->d.dobj->animation.geoInfo.rightHandIKInfo.tgtInfo.mode ==
                              HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND;
}

} // namespace

float girlHandDistance() {
    return handmgr.hand_dist;
}

// ---- the boy's pace -----------------------------------------------------------------------------

GirlBoyPace girlBoyPace() {
    // Without a boy the zeroed record is returned as it is.
    GirlBoyPace p{};
    const ActWork* b = boyWork();
    if (!b) return p;
    p.mode = int32_t(b->mode);
    // The moveAsStop flags mark a boy whose legs run while he should count as standing or walking;
    // IsRunAsStand wins over IsRunAsWalk.
    const CharacterOnlyInfo* oi = b->character_onlyinfo;
    const bool asStand = oi && oi->moveAsStop.IsRunAsStand, asWalk = oi && oi->moveAsStop.IsRunAsWalk;
    switch (int(b->mode)) {
        case ACTMODE_WALK:
        case ACTMODE_RUN: {
            // With an item in hand he counts as running, whatever motion he plays.
            if (b->item_gobj) {
                p.mode = ACTMODE_RUN;
                break;
            }
            const MotionKind* k = boyCurrentMotion(boyGObj);
            // The motion being played decides over the act mode: type 1 is taken as walking and
            // type 2 as running. Other types leave the raw mode in place.
            const int t = k ? int(k->motionTypeInAct) : 0;
            if (t == 1) p.mode = asStand ? ACTMODE_STAND : ACTMODE_WALK;
            if (t == 2) p.mode = asStand ? ACTMODE_STAND : asWalk ? ACTMODE_WALK : ACTMODE_RUN;
            break;
        }
        case ACTMODE_FALL:
        case ACTMODE_DODGE:
        case ACTMODE_DODGEJUMP:
        case ACTMODE_SLOWRUN: p.mode = ACTMODE_RUN; break;
        case ACTMODE_ONE: p.mode = ACTMODE_STAND; break;
        case ACTMODE_CLIMB:
            // The mode stays CLIMB here, and one of the two flags carries the order: must_connect
            // holds back the release in girlHandDanger, must_walk forces the walk state in
            // girlHandStateStep.
            if (b->motori == MOTORI_TO_UP50)
                p.must_connect = 1;
            else
                p.must_walk = 1;
            break;
        default: break;
    }
    return p;
}

// ---- the record ---------------------------------------------------------------------------------

void HandMgr_GetDistHand(float* dist, float* disty) {
    alignas(16) float g[4], b[4];
    GetSkeltonPosition(g, girlGObj, kFocusKatamig);
    GetSkeltonPosition(b, boyGObj, kFocusKatahdr);
    const float dx = g[0] - b[0], dy = g[1] - b[1], dz = g[2] - b[2];
    *disty = std::fabs(g[1] - (b[1] - 40.0f)); // his shoulder taken 40 higher (up is -y)
    *dist = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void HandMgr_Judge() {
    HAND_MANAGER& h = handmgr;
    // The distance flags are nested: 130 sets warning and error but not danger, and 140 sets all
    // three. The exit flag means near, below 90, so between 90 and 100 none of the four is set.
    // The move error means that she covered less than 2 since the last update.
    h.girl_move_error_f = h.girl_velo_val < 2.0f;
    h.move_ori_error_f = _AbsRotyGV(h.girl_ori, h.girl2boy_ori) >= 61;
    h.hand_dist_warning_f = h.hand_dist > 100.0f;
    h.hand_dist_error_f = h.hand_dist > 125.0f;
    h.hand_dist_danger_f = h.hand_dist > 135.0f;
    h.hand_dist_exit_f = h.hand_dist < 90.0f;
    h.hand_dist_y_error_f = h.hand_dist_y > 15.0f;
}

void HandMgr_Update(GObj* gop) {
    HAND_MANAGER& h = handmgr;
    // Both characters must be in use, as their positions are read without a test; actGirlHand
    // checks the boy first.
    GetRootPosition(gop, h.root_now);
    const float dx = h.root_now[0] - h.root_pre[0], dy = h.root_now[1] - h.root_pre[1],
                dz = h.root_now[2] - h.root_pre[2];
    h.girl_velo_val = std::sqrt(dx * dx + dy * dy + dz * dz);
    actCurrentOrient(gop, h.girl_ori);
    alignas(16) float b[4];
    GetRootPosition(boyGObj, b);
    actFlatDirection(h.girl2boy_ori, h.root_now, b);
    HandMgr_GetDistHand(&h.hand_dist, &h.hand_dist_y);
    // Only after the speed is taken: copied earlier, root_pre would equal root_now and
    // girl_velo_val would be 0.
    std::memcpy(h.root_pre, h.root_now, sizeof h.root_pre);
    // The flags are cleared here and set in HandMgr_Judge, so Judge has to follow each update
    // before they are read.
    h.girl_move_error_f = h.move_ori_error_f = h.hand_dist_warning_f = h.hand_dist_error_f = 0;
    h.hand_dist_danger_f = h.hand_dist_exit_f = h.hand_dist_y_error_f = 0;
}

void HandMgr_Speed(float speed) {
    GObj* g = girlGObj;
    // The wish is raised to at least 1; a height error doubles it and lifts the ceiling from 1.5
    // to 2. A wish of 0.8 thus gives 1.0 normally and 1.6 with the height error, before the cap by
    // parameter 7.
    float r = handmgr.hand_dist_y_error_f ? clampf(2.0f * speed, 1.0f, 2.0f) : clampf(speed, 1.0f, 1.5f);
    if (r > actGameParam(7)) r = actGameParam(7);
    ACTGame_SetMotionPlaySpeedRatio_Reserve(g, r, ACT_SetMotionPlaySpeedRatioPriority_HAND);
    const ActWork* b = boyWork();
    if (inMode(b, ACTMODE_STAND) || inMode(b, ACTMODE_WALK) || inMode(b, ACTMODE_RUN)) {
        // Mirrors a ratio above 1 to the same amount below it, 1.3 to 0.7, with parameter 6 as the
        // floor.
        const float m = r > 1.0f ? 2.0f - r : r;
        ACTGame_SetMotionPlaySpeedRatio_Reserve(g, clampf(m, actGameParam(6), 1.0f),
                                                ACT_SetMotionPlaySpeedRatioPriority_HAND);
    }
    const float d = handmgr.hand_dist;
    // A second request under its own priority, by distance alone: slower when closer than 60,
    // faster beyond 90, and none between.
    if (d < 60.0f) {
        ACTGame_SetMotionPlaySpeedRatio_Reserve(g, 0.9f, ACT_SetMotionPlaySpeedRatioPriority_HAND2);
    } else if (d > 90.0f) {
        float far = 1.3f;
        // At a frame rate of 25 the ratio grows with the distance: 1.1 just past 90, 1.3 at 114,
        // and 1.4 from 126 on. A boy with an item overrides either value with 2.
        if (kLater && sysFrameRate() * 2 == 50) far = std::fmin((d - 90.0f) / 120.0f + 1.1f, 1.4f);
        if (b && b->item_gobj) far = 2.0f;
        ACTGame_SetMotionPlaySpeedRatio_Reserve(g, far, ACT_SetMotionPlaySpeedRatioPriority_HAND2);
    }
}

void HandMgr_Print() {
    if (!(debug_font_flag & 1)) return;
    const HAND_MANAGER& h = handmgr;
    debug_Printf(10, 60, 0xffffffffu, "[%d] [%d]", int(h.hand_dist), int(h.hand_dist_y));
    debug_Printf(10, 70, 0xffffffffu, "gv[%d] mo[%d] hd[%d] hd2[%d]\n", h.girl_move_error_f,
                 h.move_ori_error_f, h.hand_dist_error_f, h.hand_dist_exit_f);
    debug_Printf(10, 80, 0xffffffffu, "\tgv[%d] mo[%d] hd[%d]\n", int(h.girl_velo_val),
                 _AbsRotyGV(h.girl_ori, h.girl2boy_ori), int(h.hand_dist));
}

// ---- steps of a frame ---------------------------------------------------------------------------

bool girlHandDanger(GObj* gop, GirlHandState& s, const GirlBoyPace& p) {
    const HAND_MANAGER& h = handmgr;
    // A calm frame leaves the counter at 1 after the increment below. Danger frames then raise it
    // to 2 and 3, and the third in a row finds it above 2 and releases the hand. With must_connect
    // set the count goes on, so the release can come on the first frame without it.
    if (!h.hand_dist_danger_f) s.danger = 0;
    if (p.must_connect == 0 && s.danger > 2) {
        self(gop, INTR_HAND_DISCONNECT);
        s.danger++;
        return true;
    }
    // Before it comes to a release the boy is told to slow down, unless the ground heights of the
    // two differ by 150 or more.
    if ((h.hand_dist_error_f || h.hand_dist_danger_f) && isysGObjInUse(boyGObj) &&
        std::fabs(GetHeightOfFieldPlaneDifference(boyGObj, gop)) < 150.0f) {
        const ActWork* w = actWork(gop);
        bool back = false;
        // At a wall, when the direction to the boy is turned 136 or more from the wall's
        // orientation, he is asked to reach back instead of slowing.
        if (w && w->wall_f) back = _AbsRotyGV(h.girl2boy_ori, w->oriinfo.wall_orient) >= 136;
        toBoy(back ? INTR_MOT_BACKHAND : INTR_MOT_SLOWRUN);
    }
    s.danger++;
    return false;
}

int girlHandStateStep(GObj* gop, GirlHandState& s, const GirlBoyPace& p, float d) {
    ActWork* w = actWork(gop);
    const ActWork* b = boyWork();
    if (!w) return -1;
    // Counts the boy's walking frames. Modes other than walk, stand and run neither raise nor
    // clear it, apart from must_walk below.
    if (p.mode == ACTMODE_WALK) s.walkCount++;
    if (p.mode == ACTMODE_STAND || p.mode == ACTMODE_RUN) s.walkCount = 0;
    if (p.mode == ACTMODE_BACKHAND) s.state = GHMODE_STAND;
    if (p.must_walk) {
        s.state = GHMODE_WALK;
        s.walkCount++;
    }
    // These overrides come before the switch, so they already choose this frame's motion. The
    // boy's raw mode is tested here, not the adjusted pace.
    if (inMode(b, ACTMODE_RUN) && (b->motori == kOrientBack || b->wall_v_f)) s.state = GHMODE_STAND;
    if (w->fearwall_danger_f) {
        s.state = GHMODE_STAND;
        self(gop, INTR_HAND_DISCONNECT);
    }
    if (s.state == GHMODE_RUN)
        s.runCount++;
    else if (s.state == GHMODE_STAND || s.state == GHMODE_WALK)
        s.runCount = 0;
    // The motion is chosen by the state on entry to the switch; a state set inside it requests its
    // own motion on the next frame.
    int orient = -1;
    switch (s.state) {
        case GHMODE_STAND: {
            orient = MOTORI_TO_STAND;
            ACTGame_SetMotionPlaySpeedRatio_Reserve(gop, 1.0f, ACT_SetMotionPlaySpeedRatioPriority_HAND);
            const MotionKind* k = boyCurrentMotion(gop);
            // She starts sooner behind a walking boy, at 60 instead of 90. If he stands and her
            // current motion has cannot_move set, she stays even beyond the limit.
            const float limit = p.mode == ACTMODE_WALK ? 60.0f : 90.0f;
            if (d > limit && (!(k && k->cannot_move) || p.mode != ACTMODE_STAND))
                s.state = p.mode == ACTMODE_RUN ? GHMODE_RUN : GHMODE_WALK;
            break;
        }
        case GHMODE_WALK:
            orient = kOrientWalkHand;
            // The wish is 0.6 at 80, reaches 1 at 112 and 1.5 at 152; HandMgr_Speed raises what
            // lies below 1.
            HandMgr_Speed((d - 80.0f) / 80.0f + 0.6f);
            // Beside a standing boy she starts above 90 but stops only below 80, and the gap keeps
            // her from flickering between the two states.
            if ((p.mode == ACTMODE_STAND || p.stop_attr) && d < 80.0f) s.state = GHMODE_STAND;
            if (p.mode == ACTMODE_RUN) s.state = GHMODE_RUN;
            w->handmode_want_to_move = 1;
            break;
        case GHMODE_RUN:
            orient = kOrientRunHand;
            w->hand_run_f = 1;
            // Steeper than in the walk: 1.0 at 90 and already 1.5 at 101.25.
            HandMgr_Speed((d - 90.0f) * 4.0f / 90.0f + 1.0f);
            // After more than 50 frames of running she goes straight to the stand; a shorter run
            // passes through RUNSTOP, which the default case turns into one frame of the walk
            // request and then the stand.
            if (p.mode == ACTMODE_STAND) s.state = s.runCount > 50 ? GHMODE_STAND : GHMODE_RUNSTOP;
            // Waits for more than 10 counted walking frames, so a short walk of the boy does not
            // break her run.
            if (p.mode == ACTMODE_WALK && s.walkCount > 10) s.state = GHMODE_WALK;
            w->handmode_want_to_move = 1;
            break;
        default:
            orient = kOrientWalkHand;
            s.state = GHMODE_STAND;
            break;
    }
    return orient;
}

namespace {

// The direction toward the boy's hand with the lateral offset, and the turn toward it (5b, 5c).
void turnToHand(GObj* gop, ActWork* w, float d) {
    alignas(16) float mine[4], his[4], toHis[4], boyFace[4];
    GetSkeltonPosition(mine, gop, kFocusKatamig);
    GetSkeltonPosition(his, boyGObj, kFocusKatahdr);
    actFlatDirection(toHis, mine, his);
    actCurrentOrient(boyGObj, boyFace);
    // The signed turn from the boy's facing to the line from her shoulder to his. Only turns from
    // 10 to 135 give an offset, full from 30 on; negative ones clamp to 0, so the shift acts on
    // one side only.
    const int r = _RotyGV(boyFace, toHis);
    float f = clampf(float(r) / 30.0f, 0.0f, 1.0f);
    if (r < 10 || r > 135) f = 0.0f;
    // Eases a tenth of the way per frame to avoid a jump of the aim: for r = 15 the goal is 100,
    // and from 0 the offset goes to 10, then 19.
    girlHandTurn.offset += (200.0f * f - girlHandTurn.offset) * 0.1f;
    alignas(16) float side[4];
    std::memcpy(side, toHis, sizeof side);
    _ApplyRyGV(side, -3.14159265f / 2.0f);
    alignas(16) float tgt[4] = {his[0] + side[0] * girlHandTurn.offset, his[1],
                                his[2] + side[2] * girlHandTurn.offset, 1.0f};
    alignas(16) float dir[4];
    actFlatDirection(dir, mine, tgt);
    const MotionKind* k = boyCurrentMotion(gop);
    // Her motion's own turn limit, widened with the distance beyond 90: at 135 it is half as much
    // again.
    const float base = (k ? float(k->max_rotate) : 0.0f) * std::fmax(d / 90.0f, 1.0f);
    // Badly turned and far behind, the limit creeps from its last value toward 30, quicker at a
    // wall: 10 becomes 12, or 24 at the wall.
    if (handmgr.move_ori_error_f && handmgr.hand_dist_warning_f)
        girlHandTurn.limit += (30.0f - girlHandTurn.limit) * (w->wall_f ? 0.7f : 0.1f);
    else
        girlHandTurn.limit = base;
    SetMotionDirectionSmooze(gop, dir, girlHandTurn.limit);
    std::memcpy(w->iori, dir, sizeof w->iori);
}

} // namespace

// ---- act-mains ----------------------------------------------------------------------------------

void actGirlHand(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (const BrainTarget* t = brainCurrentTarget(&brainGirl); t && t->target_gop == boyGObj)
        GirlBrainClearTarget(gop, boyGObj);
    // The loop below has no exit of its own, so letting go and stopping the vibration rest on this
    // function.
    w->after_func = afterGirlHand;
    ACTGame_ConnectHand();
    // Seeds the previous position, so the first speed is not measured from a place left over from
    // an earlier hold.
    GetRootPosition(gop, handmgr.root_pre);
    GirlHandState s{1, GHMODE_STAND, 0, 0};
    for (;;) {
        w->hand_run_f = 0;
        const GirlBoyPace p = girlBoyPace();
        alignas(16) float r[4], f[4], ahead[4];
        GetRootPosition(gop, r);
        actCurrentOrient(gop, f);
        // Flattened before normalizing, so the look target lies a full 200 ahead on the level of
        // her root.
        f[1] = 0.0f;
        alignas(16) float fn[4];
        _NormalizeVector(fn, f);
        for (int i = 0; i < 3; i++) ahead[i] = r[i] + fn[i] * 200.0f;
        ahead[1] = r[1], ahead[3] = 1.0f;
        _ACTLookTarget_Set(gop, nullptr, ahead, 1, 1);
        if (!ACTGame_FLAG_TETSUNAGI()) self(gop, INTR_HAND_DISCONNECT);
        if (holdsBoysHand(gop) && isysGObjInUse(boyGObj)) {
            HandMgr_Update(gop);
            HandMgr_Judge();
            girlHandDanger(gop, s, p);
            HandMgr_Print();
        }
        // The hold is tested again because the danger step may just have sent the release mail.
        if (holdsBoysHand(gop) && isysGObjInUse(boyGObj)) {
            float d = 0, dy = 0;
            HandMgr_GetDistHand(&d, &dy);
            turnToHand(gop, w, d);
            const int orient = girlHandStateStep(gop, s, p, d);
            if (orient >= 0) _ACTMotReqResult(gop, orient);
        }
        _ACTWait(1);
    }
}

void afterGirlHand(GObj*) {
    ACTGame_DisconnectHand();
    iosPadActStop(kHandVibration);
}

void funcGirlHandDisconnect(GObj*, uint32_t, GObj*) {
    ACTGame_DisconnectHand();
}

int NotNeedBackHand() {
    // Without joined hands there is nothing to reach back for. Otherwise she must be in hand mode,
    // nearer than 90 and moving by the last update; a girl who stands still does not count as
    // following.
    if (!ACTGame_FLAG_TETSUNAGI()) return 1;
    const ActWork* g = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    return inMode(g, ACTMODE_HAND) && handmgr.hand_dist_exit_f && !handmgr.girl_move_error_f;
}

void actGirlPulledReady(GObj* gop) {
    alignas(16) float pos[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0}, root[4], tgt[4], face[4];
    PAIR_GetPosition_BOY(pos, dir);
    GetRootPosition(gop, root);
    // The goal is 30 in front of the boy along his direction, kept at her own root height, and she
    // faces against that direction.
    for (int i = 0; i < 3; i++) tgt[i] = pos[i] + dir[i] * 30.0f;
    tgt[1] = root[1], tgt[3] = 1.0f;
    for (int i = 0; i < 4; i++) face[i] = -dir[i];
    const float dx = tgt[0] - root[0], dz = tgt[2] - root[2];
    // The last argument is half the flat distance, held between 1 and 20: 24 away gives 12, and 40
    // or more gives 20.
    StartCorrectPosition(gop, tgt, face, 1, clampf(std::sqrt(dx * dx + dz * dz) * 0.5f, 1.0f, 20.0f));
    while (IsCorrectPosition(gop)) {
        ContinueCorrectPosition(gop);
        _ACTWait(1);
    }
    for (;;) {
        // Checked only after the correction has finished, then on each frame.
        if (!PAIR_IsStatus_BOY_PULL()) self(gop, INTR_PULLED_READY_ERROR);
        _ACTWait(1);
    }
}

void actGirlPulledGo(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (const BrainTarget* t = brainCurrentTarget(&brainGirl); t && t->target_gop == boyGObj)
        GirlBrainClearTarget(gop, boyGObj);
    w->after_func = afterGirlHand;
    ACTGame_ConnectHand();
    if (DObj* d = gop->d.dobj) {
        // Keeps the current collision info as the default and then locks its update;
        // afterGirlPulledGo takes the lock off again, so it must remain registered as
        // after_force_func.
        w->oriinfo.motColInfo_default = d->animation.geoInfo.currentColInfo;
        d->animation.stateInfo.colInfoUpdateLock = 1;
    }
    w->after_force_func = afterGirlPulledGo;
    if (isysGObjInUse(boyGObj))
        SetMotionNodeFixModeParameter(gop, boyGObj, NODEFIX_DIR_KEEP_VERTICAL_ORI_Z, SKELFOCUS_jnt_tehdr,
                                      nullptr, 0.0f, 0.0f, 0.0f, 1.0f);
    for (;;) {
        const ActWork* b = boyWork();
        if (!PAIR_IsStatus_BOY_PULL()) {
            self(gop, INTR_PULLED_GO_ERROR_S);
            self(gop, INTR_PULLED_GO_ERROR_F);
        } else if (inMode(b, ACTMODE_WALK) || inMode(b, ACTMODE_RUN)) {
            self(gop, INTR_PULLED_GO_EXIT_R);
            self(gop, INTR_PULLED_GO_EXIT_W);
        }
        // Sent on each frame whatever the boy does, after the mails that depend on his state.
        self(gop, INTR_PULLED_GO_EXIT_S);
        _ACTWait(1);
    }
}

void afterGirlPulledGo(GObj* gop) {
    if (DObj* d = gop ? gop->d.dobj : nullptr) d->animation.stateInfo.colInfoUpdateLock = 0;
}
