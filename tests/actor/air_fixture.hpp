// Shared helpers of the chain, jump and ladder action tests: the math tables, a hanging chain of
// the object pool (the kind searches find it) and an actor with a figure, run by isystest::runMain.
#pragma once

#include "tests/actor/act_fixture.hpp"

#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/object/hang_chain.hpp"
#include "src/stage/csvsystem.hpp"

namespace airtest {

inline void setUpMath() {
    InitTableSin();
    InitMatrixDrive();
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
}

// A chain of the pool at (x, y, z), 300 long (six nodes); rz >= 0 turns on its direction
// correction (radians).
inline GObj* poolChain(float x, float y, float z, float rz = -1.0f) {
    GObj* g = isysGObjAdd(nullptr, GOBJ_LINK_0, 0);
    g->kind = OBJKIND_CHAIN;
    g->active = 1;
    isysGObjKindTableAdd(g, OBJKIND_CHAIN);
    SObjSimpleSetting geo = {{x, y, z, 1.0f}, {0.0f, 0.0f, rz, 0.0f}, {-1.0f, 300.0f, 45.0f, 1.0f}, 0};
    g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
    g->d.dobj->extGeo = InitChainGeo(g, &geo);
    return g;
}

inline ChainExtGeo* chainOf(GObj* g) {
    return static_cast<ChainExtGeo*>(g->d.dobj->extGeo);
}

// An actor of `kind` in `mode` without a before-function, with both character records and a
// figure at (x, y, z) facing +z.
struct Actor {
    GObj* gop;
    ActWork* w;
    acttest::Figure fig;
    Actor(int mode, int kind, float x = 0, float y = 0, float z = 0, int label = 'a')
        : gop(acttest::makeActor(mode, label, nullptr)), w(actWork(gop)), fig(gop) {
        gop->kind = kind;
        actInitialize_ext_charcter(gop);
        actInitialize_only_charcter(gop);
        float* p = fig.d.animation.geoInfo.rootPos;
        p[0] = x, p[1] = y, p[2] = z;
    }
    ~Actor() { gop->d.dobj = nullptr; }
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    int heading() const {
        alignas(16) float f[4];
        actCurrentOrient(gop, f);
        return actHeadingDeg(f);
    }
    void face(float deg) const {
        const float r = deg * 3.14159265f / 180.0f;
        alignas(16) const float f[4] = {std::sin(r), 0.0f, std::cos(r), 0.0f};
        SetMotionDirection(gop, f);
    }
};

} // namespace airtest
