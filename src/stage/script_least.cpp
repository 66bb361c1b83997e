// Stage scripts: the services the actors call through their hooks, and the title stage's act.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/frontend/frontend.hpp"
#include "src/isys/accessary_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/script.hpp"
#include "src/stage/yebmisc.hpp"

#include <cstring>

// Fills the hook table through which the actor code reaches the stage services. Some hooks take a
// stage function directly; the others take a captureless lambda that supplies arguments the actors
// do not pass, such as the current stage number. It also runs stageRegisterSaveHooks, so one call
// sets up both tables.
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
    actStageHooks.objInfoRestart = [](GObj* gop, float* pos, float* rot) {
        const GameSysObjInfo* e = gamesysObjInfoGet(int(gop->kind), int(gop->label));
        // A record counts only while it belongs to the current stage. Otherwise the answer is 0
        // and pos and rot keep what the caller had in them.
        if (!e || e->stage_no != uint16_t(stage_no)) return 0;
        std::memcpy(pos, e->restart_pos, sizeof e->restart_pos);
        std::memcpy(rot, e->restart_rot, sizeof e->restart_rot);
        return 1;
    };
    actStageHooks.objInfoRestartSet = [](GObj* gop, const float* pos, const float* rot) {
        // Label goes before kind here, the reverse of gamesysObjInfoGet above.
        gamesysObjInfoPosNewStageSet(int(gop->label), int(gop->kind), stage_no, pos, rot);
    };
    actStageHooks.switchLayout = lt_switch_layout;
    stageRegisterSaveHooks();
    actStageHooks.objInfoCls = gamesysObjInfoCls;
    actStageHooks.createLayouted = [](int kind, int model, SObjSimpleSetting* geo, int label) {
        return CreateLayoutedGObj(kind, model, ACCESSARY_NONE, 0, geo, label, 7, 1);
    };
    // Differs from createLayouted only in the last argument, 0 in place of 1.
    actStageHooks.createLayoutedUnmanaged = [](int kind, int model, SObjSimpleSetting* geo, int label) {
        return CreateLayoutedGObj(kind, model, ACCESSARY_NONE, 0, geo, label, 7, 0);
    };
}
