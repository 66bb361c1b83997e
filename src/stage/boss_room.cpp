// The boss-wave test room's script: the room's generators call only when the controller asks.
#include "src/stage/boss_room.hpp"

#include "src/actor/act.hpp"
#include "src/stage/script.hpp"

void actBossRoom(GObj* gop) {
    SCP_PROCESS(gop);
    scpMaskGeneratorAll();
    _ACTWait(0);
}
