// Actors: the boy, the girl and the scripted characters; the services the lower layers call.
// The field collision (depend list, clip, exits) is in fieldcollision.hpp.
#pragma once

#include "src/actor/fieldcollision.hpp"

struct GObj;

int ACTGame_SetActors_Debug(int stage, int status_f);

extern GObj* boyGObj;
extern GObj* girlGObj;

void warpGirlOutStage(int stage, int mode);
void warpGirlInStage(int stage);
