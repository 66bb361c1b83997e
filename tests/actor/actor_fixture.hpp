// Field-collision fixtures: rooms from the tools' writer parsed by the game's reader, placed as
// game objects of a small pool that the collision-depend list is built from.
#pragma once

#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/render/dobj.hpp"
#include "tools/cl_rooms.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace coltest {

inline void* heapBlock(size_t n) {
    return std::malloc(n);
}

inline CollisionHead* parse(const std::string& file, const char** why = nullptr) {
    return collision_Parse(file.data(), file.size(), heapBlock, why);
}

struct Placed {
    DObj dobj{};
    quvZoq0FMATRIX matrix[4];
};

// A pool of game objects, each with a display object carrying one room's collision.
class World {
public:
    static constexpr int kMax = 8;

    World() {
        std::memset(static_cast<void*>(pool_), 0, sizeof pool_);
        isys_gobj = pool_;
        isys_max_gobj = kMax;
        SetClipCheckCallBackFunc(nullptr);
        ChangeFieldCollisionDebugMode(0);
    }
    ~World() {
        for (CollisionHead* h : heads_) std::free(h);
        isys_gobj = nullptr;
        isys_max_gobj = 0;
        gObjListCounter = 0;
    }

    // Places `room` at pool entry `slot`, translated by (x, y, z); the list is rebuilt.
    GObj* place(int slot, const ClRoom& room, float x = 0, float y = 0, float z = 0) {
        CollisionHead* h = parse(clWrite(room));
        EXPECT_NE(h, nullptr);
        heads_.push_back(h);
        GObj* g = &pool_[slot];
        g->id = reinterpret_cast<uintptr_t>(g);
        g->labelType = GOBJLABELTYPE_OBJECT;
        g->label = 0;
        g->active = 1;
        Placed& p = placed_[slot];
        for (auto& m : p.matrix) {
            quvZoq0UnitMatrix(m);
            m[3][0] = x, m[3][1] = y, m[3][2] = z;
        }
        p.dobj.matrixnum = 1;
        p.dobj.matrix = p.matrix;
        p.dobj.collisionHead = h;
        p.dobj.enableCollision = p.dobj.enableCollisionRot = 1;
        p.dobj.multiCollision = 0;
        g->d.dobj = &p.dobj;
        MakeCollisionDependGObjList();
        return g;
    }

    DObj& dobj(int slot) { return placed_[slot].dobj; }
    GObj* gobj(int slot) { return &pool_[slot]; }

private:
    GObj pool_[kMax];
    Placed placed_[kMax];
    std::vector<CollisionHead*> heads_;
};

// A fresh query from a to b.
inline ClipInfo ray(float ax, float ay, float az, float bx, float by, float bz, float keepAway = 30.0f) {
    ClipInfo ci{};
    ci.src[0] = ax, ci.src[1] = ay, ci.src[2] = az, ci.src[3] = 1.0f;
    ci.dst[0] = bx, ci.dst[1] = by, ci.dst[2] = bz, ci.dst[3] = 1.0f;
    ci.keep_away = keepAway;
    ci.exceptCol = InitialColInfo;
    return ci;
}

// One wall along z = 0 from x -500 to 500, facing +z, y from -400 to 0, with attribute a.
inline ClRoom oneWall(uint32_t a = 0) {
    ClRoom r;
    r.walls.push_back({-500, 0, 500, 0, -400, 0, a});
    return r;
}

} // namespace coltest
