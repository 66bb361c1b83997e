// The attack table: the blow of each attacking motion (rows 16-18 are the sphere attacks').
#include "src/enemy/attack.hpp"

namespace {

constexpr AttackData_s A(int32_t motion, uint32_t kind, int32_t joint, float r, float damage, uint32_t down,
                         uint32_t unableGuard, uint32_t stone) {
    return {{{-1, -1}, {-1, -1}}, motion, joint, r, damage, kind, down, unableGuard, stone};
}

} // namespace

// clang-format off
constinit const std::array<AttackData_s, kAttackDataRows> attackData = {{
    {{{0, 0}, {0, 0}}, -1, 0, 0, 0, 0, 0, 0, 0},  //  0 none
    A(39,   1, -1, -1, 20, 0, 0, 0),              //  1 the boy's first swing
    A(40,   1, -1, -1, 20, 0, 0, 0),              //  2 running swing
    A(44,   1, -1, -1, 20, 0, 0, 0),              //  3 second swing
    A(46,   1, -1, -1, 20, 1, 0, 0),              //  4 third swing
    A(62,   1, -1, -1, 20, 1, 0, 0),              //  5 landing of the jumping swing
    A(508,  1, -1, -1, 20, 0, 0, 0),              //  6 swing turned to stone, stage 1
    A(511,  1, -1, -1, 20, 0, 0, 0),              //  7 stage 2
    A(514,  1, -1, -1, 20, 1, 0, 0),              //  8 stage 3
    A(51,   1, -1, 50, 20, 0, 0, 0),              //  9 the queen's sword, first swing
    A(52,   1, -1, 50, 20, 0, 0, 0),              // 10 second
    A(53,   1, -1, 50, 20, 1, 0, 0),              // 11 third
    A(54,   1, -1, 50, 20, 0, 0, 0),              // 12 running
    A(60,   0,  2, 50,  5, 1, 0, 0),              // 13 the boy's body charge (jnt_katahdr)
    A(894,  0,  6, 40, 10, 0, 0, 0),              // 14 shadow creature's first scratch (jnt_tehdr)
    A(896,  0, 22, 40, 10, 0, 0, 0),              // 15 second scratch (jnt_temig)
    A(1120, 0,  0, -1, 10, 0, 0, 1),              // 16 the queen's ball: a stone hit
    A(1120, 0,  0, -1, 10, 1, 1, 0),              // 17 a bomb's explosion
    A(1120, 0,  0, -1, 10, 0, 0, 0),              // 18
}};
// clang-format on
