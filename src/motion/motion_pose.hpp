// Poses from motions: decoding one node at one whole frame, sampling at a fractional frame, the
// root track, mirroring, cross-fades, copies of a sub-hierarchy, node-blended motions, shape
// tracks and the motion level of detail. Pure computation on caller-owned poses (one element per
// skeleton node, in skeleton order); nothing allocates.
//
// A top-level node's decoded rotation is H x q (MultiQuaternion (out, H, q)), H the half turn
// about Z (identity turned -32768 about X, then about Y); a root position (x, y, z) of the file
// is used as (-x, -y, z).
#pragma once

#include "src/math/quaternion.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct Motion;
struct Skelton;

// MotionRotElem (src/render/dobj.hpp): c is the file's 8-bit value, interpolated, cross-faded
// and swapped with the rotation.
static_assert(sizeof(MotionRotElem) == 32);

// H: the identity turned -32768 about X, then about Y (tests check it against those turns).
inline constexpr Quaternion kMotionHalfTurn = {0.0f, 0.0f, -1.0f, 0.0f};

struct MotionPosElem {
    float x, y, z;
};

void GetMotion(MotionRotElem* dst, float* rootPos, const Motion* motion, int frame,
               const uint8_t* blendlessNodeFlag, int nbNodes, const Skelton* skelton);
void GetFloatingMotion(MotionRotElem* dst, float* rootPos, const Motion* motion, float frame, int nbNodes,
                       const uint8_t* blendlessNodeFlag, const Skelton* skelton);
void GetFloatingMotionRootPos(float* rootPos, const Motion* motion, float frame);
void GetMotionRootPos(float* rootPos, const Motion* motion, int frame);
void GetBlendedMotion(MotionRotElem* dst, float* rootPos, const MotionRotElem* src1, const float* rp1,
                      const MotionRotElem* src2, const float* rp2, float ratio,
                      const uint8_t* blendlessNodeFlag, int nbNodes);
void GetBlendedMotionRootPos(float* dst, const float* src1, const float* src2, float ratio);
void MakeMirrorMotion(MotionRotElem* dst, const Skelton* _skel);
void CopyMotion(MotionRotElem* dst, const MotionRotElem* src, int nbNodes);
void CopyMotionWithNodeHrc(MotionRotElem* dst, const MotionRotElem* src, const Skelton* skelton, int hrcRoot,
                           int copyActiveNode);
void InitMotionRotElem(MotionRotElem* buf, int nbSkeltons);
// One node at one whole frame as stored (no half turn); a format outside 1 to 6 gives the
// identity with c unchanged.
void _getMotion(MotionRotElem* dst, const Motion* motion, int node, int frame);
// One 8-byte format-4 element (unaligned) as stored (no half turn).
void _getS16MotRotElem(MotionRotElem* dst, const uint8_t* elem);
void GetShapeMotion(float* dst, const Motion* motion, int frame, int nbShapes);
void GetFloatingShapeMotion(float* dst, const Motion* motion, float frame, int nbShapes);

// The frame wrap of the samplers: f in [0, nbFrames - 1) (floored, so negative frames stay
// inside), its whole part i and the fraction t.
void motionWrapFrame(const Motion* motion, float frame, int* i, float* t);

// The node of a skeleton whose focusLink is the named joint, or -1.
int motionFocusNode(const Skelton* skelton, int nbNodes, int joint);

// Node-blended pose of motion `motionID` (its motion row's node-blend group), on the object's
// skeleton (joints found through its focus links).
void getNodeBlendedFloatingMotion(MotionRotElem* dstMot, float* dstRootPos, int motionID, float frame,
                                  int nbNodes, const uint8_t* blendlessNodeFlag, const Skelton* skelton);

// The shape levels of a motion with a shape animation at `frame` into an object's
// `shapeBlendLevel` of `nbShapes` entries (value x 0.01; 0 unless above 0.0001 in magnitude).
void getShapeGeometry(const Motion* motion, float frame, float* shapeBlendLevel, int nbShapes);

// The same over a given node-blend table from row `group` (the motion named in the reports).
struct BlendMotionKind;
void motionNodeBlend(const BlendMotionKind* table, int rows, int group, const char* motionName,
                     MotionRotElem* dstMot, float* dstRootPos, float frame, int nbNodes,
                     const uint8_t* blendlessNodeFlag, const Skelton* skelton);

// Motion level of detail over an object's blendless flags (one byte per skeleton node).
inline constexpr int kLodLevels = 4;

struct MotionLodTarget {
    uint8_t* blendlessNodeFlag; // null: the object is never interpolated
    const Skelton* skelton;
    int nbSkeltons;
    const char* kindName;                    // null: no console line
    void (*lodFunc)(void* owner, int level); // later edition: the display object's callback
    void* owner;
};
int SetMotionBlendlessNode(const MotionLodTarget& t, const int* nodeList);
void ClearMotionBlendlessNode(const MotionLodTarget& t);
void SetLodLevel(const MotionLodTarget& t, int level);
