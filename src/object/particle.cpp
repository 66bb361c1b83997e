// Particle effect slots: the start from a package row, the emission, the per-frame step and the
// drawing. Random numbers come from the game's generator in a fixed order per particle.
#include "src/object/particle.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/wind.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/dl.hpp"
#include "src/render/prim.hpp"
#include "src/render/tqx.hpp"
#include "platform/rast.hpp"

#include <cstdio>
#include <cstring>

EffectTable effectTable[kParticleEffectSlots];
namespace {
// A serial of 0 marks a free slot. lastSerial is shared by all slots and is not cleared by
// InitParticleEffects, so numbers go on rising across a re-initialisation.
uint32_t effectSerial[kParticleEffectSlots], lastSerial;
}

const PartEffectWork partEffectWorkInitialData = {
    1, 0, {0, 0, 0, 1}, {0, 0, 0, 0}, 0, 0, 1.0f, 0.1f, 1.0f, 1.0f, 60, {128, 128, 128, 128}, 0, 0};
// Stands in for a particle not yet born. Its size is 0, so its drawing entry has radius 0; its
// fade is still 1, so the alpha written is 128.
const PartEffectWork dummyPew = {1,    0,    {0, 0, 0, 1}, {0, 0, 0, 0}, 0, 0, 0.0f, 0.1f,
                                 1.0f, 1.0f, 60,           {0, 0, 0, 0}, 0, 0};

namespace {

constexpr EffectTable effectTableInitialData = {0, 0, 1, 0, nullptr, nullptr, nullptr};

bool slotId(int id) {
    return id >= 0 && id < kParticleEffectSlots;
}

// The caller's choice counts only in the later edition; the first edition ignores ptn altogether.
IOSMallocPtn* partition(IOSMallocPtn* ptn) {
    if constexpr (kLater) return ptn ? ptn : ios_partition_tolv;
    return ios_partition_tolv;
}

// Null when the partition has no room: a start that does not fit is refused, not fatal.
void* tryAlloc(IOSMallocPtn* ptn, int bytes) {
    return iosMallocFits(ptn, bytes) ? iosMallocAlign(ptn, bytes, 16) : nullptr;
}

IOSMallocPtn* defaultPartition() {
    return kLater ? ios_partition_vantel : ios_partition_tolv;
}

// u uniform in [-1, +1): X x (1 + XR x u).
float spread(float x, float r) {
    return x * (1.0f + r * (2.0f * _GetRandom() - 1.0f));
}

// The package angle is the full opening in degrees, so a draw turns by at most half of it either
// way. The result is in 16-bit angle units, 65536 to a turn: 90 degrees with a draw of 0.75 gives
// 22.5 degrees, which is 4096 in the first edition and 4095 in the later one, whose rounded factor
// falls just short before truncation.
int16_t spreadAngle(const PartEffectPackage* p) {
    const float r = _GetRandom();
    if constexpr (kLater) return int16_t(int32_t(float(p->angle) * (r - 0.5f) * 182.044f));
    return int16_t(int32_t(float(p->angle) * 32768.0f * (r - 0.5f) / 180.0f));
}

// A particle's drawing entry: position, radius; cell, colour 128, alpha.
void writeEntry(PARTICLEPACKET* e, const PartEffectWork& w) {
    e->xyzr[0] = w.pos[0], e->xyzr[1] = w.pos[1], e->xyzr[2] = w.pos[2], e->xyzr[3] = w.size;
    e->uvca[0] = w.u, e->uvca[1] = w.v, e->uvca[2] = 128.0f, e->uvca[3] = w.fade * 128.0f;
}

// The per-frame step writes only pac, so a particle just emitted is put into both arrays, or pacb
// would keep the entry of its earlier state.
void writeBoth(PartEffect* pe, int i) {
    writeEntry(&pe->object->pac[i], pe->work[i]);
    writeEntry(&pe->object->pacb[i], pe->work[i]);
}

void emitterMatrix(quvZoq0FMATRIX m, const PartEffect* pe) {
    GetMatrixFromQuaternionPos(m, pe->drainQ, pe->drainPos);
}

void freeRecord(PartEffect* pe) {
    if (!pe) return;
    prim_DeleteParticle(pe->object);
    if (pe->work) iosFree(pe->work);
    iosFree(pe);
}

// Releases no memory: the record must be freed, or known never to have been made, before this
// clears the pointer to it.
void freeSlot(EffectTable& s) {
    effectSerial[&s - effectTable] = 0;
    s.liveFlag = 0;
    s.data = nullptr;
}

bool looping(const PartEffect* pe) {
    return pe->package->drainType == PARTEFF_DRAINTYPE_LOOP;
}

// The effect of a slot whose geometry control is off: its entries from the stored particles.
void rewriteEntries(PartEffect* pe) {
    for (int i = 0; i < pe->nbPolygons; i++) writeEntry(&pe->object->pac[i], pe->work[i]);
}

} // namespace

// Starts one particle at the emitter's place. The order of the spread calls decides which random
// number goes to which property, so moving one changes all that follow. An angle of 0 and a
// rotGrow of 0 each draw two numbers fewer. The ratio scales only the life and the opacity.
void emitParticle(PartEffectWork* w, const PartEffectPackage* p, const quvZoq0FMATRIX m, float ratio) {
    w->pos[0] = m[3][0], w->pos[1] = m[3][1], w->pos[2] = m[3][2], w->pos[3] = 1.0f;
    const float speed = spread(p->vel, p->velR);
    MatrixDrive_PushMatrix();
    // The emitter matrix replaces the top of the shared matrix stack, so the push and pop around
    // it are what keep the caller's matrix.
    std::memcpy(MatrixDrive_GetMatrix(), m, sizeof(quvZoq0FMATRIX));
    if (p->angle != 0) {
        MatrixDrive_RotMatrixY(spreadAngle(p));
        MatrixDrive_RotMatrixX(spreadAngle(p));
    }
    // Particles leave along the emitter's own z axis. The w of 0 keeps the emitter's translation
    // out of the velocity.
    alignas(16) const quvZoq0FVECTOR v = {0.0f, 0.0f, speed, 0.0f};
    _ApplyMatrix(w->vel, reinterpret_cast<const float(*)[4]>(MatrixDrive_GetMatrix()), v);
    w->vel[3] = 0.0f;
    MatrixDrive_PopMatrix();
    // The spread life is cut to whole frames before the ratio and again after it: 60.9 at ratio
    // 0.5 gives 60, then 30.
    w->life = int32_t(float(int32_t(spread(float(p->lifeSpan), p->lifeSpanR))) * ratio);
    w->size = spread(p->sizeBase, p->sizeBaseR);
    w->fade = spread(p->fadeBase, p->fadeBaseR) * ratio;
    w->sizeRate = spread(p->sizeGrow, p->sizeGrowR);
    if (p->rotGrow != 0) {
        w->enableRot = 1;
        w->rot = int16_t(int32_t(spread(float(p->rotBase), p->rotBaseR)));
        w->rotRate = int16_t(int32_t(spread(float(p->rotGrow), p->rotGrowR)));
    } else {
        w->enableRot = 0;
    }
    const float t = spread(float(p->fadeOut), p->fadeOutR);
    // A fade over no frames has no rate (the fade step never runs for it).
    w->fadeRate = t != 0.0f ? w->fade / t : 0.0f;
    // A particle that lives shorter than its fade starts partly faded, so that it still reaches 0
    // at the end. With fade 1, t 20 and life 10 the rate is 0.05 and the start is 1 - 10 x 0.05 =
    // 0.5.
    if (float(w->life) < t) w->fade -= (t - float(w->life)) * w->fadeRate;
    std::memcpy(w->color, p->color, sizeof w->color);
    w->u = float(p->uBase) * 0.25f;
    w->v = float(p->vBase) * 0.25f;
    w->liveFlag = 1;
}

// Clears the slots without freeing what they point to, so any record still held here is simply
// forgotten.
void InitParticleEffects() {
    for (EffectTable& s : effectTable) s = effectTableInitialData;
    for (uint32_t& n : effectSerial) n = 0;
}

// The caller must have filled drainPos and drainQ, since the first emission is placed from them.
// On failure the drawing object is given back here, but pe itself stays the caller's to free.
PartEffectWork* setParticleEffect(PartEffect* pe, PartEffectPackage* package, IOSMallocPtn* ptn) {
    if (!ptn) ptn = ios_partition_tolv;
    pe->enableClip = 1;
    pe->enableUpperLimit = 0;
    pe->upperLimit = 0.0f;
    if constexpr (kLater) {
        // The package's own level limit.
        pe->enableUpperLimit = package->upperLimitFlag;
        pe->upperLimit = float(-package->upperLimitLevel);
    }
    pe->strength = 1.0f;
    pe->bone = 0.0f;
    pe->exec_func = nullptr;
    pe->call_back = nullptr;
    pe->package = package;
    pe->nbPolygons = int32_t(package->nbPolygons);
    pe->work = nullptr;
    pe->object = prim_InitParticle(pe->nbPolygons, 1.0f, 0.25f, 0.25f, 1, "enemy_tex01", 1);
    if (!pe->object) {
        std::printf("パーティクルのメモリが確保できないので発生中止(PARTICLEOFJECT)\n");
        return nullptr;
    }
    // Room for at least one particle is asked for, so a package of no particles still gets a block
    // and a null work pointer means only a failed allocation.
    const int bytes = int(sizeof(PartEffectWork)) * (pe->nbPolygons > 0 ? pe->nbPolygons : 1);
    pe->work = static_cast<PartEffectWork*>(tryAlloc(ptn, bytes));
    if (!pe->work) {
        prim_DeleteParticle(pe->object);
        pe->object = nullptr;
        std::printf("パーティクルのメモリが確保できないので発生中止(PartEffectWork)\n");
        return nullptr;
    }
    alignas(16) quvZoq0FMATRIX m;
    emitterMatrix(m, pe);
    for (int i = 0; i < pe->nbPolygons; i++) {
        pe->work[i] = partEffectWorkInitialData;
        emitParticle(&pe->work[i], package, m, 1.0f);
        writeBoth(pe, i);
    }
    // A looping effect starts as if it had long been running: every particle counts as born, and
    // random remaining lives keep them from being emitted again all in the same frame. With
    // lifeSpan 60 a draw of 0.25 leaves 15 frames.
    if (looping(pe)) {
        for (int i = 0; i < pe->nbPolygons; i++)
            pe->work[i].life = int32_t(_GetRandom() * float(package->lifeSpan));
        pe->bone = float(pe->nbPolygons);
    }
    return pe->work;
}

int SetParticleEffect(int id, const float* pos, const float* q, IOSMallocPtn* ptn) {
    PartEffectPackage* package = GetParticleEffectPackage(id);
    // An id outside the package table takes no slot.
    if (!package || !pos || !q) return -1;
    int slot = 0;
    while (slot < kParticleEffectSlots && effectTable[slot].liveFlag) slot++;
    // A slot that is not live but still holds a record is refused, as taking it would lose that
    // record. The search does not go on to a later slot.
    if (slot < kParticleEffectSlots && effectTable[slot].data) {
        std::printf("PARTICLE EFFECT WRONG\n");
        return -1;
    }
    if (slot == kParticleEffectSlots) {
        if (debug_printf_flag) std::printf("No more effect... Ignored.\n");
        return -1;
    }
    ptn = partition(ptn);
    EffectTable& s = effectTable[slot];
    s.liveFlag = 1;
    s.calcGeoFlag = 1;
    s.activeSenseFlag = 0;
    s.activePos = s.activeQuat = nullptr;
    auto* pe = static_cast<PartEffect*>(tryAlloc(ptn, int(sizeof(PartEffect))));
    if (!pe) {
        if constexpr (!kLater) std::printf("パーティクルのメモリが確保できないので発生中止(PartEffect)\n");
        freeSlot(s);
        return -1;
    }
    // setParticleEffect leaves goal, speed, id and tmp alone, so this is where they get their
    // starting 0.
    std::memset(static_cast<void*>(pe), 0, sizeof *pe);
    s.data = pe;
    std::memcpy(pe->drainPos, pos, sizeof pe->drainPos);
    std::memcpy(pe->drainQ, q, sizeof pe->drainQ);
    if (!setParticleEffect(pe, package, ptn)) {
        iosFree(pe);
        freeSlot(s);
        return -1;
    }
    // Numbered only after everything has succeeded, so a refused start uses up no serial.
    effectSerial[slot] = ++lastSerial;
    return slot;
}

uint32_t ParticleEffectSerial(int slot) {
    return slotId(slot) ? effectSerial[slot] : 0;
}

int SetParticleEffectDefault(int id, const float* pos, const float* q) {
    return SetParticleEffect(id, pos, q, defaultPartition());
}

int SetParticleEffectActiveSensing(int id, const float* pos, const float* q) {
    const int slot = SetParticleEffectDefault(id, pos, q);
    if (slot < 0) return -1;
    effectTable[slot].activePos = pos;
    effectTable[slot].activeQuat = q;
    effectTable[slot].activeSenseFlag = 1;
    return slot;
}

void SetParticleEffectPauseFlag(int slot, int flag) {
    if (slotId(slot)) effectTable[slot].pauseFlag = flag;
}

void SetParticleEffectStrength(int slot, float value) {
    if (slotId(slot) && effectTable[slot].data) effectTable[slot].data->strength = value;
}

void SetParticleEffectGeometry(int effID, const float* pos, const float* q) {
    if (!slotId(effID)) return;
    PartEffect* pe = effectTable[effID].data;
    if (!effectTable[effID].liveFlag || !pe) {
        std::printf("\033[36mError!!! Set geometry for release type particle.\033[m\n");
        return;
    }
    std::memcpy(pe->drainPos, pos, sizeof pe->drainPos);
    std::memcpy(pe->drainQ, q, sizeof pe->drainQ);
}

// The step's result is dropped, so an effect that ends here stays in its slot until the regular
// update steps it. This step also ignores the slot's pause flag and draws random numbers as usual.
void SetParticleEffectUpperLimit(int effID, float level) {
    PartEffect* pe = GetParticleEffectData(effID);
    if (!pe) return;
    pe->enableUpperLimit = 1;
    pe->upperLimit = level;
    execParticleEffect(pe);
}

void SetParticleEffectClipEnableFlag(int effID, int flag) {
    if (PartEffect* pe = GetParticleEffectData(effID)) pe->enableClip = flag;
}

// From here on the regular update no longer moves or emits the particles; it copies them to the
// drawing entries and calls exec_func, if there is one. A new start in the slot turns the control
// back on.
void DisableParticleEffectGeometryControl(int id) {
    if (slotId(id)) effectTable[id].calcGeoFlag = 0;
}

PartEffect* GetParticleEffectData(int id) {
    return slotId(id) ? effectTable[id].data : nullptr;
}

void ParticleEffects_SetAllGoal(const float* goal) {
    for (EffectTable& s : effectTable)
        if (s.liveFlag && s.data) std::memcpy(s.data->goal, goal, sizeof s.data->goal);
}

void DeleteParticleEffect(int effID) {
    if (!slotId(effID)) return;
    EffectTable& s = effectTable[effID];
    if (!s.liveFlag && !s.data) return;
    freeRecord(s.data);
    freeSlot(s);
}

void DeleteParticleEffectsByPackage(const PartEffectPackage* p) {
    for (int i = 0; i < kParticleEffectSlots; i++)
        if (effectTable[i].liveFlag && effectTable[i].data && effectTable[i].data->package == p)
            DeleteParticleEffect(i);
}

void DeleteParticleEffectsByID(int id) {
    if (const PartEffectPackage* p = GetParticleEffectPackage(id)) DeleteParticleEffectsByPackage(p);
}

// Restarts in place every effect using the package. Slot, serial and followed pointers stay, so
// owners keep their handles, but the new record loses strength, clip setting, goal and exec_func.
// The memory comes from the default partition, whichever one the effect was started from.
void ResetParticleEffectPackages(const PartEffectPackage* p) {
    for (EffectTable& s : effectTable) {
        if (!s.liveFlag || !s.data || s.data->package != p) continue;
        alignas(16) float pos[4];
        Quaternion q;
        // The emitter must be copied out first, because the old record is freed before the new one
        // is allocated.
        std::memcpy(pos, s.data->drainPos, sizeof pos);
        std::memcpy(q, s.data->drainQ, sizeof q);
        freeRecord(s.data);
        s.data = nullptr;
        IOSMallocPtn* ptn = defaultPartition();
        auto* pe = static_cast<PartEffect*>(tryAlloc(ptn, int(sizeof(PartEffect))));
        if (!pe) {
            freeSlot(s);
            continue;
        }
        std::memset(static_cast<void*>(pe), 0, sizeof *pe);
        std::memcpy(pe->drainPos, pos, sizeof pos);
        std::memcpy(pe->drainQ, q, sizeof q);
        s.data = pe;
        if (!setParticleEffect(pe, const_cast<PartEffectPackage*>(p), ptn)) {
            iosFree(pe);
            freeSlot(s);
        }
    }
}

bool particleEmitterOffScreen(const PartEffect* pe) {
    alignas(16) quvZoq0FVECTOR v;
    _ApplyMatrix(v, matrixptr[WORLD_SCREEN], pe->drainPos);
    // A point in the camera's plane has no place on the screen.
    if (v[3] == 0.0f) return true;
    const float x = v[0] / v[3], y = v[1] / v[3], z = v[2] / v[3];
    return z < 0.0f || x < 0.0f || x > 4095.0f || y < 0.0f || y > 4095.0f;
}

// Moves, ages and draws up the particles for one frame, then gives birth to new ones. Returns 0
// once nothing is left to run, on which the slot update deletes the effect.
int32_t execParticleEffect(PartEffect* pe) {
    const PartEffectPackage* p = pe->package;
    // Off screen nothing ages and no random number is drawn. A looping effect waits there
    // unchanged, while a one-shot effect reports its end and is deleted by the slot update, even
    // with particles still alive.
    if (pe->enableClip && particleEmitterOffScreen(pe)) return looping(pe) ? 1 : 0;
    alignas(16) quvZoq0FMATRIX m;
    emitterMatrix(m, pe);
    int32_t result = 0;
    PARTICLEPACKET* pac = pe->object->pac;
    for (int i = 0; i < pe->nbPolygons; i++) {
        if (float(i) >= pe->bone) {
            writeEntry(&pac[i], dummyPew);
            // An unborn particle keeps the effect alive, or a slow birth rate could end it before
            // its last particles appear.
            result = 1;
            continue;
        }
        PartEffectWork w = pe->work[i];
        if (!w.liveFlag) {
            writeEntry(&pac[i], w);
            continue;
        }
        w.vel[0] += (_GetRandom() - 0.5f) * 0.2f;
        // Gravity goes in before the damping, so for a velA below 1 the fall speed settles:
        // gravityA 1 with velA 0.5 gives 0.5, 0.75, 0.875 and so on towards 1.
        w.vel[1] += p->gravityA;
        w.vel[2] += (_GetRandom() - 0.5f) * 0.2f;
        for (int k = 0; k < 3; k++) {
            w.vel[k] *= p->velA;
            w.pos[k] += w.vel[k];
        }
        // Wind shifts the position only and never enters vel, so it does not build up from frame
        // to frame.
        const float* wind = GetWindVector(nullptr, w.pos);
        if (wind)
            for (int k = 0; k < 3; k++) w.pos[k] += wind[k] * p->windEff;
        if (pe->enableUpperLimit && w.pos[1] < pe->upperLimit) {
            w.pos[1] = pe->upperLimit;
            w.vel[1] = 0.0f;
        }
        // The start of the fade uses the package's plain fadeOut, but fadeRate came from the
        // spread one, so the opacity can run out early and has to be held at 0.
        if (w.life < p->fadeOut) {
            w.fade -= w.fadeRate;
            if (w.fade < 0.0f) w.fade = 0.0f;
        }
        w.size += w.sizeRate;
        if (w.size < 0.0f) w.size = 0.0f;
        w.sizeRate *= p->sizeGrowA;
        if (w.enableRot) {
            // The sum wraps at 16 bits, which is a full turn: 32000 + 1000 becomes -32536, the
            // same angle.
            w.rot = int16_t(uint16_t(w.rot) + uint16_t(w.rotRate));
            w.rotRate = int16_t(int32_t(float(w.rotRate) * p->rotGrowA));
        }
        w.life -= 1;
        result = 1;
        // Tested after the decrement, so a life of 0 still gets this step and a life of n gets n +
        // 1 steps.
        if (w.life < 0) {
            if (looping(pe))
                emitParticle(&w, p, m, kLater ? pe->strength : 1.0f);
            else
                w.liveFlag = 0;
        }
        writeEntry(&pac[i], w);
        pe->work[i] = w;
    }
    if (pe->bone < float(pe->nbPolygons)) {
        // bone keeps its fraction between frames, so uneven rates average out. With birthRate 2.5
        // and 10 particles it goes 0, 2.5, 5, emitting particles 0 and 1, then 2 to 4. These are
        // emitted after the loop above, so their first move comes in the next step.
        const float end = pe->bone + p->birthRate;
        const int to = int(end < float(pe->nbPolygons) ? end : float(pe->nbPolygons));
        for (int i = int(pe->bone); i < to; i++) {
            emitParticle(&pe->work[i], p, m, 1.0f);
            writeBoth(pe, i);
        }
        pe->bone = end;
    }
    // A looping effect ends only when its owner deletes it, even one of no particles.
    return looping(pe) ? 1 : result;
}

uint64_t particleAlphaRegister(int alphaType) {
    // (A - B) x source alpha + D: BLEND (source - destination) + destination, ADD source +
    // destination, SUB destination - source.
    if (alphaType == PARTEFF_ALPHATYPE_ADD) return 0x48;
    if (alphaType == PARTEFF_ALPHATYPE_SUB) return 0x42;
    return 0x44;
}

void dispParticleEffect(PartEffect* pe) {
    // The same test as in the step, so a clipped effect is neither moved nor drawn.
    if (pe->enableClip && particleEmitterOffScreen(pe)) return;
    tqx_StartPacketPri(DL_PARTICLE);
    tqx_SetRzReg(RAST_PABE, 0);
    // The blend mode has to enter the list ahead of the particles it applies to.
    tqx_SetRzReg(RAST_ALPHA_1, particleAlphaRegister(pe->package->alphaType));
    tqx_EndPacket();
    prim_DispParticle(pe->object, matrixptr[WORLD_SCREEN]);
}

void execParticleEffectSlot(int slot) {
    if (!slotId(slot)) return;
    EffectTable& s = effectTable[slot];
    if (!s.liveFlag || !s.data) return;
    if (kLater && s.pauseFlag) return;
    PartEffect* pe = s.data;
    if (s.calcGeoFlag) {
        // The followed position is read before the step, so particles emitted in this frame start
        // from the emitter's present place.
        if (s.activeSenseFlag) SetParticleEffectGeometry(slot, s.activePos, s.activeQuat);
        if (!execParticleEffect(pe)) DeleteParticleEffect(slot);
        return;
    }
    // The entries are written before exec_func runs, so what it changes in work shows one update
    // later unless it writes the entries itself. pe must not be touched after the delete below.
    rewriteEntries(pe);
    if (pe->exec_func && !pe->exec_func(pe)) DeleteParticleEffect(slot);
}

void ExecParticleEffects() {
    debug_SetBar("", 0, QR_MODULE, __LINE__);
    // Slots run in ascending order, which also fixes the order in which the effects draw from the
    // shared random generator.
    for (int i = 0; i < kParticleEffectSlots; i++) execParticleEffectSlot(i);
    debug_SetBar("", 0, QR_MODULE, __LINE__);
}

void DispParticleEffects() {
    debug_SetBar("", 0, QR_MODULE, __LINE__);
    for (EffectTable& s : effectTable)
        if (s.liveFlag && s.data) dispParticleEffect(s.data);
    debug_SetBar("", 0, QR_MODULE, __LINE__);
}

int particleEffectPackageId(const PartEffect* pe) {
    if (!pe || !pe->package) return -1;
    const PartEffectPackage* first = GetParticleEffectPackage(0);
    // The pointer difference counts rows, so it is an id only for a package that lies in the
    // package table.
    return int(pe->package - first);
}

int particleEffectLive(int slot) {
    const PartEffect* pe = GetParticleEffectData(slot);
    int n = 0;
    // The null test sits in the loop condition, so a free or invalid slot counts 0 and effectTable
    // is not indexed with a bad slot.
    for (int i = 0; pe && i < pe->nbPolygons; i++)
        if ((!effectTable[slot].calcGeoFlag || float(i) < pe->bone) && pe->work[i].liveFlag) n++;
    return n;
}
