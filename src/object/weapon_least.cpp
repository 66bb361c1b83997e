// Least form of the enemy bodies' weapon hit test until the bodies exist: no weapon hits.
#include "src/object/weapon.hpp"

bool CheckEnemyHit(GObj*, const float*, const float*, const float*) {
    return false;
}
