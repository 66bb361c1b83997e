// Torch, cage, candle and tree tests: objects of a kind in the object pool, placed as the scene
// places them (a display object without a model, given node records first when the test asks,
// then the kind's creation callback), particle packages of the fire's ids loaded, and the sound
// links played.
#pragma once

#include "../render/model_fixture.hpp"
#include "formats/pef.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/wind.hpp"
#include "src/object/item.hpp"
#include "src/object/particle.hpp"
#include "src/object/particle_package.hpp"
#include "src/object/rope.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/csvsystem.hpp"

#include <functional>
#include <utility>
#include <vector>

class FireTest : public ModelTest {
protected:
    static inline std::vector<std::pair<GObj*, int>> cues;
    void game(std::function<void()> f) {
        run([&] {
            InitTableSin();
            InitMatrixDrive();
            InitDelayFree();
            isysInitialize();
            StopWindField();
            loadTexture("enemy_tex01");
            InitParticleEffects();
            PartEffectPackage p = kPefDefault;
            p.windEff = 0.0f;
            for (int id : {PARTICLE_CANDLE, PARTICLE_TORCHFIRE, PARTICLE_TORCHSMOKE2, PARTICLE_TORCHFIREBIT,
                           PARTICLE_TORCHFLASH, PARTICLE_BOMBSPARK, PARTICLE_QS_AURA})
                SetParticleEffectPackage(id, &p, int32_t(sizeof p));
            stageAnimHooks.initDObj = CSVSYSTEM_InitDObj;
            cues.clear();
            motionSeHooks.played = [](GObj* g, int id) { cues.push_back({g, id}); };
            f();
            motionSeHooks.played = nullptr;
        });
    }
    int cuesOf(const GObj* g, int id) const {
        int n = 0;
        for (const auto& c : cues) n += c.first == g && c.second == id;
        return n;
    }
    // An object of `kind` at pos (world) with scale and common integer; `nodes` node records
    // (a model of that many parts) before its creation callback.
    GObj* place(int kind, const float pos[3], int common = 0, const float scale[3] = nullptr, int nodes = 0,
                int accessary = ACCESSARY_NONE) {
        GObj* g = isysGObjAdd(nullptr, 0, 0);
        g->kind = kind;
        g->labelType = GOBJLABELTYPE_OBJECT;
        g->active = 1;
        g->target_obj = 1;
        isysGObjKindTableAdd(g, kind);
        SObjSimpleSetting geo{};
        for (int k = 0; k < 3; k++) {
            geo.pos[k] = pos[k];
            geo.scale[k] = scale ? scale[k] : 1.0f;
        }
        geo.pos[3] = geo.scale[3] = 1.0f;
        geo.commonIntValue = common;
        g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        g->d.dobj->accessaryID = accessary;
        if (nodes > 0) {
            nodeRecords(g->d.dobj, nodes);
            for (int i = 0; i < nodes; i++)
                for (int k = 0; k < 3; k++) g->d.dobj->matrix[i][3][k] = pos[k];
            std::memcpy(g->d.dobj->initialMatrix, g->d.dobj->matrix[0], sizeof g->d.dobj->initialMatrix);
        }
        const ObjKindData& k = objKindData[size_t(kind)];
        if (k.geoInitFunc) g->d.dobj->extGeo = k.geoInitFunc(g, &geo);
        return g;
    }
    static void step(GObj* g) { objKindData[size_t(g->kind)].geoFunc(g); }
};

// Items the layout makes (a bomb's sparks, the revive calls) placed in the fixture's pool.
class ItemPoolFixture : public FireTest {
protected:
    static inline ItemPoolFixture* self = nullptr;
    static GObj* makeInPool(int kind, int, int, SObjSimpleSetting* geo, int) {
        return self->place(kind, geo->pos, geo->commonIntValue);
    }
    void SetUp() override {
        FireTest::SetUp();
        self = this;
        itemHooks.createLayouted = makeInPool;
    }
    void TearDown() override {
        itemHooks.createLayouted = nullptr;
        self = nullptr;
        FireTest::TearDown();
    }
    GObj* barrel(int type, float x = 0.0f, float z = 0.0f) {
        const float p[3] = {x, 0.0f, z};
        return place(OBJKIND_BARREL, p, type);
    }
};
