// Least forms of the motion state's set-up: the start values of a new object's geometry and play
// state, and its facing; the motion code fills the state out.
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geo_local.hpp"

#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/sound/sound.hpp"

#include <cstring>
#include <initializer_list>

namespace {

// A full turn is 65536 angle units, so this is 65536 divided by two pi; a quarter turn of
// 1.5707963 radians becomes 16384.
constexpr float kUnitsPerRadian = 10430.378f;

using NodeMatrix = const float (*)[4];

void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}

// Value-initialisation zeroes the whole struct, so just the fields with a non-zero start are
// named: w is 1 for points and for identity quaternions. Being constexpr, it can feed the
// constinit templates below.
constexpr MotionGeoInfo makeGeoInfo() {
    MotionGeoInfo g{};
    g.rootPos[3] = g.lastRootPos[3] = g.rootPositionReserver[3] = 1.0f;
    g.lastRootGlobalPos[3] = g.lastNodeGlobalPos[3] = 1.0f;
    g.rootQ[3] = 1.0f;
    // The plane is a*x + b*y + c*z + d = 0, so these values describe the level floor y = 0.
    g.lastPlane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, 0.0f};
    g.lastNodeID = -1;
    g.rootMotionQ[3] = g.rootBaseQ[3] = 1.0f;
    g.passiveLevel = 1.0f;
    g.nodeFixTargetRotOffset[3] = g.nodeFixTargetPosOffset[3] = 1.0f;
    g.strideRatio = 1.0f;
    for (HandIKInfo* h : {&g.leftHandIKInfo, &g.rightHandIKInfo}) {
        // A null object with node -1 is the form used for no target; the hand code finds no node
        // matrix for it and leaves the hand alone.
        h->tgtInfo.obj = ObjectPointer{nullptr, -1};
        h->tgtInfo.pos[3] = h->pos[3] = 1.0f;
        h->offsetQ[3] = 1.0f;
        h->interpRatio = 0.15f;
    }
    g.chestHandIKRotQ[3] = 1.0f;
    g.lookAtTargetPos[3] = 1.0f;
    g.baseSkeltonInterpRatio = 0.09f;
    g.handSkeltonInterpRatio = 0.15f;
    g.baseSkeltonOmegaAccelRatio = g.baseSkeltonOmegaDelayRatio = 0.1f;
    g.rootOffset[3] = g.lastNodePos[3] = g.lastParentGlobalPos[3] = g.lastNodeLocalPos[3] = 1.0f;
    g.enableFootIK = 1;
    g.rootPositionReserveParentObj = ObjectPointer{nullptr, -1};
    g.expCol = CollisionInfo{{nullptr, -1}, nullptr};
    g.wallUpperFieldPlane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, 0.0f};
    for (MotionColInfo* c : {&g.currentColInfo, &g.workColInfo}) {
        c->wall = c->cliff = CollisionInfo{{nullptr, -1}, nullptr};
        c->wallEdgeID = c->cliffEdgeID = -1;
    }
    return g;
}

// Gives non-zero starts to flags that switch work on, ids whose empty value is -1, and unit
// directions.
constexpr MotionStateInfo makeStateInfo() {
    MotionStateInfo s{};
    s.playMode = MOTPLAYMODE_ORIENT;
    s.tStart = s.tEnd = s.nextMotionKind = -1;
    s.status = 1;
    s.speedRatio = s.slopeSpeedRatio = 1.0f;
    s.enableMotionSlowUnderWater = 1;
    s.differentRootUpdateMode = 1;
    s.rootUpdateMode = 1;
    s.curBlendFrame = 1;
    // Facing starts along +Z, which motionYawQuaternion turns into a yaw of zero.
    s.orient[2] = s.lastOrient[2] = 1.0f;
    s.fieldColCalcFlag = s.wallHitCalcFlag = s.colInfoCalcFlag = s.ikCalcFlag = 1;
    // These two distances hold until the first geometry pass, where clearCollisionStatus replaces
    // them with FLT_MAX.
    s.heightOfCliff = 150.0f;
    s.distanceFromWall = 700.0f;
    for (float* v : {s.orientOfCliff, s.verticalOrientToWall, s.orientOfWall, s.orientOfWallSide})
        v[2] = v[3] = 1.0f;
    s.ropeHangablePos = 100.0f;
    s.seGroup[0] = s.seGroup[1] = -1;
    return s;
}

constexpr MotionPointer makeMotionPointer() {
    MotionPointer m{};
    m.exceptCol = ObjectPointer{nullptr, -1};
    m.clip[3] = 1.0f;
    return m;
}

constexpr EmphasysElement makeEmphasys() {
    EmphasysElement e{};
    e.vel[3] = e.acc[3] = e.last[3] = e.lastLast[3] = 1.0f;
    return e;
}

// Going through int32_t lets angles beyond half a turn wrap instead of overflowing the float
// conversion: 4.712389 radians gives about 49152, which wraps to about -16384, the same direction.
int16_t toAngle(float radians) {
    return int16_t(int32_t(radians * kUnitsPerRadian));
}

} // namespace

constinit const MotionGeoInfo initialMotionGeoInfo = makeGeoInfo();
constinit const MotionStateInfo initialMotionStateInfo = makeStateInfo();
constinit const FrameDependSequence initialFrameDependSequence{};
constinit const MotionPointer initialMotionPointer = makeMotionPointer();
constinit const MotionInterpElem initialNodeInterp{
    {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0, 0, 0, 0, 0, 0};
constinit const EmphasysElement initialEmphasysElement = makeEmphasys();
constinit const MotionStreamParam initialMotionStreamParam{0, {0.0f, 0.0f, 0.0f, 1.0f}};

// Overwrites the whole struct first, so anything set on it earlier is lost, then places the object
// at the given point.
void InitMotionGeoInfo(MotionGeoInfo* geo, float px, float py, float pz, float rx, float ry, float rz) {
    *geo = initialMotionGeoInfo;
    set4(geo->rootPos, px, py, pz, 1.0f);
    // The previous positions must match the new root; otherwise the first pass would take the gap
    // between lastRootPos and lastRootGlobalPos for a movement of the floor.
    for (float* p :
         {geo->lastRootPos, geo->rootPositionReserver, geo->lastRootGlobalPos, geo->lastNodeGlobalPos})
        std::memcpy(p, geo->rootPos, sizeof geo->rootPos);
    SetIdentityQuaternion(geo->rootQ);
    // Rotations do not commute, so the order Y, X, Z is part of the result; each angle is applied
    // negated.
    RotQuaternionY(geo->rootQ, -toAngle(ry));
    RotQuaternionX(geo->rootQ, -toAngle(rx));
    RotQuaternionZ(geo->rootQ, -toAngle(rz));
    // With b = -1 and d = py the plane is y = py, a level floor through the start point.
    geo->lastPlane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, py};
}

// The template holds -1 in both sound groups, so they are asked for after the copy; each call asks
// for two more.
void InitMotionStateInfo(MotionStateInfo* stat) {
    *stat = initialMotionStateInfo;
    stat->seGroup[0] = soundSeGroupGet();
    stat->seGroup[1] = soundSeGroupGet();
}

void InitFrameDependSequence(FrameDependSequence* seq) {
    *seq = initialFrameDependSequence;
}

void SetMotionDirectionByDObj(DObj* d, const float dir[4]) {
    // A direction with no horizontal part has no heading, so the old one stays.
    if (dir[0] == 0.0f && dir[2] == 0.0f) return;
    alignas(16) float v[4] = {dir[0], 0.0f, dir[2], 1.0f};
    float* orient = d->animation.stateInfo.orient;
    _NormalizeVector(orient, v);
    // With a parent, orient is kept in the parent's frame, so the world direction is turned by the
    // inverse of the parent's rotation.
    if (NodeMatrix pm = motionParentMatrix(d)) {
        alignas(16) float inv[4][4];
        MatrixDrive_SetTransposeMatrix(inv, pm);
        motionTurnDirection(orient, inv);
    }
}

void SetMotionDirection(GObj* gop, const float dir[4]) {
    if (gop && gop->d.dobj) SetMotionDirectionByDObj(gop->d.dobj, dir);
}
