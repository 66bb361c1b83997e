// Shared helpers of the object-system tests: a fresh object system, a trace of calls and a
// way to run a test body as the main game thread inside the kernel.
#pragma once

#include "platform/kernel.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobj_local.hpp"
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/isys_om_local.hpp"
#include "src/ios/ios_status.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace isystest {

inline std::string trace;
inline std::map<const GObjProcess*, std::string> procName;

// Objects carry their trace name in `label`.
inline void tagObj(GObj* gop) {
    trace += char(gop->label);
}
// Processes are named by the record that runs.
inline void tagProc(GObj*) {
    trace += procName[isysCurrentGObjProcess];
}

// A running object (list bit, active) named `name`.
inline GObj* addNamed(char name, int link = GOBJ_LINK_0, uint32_t pri = 0, GObjFunc before = nullptr) {
    GObj* gop = isysGObjAdd(before, link, pri);
    if (gop) {
        gop->label = name;
        gop->active = 1;
        isysGObjActiveLink(link, 1);
    }
    return gop;
}

inline GObjProcess* addProc(GObj* gop, const char* name, uint32_t pri, GObjFunc func = tagProc,
                            uint32_t kind = GOBJPROC_EXEC_FUNC) {
    GObjProcess* p = isysGObjProcAdd(gop, func, kind, pri);
    if (p) procName[p] = name;
    return p;
}

// Names of the objects of priority list `link`, in list order; checks the back links too.
inline std::string listOrder(int link) {
    std::string s;
    const GObj* prev = nullptr;
    for (const GObj* g = gobj_link_head[link]; g; prev = g, g = g->next) {
        EXPECT_EQ(g->prev, prev);
        s += char(g->label);
    }
    EXPECT_EQ(gobj_link_tail[link], prev);
    return s;
}

// The same over a display list given by its head and tail.
inline std::string dlOrder(GObj* head, GObj* tail) {
    std::string s;
    const GObj* prev = nullptr;
    for (const GObj* g = head; g && s.size() < 1000; prev = g, g = g->dl_next) {
        EXPECT_EQ(g->dl_prev, prev);
        s += char(g->label);
    }
    EXPECT_EQ(tail, prev);
    return s;
}

struct IsysTest : ::testing::Test {
    void SetUp() override {
        trace.clear();
        procName.clear();
        systemStatus.GAME_PAUSE = 0;
        iosMallocInitSystemPartitions();
        isysInitialize();
    }
};

// Runs `body` as the main game thread (priority 27) with the thread layer and a fresh object
// system; returns 0 when the body ran to its end.
template <class F> int runMain(F body) {
    static F* fp;
    fp = &body;
    trace.clear();
    procName.clear();
    systemStatus.GAME_PAUSE = 0;
    krnReset();
    return krnRun(
        [](void*) {
            iosThreadInit();
            iosMallocInitSystemPartitions();
            isysInitialize();
            (*fp)();
            krnStop(0);
        },
        nullptr, IOS_PRI_APP_MAX, 1000);
}

} // namespace isystest
