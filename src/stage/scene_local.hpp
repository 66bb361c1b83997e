// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/scene.hpp"

// Start state of the next stage: where the boy enters and his first walk.
extern float stchg_pos[4], stchg_rot[4];
extern int32_t stchg_walkwait, stchg_walkfrm, stchg_walkafter;
extern int32_t stchg_stage; // the stage stchg_pos is for, -1 none
extern uint8_t stchg_info_f;
