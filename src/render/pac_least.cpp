// Least form until the model packet builder is built.
#include "src/render/pac.hpp"

void pac_Init() {}
