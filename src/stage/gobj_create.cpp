/*
 * Builds game objects and keeps a list of those made for the scene. Both public creators pass
 * through createWith, which adds the object, fills its default fields, lists it and attaches a
 * process for each callback given. Camera objects are made separately and do not enter the list.
 * An index into the list serves as an object's id, valid until ResetGObjProc starts the count
 * again.
 */
#include "src/stage/gobj_create.hpp"
#include "src/stage/gobj_create_local.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/stage/yebmisc.hpp"

#include <cstdio>

GObj* gObjListOnScene[kGObjListOnSceneMax];
int totalGObjsOnScene;

namespace {

constexpr uint32_t kAllTargets = 0xffffffff;

void addToScene(GObj* gop) {
    // Once the list is full the object still exists and runs, but GetGObjId answers -1 for it.
    if (totalGObjsOnScene < kGObjListOnSceneMax) gObjListOnScene[totalGObjsOnScene++] = gop;
}

// Steps shared by both creators: the object, its callback processes, its display link and,
// when asked for, its thread process.
GObj* createWith(GObjFunc beforeFunc, GObjFunc aiFunc, GObjFunc geoFunc, GObjFunc colliFunc, GObjFunc actFunc,
                 GObjFunc dlFunc, uint32_t dl_pri) {
    GObj* gop = isysGObjAdd(beforeFunc, GOBJ_LINK_0, GOBJ_PRI_0);
    if (!gop)
        debug_assertMessage("stage/gobj_create", __LINE__, "CreateGObj: no free game object in the pool");
    // Kind and label start at -1, meaning unassigned; CreateGObj fills in the label and registers
    // the kind afterwards, while CreateGObjByFuncSet leaves both as they are.
    gop->kind = -1;
    gop->label = -1;
    gop->active = 1;
    gop->variable = 0;
    gop->labelType = GOBJLABELTYPE_OBJECT;
    addToScene(gop);
    // Each callback is optional, and a null one gets no process. The three run as plain functions
    // at priorities 3, 4 and 5.
    if (aiFunc) isysGObjProcAdd(gop, aiFunc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_3);
    if (geoFunc) isysGObjProcAdd(gop, geoFunc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_4);
    if (colliFunc) isysGObjProcAdd(gop, colliFunc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_5);
    if (dlFunc) isysGObjLinkObjDL(gop, dlFunc, 0, dl_pri, kAllTargets);
    // The act is the one callback given a thread with its own stack, so it can sleep midway and
    // carry on later.
    if (actFunc)
        isysGObjProcAddS(gop, actFunc, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0, GOBJPROC_STACK_SIZE);
    return gop;
}

} // namespace

GObj* CreateGObj(const ObjKindData* kind, int skind, int num, uint32_t dl_pri, int actManage) {
    // With actManage 0 the row's act is withheld, so the object gets no thread process.
    GObj* gop = createWith(kind->beforeFunc, kind->aiFunc, kind->geoFunc, kind->colliFunc,
                           actManage ? kind->actStart : nullptr, kind->dlFunc, dl_pri);
    gop->label = num;
    isysGObjKindTableAdd(gop, skind);
    return gop;
}

GObj* CreateGObjByFuncSet(GObjFunc beforeFunc, GObjFunc aiFunc, GObjFunc geoFunc, GObjFunc colliFunc,
                          GObjFunc actFunc, GObjFunc dlFunc, uint32_t dl_pri) {
    return createWith(beforeFunc, aiFunc, geoFunc, colliFunc, actFunc, dlFunc, dl_pri);
}

GObj* InitCameraGObjs(int, int start, int end) {
    GObj* last = nullptr;
    // One camera object per index in start to end - 1; an empty range makes none and the function
    // returns null.
    for (int i = start; i < end; i++) {
        GObj* gop = isysGObjAdd(SetCameraMatrix, GOBJ_LINK_0, GOBJ_PRI_0);
        if (!gop) debug_assertMessage("stage/gobj_create", __LINE__, "InitCameraGObjs: no free game object");
        gop->variable = 0;
        gop->labelType = GOBJLABELTYPE_CAMERA;
        gop->kind = -1;
        gop->label = -1;
        gop->active = 1;
        isysGObjLinkObjDL(gop, DispYebMisc, 0, 0, kAllTargets);
        last = gop;
    }
    // A separate object carries the camera display link, and it is made even when the range is
    // empty. It is not the one returned.
    GObj* link = isysGObjAdd(nullptr, GOBJ_LINK_0, GOBJ_PRI_0);
    if (!link) debug_assertMessage("stage/gobj_create", __LINE__, "InitCameraGObjs: no free game object");
    link->variable = 0;
    isysGObjLinkCameraDL(link, nullptr, 0, 1, kAllTargets);
    return last;
}

void ResetGObjProc() {
    // Old pointers stay in the array, but the lookups stop at the count and so never reach them.
    totalGObjsOnScene = 0;
}

int GetMaxGObj() {
    return totalGObjsOnScene;
}

GObj* GetGObjP(int id) {
    return (id >= 0 && id < totalGObjsOnScene) ? gObjListOnScene[id] : nullptr;
}

int GetGObjId(GObj* gop) {
    for (int i = 0; i < totalGObjsOnScene; i++)
        if (gObjListOnScene[i] == gop) return i;
    return -1;
}

void PrintGObjID(GObj* gop) {
    for (int i = 0; i < totalGObjsOnScene; i++)
        if (gObjListOnScene[i] == gop) std::printf("GObj ID %d\n", i);
}
