// Scene of an empty stage: no layout rows yet, only the camera object, the camera link and
// the script daemon (and on the title stage its act).
#include "qr_ids.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/scene.hpp"
#include "src/stage/script.hpp"

void InitSceneObjects(int stage) {
    ResetGObjProc();
    InitCameraGObjs(stage, 0, 1);
    scpDeamonStart();
    if (stage == STAGE_E3_TITLE) actE3TitleStart();
}
