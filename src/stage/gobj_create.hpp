// Object creation: a game object from a row of the object-kind table or from a loose set of
// callbacks, the camera objects every scene starts with, and the list of the objects created
// for the current scene (200 entries; later objects are left out of it).
#pragma once

#include "src/isys/objkind_table.hpp"

#include <cstdint>

inline constexpr int kGObjListOnSceneMax = 200;

GObj* CreateGObj(const ObjKindData* kind, int skind, int num, uint32_t dl_pri, int actManage);
GObj* CreateGObjByFuncSet(GObjFunc beforeFunc, GObjFunc aiFunc, GObjFunc geoFunc, GObjFunc colliFunc,
                          GObjFunc actFunc, GObjFunc dlFunc, uint32_t dl_pri);
GObj* InitCameraGObjs(int sceneID, int start, int end);

void ResetGObjProc();
int GetMaxGObj();
GObj* GetGObjP(int id);
int GetGObjId(GObj* gop);
void PrintGObjID(GObj* gop);
