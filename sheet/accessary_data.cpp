// Accessory rows. A row not given has no models (1436 twice), names the row of no accessory
// (21) and holds zeros. Rows 5 and 15 to 18 are the trucks' lever and wheels; rows 30 to 33 are
// the sample disc's: the lever room's floor and wall levers (base, stick), the cage and the
// pool's reflection model; row 34 is the fire room's cage (chain link, door).
#include "src/isys/accessary_table.hpp"

namespace {

constexpr Accessary_s row(int32_t a, int32_t b, int32_t sub, float v1 = 0, float v2 = 0, float v3 = 0,
                          float v4 = 0, float v5 = 0, float v6 = 0, float v7 = 0) {
    return Accessary_s{{a, b}, sub, v1, v2, v3, v4, v5, v6, v7};
}

constexpr std::array<Accessary_s, kAccessaryRows> build() {
    std::array<Accessary_s, kAccessaryRows> t{};
    for (Accessary_s& r : t) r = row(MODEL_NONE, MODEL_NONE, ACCESSARY_NONE);
    t[ACCESSARY_TRUCK_LEVER] = row(562, MODEL_NONE, ACCESSARY_NONE);
    // Wheels: model, wheelOfsY, wheelOfsZ, wheelOfsZ2; the first also carries its lever's row,
    // place on the box and yaw.
    t[15] = row(564, MODEL_NONE, ACCESSARY_TRUCK_LEVER, 35, 50, -50, -47.5f, -70, 120, 90);
    t[16] = row(795, MODEL_NONE, ACCESSARY_NONE, 40, 25, -75);
    t[17] = row(834, MODEL_NONE, ACCESSARY_NONE, 35, 45, -45);
    t[18] = row(633, MODEL_NONE, ACCESSARY_NONE, 38, 28, -37);
    t[ACCESSARY_TRUCK_LEVER].parts_number[1] = MODEL_TRUCK_LEVER_STICK; // the sample disc's stick
    t[ACCESSARY_FLOOR_LEVER] = row(MODEL_LEVER_BASE, MODEL_LEVER_STICK, ACCESSARY_NONE);
    t[ACCESSARY_WALL_LEVER] = row(MODEL_LEVER_BASE, MODEL_LEVER_STICK, ACCESSARY_NONE);
    t[ACCESSARY_CAGE] = row(MODEL_FIXTURE_FIRST + 1, MODEL_NONE, ACCESSARY_NONE);
    t[ACCESSARY_POOL_REFLECTION] = row(MODEL_FIXTURE_FIRST + 2, MODEL_NONE, ACCESSARY_NONE);
    // The fire room's cage: its chain link and its door.
    t[ACCESSARY_FIRE_CAGE] = row(MODEL_CHAIN_LINK, MODEL_CAGE_DOOR, ACCESSARY_NONE);
    return t;
}

} // namespace

constinit const std::array<Accessary_s, kAccessaryRows> accessary = build();
