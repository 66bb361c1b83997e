// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/actor/actor.hpp"

extern int32_t kidnapEndRequestStage, kidnapEndRequestCamera;

// The last arrival registration (the stand-in keeps it).
struct StageChangeGObjCall {
    GObj* gop;
    int exit, count;
};
extern StageChangeGObjCall stageChangeGObjLast;
