// The enemy trace of test runs (--enemy-trace): each frame a line per ENEMY1 with its body's
// design, random draw, size class, layout revive state, dissolve, knocked-off nodes and live
// footprints.
#include "src/debug/debug_tools.hpp"

#include "qr_ids.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/render/dobj.hpp"

namespace {

void enemyTrace(uint32_t frame) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        EnemyExtGeo* e = enemyExtGeo(g);
        if (!e) continue;
        const ObjLayout* l = g->labelType == GOBJLABELTYPE_OBJECT ? objLayoutRow(g->label) : nullptr;
        const int n = g->d.dobj->nbSkeltons;
        traceLine(kTraceEnemy, frame,
                  "%d design=%d id=%d cnt=%d cls=%d rock=%d dead=%d dis=%.2f off=%d fp=%d", g->label,
                  e->designID, e->id, e->idCounter, EnemySizeClass(g), l ? int(l->rock) : -1,
                  l ? int(l->dead) : -1, double(EnemyDissolve(g)), n - EnemyGetNSafeParts(g),
                  EnemyFootPrintsLive(e->footPrint));
    }
}

} // namespace

void debugRegisterEnemyTrace() {
    traceRegister(kTraceEnemy, enemyTrace);
}
