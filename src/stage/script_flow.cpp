// Stage flow: the exit and stage requests with their latch, sending one object to another stage,
// the scripts' own fades, and the script daemon of every stage.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/frontend/frontend.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/stage_table.hpp"
#include "src/main/sys_demo.hpp"
#include "src/motion/motion.hpp"
#include "src/object/cage.hpp"
#include "src/object/switch.hpp"
#include "src/render/rzb_post.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

#include <cstdio>
#include <iterator>

// Carries out stage changes, script fades and the daemon's work. A request passes its checks,
// registers whoever travels at the arrival, hands the switch to the stage manager and raises the
// latch, which refuses further requests until InitStageChange lowers it. The fades write shared
// fade variables that scpFadeChk reads back. stageRegisterSaveHooks gives the actor code its way
// into the requests and the saved object table.
int32_t stage_change_f;

void InitStageChange() {
    stage_change_f = 0;
}

int RequestStageChangeWithColor(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn, int r, int g,
                                int b) {
    // stage_no must name a row here because it indexes stageData below. All the refusals come
    // before the first write, so a refused request leaves the objects and the latch as they were.
    if (gameover_flag || stage_change_f || !stageIsRow(stage_no)) return 0;
    // Exits count from 1 into the stage row's 15 slots; any other number is an empty slot.
    if (exit < 1 || exit > int(std::size(stageData[0].exit))) return 0;
    const int row = stageData[size_t(stage_no)].exit[exit - 1];
    // A slot of 0 or less has no destination; the upper bound keeps the index inside exitData.
    if (row <= 0 || row >= kExitDataRows) return 0;
    const ExitData& x = exitData[size_t(row)];
    if (boy) {
        ACTGame_StageChangeGObj(boy, row);
        // The boy arrives at the exit row's point (stored negated) with its first walk.
        const float pos[3] = {-x.pos[0], -x.pos[1], -x.pos[2]};
        exit_no = row;
        MoveNextStage_Set(pos, x.rot, x.firstwalk.wait, x.firstwalk.frame, x.firstwalk.after, x.next);
        // The weapon and the item are objects of their own, so each needs its own registration at
        // the boy's exit row.
        if (const ActWork* w = actWork(boy)) {
            if (w->weapon_gobj) ACTGame_StageChangeGObj(w->weapon_gobj, row);
            if (w->item_gobj) ACTGame_StageChangeGObj(w->item_gobj, row);
        }
        BoyInfoUpdate_StageChange();
    }
    // The girl argument serves only as a yes or no: the object registered is girlGObj, whichever
    // was passed.
    if (girl && girlGObj) ACTGame_StageChangeGObj(girlGObj, row);
    stgmgrForceSwitchWithFadeColor(x.next, r, g, b, fadeOut, fadeIn);
    stage_change_f = 1;
    scpTraceLine("exit %d %d %d", exit, int(x.next), boy ? 1 : 0);
    return 1;
}

int RequestStageChange(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn) {
    return RequestStageChangeWithColor(exit, boy, girl, fadeOut, fadeIn, 0, 0, 0);
}

// Here next is a stage number handed on as it is, not an exit slot, so neither stage_no nor the
// exit tables are consulted.
int RequestStageChangeSimple(int next, float fadeOut, float fadeIn, int r, int g, int b) {
    if (gameover_flag || stage_change_f) return 0;
    stgmgrForceSwitchWithFadeColor(next, r, g, b, fadeOut, fadeIn);
    stage_change_f = 1;
    return 1;
}

void RequestStageChangeDirect(GObj* gop, int new_stage, const float* new_pos, float new_roty) {
    if (!gop || !new_pos) return;
    if (gop == boyGObj)
        scpTraceLine("direct boy %d", new_stage);
    else if (gop == girlGObj)
        scpTraceLine("direct girl %d", new_stage);
    else
        scpTraceLine("direct %d %d", int(gop->label), new_stage);
    // Registration at the new stage comes first; then the object is locked and, if it has a dobj,
    // put 1,000,000 units away along x before the mail asks for its deletion.
    ACTGame_StageChangeGObjDirect(gop, new_stage, new_pos, new_roty);
    ACTCharctrl_Lock(gop);
    if (gop->d.dobj) {
        static const float kPark[4] = {-1000000.0f, 0.0f, 0.0f, 1.0f};
        SetDirectRootPosition(gop, kPark);
    }
    iosOmSendMail(gop, uint32_t(INTR_SYSTEM_DELETE), gop);
}

void scpFadeOut(int r, int g, int b, float fade_speed) {
    fadeSpeed = fade_speed;
    // The value 1 goes with a colour that holds; scpFadeIn clears it again.
    fadeContinue = 1;
    fadeColor.r = uint8_t(r);
    fadeColor.g = uint8_t(g);
    fadeColor.b = uint8_t(b);
    fadeStatus = FADE_START;
    scpTraceLine("fade out %g", double(fade_speed));
}

void scpFadeIn(float fade_speed) {
    fadeStatus = FADE_START;
    fadeContinue = 0;
    // The sign carries the direction, so callers pass a positive speed both ways: 0.5 is stored as
    // -0.5. The colour is not written here and stays as last set.
    fadeSpeed = -fade_speed;
    scpTraceLine("fade in %g", double(fade_speed));
}

int scpFadeChk() {
    // FADE_START counts as well, so a script that polls right after its request does not take the
    // fade for finished.
    return fadeStatus == FADE_START || fadeStatus == FADE_RUN ? 1 : 0;
}

int scpCheckReadyAllObjects() {
    return CheckReadyAllSwitches() > 0 ? 1 : 0;
}

// The daemon (layout row 3 on every stage): the stream process, the ambient volume, the cages at
// rest, the back stage, then the Select-and-Start chord that ends the demonstration.
void scpDeamon(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    actCreateSubThread(scpSubAdpcmPlay, IOS_PRI_GOBJPROC_2);
    scpSeEnvMasterVolRate = 1.0f;
    _ACTWait(3);
    StabilizeAllLayoutedCage();
    _ACTWait(1);
    backStageProcessInStage(0.0f);
    gflagOff(GFLAG_LOADED_1ST_STAGE);
    for (;;) {
        // Comparing with the whole mask demands both buttons: one alone leaves 0x0100 or 0x0800
        // and fails. Loading or a non-zero lock_execYebMisc also blocks the chord.
        if ((pad[0].press & 0x0900) == 0x0900 && systemStatus.GAME_LOADING == 0 && lock_execYebMisc == 0)
            sampleModeDemoEndTimeOut();
        _ACTWait(1);
    }
}

// The saved object table and the stage requests the actors' stage changes and the girl's warp
// use.
void stageRegisterSaveHooks() {
    ActSaveHooks& h = actSaveHooks;
    h.objInfoPosNewStageSet = [](int label, int kind, int stage, const float* pos, const float* rot) {
        gamesysObjInfoPosNewStageSet(label, kind, stage, pos, rot);
    };
    // Mind the argument order: this hook takes kind and then label, the one above label and then
    // kind. An object without a record answers -1.
    h.objInfoStage = [](int kind, int label) {
        const GameSysObjInfo* e = gamesysObjInfoGet(kind, label);
        return e ? int(e->stage_no) : -1;
    };
    h.exitArrival = [](int exitid, int wait, int frm, int after) {
        exit_no = exitid;
        test_nextstage_firstwalk_set(exitid, wait, frm, after);
    };
    // The hook has no colour parameters, so these changes fade through black.
    h.requestStageChangeSimple = [](int next, float fadeOut, float fadeIn) {
        return RequestStageChangeSimple(next, fadeOut, fadeIn, 0, 0, 0);
    };
    h.gflagOn = gflagOn;
    h.gflagChk = gflagChk;
    h.triggerPosBox = scpTriggerPosBox;
    if constexpr (kLater) h.warpHeld = gamesysObjInfoWarpHeld;
}
