// Least working form of the actor services: there are no actors to place.
#include "src/actor/actor.hpp"

// Later edition: nothing asks the camera for a reset of its kept offset yet.
int ACTGame_BoyCameraResetFlag(GObj*) {
    return 0;
}

// Stage-switch bookkeeping of the actors.

GObj* boyGObj;
GObj* girlGObj;
IOSPad* boyPad;
int32_t gameover_flag;
