// The girl's warp zones: the stage left, the search (0 always, 1 her root in the box, 2 the box
// while the flag is set), the box (centre and half-widths) and up to three destinations (stage,
// stored position x y z, yaw in degrees). Row 0 is the answer when no zone matched.
#include "qr_ids.hpp"
#include "src/actor/act_save.hpp"

namespace {

// One destination as the table rows spell it: stage first, then position and yaw. Trailing fields
// and whole destinations may be left out, and they then become zero, so row 0 and the second and
// third destinations of a one-way zone carry stage 0 and a zero position.
struct Dest {
    int stage;
    float x, y, z, yaw;
};

// Lets the table be written in reading order (source stage, search type, box centre, half-widths,
// flag, destinations) while the record keeps another order. The box reaches the half-width to
// either side of its centre: row 1 has x centre -3434 and half-width 200, so it covers -3634 to
// -3234. Type 0 rows pass a zero box, and type 2 rows name the flag that opens them.
constexpr GirlWarpList row(int src, int type, float cx, float cy, float cz, float hx, float hy, float hz,
                           int flag, Dest d0 = {}, Dest d1 = {}, Dest d2 = {}) {
    // The values are matched to the record by position alone, and nearly all of them are floats,
    // so two swapped neighbours would still compile. The order must follow the record's fields:
    // destinations from third to first, each as yaw, z, y, x, then the flag, the half-widths and
    // centre as z, y, x, and last the stages from first to third, the source and the type. Row 8
    // thus gives eight zeros, then -90, 15, 2672, 10500, the flag, 200, 100, 300, -1450, -372, -1,
    // stages 18, 0, 0, source 19 and type 2. The casts are needed because braces refuse a
    // narrowing int, and they would cut larger values silently.
    return GirlWarpList{d2.yaw,
                        d2.z,
                        d2.y,
                        d2.x,
                        d1.yaw,
                        d1.z,
                        d1.y,
                        d1.x,
                        d0.yaw,
                        d0.z,
                        d0.y,
                        d0.x,
                        flag,
                        hz,
                        hy,
                        hx,
                        cz,
                        cy,
                        cx,
                        uint16_t(d0.stage),
                        uint16_t(d1.stage),
                        uint16_t(d2.stage),
                        uint16_t(src),
                        uint8_t(type)};
}

} // namespace

// clang-format off
const GirlWarpList girlWarpList[kGirlWarpRows] = {
//      src type  centre x y z                half-widths x y z     flag                   destinations
    row(0, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0), // 0
    row(8, 1, -3434.0f, -3454.0f, 1815.0f, 200.0f, 200.0f, 600.0f, 0, {6, -6486.0f, 3491.0f, -2813.0f, 0.0f}), // 1
    row(6, 1, 6490.0f, -3491.0f, 2132.0f, 200.0f, 100.0f, 700.0f, 0, {8, 3415.0f, 3446.0f, -1275.0f, 0.0f}), // 2
    row(6, 1, 1291.0f, -2071.0f, 1077.0f, 900.0f, 200.0f, 100.0f, 0, {4, 1932.0f, 343.0f, 31.0f, 0.0f}), // 3
    row(21, 2, 13.0f, -579.0f, -5989.0f, 400.0f, 300.0f, 200.0f, GFLAG_ST04L_CREST03, {20, 10.0f, 372.0f, 5939.0f, 0.0f}), // 4
    row(20, 2, 10.0f, -571.0f, -6038.0f, 400.0f, 300.0f, 200.0f, GFLAG_ST04L_CREST03, {21, -16.0f, 372.0f, 5988.0f, 0.0f}), // 5
    row(20, 2, 5.0f, -372.0f, -3361.0f, 400.0f, 100.0f, 400.0f, GFLAG_ST04L_CREST02, {19, -9.0f, 372.0f, 3257.0f, 0.0f}), // 6
    row(19, 2, -8.0f, -371.0f, -3337.0f, 400.0f, 100.0f, 400.0f, GFLAG_ST04L_CREST02, {20, 5.56f, 372.0f, 3307.0f, 180.0f}), // 7
    row(19, 2, -1.0f, -372.0f, -1450.0f, 300.0f, 100.0f, 200.0f, GFLAG_ST04L_CREST01, {18, 10500.0f, 2672.0f, 15.0f, -90.0f}), // 8
    row(18, 2, -10583.0f, -2971.0f, -3.0f, 200.0f, 400.0f, 300.0f, GFLAG_ST04L_CREST01, {19, -1.0f, 372.0f, 1423.0f, 180.0f}), // 9
    row(30, 2, 13.0f, -579.0f, -5989.0f, 400.0f, 300.0f, 200.0f, GFLAG_ST04R_CREST03, {29, 10.0f, 372.0f, 5939.0f, 0.0f}), // 10
    row(29, 2, 10.0f, -571.0f, -6038.0f, 400.0f, 300.0f, 200.0f, GFLAG_ST04R_CREST03, {30, -16.0f, 372.0f, 5988.0f, 0.0f}), // 11
    row(29, 2, 5.0f, -372.0f, -3361.0f, 400.0f, 100.0f, 400.0f, GFLAG_ST04R_CREST02, {28, -9.0f, 372.0f, 3257.0f, 0.0f}), // 12
    row(28, 2, -8.0f, -371.0f, -3337.0f, 400.0f, 100.0f, 400.0f, GFLAG_ST04R_CREST02, {29, 5.56f, 372.0f, 3307.0f, 180.0f}), // 13
    row(28, 2, -1.0f, -372.0f, -1450.0f, 300.0f, 100.0f, 200.0f, GFLAG_ST04R_CREST01, {27, -10500.0f, 2672.0f, 15.0f, 90.0f}), // 14
    row(27, 2, 10583.0f, -2971.0f, -3.0f, 200.0f, 400.0f, 300.0f, GFLAG_ST04R_CREST01, {28, -1.0f, 372.0f, 1423.0f, 180.0f}), // 15
    row(18, 1, -1.0f, -72.0f, -1988.0f, 1500.0f, 400.0f, 2400.0f, 0, {11, 12.0f, 72.0f, 2125.0f, 0.0f}, {12, 12.0f, 72.0f, 2125.0f, 0.0f}, {27, 8.0f, 99.0f, 2327.0f, 0.0f}), // 16
    row(27, 1, 45.0f, -72.0f, -1786.0f, 1400.0f, 400.0f, 2700.0f, 0, {11, 12.0f, 72.0f, 2125.0f, 0.0f}, {12, 12.0f, 72.0f, 2125.0f, 0.0f}, {18, -34.0f, 99.0f, 2755.0f, 0.0f}), // 17
    row(11, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, {18, -34.0f, 99.0f, 2755.0f, 0.0f}, {27, 8.0f, 99.0f, 2327.0f, 0.0f}), // 18
    row(12, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, {18, -34.0f, 99.0f, 2755.0f, 0.0f}, {27, 8.0f, 99.0f, 2327.0f, 0.0f}), // 19
    row(25, 1, -717.0f, -622.0f, -668.0f, 800.0f, 200.0f, 800.0f, 0, {24, 449.0f, 299.0f, 6513.0f, 0.0f}), // 20
    row(24, 1, -443.0f, -259.0f, -6418.0f, 200.0f, 100.0f, 600.0f, 0, {25, 703.0f, 623.0f, 188.0f, 0.0f}), // 21
    row(25, 1, 266.0f, 201.0f, -442.0f, 200.0f, 200.0f, 400.0f, 0, {24, -636.0f, -795.0f, 5736.0f, 0.0f}), // 22
    row(24, 1, 646.0f, 803.0f, -5748.0f, 300.0f, 300.0f, 500.0f, 0, {25, -284.0f, -123.0f, 403.0f, 0.0f}), // 23
    row(25, 1, 2243.0f, 1634.0f, -1000.0f, 600.0f, 200.0f, 600.0f, 0, {24, -2198.0f, -1859.0f, 6516.0f, 0.0f}), // 24
    row(24, 1, 2221.0f, 1895.0f, -6633.0f, 500.0f, 200.0f, 1000.0f, 0, {25, -2241.0f, -1586.0f, 1216.0f, 0.0f}), // 25
};
// clang-format on
