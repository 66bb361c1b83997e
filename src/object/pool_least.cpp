// Least form of the pools: a record per pool object with its surface height and current; no
// height map, no waves, no splash effects (the call is recorded).
#include "src/object/pool.hpp"

#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/dobj.hpp"

#include <cstdio>
#include <cstring>

PoolSplash poolSplash;

namespace {

struct Entry {
    const GObj* pool;
    PoolRecord record;
};
Entry entries[kPoolRecords];

// The pool object's own height (its root node), so that the surface moves with it.
float baseHeight(const GObj* pool) {
    const DObj* d = pool->d.dobj;
    return d && d->matrix && d->matrixnum > 0 ? d->matrix[0][3][1] : 0.0f;
}

const PoolRecord* recordOrLine(GObj* pool) {
    const PoolRecord* r = GetPoolRecord(pool);
    if (!r) std::printf("水域じゃないところに水アトリビュートがついてます(ハングの可能性)\n");
    return r;
}

} // namespace

bool SetPoolRecord(GObj* pool, const PoolRecord& record) {
    Entry* free = nullptr;
    for (Entry& e : entries) {
        if (e.pool == pool) free = &e;
        if (!free && !e.pool) free = &e;
    }
    if (!free || !pool) return false;
    *free = Entry{pool, record};
    return true;
}

void ClearPoolRecords() {
    std::memset(entries, 0, sizeof entries);
    poolSplash = PoolSplash{};
}

const PoolRecord* GetPoolRecord(const GObj* pool) {
    if (!pool) return nullptr;
    for (const Entry& e : entries)
        if (e.pool == pool) return &e.record;
    return nullptr;
}

float GetPoolGlobalHeight(GObj* pool) {
    const PoolRecord* r = recordOrLine(pool);
    return r ? baseHeight(pool) + r->surfaceHeight : 0.0f;
}

float GetPoolGlobalHeightDetail(GObj* pool, const float*) {
    return GetPoolGlobalHeight(pool);
}

void GetPoolGlobalDrainVector(float waterVec[4], GObj* pool) {
    const PoolRecord* r = recordOrLine(pool);
    for (int i = 0; i < 4; i++) waterVec[i] = r ? r->drainVector[i] : 0.0f;
}

// A water floor on an object without a pool record is a data fault: a line, no splash.
void SetFallDownSplash(GObj* pool, GObj* faller) {
    if (!GetPoolRecord(pool)) {
        std::printf("ATR_DWATER or ATR_WATER assigned to NON POOL.\n");
        return;
    }
    poolSplash.count++;
    poolSplash.lastPool = pool;
    poolSplash.lastFaller = faller;
}

void PoolRegisterMotionHooks() {
    motionFieldHooks.poolGlobalHeight = GetPoolGlobalHeight;
    motionFieldHooks.poolGlobalHeightDetail = GetPoolGlobalHeightDetail;
    motionFieldHooks.poolGlobalDrainVector = GetPoolGlobalDrainVector;
    motionFieldHooks.setFallDownSplash = SetFallDownSplash;
}
