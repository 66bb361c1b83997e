// The moving collision test object: a placed model spun about its own z axis by the second
// controller, which also lets the first controller drop spiders above the boy.
#include "src/debug/debug_tools_mcoltest.hpp"

#include "src/actor/actor.hpp"
#include "src/debug/debug_print.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/render/dobj.hpp"
#include "src/render/w4n.hpp"
#include "src/stage/script.hpp"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kL1 = 0x0004, kL3 = 0x0200, kR3 = 0x0400;
constexpr int kDeadLow = 108, kDeadHigh = 148;

int blinkCounter, spiderCount;

MoveColTestExt* ext(GObj* g) {
    return g && g->d.dobj ? static_cast<MoveColTestExt*>(g->d.dobj->extGeo) : nullptr;
}

void born(int n, const float* at) {
    scpBornSpider(n, at[0], at[1], at[2], 300.0f);
    spiderCount += n;
    std::printf("%d\n", spiderCount);
}

} // namespace

int moveColTestTurn(int stickV) {
    if (stickV < kDeadLow) return (stickV - kDeadLow) * 3;
    if (stickV > kDeadHigh) return (stickV - kDeadHigh) * 3;
    return 0;
}

int moveColTestSpiders() {
    return spiderCount;
}

void* InitMoveColTestGeo(GObj* gObj, SObjSimpleSetting* geo) {
    if (!gObj || !gObj->d.dobj || !geo) return nullptr;
    auto* m = static_cast<MoveColTestExt*>(iosMalloc(ios_partition_marvolt, int(sizeof(MoveColTestExt))));
    if (!m) {
        std::printf("InitMoveColTestGeo: no memory for the record\n");
        return nullptr;
    }
    m->value = geo->commonIntValue;
    for (int16_t& r : m->rnd) r = int16_t(qr_rand());
    m->angle = 0;
    gObj->d.dobj->extGeo = m;
    return m;
}

void MoveColTestGeo(GObj* gObj) {
    MoveColTestExt* m = ext(gObj);
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!m || !d) return;
    // The root follows its quaternion: the initial one turned about z, the matrix rebuilt from it.
    alignas(16) float q[4];
    std::memcpy(q, d->initialQuaternion, sizeof q);
    RotQuaternionZ(q, m->angle);
    SetRootQuaternion(gObj, q);
    UpdateRootMatrix(gObj);
    if (pad[1].button & kL1)
        m->angle = int16_t(uint16_t(uint16_t(m->angle) + uint16_t(moveColTestTurn(pad[1].r3v))));
    if (++blinkCounter & 32) debug_Printf(10, 60, 0x4080ff00u, "PUSH R3 TO BORN SPIDER.");
    // Without a boy there is nowhere to drop them.
    if (!boyGObj) return;
    alignas(16) float at[4];
    GetRootPosition(boyGObj, at);
    at[1] -= 500.0f;
    if (pad[0].press & kR3) born(10, at);
    if (pad[0].press & kL3) born(1, at);
}

void MoveColTestDL(GObj* gObj) {
    w4n_DispZOQ1(gObj);
}
