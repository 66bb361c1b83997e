// Least forms until depth fog is built: no palette, no pass.
#include "src/render/fog.hpp"

void fog_MakeFogClut() {}
void fog_DrawFog() {}
