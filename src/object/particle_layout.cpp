// Kind PARTLAYOUT: the effect starts when the object is made and runs by itself; the later
// edition pauses it while no camera shows the object. The record keeps the slot and the start
// serial of the slot's effect, so that a once-only effect that ended and whose slot went to
// another owner is left alone.
#include "src/object/particle_layout.hpp"

#include "qr_config.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/object/particle.hpp"
#include "src/render/dobj.hpp"

#include <cstdio>

namespace {

struct ParticleLayoutExtGeo {
    int32_t slot;
    uint32_t serial; // the start's serial in its slot
};

ParticleLayoutExtGeo* record(const GObj* gObj) {
    if (!gObj || !gObj->d.dobj) return nullptr;
    return static_cast<ParticleLayoutExtGeo*>(gObj->d.dobj->extGeo);
}

// The slot while it still runs the effect this object started.
int ownSlot(const ParticleLayoutExtGeo* r) {
    if (!r || r->slot < 0) return -1;
    return ParticleEffectSerial(r->slot) == r->serial ? r->slot : -1;
}

} // namespace

void* InitParticleLayoutGeo(GObj* gObj, SObjSimpleSetting* geo) {
    auto* r = static_cast<ParticleLayoutExtGeo*>(
        iosMallocAlign(ios_partition_marvolt, int(sizeof(ParticleLayoutExtGeo)), 16));
    if (!r) {
        std::printf("InitParticleLayoutGeo: no memory for the record\n");
        return nullptr;
    }
    r->slot = SetParticleEffectDefault(geo->commonIntValue, geo->pos, gObj->d.dobj->initialQuaternion);
    r->serial = ParticleEffectSerial(r->slot);
    return r;
}

void ParticleLayoutGeo(GObj* gObj) {
    if constexpr (kLater) {
        const int slot = ownSlot(record(gObj));
        if (slot >= 0) SetParticleEffectPauseFlag(slot, gObj->target_obj == 0 ? 1 : 0);
    }
}

void ParticleLayoutDL(GObj*) {}

void DeleteParticleLayout(GObj* gObj) {
    ParticleLayoutExtGeo* r = record(gObj);
    if (!r || r->slot < 0) return;
    if (ownSlot(r) >= 0) DeleteParticleEffect(r->slot);
    r->slot = -1;
}

int ParticleLayoutSlot(const GObj* gObj) {
    const ParticleLayoutExtGeo* r = record(gObj);
    return r ? r->slot : -1;
}
