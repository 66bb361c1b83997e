// The girl's own act-mains beyond stand, walk, run, attack and the hand manager's: hanging,
// hanging from the boy's hand, being called, the attraction's exit, the wide ditch, the support,
// the shadow-hole rescue and the ready move to the sofa.
#include "src/actor/girl_local.hpp"

#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_steer.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Runs the girl's paired and special actions, each of which enters its mode and then repeats its
// mails frame by frame. Many of the loops have no exit of their own: a mail asks for the next
// state, and the action goes on until it is replaced from outside. Those that place her first
// slide her to a goal with correctTo, or set her root directly. The hand link is shared with the
// boy, so actions that connect it also register an after_func or rely on later steps, and the
// boy's presence is tested before his position is read.
const ActWork* boyW() {
    return isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
}
void mailSelf(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}
// Mails to the boy are dropped when he is not in use; the sender is the object currently running.
void mailBoy(int mail) {
    if (isysGObjInUse(boyGObj)) iosOmSendMail(boyGObj, uint32_t(mail), iosOmCurrentGObj());
}
void hangFromBoysHand(GObj* gop) {
    if (isysGObjInUse(boyGObj))
        SetMotionNodeFixModeParameter(gop, boyGObj, NODEFIX_DIR_KEEP_VERTICAL_ORI_Z, SKELFOCUS_jnt_tehdr,
                                      nullptr, 0.0f, 0.0f, 0.0f, 1.0f);
}
// Slides her to a goal facing a direction, a correction of `frames`, until it ends.
void correctTo(GObj* gop, const float* goal, const float* face, float frames) {
    StartCorrectPosition(gop, goal, face, 1, frames);
    // Blocks the calling action until the correction ends, so checks placed after correctTo do not
    // run during the slide.
    while (IsCorrectPosition(gop)) {
        ContinueCorrectPosition(gop);
        _ACTWait(1);
    }
}

} // namespace

// Whether she climbs up after the ditch jump: her last two modes were the ditch's ready and the
// jump (the later edition asks for five seconds in the mode as well).
bool girlHangClimbsUp(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (!w) return false;
    // Index 0 is the most recent mode, so the jump must be last and the ditch's ready mode just
    // before it.
    int32_t last = w->mode_history[0], before = w->mode_history[1];
    if constexpr (kLater) {
        const CharacterOnlyInfo* c = w->character_onlyinfo;
        if (!c) return false;
        last = c->modeHistory10[0].mode, before = c->modeHistory10[1].mode;
        if (w->mode_timer <= 5 * sysFrameRate()) return false;
    }
    return last == ACTMODE_JUMP && before == ACTMODE_DITCH3MG_READY;
}

void actGirlHang(GObj* gop) {
    actOwnMode(gop, ACTMODE_HANG);
    for (;;) {
        // Sent again each frame, since the condition may become true only after she has been
        // hanging for a while.
        if (girlHangClimbsUp(gop)) mailSelf(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void actGirlBHang(GObj* gop) {
    actOwnMode(gop, ACTMODE_BHANG);
    for (;;) {
        // The earlier edition sends the loop mail unconditionally; the later one waits for the
        // climb condition.
        if (!kLater || girlHangClimbsUp(gop)) mailSelf(gop, INTR_MOT_LOOP);
        _ACTWait(1);
    }
}

void actGirlBehanged(GObj* gop) {
    actOwnMode(gop, ACTMODE_BEHANGED);
    for (;;) {
        // The attachment is renewed every frame, unlike in actGirlSupportBGBegin, which sets it
        // once.
        hangFromBoysHand(gop);
        _ACTWait(1);
    }
}

void actGirlBecall(GObj* gop) {
    actOwnMode(gop, ACTMODE_BECALL);
    // Looks toward the boy for two seconds, 120 frames at a rate of 60, before asking to leave the
    // mode.
    for (int n = 2 * sysFrameRate(); n > 0; n--) {
        _ACTLookTarget_Set(gop, boyGObj, nullptr, 5, 0);
        _ACTWait(1);
    }
    mailSelf(gop, INTR_EXIT_BECALL);
    _ACTWait(0);
}

void actGirlAttractAction(GObj* gop) {
    actOwnMode(gop, ACTMODE_ATTRACTION);
    actMailEachFrame(gop, INTR_ATTRACT_EXIT);
}

void actGirlDitch3mReady(GObj* gop) {
    actOwnMode(gop, ACTMODE_DITCH3MG_READY);
    alignas(16) float pos[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0}, root[4], face[4];
    PAIR_GetPosition_BOY_DITCH(pos, dir);
    GetRootPosition(gop, root);
    // The goal keeps her own height, so the slide is level.
    pos[1] = root[1], pos[3] = 1.0f;
    // She faces against the direction delivered with the position.
    for (int i = 0; i < 4; i++) face[i] = -dir[i];
    correctTo(gop, pos, face, 20.0f);
    for (;;) {
        // Tested only after the slide; if the boy has left his ditch state, she asks for the error
        // exit each frame.
        if (!PAIR_IsStatus_BOY_DITCH()) mailSelf(gop, INTR_MOT_DITCH3MG_ERROR);
        _ACTWait(1);
    }
}

void actGirlDitch3mExec(GObj* gop) {
    actOwnMode(gop, ACTMODE_DITCH3MG_EXEC);
    ACTGame_ConnectHand();
    if (debug_printf_flag) std::printf("ditch3m hand connect\n");
    for (int frame = 0;; frame++) {
        // For the first three frames the later edition puts her root between his and hers with
        // equal weights, drawing the two together as the hands join.
        if (kLater && frame < 3 && isysGObjInUse(boyGObj)) {
            alignas(16) float mine[4], his[4], mid[4];
            GetRootPosition(gop, mine);
            GetRootPosition(boyGObj, his);
            _InterGV(mid, his, mine, 1.0f, 1.0f);
            mid[3] = 1.0f;
            SetRootPosition(gop, mid);
        }
        mailSelf(gop, INTR_MOT_HANGG_3MG_EXEC);
        _ACTWait(1);
    }
}

void actGirlHangG3M(GObj* gop) {
    actOwnMode(gop, ACTMODE_HANGG_3MG);
    ACTWay_SetBeginPositionIllegal(gop);
    for (;;) {
        // Her hanging depends on the boy's ditch state, and its loss is reported as an error until
        // something ends this action.
        if (!PAIR_IsStatus_BOY_DITCH()) mailSelf(gop, INTR_MOT_HANGG_3MG_ERROR);
        _ACTWait(1);
    }
}

// The correction's length of her walk to the sofa: 40, the later edition by the frame rate.
int girlReadyMoveFrames() {
    // Multiplying first keeps the integer result exact: 30 frames a second gives 2400 / 60 = 40,
    // equal to the fixed length, and 60 gives 80.
    if constexpr (kLater) return sysFrameRate() * 80 / 60;
    return 40;
}

void actGirlReadyMove(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    actOwnMode(gop, ACTMODE_GIRLREADYMOVE);
    alignas(16) float goal[4] = {0, 0, 0, 1}, face[4] = {0, 0, 1, 0}, root[4];
    if (const CharacterExtInfo* e = w->character_extinfo) {
        std::memcpy(goal, e->sofa.position, sizeof goal);
        std::memcpy(face, e->sofa.orient, sizeof face);
    }
    GetRootPosition(gop, root);
    // The sofa supplies the place in plan while her present height is kept.
    goal[1] = root[1], goal[3] = 1.0f;
    correctTo(gop, goal, face, float(girlReadyMoveFrames()));
    actMailEachFrame(gop, INTR_EXIT_GIRLREADYMOVE);
}

void actGirlSupportGBBegin(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_GB_BEGIN);
    for (;;) {
        if (isysGObjInUse(boyGObj)) {
            alignas(16) float mine[4], his[4];
            GetRootPosition(gop, mine);
            GetRootPosition(boyGObj, his);
            // Levelling the target to her height makes her approach the boy in plan only.
            his[1] = mine[1];
            _MoveGV(mine, mine, his, 20.0f);
            mine[3] = 1.0f;
            SetDirectRootPosition(gop, mine);
        }
        mailSelf(gop, INTR_GIRL_SUPPORT_GB_LOOP);
        _ACTWait(1);
    }
}

void actGirlSupportGBLoop(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_GB_LOOP);
    for (;;) {
        // Watches the boy each frame and asks to stop once he is no longer in the support.
        if (!actInSupportGB(boyW())) mailSelf(gop, INTR_GIRL_SUPPORT_GB_STOP);
        _ACTWait(1);
    }
}

void actGirlSupportGBEnd(GObj* gop) {
    actOwnMode(gop, ACTMODE_SUPPORT_GB_END);
    actMailEachFrame(gop, INTR_MOT_STAND);
}

void afterGirlSupportBGBegin(GObj*) {
    ACTGame_DisconnectHand();
}

void actGirlSupportBGBegin(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    actOwnMode(gop, ACTMODE_SUPPORT_BG_BEGIN);
    hangFromBoysHand(gop);
    // Registered before the hand is connected, so the matching disconnect is already in place when
    // the link is made.
    w->after_func = afterGirlSupportBGBegin;
    ACTGame_ConnectHand();
    actMailEachFrame(gop, INTR_GIRL_SUPPORT_BG_END);
}

void actGirlRescueDst(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    actOwnMode(gop, ACTMODE_RESCUE_DST);
    w->after_func = afterGirlHand;
    // A third of a second in frames, kept at 1 or more because the step below divides by it.
    const int n = sysFrameRate() / 3 > 0 ? sysFrameRate() / 3 : 1;
    ACTGame_ConnectHand();
    ACTGameCollisionOn(gop);
    if (actStageHooks.gflagOff) actStageHooks.gflagOff(GFLAG_GIRL_HIKIKOMI);
    const ActWork* b = boyW();
    const CharacterExtInfo* e = b ? b->character_extinfo : nullptr;
    alignas(16) float root[4], step[4] = {0, 0, 0, 0};
    GetRootPosition(gop, root);
    if (e) {
        // The height is taken over at once, before the step is computed, so step[1] comes out as 0
        // and the slide covers x and z only.
        root[1] = e->rescue.positionGirl[1];
        SetDirectRootPosition(gop, root);
        alignas(16) float face[4];
        actFlatDirection(face, e->rescue.positionBoy, e->rescue.positionGirl);
        SetMotionDirection(gop, face);
        // At 60 frames a second n is 20, so a gap of 100 is closed by 5 a frame. Without rescue
        // data the step stays 0 and she keeps her place.
        for (int i = 0; i < 3; i++) step[i] = (e->rescue.positionGirl[i] - root[i]) / float(n);
    }
    int left = n;
    for (;;) {
        // The hands are compared only after half a second, by which time the slide of a third of a
        // second is over.
        if (w->mode_timer > sysFrameRate() / 2 && isysGObjInUse(boyGObj)) {
            alignas(16) float his[4], hers[4];
            GetSkeltonPosition(his, boyGObj, SKELFOCUS_jnt_tehdr);
            GetSkeltonPosition(hers, gop, SKELFOCUS_jnt_temig);
            const float dx = his[0] - hers[0], dy = his[1] - hers[1], dz = his[2] - hers[2];
            // 400 is 20 squared: with the hands 20 or more apart the boy is asked for a slow run,
            // and she asks for the hand stand in either case.
            if (dx * dx + dy * dy + dz * dz >= 400.0f) mailBoy(INTR_MOT_SLOWRUN);
            mailSelf(gop, INTR_MOT_STAND_HAND);
        }
        if (left > 0) {
            // The root is read afresh, so the step adds to whatever else has moved her since the
            // last frame.
            GetRootPosition(gop, root);
            root[0] += step[0], root[2] += step[2];
            SetDirectRootPosition(gop, root);
            left--;
        }
        mailBoy(INTR_MOT_RESCUE_SRC);
        mailSelf(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}
