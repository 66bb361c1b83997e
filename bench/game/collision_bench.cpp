// Field clips in the collision test room: a 300-unit wall clip toward the north wall and a
// 50,000-unit drop onto the floor (target: under 2 microseconds each).
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/render/dobj.hpp"
#include "bench/game/bench_room.hpp"
#include "tools/cl_rooms.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Room : BenchRoom {
    Room() : BenchRoom(clRoomActorTest()) {}
};

ClipInfo query(float ax, float ay, float az, float bx, float by, float bz) {
    ClipInfo ci{};
    const float s[4] = {ax, ay, az, 1}, e[4] = {bx, by, bz, 1};
    std::memcpy(ci.src, s, sizeof s);
    std::memcpy(ci.dst, e, sizeof e);
    ci.keep_away = 30;
    ci.exceptCol = InitialColInfo;
    return ci;
}

void BM_WallClip300(benchmark::State& state) {
    Room room;
    for (auto _ : state) {
        ClipInfo ci = query(100, -100, 1750, 100, -100, 2050);
        _ClipWall(&ci, CLIPMODE_W);
        benchmark::DoNotOptimize(ci.wcl);
    }
}
BENCHMARK(BM_WallClip300);

void BM_FloorDrop50000(benchmark::State& state) {
    Room room;
    for (auto _ : state) {
        ClipInfo ci = query(300, -25000, 300, 300, 25000, 300);
        _ClipFloor(&ci, CLIPMODE_F);
        benchmark::DoNotOptimize(ci.fcl);
    }
}
BENCHMARK(BM_FloorDrop50000);

} // namespace
