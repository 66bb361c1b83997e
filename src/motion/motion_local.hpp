// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/motion/motion.hpp"

extern GObj* charGObjList[65];
extern int nbCharGObjLists;
