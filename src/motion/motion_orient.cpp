// The motion state machine.
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_stream.hpp"

#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/sound/sound.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_table.hpp"
#include "src/motion/motion_skeldisp.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// The table set that the code below reads through tables(). A null `kind` marks it as not chosen
// yet, so a caller that puts its own tables in place must fill that pointer, or the first lookup
// replaces the whole set with the compiled one.
MotionOrientTables motionOrientTables;

// Also undoes rewritten rows: `orient` points at the compiled array again, so the next
// SetMotionOrientRow starts from a fresh copy.
void motionOrientUseCompiledTables() {
    motionOrientTables = {motionKind.data(),
                          kMotionKindRows,
                          motionOrient.data(),
                          kMotionOrientRows,
                          parallelMotionOrient.data(),
                          kParallelMotionOrientRows,
                          mirrorMotionTable.data(),
                          kMirrorMotionRows,
                          blendMotionKind.data(),
                          kBlendMotionKindRows,
                          motionTable,
                          kMotionTableRows};
}

namespace {
// The compiled transition rows copied once a row is rewritten (ControlMotionOrient).
std::array<MotionOrient, kMotionOrientRows> writableOrient;
} // namespace

// Changes one transition row at run time by copy on first write. MOTION_KEEP as an argument leaves
// that column alone, so the function cannot store MOTION_KEEP into a row.
void SetMotionOrientRow(int row, int current, int next) {
    if (!motionOrientTables.kind) motionOrientUseCompiledTables();
    if (motionOrientTables.orient == motionOrient.data()) {
        writableOrient = motionOrient;
        motionOrientTables.orient = writableOrient.data();
    }
    // Rows of a foreign table set are left untouched; only the private copy is ever written.
    if (motionOrientTables.orient != writableOrient.data() || row < 0 || row >= kMotionOrientRows) return;
    if (current != MOTION_KEEP) writableOrient[size_t(row)].current = current;
    if (next != MOTION_KEEP) writableOrient[size_t(row)].next = next;
}

namespace {

// The fallback row: its request -1 never shifts.
constexpr MotionOrient kNoRow = {MOTION_KEEP, -1, MOTION_KEEP, -1, -1, 0};
// Bounds the pose array that getMotionGeometry keeps on its stack; nodeCount clamps to it.
constexpr int kMaxNodes = 256;

const MotionOrientTables& tables() {
    if (!motionOrientTables.kind) motionOrientUseCompiledTables();
    return motionOrientTables;
}

// The id must be in range. Code that may hold an id from before the first motion tests the range
// itself before calling, as shiftMotionData does for the outgoing motion.
const MotionKind& kindRow(int id) {
    const MotionOrientTables& t = tables();
    if (id < 0 || id >= t.nbKind) debug_Assert("MOTION ID %d IS OUT OF THE MOTION TABLE.\n", id);
    return t.kind[id];
}

const Motion* loadedMotion(int id) {
    const MotionOrientTables& t = tables();
    return id >= 0 && id < t.nbMotions ? t.motions[id] : nullptr;
}

// A motion whose file was refused, or whose file has too few frames or not the skeleton's
// nodes, plays as the rest pose: true (with one console line per id) for such a motion, false
// for a program error (a motion the stage did not load).
bool playsAsRestPose(const MotionKind& k, int id, const Motion* m, int nodes) {
    // Bit 1 of motionRefused marks a refused file and bit 2 marks that the console line was
    // printed. A null motion without bit 1 was never loaded, and the false result sends the caller
    // on to its assertion.
    if (id < 0 || id >= kMotionTableRows || (!m && !(motionRefused[id] & 1))) return false;
    if (!(motionRefused[id] & 2)) {
        if (m)
            std::printf("THE MOTION \"%s\"(%d) HAS %d FRAMES OF %d NODES, ITS SKELETON %d: IT PLAYS AS "
                        "THE REST POSE.\n",
                        k.motionName, id, int(m->nbFrames), int(m->nbNodes), nodes);
        else
            std::printf("THE MOTION \"%s\"(%d) WAS REFUSED: IT PLAYS AS THE REST POSE.\n", k.motionName, id);
    }
    motionRefused[id] |= 2;
    return true;
}

AObj& aobj(GObj* gObj) {
    return gObj->d.dobj->animation;
}

int fps() {
    return sysFrameRate();
}

// Angles are 16-bit with 65536 units to the turn, so overflow is a wrap and not an error: 40000
// becomes -25536. Going through the unsigned types keeps that wrap explicit.
int16_t wrap16(int32_t v) {
    return int16_t(uint16_t(uint32_t(v)));
}

// motionFlag, motionFlag2 and curMirrorState for the current frame.
void evalFrameWindows(MotionStateInfo& s) {
    // Uses the row of the motion now playing, so shiftMotionData may call this only after it has
    // stored the new motionKind and frame.
    const MotionKind& k = kindRow(s.motionKind);
    const float f = s.frame;
    // The later edition counts both end frames as inside the window; the other one excludes them.
    // With a window of 10 to 20, frame 10 sets the flag only in the later edition.
    if constexpr (kLater) {
        s.motionFlag = float(k.frameFlagStart) <= f && f <= float(k.frameFlagEnd);
        s.motionFlag2 = float(k.frameFlag2Start) <= f && f <= float(k.frameFlag2End);
    } else {
        s.motionFlag = float(k.frameFlagStart) < f && f < float(k.frameFlagEnd);
        s.motionFlag2 = float(k.frameFlag2Start) < f && f < float(k.frameFlag2End);
    }
    if (k.mirrorStart < 0 || k.mirrorArea < 0) {
        s.curMirrorState = 0;
    } else {
        // With start 10 and area 5, frame 12 lies inside and frame 15 does not. mirrorAreaState
        // picks whether the state is 1 inside the area or outside it.
        const bool inside = float(k.mirrorStart) < f && f < float(k.mirrorStart + k.mirrorArea);
        s.curMirrorState = k.mirrorAreaState ? inside : !inside;
    }
}

// Rearms the one-shot triggers. It is needed at each shift and each loop wrap, since
// execFrameTrigger will not fire again while its exec flag is set.
void resetTriggers(AObj& a) {
    InitFrameDependSequence(&a.frameDepSeq);
    a.stateInfo.frameTrigger = a.stateInfo.frameTriggerExecFlag = 0;
    a.stateInfo.frameTrigger2 = a.stateInfo.frameTrigger2ExecFlag = 0;
}

// The shift rule of a row; sets status and nextMotionKind.
bool rowShifts(MotionStateInfo& s, const MotionOrient& row) {
    // A row with orient -1 never shifts, which is how kNoRow makes "no row found" harmless to the
    // callers. finalFrameFlag, read below, was set by UpdateFrameCounter at the end of the
    // previous pass.
    if (s.disableMotionOrientUpdate || row.orient == -1) return false;
    s.nextMotionKind = row.next;
    // A row that keeps the motion reports only the end of a loop, and the callers decide whether
    // an alias has to take over at that point.
    if (row.next == MOTION_KEEP) {
        if (!s.finalFrameFlag) return false;
        s.status = F_MOT_LB_END;
        return true;
    }
    if (s.finalFrameFlag) {
        s.status |= F_MOT_EB_END;
        // For a looping motion UpdateFrameCounter has already wrapped the frame to the start. It
        // is put back to the end so that shiftMotionData records the end as lastMotionFrame.
        s.frame = float(GetNbMotionFrames(s.motionKind) - 1) - 0.000001f;
        return true;
    }
    // Before the end a row shifts only once the frame is strictly past its delay: with delay 10,
    // frame 10 waits and 10.5 shifts. MOTDELAY_WAITEND rows shift only through the final-frame
    // branch above.
    return row.delay != MOTDELAY_WAITEND && float(row.delay) < s.frame;
}

// Index of `id` in a -1 terminated alias list, or -1.
int aliasIndex(const int32_t* list, int id) {
    if (!list) return -1;
    for (int i = 0; list[i] != -1; i++)
        if (list[i] == id) return i;
    return -1;
}

bool aliasesSet(const MotionStateInfo& s) {
    return s.aliasSrc && s.aliasDst;
}

// An object without a skeleton counts 0 nodes, and every pose step of getMotionGeometry is then
// skipped.
int nodeCount(const DObj* d) {
    return d->skelton ? std::clamp(int(d->nbSkeltons), 0, kMaxNodes) : 0;
}

// Node 0 and its siblings (until -1), at most n.
template <class F> void forRootSiblings(const Skelton* sk, int n, F f) {
    // The counter c ends the walk after n steps even if the sibling links form a ring.
    for (int k = 0, c = 0; k >= 0 && k < n && c < n; k = sk[k].sibling, c++) f(k);
}

void rotateRootPose(MotionRotElem* pose, const Skelton* sk, int n, const float q[4]) {
    forRootSiblings(sk, n, [&](int k) {
        alignas(16) float r[4];
        MultiQuaternion(r, q, pose[k].q);
        std::memcpy(pose[k].q, r, sizeof r);
    });
}

// Eases rootBank, the lean into a turn, toward a target that grows with the turn since the last
// pass and with the square of the speed. At 60 frames per second, a turn of 100 units at speed 10
// gives 100 * 0.1 * 100 = 1000; from 0 the bank goes to about 200, then about 360. It needs
// lastOrient from the previous pass, so getMotionGeometry updates that field only afterwards.
void applyBank(GObj* gObj) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    MotionGeoInfo& g = a.geoInfo;
    // Scales per-pass speed and turn to sixtieths of a second, so the lean does not depend on the
    // frame rate: at 30 frames per second a turn of 200 per pass counts as 100.
    const float rate = float(fps()) / 60.0f;
    const float* rv = g.rootVec;
    const float speed = std::sqrt(rv[0] * rv[0] + rv[1] * rv[1] + rv[2] * rv[2]) * rate;
    alignas(16) float o[4], l[4];
    std::memcpy(o, s.orient, sizeof o);
    std::memcpy(l, s.lastOrient, sizeof l);
    const DObj* d = gObj->d.dobj;
    const DObj* pd = d->parent.gObj ? d->parent.gObj->d.dobj : nullptr;
    if (pd && pd->matrix && d->parent.matID >= 0 && d->parent.matID < pd->matrixnum) {
        alignas(16) float r[4];
        // A zero w keeps the parent's translation out of the two directions. Both go through the
        // same current matrix, so a rotation of the parent itself adds no lean.
        o[3] = l[3] = 0.0f;
        _ApplyMatrix(r, pd->matrix[d->parent.matID], o);
        std::memcpy(o, r, sizeof r);
        _ApplyMatrix(r, pd->matrix[d->parent.matID], l);
        std::memcpy(l, r, sizeof r);
    }
    // A dot rounded above 1 is clamped.
    const float dot = std::clamp(o[0] * l[0] + o[2] * l[2], -1.0f, 1.0f);
    float turn = float(std::abs(int(GetTableArcCos(dot)))) * rate;
    // The arc cosine gives only the size of the turn; the cross product of the two headings in the
    // floor plane gives its side.
    if (l[0] * o[2] - l[2] * o[0] > 0.0f) turn = -turn;
    const float target = std::clamp(turn * 0.1f * speed * speed, -6144.0f, 6144.0f);
    // The share of the gap closed per pass: 0.2 at 60 frames per second, 0.24 at 50 and 0.4 at 30.
    const float k = 0.2f * 60.0f / float(fps());
    g.rootBank = wrap16(int32_t(float(wrap16(int32_t(float(g.rootBank) * (1.0f - k)))) + target * k));
}

// Yaw the whole pose to the floor (root update mode 20).
void pitchToFloor(AObj& a, MotionRotElem* work, const Skelton* sk, int n) {
    // Takes the root's forward direction, finds how far the floor plane rises along it and rotates
    // the pose about X by that slope. For a plane with a 0, b 1, c -1 and forward (0, 0, 1), h is
    // 1 and the angle is an eighth of a turn, about 8192 units. A plane with b 0 has no height
    // over the floor, so h stays 0 and the pose is unchanged.
    alignas(16) float fwd[4], z[4] = {0, 0, 1, 0};
    alignas(16) float m[4][4];
    GetMatrixFromQuaternion(m, a.geoInfo.rootQ);
    _ApplyMatrix(fwd, m, z);
    SimplePlaneParam p = a.geoInfo.lastPlane.param;
    // y on the plane through the origin: a x + b y + c z = 0.
    const float h = p.b != 0.0f ? -(p.a * fwd[0] + p.c * fwd[2]) / p.b : 0.0f;
    alignas(16) float v[4] = {0.0f, h, 1.0f, 0.0f}, nv[4];
    _NormalizeVector(nv, v);
    const int ang = GetTableArcTan2(nv[1], nv[2]);
    alignas(16) float q[4];
    SetIdentityQuaternion(q);
    RotQuaternionX(q, ang);
    rotateRootPose(work, sk, n, q);
}

} // namespace

// An exact match on `current` wins at once, wherever it stands relative to the MOTION_ALWAYS rows.
// Among several MOTION_ALWAYS rows for the same request the last one is the fallback. The range is
// half open and is cut to the table; null means no row.
const MotionOrient* GetMotionOrient(int tStart, int tEnd, int kind, int ori) {
    const MotionOrientTables& t = tables();
    const MotionOrient* always = nullptr;
    const int end = std::min(tEnd, t.nbOrient);
    for (int i = std::max(tStart, 0); i < end; i++) {
        const MotionOrient& r = t.orient[i];
        if (r.orient != ori) continue;
        if (r.current == kind) return &r;
        if (r.current == MOTION_ALWAYS) always = &r;
    }
    return always;
}

// Never returns null, so callers can dereference the result directly. The name argument is not
// used.
const MotionOrient* getMotionOrient(int tStart, int tEnd, int kind, int ori, const char*) {
    const MotionOrient* r = GetMotionOrient(tStart, tEnd, kind, ori);
    return r ? r : &kNoRow;
}

int motionKindLoaded(int motKind) {
    return loadedMotion(motKind) ? 1 : 0;
}

// For a node-blended motion the length comes from the blend row: its clampFrame, or the count of
// its base motion when clampFrame is -1. A bad blend id or a motion that is not loaded gives 0.
int GetNbMotionFrames(int motKind) {
    const MotionKind& k = kindRow(motKind);
    int base = motKind;
    if (k.blendMotionID != kBlendMotionNone) {
        const MotionOrientTables& t = tables();
        if (k.blendMotionID < 0 || k.blendMotionID >= t.nbBlend) return 0;
        const BlendMotionKind& b = t.blend[k.blendMotionID];
        if (b.clampFrame != -1) return b.clampFrame;
        base = b.blendMotion;
    }
    const Motion* m = loadedMotion(base);
    return m ? m->nbFrames : 0;
}

// A node-blended motion plays at the speed of its base motion, in step with the length
// GetNbMotionFrames takes from the same row.
float GetMotionPlaySpeedRatio(int motKind) {
    const MotionKind& k = kindRow(motKind);
    if (k.blendMotionID == kBlendMotionNone) return k.speedRatio;
    const MotionOrientTables& t = tables();
    if (k.blendMotionID < 0 || k.blendMotionID >= t.nbBlend) return k.speedRatio;
    return kindRow(t.blend[k.blendMotionID].blendMotion).speedRatio;
}

// Moves the state to a new motion without touching poses or sounds. The order matters throughout:
// the outgoing mirror state, frame, kind and wall flag are read or saved before the new values
// replace them.
void shiftMotionData(GObj* gObj, int _newMotion, int srcMotion, int interpFrames) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    MotionGeoInfo& g = a.geoInfo;
    const MotionOrientTables& t = tables();
    int motion = _newMotion;
    // Uses the mirror state of the outgoing motion, which evalFrameWindows overwrites further
    // down. A row 12 to 30 plays motion 30 as it is; a row 12 to -1 has no separate mirrored
    // motion, so 12 itself plays with mirrorFlag set and getMotionGeometry mirrors the pose.
    if (s.curMirrorState)
        for (int i = 0; i < t.nbMirror; i++)
            if (t.mirror[i].src == _newMotion) {
                motion = t.mirror[i].dst;
                break;
            }
    s.lastMirrorFlag = s.mirrorFlag;
    s.mirrorFlag = MOTMIRROR_FALSE;
    if (motion == -1) {
        motion = _newMotion;
        s.mirrorFlag = MOTMIRROR_TRUE;
    }
    s.lastMotionFrame = int32_t(s.frame);
    s.lastMotionKind = s.motionKind;
    g.keepAwayLast = g.keepAway;
    const MotionKind& k = kindRow(motion);
    g.enableIK = int32_t(k.enableHandIK);
    // Interpolation lengths are stored in sixtieths of a second: 10 becomes 8 passes at 50 frames
    // per second, the fraction being dropped.
    s.blendFrame = int32_t(float(interpFrames) * float(fps()) / 60.0f);
    g.lastNodeID = -1;
    g.useCollisionY = k.useCollisionY;
    g.ignoreActNode = k.ignoreActNode;
    g.gravityFallEnable = k.gravity;
    g.align50 = int32_t(k.align50);
    g.keepAwayTgt = k.keepAway < 5.0f ? 5.0f : k.keepAway;
    g.lookAtEnable = k.lookAt;
    g.ignoreRightHandMotion = int32_t(k.ignoreHandMotion);
    g.turnChestEnable = k.turnChest;
    g.extWallCheck = int32_t(k.extCol);
    g.fallSaveWallEnable = k.fallLock;
    g.cylinderCollisionEnable = k.enableCylinderCollis;
    g.rootAdjust = int32_t(k.rootAdjust);
    s.differentRootUpdateMode = 0;
    // differentRootUpdateMode is 1 only when the mode really changed; with
    // disableChangeRootUpdateMode set, the old mode stays in force under the new motion.
    if (!s.disableChangeRootUpdateMode && k.rootUpdateMode != s.rootUpdateMode) {
        s.rootUpdateMode = k.rootUpdateMode;
        s.differentRootUpdateMode = 1;
    }
    // Set when the outgoing motion could pass through walls and the new one cannot.
    // shiftMotionOrientBeginFunc then calls GetOutOutsideOfWall.
    s.outsideFromWall = s.lastManageThroughWall && !k.manageThroughWall ? 1 : 0;
    // Must be read while motionKind still names the outgoing motion. The range test covers the
    // first shift, when there may be no valid one.
    const bool hadFix =
        s.motionKind >= 0 && s.motionKind < t.nbKind && kindRow(s.motionKind).geometryFixAtStart;
    s.firstFrameFlag = 1;
    // Starts at 1 so that the first blended pass already has a share of the new motion: 1/8 with
    // blendFrame 8.
    s.curBlendFrame = 1;
    // srcMotionKind is the motion the transition rows are looked up by; motionKind is what
    // actually plays and may be an alias or a mirror counterpart of it.
    s.srcMotionKind = srcMotion;
    s.motionKind = motion;
    s.frame = 0.0f;
    s.motionDelay = 0;
    s.lastManageThroughWall = int32_t(k.manageThroughWall);
    s.lastFrame = 0.0f;
    evalFrameWindows(s);
    s.finalFrameFlag = 0;
    s.shiftMotionOrient = 1;
    s.procExecFlag = 0;
    if (k.geometryFixAtStart) {
        s.positionReserveTrigger = MOTPOSRESERVETRIGGER_LOOP;
        // Between two motions that both fix the geometry at their start, the reserve flag carries
        // over instead of being reset.
        if (!hadFix) s.positionReserveFlag = MOTPOSRESERVEFLAG_NOTMEMORY;
    } else {
        s.positionReserveTrigger = MOTPOSRESERVETRIGGER_NOPROC;
        s.positionReserveFlag = MOTPOSRESERVEFLAG_NOTMEMORY;
    }
}

// Closes the outgoing motion, so it must run before shiftMotionData: rootUpdateMode and motionKind
// still have to be the old ones. InitMotionOrient must have taken the sound groups first.
void shiftMotionOrientEndFunc(GObj* gObj) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    if (s.seGroup[0] == -1)
        debug_Assert("INTERNAL FAULT: THE MOTION ENDED WITHOUT\nITS SOUND EFFECT GROUP.\n");
    StopSEPackageWithGroupVariation(gObj, 0);
    StopSEPackageWithGroupVariation(gObj, 1);
    s.lastSlipType = 0;
    const int mode = s.rootUpdateMode;
    if ((mode == 7 || mode == 8 || mode == 16) && kindRow(s.motionKind).updateColInfoAtLast)
        FeedbackWallWorkInfoToBrainSystem(gObj);
}

// Opens the new motion: switches the state, turns the heading if the rows ask for it, then freezes
// the pose last displayed as the source of the blend. Because that source is the already blended
// pose, a shift in the middle of a blend starts from what was on screen.
void shiftMotionOrientBeginFunc(GObj* gObj, int motionKindID, int srcMotionKindID, int motionInterp) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    MotionGeoInfo& g = a.geoInfo;
    DObj* d = gObj->d.dobj;
    shiftMotionData(gObj, motionKindID, srcMotionKindID, motionInterp);
    if (s.outsideFromWall) GetOutOutsideOfWall(gObj, g.keepAway);
    int ang = 0;
    const MotionKind& k = kindRow(s.motionKind);
    const int lastRot =
        s.lastMotionKind >= 0 && s.lastMotionKind < tables().nbKind ? kindRow(s.lastMotionKind).rotAdjust : 0;
    // The turn is asked for by alwaysRotAdjust of the new motion or by rotAdjust of the outgoing
    // one.
    if (s.rootUpdateMode != 0 && s.rootUpdateMode != 6 && (k.alwaysRotAdjust || lastRot != 0)) {
        if (lastRot <= 1) {
            alignas(16) float m[4][4], z[4] = {0, 0, 1, 0}, v[4], n[4];
            GetMatrixFromQuaternion(m, g.rootMotionQ);
            _ApplyMatrix(v, m, z);
            // Only the heading counts, so the direction is flattened. One that pointed straight up
            // or down leaves a zero vector and no turn.
            v[1] = 0.0f;
            v[3] = 0.0f;
            _NormalizeVector(n, v);
            ang = (n[0] == 0.0f && n[2] == 0.0f) ? 0 : GetTableArcTan2(n[0], n[2]);
        } else {
            // A rotAdjust above 1 is a fixed angle in degrees: 90 gives 16384, and 180 gives
            // 32768, which wraps to -32768, the same half turn.
            ang = wrap16(lastRot * 32768 / 180);
        }
        alignas(16) float q[4], m[4][4], r[4];
        SetQuaternionByAxisRotate(q, ang, 0.0f, 1.0f, 0.0f);
        GetMatrixFromQuaternion(m, q);
        alignas(16) float o[4] = {s.orient[0], s.orient[1], s.orient[2], 0.0f};
        _ApplyMatrix(r, m, o);
        s.orient[0] = r[0], s.orient[1] = r[1], s.orient[2] = r[2];
    }
    const int n = nodeCount(d);
    if (a.blendMotion && a.blendedMotion && n > 0) CopyMotion(a.blendMotion, a.blendedMotion, n);
    std::memcpy(a.blendMotionRootPos, a.blendedMotionRootPos, sizeof a.blendMotionRootPos);
    std::memcpy(a.blendMotionRootVec, g.rootVec, sizeof a.blendMotionRootVec);
    a.blendMotionRootHeightOffset = g.rootHeightOffset;
    // The parent is recorded together with the pose, since the frozen root position belongs to the
    // parent of that moment.
    a.blendMotionParent = d->parent;
    if (n > 0 && a.blendMotion && d->skelton[0].parent == -1 && ang != 0) {
        alignas(16) float q[4];
        SetQuaternionByAxisRotate(q, ang, 0.0f, 1.0f, 0.0f);
        rotateRootPose(a.blendMotion, d->skelton, n, q);
    }
    resetTriggers(a);
}

// Finds the row for the playing source motion and the standing request, and shifts if its rule
// allows. Returns 1 only when a new motion was started. The per-frame call passes 0, so
// MOTION_ALWAYS rows take effect only through an explicit SetMotionRequest.
int normalMotionShift(GObj* gObj, int enableAlwaysShift) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    const MotionOrient& row = *getMotionOrient(s.tStart, s.tEnd, s.srcMotionKind, s.motOrientKind, "normal");
    if (!enableAlwaysShift && row.current == MOTION_ALWAYS) return 0;
    s.status = F_MOT_NOTHING;
    s.shiftMotionOrient = 0;
    if (!rowShifts(s, row)) return 0;
    if (row.next != MOTION_KEEP) {
        int motion = row.next;
        // Replaces the row's motion by its alias but hands on the original as source. If row.next
        // is 5 and the tables map 5 to 40, 40 plays while later lookups still use 5.
        if (aliasesSet(s)) {
            const int i = aliasIndex(s.aliasSrc, row.next);
            if (i >= 0) motion = s.aliasDst[i] == -1 ? MOTION_KEEP : s.aliasDst[i];
        }
        shiftMotionOrientEndFunc(gObj);
        shiftMotionOrientBeginFunc(gObj, motion, row.next, row.interp);
        return 1;
    }
    // Reached at the final frame of a motion that is to continue. If the alias tables now name
    // another motion for it, that one takes over with an interpolation of 5; the comparison with
    // motionKind stops a motion from restarting itself at every loop.
    if (aliasesSet(s)) {
        const int i = aliasIndex(s.aliasSrc, row.current);
        if (i >= 0 && s.aliasDst[i] != -1 && s.aliasDst[i] != s.motionKind) {
            shiftMotionOrientEndFunc(gObj);
            shiftMotionOrientBeginFunc(gObj, s.aliasDst[i], row.current, 5);
            return 1;
        }
    }
    // The motion goes on, so the result is 0, though status still reports the loop end.
    return 0;
}

// Brings the playing motion to the alias of srcMotionKind. A matching row of the parallel table
// may lead there through another motion; otherwise the shift is direct, with the default delay and
// interpolation. A source without an alias gives 0.
int parallelMotionShift(GObj* gObj) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    if (!aliasesSet(s)) return 0;
    const int i = aliasIndex(s.aliasSrc, s.srcMotionKind);
    if (i < 0) return 0;
    int target = s.aliasDst[i];
    // The alias is already playing, so there is nothing to move toward.
    if (target == s.motionKind) target = MOTION_KEEP;
    const MotionOrientTables& t = tables();
    const MotionOrient* row = nullptr;
    MotionOrient made{};
    if (s.motionKind == target) {
        row = &kNoRow;
    } else {
        for (int r = 0; r < t.nbParallel; r++)
            if (t.parallel[r].current == s.motionKind && t.parallel[r].orient == target) {
                const ParallelMotionOrient& p = t.parallel[r];
                // In parallel rows the orient column holds the motion to be reached, not a
                // request. The row is copied into the common layout so that rowShifts can judge
                // both sorts.
                made = {p.current, p.orient, p.next, p.delay, p.interp, 0};
                row = &made;
                break;
            }
    }
    if (row) {
        s.status = F_MOT_NOTHING;
        s.shiftMotionOrient = 0;
        if (!rowShifts(s, *row)) return 0;
        shiftMotionOrientEndFunc(gObj);
        // The source stays the same, so the next pass looks for the same target from the new
        // motion. With a row from 3 to 40 by way of 25, 25 plays first and the following calls
        // continue to 40.
        shiftMotionOrientBeginFunc(gObj, row->next, s.srcMotionKind, row->interp);
        return 1;
    }
    if (target == MOTION_KEEP) return 0;
    made = {s.motionKind, s.motOrientKind, target, s.aliasDefaultDelay, s.aliasDefaultInterp, 0};
    s.status = F_MOT_NOTHING;
    s.shiftMotionOrient = 0;
    if (!rowShifts(s, made)) return 0;
    shiftMotionOrientEndFunc(gObj);
    shiftMotionOrientBeginFunc(gObj, target, s.srcMotionKind, s.aliasDefaultInterp);
    return 1;
}

// The request has to be in motOrientKind before the lookup, which reads it from there, and it is
// put back if no shift follows. The state is returned either way; shiftMotionOrient is 1 in it
// only after a shift.
MotionStateInfo* SetMotionRequest(GObj* gObj, int mok, const MotionColInfo* colInfo) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    const int old = s.motOrientKind;
    s.motOrientKind = mok;
    if (!normalMotionShift(gObj, 1)) {
        s.motOrientKind = old;
        return &s;
    }
    s.playFrame = 0.0f;
    // This is already the mode of the new motion, since the shift has been made.
    switch (s.rootUpdateMode) {
        case 3:
        case 7:
        case 8:
        case 9:
        case 10:
        case 13:
        case 15:
        case 16:
            // Without a record from the caller there is nothing to copy.
            if (colInfo) a.geoInfo.currentColInfo = *colInfo;
            break;
        default: break;
    }
    return &s;
}

// Both tables are kept by pointer, so the arrays must outlive their use. src ends with -1, and dst
// needs an entry for each id in src. If no shift follows, the old request returns, but the tables
// and the defaults stay set.
int SetParallelMotionTable(GObj* gObj, const int32_t* dst, const int32_t* src, int _defaultDelay,
                           int _defaultInterp) {
    MotionStateInfo& s = aobj(gObj).stateInfo;
    const int old = s.motOrientKind;
    s.motOrientKind = MOTORI_TO_PARALLEL;
    if (!s.disableAliasControl) {
        s.aliasDst = dst;
        s.aliasSrc = src;
    }
    s.aliasDefaultDelay = _defaultDelay;
    s.aliasDefaultInterp = _defaultInterp;
    const int r = parallelMotionShift(gObj);
    if (r)
        s.playFrame = 0.0f;
    else
        s.motOrientKind = old;
    return r;
}

// Changes the aliases without a shift; they take effect at the next transition or loop end that
// looks them up.
void SetParallelMotionTableWithNoRequest(GObj* gObj, const int32_t* dst, const int32_t* src) {
    MotionStateInfo& s = aobj(gObj).stateInfo;
    if (s.disableAliasControl) return;
    s.aliasDst = dst;
    s.aliasSrc = src;
}

// Must run before the first shift, since shiftMotionOrientEndFunc needs the sound groups taken at
// the end. There is no earlier pose to blend from: an interpolation of 0 leaves blendFrame below
// curBlendFrame, so the start motion shows at full weight at once. A negative limit bound leaves
// the joint limits as they are.
void InitMotionOrient(GObj* gObj, int tStart, int tEnd, int limStart, int limEnd, int startMotion) {
    MotionStateInfo& s = aobj(gObj).stateInfo;
    if (limStart >= 0 && limEnd >= 0) SetNodeRotationLimitDataTable(gObj, limStart, limEnd);
    s.tStart = tStart;
    s.tEnd = tEnd;
    shiftMotionData(gObj, startMotion, startMotion, 0);
    s.seGroup[0] = soundSeGroupGet();
    s.seGroup[1] = soundSeGroupGet();
}

// Skips the end and begin functions, so sounds keep running and no blend is prepared.
void ForTest_ForceShiftMotion(GObj* gObj, int motionKindID) {
    shiftMotionData(gObj, motionKindID, motionKindID, 0);
}

// Limit rows come in groups of three per joint, and nodeLimit points at the first row of a group.
// A group is taken when its first row is below `end`, unless it would run past the table.
void SetNodeRotationLimitDataTable(GObj* gObj, int start, int end) {
    AObj& a = aobj(gObj);
    for (int i = std::max(start, 0); i < end && i + 2 < kMotionLimitDefRows; i += 3) {
        MotionLimitDef* r = &motionLimitDef[i];
        const int node = GetSkeltonFocusNode(gObj, r[0].blendNode);
        if (node < 0) debug_Assert("ノード回転リミットデータの示すノードがスケルトン中にありません。\n");
        if (a.nodeLimit) a.nodeLimit[node] = r;
        // Puts the row with the larger pitch first, and below it the smaller head limit first. The
        // shared table itself is reordered, so every figure using these rows sees the change; a
        // second pass finds the order right and swaps nothing.
        if (r[0].pos[1].pitch < r[2].pos[1].pitch) std::swap(r[0], r[2]);
        if (r[1].pos[2].head < r[1].pos[0].head)
            for (int j = 0; j < 3; j++) std::swap(r[j].pos[0], r[j].pos[2]);
    }
}

int GetCurrentMotionDirectionAdjustFlag(GObj* gObj) {
    return int(kindRow(aobj(gObj).stateInfo.motionKind).dirAdjust);
}

int ExecuteSlipProc(GObj* gObj) {
    MotionStateInfo& s = aobj(gObj).stateInfo;
    // Acts only on a change of slip type. Bits 20 to 23 select the packages in order, so bit 21
    // plays 97, and several set bits play several packages.
    if (s.slipType != s.lastSlipType) {
        StopSEPackageWithGroupVariation(gObj, 1);
        constexpr int kPackage[4] = {95, 97, 99, 101};
        for (int b = 0; b < 4; b++)
            if (s.slipType & (1u << (20 + b))) ExecuteSEPackageWithGroupVariation(gObj, kPackage[b], 1);
    }
    return 1;
}

int ExecutePauseSlipProc(GObj* gObj) {
    if (systemStatus.GAME_PAUSE) {
        // Zeroing the last type makes a slip that is still going on count as a change after the
        // pause, so ExecuteSlipProc starts its sound again.
        aobj(gObj).stateInfo.lastSlipType = 0;
        StopSEPackageWithGroupVariation(gObj, 1);
    }
    return 1;
}

void sendStateMail(GObj* gObj) {
    static constexpr struct {
        int32_t bit;
        IOSOMMailMsg mail;
    } kMails[] = {
        {MOTGEOSTAT_FALLDOWN, IOS_OM_MAIL_FALLDOWN},
        {MOTGEOSTAT_BEFORE_THE_CLIFF, IOS_OM_MAIL_CLIFF},
        {MOTGEOSTAT_BEFORE_THE_WALL, IOS_OM_MAIL_WALL},
        {MOTGEOSTAT_EXIST_UPPERWALL, IOS_OM_MAIL_FIND_UPPERWALL},
        {MOTGEOSTAT_LANDING, IOS_OM_MAIL_LANDING_TO_FIELD},
        {MOTGEOSTAT_LANDINGTOWATER, IOS_OM_MAIL_LANDING_TO_WATER},
        {MOTGEOSTAT_STANDABLE_AT_SWIM, IOS_OM_MAIL_STANDABLE_AT_SWIM},
        {MOTGEOSTAT_WANTTOTURNRIGHT, IOS_OM_MAIL_I_WANT_TO_TURN_R},
        {MOTGEOSTAT_WANTTOTURNLEFT, IOS_OM_MAIL_I_WANT_TO_TURN_L},
    };
    const int32_t st = aobj(gObj).stateInfo.lastGeoStatus;
    // Several bits may be set at once; each sends its own mail, in table order.
    for (const auto& m : kMails)
        if (st & m.bit) iosOmSendMail(gObj, m.mail, gObj);
}

void execFrameTrigger(GObj* gObj) {
    MotionStateInfo& s = aobj(gObj).stateInfo;
    const MotionKind& k = kindRow(s.motionKind);
    if (k.frameFlagStart >= 0) {
        // A pulse of one pass: with start 10 it fires on the first frame past 10, and the exec
        // flag holds it back until resetTriggers. A negative start leaves the trigger fields
        // alone.
        if (!s.frameTriggerExecFlag && float(k.frameFlagStart) < s.frame) {
            s.frameTriggerExecFlag = 1;
            s.frameTrigger = 1;
        } else {
            s.frameTrigger = 0;
        }
    }
    if (k.frameFlag2Start >= 0) {
        if (!s.frameTrigger2ExecFlag && float(k.frameFlag2Start) < s.frame) {
            s.frameTrigger2ExecFlag = 1;
            s.frameTrigger2 = 1;
        } else {
            s.frameTrigger2 = 0;
        }
    }
}

// Advances the frame and sets the flags the next pass acts on. It runs after the pose has been
// taken, so `frame` then names the frame to be shown next and `lastFrame` the one just shown.
int UpdateFrameCounter(GObj* gObj) {
    AObj& a = aobj(gObj);
    MotionStateInfo& s = a.stateInfo;
    const int n = GetNbMotionFrames(s.motionKind);
    s.firstFrameFlag = 0;
    s.finalFrameFlag = 0;
    s.positionReserveTrigger = MOTPOSRESERVETRIGGER_NOPROC;
    // While motion is stopped the flags are still cleared, so a held motion is neither at its
    // first nor at its final frame.
    if (motionFrameUpdate != 1) return s.finalFrameFlag;
    const MotionKind& k = kindRow(s.motionKind);
    const float rate = 60.0f / float(fps());
    // The factor 0.5 * 60 / fps makes motion frames run at 30 per second: 0.5 per pass at 60
    // frames per second, 0.6 at 50.
    float step = s.speedRatio * GetMotionPlaySpeedRatio(s.motionKind) * s.slopeSpeedRatio * rate * 0.5f;
    if constexpr (kLater)
        if (systemStatus.VSYNC_TIMING == 1) step *= k.playSpeed50;
    const int mode = s.rootUpdateMode;
    // Wading slows the motion with depth, but never below a tenth, so that deep water cannot stop
    // or reverse it. A ratio of 0.02 gives 0.4 at depth 30, and 0.1 at depth 60.
    if (s.enableMotionSlowUnderWater && (mode == 1 || mode == 2 || mode == 17 || mode == 20) &&
        gObj->d.dobj->skelton)
        step *=
            std::clamp(1.0f - a.animationConstValue.waterDepthSpeedInverseRatio * s.waterDepth, 0.1f, 1.0f);
    s.lastFrame = s.frame;
    const float before = s.frame;
    s.frame += step;
    const float last = float(n - 1);
    if (k.loopMode == 1) {
        if (s.frame >= last) {
            // Subtracting instead of resetting keeps the overshoot: with 31 frames, 30.2 becomes
            // 0.2.
            s.frame -= last;
            s.finalFrameFlag = 1;
            resetTriggers(a);
            if (k.geometryFixAtStart) s.positionReserveTrigger = MOTPOSRESERVETRIGGER_LOOP;
        }
    } else if (k.loopMode == 4) {
        // The frame follows motionFrameRatio instead of time: 0.25 of 41 frames is frame 10. This
        // mode never raises finalFrameFlag.
        s.frame = last * std::clamp(s.motionFrameRatio, 0.0f, 1.0f);
    } else if (s.frame >= last) {
        // A motion that does not loop holds the frame it had before the step that would reach the
        // end: 29.8 stays 29.8 with last 30. finalFrameFlag is then raised again on each pass
        // until a shift.
        s.frame = before;
        s.finalFrameFlag = 1;
    }
    // Time since the last accepted request, apart from the motion's own speed, the slope and the
    // water.
    s.playFrame += s.speedRatio * rate * 0.5f;
    s.motionDelay += 1;
    // Stops one past blendFrame, which is what ends the blend: with blendFrame 8, the values 1 to
    // 8 blend and 9 shows the new motion alone.
    if (s.blendFrame >= s.curBlendFrame) s.curBlendFrame += 1;
    evalFrameWindows(s);
    return s.finalFrameFlag;
}

// Supplies the stage number from outside; while it is null, wallOnStage16Boxes does nothing.
int (*motionStageNumber)();

namespace {

// Stage 16's two placed boxes: a figure standing on one of them sees no climbable wall.
constexpr int kStage16 = 16;
constexpr int kStage16BoxLayouts[] = {865, 866};

} // namespace

void wallOnStage16Boxes(MotionStateInfo& s) {
    if (!motionStageNumber || motionStageNumber() != kStage16 || !s.findWall) return;
    const GObj* floor = s.gObjOfFloor;
    if (!floor || floor->kind != OBJKIND_WOODBOX01) return;
    for (int id : kStage16BoxLayouts)
        if (floor->label == id) {
            // An infinite-like height puts the wall out of reach of any climb, while findWall
            // itself stays set.
            s.heightOfWall = s.heightOfWallCollision = FLT_MAX;
            return;
        }
}

// Builds the pose and root movement for the current frame, then advances the frame. The pose is
// read into `work`, mirrored and corrected, and blended with the frozen pose into blendedMotion.
// The triggers must see the frame just shown, so UpdateFrameCounter comes after them.
void getMotionGeometry(GObj* gObj) {
    DObj* d = gObj->d.dobj;
    AObj& a = d->animation;
    MotionStateInfo& s = a.stateInfo;
    MotionGeoInfo& g = a.geoInfo;
    const int n = nodeCount(d);
    MotionRotElem work[kMaxNodes];
    alignas(16) float rootPos[4] = {0, 0, 0, 1}, lastRootPos[4] = {0, 0, 0, 1};
    const MotionKind& k = kindRow(s.motionKind);
    if (n > 0) {
        if (k.blendMotionID == kBlendMotionNone) {
            const Motion* m = loadedMotion(s.motionKind);
            const bool usable = m && m->nbFrames >= 2 && m->nbNodes == n;
            if (!usable && playsAsRestPose(k, s.motionKind, m, n)) {
                // In the rest pose both root positions keep their initial zeros, so the figure
                // does not travel.
                InitMotionRotElem(work, n);
            } else {
                if (!m || m->nbFrames < 2)
                    debug_Assert("THE MOTION \"%s\"(%d)\nDID NOT LOAD IN THIS STAGE\nOR IS INVALID ID.\n",
                                 k.motionName, s.motionKind);
                if (m->nbNodes != n)
                    debug_Assert(
                        "THE NUMBER OF NODE DATAS OF MOTION\n\"%s\"(%d SKELTONS) DOES NOT MATCH\nTHE "
                        "NUMBER OF SKELTON NODES(%d SKELTONS)\n",
                        k.motionName, int(m->nbNodes), n);
                GetFloatingMotion(work, rootPos, m, s.frame, n, a.blendlessNodeFlag, d->skelton);
                GetFloatingMotionRootPos(lastRootPos, m, s.lastFrame);
            }
        } else {
            const MotionOrientTables& t = tables();
            getNodeBlendedFloatingMotion(work, rootPos, s.motionKind, s.frame, n, a.blendlessNodeFlag,
                                         d->skelton);
            // The root movement of a node-blended motion is measured on its base motion, which
            // must not be a blend itself.
            const int base = k.blendMotionID >= 0 && k.blendMotionID < t.nbBlend
                                 ? t.blend[k.blendMotionID].blendMotion
                                 : -1;
            if (base < 0 || base >= t.nbKind || kindRow(base).blendMotionID != kBlendMotionNone) {
                std::printf(
                    "ノードを混ぜるモーション(%s)が、\n再度ノードを混ぜるモーションを利用しています。\n",
                    k.motionName);
                debug_Assert("NODE BLEND MOTION \"%s\" REFERS\nNODE BLEND MOTION RECURSIVELY.\n",
                             k.motionName);
            }
            if (const Motion* bm = loadedMotion(base)) GetFloatingMotionRootPos(lastRootPos, bm, s.lastFrame);
        }
    }
    MatrixDrive_PushMatrix();
    const float sx = d->rts ? d->rts->scale[0] : 1.0f;
    const float sy = d->rts ? d->rts->scale[1] : 1.0f;
    const float sz = d->rts ? d->rts->scale[2] : 1.0f;
    // Both root positions take the object's scale before they are subtracted, so a figure at scale
    // 2 covers twice the distance.
    rootPos[0] *= sx, rootPos[1] *= sy, rootPos[2] *= sz;
    lastRootPos[0] *= sx, lastRootPos[1] *= sy, lastRootPos[2] *= sz;
    // After a loop wrap the difference would run backward over the whole motion, so this pass adds
    // no root movement.
    if (s.frame < s.lastFrame) {
        std::memset(g.rootMotionVec, 0, sizeof g.rootMotionVec);
    } else {
        for (int i = 0; i < 3; i++) g.rootMotionVec[i] = rootPos[i] - lastRootPos[i];
        g.rootMotionVec[3] = 0.0f;
    }
    if (n > 0) {
        // Mirroring comes before the blend, because the frozen pose was stored as displayed and
        // must not be mirrored again.
        if (s.mirrorFlag) MakeMirrorMotion(work, d->skelton);
        if (s.ikCalcFlag) SlopeIKControl(gObj, work, rootPos, g.rootMotionVec, n);
    }
    applyBank(gObj);
    if (n > 0 && s.rootUpdateMode == 20) pitchToFloor(a, work, d->skelton, n);
    if (n > 0 && a.blendedMotion) {
        a.shownMotion = s.motionKind;
        a.shownFrame = s.frame;
        a.shownBlend = debug_motion_interporate && s.blendFrame >= s.curBlendFrame;
        if (a.shownBlend) {
            // Weight of the new motion. With curBlendFrame 3 and blendFrame 8 it is 0.375, and
            // keepAway going from 20 to 5 reads 14.375.
            const float ratio = float(s.curBlendFrame) / float(s.blendFrame);
            GetBlendedMotion(a.blendedMotion, a.blendedMotionRootPos, work, rootPos, a.blendMotion,
                             a.blendMotionRootPos, ratio, a.blendlessNodeFlag, n);
            g.keepAway = g.keepAwayTgt * ratio + g.keepAwayLast * (1.0f - ratio);
            GetGeometryOfMotion(gObj, work, a.blendedMotion, rootPos, g.rootMotionVec, ratio,
                                k.rootAdjustAtFirstFrameWithThisNode);
        } else {
            CopyMotion(a.blendedMotion, work, n);
            std::memcpy(a.blendedMotionRootPos, rootPos, sizeof rootPos);
            g.keepAway = g.keepAwayTgt;
            // The root adjust node is passed only on the first frame; later unblended passes give
            // -1.
            GetGeometryOfMotion(gObj, work, a.blendedMotion, rootPos, g.rootMotionVec, 1.0f,
                                s.firstFrameFlag ? k.rootAdjustAtFirstFrameWithThisNode : -1);
        }
        // Stores the rotation of node 0 relative to its skeleton rest rotation, after half turns
        // about X and Y. It comes from the unblended pose, and shiftMotionOrientBeginFunc later
        // reads the heading at the end of the motion from it.
        alignas(16) float q[4], r[4], inv[4];
        SetIdentityQuaternion(q);
        RotQuaternionX(q, -32768);
        RotQuaternionY(q, -32768);
        MultiQuaternion(r, q, d->skelton[0].q);
        GetInverseQuaternion(inv, r);
        MultiQuaternion(g.rootMotionQ, work[0].q, inv);
    }
    // Comes after applyBank, which needs the heading of the previous pass; copied earlier, the
    // turn would read as zero.
    std::memcpy(s.lastOrient, s.orient, sizeof s.orient);
    MatrixDrive_PopMatrix();
    // Holds state mails back until the counter is above 0: set to 0 it silences one pass, set to
    // -3 four.
    if (s.sendMailDisableFrameCounter > 0)
        sendStateMail(gObj);
    else
        s.sendMailDisableFrameCounter += 1;
    DispSkelton(gObj, a.blendedMotion);
    ExecFrameDependSequence(gObj);
    execFrameTrigger(gObj);
    UpdateFrameCounter(gObj);
    if constexpr (kLater) wallOnStage16Boxes(s);
}

// The step for one pass: decide on a shift, then pose the motion that results, so a new motion
// shows in the same pass. Objects not in the orient play mode are handed to getStreamMotion and
// skip all of this.
void ExecMotionOrient(GObj* gObj) {
    DObj* d = gObj->d.dobj;
    MotionStateInfo& s = d->animation.stateInfo;
    if (s.disableAliasControl)
        std::printf("\033[36mモーション置き換え機能が停止しています。\033[m: %p\n", static_cast<void*>(gObj));
    if (s.playMode != MOTPLAYMODE_ORIENT) {
        getStreamMotion(gObj);
        return;
    }
    if (s.motOrientKind == MOTORI_TO_PARALLEL)
        parallelMotionShift(gObj);
    else
        normalMotionShift(gObj, 0);
    // Shape levels are cleared at the start of a motion, or those of the last one would remain on
    // the face of a motion that sets none. It must precede getMotionGeometry, which drops
    // firstFrameFlag.
    if (s.firstFrameFlag && d->shapeBlendLevel)
        for (int i = 0; i < d->nbShapes; i++) d->shapeBlendLevel[i] = 0.0f;
    getMotionGeometry(gObj);
    if (d->shapeBlendLevel && kindRow(s.motionKind).blendMotionID == kBlendMotionNone)
        if (const Motion* m = loadedMotion(s.motionKind))
            getShapeGeometry(m, s.frame, d->shapeBlendLevel, d->nbShapes);
}

// Unlike kindRow, answers an id outside the table with null instead of an assertion.
const MotionKind* motionKindInForce(int id) {
    const MotionOrientTables& t = tables();
    return id >= 0 && id < t.nbKind ? &t.kind[id] : nullptr;
}
