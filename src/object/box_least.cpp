// The least forms of the items' and attacks' services the boxes call: no attack lands and no
// barrel breaks until those subsystems exist.
#include "src/object/box.hpp"

void ObjectAttackCenter(GObj*, const float*, float) {}

void breakBarrelsAround(GObj*, float) {}
