// Game objects: the object pool of the stage, the eight sorted priority lists, the chains of
// objects per object kind, searches, the activity masks of the lists, and the start-up of the
// whole object system (isysInitialize).
#pragma once

#include <cstdint>

struct GObj;
struct GObjProcess;
struct DObj;

using GObjFunc = void (*)(GObj*);

enum : int {
    GOBJ_LINK_0,
    GOBJ_LINK_1,
    GOBJ_LINK_2,
    GOBJ_LINK_3,
    GOBJ_LINK_4,
    GOBJ_LINK_5,
    GOBJ_LINK_6,
    GOBJ_LINK_7
};
inline constexpr int GOBJ_LINK_MAX = 8;

enum : uint32_t {
    GOBJ_PRI_0,
    GOBJ_PRI_1,
    GOBJ_PRI_2,
    GOBJ_PRI_3,
    GOBJ_PRI_4,
    GOBJ_PRI_5,
    GOBJ_PRI_6,
    GOBJ_PRI_7
};
inline constexpr uint32_t GOBJ_PRI_MAX = GOBJ_PRI_0;
inline constexpr uint32_t GOBJ_PRI_MIN = GOBJ_PRI_7;

enum : int32_t { GOBJLABELTYPE_ASSIGN_NOTHING = -1, GOBJLABELTYPE_CAMERA = 0, GOBJLABELTYPE_OBJECT = 1 };

enum GObjInitFlag : int { GOBJINIT_FALSE = 0, GOBJINIT_TRUE = 1 };

// Kinds 1 to 65 are chained; 0 and negative kinds are none.
inline constexpr int GOBJ_KIND_TABLE_SIZE = 66;

// Mail: a number and its sender, 32 to a mailbox.
using IOSOMMailMsg = uint32_t;
struct IOSOMMail {
    IOSOMMailMsg msg;
    GObj* from_gop;
};
inline constexpr int IOSOM_MAIL_MAX = 32;
struct IOSOMMailQueue {
    int index;
    int current_count;
    IOSOMMail mail[IOSOM_MAIL_MAX];
};
using OMMail = IOSOMMail;
using OMMailQueue = IOSOMMailQueue;

// Which display list holds an object (kept by the display-link module).
enum : uint8_t { GOBJ_DL_NONE = 0, GOBJ_DL_OBJECT = 1, GOBJ_DL_CAMERA = 2 };

struct GObj {
    uintptr_t id; // own address while in use, 0 when free
    int32_t labelType;
    int32_t label;
    int kind;
    GObj* next;
    GObj* prev;
    uint8_t link;
    uint32_t pri;
    uint32_t attr;
    uint32_t lighting_type;
    GObjFunc before_func;
    GObjProcess* process_head;
    GObjProcess* process_tail;
    GObj* dl_next;
    GObj* dl_prev;
    uint8_t dl_link;
    uint32_t dl_pri;
    GObj* kindNext;
    GObjFunc display_func;
    uint32_t target_link;
    uint32_t target_obj;
    IOSOMMailQueue mq;
    union {
        void* common;
        DObj* dobj;
    } d;
    uint32_t sw;
    intptr_t variable; // the work record of act-driven objects
    float z_sort;
    int active;
    int pause_cancel;
    uint8_t dl_linked; // GOBJ_DL_*: guards against double links and stale links of freed entries
};

struct ObjectPointer {
    GObj* gObj;
    int matID;
};

// Written by src/isys/isys_gobj.cpp.
extern GObj* isys_gobj;
// Written by src/isys/isys_gobj.cpp.
extern int isys_max_gobj;

// Start of the object system (stage start, stage loader, before a movie): both pools from the
// stage partition, all lists cleared.
void isysInitialize();

void isysGObjInit(int max_gobj);
void isysGObjAlloc(int max_gobj);

GObj* isysGObjAdd(GObjFunc before_func, int link, uint32_t pri);
GObj* isysGObjAddHead(GObjFunc before_func, int link, uint32_t pri);
GObj* isysGObjAddAfterGObj(GObjFunc before_func, GObj* after_gop);
GObj* isysGObjAddBeforeGObj(GObjFunc before_func, GObj* before_gop);
void isysGObjMove(GObj* gop, int link, uint32_t pri);
void isysGObjMoveHead(GObj* gop, int link, uint32_t pri);
void isysGObjMoveAfterGObj(GObj* gop, GObj* after_gop);
void isysGObjMoveBeforeGObj(GObj* gop, GObj* before_gop);
void isysGObjRemove(GObj* gop);
// Called for each object isysGObjRemove removes (the actors forget it; none: nothing).
extern void (*isysGObjRemoveHook)(GObj* gop);
void isysGObjRemoveAll();

void isysGObjKindTableInit();
void isysGObjKindTableAdd(GObj* gop, int kind);
void isysGObjKindTableRemove(GObj* gop);

GObj* isysGObjSearchFromObjKindID_begin(int kind);
GObj* isysGObjSearchFromObjKindID_next(GObj* gop);
GObj* isysGObjSearchFromObjLayoutID(int id);
GObj* isysGObjSearchFromLabelTypeID(int type);
GObj* isysGObjGetExist_begin();
GObj* isysGObjGetExist_next(GObj* gop);

void isysGObjActiveLink(int n, int on_off);
void isysGObjActiveDlLink(int n, int on_off);

// True while the entry holds an object.
inline bool isysGObjInUse(const GObj* gop) {
    return gop && gop->id == reinterpret_cast<uintptr_t>(gop);
}
