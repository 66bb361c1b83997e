// One pass of root update mode 1 for a five-node legged figure walking in the character test
// room: the planted foot, the wall clips, the floor, the inverse-kinematics height and the wall
// and cliff measurements ahead (target: under 40 microseconds).
#include "bench/game/bench_room.hpp"
#include "formats/skb.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_table.hpp"
#include "tools/cl_rooms.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

void BM_FootPlantedPass(benchmark::State& state) {
    InitTableSin();
    InitMatrixDrive();
    FieldCollisionRegisterMotionHooks();
    // The room must live until the loop is done: its destructor frees the collision data and
    // empties the object list that the clips search.
    BenchRoom room(clRoomCharaTest());

    // Hips, left toe and tip, right toe and tip.
    static const int kFocus[5] = {0, SKELFOCUS_jnt_toehdr, SKELFOCUS_jnt_tumahdr, SKELFOCUS_jnt_toemig,
                                  SKELFOCUS_jnt_tumamig};
    Skelton skel[5]{};
    int8_t focus[kSkeltonFocusLinks];
    std::memset(focus, -1, sizeof focus);
    // Fills both directions of the mapping: focusLink leads from a node to its link, and focus
    // leads from a link back to the node. For example, the right toe is node 3, so
    // focus[SKELFOCUS_jnt_toemig] becomes 3. Links not listed stay -1.
    for (int i = 0; i < 5; i++) {
        skel[i].focusLink = kFocus[i];
        skel[i].pos[1] = i == 0 ? -60.0f : 0.0f;
        skel[i].q[3] = 1.0f;
        focus[kFocus[i]] = int8_t(i);
    }
    // The object is static, so it is reset on entry; the benchmark library may call this function
    // several times, and each call must replace the pointers to the previous call's arrays.
    static DObj d;
    d = initialDObj;
    d.skelton = skel;
    d.nbSkeltons = 5;
    d.skelFocus = focus;
    GObj fig{};
    fig.d.dobj = &d;
    MotionGeoInfo& g = d.animation.geoInfo;
    MotionStateInfo& s = d.animation.stateInfo;
    InitMotionGeoInfo(&g, 0, 0, 0, 0, 0, 0);
    InitMotionStateInfo(&s);
    g.keepAway = 5.0f;
    g.regularHeight = 60.0f;
    MotionRotElem pose[5];
    InitMotionRotElem(pose, 5);
    for (MotionRotElem& e : pose) e.c = 255;
    pose[3].c = 0;
    alignas(16) float nodePoss[kMotionPassNodes][4]{};
    // Positions are relative to the root, with y growing downward: the root at y = -60 plus a toe
    // at 60 puts the feet at height 0.
    const float at[5][3] = {{0, 0, 0}, {-15, 60, 0}, {-15, 60, 12}, {15, 60, 0}, {15, 60, 12}};
    for (int i = 0; i < 5; i++) std::memcpy(nodePoss[i], at[i], sizeof at[i]);
    MotionKind kind{};
    kind.landingEnableFrame = -1.0f;

    // rootUpdateXZ takes only the mode and the node number and reads the rest from this shared
    // context, so it has to be filled completely first. It borrows local arrays, and its pointers
    // hold only while this function runs.
    MotionPassContext& c = motionPass;
    c.motGObj = &fig;
    c.geoInfo = &g;
    c.stateInfo = &s;
    c.skelton = skel;
    c.nbANodes = 5;
    c.motKind = &kind;
    c.scale = 1.0f;
    // Both poses, and both position arrays below, are the same storage, so blending has no
    // difference to resolve.
    c.motion = c.bMotion = pose;
    c.nodePoss = c.blendNodePoss = nodePoss;
    const float motRoot[4] = {0, -60, 0, 1};
    std::memcpy(c.motRoot, motRoot, sizeof motRoot);
    _UnitMatrix(c.rootMatrix);
    c.adjustNode = -1;
    // Walking toward the wall box's south face, 40 away.
    const float start[4] = {-700.0f, -60.0f, 260.0f, 1.0f};
    // The pass writes to the root and contact state, so the inputs are restored each time. Without
    // that the figure would walk on from iteration to iteration and the measured case would drift
    // away from the wall.
    for (auto _ : state) {
        std::memcpy(g.rootPos, start, sizeof start);
        std::memcpy(g.lastRootPos, start, sizeof start);
        g.lastNodeID = 3;
        // The planted node 3 was at z = -4 relative to the root in the last frame and is at 0 now,
        // so the pass has 4 units of foot movement to account for.
        const float local[4] = {15, 60, -4, 1};
        std::memcpy(g.lastNodeLocalPos, local, sizeof local);
        clearCollisionStatus();
        benchmark::DoNotOptimize(rootUpdateXZ(1, 3));
    }
}
BENCHMARK(BM_FootPlantedPass);

} // namespace
