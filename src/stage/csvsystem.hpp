// Display objects of placed game objects: made from a model id and a placement (model,
// skeleton, collision, node matrices, per-object render data, light record and motion state, all
// in the stage partitions), the parent link, and the parent-simple-object kind.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"

struct DObj;

// Model id kModelNone gives a display object with a motion state only.
DObj* CSVSYSTEM_InitDObj(int pObjID, SObjSimpleSetting* geo);
void LinkParentOfDObj(GObj* gop, ObjectPointer parent);
void UnlinkParentOfDObj(GObj* gop);

void* InitParentSimpleObjGeo(GObj* gop, SObjSimpleSetting* geo);
void ParentSimpleObjGeo(GObj* gop);
void ParentSimpleObjDL(GObj* gop);
