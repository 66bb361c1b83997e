// Scene of an empty stage: no layout rows yet, only the camera object, the camera link and
// the script daemon (and on the title stage its act). The collision test room places its room
// model's object by hand. Every scene ends with the exit index of its collision.
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/render/dobj.hpp"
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

void InitSceneObjects(int stage) {
    ResetGObjProc();
    InitCameraGObjs(stage, 0, 1);
    if (stage == STAGE_COLLIS_TEST) {
        placeCollisRoom();
        static const float eye[4] = {0.0f, -1200.0f, 2400.0f, 1.0f}, origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        camera_SetFixedView(eye, origin);
    } else {
        camera_SetFixedView(nullptr, nullptr);
    }
    scpDeamonStart();
    if (stage == STAGE_E3_TITLE) actE3TitleStart();
    MakeCollisionDependGObjList();
    MakeExitAttributeIndex();
}
