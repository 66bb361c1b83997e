// Object processes: per-frame callbacks and cooperative threads of a game object, from a pool
// of the stage partition, kept per object in ascending priority (19 to 26). A thread process
// runs at the kernel priority of its number and is woken by the object manager once a frame.
#pragma once

#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"

#include <cstdint>

enum : uint32_t { GOBJPROC_EXEC_THREAD = 0, GOBJPROC_EXEC_FUNC = 1 };
enum : uint32_t { GOBJ_STATUS_PAUSE = 0, GOBJ_STATUS_ACTIVE = 1 };
enum : uint32_t {
    GOBJPROC_PRI_0,
    GOBJPROC_PRI_1,
    GOBJPROC_PRI_2,
    GOBJPROC_PRI_3,
    GOBJPROC_PRI_4,
    GOBJPROC_PRI_5,
    GOBJPROC_PRI_6,
    GOBJPROC_PRI_7
};

inline constexpr int GOBJPROC_STACK_SIZE = 6144;

struct GObjProcess {
    uintptr_t id; // own address while in use, 0 when free
    GObj* parent_gobj;
    GObjProcess* proc_next;
    GObjProcess* proc_prev;
    uint32_t kind;
    uint32_t pri;
    uint32_t status;
    GObjFunc func; // null for a thread process
    IOSThread th;
    GObjFunc th_func; // body of a thread process
    // Later edition: the argument its thread body gets (the object, or the process record when
    // the adder gives none); the first edition's body always gets the object.
    void* arg;
};

void isysGObjProcessInit(int max_gobj_process);
void isysGObjProcessAlloc(int max_gobj_process);

GObjProcess* isysGObjProcAdd(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri);
GObjProcess* isysGObjProcAddS(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size);
GObjProcess* isysGObjProcAdd_(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size);
// Later edition: the add with an explicit argument for the thread body, and the add with an explicit
// stack that passes none (the body then gets the process record).
GObjProcess* isysGObjProcAddArg(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size,
                                void* arg);
GObjProcess* isysGObjProcAddNoArgS(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size);

// Removing the calling thread's own process ends that thread inside the call.
void isysGObjProcRemove(GObjProcess* gopp);
void isysGObjProcRemoveAll(GObj* gop);
// Removes the object's processes but `keep` (removal of the caller's own process deferred).
void isysGObjProcRemoveAllExcept(GObj* gop, GObjProcess* keep);

void isysGObjProcPause(GObjProcess* gopp);
void isysGObjProcActive(GObjProcess* gopp);
void isysGObjProcPauseAll(GObj* gop);
void isysGObjProcActiveAll(GObj* gop);
void isysGObjProcPausePtr(GObj* gop, GObjFunc ptr);
void isysGObjProcActivePtr(GObj* gop, GObjFunc ptr);

void free_gobj_process_resource(GObjProcess* gopp);
void isysGObjProcThreadSleep(int count);

// The thread process the calling thread belongs to, or null.
GObjProcess* isysGObjProcSelf();

inline bool isysGObjProcInUse(const GObjProcess* gopp) {
    return gopp && gopp->id == reinterpret_cast<uintptr_t>(gopp);
}
