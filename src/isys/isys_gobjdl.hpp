// Display links: eight sorted object display lists and the camera display list, over the
// display fields of GObj. An object is in at most one of them; linking or moving an object
// takes it out of the list that holds it first. The object manager's display pass reads them.
#pragma once

#include "src/isys/isys_gobj.hpp"

#include <cstdint>

inline constexpr int GOBJ_DL_LINK_MAX = 8;

// Object display lists.
void isysGObjLinkObjDL(GObj* gop, GObjFunc display_func, int dl_link, uint32_t dl_pri, uint32_t target_obj);
void isysGObjLinkObjDLHead(GObj* gop, GObjFunc display_func, int dl_link, uint32_t dl_pri,
                           uint32_t target_obj);
void isysGObjLinkObjDLAfterGObj(GObj* gop, GObjFunc display_func, uint32_t target_obj, GObj* after_gop);
void isysGObjLinkObjDLBeforeGObj(GObj* gop, GObjFunc display_func, uint32_t target_obj, GObj* before_gop);
void isysGObjMoveObjDL(GObj* gop, int dl_link, uint32_t dl_pri);
void isysGObjMoveObjDLHead(GObj* gop, int dl_link, uint32_t dl_pri);
void isysGObjMoveObjDLAfterGObj(GObj* gop, GObj* after_gop);
void isysGObjMoveObjDLBeforeGObj(GObj* gop, GObj* before_gop);
void isysGObjRemoveObjDL(GObj* gop);
void isysGObjDlInit();

// Camera display list.
void isysGObjLinkCameraDL(GObj* gop, GObjFunc display_func, uint32_t dl_pri, uint32_t target_link,
                          uint32_t target_obj);
void isysGObjLinkCameraDLHead(GObj* gop, GObjFunc display_func, uint32_t dl_pri, uint32_t target_link,
                              uint32_t target_obj);
void isysGObjLinkCameraDLAfterGObj(GObj* gop, GObjFunc display_func, uint32_t target_link,
                                   uint32_t target_obj, GObj* after_gop);
void isysGObjLinkCameraDLBeforeGObj(GObj* gop, GObjFunc display_func, uint32_t target_link,
                                    uint32_t target_obj, GObj* before_gop);
void isysGObjMoveCameraDL(GObj* gop, uint32_t dl_pri);
void isysGObjMoveCameraDLHead(GObj* gop, uint32_t dl_pri);
void isysObjMoveCameraDLAfterGObj(GObj* gop, GObj* after_gop);
void isysObjMoveCameraDLBeforeGObj(GObj* gop, GObj* before_gop);
void isysGObjRemoveCameraDL(GObj* gop);
void isysGObjCameraDlInit();
