// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/gobj_create.hpp"

extern GObj* gObjListOnScene[kGObjListOnSceneMax];
extern int totalGObjsOnScene;
