// Least working form of the actor services: there are no actors to place.
#include "src/actor/actor.hpp"

int ACTGame_SetActors_Debug(int, int) { return 0; }

// Stage-switch bookkeeping of the actors.

GObj* boyGObj;
GObj* girlGObj;

void warpGirlOutStage(int, int) {}
void warpGirlInStage(int) {}
