#include "src/object/effects.hpp"

#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/bga.hpp"

#include <cstring>

namespace {
int effectsLooped, effectsEmitted;

bool known(int id) {
    return id >= 0 && id < kParticleEffectFileRows;
}
} // namespace

void InitParticleEffects() {}
void ExecParticleEffects() {}
void DispParticleEffects() {}
void InitGameOverEffect() {}
void ExecGameOverEffect() {}
void DispGameOverEffect() {}
void ObjAction_Init() {}

int GetParticleIDWithName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kParticleEffectFileRows; i++)
        if (std::strcmp(particleEffectFile[i].name, name) == 0) return i;
    return -1;
}

int SetParticleEffectActiveSensing(int id, const float*, const float*) {
    if (!known(id)) return -1;
    return (effectsLooped++ + effectsEmitted) & 0x7FFE;
}

int SetParticleEffect(int id, const float*, const float*) {
    if (!known(id)) return -1;
    return (effectsLooped + effectsEmitted++) & 0x7FFE;
}

int ParticleEffectsLooped() {
    return effectsLooped;
}
int ParticleEffectsEmitted() {
    return effectsEmitted;
}
void ResetParticleEffectCounts() {
    effectsLooped = effectsEmitted = 0;
}

void ObjRegisterBgaHooks() {
    bgaHooks.createKyomiGObj = CreateKyomiGObj;
    bgaHooks.setParamKyomiGObj = SetParamKyomiGObj;
    bgaHooks.getParticleIDWithName = GetParticleIDWithName;
    bgaHooks.getParticleLoopFlag = GetParticleLoopFlag;
    bgaHooks.setParticleEffectActiveSensing = SetParticleEffectActiveSensing;
    bgaHooks.setParticleEffect = SetParticleEffect;
    bgaHooks.getRootMatrix = GetRootMatrix;
    bgaHooks.getRootQuaternion = GetRootQuaternion;
}
