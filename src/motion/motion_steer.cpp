// Steering the motion state and the slope response of the stride and play speed.
#include "src/motion/motion_steer.hpp"

#include "formats/skb.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Table angles count 32768 units to the half turn, so one degree is about 182 units and 90 degrees
// is 16384.
constexpr float kUnitsPerDegree = 32768.0f / 180.0f;

DObj* dobjOf(GObj* gop) {
    return gop ? gop->d.dobj : nullptr;
}

// Matrix of the parent node, or null for no (valid) parent.
const float (*parentMatrix(const DObj* d))[4] {
    const DObj* pd = d->parent.gObj ? d->parent.gObj->d.dobj : nullptr;
    // A parent whose matrices are not built, or whose node index is out of range, counts as no
    // parent, so callers then treat their vector as already in world space.
    if (!pd || !pd->matrix || d->parent.matID < 0 || d->parent.matID >= pd->matrixnum) return nullptr;
    return pd->matrix[d->parent.matID];
}

// v (a direction) turned by the rotation part of m.
void turn(float out[4], const float m[4][4], const float v[4]) {
    // w is set to 0 so the matrix's translation has no effect. Working in r also lets out and v be
    // the same array, as GetGlobalDirectionOrient passes them.
    alignas(16) float in[4] = {v[0], v[1], v[2], 0.0f}, r[4];
    _ApplyMatrix(r, m, in);
    std::memcpy(out, r, sizeof r);
}

void copyQ(float dst[4], const float src[4]) {
    std::memcpy(dst, src, 4 * sizeof(float));
}

void mulQ(float dst[4], const float a[4], const float b[4]) {
    // The operands go through aligned copies, so dst may be a or b; calcFootIK relies on this to
    // accumulate products in place. With a as the parent's rotation and b as the local one, the
    // product is the child's rotation.
    alignas(16) float qa[4], qb[4], r[4];
    copyQ(qa, a), copyQ(qb, b);
    MultiQuaternion(r, qa, qb);
    copyQ(dst, r);
}

void invQ(float dst[4], const float src[4]) {
    alignas(16) float q[4], r[4];
    copyQ(q, src);
    GetInverseQuaternion(r, q);
    copyQ(dst, r);
}

// The point p turned by the rotation q.
void rotate(float out[4], const float q[4], const float p[4]) {
    alignas(16) float qq[4], m[4][4], in[4] = {p[0], p[1], p[2], 0.0f}, r[4];
    copyQ(qq, q);
    GetMatrixFromQuaternion(m, qq);
    _ApplyMatrix(r, m, in);
    std::memcpy(out, r, sizeof r);
}

// Height (y) of the plane at the point's x and z; the point's own y when the plane is vertical.
float planeHeight(const SimplePlane& pl, const float p[4]) {
    const SimplePlaneParam& k = pl.param;
    if (k.b == 0.0f) return p[1];
    // Solves a*x + b*y + c*z + d = 0 for y: with a = -0.5, b = 1 and c = d = 0, a point at x = 2
    // gets height 1.
    return -(k.a * p[0] + k.c * p[2] + k.d) / k.b;
}

// Rounding can leave a component of a normalised vector slightly outside -1 to 1, which is outside
// the domain of the arc sine.
float clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

void GetGlobalDirectionOrient(float* dst, GObj* gop, const float* v) {
    alignas(16) float r[4] = {v[0], v[1], v[2], 0.0f};
    const DObj* d = dobjOf(gop);
    if (d)
        if (auto pm = parentMatrix(d)) turn(r, pm, r);
    // y is dropped after the parent's turn, because a tilted parent can give a flat direction a
    // vertical part; normalising last restores unit length.
    r[1] = 0.0f;
    r[3] = 0.0f;
    _NormalizeVector(dst, r);
}

void _GetMotionDirection(GObj* gop, float* dir) {
    const DObj* d = dobjOf(gop);
    if (!d) {
        // Without a display object the facing defaults to world +z.
        dir[0] = dir[1] = dir[3] = 0.0f;
        dir[2] = 1.0f;
        return;
    }
    GetGlobalDirectionOrient(dir, gop, d->animation.stateInfo.orient);
}

void SetMotionDirectionWithLimit(GObj* gop, const float* orient, float limitDegree, float ignoreDegree) {
    if (!dobjOf(gop)) return;
    alignas(16) float root[4][4], inv[4][4], local[4];
    GetRootMatrix(gop, root);
    // For the rotation part the transpose is the inverse, and turn() uses no more than that part.
    // The request thus lands in the root's frame, where straight ahead is +z and the arc tangent
    // of x over z is the turn still needed.
    MatrixDrive_SetTransposeMatrix(inv, root);
    turn(local, inv, orient);
    local[1] = local[3] = 0.0f; // the table arc tangent wants a unit heading
    // A vertical request has no heading: the facing stays.
    if (local[0] == 0.0f && local[2] == 0.0f) return;
    _NormalizeVector(local, local);
    const int a = GetTableArcTan2(local[0], local[2]);
    // Both tests use the size of the turn, and a turn of exactly ignoreDegree still goes through.
    // With limit 30 and ignore 120, a request at 90 degrees is 16384 units: under 21845, so not
    // ignored, but over 5461, so it is limited.
    if (float(std::abs(a)) > ignoreDegree * kUnitsPerDegree) return;
    if (float(std::abs(a)) < limitDegree * kUnitsPerDegree) {
        SetMotionDirection(gop, orient);
        return;
    }
    // The facing the root would have turned by the limit toward the request.
    const int limit = int(limitDegree * kUnitsPerDegree);
    // The limited turn keeps the sign of the request. For 30 degrees the local direction becomes
    // about (0.5, 0, 0.87), which the root matrix then carries back to world space.
    const int th = a < 0 ? -limit : limit;
    alignas(16) float dir[4] = {GetTableSin(th), 0.0f, GetTableCos(th), 0.0f}, world[4];
    turn(world, root, dir);
    SetMotionDirection(gop, world);
}

void SetMotionPlaySpeedRatio(GObj* gop, float ratio) {
    if (DObj* d = dobjOf(gop)) d->animation.stateInfo.speedRatio = ratio;
}

void SetRootUpdateMode(GObj* gop, int mode) {
    // The mode is stored without testing disableChangeRootUpdateMode, so this call takes effect
    // even while that lock is set.
    if (DObj* d = dobjOf(gop)) d->animation.stateInfo.rootUpdateMode = mode;
}

void DisableChangeRootUpdateMode(GObj* gop) {
    if (DObj* d = dobjOf(gop)) d->animation.stateInfo.disableChangeRootUpdateMode = 1;
}

void EnableChangeRootUpdateMode(GObj* gop) {
    if (DObj* d = dobjOf(gop)) d->animation.stateInfo.disableChangeRootUpdateMode = 0;
}

void DisableMotionOrientUpdate(GObj* gop) {
    if (DObj* d = dobjOf(gop)) d->animation.stateInfo.disableMotionOrientUpdate = 1;
}

void EnableMotionOrientUpdate(GObj* gop) {
    if (DObj* d = dobjOf(gop)) d->animation.stateInfo.disableMotionOrientUpdate = 0;
}

int GetMotionFrameFlag1(GObj* gop) {
    const DObj* d = dobjOf(gop);
    return d ? d->animation.stateInfo.motionFlag : 0;
}

int GetMotionFrameFlag2(GObj* gop) {
    const DObj* d = dobjOf(gop);
    return d ? d->animation.stateInfo.motionFlag2 : 0;
}

void SetMotionNodeFixModeParameter(GObj* targetGObj, GObj* parentGObj, int mode, int nodeName, const float* q,
                                   float ofsX, float ofsY, float ofsZ, float springRatio) {
    DObj* d = dobjOf(targetGObj);
    if (!d) return;
    MotionGeoInfo& g = d->animation.geoInfo;
    g.nodeFixTargetGObj = parentGObj;
    // The joint name is resolved to a node index once, here, and the index is what is stored. This
    // function fills in the parameters only; rootUpdateMode has to be set separately.
    g.nodeFixTargetNode = GetSkeltonFocusNode(parentGObj, nodeName);
    g.nodeFixDirMode = mode;
    g.nodeFixTargetPosOffset[0] = ofsX;
    g.nodeFixTargetPosOffset[1] = ofsY;
    g.nodeFixTargetPosOffset[2] = ofsZ;
    g.nodeFixTargetPosOffset[3] = 1.0f;
    // No rotation given: the identity.
    static constexpr float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    copyQ(g.nodeFixTargetRotOffset, q ? q : kIdentity);
    g.nodeFixSpringRatio = springRatio;
}

float ForMotionViewer_GetCurrentAnimationFrame(GObj* gop) {
    const DObj* d = dobjOf(gop);
    return d ? d->animation.stateInfo.frame : 0.0f;
}

int ForMotionViewer_GetCurrentMotion(GObj* gop) {
    const DObj* d = dobjOf(gop);
    return d ? d->animation.stateInfo.motionKind : -1;
}

void LockForceGroundParent() {}
void UnlockForceGroundParent() {}

void GetRootPosOfNextFrame(float* pos, GObj* gop) {
    const DObj* d = dobjOf(gop);
    // Without a display object pos is left as it was, so the caller must have filled it beforehand
    // if it reads it regardless.
    if (!d) return;
    const MotionGeoInfo& g = d->animation.geoInfo;
    for (int i = 0; i < 3; i++) pos[i] = g.rootPos[i] + g.rootVec[i];
    // Only x, y and z are summed; w is taken from rootVec alone.
    pos[3] = g.rootVec[3];
}

int calcFootIK(const Skelton* skelton, MotionRotElem* motion, float scale, int me, float reducePitch) {
    const int knee = skelton[me].child;
    const int ankle = knee >= 0 ? skelton[knee].child : -1;
    // A thigh without both a knee and an ankle below it is left unposed by this function, and the
    // pitch is reported as 0.
    if (ankle < 0) return 0;
    // P: world pose rotation of the thigh, R: its world rest rotation (half a turn about z
    // first), Pp: the pose rotation of its parent.
    alignas(16) float P[4], R[4], Pp[4], H[4];
    SetIdentityQuaternion(P);
    SetIdentityQuaternion(R);
    SetIdentityQuaternion(Pp);
    int chain[64], depth = 0;
    // The chain is gathered from the thigh up to the root and walked backwards below, since each
    // rotation must be multiplied onto that of its parent.
    for (int k = me; k >= 0 && depth < 64; k = skelton[k].parent) chain[depth++] = k;
    for (int i = depth - 1; i >= 0; i--) {
        // Just before the thigh's own rotation goes in, P holds the product of its ancestors,
        // which is the parent's world rotation. For a thigh with no parent that is the identity.
        if (i == 0) copyQ(Pp, P);
        mulQ(P, P, motion[chain[i]].q);
        mulQ(R, R, skelton[chain[i]].q);
    }
    SetIdentityQuaternion(H);
    RotQuaternionZ(H, -32768);
    mulQ(R, H, R);
    // The ankle relative to the thigh, in R's frame.
    alignas(16) float rot[4], p[4] = {0, 0, 0, 0}, off[4], invR[4], d[4];
    copyQ(rot, P);
    for (int k : {knee, ankle}) {
        const float rest[4] = {skelton[k].pos[0] * scale, skelton[k].pos[1] * scale,
                               skelton[k].pos[2] * scale, 0.0f};
        // The knee's offset is turned by the thigh's rotation and the ankle's by thigh times knee,
        // so rot must take in each joint's rotation after its offset has been used.
        rotate(off, rot, rest);
        for (int i = 0; i < 3; i++) p[i] += off[i];
        mulQ(rot, rot, motion[k].q);
    }
    invQ(invR, R);
    rotate(d, invR, p);
    d[3] = 0.0f;
    _NormalizeVector(d, d);
    // An ankle straight along x gives zero for both angles. For d = (0.87, 0.5, 0) the pitch is
    // about 5461 units (30 degrees) and the yaw 0; a reducePitch of 0.5 then leaves 2730 units.
    const int a = GetTableArcSin(clamp1(d[1]));
    const int b = -GetTableArcSin(clamp1(d[2]));
    // P = R T(a, b) X: keep X and the yaw b, scale the pitch a.
    alignas(16) float T[4], T2[4], RT[4], X[4], newP[4], invPp[4], local[4];
    SetIdentityQuaternion(T);
    RotQuaternionZ(T, a);
    RotQuaternionY(T, b);
    SetIdentityQuaternion(T2);
    RotQuaternionZ(T2, int(float(a) * reducePitch));
    RotQuaternionY(T2, b);
    mulQ(RT, R, T);
    invQ(RT, RT);
    // X is what remains of P once the rest rotation and the leg's aim are taken out, such as the
    // twist. With reducePitch 1, T2 equals T and newP comes out as P again.
    mulQ(X, RT, P);
    mulQ(newP, R, T2);
    mulQ(newP, newP, X);
    // The pose stores local rotations, so the parent's world rotation is divided out of the new
    // thigh rotation.
    invQ(invPp, Pp);
    mulQ(local, invPp, newP);
    // The ankle keeps its world rotation: old P Qk Qa = new P Qk Qa'.
    alignas(16) float oldAnkle[4], newKnee[4], invNewKnee[4], ankleLocal[4];
    mulQ(oldAnkle, P, motion[knee].q);
    mulQ(oldAnkle, oldAnkle, motion[ankle].q);
    mulQ(newKnee, newP, motion[knee].q);
    invQ(invNewKnee, newKnee);
    mulQ(ankleLocal, invNewKnee, oldAnkle);
    copyQ(motion[me].q, local);
    copyQ(motion[ankle].q, ankleLocal);
    return a;
}

// The three pieces meet at 1 for v = 0 and at 1.1 for v = 0.5, so the response has no jumps. It
// gives 0.7 at -1, 1.05 at 0.25 and 0.875 at 1, and the floor of 0.3 keeps steep slopes from
// stopping or reversing the motion.
float motionSlopeResponse(float v) {
    float f;
    if (v <= 0.0f)
        f = 1.0f + 0.3f * v;
    else if (v < 0.5f)
        f = 1.0f + 0.2f * v;
    else
        f = 1.1f - 0.45f * (v - 0.5f);
    return std::max(f, 0.3f);
}

void SlopeIKControl(GObj* gObj, MotionRotElem* motion, float*, float* rootVec, int) {
    DObj* dobj = dobjOf(gObj);
    if (!dobj || !dobj->skelton) return;
    AObj& a = dobj->animation;
    MotionStateInfo& s = a.stateInfo;
    MotionGeoInfo& g = a.geoInfo;
    // In other root update modes, or without floor collision, nothing is changed and strideRatio
    // keeps its last value.
    if ((s.rootUpdateMode != 1 && s.rootUpdateMode != 2) || !g.useCollisionY) return;
    const float scale = dobj->rts ? dobj->rts->scale[0] : 1.0f;
    const int right = GetSkeltonFocusNode(gObj, SKELFOCUS_jnt_momomig);
    const int left = GetSkeltonFocusNode(gObj, SKELFOCUS_jnt_momohdr);
    if (right >= 0 && left >= 0) {
        calcFootIK(dobj->skelton, motion, scale, right, g.strideRatio);
        calcFootIK(dobj->skelton, motion, scale, left, g.strideRatio);
        // The horizontal travel shrinks or grows by the same ratio as the leg swing, so that feet
        // and root stay matched. This ratio was eased in an earlier call; the new one is computed
        // at the end.
        rootVec[0] *= g.strideRatio;
        rootVec[2] *= g.strideRatio;
    }
    // The floor's rise along node 0's y axis.
    alignas(16) float root[4][4], q[4], rot[4][4], m[4][4], up[4] = {0.0f, 1.0f, 0.0f, 1.0f}, p1[4];
    GetRootMatrix(gObj, root);
    copyQ(q, motion[0].q);
    GetMatrixFromQuaternion(rot, q);
    _MulMatrix(m, root, rot);
    _ApplyMatrix(p1, m, up);
    // p1 lies one unit along node 0's y axis from the root position m[3]. If that axis points
    // along +x over the floor y = 0.5x, the rise is 0.5; if it stands upright, both points share x
    // and z and the rise is 0.
    const float slope = planeHeight(g.lastPlane, p1) - planeHeight(g.lastPlane, m[3]);
    if (!motionOrientTables.kind) motionOrientUseCompiledTables();
    const MotionOrientTables& t = motionOrientTables;
    // A motion outside the table gets factors of 1, which leave the slope as measured.
    const bool row = t.kind && s.motionKind >= 0 && s.motionKind < t.nbKind;
    const float strideK = row ? t.kind[s.motionKind].slopeStrideRatio : 1.0f;
    const float speedK = row ? t.kind[s.motionKind].slopePlaySpeedRatio : 1.0f;
    // The easing step is scaled to the frame rate: a tenth of the gap per frame at 60 frames a
    // second, 12 percent at 50.
    const float rate = 60.0f / float(sysFrameRate());
    g.strideRatio += (motionSlopeResponse(slope * strideK) - g.strideRatio) * rate * 0.1f;
    // The play speed is set at once, without easing, and is capped at 1, so the 1.1 that a gentle
    // rise yields does not speed the motion up.
    s.slopeSpeedRatio = std::min(1.0f, motionSlopeResponse(slope * speedK));
}
