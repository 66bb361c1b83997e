#include "src/object/effects.hpp"

#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/bga.hpp"

void ObjRegisterBgaHooks() {
    bgaHooks.drawLightningN = DrawLightningN;
    bgaHooks.createKyomiGObj = CreateKyomiGObj;
    bgaHooks.setParamKyomiGObj = SetParamKyomiGObj;
    bgaHooks.getParticleIDWithName = GetParticleIDWithName;
    bgaHooks.getParticleLoopFlag = GetParticleLoopFlag;
    bgaHooks.setParticleEffectActiveSensing = SetParticleEffectActiveSensing;
    bgaHooks.setParticleEffect = SetParticleEffectDefault;
    motionSeHooks.setParticleEffect = SetParticleEffectDefault;
    bgaHooks.getRootMatrix = GetRootMatrix;
    bgaHooks.getRootQuaternion = GetRootQuaternion;
}
