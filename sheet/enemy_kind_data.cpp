// The enemy design table and the random design ranges. The later edition's "no model" is its
// own object number; its two added fields stay 0 until its queries come.
#include "src/enemy/enemy_body.hpp"

#include "qr_ids.hpp"

namespace {
constexpr int32_t X = ENEMY_NO_MODEL;
} // namespace

// clang-format off
const EnemyKind_s enemyKind[kEnemyKindRows] = {
//   polygon particle life   scale fly battle
    {16, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  0 enemy_umiushi
    {17, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  1 enemy_tori
    {18, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  2 enemy_imomushi
    {19, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  3 enemy_tyou
    {20, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  4 enemy_tuno
    {21, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  5 enemy_hiyoko
    {22, -1, 400.0f, 1.0f, 0, 3, 0, 0}, //  6 enemy_toge
    {23, -1, 400.0f, 1.0f, 1, 3, 0, 0}, //  7 enemy_bighand
    {24, -1, 400.0f, 1.0f, 1, 3, 0, 0}, //  8 enemy_inu
    {25, -1, 400.0f, 1.0f, 1, 3, 0, 0}, //  9 enemy_yakitori
    {26, -1, 400.0f, 1.0f, 1, 3, 0, 0}, // 10 enemy_tubasa
    {27, -1, 400.0f, 1.0f, 1, 3, 0, 0}, // 11 enemy_oni
    {28, -1, 400.0f, 1.0f, 1, 3, 0, 0}, // 12 enemy_oni_skirt
    {29, -1, 400.0f, 1.0f, 1, 3, 0, 0}, // 13 enemy_oni_hane
    {30, -1, 400.0f, 1.0f, 2, 3, 0, 0}, // 14 enemy_ushi
    {31, -1, 400.0f, 1.0f, 2, 3, 0, 0}, // 15 enemy_ushi_hane
    {32, -1, 400.0f, 1.0f, 2, 3, 0, 0}, // 16 enemy_oni_hand10
    {33, -1, 400.0f, 1.0f, 2, 3, 0, 0}, // 17 enemy_oni_hand0
    {34, -1, 400.0f, 1.0f, 2, 3, 0, 0}, // 18 enemy_oni_hone
    {X,   0, 100.0f, 1.0f, 0, 0, 0, 0}, // 19 (none)
    {37,  0, 100.0f, 4.0f, 0, 3, 0, 0}, // 20 enemy_hit07
    {15, -1, 200.0f, 1.0f, 0, 1, 0, 0}, // 21 enemy_boy
    {X,   0, 100.0f, 4.0f, 0, 3, 0, 0}, // 22 (none)
};

const RandomEnemyKind randomEnemyKind[kRandomEnemyKindRows] = {
    {34, 38}, {39, 41}, {42, 44}, {0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 23}, {24, 27}, {28, 33},
};

const int32_t randomEnemyVariationKind[kRandomEnemyVariationRows] = {
    0, 1, 2, 3, 22, 3, 4, 5, 6, 22, 7, 8, 9, 10, 22, 10, 11, 12, 13, 22, 14, 15, 16, 22,
    16, 17, 18, 22, 9, 15, 8, 14, 7, 22, 7, 8, 9, 14, 22, 7, 14, 22, 14, 15, 22,
};
// clang-format on
