// The girl: her start, the before-function hook, her control process (the virtual stick into
// movement and mode mails), her collision process (environment, head turns, turn and direction
// mails, the hand check), the contact mails with the boy, the auto-escort test, the cylinder gate,
// the eye direction, her own simple act-mains and the stand-in of her brain.
#include "src/actor/girl_local.hpp"

#include "src/actor/boy_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/box.hpp"
#include "src/render/prim.hpp"

#include <cstdio>
#include <cstring>

// Drives the girl from two threads that actGirlStart creates and that run for as long as she does.
// The control thread reads her virtual stick, counts how long it has been at rest, walking or
// running, and mails herself requests according to her mode. The collision thread updates
// surroundings and look targets, then decides on turns, hand release and forced reactions. They
// meet in her ActWork, while turnmail is a one-slot request that ACTGame_GirlBeforeFunc empties
// and girlCollisionFrame delivers. Both threads wait for last_msi to be set before their main
// loops. The remaining functions answer questions from other actors and enter her simple modes.
GirlInfo girlInfo;
int32_t debug_disp_escort_ball;
TurnMail turnmail;

namespace {

// A null work area counts as being in no mode, so callers may pass the result of actWork directly.
bool inMode(const ActWork* w, int mode) {
    return w && w->mode == uint32_t(mode);
}

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

// The sofa's sleep request and the chest's focus joint.
constexpr int32_t kOrientSofaSleep = 60, kFocusMune = 1;

// The same 0.1 threshold separates the stand counter from the other two in girlControlMails, so
// the two views of a resting stick agree.
bool moved(float m) {
    return m > 0.1f;
}

} // namespace

// Maps the request to one of four turn mails, the strict pair being for pull-up priority. The
// later edition also takes higher priorities as pull-up. Without a left or right request the
// result is 0, which girlCollisionFrame takes as nothing to send.
int girlTurnMailOf(const TurnMail& t) {
    const bool pullup = kLater ? t.priority >= TURNMAIL_PRI_PULLUP : t.priority == TURNMAIL_PRI_PULLUP;
    if (t.request == TURNMAIL_REQ_R) return pullup ? INTR_MOT_TURNR_STRICT : INTR_MOT_TURNR;
    if (t.request == TURNMAIL_REQ_L) return pullup ? INTR_MOT_TURNL_STRICT : INTR_MOT_TURNL;
    return 0;
}

// ---- start --------------------------------------------------------------------------------------

void actGirlStart(GObj* gop) {
    girlcalled = 0;
    girlInfo.enemy_find_f = 0;
    girlInfo.enemy_notfind_timer = sysFrameRate();
    if (debug_printf_flag) std::printf("actGirlStart:%p\n", static_cast<void*>(gop));
    ActWork* w = actInitialize(gop);
    // The steps below fill this work area, so without one the start ends before threads or brain
    // are set up.
    if (!w) return;
    actInitialize_ext_charcter(gop);
    actInitialize_only_charcter(gop);
    actInitialize_geo();
    if (CharacterExtInfo* e = w->character_extinfo)
        e->sofa.sleep_time_max = int32_t(actGameParam(28) * float(sysFrameRate()) / 60.0f);
    ACTGame_LwsEffectInit(gop);
    ACTLookTarget_Init(gop);
    ACTParaStatus_Init(gop);
    _ACTCharStatus_Init(gop);
    _ACTWait(1);
    ACTGameView_FirstSet(gop);
    brainInitGirlSet(gop, boyGObj);
    // The brain's thread is created just when the debug flag is set; the control and collision
    // threads are created regardless.
    if (debug_brain_flag) actCreateSubThread(subGirlBrainMain, IOS_PRI_GOBJPROC_1);
    // The interrupt lists are set before the threads exist and before the first stand mail is
    // sent.
    w->intr_default.full = actIntrListAt(actIntrListCharacter());
    w->intr_override.full = actIntrListAt(actIntrListStart());
    actCreateSubThread(subGirlControl, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subGirlCollision, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(subCommonIdle, IOS_PRI_GOBJPROC_2);
    w->on_my_way = 0;
    w->actmode_label = ACTLABEL_GIRL;
    w->life = 100.0f;
    self(gop, INTR_MOT_STAND);
    _ACTWait(0);
}

// Empties the turn request slot. It must run ahead of the frame's turn requests, because
// girlCollisionFrame reads the slot without clearing it, and an old request would be mailed again.
void ACTGame_GirlBeforeFunc(GObj* gop) {
    turnmail.priority = TURNMAIL_PRI_NULL;
    turnmail.request = TURNMAIL_REQ_NONE;
    ActWork* w = actWork(gop);
    // The hand-run flag survives only while she is in the hand mode.
    if (w && !inMode(w, ACTMODE_HAND)) w->hand_run_f = 0;
}

// ---- control ------------------------------------------------------------------------------------

void girlControlMails(GObj* gop, float m, GirlHoldCounters& c) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const bool slow = (w->Pad.button & 0x20u) != 0;
    // The three conditions exclude each other and cover the range, so one counter grows while the
    // other two return to 0. With button bit 0x20 held, a full stick of 1.0 counts as walking.
    c.stand = m <= 0.1f ? c.stand + 1 : 0;
    c.walk = m > 0.1f && (m < 0.99f || slow) ? c.walk + 1 : 0;
    c.run = m >= 0.99f && !slow ? c.run + 1 : 0;
    // Her heading is left alone in the hand, pulled-ready and play modes. Elsewhere the current
    // motion's max_rotate is passed to the smoothing, or 0 if there is no motion.
    if (!inMode(w, ACTMODE_HAND) && !inMode(w, ACTMODE_PULLED_READY) && !inMode(w, ACTMODE_PLAY) &&
        moved(m)) {
        const MotionKind* k = boyCurrentMotion(gop);
        SetMotionDirectionSmooze(gop, w->iori, k ? float(k->max_rotate) : 0.0f);
    }
    _ACTCommonMailTest(gop, c.stand, c.walk, c.run);
    const int rad = w->Stick.rad;
    // Stick angles are whole degrees, so the sectors meet without gaps: 45 is still front, 46 to
    // 134 is right, 135 is back, and the left side mirrors this.
    const bool front = moved(m) && rad >= -45 && rad <= 45, back = moved(m) && (rad > 134 || rad < -134);
    switch (int(w->mode)) {
        case ACTMODE_STAND: self(gop, INTR_MOT_STAND); break;
        case ACTMODE_WALK: self(gop, INTR_MOT_WALK); break;
        case ACTMODE_RUN: self(gop, INTR_MOT_RUN); break;
        case ACTMODE_ATTACK:
            if (w->Pad.trigger & 0x20u) self(gop, INTR_MOT_STAND);
            break;
        case ACTMODE_HANG:
            // Pulling back asks to let go. Pushing forward asks to climb up unless button bit 0x4
            // is held. The loop mail follows in either case.
            if (back)
                self(gop, INTR_MOT_FALLOFF);
            else if (front && !(w->Pad.button & 0x4u))
                self(gop, INTR_MOT_STAND);
            self(gop, INTR_MOT_LOOP);
            break;
        case ACTMODE_BHANG:
            // The drop decides the outcome: more than 100 above the field below she goes on to
            // hang, otherwise she falls off. The tests here are independent, so one frame can send
            // more than one mail.
            if (back || (w->Pad.trigger & 0x40u))
                self(gop, GetDifferenceFromLowerField(gop, SKELFOCUS_jnt_kosi) > 100.0f ? INTR_MOT_HANG
                                                                                        : INTR_MOT_FALLOFF);
            if (front || (w->Pad.trigger & 0x10u)) self(gop, INTR_MOT_STAND);
            if (moved(m) && rad >= 46 && rad <= 134) self(gop, INTR_MOT_RIGHT);
            if (moved(m) && rad >= -134 && rad <= -46) self(gop, INTR_MOT_LEFT);
            break;
        case ACTMODE_LADDER: {
            // The raw axis is centred on 128. Values from 229 up climb down, values up to 27 climb
            // up, and those between keep the loop.
            const int y = w->Stick.y - 128;
            self(gop, y >= 101 ? INTR_MOT_DOWN : y <= -101 ? INTR_MOT_UP : INTR_MOT_LOOP);
            break;
        }
        case ACTMODE_SOFA: {
            CharacterExtInfo* e = w->character_extinfo;
            // Moving the stick asks to leave the sofa even when the extended info is missing, as
            // this comes before that check.
            if (moved(m)) {
                self(gop, INTR_MOT_SOFAEXIT);
                self(gop, INTR_MOT_SOFAWAKEUP);
            }
            if (!e) break;
            const ActWork* b = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
            auto& s = e->sofa;
            // Counts the frames in which the boy exists but is not on the sofa. The second timer
            // counts those in which he sits there without his sleep request. Each falls back to 0
            // as soon as its condition fails, so interrupted spells do not add up.
            s.girl_sofa_timer_main = b && !inMode(b, ACTMODE_SOFA) ? s.girl_sofa_timer_main + 1 : 0;
            s.girl_sofa_timer_sleep = b && inMode(b, ACTMODE_SOFA) && b->motori != kOrientSofaSleep
                                          ? s.girl_sofa_timer_sleep + 1
                                          : 0;
            // Half a second must be exceeded: at 60 frames a second the mails start with the 31st
            // frame and repeat while the condition holds.
            if (s.girl_sofa_timer_main > sysFrameRate() / 2) {
                self(gop, INTR_MOT_SOFAEXIT);
                self(gop, INTR_MOT_SOFAWAKEUP);
            }
            if (s.girl_sofa_timer_sleep > sysFrameRate() / 2) self(gop, INTR_MOT_SOFAWAKEUP);
            break;
        }
        default: break;
    }
}

void subGirlControl(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    iosPadConnect(&w->Pad, 1, 0, iosPadConfCustom);
    // Motion work below needs last_msi, so the thread idles until it is set.
    while (!w->last_msi) {
        if (debug_printf_flag) std::printf("girl no!!\n");
        _ACTWait(1);
    }
    // The counters live outside the loop because they measure unbroken holds across frames.
    GirlHoldCounters c{};
    for (;;) {
        if (w->pad_read_f) ACTReadTargetPad(gop);
        float m = w->Stick.d;
        // Near a wall or cliff a stick read from the pad is cut to 0.5, which falls under the 0.99
        // run limit and so makes her walk. Only the local copy changes; Stick.d keeps its value
        // for the collision thread.
        if (w->pad_read_f && (w->wall_find_f || w->cliff_find_f || w->notclimb_wall_f) && m != 0.0f) m = 0.5f;
        girlControlMails(gop, m, c);
        _ACTWait(1);
    }
}

// ---- collision ----------------------------------------------------------------------------------

void girlHeadTurnStep(GObj* gop, GirlCollisionState& s) {
    ActWork* w = actWork(gop);
    if (!w) return;
    const int F = sysFrameRate();
    // A turn of the body toward the look target is considered only with the stick at rest and with
    // the hand-holding flag clear.
    const bool want = w->Stick.d == 0.0f &&
                      (w->want_to_turn_by_limit_attract || w->want_to_turn_by_limit_danger) &&
                      !ACTGame_FLAG_TETSUNAGI();
    bool over = false;
    alignas(16) float dir[4] = {0, 0, 0, 0};
    if (want && gop->d.dobj) {
        // The attract limits are used when both wishes are set. Danger has the lower limits, so it
        // turns her sooner.
        const float first = w->want_to_turn_by_limit_attract ? 90.0f : 60.0f;
        const float second = w->want_to_turn_by_limit_attract ? 150.0f : 130.0f;
        alignas(16) float face[4], hips[4], root[4];
        GetSkeltonOrient(face, gop, SKELFOCUS_jnt_kao);
        GetSkeltonOrient(hips, gop, SKELFOCUS_jnt_kosi);
        GetRootPosition(gop, root);
        actFlatDirection(dir, root, gop->d.dobj->animation.geoInfo.lookAtTargetPos);
        // Both must hold: the head is twisted far from the hips, and the target lies far from
        // where the hips point. For an attraction, 100 and 160 degrees pass, while 100 and 140 do
        // not.
        over = float(_AbsRotyGV(face, hips)) > first && float(_AbsRotyGV(hips, dir)) > second;
    }
    s.wantTurn = over ? s.wantTurn + 1 : 0;
    // The wish must outlast F / 60 frames: at 60 frames a second it acts on the second frame in a
    // row, at 30 on the first. A danger wish is also held back while the pause runs.
    if (over && s.wantTurn > F / 60 && !(w->want_to_turn_by_limit_danger && s.pause > 0)) {
        if (!w->head_limit_r && turnmail.priority != TURNMAIL_PRI_PULLUP) {
            turnmail = {TURNMAIL_PRI_ATTRLOOK, TURNMAIL_REQ_L, {dir[0], dir[1], dir[2], dir[3]}};
        } else if (w->head_limit_r && turnmail.priority <= TURNMAIL_PRI_ATTRLOOK) {
            turnmail = {TURNMAIL_PRI_ATTRLOOK, TURNMAIL_REQ_R, {dir[0], dir[1], dir[2], dir[3]}};
        }
    }
    // The pause is refilled throughout a turn and counts down afterwards, so danger cannot start
    // another turn for about four seconds.
    if (inMode(w, ACTMODE_TURN))
        s.pause = 4 * F;
    else if (s.pause > 0)
        s.pause--;
}

void girlHandCheck(GObj* gop) {
    if (!isysGObjInUse(boyGObj) || !isysGObjInUse(gop)) return;
    // A failed motion check only mails the disconnect; the distance test below also breaks the
    // hand link directly.
    if (!ACTGame_CheckHandMotion(boyGObj, gop)) self(gop, INTR_HAND_DISCONNECT);
    alignas(16) float b[4], g[4];
    GetRootPosition(boyGObj, b);
    GetRootPosition(gop, g);
    const float dx = b[0] - g[0], dy = b[1] - g[1], dz = b[2] - g[2];
    // Compares squares to avoid a root; the limit is 500 units, inclusive. Offsets of 300 and 400
    // on two axes give 90000 + 160000 = 250000 and so let go.
    if (dx * dx + dy * dy + dz * dz >= 250000.0f) {
        ACTGame_DisconnectHand();
        self(gop, INTR_HAND_DISCONNECT);
    }
}

namespace {

// The direction check while she moves (step 4).
void directionStep(GObj* gop, ActWork* w) {
    if (w->Stick.d == 0.0f) return;
    // The limit is how far her wanted direction may differ from the root's heading before a turn
    // motion is asked for. Modes not named below use 105 degrees, and standing never goes under
    // 60.
    float limit = 105.0f;
    if (inMode(w, ACTMODE_STAND)) limit = actGameParam(29) > 60.0f ? actGameParam(29) : 60.0f;
    if (inMode(w, ACTMODE_WALK)) limit = actGameParam(30);
    if (inMode(w, ACTMODE_RUN)) limit = actGameParam(31);
    // In the first third of a second after a turn, a limit below 60 is raised to 60, so a small
    // leftover angle does not start another turn at once.
    if ((inMode(w, ACTMODE_WALK) || inMode(w, ACTMODE_RUN)) && w->mode_history[0] == ACTMODE_TURN &&
        w->mode_timer < sysFrameRate() / 3 && limit < 60.0f)
        limit = 60.0f;
    alignas(16) float o[4];
    GetRootMotionOrient(o, gop);
    if (float(_AbsRotyGV(o, w->iori)) > limit) {
        // The goal is stored before the mail goes out, so the turn that follows has its direction
        // ready.
        std::memcpy(w->oriinfo.turn_orient, w->iori, sizeof w->oriinfo.turn_orient);
        alignas(16) float eye[4];
        GetEyeDirection(eye, gop);
        // Flattened, so a raised or lowered head does not affect the side. The side is taken from
        // where the head faces, whereas the need for a turn came from the root.
        eye[1] = eye[3] = 0.0f;
        self(gop, _RotyGV(eye, w->iori) > 0 ? INTR_MOT_TURNL : INTR_MOT_TURNR);
        return;
    }
    alignas(16) float chest[4];
    GetSkeltonOrient(chest, gop, kFocusMune);
    // Reached only when no new turn was asked for; a chest within 60 degrees of the wanted
    // direction ends the turn into a walk.
    if (_AbsRotyGV(chest, w->iori) < 60) self(gop, INTR_MOT_TURNEND_WALK);
}

} // namespace

void girlCollisionFrame(GObj* gop, GirlCollisionState& s) {
    ActWork* w = actWork(gop);
    if (!w) return;
    // The order matters for the turns: girlHeadTurnStep fills turnmail and directionStep writes
    // turn_orient, and the delivery further down has to come after both.
    ACTGame_CommonLoop(gop);
    brainLevelProcess(&brainGirl);
    ACTLookTargetSystem_Exec(gop);
    ACTParaStatus_Exec(gop);
    girlHeadTurnStep(gop, s);
    directionStep(gop, w);
    ACTGame_SaveActorInformation(gop);
    girlHandCheck(gop);
    if (inMode(w, ACTMODE_STAND)) self(gop, INTR_MOT_STAND);
    if (inMode(w, ACTMODE_SWIM)) {
        // While swimming her heading is pinned to -Z in the ground plane, replacing whatever the
        // stick asked for.
        const float down[4] = {0, 0, -1, 0};
        std::memcpy(w->iori, down, sizeof w->iori);
        SetMotionDirection(gop, w->iori);
        self(gop, INTR_MOT_SWIM);
    }
    if (DObj* d = gop->d.dobj) {
        GObj* parent = d->parent.gObj;
        // Riding on a wooden box that is in mode 2 forces an escape jump, repeated while she
        // remains its child.
        if (parent && isysGObjInUse(parent) && parent->kind == OBJKIND_WOODBOX01 && GetBoxMode(parent) == 2)
            self(gop, INTR_FORCE_ESCAPEJUMP);
    }
    if (const int mail = girlTurnMailOf(turnmail)) {
        // Written after directionStep, so a pending turn request replaces the direction that step
        // may have stored this frame.
        std::memcpy(w->oriinfo.turn_orient, turnmail.orient, sizeof w->oriinfo.turn_orient);
        self(gop, mail);
    }
    if (DObj* d = gop->d.dobj)
        d->animation.geoInfo.baseSkeltonInterpRatio = actModeRow(w->mode).turn ? 0.3f
                                                      : w->character_onlyinfo
                                                          ? w->character_onlyinfo->def_baseskelton_interpratio
                                                          : d->animation.geoInfo.baseSkeltonInterpRatio;
}

void subGirlCollision(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    while (!w->last_msi) _ACTWait(1);
    // Checked once, before the loop: a start more than 200 above the field below begins with a
    // fall.
    if (GetDifferenceFromLowerField(gop, SKELFOCUS_jnt_kosi) > 200.0f) self(gop, IOS_OM_MAIL_FALLDOWN);
    GirlCollisionState s{};
    for (;;) {
        girlCollisionFrame(gop, s);
        _ACTWait(1);
    }
}

// ---- services -----------------------------------------------------------------------------------

void GirlAct_BoyAndMeCollisionMail(GObj* gop) {
    // The plain crash mail is sent whatever the boy is doing; a direction is added only if he is
    // present and not standing.
    self(gop, INTR_MOT_CRASH);
    const ActWork* b = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    if (!b || inMode(b, ACTMODE_STAND)) return;
    alignas(16) float g[4], r[4], f[4], d[4];
    GetRootPosition(gop, g);
    GetRootPosition(boyGObj, r);
    actFlatDirection(d, g, r);
    actCurrentOrient(gop, f);
    const int yaw = _RotyGV(f, d);
    const int a = yaw < 0 ? -yaw : yaw;
    // The angle runs from her facing to the boy's position. -20 gives front, 170 back, 90 right
    // and -90 left.
    self(gop, a < 45     ? INTR_MOT_CRASHFRONT
              : a > 135  ? INTR_MOT_CRASHBACK
              : yaw > 45 ? INTR_MOT_CRASHRIGHT
                         : INTR_MOT_CRASHLEFT);
}

// The first row for the stage and attribute wins; null means that the pair has no row.
const AutoEscortData* girlEscortRow(int stage, int attr) {
    for (const AutoEscortData& r : autoEscortData)
        if (r.stage == stage && r.attr_number == attr) return &r;
    return nullptr;
}

int IsGirlStatusEscortEnable(int stage, int attr) {
    if (!isysGObjInUse(boyGObj) || !isysGObjInUse(girlGObj)) return 0;
    ActWork* g = actWork(girlGObj);
    // Escorting needs a mode that allows it and a brain in its attract mode; otherwise distance is
    // not looked at.
    if (!g || !actModeRow(g->mode).enableAutoEscort || brain_val.current_gmode != GBRAIN_MODE_ATTRACT)
        return 0;
    alignas(16) float gr[4], br[4];
    GetRootPosition(girlGObj, gr);
    if (const AutoEscortData* r = girlEscortRow(stage, attr)) {
        // Row positions are stored negated, so adding gives the difference: a row x of -100 and a
        // girl at 130 are 30 apart.
        const float dx = gr[0] + r->pos[0], dy = gr[1] + r->pos[1], dz = gr[2] + r->pos[2];
        if (dx * dx + dy * dy + dz * dz >= r->range * r->range) return 0;
        // The escort distance is recorded only on success from a row. The fallback on the boy's
        // distance below leaves it as it was.
        if (g->character_onlyinfo) g->character_onlyinfo->girl_escort_distance = r->range * r->rate;
        return 1;
    }
    GetRootPosition(boyGObj, br);
    const float dx = gr[0] - br[0], dy = gr[1] - br[1], dz = gr[2] - br[2];
    const float p = actGameParam(4);
    return dx * dx + dy * dy + dz * dz < p * p ? 1 : 0;
}

void DebugDispAutoEscort() {
    if (!debug_disp_escort_ball) return;
    const int stage = motionStageNumber ? motionStageNumber() : 0;
    // Attributes are tried from 1 upward and the loop stops at the first missing one, so a stage's
    // rows need consecutive numbers to be drawn completely.
    for (int attr = 1; const AutoEscortData* r = girlEscortRow(stage, attr); attr++) {
        bool inside = false;
        if (isysGObjInUse(girlGObj)) {
            alignas(16) float g[4];
            GetRootPosition(girlGObj, g);
            const float dx = g[0] + r->pos[0], dy = g[1] + r->pos[1], dz = g[2] + r->pos[2];
            inside = dx * dx + dy * dy + dz * dz < r->range * r->range;
        }
        static constexpr int32_t kIn[4] = {255, 64, 64, 128}, kOut[4] = {64, 255, 64, 128};
        MatrixDrive_PushMatrix();
        // The stored position is negated again to place the sphere in the world.
        MatrixDrive_TransMatrix(-r->pos[0], -r->pos[1], -r->pos[2]);
        prim_DispWireSphere(r->range, inside ? kIn : kOut, 12, 8);
        MatrixDrive_PopMatrix();
    }
}

// Answers 1 for the boy and girl, in either order, while she is being pulled along.
int isMustCheckCylinder(GObj* gop, GObj* target) {
    const bool pair = (gop == boyGObj && target == girlGObj) || (gop == girlGObj && target == boyGObj);
    return pair && girlGObj && inMode(actWork(girlGObj), ACTMODE_PULLED_GO) ? 1 : 0;
}

void GetEyeDirection(float* out, GObj* gop) {
    // One enemy kind uses the opposite direction. The same sign serves the fallback and the real
    // head.
    const float y = gop && gop->kind == OBJKIND_ENEMY1 ? -1.0f : 1.0f;
    out[0] = 0.0f, out[1] = y, out[2] = 0.0f, out[3] = 0.0f;
    const DObj* d = gop ? gop->d.dobj : nullptr;
    const int n = d && d->skelton ? GetSkeltonFocusNode(gop, SKELFOCUS_jnt_kao) : -1;
    if (n < 0 || !d->matrix || n >= d->matrixnum) return;
    const float(*m)[4] = d->matrix[n];
    // Row 1 of the head joint's matrix is its Y axis in the world. If the joint or its matrix is
    // unavailable, the plain Y axis set above remains.
    for (int i = 0; i < 3; i++) out[i] = m[1][i] * y;
}

// ---- her own act-mains --------------------------------------------------------------------------

namespace {

// Entering a mode is just setting it here; the frame-by-frame behaviour comes from
// girlControlMails and girlCollisionFrame, which look at w->mode.
void modeState(GObj* gop, const char* name, int mode) {
    if (debug_printf_flag) std::printf("enter %s\n", name);
    if (ActWork* w = actWork(gop)) w->mode = uint32_t(mode);
    _ACTWait(0);
}

} // namespace

void actGirlStand(GObj* gop) {
    modeState(gop, "actGirlStand", ACTMODE_STAND);
}
void actGirlWalk(GObj* gop) {
    modeState(gop, "actGirlWalk", ACTMODE_WALK);
}
void actGirlRun(GObj* gop) {
    modeState(gop, "actGirlRun", ACTMODE_RUN);
}
void actGirlAttack(GObj* gop) {
    modeState(gop, "actGirlAttack", ACTMODE_ATTACK);
}
void actGirlJump(GObj* gop) {
    modeState(gop, "actGirlJump", ACTMODE_JUMP);
}
