// Motion tests: a loaded motion held in test memory (the checked reader over the writer's bytes),
// and the small motion specs the cases start from.
#pragma once

#include "formats/skb.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_pose.hpp"
#include "tests/math/math_fixture.hpp"
#include "tools/mob_write.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct MotionTest : ::testing::Test {
    // Runs before each test, so the sine table and the matrix driver are ready for the quaternion
    // and matrix calls that tests and figures make.
    void SetUp() override {
        InitTableSin();
        InitMatrixDrive();
    }
};

// A file kept with its record; `motion` is null when the reader refused it.
struct LoadedMotion {
    // The record is built from these bytes inside room, so neither buffer may be resized or
    // changed in length while motion is in use.
    std::string bytes;
    // Elements of max_align_t give storage aligned for any ordinary type, which a plain byte
    // vector does not promise.
    std::vector<std::max_align_t> room;
    Motion* motion = nullptr;
    const char* why = nullptr;
};

// Checks first and builds second, since the build relies on the info the check fills in. The
// result sits behind a unique_ptr so that its address stays the same when the owner is moved, for
// instance inside a growing vector.
inline std::unique_ptr<LoadedMotion> loadMotion(const std::string& bytes) {
    auto l = std::make_unique<LoadedMotion>();
    // The bytes are copied before anything looks at them, because callers often pass a temporary
    // and the record must refer to the copy.
    l->bytes = bytes;
    MotionFileInfo info{};
    if (motionFileCheck(l->bytes.data(), int32_t(l->bytes.size()), &info, &l->why) < 0) return l;
    // The division rounds down and the extra element covers the rest: 100 bytes with 16-byte
    // elements give 6 + 1, or 112 bytes.
    l->room.resize(motionRecordBytes(info) / sizeof(std::max_align_t) + 1);
    l->motion = motionRecordBuild(l->room.data(), l->bytes.data(), int32_t(l->bytes.size()), info);
    return l;
}

// A node track of `frames` frames turning about a fixed axis by `deg0` + `step` degrees a frame.
inline MobNodeTrack axisTrack(int frames, float ax, float ay, float az, float deg0, float step,
                              bool half = false) {
    MobNodeTrack t;
    t.half = half;
    // The axis may have any length except zero, because it is divided by that length below.
    const float n = std::sqrt(ax * ax + ay * ay + az * az);
    for (int f = 0; f < frames; f++) {
        // A quaternion holds half the angle, so degrees are multiplied by pi / 360: a turn of 30
        // degrees gives h of about 0.262, which is 15 degrees.
        const float h = (deg0 + step * float(f)) * 3.14159265f / 360.0f;
        t.q.push_back({ax / n * std::sin(h), ay / n * std::sin(h), az / n * std::sin(h), std::cos(h)});
        // Ten times the frame number, cut to a byte, so it wraps from frame 26 on: 260 becomes 4.
        t.c.push_back(uint8_t(10 * f));
    }
    return t;
}

inline MobSpec simpleSpec(int frames, int nodes) {
    MobSpec s;
    // Each axis moves at its own rate, so swapped components show up: frame 3 is at (3, 6, 9).
    for (int f = 0; f < frames; f++) s.root.push_back({float(f), 2.0f * float(f), 3.0f * float(f)});
    // Nodes start 10 degrees apart and turn 5 degrees a frame; node 1 at frame 2 stands at 20
    // degrees.
    for (int n = 0; n < nodes; n++) s.nodes.push_back(axisTrack(frames, 1, 2, 3, 10.0f * float(n), 5.0f));
    return s;
}

// Equal rotations (q and -q alike) within tol.
inline void expectSameRotation(const float* a, const float* b, float tol, const std::string& what = "") {
    // d becomes the largest difference between components and e the largest sum, and the smaller
    // of the two is judged. For (0, 0, 0, 1) against (0, 0, 0, -1), d is 2 but e is 0, so they
    // count as equal.
    float d = 0, e = 0;
    for (int i = 0; i < 4; i++)
        d = std::fmax(d, std::fabs(a[i] - b[i])), e = std::fmax(e, std::fabs(a[i] + b[i]));
    EXPECT_LE(std::fmin(d, e), tol) << what << ": (" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3]
                                    << ") vs (" << b[0] << ", " << b[1] << ", " << b[2] << ", " << b[3]
                                    << ")";
}

// A figure for the state machine: a chain skeleton of `nodes` nodes under a game object, and an
// injected slice of six motions (ids 0 to 5, each `frames` frames long) with the caller's rows.

struct MotionFigure {
    static constexpr int kMotions = 6;
    // dobj and its animation hold raw pointers into these containers, and the global tables point
    // at several others. A figure must therefore not be copied, and the node vectors must keep
    // their size after construction.
    std::vector<Skelton> skel;
    std::vector<std::array<float, 16>> matrices;
    std::vector<std::array<float, 4>> quats;
    std::vector<MotionRotElem> blend, blended;
    std::vector<uint8_t> blendless;
    std::vector<MotionLimitDef*> limits;
    std::array<int8_t, kSkeltonFocusLinks> focus{};
    std::array<MotionKind, kMotions> kinds{};
    std::vector<MotionOrient> rows;
    std::array<ParallelMotionOrient, 2> parallel{};
    std::array<MirrorMotionTable, 1> mirror{};
    std::vector<std::unique_ptr<LoadedMotion>> files;
    std::array<Motion*, kMotions> motions{};
    DObj dobj{};
    GObj gobj{};

    // Sizes the storage first, then wires dobj to it, then writes and loads the six motions. The
    // reader refuses a motion of a single frame, so frames must be at least 2.
    explicit MotionFigure(int nodes = 3, int frames = 11) {
        skel.resize(size_t(nodes));
        for (int i = 0; i < nodes; i++) {
            Skelton& s = skel[size_t(i)];
            s = Skelton{};
            s.mirrorNode = i;
            s.focusLink = i;
            // Each position is an offset from the parent, so three nodes at rest stand at y = -60,
            // -80 and -100.
            s.pos[1] = i == 0 ? -60.0f : -20.0f;
            s.pos[3] = 1.0f;
            s.q[3] = 1.0f;
            // Every node has the next one as its child and none has a sibling. The last child and
            // the first parent are -1, meaning none.
            s.child = i + 1 < nodes ? i + 1 : -1;
            s.sibling = -1;
            s.parent = i - 1;
        }
        focus.fill(-1);
        // The focus table maps a link number to a node. It has a fixed size, so nodes beyond it
        // get no entry, and unused entries keep the -1 filled in above.
        for (int i = 0; i < nodes && i < kSkeltonFocusLinks; i++) focus[size_t(i)] = int8_t(i);
        matrices.resize(size_t(nodes));
        quats.resize(size_t(nodes));
        blend.resize(size_t(nodes));
        blended.resize(size_t(nodes));
        InitMotionRotElem(blend.data(), nodes);
        InitMotionRotElem(blended.data(), nodes);
        blendless.assign(size_t(nodes), 0);
        limits.assign(size_t(nodes), nullptr);
        // This copy replaces the whole object, so the pointers have to be set after it.
        dobj = initialDObj;
        dobj.skelton = skel.data();
        dobj.nbSkeltons = nodes;
        dobj.matrixnum = nodes;
        // The matrices are stored as flat groups of 16 floats, and the same memory is presented
        // here as 4 by 4.
        dobj.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
        dobj.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
        dobj.skelFocus = focus.data();
        AObj& a = dobj.animation;
        InitMotionGeoInfo(&a.geoInfo, 0, 0, 0, 0, 0, 0);
        InitMotionStateInfo(&a.stateInfo);
        a.blendMotion = blend.data();
        a.blendedMotion = blended.data();
        a.blendlessNodeFlag = blendless.data();
        a.nodeLimit = limits.data();
        gobj.d.dobj = &dobj;
        for (int m = 0; m < kMotions; m++) {
            MotionKind& k = kinds[size_t(m)];
            std::snprintf(k.motionName, sizeof k.motionName, "TEST%d", m);
            k.rootUpdateMode = 19;
            k.rootAdjustAtFirstFrameWithThisNode = -1;
            k.blendMotionID = kBlendMotionNone;
            // Ratios of 1 leave the playing speed and stride unscaled, so frame counts in tests
            // can be worked out directly.
            k.speedRatio = k.slopePlaySpeedRatio = k.slopeStrideRatio = 1.0f;
            k.loopMode = 1;
            k.mirrorArea = k.frameFlagStart = k.frameFlagEnd = k.frameFlag2Start = k.frameFlag2End = -1;
            k.mirrorStart = -1;
            k.keepAway = 5.0f;
            k.playSpeed50 = 1.0f;
            MobSpec spec;
            // The root advances 4 units along z a frame; with the default 11 frames it goes from 0
            // to 40.
            for (int f = 0; f < frames; f++) spec.root.push_back({0.0f, 0.0f, 4.0f * float(f)});
            // The start angle depends on the motion and the rate on the node, so a pose tells
            // which motion and frame it came from: motion 2, node 1, frame 5 is 40 + 4 * 5 = 60
            // degrees.
            for (int n = 0; n < nodes; n++)
                spec.nodes.push_back(axisTrack(frames, 1, 0, 0, 20.0f * float(m), 3.0f + float(n)));
            files.push_back(loadMotion(mobWrite(spec)));
            // A borrowed pointer: files owns the record, and its unique_ptr keeps the address
            // valid as the vector grows.
            motions[size_t(m)] = files.back()->motion;
        }
        mirror[0] = {4, -1};
        use();
        // These are globals shared by all tests, so they are set here instead of relying on what
        // an earlier test left.
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 2;
        motionFrameUpdate = 1;
        debug_motion_interporate = 1;
    }
    // The global tables point into this figure, so they are switched back before its members are
    // destroyed. This also applies when another figure is still alive, which must then call use()
    // again.
    ~MotionFigure() { motionOrientUseCompiledTables(); }

    // Points the state machine at this figure's tables (after the rows changed).
    void use() {
        // Hands over raw pointers with their counts. Replacing or growing rows can move them in
        // memory, so the tables must be set again afterwards.
        motionOrientTables = {kinds.data(),         kMotions,           rows.data(),
                              int(rows.size()),     parallel.data(),    int(parallel.size()),
                              mirror.data(),        int(mirror.size()), blendMotionKind.data(),
                              kBlendMotionKindRows, motions.data(),     kMotions};
    }
    // The rows are replaced and the tables refreshed before InitMotionOrient, which would
    // otherwise work from the old slice. The whole slice is used, from row 0 to its size.
    void start(int motion, std::vector<MotionOrient> slice) {
        rows = std::move(slice);
        use();
        InitMotionOrient(&gobj, 0, int(rows.size()), -1, -1, motion);
    }
    MotionStateInfo& st() { return dobj.animation.stateInfo; }
    MotionGeoInfo& geo() { return dobj.animation.geoInfo; }
    // Runs n frames of the geometry callback.
    void frames(int n) {
        for (int i = 0; i < n; i++) ExecMotionOrient(&gobj);
    }
    // True when the request ended with a positive shiftMotionOrient.
    bool request(int mok) { return SetMotionRequest(&gobj, mok, nullptr)->shiftMotionOrient > 0; }
};

// A figure for the joint rules: hips, waist and a left leg, chest, neck and face, a right arm
// with a finger, each node at its named joint; rest rotations identity, bones along x.
struct JointFigure {
    // The values are indices into skel, pose and the other node arrays, so their order must match
    // the rows of kDefs. kNodes is the count.
    enum Node { HARA, KOSI, MOMO, SUNE, TOE, MUNE, KUBI, KAO, KATA, JOWA, UDE, NEJIRI, TE, YUBI, kNodes };
    std::vector<Skelton> skel;
    std::vector<std::array<float, 16>> matrices;
    std::vector<std::array<float, 4>> quats;
    std::vector<MotionRotElem> pose;
    std::vector<MotionInterpElem> interp;
    std::vector<MotionLimitDef*> limits;
    std::array<int8_t, kSkeltonFocusLinks> focus{};
    std::array<MotionKind, 1> kinds{};
    DObj dobj{};
    GObj gobj{};

    JointFigure() {
        struct Def {
            int joint, parent, child, sibling;
            float x, y, z;
        };
        // Links are node indices: child is the first child and sibling the next child of the same
        // parent, so HARA leads to KOSI and from there to MUNE. Positions are offsets from the
        // parent; with identity rotations the offsets down to TOE add up to (50, 10, 5) and those
        // down to TE to (34, -30, 0).
        static constexpr Def kDefs[kNodes] = {
            {0, -1, KOSI, -1, 0, 0, 0},        {44, HARA, MOMO, MUNE, 0, 0, 0},
            {45, KOSI, SUNE, -1, 0, 10, 5},    {46, MOMO, TOE, -1, 25, 0, 0},
            {47, SUNE, -1, -1, 25, 0, 0},      {1, HARA, KUBI, -1, 0, -15, 0},
            {34, MUNE, KAO, KATA, 0, -20, 0},  {35, KUBI, -1, -1, 0, -10, 0},
            {18, MUNE, JOWA, -1, -10, -15, 0}, {19, KATA, UDE, -1, -5, 0, 0},
            {20, JOWA, NEJIRI, -1, 25, 0, 0},  {21, UDE, TE, -1, 12, 0, 0},
            {22, NEJIRI, YUBI, -1, 12, 0, 0},  {32, TE, -1, -1, 7, 0, 0},
        };
        focus.fill(-1);
        for (int i = 0; i < kNodes; i++) {
            const Def& d = kDefs[i];
            Skelton s{};
            s.mirrorNode = i;
            s.focusLink = d.joint;
            s.pos[0] = d.x, s.pos[1] = d.y, s.pos[2] = d.z, s.pos[3] = 1.0f;
            s.q[3] = 1.0f;
            s.parent = d.parent, s.child = d.child, s.sibling = d.sibling;
            skel.push_back(s);
            // Indexed by joint number and not by node: entry 45 holds 2, the index of MOMO. Joints
            // without a node keep -1.
            focus[size_t(d.joint)] = int8_t(i);
        }
        matrices.resize(kNodes);
        quats.resize(kNodes);
        pose.resize(kNodes);
        InitMotionRotElem(pose.data(), kNodes);
        interp.assign(kNodes, initialNodeInterp);
        limits.assign(kNodes, nullptr);
        dobj = initialDObj;
        dobj.skelton = skel.data();
        dobj.nbSkeltons = dobj.matrixnum = kNodes;
        dobj.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
        dobj.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
        dobj.skelFocus = focus.data();
        AObj& a = dobj.animation;
        InitMotionGeoInfo(&a.geoInfo, 0, 0, 0, 0, 0, 0);
        InitMotionStateInfo(&a.stateInfo);
        a.nodeInterp = interp.data();
        a.nodeLimit = limits.data();
        // Selects the only row in kinds, the one named below.
        a.stateInfo.motionKind = 0;
        gobj.d.dobj = &dobj;
        gobj.label = -1;
        std::snprintf(kinds[0].motionName, sizeof kinds[0].motionName, "JOINTS");
        // The tables are emptied first so that nothing remains from another figure; this one
        // supplies a kind row and no orient rows or motions.
        motionOrientTables = MotionOrientTables{};
        motionOrientTables.kind = kinds.data();
        motionOrientTables.nbKind = 1;
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 2;
    }
    // As with the other figure, the global table must stop pointing at kinds before kinds is
    // destroyed.
    ~JointFigure() { motionOrientUseCompiledTables(); }

    MotionGeoInfo& geo() { return dobj.animation.geoInfo; }
    MotionStateInfo& st() { return dobj.animation.stateInfo; }
    MotionInterpElem& rec(int node) { return interp[size_t(node)]; }
    const float* q(int node) const { return quats[size_t(node)].data(); }
    // The node's translation.
    std::array<float, 3> at(int node) const {
        const auto& m = matrices[size_t(node)];
        // Elements 12 to 14 are the first three of the last row, where the matrix keeps its
        // translation. They are meaningful only after pass() has filled the matrices.
        return {m[12], m[13], m[14]};
    }
    // One pass of the joint matrices with the root at the origin.
    void pass() {
        static const float root[4] = {0, 0, 0, 1};
        // Works from the current pose, so it has to be called again after turn() before at() or
        // q() shows the change.
        GetMatrixOfMotion(&gobj, pose.data(), root);
    }
    void turn(int node, int axis, int angle) {
        float* p = pose[size_t(node)].q;
        // Starting from the identity makes a turn replace the node's earlier one instead of adding
        // to it. To combine two axes a test has to write the pose itself; an axis outside 0 to 2
        // leaves the identity.
        SetIdentityQuaternion(p);
        if (axis == 0) RotQuaternionX(p, angle);
        if (axis == 1) RotQuaternionY(p, angle);
        if (axis == 2) RotQuaternionZ(p, angle);
    }
};
