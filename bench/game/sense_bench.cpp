// One environment scan of the boy facing the collision test room's 50-high step from 30 units,
// with the findings the geometry pass leaves there (target: under 20 microseconds).
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/render/dobj.hpp"
#include "bench/game/bench_room.hpp"
#include "tools/cl_rooms.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_EnvironmentFacingTheStep(benchmark::State& state) {
    BenchRoom room(clRoomActorTest());
    static ActWork w;
    static CharacterExtInfo ext;
    w = ActWork{};
    ext = CharacterExtInfo{};
    static GObj boy;
    static DObj d;
    boy = GObj{};
    d = DObj{};
    boy.kind = OBJKIND_BOY;
    boy.variable = reinterpret_cast<intptr_t>(&w);
    boy.d.dobj = &d;
    w.mode = ACTMODE_WALK;
    w.character_extinfo = &ext;
    w.enable_connect = 1;
    MotionStateInfo& s = d.animation.stateInfo;
    s.tStart = 0;
    s.orient[0] = -1.0f; // facing -x, the step's east face at x -1200
    w.last_msi = &s;
    const float root[4] = {-1170.0f, -50.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; i++) d.animation.geoInfo.rootPos[i] = root[i];
    const float a[4] = {-1150.0f, -20.0f, 0.0f, 1.0f}, b[4] = {-1300.0f, -20.0f, 0.0f, 1.0f};
    const WallCollision* step = ClipWallVector(a, b);
    if (!step) {
        state.SkipWithError("no step wall");
        return;
    }
    d.animation.geoInfo.currentColInfo.wall = {{&room.g, 0}, step};
    s.findWall = 1;
    s.heightOfWall = s.heightOfWallCollision = -50.0f;
    s.distanceFromWall = 30.0f;
    const float iori[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
    for (auto _ : state) {
        w.orienv = {};
        ACTGetEnvironment(&boy, iori, iori, &w.orienv, &w.oriinfo);
        benchmark::DoNotOptimize(w.orienv);
    }
    if (!actOriFlag(w.orienv, ACTORI_climb_50)) state.SkipWithError("no climb_50");
}
BENCHMARK(BM_EnvironmentFacingTheStep);

} // namespace
