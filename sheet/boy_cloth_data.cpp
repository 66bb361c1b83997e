// The boy's cloths (our shapes): a front and a rear mantle from the neck, a cylinder on each
// thigh keeping them off the legs, and three short head tapes from the face joint (right, left,
// rear). Model space: y points down.
#include "src/actor/actor.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"

// clang-format off
//                                  joint                strands points width link   offs                across           down              normal            colour
const BoyClothShape boyMantleFrontDef   = {SKELFOCUS_jnt_kubi, 5, 5, 24.0f, 7.0f, {0.0f, 4.0f, 6.0f},   {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.15f},  {0.0f, 0.0f, 1.0f},  {180, 40, 40, 128}};
const BoyClothShape boyMantleRearDef    = {SKELFOCUS_jnt_kubi, 5, 6, 28.0f, 8.0f, {0.0f, 4.0f, -6.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.15f}, {0.0f, 0.0f, -1.0f}, {160, 30, 30, 128}};
const BoyClothShape boyHeadTapeRightDef = {SKELFOCUS_jnt_kao,  2, 4, 3.0f,  4.0f, {-6.0f, -4.0f, -4.0f}, {0.0f, 0.0f, 1.0f}, {-0.3f, 1.0f, -0.3f}, {-1.0f, 0.0f, 0.0f}, {220, 220, 200, 128}};
const BoyClothShape boyHeadTapeLeftDef  = {SKELFOCUS_jnt_kao,  2, 4, 3.0f,  4.0f, {6.0f, -4.0f, -4.0f},  {0.0f, 0.0f, 1.0f}, {0.3f, 1.0f, -0.3f},  {1.0f, 0.0f, 0.0f},  {220, 220, 200, 128}};
const BoyClothShape boyHeadTapeRearDef  = {SKELFOCUS_jnt_kao,  2, 5, 3.0f,  4.0f, {0.0f, -4.0f, -7.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.4f},  {0.0f, 0.0f, -1.0f}, {220, 220, 200, 128}};

const CylinderInfo mantleFrontCols[] = {
    {0, -16.0f, 16.0f, 5.5f, SKELFOCUS_jnt_momohdr, {12.5f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {0, -16.0f, 16.0f, 5.5f, SKELFOCUS_jnt_momomig, {12.5f, 0.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
    {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0},
};
const CylinderInfo mantleRearCols[] = {
    {0, -16.0f, 16.0f, 6.0f, SKELFOCUS_jnt_momohdr, {12.5f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {0, -16.0f, 16.0f, 6.0f, SKELFOCUS_jnt_momomig, {12.5f, 0.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
    {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0},
};
// clang-format on
