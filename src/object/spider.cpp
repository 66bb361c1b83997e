// The spider creature's body (kind AP1). Local frame: x sideways, z forward, y downwards.
#include "src/object/spider.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/enemy/attack.hpp"
#include "src/enemy/enemy_parts.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_se.hpp"
#include "src/render/w4n.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Zero until the layer above fills it in; MakeAP1GObj tests createLayouted and returns null while
// it is unset.
SpiderHooks spiderHooks;

// Rest points of the feet in the root's local frame, with w 1 because they are points. Feet 0 and
// 1 are in front and 2 and 3 behind; even feet stand at +x and odd feet at -x. The placement tests
// in fitToCol rely on this numbering.
const float baseFootForm[4][4] = {
    {20, 0, 80, 1},
    {-20, 0, 80, 1},
    {50, 0, -20, 1},
    {-50, 0, -20, 1},
};
const float backVel[4] = {0, -10, -15, 0};
// A local velocity, so its -y means away from the surface clung to. For a creature hanging from a
// ceiling that points down in the world, which is how walkAI drops on a target below.
const float vVel[4] = {0, -20, 2, 0};

namespace {

// The named joints: the body, then the upper and lower segment of feet 0 to 3.
constexpr int regClsIDTbl[kAP1Joints] = {
    SKELFOCUS_jnt_kosi,    SKELFOCUS_jnt_jowahdr, SKELFOCUS_jnt_udehdr,
    SKELFOCUS_jnt_jowamig, SKELFOCUS_jnt_udemig,  SKELFOCUS_jnt_momohdr,
    SKELFOCUS_jnt_sunehdr, SKELFOCUS_jnt_momomig, SKELFOCUS_jnt_sunemig,
};

// Two probes each, in order: from above the root forward-down, then from ahead downwards.
constexpr float frontRay[2][2][4] = {{{0, -40, 0, 1}, {0, 0, 40, 1}}, {{0, 0, 40, 1}, {0, 40, 0, 1}}};
// Mirrors frontRay in z, so both ends of the body are tested at the same reach of 40.
constexpr float rearRay[2][2][4] = {{{0, -40, 0, 1}, {0, 0, -40, 1}}, {{0, 0, -40, 1}, {0, 40, 0, 1}}};
constexpr float eyeOffset[4] = {0, -10, 30, 1};

const FootInfo initialFootInfo = {FOOTMOVEMODE_STANDBY, 0,           {0, 0, 0, 1}, {0, 0, 0, 1},
                                  {0, 0, 0, 1},         {0, 0, 0, 1}};

constexpr const char* kModeLabel[] = {"ST", "WA", "RO", "AT", "DE", "D1", "D2", "TH"};

using MotFunc = int (*)(GObj*);
// AP1MotReqForce runs init once on entry, and null means no setup. AP1Geo runs exec on each pass,
// and its result is the next mode or AP1MODE_KEEP.
struct MotionFuncList {
    void (*init)(GObj*);
    MotFunc exec;
};

int standMot(GObj* gop);
int walkMot(GObj* gop);
int rollingMot(GObj* gop);
void attackMotInit(GObj* gop);
int attackMot(GObj* gop);

// Indexed by AP1Mode, so the rows must keep the enum's order. Rows 4 to 7 have no exec because the
// switch in AP1Geo handles those modes before it reaches the table.
constexpr MotionFuncList motFuncList[] = {
    {nullptr, standMot}, {nullptr, walkMot}, {nullptr, rollingMot}, {attackMotInit, attackMot},
    {nullptr, nullptr},  {nullptr, nullptr}, {nullptr, nullptr},    {nullptr, nullptr},
};

// ---- small vector and rotation helpers (row vectors: v' = v M) ----

void set4(float* v, float x, float y, float z, float w) {
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}
float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
void cross3(float* out, const float* a, const float* b) {
    // The three components are finished before the write, so out may be the same array as a or b.
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    set4(out, x, y, z, 0);
}
float len3(const float* a) {
    return std::sqrt(dot3(a, a));
}
// Unit vector, zero for a zero vector.
void unit3(float* out, const float* a) {
    const float l = len3(a);
    // A zero result instead of a division by zero lets callers such as axisFitting and rollToPlane
    // detect a missing direction by testing for zero.
    if (l <= 0.0f) {
        set4(out, 0, 0, 0, 0);
        return;
    }
    set4(out, a[0] / l, a[1] / l, a[2] / l, 0);
}
// A point (w 1) or direction (w 0) of the local frame in world terms.
void toWorld(float* out, const float m[4][4], const float* v, float w) {
    const float in[4] = {v[0], v[1], v[2], w};
    float r[4];
    // Built in r first, so out may alias v. The translation row is multiplied by w: a direction
    // with w 0 is turned but not moved.
    for (int j = 0; j < 4; j++) r[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j];
    std::memcpy(out, r, sizeof r);
}
// A world point (w 1) or direction (w 0) in the rigid frame m.
void toLocal(float* out, const float m[4][4], const float* v, float w) {
    float d[3] = {v[0], v[1], v[2]};
    if (w != 0.0f)
        for (int i = 0; i < 3; i++) d[i] -= m[3][i];
    // Dot products with the rows invert m only while those rows are unit length and perpendicular.
    // The matrices written to the model's joints carry a scale of 2 and must not be passed here.
    const float r[4] = {dot3(d, m[0]), dot3(d, m[1]), dot3(d, m[2]), w};
    std::memcpy(out, r, sizeof r);
}
// A rotation by `angle` (16-bit, counter-clockwise about the axis as seen from its tip).
void axisQ(Quaternion r, int angle, const float* axis) {
    // turnLocal, turnWorld and rotateVec all take their sense of rotation from this minus; without
    // it each of them would turn the other way.
    SetQuaternionByAxisRotate(r, -angle, axis[0], axis[1], axis[2]);
}
// q turned about one of its own axes, or about a world axis afterwards.
void turnLocal(Quaternion q, const float* axis, int angle) {
    Quaternion r;
    axisQ(r, angle, axis);
    // The order of the product is the whole difference from turnWorld: here r is applied in q's
    // own frame, there in the world after q.
    MultiQuaternion(q, q, r);
}
void turnWorld(Quaternion q, const float* axis, int angle) {
    Quaternion r;
    axisQ(r, angle, axis);
    MultiQuaternion(q, r, q);
}
// v turned about a unit axis by a 16-bit angle.
void rotateVec(float* out, const float* v, const float* axis, int angle) {
    Quaternion r;
    axisQ(r, angle, axis);
    float m[4][4];
    GetMatrixFromQuaternion(m, r);
    toWorld(out, m, v, 0.0f);
}
int16_t toAngle(float radians) {
    // Pi maps to 32768, so a quarter turn gives 16384. Exactly half a turn does not fit in 16 bits
    // and becomes -32768, which is the same rotation.
    return int16_t(int32_t(std::lround(radians * 32768.0 / M_PI)));
}
float tri(float r) {
    // A triangle wave: 0 at r 0, 1 at r 0.5 and 0 again at r 1. It shapes the lift of a step and
    // the bob of the body.
    return r < 0.5f ? 2.0f * r : 2.0f * (1.0f - r);
}

AP1ExtGeo* ext(GObj* gop) {
    return ap1ExtGeo(gop);
}

void rootPos(GObj* gop, float* p) {
    GetRootPosition(gop, p);
}
void rootQ(GObj* gop, Quaternion q) {
    GetRootQuaternion(gop, q);
}
void setRootQ(GObj* gop, const Quaternion q) {
    // Works on a copy, because callers build q from repeated products and their own value is const
    // here.
    Quaternion r;
    CopyQuaternion(r, q);
    RegularizeQuaternion(r);
    SetRootQuaternion(gop, r);
}
void rootMatrix(GObj* gop, float m[4][4]) {
    // The refresh comes first so that a position or rotation set just before, as in rolling and
    // fitToCol, is already in the matrix that is read.
    UpdateRootMatrix(gop);
    GetRootMatrix(gop, m);
}
float* rootVec(GObj* gop) {
    // Points straight into the motion record: the velocity per frame in world terms, which walkMot
    // and rolling add to the root position. Writing through it changes the motion.
    return gop->d.dobj->animation.geoInfo.rootVec;
}

// The node matrix of a joint, or null when the model lacks it.
float (*nodeMatrix(GObj* gop, int joint))[4] {
    const AP1ExtGeo* e = ext(gop);
    DObj* d = gop->d.dobj;
    const int n = e ? e->matIDTbl[joint] : -1;
    // A joint that was not found has index -1, so callers must test for null and leave that node
    // alone.
    if (n < 0 || !d->matrix || n >= d->matrixnum) return nullptr;
    return d->matrix[n];
}

// Turned 90 degrees about z and about x and scaled 2: the body box's own frame.
void applyScaleMat(float out[4][4], const float m[4][4]) {
    float s[4][4];
    // Just the first three rows are replaced below. The fourth stays 0, 0, 0, 1, so the scale
    // brings in no translation of its own.
    quvZoq0UnitMatrix(s);
    // Rows: x -> 2y, y -> 2z, z -> 2x (a quarter turn about z, then about x).
    set4(s[0], 0, 2, 0, 0);
    set4(s[1], 0, 0, 2, 0);
    set4(s[2], 2, 0, 0, 0);
    quvZoq0MulMatrix(out, m, s);
}

// Rolls the root about its local z axis so that its up (-y) lies along the plane normal n.
void rollToPlane(GObj* gop, const float m[4][4], const float* n) {
    float l[4];
    toLocal(l, m, n, 0.0f);
    // A roll about z cannot change the normal's z part, so it is dropped. A normal that lies
    // wholly along z leaves nothing to aim at, and the root stays as it is.
    l[2] = 0.0f;
    unit3(l, l);
    if (l[0] == 0.0f && l[1] == 0.0f) return;
    // Measured from local up: a normal of (0, -1, 0) gives 0, and (1, 0, 0) gives atan2(1, 0), a
    // turn of 16384.
    const int16_t a = toAngle(std::atan2(l[0], -l[1]));
    if (a == 0) return;
    Quaternion q;
    rootQ(gop, q);
    const float z[3] = {0, 0, 1};
    turnLocal(q, z, a);
    setRootQ(gop, q);
}

// The plane normal of a clip's wall or floor answer: the wall's facing, the floor's up.
void planeNormal(float* n, const ClipInfo& ci) {
    set4(n, ci.plane.v[0], ci.plane.v[1], ci.plane.v[2], 0.0f);
    unit3(n, n);
}

// Casts the two probes in order; 1 with the contact's point, normal and reference.
int probe(const float rays[2][2][4], const float m[4][4], float* point, float* normal, CollisionInfo* col) {
    // The second probe is cast only when the first finds nothing. Past a ledge the first runs
    // through empty space, while the second comes back beneath the root and can meet the face
    // around the edge.
    for (int r = 0; r < 2; r++) {
        ClipInfo ci{};
        ci.exceptCol = InitialColInfo;
        toWorld(ci.src, m, rays[r][0], 1.0f);
        toWorld(ci.dst, m, rays[r][1], 1.0f);
        ClipCollision(&ci);
        if (!ci.wcl && !ci.fcl) continue;
        std::memcpy(point, ci.clip, 4 * sizeof(float));
        point[3] = 1.0f;
        planeNormal(normal, ci);
        // When both a floor and a wall are reported, the floor is the one recorded.
        if (ci.fcl)
            *col = {ci.floorObj, ci.fcl};
        else
            *col = {ci.wallObj, ci.wcl};
        return 1;
    }
    *col = InitialColInfo;
    // On a miss point and normal are left unwritten, so the caller must check the result before it
    // uses them.
    return 0;
}

int plantedFeet(const AP1ExtGeo* e) {
    int n = 0;
    for (const FootInfo& f : e->footInfo) n += f.moveMode == FOOTMOVEMODE_STANDBY;
    return n;
}

void startStep(FootInfo& f, int k) {
    // From here tgt is in the local frame, and calcSubMission carries it into the world through
    // floorMatrix on each pass, so a step follows the moving body. The foot's pos stays in world
    // terms.
    f.moveMode = FOOTMOVEMODE_WALK;
    f.interp = 0;
    std::memcpy(f.tgt, baseFootForm[k], sizeof f.tgt);
}

int standMot(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    // Without support in front this yields AP1MODE_ROLLING and the stand turns into a fall.
    const int r = fitToCol(gop, 0);
    if (r != AP1MODE_KEEP) return r;
    e->accelRatio = e->sideForce = e->riseRatio = 0.0f;
    return AP1MODE_STAND;
}

int walkMot(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    const int r = fitToCol(gop, 1);
    if (r != AP1MODE_KEEP) return r;
    float m[4][4];
    // Read after fitToCol has turned the root, so the push follows the surface as it now lies.
    rootMatrix(gop, m);
    float acc[4];
    toWorld(acc, m, e->walkAccel, 0.0f);
    // More planted feet push harder: four give (1 + 0.5) * 0.5 = 0.75, none gives 0.25.
    const float k = (float(plantedFeet(e)) * 0.25f + 0.5f) * 0.5f;
    float* v = rootVec(gop);
    // Keeping 0.8 of the old velocity limits the speed. With four feet down it settles at 0.75 /
    // 0.2 = 3.75 times the acceleration.
    for (int i = 0; i < 3; i++) v[i] = v[i] * 0.8f + acc[i] * k;
    float lv[4];
    toLocal(lv, m, v, 0.0f);
    // The sideways part of the velocity banks the body in updateMatrix and the speed pitches it;
    // at 10 units a frame accelRatio is 1.
    e->sideForce = lv[0];
    e->accelRatio = len3(v) * 0.1f;
    float p[4];
    rootPos(gop, p);
    for (int i = 0; i < 3; i++) p[i] += v[i];
    SetRootPosition(gop, p);
    e->riseRatio = 0.0f;
    return AP1MODE_WALK;
}

// Falls under gravity; clings upright to the first wall or floor the path crosses and rides on
// the object it belongs to.
int rolling(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    DObj* d = gop->d.dobj;
    if (d->parent.gObj) {
        // The root goes back to world terms before the parent is cleared, since the fall below
        // adds a world velocity to a world position.
        GlobalizeGeometry(gop);
        d->parent = InitialObjPointer;
    }
    // The frame's length in sixtieths of a second. At 30 frames a second g is 2 and the velocity
    // gains 2 per frame; at 60 it gains 0.5. Positive y is down.
    const float g = 60.0f / float(sysFrameRate());
    float* v = rootVec(gop);
    v[1] += 0.5f * g * g;
    float p[4];
    rootPos(gop, p);
    for (int i = 0; i < 3; i++) p[i] += v[i];
    SetRootPosition(gop, p);
    ClipInfo ci{};
    ci.exceptCol = InitialColInfo;
    // The ray covers the whole way since the last updateMatrix, so a fast fall does not skip a
    // thin surface. It starts 50 higher so that a surface right at the old root is still crossed.
    std::memcpy(ci.src, e->lastRootPos, sizeof ci.src);
    ci.src[1] -= 50.0f;
    std::memcpy(ci.dst, p, sizeof ci.dst);
    ClipCollision(&ci);
    if (!ci.wcl && !ci.fcl) return AP1MODE_KEEP;
    float at[4] = {ci.clip[0], ci.clip[1], ci.clip[2], 1.0f};
    SetRootPosition(gop, at);
    // The fall's velocity must not carry over, because walkMot would build on it.
    set4(v, 0, 0, 0, 0);
    float n[4];
    planeNormal(n, ci);
    yAxisRotFitting(gop, n);
    const ObjectPointer on = ci.fcl ? ci.floorObj : ci.wallObj;
    // The creature must never become its own parent. The geometry is made local to the object
    // before the parent is set.
    if (on.gObj && on.gObj != gop && on.gObj->d.dobj) {
        LocalizeGeometry(gop, on);
        d->parent = on;
    }
    // The feet are laid out from the root as it now stands, so this has to follow the fitting and
    // the change of parent.
    float m[4][4];
    rootMatrix(gop, m);
    for (int k = 0; k < 4; k++) {
        toWorld(e->footInfo[k].pos, m, baseFootForm[k], 1.0f);
        toWorld(e->footInfo[k].tgt, m, baseFootForm[k], 1.0f);
    }
    MotionStateInfo& s = d->animation.stateInfo;
    // With both a wall and a floor in the answer, the floor's attribute is written last and stays.
    if (ci.wcl) s.attributeOfField = GetWallAttribute(&ci);
    if (ci.fcl) s.attributeOfField = GetFloorAttribute(&ci);
    return AP1MODE_STAND;
}

int rollingMot(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    const int r = rolling(gop);
    if (r != AP1MODE_KEEP) return r;
    e->accelRatio = e->sideForce = e->riseRatio = 0.0f;
    return AP1MODE_ROLLING;
}

void attackMotInit(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    float b[4] = {0, 0, 0, 1};
    if (boyGObj && boyGObj->d.dobj) GetRootPosition(boyGObj, b);
    float l[4];
    // The aim is taken once, in the floor frame that updateMatrix last stored. AP1Turn refreshes
    // that frame, so a turn made just before the request counts. Without a boy the world origin is
    // used.
    toLocal(l, e->floorMatrix, b, 1.0f);
    for (int k = 0; k < 2; k++) {
        std::memcpy(e->footInfo[k].tgt, l, sizeof l);
        e->footInfo[k].moveMode = FOOTMOVEMODE_STANDBY;
        e->footInfo[k].interp = 0;
    }
}

int attackMot(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    const int r = fitToCol(gop, 0);
    if (r != AP1MODE_KEEP) return r;
    e->accelRatio = e->sideForce = 0.0f;
    // Rises from 0 to past 1 in about 20 passes, and updateMatrix lifts and tilts the body by it.
    e->riseRatio += 0.05f;
    if (e->riseRatio > 1.0f) {
        // The strike starts once the body is fully reared. The mode goes back to stand at once
        // while calcSubMission carries the two front feet through their swing, and standMot then
        // drops riseRatio to 0.
        for (int k = 0; k < 2; k++) {
            e->footInfo[k].moveMode = FOOTMOVEMODE_ATTACK;
            e->footInfo[k].interp = 0;
        }
        return AP1MODE_STAND;
    }
    return AP1MODE_ATTACK;
}

// Turns the root so that its local axis `axis` (unit, local) points along the world direction.
void axisFitting(GObj* gop, const float* axis, const float* dir) {
    float t[4];
    unit3(t, dir);
    if (len3(t) == 0.0f) return;
    Quaternion q;
    rootQ(gop, q);
    float m[4][4];
    GetMatrixFromQuaternion(m, q);
    float cur[4];
    toWorld(cur, m, axis, 0.0f);
    // Rounding can push the dot product of two unit vectors just past 1, which has no arc cosine,
    // hence the clamp.
    const int16_t a = GetTableArcCos(std::fmax(-1.0f, std::fmin(1.0f, dot3(cur, t))));
    if (a == 0) return;
    float ax[4];
    cross3(ax, cur, t);
    unit3(ax, ax);
    // Opposite directions: any axis across does; the root's own z or x.
    if (len3(ax) == 0.0f) std::memcpy(ax, std::fabs(cur[2]) < 0.9f ? m[2] : m[0], sizeof ax);
    // The axis comes from two world vectors, so the turn has to be applied in the world and not in
    // the root's frame.
    turnWorld(q, ax, a);
    setRootQ(gop, q);
}

} // namespace

AP1ExtGeo* ap1ExtGeo(const GObj* gop) {
    // The kind is checked before the cast because extGeo is untyped. Callers must also expect null
    // when no record has been stored.
    if (!gop || gop->kind != OBJKIND_AP1 || !gop->d.dobj) return nullptr;
    return static_cast<AP1ExtGeo*>(gop->d.dobj->extGeo);
}

int ap1SpecRow(int v) {
    if (v >= 0 && v < kSpiderDefRows) return v;
    std::printf("AP1: spider definition %d outside 0..%d, row 0 taken\n", v, kSpiderDefRows - 1);
    return 0;
}

int ap1KneeAngle(float len) {
    if (len <= 0.0f) return 0;
    // The law of cosines for a triangle with two sides of 50; the squares cancel, leaving len /
    // 100. A len of 60 gives 0.6, about 9672 or 53 degrees. From 100 on the clamp gives 0, a
    // straight leg.
    const float c = (len * len + 2500.0f - 2500.0f) / (2.0f * len * kAP1BoneLength);
    return GetTableArcCos(std::fmax(-1.0f, std::fmin(1.0f, c)));
}

GObj* MakeAP1GObj(SObjSimpleSetting* layout, int label) {
    // InitAP1 picks its row through the same function, so the model made here and the record's
    // specType agree for an index outside the table too.
    const SpiderDef_s& def = spiderDef[ap1SpecRow(layout->commonIntValue)];
    std::printf("TYPE: %d\n", int(def.type));
    return spiderHooks.createLayouted ? spiderHooks.createLayouted(OBJKIND_AP1, def.type, layout, label)
                                      : nullptr;
}

void* InitAP1(GObj* gop, SObjSimpleSetting* setting) {
    DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d) return nullptr;
    // The record holds members aligned to 16 bytes, so the block must be aligned the same way.
    auto* e = static_cast<AP1ExtGeo*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(AP1ExtGeo)), 16));
    if (!e) return nullptr;
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    d->extGeo = e;
    e->specType = ap1SpecRow(setting ? setting->commonIntValue : 0);
    e->clusterBody = 1;
    e->mode = AP1MODE_SLEEP;
    // A random start of 0 to 31 keeps several creatures from bobbing in step.
    e->rhythmTimer = qr_rand() & 31;
    set4(e->walkAccel, 0, 0, spiderDef[e->specType].walkSpeed, 0);
    quvZoq0UnitMatrix(e->curBodyRegularMatrix);
    quvZoq0UnitMatrix(e->floorMatrix);
    // The smoothed pose starts on the root, and so does the fall's ray; otherwise the first frames
    // would blend in from the zeroed record.
    rootQ(gop, e->curRootQ);
    rootPos(gop, e->curRootPos);
    std::memcpy(e->lastRootPos, e->curRootPos, sizeof e->lastRootPos);
    e->colInfo[0] = e->colInfo[1] = InitialColInfo;
    float m[4][4];
    rootMatrix(gop, m);
    for (int k = 0; k < 4; k++) {
        e->footInfo[k] = initialFootInfo;
        toWorld(e->footInfo[k].pos, m, baseFootForm[k], 1.0f);
        toWorld(e->footInfo[k].tgt, m, baseFootForm[k], 1.0f);
        std::memcpy(e->footInfo[k].b1Tgt, e->footInfo[k].pos, sizeof e->footInfo[k].b1Tgt);
        std::memcpy(e->footInfo[k].b2Tgt, e->footInfo[k].pos, sizeof e->footInfo[k].b2Tgt);
    }
    // A model without one of the joints is a bad disc file: the creature stays asleep.
    for (int j = 0; j < kAP1Joints; j++) {
        // Without a skeleton each index is -1. A single missing joint is enough to set
        // jointMissing, which AP1DL and WakeUpAP1 both check.
        e->matIDTbl[j] = d->skelton ? GetSkeltonFocusNode(gop, regClsIDTbl[j]) : -1;
        if (e->matIDTbl[j] < 0) e->jointMissing = 1;
    }
    if (e->jointMissing)
        std::printf("--- WARNING!! ----\nAP1: the model lacks a named joint; it stays asleep\n");
    e->eye[0] = InitEnemyEye(10, 0, 10);
    // In the later edition the creature stays undrawn until WakeUpAP1 sets the flag.
    e->dispFlag = kLater ? 0 : 1;
    return e;
}

int GetAP1SpecType(GObj* gop) {
    const AP1ExtGeo* e = ext(gop);
    return e ? e->specType : 0;
}

const char* GetAP1Mode(GObj* gop) {
    const AP1ExtGeo* e = ext(gop);
    if (!e || e->mode < 0 || e->mode > AP1MODE_SLEEP) return "--";
    return kModeLabel[e->mode];
}

int AP1MotReqForce(GObj* gop, int mode) {
    AP1ExtGeo* e = ext(gop);
    if (!e || mode < 0 || mode > AP1MODE_SLEEP) return 0;
    // Nothing is refused here except a bad mode or a missing record, which is why death, sleep and
    // waking use this call. Asking for the current mode again runs its init again.
    e->mode = mode;
    if (motFuncList[mode].init) motFuncList[mode].init(gop);
    return 1;
}

namespace {
bool refuses(const AP1ExtGeo* e) {
    // Modes 2 to 5, the fall, the attack and the two dead modes, run to their own end, so ordinary
    // requests have to wait.
    return !e || (e->mode >= AP1MODE_ROLLING && e->mode <= AP1MODE_CLUSHDEAD);
}
} // namespace

int AP1MotReq(GObj* gop, int mode) {
    if (refuses(ext(gop))) return 0;
    return AP1MotReqForce(gop, mode);
}

int AP1JumpReq(GObj* gop, int mode, const float vel[4]) {
    AP1ExtGeo* e = ext(gop);
    if (refuses(e)) return 0;
    AP1MotReqForce(gop, mode);
    // vel is given in the creature's frame and replaces the old velocity instead of adding to it.
    // floorMatrix must be current, so a turn comes before the jump.
    toWorld(rootVec(gop), e->floorMatrix, vel, 0.0f);
    return 1;
}

int AP1Turn(GObj* gop, int angle) {
    if (refuses(ext(gop))) return 0;
    Quaternion q;
    rootQ(gop, q);
    const float y[3] = {0, 1, 0};
    // A positive angle swings +z towards +x, the same sense in which the brain's localAngle
    // measures, so its angles can be passed directly.
    turnLocal(q, y, angle);
    setRootQ(gop, q);
    // Brings floorMatrix up to date for a jump or attack requested in the same step. It also moves
    // the smoothed pose on by one extra blend.
    updateMatrix(gop);
    return 1;
}

void yAxisRotFitting(GObj* gop, const float n[4]) {
    const float axis[3] = {0, -1, 0};
    axisFitting(gop, axis, n);
}

void zAxisRotFitting(GObj* gop, const float d[4]) {
    const float axis[3] = {0, 0, 1};
    axisFitting(gop, axis, d);
}

int fitToCol(GObj* gop, int autoFootUpdate) {
    AP1ExtGeo* e = ext(gop);
    float m[4][4];
    rootMatrix(gop, m);
    float fp[4], fn[4], rp[4], rn[4];
    // Both ends are probed with the same matrix, before any correction, so the two contacts can be
    // compared.
    const int front = probe(frontRay, m, fp, fn, &e->colInfo[0]);
    const int rear = probe(rearRay, m, rp, rn, &e->colInfo[1]);
    // The front contact decides: without it the creature falls, even if the rear still touches.
    if (!front) {
        if (rear) rollToPlane(gop, m, rn);
        UpdateRootMatrix(gop);
        return AP1MODE_ROLLING;
    }
    // With the front alone there is no line to align to, so the root just rolls onto that plane.
    // Its position and the feet stay as they are.
    if (!rear) {
        rollToPlane(gop, m, fn);
        UpdateRootMatrix(gop);
        return AP1MODE_KEEP;
    }
    float d[4] = {fp[0] - rp[0], fp[1] - rp[1], fp[2] - rp[2], 0};
    unit3(d, d);
    // Heading first, roll second: the roll is about the root's own z, so it leaves the new heading
    // intact. The matrix is read again in between because the root has turned.
    zAxisRotFitting(gop, d);
    float mn[4] = {fn[0] + rn[0], fn[1] + rn[1], fn[2] + rn[2], 0};
    unit3(mn, mn);
    float m2[4][4];
    rootMatrix(gop, m2);
    rollToPlane(gop, m2, mn);
    // The root is set halfway between the contacts, which draws it back to the surface after
    // walkMot has moved it.
    const float at[4] = {(fp[0] + rp[0]) * 0.5f, (fp[1] + rp[1]) * 0.5f, (fp[2] + rp[2]) * 0.5f, 1.0f};
    SetRootPosition(gop, at);
    UpdateRootMatrix(gop);
    for (int k = 0; k < 4; k++) {
        FootInfo& f = e->footInfo[k];
        // A foot already stepping or striking finishes its move before it is judged again.
        if (f.moveMode != FOOTMOVEMODE_STANDBY) continue;
        float l[4];
        toLocal(l, m, f.pos, 1.0f);
        const bool front = k < 2, even = (k & 1) == 0;
        // While walking, feet 0 and 3, which stand diagonally opposite, step without being out of
        // place as long as foot 1 or foot 2 beside them is planted. Feet 1 and 2 step only when
        // one of the tests below fails.
        const bool partner = autoFootUpdate && ((k == 0 && e->footInfo[1].moveMode == FOOTMOVEMODE_STANDBY) ||
                                                (k == 3 && e->footInfo[2].moveMode == FOOTMOVEMODE_STANDBY));
        const float dx = f.pos[0] - at[0], dy = f.pos[1] - at[1], dz = f.pos[2] - at[2];
        // True beyond 100 units from the root, the full reach of two bones of 50.
        const bool far = (dx * dx + dy * dy + dz * dz) / 10000.0f > 1.0f;
        // A front foot has fallen behind below z 20; a rear foot must stay between -50 and 0. Foot
        // 0 starts at z 80 and steps again once the body has moved more than 60 past it. The x
        // test keeps each foot at least 10 out on its own side.
        const bool badZ = front ? l[2] < 20.0f : (l[2] > 0.0f || l[2] < -50.0f);
        const bool badX = even ? l[0] < 10.0f : l[0] > -10.0f;
        if (partner || far || badZ || badX) startStep(f, k);
    }
    return AP1MODE_KEEP;
}

void updateMatrix(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    if (!e) return;
    // The true root is stored here, unsmoothed. rolling starts its ray from lastRootPos, and the
    // feet, jumps and attack aim use floorMatrix.
    rootPos(gop, e->lastRootPos);
    rootMatrix(gop, e->floorMatrix);
    const float tr = tri(float(e->rhythmTimer) / 32.0f);
    // At rest the centre bobs between 10 and 5 above the root. Fully reared it is 25 higher and 50
    // further ahead.
    const float ctrOffs[4] = {0, tr * 5.0f - 10.0f - 25.0f * e->riseRatio, 50.0f * e->riseRatio, 1};
    Quaternion pose;
    rootQ(gop, pose);
    const float x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    // At ratio 1 the rearing tilts the nose up by 8192, which is 45 degrees, and the speed adds
    // 4096, or 22.5.
    turnLocal(pose, x, int(e->riseRatio * 8192.0f));
    turnLocal(pose, x, int(e->accelRatio * 4096.0f));
    float pm[4][4];
    GetMatrixFromQuaternionPos(pm, pose, e->lastRootPos);
    float centre[4];
    toWorld(centre, pm, ctrOffs, 1.0f);
    // The bank is added after the centre has been placed, so leaning sideways does not shift the
    // body.
    turnLocal(pose, z, int(-e->sideForce * 2048.0f));
    // Each call covers half the remaining distance, so the shown body trails the root and hides
    // the jumps of fitToCol.
    for (int i = 0; i < 3; i++) e->curRootPos[i] = 0.5f * centre[i] + 0.5f * e->curRootPos[i];
    e->curRootPos[3] = 1.0f;
    Quaternion s;
    GetSlerpQuaternion(s, pose, e->curRootQ, 0.1f);
    CopyQuaternion(e->curRootQ, s);
    GetMatrixFromQuaternionPos(e->curBodyRegularMatrix, e->curRootQ, e->curRootPos);
    if (auto* bm = nodeMatrix(gop, 0)) applyScaleMat(bm, e->curBodyRegularMatrix);
}

void calcSubMission(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    if (!e) return;
    e->strikeSpheres = 0;
    // All four legs start from this one point, the centre of the smoothed body.
    const float* H = e->curBodyRegularMatrix[3];
    const float minusX[3] = {-1, 0, 0};
    float side[4];
    toWorld(side, e->curBodyRegularMatrix, minusX, 0.0f);
    for (int k = 0; k < 4; k++) {
        FootInfo& f = e->footInfo[k];
        if (f.moveMode == FOOTMOVEMODE_WALK) {
            const float t = float(f.interp) / 10.0f;
            // The lift is greatest halfway: at interp 5 the target is 20 above the ground, at 0
            // and 10 it is on it.
            float l[4] = {f.tgt[0], f.tgt[1] - 20.0f * tri(t), f.tgt[2], 1};
            float w[4];
            toWorld(w, e->floorMatrix, l, 1.0f);
            // Blends from the current position and not from the start of the step, so the foot
            // gathers speed; at t 1 it lands exactly on the target. interp runs from 0 to 10, so a
            // step takes 11 passes.
            for (int i = 0; i < 3; i++) f.pos[i] = t * w[i] + (1.0f - t) * f.pos[i];
            if (++f.interp > 10) {
                f.moveMode = FOOTMOVEMODE_STANDBY;
                f.interp = 0;
            }
        } else if (f.moveMode == FOOTMOVEMODE_ATTACK) {
            const float t = float(f.interp) / 10.0f;
            // The swing goes from -32768 at t 0 to 16384 at t 1 and passes through the aim at t
            // 2/3. Foot 0 takes the opposite sign, so the two legs sweep in from opposite sides.
            int a = int(t * 49152.0f) - 32768;
            if (k == 0) a = -a;
            const float y[3] = {0, 1, 0};
            float l[4];
            rotateVec(l, f.tgt, y, a);
            // rotateVec returns a direction with w 0; as a point it needs 1, or the floor frame's
            // position would be lost.
            l[3] = 1.0f;
            float w[4];
            toWorld(w, e->floorMatrix, l, 1.0f);
            for (int i = 0; i < 3; i++) f.pos[i] = t * w[i] + (1.0f - t) * f.pos[i];
            if (++f.interp > 10) {
                ExecuteSEPackage(gop, kAP1StrikeSound);
                // After the strike the foot walks back to its rest point, so tgt must hold that
                // local point before the mode changes.
                std::memcpy(f.tgt, baseFootForm[k], sizeof f.tgt);
                f.interp = 0;
                f.moveMode = FOOTMOVEMODE_WALK;
            }
        }
        // Two bones of 50: the knee bends about d x (-x of the body).
        float d[4] = {f.pos[0] - H[0], f.pos[1] - H[1], f.pos[2] - H[2], 0};
        const float L = len3(d);
        unit3(d, d);
        const int a = ap1KneeAngle(L);
        float axis[4];
        cross3(axis, d, side);
        unit3(axis, axis);
        float up[4] = {d[0], d[1], d[2], 0}, lo[4] = {d[0], d[1], d[2], 0};
        // A straight leg, or one pointing along the body's x axis where the bend has no axis,
        // keeps both bones on the line to the foot.
        if (a != 0 && len3(axis) > 0.0f) {
            rotateVec(up, d, axis, -a);
            rotateVec(lo, d, axis, a);
        }
        for (int i = 0; i < 3; i++) {
            // The opposite turns cancel sideways. With L 60 each bone covers 30 along d, the knee
            // stands 40 off the line and the tip meets the foot. Beyond 100 the tip stops short of
            // it.
            f.b1Tgt[i] = H[i] + kAP1BoneLength * up[i];
            f.b2Tgt[i] = f.b1Tgt[i] + kAP1BoneLength * lo[i];
        }
        f.b1Tgt[3] = f.b2Tgt[3] = 1.0f;
        const float* from[2] = {H, f.b1Tgt};
        const float* dir[2] = {up, lo};
        for (int b = 0; b < 2; b++) {
            // Joint 0 is the body, so foot 2's lower bone, for example, is 1 + 4 + 1 = 6 in
            // regClsIDTbl.
            auto* nm = nodeMatrix(gop, 1 + 2 * k + b);
            if (!nm) continue;
            float y2[4], z2[4];
            cross3(z2, dir[b], axis);
            unit3(z2, z2);
            cross3(y2, z2, dir[b]);
            // The x row lies along the bone with a scale of 2, while y and z keep unit length. The
            // origin is the hip for the upper bone and the knee for the lower one.
            set4(nm[0], 2.0f * dir[b][0], 2.0f * dir[b][1], 2.0f * dir[b][2], 0);
            set4(nm[1], y2[0], y2[1], y2[2], 0);
            set4(nm[2], z2[0], z2[1], z2[2], 0);
            set4(nm[3], from[b][0], from[b][1], from[b][2], 1);
        }
        // The sphere sits at the drawn tip and not at f.pos, so a hit never reaches beyond the
        // leg. On the last pass of the swing the mode is already WALK, so none is sent.
        if (f.moveMode == FOOTMOVEMODE_ATTACK) {
            AttackCenter(gop, -1, f.b2Tgt, nullptr, kAP1StrikeRadius);
            std::memcpy(e->lastSphere, f.b2Tgt, sizeof e->lastSphere);
            e->strikeSpheres++;
        }
    }
}

void AP1Geo(GObj* gop) {
    AP1ExtGeo* e = ext(gop);
    if (!e) return;
    switch (e->mode) {
        // Death moves on one mode per pass, and the object goes inactive on the pass that finds it
        // in AP1MODE_TOHEAVEN.
        case AP1MODE_CLUSHDEAD: e->mode = AP1MODE_DEAD; break;
        case AP1MODE_DEAD: e->mode = AP1MODE_TOHEAVEN; break;
        case AP1MODE_TOHEAVEN: gop->active = 0; break;
        case AP1MODE_SLEEP: break;
        default: {
            const int next = motFuncList[e->mode].exec(gop);
            // The forced request is needed because AP1MotReq would refuse to leave rolling or
            // attack, and those modes end through this line.
            if (next != AP1MODE_KEEP && next != e->mode) AP1MotReqForce(gop, next);
            e->rhythmTimer = e->rhythmTimer >= 32 ? 0 : e->rhythmTimer + 1;
        }
    }
    if constexpr (kLater) {
        // The display pose starts from the root while the creature sleeps.
        if (e->mode == AP1MODE_SLEEP) {
            rootPos(gop, e->curRootPos);
            rootQ(gop, e->curRootQ);
        }
    }
    // The legs need this frame's body and floor matrices, so the order of these two calls matters.
    updateMatrix(gop);
    calcSubMission(gop);
    if (e->eye[0]) {
        float em[4][4];
        // A copy, because the fourth row is replaced by the eye's position while the body matrix
        // is still being read.
        std::memcpy(em, e->curBodyRegularMatrix, sizeof em);
        toWorld(em[3], e->curBodyRegularMatrix, eyeOffset, 1.0f);
        UpdateEnemyEye(e->eye[0], em, 1.0f);
    }
    float p[4];
    rootPos(gop, p);
    // Measured against the placement height, up or down. The attribute set here is one that
    // ap1BrainStep looks for, and the creature then dies by a mail to itself.
    if (std::fabs(p[1] - gop->d.dobj->initialMatrix[3][1]) > 10000.0f) {
        gop->d.dobj->animation.stateInfo.attributeOfField = kAP1FallOutAttribute;
        std::printf("蜘蛛の抜けによる落下死リクエスト\n");
    }
}

void AP1DL(GObj* gop) {
    const AP1ExtGeo* e = ext(gop);
    // Modes 0 to 4 are drawn, so a dying creature still shows in AP1MODE_DEAD, but not on its way
    // out or asleep.
    if (!e || e->mode < AP1MODE_STAND || e->mode > AP1MODE_DEAD || e->jointMissing) return;
    if (kLater && !e->dispFlag) return;
    w4n_DispZOQ1Default(gop);
    if (e->eye[0]) DispEnemyEye(e->eye[0]);
}
