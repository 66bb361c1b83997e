// The way sheets: group rows and point rows, positions in the sheets' axes (negated world
// positions, so the rows' x and z read as minus the world's). Only the sample rooms have rows:
// group rows 0-4 are the way test room's, row 5 the collision test room's, 6-8 the cage room's
// sample rows, 9-11 the cage room's (stage row 4), 12-21 the demonstration jail's, 22 the
// demonstration windmill's.
#include "src/enemy/way.hpp"

namespace {

// A point row at world (x, y, z).
constexpr WayPointSheet_s atY(float x, float y, float z) {
    return WayPointSheet_s{{-x, -y, -z}, 0.0f, 0, 0.0f, 0};
}

// A point row at world (x, 0, z).
constexpr WayPointSheet_s at(float x, float z, float range = 0.0f, int nige = 0, int forbid_back = 0) {
    return WayPointSheet_s{{-x, 0.0f, -z}, range, nige, 0.0f, forbid_back};
}

// clang-format off
constexpr WayPointSheet_s kPoints[] = {
    // 0-4: the way test room's open chain along z 700, south of the wall
    at(-1200, 700), at(-600, 700, 60), at(0, 700, 0, 1), at(600, 700), at(1200, 700),
    // 5-10: its ring north of the wall; point 7 stands 200 behind the wall, point 9 is kept out
    // of the filtered range searches
    at(-1200, -700), at(0, -700), at(600, -200), at(1200, -700), at(1200, -1400, 0, 0, 1), at(-1200, -1400),
    // 11-13: the bridge through the east doorway
    at(1500, 500), at(1500, 0), at(1500, -500),
    // 14-16: the bridge through the west doorway (inactive)
    at(-1800, 500), at(-1800, 0), at(-1800, -500),
    // 17-19: a bridge row closed into a ring, in the south-east corner
    at(1400, 1500), at(1800, 1500), at(1600, 1800),
    // 20-22: the collision test room's chain along z -220 across the floor, toward the ledge
    at(-1000, -220), at(0, -220), at(1000, -220),
    // 23-26: the cage room's sample rows: a point each in groups 0 and 1, the two of group 2
    // behind the idol's gate
    at(300, 300), at(-900, 300), at(-300, -400), at(-300, -800),
    // 27-34: the cage room's rows on its floor at y -100: the hall's chain from the entry toward
    // the cage, the two of group 2 behind the idol's gate, the three of group 9 under the cage
    atY(0, -100, 900), atY(0, -100, 600), atY(300, -100, 300),
    atY(-300, -100, -400), atY(-300, -100, -800),
    atY(-150, -100, 18), atY(150, -100, 18), atY(0, -100, 200),
    // 35-42: the demonstration jail's own points on its floor at y -100: one each for its groups
    // 1, 3 to 6 and 8 around the hall, the two of group 7 on the cage's west side
    atY(-700, -100, 300), atY(700, -100, 300), atY(-700, -100, 800), atY(700, -100, 800),
    atY(700, -100, -600), atY(-400, -100, 0), atY(-250, -100, 0), atY(-700, -100, -600),
    // 43-44: the demonstration windmill's chain on its floor patch at y -100, from beside the
    // idol north to the girl's goal
    atY(-1410, -100, 1650), atY(-1410, -100, 1950),
};

constexpr WayGroupSheet_s kGroups[] = {
//   name  wp_start wp_end close bridge connect0 connect1 active
    {"0",  0,       5,     0,    0,     -1,      -1,      1},
    {"1",  5,       11,    1,    0,     -1,      -1,      1},
    {"2",  11,      14,    0,    1,     -1,      -1,      1},
    {"3",  14,      17,    0,    1,     -1,      -1,      0},
    {"4",  17,      20,    1,    1,     -1,      -1,      1},
    {"0",  20,      23,    0,    0,     -1,      -1,      1},
    {"0",  23,      24,    0,    0,     -1,      -1,      1},
    {"1",  24,      25,    0,    0,     -1,      -1,      1},
    {"2",  25,      27,    0,    0,     -1,      -1,      0},
    {"0",  27,      30,    0,    0,     -1,      -1,      1},
    {"2",  30,      32,    0,    0,     -1,      -1,      0},
    {"9",  32,      35,    1,    0,     -1,      -1,      1},
    // 12-21: the demonstration jail's groups 0 to 9 (2 behind the idol's gate, 7 beside the cage
    // and 9 under it, as its scripts switch them)
    {"0",  27,      30,    0,    0,     -1,      -1,      1},
    {"1",  35,      36,    0,    0,     -1,      -1,      1},
    {"2",  30,      32,    0,    0,     -1,      -1,      0},
    {"3",  36,      37,    0,    0,     -1,      -1,      1},
    {"4",  37,      38,    0,    0,     -1,      -1,      1},
    {"5",  38,      39,    0,    0,     -1,      -1,      1},
    {"6",  39,      40,    0,    0,     -1,      -1,      1},
    {"7",  40,      42,    0,    0,     -1,      -1,      1},
    {"8",  42,      43,    0,    0,     -1,      -1,      1},
    {"9",  32,      35,    1,    0,     -1,      -1,      1},
    // 22: the demonstration windmill's group 0, from the idol to the girl's goal
    {"0",  43,      45,    0,    0,     -1,      -1,      1},
};
// clang-format on

} // namespace

constinit const WaySheets wayDataSheets = {kGroups, int(sizeof kGroups / sizeof kGroups[0]), kPoints,
                                           int(sizeof kPoints / sizeof kPoints[0])};
