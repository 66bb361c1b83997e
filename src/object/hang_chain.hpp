// The climbable hanging chain (kind CHAIN): nodes 50 apart below a root that may ride on a
// carrier's node. Free it swings and settles; held, the hold node moves on a pendulum, the nodes
// above it lie on the line from the root and the nodes below it follow as a damped chain. Each
// frame it tells the boy whether he could catch it and where his hand must be.
#pragma once

#include "src/math/zoq0.hpp"
#include "src/render/dobj.hpp"

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

struct ChainNode {
    quvZoq0FVECTOR pos;
    quvZoq0FVECTOR velo;
};

struct Pendulum {
    quvZoq0FVECTOR orient; // horizontal swing direction
    float rad;             // swing angle, degrees
    float max;             // amplitude, degrees
    float time;            // phase in frames, 0 <= time < T
    float d;               // pendulum length (0: at rest)
    float T;               // period in frames
    float max_add;         // amplitude step of the next update
    float max_limit;       // amplitude limit after a wall hit (360: none)
    float max_pendulum;    // amplitude cap
    uint8_t front_f;       // 1 on the front half of the swing
};

enum : int {
    CHAIN_STAT_NONE = 0,
    CHAIN_STAT_NO_PLUMB = 1,
    CHAIN_STAT_HANGSTART = 2,
    CHAIN_STAT_HANGLOOP = 3,
    CHAIN_STAT_SWINGREADY = 4,
    CHAIN_STAT_SWINGSTART = 5,
    CHAIN_STAT_SWINGLOOP = 6,
    CHAIN_STAT_MOVEUP = 7,
    CHAIN_STAT_MOVEDOWN = 8,
    CHAIN_STAT_ROPETURN = 9,
    CHAIN_STAT_FIX = 10,
    CHAIN_STAT_SWINGFAIL = 11, // later edition
};

enum : int {
    STATUSKIND_CHAIN_CLIMB1 = 0,
    STATUSKIND_CHAIN_CLIMB2 = 1,
    STATUSKIND_CHAIN_DOWN1 = 2,
    STATUSKIND_CHAIN_DOWN2 = 3,
    STATUSKIND_CHAIN_CLIMBEND = 4,
};

struct ChainExtGeo {
    GObj* parent_gop;
    int parent_matrix_id;
    quvZoq0FVECTOR root;
    Pendulum pdl;
    uint8_t plumb_f;
    GObj* plumb_gop;
    int plumb_node_number; // -1, or 2 .. n_node - 1 while held
    uint8_t dircorrect_f;
    float dircorrect_val; // radians
    int n_node;
    int stat_before;
    int stat_now;
    quvZoq0FVECTOR hangable_top;
    quvZoq0FVECTOR hangable_bottom;
    uint8_t upperWallClimbable;
    CollisionInfo upperWallColInfo;
    quvZoq0FVECTOR upperDirection;
    uint8_t stop_f;
    int time; // rattle counter
    float rangeXZHangable;
    uint8_t lock_f;
    uint8_t laterFlag; // later edition: set, cleared and read by its own additions
    ChainNode* node;
};

// What the act framework tells the chain about its holder (null members: no act work).
enum : int { CHAINACT_NONE, CHAINACT_ROPESWING, CHAINACT_ROPETURN, CHAINACT_ROPECLIMBEND1, CHAINACT_FALL };
struct ChainActHooks {
    int (*actMode)(GObj* holder);   // CHAINACT_*
    GObj* (*actRope)(GObj* holder); // the chain the holder's act work names
};
// Written by the actors at start-up; empty until the act framework registers.
extern ChainActHooks chainActHooks;

// Object callbacks.
void* InitChainGeo(GObj* gop, SObjSimpleSetting* geo);
void ChainGeo(GObj* gop);
void ChainDL(GObj* gop);

// Operations for the actors (chain = the chain object).
void HoldChain(GObj* chain, GObj* holder, const quvZoq0FVECTOR holdPos);
void ReleaseChain(GObj* chain, GObj* holder);
int StartPendulum(GObj* chain, GObj* holder, const quvZoq0FVECTOR holdPos);
void PlumbPointUpdateChain(GObj* chain, const quvZoq0FVECTOR holdPos);
void GetChainPendulum(GObj* chain, float* rad, float* max, float* T);
void IncreasePdlChain(GObj* chain);
void DecreasePdlChain(GObj* chain);
void PlumbOrientUpdateChain(GObj* chain, const quvZoq0FVECTOR dir);
int isBottomOfChain(GObj* chain);
int isStopChain(GObj* chain);
void GetChainClimbOrient(quvZoq0FVECTOR out, GObj* chain);
int CheckChainClimbablePos(GObj* chain);
void GetChainClimbCollision(CollisionInfo* out, GObj* chain);
void SetChainParentGObj(GObj* chain, GObj* carrier);
int GetChainDirCorrectVal(GObj* chain, int* deg);
void _GetCorrectOrientOfChain(quvZoq0FVECTOR out, GObj* chain, const quvZoq0FVECTOR facing);
void GetRootPositionHandExtra(GObj* chara, quvZoq0FVECTOR out);
void LockChainGeo(GObj* chain);
void UnLockChainGeo(GObj* chain);
float GetChainHangRange(GObj* chain);
float GetChainLength(GObj* chain);
void GetPositionOnTheChain(quvZoq0FVECTOR out, GObj* chain, const quvZoq0FVECTOR point);
int GetChainNearestNodePosition(quvZoq0FVECTOR out, GObj* chain, const quvZoq0FVECTOR point);
void TestChainUpDown(GObj* chain, GObj* holder);
int InitPendulum(GObj* chain);
void chain_simulate_climb(GObj* chain);

// The period of a pendulum of length d (frames, 1 .. 255).
float ChainPendulumPeriod(float d);
// One pendulum update (with a wall collision or not).
void pendulum_Process(Pendulum* p, int collision);
