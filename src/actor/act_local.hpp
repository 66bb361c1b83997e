// State of the act framework that only its own sources and its tests reach.
#pragma once

#include "src/actor/act.hpp"

// Notes the key that won the object's switch this frame.
void actNoteWinner(GObj* gop, uint32_t key);
// A thread process at pri kept in the slot, replacing what the slot held (act main: the layout
// row's stack size).
void actReplaceProcess(GObj* gop, GObjFunc func, uint32_t pri, GObjProcess** slot);
// A sub-thread of the object, removed once its function returns.
GObjProcess* actSubThreadOf(GObj* gop, GObjFunc func, uint32_t pri);
