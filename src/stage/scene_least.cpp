// Scene of an empty stage: no layout rows yet, only the camera object, the camera link and
// the script daemon.
#include "src/stage/gobj_create.hpp"
#include "src/stage/stage_least.hpp"

void InitStageLight(int) {}

void InitSceneObjects(int stage) {
    ResetGObjProc();
    InitCameraGObjs(stage, 0, 1);
    scpDeamonStart();
}
