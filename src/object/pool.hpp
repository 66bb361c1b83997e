// Water pools: the record a collision object carries when its water floors are a pool (the
// surface height and the current), the queries the motion code asks of it, and the splash.
#pragma once

#include <cstdint>

struct GObj;

struct PoolRecord {
    float surfaceHeight;  // world y of the water surface, above the object's own height
    float drainVector[4]; // the current added to a swimmer's movement each frame
};

inline constexpr int kPoolRecords = 16;

// Gives an object a pool record (replacing its old one); false when all records are taken.
bool SetPoolRecord(GObj* pool, const PoolRecord& record);
// Drops every record (at a stage start).
void ClearPoolRecords();
const PoolRecord* GetPoolRecord(const GObj* pool);

// Without a record each prints its line and answers 0.
float GetPoolGlobalHeight(GObj* pool);
float GetPoolGlobalHeightDetail(GObj* pool, const float pos[4]);
void GetPoolGlobalDrainVector(float waterVec[4], GObj* pool);
// Records the splash of `faller` entering the pool (the effects are not built yet).
void SetFallDownSplash(GObj* pool, GObj* faller);
struct PoolSplash {
    int count;
    GObj* lastPool;
    GObj* lastFaller;
};
extern PoolSplash poolSplash;

// Gives the motion code the pool queries (once, at start-up).
void PoolRegisterMotionHooks();
