// Motion services used by the system layer.
#pragma once

struct GObj;

void MakeCharGObjList();

extern GObj* charGObjList[65];
extern int nbCharGObjLists;
