// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/isys/isys_gobjdl.hpp"

extern GObj* gobj_dl_link_head[GOBJ_DL_LINK_MAX];
extern GObj* gobj_dl_link_tail[GOBJ_DL_LINK_MAX];
extern GObj* gobj_camera_dl_link_head;
extern GObj* gobj_camera_dl_link_tail;
