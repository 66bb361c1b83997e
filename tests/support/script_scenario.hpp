// A scenario for the stage-script tests: objects made as a stage makes them (layout row, kind,
// a display object with a motion state and a root matrix), the frames of the object manager run
// one by one, and a recorder of what the scripts did.
#pragma once

#include "isys/isys_fixture.hpp"
#include "src/actor/act.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/script.hpp"

#include <memory>
#include <string>
#include <vector>

namespace scenario {

// What the scripts wrote ("A@3": A ran on frame 3).
inline std::vector<std::string> log;
inline int frame;

inline void note(const std::string& what) {
    log.push_back(what + "@" + std::to_string(frame));
}

// A display object at `pos` with a motion state (tStart 0), one root matrix and its quaternion.
struct Body {
    DObj d{};
    alignas(16) float m[1][4][4]{};
    alignas(16) float q[1][4]{};
    Body(GObj* gop, float x, float y, float z) {
        for (int i = 0; i < 4; i++) d.initialMatrix[i][i] = m[0][i][i] = 1.0f;
        d.initialMatrix[3][0] = m[0][3][0] = x;
        d.initialMatrix[3][1] = m[0][3][1] = y;
        d.initialMatrix[3][2] = m[0][3][2] = z;
        d.initialQuaternion[3] = q[0][3] = 1.0f;
        d.matrixnum = 1;
        d.matrix = m;
        d.quaternion = q;
        d.parent = {nullptr, -1};
        d.animation.stateInfo.tStart = 0;
        d.animation.stateInfo.orient[2] = 1.0f;
        d.animation.geoInfo.rootPos[0] = x;
        d.animation.geoInfo.rootPos[1] = y;
        d.animation.geoInfo.rootPos[2] = z;
        d.animation.geoInfo.rootPos[3] = 1.0f;
        gop->d.dobj = &d;
    }
};
inline std::vector<std::unique_ptr<Body>> bodies;

// An object of layout row `label` and `kind`, with a body at `pos` and, when given, a script as
// its main process (priority 19) as the stage's bring-up starts it.
inline GObj* place(int label, int kind, float x, float y, float z, GObjFunc script = nullptr) {
    GObj* gop = isysGObjAdd(ObjectBeforeFunc, GOBJ_LINK_0, 0);
    if (!gop) return nullptr;
    gop->label = label;
    gop->kind = kind;
    gop->active = 1;
    isysGObjActiveLink(GOBJ_LINK_0, 1);
    isysGObjKindTableAdd(gop, kind);
    bodies.push_back(std::make_unique<Body>(gop, x, y, z));
    if (script) isysGObjProcAdd(gop, script, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
    return gop;
}

// A scenario object of a layout row, found by its row as the stage's objects are.
inline GObj* placeRow(int label, int kind, float x, float y, float z, GObjFunc script = nullptr) {
    GObj* gop = place(label, kind, x, y, z, script);
    if (gop) gop->labelType = GOBJLABELTYPE_OBJECT;
    return gop;
}

// The floor attribute an object stands on.
inline void setFloor(GObj* g, uint32_t attr) {
    g->d.dobj->animation.stateInfo.attributeOfField = attr;
}

// Empties the stream-request boxes.
inline void clearBoxes() {
    for (ScpAdpcmPlayReqBox& b : scpAdpcmPlayReqBox) b = {};
}

// Runs n frames of the object manager (before-functions, then processes).
inline void run(int n) {
    for (int i = 0; i < n; i++) {
        frame++;
        iosOmMain();
    }
}

// Inside isystest::runMain: a fresh scenario at `fps` (30, 25 or 60).
inline void begin(int fps = 30) {
    log.clear();
    bodies.clear();
    frame = 0;
    systemStatus.VSYNC_TIMING = fps == 25 ? 1 : 0;
    systemStatus.FRAME_STEP = fps == 60 ? 1 : 2;
}

} // namespace scenario
