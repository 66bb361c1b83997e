/*
 * Hands out process records from one fixed array and keeps each object's records in its own
 * priority-sorted list. The public add functions end in addWith, which claims a free record, links
 * it to the object and, for the thread kind, starts a thread whose body finds its record again
 * through isysGObjProcSelf. A record counts as in use while its id equals its own address, so
 * zeroing the id returns it to the pool. The pool must be allocated before an add can succeed.
 */
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_gobjproc_local.hpp"

#include "qr_config.hpp"

#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_list.hpp"

#include <cinttypes>
#include <cstdio>
#include <new>

GObjProcess* isys_gobj_process;
int isys_max_gobj_process;

namespace {

using ProcList = IsysList<GObjProcess, &GObjProcess::proc_next, &GObjProcess::proc_prev, &GObjProcess::pri>;

uintptr_t addr(GObjFunc f) {
    return reinterpret_cast<uintptr_t>(f);
}

void listPool() {
    for (int i = 0; i < isys_max_gobj_process; i++) {
        const GObjProcess& p = isys_gobj_process[i];
        std::printf("id %" PRIdPTR " %" PRIxPTR " %" PRIxPTR " \n", intptr_t(p.id), addr(p.func),
                    addr(p.th_func));
    }
}

// Body of every thread process: the process's function with its object (later edition: with the
// process's argument).
void procThreadMain(void* arg) {
    GObjProcess* self = isysGObjProcSelf();
    if (self && self->th_func) self->th_func(static_cast<GObj*>(kLater ? self->arg : arg));
}

// Marks the argument unset until the add has taken its entry: the process record then stands in.
void* const kNoArg = reinterpret_cast<void*>(uintptr_t(1));

GObjProcess* addWith(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size, void* arg);

} // namespace

void isysGObjProcessInit(int max_gobj_process) {
    isysGObjProcessAlloc(max_gobj_process);
}

void isysGObjProcessAlloc(int max_gobj_process) {
    // A count of zero or less, or a null block, leaves a null pool with a maximum of 0, so the
    // scan in addWith finds nothing and the add returns null.
    void* mem = max_gobj_process > 0
                    ? iosMalloc(ios_partition_isys, int(sizeof(GObjProcess)) * max_gobj_process)
                    : nullptr;
    isys_gobj_process = static_cast<GObjProcess*>(mem);
    isys_max_gobj_process = mem ? max_gobj_process : 0;
    // Value-initialising sets each id to 0, which is what marks a record free.
    for (int i = 0; i < isys_max_gobj_process; i++) new (&isys_gobj_process[i]) GObjProcess{};
}

GObjProcess* isysGObjProcAdd(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri) {
    return isysGObjProcAdd_(gop, func, kind, pri, GOBJPROC_STACK_SIZE);
}

GObjProcess* isysGObjProcAddS(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size) {
    return isysGObjProcAdd_(gop, func, kind, pri, sp_size);
}

GObjProcess* isysGObjProcAdd_(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size) {
    return addWith(gop, func, kind, pri, sp_size, gop);
}

GObjProcess* isysGObjProcAddArg(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size,
                                void* arg) {
    return addWith(gop, func, kind, pri, sp_size, arg);
}

GObjProcess* isysGObjProcAddNoArgS(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size) {
    return addWith(gop, func, kind, pri, sp_size, kNoArg);
}

namespace {

GObjProcess* addWith(GObj* gop, GObjFunc func, uint32_t kind, uint32_t pri, int sp_size, void* arg) {
    if (!func || !isysGObjInUse(gop)) return nullptr;
    GObjProcess* p = nullptr;
    for (int i = 0; i < isys_max_gobj_process && !p; i++)
        if (isys_gobj_process[i].id == 0) p = &isys_gobj_process[i];
    if (!p) {
        std::printf("isys:not enough memory for GObj\n");
        listPool();
        return nullptr;
    }
    // From here the pool scan passes this record over. The id and kind must be set before the
    // thread starts, because procThreadMain finds its function through isysGObjProcSelf, which
    // tests both.
    p->id = reinterpret_cast<uintptr_t>(p);
    p->kind = kind;
    p->status = GOBJ_STATUS_ACTIVE;
    p->parent_gobj = gop;
    p->pri = pri;
    // The record's address is known only once it has been claimed, so the marker is swapped for it
    // here.
    p->arg = arg == kNoArg ? static_cast<void*>(p) : arg;
    const bool thread = kind == GOBJPROC_EXEC_THREAD;
    p->func = thread ? nullptr : func;
    p->th_func = thread ? func : nullptr;
    // Linked before a thread starts: its first stretch runs inside this call and may see or
    // remove its own process.
    ProcList::insertTail(gop->process_head, gop->process_tail, p);
    if (thread) {
        iosThreadCreateS(&p->th, 0, procThreadMain, gop, ios_partition_isys, sp_size, int(pri));
        iosThreadStart(&p->th);
    }
    return p;
}

} // namespace

void isysGObjProcRemove(GObjProcess* gopp) {
    // Turns null and an already removed process into a no-op, so the list is not cut twice.
    if (!isysGObjProcInUse(gopp)) return;
    GObj* gop = gopp->parent_gobj;
    ProcList::cut(gop->process_head, gop->process_tail, gopp);
    // The thread is destroyed last: when it is the caller's own, the call does not come back, so
    // the record must already be unlinked and free.
    gopp->id = 0;
    if (gopp->kind == GOBJPROC_EXEC_THREAD) iosThreadDestroy(&gopp->th);
}

void isysGObjProcRemoveAllExcept(GObj* gop, GObjProcess* keep) {
    if (!gop) return;
    for (GObjProcess* p = gop->process_head; p;) {
        // The successor is read first because removal clears the link fields of the record.
        GObjProcess* n = p->proc_next;
        if (p != keep) isysGObjProcRemove(p);
        p = n;
    }
}

void isysGObjProcRemoveAll(GObj* gop) {
    if (!gop) return;
    // A thread that removes every process of its own object must go last. Removed in list order,
    // it would end in the middle of the walk and leave the processes behind it linked.
    GObjProcess* self = isysGObjProcSelf();
    GObjProcess* keep = (self && self->parent_gobj == gop) ? self : nullptr;
    isysGObjProcRemoveAllExcept(gop, keep);
    if (keep) isysGObjProcRemove(keep);
}

// Only the status changes. The object manager tests it before each run, so a process that pauses
// itself still finishes its current turn.
void isysGObjProcPause(GObjProcess* gopp) {
    if (gopp) gopp->status = GOBJ_STATUS_PAUSE;
}

void isysGObjProcActive(GObjProcess* gopp) {
    if (gopp) gopp->status = GOBJ_STATUS_ACTIVE;
}

void isysGObjProcPauseAll(GObj* gop) {
    if (!gop) return;
    for (GObjProcess* p = gop->process_head; p; p = p->proc_next) p->status = GOBJ_STATUS_PAUSE;
}

void isysGObjProcActiveAll(GObj* gop) {
    if (!gop) return;
    for (GObjProcess* p = gop->process_head; p; p = p->proc_next) p->status = GOBJ_STATUS_ACTIVE;
}

void isysGObjProcPausePtr(GObj* gop, GObjFunc ptr) {
    if (!gop) return;
    // Thread processes keep their function in th_func and have a null func, so a non-null ptr
    // matches callback processes only.
    for (GObjProcess* p = gop->process_head; p; p = p->proc_next)
        if (p->func == ptr) p->status = GOBJ_STATUS_PAUSE;
}

void isysGObjProcActivePtr(GObj* gop, GObjFunc ptr) {
    if (!gop) return;
    for (GObjProcess* p = gop->process_head; p; p = p->proc_next)
        if (p->func == ptr) p->status = GOBJ_STATUS_ACTIVE;
}

void free_gobj_process_resource(GObjProcess* gopp) {
    if (gopp) gopp->id = 0;
}

void isysGObjProcThreadSleep(int count) {
    if (count == 0) return;
    iosThreadStop(nullptr);
}

GObjProcess* isysGObjProcSelf() {
    IOSThread* t = iosGetIOSThreadFromId(GetThreadId());
    if (!t || !isys_gobj_process) return nullptr;
    // Each record embeds its thread at the same offset, so the distance from record 0's thread is
    // a multiple of the record size. If a record took 400 bytes, a distance of 800 would give
    // index 2, while 810 would leave a remainder and belong to no record. Addresses below the pool
    // wrap to huge unsigned values, which the bound rejects if the remainder does not.
    uintptr_t off = reinterpret_cast<uintptr_t>(t) - reinterpret_cast<uintptr_t>(&isys_gobj_process[0].th);
    if (off % sizeof(GObjProcess) != 0 || off / sizeof(GObjProcess) >= uintptr_t(isys_max_gobj_process))
        return nullptr;
    GObjProcess* p = &isys_gobj_process[off / sizeof(GObjProcess)];
    return isysGObjProcInUse(p) && p->kind == GOBJPROC_EXEC_THREAD ? p : nullptr;
}
