// The demonstration road's sample stages: the layout rows that bind their stage animations.
#pragma once

#include "src/render/stage_anim_table.hpp"
#include "src/stage/anim_rows.hpp"
#include "src/stage/st04a.hpp"
#include "src/stage/st04r.hpp"
#include "src/stage/st05b.hpp"

// Rows naming animations of their own ("stage/e3_<id>.bga", an action row at the first's number):
// the jail's introduction and the cage scene's close; the gate's ball and sun views.
inline constexpr ScpAnimRow kE3RoadAnimRows[] = {
    {2880, {757, 758}}, {2881, {759, -1}}, {2993, {237, 239}}, {2994, {241, 242}}, {2995, {245, -1}}};

// Rows naming the cage room's action rows: its cage, fall and scene 5 (the jail, stage 96).
inline constexpr int kE3JailActionRows[][2] = {
    {2882, kObjActionSt13cFirst + 0}, {2883, kObjActionSt13cFirst + 1}, {2884, kObjActionSt13cFirst + 2},
    {2885, kObjActionSt13cFirst + 5}, {2886, kObjActionSt13cFirst + 6}, {2887, kObjActionSt13cFirst + 7},
    {2888, kObjActionSt13cFirst + 8}, {2889, kObjActionSt13cFirst + 9}};

// The jail's generators' shadows, two each (rows 2890-2893).
inline constexpr int kE3JailEnemyFirst = 2890;

// The gate (stage 99): the queen's scene object, the floor, and the rows naming the castle gate's
// action rows (the gate 212 and 215, the queen's face 375 and her scene 536-545) and the views'
// (243 and 246, 244).
inline constexpr int kE3GateQueenRow = 2981, kE3GateFloorRow = 2980;
inline constexpr int kE3GateActionRows[][2] = {
    {2982, kSt04aGateRow},       {2983, kSt04aConte06Row[0]}, {2984, kSt04aConte06Row[1]},
    {2985, kSt04aConte06Row[2]}, {2987, kSt04aConte06Row[3]}, {2989, kSt04aConte06Row[4]},
    {2991, kSt04aConte06Row[5]}, {2996, kAnimSt05bSolarA},    {2997, kAnimSt05cSolar}};
