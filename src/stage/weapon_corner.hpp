// The fire room's weapon corner: its rows placed and its weapons wielded by a puppet, one step a
// frame of the room's script (frame 0 places the rows).
#pragma once

void weaponCornerStep(int frame);
