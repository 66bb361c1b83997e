/*
 * Turns one frame of a blow into an attack pack, finds the objects it touches and delivers the hit
 * to them. CommonAttackCenter builds the pack from an actor's current motion and AttackCenter
 * builds it from a point; both pass it to AttackGenerate. For each live object that one filters by
 * group, tests the skeleton nodes and then calls AttackMail. The test leaves the touched nodes in
 * the target's CharacterExtInfo, where AttackMail looks for the face, so it must run first. The id
 * kept in the target's hitinfo stops one blow from landing again on later frames.
 */
#include "src/enemy/attack.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/weapon.hpp"
#include "src/render/dobj.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

// A zeroed atid would name row 0 of the attack table, so "no row" has to be -1.
const AttackPack initialData = [] {
    AttackPack p{};
    p.atid = p.atid_equ = -1;
    return p;
}();

AttackLaterHooks attackLaterHooks;
AttackTraceHooks attackTraceHooks;

namespace {

constexpr int kFaceJoint = SKELFOCUS_jnt_kao;
constexpr int kLargeEnemyBrain = 2; // ENEMY_BRAIN_L
constexpr int kCriticalMainType = 3;

void copy4(float* dst, const float* src) {
    for (int i = 0; i < 4; i++) dst[i] = src[i];
}

float distSq(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// The unit vector from a to b; zero when they meet.
void unitTo(float* out, const float* a, const float* b) {
    float v[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; i++) out[i] = l > 0.0f ? v[i] / l : 0.0f;
    out[3] = 0.0f;
}

CharacterExtInfo* extOf(GObj* gop) {
    ActWork* w = actWork(gop);
    return w ? w->character_extinfo : nullptr;
}

// Skeleton nodes with a world matrix.
int nodeCount(GObj* gop) {
    // Takes the smaller of the two counts, so that an index below the result is valid for both the
    // skeleton and the matrix array.
    const DObj* d = gop ? gop->d.dobj : nullptr;
    return d && d->matrix ? std::max(0, std::min(d->nbSkeltons, d->matrixnum)) : 0;
}

// A named joint's node, -1 when the skeleton lacks it.
int jointNode(GObj* gop, int joint) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || !d->skelton || !d->skelFocus || joint < 0 || joint >= NB_SKELFOCUSNODES) return -1;
    const int n = GetSkeltonFocusNode(gop, joint);
    // A node beyond the matrices counts as missing, because callers index the matrix array with
    // the result after checking only for a negative value.
    return n < nodeCount(gop) ? n : -1;
}

// Null covers no weapon, a weapon without its extra geometry data and a kind outside the table.
// Callers then treat the actor as having no weapon.
const WeaponKind_s* weaponKindOf(GObj* weapon) {
    if (!weapon || !weaponExtGeo(weapon)) return nullptr;
    const int k = CheckWeaponKind(weapon);
    return k >= 0 && k < kWeaponKinds ? &weaponKind[size_t(k)] : nullptr;
}

// The scale in the enemy's geometry data comes first, then a positive one from the character info,
// and 1 if neither exists.
float enemyBodyScale(GObj* gop) {
    if (const EnemyExtGeo* g = enemyExtGeo(gop)) return g->bodyScale;
    const CharacterExtInfo* e = extOf(gop);
    return e && e->enemy.body_scale > 0.0f ? e->enemy.body_scale : 1.0f;
}

} // namespace

QueenHooks queenHooks;

int queenBarrierBreakable() {
    return queenHooks.barrierInqBreakable ? queenHooks.barrierInqBreakable() : 0;
}

int QueenBarrierHitRadius(GObj* gop) {
    if (!queenBarrierBreakable() || !queenHooks.barrierRadius) return 0;
    return int(queenHooks.barrierRadius(gop) + _ACTGame_GetParamF(26));
}

int QueenBallHitRadius(GObj* gop) {
    const float r = queenHooks.ballRadius ? queenHooks.ballRadius(gop) : 0.0f;
    return int(r + _ACTGame_GetParamF(25));
}

// A kind not listed here falls into ATGRP_INORG, which AttackCheckSameGroup always exempts. A new
// kind of object that should be hittable must therefore be added.
int AttackGroupOfKind(int kind) {
    if (kind == OBJKIND_BOY) return ATGRP_BOY;
    if (kind == OBJKIND_GIRL) return ATGRP_IGNORE;
    if (kind == OBJKIND_ENEMY1 || kind == OBJKIND_QUEEN || kind == OBJKIND_QUEEN_BARRIER ||
        kind == OBJKIND_QUEEN_BALL || kind == OBJKIND_AP1 || kind == OBJKIND_ATTACKCHECKBOUNDARY)
        return ATGRP_ENEMY;
    return ATGRP_INORG;
}

// Radii are cut to whole numbers: an enemy with body scale 1.25 gets 30 * 1.25 = 37.5, so 37.
int AttackNodeRadius(GObj* target) {
    const int kind = target ? target->kind : 0;
    if (kind == OBJKIND_ENEMY1) return int(30.0f * enemyBodyScale(target));
    if (kind == OBJKIND_QUEEN_BARRIER) return QueenBarrierHitRadius(target);
    if (kind == OBJKIND_QUEEN_BALL) return QueenBallHitRadius(target);
    if (kind == OBJKIND_AP1) return 50;
    if (kind == OBJKIND_ATTACKCHECKBOUNDARY) return int(GetAttackCheckBoundaryRadius(target));
    return 30;
}

// Finds the attack row by the actor's current motion, with the first match winning. The search
// starts at row 1 because 0 stands for "not found". Without a row, an ActWork or the motion's
// frame flag, the pack keeps attack_f at 0 and AttackGenerate ignores it.
void MakeAttackPack_Actor(AttackPack* pack, GObj* actor, GObj* weapon) {
    if (!pack) return;
    const int motion = ForMotionViewer_GetCurrentMotion(actor);
    int row = 0;
    for (int i = 1; i < kAttackDataRows && !row; i++)
        if (attackData[size_t(i)].motion == motion) row = i;
    *pack = initialData;
    pack->gop = actor;
    ActWork* w = actWork(actor);
    if (!row || !w || !GetMotionFrameFlag1(actor)) return;
    const AttackData_s& a = attackData[size_t(row)];
    pack->atid = row;
    // Packs row and sub id into one number: row 2 with sub id 5 gives 131077. A new attack_sub_id
    // makes the same motion count as a new blow, which can hit the same target again.
    pack->atid_equ = w->attack_sub_id + row * 65536;
    if (a.kind == 0) {
        const int node = jointNode(actor, a.skelton);
        if (node < 0) return; // no such joint: nothing strikes
        const float* p = actor->d.dobj->matrix[node][3];
        copy4(pack->base, p);
        copy4(pack->top_now, p);
        copy4(pack->top_last, p);
        pack->base[3] = pack->top_now[3] = pack->top_last[3] = 1.0f;
        pack->attack_f = 1;
        // With len equal to radius the sampling loop in AttackCheckHit runs once, at the joint, so
        // a body attack is a single sphere. The large enemy's factor of 4 goes on both to keep it
        // so.
        pack->len = pack->radius = a.r;
        pack->damage = a.damage;
        if (actor->kind == OBJKIND_ENEMY1)
            if (const CharacterExtInfo* e = w->character_extinfo) {
                if (e->enemy.brain_type == kLargeEnemyBrain) {
                    pack->len *= 4.0f;
                    pack->radius *= 4.0f;
                }
                if (e->enemy.allattack_is_down) pack->down_f = 1;
            }
        return;
    }
    const WeaponKind_s* k = weaponKindOf(weapon);
    if (!k) return; // a swing row without a weapon stays unarmed
    WeaponCurPos(weapon, pack->top_now, pack->top_last, pack->base);
    pack->attack_f = 1;
    pack->radius = 20.0f;
    pack->len = k->length;
    pack->damage = a.damage * k->damageRate;
}

// True means the target is to be skipped. Inorganic targets are skipped for every attacker, and
// the ATGRP_IGNORE group for the boy's and the enemies' attacks; otherwise only equal groups are
// exempt.
bool AttackCheckSameGroup(GObj* gop, GObj* target) {
    const int a = AttackGroupOfKind(gop ? gop->kind : 0), t = AttackGroupOfKind(target ? target->kind : 0);
    if (t == ATGRP_INORG) return true;
    if (t == ATGRP_IGNORE) return a == ATGRP_BOY || a == ATGRP_ENEMY;
    return a == t;
}

// Places spheres along the line from base to top_now and collects the nodes within reach of one of
// them. The list is written even when nothing is touched, and then holds just the end mark, so
// parts needs room for kAttackParts entries.
int AttackCheckHit(const AttackPack* pack, GObj* target, int16_t* parts) {
    if (!pack || !target || !parts) return 0;
    const float R = float(AttackNodeRadius(target));
    const DObj* d = target->d.dobj;
    const int skel = nodeCount(target);
    const int n = std::max(skel, 1);
    // A target without a skeleton is one node: its first matrix, or its root.
    alignas(16) float root[4] = {};
    if (!skel) {
        if (d && d->matrix && d->matrixnum > 0)
            copy4(root, d->matrix[0][3]);
        else
            GetRootPosition(target, root);
    }
    auto at = [&](int i) { return skel ? d->matrix[i][3] : root; };
    // Flags first and a list afterwards keep a node touched by several spheres down to one entry.
    std::vector<uint8_t> flag(size_t(n), 0);
    const float outer = (R + pack->radius) * (R + pack->radius);
    // Only a pack with an inner radius is hollow: a solid one also touches the nodes within R.
    const bool hollow = pack->inner_radius > 0.0f;
    const float inner = (R + pack->inner_radius) * (R + pack->inner_radius);
    // A step of 0 would never reach the end of the segment.
    if (pack->len > 0.0f && pack->radius > 0.0f) {
        // Steps by one radius from the base. With len 50 and radius 20 the samples lie at 0, 20
        // and 40, the last being 80% of the way to the tip; the tip itself is not sampled.
        for (float t = 0.0f; t < pack->len; t += pack->radius) {
            float s[3];
            for (int c = 0; c < 3; c++)
                s[c] = pack->base[c] * (pack->len - t) / pack->len + pack->top_now[c] * t / pack->len;
            for (int i = 0; i < n; i++) {
                const float dd = distSq(at(i), s);
                if (dd < outer && !(hollow && dd < inner)) flag[size_t(i)] = 1;
            }
        }
    }
    int count = 0;
    // Stops one entry early to leave room for the end mark.
    for (int i = 0; i < n && count < kAttackParts - 1; i++)
        if (flag[size_t(i)]) parts[count++] = int16_t(i);
    parts[count] = kAttackPartsEnd;
    return count;
}

// Works out the damage from the table row that atid names, multiplied by the rate of the
// attacker's weapon if it holds one. Without a row the damage stays 10 and no weapon rate applies.
void AttackMail(GObj* target, const AttackPack* pack) {
    ActWork* tw = actWork(target);
    if (!tw || !pack) return;
    if (pack->atid >= kAttackDataRows) debug_assert("src/attack", __LINE__);
    const AttackData_s* row = pack->atid >= 0 ? &attackData[size_t(pack->atid)] : nullptr;
    const ActWork* aw = actWork(pack->gop);
    const WeaponKind_s* k = aw ? weaponKindOf(aw->weapon_gobj) : nullptr;
    float damage = 10.0f;
    bool unableGuard = row && row->unable_guard;
    if (row) {
        damage = row->damage;
        if (k) {
            damage *= k->damageRate;
            unableGuard = unableGuard || k->unable_guard;
        }
    }
    uint32_t mail = IOS_OM_MAIL_ATTACK_HIT;
    const CharacterExtInfo* e = tw->character_extinfo;
    if (e && e->enemy.main_type == kCriticalMainType) {
        // The hit becomes critical when the face node is among the nodes that the hit test has
        // just stored for this target.
        const int face = jointNode(target, kFaceJoint);
        for (int i = 0; face >= 0 && i < kAttackParts && e->hitinfo.parts[i] != kAttackPartsEnd; i++)
            if (e->hitinfo.parts[i] == face) mail = IOS_OM_MAIL_ATTACK_CRTLHIT;
    }
    iosOmSendMail(target, mail, pack->gop);
    if constexpr (kLater)
        if (attackLaterHooks.itemHitReaction) attackLaterHooks.itemHitReaction(target, pack);
    HIT_INFO& h = tw->hitinfo;
    h.damage = int32_t(damage);
    h.other = pack->gop;
    // AttackGenerate compares this id, together with a set other, to recognise a blow that has
    // already landed.
    h.id = pack->atid_equ;
    h.down = uint8_t((row && row->down) || pack->down_f);
    h.unable_guard = uint8_t(unableGuard);
    h.stone = uint8_t(row && row->stone);
    alignas(16) float from[4], to[4];
    GetRootPosition(target, from);
    GetRootPosition(pack->gop, to);
    // Points from the target towards the attacker, and is zero if both roots coincide.
    unitTo(h.dir, from, to);
}

// Hits every object that passes the checks, not just the nearest, and returns the last one hit, or
// null if there was none.
GObj* AttackGenerate(AttackPack* pack) {
    if (!pack || !pack->attack_f) return nullptr;
    GObj* last = nullptr;
    for (GObj* g = isysGObjGetExist_begin(); g; g = isysGObjGetExist_next(g)) {
        if (!g->active || AttackCheckSameGroup(pack->gop, g)) continue;
        ActWork* w = actWork(g);
        CharacterExtInfo* e = w ? w->character_extinfo : nullptr;
        // Without character info there is nowhere to store the touched nodes, so such an object
        // cannot be hit.
        if (!e || w->hitinfo.invincible) continue;
        const AttackLaterHooks& l = attackLaterHooks;
        if constexpr (kLater)
            if ((l.guardBoy && l.guardBoy(pack, g)) || (l.guardGirl && l.guardGirl(pack, g)) ||
                (l.guardEnemy && l.guardEnemy(pack, g)))
                continue;
        // The range check on atid comes before the table lookup because attacks without a row
        // carry -1.
        const bool swept = kLater && l.sweepHit && pack->atid >= 0 && pack->atid < kAttackDataRows &&
                           attackData[size_t(pack->atid)].kind == 1;
        if (!(swept ? l.sweepHit(pack, g, e->hitinfo.parts) : AttackCheckHit(pack, g, e->hitinfo.parts)))
            continue;
        if (w->hitinfo.other && w->hitinfo.id == pack->atid_equ) continue; // this swing hit it already
        AttackMail(g, pack);
        last = g;
        // The direction in which the tip moved since the last frame. It is zero for a body attack,
        // whose two tip positions are the same.
        if (g->kind == OBJKIND_ENEMY1 && w->hitinfo.other)
            unitTo(e->hitinfo.atdir, pack->top_last, pack->top_now);
    }
    return last;
}

void CommonAttackCenter(GObj* gop) {
    const ActWork* w = actWork(gop);
    if (!w) return;
    AttackPack pack;
    MakeAttackPack_Actor(&pack, gop, w->weapon_gobj);
    AttackGenerate(&pack);
}

// Makes a single sphere around point: base and tip coincide and len equals radius, so only one
// sample is taken. The id serves both as table row and as hit identity, so repeated calls with the
// same id count as one blow for a target whose hitinfo still holds it.
GObj* AttackCenter(GObj* gop, int id, const float* point, const float* move, float range) {
    if (!gop) debug_assert("src/attack", __LINE__);
    AttackPack pack = initialData;
    pack.attack_f = 1;
    pack.gop = gop;
    pack.atid = pack.atid_equ = id;
    copy4(pack.top_now, point);
    copy4(pack.base, point);
    copy4(pack.top_last, point);
    // Setting the previous tip back by move makes an enemy's atdir run along the movement; without
    // move it comes out zero.
    if (move)
        for (int i = 0; i < 3; i++) pack.top_last[i] = point[i] - move[i];
    pack.len = pack.radius = range;
    // The ball strikes as a shell 100 thick. Range 300 gives an inner radius of 200, so a node of
    // radius 30 is hit at distances from 230 to just under 330. At range 100 or less the sphere is
    // solid.
    pack.inner_radius = gop->kind == OBJKIND_QUEEN_BALL ? range - 100.0f : 0.0f;
    pack.damage = 20.0f;
    GObj* hit = AttackGenerate(&pack);
    if (attackTraceHooks.centre) attackTraceHooks.centre(gop, id, point, range);
    return hit;
}

void EnemyAttackCenter() {}
void BoyAttackCenter() {}
