// The joint matrices of the geometry pass (see motion_matrix.hpp).
#include "src/motion/motion_matrix.hpp"

#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns the posed skeleton into one world matrix and rotation per node, walking it from parent to
// child and siblings in turn. Plain joints take their pose directly, while waist, chest, neck,
// head, arms and legs go through rules that blend the pose with look-at, hand targets, foot
// corrections and the lean of the body. A node's record carries its smoothed rotation and blend
// ratio from frame to frame, and a file-wide scratch record hands results from a joint to its
// descendants within a traversal. The root position and the lean must be set before the walk, and
// parents must be solved before their children. The walk runs around the origin, so the root
// position matters only when a world target is brought into a joint's frame.
MotionMatrixHooks motionMatrixHooks;

namespace {

// Joint numbers the rules name.
enum : int {
    J_HARA = 0,
    J_MUNE = 1,
    J_KATAHDR = 2,
    J_JOWAHDR = 3,
    J_UDEHDR = 4,
    J_NEJIRIHDR = 5,
    J_TEHDR = 6,
    J_YUBIHDR = 16,
    J_KATAMIG = 18,
    J_JOWAMIG = 19,
    J_UDEMIG = 20,
    J_NEJIRIMIG = 21,
    J_TEMIG = 22,
    J_YUBIMIG = 32,
    J_KUBI = 34,
    J_KAO = 35,
    J_KOSI = 44,
    J_MOMOHDR = 45,
    J_SUNEHDR = 46,
    J_TOEHDR = 47,
    J_MOMOMIG = 49,
    J_SUNEMIG = 50,
    J_TOEMIG = 51,
};

// Angles are 16-bit with 32768 for half a turn, so 90 degrees is 16384 and overflow wraps like a
// full turn.
constexpr float kDegToAngle = 32768.0f / 180.0f;
// About 10 degrees in these units.
constexpr int16_t kGirlNeckLean = 1820;

// One arm's state within a traversal: its easing ratio and the forearm's bend.
struct ArmPass {
    // Written by the upper arm and read by the forearm and hand, so the three blend in step.
    float ratio;
    bool bend;
    alignas(16) float foreQ[4];
};

// There is a single instance, so two traversals must not overlap. Leg and arm entries are only
// valid once the thigh or upper arm of the same traversal has been solved.
struct MatrixPass {
    alignas(16) float bankQ[4], bankHaraPNQ[4], bankKubiPNQ[4];
    alignas(16) float root[4];
    int16_t a1[2], a2[2], a3[2], a4[2]; // leg angles, left and right
    bool legBend[2];
    alignas(16) float toeQ[2][4]; // the posed world rotation of each toe
    ArmPass arm[2];               // left, right
};
MatrixPass mp;

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// At 30 frames a second this is 2, so easing takes as long in real time; an unknown rate counts as
// 60.
float perFrame60() {
    const int fps = sysFrameRate();
    return fps > 0 ? 60.0f / float(fps) : 1.0f;
}

// Scales the smoothing ratios, which are stated for 30 frames a second: at 60 it is 0.5. Without
// kLater it stays 1.
float smoothing30() {
    const int fps = sysFrameRate();
    return kLater && fps > 0 ? 30.0f / float(fps) : 1.0f;
}

// Keeps the low 16 bits, so 40000 becomes -25536, the same direction reached the other way round.
int16_t wrap16(int32_t v) {
    return int16_t(uint16_t(uint32_t(v)));
}

int16_t toAngle(float deg) {
    return wrap16(int32_t(deg * kDegToAngle));
}

DObj* passDObj() {
    return motionPass.motGObj->d.dobj;
}

MotionGeoInfo& geo() {
    return *motionPass.geoInfo;
}

MotionInterpElem* interpOf(int node) {
    const DObj* d = passDObj();
    return d->animation.nodeInterp ? &d->animation.nodeInterp[node] : nullptr;
}

const MotionLimitDef* limitOf(int node) {
    const DObj* d = passDObj();
    return d->animation.nodeLimit ? d->animation.nodeLimit[node] : nullptr;
}

// Returns -1 for a joint the skeleton lacks or whose node is outside the motion, so callers must
// test before indexing.
int nodeOfJoint(int joint) {
    const DObj* d = passDObj();
    if (!d->skelFocus || joint < 0 || joint >= NB_SKELFOCUSNODES) return -1;
    const int n = d->skelFocus[joint];
    return n >= 0 && n < motionPass.nbANodes ? n : -1;
}

// v turned by the rotation q (x y z of the result).
void rotateVec(float out[4], const float q[4], const float v[4]) {
    // The input is copied with w = 0, so the result may overwrite the input and no translation
    // enters.
    alignas(16) float m[4][4], in[4] = {v[0], v[1], v[2], 0.0f}, r[4];
    GetMatrixFromQuaternion(m, q);
    _ApplyMatrix(r, m, in);
    set4(out, r[0], r[1], r[2], 0.0f);
}

void inverseRotateVec(float out[4], const float q[4], const float v[4]) {
    alignas(16) float inv[4];
    GetInverseQuaternion(inv, q);
    rotateVec(out, inv, v);
}

// Works through a temporary, so dst may be one of the operands; the rules below rely on that.
void mul(float dst[4], const float a[4], const float b[4]) {
    alignas(16) float r[4];
    MultiQuaternion(r, a, b);
    CopyQuaternion(dst, r);
}

// The ratio is the weight of a, not of b: 0.9 keeps nine tenths of a. The blends in this file
// follow that order.
void slerp(float dst[4], const float a[4], const float b[4], float ratio) {
    alignas(16) float r[4];
    GetSlerpQuaternion(r, a, b, ratio);
    CopyQuaternion(dst, r);
}

float len3(const float v[4]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// World point p relative to a node at translation t, in the frame of rotation q.
void toNodeFrame(float out[4], const float p[4], const float t[4], const float q[4]) {
    // Node translations are relative to the origin of the walk while targets are in world space,
    // so the root position is subtracted as well.
    alignas(16) const float rel[4] = {p[0] - t[0] - mp.root[0], p[1] - t[1] - mp.root[1],
                                      p[2] - t[2] - mp.root[2], 0.0f};
    inverseRotateVec(out, q, rel);
}

// Law-of-cosines angle at the side of length a facing c, within a triangle a, b, c; false when a
// side is 0 (the bend is skipped).
bool cosineAngle(int16_t* out, float a, float b, float c) {
    const float den = 2.0f * a * b;
    if (!(den > 0.0f) || !std::isfinite(den)) return false;
    // The clamp covers sides that form no triangle: with a = 10, b = 4 and c = 5 the cosine would
    // be 1.14, and 1 gives angle 0, a straight limb. Sides 3, 4 and 5 give 0, a right angle.
    const float v = std::clamp((a * a + b * b - c * c) / den, -1.0f, 1.0f);
    *out = GetTableArcCos(v);
    return true;
}

// Easing: a ratio stated per frame at 60 frames a second, at the running rate.
float eased(float r) {
    return r * perFrame60();
}

// Keeps an idle record on the current rotation with no stored speed, so that a later look-at or
// reach starts from the pose on screen.
void resetRecord(MotionInterpElem* e, const float current[4]) {
    CopyQuaternion(e->q, current);
    SetIdentityQuaternion(e->wQ);
    SetIdentityQuaternion(e->tgtLQ);
}

// Two-stage smoothing toward current x T: the missing turn is taken by the accel ratio, then
// mixed with the last step by the delay ratio.
void smoothToward(MotionInterpElem* e, const float current[4], const float T[4]) {
    const MotionGeoInfo& g = geo();
    const float k = smoothing30();
    alignas(16) float target[4], D[4], S[4], w[4];
    MultiQuaternion(target, current, T);
    // D is the turn still missing, measured in the frame of e->q, which is why the step is
    // multiplied on the right. With wQ as the last step, the motion speeds up and slows down
    // instead of starting at full speed.
    DivQuaternion(D, target, e->q);
    GetSlerpQuaternion(S, D, IdentityQuaternion, g.baseSkeltonOmegaAccelRatio * k);
    GetSlerpQuaternion(w, S, e->wQ, g.baseSkeltonOmegaDelayRatio * k);
    CopyQuaternion(e->wQ, w);
    mul(e->q, e->q, e->wQ);
    RegularizeQuaternion(e->q);
    // Kept relative to the body, so the reverse checks can rebuild the rotation after the body has
    // turned.
    DivQuaternion(e->tgtLQ, e->q, current);
}

bool lookAtOn() {
    const MotionGeoInfo& g = geo();
    return g.lookAtEnable && g.lookAtTargetMode;
}

// Yaw of the forward (y) axis of q seen from `current` (a turn about x of that frame).
int16_t yawFrom(const float q[4], const float current[4]) {
    alignas(16) float y[4], local[4];
    GetYUnitVectorOfQuaternion(y, q);
    // The axis is taken into the frame of current first, so the yaw is relative to the body and
    // comparable with the limit table.
    inverseRotateVec(local, current, y);
    int16_t a = 0, b = 0;
    MatrixDrive_GetTurnYAngleXZ(&a, &b, local[0], local[1], local[2]);
    return a;
}

// Takes the outer columns of the middle row as the range; a scale above 1 widens it on both sides.
void yawRange(const MotionLimitDef* lim, float scale, float* lo, float* hi) {
    *lo = lim[1].pos[0].head * kDegToAngle * scale;
    *hi = lim[1].pos[2].head * kDegToAngle * scale;
}

// Chest turn (joint 1); q is parent x rest on entry, d the pose over the rest.
void chestTurn(int node, float q[4], const float d[4], const float at[4]) {
    // Blends the posed chest with a turn toward the look-at point and the active hands, by a ratio
    // that eases in while one of them is wanted and out afterwards. Without a record the pose is
    // used unchanged.
    MotionGeoInfo& g = geo();
    MotionInterpElem* e = interpOf(node);
    alignas(16) float current[4];
    MultiQuaternion(current, q, d);
    if (!e) {
        CopyQuaternion(q, current);
        return;
    }
    const bool active = g.turnChestEnable && (lookAtOn() || g.leftHandIKInfo.mode || g.rightHandIKInfo.mode);
    const float k = eased(g.baseSkeltonInterpRatio);
    const float o = motionPass.motKind ? motionPass.motKind->motBaseInterpOffset : 0.0f;
    // The motion's offset shortens the easing: with k = 0.1 and an offset of 0.5 the step is 0.55,
    // and an offset of 1 switches at once.
    const float step = k + (1.0f - k) * o;
    if (active)
        e->ratio += (1.0f - e->ratio) * step;
    else
        e->ratio *= 1.0f - step;
    const MotionLimitDef* lim = limitOf(node);
    if (e->ratio < 0.01f) {
        resetRecord(e, current);
    } else {
        // Runs before the smoothing, so a body that turned quickly does not make the chest swing
        // back through its far side.
        avoidReverseInterpOnCurrentMatrix(e->q, lim, e->tgtLQ, current);
        int x = 0, n = 0, x1, x2, z;
        alignas(16) float v[4];
        if (g.turnChestEnable == 1) {
            if (g.rightHandIKInfo.mode) {
                int16_t a = 0, b = 0;
                toNodeFrame(v, g.rightHandIKInfo.pos, at, current);
                MatrixDrive_GetTurnMinusZAngleXY(&a, &b, v[0], v[1], v[2]);
                x += a, n++;
            }
            if (g.leftHandIKInfo.mode) {
                int16_t a = 0, b = 0;
                toNodeFrame(v, g.leftHandIKInfo.pos, at, current);
                MatrixDrive_GetTurnZAngleXY(&a, &b, v[0], v[1], v[2]);
                // The left hand is measured from the opposite axis, so its angle is subtracted to
                // put both hands on one scale.
                x -= a, n++;
            }
        }
        if (lookAtOn()) {
            int16_t a = 0, b = 0;
            toNodeFrame(v, g.lookAtTargetPos, at, current);
            MatrixDrive_GetTurnYAngleXZ(&a, &b, v[0], v[1], v[2]);
            n++;
            if (g.lookAtTargetMode == LOOKATMODE_FIX_CHEST) {
                x1 = x2 = x + a;
                z = b;
            } else {
                // In this mode the chest takes over what the head could not reach, from the
                // overflow stored when the head was last solved, and x2 uses half the full angle
                // for the pitch limit.
                x1 = x + g.headRotOverflowX;
                x2 = x + a / 2;
                z = g.headRotOverflowZ;
            }
        } else {
            x1 = x2 = x;
            z = 0;
        }
        // Averages the requests: a hand asking for 6000 and a look-at asking for 2000 in the fixed
        // chest mode give 4000.
        if (n > 0) x1 /= n, x2 /= n;
        int16_t h1, p1, b1, h2, p2, b2;
        // Two limit calls are needed because the pitch range depends on the yaw. Yaw and bank are
        // taken from the first, pitch from the second; the other results are dropped.
        limitHPAngleAndSetB(&h1, &p1, &b1, lim, wrap16(x1), e->rx, wrap16(-z), wrap16(-e->rz), 0, 0, 1.0f);
        limitHPAngleAndSetB(&h2, &p2, &b2, lim, wrap16(x2), e->rx, wrap16(-z), wrap16(-e->rz), 0, 0, 1.0f);
        e->rx = h1; // the last head for the swing round the back
        alignas(16) float T[4];
        SetIdentityQuaternion(T);
        RotQuaternionX(T, -h1);
        RotQuaternionZ(T, p2);
        RotQuaternionY(T, -b1);
        smoothToward(e, current, T);
        const float kk = smoothing30();
        // The same two stages as the rotation, on a plain angle with wz as its speed. With 1000
        // missing, ratios 0.2 and 0.5, a factor of 1 and wz at 0, the step is 100.
        e->wz = wrap16(
            int32_t(float(e->wz) + (float(-p2 - e->rz) * g.baseSkeltonOmegaAccelRatio * kk - float(e->wz)) *
                                       g.baseSkeltonOmegaDelayRatio * kk));
        e->rz = wrap16(e->rz + e->wz);
        // Scaled by the blend ratio, so the head is given only the share of the pitch that the
        // chest really shows.
        g.chestRotZ = wrap16(int32_t(float(e->rz) * e->ratio));
    }
    alignas(16) float c[4], r[4];
    CopyQuaternion(c, current);
    RotQuaternionX(c, int32_t(2.5f * float(g.rootBank)));
    GetSlerpQuaternion(r, e->q, c, e->ratio);
    // The reach rotation is multiplied on the left, so it turns the chest and what hangs from it
    // about world axes. It is the value the right arm last left there.
    MultiQuaternion(q, g.chestHandIKRotQ, r);
}

// Head look-at (joint 35); q is parent x rest on entry.
void headLookAt(int node, float q[4], const float d[4], const float t[4]) {
    // Aims the head at the look-at point within its limits and passes what is left over to the
    // chest. The chest pitch goes into the frame first, so the head's angles are measured from the
    // turned chest.
    MotionGeoInfo& g = geo();
    MotionInterpElem* e = interpOf(node);
    alignas(16) float current[4];
    CopyQuaternion(current, q);
    RotQuaternionZ(current, g.chestRotZ);
    if (!e) {
        mul(q, current, d);
        return;
    }
    const float k = eased(g.baseSkeltonInterpRatio);
    if (lookAtOn())
        e->ratio += (1.0f - e->ratio) * k;
    else
        e->ratio *= 1.0f - k;
    const MotionLimitDef* lim = limitOf(node);
    const bool kind4 = motionPass.objKindDataID == OBJKIND_ENEMY1;
    if (e->ratio < 0.01f) {
        resetRecord(e, current);
    } else {
        alignas(16) float frame[4], v[4];
        CopyQuaternion(frame, current);
        // This kind's head frame is turned half round its x axis before measuring, which flips the
        // pitch; pp below takes the sign accordingly.
        if (kind4) RotQuaternionX(frame, -32768);
        toNodeFrame(v, g.lookAtTargetPos, t, frame);
        int16_t a = 0, b = 0;
        MatrixDrive_GetTurnYAngleXZ(&a, &b, v[0], v[1], v[2]);
        int16_t h, p, bk;
        // The last yaw is passed as 0, so the hold on the side it came from never applies here.
        // The mail argument is 1, so a target out of range raises the want-to-turn bits.
        limitHPAngleAndSetB(&h, &p, &bk, lim, a, 0, wrap16(-b), 0, 0, 1, 1.0f);
        const int16_t pp = kind4 ? p : wrap16(-p);
        // What the limit cut off: a target at 12000 with the yaw stopped at 8000 leaves 4000 for
        // the chest.
        g.headRotOverflowX = wrap16(a - h);
        g.headRotOverflowZ = wrap16(b - pp);
        alignas(16) float T[4];
        SetIdentityQuaternion(T);
        RotQuaternionX(T, -h);
        RotQuaternionZ(T, -pp);
        RotQuaternionY(T, -bk);
        // Must come before the smoothing, which would otherwise start from a rotation outside the
        // neck's range.
        avoidReverseInterpOnCurrentMatrixWithLimit(e->q, lim, e->tgtLQ, T, 1.2f, current);
        smoothToward(e, current, T);
    }
    alignas(16) float c[4], x[4], r[4];
    CopyQuaternion(c, current);
    // Opposite in sign to the chest's bank turn, so the head does not take the chest's extra lean
    // with it.
    RotQuaternionX(c, -int32_t(2.5f * float(g.rootBank)));
    MultiQuaternion(x, c, d);
    GetSlerpQuaternion(r, e->q, x, e->ratio);
    MultiQuaternion(q, mp.bankKubiPNQ, r);
}

// Neck (joint 34): eased toward a straight neck while the head looks at something.
void neckRule(int node, float q[4], const float d[4]) {
    MotionGeoInfo& g = geo();
    MotionInterpElem* e = interpOf(node);
    alignas(16) float straight[4], x[4], inv[4];
    SetIdentityQuaternion(straight);
    if (motionPass.objKindDataID == OBJKIND_GIRL) RotQuaternionZ(straight, kGirlNeckLean);
    // Without a record the ratio stays 0 and the neck follows its pose.
    float ratio = 0.0f;
    if (e) {
        const float k = eased(g.baseSkeltonInterpRatio);
        if (lookAtOn())
            e->ratio += (1.0f - e->ratio) * k;
        else
            e->ratio *= 1.0f - k;
        ratio = e->ratio;
    }
    GetSlerpQuaternion(x, straight, d, ratio);
    mul(q, q, x);
    // The chest was turned by this rotation from the left, so multiplying by the inverse on the
    // same side takes it out again and a reaching arm does not tilt the neck.
    GetInverseQuaternion(inv, g.chestHandIKRotQ);
    mul(q, inv, q);
}

const Skelton& skel(int n) {
    return motionPass.skelton[n];
}

// A node's rest offset runs from its parent, so this is the length of the bone that ends at n, not
// the one that starts there.
float restLen(int n) {
    const float* p = skel(n).pos;
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) * motionPass.scale;
}

const float* poseOf(int n) {
    return motionPass.motion ? motionPass.motion[n].q : IdentityQuaternion;
}

// The rotation taking the x axis onto the direction given by turns about z then y.
void turnXOnto(float r[4], int16_t zRot, int16_t yRot) {
    SetIdentityQuaternion(r);
    RotQuaternionZ(r, zRot);
    RotQuaternionY(r, yRot);
}

// Upper arm (joint 3 or 19): q is parent x rest on entry.
void armRule(int node, int side, float q[4], const float d[4], const float t[4]) {
    // Solves the upper arm and prepares the forearm's bend. A direct target is reached with the
    // triangle of shoulder, elbow and hand, a target with motion only aims the arm and keeps the
    // pose on top, and other modes ease back to the pose. The right arm also drives the chest's
    // lean and the completion flags.
    MotionGeoInfo& g = geo();
    HandIKInfo& info = side ? g.rightHandIKInfo : g.leftHandIKInfo;
    MotionInterpElem* e = interpOf(node);
    ArmPass& arm = mp.arm[side];
    arm.bend = false;
    alignas(16) float target[4];
    CopyQuaternion(target, d);
    if (info.mode == HANDIKMODE_DIRECT_TARGET || info.mode == HANDIKMODE_TARGET_WITH_MOTION) {
        alignas(16) float v[4];
        toNodeFrame(v, info.pos, t, q);
        int16_t zr = 0, yr = 0;
        MatrixDrive_GetTurnXAngleZY(&zr, &yr, v[0], v[1], v[2]);
        int16_t h, p, roll;
        limitHPAngleAndSetB(&h, &p, &roll, limitOf(node), yr, e ? e->rx : 0, zr, e ? e->rz : 0, 0, 0, 1.0f);
        // The limited angles are remembered even when the limit is disabled, so turning it on
        // again continues from a valid side.
        if (e) e->rx = h, e->rz = p;
        if (!info.limitDisable)
            yr = h, zr = p;
        else
            roll = 0;
        alignas(16) float R[4];
        turnXOnto(R, zr, yr);
        if (info.mode == HANDIKMODE_DIRECT_TARGET) {
            const int fore = skel(node).child;
            const int hand = fore >= 0 ? skel(fore).child : -1;
            float L1 = fore >= 0 ? restLen(fore) : 0.0f;
            float L2 = hand >= 0 ? restLen(hand) : 0.0f;
            const int finger = nodeOfJoint(side ? J_YUBIMIG : J_YUBIHDR);
            if (finger >= 0) L2 += restLen(finger);
            // With an L2 of 30 the grip lies at the square root of 35 x 35 + 9, about 35.1.
            if (side) L2 = std::sqrt((L2 + 5.0f) * (L2 + 5.0f) + 9.0f); // the grip, (5, -3) from the hand
            float D = len3(v);
            const float reach = L1 + L2;
            if (side) {
                // A target beyond the arm's reach makes the chest lean toward it instead of
                // stretching the arm; otherwise an earlier lean fades by a tenth per solve.
                if (g.enableIK == 2 && D > reach) {
                    alignas(16) float lean[4], world[4], axis[4];
                    rotateVec(world, q, v);
                    // A horizontal axis at right angles to the target's direction. It vanishes for
                    // a target straight above or below, hence the length test.
                    set4(axis, world[2], 0.0f, -world[0], 0.0f);
                    const float al = len3(axis);
                    if (al > 0.0f) {
                        // About 1.15 degrees per unit of missing reach, so 10 units ask for about
                        // 11.5 degrees, of which four tenths are mixed in per solve.
                        SetQuaternionByAxisRotate(lean, int32_t(208.6f * (D - reach)), axis[0] / al, 0.0f,
                                                  axis[2] / al);
                        slerp(g.chestHandIKRotQ, g.chestHandIKRotQ, lean, 0.6f);
                    }
                } else {
                    slerp(g.chestHandIKRotQ, g.chestHandIKRotQ, IdentityQuaternion, 0.9f);
                }
                if (!info.interpComplete && D > reach) D = reach;
            }
            int16_t sa, ea;
            // Angles at the shoulder and at the hand. Turning the upper arm back by the first and
            // the forearm forward by their sum puts the hand on the line to the target: with D, L1
            // and L2 all 30, the turns are -60 and +120 degrees. A target on the shoulder has no
            // triangle, and the pose stays.
            if (cosineAngle(&sa, D, L1, L2) && cosineAngle(&ea, D, L2, L1)) {
                CopyQuaternion(target, R);
                RotQuaternionX(target, roll);
                RotQuaternionZ(target, -sa);
                SetIdentityQuaternion(arm.foreQ);
                RotQuaternionZ(arm.foreQ, sa + ea);
                arm.bend = true;
            }
        } else {
            MultiQuaternion(target, R, info.offsetQ);
            mul(target, target, d);
            if (side) slerp(g.chestHandIKRotQ, g.chestHandIKRotQ, IdentityQuaternion, 0.9f);
        }
    } else if (side) {
        slerp(g.chestHandIKRotQ, g.chestHandIKRotQ, IdentityQuaternion, 0.9f);
    }
    if (!e) {
        // A ratio of 0 makes the forearm and hand keep their pose as well.
        arm.ratio = 0.0f;
        mul(q, q, d);
        return;
    }
    const float hk = eased(g.handSkeltonInterpRatio);
    const float qk = side ? eased(info.interpRatio) : hk;
    // The record follows the target at its own pace, separate from the ratio that brings it into
    // the pose. The cap prevents overshoot at low frame rates.
    slerp(e->q, target, e->q, std::min(qk, 1.0f));
    const float last = e->ratio;
    if (info.mode)
        e->ratio += (1.0f - e->ratio) * hk;
    else
        e->ratio *= 1.0f - hk;
    arm.ratio = e->ratio;
    alignas(16) float r[4];
    GetSlerpQuaternion(r, e->q, d, e->ratio);
    mul(q, q, r);
    if (side) {
        info.nowInterpComplete = e->ratio > 0.99f ? 1 : 0;
        // Set only in the solve in which the ratio first passes 0.99, while nowInterpComplete
        // stays set as long as it remains above.
        info.interpComplete = e->ratio > 0.99f && !(last > 0.99f) ? 1 : 0;
    }
}

// Forearm (joint 4 or 20).
void foreRule(int side, float q[4], const float d[4]) {
    const ArmPass& arm = mp.arm[side];
    alignas(16) float r[4];
    // Without a solved bend both inputs are the pose, so the ratio has no effect.
    GetSlerpQuaternion(r, arm.bend ? arm.foreQ : d, d, arm.ratio);
    mul(q, q, r);
}

// Hand (joint 6 or 22); q is parent x rest on entry.
void handRule(int node, int side, float q[4], const float d[4]) {
    const MotionGeoInfo& g = geo();
    const bool ignore = side ? g.ignoreRightHandMotion : g.ignoreLeftHandMotion;
    alignas(16) float r[4];
    // An ignored hand motion fades with the arm's ratio: at 1 the hand keeps its rest rotation, at
    // 0 its full pose.
    GetSlerpQuaternion(r, ignore ? IdentityQuaternion : d, d, mp.arm[side].ratio);
    mul(q, q, r);
    if (!side) return;
    MotionInterpElem* e = interpOf(node);
    if (!e) return;
    const MotionStateInfo& s = *motionPass.stateInfo;
    const int mode = s.rootUpdateMode;
    const bool blurOff = motionPass.motKind && motionPass.motKind->weaponBlur;
    if (s.weaponGObj && !blurOff && mode != 0 && mode != 6 && mode != 14 && mode != 19) {
        const float w =
            motionMatrixHooks.getWeaponWeight ? motionMatrixHooks.getWeaponWeight(s.weaponGObj) : 0.0f;
        // A heavier weapon holds the hand back more: 3000 keeps half of the last world rotation,
        // and from 4800 on it stays at 0.8 so that the hand still follows.
        const float lag = std::clamp(w / 6000.0f, 0.0f, 0.8f);
        slerp(e->q, e->q, q, lag);
        CopyQuaternion(q, e->q);
    } else {
        // While the lag is off the record copies the hand, so that switching it on does not pull
        // the hand toward an old rotation.
        CopyQuaternion(e->q, q);
    }
}

// Thigh (joint 45 or 49): the leg bends so that the foot moves by its correction. q is parent x
// rest on entry; t the hip's translation.
void thighRule(int node, int side, float q[4], const float d[4], const float t[4]) {
    const MotionGeoInfo& g = geo();
    // Cleared first, so that an early return leaves the shin and foot on their plain poses.
    mp.legBend[side] = false;
    alignas(16) float posed[4];
    MultiQuaternion(posed, q, d);
    const int shin = skel(node).child;
    const int foot = shin >= 0 ? skel(shin).child : -1;
    if (shin < 0 || foot < 0) {
        CopyQuaternion(q, posed);
        return;
    }
    // Scratch frame at the hip with d applied: shin and foot with their rest offsets and poses.
    const float s = motionPass.scale;
    alignas(16) const float o1[4] = {skel(shin).pos[0] * s, skel(shin).pos[1] * s, skel(shin).pos[2] * s, 0};
    alignas(16) const float o2[4] = {skel(foot).pos[0] * s, skel(foot).pos[1] * s, skel(foot).pos[2] * s, 0};
    alignas(16) float shinQ[4], footQ[4], k1[4], k2[4], f[4];
    MultiQuaternion(shinQ, posed, poseOf(shin));
    MultiQuaternion(footQ, shinQ, poseOf(foot));
    // Saved before the correction, so the foot can keep the orientation of the animation while the
    // leg bends.
    CopyQuaternion(mp.toeQ[side], footQ);
    rotateVec(k1, posed, o1);
    rotateVec(k2, shinQ, o2);
    for (int i = 0; i < 3; i++) f[i] = k1[i] + k2[i];
    f[3] = 0.0f;
    // The correction moves the foot along world y, which works because f is turned into world axes
    // but still starts at the hip.
    f[1] += side ? g.rightFootDiffer : g.leftFootDiffer;
    const float D = len3(f), L1 = restLen(shin), L2 = restLen(foot);
    int16_t a3, a4;
    // The same triangle as the arm, with the angles at hip and foot. A length of 0 fails here,
    // which also covers the division by D below.
    if (!cosineAngle(&a3, D, L1, L2) || !cosineAngle(&a4, D, L2, L1)) {
        CopyQuaternion(q, posed);
        return;
    }
    alignas(16) float u[4];
    inverseRotateVec(u, q, f);
    for (int i = 0; i < 3; i++) u[i] /= D;
    // The leg's bend keeps the side the posed knee bends to: the plane of thigh and foot.
    alignas(16) float thighDir[4], localThigh[4];
    rotateVec(thighDir, posed, o1);
    inverseRotateVec(localThigh, q, thighDir);
    const int16_t a1 = GetTableArcSin(std::clamp(u[1], -1.0f, 1.0f));
    const int16_t a2 = wrap16(-GetTableArcSin(std::clamp(u[2], -1.0f, 1.0f)));
    alignas(16) float A[4];
    SetIdentityQuaternion(A);
    RotQuaternionZ(A, a1);
    RotQuaternionY(A, a2);
    // Exact direction: the rotation from where the two turns put x to u.
    alignas(16) float ax[4], xa[4] = {1, 0, 0, 0}, fix[4];
    rotateVec(ax, A, xa);
    // The two turns only come near to u when it has both y and z parts, so the remaining swing is
    // multiplied in. The finite and magnitude tests drop it when the two directions give no usable
    // rotation.
    GetDifferencialQuaternionWithNoRegularize(fix, u, ax);
    if (std::isfinite(fix[0]) && GetQuaternionMagnitude(fix) > 0.5f) {
        RegularizeQuaternion(fix);
        mul(A, fix, A);
    }
    mp.a1[side] = a1, mp.a2[side] = a2, mp.a3[side] = a3, mp.a4[side] = a4;
    // Bend toward the posed knee: the knee lies on the side of the thigh away from the foot line.
    alignas(16) float bendP[4], bendM[4], tp[4], tm[4];
    // The triangle can bend to either side of the hip-foot line. Both are tried and the one whose
    // thigh lies closer to the posed thigh wins, which keeps the knee from flipping.
    CopyQuaternion(bendP, A);
    RotQuaternionZ(bendP, -a3);
    CopyQuaternion(bendM, A);
    RotQuaternionZ(bendM, a3);
    rotateVec(tp, bendP, xa);
    rotateVec(tm, bendM, xa);
    const float lt = len3(localThigh);
    const float dp = lt > 0 ? tp[0] * localThigh[0] + tp[1] * localThigh[1] + tp[2] * localThigh[2] : 1.0f;
    const float dm = lt > 0 ? tm[0] * localThigh[0] + tm[1] * localThigh[1] + tm[2] * localThigh[2] : 0.0f;
    if (dm > dp) {
        // Shin and thigh must bend to matching sides, so the signs change together with the choice
        // of bendM.
        mp.a3[side] = wrap16(-a3);
        mp.a4[side] = wrap16(-a4);
    }
    mul(q, q, dm > dp ? bendM : bendP);
    mp.legBend[side] = true;
}

void shinRule(int side, float q[4], const float d[4]) {
    if (!mp.legBend[side]) {
        mul(q, q, d);
        return;
    }
    // The outer angle of the knee is the sum of the angles at hip and foot. The posed bend is not
    // added, since the triangle already fixes it.
    RotQuaternionZ(q, mp.a3[side] + mp.a4[side]);
}

void toeRule(int side, float q[4], const float d[4]) {
    if (!mp.legBend[side]) {
        mul(q, q, d);
        return;
    }
    CopyQuaternion(q, mp.toeQ[side]); // the foot keeps its posed orientation
}

// Spreads the bank around the facing axis over the body: at a passiveLevel of 1 and a bank of
// 1000, the waist rotation gets -500 and the head's 500. It depends on rootQ, so it must be
// rebuilt after the root turns.
void buildLean() {
    const MotionGeoInfo& g = geo();
    alignas(16) float f[4];
    GetZUnitVectorOfQuaternion(f, g.rootQ); // the facing axis
    const float bank = float(g.rootBank);
    SetQuaternionByAxisRotate(mp.bankQ, int32_t(bank), f[0], f[1], f[2]);
    SetQuaternionByAxisRotate(mp.bankHaraPNQ, int32_t(bank * (g.passiveLevel - 1.5f)), f[0], f[1], f[2]);
    SetQuaternionByAxisRotate(mp.bankKubiPNQ, int32_t(bank * (g.passiveLevel - 0.5f)), f[0], f[1], f[2]);
}

// Children get the matrix and rotation just computed rather than the stored ones, so nodes beyond
// matrixnum still pass on a correct frame even though they are not written. A negative child or
// sibling ends a branch.
void walk(int first, const float pm[4][4], const float pq[4]) {
    DObj* d = passDObj();
    const int n = motionPass.nbANodes;
    for (int k = first; k >= 0 && k < n; k = skel(k).sibling) {
        alignas(16) float m[4][4], q[4];
        _getFinalMatrix(k, pm, pq, m, q);
        if (k < d->matrixnum) {
            if (d->matrix) std::memcpy(d->matrix[k], m, sizeof m);
            if (d->quaternion) CopyQuaternion(d->quaternion[k], q);
        }
        walk(skel(k).child, m, q);
    }
}

} // namespace

// Has to be called with the current root before a traversal that uses look-at or hand targets; the
// node matrices do not contain it.
void motionMatrixSetRoot(const float root[4]) {
    set4(mp.root, root[0], root[1], root[2], 1.0f);
}

// Computes one node from its parent's matrix and rotation. The rules depend on scratch left by
// earlier nodes, so a single call for a shin, foot, forearm or hand is only meaningful after the
// joint above it has been solved.
void _getFinalMatrix(int me, const float pm[4][4], const float pq[4], float out[4][4], float outQ[4]) {
    const Skelton& s = skel(me);
    MotionGeoInfo& g = geo();
    alignas(16) float t[4], q[4];
    if (s.parent >= 0) {
        alignas(16) const float off[4] = {s.pos[0] * motionPass.scale, s.pos[1] * motionPass.scale,
                                          s.pos[2] * motionPass.scale, 1.0f};
        _ApplyMatrix(t, pm, off);
    } else {
        set4(t, pm[3][0], pm[3][1], pm[3][2], 1.0f);
        // The root node starts a new traversal, so leg bends of the last object or frame are
        // cleared.
        for (int i = 0; i < 2; i++) mp.a1[i] = mp.a2[i] = mp.a3[i] = mp.a4[i] = 0, mp.legBend[i] = false;
    }
    const float* pose = poseOf(me);
    alignas(16) float rest[4], d[4];
    CopyQuaternion(rest, s.q);
    // Leaves the pose as a turn on top of the rest rotation, so that rest x d gives the pose back;
    // the rules rely on this split to replace or blend only d.
    DivQuaternion(d, pose, rest);
    const int joint = s.focusLink;
    // The special joints start from parent x rest.
    auto fromRest = [&] { MultiQuaternion(q, pq, rest); };
    switch (joint) {
        case J_HARA:
            MultiQuaternion(q, pq, pose);
            mul(q, mp.bankHaraPNQ, q);
            break;
        case J_KOSI:
            MultiQuaternion(q, pq, pose);
            // Takes the whole bank out of the hips, so the legs do not tilt with the body.
            DivQuaternion(q, q, mp.bankQ);
            break;
        case J_MUNE: fromRest(), chestTurn(me, q, d, t); break;
        case J_KUBI: fromRest(), neckRule(me, q, d); break;
        case J_KAO: fromRest(), headLookAt(me, q, d, t); break;
        case J_KATAHDR:
        case J_KATAMIG: fromRest(), mul(q, q, d); break;
        case J_JOWAHDR: fromRest(), armRule(me, 0, q, d, t); break;
        case J_JOWAMIG: fromRest(), armRule(me, 1, q, d, t); break;
        case J_UDEHDR: fromRest(), foreRule(0, q, d); break;
        case J_UDEMIG: fromRest(), foreRule(1, q, d); break;
        case J_NEJIRIHDR:
            fromRest();
            // With a direct target the forearm's pose twist is left out and the joint stays at
            // rest.
            if (g.leftHandIKInfo.mode != HANDIKMODE_DIRECT_TARGET) mul(q, q, d);
            break;
        case J_TEHDR: fromRest(), handRule(me, 0, q, d); break;
        case J_TEMIG: fromRest(), handRule(me, 1, q, d); break;
        case J_MOMOHDR:
        case J_MOMOMIG:
        case J_SUNEHDR:
        case J_SUNEMIG:
        case J_TOEHDR:
        case J_TOEMIG: {
            const int side = joint >= J_MOMOMIG ? 1 : 0;
            // With foot correction off, leg joints are posed directly and the leg scratch is not
            // read.
            if (!g.calcFootIK) {
                MultiQuaternion(q, pq, pose);
                break;
            }
            fromRest();
            if (joint == J_MOMOHDR || joint == J_MOMOMIG)
                thighRule(me, side, q, d, t);
            else if (joint == J_SUNEHDR || joint == J_SUNEMIG)
                shinRule(side, q, d);
            else
                toeRule(side, q, d);
            break;
        }
        default: MultiQuaternion(q, pq, pose); break;
    }
    GetMatrixFromQuaternionPos(out, q, t);
    CopyQuaternion(outQ, q);
}

void getFinalMatrixCore(int me) {
    if (!motionPass.skelton || motionPass.nbANodes <= 0) return;
    alignas(16) float base[4][4], zero[4] = {0, 0, 0, 1};
    // The base carries the root's rotation but no translation.
    GetMatrixFromQuaternionPos(base, geo().rootQ, zero);
    walk(me, base, geo().rootQ);
}

// The full entry: the lean first, then the walk. Calling the core alone reuses the lean of the
// last call.
void getFinalMatrix(int me) {
    buildLean();
    getFinalMatrixCore(me);
}

// Fits a yaw and pitch into a 3 x 3 table and reads off the matching bank. The rows are the upper,
// middle and lower pitch, the columns the low, centre and high yaw. Without a table the angles
// pass through with no bank.
void limitHPAngleAndSetB(int16_t* limH, int16_t* limP, int16_t* bank, const MotionLimitDef* lim, int16_t head,
                         int16_t lastH, int16_t pitch, int16_t lastP, int bankLimit, int enableMail,
                         float ratio) {
    (void)lastP;
    *limH = head;
    *limP = pitch;
    *bank = 0;
    if (!lim) return;
    MotionStateInfo* s = enableMail ? motionPass.stateInfo : nullptr;
    // Status bits are raised only for callers that ask for it, here the head; chest and arms pass
    // 0.
    auto mail = [&](int bit) {
        if (s) s->lastGeoStatus |= bit;
    };
    const MotionLimitDef &r0 = lim[0], &r1 = lim[1], &r2 = lim[2];
    const float yawLo = r1.pos[0].head * kDegToAngle, yawHi = r1.pos[2].head * kDegToAngle;
    const float offs = r1.headOffs * kDegToAngle;
    // 1. A target swinging round the back keeps the side it came from.
    if (ratio > 0.0f) {
        // With ratio 1, a last yaw below 0 and a new one of 30000, the target is 2768 short of
        // half a turn. If that is under the offset, the yaw stays at the low limit instead of
        // jumping across to the high one.
        const float w = (1.0f - ratio) * 32768.0f;
        if (lastH < 0 && head > 0 && (32768.0f - w - float(head)) / ratio < offs) {
            *limH = toAngle(r1.pos[0].head);
            mail(MOTGEOSTAT_WANTTOTURNRIGHT);
        } else if (lastH > 0 && head < 0 && (float(head) + 32768.0f - w) / ratio < offs) {
            *limH = toAngle(r1.pos[2].head);
            mail(MOTGEOSTAT_WANTTOTURNLEFT);
        }
    }
    // 2. The yaw range.
    if (float(*limH) < yawLo) {
        *limH = toAngle(r1.pos[0].head);
        mail(MOTGEOSTAT_WANTTOTURNRIGHT);
    } else if (float(*limH) > yawHi) {
        *limH = toAngle(r1.pos[2].head);
        mail(MOTGEOSTAT_WANTTOTURNLEFT);
    }
    // 3. The pitch range along the yaw.
    const int side = *limH < 0 ? 0 : 2;
    const float yawLimit = side == 0 ? yawLo : yawHi;
    // How far the yaw is toward its limit, 0 at the centre and 1 at the edge. A limit of 0 counts
    // as the centre and avoids the division.
    const float u = yawLimit != 0.0f ? std::fabs(float(*limH) / yawLimit) : 0.0f;
    auto along = [&](const MotionLimitDef& r, float MotionLimitHead::*f) {
        const float c = r.pos[1].*f, e = r.pos[side].*f;
        // Halfway to the yaw limit, a centre value of 60 degrees and an edge value of 20 give 40.
        return (c + (e - c) * u) * kDegToAngle;
    };
    const float upper = along(r0, &MotionLimitHead::pitch), lower = along(r2, &MotionLimitHead::pitch);
    // Sorted because the clamp needs its bounds in order, whichever row holds the larger pitch.
    const float hi = std::max(upper, lower), lo = std::min(upper, lower);
    float p = std::clamp(float(*limP), lo, hi);
    *limP = wrap16(int32_t(p));
    // 4. The bank from the grid.
    const float b1 = along(r1, &MotionLimitHead::bank), b0 = along(r0, &MotionLimitHead::bank),
                b2 = along(r2, &MotionLimitHead::bank);
    const float pitchLimit = p >= 0.0f ? hi : lo;
    const float v = pitchLimit != 0.0f ? std::fabs(p / pitchLimit) : 0.0f;
    // Blends from the middle row toward the row on the pitch's side: at half the pitch limit,
    // banks of 10 and 30 degrees give 20.
    float b = p >= 0.0f ? b1 + (b0 - b1) * v : b1 + (b2 - b1) * v;
    // 5. Optionally toward the centre bank of the pitch row.
    if (bankLimit) b = b * (1.0f - v) + (p >= 0.0f ? r0 : r2).pos[1].bank * kDegToAngle * v;
    *bank = wrap16(int32_t(b));
}

// Returns 1 when it replaced ipQ. The smoothed rotation is in world space, so a fast body turn can
// leave it outside the yaw range; it is then rebuilt from the last offset relative to the body.
int avoidReverseInterpOnCurrentMatrix(float ipQ[4], const MotionLimitDef* lim, const float ipLQ[4],
                                      const float current[4]) {
    if (!lim) return 0;
    float lo, hi;
    yawRange(lim, 1.0f, &lo, &hi);
    const float yaw = float(yawFrom(ipQ, current));
    if (yaw >= lo && yaw <= hi) return 0;
    MultiQuaternion(ipQ, current, ipLQ);
    return 1;
}

// Adds a second threshold to the check above. With a range of 80 degrees either way and a limit of
// 1.2, a yaw of 90 goes back to the last relative rotation, while 100, past 96, jumps straight to
// the limited target.
int avoidReverseInterpOnCurrentMatrixWithLimit(float ipQ[4], const MotionLimitDef* lim, const float ipLQ[4],
                                               const float limQ[4], float emergencyLimit,
                                               const float current[4]) {
    if (!lim) return 0;
    float lo, hi, elo, ehi;
    yawRange(lim, 1.0f, &lo, &hi);
    yawRange(lim, emergencyLimit, &elo, &ehi);
    const float yaw = float(yawFrom(ipQ, current));
    if (yaw < elo || yaw > ehi) {
        MultiQuaternion(ipQ, current, limQ);
        return 1;
    }
    if (yaw < lo || yaw > hi) {
        MultiQuaternion(ipQ, current, ipLQ);
        return 1;
    }
    return 0;
}

namespace {
// Works on the object given rather than on the running pass, so it checks the node against that
// object's own skeleton. The smoothed rotation q is left as it was; only the ratio, the stored
// step and the relative rotation are reset. Returns 0 when there is no such record.
int resetInterp(GObj* gObj, int joint, float ratio) {
    const DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->skelFocus || !d->animation.nodeInterp || joint < 0 || joint >= NB_SKELFOCUSNODES) return 0;
    const int node = d->skelFocus[joint];
    if (node < 0 || node >= d->nbSkeltons) return 0;
    MotionInterpElem& e = d->animation.nodeInterp[node];
    e.ratio = ratio;
    SetIdentityQuaternion(e.wQ);
    SetIdentityQuaternion(e.tgtLQ);
    return 1;
}
} // namespace

// A ratio of 0 gives the pose full weight, so the joint eases into its target again from the
// start.
int ResetMotionProgramInterpInfo(GObj* gObj, int joint) {
    return resetInterp(gObj, joint, 0.0f);
}

// A ratio near 1 makes the recorded rotation count at once, without easing in.
int ResetMotionProgramInterpInfoWithRatio(GObj* gObj, int joint, float ratio) {
    return resetInterp(gObj, joint, ratio);
}
