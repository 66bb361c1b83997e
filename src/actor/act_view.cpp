// Actor queries the characters, the enemies and the scripts share: facing axes, the view check
// and its packet of watched objects, object searches, the line tests between two points, the
// collision switches, the item carried through the motions, the guard spark and the camera cut
// to a girl in danger.
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/boy_local.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/actor/sense_local.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_table.hpp"
#include "src/render/stage_anim.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Answers spatial questions about actors and applies item, collision and guard spark changes to
// them. Sight is built in layers: ACTCheckView tests the angle, ACTCheckViewCl adds range and a
// clipped line, and ACTGameView_Loop runs that for one watched object per call, leaving the result
// in viewPacket for ACTGameView_Check. The line tests fill a ClipInfo and clip it against walls or
// floors. ACTItemWatchMotion lets the current motion decide when the item in orientInf is taken,
// released or thrown. The packet and the two last-hit pointers are globals, shared by whichever
// actors use them.
ViewPacket viewPacket;
GObj *floorGObj_ACTCheckCollis_WELL, *wallGObj_ACTCheckCollis_WAY;

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kBgaGuardSpark = 397;
constexpr int kModelBomb = 74;

int absi(int v) {
    return v < 0 ? -v : v;
}
// Squared, so callers compare with squared limits: 25000000 is 5000 units and 22500 is 150.
float sq3(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// An object's own collision off while a line test runs, restored afterwards.
struct CollisionAside {
    // Must stay declared before was, whose initialiser reads it.
    DObj* d;
    int32_t was;
    explicit CollisionAside(GObj* target)
        : d(target ? target->d.dobj : nullptr), was(d ? d->enableCollision : 0) {
        if (d) d->enableCollision = 0;
    }
    // Runs on whichever return the function takes, so an early exit cannot leave the target
    // without collision. The saved value is put back rather than 1, which keeps a collision that
    // was already off.
    ~CollisionAside() {
        if (d) d->enableCollision = was;
    }
};

ClipInfo lineQuery(const float* src, const float* dst, float keep_away) {
    ClipInfo ci{};
    // Copies the whole array, so src and dst must have a readable fourth float although its value
    // is replaced by 1 below.
    std::memcpy(ci.src, src, sizeof ci.src);
    std::memcpy(ci.dst, dst, sizeof ci.dst);
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.keep_away = keep_away;
    ci.exceptCol = InitialColInfo;
    return ci;
}

// A wall clip and, when it hits nothing, a floor clip (or a wall clip of the field mode).
ClipInfo wallOr(const float* src, const float* dst, float keep_away, bool floor) {
    ClipInfo ci = lineQuery(src, dst, keep_away);
    _ClipWall(&ci, CLIPMODE_W);
    // A wall hit ends the search, so a floor on the same line goes unreported.
    if (ci.wcl) return ci;
    // The clip works on ci itself, so the second one starts from a fresh query.
    ci = lineQuery(src, dst, keep_away);
    if (floor)
        _ClipFloor(&ci, CLIPMODE_F);
    else
        _ClipWall(&ci, CLIPMODE_W_FIELD);
    return ci;
}

void copyClip(float* clip, const ClipInfo& ci) {
    if (clip) std::memcpy(clip, ci.clip, sizeof ci.clip);
}

const MotionKind* currentKind(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    // A negative tStart counts as no motion and gives null.
    return d && d->animation.stateInfo.tStart >= 0 ? motionKindInForce(d->animation.stateInfo.motionKind)
                                                   : nullptr;
}

// Takes the reserved item when nothing is held.
void takeItem(GObj* gop, ActWork* w) {
    // The watch can call this on pass after pass of one motion; the early return keeps HoldItem to
    // one call per item.
    if (w->orientInf.item_gop) return;
    w->orientInf.item_gop = w->orientInf.item_gop_reserve;
    if (w->orientInf.item_gop) HoldItem(w->orientInf.item_gop, gop);
    if (gop->kind == OBJKIND_BOY) {
        // The boy keeps a second pointer to his item, and SetBoyInfo is told along with it.
        w->item_gobj = w->orientInf.item_gop;
        SetBoyInfo(w->weapon_gobj, w->item_gobj);
    }
}

void clearItems(GObj* gop, ActWork* w) {
    // The reserve goes too, otherwise the next takeItem would pick the same item up again.
    w->orientInf.item_gop = w->orientInf.item_gop_reserve = nullptr;
    if (gop->kind == OBJKIND_BOY) w->item_gobj = nullptr;
}

void releaseItem(GObj* gop, ActWork* w) {
    // With nothing held the reserve is still cleared, whereas throwItem returns early and keeps
    // it.
    if (w->orientInf.item_gop) ReleaseItem(w->orientInf.item_gop);
    clearItems(gop, w);
}

void throwItem(GObj* gop, ActWork* w) {
    GObj* item = w->orientInf.item_gop;
    if (!item) return;
    alignas(16) float f[4], v[4];
    actCurrentOrient(gop, f);
    // The parameter is a speed per frame at 60 frames a second. A value of 10 stays 10 at 60 and
    // becomes 12 at 50, so the distance per second is the same.
    const float speed = actGameParam(8) * 60.0f / float(sysFrameRate());
    for (int i = 0; i < 3; i++) v[i] = f[i] * speed;
    v[3] = 0.0f;
    if (item->d.dobj && item->d.dobj->modelDataID == kModelBomb) {
        std::printf("BOMB!!\n");
        // A bomb flies half as far sideways per frame: (12, 0, 0) becomes (6, -25, 0).
        v[0] *= 0.5f;
        v[2] *= 0.5f;
        v[1] -= 25.0f;
    }
    ThrowItem(item, v);
    clearItems(gop, w);
}

void switchCollision(GObj* gop, int32_t on) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d) return;
    MotionStateInfo& s = d->animation.stateInfo;
    // These flags and the cylinder switch together; enableCollision, which CollisionAside handles,
    // is left alone.
    s.fieldColCalcFlag = s.wallHitCalcFlag = s.colInfoCalcFlag = on;
    d->enableCylinder = on;
}

// The guard spark's slot of an actor (none before ACTGame_LwsEffectInit).
BgaMultiAnimeState* guardSpark(GObj* gop) {
    ActWork* w = actWork(gop);
    return w && w->character_extinfo
               ? static_cast<BgaMultiAnimeState*>(w->character_extinfo->hitinfo.guard_effect)
               : nullptr;
}

} // namespace

void _GetRootObjectOrient(float* vec, GObj* gObj) {
    // Without a matrix the result is plain +z, so the caller gets a direction either way. vec
    // needs four floats.
    const DObj* d = gObj ? gObj->d.dobj : nullptr;
    static const float kForward[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    if (d && d->matrix && d->matrixnum > 0)
        quvZoq0ApplyMatrix(vec, d->matrix[0], kForward);
    else
        std::memcpy(vec, kForward, sizeof kForward);
}

void ActGame_GetOrientQ(float* q, const float* ori, int ofs_ry) {
    // Both components are negated, so an ori along -z gives 0 degrees. ofs_ry is added in degrees.
    const int d = int(std::atan2(-ori[0], -ori[2]) * 180.0f / kPi);
    SetIdentityQuaternion(q);
    // A half turn is 32768 units: 90 degrees gives 16384, and 180 gives 32768, which the cast
    // wraps to -32768, the same half turn.
    RotQuaternionY(q, int(int16_t((d + ofs_ry) * 32768 / 180)));
}

// ---- views ------------------------------------------------------------------------------------

int ACTCheckView(GObj* gop, GObj*, const float* dst, int deg, float min_r) {
    alignas(16) float head[4], u[4], to[4];
    GetSkeltonPosition(head, gop, 35);
    // Anything nearer than min_r is seen at any angle, even behind, and from 360 degrees on no
    // angle is tested.
    if (sq3(dst, head) < min_r * min_r || deg > 359) return 1;
    GetSkeltonOrient(u, gop, 35);
    // When the head points steeply up or down its horizontal heading says little, so the body's
    // facing replaces it.
    if (std::fabs(u[1]) > 0.8f) actCurrentOrient(gop, u);
    for (int i = 0; i < 3; i++) to[i] = dst[i] - head[i];
    to[3] = 0.0f;
    // deg is the full width of the view: 150 allows 75 to either side.
    return absi(_RotyGV(u, to)) <= deg / 2 ? 1 : 0;
}

int ACTCheckViewCl(GObj* gop, GObj* target_gop, const float* dst, int deg, float min_r) {
    // This kind gets a yes before angle, range or walls are looked at.
    if (gop && gop->kind == OBJKIND_ENEMY1) return 1;
    if (!ACTCheckView(gop, target_gop, dst, deg, min_r)) return 0;
    alignas(16) float head[4];
    GetSkeltonPosition(head, gop, 35);
    if (sq3(dst, head) >= 25000000.0f) return 0;
    // The line ends at the target, whose own collision could otherwise count as the obstacle.
    CollisionAside aside(target_gop);
    const ClipInfo ci = wallOr(head, dst, 0.0f, true);
    return ci.wcl || ci.fcl ? 0 : 1;
}

void ACTGameView_Init() {
    // The old entries stay in the arrays but are not read, since readers stop at n.
    viewPacket.n = viewPacket.cur = 0;
}

int ACTGameView_Count() {
    return viewPacket.n;
}

void ACTGameView_Add(GObj*, GObj* target) {
    // A full packet leaves the entry out: the girl's start adds every creature and every target.
    if (viewPacket.n >= kViewPacketMax) {
        std::printf("too many view check object\n");
        return;
    }
    viewPacket.target_gop[viewPacket.n] = target;
    // Reads as not seen until ACTGameView_Loop reaches the entry.
    viewPacket.look[viewPacket.n] = 0;
    viewPacket.n++;
}

void ACTGameView_FirstSet(GObj* gop) {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_ENEMY1); o;
         o = isysGObjSearchFromObjKindID_next(o))
        ACTGameView_Add(gop, o);
}

void ACTGameView_Loop(GObj* gop) {
    if (viewPacket.n <= 0) return;
    // One entry per call keeps the clipping cost down: with three entries the calls take 0, 1, 2,
    // 0, so a result can be as old as a full round. An index beyond n starts over at 0.
    const int i = viewPacket.cur < viewPacket.n ? viewPacket.cur : 0;
    viewPacket.cur = i + 1 < viewPacket.n ? i + 1 : 0;
    GObj* o = viewPacket.target_gop[i];
    // Stays 0 for a target no longer in use, so an earlier sighting is wiped while the entry
    // itself remains.
    uint32_t look = 0;
    if (o && isysGObjInUse(o) && gop) {
        alignas(16) float me[4], it[4];
        GetRootPosition(gop, me);
        GetRootPosition(o, it);
        // The cheap root distance comes first and spares the view and line tests beyond 5000
        // units.
        if (sq3(me, it) < 25000000.0f) look = uint32_t(ACTCheckViewCl(gop, o, it, 150, 300.0f));
    }
    viewPacket.look[i] = look;
}

uint32_t ACTGameView_Check(GObj*, GObj* target) {
    // The first match answers, so a target added twice is judged by its earlier entry; an
    // unwatched one counts as not seen.
    for (int i = 0; i < viewPacket.n; i++)
        if (viewPacket.target_gop[i] == target) return viewPacket.look[i];
    return 0;
}

// ---- searches ---------------------------------------------------------------------------------

int _ACTGame_SearchGObj(GObj* gop, GObj* target, float dist, float disty, float deg, float* direction) {
    if (!gop || !target) return 0;
    alignas(16) float me[4], it[4], f[4], d[4];
    GetRootPosition(gop, me);
    GetRootPosition(target, it);
    for (int i = 0; i < 3; i++) d[i] = it[i] - me[i];
    d[3] = 0.0f;
    // Written even when the test below fails, but not when an object is null. It is the raw
    // offset, not normalised.
    if (direction) std::memcpy(direction, d, sizeof d);
    actCurrentOrient(gop, f);
    const float plan = d[0] * d[0] + d[2] * d[2];
    // Here deg is the limit to either side, not the full width as in ACTCheckView. Horizontal
    // distance and height have separate limits.
    return plan < dist * dist && std::fabs(d[1]) < disty && float(absi(_RotyGV(d, f))) < deg ? 1 : 0;
}

GObj* ACTGame_GetNearestGObj(const float* pos, int kind) {
    GObj* best = nullptr;
    float bestSq = 0.0f;
    for (GObj* o = isysGObjSearchFromObjKindID_begin(kind); o; o = isysGObjSearchFromObjKindID_next(o)) {
        alignas(16) float r[4];
        GetRootPosition(o, r);
        const float dsq = sq3(r, pos);
        // Only a smaller distance replaces the best, so the first object found wins a tie; with no
        // object of the kind the result is null.
        if (!best || dsq < bestSq) best = o, bestSq = dsq;
    }
    return best;
}

int ACTSearchGObj(GObj* gop, float radius, int kind, float maxYaw, GObj** target, float* vector) {
    GObj* best = nullptr;
    int bestYaw = 0;
    alignas(16) float me[4], f[4], bestVec[4] = {0, 0, 0, 0};
    // This return leaves target and vector unwritten, while an ordinary miss sets them to null and
    // zeros.
    if (!gop) return 0;
    GetRootPosition(gop, me);
    actCurrentOrient(gop, f);
    for (GObj* o = isysGObjSearchFromObjKindID_begin(kind); o; o = isysGObjSearchFromObjKindID_next(o)) {
        if (!o->active || o == gop) continue;
        alignas(16) float r[4], d[4];
        GetRootPosition(o, r);
        if (!(sq3(r, me) < radius * radius)) continue;
        for (int i = 0; i < 3; i++) d[i] = r[i] - me[i];
        d[3] = 0.0f;
        const int yaw = absi(_RotyGV(d, f));
        // The smallest angle wins, not the shortest distance: within the radius, an object 250
        // away at 10 degrees beats one 50 away at 40.
        if (float(yaw) < maxYaw && (!best || yaw < bestYaw)) {
            best = o, bestYaw = yaw;
            std::memcpy(bestVec, d, sizeof d);
        }
    }
    if (target) *target = best;
    if (vector) std::memcpy(vector, bestVec, sizeof bestVec);
    return best ? 1 : 0;
}

int ACTSearchEnemy(GObj* gop, GObj** target, float* vector) {
    // The boy looks for enemies and other actors look for the boy, within 300 units and the half
    // circle in front.
    const int kind = gop && gop->kind == OBJKIND_BOY ? OBJKIND_ENEMY1 : OBJKIND_BOY;
    return ACTSearchGObj(gop, 300.0f, kind, 90.0f, target, vector);
}

// ---- line tests -------------------------------------------------------------------------------

int ACTCheckCollis_WF(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip) {
    CollisionAside aside(target_gop);
    const ClipInfo ci = wallOr(src, dst, keep_away, true);
    copyClip(clip, ci);
    return ci.wcl || ci.fcl ? 1 : 0;
}

int ACTCheckCollis_W(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip,
                     uint32_t* attrib) {
    CollisionAside aside(target_gop);
    ClipInfo ci = lineQuery(src, dst, keep_away);
    _ClipWall(&ci, CLIPMODE_W);
    if (attrib) *attrib = GetWallAttribute(&ci);
    copyClip(clip, ci);
    return ci.wcl ? 1 : 0;
}

int ACTCheckCollis_CI(const float* src, const float* dst, uint32_t* attrib, CollisionInfo* colinfo) {
    ClipInfo ci = lineQuery(src, dst, 0.0f);
    _ClipWall(&ci, CLIPMODE_W);
    if (attrib) *attrib = GetWallAttribute(&ci);
    // A miss resets colinfo, so an earlier hit cannot be taken for this one.
    if (colinfo) *colinfo = ci.wcl ? CollisionInfo{ci.wallObj, ci.wcl} : InitialColInfo;
    return ci.wcl ? 1 : 0;
}

int ACTCheckCollis_WELL(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip) {
    CollisionAside aside(target_gop);
    ClipInfo ci = lineQuery(src, dst, keep_away);
    _ClipFloor(&ci, CLIPMODE_F);
    // Rewritten by each call, null when no floor was hit.
    floorGObj_ACTCheckCollis_WELL = ci.fcl ? ci.floorObj.gObj : nullptr;
    copyClip(clip, ci);
    return ci.fcl ? 1 : 0;
}

int ACTCheckCollis_WAY(const float* src, const float* dst, GObj* target_gop, float keep_away, float* clip) {
    CollisionAside aside(target_gop);
    const ClipInfo ci = wallOr(src, dst, keep_away, false);
    if (!ci.wcl) return 0;
    // Set by any wall hit, including one the attribute test then lets through, and left as it was
    // when nothing is hit. clip is written only when the way is blocked.
    wallGObj_ACTCheckCollis_WAY = ci.wallObj.gObj;
    if (CompareAttribute(GetWallAttribute(&ci), 0x30000)) return 0; // such walls do not block a way
    copyClip(clip, ci);
    return 1;
}

void ACTGameCollisionOn(GObj* gop) {
    switchCollision(gop, 1);
}

void ACTGameCollisionOff(GObj* gop) {
    switchCollision(gop, 0);
}

// ---- items and weapons ------------------------------------------------------------------------

void ACTItemWatchMotion(GObj* gop) {
    ActWork* w = actWork(gop);
    const MotionKind* k = currentKind(gop);
    if (!w || !k) return;
    const float F = gop->d.dobj->animation.stateInfo.frame, I = float(k->item_frame);
    // enableItem 0 lets go, 1 holds, 2 takes after item_frame, 3 holds and then throws, 4 holds
    // and then releases. With item_frame 12, mode 2 takes once the frame is past 12, while 3 and 4
    // switch at 12 itself. Throwing and releasing clear the item, so later passes find nothing to
    // repeat.
    switch (k->enableItem) {
        case 0: releaseItem(gop, w); break;
        case 1: takeItem(gop, w); break;
        case 2:
            if (F > I) {
                takeItem(gop, w);
            } else if (GObj* item = w->orientInf.item_gop) { // nothing held: no alignment
                alignas(16) float r[4];
                GetRootPosition(item, r);
                std::printf("!!\n");
                SetDirectRootPositionWithNodePoint(gop, 22, r, 0.2f);
            }
            break;
        case 3:
            if (F < I)
                takeItem(gop, w);
            else
                throwItem(gop, w);
            break;
        case 4:
            if (F < I)
                takeItem(gop, w);
            else
                releaseItem(gop, w);
            break;
        default: break;
    }
}

void ACTItemForceDrop(GObj* gop) {
    // Lets go whatever the motion says, and forgets the reserved item as well.
    if (ActWork* w = actWork(gop)) releaseItem(gop, w);
}

int ACTGame_CheckItemMotion(GObj* gop) {
    const MotionKind* k = currentKind(gop);
    // 0 is returned both without a current motion and for a motion whose enableItem is 0.
    return k ? int(k->enableItem) : 0;
}

void ACTGame_ReleaseWeaponWithFumble_WithMail(GObj* gop, uint32_t, GObj*) {
    ActWork* w = actWork(gop);
    if (!w || !w->weapon_gobj) return;
    ReleaseWeaponWithFumbleSequential(w->weapon_gobj);
    // Cleared so that a repeated mail stops at the check above.
    w->weapon_gobj = nullptr;
}

GObj* ACTGame_isHangChain(GObj* gop) {
    const ActWork* w = actWork(gop);
    // The mode is tested because rope.target may be left from earlier; outside a chain mode it is
    // not reported.
    if (!w || gop != boyGObj || !actModeRow(w->mode).chain) return nullptr;
    return w->rope.target;
}

// ---- the guard spark and the girl's danger camera -----------------------------------------------

void ACTGame_LwsEffectInit(GObj* gop) {
    ActWork* w = actWork(gop);
    // Until this has run, the guard and process calls below find no pool and do nothing.
    if (w && w->character_extinfo) w->character_extinfo->hitinfo.guard_effect = InitMultiBgaManager(1);
}

void ACTGame_LwsEffect_Guard(GObj* gop) {
    BgaMultiAnimeState* pool = guardSpark(gop);
    if (!pool) return;
    alignas(16) float r[4], b[4] = {0, 0, 0, 1}, d[4], q[4];
    GetRootPosition(gop, r);
    // Without a boy, b keeps its initial value and the spark is oriented relative to the world
    // origin.
    if (boyGObj) GetRootPosition(boyGObj, b);
    _OrientXZGV(d, b, r);
    ActGame_GetOrientQ(q, d);
    EntryMultiBgaManager(pool, 0, kBgaGuardSpark, r, q);
}

void ACTGame_LwsEffectProcess(GObj* gop) {
    BgaMultiAnimeState* pool = guardSpark(gop);
    // A negative frame marks a slot with nothing to play.
    if (!pool || pool->frame < 0.0f) return;
    const float next = stage_PlayBgAnimation(kBgaGuardSpark, pool->pos, pool->q, pool->frame);
    // During a pause the spark is still drawn, but its frame stands still.
    if (!systemStatus.GAME_PAUSE) pool->frame = next;
}

void ACTGame_InsertCamera_GirlIsPinch() {
    if (!isysGObjInUse(boyGObj) || !isysGObjInUse(girlGObj)) return;
    alignas(16) float b[4], g[4], s[4];
    GetRootPosition(boyGObj, b);
    GetRootPosition(girlGObj, g);
    const float* cam = GetCameraPos();
    // The cut is made only when the pair is at least 150 units apart and the girl is off the
    // screen.
    if (!cam || sq3(b, g) < 22500.0f || IsPointIsInScreen(s, g) > 0) return;
    alignas(16) float src[4], dst[4];
    // The camera position is passed as it is, while her root position is negated.
    for (int i = 0; i < 3; i++) src[i] = cam[i], dst[i] = -g[i];
    src[3] = dst[3] = 1.0f;
    // The parameter counts sixtieths of a second: 90 at 30 frames a second gives 45 frames.
    InsertCamera_Set(src, dst, int(actGameParam(9) * float(sysFrameRate()) / 60.0f));
}
