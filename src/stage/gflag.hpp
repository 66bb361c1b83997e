// Game flags: the saved story flags.
#pragma once

void gflagInit();
