// Object-kind tests: placed objects of a kind made as the scene makes them (a display object
// without a model, the kind's creation callback), outside the object pool.
#pragma once

#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/csvsystem.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

struct ObjectTest : ::testing::Test {
    void SetUp() override {
        iosMallocInitSystemPartitions();
        InitTableSin();
        InitMatrixDrive();
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 2;
    }
    // An object of `kind` placed at pos with angles (radians) and scale; its extension made.
    GObj* place(int kind, const float pos[3], const float scale[3], const float angles[3] = nullptr) {
        auto g = std::make_unique<GObj>();
        std::memset(static_cast<void*>(g.get()), 0, sizeof(GObj));
        g->id = reinterpret_cast<uintptr_t>(g.get());
        g->kind = kind;
        g->labelType = GOBJLABELTYPE_OBJECT;
        SObjSimpleSetting geo{};
        for (int k = 0; k < 3; k++) {
            geo.pos[k] = pos[k];
            geo.scale[k] = scale[k];
            geo.angles[k] = angles ? angles[k] : 0.0f;
        }
        geo.pos[3] = geo.scale[3] = 1.0f;
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        const ObjKindData& k = objKindData[size_t(kind)];
        if (k.geoInitFunc) g->d.dobj->extGeo = k.geoInitFunc(g.get(), &geo);
        objects.push_back(std::move(g));
        return objects.back().get();
    }
    // A character (no model) at pos facing +z.
    GObj* chara(float x, float y, float z) {
        const float p[3] = {x, y, z}, s[3] = {1, 1, 1};
        return place(0, p, s);
    }
    std::vector<std::unique_ptr<GObj>> objects;
};
