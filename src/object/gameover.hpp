// The dark sphere: the game-over effect (a growing sphere that darkens the scene inside it, with
// pale green and white rims and a refracting shock wave ahead of it, turning the boy to stone)
// and the queen's attack variant that stones nobody. Drawn as volume passes into work page 0 on
// list 10 and composited over the frame. Also the inert kind DARKVOLUME.
#pragma once

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

void InitGameOverEffect();
void StartGameOverEffect(const float pos[4], float radPitch);
void StartQueenAttackEffect(const float pos[4], float radPitch);
void ResetGameOverEffect();
void GetGameOverEffectCenterPosition(float pos[4]);
void ExecGameOverEffect();
void DispGameOverEffect();

// The renderers (list 10) and one sphere of world centre ctr: add != 0 adds color inside it,
// add == 0 subtracts it.
void sonic(const float pos[4], float rad);
void darkVolume(const float pos[4], float rad);
void renderViewCoordZSphere(const float ctr[4], float rad, const uint8_t color[4], int add);

// Kind DARKVOLUME: no record, no behaviour.
void* InitDarkVolumeGeo(GObj* gObj, SObjSimpleSetting* geo);
void DarkVolumeGeo(GObj* gObj);
void DarkVolumeDL(GObj* gObj);

// The effect's state for the object trace and the tests.
struct GameOverEffectState {
    int32_t alive, enableBoyHit;
    float s, radPitch;
    int32_t hit; // 1 when the stone mail went out this frame
};
GameOverEffectState GetGameOverEffectState();
// The sphere tables, filled by InitGameOverEffect.
const float (*GetGameOverSphereVtx())[34][4];
