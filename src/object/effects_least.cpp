/*
 * Fills bgaHooks and motionSeHooks with pointers to the lightning, particle and root-transform
 * functions, so that code holding only those tables can call them. The two Kyomi entries go
 * through lambdas because their slots handle the object as void* while the functions work on
 * GObj*. Both tables receive the same particle starter.
 */
#include "src/object/effects.hpp"

#include "src/actor/actor.hpp"
#include "src/actor/brain.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/bga.hpp"

void ObjRegisterBgaHooks() {
    bgaHooks.drawLightningN = DrawLightningN;
    bgaHooks.createKyomiGObj = []() -> void* { return CreateKyomiGObj(); };
    bgaHooks.setParamKyomiGObj = [](void* kyomi, const float pos[4], const float scl[4]) {
        SetParamKyomiGObj(static_cast<GObj*>(kyomi), pos, scl);
    };
    bgaHooks.getParticleIDWithName = GetParticleIDWithName;
    bgaHooks.getParticleLoopFlag = GetParticleLoopFlag;
    bgaHooks.setParticleEffectActiveSensing = SetParticleEffectActiveSensing;
    bgaHooks.setParticleEffect = SetParticleEffectDefault;
    motionSeHooks.setParticleEffect = SetParticleEffectDefault;
    bgaHooks.getRootMatrix = GetRootMatrix;
    bgaHooks.getRootQuaternion = GetRootQuaternion;
}
