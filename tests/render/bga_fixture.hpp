// Stage-animation tests: a game object whose display object names a model (by its object name)
// and has room for four node matrices, without a model file behind it.
#pragma once

#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"

#include <cstring>

struct Model {
    PObj p{};
    DObj d = initialDObj;
    GObj g{};
    alignas(16) float m[4][4][4] = {};
    alignas(16) float q[4][4] = {};
    ObjDat rts[4] = {};
    float shapes[6] = {};
    explicit Model(const char* name) {
        std::strncpy(p.object_name, name, sizeof p.object_name - 1);
        d.polygon = &p;
        d.matrix = m;
        d.quaternion = q;
        d.rts = rts;
        d.matrixnum = 0;
        d.nbShapes = 6;
        d.shapeBlendLevel = shapes;
        g.d.dobj = &d;
    }
};
