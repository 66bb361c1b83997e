// Least form of following the way graph: every way is one in no group without check points, so
// the mover goes straight at its goal whenever the line is free.
#include "src/enemy/enemy.hpp"

#include "src/actor/act.hpp"
#include "src/motion/motion_field.hpp"

#include <cmath>

namespace {

void wayAim(MyWay* way, const float* from) {
    const float dx = way->target_pos[0] - from[0], dz = way->target_pos[2] - from[2];
    const float l = std::sqrt(dx * dx + dz * dz);
    way->aim_ori[0] = l > 0.0f ? dx / l : 0.0f;
    way->aim_ori[1] = 0.0f;
    way->aim_ori[2] = l > 0.0f ? dz / l : 0.0f;
    way->aim_ori[3] = 0.0f;
}

} // namespace

int GetWay_begin(GObj*, MyWay* way, const float* from, const float* to) {
    if (!way || !from || !to) return 0;
    *way = MyWay{};
    way->guide_pid = -1;
    for (int i = 0; i < 4; i++) way->target_pos[i] = to[i];
    wayAim(way, from);
    return 1;
}

void GetWay_next(GObj* gop, MyWay* way) {
    if (!way || !gop) return;
    alignas(16) float p[4];
    GetRootProjectionPosOfGObj(p, gop);
    wayAim(way, p);
}

void DeleteGuideWay(MyWay* way) {
    if (way) way->guide_pid = -1;
}

int GetNearNigePointN(float (*)[4], int, MyWay*, const float*) {
    return 0;
}
