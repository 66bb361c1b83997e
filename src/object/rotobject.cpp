/*
 * Turns a bar by the push of a hand and keeps the result as two numbers: a wrapping angle used for
 * display and a running total used for counting. A grip is first stored in the bar's own frame,
 * then turned back into world space as the bar moves. Each push compares the hand's joint with
 * that stored grip and passes a turn to one shared step, which applies the bar type's rules and
 * may move a winch's parent. The total and the angle are what the save functions write and read
 * back, at intervals spread between bars.
 */
#include "src/object/rotobject.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/object.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

ObjSaveHooks objSaveHooks;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadToAngle = 10430.378f;
constexpr float kWinchRise = 31.831f; // 200 units a full turn
constexpr int kSaveFrames = 31, kTimerCycle = 30;
constexpr float kHoldY = -50.0f;
constexpr float kLaterMargin = 10.0f;
int nextTimer;

// Bytes go low first by shifts, so the record does not depend on the host's byte order or on the
// pointer's alignment.
void putU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}
uint16_t getU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// v into the frame of m (rotation only when w is 0).
void intoFrame(float out[4], const float (*m)[4], const float v[4]) {
    alignas(16) float inv[4][4], in[4];
    MatrixDrive_SetTransposeMatrix(inv, m);
    std::memcpy(in, v, sizeof in);
    _ApplyMatrix(out, inv, in);
}

void outOfFrame(float out[4], const float (*m)[4], const float v[4]) {
    alignas(16) float in[4], mm[4][4];
    std::memcpy(in, v, sizeof in);
    std::memcpy(mm, m, sizeof mm);
    _ApplyMatrix(out, mm, in);
}

// The later edition turns in a frame of the bar's yaw alone.
void turnFrame(float (*m)[4], GObj* gObj) {
    getRootMatrixRotObject(m, gObj);
    if constexpr (kLater) {
        // Only the heading of the z axis is kept: x / len and z / len are the sine and cosine of
        // the yaw, so a tilted bar still turns in a level plane. A z axis pointing straight along
        // y has no heading and leaves the identity rotation.
        const float x = m[2][0], z = m[2][2];
        const float len = std::sqrt(x * x + z * z);
        const float t[4] = {m[3][0], m[3][1], m[3][2], 1.0f};
        std::memcpy(m, InitialMatrix, sizeof(float[4][4]));
        if (len > 0.0f) {
            m[0][0] = z / len, m[0][2] = -x / len;
            m[2][0] = x / len, m[2][2] = z / len;
        }
        std::memcpy(m[3], t, sizeof t);
    }
}

// The y part of a x b: its sign tells on which side of a, seen along y, b lies. From +z to +x it
// is positive.
float cross2y(const float* a, const float* b) {
    return a[2] * b[0] - a[0] * b[2];
}

// The winch's turn moved into its parent's height: false at a limit (the parent held there).
bool winch(const ROExtGeo* r, GObj* parent, float turn) {
    DObj* pd = parent->d.dobj;
    if (!pd || !pd->matrix || pd->matrixnum <= 0) return true;
    float* t = pd->matrix[0][3];
    // The limits apply to the negated y. With max 200, a parent at y -190 and a turn of -0.5, y
    // becomes about -205.9, is put back to -200, and the refusal keeps the bar from turning.
    t[1] += turn * kWinchRise;
    SetRootPosition(parent, t);
    if (-t[1] > r->max || -t[1] < r->min) {
        t[1] = -t[1] > r->max ? -r->max : -r->min;
        SetRootPosition(parent, t);
        return false;
    }
    return true;
}

// The turn step: `turn` radians added to the bar's turn and count, as its type allows.
int turnStep(ROExtGeo* r, GObj* gObj, float turn) {
    if (r->type == kRotObjectOneWay && turn >= 0.0f) return 0;
    if (r->type == kRotObjectWinch && gObj->d.dobj->parent.gObj && !winch(r, gObj->d.dobj->parent.gObj, turn))
        return 0;
    // The fraction is cut off, so 0.01 radians gives 104 units and a very small turn gives 0 yet
    // still counts as done. rot wraps within 16 bits while totalRot goes on past full turns.
    const int step = int(turn * kRadToAngle);
    r->rot = int16_t(r->rot + step);
    r->totalRot += step;
    return 1;
}

} // namespace

ROExtGeo* rotObjectExtGeo(const GObj* gObj) {
    return gObj && gObj->kind == OBJKIND_ROTOBJECT && gObj->d.dobj
               ? static_cast<ROExtGeo*>(gObj->d.dobj->extGeo)
               : nullptr;
}

void ResetRotObjectTimers() {
    nextTimer = 0;
}

void* InitRotObjectGeo(GObj* gObj, SObjSimpleSetting* geo) {
    auto* r = static_cast<ROExtGeo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(ROExtGeo)), 16));
    if (!r) return nullptr;
    *r = ROExtGeo{};
    // Bars start at different counts so that their saves do not all fall on one frame.
    r->timer = nextTimer;
    nextTimer = (nextTimer + 1) % kTimerCycle;
    std::memcpy(r->ctr, geo->pos, sizeof r->ctr);
    r->ctr[3] = 1.0f;
    r->type = geo->commonIntValue;
    // The yaw in radians taken as degrees: the root rotation already carries the layout yaw.
    r->rot = int16_t(int(geo->angles[1] * 32768.0f / 180.0f));
    // The cleared record holds 0 here, which would stop every push in the later edition.
    r->turnRatio = 1.0f;
    r->scaleFactor = geo->scale[1] < 0.05f ? 1.0f : geo->scale[1];
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (r->type == kRotObjectWinch) {
        r->max = geo->scale[2];
        r->min = geo->scale[0];
        if (d) SetRootPosition(gObj, ZeroPoint);
    }
    // One render record per object of the model.
    const int objects = d && d->rts && d->polygon ? int(d->polygon->object_num) : 0;
    for (int i = 0; i < objects; i++) d->rts[i].scale[0] = d->rts[i].scale[1] = d->rts[i].scale[2] = 1.0f;
    return r;
}

void getRootMatrixRotObject(float (*m)[4], GObj* gObj) {
    alignas(16) float root[4][4];
    GetRootMatrix(gObj, root);
    const ROExtGeo* r = rotObjectExtGeo(gObj);
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), root, sizeof root);
    MatrixDrive_RotMatrixY(r ? r->rot : 0);
    std::memcpy(m, MatrixDrive_GetMatrix(), sizeof root);
    MatrixDrive_PopMatrix();
}

void RotObjectGeo(GObj* gObj) {
    ROExtGeo* r = rotObjectExtGeo(gObj);
    if (!r) return;
    // The test reads the count before adding to it, so a bar starting at 0 stores on its 32nd call
    // and one starting at 5 on its 27th.
    if (r->timer++ >= kSaveFrames) {
        r->timer = 0;
        if (objSaveHooks.store) objSaveHooks.store(gObj);
    }
}

void RotObjectDL(GObj* gObj) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d || !d->matrix || d->matrixnum <= 0) return;
    getRootMatrixRotObject(d->matrix[0], gObj);
    w4n_DispZOQ1(gObj);
}

void GetRotObjectHoldPoint(float holdPos[4], float holdDir[4], const CollisionInfo* colInfo,
                           GObj* moverGObj) {
    SimplePlane plane{};
    GetGlobalWallPlane(&plane, colInfo);
    alignas(16) float root[4], pos[4], dir[4];
    GetRootPosition(moverGObj, root);
    if constexpr (kLater)
        GetProjectionOfPlaneWithKeepAway(pos, &plane, root, kLaterMargin);
    else
        GetProjectionPosOfPlane(pos, &plane, root);
    pos[3] = 1.0f;
    dir[0] = -plane.param.a, dir[1] = -plane.param.b, dir[2] = -plane.param.c, dir[3] = 0.0f;
    const GObj* owner = colInfo ? colInfo->obj.gObj : nullptr;
    const int node = colInfo ? colInfo->obj.matID : -1;
    // Without a usable owner node the point and direction stay in world space.
    if (owner && owner->d.dobj && owner->d.dobj->matrix && node >= 0 && node < owner->d.dobj->matrixnum) {
        const float(*m)[4] = owner->d.dobj->matrix[node];
        intoFrame(holdPos, m, pos);
        intoFrame(holdDir, m, dir);
    } else {
        std::memcpy(holdPos, pos, sizeof pos);
        std::memcpy(holdDir, dir, sizeof dir);
    }
    // The touched height is dropped: the grip sits at one fixed height in the bar's frame.
    holdPos[1] = kHoldY;
    holdPos[3] = 1.0f;
    holdDir[3] = 0.0f;
    const float len = std::sqrt(holdDir[0] * holdDir[0] + holdDir[1] * holdDir[1] + holdDir[2] * holdDir[2]);
    if (len > 0.0f)
        for (int i = 0; i < 3; i++) holdDir[i] /= len;
}

void GetRotObjectGlobalHoldGeometry(float holdGlobalPos[4], float holdGlobalDir[4], GObj* gObj,
                                    const float holdPos[4], const float holdDir[4]) {
    alignas(16) float m[4][4], p[4], d[4];
    getRootMatrixRotObject(m, gObj);
    std::memcpy(p, holdPos, sizeof p);
    std::memcpy(d, holdDir, sizeof d);
    // The w values make the point take the bar's translation and the direction only its rotation.
    p[3] = 1.0f, d[3] = 0.0f;
    outOfFrame(holdGlobalPos, m, p);
    outOfFrame(holdGlobalDir, m, d);
}

int MoveRotObjectWithHoldPoint(GObj* gObj, const float holdPos[4], GObj*, const float moverNodePos[4],
                               const float crc[4]) {
    ROExtGeo* r = rotObjectExtGeo(gObj);
    if (!r) return 0;
    // An inactive bar loses its count but keeps its angle.
    if (!gObj->active) {
        r->totalRot = 0;
        return 0;
    }
    if (kLater && r->lock) return 0;
    alignas(16) float m[4][4], p[4], c[4], pin[4], cin[4];
    turnFrame(m, gObj);
    std::memcpy(pin, moverNodePos, sizeof pin);
    pin[3] = 1.0f;
    std::memcpy(cin, crc, sizeof cin);
    cin[1] = cin[3] = 0.0f;
    intoFrame(p, m, pin);
    intoFrame(c, m, cin);
    const float rad = std::sqrt(holdPos[0] * holdPos[0] + holdPos[2] * holdPos[2]);
    const float plen = std::sqrt(p[0] * p[0] + p[2] * p[2]);
    // A joint on the axis has no direction to put back on the hold circle.
    if (plen <= 0.0f) return 0;
    // The joint is moved onto the circle through the grip, so only its angle around the axis
    // matters, not how far out it is.
    p[0] *= rad / plen, p[2] *= rad / plen;
    const float c1 = cross2y(c, holdPos), c2 = cross2y(p, holdPos);
    float d =
        std::sqrt((p[0] - holdPos[0]) * (p[0] - holdPos[0]) + (p[2] - holdPos[2]) * (p[2] - holdPos[2]));
    if (c2 < 0.0f) d = -d;
    // The push must lead to the same side of the grip as the joint; if they disagree the bar stays
    // still.
    if (d * c1 < 0.0f) return 0;
    // The chord over the radius stands in for the angle. With the grip at (0, 100) in x and z and
    // the joint at (10, 99.5), d is about -10 and a about -0.1, so the turn is about +0.1 and
    // takes the grip towards the joint.
    const float a = std::atan2(d, rad);
    // Grips nearer the axis turn the bar far less: at radius 50 with a ratio of 1, f is 0.5 and
    // its fourth power 0.0625, while from 100 outwards f stays at 1.
    const float f = std::min(rad * 0.01f * (kLater ? r->turnRatio : 1.0f), 1.0f);
    float turn = -a * f * f * f * f;
    if constexpr (kLater) turn *= r->scaleFactor;
    return turnStep(r, gObj, turn);
}

// Skips the radius damping and the scale factor of a hand push. An inactive bar is refused here
// without losing its count.
int TurnRotObject(GObj* gObj, float degrees) {
    ROExtGeo* r = rotObjectExtGeo(gObj);
    if (!r || !gObj->active || (kLater && r->lock)) return 0;
    return turnStep(r, gObj, degrees * kPi / 180.0f);
}

void ExecRotObjectMoveStartReaction(GObj* gObj) {
    ExecuteSEPackage(gObj, kRotObjectMoveStartCue);
}

void ExecRotObjectMoveEndReaction(GObj* gObj) {
    // The stop names only the object, not a cue, so it must come before the end cue is started.
    StopSEPackage(gObj);
    ExecuteSEPackage(gObj, kRotObjectMoveEndCue);
}

float GetRotObjectRotCount(GObj* gObj) {
    const ROExtGeo* r = rotObjectExtGeo(gObj);
    return r ? float(r->totalRot) / 65536.0f : 0.0f;
}

int16_t GetRotObjectZPlusDirection(GObj* gObj) {
    alignas(16) float m[4][4];
    getRootMatrixRotObject(m, gObj);
    const float x = m[2][0], z = m[2][2];
    const float len = std::sqrt(x * x + z * z);
    if (len <= 0.0f) return 0;
    // A z axis along +x gives 16384; one along -z gives 32768, which wraps to -32768.
    return int16_t(int(std::atan2(x / len, z / len) * 32768.0f / kPi));
}

int32_t MemoryRotObject(void* dataHeader, GObj* gObj) {
    const ROExtGeo* r = rotObjectExtGeo(gObj);
    auto* p = static_cast<uint8_t*>(dataHeader);
    if (!r || !p) return 1;
    putU16(p, uint16_t(r->rot));
    putU16(p + 2, uint16_t(r->totalRot));
    putU32(p + 4, uint32_t(r->totalRot));
    return 1;
}

int32_t RestoreRotObjectExtGeo(GObj* gObj, SObjInfo* gSysObj) {
    ROExtGeo* r = rotObjectExtGeo(gObj);
    const uint8_t* p = objSaveHooks.kindData && gSysObj ? objSaveHooks.kindData(gSysObj) : nullptr;
    if (!r || !p) return 1;
    r->rot = int16_t(getU16(p));
    // The total comes from the full 32 bits, so negative counts and counts beyond one turn
    // survive. The initialiser must have run already, since type and limits are not in the record.
    r->totalRot = int32_t(getU32(p + 4));
    return 1;
}

int32_t RestoreRotObjectGeo(void*, SObjInfo*) {
    return 1;
}

void SetRotObjectLock(GObj* gObj, int lock) {
    if (ROExtGeo* r = rotObjectExtGeo(gObj)) r->lock = lock;
}

// The ratio is applied before the cap and the fourth power: at radius 100 a ratio of 0.5 leaves a
// sixteenth of the turn, but at radius 200 it changes nothing.
void SetRotObjectTurnRatio(GObj* gObj, float ratio) {
    if (ROExtGeo* r = rotObjectExtGeo(gObj)) r->turnRatio = ratio;
}
