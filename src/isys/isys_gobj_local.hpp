// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/isys/isys_gobj.hpp"

extern GObj* gobj_link_head[GOBJ_LINK_MAX];
extern GObj* gobj_link_tail[GOBJ_LINK_MAX];
extern uint32_t active_gobj_link;
extern uint32_t active_gobj_dl_link;
