// Subtitle manager thread.
#pragma once

void jimakuManager(void*);
