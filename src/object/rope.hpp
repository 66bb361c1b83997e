// The hanging rope (kind ROPE): one strand of the chain solver pinned at its top (or at its
// parent's node), drawn as a row of link models, telling the boy how far down it he could reach;
// and the rope anchor (kind ROPEFIX) that carries the stage's first hanging chain.
#pragma once

#include "src/math/zoq0.hpp"
#include "src/motion/chain.hpp"
#include "src/render/dobj.hpp"

struct GObj;
struct SObjSimpleSetting;

struct RopeExtGeo {
    ChainInfo* chainInfo;
    int upperWallClimbable;
    CollisionInfo upperWallColInfo;
};

void* InitRopeGeo(GObj* gop, SObjSimpleSetting* geo);
void RopeGeo(GObj* gop);
void ropeGeo(GObj* gop);
void RopeDL(GObj* gop);
void SetRopeFixPoint(GObj* gop, const quvZoq0FVECTOR point, int flag);
void HoldRope(GObj* rope, GObj* chara, float ropePos);
void ReleaseRope(GObj* rope, GObj* chara);
int CheckRopeUpperWallClimbable(const quvZoq0FVECTOR dir, GObj* rope);
// Gives the display object n node records (matrices, rotations, render records; the tolv
// partition), each at the identity and drawn node by node.
void nodeRecords(DObj* d, int n);
// Pushes the matrix drive: at b, its y axis turned from a towards b (one link's frame).
void pushLinkFrame(const float* a, const float* b);
// Node `node` of the rope's strand (clamped to the strand), for the motion dump.
void GetRopeNodePosition(GObj* rope, int node, quvZoq0FVECTOR out);

void* InitRopeFixGeo(GObj* gop, SObjSimpleSetting* geo);
void RopeFixGeo(GObj* gop);
void RopeFixDL(GObj* gop);
