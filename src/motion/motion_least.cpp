// Least working form: no character kinds exist yet, so the character list stays empty.
#include "src/motion/motion.hpp"

GObj* charGObjList[65];
int nbCharGObjLists;

void MakeCharGObjList() {
    nbCharGObjLists = 0;
    charGObjList[0] = nullptr;
}
