// A room of the collision world made a plain pool (no grid) whose still water lies at height y:
// its water floors then belong to a pool, as a stage's pool objects carry theirs.
#pragma once

#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/object/pool.hpp"

inline GObj* makePlainPool(GObj* room, float y = 0.0f) {
    room->kind = OBJKIND_POOL;
    SObjSimpleSetting s{{0, y, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, 0};
    InitPoolGeo(room, &s);
    return room;
}
