// Least forms of the hit radii whose kinds are not built yet: the queen's barrier and ball answer
// the common node radius.
#include "src/enemy/attack.hpp"

int QueenBarrierHitRadius(GObj*) {
    return 30;
}

int QueenBallHitRadius(GObj*) {
    return 30;
}
