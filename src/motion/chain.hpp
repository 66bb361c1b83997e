// Hanging strands of point masses joined by inextensible links (chain sets): one step under
// gravity with four relaxation sweeps from both ends, up to five extra weights per strand on
// strings of their own, queries, and the small vector operations the strand code shares.
// World y points down: gravity adds to y.
#pragma once

#include "src/math/zoq0.hpp"
#include "src/motion/chain_types.hpp"

struct GObj;

// One strand's definition; a list ends with a row whose grids is -1.
struct ChainGridInfo {
    int grids; // nodes of the strand
    ChainSkeltonFixPoint fixPoint;
    float weight; // positive
};

inline constexpr int kChainExWeights = 5;

struct ChainExtendedWeight {
    float ropePos; // attach point along the strand in node units; negative: slot free
    quvZoq0FVECTOR basePos;
    quvZoq0FVECTOR weightPos;
    quvZoq0FVECTOR vel; // negated old position during a step
    float length;       // string between attach point and weight
    float weight;
};

struct ChainElem {
    quvZoq0FVECTOR* verts; // grids node positions
    quvZoq0FVECTOR* velos; // velocities per frame (negated old positions during a step)
    float* lengs;          // every entry vLen
    int nbExWeights;
    ChainExtendedWeight exWeights[kChainExWeights];
    int grids; // nodes, copied from the definition row
};

struct ChainInfo {
    ChainGridInfo* info; // not copied
    int nbChains;
    ChainElem* chains;
    int calcPattern; // toggled every step
};

// Allocates the state in the marvolt partition: every strand hangs straight down from its pin.
ChainInfo* InitChains(ChainGridInfo* info);
// One step of every strand. The pin rides on mats[node of the strand's joint] when both obj and
// mats are given and the joint is not -1, on mats[0] with mats alone, else on the identity.
void GetChainAnimation(ChainInfo* ci, GObj* obj, quvZoq0FMATRIX* mats);

// Hangs a weight `length` below node n (1 .. grids - 1): the slot, or -1 with a console line.
int SetChainExtendedWeight(ChainElem* ce, int n, float length, float weight);
// Slides a weight in use along the strand (0 <= ropePos < grids - 1): the slot, or -1 with a line.
int MoveChainExtendedWeight(ChainElem* ce, int slot, float ropePos);
// Frees a slot in use: the slot, or -1 with a line.
int DeleteChainExtendedWeight(ChainElem* ce, int slot);
void GetChainExWeightGlobalPos(quvZoq0FVECTOR out, const ChainElem* ce, int slot);
void GetChainExWeightGlobalQuaternion(float out[4], const ChainElem* ce, int s1, int s2);
void GetChainNodeGlobalQuaternion(float out[4], const ChainElem* ce, int n);
float GetChainNodeID(const ChainGridInfo* row, float distance);
// Distance along the strand of the first node (never the last) within radius; -1 when none.
float GetChainCollision(const ChainInfo* ci, const quvZoq0FVECTOR point, float radius);
void InitChainVelocity(ChainInfo* ci);
void LockZAnimation(ChainInfo* ci);
// The links as lines (under the skeleton debug flag).
void TestDispChainAnimation(const ChainInfo* ci);

// Vector operations on four floats.
float FSqrtInv(float x);
float getXZLength(const quvZoq0FVECTOR v);
float getXZInvLength(const quvZoq0FVECTOR v);
float getXZLengthSquare(const quvZoq0FVECTOR v);
float subAndGetInvLength(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b);
void scaleAndAddVectorXYZ(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float s);
void scaleVectorXZ(quvZoq0FVECTOR dst, const quvZoq0FVECTOR v, float s);
// dst = b + (a - b) x len / |a - b|; coincident points leave dst untouched.
void tensionMoveNoReduce(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float len);
// The same only while the pair is farther apart than len (1 / |a - b| < invLen).
void tensionMove(quvZoq0FVECTOR dst, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float len, float invLen);
