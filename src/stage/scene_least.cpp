// Scene of a stage without layout rows yet: the camera object, the camera link, the script
// daemon (and on the title stage its act), and the objects the saved infos carry into this
// stage. Of the layout table only the time-limit pair's rows are known.
#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/script.hpp"

namespace {

int layoutKind(int layoutID) {
    if (layoutID == LAYOUT_TIMELIMIT_ENEMY) return OBJKIND_ENEMY1;
    if (layoutID == LAYOUT_TIMELIMIT_GENERATOR) return OBJKIND_GENERATOR;
    return -1;
}

} // namespace

void InitStageLight(int) {}

void LayoutRowRotation(int, float* rot) {
    rot[0] = rot[1] = rot[2] = 0.0f;
}

GObj* initSceneGObj(int sceneID, int layoutID) {
    const int kind = layoutKind(layoutID);
    if (kind < 0) return nullptr;
    GameSysObjInfo* info = gamesysObjInfoGet(kind, layoutID);
    if (info) {
        if (info->stage_no != uint16_t(sceneID)) return nullptr;
        info->stage_init_flag = 1;
    }
    GObj* gop = isysGObjAdd(nullptr, 0, 0);
    if (!gop) return nullptr;
    gop->labelType = GOBJLABELTYPE_OBJECT;
    gop->label = layoutID;
    isysGObjKindTableAdd(gop, kind);
    gop->active = 1;
    if (info && kind == OBJKIND_ENEMY1 && gamesysObjInfoActMode(*info) == 4) backStageGirlTargetEnemyGop = gop;
    return gop;
}

void InitSceneObjects(int stage) {
    ResetGObjProc();
    gamesysObjInfoStageInitFlagCls();
    backStageGirlTargetEnemyGop = nullptr;
    InitCameraGObjs(stage, 0, 1);
    scpDeamonStart();
    if (stage == STAGE_E3_TITLE) actE3TitleStart();
    for (int i = kGameSysObjInfos - 1; i >= 0; i--) {
        const GameSysObjInfo& e = gameSysObjInfo[i];
        if (e.layout_id != 0 && !e.stage_init_flag && e.stage_no == uint16_t(stage)) initSceneGObj(stage, e.layout_id);
    }
}
