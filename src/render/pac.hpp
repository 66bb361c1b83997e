// The model packet builder.
#pragma once

void pac_Init();
