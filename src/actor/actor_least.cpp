// Least working form of the actor services: there are no actors to place.
#include "src/actor/actor.hpp"

#include "src/render/render_heap.hpp"

#include <cstring>

// Later edition: nothing asks the camera for a reset of its kept offset yet.
int ACTGame_BoyCameraResetFlag(GObj*) {
    return 0;
}

// Stage-switch bookkeeping of the actors.

GObj* boyGObj;
GObj* girlGObj;
IOSPad* boyPad;
int32_t gameover_flag;

void* CreateKyomiGObj() {
    auto* k = static_cast<KyomiGObj*>(malloctolvstage(int(sizeof(KyomiGObj))));
    if (k) *k = KyomiGObj{{0, 0, 0, 1}, {1, 1, 1, 1}};
    return k;
}

void SetParamKyomiGObj(void* kyomi, const float pos[4], const float scl[4]) {
    auto* k = static_cast<KyomiGObj*>(kyomi);
    if (!k) return;
    std::memcpy(k->pos, pos, sizeof k->pos);
    std::memcpy(k->scl, scl, sizeof k->scl);
}
