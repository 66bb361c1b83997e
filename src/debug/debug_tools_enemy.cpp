// The enemy trace of test runs (--enemy-trace): each frame a line per ENEMY1 with its body's
// design, random draw, size class, layout revive state, dissolve, knocked-off nodes and live
// footprints, its brain mode, ebrain mode, chase target and life; then the battle music's line.
#include "src/debug/debug_tools.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/render/dobj.hpp"

namespace {

const char* brainModeName(GObj* gop) {
    const ActWork* w = actWork(gop);
    const CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) return "-";
    const int m = e->enemy.brainmode_current;
    return m >= 0 && m < BRAINMODE_DEF_NUMBER ? brainmode_tbl[m].mes : "?";
}

int ebrainMode(GObj* gop) {
    for (const EBrainStatus& s : eBrainStatus)
        if (s.gop == gop) return s.mode;
    return -1;
}

void enemyTrace(uint32_t frame) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        EnemyExtGeo* e = enemyExtGeo(g);
        if (!e) continue;
        const ObjLayout* l = g->labelType == GOBJLABELTYPE_OBJECT ? objLayoutRow(g->label) : nullptr;
        const int n = g->d.dobj->nbSkeltons;
        const ActWork* w = actWork(g);
        const GObj* t = w ? w->chase_gobj : nullptr;
        traceLine(kTraceEnemy, frame,
                  "%d design=%d id=%d cnt=%d cls=%d rock=%d dead=%d dis=%.2f off=%d fp=%d bm=%s eb=%d tgt=%d "
                  "life=%.1f",
                  g->label, e->designID, e->id, e->idCounter, EnemySizeClass(g), l ? int(l->rock) : -1,
                  l ? int(l->dead) : -1, double(EnemyDissolve(g)), n - EnemyGetNSafeParts(g),
                  EnemyFootPrintsLive(e->footPrint), brainModeName(g), ebrainMode(g),
                  t && isysGObjInUse(const_cast<GObj*>(t)) ? int(t->label) : -1, w ? double(w->life) : -1.0);
    }
    traceLine(kTraceEnemy, frame, "fight vol=%d phase=%d sel=%d", fightSoundParm.vol, fightSoundProcessPhase,
              enemyCtrl.select_id);
}

} // namespace

void debugRegisterEnemyTrace() {
    traceRegister(kTraceEnemy, enemyTrace);
}
