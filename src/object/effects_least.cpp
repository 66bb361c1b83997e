#include "src/object/effects.hpp"

#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/particle_package.hpp"
#include "src/math/drive.hpp"
#include "src/render/bga.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

void InitGameOverEffect() {}
void ExecGameOverEffect() {}
void DispGameOverEffect() {}

void DrawLightningN(int n_pos, const LightningOrder* order_pos, const uint8_t color[4], float, float, float,
                    float, float, float, float, float, float, float, int) {
    if (n_pos < 2 || !order_pos) return;
    const int32_t col[4] = {color[0], color[1], color[2], 128};
    // The points are world positions.
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_EFFECTS);
    tqx_SetAlpha(1, SEMI_ON, 128);
    for (int i = 1; i < n_pos; i++) {
        const float* a = order_pos[i - 1].pos;
        const float* b = order_pos[i].pos;
        const float p[3] = {a[0], a[1], a[2]}, q[3] = {b[0], b[1], b[2]};
        DrawLine(p, q, col, 0);
    }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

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
