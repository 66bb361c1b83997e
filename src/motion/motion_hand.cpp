// Hand targets (see motion_hand.hpp).
#include "src/motion/motion_hand.hpp"

#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_se.hpp"
#include "src/motion/motion_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These index skelFocus and are not node numbers; jointNode maps them to the nodes of a given
// skeleton.
enum : int { J_JOWAHDR = 3, J_TEHDR = 6, J_JOWAMIG = 19, J_UDEMIG = 20, J_TEMIG = 22 };
constexpr int kHandsMeetPackage = 83;

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// The node of a named joint, -1 when the object lacks it.
int jointNode(const GObj* gObj, int joint) {
    const DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->skelFocus || joint < 0 || joint >= NB_SKELFOCUSNODES) return -1;
    const int n = d->skelFocus[joint];
    return n >= 0 && n < d->nbSkeltons ? n : -1;
}

// Accepts the -1 that jointNode returns for a missing joint, so the two can be chained and a
// single null test covers both.
const float (*nodeMatrix(const GObj* gObj, int node))[4] {
    const DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->matrix || node < 0 || node >= d->matrixnum) return nullptr;
    return d->matrix[node];
}

bool nodePos(float out[4], const GObj* gObj, int node) {
    const auto* m = nodeMatrix(gObj, node);
    if (!m) return false;
    set4(out, m[3][0], m[3][1], m[3][2], 1.0f);
    return true;
}

// Point p (w 1) in the frame of a node matrix.
void applyPoint(float out[4], const float m[4][4], const float p[4]) {
    // Input and result have their own aligned storage, so out may overlap p.
    alignas(16) float in[4] = {p[0], p[1], p[2], 1.0f}, r[4];
    _ApplyMatrix(r, m, in);
    set4(out, r[0], r[1], r[2], 1.0f);
}

float len3(const float v[4]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Unit vector of a - b; false for a zero or non-finite length.
bool unitFrom(float out[4], const float a[4], const float b[4]) {
    alignas(16) float v[4] = {a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0f};
    const float l = len3(v);
    // The negated test also catches NaN; on failure out is left as it was.
    if (!(l > 0.0f) || !std::isfinite(l)) return false;
    set4(out, v[0] / l, v[1] / l, v[2] / l, 0.0f);
    return true;
}

// Null for an id outside the table, which HandManager reads as effect 0. The object must have a
// DObj.
const MotionKind* kindRow(const GObj* gObj) {
    if (!motionOrientTables.kind) motionOrientUseCompiledTables();
    const int id = gObj->d.dobj->animation.stateInfo.motionKind;
    return id >= 0 && id < motionOrientTables.nbKind ? &motionOrientTables.kind[id] : nullptr;
}

// The rotation taking baseDir to the effector direction.
void effectorOffset(float q[4], const MotionIKEffKind* eff, const float baseDir[4]) {
    // Starting from the identity means every early return below leaves the hand unturned.
    SetIdentityQuaternion(q);
    if (!eff) return;
    alignas(16) float e[4] = {eff->dir[0], eff->dir[1], eff->dir[2], 0.0f};
    const float l = len3(e);
    if (!(l > 0.0f)) return;
    for (int i = 0; i < 3; i++) e[i] /= l;
    // Rounding can push the product of two unit vectors just past 1, outside the domain of the arc
    // cosine.
    const float dot = std::clamp(e[0] * baseDir[0] + e[1] * baseDir[1] + e[2] * baseDir[2], -1.0f, 1.0f);
    const int16_t angle = GetTableArcCos(dot);
    if (angle == 0) return;
    // The axis is baseDir cross e. For baseDir (1, 0, 0) and e (0, 1, 0) the angle is 16384 and
    // the axis (0, 0, 1). Parallel or opposite directions give a zero axis, which cannot define a
    // turn.
    const float ax = baseDir[1] * e[2] - baseDir[2] * e[1], ay = baseDir[2] * e[0] - baseDir[0] * e[2],
                az = baseDir[0] * e[1] - baseDir[1] * e[0];
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) return;
    SetQuaternionByAxisRotate(q, angle, ax, ay, az);
}

// The target is stored in the node's frame and converted anew on each call, so the hand follows a
// moving object. On failure the last position stays.
bool holdLocalPos(HandIKInfo* info) {
    const auto* m = nodeMatrix(info->tgtInfo.obj.gObj, info->tgtInfo.obj.matID);
    if (!m) return false;
    applyPoint(info->pos, m, info->tgtInfo.pos);
    return true;
}

// Node position projected onto the wall the object is engaged with.
bool wallPoint(float out[4], GObj* gObj, int srcNodeID) {
    const MotionColInfo& c = gObj->d.dobj->animation.geoInfo.currentColInfo;
    alignas(16) float p[4];
    if (!c.wall.col || !motionFieldHooks.globalWallPlane || !nodePos(p, gObj, srcNodeID)) return false;
    SimplePlane plane;
    motionFieldHooks.globalWallPlane(&plane, &c.wall);
    const SimplePlaneParam& w = plane.param;
    const float nn = w.a * w.a + w.b * w.b + w.c * w.c;
    if (!(nn > 0.0f)) return false;
    // Dividing by the squared normal length makes the projection right for normals that are not of
    // unit length. For the plane 2z - 10 = 0 and a point at z = 8, k is 1.5 and the result z = 5.
    const float k = (w.a * p[0] + w.b * p[1] + w.c * p[2] + w.d) / nn;
    set4(out, p[0] - w.a * k, p[1] - w.b * k, p[2] - w.c * k, 1.0f);
    return true;
}

} // namespace

// Measures the arm from the skeleton's rest offsets: b[0] is the first segment, b[1] the two after
// it together. A missing joint or child counts as 0, and the sign of the offset is ignored because
// only the length matters.
void getBone(float b[2], GObj* gObj) {
    b[0] = b[1] = 0.0f;
    const DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->skelton) return;
    const float scale = d->rts ? d->rts->scale[0] : 1.0f;
    auto childX = [&](int joint) {
        const int n = jointNode(gObj, joint);
        const int c = n >= 0 ? d->skelton[n].child : -1;
        return c >= 0 && c < d->nbSkeltons ? std::fabs(d->skelton[c].pos[0]) : 0.0f;
    };
    b[0] = childX(J_JOWAMIG) * scale;
    b[1] = (childX(J_UDEMIG) + childX(J_TEMIG)) * scale;
}

// Finds the point where two arms meet. The own arm length L1, the partner's L2 and the distance
// between the two source nodes form a triangle, and its corner away from both nodes becomes the
// hand target. Returns 0 without touching info->pos when a node is missing or no direction can be
// formed.
int connectToTarget(GObj* gObj, HandIKInfo* info, int mySrcID, int myFocusID, int tgtSrcID) {
    GObj* partner = info->tgtInfo.obj.gObj;
    alignas(16) float mine[4], theirs[4], focus[4];
    if (!partner || !nodePos(mine, gObj, mySrcID) || !nodePos(theirs, partner, tgtSrcID) ||
        !nodePos(focus, partner, myFocusID))
        return 0;
    float b[2];
    getBone(b, gObj);
    const float L1 = b[0] + b[1];
    getBone(b, partner);
    const float L2 = b[0] + b[1];
    alignas(16) const float v[4] = {mine[0] - theirs[0], mine[1] - theirs[1], mine[2] - theirs[2], 0.0f};
    const float dist = len3(v);
    const float hl = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    alignas(16) float toward[4];
    // Hands at one point, or one straight above the other, give no direction to reach in.
    if (!(dist > 0.0f) || !(hl > 0.0f) || !unitFrom(toward, focus, mine)) return 0;
    // The arms cannot meet, so the target is set L2 short of the focus: with the focus 200 away
    // and L2 at 60, the hand reaches for a point 140 away.
    if (L1 + L2 < dist) {
        set4(info->pos, focus[0] - L2 * toward[0], focus[1] - L2 * toward[1], focus[2] - L2 * toward[2],
             1.0f);
        return 1;
    }
    // A zero arm length would divide by zero in the cosine below, so the hand stays at its own
    // source node.
    if (!(L1 > 0.0f)) {
        set4(info->pos, mine[0], mine[1], mine[2], 1.0f);
        return 1;
    }
    // (v with y = 0, normalised) x unit Y.
    const float hx = v[0] / hl, hz = v[2] / hl;
    // The axis is horizontal and at right angles to the line between the nodes, so the arm bends
    // in the vertical plane through them.
    const float axis[3] = {-hz, 0.0f, hx};
    // Law of cosines for the angle at the own node. A distance of 80 with both arms at 50 gives
    // 0.8, about 37 degrees. If one arm is too long for a triangle the value leaves the range:
    // distance 10 with arms 60 and 40 gives 1.75, clamped to an angle of 0.
    const int16_t alpha =
        GetTableArcCos(std::clamp((dist * dist + L1 * L1 - L2 * L2) / (2.0f * dist * L1), -1.0f, 1.0f));
    alignas(16) float q[4], m[4][4], w[4], r[4];
    SetQuaternionByAxisRotate(q, alpha, axis[0], axis[1], axis[2]);
    GetMatrixFromQuaternion(m, q);
    set4(w, toward[0] * L1, toward[1] * L1, toward[2] * L1, 0.0f);
    _ApplyMatrix(r, m, w);
    if constexpr (kLater) {
        // The horizontal reach stays within the horizontal distance to the partner's shoulder.
        const float dx = focus[0] - mine[0], dz = focus[2] - mine[2];
        const float h2 = dx * dx + dz * dz, w2 = r[0] * r[0] + r[2] * r[2];
        if (w2 > h2 && w2 > 0.0f) {
            const float h = std::sqrt(h2), s = h / std::sqrt(w2);
            r[0] *= s, r[2] *= s;
            // Y is worked out again so that the reach keeps its length L1: with L1 at 50 and a
            // horizontal limit of 30 it becomes 40.
            r[1] = std::sqrt(std::max(0.0f, L1 * L1 - h2));
        }
    }
    set4(info->pos, mine[0] + r[0], mine[1] + r[1], mine[2] + r[2], 1.0f);
    return 1;
}

// Turns the requested target mode into a position and an IK mode. Each case that lacks its node,
// wall or partner breaks before setting info->mode, so the hand keeps the HANDIKMODE_NOPROC that
// HandManager gave it. The return value is 1 in every case.
float _handManager(GObj* gObj, HandIKInfo* info, const MotionIKEffKind* effKind, const float baseDir[4],
                   int srcNodeID) {
    switch (info->tgtInfo.mode) {
        case HANDMODE_HOLD_TGT_LOCALPOS:
            if (!holdLocalPos(info)) break;
            // Once the hand has arrived it follows its target faster and without the limit;
            // HandManager resets both values on every call, so they must be set again each time.
            if (info->interpComplete) info->limitDisable = 1, info->interpRatio = 0.5f;
            info->mode = HANDIKMODE_DIRECT_TARGET;
            break;
        case HANDMODE_ORIENT_TO_WALL_WITH_MOTION:
            if (!wallPoint(info->pos, gObj, srcNodeID)) break;
            effectorOffset(info->offsetQ, effKind, baseDir);
            info->mode = HANDIKMODE_TARGET_WITH_MOTION;
            break;
        case HANDMODE_ORIENT_TO_TGT_WITH_MOTION:
            if (!holdLocalPos(info)) break;
            effectorOffset(info->offsetQ, effKind, baseDir);
            info->mode = HANDIKMODE_TARGET_WITH_MOTION;
            break;
        case HANDMODE_CONNECT_TO_TGT_RIGHTHAND: {
            const int node = jointNode(gObj, J_JOWAMIG);
            if (connectToTarget(gObj, info, srcNodeID, node, node)) info->mode = HANDIKMODE_DIRECT_TARGET;
            break;
        }
        case HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND: {
            GObj* partner = info->tgtInfo.obj.gObj;
            const auto* m = nodeMatrix(partner, jointNode(gObj, J_TEHDR));
            if (!m) break;
            // A fixed point in the frame of the partner's node, so it moves and turns with that
            // node.
            alignas(16) const float grip[4] = {7.0f, -4.0f, 0.0f, 1.0f};
            applyPoint(info->pos, m, grip);
            if (info->interpComplete) ExecuteSEPackage(partner, kHandsMeetPackage);
            if (info->nowInterpComplete) info->limitDisable = 1, info->interpRatio = 0.5f;
            info->mode = HANDIKMODE_DIRECT_TARGET;
            break;
        }
        default: break; // 0, 4 and 7: the hand stays without inverse kinematics
    }
    return 1.0f;
}

// Resets both hands, then resolves their targets, so a hand whose target vanished falls back to
// plain motion in the same call. Targets have to be set in tgtInfo before this runs.
void HandManager(GObj* gObj) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d) return;
    MotionGeoInfo& g = d->animation.geoInfo;
    for (HandIKInfo* h : {&g.leftHandIKInfo, &g.rightHandIKInfo}) {
        h->mode = HANDIKMODE_NOPROC;
        h->limitDisable = 0;
        h->interpRatio = g.handSkeltonInterpRatio;
    }
    if (g.enableIK && d->skelton) {
        const MotionKind* k = kindRow(gObj);
        const int right = k ? int(k->rightHandIKEffect) : 0, left = k ? int(k->leftHandIKEffect) : 0;
        alignas(16) static constexpr float kUnitX[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        // An effect number outside the table becomes null, which effectorOffset treats as no turn.
        auto eff = [](int i) {
            return i >= 0 && i < kMotionIKEffKindRows ? &motionIKEffKind[size_t(i)] : nullptr;
        };
        _handManager(gObj, &g.rightHandIKInfo, eff(right), kUnitX, jointNode(gObj, J_JOWAMIG));
        _handManager(gObj, &g.leftHandIKInfo, eff(left), kUnitX, jointNode(gObj, J_JOWAHDR));
    }
    // Closes a tenth of the gap to 1 per call, even with IK off: from 0 it goes to 0.1, then 0.19,
    // approaching 1 without passing it.
    g.passiveLevel += (1.0f - g.passiveLevel) * 0.1f;
}
