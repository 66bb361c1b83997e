// The character test room (sample-disc content): its floor (the room model at the origin), its
// figure, a demo-motion puppet drawn as a box per node, placed at the
// origin facing +z with its root 60 above the floor, and the room script, a thread that
// activates the figure and then walks a table of steps by game frame. Steps are only ever
// appended.
#include "src/stage/chara_test.hpp"

#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"

#include <cstdio>

namespace {

// The figure: the boy's model row carries the humanoid skeleton.
constexpr int kFigureModel = 0;
constexpr int kFigureLabel = 0;
constexpr int kFloorLabel = 1;

GObj* charaTestFigure;

struct Step {
    int frame; // game frames after the script started
    const char* name;
    int request; // -1: activate the figure
};
constexpr Step kSteps[] = {
    {0, "activate", -1},
    {30, "walk", MOTORI_TO_WALK},
    {150, "run", MOTORI_TO_RUN},
    {180, "stand", MOTORI_TO_STAND},
};

void charaTestScript(GObj*) {
    int frame = 0, pending = -1;
    for (const Step& s : kSteps) {
        for (; frame < s.frame; frame++) {
            // A request waits until its row lets it through.
            if (pending >= 0 && SetMotionRequest(charaTestFigure, pending, nullptr)->shiftMotionOrient > 0)
                pending = -1;
            iosThreadSleep(); // the object manager wakes it once a frame
        }
        std::printf("chara_test: %s\n", s.name);
        if (s.request < 0)
            charaTestFigure->active = 1;
        else if (SetMotionRequest(charaTestFigure, s.request, nullptr)->shiftMotionOrient > 0)
            pending = -1;
        else
            pending = s.request;
    }
    for (;;) {
        if (pending >= 0 && SetMotionRequest(charaTestFigure, pending, nullptr)->shiftMotionOrient > 0)
            pending = -1;
        iosThreadSleep(); // the object manager wakes it once a frame
    }
}

// The floor: the room model as a simple object at the origin.
void placeFloor() {
    if (!charTable[MODEL_CHARA_FLOOR].polygon) {
        std::printf("chara_test: no floor model\n");
        return;
    }
    const ObjKindData& kind = objKindData[OBJKIND_SOBJ];
    GObj* gop = CreateGObj(&kind, OBJKIND_SOBJ, kFloorLabel, 0, 0);
    if (!gop) return;
    SObjSimpleSetting geo = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(MODEL_CHARA_FLOOR, &geo);
    if (kind.geoInitFunc) kind.geoInitFunc(gop, &geo);
    gop->active = 1;
}

} // namespace

void charaTestPlace() {
    placeFloor();
    static const float eye[4] = {0.0f, -120.0f, 400.0f, 1.0f}, at[4] = {0.0f, -60.0f, 0.0f, 1.0f};
    camera_SetFixedView(eye, at);
    const ObjKindData& kind = objKindData[OBJKIND_DEMOMOTCTRL];
    GObj* gop = CreateGObj(&kind, OBJKIND_DEMOMOTCTRL, kFigureLabel, 0, 0);
    SObjSimpleSetting geo = {
        {0.0f, -60.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0};
    gop->d.dobj = CSVSYSTEM_InitDObj(kFigureModel, &geo);
    charaTestFigure = gop;
    if (kind.geoInitFunc) kind.geoInitFunc(gop, &geo);
    if (gop->d.dobj->animation.stateInfo.tStart < 0) {
        std::printf("chara_test: the figure has no skeleton\n");
        return;
    }
    GObj* script = isysGObjAdd(nullptr, 0, 0);
    if (!script) return;
    script->active = 1;
    isysGObjProcAdd(script, charaTestScript, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
}
