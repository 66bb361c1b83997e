// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/isys/isys_om.hpp"

extern GObj* isysCurrentGObj;
extern GObjProcess* isysCurrentGObjProcess;
