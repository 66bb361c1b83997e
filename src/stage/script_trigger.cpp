// Script triggers: spheres and boxes between root positions, floor and wall attributes under an
// object, and the rule that a falling or dead character sets off no floor or wall trigger. Every
// comparison is strict. With the wall-check debug flag on, the spheres and boxes are drawn where
// they are tested, red while true.
#include "src/stage/script.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/dl.hpp"
#include "src/render/prim.hpp"
#include "src/render/tqx.hpp"

namespace {

// Draws a shape of the colour at `at` (world space) into the debug list.
template <class Draw> void debugShape(const float* at, const int32_t* col, Draw draw) {
    if (!debug_wallcheck_flag) return;
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_TransMatrix(at[0], at[1], at[2]);
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_ON, 128);
    draw(col);
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// A trigger's shape, red while it holds.
template <class Draw> void triggerShape(const float* at, int hit, Draw draw) {
    const int32_t col[4] = {hit ? 255 : 0, 16, 32, 128};
    debugShape(at, col, draw);
}

void triggerSphere(const float* at, float radius, int hit) {
    triggerShape(at, hit, [&](const int32_t* col) { prim_DispWireSphere(radius, col, 16, 8); });
}

float dist2(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

bool isCharacterKind(int kind) {
    return kind == OBJKIND_BOY || kind == OBJKIND_GIRL || kind == OBJKIND_ENEMY1;
}

// The first object of the kinds, in this order and each kind's objects in list order, that passes.
template <class Test> int anyOfKinds(std::initializer_list<int> kinds, Test test) {
    for (int kind : kinds)
        for (GObj* g = isysGObjSearchFromObjKindID_begin(kind); g; g = isysGObjSearchFromObjKindID_next(g))
            if (test(g)) return 1;
    return 0;
}

} // namespace

void scpDebugSphere(const float* at, float radius, const int32_t* col) {
    debugShape(at, col, [&](const int32_t* c) { prim_DispWireSphere(radius, c, 16, 8); });
}

int scpTriggerPosBall(const float* dpos, const float* tpos, float radius) {
    const int hit = dist2(dpos, tpos) < radius * radius ? 1 : 0;
    triggerSphere(dpos, radius, hit);
    return hit;
}

int scpTriggerBall(GObj* gop, GObj* tgop, float radius) {
    if (!gop || !tgop) return 0;
    alignas(16) float a[4], b[4];
    GetRootPosition(gop, a);
    GetRootPosition(tgop, b);
    return scpTriggerPosBall(a, b, radius);
}

int scpTriggerBallTargetMan(GObj* gop, float radius) {
    return anyOfKinds({OBJKIND_BOY, OBJKIND_GIRL, OBJKIND_ENEMY1},
                      [&](GObj* g) { return scpTriggerBall(gop, g, radius) != 0; });
}

int scpTriggerPosBox(const float* root, const float* center, const float* width) {
    int hit = 1;
    for (int i = 0; i < 3; i++)
        if (!(center[i] - width[i] < root[i] && root[i] < center[i] + width[i])) hit = 0;
    triggerShape(center, hit, [&](const int32_t* col) { prim_DispWireBox(width, col); });
    return hit;
}

int scpTriggerIgnore(GObj* gObj) {
    if (!gObj || !isCharacterKind(gObj->kind)) return 0;
    const DObj* d = gObj->d.dobj;
    if (d && d->animation.stateInfo.realTimeHeightOfFallDown > actGameParam(1)) return 1;
    const ActWork* w = actWork(gObj);
    return w && w->mode == uint32_t(ACTMODE_DEAD) ? 1 : 0;
}

int scpTriggerFloorAttr(GObj* gObj, uint32_t att) {
    return gObj && gObj->d.dobj && !scpTriggerIgnore(gObj) && CheckFloorAttribute(gObj, att) ? 1 : 0;
}

int scpTriggerWallAttr(GObj* gObj, uint32_t att) {
    return gObj && gObj->d.dobj && !scpTriggerIgnore(gObj) && CheckWallAttribute(gObj, att) ? 1 : 0;
}

int scpTriggerFloorAttrTargetMan(GObj*, uint32_t attr) {
    return anyOfKinds({OBJKIND_BOY, OBJKIND_GIRL, OBJKIND_ENEMY1, OBJKIND_WOODBOX01},
                      [&](GObj* g) { return scpTriggerFloorAttr(g, attr) != 0; });
}
