/*
 * Moves and draws weapon objects and answers queries about them. An init function builds the
 * record that hangs on dobj->extGeo, with a torch or cloth child where the kind has one; WeaponGeo
 * then picks the motion by mode: following the holder's joint, tumbling free, or flying an arc to
 * a chosen spot. For a held weapon, rootVec and spin are the move and turn of one call, from which
 * the hit segment and the swing trail recover the earlier pose. Pickup and release switch the mode
 * and link or unlink weapon and holder on both sides. WeaponDL draws the trail WeaponGeo last
 * computed, so geometry has to run first.
 */
#include "src/object/weapon.hpp"

#include "formats/skb.hpp"
#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_matrix.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/rope.hpp"
#include "src/object/torch.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Child objects are made through createLayouted; while that hook is unset, childAt returns null
// and weapons simply have no torch or cloth.
WeaponHooks weaponHooks;

namespace {

// The hit point lies in the weapon's own frame, 80 units along its z axis; kGrip below lies in the
// frame of the holder's node.
constexpr float kHitPoint[4] = {0.0f, 0.0f, 80.0f, 1.0f};
constexpr float kGrip[4] = {7.0f, -3.0f, 0.0f, 1.0f};
// The speed limit is squared to match a dot product: 36 stands for 6 units per call.
constexpr float kReflect = 0.7f, kHitSpeedSq = 36.0f;
constexpr float kBoxCover = 50.0f;
constexpr float kDegree = 182.044f; // angle units per degree
constexpr float kFumbleSeconds = 2.0f;
constexpr int kFumbleSpin = 8192;
constexpr int kTorchLifeSeconds = 15, kLaterTorchFadeSeconds = 3;
constexpr int kSwordCloth = 13, kSwordClothModel = MODEL_SWORD_CLOTH_LINK;

void set4(float* v, float x, float y, float z, float w) {
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}
void copy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}
float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
void cross3(float* o, const float* a, const float* b) {
    // All three components are computed before o is written, so o may be the same array as a or b.
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    set4(o, x, y, z, 0.0f);
}
// Normalises in place; a zero vector stays zero.
float unit3(float* v) {
    // The returned length is the one before normalising; callers test it against 0 to learn
    // whether a cross product gave a usable axis.
    const float l = std::sqrt(dot3(v, v));
    if (l > 0.0f)
        for (int k = 0; k < 3; k++) v[k] /= l;
    return l;
}

// The point p of the frame (q, at).
void poseApply(float* out, const float* q, const float* at, const float* p) {
    alignas(16) float m[4][4];
    // p is copied first, so its fourth component is ignored and the matrix call gets an aligned
    // vector.
    alignas(16) float in[4] = {p[0], p[1], p[2], 1.0f};
    GetMatrixFromQuaternionPos(m, q, at);
    _ApplyMatrix(out, m, in);
    out[3] = 1.0f;
}
// q rotated back by the spin: the rotation a frame ago.
void previousQ(float* out, const float* q, const float* spin) {
    alignas(16) float inv[4];
    // The spin multiplies from the left (q = spin x previous), so its inverse on the left undoes
    // it. This holds for the poses set by weaponHeldGeometry and calcDynamicGeometry.
    GetInverseQuaternion(inv, spin);
    MultiQuaternion(out, inv, q);
}

int frameRate() {
    const int r = sysFrameRate();
    // A rate of zero or less becomes 30, because callers divide by the result.
    return r > 0 ? r : 30;
}

const WeaponKind_s& kindOf(const WeaponExtGeo* w) {
    // A type outside the table reads row 0 instead of running past the array.
    return weaponKind[size_t(w->type >= 0 && w->type < kWeaponKinds ? w->type : 0)];
}

MotionGeoInfo& geoOf(GObj* g) {
    return g->d.dobj->animation.geoInfo;
}

void rebuild(GObj* g) {
    if (g->d.dobj->matrix && g->d.dobj->matrixnum > 0) UpdateRootMatrix(g);
}

// A child object of the weapon's node at (0, 0, z) of the node.
GObj* childAt(GObj* g, int kind, int model, int common, int node, float z) {
    if (!weaponHooks.createLayouted) return nullptr;
    SObjSimpleSetting geo{};
    set4(geo.pos, 0.0f, 0.0f, z, 1.0f);
    set4(geo.scale, 1.0f, 1.0f, 1.0f, 1.0f);
    geo.commonIntValue = common;
    GObj* c = weaponHooks.createLayouted(kind, model, ACCESSARY_NONE, &geo, 0); // no layout row of its own
    // A child without a dobj counts as a failure, since the parent link and the root position are
    // stored there.
    if (!c || !c->d.dobj) return nullptr;
    c->active = 1;
    c->d.dobj->parent = ObjectPointer{g, node};
    // The offset is relative to the parent node, so the matrix is rebuilt only after both the
    // parent and this position are set.
    set4(geoOf(c).rootPos, 0.0f, 0.0f, z, 1.0f);
    rebuild(c);
    return c;
}

void addTorch(GObj* g, WeaponExtGeo* w, GObj* torch) {
    if (!torch || w->nbTorchs > 0) return; // the record holds one torch
    w->torchSlot[0] = torch;
    // The list pointer points into the record itself, so a record copied byte by byte would still
    // refer to the slot of the old one.
    w->torchGObj = w->torchSlot;
    w->nbTorchs = 1;
    (void)g;
}

WeaponExtGeo* makeRecord(GObj* gObj, int type) {
    auto* w =
        static_cast<WeaponExtGeo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(WeaponExtGeo)), 16));
    if (!w) {
        std::printf("InitWeaponGeo: no memory for the record\n");
        return nullptr;
    }
    *w = WeaponExtGeo{};
    w->type = type;
    w->connectGeoID = -1;
    // These vectors get a fourth component of 1: points become valid for matrix calls and targetQ
    // becomes the identity rotation.
    for (float* v : {w->gripPoint, w->cur, w->last, w->base, w->startPos, w->targetPos, w->targetQ})
        v[3] = 1.0f;
    SetIdentityQuaternion(w->spin);
    DObj* d = gObj->d.dobj;
    if (!d->matrix || d->matrixnum < 1) {
        nodeRecords(d, 1); // a weapon without a model still has its root node
        UpdateRootMatrix(gObj);
    }
    // The record is attached here, before the init function returns, because initializeQueenzSword
    // and SetWeaponPutDownFlag look it up through weaponExtGeo during initialisation.
    d->extGeo = w;
    return w;
}

// The holder forgets the weapon; the weapon its holder.
void detach(WeaponExtGeo* w) {
    // Both sides of the link are cleared together. The holder's pointer must go while connectGObj
    // still names the holder.
    GObj* h = w->connectGObj;
    if (h && h->d.dobj && h->d.dobj->animation.stateInfo.weaponGObj)
        h->d.dobj->animation.stateInfo.weaponGObj = nullptr;
    w->connectGeoID = -1;
    w->connectGObj = nullptr;
}

void landAtSpot(GObj* g, WeaponExtGeo* w) {
    MotionGeoInfo& gi = geoOf(g);
    w->mode = WEAPONMODE_STATIC;
    // The exact target pose replaces whatever the flight reached, so rounding and accumulated spin
    // do not affect where or how the weapon rests.
    copy4(gi.rootPos, w->targetPos);
    gi.rootPos[3] = 1.0f;
    set4(gi.rootVec, 0.0f, 0.0f, 0.0f, 0.0f);
    CopyQuaternion(gi.rootQ, w->targetQ);
    SetIdentityQuaternion(w->spin);
    rebuild(g);
    ExecuteSEPackage(g, kWeaponStickCue);
}

// One end's move from `from` to `to` clipped against walls then floors; on a hit the reflected end
// point and motion, and whether the hit was a floor.
struct EndClip {
    // clip is filled only on a hit; without one it is uninitialised, so test hit before reading
    // it.
    bool hit = false, floor = false;
    alignas(16) float end[4], motion[4], clip[4];
};
EndClip clipEnd(GObj* g, WeaponExtGeo* w, const float* from, const float* to) {
    EndClip e;
    ClipInfo ci{};
    copy4(ci.src, from);
    copy4(ci.dst, to);
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    ClipCollision(&ci);
    copy4(e.end, to);
    for (int k = 0; k < 3; k++) e.motion[k] = to[k] - from[k];
    e.motion[3] = 0.0f;
    // Without a hit, the end keeps its unclipped target and plain motion, which the caller still
    // averages with the other end's.
    if (!ci.wcl && !ci.fcl) return e;
    e.hit = true;
    e.floor = ci.fcl != nullptr;
    copy4(e.clip, ci.clip);
    // This fills refl and refl_vec, which the next two copies read. The end and motion set above
    // are replaced by the reflected ones.
    GetReflectionElement(&ci, kReflect, kReflect);
    copy4(e.end, ci.refl);
    copy4(e.motion, ci.refl_vec);
    // Slow contacts stay silent and leave wallAttr alone: a vert_vec of length 5 gives 25 and is
    // skipped, one of length 7 gives 49 and plays the cue. Each end is tested, so one call can
    // play it twice.
    if (dot3(ci.vert_vec, ci.vert_vec) > kHitSpeedSq) {
        w->wallAttr = ci.attrib;
        ExecWeaponHitReaction(g);
    }
    return e;
}

bool boxCovers(const float* spot) {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_WOODBOX01); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        alignas(16) float p[4];
        GetRootPosition(o, p);
        // The test is a square in x and z and ignores height: with a box at x 100 and equal z, a
        // spot at x 150 is covered and one at 151 is not.
        if (std::fabs(p[0] - spot[0]) <= kBoxCover && std::fabs(p[2] - spot[2]) <= kBoxCover) return true;
    }
    return false;
}

// The spot's world position (the table stores y negated).
void spotPos(float* out, const WeaponFumbleSpot& s) {
    set4(out, s.pos[0], -s.pos[1], s.pos[2], 1.0f);
}

bool holderNodeIsWeaponHand(const GObj* holder, int node) {
    // The holder must have a dobj; a holder without a skeleton or a node outside it gives false.
    const DObj* d = holder->d.dobj;
    return d->skelton && node >= 0 && node < d->nbSkeltons && d->skelton[node].focusLink == kWeaponWeaponHand;
}

// The trail's 11 pose pairs from the pose a frame ago to this one.
void trailVertices(const WeaponExtGeo* w, const MotionGeoInfo& gi, float length, float (*out)[4]) {
    // Undoes one call's turn and move to get the earlier pose, then fills 22 vertices: the grip at
    // even indices and the blade end at odd ones. Position is blended linearly, while direction
    // follows the arc, so the blade keeps its length through a wide swing.
    alignas(16) float prevQ[4], prevPos[4], a[4], b[4], axis[4];
    previousQ(prevQ, gi.rootQ, w->spin);
    for (int k = 0; k < 3; k++) prevPos[k] = gi.rootPos[k] - gi.rootVec[k];
    GetZUnitVectorOfQuaternion(a, prevQ);
    GetZUnitVectorOfQuaternion(b, gi.rootQ);
    cross3(axis, a, b);
    // Parallel or opposite directions give no axis; every step then uses the earlier direction
    // unchanged.
    const bool turns = unit3(axis) > 0.0f;
    float c = dot3(a, b);
    // Rounding can push the dot product of two unit vectors just past 1, for which acos would
    // return NaN.
    c = c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c;
    const float theta = std::acos(c);
    for (int i = 0; i <= 10; i++) {
        const float s = float(i) / 10.0f;
        // a turned toward b by s of the angle (about a x b).
        alignas(16) float dir[4], ka[4];
        // axis is perpendicular to a, so axis x a completes the plane of the swing and a cosine
        // and sine mix of the two turns a toward b.
        cross3(ka, axis, a);
        const float cs = std::cos(theta * s), sn = std::sin(theta * s);
        for (int k = 0; k < 3; k++) dir[k] = turns ? a[k] * cs + ka[k] * sn : a[k];
        float* base = out[2 * i];
        float* tip = out[2 * i + 1];
        for (int k = 0; k < 3; k++) {
            // s runs from 0 at the earlier grip to 1 at the present one; i = 5 gives the midpoint.
            base[k] = gi.rootPos[k] * s + prevPos[k] * (1.0f - s);
            tip[k] = base[k] + dir[k] * length;
        }
        base[3] = tip[3] = 1.0f;
    }
}

void dispInsectNet(GObj* g) {
    static const int32_t kNetColour[4] = {128, 0, 0, 0};
    DObj* d = g->d.dobj;
    if (!d->matrix) return;
    MatrixDrive_PushMatrix();
    // The lines are given in the weapon's own frame, so its root matrix becomes the current one
    // until the pop.
    std::memcpy(MatrixDrive_GetMatrix(), d->matrix[0], sizeof(float[4][4]));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_SetAlpha(0, SEMI_SRCHALF, 128);
    const float h0[3] = {0.0f, 0.0f, -50.0f}, h1[3] = {0.0f, 0.0f, 100.0f};
    DrawLine(h0, h1, kNetColour, 0);
    // The hoop's centre at z 130 less its radius of 30 puts its lowest point at z 100, exactly
    // where the handle line ends.
    constexpr float kHoop = 30.0f, kHoopZ = 130.0f;
    for (int i = 0; i < 16; i++) {
        const float t0 = float(i) * 6.2831853f / 16.0f, t1 = float(i + 1) * 6.2831853f / 16.0f;
        const float p[3] = {kHoop * std::cos(t0), 0.0f, kHoopZ + kHoop * std::sin(t0)};
        const float q[3] = {kHoop * std::cos(t1), 0.0f, kHoopZ + kHoop * std::sin(t1)};
        DrawLine(p, q, kNetColour, 0);
    }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

void dispTrail(GObj* g, const WeaponExtGeo* w) {
    const WeaponKind_s& k = kindOf(w);
    const int blend = k.alphaMethod == 1 ? SEMI_SRCADD : k.alphaMethod == 2 ? SEMI_SRCSUB : SEMI_SRCHALF;
    MatrixDrive_PushMatrix();
    // The trail vertices are already in world space, so the world-to-screen matrix is used alone,
    // without the weapon's own.
    _SetCurrentMatrix(matrixptr[WORLD_SCREEN]);
    tqx_StartPacketPri(DL_SEMITRANSN);
    tqx_SetAlpha(0, blend, 128);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    const RGBA c = {k.blurColor[0], k.blurColor[1], k.blurColor[2], k.blurColor[3]};
    tqx_DrawStripF(w->blur, c, kWeaponTrailVertices, 1);
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
    (void)g;
}

} // namespace

// The functions below reach the record through this lookup and treat null as "not a weapon", so
// other kinds of object can be passed to them. A null object is accepted too.
WeaponExtGeo* weaponExtGeo(const GObj* gObj) {
    if (!gObj || (gObj->kind != OBJKIND_WEAPON && gObj->kind != OBJKIND_DEMO_QSWORD) || !gObj->d.dobj)
        return nullptr;
    return static_cast<WeaponExtGeo*>(gObj->d.dobj->extGeo);
}

void* InitWeaponGeo(GObj* gObj, SObjSimpleSetting* geo) {
    // The low byte is the weapon kind and the next byte a variant flag for its child: 0x0103 means
    // kind 3 with the flag set.
    int type = geo->commonIntValue & 0xff;
    if (type >= kWeaponKinds) {
        std::printf("InitWeaponGeo: weapon kind %d outside the table, bare hands\n", type);
        type = WEAPON_BAREHANDS;
    }
    WeaponExtGeo* w = makeRecord(gObj, type);
    if (!w) return nullptr;
    const int second = (geo->commonIntValue >> 8) & 0xff;
    // Read after makeRecord, which gives a weapon without a model its root node; read earlier, the
    // count could be 0 and no child would be made.
    const int nodes = gObj->d.dobj->matrixnum;
    // A model of several nodes: the first node carries the torch (the record holds one).
    for (int node = 0; node < nodes && node < 1; node++) {
        if (type == WEAPON_STICK_TORCH) {
            // The child sits at the weapon's full length along z, so the flame is at the tip and
            // follows the stick.
            GObj* t = childAt(gObj, OBJKIND_TORCH, MODEL_STICK_TORCH, second ? 1 : 0, node, kindOf(w).length);
            if (t) {
                // Life is counted in frames: at 60 frames a second it is 900, with a fade of 180
                // where kLater is set.
                const int rate = frameRate();
                SetTorchLife(t, rate * kTorchLifeSeconds, kLater ? rate * kLaterTorchFadeSeconds : 0);
            }
            addTorch(gObj, w, t);
        } else if (type == WEAPON_QUEENS_SWORD) {
            initializeQueenzSword(gObj, node, geo);
        }
    }
    // The weapon works without this buffer: if the allocation fails, weaponTrailDue reports false
    // and no trail is computed or drawn.
    w->blur = static_cast<float(*)[4]>(
        iosMallocAlign(ios_partition_marvolt, int(sizeof(float[4])) * kWeaponTrailVertices, 16));
    if (w->blur) std::memset(w->blur, 0, sizeof(float[4]) * kWeaponTrailVertices);
    // Only the last two kinds of the table start with the put-down flag set.
    if (kLater && type >= kWeaponKinds - 2) SetWeaponPutDownFlag(gObj, 1);
    return w;
}

// Needs the record already attached to gObj. The blade length comes from the queen's sword row
// rather than kindOf, because the demo sword's record carries the bare-hands type. The torch and
// the cloth are each added only if the record has none.
void initializeQueenzSword(GObj* gObj, int node, SObjSimpleSetting* geo) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    const int type = ((geo->commonIntValue >> 8) & 0xff) ? 5 : TORCH_TYPE_AURA;
    // The aura sits half way along the blade.
    addTorch(
        gObj, w,
        childAt(gObj, OBJKIND_TORCH, MODEL_TORCH, type, node, weaponKind[WEAPON_QUEENS_SWORD].length / 2.0f));
    if (!w->decoClothGObj)
        w->decoClothGObj = childAt(gObj, OBJKIND_FLAG, kSwordClothModel, kSwordCloth, node, 0.0f);
}

void* InitDemoQueensSword(GObj* gObj, SObjSimpleSetting* geo) {
    // The bare-hands type makes WeaponDL skip the model, and since no trail buffer is allocated
    // here, no trail is computed either.
    WeaponExtGeo* w = makeRecord(gObj, WEAPON_BAREHANDS);
    if (!w) return nullptr;
    for (int node = 0; node < gObj->d.dobj->matrixnum && node < 1; node++)
        initializeQueenzSword(gObj, node, geo);
    return w;
}

// Places the weapon in the holder's node and derives rootVec and spin by comparing with the pose
// of the preceding call. The holder's matrices should be up to date for the frame, because the
// grip is read straight from them.
void weaponHeldGeometry(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    GObj* h = w ? w->connectGObj : nullptr;
    if (!h || !h->d.dobj || !h->d.dobj->matrix) return;
    // A node outside the holder's matrices falls back to the root.
    const int node = w->connectGeoID >= 0 && w->connectGeoID < h->d.dobj->matrixnum ? w->connectGeoID : 0;
    const float(*m)[4] = h->d.dobj->matrix[node];
    MotionGeoInfo& gi = geoOf(gObj);
    alignas(16) float grip[4], q[4], inv[4];
    _ApplyMatrix(grip, m, kGrip);
    GetQuaternionFromMatrix(q, m);
    // 32768 is half a turn, applied only when the node is the skeleton's weapon hand.
    if (holderNodeIsWeaponHand(h, node)) RotQuaternionY(q, 32768);
    // Has to precede the copy into rootPos, which would otherwise make the move zero; the spin
    // likewise needs the old rootQ.
    for (int k = 0; k < 3; k++) gi.rootVec[k] = grip[k] - gi.rootPos[k];
    gi.rootVec[3] = 0.0f;
    GetInverseQuaternion(inv, gi.rootQ);
    MultiQuaternion(w->spin, q, inv);
    copy4(gi.rootPos, grip);
    gi.rootPos[3] = 1.0f;
    CopyQuaternion(gi.rootQ, q);
    copy4(w->gripPoint, grip);
    rebuild(gObj);
    // The hit segment.
    alignas(16) float prevQ[4], prevPos[4];
    // cur and last are the same point of the weapon in the present and the preceding pose;
    // together with the grip in base they are what WeaponHitEffect tests.
    poseApply(w->cur, gi.rootQ, gi.rootPos, kHitPoint);
    previousQ(prevQ, gi.rootQ, w->spin);
    for (int k = 0; k < 3; k++) prevPos[k] = gi.rootPos[k] - gi.rootVec[k];
    prevPos[3] = 1.0f;
    poseApply(w->last, prevQ, prevPos, kHitPoint);
    copy4(w->base, gi.rootPos);
}

// Treats the weapon as a stick balanced at its centre: move the centre, clip both ends separately,
// then turn any bounce into a new motion and spin. Positive y points down throughout.
void calcDynamicGeometry(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    MotionGeoInfo& gi = geoOf(gObj);
    const WeaponKind_s& kd = kindOf(w);
    // The two ends lie e either side of the balance point. With length 100 and centre 40, e is 60,
    // so the butt end lies 20 units behind the grip.
    const float M = kd.center, e = kd.length - kd.center;
    const float tipLocal[4] = {0, 0, e, 1}, buttLocal[4] = {0, 0, -e, 1}, centreLocal[4] = {0, 0, M, 1};
    // 1. The balance point moves under gravity, the rotation spins.
    alignas(16) float oldQ[4], oldC[4], c[4], q[4];
    CopyQuaternion(oldQ, gi.rootQ);
    poseApply(oldC, oldQ, gi.rootPos, centreLocal);
    const float k = 60.0f / float(frameRate());
    // Scaling by k squared makes the fall independent of frame rate: 0.5 per frame at 60 and 2 per
    // frame at 30 both come to 1800 units per second squared.
    gi.rootVec[1] += 0.5f * k * k;
    for (int i = 0; i < 3; i++) c[i] = oldC[i] + gi.rootVec[i];
    c[3] = 1.0f;
    MultiQuaternion(q, w->spin, oldQ);
    // 2, 3. The two ends.
    alignas(16) float oldTip[4], newTip[4], oldButt[4], newButt[4];
    poseApply(oldTip, oldQ, oldC, tipLocal);
    poseApply(newTip, q, c, tipLocal);
    poseApply(oldButt, oldQ, oldC, buttLocal);
    poseApply(newButt, q, c, buttLocal);
    // Both ends are clipped from their old to their new place, so a fast end cannot skip a wall
    // lying between the two.
    const EndClip tip = clipEnd(gObj, w, oldTip, newTip);
    const EndClip butt = clipEnd(gObj, w, oldButt, newButt);
    // Only the butt end ends the fall; a tip that meets the floor goes on to the bounce below.
    if (butt.hit && butt.floor) {
        // At rest, lying flat.
        w->mode = WEAPONMODE_STATIC;
        set4(gi.rootVec, 0.0f, 0.0f, 0.0f, 0.0f);
        SetIdentityQuaternion(gi.rootQ);
        SetIdentityQuaternion(w->spin);
        // With the identity rotation the weapon lies along world z, so the grip goes M behind the
        // centre: centre z 500 and M 40 give grip z 460.
        set4(gi.rootPos, c[0], c[1], c[2] - M, 1.0f);
        rebuild(gObj);
        return;
    }
    // 4. A hit end: the mean motion, the midpoint, and a new spin from the change.
    if (tip.hit || butt.hit) {
        for (int i = 0; i < 3; i++) {
            gi.rootVec[i] = (tip.motion[i] + butt.motion[i]) * 0.5f;
            c[i] = (tip.end[i] + butt.end[i]) * 0.5f;
        }
        alignas(16) float d[4], toTip[4], axis[4], turn[4];
        for (int i = 0; i < 3; i++) {
            // Both forms equal half the difference between the ends' motions. Tip 4 and butt -2
            // have a mean of 1, and either form gives 3.
            d[i] = tip.hit ? tip.motion[i] - gi.rootVec[i] : gi.rootVec[i] - butt.motion[i];
            toTip[i] = tip.end[i] - c[i];
        }
        d[3] = toTip[3] = 0.0f;
        unit3(toTip);
        cross3(axis, toTip, d);
        const float dl = std::sqrt(dot3(d, d));
        // With no difference, or one along the weapon itself, there is no axis to turn about and
        // the spin stays as it was.
        if (unit3(axis) > 0.0f) {
            // 10430.378 is 65536 / 2 pi and converts radians to angle units; when dl equals e the
            // angle is 45 degrees, or 8192.
            const int th = int(std::atan2(dl, e) * 10430.378f);
            SetQuaternionByAxisRotateV(turn, th, axis);
            // The turn goes into the spin for later calls and into q for this one, so the bounce
            // shows at once.
            MultiQuaternion(w->spin, turn, w->spin);
            MultiQuaternion(q, turn, q);
        }
        // An end below its clip point lifts the stick.
        alignas(16) float t2[4], b2[4];
        poseApply(t2, q, c, tipLocal);
        poseApply(b2, q, c, buttLocal);
        float depth = 0.0f;
        // The larger of the two depths wins. A tip at y 12 with its clip point at y 10 is 2 too
        // low, so the centre rises by 3, including one unit of clearance.
        if (tip.hit && t2[1] - tip.clip[1] > depth) depth = t2[1] - tip.clip[1];
        if (butt.hit && b2[1] - butt.clip[1] > depth) depth = b2[1] - butt.clip[1];
        if (depth > 0.0f) {
            c[1] -= depth + 1.0f;
            // Blending with the identity damps the spin when the weapon has sunk in.
            GetSlerpQuaternion(w->spin, w->spin, IdentityQuaternion, 0.9f);
        }
    }
    // 5. Back to the grip.
    RegularizeQuaternion(q);
    CopyQuaternion(gi.rootQ, q);
    const float back[4] = {0, 0, -M, 1};
    poseApply(gi.rootPos, q, c, back);
    rebuild(gObj);
}

void calcDynamicPathGeometry(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    // Covers a flight without frames, which would divide by zero below.
    if (w->nbFrames <= 0 || w->curFrame >= w->nbFrames) {
        landAtSpot(gObj, w);
        return;
    }
    MotionGeoInfo& gi = geoOf(gObj);
    const float f = float(w->curFrame) / float(w->nbFrames);
    const float t = float(w->curFrame) / float(frameRate());
    alignas(16) float p[4], q[4];
    for (int k = 0; k < 3; k++) p[k] = w->startPos[k] + (w->targetPos[k] - w->startPos[k]) * f;
    // Replaces the straight-line height with a parabola; 490 is half of 980 units per second
    // squared, and vVelocity was chosen so that it ends at the target height.
    p[1] = w->startPos[1] + w->vVelocity * t + 490.0f * t * t;
    p[3] = 1.0f;
    // Taken before rootPos is overwritten, so rootVec is the move of this one call.
    for (int k = 0; k < 3; k++) gi.rootVec[k] = p[k] - gi.rootPos[k];
    copy4(gi.rootPos, p);
    // The spin multiplies from the right here, so the weapon turns about its own axes.
    MultiQuaternion(q, gi.rootQ, w->spin);
    CopyQuaternion(gi.rootQ, q);
    rebuild(gObj);
    // With 60 frames, the call that starts at frame 59 also lands the weapon; landing sets the
    // static mode, which stops further path steps.
    if (++w->curFrame >= w->nbFrames) landAtSpot(gObj, w);
}

void WeaponGeo(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    switch (w->mode) {
        case WEAPONMODE_DYNAMIC: calcDynamicGeometry(gObj); break;
        case WEAPONMODE_DYNAMIC_TARGETPOS: calcDynamicPathGeometry(gObj); break;
        default:
            // A static weapon without a holder is left untouched and keeps its last pose.
            if (w->connectGObj) weaponHeldGeometry(gObj);
            break;
    }
    // Decided after the motion, since the trail needs this call's pose; WeaponDL reuses the stored
    // answer.
    w->trailOn = weaponTrailDue(gObj);
    if (w->trailOn) calcWeaponTrail(gObj, kindOf(w).length);
    // Later: the blade weapons' swing particles start here once they exist.
}

bool weaponTrailDue(GObj* gObj) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    // A trail needs a buffer, a kind whose alphaMethod is not -1, and a holder whose current
    // motion has weaponBlur set, so it stops as soon as the weapon is released.
    if (!w || !w->blur || w->mode == WEAPONMODE_DYNAMIC || kindOf(w).alphaMethod == -1) return false;
    const GObj* h = w->connectGObj;
    if (!h || !h->d.dobj) return false;
    const int mk = h->d.dobj->animation.stateInfo.motionKind;
    return mk >= 0 && mk < kMotionKindRows && motionKind[size_t(mk)].weaponBlur;
}

void calcWeaponTrail(GObj* gObj, float length) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (w && w->blur) trailVertices(w, geoOf(gObj), length, w->blur);
}

void WeaponDL(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    // The net is drawn from lines instead of a model, and bare hands draw nothing.
    if (w->type == WEAPON_NET) {
        dispInsectNet(gObj);
    } else if (w->type != WEAPON_BAREHANDS) {
        w4n_SetDefaultEnviroment();
        w4n_DispZOQ1(gObj);
    }
    if (w->trailOn) dispTrail(gObj, w);
}

void PickupWeapon(GObj* gObj, GObj* actor, int skelton) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w || !actor || !actor->d.dobj) return;
    int node = 0;
    if (actor->d.dobj->skelton) {
        // A missing joint comes back negative and is replaced by node 0, so the weapon still
        // follows the holder's root.
        node = GetSkeltonFocusNode(actor, skelton);
        if (node < 0) {
            std::printf("PickupWeapon: the holder has no joint %d, node 0\n", skelton);
            node = 0;
        }
    }
    // Only the links and mode change here; the weapon moves to the hand at the next WeaponGeo.
    w->connectGObj = actor;
    w->connectGeoID = node;
    w->mode = WEAPONMODE_STATIC;
    actor->d.dobj->animation.stateInfo.weaponGObj = gObj;
    if constexpr (kLater) SetWeaponPutDownFlag(gObj, 0);
}

void ReleaseWeapon(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    // Without a holder the static mode moves nothing, so the weapon stays where the hand last put
    // it.
    detach(w);
    w->mode = WEAPONMODE_STATIC;
}

// vel is in units per call, as calcDynamicGeometry adds it directly to the position. A null wQ
// keeps the present spin, so a weapon torn from a hand goes on turning as the hand last turned it.
void ReleaseWeaponWithFumble(GObj* gObj, const float* vel, const float* wQ) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    detach(w);
    w->mode = WEAPONMODE_DYNAMIC;
    MotionGeoInfo& gi = geoOf(gObj);
    set4(gi.rootVec, vel[0], vel[1], vel[2], 0.0f);
    if (wQ) CopyQuaternion(w->spin, wQ);
}

void ReleaseWeaponWithFumbleTargetPos(GObj* gObj, const float* pos, const float* q, const float* wQ,
                                      float sec) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    detach(w);
    w->mode = WEAPONMODE_DYNAMIC_TARGETPOS;
    if (wQ) CopyQuaternion(w->spin, wQ);
    w->curFrame = 0;
    // The fraction is cut off, so a short flight can have no frames: 0.02 seconds at 30 a second
    // gives 0 and lands at once.
    w->nbFrames = int(float(frameRate()) * sec);
    MotionGeoInfo& gi = geoOf(gObj);
    copy4(w->startPos, gi.rootPos);
    w->startPos[3] = 1.0f;
    // Stored before the zero-frame test because landAtSpot reads the target pose from the record.
    set4(w->targetPos, pos[0], pos[1], pos[2], 1.0f);
    CopyQuaternion(w->targetQ, q);
    ExecuteSEPackage(gObj, kWeaponFumbleCue);
    // No frames of flight (sec 0): it lands at once rather than divide by zero.
    if (w->nbFrames <= 0 || sec <= 0.0f) {
        w->vVelocity = 0.0f;
        landAtSpot(gObj, w);
        return;
    }
    // Solves target = start + v x sec + 490 x sec squared for v. With equal heights and 2 seconds
    // v is -980, and after 1 second the weapon is 490 units up.
    w->vVelocity = (w->targetPos[1] - w->startPos[1]) / sec - sec * 490.0f;
}

int weaponFumbleCandidate(int point) {
    // Takes the first candidate clear of boxes, in table order. point indexes the table directly,
    // so the caller must keep it in range.
    for (int c = 0; c < kWeaponFumbleCandidates - 1; c++) {
        alignas(16) float p[4];
        spotPos(p, weaponFumbleGeo[point][c]);
        if (!boxCovers(p)) return c;
        std::printf("    第%dポイントの第%d候補は箱と重なっています。次の候補をチェックします\n", point, c);
    }
    return kWeaponFumbleCandidates - 1; // all covered: the last is taken
}

void ReleaseWeaponWithFumbleSequential(GObj* gObj) {
    WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    // A sequence outside the table restarts at point 0.
    const int point = w->sequence >= 0 && w->sequence < kWeaponFumblePoints ? w->sequence : 0;
    const int c = weaponFumbleCandidate(point);
    const WeaponFumbleSpot& s = weaponFumbleGeo[point][c];
    alignas(16) float p[4], q[4], spin[4];
    spotPos(p, s);
    std::printf("決定: 第%dポイント 第%d候補 %f, %f, %f\n", point, c, double(p[0]), double(p[1]),
                double(p[2]));
    SetIdentityQuaternion(q);
    // The table's angles are in degrees and are applied in the order y, x, z; another order would
    // give a different resting pose. The pitch changes sign.
    RotQuaternionY(q, int(s.yaw * kDegree));
    RotQuaternionX(q, int(-s.pitch * kDegree));
    RotQuaternionZ(q, int(s.roll * kDegree));
    SetIdentityQuaternion(spin);
    // 8192 is 45 degrees per call, a full turn every 8 calls.
    RotQuaternionX(spin, kFumbleSpin);
    ReleaseWeaponWithFumbleTargetPos(gObj, p, q, spin, kFumbleSeconds);
    // Wraps to 0 after the last point, so repeated fumbles cycle through them.
    w->sequence = (point + 1) % kWeaponFumblePoints;
}

void InitWeaponFumbleSequence(GObj* gObj) {
    if (WeaponExtGeo* w = weaponExtGeo(gObj)) w->sequence = 0;
}

int CheckWeaponKind(GObj* gObj) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    // Another kind of object gives 0, the same value as a weapon of kind 0.
    return w ? w->type : 0;
}

float GetWeaponWeight(GObj* gObj) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    return w ? float(kindOf(w).weight) : 0.0f;
}

int32_t WeaponKindOrient(int kind) {
    return kind >= 0 && kind < kWeaponKinds ? weaponKind[size_t(kind)].orient : 0;
}

void WeaponCurPos(GObj* gObj, float* cur, float* before, float* base) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    // Without a record the three outputs are left unwritten, so the caller should set them
    // beforehand.
    if (!w) return;
    copy4(cur, w->cur);
    copy4(before, w->last);
    copy4(base, w->base);
}

int WeaponHitEffect(GObj* gObj, GObj* target) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    // The segment is refreshed only while the weapon is held; otherwise it is the one from the
    // last held call.
    return w && target && CheckEnemyHit(target, w->cur, w->last, w->base) ? 1 : 0;
}

void ExecWeaponHitReaction(GObj* gObj) {
    if (gObj) ExecuteSEPackage(gObj, kWeaponHitCue);
}

void SetWeaponWallAttribute(GObj* gObj, uint32_t attr) {
    if (WeaponExtGeo* w = weaponExtGeo(gObj)) w->wallAttr = attr;
}

GObj* CheckSwapableWeapon(GObj* gObj, float radius) {
    if (!gObj) return nullptr;
    alignas(16) float at[4];
    GetRootPosition(gObj, at);
    GObj* best = nullptr;
    // Distances are compared squared and strictly: with radius 50 the limit is 2500, so a weapon
    // offset by 30 and 40 is just out of reach. Lowering the limit to each match leaves the
    // nearest, and the first found wins a tie.
    float bestSq = radius * radius;
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_WEAPON); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        const WeaponExtGeo* w = weaponExtGeo(o);
        // Skips the object itself, bare hands, weapons somebody holds and inactive ones.
        if (o == gObj || !w || w->type == WEAPON_BAREHANDS || w->connectGObj || !o->active) continue;
        const DObj* d = o->d.dobj;
        alignas(16) float p[4];
        if (d->matrix && d->matrixnum > 0)
            set4(p, d->matrix[0][3][0], d->matrix[0][3][1], d->matrix[0][3][2], 1.0f);
        else
            GetRootPosition(o, p);
        const float dx = p[0] - at[0], dy = p[1] - at[1], dz = p[2] - at[2];
        const float sq = dx * dx + dy * dy + dz * dz;
        if (sq < bestSq) {
            bestSq = sq;
            best = o;
        }
    }
    return best;
}

void LightTorchOnOfWeapon(GObj* gObj) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    if constexpr (kLater) {
        // One cue is played on the first torch however many there are; the other branch plays two
        // cues on each torch.
        if (w->nbTorchs > 0) ExecuteSEPackage(w->torchGObj[0], kWeaponTorchOnCue);
        for (int i = 0; i < w->nbTorchs; i++) LightTorchOn(w->torchGObj[i]);
    } else {
        for (int i = 0; i < w->nbTorchs; i++) {
            LightTorchOn(w->torchGObj[i]);
            ExecuteSEPackage(w->torchGObj[i], kWeaponTorchOnCue);
            ExecuteSEPackage(w->torchGObj[i], kWeaponTorchOnCue2);
        }
    }
}

void LightTorchOffOfWeapon(GObj* gObj) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    if (!w) return;
    for (int i = 0; i < w->nbTorchs; i++) LightTorchOff(w->torchGObj[i]);
}

GObj* GetTorchGObjOfWeapon(GObj* gObj) {
    const WeaponExtGeo* w = weaponExtGeo(gObj);
    return w && w->nbTorchs > 0 ? w->torchGObj[0] : nullptr;
}

void SetWeaponTorchChainReactionFlagAll(int flag) {
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_WEAPON); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        const WeaponExtGeo* w = weaponExtGeo(o);
        // Only stick torches take the flag; a queen's sword also has a torch child, but it is left
        // alone.
        if (!w || w->type != WEAPON_STICK_TORCH) continue;
        for (int i = 0; i < w->nbTorchs; i++) SetTorchChainReactionFlag(w->torchGObj[i], flag);
    }
}

void SetWeaponPutDownFlag(GObj* gObj, int value) {
    if (WeaponExtGeo* w = weaponExtGeo(gObj)) w->putDownFlag = value;
}

void WeaponRegisterMotionHooks() {
    // These let the motion code query weapons and put out their torches through its own hook
    // tables, so this must run before it relies on those entries.
    motionMatrixHooks.getWeaponWeight = GetWeaponWeight;
    motionSeHooks.checkWeaponKind = CheckWeaponKind;
    motionSeHooks.lightTorchOffOfWeapon = LightTorchOffOfWeapon;
}
