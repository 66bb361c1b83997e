// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/tex_kx2.hpp"

extern const KX2_tr_table kx2_tr_tbl[KX2_MAX_NUM];
