// The shared jump, fall, flight and dodge actions: the motion plays the take-off, the arc and the
// landing; these set the direction, correct the root velocity at the start and keep asking for
// the mode's motion. Also the two direction corrections of the cliff hesitation.
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"

#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/hang_chain.hpp"
#include "src/render/prim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Runs the airborne and evasive actions as loops without an exit that yield once a frame through
// _ACTWait. Each action first reads how it was entered, from last_intr and the mode history, and
// sets direction or rootVec accordingly. Jump, fall and dodge then mail their motion request to
// the actor every frame, while flight steers rootVec itself. Since the loops never finish, closing
// work is left to the function stored in after_force_func. The hook tables add the later edition's
// steps and choose the flight target.
ActJumpLaterHooks actJumpLaterHooks;
ActFlyHooks actFlyHooks;

namespace {

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

// Null stands for an object without a model. Fall and flight fetch this pointer once and keep it
// for the whole action.
MotionGeoInfo* geoOf(GObj* gop) {
    return gop && gop->d.dobj ? &gop->d.dobj->animation.geoInfo : nullptr;
}

bool exists(GObj* gop) {
    return gop && isysGObjInUse(gop);
}

int previousMode(const ActWork* w) {
    return int(w->mode_history[0]);
}

// Height is dropped before normalizing, so the result has unit length in the plane: from (0, 10,
// 0) to (3, 99, 4) gives (0.6, 0, 0.8). Callers test x and z for zero before turning, to cover two
// points above each other.
void flatDirection(float* out, const float* from, const float* to) {
    alignas(16) float d[4] = {to[0] - from[0], 0.0f, to[2] - from[2], 0.0f};
    _NormalizeVector(out, d);
    out[3] = 0.0f;
}

// The actor faces the horizontal direction between the boy's root and its own.
void faceAlongBoy(GObj* gop) {
    if (!exists(boyGObj)) return;
    alignas(16) float b[4], r[4], o[4];
    GetRootPosition(boyGObj, b);
    GetRootPosition(gop, r);
    _OrientXZGV(o, b, r);
    o[1] = o[3] = 0.0f;
    // When both roots share the same x and z there is no direction to take, and the actor keeps
    // its own.
    if (o[0] != 0.0f || o[2] != 0.0f) SetMotionDirection(gop, o);
}

// The nearest enemy (the boy) or the direction from the boy (the others) at the dodge's start.
GObj* dodgeSetUp(GObj* gop) {
    if (debug_printf_flag) std::printf("enter actCommonDodge\n");
    if (gop->kind == OBJKIND_BOY) {
        GObj* enemy = nullptr;
        alignas(16) float v[4];
        ACTSearchEnemy(gop, &enemy, v);
        return enemy;
    }
    faceAlongBoy(gop);
    return nullptr;
}

} // namespace

// The direction must have been stored in dircjump_orient beforehand; this handler only applies it.
void funcCommonJumpDircorrect(GObj* gop, uint32_t, GObj*) {
    const ActWork* w = actWork(gop);
    if (w && w->character_onlyinfo) SetMotionDirection(gop, w->character_onlyinfo->dircjump_orient);
}

void funcCommonFallDircorrect(GObj* gop, uint32_t, GObj*) {
    const ActWork* w = actWork(gop);
    if (w && w->character_onlyinfo) SetMotionDirection(gop, w->character_onlyinfo->dircfall_orient);
}

// Turns a jump toward a hanging chain that lies roughly ahead, so that the actor can reach it.
// Returns that chain, or null with the direction unchanged.
GObj* correctJumpOrientByChain(GObj* gop) {
    alignas(16) float P[4], f[4];
    GetRootPosition(gop, P);
    actCurrentOrient(gop, f);
    GObj* found = nullptr;
    float side = 0.0f;
    alignas(16) float toChain[4] = {0, 0, 0, 0};
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_CHAIN); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        alignas(16) float c[4];
        GetRootPosition(o, c);
        const float dx = c[0] - P[0], dz = c[2] - P[2];
        // These are the chain's distances along the facing and sideways from it, which relies on a
        // level facing of unit length.
        const float along = dx * f[0] + dz * f[2];
        const float across = dx * f[2] - dz * f[0];
        // The chain must be 0 to 1000 ahead and no farther to the side than its own hang range.
        if (along < 0.0f || along > 1000.0f || std::fabs(across) > GetChainHangRange(o)) continue;
        // In y the actor must lie between the chain's root and 200 past the chain's length, toward
        // larger y.
        if (P[1] < c[1] || P[1] > c[1] + GetChainLength(o) + 200.0f) continue;
        // The search does not stop here, so among several fitting chains the last one in list
        // order is used.
        found = o;
        side = std::fabs(across);
        flatDirection(toChain, P, c);
    }
    if (!found) return nullptr;
    // The turn grows with the sideways offset up to 20. With facing (0, 0, 1) and a chain at dx
    // 15, dz 400, across is 15 and the amount is 15 * 20 / 300 = 1.0; from 20 on it stays near
    // 1.33, and a chain straight ahead needs none.
    const float s = std::clamp(side, 0.0f, 20.0f);
    SetMotionDirectionSmooze(gop, toChain, s * 20.0f / 300.0f);
    return found;
}

void actCommonJump(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) {
        for (;;) _ACTWait(1);
    }
    if constexpr (kLater) {
        // The loop below has no exit, so jump_f is cleared by this function and not here.
        w->after_force_func = actAfterForceJump;
        w->jump_f = 1;
        if (actJumpLaterHooks.start) actJumpLaterHooks.start(gop);
    }
    if (w->last_intr == uint32_t(INTR_FORCE_ESCAPEJUMP) && gop == girlGObj) faceAlongBoy(gop);
    const int before = previousMode(w);
    const uint32_t k = w->last_intr;
    // Only jumps from standing, walking or running are corrected. A plain jump also needs the
    // stick pushed past 0.1, while the two special jumps need no stick.
    if ((before == ACTMODE_STAND || before == ACTMODE_WALK || before == ACTMODE_RUN) &&
        ((k == uint32_t(INTR_MOT_JUMP) && w->Stick.d > 0.1f) || k == uint32_t(INTR_MOT_JUMP_SP_FRONT) ||
         k == uint32_t(INTR_MOT_JUMP_SP_DIRC)))
        correctJumpOrientByChain(gop);
    for (;;) {
        self(gop, INTR_MOT_JUMP);
        _ACTWait(1);
    }
}

void actAfterForceJump(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->jump_f = 0;
}

void actCommonFall(GObj* gop) {
    ActWork* w = actWork(gop);
    MotionGeoInfo* g = geoOf(gop);
    if (!w || !g) {
        for (;;) _ACTWait(1);
    }
    gop->d.dobj->animation.stateInfo.attributeOfField = 0;
    if constexpr (kLater)
        if (actJumpLaterHooks.fallStart) actJumpLaterHooks.fallStart(gop);
    const uint32_t k = w->last_intr;
    const int before = previousMode(w);
    bool noHang = false, still = false;
    // The entry decides the starting velocity; an entry that matches no branch keeps the rootVec
    // it came with, so a running fall carries its momentum.
    if (k == uint32_t(INTR_MOT_ERRORFALL_IN_LADDER)) {
        alignas(16) float f[4];
        actCurrentOrient(gop, f);
        for (int i = 0; i < 3; i++) g->rootVec[i] = -5.0f * f[i];
        // Replaces the y the loop has just written. An actor facing (0, 0, 1) leaves the ladder
        // with rootVec (0, 3, -5), backward from it.
        g->rootVec[1] = 3.0f;
        noHang = true;
    } else if (k == IOS_OM_MAIL_FALLDOWN_AT_WALL) {
        std::memset(g->rootVec, 0, sizeof g->rootVec);
        noHang = still = true;
    } else if (k == uint32_t(INTR_MOT_ROPEFALL)) {
        std::memset(g->rootVec, 0, sizeof g->rootVec);
    } else if (before == ACTMODE_HANGBEFORE || before == ACTMODE_HANG) {
        std::memset(g->rootVec, 0, sizeof g->rootVec);
        still = true;
    }
    for (;;) {
        // The restraint is renewed every frame for about a sixth of a second, through mode_timer
        // 10 at 60 frames. Afterwards the actor may catch hold again and drift sideways.
        if (w->mode_timer <= sysFrameRate() / 6) {
            if (noHang) w->unable_hang_f = 1;
            if (still) g->rootVec[0] = g->rootVec[2] = 0.0f;
        }
        if constexpr (kLater)
            if (actJumpLaterHooks.fallProbes) actJumpLaterHooks.fallProbes(gop);
        self(gop, INTR_MOT_FALL);
        _ACTWait(1);
    }
}

void actAfterFly(GObj* gop) {
    if (ActWork* w = actWork(gop)) w->ebrain_reswitch_f = 1;
}

// Answers how strongly to climb toward the target, from -1 to 1, after casting a line from root to
// target.
float flyClimb(GObj* gop, const float* root, const float* target) {
    const float d[3] = {target[0] - root[0], target[1] - root[1], target[2] - root[2]};
    const float h2 = d[0] * d[0] + d[2] * d[2];
    ClipInfo ci{};
    std::memcpy(ci.src, root, sizeof ci.src);
    std::memcpy(ci.dst, target, sizeof ci.dst);
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    (void)gop;
    ClipCollision(&ci);
    if (ci.wcl) return -1.0f;
    // With fcl hit, the climb is full only when the target is within 200 horizontally, since 40000
    // is 200 squared, and has the larger y; otherwise the height is held.
    if (ci.fcl) return h2 < 40000.0f && d[1] > 0.0f ? 1.0f : 0.0f;
    // On a free path the aim is a slope of one half: 300 of height at 200 distance gives (300 -
    // 100) * 0.005 = 1.0, while level at 100 distance gives -0.25.
    return std::clamp((d[1] - std::sqrt(h2) * 0.5f) * 0.005f, -1.0f, 1.0f);
}

void actCommonFly(GObj* gop) {
    ActWork* w = actWork(gop);
    MotionGeoInfo* g = geoOf(gop);
    if (!w || !g) {
        for (;;) _ACTWait(1);
    }
    w->after_force_func = actAfterFly;
    gop->d.dobj->animation.stateInfo.attributeOfField = 0;
    // The target is chosen once for the whole flight: the generator hook comes first, then the boy
    // if the hook says so, then the girl, and the boy again when she is absent.
    GObj* target = actFlyHooks.toGenerator ? actFlyHooks.toGenerator(gop) : nullptr;
    if (!target) {
        const bool chasesBoy = actFlyHooks.toBoy && actFlyHooks.toBoy(gop);
        if (chasesBoy && exists(boyGObj))
            target = boyGObj;
        else if (exists(girlGObj))
            target = girlGObj;
        else if (exists(boyGObj))
            target = boyGObj;
    }
    if constexpr (kLater) {
        if (actJumpLaterHooks.flyRoutine) {
            actJumpLaterHooks.flyRoutine(gop, target);
            // The hook replaces the loop below; should it return, the action just idles.
            for (;;) _ACTWait(1);
        }
    }
    float c = 0.0f;
    for (int n = 0;; n++) {
        alignas(16) float root[4], point[4] = {0, 0, 0, 1}, dir[4];
        GetRootPosition(gop, root);
        if (target && exists(target)) {
            GetRootPosition(target, point);
            if (target->d.dobj) point[1] += target->d.dobj->animation.geoInfo.regularHeight;
        }
        flatDirection(dir, root, point);
        if (dir[0] != 0.0f || dir[2] != 0.0f) _ACTMotDirSmzDirect(gop, dir);
        // The collision cast is made only on every 17th frame, starting with the first, and c is
        // reused in between.
        if (n % 17 == 0) c = flyClimb(gop, root, point);
        // Drag is applied before thrust, which limits the speed: adding 1 a frame to 0.92 of the
        // old value settles at 12.5. With the brain asleep there is no thrust, and the creature
        // coasts to a stop.
        for (int i = 0; i < 3; i++) g->rootVec[i] *= 0.92f;
        if (!w->is_brain_sleep) {
            alignas(16) float m[4][4];
            GetRootMotionMatrix(m, gop);
            alignas(16) float fwd[4] = {m[2][0], m[2][1], m[2][2], 0.0f};
            _NormalizeVector(fwd, fwd);
            for (int i = 0; i < 3; i++) g->rootVec[i] += fwd[i];
            g->rootVec[1] += 2.0f * c;
        }
        // Above 0.5 the wings hold a fixed ratio of half the climb. Below it they beat with the
        // timer, wider the steeper the descent: the amplitude is 0 at c = 0.5 and 1 at c = -1.
        SetEnemyWingRatio(gop, c > 0.5f ? c * 0.5f : std::cos(float(w->timer)) * (0.5f - c) * 2.0f / 3.0f);
        _ACTWait(1);
    }
}

void actCommonDodge(GObj* gop) {
    GObj* enemy = dodgeSetUp(gop);
    for (;;) {
        // The enemy was picked once at the start and may vanish during the dodge, so it is checked
        // every frame. Actors other than the boy have none and keep the direction set at the
        // start.
        if (enemy && exists(enemy)) {
            alignas(16) float r[4], e[4], d[4];
            GetRootPosition(gop, r);
            GetRootPosition(enemy, e);
            flatDirection(d, r, e);
            if (d[0] != 0.0f || d[2] != 0.0f) SetMotionDirectionWithLimit(gop, d, 10.0f, 90.0f);
        }
        self(gop, INTR_MOT_STAND);
        _ACTWait(1);
    }
}

void actCommonDodgeJump(GObj* gop) {
    // Only the turn made by the set-up matters here; the enemy it returns is not followed, and no
    // motion is requested.
    dodgeSetUp(gop);
    for (;;) _ACTWait(1);
}

void testDisp(const float* from, const float* to) {
    static constexpr int32_t kColor[4] = {255, 255, 255, 128};
    MatrixDrive_PushMatrix();
    MatrixDrive_TransMatrix(to[0], to[1], to[2]);
    prim_DispWireSphere(100.0f, kColor, 12, 8);
    // The matrix is restored before the arrow is drawn, because the arrow takes from as its own
    // start and must not be shifted by to.
    MatrixDrive_PopMatrix();
    alignas(16) float d[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f}, u[4];
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    _NormalizeVector(u, d);
    debug_Arrow(from, u, 255, 255, 255, len);
}
