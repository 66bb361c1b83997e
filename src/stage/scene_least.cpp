// Scene of a stage without layout rows yet: the camera object, the camera link, the script
// daemon (and on the title stage its act), and the objects the saved infos carry into this
// stage (of the layout table only the time-limit pair's rows are known). The collision test
// room places its room model's object by hand. Every scene ends with the exit index of its collision.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/chara_test.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/script.hpp"

#include <cstring>

namespace {

// The room model at the origin: one matrix, its collision switched on.
void placeCollisRoom() {
    const CharTable& c = charTable[MODEL_COLLIS_ROOM];
    GObj* gop = CreateGObjByFuncSet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    auto* d = static_cast<DObj*>(iosMalloc(ios_partition_tolv, sizeof(DObj)));
    auto* m = static_cast<quvZoq0FMATRIX*>(iosMalloc(ios_partition_tolv, sizeof(quvZoq0FMATRIX)));
    if (!d || !m) return;
    *d = initialDObj;
    quvZoq0UnitMatrix(*m);
    d->matrixnum = 1;
    d->matrix = m;
    d->collisionHead = c.collisionHead;
    d->enableCollision = d->enableCollisionRot = d->enableCylinder = 1;
    d->modelDataID = MODEL_COLLIS_ROOM;
    d->polygon = c.polygon;
    gop->label = 0;
    gop->d.dobj = d;
}

} // namespace

namespace {

int layoutKind(int layoutID) {
    if (layoutID == LAYOUT_TIMELIMIT_ENEMY) return OBJKIND_ENEMY1;
    if (layoutID == LAYOUT_TIMELIMIT_GENERATOR) return OBJKIND_GENERATOR;
    return -1;
}

} // namespace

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
    if (info && kind == OBJKIND_ENEMY1 && gamesysObjInfoActMode(*info) == 4)
        backStageGirlTargetEnemyGop = gop;
    return gop;
}

void InitSceneObjects(int stage) {
    ResetGObjProc();
    gamesysObjInfoStageInitFlagCls();
    backStageGirlTargetEnemyGop = nullptr;
    InitCameraGObjs(stage, 0, 1);
    if (stage == STAGE_COLLIS_TEST) {
        placeCollisRoom();
        static const float eye[4] = {0.0f, -1200.0f, 2400.0f, 1.0f}, origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        camera_SetFixedView(eye, origin);
    } else if (stage == STAGE_CHARA_TEST) {
        charaTestPlace();
    } else {
        camera_SetFixedView(nullptr, nullptr);
    }
    scpDeamonStart();
    if (stage == STAGE_E3_TITLE) actE3TitleStart();
    for (int i = kGameSysObjInfos - 1; i >= 0; i--) {
        const GameSysObjInfo& e = gameSysObjInfo[i];
        if (e.layout_id != 0 && !e.stage_init_flag && e.stage_no == uint16_t(stage))
            initSceneGObj(stage, e.layout_id);
    }
    MakeCollisionDependGObjList();
    MakeExitAttributeIndex();
}
