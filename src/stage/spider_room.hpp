// The spider room (sample-disc content): the room script that makes, wakes, mails and puts to
// sleep its spider creatures and slides the slab.
#pragma once

struct GObj;

// The slab's object (its layout row gives it).
extern GObj* spiderRoomSlab;

// The room script (its layout row's act): four creatures from placements of definitions 0
// (attacks) and 1 (none) — two near the boy, one on the slab, one near the platform's edge —
// woken at frame 30; the boy turned half round at 200; the hit mail to the one without attacks
// at 300; at 330 the one on the slab put to sleep and the dead one woken. The slab slides along
// x, 200 each way, every frame.
void spiderRoomScript(GObj* gop);
