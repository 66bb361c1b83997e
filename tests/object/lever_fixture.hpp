// Lever and turn-bar tests: objects of a kind in the object pool, placed as the scene places
// them (a display object without a model, the kind's creation callback), a mover whose hand
// joint is a point the test moves, and the sound links played.
#pragma once

#include "formats/skb.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_se.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/csvsystem.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

struct LeverTest : ::testing::Test {
    static inline std::vector<std::pair<GObj*, int>> cues;
    void SetUp() override {
        iosMallocInitSystemPartitions();
        InitTableSin();
        InitMatrixDrive();
        isysInitialize();
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 2; // 30 fps
        cues.clear();
        motionSeHooks.played = [](GObj* g, int id) { cues.push_back({g, id}); };
    }
    void TearDown() override { motionSeHooks.played = nullptr; }
    int cuesOf(int id) const {
        int n = 0;
        for (const auto& c : cues) n += c.second == id;
        return n;
    }
    // An object of `kind` with layout label `label` at pos (world), yaw in radians, scale,
    // common integer.
    GObj* place(int kind, int label, const float pos[3], int common = 0, float yaw = 0.0f,
                const float scale[3] = nullptr) {
        GObj* g = isysGObjAdd(nullptr, 0, 0);
        g->kind = kind;
        g->label = label;
        g->labelType = GOBJLABELTYPE_OBJECT;
        g->active = 1;
        isysGObjKindTableAdd(g, kind);
        SObjSimpleSetting geo{};
        for (int k = 0; k < 3; k++) {
            geo.pos[k] = pos[k];
            geo.scale[k] = scale ? scale[k] : 1.0f;
        }
        geo.angles[1] = yaw;
        geo.pos[3] = geo.scale[3] = 1.0f;
        geo.commonIntValue = common;
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        g->d.dobj->accessaryID = ACCESSARY_NONE;
        const ObjKindData& k = objKindData[size_t(kind)];
        if (k.geoInitFunc) g->d.dobj->extGeo = k.geoInitFunc(g, &geo);
        return g;
    }
    // A mover whose only joint (named joint 22, the hand) is at `hand`.
    struct Mover {
        Skelton skel{};
        int8_t focus[kSkeltonFocusLinks];
        alignas(16) float m[1][4][4];
        GObj* gop = nullptr;
        void at(float x, float y, float z) { m[0][3][0] = x, m[0][3][1] = y, m[0][3][2] = z; }
    };
    Mover& mover() {
        static Mover h;
        const float p[3] = {0, 0, 0};
        h.gop = place(0, 999, p); // a kind without callbacks
        std::memset(h.focus, -1, sizeof h.focus);
        h.focus[SKELFOCUS_jnt_temig] = 0;
        std::memcpy(h.m[0], InitialMatrix, sizeof h.m[0]);
        DObj* d = h.gop->d.dobj;
        d->skelton = &h.skel;
        d->nbSkeltons = 1;
        d->skelFocus = h.focus;
        d->matrix = h.m;
        d->matrixnum = 1;
        return h;
    }
};
