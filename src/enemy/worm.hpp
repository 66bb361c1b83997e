// The worm creature (kind WORM): a clump of tentacle strands rooted at its placement, each a
// chain of nodes whose tip is led along a jittered route toward a target while the nodes between
// keep their spacing by relaxation with damped velocities; aimed, made to grab (tips on a point,
// spacing 0) and let go; drawn as one small model per node. The second controller steers it.
#pragma once

#include "src/math/zoq0.hpp"

struct ChainInfo;
struct GObj;
struct SObjSimpleSetting;

inline constexpr int kWormStrandMax = 10, kWormRoutePoints = 10;
inline constexpr int kWormStrandsDefault = 10, kWormNodesDefault = 20;
inline constexpr float kWormSpacingDefault = 20.0f;

struct WormExtGeo {
    ChainInfo* chainInfo;
    quvZoq0FVECTOR* route[kWormStrandMax]; // each strand's route of kWormRoutePoints positions
    float reduceRatio;                     // on the rest spacing: 1 normal, 0 grabbing
    float aimRatio;                        // 0 .. 1: the lay-out along the routes
};

void* InitWormGeo(GObj* gop, SObjSimpleSetting* geo);
void WormGeo(GObj* gop);
void WormDL(GObj* gop);

WormExtGeo* wormExtGeo(GObj* gop);
void GetWormRoute(GObj* worm, const float* target);
void SetDirectWormTargetPos(GObj* worm, const float* pos);
void SetWormReduceRatio(GObj* worm, float ratio);
// The unit vector from pos toward the worm's placed position, times speed (zero on the spot).
void GetWormCaptureVector(float* out, GObj* worm, const float* pos, float speed);
void TraceWormRoute(GObj* worm);
// The test control on the second controller: 0x20 aims at the boy's right hand, 0x40 held grabs him.
void outerProcess(GObj* worm);
// One relaxation of a strand's nodes p[0..m] toward spacing d; p[0] and p[m] stay.
void simulate(quvZoq0FVECTOR* p, int m, float d);
// The physics step of every strand.
void getAnimation(GObj* worm);

// The first-call flag shared by all worms (tests reset it).
extern int wormFirstCall;
