// Services of the world objects, the enemies and the stage scripts that the environment scan and
// the item watch ask; their least forms are in sense_least.cpp until their owners land (the
// boxes', the torches' and the cage's are their own).
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/object/cage.hpp"
#include "src/object/item.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"

#include <cstdint>

// The boxes' queries (src/object/box.cpp; their header reads the edition's numbers); the queen's
// barrier is asked through src/enemy/attack.hpp's hooks.
int CanHoldBox(GObj* box);
int IsThisBoxTruck(GObj* box);
int GetBoxHoldPoint(float* out, GObj* box, GObj* mover);
// Torches and items: src/object/torch.hpp, src/object/item.hpp (the weapons: src/object/weapon.hpp).
// Enemies.
GObj* actEnemy_GetClingTarget(GObj* enemy);
// Later edition: the ditch probes' distances beyond the edge for the stage (three, the cage's
// list while an actor stands on a cage) and one probe of the floor ahead (1 and the point on a hit).
const float* ACTEnvCageProbeSet(GObj* gop);
int ACTEnvProbeFloorAhead(GObj* gop, const float* dir, float dist, float* out);
