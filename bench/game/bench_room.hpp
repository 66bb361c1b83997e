// A synthetic collision room parsed from the tools' writer and placed alone in the collision
// list, for the benchmarks of the clips and of what uses them.
#pragma once

#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/render/dobj.hpp"
#include "tools/cl_rooms.hpp"

#include <cstdlib>

struct BenchRoom {
    GObj g{};
    DObj d{};
    quvZoq0FMATRIX m;
    explicit BenchRoom(const ClRoom& room) {
        const std::string file = clWrite(room);
        d.collisionHead = collision_Parse(file.data(), file.size(), heapBlock, nullptr);
        quvZoq0UnitMatrix(m);
        d.matrix = &m;
        d.matrixnum = 1;
        d.enableCollision = d.enableCollisionRot = 1;
        g.d.dobj = &d;
        gObjList[0] = &g;
        gObjListCounter = 1;
    }
    ~BenchRoom() {
        std::free(d.collisionHead);
        gObjListCounter = 0;
    }
    static void* heapBlock(size_t n) { return std::malloc(n); }
};
