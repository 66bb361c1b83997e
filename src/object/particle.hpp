// Particle effects: 128 slots, each running one effect started from a package row (emitted, moved,
// faded and drawn every frame until all its particles are dead or its owner deletes it).
#pragma once

#include "formats/pef.hpp"
#include "src/math/quaternion.hpp"

#include <cstdint>

struct IOSMallocPtn;
struct PARTICLEOBJECT;

inline constexpr int kParticleEffectSlots = 128;

struct PartEffectWork {
    int32_t liveFlag;
    int32_t enableRot;
    alignas(16) float pos[4];
    alignas(16) float vel[4]; // w = 0
    int16_t rot, rotRate;     // 16-bit angles
    float size, sizeRate;
    float fade, fadeRate; // opacity, 1.0 = opaque
    int32_t life;         // frames left
    alignas(16) int32_t color[4];
    float u, v;
};
static_assert(sizeof(PartEffectWork) == 112);

struct PartEffect;
using PartEffectFunc = int32_t (*)(PartEffect* pe); // nonzero while the effect lives

struct PartEffect {
    alignas(16) float drainPos[4]; // the emitter, w = 1
    Quaternion drainQ;
    PartEffectPackage* package; // read live every frame
    PartEffectWork* work;       // nbPolygons particles
    PARTICLEOBJECT* object;
    float bone; // particles born so far; particle i is unborn while i >= bone
    int32_t nbPolygons;
    int32_t enableClip;
    int32_t enableUpperLimit;
    float upperLimit; // no particle goes below this height (y)
    float strength;   // later edition: the life and opacity of re-emitted particles
    alignas(16) float goal[4];
    float speed;
    PartEffectFunc exec_func; // own step while geometry control is off
    void (*call_back)(int id);
    int32_t id;
    uintptr_t tmp;
};

struct EffectTable {
    int32_t liveFlag;
    int32_t pauseFlag; // later edition: the update skips the slot
    int32_t calcGeoFlag;
    int32_t activeSenseFlag;
    const float* activePos;
    const float* activeQuat;
    PartEffect* data;
};

// Written by src/object/particle.cpp.
extern EffectTable effectTable[kParticleEffectSlots];
// The particle template and the unborn particles' placeholder (constant).
extern const PartEffectWork partEffectWorkInitialData, dummyPew;

void InitParticleEffects();
// Starts package `id` at pos with rotation q; the slot, or -1 (no free slot, no such package,
// no memory). The later edition takes the record and the particles from `ptn` (null: the stage's
// particle partition); the first edition always uses the particle partition.
int SetParticleEffect(int id, const float* pos, const float* q, IOSMallocPtn* ptn = nullptr);
// The later edition's default partition (the first edition's only one); the start the stage
// animations and the motion effects call.
int SetParticleEffectDefault(int id, const float* pos, const float* q);
// Later edition: a paused slot is not stepped; the strength scales the life and the opacity of
// the particles a looping effect emits again.
void SetParticleEffectPauseFlag(int slot, int flag);
void SetParticleEffectStrength(int slot, float value);
void emitParticle(PartEffectWork* w, const PartEffectPackage* p, const quvZoq0FMATRIX m, float ratio);
void execParticleEffectSlot(int slot);
// Follows *pos and *q every frame; the caller keeps both alive until it deletes the effect.
int SetParticleEffectActiveSensing(int id, const float* pos, const float* q);
void SetParticleEffectGeometry(int effID, const float* pos, const float* q);
void SetParticleEffectUpperLimit(int effID, float level); // steps the effect once
void SetParticleEffectClipEnableFlag(int effID, int flag);
void DisableParticleEffectGeometryControl(int id);
PartEffect* GetParticleEffectData(int id);
void ParticleEffects_SetAllGoal(const float* goal);
void DeleteParticleEffect(int effID);
void DeleteParticleEffectsByPackage(const PartEffectPackage* p);
void DeleteParticleEffectsByID(int id);
void ResetParticleEffectPackages(const PartEffectPackage* p);
void ExecParticleEffects();
void DispParticleEffects();

// Steps, named for the tests and the benchmark.
// The start of a record from a package row (null: the primitive or the particles could not be
// made); the particles come from `ptn` (null: the particle partition).
PartEffectWork* setParticleEffect(PartEffect* pe, PartEffectPackage* package, IOSMallocPtn* ptn = nullptr);
int32_t execParticleEffect(PartEffect* pe);
void dispParticleEffect(PartEffect* pe);
// The blend register value of a package's alpha type (any unknown type blends).
uint64_t particleAlphaRegister(int alphaType);
// 1 when the emitter projects off the screen (behind the camera, outside 0 to 4095, or w 0).
bool particleEmitterOffScreen(const PartEffect* pe);
// The serial of the slot's start (each start numbered from 1; 0 for a free slot), by which an
// owner tells its own effect from a later one in the same slot.
uint32_t ParticleEffectSerial(int slot);
// The package id of a slot's effect (-1 when free) and its live particles (for the traces).
int particleEffectPackageId(const PartEffect* pe);
int particleEffectLive(int slot); // born and alive (every particle while geometry control is off)
