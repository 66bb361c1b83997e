// The cloth layout table: the cloth of a flag, chosen by its placement's common integer.
#include "src/object/flag.hpp"

namespace {

// Fills one row from its two end positions, grid counts, length and mass. It is constexpr so that
// the whole table can be computed by the compiler.
constexpr LayoutClothDef D(const char* tex, float x0, float y0, float z0, float x1, float y1, float z1,
                           int type, int colAttr, int u, int v, float len, float mass) {
    // The zeroed record matters: the name loop writes no terminator of its own and relies on the
    // zeros after the last character.
    LayoutClothDef r{};
    // Stops at 31 characters, which leaves index 31 as the terminating zero; a longer name is cut.
    for (int i = 0; tex[i] && i < 31; i++) r.texName[i] = tex[i];
    r.pos0[0] = x0, r.pos0[1] = y0, r.pos0[2] = z0;
    r.pos1[0] = x1, r.pos1[1] = y1, r.pos1[2] = z1;
    r.type = type, r.colAttr = colAttr, r.uGrids = u, r.vGrids = v, r.totalVLength = len, r.mass = mass;
    return r;
}

// Works on a copy, so the curtain passed in keeps its own texture while the new row shares its
// geometry.
constexpr LayoutClothDef retex(LayoutClothDef r, const char* tex) {
    // Clears the old name first, or a shorter new one would keep the old tail.
    for (int i = 0; i < 32; i++) r.texName[i] = 0;
    for (int i = 0; tex[i] && i < 31; i++) r.texName[i] = tex[i];
    return r;
}

// clang-format off
constexpr LayoutClothDef kCurtain[5] = {
    D("curtain1", -794.652f, 5846.7f, -461.576f, -887.03f,  5846.7f, -238.556f, 0, 128, 8, 12, 450, 5),
    D("curtain2", -795.909f, 5846.7f,  458.541f, -888.287f, 5846.7f,  235.521f, 0, 128, 8, 12, 450, 5),
    D("curtain1", -240.177f, 5846.7f,  887.04f,  -0.847f,   5846.7f,  918.548f, 0, 128, 8, 12, 450, 5),
    D("curtain2",  458.541f, 5846.7f,  795.909f,  235.521f, 5846.7f,  888.287f, 0, 128, 8, 12, 450, 5),
    D("curtain3",  461.576f, 5846.7f, -794.652f,  238.565f, 5846.7f, -887.03f,  0, 128, 8, 12, 450, 5),
};
// Entry 0 lands in rows 19 and 24, entries 1 to 4 in rows 20 to 23 and again in 26 to 29, so an
// edit here changes two rows.
constexpr LayoutClothDef kPost[5] = {
    D("NULL",  1265, 665,  -3280, 1451, 736,  -3280, 2, 128, 1, 6, 483, 5),
    D("NULL",  87,   1943, -5790, 87,   1834, -5607, 2, 128, 1, 6, 483, 5),
    D("NULL", -87,   1943, -5790, -87,  1834, -5607, 2, 128, 1, 6, 483, 5),
    D("NULL",  87,   1943, -4214, 87,   1834, -4393, 2, 128, 1, 6, 483, 5),
    D("NULL", -87,   1943, -4214, -87,  1834, -4393, 2, 128, 1, 6, 483, 5),
};
// clang-format on

constexpr std::array<LayoutClothDef, kLayoutClothDefRows> build() {
    // Rows not assigned below stay all zero.
    std::array<LayoutClothDef, kLayoutClothDefRows> t{};
    // clang-format off
    t[0]  = D("long_sord_cloth", -2.5f, 0, -26, -6.5f, 0, -22, 0, 128, 2, 5, 60, 3);
    t[1]  = D("rope", 60.1749f, 615.3239f, 190.5603f, 65.5297f, 615.3293f, 190.6956f, 0, 128, 2, 5, 130, 3);
    t[2]  = D("rope", 45.209f,  392.3687f, 194.9617f, 50.4257f, 392.3687f, 194.9617f, 0, 128, 2, 5, 85, 3);
    // Fills rows 3 to 7.
    for (int i = 0; i < 5; i++) t[size_t(3 + i)] = kCurtain[i];
    t[8]  = retex(kCurtain[0], "curtain1deja");
    t[9]  = retex(kCurtain[1], "curtain2deja");
    t[10] = retex(kCurtain[2], "curtain1deja");
    t[11] = retex(kCurtain[3], "curtain2deja");
    t[12] = retex(kCurtain[4], "curtain3deja");
    t[13] = D("NULL", -2.5f, 0, -26, 0, 0, 0, 1, 96, 1, 5, 60, 3);
    // Rows 14 to 17 run from one top point to the four corners at x and z of plus or minus 200.
    t[14] = D("NULL", 0, 400, 0,  200, 150,  200, 2, 96, 1, 20, 400, 50);
    t[15] = D("NULL", 0, 400, 0, -200, 150,  200, 2, 96, 1, 20, 400, 50);
    t[16] = D("NULL", 0, 400, 0, -200, 150, -200, 2, 96, 1, 20, 400, 50);
    t[17] = D("NULL", 0, 400, 0,  200, 150, -200, 2, 96, 1, 20, 400, 50);
    t[18] = D("NULL", -1189, 2242, -2177, -1613, 2409, -2174, 2, 128, 1, 12, 483, 5);
    for (int i = 0; i < 5; i++) t[size_t(19 + i)] = kPost[i];
    t[24] = kPost[0];
    t[25] = D("NULL", -1258, 658, -3304, -1417, 726, -3306, 2, 128, 1, 6, 483, 5);
    // Starts at 1 because row 25 has its own ends in place of entry 0.
    for (int i = 1; i < 5; i++) t[size_t(25 + i)] = kPost[i];
    // The way test room's attack-check boundary: ends 400 apart along z, 100 above the floor.
    t[kClothWayBoundary] = D("NULL", -480, 100, 900, -480, 100, 1300, 2, 128, 4, 1, 0, 0);
    // clang-format on
    return t;
}

} // namespace

// Computed at compile time, so initialisers in other files can already read it.
constinit const std::array<LayoutClothDef, kLayoutClothDefRows> layoutClothDef = build();
