// Least forms of the hit radii whose kinds are not built yet: the queen's barrier and ball and the
// attack-check boundary's spheres answer the common node radius.
#include "src/enemy/attack.hpp"

int QueenBarrierHitRadius(GObj*) {
    return 30;
}

int QueenBallHitRadius(GObj*) {
    return 30;
}

float GetAttackCheckBoundaryRadius(GObj*) {
    return 30.0f;
}
