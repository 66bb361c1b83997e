/*
 * Keeps the display lists: a set of numbered lists for drawn objects and one list for cameras.
 * Both families run through the same dl_next, dl_prev and dl_pri fields, so an object is in at
 * most one of them, and dl_linked records which. The link and move calls first cut the object from
 * whatever display list holds it, then insert it by priority or beside another object. The two
 * init calls empty the lists and belong before the first link.
 */
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/isys_gobjdl_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_list.hpp"

#include <cstdio>

GObj* gobj_dl_link_head[GOBJ_DL_LINK_MAX];
GObj* gobj_dl_link_tail[GOBJ_DL_LINK_MAX];
GObj* gobj_camera_dl_link_head;
GObj* gobj_camera_dl_link_tail;

namespace {

using DlList = IsysList<GObj, &GObj::dl_next, &GObj::dl_prev, &GObj::dl_pri>;

void checkDlLink(int dl_link) {
    if (dl_link < 0 || dl_link >= GOBJ_DL_LINK_MAX) debug_assert("isys/gobjdl", __LINE__);
}

// Valid while dl_linked and dl_link still describe the list that holds the object; for a camera
// dl_link is ignored.
GObj*& headOf(const GObj* gop) {
    return gop->dl_linked == GOBJ_DL_CAMERA ? gobj_camera_dl_link_head : gobj_dl_link_head[gop->dl_link];
}
GObj*& tailOf(const GObj* gop) {
    return gop->dl_linked == GOBJ_DL_CAMERA ? gobj_camera_dl_link_tail : gobj_dl_link_tail[gop->dl_link];
}

// Takes the object out of whichever display list holds it.
void cut_gobj_dl_link(GObj* gop) {
    // Unlinked objects pass through, so callers may cut without checking first.
    if (gop->dl_linked == GOBJ_DL_NONE) return;
    DlList::cut(headOf(gop), tailOf(gop), gop);
    // Cleared after the cut, because headOf and tailOf read it to pick the list.
    gop->dl_linked = GOBJ_DL_NONE;
}

void add_gobj_to_tail(GObj* gop, int dl_link, uint32_t dl_pri, bool report) {
    gop->dl_link = uint8_t(dl_link);
    gop->dl_pri = dl_pri;
    gop->dl_linked = GOBJ_DL_OBJECT;
    DlList::Place at = DlList::insertTail(gobj_dl_link_head[dl_link], gobj_dl_link_tail[dl_link], gop);
    if (!report) return;
    void* p = gop->dl_next;
    if (at == DlList::kEmpty)
        std::printf("no_entry %p\n", p);
    else if (at == DlList::kHead)
        std::printf("add to head %p\n", p);
    else if (at == DlList::kTail)
        std::printf("add to tail %p\n", p);
}

void add_gobj_to_head(GObj* gop, int dl_link, uint32_t dl_pri) {
    gop->dl_link = uint8_t(dl_link);
    gop->dl_pri = dl_pri;
    gop->dl_linked = GOBJ_DL_OBJECT;
    DlList::insertHead(gobj_dl_link_head[dl_link], gobj_dl_link_tail[dl_link], gop);
}

// There is a single camera list, so dl_link keeps its old value.
void camera_add_to_tail(GObj* gop, uint32_t dl_pri) {
    gop->dl_pri = dl_pri;
    gop->dl_linked = GOBJ_DL_CAMERA;
    DlList::insertTail(gobj_camera_dl_link_head, gobj_camera_dl_link_tail, gop);
}

void camera_add_to_head(GObj* gop, uint32_t dl_pri) {
    gop->dl_pri = dl_pri;
    gop->dl_linked = GOBJ_DL_CAMERA;
    DlList::insertHead(gobj_camera_dl_link_head, gobj_camera_dl_link_tail, gop);
}

// Next to `other`, in its list, with its list number and priority. `other` must be linked in
// a list of the same family and differ from `gop`.
bool insertNextTo(GObj* gop, GObj* other, bool after, uint8_t family) {
    // A refusal returns before anything is changed, so gop stays in the list it had. A neighbour
    // in the other family, or in no list, is refused.
    if (!gop || !other || gop == other || other->dl_linked != family) return false;
    // The cut needs gop's own list number and family, which the next lines overwrite.
    cut_gobj_dl_link(gop);
    gop->dl_link = other->dl_link;
    gop->dl_pri = other->dl_pri;
    gop->dl_linked = family;
    // linkAfter gets the tail since gop may become the new last entry, linkBefore the head since
    // it may become the first.
    if (after)
        DlList::linkAfter(tailOf(other), gop, other);
    else
        DlList::linkBefore(headOf(other), gop, other);
    return true;
}

} // namespace

void isysGObjLinkObjDL(GObj* gop, GObjFunc display_func, int dl_link, uint32_t dl_pri, uint32_t target_obj) {
    // A null display_func leaves the object where it was; the camera calls below do not make this
    // test.
    if (!gop || !display_func) return;
    checkDlLink(dl_link);
    cut_gobj_dl_link(gop);
    gop->display_func = display_func;
    gop->target_obj = target_obj;
    add_gobj_to_tail(gop, dl_link, dl_pri, true);
}

void isysGObjLinkObjDLHead(GObj* gop, GObjFunc display_func, int dl_link, uint32_t dl_pri,
                           uint32_t target_obj) {
    if (!gop || !display_func) return;
    checkDlLink(dl_link);
    cut_gobj_dl_link(gop);
    gop->display_func = display_func;
    gop->target_obj = target_obj;
    add_gobj_to_head(gop, dl_link, dl_pri);
}

void isysGObjLinkObjDLAfterGObj(GObj* gop, GObjFunc display_func, uint32_t target_obj, GObj* after_gop) {
    if (!gop || !display_func || !after_gop) return;
    // display_func and target_obj are written after the link succeeds, so a refused call keeps the
    // old ones.
    if (!insertNextTo(gop, after_gop, true, GOBJ_DL_OBJECT)) return;
    gop->display_func = display_func;
    gop->target_obj = target_obj;
}

void isysGObjLinkObjDLBeforeGObj(GObj* gop, GObjFunc display_func, uint32_t target_obj, GObj* before_gop) {
    if (!gop || !display_func || !before_gop) return;
    if (!insertNextTo(gop, before_gop, false, GOBJ_DL_OBJECT)) return;
    gop->display_func = display_func;
    gop->target_obj = target_obj;
}

// Keeps display_func and target_obj. An object in no display list is linked too, and one in the
// camera list changes over to an object list.
void isysGObjMoveObjDL(GObj* gop, int dl_link, uint32_t dl_pri) {
    if (!gop) return;
    checkDlLink(dl_link);
    cut_gobj_dl_link(gop);
    add_gobj_to_tail(gop, dl_link, dl_pri, true);
}

void isysGObjMoveObjDLHead(GObj* gop, int dl_link, uint32_t dl_pri) {
    if (!gop) return;
    checkDlLink(dl_link);
    cut_gobj_dl_link(gop);
    add_gobj_to_head(gop, dl_link, dl_pri);
}

void isysGObjMoveObjDLAfterGObj(GObj* gop, GObj* after_gop) {
    insertNextTo(gop, after_gop, true, GOBJ_DL_OBJECT);
}

void isysGObjMoveObjDLBeforeGObj(GObj* gop, GObj* before_gop) {
    insertNextTo(gop, before_gop, false, GOBJ_DL_OBJECT);
}

void isysGObjRemoveObjDL(GObj* gop) {
    // An object in the camera list is left alone; isysGObjRemoveCameraDL does the reverse.
    if (gop && gop->dl_linked == GOBJ_DL_OBJECT) cut_gobj_dl_link(gop);
}

// Clears heads and tails but not the objects' dl_linked, so an object linked before this call
// would still claim to be in a list; call it while none is linked.
void isysGObjDlInit() {
    for (int i = 0; i < GOBJ_DL_LINK_MAX; i++) gobj_dl_link_head[i] = gobj_dl_link_tail[i] = nullptr;
}

void isysGObjLinkCameraDL(GObj* gop, GObjFunc display_func, uint32_t dl_pri, uint32_t target_link,
                          uint32_t target_obj) {
    if (!gop) return;
    cut_gobj_dl_link(gop);
    gop->display_func = display_func;
    gop->target_link = target_link;
    gop->target_obj = target_obj;
    camera_add_to_tail(gop, dl_pri);
}

void isysGObjLinkCameraDLHead(GObj* gop, GObjFunc display_func, uint32_t dl_pri, uint32_t target_link,
                              uint32_t target_obj) {
    if (!gop) return;
    cut_gobj_dl_link(gop);
    gop->display_func = display_func;
    gop->target_link = target_link;
    gop->target_obj = target_obj;
    camera_add_to_head(gop, dl_pri);
}

void isysGObjLinkCameraDLAfterGObj(GObj* gop, GObjFunc display_func, uint32_t target_link,
                                   uint32_t target_obj, GObj* after_gop) {
    // insertNextTo also turns away null pointers, so there is no separate test.
    if (!insertNextTo(gop, after_gop, true, GOBJ_DL_CAMERA)) return;
    gop->display_func = display_func;
    gop->target_link = target_link;
    gop->target_obj = target_obj;
}

void isysGObjLinkCameraDLBeforeGObj(GObj* gop, GObjFunc display_func, uint32_t target_link,
                                    uint32_t target_obj, GObj* before_gop) {
    if (!insertNextTo(gop, before_gop, false, GOBJ_DL_CAMERA)) return;
    gop->display_func = display_func;
    gop->target_link = target_link;
    gop->target_obj = target_obj;
}

// Takes an object from whichever display list holds it into the camera list, with its old
// display_func and targets.
void isysGObjMoveCameraDL(GObj* gop, uint32_t dl_pri) {
    if (!gop) return;
    cut_gobj_dl_link(gop);
    camera_add_to_tail(gop, dl_pri);
}

void isysGObjMoveCameraDLHead(GObj* gop, uint32_t dl_pri) {
    if (!gop) return;
    cut_gobj_dl_link(gop);
    camera_add_to_head(gop, dl_pri);
}

void isysObjMoveCameraDLAfterGObj(GObj* gop, GObj* after_gop) {
    insertNextTo(gop, after_gop, true, GOBJ_DL_CAMERA);
}

void isysObjMoveCameraDLBeforeGObj(GObj* gop, GObj* before_gop) {
    insertNextTo(gop, before_gop, false, GOBJ_DL_CAMERA);
}

void isysGObjRemoveCameraDL(GObj* gop) {
    if (gop && gop->dl_linked == GOBJ_DL_CAMERA) cut_gobj_dl_link(gop);
}

// Leaves the numbered lists alone; isysGObjDlInit clears those.
void isysGObjCameraDlInit() {
    gobj_camera_dl_link_head = gobj_camera_dl_link_tail = nullptr;
}
