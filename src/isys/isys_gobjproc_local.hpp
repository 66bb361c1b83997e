// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/isys/isys_gobjproc.hpp"

extern GObjProcess* isys_gobj_process;
extern int isys_max_gobj_process;
