// Hanging things: the cage on its chain (CAGE), the carrier of the cage's anchor (CAGEFIX), the
// chandelier that carries the first rope's top (CHANDELIER) and the candle holder whose flames
// are particle effects (CANDLE).
#pragma once

#include "src/motion/chain.hpp"

#include <cstdint>

struct DObj;
struct GObj;
struct ObjectPointer;
struct SObjSimpleSetting;

inline constexpr float kCageTopWeight = 600.0f, kCageBottomWeight = 1400.0f, kCageHeight = 500.0f;

struct CageExtGeo {
    DObj* chainObj;
    DObj* cageDoor;
    alignas(16) float parentQ[4];
    ChainInfo* chainInfo;
    int wID0, wID1;
    int nbChainGrids;
    float chainLength;
    int16_t rotY;
    float cageWeight;
    float velFriction;
    int chainEnable; // later edition: whether the boy may take hold of the chain
    int tilt;        // the last step's tilt from the vertical (angle units)
};

void* InitCageGeo(GObj* gObj, SObjSimpleSetting* geo);
void CageGeo(GObj* gObj);
void CageDL(GObj* gObj);
void HotInitCageGeo(GObj* gObj);
void StabilizeAllLayoutedCage();
void SetCageVelocityFriction(GObj* gObj, float f);
void SetCageFixGeometry(GObj* gObj, const float* pos, const float* q);
// The part of the chain the boy can hold: 50 below its top, 150 above its bottom. Returns 1 (the
// later edition: the chain-enable flag), 0 for an object without a cage record.
int GetCageChainPoint(float* p0, float* p1, GObj* gObj);
void SetCageChainEnable(GObj* gObj, int flag);
int CageRideFunc(ObjectPointer* objPtr, GObj* rider);
const CageExtGeo* cageExtGeo(const GObj* gObj);
// The step's tilt of the body from the vertical (angle units) with dir its unit axis, top to
// bottom; from 3641 on (about 20 degrees) a restoring push moves the two weights' velocities.
int CageTiltPush(ChainExtendedWeight* w0, ChainExtendedWeight* w1, float* dir);

void* InitCageFixGeo(GObj* gObj, SObjSimpleSetting* geo);
void CageFixGeo(GObj* gObj);
void CageFixDL(GObj* gObj);
void* InitChandelierGeo(GObj* gObj, SObjSimpleSetting* geo);
void ChandelierGeo(GObj* gObj);
void ChandelierDL(GObj* gObj);

struct CandleFlame {
    int slot;
    int deleted;
    uint32_t serial; // the start's serial in its slot
};
struct CandleExtGeo {
    int nbFlames;
    CandleFlame flame[1]; // nbFlames entries
};
void* InitCandleGeo(GObj* gObj, SObjSimpleSetting* geo);
void CandleGeo(GObj* gObj);
void CandleDL(GObj* gObj);
void DeleteLayoutedCandleParticleEffect();
void _deleteLayoutedCandleParticleEffect(GObj* gObj);
const CandleExtGeo* candleExtGeo(const GObj* gObj);
// Flames not yet deleted whose effect still runs.
int CandleLiveFlames(const GObj* gObj);
