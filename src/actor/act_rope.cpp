// The actions on a hanging chain (ROPE and its family): catching and holding it, swinging,
// turning round it, touching a wall, its lower end, jumping off, climbing off its top onto a
// ledge, the slide onto a ledge, and a chain that carries a cage. The chain object does the
// swinging; these processes hold it, lock its geometry between their own updates and post the
// mails that change the mode.
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/cage.hpp"
#include "src/object/hang_chain.hpp"

#include <cmath>
#include <cstring>

// Takes an actor on a chain from the first grab to the jump or the climb off the top. The chain
// arrives as the sender of a mail and is kept in rope.target; the hold and swing loops update it
// each frame and probe for walls. At the top chainClimbEnd is filled and mailed, and
// actCommonRopeClimbEnd1 works from that record, so it must be filled first. The after functions
// release or unlock the chain. On a cage the root follows a path kept in cagePath. The pointers in
// actRopeLaterHooks are tested before use and may be null.
ActRopeLaterHooks actRopeLaterHooks;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kChainClimbMotion = 123;
constexpr int kNodeHandR = 22, kNodeHandL = 6, kNodeFace = 35, kNodeToeR = 51, kNodeToeL = 47;

void self(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

void copy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}

// The unit horizontal direction of a heading in degrees (0 along +z).
void headingVec(float* out, float deg) {
    // _ApplyRyGV rotates in place, so the vector has to start as +z, the zero of the headings that
    // actHeadingDeg gives.
    out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f, out[3] = 0.0f;
    _ApplyRyGV(out, deg * kPi / 180.0f);
}

int motionKindOf(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    return d && d->animation.stateInfo.tStart >= 0 ? d->animation.stateInfo.motionKind : -1;
}

MotionGeoInfo* geoOf(GObj* gop) {
    return gop && gop->d.dobj ? &gop->d.dobj->animation.geoInfo : nullptr;
}

void clearRopeFlag(GObj* gop) {
    if (MotionGeoInfo* g = geoOf(gop)) g->ropeCalcGeoFlag = 0;
}

// The right hand becomes the rope hold point of the root update.
void holdAtRightHand(GObj* gop) {
    MotionGeoInfo* g = geoOf(gop);
    if (!g) return;
    GetSkeltonPosition(g->ropeHoldPos, gop, kNodeHandR);
    g->ropeCalcGeoFlag = 1;
}

// One update of the held chain between its locks.
void updateChain(GObj* chain) {
    if (!chain) return;
    // The geometry is open only for this one call. A null chain is skipped above, so rope.target
    // can be passed untested.
    UnLockChainGeo(chain);
    ChainGeo(chain);
    LockChainGeo(chain);
}

void wallMails(GObj* gop) {
    const int c = CollisCheckInRope(gop);
    if (c == 1) self(gop, INTR_MOT_ROPE_TOUCHWALL);
    if (c == 2) self(gop, INTR_MOT_ROPE_ERRORFALL);
}

ClipInfo wallClip(const float* src, const float* dst, float keepAway) {
    ClipInfo ci{};
    copy4(ci.src, src);
    copy4(ci.dst, dst);
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.keep_away = keepAway;
    ci.exceptCol = InitialColInfo;
    _ClipWall(&ci, CLIPMODE_W);
    return ci;
}

// The path of a cage climb (one record for every climber).
struct CagePath {
    float start[4], end[4];
    // The motion the path was built for; -1 means there is no path, so the next climb starts a new
    // one.
    int kind;
};
CagePath cagePath = {{0, 0, 0, 1}, {0, 0, 0, 1}, -1};

[[noreturn]] void waitForEver() {
    for (;;) _ACTWait(1);
}

// The mail to itself every frame.
[[noreturn]] void postForEver(GObj* gop, int mail) {
    for (;;) {
        self(gop, mail);
        _ACTWait(1);
    }
}

} // namespace

void funcCommonRopeBefore(GObj* gop, uint32_t, GObj* sender) {
    if (ActWork* w = actWork(gop)) w->rope.target = sender;
}

void GetCorrectOrientOfChain(float* out, GObj* gop) {
    alignas(16) float f[4];
    actCurrentOrient(gop, f);
    f[1] = f[3] = 0.0f;
    const ActWork* w = actWork(gop);
    GObj* chain = w ? w->rope.target : nullptr;
    if (chain)
        _GetCorrectOrientOfChain(out, chain, f);
    else
        copy4(out, f);
    out[3] = 0.0f;
}

void SetCorrectOrientOfChain(GObj* gop) {
    alignas(16) float o[4];
    GetCorrectOrientOfChain(o, gop);
    SetMotionDirection(gop, o);
}

// Probes 15 units ahead of a point near the toes' midpoint and then 15 behind it: facing +z from z
// 0, the ends are z 15 and z -15. The first wall met decides: 2 if it belongs to a WOODBOX01,
// otherwise 1; 0 means neither probe met one. wallMails turns 1 into the touch mail and 2 into the
// fall mail.
int CollisCheckInRope(GObj* gop) {
    alignas(16) float a[4], b[4], f[4], mid[4];
    GetSkeltonPosition(a, gop, kNodeToeR);
    GetSkeltonPosition(b, gop, kNodeToeL);
    for (int k = 0; k < 3; k++) mid[k] = (a[k] + b[k]) * 0.5f;
    mid[1] -= 10.0f;
    mid[3] = 1.0f;
    actCurrentOrient(gop, f);
    for (float sign : {1.0f, -1.0f}) {
        alignas(16) float to[4] = {mid[0] + f[0] * 15.0f * sign, mid[1], mid[2] + f[2] * 15.0f * sign, 1.0f};
        const ClipInfo ci = wallClip(mid, to, 10.0f);
        if (!ci.wcl) continue;
        const GObj* owner = ci.wallObj.gObj;
        return owner && owner->kind == OBJKIND_WOODBOX01 ? 2 : 1;
    }
    return 0;
}

// rope.target is kept and rope.before gets the same chain, so both still name it after the
// release.
void afterCommonRope(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) return;
    if (w->rope.target) ReleaseChain(w->rope.target, gop);
    w->rope.before = w->rope.target;
    clearRopeFlag(gop);
}

// Needs rope.target to be set. It undoes the lock that actCommonRope leaves on between frames; the
// release itself is in afterCommonRope.
void actAfterForceRope(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->rope.target) debug_assertMessage("src/commonact", 1282, "actAfterForceRope: no chain\n");
    UnLockChainGeo(w->rope.target);
}

void actAfterForceRopeSwing(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->rope.target)
        debug_assertMessage("src/commonact", 1401, "actAfterForceRopeSwing: no chain\n");
    UnLockChainGeo(w->rope.target);
}

// Four segments of 40 units, centred on the point and 45 degrees apart, cover eight directions,
// since each reaches 20 units both ways. The first one that meets a wall fills out, if given, and
// the rest are not tried.
int FindWall(const float* point, CollisionInfo* out) {
    for (int step = 0; step < 4; step++) {
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), InitialMatrix, sizeof(quvZoq0FMATRIX));
        MatrixDrive_RotMatrixY(step * 8192); // 45 degrees a step
        const quvZoq0FVECTOR a = {0, 0, -20, 0}, b = {0, 0, 20, 0};
        quvZoq0FVECTOR da, db;
        _ApplyMatrix(da, MatrixDrive_GetMatrix(), a);
        _ApplyMatrix(db, MatrixDrive_GetMatrix(), b);
        MatrixDrive_PopMatrix();
        alignas(16) float src[4], dst[4];
        for (int k = 0; k < 3; k++) src[k] = point[k] + da[k], dst[k] = point[k] + db[k];
        src[3] = dst[3] = 1.0f;
        const ClipInfo ci = wallClip(src, dst, 0.0f);
        if (!ci.wcl) continue;
        if (out) *out = CollisionInfo{ci.wallObj, ci.wcl};
        return 1;
    }
    return 0;
}

// While an up or down motion plays, the face is led along a straight path and the root follows it;
// in other motions the path is forgotten and the right hand is the hold point. The rope flag is
// cleared first so that the two do not both place the root.
void TestCageUpDown(GObj* cage, GObj* gop) {
    clearRopeFlag(gop);
    const int kind = motionKindOf(gop);
    const bool up = kind == 124, down = kind == 126 || kind == 127;
    if (!up && !down) {
        cagePath.kind = -1;
        holdAtRightHand(gop);
        return;
    }
    const DObj* d = gop->d.dobj;
    // A change of motion, also from 126 to 127, starts a new path from where the face is then.
    if (kind != cagePath.kind) {
        GetSkeltonPosition(cagePath.start, gop, kNodeFace);
        copy4(cagePath.end, cagePath.start);
        // y falls going upward: up aims 100 above the start, down 200 below it.
        cagePath.end[1] += up ? -100.0f : 200.0f;
        cagePath.kind = kind;
    }
    const int frames = kind < kMotionTableRows && motionTable[kind] ? motionTable[kind]->nbFrames : 0;
    // With 31 frames, frame 15 gives 15 / 30 = 0.5, so an upward path is 50 units along. A motion
    // of one frame or none goes straight to the end, which avoids dividing by 0.
    const float t = frames > 1 ? std::fmin(1.0f, d->animation.stateInfo.frame / float(frames - 1)) : 1.0f;
    alignas(16) float p[4], f[4];
    for (int k = 0; k < 3; k++) p[k] = cagePath.start[k] + (cagePath.end[k] - cagePath.start[k]) * t;
    p[3] = 1.0f;
    alignas(16) float top[4], bottom[4];
    // The smaller y is the higher one, so this stops the path at the cage's chain point.
    if (cage && GetCageChainPoint(top, bottom, cage) && p[1] < top[1]) p[1] = top[1];
    actCurrentOrient(gop, f);
    for (int k = 0; k < 3; k++) p[k] -= f[k] * 15.0f;
    SetDirectRootPositionWithNodePoint(gop, kNodeFace, p, 1.0f);
}

void actCommonRope(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) waitForEver();
    GObj* chain = w->rope.target;
    alignas(16) float T[4], f0[4];
    GetCorrectOrientOfChain(T, gop);
    actCurrentOrient(gop, f0);
    const int a = _RotyGV(T, f0);
    // The grab and the turn run only when no after_func is set, so entering again with the chain
    // still held does not take it twice.
    if (!w->after_func) {
        alignas(16) float hold[4];
        GetRootPositionHandExtra(gop, hold);
        if (chain) HoldChain(chain, gop, hold);
        // Released again whatever ends the mode, also during the turn.
        w->after_func = afterCommonRope;
        const int F = sysFrameRate() / 3;
        const float h0 = float(actHeadingDeg(f0));
        // The turn takes a third of a second. At 60 frames F is 20, and with a at 90 step 10
        // stands at h0 + 45; the loop ends after 19 steps and T is then set exactly.
        for (int i = 1; i < F; i++) {
            alignas(16) float o[4];
            headingVec(o, h0 + float(a) * float(i) / float(F));
            SetMotionDirection(gop, o);
            _ACTWait(1);
        }
        SetMotionDirection(gop, T);
    }
    w->after_func = afterCommonRope;
    w->after_force_func = actAfterForceRope;
    if (chain) LockChainGeo(chain);
    _ACTWait(1);
    for (;;) {
        chain = w->rope.target;
        updateChain(chain);
        wallMails(gop);
        if (chain && CheckChainClimbablePos(chain) && w->character_extinfo) {
            // The record lives in the character's own data and not on this stack, so the receiver
            // can go on reading it after this action has ended.
            auto& c = w->character_extinfo->chainClimbEnd;
            GetChainClimbOrient(c.orient, chain);
            GetRootPosition(chain, c.positionTop);
            GetChainClimbCollision(&c.colinfo_wall, chain);
            c.gop = chain;
            ActSendMail_WithAdditionalData(gop, uint32_t(INTR_MOT_ROPECLIMBEND), gop, &c);
        }
        _ACTWait(1);
    }
}

void actCommonRopeSwing(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) waitForEver();
    GObj* chain = w->rope.target;
    // The lock comes before the loop because updateChain begins with an unlock.
    if (chain) LockChainGeo(chain);
    w->after_force_func = actAfterForceRopeSwing;
    GetCorrectOrientOfChain(w->rope.dir_correct, gop);
    if (chain) PlumbOrientUpdateChain(chain, w->rope.dir_correct);
    for (;;) {
        wallMails(gop);
        updateChain(w->rope.target);
        // The direction is worked out once at entry and set again each frame, so the facing holds
        // through the swing; motCommonRopejumpDircorrect reads the same field for the jump.
        SetMotionDirection(gop, w->rope.dir_correct);
        _ACTWait(1);
    }
}

namespace {

// The turning motions: 5 degrees a frame, snapped to the chain's direction every 18th frame
// once the stick is let go.
[[noreturn]] void ropeTurn(GObj* gop, float sign) {
    alignas(16) float f[4];
    actCurrentOrient(gop, f);
    const float h0 = float(actHeadingDeg(f));
    for (int n = 1;; n++) {
        alignas(16) float o[4];
        headingVec(o, h0 + sign * 5.0f * float(n));
        SetMotionDirection(gop, o);
        const ActWork* w = actWork(gop);
        // 18 steps of 5 degrees make 90, so the stick is tested only at quarter turns from the
        // starting heading.
        if (n % 18 == 0 && w && w->Stick.d <= 0.1f) {
            SetCorrectOrientOfChain(gop);
            self(gop, INTR_MOT_LOOP);
        }
        alignas(16) float root[4];
        GetRootPosition(gop, root);
        actCurrentOrient(gop, o);
        debug_Arrow(root, o, 255, 255, 0, 200.0f);
        _ACTWait(1);
    }
}

} // namespace

void motCommonRopeTurnR(GObj* gop) {
    ropeTurn(gop, 1.0f);
}

void motCommonRopeTurnL(GObj* gop) {
    ropeTurn(gop, -1.0f);
}

// motCommonRopeTurnR and motCommonRopeTurnL do the turning; the action only keeps its process
// alive.
void actCommonRopeTurn(GObj*) {
    waitForEver();
}

void actCommonRopeTouchWall(GObj* gop) {
    for (;;) {
        const ActWork* w = actWork(gop);
        // At 60 frames a second the mail starts when mode_timer reaches 31, and it repeats until
        // the mode changes.
        if (w && w->mode_timer > sysFrameRate() / 2) self(gop, INTR_EXIT_ROPETOUCHWALL);
        _ACTWait(1);
    }
}

void actCommonRopeDownEnd(GObj* gop) {
    for (;;) {
        if constexpr (kLater)
            if (actRopeLaterHooks.downEndProbe) actRopeLaterHooks.downEndProbe(gop);
        _ACTWait(1);
    }
}

void actCommonRopeJumpBefore(GObj* gop) {
    postForEver(gop, INTR_MOT_JUMP);
}

void actCommonRopeJump(GObj* gop) {
    const ActWork* w = actWork(gop);
    // After an error fall the rootVec left from the rope is zeroed once at entry; other jumps keep
    // it.
    if (w && w->last_intr == uint32_t(INTR_MOT_ROPE_ERRORFALL))
        if (MotionGeoInfo* g = geoOf(gop)) std::memset(g->rootVec, 0, sizeof g->rootVec);
    waitForEver();
}

void motCommonRopejumpDircorrect(GObj* gop) {
    for (;;) {
        if (const ActWork* w = actWork(gop)) SetMotionDirection(gop, w->rope.dir_correct);
        _ACTWait(1);
    }
}

void actCommonRopeClimbEnd1(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) waitForEver();
    auto& c = w->character_extinfo->chainClimbEnd;
    clearRopeFlag(gop);
    while (motionKindOf(gop) != kChainClimbMotion) _ACTWait(1);
    // The hand is sampled only once the climb motion plays, since the pose of that motion gives
    // the hold point.
    holdAtRightHand(gop);
    // Toward the reverse of the climb orientation, 5 degrees a frame, then exactly.
    alignas(16) float back[4] = {-c.orient[0], 0.0f, -c.orient[2], 0.0f};
    for (;;) {
        alignas(16) float f[4];
        actCurrentOrient(gop, f);
        const int d = _RotyGV(back, f);
        // With d at 12 the steps leave 7 and then 2, which ends the loop. Stopping within one step
        // keeps the actor from turning to and fro across the target.
        if (d >= -5 && d <= 5) break;
        _ApplyRyGV(f, (d > 0 ? 5.0f : -5.0f) * kPi / 180.0f);
        SetMotionDirection(gop, f);
        _ACTWait(1);
    }
    if (back[0] != 0.0f || back[2] != 0.0f) SetMotionDirection(gop, back);
    for (;;) {
        self(gop, INTR_MOT_ROPECLIMB_UP);
        alignas(16) float r[4], l[4];
        GetSkeltonPosition(r, gop, kNodeHandR);
        GetSkeltonPosition(l, gop, kNodeHandL);
        if (c.gop && c.gop->kind == OBJKIND_CAGE) TestCageUpDown(c.gop, gop);
        if (GObj* chain = w->rope.target; chain && chain->kind == OBJKIND_CHAIN)
            GetChainClimbCollision(&c.colinfo_wall, chain);
        // y falls going upward, so this holds from just under 10 units below the top and anywhere
        // above it: a top at -500 and a hand at -495 give 5, and the mail goes out. The hand that
        // gets there picks the ending.
        if (r[1] - c.positionTop[1] < 10.0f) self(gop, INTR_MOT_ROPECLIMB_ENDR);
        if (l[1] - c.positionTop[1] < 10.0f) self(gop, INTR_MOT_ROPECLIMB_ENDL);
        _ACTWait(1);
    }
}

void actCommonRopeClimbEnd2(GObj* gop) {
    postForEver(gop, INTR_MOT_STAND);
}

void actCommonRopeCliff(GObj* gop) {
    ActWork* w = actWork(gop);
    alignas(16) float from[4], to[4] = {0, 0, 0, 1};
    GetRootPosition(gop, from);
    if (w && w->character_extinfo) copy4(to, w->character_extinfo->rope.cliff_position);
    const int F = sysFrameRate() / 10;
    for (int i = 1;; i++) {
        alignas(16) float p[4];
        GetRootPosition(gop, p);
        // At 60 frames a second F is 6, so the third frame puts the root halfway to the ledge. A
        // rate below 10 gives F 0 and no slide, so t never divides by 0.
        if (i <= F && F > 0) {
            const float t = float(i) / float(F);
            for (int k = 0; k < 3; k++) p[k] = from[k] + (to[k] - from[k]) * t;
        }
        // During the slide p is rebuilt from the path, so the 5 does not build up; afterwards p
        // starts from the current root and sinks 5 each frame while the climb motion lasts.
        if (motionKindOf(gop) == kChainClimbMotion) p[1] += 5.0f;
        if (i <= F || motionKindOf(gop) == kChainClimbMotion) SetDirectRootPosition(gop, p);
        _ACTWait(1);
    }
}

void actCommonRopeSpecial(GObj* gop) {
    ActWork* w = actWork(gop);
    if (!w) waitForEver();
    GObj* cage = w->oriinfo.target_cage;
    alignas(16) float top[4] = {0, 0, 0, 1}, bottom[4];
    const bool point = cage && GetCageChainPoint(top, bottom, cage);
    CollisionInfo wall = InitialColInfo;
    int found = 0;
    if constexpr (kLater) {
        if (point && actRopeLaterHooks.specialWalls) found = actRopeLaterHooks.specialWalls(top, &wall);
    } else {
        found = point ? FindWall(top, &wall) : 0;
    }
    for (;;) {
        if (motionKindOf(gop) == kChainClimbMotion) w->intr_guard_f = 0;
        alignas(16) float root[4], face[4];
        GetRootPosition(gop, root);
        if (point && root[1] > top[1] - 30.0f) self(gop, INTR_MOT_STAND);
        GetSkeltonPosition(face, gop, kNodeFace);
        if (found && point && face[1] < top[1] + 10.0f && w->character_extinfo) {
            auto& c = w->character_extinfo->chainClimbEnd;
            GetOrientOfWall(c.orient, static_cast<const WallCollision*>(wall.col), &wall.obj);
            copy4(c.positionTop, top);
            // With y falling upward, the recorded top lies 100 above the chain point.
            c.positionTop[1] -= 100.0f;
            c.colinfo_wall = wall;
            // actCommonRopeClimbEnd1 looks at this object's kind to decide whether to run
            // TestCageUpDown.
            c.gop = cage;
            ActSendMail_WithAdditionalData(gop, uint32_t(INTR_MOT_SPROPECLIMBEND), gop, &c);
        }
        if (cage) TestCageUpDown(cage, gop);
        _ACTWait(1);
    }
}
