// Cloth flags: a piece of cloth (a textured sheet, or a strip drawn with a chain-link model)
// hanging from fixed points, moved by the grid cloth; which cloth and how it hangs comes from a
// row of the cloth layout table, chosen by the placement's common integer. Also the cloth test
// object, whose cloth is made but never moved or drawn.
#pragma once

#include "src/isys/objkind_table.hpp"
#include "src/motion/cloth.hpp"

#include <array>

struct LayoutClothDef {
    char texName[32]; // or "NULL"
    float pos0[3];    // the ends of the cloth's top edge (y stored negated)
    float pos1[3];
    int type;    // 0 textured sheet, 1 hanging strip, 2 strip fixed at both ends
    int colAttr; // collision attribute (kept for the record)
    int uGrids, vGrids;
    float totalVLength; // hanging length
    float mass;         // the cloth's weight per step
};

inline constexpr int kLayoutClothDefRows = 31;
// The way test room's attack-check boundary (a row of ours after the game's 30).
inline constexpr int kClothWayBoundary = 30;
// Constant; its rows are in sheet/layout_cloth_data.cpp.
extern const std::array<LayoutClothDef, kLayoutClothDefRows> layoutClothDef;

enum : int { FLAG_SHEET = 0, FLAG_STRIP = 1, FLAG_STRIP_FIXED = 2 };

struct FlagExtGeo {
    int type;
    ClothInfo* clothes;
    ClothGridInfo* gridInfo; // the row's description and an end marker
    int enableCollision;     // the flag's model has a collision file: the cloth collides with it
};

void* InitFlagGeo(GObj* gObj, SObjSimpleSetting* geo);
void FlagGeo(GObj* gObj);
void FlagDL(GObj* gObj);

// The cloth test object: its record holds the cloth set and ten matrices left as allocated.
struct ClothTestData {
    ClothInfo* clothes;
    quvZoq0FMATRIX lastMat[10];
};
void* InitClothTestGeo(GObj* gObj, SObjSimpleSetting* geo);
void ClothTestGeo(GObj* gObj);
void ClothTestDL(GObj* gObj);
