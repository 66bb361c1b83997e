// The queen boss: her brain, the enemy waves, the stone ball and its shelters, the barrier.
#include "src/stage/queen.hpp"

#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/debug/debug_module.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/attack.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/generator.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/gather.hpp"
#include "src/object/particle.hpp"
#include "src/object/weapon.hpp"
#include "src/render/bga_play.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/prim.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_anim.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"
#include "src/stage/brel_bird.hpp"
#include "src/stage/brel_sub.hpp"
#include "src/stage/script.hpp"
#include "src/stage/stgmgr.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Runs a boss fight as per-frame callbacks and threads on three kinds of object: the queen, her
// growing stone ball and her barrier. They find one another by object kind and share state through
// the records behind queenExt, queenBall and queenBarrier. Mail read in the BeforeFunc routines
// sets flags, which the brain step and the Geo routines consume and clear, and the DL routines
// draw the result. An enemy killed while the boy holds a weapon feeds that weapon, which makes the
// barrier breakable; enough counted hits switch the barrier off, and a hit on the queen then kills
// her.
PlayBgaData* aura_anim[kQueenAuraSlots];

namespace {

constexpr int kGatherKind = 12;
constexpr int kAttackStone = 16;
// Parking distance for the ball and the generators while they are out of play.
constexpr float kFar = 4294967296.0f;
// The ball leaves the queen once the attack motion has passed this frame.
constexpr float kReleaseFrame = 15.0f;
constexpr int kFirstTimer = 1000;

// Gives every damage row the same value, so a tuning field built this way does not change as the
// barrier takes hits.
template <typename T> constexpr std::array<T, kQueenDamageRows> same(T v) {
    std::array<T, kQueenDamageRows> a{};
    a.fill(v);
    return a;
}

// Row 0, the one used before the first counted barrier hit, is three times as long as the rows
// after it.
constexpr std::array<float, kQueenDamageRows> charge() {
    std::array<float, kQueenDamageRows> a = same(1.0f);
    a[0] = 3.0f;
    return a;
}

constexpr TexScrollParam kScroll = {0.0f, 0.0f, 0.001f, 0.01f, 0.99f, 0.99f};

constexpr int kGeneIds[kQueenGenes] = {LAYOUT_QUEEN_GENE,     LAYOUT_QUEEN_GENE + 1, LAYOUT_QUEEN_GENE + 2,
                                       LAYOUT_QUEEN_GENE + 3, LAYOUT_QUEEN_GENE + 4, LAYOUT_QUEEN_GENE + 5};
constexpr int kGeneIdsTest[kQueenGenes] = {LAYOUT_QUEEN_GENE_TEST,     LAYOUT_QUEEN_GENE_TEST + 1,
                                           LAYOUT_QUEEN_GENE_TEST + 2, LAYOUT_QUEEN_GENE_TEST + 3,
                                           LAYOUT_QUEEN_GENE_TEST + 4, LAYOUT_QUEEN_GENE_TEST + 5};
// A zero closes each list. countsHits reads entry 0 of the list for the stage.
constexpr int kBarrierIds[2] = {LAYOUT_QUEEN_BARRIER, 0};
constexpr int kBarrierIdsTest[2] = {LAYOUT_QUEEN_BARRIER_TEST, 0};

GObj* firstOf(int kind) {
    return isysGObjSearchFromObjKindID_begin(kind);
}

GObj* theQueen() {
    return firstOf(OBJKIND_QUEEN);
}

// extGeo is untyped, so the kind test is what makes the cast valid. A record type must therefore
// be asked for with the kind whose init routine made it. Callers get null for a dead object,
// another kind or an object without a DObj.
template <typename T> T* extOf(GObj* gop, int kind) {
    if (!isysGObjInUse(gop) || int(gop->kind) != kind || !gop->d.dobj) return nullptr;
    return static_cast<T*>(gop->d.dobj->extGeo);
}

void rootOf(GObj* gop, float out[4]) {
    GetRootPosition(gop, out);
    out[3] = 1.0f;
}

MotionStateInfo* stateOf(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    // A negative tStart is treated as having no motion state, and the brain then does nothing with
    // her motions that frame.
    return d && d->animation.stateInfo.tStart >= 0 ? &d->animation.stateInfo : nullptr;
}

// True when the request was taken.
bool request(GObj* gop, int orient) {
    ActWork* w = actWork(gop);
    // The collision info handed over is the copy queenBeforeFunc refreshes each time it runs. A
    // refused request is not queued here: callers that still want the motion ask again on a later
    // step.
    const MotionStateInfo* s = actMotionRequest(gop, orient, w ? &w->oriinfo.motColInfo_default : nullptr);
    return s && s->shiftMotionOrient;
}

void* allocZeroed(int size) {
    void* p = iosMallocAlign(ios_partition_marvolt, size, 16);
    // The init routines rely on the zero fill: flags start off, counters at 0, and cloth and
    // animation pointers null.
    if (p) std::memset(p, 0, size_t(size));
    return p;
}

void actorRecords(GObj* gop) {
    if (!gop) return;
    // An object that already has its ActWork keeps it; only the character extension is set up
    // again.
    if (!actWork(gop)) actInitialize(gop);
    actInitialize_ext_charcter(gop);
}

// The gate for the brain, the generators and the showing of the barrier. An event in play, a dead
// queen or an attack not yet started each closes it, and so does a missing record.
bool fighting(const QueenExtGeo* q) {
    return q && !q->b_intr_play && !q->b_dead && q->b_attack_on;
}

// The boy's weapon (none when he holds none).
GObj* boyWeapon() {
    return isysGObjInUse(boyGObj) ? GetBoyWeaponGObj() : nullptr;
}

// Later edition: hits on the queen and the ball count only with the queen's sword.
bool hitCounts() {
    if constexpr (!kLater) return true;
    GObj* w = boyWeapon();
    return w && CheckWeaponKind(w) == WEAPON_QUEENS_SWORD;
}

// Every barrier object is switched on, although countsHits lets just one of them take damage.
void activateBarriers() {
    for (GObj* b = firstOf(OBJKIND_QUEEN_BARRIER); b; b = isysGObjSearchFromObjKindID_next(b))
        if (QueenBarrier* r = queenBarrier(b)) r->b_active = 1;
}

// Later edition: a hit on the queen or on the barrier ends the ball that is out.
void vanishBall() {
    if constexpr (kLater)
        if (QueenBall* b = queenBall(firstOf(OBJKIND_QUEEN_BALL)))
            if (b->b_appear) b->b_vanish = 1;
}

void setMatrix(GObj* gop, const quvZoq0FMATRIX m) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (d && d->matrix) std::memcpy(d->matrix[0], m, sizeof(quvZoq0FMATRIX));
}

// The root matrix with its translation moved.
void hideAt(GObj* gop, float x, float y, float z) {
    // Starting from the present root matrix keeps the object's rotation and scale; only the
    // translation row is replaced.
    alignas(16) quvZoq0FMATRIX m;
    GetRootMatrix(gop, m);
    m[3][0] = x, m[3][1] = y, m[3][2] = z, m[3][3] = 0.0f;
    setMatrix(gop, m);
}

// Overwrites the root matrix with a uniform scale and a position, dropping any rotation it had.
void placeAt(GObj* gop, const float p[4], float scale) {
    alignas(16)
        quvZoq0FMATRIX m = {{scale, 0, 0, 0}, {0, scale, 0, 0}, {0, 0, scale, 0}, {p[0], p[1], p[2], 1}};
    setMatrix(gop, m);
}

// An animation at S turned so that its z axis is the horizontal way from S to P.
void faceTowards(PlayBgaData* a, const float S[4], const float P[4]) {
    // Aura slots are often empty, so callers pass them without testing first.
    if (!a) return;
    // Height is dropped so that the animation turns about the vertical axis only. With S at the
    // origin and P at (300, y, 400) the length is 500, z becomes (0.6, 0, 0.8) and x becomes (0.8,
    // 0, -0.6).
    float z[3] = {P[0] - S[0], 0.0f, P[2] - S[2]};
    const float l = std::sqrt(z[0] * z[0] + z[2] * z[2]);
    if (l > 0.0f) {
        z[0] /= l, z[2] /= l;
    } else {
        // P straight above or below S gives no direction, so the world z axis stands in and a
        // division by zero is avoided.
        z[2] = 1.0f;
    }
    // x = y x z with y = (0, 1, 0).
    alignas(16) quvZoq0FMATRIX m = {{z[2], 0, -z[0], 0}, {0, 1, 0, 0}, {z[0], 0, z[2], 0}, {0, 0, 0, 1}};
    yeb_m33_to_quat(a->quat, m);
    for (int k = 0; k < 3; k++) a->pos[k] = S[k];
    a->pos[3] = 1.0f;
    a->scale = 1.0f;
}

int firstBarrierDamage() {
    const QueenBarrier* r = queenBarrier(firstOf(OBJKIND_QUEEN_BARRIER));
    return r ? r->damage : 0;
}

// Clamps to a valid row index, because the damage count is not tied to the size of the tuning
// tables.
int damageRow(int damage) {
    return damage < 0 ? 0 : damage >= kQueenDamageRows ? kQueenDamageRows - 1 : damage;
}

// ---- the gather to the weapon ----

void effect_end_func(int) {
    QueenExtGeo* q = queenExt(theQueen());
    if (!q) return;
    q->boy_weapon_power += 1;
    if (GObj* w = boyWeapon()) LightTorchOnOfWeapon(w);
}

// ---- the enemy waves ----

int countEnemies(int* upToHidden, bool* anyHidden) {
    // Counts in search order. upToHidden receives the number of enemies ahead of the first hidden
    // one: for shown, shown, hidden, shown the return value is 4 and upToHidden is 2. Either
    // pointer may be null.
    int all = 0, out = 0;
    bool hidden = false;
    for (GObj* e = firstOf(OBJKIND_ENEMY1); e; e = isysGObjSearchFromObjKindID_next(e), all++) {
        if (!hidden && isEnemyHyde(e)) hidden = true;
        if (!hidden) out++;
    }
    if (upToHidden) *upToHidden = out;
    if (anyHidden) *anyHidden = hidden;
    return all;
}

// Thread that calls in an enemy when one is hidden and enough fighting time has gone by. The
// counter advances only while the fight is on, so an event in play does not bring the next call
// closer.
void gene_enemy(GObj* gop) {
    const int f = sysFrameRate();
    const int nMax = countEnemies(nullptr, nullptr);
    _ACTWait(1);
    int counter = 0;
    const int damage = damageRow(firstBarrierDamage());
    const GENE genes = queenGeneData(stage_no);
    for (;;) {
        if (fighting(queenExt(gop))) {
            int n = 0;
            bool hidden = false;
            countEnemies(&n, &hidden);
            if (debug_font_flag & 1)
                debug_PrintFontf(10, 90, "n_enemy_max:%d n_enemy:%d counter:%d", nMax, n, counter);
            // At 30 frames a second a setting of 5 seconds needs a counter above 150. The counter
            // also runs while nobody is hidden, so an enemy that hides after a long spell can be
            // called at once.
            if (hidden &&
                float(counter) > queenTuningOf(stage_no).enemy_gen_second[size_t(damage)] * float(f)) {
                // queenGeneData gives a null list when the generator ids are absent, and then
                // nothing is called.
                if (stage_no == STAGE_ST25A && genes.gene_id) {
                    int i = int(_GetRandom() * float(kQueenGenes));
                    // Keeps the index inside the list should the random product reach kQueenGenes
                    // itself.
                    if (i >= kQueenGenes) i = kQueenGenes - 1;
                    if (GObj* g = isysGObjSearchFromObjLayoutID(genes.gene_id[i])) {
                        // The place is drawn independently of the generator, so any generator can
                        // appear at any of the places.
                        int k = int(_GetRandom() * float(kQueenGenes));
                        if (k >= kQueenGenes) k = kQueenGenes - 1;
                        alignas(16) float p[4];
                        lw_pos_to_yeb_pos(p, queen_gene_pos[size_t(k)].data());
                        // The generator has to be in place before it is called, and it stays there
                        // until the call animation has finished and a further half second has
                        // passed. The whole sequence runs inside this thread, so the counter
                        // stands still meanwhile.
                        SetRootPosition(g, p);
                        _ACTWait(int(float(f) * 0.5f) + 1);
                        Generator_Call(g);
                        _ACTWait(1);
                        while (!stage_CheckAnimationFinish(BGA_QUEEN_GENE_CALL)) _ACTWait(1);
                        _ACTWait(int(float(f) * 0.5f) + 1);
                        const float far[4] = {kFar, kFar, kFar, 1.0f};
                        SetRootPosition(g, far);
                    }
                    // Reset even if the chosen generator was not found, so the next try comes a
                    // full interval later.
                    counter = 0;
                }
            }
            counter += 1;
        }
        _ACTWait(1);
    }
}

} // namespace

// ---- tables ----

const QueenTuning queenTuning = {same(1.0f), charge(), same(5.0f), same(0.6f), same(kScroll)};
// Differs from the table above in its third field alone, 4 instead of 5.
const QueenTuning queenTuning_test = {same(1.0f), charge(), same(4.0f), same(0.6f), same(kScroll)};

// These go through lw_pos_to_yeb_pos before being used as root positions, so they must not be
// handed to SetRootPosition directly.
const std::array<std::array<float, 4>, kQueenGenes> queen_gene_pos = {{{1200, -1000, 300, 1},
                                                                       {1200, -1000, -100, 1},
                                                                       {1100, -1000, 100, 1},
                                                                       {800, -920, 200, 1},
                                                                       {600, -900, -200, 1},
                                                                       {400, -900, 100, 1}}};

const QueenTuning& queenTuningOf(int stage) {
    return stage == STAGE_ST25A ? queenTuning : queenTuning_test;
}

GENE queenGeneData(int stage) {
    // The ids are fixed constants, so testing the first one is enough to tell whether this build
    // has the generators.
    if (stage == STAGE_ST25A) return {kQueenGenes, LAYOUT_QUEEN_GENE == kIdAbsent ? nullptr : kGeneIds};
    return {kQueenGenes, kGeneIdsTest};
}

const int* queenBarrierIds(int stage) {
    return stage == STAGE_ST25A ? kBarrierIds : kBarrierIdsTest;
}

// ---- records ----

QueenExtGeo* queenExt(GObj* gop) {
    QueenExtGeo* q = extOf<QueenExtGeo>(gop, OBJKIND_QUEEN);
    return q ? q : extOf<QueenExtGeo>(gop, OBJKIND_QUEENDEMOCTRL);
}

QueenBall* queenBall(GObj* gop) {
    return extOf<QueenBall>(gop, OBJKIND_QUEEN_BALL);
}

QueenBarrier* queenBarrier(GObj* gop) {
    return extOf<QueenBarrier>(gop, OBJKIND_QUEEN_BARRIER);
}

// ---- interfaces ----

void QueenStartAttack() {
    if (QueenExtGeo* q = queenExt(theQueen())) q->b_attack_on = 1;
    activateBarriers();
    if constexpr (kLater)
        if (stage_no == STAGE_BREL_QUEEN && isysGObjInUse(boyGObj)) {
            const float p[4] = {0.0f, 800.0f, 0.0f, 1.0f};
            SetDirectRootPosition(boyGObj, p);
        }
}

int QueenInqDead() {
    const QueenExtGeo* q = queenExt(theQueen());
    return q ? q->b_dead : 0;
}

int QueenBoysWeaponPower() {
    const QueenExtGeo* q = queenExt(theQueen());
    return q ? q->boy_weapon_power : 0;
}

int QueenBarrierInqBreakable() {
    const QueenExtGeo* q = queenExt(theQueen());
    // Breakable while the weapon holds gathered power, or during the grace frames that
    // QueenBarrierGeo grants after a hit has used that power up.
    return q && (q->boy_weapon_power > 0 || q->pseudo_weapon_power >= 1) ? 1 : 0;
}

float QueenBarrierRadius(GObj* gop) {
    const QueenBarrier* r = queenBarrier(gop);
    return r ? r->radius : 0.0f;
}

// Scale 1 means a radius of 100 units, so a scale of 2.5 gives 250. QueenBallGeo uses the same
// factor for its strike and shelter tests, and the two must stay in step.
float QueenBallRadius(GObj* gop) {
    const QueenBall* b = queenBall(gop);
    return b ? b->scale * 100.0f : 0.0f;
}

void queenRegisterHooks() {
    queenHooks.barrierInqBreakable = QueenBarrierInqBreakable;
    queenHooks.barrierRadius = QueenBarrierRadius;
    queenHooks.ballRadius = QueenBallRadius;
}

// ---- the timers ----

int queenSecondsToFrames(float s) {
    // Fractions of a frame are dropped: 0.25 seconds at 30 frames a second gives 7, not 7.5.
    return int(s * float(sysFrameRate()));
}

void queenTimerStart(QueenTimer& t, float s, int now) {
    t.start = now;
    t.frames = queenSecondsToFrames(s);
}

// Compares elapsed time, not an end time. The value of now must come from the same clock that
// started the timer, which is why the brain uses queenClock for both.
bool queenTimerUp(const QueenTimer& t, int now) {
    return now - t.start >= t.frames;
}

// The later edition counts on the queen's own frame_count, which QueenGeo stops during a pause, so
// her charge time does not run out while the game is paused.
int queenClock(GObj* queen) {
    if constexpr (kLater) {
        const QueenExtGeo* q = queenExt(queen);
        return q ? q->frame_count : 0;
    }
    return GlobalTimer;
}

namespace {

// ---- her cloth (our grids) ----
// The skirt: 14 strands round the hips (a fifteenth closes the ring) of 11 points, 17.058 apart
// as the authored u length gives, flaring toward the hem; the poncho: 13 strands of 16 points on
// an open arc round the neck (330 degrees, the opening behind) over the shoulders. Model space:
// y points down. Each strand has its own texture column.
constexpr int kSkirtU = 15, kSkirtV = 11, kPonchoU = 13, kPonchoV = 16;
constexpr float kSkirtULen = 17.058f, kSkirtLink = 5.0f, kSkirtFlare = 0.35f, kSkirtDrop = 2.0f;
constexpr float kPonchoRadius = 22.0f, kPonchoArc = 330.0f / 360.0f, kPonchoLink = 3.0f, kPonchoFlare = 0.6f,
                kPonchoDrop = 2.0f;
// Static storage, because the grid definitions and the fix points keep pointers into these arrays.
// queenPutOnCloth fills them before InitCloth4D is given the definitions.
ChainUV queenSkirtUV[kSkirtU][kSkirtV], queenPonchoUV[kPonchoU][kPonchoV];
ChainFixPoint2 queenSkirtFix[kSkirtU], queenPonchoFix[kPonchoU];
} // namespace

const ClothGridInfo2 queen_skirt = {kSkirtU,         kSkirtV,       1,         {0, 0, 0, 128},
                                    "queen_effect2", queenSkirtFix, kSkirtULen};
// The last value is the arc length between neighbouring strands: a circle of radius 22 is about
// 138.2 round, 330/360 of it is 126.7, and 12 gaps make about 10.56 each.
const ClothGridInfo2 queenPonchoDef = {kPonchoU,
                                       kPonchoV,
                                       0,
                                       {0, 0, 0, 128},
                                       "queen_effect2",
                                       queenPonchoFix,
                                       2.0f * 3.14159265f * kPonchoRadius* kPonchoArc / float(kPonchoU - 1)};
// No count is passed along with this array, so the closing row with -1 in its first field has to
// stay last.
const CylinderInfo queenSkirtCylinders[] = {
    {1, -5.0f, 45.0f, 10.0f, 49, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {1, -5.0f, 60.0f, 10.0f, 50, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {1, -5.0f, 45.0f, 10.0f, 45, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {1, -5.0f, 60.0f, 10.0f, 46, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {1, -20.0f, 45.0f, 10.0f, 44, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
    {-1, 0.0f, 0.0f, 0.0f, 0, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
};

namespace {

// Fills one grid's top row: strand u at angle start + u * step round the joint's rest position,
// radius r and `drop` below it, falling `link` apart and flaring outward by `flare`.
bool queenClothRow(GObj* gop, int focus, ChainFixPoint2* fix, ChainUV* uv, int U, int V, float r, float start,
                   float step, float link, float flare, float drop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    const int node = GetSkeltonFocusNode(gop, focus);
    if (!d || !d->initialInverseMatrix || node < 0 || node >= d->nbSkeltons) return false;
    alignas(16) float rest[4][4], o[4];
    alignas(16) const float zero[4] = {0, 0, 0, 1};
    // Recovers the joint's rest matrix from its stored inverse; applying it to the origin gives
    // the rest position the row is built round.
    MatrixDrive_SetTransposeMatrix(rest, d->initialInverseMatrix[node]);
    _ApplyMatrix(o, rest, zero);
    for (int u = 0; u < U; u++) {
        const float a = start + step * float(u), c = std::cos(a), sn = std::sin(a);
        // Each strand owns V consecutive entries, which matches the [U][V] layout of the arrays.
        // Swapping the dimensions would mix the strands.
        ChainUV* col = uv + u * V;
        // The divisor U - 1 makes the last strand end at exactly 1. On the skirt, strand 14 lies
        // at the same angle as strand 0 but has u = 1, not 0, so the texture does not run
        // backwards across the seam.
        for (int v = 0; v < V; v++) col[v] = {float(u) / float(U - 1), float(v) / float(V - 1)};
        ChainFixPoint2& f = fix[u];
        f = ChainFixPoint2{};
        f.len = link;
        // The drop is added because y points down.
        f.pos[0] = o[0] + r * c, f.pos[1] = o[1] + drop, f.pos[2] = o[2] + r * sn, f.pos[3] = 1.0f;
        f.norm[0] = c, f.norm[2] = sn;
        // The step to the next point of the strand. For the skirt, link 5 and flare 0.35 give 5
        // down and 1.75 outward per point.
        f.nextDir[0] = link * flare * c, f.nextDir[1] = link, f.nextDir[2] = link * flare * sn;
        // The strand's top follows a single joint with full weight; the second slot is marked
        // unused with -1.
        f.cls[0] = {node, 1.0f};
        f.cls[1] = {-1, 0.0f};
        f.cuv = col;
    }
    return true;
}

} // namespace

void queenPutOnCloth(GObj* gop, QueenExtGeo* q) {
    constexpr float kTau = 2.0f * 3.14159265f;
    // Works back from the spacing to the radius: 14 gaps of 17.058 make a ring of about 238.8, so
    // the radius is about 38.
    const float skirtR = kSkirtULen * float(kSkirtU - 1) / kTau;
    if (queenClothRow(gop, SKELFOCUS_jnt_kosi, queenSkirtFix, &queenSkirtUV[0][0], kSkirtU, kSkirtV, skirtR,
                      0.0f, kTau / float(kSkirtU - 1), kSkirtLink, kSkirtFlare, kSkirtDrop))
        q->skirt = InitCloth4D(gop, &queen_skirt, queenSkirtCylinders);
    // The arc's opening faces the back (-z): it starts 15 degrees past it.
    const float step = kTau * kPonchoArc / float(kPonchoU - 1);
    // With z as the sine, the back is at -90 degrees. The strands run from -75 in 12 steps of 27.5
    // to 255 degrees, which leaves 15 degrees free on either side of the back.
    if (queenClothRow(gop, SKELFOCUS_jnt_kubi, queenPonchoFix, &queenPonchoUV[0][0], kPonchoU, kPonchoV,
                      kPonchoRadius, -0.25f * kTau + kTau / 24.0f, step, kPonchoLink, kPonchoFlare,
                      kPonchoDrop))
        q->poncho = InitCloth4D(gop, &queenPonchoDef, nullptr);
}

// ---- the queen ----

void* InitQueenGeo(GObj* gop, SObjSimpleSetting*) {
    auto* q = static_cast<QueenExtGeo*>(allocZeroed(int(sizeof(QueenExtGeo))));
    if (!q) return nullptr;
    q->enableClothTest = 1;
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (d && d->skelton && d->nbSkeltons > 0) {
        InitMotionOrient(gop, MOTORI_QUEEN_FIRST, MOTORI_BIRD_FIRST, 12, 24, MOT_QUEEN_STAND);
        const MotionLodTarget lod = {
            d->animation.blendlessNodeFlag, d->skelton, d->nbSkeltons, nullptr, nullptr, nullptr};
        SetLodLevel(lod, 2);
        queenPutOnCloth(gop, q);
    }
    actorRecords(gop);
    return q;
}

// Body of her main thread. It sets up the actor work, starts the brain, control and generator
// threads, asks for the reset motion and then idles for good; the play itself runs in the threads
// started here.
void actQueenStart(GObj* gop) {
    ActWork* w = actInitialize(gop);
    if (!w) return;
    actInitialize_ext_charcter(gop);
    _ACTWait(1);
    actCreateSubThread(subQueenBrainMain, IOS_PRI_GOBJPROC_1);
    actCreateSubThread(subQueenControl, IOS_PRI_GOBJPROC_2);
    actCreateSubThread(gene_enemy, IOS_PRI_GOBJPROC_2);
    w->motori = MOTORI_TO_RESET;
    request(gop, MOTORI_TO_RESET);
    for (;;) _ACTWait(1);
}

// Turns the queen's mail into flags for the brain step and then empties the queue. Her hit flag
// lasts for one brain step, because queenBrainStep clears it at its end.
void queenBeforeFunc(GObj* gop) {
    QueenExtGeo* q = queenExt(gop);
    IOSOMMailQueue& mq = gop->mq;
    // The second bound keeps the index inside the mail array even if the count is larger.
    for (int m = 0; m < mq.current_count && m < IOSOM_MAIL_MAX; m++) {
        const uint32_t msg = mq.mail[m].msg;
        GObj* from = mq.mail[m].from_gop;
        if (msg == IOS_OM_MAIL_ATTACK_HIT) {
            std::printf("queen attacked\n");
            if (q && hitCounts()) {
                q->b_attacked = 1;
                vanishBall();
            }
        } else if (msg == IOS_OM_MAIL_ENEMY_DEAD) {
            GObj* weapon = boyWeapon();
            std::printf("enemy dead %p\n", static_cast<void*>(weapon));
            // An enemy killed while the boy holds no weapon yields no power: there is no goal for
            // the gather to fly to. The sender is tested too, since its position is where the
            // effect starts.
            if (isysGObjInUse(from) && weapon) {
                alignas(16) float p[4], goal[4];
                rootOf(from, p);
                rootOf(weapon, goal);
                GatherEffect_Set(kGatherKind, p, IdentityQuaternion, goal, 2.5f, effect_end_func);
            }
        } else if (msg == uint32_t(INTR_PLAY_ENTER)) {
            // While this is set, fighting() is false, so the brain, the generators and the showing
            // of the barrier all stand still until the exit mail comes.
            if (q) q->b_intr_play = 1;
        } else if (msg == uint32_t(INTR_PLAY_EXIT)) {
            if (q) q->b_intr_play = 0;
        }
    }
    mq.current_count = 0;
    ActWork* w = actWork(gop);
    // Keeps the collision info current for request(), which passes it on with each motion request.
    if (w && gop->d.dobj) w->oriinfo.motColInfo_default = gop->d.dobj->animation.geoInfo.currentColInfo;
}

void queenBrainInit(QueenBrain& b) {
    b = QueenBrain{};
    // Only a placeholder: the first accepted attack-loop request replaces it with the charge time
    // from the tuning table.
    b.timer.frames = kFirstTimer;
    b.first_attack = 1;
}

// One step of her state machine, driven by the motion now playing: stand leads to the attack loop,
// the loop to the attack once the charge is over, and the attack back to stand. A barrier hit can
// bring in the anger motion, which also ends in stand. Requests may be refused, so they are
// repeated step after step. Without a ball, a barrier or a motion state this part is skipped.
void queenBrainStep(GObj* gop, QueenBrain& b) {
    QueenExtGeo* q = queenExt(gop);
    GObj* ballObj = firstOf(OBJKIND_QUEEN_BALL);
    GObj* barrierObj = firstOf(OBJKIND_QUEEN_BARRIER);
    QueenBall* ball = queenBall(ballObj);
    QueenBarrier* barrier = queenBarrier(barrierObj);
    MotionStateInfo* s = stateOf(gop);
    if (q && s && fighting(q) && ball && barrier) {
        const int damage = damageRow(barrier->damage);
        const QueenTuning& tune = queenTuningOf(stage_no);
        const int now = queenClock(gop);
        // The barrier has to be off before a hit counts. From the next step on, b_dead makes
        // fighting() false and ends the attacks.
        if (q->b_attacked && !barrier->b_active) {
            q->b_dead = 1;
            std::printf("queen dead\n");
            scpTraceLine("queen dead");
        }
        // The flag is dropped only when the request is taken, so a barrier hit during a motion
        // that cannot be interrupted still angers her afterwards.
        if (barrier->b_attacked_for_queen && request(gop, MOTORI_TO_QUEEN_ANGER))
            barrier->b_attacked_for_queen = 0;
        const int m = s->motionKind;
        if ((m == MOT_QUEEN_STAND || m == MOT_QUEEN_ATTACK_LOOP || m == MOT_QUEEN_ATTACK) &&
            isysGObjInUse(boyGObj)) {
            MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
            rootOf(boyGObj, g.lookAtTargetPos);
            g.lookAtTargetMode = LOOKATMODE_NORMAL;
        }
        if (m == MOT_QUEEN_STAND) {
            // Re-arms the release. Together with the reset at the release this allows one ball for
            // each return to stand.
            b.ball_ready = 1;
            if (request(gop, MOTORI_TO_QUEEN_ATTACK_LOOP)) {
                // Only the first charge starts here. Later ones start when a ball is released or
                // while she is angry, so restarting the timer on each return to stand would
                // lengthen the wait.
                if (b.first_attack) queenTimerStart(b.timer, tune.attack_charge_second[size_t(damage)], now);
                b.first_attack = 0;
            }
        } else if (m == MOT_QUEEN_ATTACK_LOOP) {
            // b_appear covers the breaking animation as well as the growing ball, so a new attack
            // waits until the last ball has completely gone.
            if (!ball->b_appear && queenTimerUp(b.timer, now) && (!kLater || b.ball_ready))
                request(gop, MOTORI_TO_QUEEN_ATTAK);
        } else if (m == MOT_QUEEN_ATTACK) {
            request(gop, MOTORI_TO_STAND);
            // The frame test can hold for many steps of the same motion; clearing ball_ready keeps
            // it from releasing a second ball.
            if (s->frame > kReleaseFrame && !ball->b_appear && b.ball_ready) {
                b.ball_ready = 0;
                alignas(16) float p[4], dir[4];
                rootOf(gop, p);
                _GetMotionDirection(gop, dir);
                // Starts the ball 100 units in front of her, in the direction she faces.
                for (int k = 0; k < 3; k++) p[k] += 100.0f * dir[k];
                SetDirectRootPosition(ballObj, p);
                // It starts with no size; QueenBallGeo makes it grow. b_model_disp means it is
                // drawn and can strike, while b_appear means it still occupies the single ball
                // object.
                ball->scale = 0.0f;
                ball->b_model_disp = 1;
                ball->b_appear = 1;
                scpTraceLine("queen ball %d", damage);
                // The charge for the next ball already runs while this one is growing.
                queenTimerStart(b.timer, tune.attack_charge_second[size_t(damage)], now);
                const TexScrollParam& t = tune.tex_scroll_param[size_t(damage)];
                tex_SetUVScroll("queen_ball_scr", t.ustart, t.vstart, t.uspeed, t.vspeed, t.ulimit, t.vlimit,
                                1.0f);
            }
        } else if (m == MOT_QUEEN_ANGER) {
            // Restarted on every step of the anger motion, so the wait is in effect measured from
            // the motion's end.
            queenTimerStart(b.timer, tune.attack_charge_second_damage[size_t(damage)], now);
            request(gop, MOTORI_TO_STAND);
        } else {
            request(gop, MOTORI_TO_STAND);
        }
    }
    // Done outside the fight test, so particles keep following the weapon during events and after
    // her death.
    if (GObj* w = boyWeapon()) {
        alignas(16) float p[4];
        rootOf(w, p);
        ParticleEffects_SetAllGoal(p);
    }
    // Cleared whether or not it was used. A hit taken while the barrier stood is therefore
    // forgotten and cannot kill her once the barrier falls.
    if (q) q->b_attacked = 0;
}

void subQueenBrainMain(GObj* gop) {
    QueenBrain b;
    queenBrainInit(b);
    _ACTWait(1);
    // On these stages the fight begins without waiting for QueenStartAttack.
    if (stage_no != STAGE_ST25A) {
        if (QueenExtGeo* q = queenExt(gop)) q->b_attack_on = 1;
        activateBarriers();
    }
    for (;;) {
        queenBrainStep(gop, b);
        _ACTWait(1);
    }
}

void subQueenControl(GObj* gop) {
    for (;;) {
        const QueenExtGeo* q = queenExt(gop);
        if (q && !q->b_intr_play) Debug_StickControl(gop);
        _ACTWait(1);
    }
}

void subQueenCollision(GObj*) {
    for (;;) _ACTWait(1);
}

void QueenGeo(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return;
    // The motion runs first, so the cloth, whose top points hang on her joints, is worked out
    // against the new pose.
    ExecMotionOrient(gop);
    SetActressLight(gop, 35, 44, 374);
    if (QueenExtGeo* q = queenExt(gop); q && q->enableClothTest) {
        if (q->skirt) GetCloth4D(q->skirt, 3.0f, 0.98f);
        if (q->poncho) GetCloth4D(q->poncho, 5.0f, 0.9f);
    }
    if constexpr (kLater)
        if (QueenExtGeo* q = queenExt(gop); q && !systemStatus.GAME_PAUSE) q->frame_count++;
}

void QueenDL(GObj* gop) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || !d->polygon || !d->matrix) return;
    debug_SetBar("", 0, QR_MODULE, __LINE__);
    w4n_DispZOQ1Default(gop);
    debug_SetBar("", 0, QR_MODULE, __LINE__);
    QueenExtGeo* q = queenExt(gop);
    // The cloth is drawn with the object's light colours and directions, so without a light only
    // the body appears.
    if (!q || !d->light) return;
    if (q->skirt && q->enableClothTest) DispCloth4D(q->skirt, d->light->color, d->light->vector);
    if (q->poncho) DispCloth4D(q->poncho, d->light->color, d->light->vector);
}

// ---- the ball ----

bool queenSheltered(const float S[4], const float P[4], const float B[4], float halfX, float zFar) {
    // Builds a level frame at the shelter S with z pointing away from the ball P, and measures the
    // boy B in it. With P at the origin, S at (0, 0, 500), B at (50, 0, 900), halfX 110 and zFar
    // 600, bx is 50 and bz is 400, so he is sheltered; at z 1100, bz is 600 and he is not.
    float z[3] = {S[0] - P[0], 0.0f, S[2] - P[2]};
    const float l = std::sqrt(z[0] * z[0] + z[2] * z[2]);
    // If the ball is level with the shelter's centre, both axes stay zero and only the height test
    // decides.
    if (l > 0.0f) z[0] /= l, z[2] /= l;
    // x = (0, 1, 0) x z.
    const float x[3] = {z[2], 0.0f, -z[0]};
    const float r[3] = {B[0] - S[0], B[1] - S[1], B[2] - S[2]};
    const float bx = r[0] * x[0] + r[2] * x[2], by = r[1], bz = r[0] * z[0] + r[2] * z[2];
    // The boy also counts as covered up to 150 units on the ball's side of the shelter's centre.
    return std::fabs(bx) < halfX && std::fabs(by) < 300.0f && bz >= -150.0f && bz < zFar;
}

int queenStatueSlots(int statues) {
    return statues < 2 ? statues : 2;
}

void* InitQueenBallGeo(GObj* gop, SObjSimpleSetting*) {
    auto* b = static_cast<QueenBall*>(allocZeroed(int(sizeof(QueenBall))));
    if (!b) return nullptr;
    if (gop) rootOf(gop, b->init_pos);
    actorRecords(gop);
    return b;
}

void queenBallBeforeFunc(GObj* gop) {
    QueenBall* b = queenBall(gop);
    IOSOMMailQueue& mq = gop->mq;
    for (int m = 0; m < mq.current_count && m < IOSOM_MAIL_MAX; m++) {
        if (mq.mail[m].msg == IOS_OM_MAIL_ATTACK_HIT) {
            std::printf("queen ball attacked\n");
            if (b && hitCounts()) {
                b->b_attacked = 1;
                // The boy is told of the break only for hits that count.
                if (isysGObjInUse(boyGObj)) iosOmSendMail(boyGObj, uint32_t(INTR_STONEBALL_BREAK), gop);
            }
        } else {
            std::printf("mail %d\n", int(mq.mail[m].msg));
        }
    }
    mq.current_count = 0;
}

// Each frame this looks for shelter, handles a break or a removal, then strikes and grows, in that
// order. The shelter result must be known before the strike test, and the radius used throughout
// is the one from before this frame's growth.
void QueenBallGeo(GObj* gop) {
    QueenBall* b = queenBall(gop);
    if (!b) return;
    const float r = b->scale * 100.0f;
    alignas(16) float P[4], B[4] = {0, 0, 0, 1};
    rootOf(gop, P);
    if (isysGObjInUse(boyGObj)) rootOf(boyGObj, B);
    bool sheltered = false;
    if (b->b_model_disp) {
        int i = 0;
        // At most two statues are looked at, since i is also their slot in aura_anim.
        for (GObj* s = firstOf(OBJKIND_WOODBOX01); s && i < 2; s = isysGObjSearchFromObjKindID_next(s), i++) {
            alignas(16) float S[4];
            rootOf(s, S);
            if (queenSheltered(S, P, B, 110.0f, 600.0f)) sheltered = true;
            const float dx = S[0] - P[0], dy = S[1] - P[1], dz = S[2] - P[2];
            const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Starts the aura as the ball's edge passes the statue's centre. The edge moves 100
            // units per unit of scale, so a growth below 1.0 per frame cannot jump over this
            // 100-unit window. A filled slot is not started again.
            if (dist < r && r < dist + 100.0f && !aura_anim[i])
                pbga_start(&aura_anim[i], BGA_QUEEN_AURA_ICON);
            faceTowards(aura_anim[i], S, P);
        }
        GObj* sword = firstOf(OBJKIND_WEAPON);
        // The sword gives shelter only while the boy is not holding a weapon. Its aura waits for
        // him to be behind it, unlike the statues' auras, which follow the ball's edge.
        if (sword && !boyWeapon()) {
            alignas(16) float S[4];
            rootOf(sword, S);
            if (queenSheltered(S, P, B, 75.0f, 500.0f)) {
                sheltered = true;
                if (!aura_anim[i_aura_sword]) pbga_start(&aura_anim[i_aura_sword], BGA_QUEEN_AURA_SWORD);
            }
            faceTowards(aura_anim[i_aura_sword], S, P);
        }
    }
    gop->d.dobj->enableCollision = sheltered ? 0 : 1;
    if (b->b_attacked || b->b_vanish) {
        b->b_model_disp = 0;
        b->b_attacked = 0;
        // A vanishing ball is gone at once and frees the ball object here. A broken one keeps
        // b_appear and its scale until QueenBallDL has played the break animation.
        if (b->b_vanish) {
            b->b_vanish = 0;
            b->b_appear = 0;
            b->scale = 0.0f;
        } else {
            pbga_start(&b->break_anim, BGA_QUEEN_BALL_BREAK);
            if (b->break_anim) {
                // P was read at the start of the call, before hideAt moves the ball away below, so
                // the animation plays where the ball was.
                for (int k = 0; k < 4; k++)
                    b->break_anim->pos[k] = P[k], b->break_anim->quat[k] = IdentityQuaternion[k];
                b->break_anim->scale = 1.0f;
            }
            ExecuteSEPackage(gop, SEPKG_QUEEN_BALL_BREAK);
        }
    }
    if (b->b_model_disp) {
        placeAt(gop, P, b->scale);
        // b_collide_boy limits the ball to one strike as it sweeps over him. The final in-use test
        // also rejects the case where the attack found nothing and boyGObj is null, which would
        // compare equal.
        if (!sheltered && !b->b_collide_boy && AttackCenter(gop, kAttackStone, P, nullptr, r) == boyGObj &&
            isysGObjInUse(boyGObj)) {
            b->b_collide_boy = 1;
            if constexpr (kLater)
                ExecuteSEPackage(boyGObj,
                                 boyWeapon() ? SEPKG_QUEEN_BALL_STRIKE_ARMED : SEPKG_QUEEN_BALL_STRIKE);
        }
        // Past its reach the ball ends without a break animation, and the strike flag is cleared
        // for the next one.
        if (r > kQueenBallReach) {
            b->scale = 0.0f;
            b->b_appear = b->b_model_disp = b->b_collide_boy = 0;
        }
        // The growth follows the barrier's damage row, so the ball's speed can be tuned for each
        // stage of the fight.
        b->scale += queenTuningOf(stage_no).ball_scale_speed[size_t(damageRow(firstBarrierDamage()))];
    } else {
        hideAt(gop, kFar, kFar, kFar);
    }
    b->b_attacked = 0;
}

void QueenBallDL(GObj* gop) {
    QueenBall* b = queenBall(gop);
    if (!b) return;
    DObj* d = gop->d.dobj;
    if (b->b_model_disp && d->polygon && d->matrix) w4n_DispZOQ1Default(gop);
    if (b->break_anim) {
        // The break animation takes the size the ball had when it was hit, which is why
        // QueenBallGeo leaves the scale alone on a break.
        stage_SetScale(b->break_anim->animid, b->scale);
        if (stage_DispBgAnimation(&b->break_anim) != 0) {
            // The animation has ended: the brain may release the next ball, and the hit record is
            // reset so that ball does not start out invincible.
            b->b_appear = 0;
            if (ActWork* w = actWork(gop)) {
                w->hitinfo.invincible = 0;
                w->hitinfo.other = nullptr;
            }
        }
    }
    alignas(16) float P[4], B[4] = {0, 0, 0, 1};
    rootOf(gop, P);
    if (isysGObjInUse(boyGObj)) rootOf(boyGObj, B);
    // Taken by reference because stage_DispBgAnimation is given the address of the slot itself.
    for (PlayBgaData*& a : aura_anim) {
        if (!a) continue;
        // These two are turned at the boy's position; the others keep the placing they got in
        // QueenBallGeo.
        if (a->animid == BGA_QUEEN_AURA_ICON_BOY || a->animid == BGA_QUEEN_AURA_SWORD_BOY)
            faceTowards(a, B, P);
        stage_DispBgAnimation(&a);
    }
}

// ---- the barrier ----

namespace {

constexpr uint64_t kPrimLens = 28, kBilinear = 0x60, kTestOff = 0x30000, kTestDefault = 0x5000d;
constexpr int kLensPri = DL_EFFECTS, kLensUnits = 2048, kLensTexW = 512, kLensTexH = 256;
constexpr RGBA kCopyColour{128, 128, 128, 128};

// There is one lens mesh and one set of counters for the module, not one per barrier, so all
// barriers flash and ripple together.
MESHOBJECT* lens;
uint16_t ref_cnt;
int damage_cnt;
uint16_t damage_r;

// Wraps an angle into signed 16 bits, where 65536 is a full turn: 40000 becomes -25536, the same
// direction.
int angle16(int64_t a) {
    return int(int16_t(uint16_t(uint64_t(a) & 0xffffu)));
}

uint32_t packColour(const uint8_t c[4]) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | uint32_t(c[3]);
}

// The barrier that counts hits: the first row of the stage's list.
bool countsHits(GObj* gop) {
    const int* ids = queenBarrierIds(stage_no);
    return ids[0] != kIdAbsent && ids[0] != 0 && isysGObjSearchFromObjLayoutID(ids[0]) == gop;
}

void queen_barrier_anim() {
    // Unsigned wrap-around is intended. The pulse takes about 33 calls for a full cycle and the
    // ripple 16.
    ref_cnt = uint16_t(ref_cnt + 2000);
    damage_r = uint16_t(damage_r + 4096);
    if (damage_cnt > 0) damage_cnt--;
}

// The picture in the frame buffer copied into the allocated area as a 512-wide texture (into
// the open packet).
void MakeRefractTexture(uint32_t tbp) {
    tqx_SetDrawEnviroment(tbp, PSM_CT32, kLensTexW, kLensTexH, 0, 0);
    tqx_SetRzReg(RAST_TEX0_1,
                 rastTEX0(kDrawBufferBlock, uint32_t(ScreenWidth) / 64, PSM_CT32,
                          uint32_t(tex_GetTWTH(ScreenWidth)), uint32_t(tex_GetTWTH(ScreenHeight)), true, 0));
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SetAlpha(1, SEMI_ANTI, 0);
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
    // Texture coordinates are in sixteenths of a pixel, so 8 is half a pixel in.
    const RECT uv{8, 8, ScreenWidth * 16, ScreenHeight * 16};
    tqx_MakeSprite(-kLensTexW * 8, -kLensTexH * 8, kLensTexW * 16, kLensTexH * 16, 0, &uv, kCopyColour, 1);
    tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, ScreenWidth, ScreenHeight, kLater ? 1 : 0, 0);
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_SetRzReg(RAST_TEST_1, kTestDefault);
}

// Pushes each vertex along its normal, projects it and uses the screen position as its texture
// coordinate. The mesh itself is not moved, so what bends is the picture seen through it. The
// pulse scales with eff_amt, the ripple with what is left of the flash.
void makeRefractST(float eff_amt, const quvZoq0FMATRIX cur) {
    const float flash = float(damage_cnt) / float(kQueenFlashFrames);
    const float w = float(ScreenWidth), h = float(ScreenHeight);
    for (int k = 0; k < kQueenLensGrid * kQueenLensGrid; k++) {
        const float* V = lens->vertex[k];
        const float* N = lens->normal[k];
        const float a = std::sqrt(N[0] * N[0] + N[1] * N[1]);
        // The phase depends on the distance from the lens axis, four full turns from centre to
        // rim, so the ripple forms rings. It fades to nothing as damage_cnt runs down.
        const float ripple = GetTableSin(angle16(int64_t(a * 4.0f * 65536.0f) + damage_r)) * 60.0f * flash;
        const float pulse = GetTableSin(angle16(int64_t(ref_cnt) + 16384 * int64_t(k))) * 18.0f * eff_amt;
        alignas(16) quvZoq0FVECTOR W = {V[0] + N[0] * (pulse + ripple), V[1] + N[1] * (pulse + ripple),
                                        V[2] + N[2] * (pulse + ripple), 1.0f},
                                   o;
        _ApplyMatrix(o, cur, W);
        // Avoids dividing by zero for a vertex lying in the eye plane.
        const float q = o[3] != 0.0f ? o[3] : 1.0f;
        float* st = lens->st[k];
        // Projected coordinates are centred on 2048, so a point at 2048 gives 0.5, the middle of
        // the copied picture.
        st[0] = (o[0] / q - 2048.0f + w / 2.0f) / w;
        st[1] = (o[1] / q - 2048.0f + h / 2.0f) / h;
        st[2] = 1.0f, st[3] = 0.0f;
    }
}

void queen_barrier_disp_proc(GObj* gop, float eff_amt) {
    if (!lens || !matrixptr) return;
    tex_ResetVramPri(kLensPri);
    const uint32_t tbp = uint32_t(tex_AllocVramAuto(TEX_IMAGE, kLensUnits));
    // The copy must come before the mesh at the same priority, because the mesh is textured with
    // it.
    tqx_StartPacketPri(kLensPri);
    MakeRefractTexture(tbp);
    tqx_SetRzReg(RAST_TEX0_1, rastTEX0(tbp, kLensTexW / 64, PSM_CT32, uint32_t(tex_GetTWTH(kLensTexW)),
                                       uint32_t(tex_GetTWTH(kLensTexH)), true, 0));
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    // The lens is hidden by nearer things but leaves the depth buffer untouched. Writing is turned
    // on again in a second packet, since the mesh is drawn between the two.
    tqx_SetZWrite(0);
    tqx_SetZTest(1);
    tqx_SetAlpha(1, SEMI_ANTI, 128);
    tqx_EndPacket();
    uint8_t c[4];
    queenBarrierColour(damage_cnt, c);
    lens->color = packColour(c);
    alignas(16) quvZoq0FMATRIX local, cur;
    // Takes the camera's orientation and puts the barrier's position in it, so the half sphere
    // faces the viewer from any side.
    std::memcpy(local, matrixptr[VIEW_WORLD], sizeof local);
    alignas(16) float p[4];
    rootOf(gop, p);
    local[3][0] = p[0], local[3][1] = p[1], local[3][2] = p[2], local[3][3] = 1.0f;
    _MulMatrix(cur, matrixptr[WORLD_SCREEN], local);
    dl_SetDLPriority(kLensPri);
    _PushCurrentMatrix();
    _SetCurrentMatrix(cur);
    makeRefractST(eff_amt, cur);
    prim_UpdateMesh3D(lens, MESH_UPDATE_ST | MESH_UPDATE_COLOR, buffer_ID);
    alignas(16) static const quvZoq0FMATRIX kNone = {};
    prim_DispMesh3D(lens, kNone, kNone, -1);
    _PopCurrentMatrix();
    tqx_StartPacketPri(kLensPri);
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

} // namespace

MESHOBJECT* queenBarrierLens() {
    return lens;
}

int queenBarrierFlash() {
    return damage_cnt;
}

// Blends from the resting colour to the flash colour: count 0 gives (128, 115, 120, 100), a full
// count (128, 200, 150, 250), and half of it (128, 157, 135, 175) with fractions dropped.
void queenBarrierColour(int damageCnt, uint8_t out[4]) {
    const float t = float(damageCnt) / float(kQueenFlashFrames);
    out[0] = 128;
    out[1] = uint8_t(115.0f + 85.0f * t);
    out[2] = uint8_t(120.0f + 30.0f * t);
    out[3] = uint8_t(100.0f + 150.0f * t);
}

void queen_barrier_disp_init() {
    // The starting colour is the resting colour of queenBarrierColour in packed form: 0x80, 0x73,
    // 0x78, 0x64 are 128, 115, 120, 100.
    lens = prim_InitMesh3D(kQueenLensGrid, kQueenLensGrid, 1, kPrimLens, 0x80737864u, 0);
    damage_cnt = 0;
    ref_cnt = 0;
    damage_r = 0;
    if (!lens) return;
    // Fourteen steps make half a turn. Latitude runs from -90 to 90 degrees and longitude from 90
    // to 270, which gives the half sphere on the negative z side.
    constexpr float kStep = 32768.0f / 14.0f;
    for (int i = 0; i < kQueenLensGrid; i++)
        for (int j = 0; j < kQueenLensGrid; j++) {
            const int lat = angle16(int64_t(-16384.0f + float(i) * kStep));
            const int lon = angle16(int64_t(16384.0f + float(j) * kStep));
            const int k = i * kQueenLensGrid + j;
            const float cl = GetTableCos(lat);
            const float n[3] = {GetTableSin(lon) * cl, GetTableSin(lat), GetTableCos(lon) * cl};
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int c = 0; c < 3; c++) {
                lens->vertex[k][c] = kQueenBarrierRadius * n[c];
                lens->normal[k][c] = l > 0.0f ? n[c] / l : 0.0f;
            }
            lens->vertex[k][3] = 1.0f, lens->normal[k][3] = 0.0f;
            lens->st[k][0] = float(j) / 14.0f, lens->st[k][1] = float(i) / 14.0f;
            lens->st[k][2] = 1.0f, lens->st[k][3] = 0.0f;
        }
    // Both buffers get the vertices and normals once here; the per-frame update writes only
    // texture coordinates and colour into the current buffer.
    for (int buf = 0; buf < 2; buf++)
        prim_UpdateMesh3D(lens, MESH_UPDATE_VERTEX | MESH_UPDATE_NORMAL | MESH_UPDATE_ST, buf);
}

void queen_barrier_set_damage() {
    // Each hit restarts the flash at full length, including hits that QueenBarrierGeo does not
    // count.
    damage_cnt = kQueenFlashFrames;
    std::printf("queen barrier damaged\n");
}

void* InitQueenBarrierGeo(GObj* gop, SObjSimpleSetting*) {
    auto* r = static_cast<QueenBarrier*>(allocZeroed(int(sizeof(QueenBarrier))));
    if (!r) return nullptr;
    r->radius = kQueenBarrierRadius;
    if (gop) rootOf(gop, r->init_pos);
    actorRecords(gop);
    queen_barrier_disp_init();
    return r;
}

void queenBarrierBeforeFunc(GObj* gop) {
    QueenBarrier* r = queenBarrier(gop);
    IOSOMMailQueue& mq = gop->mq;
    for (int m = 0; m < mq.current_count && m < IOSOM_MAIL_MAX; m++)
        if (mq.mail[m].msg == IOS_OM_MAIL_ATTACK_HIT) {
            std::printf("queen barrier attacked\n");
            // Two flags for two readers: QueenBarrierGeo clears b_attacked in the same frame,
            // while the queen's flag waits until her anger motion is accepted.
            if (r) r->b_attacked = r->b_attacked_for_queen = 1;
            queen_barrier_set_damage();
            vanishBall();
        }
    mq.current_count = 0;
}

// Shows or hides the barrier, then settles a hit: the weapon's power is spent, its torch goes out
// and the damage count rises. That count also selects the tuning row for the queen and her ball.
void QueenBarrierGeo(GObj* gop) {
    QueenBarrier* r = queenBarrier(gop);
    if (!r) return;
    if (debug_font_flag & 1) debug_PrintFontf(10, 70, "damage:%d", r->damage);
    const bool counts = r->b_active && countsHits(gop);
    GObj* queen = theQueen();
    const QueenExtGeo* q = queenExt(queen);
    if (r->b_active && queen && queen->active && fighting(q)) {
        placeAt(gop, r->init_pos, 1.0f);
    } else {
        // Only moved out of the way: b_active and the damage survive, so the barrier returns as it
        // was when the event is over.
        hideAt(gop, 0.0f, 2000.0f, 0.0f);
    }
    if (r->b_attacked && counts) {
        if (QueenExtGeo* qq = queenExt(queen)) {
            qq->boy_weapon_power = 0;
            // The power has just been set to zero, so this keeps QueenBarrierInqBreakable true for
            // a short while after the hit.
            qq->pseudo_weapon_power = kQueenGraceFrames;
        }
        if (GObj* w = boyWeapon()) LightTorchOffOfWeapon(w);
        ExecuteSEPackage(gop, SEPKG_QUEEN_BARRIER_HIT);
        r->damage += 1;
        scpTraceLine("queen barrier %d", r->damage);
        constexpr int kHits = kLater ? 5 : kQueenBarrierHits;
        // The last hit hides the barrier in this same frame. With b_active cleared, the next hit
        // on the queen is fatal.
        if (r->damage >= kHits) {
            hideAt(gop, 0.0f, 2000.0f, 0.0f);
            r->b_active = 0;
        }
    }
    if (QueenExtGeo* qq = queenExt(queen); qq && qq->pseudo_weapon_power > 0) qq->pseudo_weapon_power -= 1;
    r->b_attacked = 0;
    queen_barrier_anim();
}

void QueenBarrierDL(GObj* gop) {
    const QueenBarrier* r = queenBarrier(gop);
    constexpr float kHits = kLater ? 5.0f : float(kQueenBarrierHits);
    // The pulse weakens as the barrier wears down: with five hits allowed, damage 0 gives 1.0 and
    // damage 2 gives 0.6.
    if (r && r->b_active) queen_barrier_disp_proc(gop, 1.0f - float(r->damage) / kHits);
}
