// Shared helpers of the act framework's tests: a seam on the motion request's answer, tables
// whose modes have an act-main for every class (the compiled ones have none yet), and actors
// made on the object system of isystest::runMain.
#pragma once

#include "isys/isys_fixture.hpp"
#include "src/actor/act.hpp"
#include "src/actor/act_local.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dobj.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace acttest {

// The motion state machine's answer: every request accepted unless its orient is refused.
inline std::set<int> refusedOrients;
inline bool refuseAll;
inline std::vector<int> requested;
inline MotionStateInfo seamState;

inline MotionStateInfo* seamRequest(GObj*, int orient, const MotionColInfo*) {
    requested.push_back(orient);
    seamState.shiftMotionOrient = !refuseAll && !refusedOrients.count(orient);
    return &seamState;
}

// An act-main that waits for ever (until a switch removes it).
inline void testMain(GObj*) {
    for (;;) iosThreadSleep();
}

// Modes with an act-main for the three classes, except NULL and the boy's CLING.
inline std::array<ActMode, kActModeRows> testModes;
inline std::array<uint8_t, kActIntrRows> testEffective;

inline void useTestTables() {
    testModes = actModeTbl;
    for (int m = 1; m < kActModeRows - 1; m++)
        for (int c = 0; c < 3; c++) testModes[size_t(m)].chardata[c].actmain_addr = testMain;
    testModes[ACTMODE_CLING].chardata[ACTLABEL_BOY].actmain_addr = nullptr;
    testEffective = actIntrEffective;
    actTables = {testModes.data(), kActModeRows, actIntrList.data(), testEffective.data(), kActIntrRows};
    actMotionRequest = seamRequest;
    refusedOrients.clear();
    refuseAll = false;
    requested.clear();
}

inline void useCompiledTables() {
    actUseCompiledTables();
}

// The list of a mode.
inline const ActIntrList* listOf(int mode) {
    return actIntrListAt(actModeRow(uint32_t(mode)).intr_list);
}

// An active object with a work record of the boy's class in `mode`, with the character list
// and the mode's list in force (the start list in mode 0).
inline GObj* makeActor(int mode, int label = 'a', GObjFunc before = BeforeFunc) {
    GObj* gop = isystest::addNamed(char(label), GOBJ_LINK_0, 0, before);
    if (!gop) return nullptr;
    ActWork* w = actInitialize(gop);
    w->actmode_label = ACTLABEL_BOY;
    w->mode = uint32_t(mode);
    w->intr_default.full = actIntrListAt(actIntrListCharacter());
    w->intr_override.full = mode == 0 ? actIntrListAt(actIntrListStart()) : listOf(mode);
    return gop;
}

// A display object with a motion state playing motion kind `kind` at the origin, facing +z.
struct Figure {
    DObj d{};
    explicit Figure(GObj* gop, int kind = 0) {
        d.animation.stateInfo.tStart = 0;
        d.animation.stateInfo.motionKind = kind;
        d.animation.stateInfo.orient[2] = 1.0f;
        d.animation.geoInfo.rootPos[3] = 1.0f;
        gop->d.dobj = &d;
    }
};

// The mails waiting in an object's box, in order, and how many of one.
inline std::vector<uint32_t> mailbox(GObj* gop) {
    std::vector<uint32_t> v;
    for (int i = 0; i < gop->mq.current_count; i++) v.push_back(gop->mq.mail[i].msg);
    return v;
}
inline int mailCount(GObj* gop, uint32_t mail) {
    int n = 0;
    for (uint32_t m : mailbox(gop)) n += m == mail;
    return n;
}

// A character of `kind` at (x, 0, z) with its extension and character-only record, playing
// `motion`, facing +z, its class by its kind (the motion state is the figure's).
struct Character {
    GObj* gop = nullptr;
    Figure* fig = nullptr;
    ActWork* w() const { return actWork(gop); }
};
inline Character makeCharacter(int label, int kind, int mode, int motion, float x, float z) {
    Character a;
    a.gop = makeActor(mode, label, nullptr);
    a.gop->kind = kind;
    a.fig = new Figure(a.gop, motion);
    a.fig->d.animation.geoInfo.rootPos[0] = x;
    a.fig->d.animation.geoInfo.rootPos[2] = z;
    actInitialize_ext_charcter(a.gop);
    actInitialize_only_charcter(a.gop);
    a.w()->actmode_label = kind == OBJKIND_GIRL  ? ACTLABEL_GIRL
                           : kind == OBJKIND_BOY ? ACTLABEL_BOY
                                                 : ACTLABEL_ENEMY;
    return a;
}
inline void dropCharacter(Character& a) {
    if (a.gop) a.gop->d.dobj = nullptr;
    delete a.fig;
    a = Character{};
}
// The running frame rate: 25 (the 50 Hz fields) or 30.
inline void setFrameRate(int fps) {
    systemStatus.VSYNC_TIMING = fps == 25 ? 1 : 0;
    systemStatus.FRAME_STEP = 2;
}

} // namespace acttest
