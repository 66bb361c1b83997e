// Depth fog: the fog palette of the stage and the full-screen fog pass.
#pragma once

void fog_MakeFogClut();
void fog_DrawFog();
