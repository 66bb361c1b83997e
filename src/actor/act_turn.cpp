// The shared turning actions (TURN, TURN_WARN, TURN_STRICT) and the boy's two hand-in-hand
// actions: the backward reach (BACKHAND) and the slowing for the girl (SLOWRUN).
#include "src/actor/boy_local.hpp"

#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"

#include <cstring>

namespace {

// Endless action loops that do one step of work and then wait with _ACTWait(1); none of them
// returns, so the end of an action comes from outside. The turn loops compare a facing with a
// wanted direction through turnUntil and mail the actor itself once it is close enough. The two
// hand-in-hand loops use drawNode to shift the boy's root until his hand node nears a point given
// by the girl.
constexpr int kHandNode = 6, kGirlHandNode = 22, kGirlTurnNode = 1, kBackhandMotion = 194;

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

// The heading of a skeleton node (its z axis, horizontal), or the facing without the node.
void nodeHeading(float* out, GObj* gop, int node) {
    const DObj* d = gop->d.dobj;
    if (!d || !d->matrix || node >= d->matrixnum) {
        actCurrentOrient(gop, out);
        return;
    }
    alignas(16) float z[4] = {d->matrix[node][2][0], 0.0f, d->matrix[node][2][2], 0.0f};
    _NormalizeVector(out, z);
}

// Draws the object's node toward a point: its root moves horizontally by `rate` of the gap.
void drawNode(GObj* gop, int focus, const float* point, float rate) {
    alignas(16) float n[4], r[4];
    GetSkeltonPosition(n, gop, focus);
    GetRootPosition(gop, r);
    // The gap is measured at the node but applied to the root. With a gap of 50 and rate 0.2 the
    // root moves 10, leaving 40, then 32, if nothing else moves.
    r[0] += (point[0] - n[0]) * rate;
    r[2] += (point[2] - n[2]) * rate;
    SetDirectRootPosition(gop, r);
}

// Within `limit` degrees of the target, the mail.
void turnUntil(GObj* gop, const float* target, int limit, int mail, bool girlNode) {
    alignas(16) float o[4], t[4];
    // Flattened in a copy, so the actor's stored direction keeps its height component.
    std::memcpy(t, target, sizeof t);
    t[1] = t[3] = 0.0f;
    if (girlNode)
        nodeHeading(o, gop, kGirlTurnNode);
    else
        GetRootMotionOrient(o, gop);
    // The loops go on after this, so the mail is sent again on later passes while the angle stays
    // within the limit.
    if (_AbsRotyGV(o, t) <= limit) self(gop, mail);
}

} // namespace

void actCommonTurn(GObj* gop) {
    for (;;) {
        ActWork* w = actWork(gop);
        if (w) {
            const bool girl = gop == girlGObj;
            // Stick input sends the walking end whatever the angle; the ordinary end may follow in
            // the same pass.
            if (kLater && girl && w->Stick.d != 0.0f) self(gop, INTR_MOT_TURNEND_WALK);
            turnUntil(gop, w->oriinfo.turn_orient, girl ? 60 : 15, INTR_MOT_TURNEND, girl);
        }
        _ACTWait(1);
    }
}

void actCommonTurnWarn(GObj* gop) {
    int32_t last = -1;
    for (;;) {
        ActWork* w = actWork(gop);
        if (w && w->character_onlyinfo) {
            // While the parallel motion is in force, the last other motion seen is requested
            // again; -1 means none has been seen yet.
            if (w->real_motori == MOTORI_TO_PARALLEL && last >= 0)
                w->last_msi = SetMotionRequest(gop, last, &w->oriinfo.motColInfo_default);
            else if (w->real_motori != MOTORI_TO_PARALLEL)
                last = w->real_motori;
            turnUntil(gop, w->character_onlyinfo->turn.orient_warn, 15, INTR_MOT_TURNEND_WARN, false);
        }
        _ACTWait(1);
    }
}

void actCommonTurnStrict(GObj* gop) {
    for (;;) {
        if (ActWork* w = actWork(gop))
            turnUntil(gop, w->oriinfo.turn_orient, 15, INTR_MOT_TURNEND_STRICT, false);
        _ACTWait(1);
    }
}

void actCommonBackhand(GObj* gop) {
    alignas(16) float r[4], g[4], d[4], f[4], p[4];
    if (isysGObjInUse(girlGObj)) {
        GetRootPosition(gop, r);
        GetRootPosition(girlGObj, g);
        actFlatDirection(d, r, g);
        SetMotionDirection(gop, d);
    }
    for (;;) {
        if (isysGObjInUse(girlGObj)) {
            GetRootPosition(girlGObj, g);
            actCurrentOrient(girlGObj, f);
            // The goal lies 50 units from her root along her facing: root (0, 0, 0) and facing (0,
            // 0, 1) give (0, 0, 50).
            for (int i = 0; i < 3; i++) p[i] = g[i] + f[i] * 50.0f;
            p[3] = 1.0f;
            drawNode(gop, kHandNode, p, 0.2f);
            const DObj* o = gop->d.dobj;
            if (o && o->animation.stateInfo.tStart >= 0 &&
                o->animation.stateInfo.motionKind == kBackhandMotion) {
                // Read again because drawNode has just moved the root. The swapped arguments below
                // turn him the opposite way from the direction set before the loop.
                GetRootPosition(gop, r);
                actFlatDirection(d, g, r);
                SetMotionDirection(gop, d);
            }
        }
        _ACTWait(1);
    }
}

void actCommonSlowrun(GObj* gop) {
    for (;;) {
        if (isysGObjInUse(girlGObj)) {
            alignas(16) float h[4];
            GetSkeltonPosition(h, girlGObj, kGirlHandNode);
            const MotionKind* k = boyCurrentMotion(girlGObj);
            // The hand closes twice as fast while her motion does not let her move.
            drawNode(gop, kHandNode, h, k && k->cannot_move ? 0.2f : 0.1f);
        }
        _ACTWait(1);
    }
}
