// Least working form of the actor services: no object carries collision yet, so the
// collision-depend list stays empty; there are no actors to place.
#include "src/actor/actor.hpp"

GObj* gObjList[256];
int gObjListCounter;

void MakeCollisionDependGObjList() {
    gObjListCounter = 0;
    gObjList[0] = nullptr;
}

int ACTGame_SetActors_Debug(int, int) { return 0; }

// Stage-switch bookkeeping of the actors.

GObj* boyGObj;
GObj* girlGObj;

void warpGirlOutStage(int, int) {}
void warpGirlInStage(int) {}
int PositionOfExit(float*, int) { return 1; }
