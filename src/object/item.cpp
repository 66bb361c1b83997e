/*
 * Drives a carryable item through three states kept in its record: carried (posed from the
 * holder's joints), alive (moving freely) or neither (resting, perhaps linked to the object
 * below). ItemGeo picks the state each frame, rebuilds the root matrix and then steps the bomb;
 * ItemDL handles display and the spark's sound during a pause. The hold, release, throw and revive
 * calls change the flags, and the next ItemGeo acts on them. InitItemGeo has to store the record
 * first, because the other steps find it through itemExtGeo. In this space +y points down, and
 * rootVec is in units per frame.
 */
#include "src/object/item.hpp"

#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/enemy/attack.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/box.hpp"
#include "src/object/particle.hpp"
#include "src/object/pool.hpp"
#include "src/object/rope.hpp"
#include "src/object/torch.hpp"
#include "src/render/bga_play.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Either member may be null, so InitItemGeo tests each before use. Without createLayouted a bomb
// gets no spark, and execBombGeo then never leaves standby.
ItemHooks itemHooks;

namespace {

// Above the item's origin, since y grows downwards. execBombGeo shrinks the y part with the fuse,
// so this is also the spark's starting height.
constexpr float kSparkPos[4] = {0.0f, -50.0f, 0.0f, 1.0f};
constexpr float kItemCtr[4] = {-10.0f, -15.0f, 0.0f, 1.0f};
constexpr int kJointChest = 1; // SKELFOCUS_jnt_mune
// The rest lift is one unit more than the radius: an item put back on a floor has its bottom 1
// above it, so the next floor sweep starts on the upper side.
constexpr float kRadius = 20.0f, kRestLift = 21.0f;
constexpr float kWallHit = 5.0f, kFloorHit = 10.0f, kBounceCueHit = 5.0f;
// kAttackSpeedSq is compared with a squared speed, so a thrown item must move faster than 10 units
// per frame to hit.
constexpr float kSlow = 8.0f, kAttackSpeedSq = 100.0f, kAttackRadius = 20.0f;
constexpr int kSlowContacts = 6;
// One unit rolled on a radius of 20 turns the ball 1/20 radian, and 10430.378 / 20 = 521.519.
// Change it together with kRadius.
constexpr float kRollAngle = 521.519f; // angle units per unit rolled (a ball of radius 20)
constexpr float kWorldBox = 100000.0f, kLongProbe = 10000.0f;
constexpr float kBlastRadius = 100.0f;
constexpr float kAngleUnits = 10430.378f; // per radian

void set4(float* v, float x, float y, float z, float w) {
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}
void copy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}
float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
float len3(const float* v) {
    return std::sqrt(dot3(v, v));
}

// The fallback keeps the divisions by the rate away from zero and negative values.
int frameRate() {
    const int r = sysFrameRate();
    return r > 0 ? r : 30;
}

MotionGeoInfo& geoOf(GObj* g) {
    return g->d.dobj->animation.geoInfo;
}

// Needed after rootPos or rootQ is written directly, so that the root matrix matches them again.
void rebuild(GObj* g) {
    if (g->d.dobj->matrix && g->d.dobj->matrixnum > 0) UpdateRootMatrix(g);
}

const ItemKind_s& kindOf(const ItemExtGeo* it) {
    return itemKind[size_t(it->type >= 0 && it->type < kItemTypes ? it->type : 0)];
}

bool isBomb(const ItemExtGeo* it) {
    return it->type == kItemTypeBomb;
}

void collision(GObj* g, int on) {
    g->d.dobj->enableCollision = on;
}

// The geometry is made global while the parent is still set; clearing the link first would leave
// parent-relative values to be read as world ones. Does nothing for an unlinked item, so callers
// need not check.
void unlink(GObj* g) {
    DObj* d = g->d.dobj;
    if (!d->parent.gObj) return;
    GlobalizeGeometry(g);
    d->parent = ObjectPointer{nullptr, -1};
}

// Collision is cleared here because ItemGeo and ItemDL return at once for a dead item and would
// not clear it later.
void die(GObj* g, ItemExtGeo* it) {
    collision(g, 0);
    it->mode = ITEMMODE_DEAD;
    it->aliveFlag = 0;
    g->active = 0;
}

// The rotation facing the yaw of v.
void yawOf(float* q, const float* v) {
    SetIdentityQuaternion(q);
    // A vector without a horizontal part has no heading, so the identity set above stays. (1, 0,
    // 0) gives a quarter turn.
    if (v[0] != 0.0f || v[2] != 0.0f) RotQuaternionY(q, int(std::atan2(v[0], v[2]) * kAngleUnits));
}

// A node's matrix of a joint of the holder, or null when the holder has no such joint.
const float (*jointMatrix(GObj* h, int joint))[4] {
    DObj* d = h->d.dobj;
    if (!d || !d->matrix || !d->skelton || !d->skelFocus) return nullptr;
    const int node = d->skelFocus[joint];
    if (node < 0 || node >= d->matrixnum) return nullptr;
    return d->matrix[node];
}

// Items that may be woken: active, at rest, not carried, not blown up.
bool revivable(GObj* o) {
    const ItemExtGeo* it = itemExtGeo(o);
    return it && o->active && it->mode == ITEMMODE_STANDBY && !it->aliveFlag && !it->carriedFlag &&
           it->bombState.mode < BOMBMODE_EXPLODE;
}

// The item starts with whatever rootVec it holds; the next ItemGeo moves it.
void revive(GObj* o) {
    unlink(o);
    itemExtGeo(o)->aliveFlag = 1;
}

// pick runs only on items that passed revivable, so it may also write to the item, as the random
// velocity variant does. The result is 1 even when nothing woke.
template <class F> int reviveEach(F&& pick) {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_BARREL); o;
         o = isysGObjSearchFromObjKindID_next(o))
        if (revivable(o) && pick(o)) revive(o);
    return 1;
}

// The item on a toppling box leaves it with the box's velocity.
void offTopplingBox(GObj* g, ItemExtGeo* it) {
    GObj* box = g->d.dobj->parent.gObj;
    if (!box || box->kind != OBJKIND_WOODBOX01 || GetBoxMode(box) != BOX_MODE_FALLDOWN_ANIMATION) return;
    const BoxExt* b = boxExt(box);
    unlink(g);
    if constexpr (kLater) it->holderGObj = nullptr;
    MotionGeoInfo& gi = geoOf(g);
    // A box without a record gives zero velocity, and the item simply drops from where it is.
    set4(gi.rootVec, b ? b->vel[0] : 0.0f, b ? b->vel[1] : 0.0f, b ? b->vel[2] : 0.0f, 0.0f);
    SetIdentityQuaternion(it->spin);
    it->aliveFlag = 1;
}

} // namespace

// The kind is tested before the cast, because the extGeo of another kind is not an ItemExtGeo.
ItemExtGeo* itemExtGeo(const GObj* gObj) {
    if (!gObj || gObj->kind != OBJKIND_BARREL || !gObj->d.dobj) return nullptr;
    return static_cast<ItemExtGeo*>(gObj->d.dobj->extGeo);
}

// 150 frames at 30 per second, 300 at 60.
int bombFuseFrames() {
    return int(float(frameRate()) / 60.0f * 300.0f);
}

void* InitItemGeo(GObj* gObj, SObjSimpleSetting* geo) {
    auto* it = static_cast<ItemExtGeo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(ItemExtGeo)), 16));
    if (!it) {
        std::printf("InitItemGeo: no memory for the record\n");
        return nullptr;
    }
    *it = ItemExtGeo{};
    // An all-zero quaternion is no rotation, so both need the identity after the record is
    // cleared.
    SetIdentityQuaternion(it->holdQ);
    SetIdentityQuaternion(it->spin);
    it->bombState.timer = 300;
    it->bombState.ePos[3] = 1.0f;
    it->type = geo->commonIntValue;
    if (it->type < 0 || it->type >= kItemTypes) {
        std::printf("InitItemGeo: item type %d outside the table, type 0\n", it->type);
        it->type = 0;
    }
    DObj* d = gObj->d.dobj;
    d->enableCollisionRot = 0;
    // This must come before the spark is made, since the spark is linked to node 0 of the bomb.
    if (!d->matrix || d->matrixnum < 1) {
        nodeRecords(d, 1); // an item without a model still has its root node
        UpdateRootMatrix(gObj);
    }
    d->extGeo = it;
    if (isBomb(it)) {
        if (itemHooks.createLayouted) {
            SObjSimpleSetting sg{};
            copy4(sg.pos, kSparkPos);
            set4(sg.scale, 1.0f, 1.0f, 1.0f, 1.0f);
            sg.commonIntValue = TORCH_TYPE_BOMBSPARK;
            GObj* s = itemHooks.createLayouted(OBJKIND_TORCH, MODEL_TORCH, ACCESSARY_NONE, &sg, 0);
            if (s && s->d.dobj) {
                s->active = 1;
                SetTorchChainReactionFlag(s, 1);
                // Once linked, the spark's rootPos counts from the bomb's node, so the offset is
                // written after the link and the matrix rebuilt.
                s->d.dobj->parent = ObjectPointer{gObj, 0};
                copy4(geoOf(s).rootPos, kSparkPos);
                rebuild(s);
                it->bombState.sparkGObj = s;
            }
        }
        it->bombState.timer = bombFuseFrames();
    }
    if (itemHooks.objInfoCls) itemHooks.objInfoCls(OBJKIND_BARREL, gObj->label);
    return it;
}

// Does not test whether the item is dead or already carried; CheckCarryableItem answers that. From
// here until release or throw, ItemGeo poses the item from the holder.
void HoldItem(GObj* gObj, GObj* holder) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it || !holder) {
        std::printf("小樽を見失ったのにつかもうとしてます。\n");
        debug_Assert("HoldItem: no item\n");
        return;
    }
    // Unlinking comes first so that rootQ is a world rotation when holdQ is taken from it below.
    unlink(gObj);
    it->aliveFlag = 0;
    it->carriedFlag = 1;
    it->holderGObj = holder;
    collision(gObj, 0);
    SetIdentityQuaternion(it->spin);
    MotionGeoInfo& gi = geoOf(gObj);
    // A bomb is set upright before holdQ is computed, so its tilt on the ground is not carried
    // into the hands.
    if (isBomb(it)) SetIdentityQuaternion(gi.rootQ);
    alignas(16) float hq[4], inv[4];
    GetRootQuaternion(holder, hq);
    GetInverseQuaternion(inv, hq);
    // The item's rotation as seen from the holder. With the holder yawed 90 degrees and the item
    // 120, holdQ is a yaw of 30.
    MultiQuaternion(it->holdQ, inv, gi.rootQ);
}

void ReleaseItem(GObj* gObj) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it) return;
    // Must run before holderGObj is cleared, as the sweep starts at the holder, and before the
    // item's collision is back on, so the item does not block its own sweep.
    avoidInsideOfWall(gObj, it->holderGObj);
    it->releaseState = RELEASE_WITH_PUT;
    it->aliveFlag = 1;
    it->carriedFlag = 0;
    it->holderGObj = nullptr;
    collision(gObj, 1);
    set4(geoOf(gObj).rootVec, 0.0f, 0.0f, 0.0f, 0.0f);
    SetIdentityQuaternion(it->spin);
}

// Unlike ReleaseItem this leaves holderGObj set: uncarriedItemGeo attacks in that object's name
// while the item is fast.
void ThrowItem(GObj* gObj, const float* velo) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it) return;
    avoidInsideOfWall(gObj, it->holderGObj);
    it->carriedFlag = 0;
    it->releaseState = RELEASE_WITH_THROW;
    it->aliveFlag = 1;
    collision(gObj, 1);
    // With kLater the given velocity counts per frame at 30 frames a second: 12 becomes 6 per
    // frame at 60.
    const float s = kLater ? 30.0f / float(frameRate()) : 1.0f;
    set4(geoOf(gObj).rootVec, velo[0] * s, velo[1] * s, velo[2] * s, 0.0f);
    SetIdentityQuaternion(it->spin);
}

// The same conditions as revivable, so change both together. A bomb whose fuse is burning still
// passes, since countdown comes before BOMBMODE_EXPLODE.
int CheckCarryableItem(GObj* gObj) {
    const ItemExtGeo* it = itemExtGeo(gObj);
    return it && gObj->active && it->mode == ITEMMODE_STANDBY && !it->aliveFlag && !it->carriedFlag &&
                   it->bombState.mode < BOMBMODE_EXPLODE
               ? 1
               : 0;
}

// Weaker than CheckCarryableItem: an item that is rolling or already carried also gives 1.
int IsItemHoldable(GObj* gObj) {
    const ItemExtGeo* it = itemExtGeo(gObj);
    return it && it->mode == ITEMMODE_STANDBY ? 1 : 0;
}

// True only between the ItemGeo call that ends the countdown and the next one, which sets off the
// blast and moves on to BOMBMODE_ENLARGE.
int IsBombExplode(GObj* gObj) {
    const ItemExtGeo* it = itemExtGeo(gObj);
    return it && it->bombState.mode == BOMBMODE_EXPLODE ? 1 : 0;
}

GObj* GetBombTorchGObj(GObj* gObj) {
    const ItemExtGeo* it = itemExtGeo(gObj);
    return it && isBomb(it) ? it->bombState.sparkGObj : nullptr;
}

int ReviveAllCarryableItems() {
    return reviveEach([](GObj*) { return true; });
}

int ReviveCarryableItemsWithBoundary(const float* center, float rad) {
    return reviveEach([&](GObj* o) {
        alignas(16) float p[4];
        GetRootPosition(o, p);
        const float d[3] = {p[0] - center[0], p[1] - center[1], p[2] - center[2]};
        // A sphere test on squared distances; an item exactly at rad is left asleep.
        return dot3(d, d) < rad * rad;
    });
}

int ReviveAllCarryableItemsWithRandomVelocity(float yRandom, float xzRandom) {
    return reviveEach([&](GObj* o) {
        // 65536 angle units make a full turn, so a is a random heading in radians.
        const float a = _GetRandom() * 65536.0f / kAngleUnits;
        const float r = _GetRandom();
        // The horizontal speed is exactly xzRandom and only its direction varies. Since +y is
        // down, yRandom has to be negative to toss items upwards.
        set4(geoOf(o).rootVec, xzRandom * std::sin(a), yRandom * r, xzRandom * std::cos(a), 0.0f);
        return true;
    });
}

// Sweeps from the holder's root to the item's and, if a wall lies between, moves the item to the
// point where the sweep was cut. Without it an item held through a wall would be let go on the far
// side.
void avoidInsideOfWall(GObj* gObj, GObj* holder) {
    if (!gObj || !holder || !holder->d.dobj) return;
    ClipInfo ci{};
    GetRootPosition(holder, ci.src);
    GetRootPosition(gObj, ci.dst);
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    // The holder's own collision is not a wall between them.
    const int saved = holder->d.dobj->enableCollision;
    holder->d.dobj->enableCollision = 0;
    _ClipWall(&ci, CLIPMODE_W);
    holder->d.dobj->enableCollision = saved;
    if (!ci.wcl) return;
    ci.clip[3] = 1.0f;
    unlink(gObj);
    SetDirectRootPositionNoFitting(gObj, ci.clip);
}

void carriedItemGeo(GObj* gObj) {
    ItemExtGeo* it = itemExtGeo(gObj);
    GObj* h = it ? it->holderGObj : nullptr;
    if (!h || !h->d.dobj) return;
    MotionGeoInfo& gi = geoOf(gObj);
    const float(*hand)[4] = jointMatrix(h, SKELFOCUS_jnt_temig);
    alignas(16) float pos[4], q[4];
    // Without a hand joint the item sits at the holder's root and keeps its own rotation.
    if (!hand) {
        GetRootPosition(h, pos);
        CopyQuaternion(q, gi.rootQ);
    } else if (h->d.dobj->animation.stateInfo.motionFlag2) {
        // One hand: at the hand joint, turned as it and a quarter turn about x.
        _ApplyMatrix(pos, hand, kItemCtr);
        GetQuaternionFromMatrix(q, hand);
        RotQuaternionX(q, 16384);
    } else {
        // Both hands: in front of the chest, turned after the hips.
        const float(*chest)[4] = jointMatrix(h, kJointChest);
        const float(*hips)[4] = jointMatrix(h, SKELFOCUS_jnt_kosi);
        const float handAt[4] = {hand[3][0], hand[3][1], hand[3][2], 1.0f};
        if (chest) {
            // The hand in the chest's frame (rows are its axes), its depth dropped.
            alignas(16) float local[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            const float d[3] = {handAt[0] - chest[3][0], handAt[1] - chest[3][1], handAt[2] - chest[3][2]};
            for (int i = 0; i < 2; i++) {
                // Dividing by the squared row length allows for a scaled matrix: with a row of
                // length 2 and the hand 6 along it, 12 / 4 = 3, which _ApplyMatrix scales back to
                // 6. A zero row gives 0 instead of a division by zero.
                const float l2 = dot3(chest[i], chest[i]);
                local[i] = l2 > 0.0f ? dot3(d, chest[i]) / l2 : 0.0f;
            }
            _ApplyMatrix(pos, chest, local);
        } else {
            copy4(pos, handAt);
        }
        CopyQuaternion(q, it->holdQ);
        if (hips) {
            // The lean is taken from the hips' second row alone. A row of (0, 1, 0) gives yaw and
            // pitch 0, so the item keeps holdQ; (0, 0.966, 0.259) gives yaw 0 and a pitch of about
            // 15 degrees.
            const float down[3] = {-hips[1][0], -hips[1][1], -hips[1][2]};
            const float flat = std::sqrt(down[0] * down[0] + down[2] * down[2]);
            const int yaw = flat > 0.0f ? int(std::atan2(-down[0], -down[2]) * kAngleUnits) : 0;
            const int pitch = int(std::atan2(flat, -down[1]) * kAngleUnits);
            alignas(16) float r[4], out[4];
            SetIdentityQuaternion(r);
            RotQuaternionY(r, yaw);
            RotQuaternionX(r, pitch);
            MultiQuaternion(out, r, q);
            CopyQuaternion(q, out);
        }
    }
    pos[3] = 1.0f;
    // Without the floor fit: it would pull the item in the hands down onto the floor.
    SetDirectRootPositionNoFitting(gObj, pos);
    CopyQuaternion(gi.rootQ, q);
}

void uncarriedItemGeo(GObj* gObj) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it) return;
    MotionGeoInfo& gi = geoOf(gObj);
    const ItemKind_s& kind = kindOf(it);
    const float k = 60.0f / float(frameRate());
    // Velocity is per frame, so gravity grows with the square of the frame time: 0.5 at 60 frames
    // per second, 2 at 30.
    const float g = 0.5f * k * k;
    // 1.
    it->wallAttr = it->floorAttr = 0;
    // The speed before gravity and bounces, kept as the yardstick for the safety stop in step 7.
    const float s0 = len3(gi.rootVec);
    unlink(gObj);
    alignas(16) float P[4], V[4], Pn[4];
    GetRootPosition(gObj, P);
    P[3] = 1.0f;
    copy4(V, gi.rootVec);
    V[3] = 0.0f;
    V[1] += g;
    // 2. Water.
    if (it->dynMode == DYN_FLOATING) {
        // Positive when the centre is below the surface. Lift and drag grow over the 40 units
        // around it: at the surface t is 0.5, the lift 0.6 g and 0.96 of the speed is kept. Lift
        // equals gravity at t = 1 / 1.2, so the item settles with its centre about 13.3 under the
        // surface.
        const float dy = P[1] - it->waterHeight;
        float keep = 1.0f;
        if (std::fabs(dy) < 20.0f) {
            const float t = (dy + 20.0f) / 40.0f;
            V[1] -= g * 1.2f * t;
            keep = 1.0f - 0.08f * t;
        } else if (dy >= 20.0f) {
            V[1] -= g * 1.2f;
            keep = 0.92f;
        }
        if (keep != 1.0f) {
            for (int i = 0; i < 3; i++) V[i] *= keep;
            // The spin fades towards no rotation at the same rate as the velocity.
            GetSlerpQuaternion(it->spin, IdentityQuaternion, it->spin, keep);
        }
    }
    // 3.
    for (int i = 0; i < 3; i++) Pn[i] = P[i] + V[i];
    Pn[3] = 1.0f;
    {
        alignas(16) float q[4];
        MultiQuaternion(q, it->spin, gi.rootQ);
        // The spin is multiplied in each frame, so the product is put right before rounding errors
        // can build up.
        RegularizeQuaternion(q);
        CopyQuaternion(gi.rootQ, q);
    }
    // 4. Walls.
    {
        ClipInfo ci{};
        copy4(ci.src, P);
        copy4(ci.dst, Pn);
        ci.keep_away = kRadius;
        ci.exceptCol = InitialColInfo;
        _ClipWall(&ci, CLIPMODE_W);
        if (ci.wcl) {
            it->wallAttr = ci.attrib;
            GetReflectionElement(&ci, 0.8f, 0.8f);
            // The division takes the 0.8 damping back out, so the thresholds apply to the impact
            // speed and not the rebound: a damped part of 4 means an impact of 5, which is not yet
            // over kWallHit.
            const float normal = len3(ci.vert_vec) / 0.8f;
            copy4(Pn, ci.refl);
            Pn[3] = 1.0f;
            copy4(V, ci.refl_vec);
            if (normal > kWallHit) {
                if (kind.wallHitBga != kItemNoBga) {
                    alignas(16) float q[4], v[4];
                    yawOf(q, V);
                    set4(v, V[0] * 0.3f, V[1] * 0.3f, V[2] * 0.3f, 0.0f);
                    EntryStageMultiBgaManagerSensitive(kind.wallHitBga, Pn, q, v);
                    SetParticleEffectDefault(kItemHitParticle, Pn, q);
                }
                if (kind.deadWithHit) {
                    ExecuteSEPackage(gObj, kItemWallBreakCue);
                    // The position is stored here because the return skips step 8; the item ends
                    // where it struck.
                    copy4(gi.rootPos, Pn);
                    die(gObj, it);
                    return;
                }
                ExecuteSEPackage(gObj, kItemWallCue);
            }
        }
    }
    // 5. The floor, met by the item's bottom.
    bool contact = false;
    ObjectPointer floorObj{nullptr, -1};
    {
        ClipInfo ci{};
        // This sweep runs to the Pn already corrected by the wall step, so the floor cannot undo
        // the wall bounce. Both ends are shifted down by the radius to follow the item's bottom.
        copy4(ci.src, P);
        copy4(ci.dst, Pn);
        ci.src[1] += kRadius;
        ci.dst[1] += kRadius;
        ci.exceptCol = InitialColInfo;
        _ClipFloor(&ci, CLIPMODE_F);
        if (ci.fcl) {
            it->floorAttr = ci.attrib;
            GetReflectionElement(&ci, 0.7f, 0.8f);
            const float normal = len3(ci.vert_vec) / 0.8f;
            copy4(Pn, ci.refl);
            Pn[1] -= kRadius;
            Pn[3] = 1.0f;
            copy4(V, ci.refl_vec);
            // Rolling: about (plane normal x tangential part).
            const float* n = ci.plane.v;
            const float* t = ci.slide_vec;
            alignas(16) float axis[4] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2],
                                         n[0] * t[1] - n[1] * t[0], 0.0f};
            const float al = len3(axis);
            if (al > 0.0f) {
                for (int i = 0; i < 3; i++) axis[i] /= al;
                // Sliding 4 units gives 4 x 521.519, about 2086 angle units or 11.5 degrees per
                // frame. With no sliding the axis has no length, and the spin is cleared instead
                // of dividing by zero.
                SetQuaternionByAxisRotateV(it->spin, int(-len3(t) * kRollAngle), axis);
            } else {
                SetIdentityQuaternion(it->spin);
            }
            if (normal > kFloorHit && kind.floorHitBga != kItemNoBga) {
                alignas(16) float q[4];
                yawOf(q, V);
                EntryStageMultiBgaManager(kind.floorHitBga, Pn, q);
            }
            if (normal > kFloorHit && kind.deadWithHit) {
                ExecuteSEPackage(gObj, kItemFloorBreakCue);
                copy4(gi.rootPos, Pn);
                die(gObj, it);
                return;
            }
            // The first landing of an item that was put down plays the put sound; changing the
            // state makes later contacts use the bounce sound. No attack follows, since
            // ReleaseItem cleared the holder.
            if (it->releaseState == RELEASE_WITH_PUT) {
                it->releaseState = RELEASE_WITH_THROW;
                ExecuteSEPackage(gObj, kItemPutCue);
            } else if (normal > kBounceCueHit) {
                // The volume follows the impact: 8 gives 0.4, and 20 or more gives full volume.
                ExecuteSEPackageWithVolumeRate(gObj, kItemBounceCue, std::fmin(normal * 0.05f, 1.0f));
            }
            contact = true;
            floorObj = ci.floorObj;
        } else {
            // 6. Resting on a floor just under the item, or above water.
            ClipInfo pr{};
            // The sweep above starts at the bottom, so it misses a floor the item has already sunk
            // into. This one runs from 20 above the centre to 20 below and finds it.
            copy4(pr.src, P);
            copy4(pr.dst, P);
            pr.src[1] -= kRadius;
            pr.dst[1] += kRadius;
            pr.keep_away = 0.0f;
            pr.exceptCol = InitialColInfo;
            _ClipFloor(&pr, CLIPMODE_F);
            if (pr.fcl) {
                set4(Pn, P[0], pr.clip[1] - kRestLift, P[2], 1.0f);
                const float* n = pr.plane.v;
                const float vn = dot3(V, n);
                // A mirror reflection without loss. The sign of the normal does not matter and the
                // speed stays the same, so step 7 is not set off.
                for (int i = 0; i < 3; i++) V[i] -= 2.0f * vn * n[i];
                contact = true;
                floorObj = pr.floorObj;
            } else {
                ClipInfo lp{};
                copy4(lp.src, P);
                copy4(lp.dst, P);
                lp.dst[1] += kLongProbe;
                lp.exceptCol = InitialColInfo;
                _ClipFloor(&lp, CLIPMODE_F);
                // Floating starts only here, in a frame without floor contact, and needs a floor
                // within the long probe below the item.
                if (lp.fcl && CheckFieldContact(&lp, gObj, P, kRadius) == 2 && it->dynMode != DYN_FLOATING) {
                    it->waterHeight = GetPoolGlobalHeight(lp.floorObj.gObj);
                    it->dynMode = DYN_FLOATING;
                    gObj->d.dobj->animation.stateInfo.waterDepth = lp.clip[1] - it->waterHeight;
                }
            }
        }
    }
    // 7. Safety stops.
    const float s1 = len3(V);
    // Gravity adds at most g in a frame and bounces take speed away, so a gain above 2 g did not
    // come from falling. At 30 frames per second the limit is s0 + 4. The item goes back to its
    // old place and stops being alive.
    if (s1 > s0 + 2.0f * g) {
        copy4(Pn, P);
        it->aliveFlag = 0;
        it->holderGObj = nullptr;
        std::printf("緊急停止2(%f←%f)\n", double(s1), double(s0));
    }
    if (std::fabs(Pn[0]) > kWorldBox || std::fabs(Pn[1]) > kWorldBox || std::fabs(Pn[2]) > kWorldBox) {
        copy4(Pn, P);
        LimitExistGeometry(Pn, V);
        it->aliveFlag = 0;
        it->holderGObj = nullptr;
        std::printf("緊急停止3\n");
    }
    // 8.
    Pn[3] = 1.0f;
    copy4(gi.rootPos, Pn);
    copy4(gi.lastRootPos, Pn);
    copy4(gi.rootVec, V);
    // 9. A thrown item hits on its thrower's behalf.
    if (it->holderGObj && it->releaseState == RELEASE_WITH_THROW && dot3(V, V) > kAttackSpeedSq)
        AttackCenter(it->holderGObj, -1, Pn, nullptr, kAttackRadius);
    // 10. Coming to rest after slow contacts.
    const float speed = s1;
    if (contact) {
        // velMax is the highest speed since the previous contact. Six contacts in a row with that
        // peak under 8 put the item to sleep; one faster hop starts the count again.
        if (it->velMax < kSlow) {
            if (++it->velCount >= kSlowContacts && it->aliveFlag) {
                it->aliveFlag = 0;
                it->velCount = 0;
                std::printf("振動睡眠\n");
            }
            it->velMax = speed;
        } else {
            it->velMax = 0.0f;
            it->velCount = 0;
        }
    }
    it->velMax = std::fmax(it->velMax, speed);
    // An item that came to rest on an object is converted to that object's frame before the link
    // is set, and then rides it. The next movement unlinks it first. On a floor without an object
    // it stays in world space.
    if (!it->aliveFlag && contact && floorObj.gObj && floorObj.gObj != gObj) {
        LocalizeGeometry(gObj, floorObj);
        gObj->d.dobj->parent = floorObj;
    }
}

// Advances at most one state per call, from standby through countdown, explode and enlarge to
// dead. The timer runs whether the bomb is carried, rolling or at rest.
void execBombGeo(GObj* gObj) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it) return;
    BombState& b = it->bombState;
    GObj* spark = b.sparkGObj;
    switch (b.mode) {
        case BOMBMODE_STANDBY:
            if (spark && IsTorchLightOn(spark)) {
                b.mode = BOMBMODE_COUNTDOWN;
                ExecuteSEPackage(gObj, kItemSparkStartCue);
                ExecuteSEPackage(gObj, kItemSparkCue);
                b.sparkSE = 1;
            }
            break;
        case BOMBMODE_COUNTDOWN: {
            const float fuse = float(frameRate()) / 60.0f * 300.0f;
            if (spark && spark->d.dobj) {
                MotionGeoInfo& sg = geoOf(spark);
                // The spark sinks as the fuse burns: with 75 of 150 frames left its y is -25, half
                // of the starting -50.
                set4(sg.rootPos, kSparkPos[0], kSparkPos[1] * float(b.timer) / fuse, kSparkPos[2], 1.0f);
                rebuild(spark);
            }
            if (--b.timer <= 0) b.mode = BOMBMODE_EXPLODE;
            break;
        }
        case BOMBMODE_EXPLODE: {
            b.sparkSE = 0;
            stage_SetLoopFlag(kBombBga, 0);
            stage_SetFrameStep(kBombBga, 1);
            GetRootPosition(gObj, b.ePos);
            b.ePos[3] = 1.0f;
            AttackCenter(gObj, ATTACK_ID_BOMB, b.ePos, nullptr, kBlastRadius);
            if (spark) {
                LightTorchOff(spark);
                spark->active = 0;
            }
            it->aliveFlag = 0;
            // The spark's sound is stopped before the explosion cue starts; the other way round,
            // the stop could cut off the explosion as well.
            StopSEPackage(gObj);
            ExecuteSEPackage(gObj, kItemExplodeCue);
            b.pbd = stage_MakePlayBgAnimation(kBombBga);
            if (b.pbd) {
                // The effect gets its place once, so the blast stays at ePos.
                copy4(b.pbd->pos, b.ePos);
                SetIdentityQuaternion(b.pbd->quat);
                b.pbd->scale = 1.0f;
            }
            collision(gObj, 0);
            b.mode = BOMBMODE_ENLARGE;
            break;
        }
        case BOMBMODE_ENLARGE:
            // Cleared each frame so that a revived item does not start moving during its own
            // blast.
            it->aliveFlag = 0;
            if (stage_DispBgAnimation(&b.pbd) != 0) {
                b.mode = BOMBMODE_DEAD;
                die(gObj, it);
            }
            break;
        default: break;
    }
}

void ItemGeo(GObj* gObj) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it || it->mode == ITEMMODE_DEAD) return;
    DObj* d = gObj->d.dobj;
    if (it->carriedFlag) {
        carriedItemGeo(gObj);
    } else if (it->aliveFlag) {
        // With its own collision on, the item would meet itself in the wall and floor sweeps. The
        // saved value is put back unless the item died, because die has to leave collision off.
        const int saved = d->enableCollision;
        collision(gObj, 0);
        uncarriedItemGeo(gObj);
        if (it->mode != ITEMMODE_DEAD) collision(gObj, saved);
    } else {
        offTopplingBox(gObj, it);
    }
    rebuild(gObj);
    // The bomb runs after the movement and the rebuild, so a blast happens at this frame's
    // position.
    if (isBomb(it) && it->mode != ITEMMODE_DEAD) execBombGeo(gObj);
}

void ItemDL(GObj* gObj) {
    ItemExtGeo* it = itemExtGeo(gObj);
    if (!it || it->mode == ITEMMODE_DEAD) return;
    BombState& b = it->bombState;
    // From the blast on the item's model is no longer drawn.
    if (isBomb(it) && b.mode >= BOMBMODE_EXPLODE) {
        // Later: the display also closes a finished blast.
        if (kLater && b.mode == BOMBMODE_ENLARGE && !b.pbd) {
            b.mode = BOMBMODE_DEAD;
            die(gObj, it);
        }
        return;
    }
    if (isBomb(it) && b.mode == BOMBMODE_COUNTDOWN) {
        // sparkSE records whether the fuse sound is playing, so a pause stops it once and the
        // first frame after the pause starts it once, not on every frame.
        if (systemStatus.GAME_PAUSE) {
            if (b.sparkSE) StopSEPackage(gObj);
            b.sparkSE = 0;
        } else if (!b.sparkSE) {
            ExecuteSEPackage(gObj, kItemSparkCue);
            b.sparkSE = 1;
        }
    }
    w4n_SetDefaultEnviroment();
    w4n_DispZOQ1(gObj);
}
