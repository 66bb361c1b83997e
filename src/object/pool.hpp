// Water pools (kind POOL): the still and wave heights, the drain, the ride depth, the splashes and
// ripples, the refracting and reflecting surface grid, and the stand-alone refraction patches
// other code lays over water.
#pragma once

#include "src/math/zoq0.hpp"
#include "src/render/stage_anim_table.hpp"

#include <cstdint>

struct BgaMultiAnimeState;
struct DObj;
struct GObj;
struct MESHOBJECT;
struct ObjectPointer;
struct SObjSimpleSetting;

inline constexpr int kPoolRipples = 5, kPoolMiniSplashes = 10, kPoolLargeSplashes = 2;
inline constexpr int kPoolMiniSplashAnim = kAnimIdPoolSplashS, kPoolLargeSplashAnim = kAnimIdPoolSplashL;
inline constexpr int kPoolSplashCue = 72;

struct RippleInfo {
    int32_t iCtrX, iCtrZ; // the grid vertex at or next to the centre
    float fCtrX, fCtrZ;   // the centre's offset from it
    float emphasis;       // remaining life; active while >= 0, -1 free
    float frame;          // age in 60-Hz frames
};

struct PoolExtGeo {
    alignas(16) float pos[4]; // y: the still-water height
    alignas(16) float drainVec[4];
    int32_t largeSplashID;
    BgaMultiAnimeState* largeSplashList;
    int32_t miniSplashID;
    BgaMultiAnimeState* miniSplashList;
    int32_t useGridMesh;
    int32_t xGrids, zGrids;
    float gridWidth;
    MESHOBJECT* refle; // reflection mesh
    MESHOBJECT* refla; // refraction mesh
    quvZoq0FVECTOR** testMesh;
    float** fieldData; // xGrids rows of zGrids wave heights
    RippleInfo rippleInfo[kPoolRipples];
    int32_t rippleCounter;
    int16_t baseCounter;
    DObj* subObj[1];
    int32_t counter;
};

// A stand-alone refraction patch; its owner fills uGrids, vGrids and color before initialising.
struct MeshManager {
    int32_t uGrids, vGrids;
    float uLength, vLength;
    MESHOBJECT* obj;
    float** fieldData;
    quvZoq0FVECTOR** testMesh;
    uint32_t color;
};

// What the stage layer gives the pools: the running stage's number.
struct PoolHooks {
    int (*stageNumber)();
};
extern PoolHooks poolHooks;

void* InitPoolGeo(GObj* gObj, SObjSimpleSetting* geo);
void PoolGeo(GObj* gObj);
void PoolDL(GObj* gObj);
// The pool's record, or null for an object of another kind.
PoolExtGeo* poolExtGeo(const GObj* gObj);

// Without a record each prints its line and answers 0 (the splash is skipped with a line).
void SetFallDownSplash(GObj* gObj, GObj* faller);
void GetPoolGlobalDrainVector(float waterVec[4], GObj* gObj);
float GetPoolGlobalHeight(GObj* gObj);
float GetPoolGlobalHeightDetail(GObj* gObj, const float pos[4]);
int CheckPoolHasGridMesh(GObj* gObj);
int poolRideFunc(ObjectPointer* objPtr, GObj* rider);

// Patches. A patch of fewer than 2 rows or 2 vertices per row is refused (false, a line).
bool InitLimitedPoolReflactionMesh(MeshManager* mesh);
bool InitLayoutedPoolReflactionMesh(MeshManager* mesh, const float (*pos)[2][4]);
void SetLimitedPoolReflactionMesh(MeshManager* mesh, GObj* gObj, GObj* tgtGObj);
void SetLayoutedPoolReflactionMesh(MeshManager* mesh);
void DispLimitedPoolReflactionMesh(MeshManager* mesh);

// The surface simulation and drawing, named for the tests and the benchmark.
void updatePoolGeo(GObj* gObj);
void dispPool(GObj* gObj);

// Gives the motion code the pool queries (once, at start-up).
void PoolRegisterMotionHooks();
