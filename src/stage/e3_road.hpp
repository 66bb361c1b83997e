// The demonstration road's sample stages: the layout rows that bind their stage animations.
#pragma once

#include "src/render/stage_anim_table.hpp"
#include "src/stage/anim_rows.hpp"

// Rows naming animations of their own ("stage/e3_<id>.bga", an action row at the first's number):
// the jail's introduction and the cage scene's close.
inline constexpr ScpAnimRow kE3RoadAnimRows[] = {{2880, {757, 758}}, {2881, {759, -1}}};

// Rows naming the cage room's action rows: its cage, fall and scene 5 (the jail, stage 96).
inline constexpr int kE3JailActionRows[][2] = {
    {2882, kObjActionSt13cFirst + 0}, {2883, kObjActionSt13cFirst + 1}, {2884, kObjActionSt13cFirst + 2},
    {2885, kObjActionSt13cFirst + 5}, {2886, kObjActionSt13cFirst + 6}, {2887, kObjActionSt13cFirst + 7},
    {2888, kObjActionSt13cFirst + 8}, {2889, kObjActionSt13cFirst + 9}};

// The jail's generators' shadows, two each (rows 2890-2893).
inline constexpr int kE3JailEnemyFirst = 2890;
