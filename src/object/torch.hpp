// Kind TORCH: a fire without a model of its own (a placed torch, a stick's tip, a bomb's spark, an
// aura). Burning, it shows the particle effects of its type at its root, lights its surroundings
// (object light 1) and passes its fire to flagged unlit torches within 20 units.
#pragma once

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

enum : int { TORCH_TYPE_FIRE = 0, TORCH_TYPE_BOMBSPARK = 2, TORCH_TYPE_AURA = 4 };
inline constexpr int kTorchEffects = 5;
inline constexpr int kTorchCounterMax = 65535;
inline constexpr int kTorchOffCue = 59;

struct TorchExtGeo {
    int type;
    int lighted;
    int counter;
    int limit;
    int enableChainReaction;
    // fireEffectID, fireBitEffectID, smokeEffectID, smoke2EffectID, torchFlashID
    int effectID[kTorchEffects];
    uint32_t effectSerial[kTorchEffects]; // the start's serial, to know the slot is still ours
    int fade;                             // later edition: frames of the fade before the life ends
};
enum : int { TORCH_FIRE, TORCH_FIREBIT, TORCH_SMOKE, TORCH_SMOKE2, TORCH_FLASH };

// The package each effect slot starts for a torch type (-1: none).
int TorchEffectPackage(int type, int effect);

void* InitTorchGeo(GObj* gObj, SObjSimpleSetting* geo);
void TorchGeo(GObj* gObj);
void TorchDL(GObj* gObj);
void LightTorchOn(GObj* gObj);
void LightTorchOff(GObj* gObj);
void moveTorch(GObj* gObj, const float* pos);
int IsTorchLightOn(GObj* gObj);
// The later edition fades the effects over the last `fade` frames of the life.
void SetTorchLife(GObj* gObj, int life, int fade = 0);
void SetTorchChainReactionFlag(GObj* gObj, int flag);
GObj* CheckTorchChainReaction(GObj* gObj, float rad);
GObj* CheckTorchChainReactionReverse(GObj* gObj, float rad);
void UpdateRealTimeGeometryValue(GObj* gObj);
// The record (null for another kind's object or one without a record).
const TorchExtGeo* torchExtGeo(const GObj* gObj);
