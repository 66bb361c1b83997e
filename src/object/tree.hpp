// Kind TREE: a tree or bush whose parts sway with slowly drifting phases (one phase for every
// three parts; the last part, the trunk, stands still). The one-phase form turns the whole root.
#pragma once

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

struct MarvLeafExtGeo {
    int nbPhases;
    int16_t phase[1]; // nbPhases entries
};

void* InitMarvLeafGeo(GObj* gObj, SObjSimpleSetting* sGeo);
void MarvLeafGeo(GObj* gObj);
void* InitMarvLeafGeo2(GObj* gObj, SObjSimpleSetting* sGeo);
void MarvLeafGeo2(GObj* gObj);
void MarvLeafDL2(GObj* gObj);
const MarvLeafExtGeo* marvLeafExtGeo(const GObj* gObj);
