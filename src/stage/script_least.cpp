// Stage scripts: the exit and stage requests with their latch, the scripted-scene entry of a
// character, the services the actors call through their hooks; the script daemon places the back
// stage's objects once per stage and watches the Select-and-Start chord that ends the
// demonstration.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/frontend/frontend.hpp"
#include "src/isys/stage_table.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/main/sys_demo.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/script.hpp"
#include "src/stage/yebmisc.hpp"

int32_t stage_change_f;

void InitStageChange() {
    stage_change_f = 0;
}

int RequestStageChangeWithColor(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn, int r, int g,
                                int b) {
    if (gameover_flag || stage_change_f || !stageIsRow(stage_no) || exit < 1 || exit > 15) return 0;
    const int row = stageData[size_t(stage_no)].exit[exit - 1];
    if (row <= 0 || row >= kExitDataRows) return 0;
    const ExitData& x = exitData[size_t(row)];
    if (boy) {
        // The boy arrives at the exit row's point (stored negated) with its first walk.
        ACTGame_StageChangeGObj(boy, row);
        const float pos[3] = {-x.pos[0], -x.pos[1], -x.pos[2]};
        exit_no = row;
        MoveNextStage_Set(pos, x.rot, x.firstwalk.wait, x.firstwalk.frame, x.firstwalk.after, x.next);
        if (const ActWork* w = actWork(boy)) {
            if (w->weapon_gobj) ACTGame_StageChangeGObj(w->weapon_gobj, row);
            if (w->item_gobj) ACTGame_StageChangeGObj(w->item_gobj, row);
        }
        BoyInfoUpdate_StageChange();
    }
    if (girl && girlGObj) ACTGame_StageChangeGObj(girlGObj, row);
    stgmgrForceSwitchWithFadeColor(x.next, r, g, b, fadeOut, fadeIn);
    stage_change_f = 1;
    return 1;
}

int RequestStageChange(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn) {
    return RequestStageChangeWithColor(exit, boy, girl, fadeOut, fadeIn, 0, 0, 0);
}

int RequestStageChangeSimple(int next, float fadeOut, float fadeIn, int r, int g, int b) {
    if (gameover_flag || stage_change_f) return 0;
    stgmgrForceSwitchWithFadeColor(next, r, g, b, fadeOut, fadeIn);
    stage_change_f = 1;
    return 1;
}

void stageRegisterActorHooks() {
    actStageHooks.requestStageChange = RequestStageChange;
    actStageHooks.getStageStartInfo = GetStageStartInfo;
    actStageHooks.scpPlayStart = scpPlayStart;
    actStageHooks.scpPlayEnd = scpPlayEnd;
    actStageHooks.scpPlayMotReq = scpPlayMotReq;
    actStageHooks.gflagChk = gflagChk;
    actStageHooks.gflagOff = gflagOff;
    actStageHooks.objInfoPosSetStage = [](GObj* gop, int actMode, int hide) {
        gamesysObjInfoPosSetStage(gop, actMode, hide, stage_no);
    };
    actStageHooks.switchLayout = lt_switch_layout;
}

namespace {
int32_t scpBackStagePlaced; // the back stage has placed this stage's objects
}

// The daemon's thread: from the stage's first frame on, the back stage once, then the chord once a
// frame.
void scpDeamon(GObj*) {
    scpBackStagePlaced = 0;
    for (;;) {
        iosThreadSleep();
        if (!scpBackStagePlaced) {
            backStageProcessInStage(0.0f);
            gflagOff(GFLAG_LOADED_1ST_STAGE);
            scpBackStagePlaced = 1;
        }
        if ((pad[0].press & 0x0900) == 0x0900 && systemStatus.GAME_LOADING == 0 && lock_execYebMisc == 0)
            sampleModeDemoEndTimeOut();
    }
}

// The title stage's act: a demonstration that has ended once returns control here.
void actE3Title(GObj*) {
    if (demoResetFlag) demoEnd();
}
