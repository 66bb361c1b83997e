// The enemy trace of test runs (--enemy-trace): each frame a line per ENEMY1 with its body's
// design, random draw, size class, layout revive state, dissolve, knocked-off nodes and live
// footprints, its brain mode, ebrain mode, chase target, life and what it carries; a line per
// generator, per spider layout and per worm (its first strand's tip); then the battle music's line with the
// girl's pull-in flag and the game over.
#include "src/debug/debug_tools.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/spider_layout.hpp"
#include "src/enemy/worm.hpp"
#include "src/motion/chain.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/gflag.hpp"

#include <string>

namespace {

// Turns the state of enemies, generators, spider layouts and worms into trace lines once
// debugRegisterEnemyTrace has registered enemyTrace. That function walks the objects kind by kind,
// skips those without the extra data their line is made from, and ends with one line on the fight
// as a whole. The small functions above it make the enemy's brain modes and carried object
// printable, with "-", "?" or -1 standing for what is absent or out of range.
const char* brainModeName(GObj* gop) {
    const ActWork* w = actWork(gop);
    const CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
    if (!e) return "-";
    const int m = e->enemy.brainmode_current;
    return m >= 0 && m < BRAINMODE_DEF_NUMBER ? brainmode_tbl[m].mes : "?";
}

// Searches the ebrain's slots for the one that names this object; -1 means that it has none.
int ebrainMode(GObj* gop) {
    for (const EBrainStatus& s : eBrainStatus)
        if (s.gop == gop) return s.mode;
    return -1;
}

// The label of what the enemy carries, or "-".
std::string carried(const ActWork* w) {
    GObj* c = w ? w->becarry_gobj : nullptr;
    // The label is read only after the object is found in use, so a pointer left to a freed one
    // prints "-".
    return isysGObjInUse(c) ? std::to_string(c->label) : "-";
}

void enemyTrace(uint32_t frame) {
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        EnemyExtGeo* e = enemyExtGeo(g);
        if (!e) continue;
        // Only a label of the object type is looked up in the layout table; for others rock and
        // dead print -1.
        const ObjLayout* l = g->labelType == GOBJLABELTYPE_OBJECT ? objLayoutRow(g->label) : nullptr;
        // The knocked-off count is the body's nodes less its safe parts: 20 nodes with 18 safe
        // print off=2.
        const int n = g->d.dobj->nbSkeltons;
        // An enemy without act work still gets its line, with tgt=-1, life=-1.0 and bm and carry
        // as "-".
        const ActWork* w = actWork(g);
        const GObj* t = w ? w->chase_gobj : nullptr;
        traceLine(kTraceEnemy, frame,
                  "%d design=%d id=%d cnt=%d cls=%d rock=%d dead=%d dis=%.2f off=%d fp=%d bm=%s eb=%d tgt=%d "
                  "life=%.1f carry=%s",
                  g->label, e->designID, e->id, e->idCounter, EnemySizeClass(g), l ? int(l->rock) : -1,
                  l ? int(l->dead) : -1, double(EnemyDissolve(g)), n - EnemyGetNSafeParts(g),
                  EnemyFootPrintsLive(e->footPrint), brainModeName(g), ebrainMode(g),
                  t && isysGObjInUse(const_cast<GObj*>(t)) ? int(t->label) : -1, w ? double(w->life) : -1.0,
                  carried(w).c_str());
    }
    static const char* const kMain[] = {"OFF", "ON", "FIN"};
    static const char* const kCall[] = {"DISABLE", "WAIT", "ENABLE"};
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_GENERATOR); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        const GeneratorExtGeo* e = generatorExtGeo(g);
        if (!e) continue;
        // Checked before the name tables are indexed: a status outside 0 to 2 prints "?" and does
        // not read past their three entries.
        const bool m = e->main_status >= 0 && e->main_status < 3,
                   c = e->call_status >= 0 && e->call_status < 3;
        traceLine(kTraceEnemy, frame, "%d gen main=%s call=%s n=%d anim=%d", g->label,
                  m ? kMain[e->main_status] : "?", c ? kCall[e->call_status] : "?", e->call_n,
                  e->anim_status);
    }
    static const char* const kSpl[] = {"STANDBY", "SLEEP", "NORMAL", "CALLING", "FUSION"};
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_SPIDER_LAYOUT); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        const SLEGeo* s = slGeo(g);
        if (!s) continue;
        // The names begin one below mode 0, hence the index mode + 1 in the line: -1 prints
        // STANDBY and 0 prints SLEEP. A new mode needs its name in kSpl and a wider check here.
        const bool m = s->mode >= MODE_STANDBY && s->mode <= MODE_FUSION;
        traceLine(kTraceEnemy, frame, "%d spl mode=%s alive=%d revive=%d", g->label,
                  m ? kSpl[s->mode + 1] : "?", GetAliveSpiders(g), int(s->revive));
    }
    for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_WORM); g;
         g = isysGObjSearchFromObjKindID_next(g)) {
        const WormExtGeo* w = wormExtGeo(g);
        // The tip is read from the first strand, so a worm without one gets no line.
        if (!w || !w->chainInfo || w->chainInfo->nbChains < 1) continue;
        const ChainElem& e = w->chainInfo->chains[0];
        // The last grid point is the tip: with 8 grids it is verts[7].
        const float* tip = e.verts[e.grids - 1];
        traceLine(kTraceEnemy, frame, "%d worm aim=%.2f reduce=%.2f tip=%.1f,%.1f,%.1f", g->label,
                  double(w->aimRatio), double(w->reduceRatio), double(tip[0]), double(tip[1]),
                  double(tip[2]));
    }
    // Written every frame, even when no object of the kinds above exists.
    traceLine(kTraceEnemy, frame, "fight vol=%d phase=%d sel=%d hk=%d go=%d", fightSoundParm.vol,
              fightSoundProcessPhase, enemyCtrl.select_id, gflagChk(GFLAG_GIRL_HIKIKOMI) ? 1 : 0,
              int(gameover_flag));
}

} // namespace

void debugRegisterEnemyTrace() {
    traceRegister(kTraceEnemy, enemyTrace);
}
