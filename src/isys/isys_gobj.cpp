/*
 * Manages a fixed pool of game objects and the lists that order and find them. An entry is free
 * while its id is 0; adding takes the first free entry and links it into one of eight priority
 * lists, and it may also be chained by kind. Moving cuts the object from its old list before
 * linking it anew, and removal undoes the kind chain, the priority list and the display list
 * before the processes go. isysGObjInit has to run first, since it makes the pool and empties the
 * lists.
 */
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobj_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_list.hpp"
#include "src/isys/isys_om.hpp"

#include <cstdio>
#include <new>

GObj* isys_gobj;
int isys_max_gobj;
GObj* gobj_link_head[GOBJ_LINK_MAX];
GObj* gobj_link_tail[GOBJ_LINK_MAX];
static GObj* gObjKindTable[GOBJ_KIND_TABLE_SIZE];
uint32_t active_gobj_link;
uint32_t active_gobj_dl_link;

namespace {

using PriList = IsysList<GObj, &GObj::next, &GObj::prev, &GObj::pri>;

bool chainedKind(int kind) {
    return kind >= 1 && kind < GOBJ_KIND_TABLE_SIZE;
}

void checkLink(int link) {
    if (link < 0 || link >= GOBJ_LINK_MAX) debug_assert("isys/gobj", __LINE__);
}

void cut_gobj_link(GObj* gop) {
    PriList::cut(gobj_link_head[gop->link], gobj_link_tail[gop->link], gop);
}

// Takes the object out of the chain of its kind; false when it is not in it.
bool kindCut(GObj* gop) {
    if (!chainedKind(gop->kind)) return false;
    // pp is the address of the pointer that leads to gop, so the first entry and a later one are
    // unlinked alike.
    GObj** pp = &gObjKindTable[gop->kind];
    while (*pp && *pp != gop) pp = &(*pp)->kindNext;
    if (!*pp) return false;
    *pp = gop->kindNext;
    gop->kindNext = nullptr;
    return true;
}

GObj* firstFree() {
    for (int i = 0; i < isys_max_gobj; i++)
        if (isys_gobj[i].id == 0) return &isys_gobj[i];
    return nullptr;
}

// Takes a free entry and gives it the fields of a new object, still unlinked.
GObj* takeEntry(GObjFunc before_func, bool report) {
    GObj* gop = firstFree();
    if (!gop) {
        if (report) std::printf("isys:not enough memory for GObj\n");
        return nullptr;
    }
    // Fields not set here, such as attr, sw and z_sort, keep what the entry's last object left in
    // them.
    gop->variable = 0;
    gop->pause_cancel = 0;
    gop->before_func = before_func;
    gop->id = reinterpret_cast<uintptr_t>(gop);
    gop->d.common = nullptr;
    gop->labelType = GOBJLABELTYPE_ASSIGN_NOTHING;
    gop->label = -1;
    gop->process_head = gop->process_tail = nullptr;
    gop->mq.current_count = 0;
    gop->kind = 0;
    gop->kindNext = nullptr;
    return gop;
}

void insertSorted(GObj* gop, int link, uint32_t pri, bool head) {
    gop->link = uint8_t(link);
    gop->pri = pri;
    if (head)
        PriList::insertHead(gobj_link_head[link], gobj_link_tail[link], gop);
    else
        PriList::insertTail(gobj_link_head[link], gobj_link_tail[link], gop);
}

void insertNextTo(GObj* gop, GObj* other, bool after) {
    // Taking the neighbour's list and priority keeps the list sorted wherever the neighbour
    // stands.
    gop->link = other->link;
    gop->pri = other->pri;
    if (after)
        PriList::linkAfter(gobj_link_tail[gop->link], gop, other);
    else
        PriList::linkBefore(gobj_link_head[gop->link], gop, other);
}

// The steps of a removal up to the processes; a removed object leaves its display list too.
void removeObject(GObj* gop) {
    // kindCut does its work inside this condition. The assertion comes when the chain has entries
    // but gop is not among them; an empty chain is accepted.
    if (chainedKind(gop->kind) && gObjKindTable[gop->kind] && !kindCut(gop))
        debug_assert("isys/gobj", __LINE__);
    cut_gobj_link(gop);
    if (gop->dl_linked == GOBJ_DL_OBJECT)
        isysGObjRemoveObjDL(gop);
    else if (gop->dl_linked == GOBJ_DL_CAMERA)
        isysGObjRemoveCameraDL(gop);
    // From here the entry counts as free, although its processes are removed afterwards.
    gop->id = 0;
}

} // namespace

void isysInitialize() {
    iosOmInit();
}

void isysGObjInit(int max_gobj) {
    for (int i = 0; i < GOBJ_LINK_MAX; i++) gobj_link_head[i] = gobj_link_tail[i] = nullptr;
    isysGObjAlloc(max_gobj);
    active_gobj_link = 0;
    active_gobj_dl_link = 0;
    isysGObjKindTableInit();
}

void isysGObjAlloc(int max_gobj) {
    // A count of 0 or less, or a null block, gives a pool of size 0, in which adds return null and
    // searches find nothing.
    void* mem = max_gobj > 0 ? iosMalloc(ios_partition_isys, int(sizeof(GObj)) * max_gobj) : nullptr;
    isys_gobj = static_cast<GObj*>(mem);
    isys_max_gobj = mem ? max_gobj : 0;
    for (int i = 0; i < isys_max_gobj; i++) {
        GObj* gop = new (&isys_gobj[i]) GObj{};
        gop->label = -1;
        gop->labelType = GOBJLABELTYPE_ASSIGN_NOTHING;
    }
}

GObj* isysGObjAdd(GObjFunc before_func, int link, uint32_t pri) {
    checkLink(link);
    GObj* gop = takeEntry(before_func, true);
    if (gop) insertSorted(gop, link, pri, false);
    return gop;
}

GObj* isysGObjAddHead(GObjFunc before_func, int link, uint32_t pri) {
    checkLink(link);
    GObj* gop = takeEntry(before_func, false);
    if (gop) insertSorted(gop, link, pri, true);
    return gop;
}

GObj* isysGObjAddAfterGObj(GObjFunc before_func, GObj* after_gop) {
    if (!isysGObjInUse(after_gop)) return nullptr;
    GObj* gop = takeEntry(before_func, false);
    if (gop) insertNextTo(gop, after_gop, true);
    return gop;
}

GObj* isysGObjAddBeforeGObj(GObjFunc before_func, GObj* before_gop) {
    if (!isysGObjInUse(before_gop)) return nullptr;
    GObj* gop = takeEntry(before_func, false);
    if (gop) insertNextTo(gop, before_gop, false);
    return gop;
}

// Changes the priority list alone; the kind chain and the display list stay as they are.
void isysGObjMove(GObj* gop, int link, uint32_t pri) {
    if (!isysGObjInUse(gop)) return;
    checkLink(link);
    cut_gobj_link(gop);
    insertSorted(gop, link, pri, false);
}

void isysGObjMoveHead(GObj* gop, int link, uint32_t pri) {
    if (!isysGObjInUse(gop)) return;
    checkLink(link);
    cut_gobj_link(gop);
    insertSorted(gop, link, pri, true);
}

void isysGObjMoveAfterGObj(GObj* gop, GObj* after_gop) {
    // Placing gop beside itself is refused: once cut, it would no longer be in the list it is to
    // be linked to.
    if (!isysGObjInUse(gop) || !isysGObjInUse(after_gop) || gop == after_gop) return;
    cut_gobj_link(gop);
    insertNextTo(gop, after_gop, true);
}

void isysGObjMoveBeforeGObj(GObj* gop, GObj* before_gop) {
    if (!isysGObjInUse(gop) || !isysGObjInUse(before_gop) || gop == before_gop) return;
    cut_gobj_link(gop);
    insertNextTo(gop, before_gop, false);
}

void (*isysGObjRemoveHook)(GObj* gop);

void isysGObjRemove(GObj* gop) {
    // A second removal of the same entry would unlink it twice.
    if (!isysGObjInUse(gop)) return;
    // Runs while the object is still linked and in use; isysGObjRemoveAll does not call it.
    if (isysGObjRemoveHook) isysGObjRemoveHook(gop);
    removeObject(gop);
    // Comes last, since it may end the calling thread when gop owns the running process.
    isysGObjProcRemoveAll(gop);
}

void isysGObjRemoveAll() {
    // The caller's own process goes last: removing it ends the calling thread.
    GObjProcess* self = isysGObjProcSelf();
    for (int i = 0; i < isys_max_gobj; i++) {
        GObj* gop = &isys_gobj[i];
        if (!isysGObjInUse(gop)) continue;
        removeObject(gop);
        isysGObjProcRemoveAllExcept(gop, self);
    }
    isysGObjKindTableInit();
    if (self) isysGObjProcRemove(self);
}

void isysGObjKindTableInit() {
    for (GObj*& k : gObjKindTable) k = nullptr;
}

void isysGObjKindTableAdd(GObj* gop, int kind) {
    if (!gop) return;
    // Works from the old kind, so it comes before the new one is stored. A kind outside 1 to 65 is
    // stored but not chained.
    kindCut(gop);
    gop->kind = kind;
    if (!chainedKind(kind)) return;
    gop->kindNext = nullptr;
    // Appending at the end makes a search return the objects of a kind in the order they were
    // added.
    GObj** pp = &gObjKindTable[kind];
    while (*pp) pp = &(*pp)->kindNext;
    *pp = gop;
}

void isysGObjKindTableRemove(GObj* gop) {
    if (gop) kindCut(gop);
}

GObj* isysGObjSearchFromObjKindID_begin(int kind) {
    return chainedKind(kind) ? gObjKindTable[kind] : nullptr;
}

// Removal clears kindNext, so a loop that removes objects has to fetch the next one first.
GObj* isysGObjSearchFromObjKindID_next(GObj* gop) {
    return gop ? gop->kindNext : nullptr;
}

GObj* isysGObjSearchFromObjLayoutID(int id) {
    for (int i = 0; i < isys_max_gobj; i++) {
        GObj* gop = &isys_gobj[i];
        if (isysGObjInUse(gop) && gop->labelType == GOBJLABELTYPE_OBJECT && gop->label == id) return gop;
    }
    return nullptr;
}

GObj* isysGObjSearchFromLabelTypeID(int type) {
    for (int i = 0; i < isys_max_gobj; i++) {
        GObj* gop = &isys_gobj[i];
        if (isysGObjInUse(gop) && gop->labelType == type) return gop;
    }
    return nullptr;
}

GObj* isysGObjGetExist_begin() {
    for (int i = 0; i < isys_max_gobj; i++)
        if (isysGObjInUse(&isys_gobj[i])) return &isys_gobj[i];
    return nullptr;
}

GObj* isysGObjGetExist_next(GObj* gop) {
    if (!gop || !isys_gobj) return nullptr;
    // The offset is unsigned, so a pointer below the pool wraps to a huge value and fails the same
    // test as one past the end. Entry 3 gives 3 * sizeof(GObj) and the scan starts at 4; gop
    // itself need not be in use, so a loop may remove it first.
    uintptr_t off = reinterpret_cast<uintptr_t>(gop) - reinterpret_cast<uintptr_t>(isys_gobj);
    if (off >= sizeof(GObj) * uintptr_t(isys_max_gobj)) return nullptr;
    for (int i = int(off / sizeof(GObj)) + 1; i < isys_max_gobj; i++)
        if (isysGObjInUse(&isys_gobj[i])) return &isys_gobj[i];
    return nullptr;
}

void isysGObjActiveLink(int n, int on_off) {
    // A shift by 32 or more is undefined, so numbers outside 0 to 31 are ignored. Link 3 sets or
    // clears the bit of value 8.
    if (n < 0 || n >= 32) return;
    if (on_off)
        active_gobj_link |= 1u << n;
    else
        active_gobj_link &= ~(1u << n);
}

void isysGObjActiveDlLink(int n, int on_off) {
    if (n < 0 || n >= 32) return;
    if (on_off)
        active_gobj_dl_link |= 1u << n;
    else
        active_gobj_dl_link &= ~(1u << n);
}
