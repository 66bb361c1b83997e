// The girl's tables: the auto-escort rows of the stage exits (the two the game text gives keep
// their values; the others are ours: one row per exit attribute of stages 4 and 6 to 30, with the
// game's count of each range) and her cloths (our shapes: a skirt from the hips, two hair strands
// from the face joint, a poncho from the neck; a cylinder on each thigh under skirt and poncho, one
// on the neck under the hair). Model space: y points down.
#include "src/actor/girl_local.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"

#include <array>

namespace {

constexpr float kRate = 0.5f;

constexpr float rangeOf(int stage, int attr) {
    if (stage == 6 && attr == 4) return 700.0f;
    if (stage == 8 && attr == 2) return 380.0f;
    if (stage == 11 && attr == 2) return 350.0f;
    if (stage % 3 == 0 && attr == 1) return 500.0f;
    if (stage % 3 == 1 && stage >= 7 && attr == 3) return 400.0f;
    return 300.0f;
}

constexpr AutoEscortData rowOf(int stage, int attr) {
    if (stage == 4 && attr == 2) return {{1625.0f, 300.0f, 0.0f}, 4, 2, 300.0f, kRate};
    if (stage == 6 && attr == 4) return {{-6840.0f, 2400.0f, -2500.0f}, 6, 4, 700.0f, kRate};
    // Ours: the exit points spread along x by stage and along z by attribute, on the floor.
    return {{-float(stage * 100), 0.0f, -float(attr * 500)}, stage, attr, rangeOf(stage, attr), kRate};
}

constexpr std::array<AutoEscortData, kAutoEscortRows> build() {
    std::array<AutoEscortData, kAutoEscortRows> t{};
    std::size_t n = 0;
    for (int attr = 1; attr <= 3; attr++) t[n++] = rowOf(4, attr);
    for (int stage = 6; stage <= 30; stage++)
        for (int attr = 1; attr <= (stage <= 15 ? 4 : 3); attr++) t[n++] = rowOf(stage, attr);
    if (n != t.size()) throw "escort table: wrong row count";
    return t;
}

constexpr int countRange(float r) {
    int c = 0;
    for (const AutoEscortData& a : build()) c += a.range == r;
    return c;
}
static_assert(countRange(300) == 68 && countRange(500) == 9 && countRange(400) == 8 && countRange(700) == 1 &&
              countRange(380) == 1 && countRange(350) == 1);

} // namespace

constinit const std::array<AutoEscortData, kAutoEscortRows> autoEscortData = build();

// clang-format off
//                               joint                strands points width link   offs                   across              down                  normal               colour
const BoyClothShape girlSkirtDef       = {SKELFOCUS_jnt_kosi, 6, 4, 30.0f, 6.0f, {0.0f, 2.0f, 0.0f},    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.1f},   {0.0f, 0.0f, 1.0f},  {230, 230, 210, 128}};
const BoyClothShape girlHairDef        = {SKELFOCUS_jnt_kao,  3, 5, 8.0f,  4.0f, {0.0f, -6.0f, -5.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.3f},  {0.0f, 0.0f, -1.0f}, {40, 30, 30, 128}};
const BoyClothShape girlHair2Def       = {SKELFOCUS_jnt_kao,  2, 4, 4.0f,  4.0f, {0.0f, -8.0f, -3.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.4f},  {0.0f, 0.0f, -1.0f}, {40, 30, 30, 128}};
const BoyClothShape girlPonchoDef      = {SKELFOCUS_jnt_kubi, 5, 4, 26.0f, 6.0f, {0.0f, 4.0f, 0.0f},    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.2f},   {0.0f, 0.0f, 1.0f},  {200, 200, 220, 128}};
const BoyClothShape devilGirlSkirtDef  = {SKELFOCUS_jnt_kosi, 6, 4, 30.0f, 6.0f, {0.0f, 2.0f, 0.0f},    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.1f},   {0.0f, 0.0f, 1.0f},  {30, 20, 30, 128}};
const BoyClothShape devilGirlHairDef   = {SKELFOCUS_jnt_kao,  3, 5, 8.0f,  4.0f, {0.0f, -6.0f, -5.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.3f},  {0.0f, 0.0f, -1.0f}, {20, 10, 20, 128}};
const BoyClothShape devilGirlHair2Def  = {SKELFOCUS_jnt_kao,  2, 4, 4.0f,  4.0f, {0.0f, -8.0f, -3.0f},  {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -0.4f},  {0.0f, 0.0f, -1.0f}, {20, 10, 20, 128}};
const BoyClothShape devilGirlPonchoDef = {SKELFOCUS_jnt_kubi, 5, 4, 26.0f, 6.0f, {0.0f, 4.0f, 0.0f},    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.2f},   {0.0f, 0.0f, 1.0f},  {40, 20, 40, 128}};

const CylinderInfo skirtCols[] = {
    {0, -16.0f, 16.0f, 5.5f, SKELFOCUS_jnt_momohdr, {12.5f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {0, -16.0f, 16.0f, 5.5f, SKELFOCUS_jnt_momomig, {12.5f, 0.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
    {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0},
};
const CylinderInfo hairCols[] = {
    {0, -6.0f, 6.0f, 4.0f, SKELFOCUS_jnt_kubi, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0},
};
const CylinderInfo ponchoCols[] = {
    {0, -16.0f, 16.0f, 6.0f, SKELFOCUS_jnt_momohdr, {12.5f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {0, -16.0f, 16.0f, 6.0f, SKELFOCUS_jnt_momomig, {12.5f, 0.0f, 0.0f, 1.0f}, -1.0f, 0.0f},
    {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0},
};
// clang-format on
