/*
 * Turns the compressed per-node records of a motion into poses of quaternions and combines such
 * poses. A requested frame is first wrapped into the motion, then one or two whole frames are
 * decoded per node, top-level nodes get the half turn, and the two results are blended.
 * Cross-fading, mirroring and sub-hierarchy copies work on poses already decoded, so they do not
 * touch the file data. Node-blended motions chain these steps: a base pose is sampled, then
 * branches of other sampled motions are copied over it. The level of detail feeds in through the
 * blendless flags, which decide per node whether a second frame is decoded at all.
 */
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_pose_local.hpp"

#include "formats/mob.hpp"
#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/motion/motion_file.hpp"
#include "src/math/saturate.hpp"
#include "src/motion/motion_table.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Records are packed at byte offsets, so a value is copied out rather than read through a cast
// pointer, which could be misaligned. T has to be trivially copyable.
template <typename T> T rd(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Rebuilds w from the unit length of the quaternion: x = 0.6 with y = z = 0 gives s = 0.36 and w =
// 0.8. The sign of w cannot be recovered that way, so a negative wFlag supplies it.
void setRot(MotionRotElem& d, int c, int8_t wFlag, float x, float y, float z, bool half) {
    float s = x * x + y * y + z * z;
    // Rounding in the stored values can push the sum just over 1, and the square root below would
    // then give NaN.
    if (s > 1.0f) s = 1.0f;
    float w = std::sqrt(1.0f - s);
    if (wFlag < 0) w = -w;
    // Added after the sign is applied, so the correction acts on the signed w. The quaternion is
    // not normalised again here.
    if (half) w += float(mobWCorrection(wFlag)) * 0.001f;
    d.c = c;
    d.q[0] = x, d.q[1] = y, d.q[2] = z, d.q[3] = w;
}

// Format 4's element; the later edition assembles one for formats 5 and 6 as well.
void getS16MotRotElem(MotionRotElem& dst, const MobRotF16& r) {
    setRot(dst, r.c, r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y), mobHalfValue(r.z), true);
}

// Frame `frame` (0 to nbFrames - 1) of one node.
void getMotionNode(MotionRotElem& dst, const Motion* motion, int node, int frame) {
    // A skeleton may have more nodes than the motion; the extra ones get the identity. The frame
    // is not checked here, so callers wrap it first.
    if (node >= motion->nbNodes) {
        dst.c = 0;
        SetIdentityQuaternion(dst.q);
        return;
    }
    const MotionNode& n = motion->nodeList[node];
    const size_t f = size_t(frame);
    switch (n.format) {
        // One full record per frame.
        case MOB_FORMAT_F32: {
            const auto r = rd<MobRotF32>(n.rec + f * sizeof(MobRotF32));
            return setRot(dst, r.c, r.wFlag, r.x, r.y, r.z, false);
        }
        // One record serves the whole motion: the rotation is constant and just c has a value per
        // frame.
        case MOB_FORMAT_F32_C: {
            const auto r = rd<MobRotF32C>(n.rec);
            return setRot(dst, n.c[f], r.wFlag, r.x, r.y, r.z, false);
        }
        // x and y are constant while c and z have their own per-frame arrays. w is not stored for
        // any frame; it follows from the z of that frame.
        case MOB_FORMAT_F32_CZ: {
            const auto r = rd<MobRotF32CZ>(n.rec);
            return setRot(dst, n.c[f], r.wFlag, r.x, r.y, rd<float>(n.z + f * 4), false);
        }
        case MOB_FORMAT_F16: return getS16MotRotElem(dst, rd<MobRotF16>(n.rec + f * sizeof(MobRotF16)));
        case MOB_FORMAT_F16_C: {
            const auto r = rd<MobRotF16C>(n.rec);
            // Both editions reach setRot with the same components and the half-float correction
            // switched on.
            if constexpr (kLater) return getS16MotRotElem(dst, MobRotF16{n.c[f], r.wFlag, r.x, r.y, r.z});
            return setRot(dst, n.c[f], r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y), mobHalfValue(r.z),
                          true);
        }
        case MOB_FORMAT_F16_CZ: {
            const auto r = rd<MobRotF16CZ>(n.rec);
            // z is a 16-bit half float here, so the stride is 2 bytes, against 4 in the 32-bit
            // variant.
            const uint16_t z = rd<uint16_t>(n.z + f * 2);
            if constexpr (kLater) return getS16MotRotElem(dst, MobRotF16{n.c[f], r.wFlag, r.x, r.y, z});
            return setRot(dst, n.c[f], r.wFlag, mobHalfValue(r.x), mobHalfValue(r.y), mobHalfValue(z), true);
        }
        default:
            std::printf("Illegal compress formatID(%d) appeard... ignore.\n", n.format);
            SetIdentityQuaternion(dst.q);
    }
}

// Without a skeleton every node counts as top level, so each one receives the half turn.
bool topLevel(const Skelton* skelton, int node) {
    return !skelton || skelton[node].parent == -1;
}

// The half turn also lands on a top-level node that the motion does not cover: its identity
// becomes H.
void decodeNode(MotionRotElem& dst, const Motion* motion, int node, int frame, const Skelton* skelton) {
    getMotionNode(dst, motion, node, frame);
    if (topLevel(skelton, node)) MultiQuaternion(dst.q, kMotionHalfTurn, dst.q);
}

// A whole frame in 0 to nbFrames - 1 (floored modulo nbFrames outside).
int wholeFrame(const Motion* motion, int frame) {
    // The remainder in C++ takes the sign of the dividend, so negatives are lifted back: with 30
    // frames, -1 gives 29 and 30 gives 0. nbFrames must not be zero.
    const int n = motion->nbFrames;
    const int r = frame % n;
    return r < 0 ? r + n : r;
}

// Negating x and y is the same half turn about Z that decodeNode gives top-level rotations, so
// position and rotation stay consistent. The frame must already be wrapped.
void rootAt(float* out, const Motion* motion, int frame) {
    const auto p = rd<MobRootPos>(motion->rootPos + size_t(frame) * sizeof(MobRootPos));
    out[0] = -p.x, out[1] = -p.y, out[2] = p.z;
}

// w is the share of a, not of b: c values 12 and 20 with w = 0.75 give 9 + 5 = 14.
void blendElem(MotionRotElem& dst, const MotionRotElem& a, const MotionRotElem& b, float w) {
    dst.c = saturateInt<int32_t>(float(a.c) * w + float(b.c) * (1.0f - w));
    GetSlerpQuaternion(dst.q, a.q, b.q, w);
}

// Copies c and the rotation; any other bytes of the 32-byte element keep what dst held.
void copyElem(MotionRotElem& dst, const MotionRotElem& src) {
    dst.c = src.c;
    CopyQuaternion(dst.q, src.q);
}

// A motion without shape animation, a shape beyond its count or a shape without a track reads as
// 0, so callers need no checks of their own.
float shapeValue(const Motion* motion, int shape, int frame) {
    const ShapeAnime* sa = motion->shapeAnime;
    if (!sa || shape >= sa->nbShapes || !sa->shapeDatas[shape]) return 0.0f;
    return rd<float>(sa->shapeDatas[shape] + size_t(frame) * 4);
}

} // namespace

void _getMotion(MotionRotElem* dst, const Motion* motion, int node, int frame) {
    getMotionNode(*dst, motion, node, wholeFrame(motion, frame));
}

void getShapeGeometry(const Motion* motion, float frame, float* shapeBlendLevel, int nbShapes) {
    // A non-zero result leaves shapeBlendLevel as it was.
    if (CheckMotionIncludeFacialData(motion) != 0) return;
    const int n = motion->shapeAnime ? motion->shapeAnime->nbShapes : 0;
    float value[kMotionMaxShapes];
    GetFloatingShapeMotion(value, motion, frame, n);
    if (n == 0) return;
    if (nbShapes == 0 || !shapeBlendLevel) {
        std::printf("受渡しデータを格納する場所が確保されていません。\n");
        return;
    }
    // A mismatch is reported but not fatal; the loop below covers the smaller of the two counts.
    if (n != nbShapes)
        std::printf("シェイプモーションデータとターゲットの数が違います。\nモーション:%d ターゲット:%d\n", n,
                    nbShapes);
    for (int s = 0; s < n && s < nbShapes; s++) {
        // Stored levels are percentages: 50 becomes 0.5, while 0.005 becomes 0.00005 and is
        // flushed to 0.
        const float level = value[s] * 0.01f;
        shapeBlendLevel[s] = std::fabs(level) > 0.0001f ? level : 0.0f;
    }
}

// The period is nbFrames - 1, so the last frame is reached just as the neighbour i + 1. With 31
// frames, 30.0 wraps to i = 0, t = 0, and -0.25 becomes 29.75, so i = 29 and t = 0.75. The motion
// needs at least two frames.
void motionWrapFrame(const Motion* motion, float frame, int* i, float* t) {
    const int span = motion->nbFrames - 1;
    const float s = float(span);
    float f = frame - s * std::floor(frame / s);
    if (!(f >= 0.0f && f < s)) f = 0.0f; // NaN, or rounding up to the span
    int k = int(f);
    // Keeps i + 1 a valid frame, because the samplers decode it as the second neighbour.
    if (k > span - 1) k = span - 1;
    *i = k;
    *t = f - float(k);
}

// Flagged nodes are reset to the identity here, whereas GetFloatingMotion decodes them at the
// nearer frame. Null flags mean that each node is decoded.
void GetMotion(MotionRotElem* dst, float* rootPos, const Motion* motion, int frame,
               const uint8_t* blendlessNodeFlag, int nbNodes, const Skelton* skelton) {
    const int f = wholeFrame(motion, frame);
    for (int i = 0; i < nbNodes; i++) {
        if (blendlessNodeFlag && blendlessNodeFlag[i]) {
            dst[i].c = 0;
            SetIdentityQuaternion(dst[i].q);
        } else {
            decodeNode(dst[i], motion, i, f, skelton);
        }
    }
    if (rootPos) GetMotionRootPos(rootPos, motion, f);
}

// Wraps the frame itself, so a raw frame may be passed; one already wrapped by GetMotion comes
// through unchanged.
void GetMotionRootPos(float* rootPos, const Motion* motion, int frame) {
    rootAt(rootPos, motion, wholeFrame(motion, frame));
    rootPos[3] = 1.0f;
}

void GetFloatingMotion(MotionRotElem* dst, float* rootPos, const Motion* motion, float frame, int nbNodes,
                       const uint8_t* blendlessNodeFlag, const Skelton* skelton) {
    int i;
    float t;
    motionWrapFrame(motion, frame, &i, &t);
    // The nearer frame is decoded first so that a node without interpolation can stop there. With
    // i = 10, t = 0.25 gives near 10, far 11, w = 0.75; t = 0.75 gives near 11, far 10, again w =
    // 0.75.
    const bool nearFirst = t < 0.5f;
    const int nearF = nearFirst ? i : i + 1, farF = nearFirst ? i + 1 : i;
    const float w = nearFirst ? 1.0f - t : t;
    // The later edition decodes one frame when the frame is whole; the result is the same.
    const bool single = kLater && t == 0.0f;
    for (int n = 0; n < nbNodes; n++) {
        decodeNode(dst[n], motion, n, nearF, skelton);
        // Null flags switch interpolation off for the whole pose, not on: each node then snaps to
        // the nearer frame.
        if (!blendlessNodeFlag || blendlessNodeFlag[n] || single) continue;
        // Zeroed first, because a record of unknown format leaves c unwritten.
        MotionRotElem far{};
        decodeNode(far, motion, n, farF, skelton);
        // A copy, so that the blend does not read its first input from the element it is writing.
        const MotionRotElem nearE = dst[n];
        blendElem(dst[n], nearE, far, w);
    }
    // The root is interpolated whatever the flags say, so movement stays smooth even when the
    // joints snap.
    if (rootPos) {
        float a[3], b[3];
        rootAt(a, motion, nearF);
        rootAt(b, motion, farF);
        for (int k = 0; k < 3; k++) rootPos[k] = a[k] * w + b[k] * (1.0f - w);
        rootPos[3] = 1.0f;
    }
}

// Gives the same x, y and z as GetFloatingMotion, but leaves rootPos[3] untouched.
void GetFloatingMotionRootPos(float* rootPos, const Motion* motion, float frame) {
    int i;
    float t;
    motionWrapFrame(motion, frame, &i, &t);
    float a[3], b[3];
    rootAt(a, motion, i);
    rootAt(b, motion, i + 1);
    for (int k = 0; k < 3; k++) rootPos[k] = a[k] * (1.0f - t) + b[k] * t;
}

// ratio is the share of src1. Flagged nodes, or all nodes when the flags are null, take src1 whole
// whatever the ratio is; rp1 and rp2 are read just when rootPos is given.
void GetBlendedMotion(MotionRotElem* dst, float* rootPos, const MotionRotElem* src1, const float* rp1,
                      const MotionRotElem* src2, const float* rp2, float ratio,
                      const uint8_t* blendlessNodeFlag, int nbNodes) {
    for (int n = 0; n < nbNodes; n++) {
        if (!blendlessNodeFlag || blendlessNodeFlag[n])
            copyElem(dst[n], src1[n]);
        else
            blendElem(dst[n], src1[n], src2[n], ratio);
    }
    if (rootPos) GetBlendedMotionRootPos(rootPos, rp1, rp2, ratio);
}

// With ratio 0.25, values 4 and 8 give 1 + 6 = 7. The fourth component is not written.
void GetBlendedMotionRootPos(float* dst, const float* src1, const float* src2, float ratio) {
    for (int k = 0; k < 3; k++) dst[k] = src1[k] * ratio + src2[k] * (1.0f - ratio);
}

void MakeMirrorMotion(MotionRotElem* dst, const Skelton* _skel) {
    // No node count is passed: the walk ends at the first node whose mirrorNode is -1.
    for (int i = 0; _skel[i].mirrorNode != -1; i++) {
        const int m = _skel[i].mirrorNode;
        // A pair is handled once, from its higher index; swapping at both ends would undo the
        // exchange.
        if (i < m) continue;
        if (i > m) {
            MotionRotElem t = dst[i];
            copyElem(dst[i], dst[m]);
            copyElem(dst[m], t);
            GetMirrorQuaternion(dst[i].q, dst[i].q, QUAT_MIRROR_XY);
            GetMirrorQuaternion(dst[m].q, dst[m].q, QUAT_MIRROR_XY);
        } else {
            // A node that is its own mirror is reflected relative to its rest rotation: the rest
            // is divided out, the remainder mirrored, and the rest multiplied back in front.
            Quaternion inv, r;
            GetInverseQuaternion(inv, _skel[i].q);
            MultiQuaternion(r, inv, dst[i].q);
            GetMirrorQuaternion(r, r, QUAT_MIRROR_XY);
            MultiQuaternion(dst[i].q, _skel[i].q, r);
        }
    }
}

void CopyMotion(MotionRotElem* dst, const MotionRotElem* src, int nbNodes) {
    for (int n = 0; n < nbNodes; n++) copyElem(dst[n], src[n]);
}

namespace {

// Node `node` and everything below it; the skeleton's links were checked at load (a tree whose
// parent links agree), so the walk climbs back through parents instead of a stack.
void copyMotionWithNodeHrc(MotionRotElem* dst, const MotionRotElem* src, const Skelton* skelton, int node,
                           int copyActiveNode) {
    int i = node;
    for (;;) {
        copyElem(dst[i], src[i]);
        // Copied nodes get a c of 250 in place of the source value unless copyActiveNode is set.
        if (!copyActiveNode) dst[i].c = 250;
        if (skelton[i].child >= 0) {
            i = skelton[i].child;
            continue;
        }
        while (i != node && skelton[i].sibling < 0) i = skelton[i].parent;
        // Having climbed back to the start ends the walk before its sibling link is followed, so
        // branches beside the start are not copied.
        if (i == node) return;
        i = skelton[i].sibling;
    }
}

} // namespace

void CopyMotionWithNodeHrc(MotionRotElem* dst, const MotionRotElem* src, const Skelton* skelton, int hrcRoot,
                           int copyActiveNode) {
    // A negative root, such as a failed joint search, copies nothing.
    if (hrcRoot < 0) return;
    copyMotionWithNodeHrc(dst, src, skelton, hrcRoot, copyActiveNode);
}

// Top-level nodes get the plain identity too, without the half turn of a decoded pose.
void InitMotionRotElem(MotionRotElem* buf, int nbSkeltons) {
    for (int n = 0; n < nbSkeltons; n++) {
        buf[n].c = 0;
        SetIdentityQuaternion(buf[n].q);
    }
}

void GetShapeMotion(float* dst, const Motion* motion, int frame, int nbShapes) {
    // Unlike wholeFrame, the cycle is nbFrames - 1: with 31 frames, frame 30 reads frame 0.
    const int span = motion->nbFrames - 1;
    int f = frame % span;
    if (f < 0) f += span;
    for (int s = 0; s < nbShapes; s++) dst[s] = shapeValue(motion, s, f);
}

void GetFloatingShapeMotion(float* dst, const Motion* motion, float frame, int nbShapes) {
    int i;
    float t;
    motionWrapFrame(motion, frame, &i, &t);
    const int span = motion->nbFrames - 1;
    for (int s = 0; s < nbShapes; s++) {
        // The neighbour wraps as well: with a span of 30, frame 29.5 mixes frames 29 and 0, where
        // the rotations would mix 29 and 30.
        if (t == 0.0f)
            dst[s] = shapeValue(motion, s, i % span);
        else
            dst[s] = shapeValue(motion, s, i % span) * (1.0f - t) + shapeValue(motion, s, (i + 1) % span) * t;
    }
}

int motionFocusNode(const Skelton* skelton, int nbNodes, int joint) {
    // Rejecting negative joints up front keeps nodes with a negative focusLink from matching.
    if (!skelton || joint < 0) return -1;
    for (int n = 0; n < nbNodes; n++)
        if (skelton[n].focusLink == joint) return n;
    return -1;
}

namespace {

const Motion* loadedMotion(int id) {
    return id >= 0 && id < kMotionTableRows ? motionTable[id] : nullptr;
}

// A motion not loaded in this stage gives the rest pose.
void sampleOrRest(MotionRotElem* dst, float* rootPos, int id, float frame, int nbNodes,
                  const uint8_t* blendlessNodeFlag, const Skelton* skelton) {
    if (const Motion* m = loadedMotion(id))
        return GetFloatingMotion(dst, rootPos, m, frame, nbNodes, blendlessNodeFlag, skelton);
    InitMotionRotElem(dst, nbNodes);
    if (rootPos) rootPos[0] = rootPos[1] = rootPos[2] = 0.0f, rootPos[3] = 1.0f;
}

} // namespace

// The first row of the group supplies the whole pose and the root; each later row replaces the
// branch below its blendNode. The group ends at a MOTION_NULL row or at the end of the table.
void motionNodeBlend(const BlendMotionKind* table, int rows, int group, const char* motionName,
                     MotionRotElem* dstMot, float* dstRootPos, float frame, int nbNodes,
                     const uint8_t* blendlessNodeFlag, const Skelton* skelton) {
    int row = group;
    if (row < 0 || row >= rows || table[row].blendMotion == MOTION_NULL) {
        std::printf("(%s)混ぜるモーションが定義されていません。\n", motionName);
        debug_assert(QR_MODULE, __LINE__);
    }
    MotionRotElem work[kMotionMaxNodes];
    // Nodes beyond the size of the work pose are left out of dstMot altogether.
    if (nbNodes > kMotionMaxNodes) nbNodes = kMotionMaxNodes;
    int inWork = -1;
    for (bool first = true; row < rows && table[row].blendMotion != MOTION_NULL; row++, first = false) {
        const BlendMotionKind& b = table[row];
        // Rows are sampled plainly, so a row naming a motion that is itself node-blended would not
        // have its own group expanded; it is reported instead.
        if (b.blendMotion < 0 || b.blendMotion >= kMotionKindRows ||
            motionKind[size_t(b.blendMotion)].blendMotionID != kBlendMotionNone) {
            std::printf("ノードを混ぜるモーション(%s)が、\n再度ノードを混ぜるモーションを利用しています。\n",
                        motionName);
            debug_Assert("NODE BLEND MOTION \"%s\" REFERS\nNODE BLEND MOTION RECURSIVELY.\n", motionName);
        }
        // The base row runs at the caller's frame, and its playSpeed and blendNode are not used.
        // The copy in work lets a following row of the same motion skip sampling.
        if (first) {
            sampleOrRest(dstMot, dstRootPos, b.blendMotion, frame, nbNodes, blendlessNodeFlag, skelton);
            CopyMotion(work, dstMot, nbNodes);
            inWork = b.blendMotion;
            continue;
        }
        // Consecutive rows naming one motion share a sample, taken at the speed of the first row
        // of that run.
        if (b.blendMotion != inWork) {
            sampleOrRest(work, nullptr, b.blendMotion, frame * b.playSpeed, nbNodes, blendlessNodeFlag,
                         skelton);
            inWork = b.blendMotion;
        }
        const int node = motionFocusNode(skelton, nbNodes, b.blendNode);
        if (node != -1) CopyMotionWithNodeHrc(dstMot, work, skelton, node, 0);
    }
}

void getNodeBlendedFloatingMotion(MotionRotElem* dstMot, float* dstRootPos, int motionID, float frame,
                                  int nbNodes, const uint8_t* blendlessNodeFlag, const Skelton* skelton) {
    // motionID indexes the table directly, so it must be a valid row.
    const MotionKind& kind = motionKind[size_t(motionID)];
    motionNodeBlend(blendMotionKind.data(), kBlendMotionKindRows, kind.blendMotionID, kind.motionName, dstMot,
                    dstRootPos, frame, nbNodes, blendlessNodeFlag, skelton);
}

namespace {

constexpr int kLodNone[] = {-1};
// Hands and fingers, eyes, eyelids and toe tips.
constexpr int kLodGame[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 23, 24, 25,
                            26, 27, 28, 29, 30, 31, 32, 33, 36, 37, 40, 41, 48, 52, -1};
// Every joint number in order, closed by -1 like the hand-written lists.
constexpr auto kLodAll = [] {
    std::array<int, kSkeltonFocusLinks + 1> a{};
    for (int i = 0; i < kSkeltonFocusLinks; i++) a[size_t(i)] = i;
    a[kSkeltonFocusLinks] = -1;
    return a;
}();

} // namespace

// Indexed by level in step with lodName. The two middle levels share a list, so they differ in
// name and in the level passed to the callback, not in flags.
const int* const blendlessNode[kLodLevels] = {kLodNone, kLodGame, kLodGame, kLodAll.data()};
const char* const lodName[kLodLevels] = {"DEMO MODE", "GAMEMODE HIGH", "GAMEMODE LOW", "GAMEMODE LOW0"};

void ClearMotionBlendlessNode(const MotionLodTarget& t) {
    if (t.blendlessNodeFlag) std::memset(t.blendlessNodeFlag, 0, size_t(t.nbSkeltons));
}

// Old flags are cleared even when the list is empty or null, which returns -1. The list holds
// joint numbers, not node indices, and joints the skeleton lacks are skipped.
int SetMotionBlendlessNode(const MotionLodTarget& t, const int* nodeList) {
    ClearMotionBlendlessNode(t);
    if (!nodeList || nodeList[0] == -1) return -1;
    for (const int* p = nodeList; *p != -1; p++) {
        const int node = motionFocusNode(t.skelton, t.nbSkeltons, *p);
        if (node >= 0 && t.blendlessNodeFlag) t.blendlessNodeFlag[node] = 1;
    }
    return 0;
}

void SetLodLevel(const MotionLodTarget& t, int level) {
    // An unknown level leaves the present flags in place.
    if (level < 0 || level >= kLodLevels) return;
    SetMotionBlendlessNode(t, blendlessNode[level]);
    if (t.kindName)
        std::printf("%s: \"\033[36m%s\033[m\"のLODが\"\033[36m%s\033[m\"に設定されました\n", QR_MODULE,
                    t.kindName, lodName[level]);
    if constexpr (kLater)
        if (t.lodFunc) t.lodFunc(t.owner, level);
}

void _getS16MotRotElem(MotionRotElem* dst, const uint8_t* elem) {
    getS16MotRotElem(*dst, rd<MobRotF16>(elem));
}
