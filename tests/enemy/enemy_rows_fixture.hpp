// Puppet bodies and the layout rows of one stage, shared by the enemy fixtures.
#pragma once

#include "actor/act_fixture.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/object/object.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace enemy_rows {

// A stage of at least 8 rows that does not wait for the girl.
inline int testStage() {
    for (int st = 1; st < kStageDataRows; st++) {
        const StageData& d = stageData[size_t(st)];
        if (!d.generator_type && d.objrange[1] - d.objrange[0] >= 8) return st;
    }
    return 0;
}
inline int stageRow(int i) {
    return stageData[size_t(testStage())].objrange[0] + i;
}

// The test stage's rows cleared, none linked.
inline void clearStageRows() {
    const StageData& d = stageData[size_t(testStage())];
    for (int r = d.objrange[0]; r < d.objrange[1]; r++) {
        ObjLayout& l = *objLayoutRow(r);
        l = ObjLayout{};
        l.link_number = -1;
    }
}

struct Body {
    DObj d{};
    EnemyExtGeo ext{};
    int32_t hit[8] = {};
    float m[8][4][4] = {};
};

// Bodies owned by the fixture: a root at a place, unturned; an enemy's gets design 21 and 8 nodes.
struct Bodies {
    std::vector<std::unique_ptr<Body>> bodies;
    Body& body(float x, float y, float z, bool enemy = false) {
        bodies.push_back(std::make_unique<Body>());
        Body& b = *bodies.back();
        b.d.animation.stateInfo.tStart = -1;
        float* r = b.d.animation.geoInfo.rootPos;
        r[0] = x, r[1] = y, r[2] = z, r[3] = 1.0f;
        b.d.animation.geoInfo.rootQ[3] = b.d.animation.geoInfo.rootBaseQ[3] =
            b.d.animation.geoInfo.rootMotionQ[3] = 1.0f;
        if (enemy) {
            b.ext.hitNodeFlag = b.hit;
            b.ext.designID = 21;
            b.d.extGeo = &b.ext;
            b.d.matrix = b.m;
            b.d.matrixnum = b.d.nbSkeltons = 8;
        }
        return b;
    }
    // A puppet enemy standing at the origin, labelled by its row, which becomes an `ENEMY1` row.
    GObj* puppetEnemy(int row) {
        objLayoutRow(row)->obj_kind = OBJKIND_ENEMY1;
        GObj* g = acttest::makeActor(ACTMODE_STAND, 'e', nullptr);
        g->labelType = GOBJLABELTYPE_OBJECT;
        g->label = row;
        isysGObjKindTableAdd(g, OBJKIND_ENEMY1);
        actWork(g)->actmode_label = ACTLABEL_ENEMY;
        actInitialize_ext_charcter(g);
        g->d.dobj = &body(0, 0, 0, true).d;
        return g;
    }
};

} // namespace enemy_rows
