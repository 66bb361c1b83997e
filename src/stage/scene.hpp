// Scene objects and the stage light of the stage being brought up, and the start state of the
// next stage.
#pragma once

#include <cstdint>

struct GObj;
struct ObjLayout;
struct SObjSimpleSetting;

void InitStageLight(int stage);
// Builds the stage's scene: the scene object list, the camera objects, the objects of the common
// layout rows and of the stage's block, the objects the saved infos carry into this stage, their
// parent links, the camera start, the way data and the exit index.
void InitSceneObjects(int stage);
// Creates the object of one layout row unless its saved info puts it into another stage or its
// kind creates none (null then).
GObj* initSceneGObj(int sceneID, int layoutID);
// Links the object of a layout row to its parent's node 0; a missing parent or the object itself
// as its parent stops the program.
void initParentLink(int layoutID);
// An object of a kind with a model at a placement, for kinds that create sub-objects.
GObj* CreateLayoutedGObj(int obj_kind, int model_id, int accessaryID, int lightID, SObjSimpleSetting* geo,
                         int layoutID, uint32_t dl_pri, int actManage);
int HotInitSceneObjects();
// The model of a layout row: for an enemy a random one of the stage's group for its size.
int GetRealModelId(int sceneID, const ObjLayout& l);
void initWayData(int sceneID);
// The rotation (degrees) of a layout row.
void LayoutRowRotation(int layoutID, float* rot);
// A y angle brought into -180 to 180 degrees; a row's placement (position negated, radians).
float LayoutYAngle(float deg);
void LayoutPlacement(const ObjLayout& l, SObjSimpleSetting* geo);

void MoveNextStage_Set(const float* pos, const float* rot, int wait, int frm, int after, int stage);
void MoveNextStage_Clear();
// Each of wait, frm, after replaces the stored value when it is 0 or more.
void ChangeStageStartInfo(const float* pos, const float* dir, int wait, int frm, int after);
void test_nextstage_firstwalk_set(int exitid, int wait, int frm, int after);
// The first walk: 1 with wait = after = 1 when no exit was taken; otherwise the stored values
// (0 read as 1) and 0 when the stored frame count is 0. frm is always 50.
int GetStageStartInfo(GObj* gop, float* pos, float* dir, int* wait, int* frm, int* after);
