/*
 * Runs the pushable boxes, both ordinary ones and trucks tied to a path, through a mode kept in
 * BoxExt. InitBoxGeo builds that state, BoxGeo advances it once per call according to the mode,
 * and BoxDL draws the result. A mover first takes a hold point, then pushes through
 * MoveBoxWithHoldPoint, which starts a timed slide or adds to a truck's velocity. Losing the floor
 * leads from falling to landing or floating. Y grows downwards throughout, so a box resting on a
 * floor has its root at the floor height minus 50.
 */
#include "src/object/box.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/enemy/enemy.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/accessary_table.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/object.hpp"
#include "src/object/switch.hpp"
#include "src/render/pobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// The hooks that start out null are optional: each use in this code tests its pointer first and
// skips the feature or refuses when it is missing.
BoxHooks boxHooks = {nullptr, nullptr, nullptr, CheckGeneratorCollision};

namespace {

// Converts radians to the engine's angle units, 65536 to a full turn (32768 / pi). A quarter turn,
// 1.5708 radians, becomes 16384.
constexpr float kRadToAngle = 10430.378f;
// A box saves on the call that finds its timer at 31 or more. One created with timer 0 first saves
// on its 32nd call, one with timer 29 on its 3rd, and after that each repeats every 32 calls.
constexpr int kSaveAfter = 31, kTimerCycle = 30;
constexpr float kHalf = 50.0f;      // half the side of a box of scale 1
constexpr float kWallRaise = 40.0f; // wall probes run this far above the root
constexpr float kWorldLimit = 100000.0f;
constexpr float kStepLimit = 60.0f;
constexpr int kNoWheelsAccessary = 21;
// Start value of the next box's save timer. It cycles through 0 to 29 so that boxes created
// together do not all save in the same frame.
int nextTimer;

// Length of a frame in sixtieths of a second: 1 at 60 frames per second, 1.2 at 50 and 2 at 30.
// Speeds scale with it once, accelerations with its square.
float timeFactor() {
    return 60.0f / float(sysFrameRate());
}

void set4(float* v, float x, float y, float z, float w) {
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}

void rootOf(GObj* g, float p[4]) {
    GetRootPosition(g, p);
}

MotionGeoInfo& geoOf(GObj* g) {
    return g->d.dobj->animation.geoInfo;
}

// The placement's orientation, kept at creation.
void layoutQ(GObj* g, float q[4]) {
    std::memcpy(q, boxExt(g)->layoutQ, 4 * sizeof(float));
}

// Both inputs are copied to 16-byte aligned locals first, so callers may pass plain float arrays,
// and out may be the same array as v.
void applyPoint(float out[4], const float (*m)[4], const float v[4]) {
    alignas(16) float mm[4][4], in[4];
    std::memcpy(mm, m, sizeof mm);
    std::memcpy(in, v, sizeof in);
    _ApplyMatrix(out, mm, in);
}

// v (box space, w 1 a point, w 0 a direction) in world space.
void boxToWorld(float out[4], GObj* g, const float v[4]) {
    alignas(16) float m[4][4];
    GetRootMatrix(g, m);
    applyPoint(out, m, v);
}

void yawQuaternion(float q[4], int yaw) {
    SetIdentityQuaternion(q);
    RotQuaternionY(q, yaw);
}

// w is forced to 1 so that the position counts as a point. A vector with w 0 sent through this
// matrix is only turned, not moved.
void matrixAt(float (*m)[4], const float q[4], const float pos[4]) {
    alignas(16) float qq[4], p[4];
    std::memcpy(qq, q, sizeof qq);
    std::memcpy(p, pos, sizeof p);
    p[3] = 1.0f;
    GetMatrixFromQuaternionPos(m, qq, p);
}

// The exclusion starts at its default; a caller that must ignore a certain object, as
// avoidCharGObj does, overwrites exceptCol before clipping.
ClipInfo clipFrom(const float src[4], const float dst[4], float keepAway) {
    ClipInfo ci{};
    motionInitClip(&ci, src, dst, keepAway);
    ci.exceptCol = InitialColInfo;
    return ci;
}

float minScale(const BoxExt* b) {
    return std::min(b->scaleX, b->scaleZ);
}

// 0 none, 1 floor, 2 water: the floor under the root; a floor links the box to its owner and
// puts the root 50 above it.
int checkFieldContact(GObj* g, BoxExt* b, float depth, uint32_t* attr = nullptr) {
    (void)b;
    DObj* d = g->d.dobj;
    // The old floor link is dropped first, and the geometry is made global before the parent is
    // cleared. In the other order the conversion would have no parent left to work from.
    if (d->parent.gObj) {
        GlobalizeGeometry(g);
        d->parent = ObjectPointer{nullptr, -1};
    }
    MotionStateInfo& s = d->animation.stateInfo;
    s.attributeOfField = 0;
    alignas(16) float root[4];
    rootOf(g, root);
    ClipInfo ci{};
    GetLowerPlaneCollision(&ci, root);
    const int contact = CheckFieldContact(&ci, g, root, depth);
    // Reported for whatever floor was found below, even when it is too far away to count as
    // contact; ReInitBoxGeo decides on floating from it.
    if (attr) *attr = ci.fcl ? ci.fcl->attrib : 0;
    if (contact == 1) {
        // A box that finds its own collision as the floor must not become its own parent, so
        // neither the link nor the attribute is set in that case.
        if (ci.floorObj.gObj != g) {
            if (ci.floorObj.gObj) {
                LocalizeGeometry(g, ci.floorObj);
                d->parent = ci.floorObj;
            }
            s.attributeOfField = ci.fcl->attrib;
        }
        // With y pointing down, a floor at y 200 puts the root at y 150. Water contact leaves the
        // root where it is.
        root[1] = ci.clip[1] - kHalf;
        SetRootPosition(g, root);
    } else if (contact == 2) {
        s.attributeOfField = ci.fcl->attrib;
    }
    return contact;
}

// A wall probe from the root raised 40 units to `ahead` (a world offset); the clip's answer.
ClipInfo wallAhead(GObj* g, const float ahead[4], float keepAway, int mode) {
    // With a zero offset the probe has no length, and walls are found only by keepAway around the
    // point. The clip position carries the 40-unit raise, so a caller that moves the root to it
    // must add kWallRaise back.
    alignas(16) float root[4], src[4], dst[4];
    rootOf(g, root);
    set4(src, root[0], root[1] - kWallRaise, root[2], 1.0f);
    set4(dst, src[0] + ahead[0], src[1] + ahead[1], src[2] + ahead[2], 1.0f);
    ClipInfo ci = clipFrom(src, dst, keepAway);
    __ClipWall(&ci, mode);
    return ci;
}

void initFallDown(GObj* g, BoxExt* b);
void initFloating(GObj* g, BoxExt* b);

// Each call covers half of the remaining rotation, so repeated calls ease towards the target: 20
// degrees away becomes 10, then 5.
void slerpHalf(float q[4], const float to[4]) {
    alignas(16) float a[4], t[4], r[4];
    std::memcpy(a, q, sizeof a);
    std::memcpy(t, to, sizeof t);
    GetSlerpQuaternion(r, a, t, 0.5f);
    std::memcpy(q, r, sizeof r);
}

// The tilt over a step under the footprint during an automatic move.
void stepTilt(GObj* g, BoxExt* b) {
    const float zero[4] = {0, 0, 0, 0};
    // The probe stops 5 units inside the narrower half side, 45 units for scale 1. Without a wall
    // in that circle the slope eases back to upright.
    ClipInfo ci = wallAhead(g, zero, minScale(b) * kHalf - 5.0f, CLIPMODE_W);
    alignas(16) float identity[4];
    SetIdentityQuaternion(identity);
    if (!ci.wcl) {
        slerpHalf(b->slopeQ, identity);
    } else {
        SimplePlane h{}, v{};
        alignas(16) float verts[4][4];
        const CollisionInfo col{ci.wallObj, ci.wcl};
        // Splits the hit step into its top plane h and its upright face v. The face gives the
        // distance from the box's centre line, the top gives the height to climb.
        GetPureVerticalPlane(&h, &v, verts, &col, 0);
        alignas(16) float root[4], bottom[4], onWall[4], edge[4];
        rootOf(g, root);
        set4(bottom, root[0], root[1] + kHalf, root[2], 1.0f);
        const float r = minScale(b) * kHalf;
        const float dist = GetProjectionOfPlane(onWall, &v, bottom);
        const float d = std::fabs(dist);
        std::memcpy(edge, onWall, sizeof edge);
        edge[1] = GetYProjectionOfPlane(&h, onWall);
        // Positive when the step's top is above the box's underside, because smaller y is higher.
        const float height = bottom[1] - edge[1];
        if (height < kStepLimit) {
            // The lift grows as the centre approaches the step face: with r 50 and height 20 it is
            // 0 at distance 50, 10 at distance 25 and the full 20 at the face.
            root[1] -= height * (1.0f - d / r);
            SetRootPosition(g, root);
            // The axis y x the wall normal.
            const float n[3] = {v.param.a, v.param.b, v.param.c};
            const float axis[3] = {n[2], 0.0f, -n[0]};
            // The slope is measured from the far edge of the box to the step. Height 20, d 25 and
            // r 50 give atan(20 / 75), about 14.9 degrees or 2718 units.
            const int angle = int(std::atan2(height, d + r) * kRadToAngle);
            alignas(16) float tilt[4];
            if (axis[0] * axis[0] + axis[2] * axis[2] > 1e-8f)
                SetQuaternionByAxisRotate(tilt, angle, axis[0], axis[1], axis[2]);
            else
                SetIdentityQuaternion(tilt);
            std::printf("height: %f   dist: %f  ofs: %f %x \n", double(height), double(d),
                        double(height * (1.0f - d / r)), unsigned(ci.wcl->attrib));
            slerpHalf(b->slopeQ, tilt);
        } else {
            // The message says that this terrain is odd because it is not divided into 100 cm
            // steps. A step of 60 units or more is not climbed, and the tilt eases back to
            // upright.
            std::printf("この地形はおかしいです(100cmに区切られていません)\n");
            slerpHalf(b->slopeQ, identity);
        }
    }
    // The slope multiplies the placement's orientation, not the current one, so the tilt does not
    // build up from frame to frame.
    alignas(16) float lq[4], q[4];
    layoutQ(g, lq);
    MultiQuaternion(q, b->slopeQ, lq);
    SetRootQuaternion(g, q);
}

bool moverReportsPureCliff(GObj* mover) {
    return mover && mover->d.dobj && mover->d.dobj->animation.stateInfo.findPureCliff != 0;
}

// One ground step: 1, or 0 when a wall pushed the box back.
int execNormalMove(GObj* g, BoxExt* b, int wallCheck) {
    // wallCheck selects two behaviours: non-zero lets walls push the box back and resets the
    // slope, while zero skips the wall test and tilts the box over steps instead. Either way,
    // losing the floor may start a fall, so callers must look at the mode afterwards.
    int result = 1;
    if (wallCheck) {
        const float zero[4] = {0, 0, 0, 0};
        ClipInfo ci = wallAhead(g, zero, minScale(b) * kHalf - 5.0f, CLIPMODE_W_BOXSTOP);
        if (ci.wcl) {
            alignas(16) float p[4];
            // The clip answer lies 40 above the root because the probe was raised; the raise is
            // taken out again here.
            set4(p, ci.clip[0], ci.clip[1] + kWallRaise, ci.clip[2], 1.0f);
            SetRootPosition(g, p);
            result = 0;
        }
    }
    const int contact = checkFieldContact(g, b, 110.0f);
    if (contact != 1) {
        // While a mover holds the box and has not reported a cliff, the box stays up without floor
        // contact. Only a mover at a cliff, or no mover at all, lets it drop.
        if (b->mover && !moverReportsPureCliff(b->mover)) return result;
        if (b->mover) {
            // The cliff has to be copied before the mover is let go and before initFallDown, which
            // reads it to choose the direction of the fall. The mail tells the mover that its hold
            // is over.
            if (b->mover->d.dobj) b->cliffInfo = b->mover->d.dobj->animation.geoInfo.currentColInfo.cliff;
            iosOmSendMail(b->mover, IOS_OM_MAIL_CANT_HOLD_BOX, g);
            b->mover = nullptr;
        }
        initFallDown(g, b);
        ExecuteSEPackage(g, kBoxFallCue);
        b->mode = BOX_MODE_FALLDOWN_ANIMATION;
        return result;
    }
    if (wallCheck)
        SetIdentityQuaternion(b->slopeQ);
    else
        stepTilt(g, b);
    return result;
}

// ---- falling and landing ----

// The edge's wall plane (world), false without a cliff.
bool cliffPlane(const BoxExt* b, SimplePlane* p) {
    if (!b->cliffInfo.col) return false;
    GetGlobalWallPlane(p, &b->cliffInfo);
    return true;
}

// Anchors an animation: its sampled positions are placed by cliffMatrix from here on. lastAnimPos
// starts at the root so that the first displacement is measured from the box's present place.
void setBase(GObj* g, BoxExt* b, const float base[4]) {
    SetRootBaseQuaternion(g, base);
    alignas(16) float root[4];
    rootOf(g, root);
    matrixAt(b->cliffMatrix, base, root);
    std::memcpy(b->lastAnimPos, root, sizeof root);
}

void startAnimation(GObj* g, BoxExt* b, int motion) {
    MotionStateInfo& s = g->d.dobj->animation.stateInfo;
    s.motionKind = motion;
    s.frame = s.lastFrame = 0.0f;
    b->animFrame = 0.0f;
}

void initFallDown(GObj* g, BoxExt* b) {
    DObj* d = g->d.dobj;
    // Collision rotation stays off while the box topples; execLanding or initFloating turns it
    // back on.
    d->enableCollisionRot = 0;
    startAnimation(g, b, kBoxToppleMotion);
    MotionGeoInfo& geo = geoOf(g);
    SimplePlane p{};
    alignas(16) float base[4], rootQ[4];
    GetRootQuaternion(g, rootQ);
    // With a cliff, the animation faces along the wall's normal; a normal of (1, 0, 0) gives a yaw
    // of 16384. The rest of the box's rotation is kept in rootMotionQ and multiplied back by
    // playAnimationCore, so the box does not snap round when the fall starts.
    if (cliffPlane(b, &p)) {
        yawQuaternion(base, int(std::atan2(p.param.a, p.param.c) * kRadToAngle));
        DivQuaternion(geo.rootMotionQ, rootQ, base);
    } else {
        // Without a cliff the box falls in the direction it already faces, and no extra rotation
        // is left over.
        std::memcpy(base, rootQ, sizeof base);
        SetIdentityQuaternion(geo.rootMotionQ);
    }
    setBase(g, b, base);
}

// The stored root rotation of the motion's node 0 at a frame (nearest whole frame).
void sampleRootRotation(float q[4], const Motion* m, float frame) {
    MotionRotElem e{};
    // Rounds to the nearest frame and clamps to the motion: frame 2.5 reads frame 3, and a frame
    // past the end reads the last one.
    const int f = std::clamp(int(frame + 0.5f), 0, m->nbFrames - 1);
    _getMotion(&e, m, 0, f);
    std::memcpy(q, e.q, 4 * sizeof(float));
}

// One frame of the fall or landing animation; non-zero when it has ended.
int playAnimationCore(GObj* g, BoxExt* b) {
    MotionGeoInfo& geo = geoOf(g);
    const int id = g->d.dobj->animation.stateInfo.motionKind;
    const Motion* m = id >= 0 && id < kMotionTableRows ? motionTable[id] : nullptr;
    // A missing motion, or one of fewer than two frames, counts as ended, so the caller moves on
    // to its next mode at once.
    if (!m || m->nbFrames < 2) return 1;
    alignas(16) float sampled[4] = {0, 0, 0, 1}, pos[4], q[4], sq[4], r[4];
    GetFloatingMotionRootPos(sampled, m, b->animFrame);
    sampled[3] = 1.0f;
    applyPoint(pos, b->cliffMatrix, sampled);
    sampleRootRotation(sq, m, b->animFrame);
    // The sampled rotation is applied on the base, then a fixed half turn about x and quarter turn
    // about y, and last the box's own leftover rotation. Quaternion products depend on this order.
    MultiQuaternion(q, geo.rootBaseQ, sq);
    RotQuaternionX(q, -32768);
    RotQuaternionY(q, -16384);
    MultiQuaternion(r, q, geo.rootMotionQ);
    // The step made in this call is kept as the velocity, so free fall carries on at the speed the
    // animation ended with.
    for (int k = 0; k < 3; k++) geo.rootVec[k] = pos[k] - b->lastAnimPos[k];
    geo.rootVec[3] = 0.0f;
    std::memcpy(b->lastAnimPos, pos, sizeof pos);
    SetRootPosition(g, pos);
    SetRootQuaternion(g, r);
    // Motions advance 30 frames per second at either rate: half a frame per call at 60, a whole
    // one at 30. A 31-frame motion therefore ends after 60 calls at 60 frames per second.
    b->animFrame += 0.5f * timeFactor();
    g->d.dobj->animation.stateInfo.frame = b->animFrame;
    return b->animFrame >= float(m->nbFrames - 1) ? 1 : 0;
}

void initLanding(GObj* g, BoxExt* b) {
    MotionGeoInfo& geo = geoOf(g);
    // The fall's velocity ends here.
    set4(geo.rootVec, 0, 0, 0, 0);
    startAnimation(g, b, kBoxLandingMotion);
    SimplePlane p{};
    if (cliffPlane(b, &p)) {
        alignas(16) float root[4];
        rootOf(g, root);
        const float dist = GetDistanceFromPlane(&p, root);
        // Slides the box along the cliff's normal until its root is exactly 50 from the wall: at
        // distance 42 it moves 8 outwards.
        for (int k = 0; k < 3; k++) root[k] += p.v[k] * (kHalf - dist);
        SetRootPosition(g, root);
    }
    // The base rotation from the fall is kept and only the anchor moves to the landing place, so
    // the landing motion continues in the same direction.
    setBase(g, b, geo.rootBaseQ);
}

void landOrFloat(GObj* g, BoxExt* b) {
    // Depth 50 is the half height of the box. With no contact the mode is left alone and the fall
    // goes on.
    const int contact = checkFieldContact(g, b, 50.0f);
    if (contact == 1) {
        initLanding(g, b);
        b->mode = BOX_MODE_LANDING;
        ExecuteSEPackage(g, kBoxLandingCue);
        if constexpr (kLater) breakBarrelsAround(g, 50.0f);
    } else if (contact == 2) {
        initFloating(g, b);
        b->mode = BOX_MODE_FLOATING;
        ExecuteSEPackage(g, kBoxLandingCue);
    }
}

// The floor test at the end runs in both falling modes, so a low drop can cut the topple animation
// short and go straight to landing or floating.
void execFallDown(GObj* g, BoxExt* b) {
    MotionGeoInfo& geo = geoOf(g);
    if (b->mode == BOX_MODE_FALLDOWN_ANIMATION) {
        if (playAnimationCore(g, b)) b->mode = BOX_MODE_FALLDOWN_NATURAL;
    } else {
        const float k = timeFactor();
        // Gravity in units per frame squared: 0.5 at 60 frames per second and 2 at 30, hence the
        // factor applied twice.
        geo.rootVec[1] += 0.5f * k * k;
        alignas(16) float root[4];
        rootOf(g, root);
        for (int i = 0; i < 3; i++) root[i] += geo.rootVec[i];
        SetRootPosition(g, root);
        // A box more than 100000 from the origin on any axis has found no floor. It becomes dead
        // and skips the landing test.
        for (int i = 0; i < 3; i++)
            if (std::fabs(root[i]) > kWorldLimit) {
                b->mode = BOX_MODE_DEAD;
                return;
            }
    }
    if constexpr (kLater) {
        alignas(16) float at[4];
        rootOf(g, at);
        // The point handed to the attack lies 50 below the root, at the underside of the falling
        // box.
        at[1] += 50.0f;
        ObjectAttackCenter(g, at, 60.0f);
    }
    landOrFloat(g, b);
}

// Once the landing motion ends, the toppled rotation is replaced by the placement's, so the box
// stands square again before it can be held.
void execLanding(GObj* g, BoxExt* b) {
    if (!playAnimationCore(g, b)) return;
    b->mode = BOX_MODE_NORMAL;
    alignas(16) float q[4];
    layoutQ(g, q);
    SetRootQuaternion(g, q);
    g->d.dobj->enableCollisionRot = 1;
}

// ---- floating ----

float length3(const float v[4]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void execFloating(GObj* g, BoxExt* b);

void initFloating(GObj* g, BoxExt* b) {
    DObj* d = g->d.dobj;
    // While floating, the box uses the collision of the separate float model, if that was created.
    if (b->floatColObj && b->floatColObj->collisionHead) d->collisionHead = b->floatColObj->collisionHead;
    d->enableCollisionRot = 1;
    MotionGeoInfo& geo = geoOf(g);
    SetIdentityQuaternion(geo.rootBaseQ);
    SetIdentityQuaternion(geo.rootQ);
    set4(b->pivotRotPos, 0, 0, 0, 0);
    set4(b->pivotRotVel, 0, 0, 0, 0);
    set4(b->lastPivotOffset, 0, 0, 0, 0);
    // The spring state and the last pivot values are reset together. execFloating works with
    // differences from them, and stale ones would make the box jump on its first step.
    rootOf(g, b->lastPivotRootPos);
    const float ahead[4] = {0, 0, 1, 0};
    SetMotionDirection(g, ahead);
    // A random phase over the whole turn keeps several floating boxes from bobbing in step. Values
    // above 32767 wrap to negative angles, which mean the same direction.
    b->freqTimer = int16_t(int(_GetRandom() * 65536.0f));
    // Runs one step at once; the callers set the floating mode afterwards.
    execFloating(g, b);
}

void avoidCharGObj(GObj* box, GObj* chr) {
    GetCylinderCollision(box, chr, 0, 50.0f, 50.0f, 1.0f);
    if (!chr->d.dobj) return;
    const float keep = std::max(chr->d.dobj->animation.geoInfo.keepAway, 30.0f);
    alignas(16) float at[4];
    rootOf(chr, at);
    // Start and end are the same point, so this asks whether any wall lies within the character's
    // keep-away distance. The box is excluded, or it would count as that wall.
    ClipInfo ci = clipFrom(at, at, keep);
    ci.exceptCol = CollisionInfo{{box, -1}, nullptr};
    __ClipWall(&ci, CLIPMODE_WE);
    if (!ci.wcl) return;
    // A character with a wall beside it has little room to give way, so the distance is widened.
    // With a keep-away of 30 it becomes (30 + 50) * 1.414, about 113.
    GetCylinderCollision(box, chr, 0, (keep + 50.0f) * 1.414f, 100.0f, 0.5f);
    UpdateRootMatrix(box);
}

// Horizontal directions in box space: the middles of the four sides, then the four corners. The
// corner entries are left at length 1.414 so that they reach the real corners, 70.7 units out for
// a half side of 50.
constexpr float kFloatProbes[8][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0},  {-1, 0, 0},
                                      {1, 0, 1}, {1, 0, -1}, {-1, 0, 1}, {-1, 0, -1}};

void execFloating(GObj* g, BoxExt* b) {
    MotionGeoInfo& geo = geoOf(g);
    GObj* boy = boxHooks.boy ? boxHooks.boy() : nullptr;
    // Skipped after MoveFloatingBox has moved the box, since that call has already resolved the
    // box against its mover.
    if (boy && boy != g && !b->floatBoxMoveFlag) avoidCharGObj(g, boy);
    const float speed = length3(geo.rootVec);
    // A speed above 10 is cut to 3, not to 10: the vector keeps its direction and loses most of
    // its length.
    if (speed > 10.0f)
        for (int i = 0; i < 3; i++) geo.rootVec[i] *= 3.0f / speed;
    alignas(16) float root[4];
    rootOf(g, root);
    ClipInfo ci{};
    GetLowerPlaneCollision(&ci, root);
    const float k = timeFactor();
    const int inWater = GetWaterReaction(&b->waterHeight, &ci, root, geo.rootVec, root[1] - kHalf,
                                         root[1] - 25.0f, root[1] + kHalf, 0.9f, -0.1f * 3.0f * k * k);
    alignas(16) float q[4];
    GetRootQuaternion(g, q);
    alignas(16) float pivot[4] = {0, 0, 0, 0};
    if (inWater) {
        // Keeps the underside from passing through the bottom of the water: over a floor at y 300
        // the root goes no lower than y 250.
        if (ci.fcl && root[1] > ci.clip[1] - kHalf) root[1] = ci.clip[1] - kHalf;
        for (int i = 0; i < 3; i++) {
            // A damped spring around an off-balance rest point, which lies at 100 times the
            // offset. An offset of 25 in x settles at 2500, and 2500 * 20.48 / 50 is a tilt of
            // 1024 units, about 5.6 degrees.
            b->pivotRotVel[i] = (b->pivotRotVel[i] - 0.01f * b->pivotRotPos[i] + b->balanceOffset[i]) * 0.95f;
            b->pivotRotPos[i] += b->pivotRotVel[i];
        }
        const float* o = g->d.dobj->animation.stateInfo.orient;
        alignas(16) float yaw[4], tilt[4];
        // The yaw is rebuilt from the motion direction on each call, so turning a floating box
        // means changing that direction, as MoveFloatingBox does.
        yawQuaternion(yaw, int(std::atan2(o[0], o[2]) * kRadToAngle));
        const float* p = b->pivotRotPos;
        const float axis[3] = {p[2], 0.0f, -p[0]};
        if (axis[0] * axis[0] + axis[2] * axis[2] > 1e-8f)
            SetQuaternionByAxisRotate(tilt, int(length3(p) * 20.48f / 50.0f), axis[0], axis[1], axis[2]);
        else
            SetIdentityQuaternion(tilt);
        MultiQuaternion(q, tilt, yaw);
        // The box turns about a point 35 above its root.
        alignas(16) float m[4][4], up[4] = {0, -35.0f, 0, 0}, turned[4];
        matrixAt(m, q, root);
        applyPoint(turned, m, up);
        // The shift that keeps the pivot point in place under the new rotation. Only its change
        // since the last call is added to the root; adding the whole shift each time would make
        // the box drift.
        for (int i = 0; i < 3; i++) pivot[i] = up[i] - turned[i];
        for (int i = 0; i < 3; i++) root[i] += pivot[i] - b->lastPivotOffset[i];
        std::memcpy(b->lastPivotOffset, pivot, sizeof pivot);
        const float reach = std::max(b->scaleX, b->scaleZ) * kHalf;
        for (const auto& dir : kFloatProbes) {
            alignas(16) float v[4] = {dir[0] * reach, dir[1] * reach, dir[2] * reach, 0.0f}, w[4], dst[4];
            matrixAt(m, q, root);
            applyPoint(w, m, v);
            set4(dst, root[0] + w[0], root[1] + w[1], root[2] + w[2], 1.0f);
            ClipInfo wc = clipFrom(root, dst, 0.0f);
            __ClipWall(&wc, CLIPMODE_W);
            if (!wc.wcl) continue;
            // The correction from the probe's end back to the clipped point, limited to one unit
            // per probe. A box 12 units inside a wall thus eases out over several calls. Each
            // correction moves the root before the next direction is tried.
            alignas(16) float c[4] = {wc.clip[0] - dst[0], wc.clip[1] - dst[1], wc.clip[2] - dst[2], 0.0f};
            const float len = length3(c);
            if (len > 1.0f)
                for (int i = 0; i < 3; i++) c[i] /= len;
            for (int i = 0; i < 3; i++) root[i] += c[i];
        }
        for (int i = 0; i < 3; i++) {
            // The velocity is taken from the distance actually covered, so wall corrections feed
            // into the next step.
            geo.rootVec[i] = root[i] + pivot[i] - b->lastPivotRootPos[i];
            b->lastPivotRootPos[i] = root[i] + pivot[i];
        }
    }
    root[3] = 1.0f;
    SetRootPosition(g, root);
    SetRootQuaternion(g, q);
    // Bobbing: the phase grows by 2048 per call, one cycle in 32 calls, and wraps round within
    // int16_t.
    geo.rootVec[1] += std::sin(float(b->freqTimer) * 3.14159265f / 32768.0f) * 0.1f;
    b->freqTimer = int16_t(b->freqTimer + 2048);
    // The flag covers a single step; MoveFloatingBox has to set it again on each call that moves
    // the box.
    b->floatBoxMoveFlag = 0;
}

// ---- pushing an ordinary box ----

void execAutoMove(GObj* g, BoxExt* b) {
    alignas(16) float root[4];
    rootOf(g, root);
    for (int i = 0; i < 3; i++) root[i] += b->vel[i];
    SetRootPosition(g, root);
    // execNormalMove may start a fall, and a changed mode is the sign of it. Carrying on would let
    // the counter below put a falling box back to normal.
    const int mode = b->mode;
    execNormalMove(g, b, 0);
    if (b->mode != mode) return; // fell off
    const float len = length3(b->vel);
    if (len > 0.0f) {
        // Looks 25 units beyond the narrower half side, 75 from the centre for scale 1. The result
        // only selects the wall-hit sound in ExecBoxMoveEndReaction.
        const float reach = minScale(b) * kHalf + 25.0f;
        const float ahead[4] = {b->vel[0] / len * reach, b->vel[1] / len * reach, b->vel[2] / len * reach, 0};
        b->wallHit = wallAhead(g, ahead, 0.0f, CLIPMODE_W_BOXSTOP).wcl ? 1 : 0;
    }
    if (--b->moveCounter <= 0) b->mode = BOX_MODE_NORMAL;
}

// The dominant axis of a move and its sign: 0 x, 2 z.
int majorAxis(const float o[4], float* sign) {
    const int axis = std::fabs(o[0]) >= std::fabs(o[2]) ? 0 : 2;
    *sign = o[axis] < 0.0f ? -1.0f : 1.0f;
    return axis;
}

bool characterBlocks(GObj* g, GObj* mover, const float o[4]) {
    float sign = 1.0f;
    // The axes are numbered 0 and 2, so 2 - along gives the other horizontal one.
    const int along = majorAxis(o, &sign), across = 2 - along;
    alignas(16) float root[4];
    rootOf(g, root);
    GObj** list = GetCharGObjList();
    for (int i = 0; list && list[i]; i++) {
        GObj* c = list[i];
        if (c == mover || c == g || !c->d.dobj) continue;
        alignas(16) float p[4];
        rootOf(c, p);
        const float ka = c->d.dobj->animation.geoInfo.keepAway;
        const float s = ka + 55.0f;
        const float d[3] = {p[0] - root[0], p[1] - root[1], p[2] - root[2]};
        const float a = d[along] * sign;
        // The blocked zone lies in front of the box. For a keep-away of 20 it covers less than 75
        // to either side and in height, and from 50 to 175 ahead of the centre. The mover itself
        // was skipped above.
        if (std::fabs(d[across]) < s && std::fabs(d[1]) < s && a > 50.0f && a < ka + 155.0f) return true;
    }
    return false;
}

bool barrelBlocks(GObj* g, const float dir[4]) {
    alignas(16) float root[4];
    rootOf(g, root);
    // The place the box would occupy after one step of 100. A barrel blocks when its root is
    // within 50 of that point on all three axes.
    const float at[3] = {root[0] + dir[0] * 100.0f, root[1] + dir[1] * 100.0f, root[2] + dir[2] * 100.0f};
    for (GObj* o = isysGObjSearchFromObjKindID_begin(OBJKIND_BARREL); o;
         o = isysGObjSearchFromObjKindID_next(o)) {
        alignas(16) float p[4];
        rootOf(o, p);
        if (std::fabs(p[0] - at[0]) < 50.0f && std::fabs(p[1] - at[1]) < 50.0f &&
            std::fabs(p[2] - at[2]) < 50.0f)
            return true;
    }
    return false;
}

void unit(float out[4], const float v[4]) {
    const float len = length3(v);
    // A zero vector gives zero instead of dividing by zero.
    for (int i = 0; i < 3; i++) out[i] = len > 0.0f ? v[i] / len : 0.0f;
    out[3] = 0.0f;
}

// The x or z of the grid of size `align` laid through the layout point nearest to `v`.
float snapToGrid(float v, float layout, float align) {
    const float o = v - layout;
    // Rounds the distance from the layout point to whole grid steps, the same way on both sides.
    // With layout 30 and grid 100, v 185 is 155 away, which makes 2 steps and returns 230.
    const float steps = std::trunc((std::fabs(o) + align / 2.0f) / align);
    return layout + std::copysign(steps * align, o);
}

// All refusals come before the box's state is touched, so a return of 0 from them leaves it as it
// was. An accepted push sets a velocity and a counter, and execAutoMove then carries it out call
// by call.
int movePlainBox(GObj* g, BoxExt* b, GObj* mover, const float o[4]) {
    alignas(16) float dir[4];
    unit(dir, o);
    if (characterBlocks(g, mover, o)) return 0;
    // The leading face of a box of scale 1 would end 150 from the present centre after a step of
    // 100; the probe stops 5 short of that.
    const float ahead[4] = {dir[0] * 145.0f, 0.0f, dir[2] * 145.0f, 0.0f};
    if (wallAhead(g, ahead, 0.0f, CLIPMODE_W_BOXSTOP).wcl) return 0;
    if (boxHooks.generatorFree && !boxHooks.generatorFree(g, o)) return 0;
    if (kLater && barrelBlocks(g, dir)) return 0;
    const int motion = mover && mover->d.dobj ? mover->d.dobj->animation.stateInfo.motionKind : -1;
    const int frames =
        motion >= 0 && motion < kMotionTableRows && motionTable[motion] ? GetNbMotionFrames(motion) : 0;
    // A one-frame motion would divide by zero.
    b->moveCounter = std::max(frames - 1, 1);
    int mode = BOX_MODE_AUTOMOVE;
    if constexpr (kLater) {
        // The counter is rescaled from motion frames at 30 per second to calls. A 31-frame motion
        // gives 30, which becomes 60 calls at 60 frames per second, and each call then moves 100 /
        // 60 units.
        const float count = std::max(float(b->moveCounter) * float(sysFrameRate()) / 30.0f, 1.0f);
        b->moveCounter = std::max(int(count), 1);
        for (int i = 0; i < 3; i++) b->vel[i] = o[i] * 100.0f / float(b->moveCounter);
        std::memcpy(b->moveOrient, o, sizeof b->moveOrient);
        if (mover && mover->d.dobj) b->cliffInfo = mover->d.dobj->animation.geoInfo.currentColInfo.cliff;
        // Reaches 100 further than the first probe, to find a wall that would stop the following
        // step. In that case the move aims at an exact grid point, so rounding from earlier moves
        // does not leave the box off the grid beside the wall.
        const float near[4] = {dir[0] * 245.0f, 0.0f, dir[2] * 245.0f, 0.0f};
        if (wallAhead(g, near, 0.0f, CLIPMODE_W_BOXSTOP).wcl) {
            alignas(16) float root[4], to[4];
            rootOf(g, root);
            const float* l = boxExt(g)->layoutPos;
            set4(to, snapToGrid(root[0] + dir[0] * 100.0f, l[0], 100.0f), root[1],
                 snapToGrid(root[2] + dir[2] * 100.0f, l[2], 100.0f), 1.0f);
            std::printf("near wall to %f, %f, %f\n", double(to[0]), double(to[1]), double(to[2]));
            // Steps by two so that only x and z are aimed at the grid point; the y velocity stays
            // as set above.
            for (int i = 0; i < 3; i += 2) b->vel[i] = (to[i] - root[i]) / float(b->moveCounter);
            mode = BOX_MODE_NEARWALL;
        }
    } else {
        const float k = timeFactor();
        for (int i = 0; i < 3; i++) b->vel[i] = o[i] * 100.0f / (2.0f * float(b->moveCounter)) * k;
    }
    b->vel[3] = 0.0f;
    // Must be set before the ground step, which may replace it with the falling mode.
    b->mode = mode;
    return execNormalMove(g, b, 1);
}

// ---- trucks ----

const float (*pathOf(const PathSubData* p))[4] {
    // Path number 0 means an ordinary box and has no path; numbers outside the table give null as
    // well.
    return p->no > 0 && p->no < kBoxPaths ? pathData[p->no] : nullptr;
}

// A path is a list of points ended by an entry whose w is 10 or more. A null path counts as zero
// points.
int countPoints(const float (*path)[4]) {
    int n = 0;
    while (path && path[n][3] < 10.0f) n++;
    return n;
}

void endPoints(GObj* g, const BoxExt* b, float front[4], float rear[4]) {
    const float f[4] = {0, 0, kHalf * b->scaleZ, 1}, r[4] = {0, 0, -kHalf * b->scaleZ, 1};
    boxToWorld(front, g, f);
    boxToWorld(rear, g, r);
}

void onPathInitialize(GObj* g, BoxExt* b) {
    alignas(16) float f[4], r[4];
    endPoints(g, b, f, r);
    // -1 makes getNearestPosition search the whole path for this first fix; later calls look only
    // near the segment found here.
    b->pathInfo = {-1, -1};
    getNearestPosition(f, &b->pathInfo.frontSeg, &b->pathSubData);
    getNearestPosition(r, &b->pathInfo.rearSeg, &b->pathSubData);
    std::printf("front pos: %f, %f, %f\n", double(f[0]), double(f[1]), double(f[2]));
    std::printf("rear  pos: %f, %f, %f\n", double(r[0]), double(r[1]), double(r[2]));
    const float dx = f[0] - r[0], dy = f[1] - r[1], dz = f[2] - r[2];
    // A box standing across the path has both ends projected to the same point, which leaves no
    // heading. A quarter turn puts its length along the path, ready for the onPath call that
    // follows in InitBoxGeo.
    if (dx * dx + dy * dy + dz * dz < 0.01f) {
        alignas(16) float q[4];
        GetRootQuaternion(g, q);
        RotQuaternionY(q, 16384);
        SetRootQuaternion(g, q);
        UpdateRootMatrix(g);
    }
}

// Non-zero when an end has left the path.
int onPath(GObj* g, BoxExt* b) {
    alignas(16) float f[4], r[4];
    endPoints(g, b, f, r);
    // Each call replaces the end point by its place on the path, so the heading and centre below
    // come from the path and not from where the truck had drifted.
    const int frontOff = getNearestPosition(f, &b->pathInfo.frontSeg, &b->pathSubData);
    const int rearOff = getNearestPosition(r, &b->pathInfo.rearSeg, &b->pathSubData);
    alignas(16) float q[4], m[4][4], root[4];
    yawQuaternion(q, int(std::atan2(f[0] - r[0], f[2] - r[2]) * kRadToAngle));
    SetRootQuaternion(g, q);
    // One unit more than the half length. When an end runs off, the centre is set this far back
    // from the path's last point, which leaves that end 1 unit inside for the next test. For scale
    // 1 that is 51. The front decides when both ends are off.
    const float reach = kHalf * b->scaleZ + 1.0f;
    if (!frontOff && !rearOff) {
        for (int i = 0; i < 3; i++) root[i] = (f[i] + r[i]) * 0.5f;
    } else {
        const float* end = frontOff ? f : r;
        const float v[4] = {0, 0, frontOff ? -reach : reach, 0};
        alignas(16) float w[4];
        matrixAt(m, q, end);
        applyPoint(w, m, v);
        for (int i = 0; i < 3; i++) root[i] = end[i] + w[i];
        root[1] = f[1];
    }
    root[3] = 1.0f;
    SetRootPosition(g, root);
    UpdateRootMatrix(g);
    return frontOff || rearOff;
}

void velocityInWorld(float out[4], GObj* g, const float v[4]) {
    // With w 0 only the matrix's rotation acts, so the truck's position does not leak into the
    // velocity.
    alignas(16) float m[4][4], d[4] = {v[0], v[1], v[2], 0.0f};
    GetRootMatrix(g, m);
    applyPoint(out, m, d);
}

void inertiaMove(GObj* g, BoxExt* b) {
    // vel is in the truck's own space, with z along its length. Reaching the end of the path stops
    // it dead, and otherwise the brake shrinks it on every call: at 0.98 a speed of 1 is about
    // 0.82 after ten calls.
    if (onPath(g, b)) set4(b->vel, 0, 0, 0, 0);
    for (int i = 0; i < 3; i++) b->vel[i] *= b->brakeRatio;
    alignas(16) float w[4], root[4];
    velocityInWorld(w, g, b->vel);
    rootOf(g, root);
    for (int i = 0; i < 3; i++) root[i] += w[i];
    SetRootPosition(g, root);
    const float zero[4] = {0, 0, 0, 0};
    ClipInfo ci = wallAhead(g, zero, minScale(b) * kHalf - 5.0f, CLIPMODE_W_BOXSTOP);
    if (ci.wcl) {
        set4(root, ci.clip[0], ci.clip[1] + kWallRaise, ci.clip[2], 1.0f);
        SetRootPosition(g, root);
        set4(b->vel, 0, 0, 0, 0);
    }
}

// Only adds to the velocity and settles the truck on its path and floor. The rolling itself is
// done by inertiaMove from BoxGeo while the mode is normal.
int moveTruck(GObj* g, BoxExt* b, const float hold[4], GObj* mover, int focusNode) {
    if constexpr (kLater) {
        // The start sound plays once per push; the flag stays set until ExecBoxMoveEndReaction
        // clears it.
        if (!b->truckMoving) {
            b->truckMoving = 1;
            ExecBoxMoveStartReaction(g, 1);
        }
    }
    const int node = mover ? GetSkeltonFocusNode(mover, focusNode) : -1;
    if (node >= 0 && mover->d.dobj->matrix && node < mover->d.dobj->matrixnum) {
        // The plane through the hold point facing away from the box centre.
        alignas(16) float h[4], c[4], n[4], p[4];
        GetBoxGlobalHoldPoint(h, g, hold);
        rootOf(g, c);
        const float out[4] = {h[0] - c[0], 0.0f, h[2] - c[2], 0.0f};
        unit(n, out);
        std::memcpy(p, mover->d.dobj->matrix[node][3], sizeof p);
        // Signed distance of the mover's node from the hold plane: negative towards the box, so it
        // pushes, and positive away, so it pulls. Five hundredths of it are added to the velocity
        // per call, 1 unit for a distance of 20.
        const float dist = (p[0] - h[0]) * n[0] + (p[1] - h[1]) * n[1] + (p[2] - h[2]) * n[2];
        alignas(16) float m[4][4], inv[4][4],
            push[4] = {n[0] * dist * 0.05f, 0.0f, n[2] * dist * 0.05f, 0.0f}, local[4];
        GetRootMatrix(g, m);
        // For a pure rotation the transpose is the inverse, which turns the world push into the
        // truck's own space where vel is kept.
        MatrixDrive_SetTransposeMatrix(inv, m);
        _ApplyMatrix(local, inv, push);
        for (int i = 0; i < 3; i++) b->vel[i] += local[i];
    }
    if (onPath(g, b)) set4(b->vel, 0, 0, 0, 0);
    return execNormalMove(g, b, 1);
}

void initWheels(GObj* g, BoxExt* b, SObjSimpleSetting* geo) {
    const int acc = g->d.dobj->accessaryID;
    const Accessary_s& a = accessaryRow(acc);
    // Leaves without creating a model; dispWheels then finds no display object and draws nothing.
    if (acc == kNoWheelsAccessary || a.parts_number[0] == MODEL_NONE) return;
    b->wheelOfsY = a.commonFloatValue1;
    b->wheelOfsZ = a.commonFloatValue2;
    b->wheelOfsZ2 = a.commonFloatValue3;
    // The wheel model's two objects give the display object its two node matrices.
    if (stageAnimHooks.initDObj) b->wheelDObj = stageAnimHooks.initDObj(a.parts_number[0], geo);
}

void dispWheels(GObj* g, const BoxExt* b) {
    DObj* w = b->wheelDObj;
    if (!w || !w->matrix || w->matrixnum < 2) return;
    alignas(16) float m[4][4];
    GetRootMatrix(g, m);
    for (int i = 0; i < 2; i++) {
        MatrixDrive_PushMatrix();
        std::memcpy(MatrixDrive_GetMatrix(), m, sizeof m);
        MatrixDrive_TransMatrix(0.0f, b->wheelOfsY, i == 0 ? b->wheelOfsZ : b->wheelOfsZ2);
        // The second pair is drawn a quarter turn ahead of the first. Working on a pushed matrix
        // keeps the caller's current matrix unchanged.
        MatrixDrive_RotMatrixX(i == 0 ? b->wheelAngle : int16_t(b->wheelAngle + 16384));
        std::memcpy(w->matrix[i], MatrixDrive_GetMatrix(), sizeof m);
        MatrixDrive_PopMatrix();
    }
    w4n_DispZOQ1DObj(w);
}

void createTruckLever(GObj* g, BoxExt* b, const SObjSimpleSetting* geo) {
    const Accessary_s& a = accessaryRow(g->d.dobj->accessaryID);
    const int sub = a.subAccessary;
    if (!boxHooks.createLayouted) return;
    // A copy, so that the truck's own placement keeps its scale while the lever is created at
    // scale 1.
    SObjSimpleSetting lg = *geo;
    lg.scale[0] = lg.scale[1] = lg.scale[2] = 1.0f;
    lg.commonIntValue = 1;
    GObj* lever = boxHooks.createLayouted(OBJKIND_FLEVER_TRISTATE, accessaryRow(sub).parts_number[0], sub,
                                          &lg, g->label);
    if (!lever || !lever->d.dobj) return;
    lever->active = 1;
    // With the truck as parent the lever rides along, and the position and yaw set below are
    // relative to it.
    lever->d.dobj->parent = ObjectPointer{g, 0};
    MotionGeoInfo& lgeo = lever->d.dobj->animation.geoInfo;
    set4(lgeo.rootPos, a.commonFloatValue4, a.commonFloatValue5, a.commonFloatValue6, 1.0f);
    // The table holds degrees: 90 becomes 16384 units.
    yawQuaternion(lgeo.rootQ, int(a.commonFloatValue7 * 32768.0f / 180.0f));
    UpdateRootMatrix(lever);
    SetSwitchTriggerFunc(lever, moveBoxAutoMatic);
    // Replaces the 0.98 set by InitBoxGeo: a truck with a lever brakes hard until the lever is
    // thrown.
    b->brakeRatio = 0.85f;
}

// An ordinary box: whether the path number names a usable path.
bool pathUsable(GObj* g, BoxExt* b, int no) {
    // Number 0 is an ordinary box and passes without a message. A number with fewer than two
    // points is reported and reset to 0, because the rest of the code tells a truck by a non-zero
    // number.
    if (no == 0) return false;
    const float(*path)[4] = no > 0 && no < kBoxPaths ? pathData[no] : nullptr;
    const int points = countPoints(path);
    if (path && points >= 2) return true;
    std::printf("box %d: path %d has no segment; an ordinary box\n", g->label, no);
    b->pathSubData.no = 0;
    return false;
}

} // namespace

// Null for anything but a box with its extension in place. The public functions rely on this check
// to ignore other objects.
BoxExt* boxExt(const GObj* gObj) {
    return gObj && gObj->kind == OBJKIND_WOODBOX01 && gObj->d.dobj
               ? static_cast<BoxExt*>(gObj->d.dobj->extGeo)
               : nullptr;
}

void ResetBoxTimers() {
    nextTimer = 0;
}

// Moves point in x and z to the path and returns 0, or returns 1 when it had to be clamped to a
// segment's end or no segment was usable. y is left alone.
int getNearestPosition(float point[4], int* seg, const PathSubData* psd) {
    const float(*path)[4] = pathOf(psd);
    const int maxSeg = psd->maxSeg;
    if (!path || maxSeg < 2) return 1;
    // Segments are numbered by their end point, from 1 to maxSeg - 1. A known segment limits the
    // search to itself and its neighbours: with segment 3 and 10 points, 2 to 4 are tried. This
    // keeps a truck from jumping to another stretch that passes close by.
    const int lo = *seg == -1 ? 1 : std::max(*seg - 1, 1);
    const int hi = *seg == -1 ? maxSeg - 1 : std::min(*seg + 2, maxSeg) - 1;
    float bestS = FLT_MAX, bestT = 0.0f;
    int best = -1;
    for (int i = lo; i <= hi; i++) {
        const float* A = path[i - 1];
        const float* B = path[i];
        float nx = B[0] - A[0], nz = B[2] - A[2];
        const float len = std::sqrt(nx * nx + nz * nz);
        if (len <= 0.0f) continue;
        nx /= len, nz /= len;
        const float px = nz, pz = -nx; // y x n
        const float s = (point[0] - A[0]) * px + (point[2] - A[2]) * pz;
        const float qx = point[0] - px * s, qz = point[2] - pz * s;
        // The fraction along the segment is computed on its longer horizontal axis, so the divisor
        // does not come near zero.
        const float t = std::fabs(nx) > 0.707f ? (qx - A[0]) / (B[0] - A[0]) : (qz - A[2]) / (B[2] - A[2]);
        // The first segment whose span contains the foot wins, even if a later one is closer.
        if (t >= 0.0f && t <= 1.0f) {
            point[0] = qx, point[2] = qz;
            *seg = i;
            return 0;
        }
        if (std::fabs(s) < bestS) bestS = std::fabs(s), bestT = t, best = i;
    }
    if (best < 0) return 1;
    // Beyond every span, the line with the smallest sideways distance is used, clamped to its
    // start or end point.
    const float* end = bestT < 0.0f ? path[best - 1] : path[best];
    std::printf("%d-%d\n", lo, hi);
    point[0] = end[0], point[2] = end[2], point[3] = 1.0f;
    *seg = best;
    std::printf("%d: %f, %f, %f\n", best, double(point[0]), double(point[1]), double(point[2]));
    return 1;
}

void* InitBoxGeo(GObj* gObj, SObjSimpleSetting* geo) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d) return nullptr;
    // Allocated with 16-byte alignment, in keeping with the aligned vectors used by the matrix
    // calls. Returns null when there is no memory, before anything is attached to the object.
    auto* b = static_cast<BoxExt*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(BoxExt)), 16));
    if (!b) return nullptr;
    *b = boxExtTemplate;
    b->timer = nextTimer;
    nextTimer = (nextTimer + 1) % kTimerCycle;
    std::memcpy(b->layoutPos, geo->pos, sizeof b->layoutPos);
    b->layoutPos[3] = 1.0f;
    GetRootQuaternion(gObj, b->layoutQ);
    b->scaleX = geo->scale[0];
    b->scaleZ = geo->scale[2];
    const int objects = d->rts && d->polygon ? int(d->polygon->object_num) : 0;
    for (int i = 0; i < objects; i++) d->rts[i].scale[0] = d->rts[i].scale[1] = d->rts[i].scale[2] = 1.0f;
    // Has to be attached before the calls below, which reach the extension through boxExt.
    d->extGeo = b;
    if (stageAnimHooks.initDObj) b->floatColObj = stageAnimHooks.initDObj(kBoxFloatModel, geo);
    d->animation.colFunc = BoxRideFunc;
    // The setting packs two values: the low 16 bits are the path number, and a non-zero high half
    // asks for a lever. 0x00010007 is path 7 with a lever.
    const int no = geo->commonIntValue & 0xFFFF;
    b->pathSubData.no = no;
    if (!pathUsable(gObj, b, no)) {
        // A random off-centre weight between -25 and 25, which execFloating turns into a lasting
        // tilt. Trucks do not get one.
        b->balanceOffset[0] = (2.0f * _GetRandom() - 1.0f) * 25.0f;
        b->balanceOffset[1] = (2.0f * _GetRandom() - 1.0f) * 25.0f;
        ReInitBoxGeo(gObj);
        return b;
    }
    b->pathSubData.maxSeg = countPoints(pathData[no]);
    b->brakeRatio = 0.98f;
    // The order matters: the first fix finds the segments, onPath then places the truck on them,
    // and the ground step needs that final position.
    onPathInitialize(gObj, b);
    onPath(gObj, b);
    initWheels(gObj, b, geo);
    execNormalMove(gObj, b, 1);
    UpdateRootMatrix(gObj);
    if ((uint32_t(geo->commonIntValue) >> 16) != 0) createTruckLever(gObj, b, geo);
    return b;
}

void ReInitBoxGeo(GObj* gObj) {
    BoxExt* b = boxExt(gObj);
    if (!b) return;
    if constexpr (kLater) {
        std::printf("BOXREINIT\n");
        b->mode = BOX_MODE_NORMAL;
    }
    uint32_t attr = 0;
    // The large depth accepts a floor far below, so a box placed in the air is set down at once.
    // The message in the no-contact branch warns that the box stands where there is no ground,
    // perhaps because it is defined before the collision.
    const int contact = checkFieldContact(gObj, b, 100000.0f, &attr);
    if (contact == 0) {
        std::printf("\033[36m箱が地面の無いところに初期配置されています。\n動作が保証できません("
                    "コリジョン定義より前に箱が"
                    "ありませんか?)\033[m\n");
    } else if (attr == 64 || attr == 80) {
        // initFloating also runs one floating step; the mode follows so that BoxGeo continues it.
        initFloating(gObj, b);
        b->mode = BOX_MODE_FLOATING;
        std::printf("箱初期水底配置\n");
    } else {
        if constexpr (kLater) AlignBox(gObj, 100.0f);
        execNormalMove(gObj, b, 1);
    }
    UpdateRootMatrix(gObj);
}

void BoxGeo(GObj* gObj) {
    BoxExt* b = boxExt(gObj);
    if (!b) return;
    switch (b->mode) {
        case BOX_MODE_NORMAL:
            // Among resting boxes only trucks need work here, because an ordinary box moves in the
            // other modes.
            if (b->pathSubData.no != 0) {
                inertiaMove(gObj, b);
                // Rolling without slipping: distance over radius is the angle in radians. A speed
                // of 1 with radius 10 turns the wheels by 1043 units per call.
                b->wheelAngle = int16_t(int(b->wheelAngle) - int(b->vel[2] * kRadToAngle / b->wheelRad));
                alignas(16) float z[4];
                const float ahead[4] = {0, 0, 1, 0};
                velocityInWorld(z, gObj, ahead);
                SetMotionDirection(gObj, z);
            }
            break;
        case BOX_MODE_AUTOMOVE:
        case BOX_MODE_NEARWALL: execAutoMove(gObj, b); break;
        case BOX_MODE_FALLDOWN_ANIMATION:
        case BOX_MODE_FALLDOWN_NATURAL: execFallDown(gObj, b); break;
        case BOX_MODE_LANDING: execLanding(gObj, b); break;
        case BOX_MODE_FLOATING: execFloating(gObj, b); break;
        case BOX_MODE_DEAD: std::printf("box die!!!\n"); break;
        default: break;
    }
    // Done after whichever mode ran, so that drawing and saving see the new place.
    UpdateRootMatrix(gObj);
    if (b->timer++ >= kSaveAfter) {
        b->timer = 0;
        if (objSaveHooks.store) objSaveHooks.store(gObj);
    }
}

void BoxDL(GObj* gObj) {
    BoxExt* b = boxExt(gObj);
    if (!b) return;
    if (systemStatus.GAME_PAUSE) {
        StopSEPackageWithGroupVariation(gObj, 1);
        // Forgetting the lever's state makes its next non-zero call count as a change, which
        // starts the rolling sound again after the pause.
        b->lastState = 0;
    }
    w4n_DispZOQ1(gObj);
    dispWheels(gObj, b);
}

int32_t BoxGeoRestore(void* geo, SObjInfo* gSysInfo) {
    auto* s = static_cast<SObjSimpleSetting*>(geo);
    if (!s || !gSysInfo || !boxHooks.restartPlace) return 1;
    boxHooks.restartPlace(gSysInfo, s->pos, s->angles);
    std::printf("%f, %f, %f\n", double(s->scale[0]), double(s->scale[1]), double(s->scale[2]));
    return 1;
}

int32_t BoxExtGeoRestore(GObj*, SObjInfo*) {
    return 1;
}

int32_t BoxMemoryFunc(void*, GObj*) {
    return 1;
}

int CanHoldBox(GObj* gObj) {
    const BoxExt* b = boxExt(gObj);
    return b && b->mode == BOX_MODE_NORMAL ? 1 : 0;
}

int IsThisBoxTruck(GObj* gObj) {
    const BoxExt* b = boxExt(gObj);
    // The path number doubles as the answer: 0 for an ordinary box or another object, non-zero for
    // a truck.
    return b ? b->pathSubData.no : 0;
}

int IsGirlOnBoxTruck(GObj* gop) {
    GObj* on = gop && gop->d.dobj ? gop->d.dobj->parent.gObj : nullptr;
    return on && on->kind == OBJKIND_WOODBOX01 && IsThisBoxTruck(on) == 7 ? 1 : 0;
}

int GetBoxMode(GObj* gObj) {
    const BoxExt* b = boxExt(gObj);
    // An object that is no box reports the dead mode, so callers need no separate check.
    return b ? b->mode : BOX_MODE_DEAD;
}

void GetBoxGlobalHoldPoint(float gPos[4], GObj* gObj, const float holdPoint[4]) {
    alignas(16) float p[4] = {holdPoint[0], holdPoint[1], holdPoint[2], 1.0f};
    boxToWorld(gPos, gObj, p);
}

int GetBoxHoldPoint(float holdPoint[4], GObj* gObj, GObj* moverGObj) {
    BoxExt* b = boxExt(gObj);
    if (!b) return 0;
    alignas(16) float at[4];
    rootOf(moverGObj, at);
    int best = 0;
    float bestD = FLT_MAX;
    for (int i = 0; i < 4; i++) {
        alignas(16) float w[4];
        GetBoxGlobalHoldPoint(w, gObj, holdPoints[i]);
        const float dx = w[0] - at[0], dy = w[1] - at[1], dz = w[2] - at[2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < bestD) bestD = d, best = i;
    }
    const float* p = holdPoints[best];
    const float* o = holdPointsOffset[best];
    // The nearest of the four points is scaled with the box in x and z, then shifted by its own
    // fixed offset, so the gap between mover and box does not grow with the scale.
    set4(b->moverHoldPoint, p[0] * b->scaleX + o[0], p[1] + o[1], p[2] * b->scaleZ + o[2], 1.0f);
    std::memcpy(holdPoint, b->moverHoldPoint, 4 * sizeof(float));
    // The box remembers its mover from here on; execNormalMove uses it to decide about cliffs and
    // to report a lost hold.
    b->mover = moverGObj;
    alignas(16) float c[4], h[4];
    rootOf(gObj, c);
    GetBoxGlobalHoldPoint(h, gObj, b->moverHoldPoint);
    // Tests the line from the box's centre to the hold point. A wall there refuses the hold only
    // if its attribute matches one of the two masks; other walls are ignored.
    ClipInfo ci = clipFrom(c, h, 0.0f);
    __ClipWall(&ci, CLIPMODE_W);
    if (!ci.wcl) return 1;
    const uint32_t a = ci.wcl->attrib;
    return CompareAttribute(a, 0xB00) || CompareAttribute(a, 0x400) ? 0 : 1;
}

int MoveBoxWithHoldPoint(GObj* gObj, const float holdPoint[4], GObj* moverGObj, int focusNode,
                         const float orientMoveBox[4]) {
    BoxExt* b = boxExt(gObj);
    if (!b) return 0;
    // A truck follows the mover's skeleton node and ignores orientMoveBox; an ordinary box uses
    // only that direction and ignores the hold point.
    if (b->pathSubData.no != 0) return moveTruck(gObj, b, holdPoint, moverGObj, focusNode);
    return movePlainBox(gObj, b, moverGObj, orientMoveBox);
}

// Besides snapping x and z to the layout's grid, it restores the placement's rotation and the
// normal mode, which ends any move in progress. The result is 0 in each case and tells nothing.
int AlignBox(GObj* gObj, float align) {
    BoxExt* b = boxExt(gObj);
    if (!b || align <= 0.0f) return 0;
    alignas(16) float q[4], root[4];
    layoutQ(gObj, q);
    SetRootQuaternion(gObj, q);
    rootOf(gObj, root);
    const float* l = b->layoutPos;
    root[0] = snapToGrid(root[0], l[0], align);
    root[2] = snapToGrid(root[2], l[2], align);
    SetRootPosition(gObj, root);
    UpdateRootMatrix(gObj);
    b->mode = BOX_MODE_NORMAL;
    return 0;
}

void ExecBoxMoveStartReaction(GObj* gObj, int moveStat) {
    ExecuteSEPackage(gObj, moveStat < 0 ? kBoxPullCue : kBoxPushCue);
}

void ExecBoxMoveEndReaction(GObj* gObj) {
    BoxExt* b = boxExt(gObj);
    if constexpr (kLater) {
        if (b && b->pathSubData.no != 0) {
            // Without a started push there is nothing to end, and the end sound must not play.
            if (!b->truckMoving) return;
            b->truckMoving = 0;
            StopSEPackageWithGroupVariation(gObj, 1);
        }
    }
    StopSEPackage(gObj);
    ExecuteSEPackage(gObj, kBoxMoveEndCue);
    if (b && b->wallHit) {
        ExecuteSEPackage(gObj, kBoxWallHitCue);
        b->wallHit = 0;
    }
}

int MoveFloatingBox(GObj* gObj, GObj* moverGObj, const float srcPos[4], const float holdPos[4],
                    float maxDist) {
    BoxExt* b = boxExt(gObj);
    if (!b) return 1;
    alignas(16) float h[4], root[4];
    GetBoxGlobalHoldPoint(h, gObj, holdPos);
    rootOf(gObj, root);
    const float dx = srcPos[0] - h[0], dz = srcPos[2] - h[2];
    const float D = std::sqrt(dx * dx + dz * dz);
    if (D > maxDist && D > 0.0f) {
        // The box works like a load on a line: only the part of the distance beyond maxDist pulls.
        // With a distance of 70 along x and a limit of 50, the excess is 20, of which 0.2, or 4
        // units, acts on this call.
        const float e[2] = {dx * (D - maxDist) / D, dz * (D - maxDist) / D};
        const float a[2] = {h[0] - root[0], h[2] - root[2]};
        const float la = std::sqrt(a[0] * a[0] + a[1] * a[1]);
        // The arm from the centre to the hold point is pulled towards the mover and then scaled
        // back to its old length, which leaves a pure rotation about the centre.
        float n[2] = {a[0] + 0.2f * e[0], a[1] + 0.2f * e[1]};
        const float ln = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        if (la > 0.0f && ln > 0.0f) {
            n[0] *= la / ln, n[1] *= la / ln;
            // The part of the push that does not turn the box moves it.
            root[0] += 0.2f * e[0] - (n[0] - a[0]);
            root[2] += 0.2f * e[1] - (n[1] - a[1]);
            SetRootPosition(gObj, root);
            const float chord = std::sqrt((n[0] - a[0]) * (n[0] - a[0]) + (n[1] - a[1]) * (n[1] - a[1]));
            const float cross = a[1] * (n[0] - a[0]) - a[0] * (n[1] - a[1]);
            // For small turns the chord over the arm length is close to the angle in radians; the
            // cross product supplies the direction.
            const int turn = int(chord / la * 32768.0f / 3.14159265f) * (cross < 0.0f ? -1 : 1);
            const float* o = gObj->d.dobj->animation.stateInfo.orient;
            alignas(16) float q[4], m[4][4], dir[4] = {o[0], o[1], o[2], 0.0f}, out[4];
            const float zero[4] = {0, 0, 0, 1};
            yawQuaternion(q, turn);
            matrixAt(m, q, zero);
            applyPoint(out, m, dir);
            SetMotionDirection(gObj, out);
        }
        if (moverGObj) {
            alignas(16) float mp[4];
            rootOf(moverGObj, mp);
            // The mover gives way as well, by 0.05 of the excess towards the box: 1 unit for an
            // excess of 20.
            mp[0] -= 0.05f * e[0], mp[2] -= 0.05f * e[1];
            SetRootPosition(moverGObj, mp);
        }
    }
    if (moverGObj) GetCylinderCollision(gObj, moverGObj, 0, 70.0f, 50.0f, 0.5f);
    b->floatBoxMoveFlag = 1;
    return 1;
}

int BoxRideFunc(ObjectPointer* objPtr, GObj* rider) {
    GObj* g = objPtr ? objPtr->gObj : nullptr;
    BoxExt* b = boxExt(g);
    // Only a floating box reacts to a rider; in the other modes the function returns 0.
    if (!b || b->mode != BOX_MODE_FLOATING) return 0;
    geoOf(g).rootVec[1] += 0.5f;
    if (rider && rider->d.dobj) {
        const float* p = rider->d.dobj->animation.geoInfo.rootPos;
        // The rider's root position feeds the tilt spring, so a rider off the centre tips the box
        // more than one near it.
        b->pivotRotVel[0] += p[0];
        b->pivotRotVel[2] += p[2];
    }
    return 1;
}

float GetDistanceOfGObj(GObj* gObj1, GObj* gObj2) {
    alignas(16) float a[4], c[4];
    rootOf(gObj1, a);
    rootOf(gObj2, c);
    const float d[4] = {a[0] - c[0], a[1] - c[1], a[2] - c[2], 0.0f};
    return length3(d);
}

// Driven by the truck's lever: it sets the velocity and the brake, while BoxGeo does the rolling.
int moveBoxAutoMatic(GObj* gObj, int state) {
    BoxExt* b = boxExt(gObj);
    if (!b) return 0;
    float accel = 0.5f;
    if constexpr (kLater) {
        const float r = 30.0f / float(sysFrameRate());
        // Acceleration per call squared: 0.5 at 30 frames per second and 0.125 at 60, which covers
        // the same distance in the same time.
        accel *= r * r;
    }
    if (state == -1 || state == 1) {
        // A thrown lever loosens the brake to 0.98 so that speed can build up; the middle position
        // tightens it to 0.85. Other states change neither.
        b->brakeRatio = 0.98f;
        b->vel[2] += accel * float(state);
    } else if (state == 0) {
        b->brakeRatio = 0.85f;
    }
    const bool changed = state != b->lastState;
    if (changed) StopSEPackageWithGroupVariation(gObj, 1);
    // In the first edition the cue is issued on every call with the lever thrown; the later
    // edition issues it only when the state changes.
    if (state != 0 && (!kLater || changed)) ExecuteSEPackageWithGroupVariation(gObj, kBoxRollCue, 1);
    b->lastState = state;
    if (onPath(gObj, b)) set4(b->vel, 0, 0, 0, 0);
    execNormalMove(gObj, b, 1);
    return 0;
}
