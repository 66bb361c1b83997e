// The object trace's producer and its per-kind line writers.
#include "src/debug/debug_tools_object.hpp"

#include "qr_ids.hpp"
#include "src/debug/debug_tools_mcoltest.hpp"
#include "src/debug/debug_trace.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/motion.hpp"
#include "src/object/box.hpp"
#include "src/object/particle.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/particle_layout.hpp"
#include "src/object/pool.hpp"
#include "src/object/rotobject.hpp"
#include "src/object/spider.hpp"
#include "src/actor/act.hpp"
#include "src/object/switch.hpp"
#include "src/object/cage.hpp"
#include "src/enemy/attack.hpp"
#include "src/object/item.hpp"
#include "src/object/torch.hpp"
#include "src/object/tree.hpp"
#include "src/object/weapon.hpp"
#include "src/render/dobj.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Indexed by object kind, and all null until debug_ObjectTraceStart fills it. A null entry means
// that objects of that kind get no line at all.
ObjectTraceWriter writers[kObjKindRows];
// The three lists are filled by hooks while the frame runs and read when its lines are written.
// Their object pointers serve only as keys to compare, and nothing is read through them.
std::vector<std::pair<const GObj*, int>> played;           // this frame's sound links, in play order
std::vector<std::pair<const GObj*, int32_t>> mailed;       // this frame's trigger-table mails
std::vector<std::pair<const GObj*, std::string>> attacked; // this frame's object attacks

// The text is made here, while the point is at hand, so the list does not keep the pointer. Adding
// 0.0f turns a negative zero into a plain one, so the point (1, -0, 2) with id 3 and range 50
// becomes 3/50.0/1.0,0.0,2.0. The other writers use the same addition.
void noteAttack(const GObj* gop, int id, const float* point, float range) {
    char f[96];
    std::snprintf(f, sizeof f, "%d/%.1f/%.1f,%.1f,%.1f", id, double(range), double(point[0] + 0.0f),
                  double(point[1] + 0.0f), double(point[2] + 0.0f));
    attacked.push_back({gop, f});
}

void noteMailed(GObj* gop, int32_t mail) {
    mailed.push_back({gop, mail});
}

// The comma-separated values of gop in a frame's list, "-" for none.
template <class T> std::string listOf(const std::vector<std::pair<const GObj*, T>>& v, const GObj* gop) {
    std::string s;
    // Order and repeats are kept: ids 7, 12 and 7 recorded for one object give 7,12,7.
    for (const auto& [g, id] : v)
        if (g == gop) {
            if (!s.empty()) s += ',';
            s += std::to_string(id);
        }
    return s.empty() ? "-" : s;
}

void leverLine(const GObj* gop, std::string& out) {
    const SwitchExtGeo* s = switchExtGeo(gop);
    // A writer that returns early adds no fields, but the object still gets its O line with label,
    // kind name and sounds.
    if (!s) return;
    char f[96];
    std::snprintf(f, sizeof f, " st=%d xr=%d zr=%d t=%d ready=%d", s->switchState, s->xRot, s->zRot, s->timer,
                  s->initOnce);
    out += f;
    // The mails go straight into the string and not through f, because their number has no bound.
    out += " mail=" + listOf(mailed, gop);
}

void barLine(const GObj* gop, std::string& out) {
    const ROExtGeo* r = rotObjectExtGeo(gop);
    if (!r) return;
    // The two getters below take a non-const object, hence the cast; the same holds for the casts
    // in the other writers.
    GObj* g = const_cast<GObj*>(gop);
    const GObj* parent = gop->d.dobj->parent.gObj;
    char f[128];
    std::snprintf(f, sizeof f, " rot=%d total=%d count=%.4f dir=%d", r->rot, r->totalRot,
                  double(GetRotObjectRotCount(g)), GetRotObjectZPlusDirection(g));
    out += f;
    // A bar without a parent, or whose parent has no matrices, simply gets no lift field. The
    // height is the y of the first matrix's translation row, negated because y points down: a y of
    // -250 prints as lift=250.0. The zero is added after the negation, since negating 0 would
    // bring the minus sign back.
    if (parent && parent->d.dobj && parent->d.dobj->matrix && parent->d.dobj->matrixnum > 0) {
        std::snprintf(f, sizeof f, " lift=%.1f", double(-parent->d.dobj->matrix[0][3][1] + 0.0f));
        out += f;
    }
}

void torchLine(const GObj* gop, std::string& out) {
    const TorchExtGeo* t = torchExtGeo(gop);
    if (!t) return;
    char f[80];
    std::snprintf(f, sizeof f, " lit=%d n=%d life=%d chain=%d", t->lighted, t->counter, t->limit,
                  t->enableChainReaction);
    out += f;
}

void cageLine(const GObj* gop, std::string& out) {
    const CageExtGeo* c = cageExtGeo(gop);
    // Both weight ids index exWeights below, so negative ones must be turned away first, as must
    // an empty chain list, since chains[0] is read. The two ends come from the first chain only.
    if (!c || !c->chainInfo || c->chainInfo->nbChains < 1 || c->wID0 < 0 || c->wID1 < 0) return;
    const ChainElem& e = c->chainInfo->chains[0];
    const float* a = e.exWeights[c->wID0].weightPos;
    const float* b = e.exWeights[c->wID1].weightPos;
    char f[128];
    std::snprintf(f, sizeof f, " top=%.1f,%.1f,%.1f bottom=%.1f,%.1f,%.1f tilt=%d", double(a[0] + 0.0f),
                  double(a[1] + 0.0f), double(a[2] + 0.0f), double(b[0] + 0.0f), double(b[1] + 0.0f),
                  double(b[2] + 0.0f), c->tilt);
    out += f;
}

void candleLine(const GObj* gop, std::string& out) {
    out += " flames=" + std::to_string(CandleLiveFlames(gop));
}

void treeLine(const GObj* gop, std::string& out) {
    const MarvLeafExtGeo* r = marvLeafExtGeo(gop);
    if (!r) return;
    // The key is written before the loop, so a tree with no phases shows an empty phase= field.
    out += " phase=";
    for (int i = 0; i < r->nbPhases; i++) {
        if (i) out += ',';
        out += std::to_string(r->phase[i]);
    }
}

// Spider creatures: body and AI modes, root, up (-y of the root), the feet's move modes, the
// rearing, frames since the last hop, the host's label, the strike spheres of the frame with
// the last one's centre, the last vibration, whether the object is active and what it rides.
void spiderLine(const GObj* gop, std::string& out) {
    const AP1ExtGeo* e = ap1ExtGeo(gop);
    if (!e) return;
    GObj* g = const_cast<GObj*>(gop);
    // The work record may be null; the line then shows host=-1 and mt=0.
    const ActWork* w = actWork(g);
    alignas(16) float p[4], m[4][4];
    GetRootPosition(g, p);
    GetRootMatrix(g, m);
    char feet[5];
    // One character per foot, so move modes 1, 0, 2 and 1 print as feet=1021. It reads as a digit
    // only for modes 0 to 9.
    for (int k = 0; k < 4; k++) feet[k] = char('0' + e->footInfo[k].moveMode);
    feet[4] = 0;
    // -1 stands both for no work record and for no target.
    const int host = w && w->look_target_gop ? w->look_target_gop->label : -1;
    const GObj* on = gop->d.dobj->parent.gObj;
    char f[320];
    // The up vector is row 1 of the root matrix with its sign turned, so an unrotated root prints
    // up=0.00,-1.00,0.00. The buffer is larger than in the other writers because all the fields go
    // out in one call.
    std::snprintf(f, sizeof f,
                  " body=%s ai=%s pos=%.1f,%.1f,%.1f up=%.2f,%.2f,%.2f feet=%s rise=%.2f mt=%d host=%d sph=%d"
                  " at=%.1f,%.1f,%.1f vib=%d active=%d on=%d",
                  GetAP1Mode(g), GetAP1AIMode(g), double(p[0] + 0.0f), double(p[1] + 0.0f),
                  double(p[2] + 0.0f), double(-m[1][0] + 0.0f), double(-m[1][1] + 0.0f),
                  double(-m[1][2] + 0.0f), feet, double(e->riseRatio), w ? int(w->mode_timer) : 0, host,
                  e->strikeSpheres, double(e->lastSphere[0] + 0.0f), double(e->lastSphere[1] + 0.0f),
                  double(e->lastSphere[2] + 0.0f), e->vibration, int(gop->active), on ? int(on->label) : -1);
    out += f;
}

// Boxes: mode, root, yaw (angle units, from the root's +z), save timer, velocity, wall hit;
// trucks also their segments and wheel angle.
void boxLine(const GObj* gop, std::string& out) {
    const BoxExt* b = boxExt(gop);
    if (!b) return;
    GObj* g = const_cast<GObj*>(gop);
    alignas(16) float p[4], m[4][4];
    GetRootPosition(g, p);
    GetRootMatrix(g, m);
    // The factor is 65536 divided by two pi, so a full turn is 65536 units. Row 2 is the root's z
    // axis: pointing along +z gives 0 and along +x gives 16384, with results from -32768 to 32768.
    const int yaw = int(std::lround(std::atan2(m[2][0], m[2][2]) * 10430.378f));
    char f[200];
    std::snprintf(f, sizeof f, " mode=%d pos=%.1f,%.1f,%.1f yaw=%d timer=%d vel=%.3f,%.3f,%.3f wall=%d",
                  b->mode, double(p[0] + 0.0f), double(p[1] + 0.0f), double(p[2] + 0.0f), yaw, b->timer,
                  double(b->vel[0] + 0.0f), double(b->vel[1] + 0.0f), double(b->vel[2] + 0.0f), b->wallHit);
    out += f;
    // A nonzero path number is what marks a truck here; other boxes end their line with the wall
    // field.
    if (b->pathSubData.no != 0) {
        std::snprintf(f, sizeof f, " seg=%d,%d wheel=%d", b->pathInfo.frontSeg, b->pathInfo.rearSeg,
                      b->wheelAngle);
        out += f;
    }
}

// Pools: the still height, the grid, each ripple slot's emphasis, the next large splash entry and
// the wave height at the centre.
void poolLine(const GObj* gop, std::string& out) {
    const PoolExtGeo* p = poolExtGeo(gop);
    if (!p) return;
    GObj* g = const_cast<GObj*>(gop);
    char f[96];
    std::snprintf(f, sizeof f, " h=%.1f grid=%dx%d ripples=", double(p->pos[1] + 0.0f), p->xGrids, p->zGrids);
    out += f;
    // Without a grid mesh the ripple slots are not read: the dash fills the field and the loop's
    // condition fails at its first test.
    if (!p->useGridMesh) out += '-';
    for (int i = 0; p->useGridMesh && i < kPoolRipples; i++) {
        std::snprintf(f, sizeof f, "%s%.4f", i ? "," : "", double(p->rippleInfo[i].emphasis + 0.0f));
        out += f;
    }
    std::snprintf(f, sizeof f, " large=%d hc=%.3f", p->largeSplashID,
                  double(GetPoolGlobalHeightDetail(g, p->pos) + 0.0f));
    out += f;
}

// Weapons: mode, kind, the holder's label (-1 none), the hit segment and the torch (lit 1, unlit 0,
// - none).
void weaponLine(const GObj* gop, std::string& out) {
    const WeaponExtGeo* w = weaponExtGeo(gop);
    if (!w) return;
    // The first torch slot is read only when the count is above zero. The torch field then depends
    // on t alone, a null t giving the dash.
    const GObj* torch = w->nbTorchs > 0 ? w->torchGObj[0] : nullptr;
    const TorchExtGeo* t = torchExtGeo(torch);
    char f[256];
    // Does the negative-zero clean-up and the widening to double that the format expects, in one
    // place.
    auto v = [](float x) { return double(x + 0.0f); };
    std::snprintf(
        f, sizeof f,
        " mode=%d type=%d holder=%d cur=%.1f,%.1f,%.1f last=%.1f,%.1f,%.1f base=%.1f,%.1f,%.1f torch=%s",
        w->mode, w->type, w->connectGObj ? w->connectGObj->label : -1, v(w->cur[0]), v(w->cur[1]),
        v(w->cur[2]), v(w->last[0]), v(w->last[1]), v(w->last[2]), v(w->base[0]), v(w->base[1]),
        v(w->base[2]), t ? (t->lighted ? "1" : "0") : "-");
    out += f;
    alignas(16) float p[4];
    GetRootPosition(const_cast<GObj*>(gop), p);
    std::snprintf(f, sizeof f, " root=%.1f,%.1f,%.1f trail=%d", v(p[0]), v(p[1]), v(p[2]), w->trailOn);
    out += f;
}

// Carryable items: mode, type, moving, carried, the release, the speed and its highest since the
// last floor contact, the slow contacts, floating, the bomb's mode and fuse, the root.
void barrelLine(const GObj* gop, std::string& out) {
    const ItemExtGeo* it = itemExtGeo(gop);
    if (!it) return;
    // The root vector is used as the velocity, and its length is printed as v: (3, 0, 4) gives
    // v=5.000.
    const float* v = gop->d.dobj->animation.geoInfo.rootVec;
    alignas(16) float p[4];
    GetRootPosition(const_cast<GObj*>(gop), p);
    auto f1 = [](float x) { return double(x + 0.0f); };
    char f[256];
    std::snprintf(f, sizeof f,
                  " mode=%d type=%d alive=%d carried=%d rel=%d v=%.3f vmax=%.3f cnt=%d dyn=%d bomb=%d,%d"
                  " pos=%.1f,%.1f,%.1f",
                  it->mode, it->type, it->aliveFlag, it->carriedFlag, it->releaseState,
                  f1(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])), f1(it->velMax), it->velCount,
                  it->dynMode, it->bombState.mode, it->bombState.timer, f1(p[0]), f1(p[1]), f1(p[2]));
    out += f;
}

// Called through motionSeHooks while motions run. Sounds on objects without a line writer are
// recorded too, and dropped when the frame's lists are cleared.
void notePlayed(GObj* gop, int id) {
    played.push_back({gop, id});
}

void partLayoutLine(const GObj* gop, std::string& out) {
    char f[24];
    std::snprintf(f, sizeof f, " slot=%d", ParticleLayoutSlot(gop));
    out += f;
}

void slotLines() {
    for (int i = 0; i < kParticleEffectSlots; i++) {
        const EffectTable& s = effectTable[i];
        // Idle slots are skipped without renumbering, so the number after P is the slot's own
        // index and can be followed from frame to frame.
        if (!s.liveFlag || !s.data) continue;
        const PartEffect* pe = s.data;
        // top: the highest live particle's y (y down), or - without one.
        char top[24] = "-";
        float least = 0.0f;
        int live = 0;
        // The first live particle sets least and later ones can only lower it: heights -20, -80
        // and 10 leave -80. An effect without work data skips the loop and keeps the dash. The
        // local count only tells whether a live particle was found; the printed live= comes from
        // particleEffectLive.
        for (int k = 0; pe->work && k < pe->nbPolygons; k++)
            if (pe->work[k].liveFlag)
                least = live++ ? std::min(least, pe->work[k].pos[1]) : pe->work[k].pos[1];
        if (live) std::snprintf(top, sizeof top, "%.1f", double(least + 0.0f));
        tracePrintf(kTraceObject, "P %d pkg=%d bone=%.1f live=%d geo=%d at=%.1f,%.1f,%.1f top=%s\n", i,
                    particleEffectPackageId(pe), double(pe->bone), particleEffectLive(i),
                    s.calcGeoFlag ? 1 : 0, double(pe->drainPos[0] + 0.0f), double(pe->drainPos[1] + 0.0f),
                    double(pe->drainPos[2] + 0.0f), top);
    }
}

void moveColTestLine(const GObj* gop, std::string& out) {
    // The cast is unchecked, so this writer may only be registered for the kind whose extGeo
    // really is a MoveColTestExt.
    const auto* m = gop->d.dobj ? static_cast<const MoveColTestExt*>(gop->d.dobj->extGeo) : nullptr;
    if (!m) return;
    char f[32];
    std::snprintf(f, sizeof f, " ang=%d", int(m->angle));
    out += f;
}

} // namespace

// A kind outside the table is ignored without a message. Passing a null writer switches the kind's
// lines off again.
void objectTraceRegisterKind(int kind, ObjectTraceWriter writer) {
    if (kind >= 0 && kind < kObjKindRows) writers[kind] = writer;
}

void debug_ObjectTraceFrame(uint32_t frame) {
    tracePrintf(kTraceObject, "F %u\n", unsigned(frame));
    slotLines();
    for (int i = 0; i < isys_max_gobj; i++) {
        const GObj* gop = &isys_gobj[i];
        // The kind's range is tested before it indexes writers and objKindData, so the order of
        // these conditions matters.
        if (!isysGObjInUse(gop) || gop->kind < 0 || gop->kind >= kObjKindRows || !writers[gop->kind])
            continue;
        std::string line;
        writers[gop->kind](gop, line);
        // Attacks are matched by address and added after the writer's own fields, so a line runs
        // label, kind name, fields, atk= entries and last se=.
        for (const auto& [g, a] : attacked)
            if (g == gop) line += " atk=" + a;
        tracePrintf(kTraceObject, "O %d %s%s se=%s\n", gop->label, objKindData[size_t(gop->kind)].name,
                    line.c_str(), listOf(played, gop).c_str());
    }
    // Cleared only after the whole pool has been written, because each object searches the full
    // lists. Whatever the hooks record from here on belongs to the next frame's lines.
    played.clear();
    mailed.clear();
    attacked.clear();
}

void debug_ObjectTraceStart() {
    // With the trace off the hooks must stay unset too: only debug_ObjectTraceFrame empties the
    // lists, so without it they would grow for the whole run.
    if (!traceOn(kTraceObject)) return;
    objectTraceRegisterKind(OBJKIND_PARTLAYOUT, partLayoutLine);
    // The four lever kinds share one writer, as all of them are read through switchExtGeo.
    for (int kind : {OBJKIND_FLEVER, OBJKIND_FLEVER_TRISTATE, OBJKIND_WLEVER, OBJKIND_WLEVER2})
        objectTraceRegisterKind(kind, leverLine);
    objectTraceRegisterKind(OBJKIND_ROTOBJECT, barLine);
    objectTraceRegisterKind(OBJKIND_TORCH, torchLine);
    objectTraceRegisterKind(OBJKIND_CAGE, cageLine);
    objectTraceRegisterKind(OBJKIND_CANDLE, candleLine);
    objectTraceRegisterKind(OBJKIND_TREE, treeLine);
    objectTraceRegisterKind(OBJKIND_WOODBOX01, boxLine);
    objectTraceRegisterKind(OBJKIND_AP1, spiderLine);
    objectTraceRegisterKind(OBJKIND_POOL, poolLine);
    objectTraceRegisterKind(OBJKIND_WEAPON, weaponLine);
    objectTraceRegisterKind(OBJKIND_BARREL, barrelLine);
    objectTraceRegisterKind(OBJKIND_MCOLTEST, moveColTestLine);
    // Each hook holds a single function, so these assignments replace whatever was set there
    // before.
    objTriggerHooks.sent = noteMailed;
    motionSeHooks.played = notePlayed;
    attackTraceHooks.centre = noteAttack;
    traceRegister(kTraceObject, debug_ObjectTraceFrame);
}
