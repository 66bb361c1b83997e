// Light-bit storms (kind LIGHTBIT): a swarm of specks drifting in the wind around the camera,
// each drawn as a streak from its last screen position to its new one (list 11).
#pragma once

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

enum : int32_t { STORMCLIP_VOLUME = 0, STORMCLIP_CAMERA = 1 };

struct StormPackage {
    int32_t clipType;
    int32_t nbParts;
    float (*pos)[4];
    float (*vec)[4];
    int32_t (*last2D)[4]; // 12.4 screen point at the last drawing; z -1: none
    float* ratio;
    float* ratioInv; // never allocated
    int32_t wrapped; // specks wrapped by the last update (the object trace)
};

struct StormExtGeo {
    int32_t nbParts;
    int32_t alive;
    float color[4];
    StormPackage* storm;
};

void* InitStormTestGeo(GObj* gObj, SObjSimpleSetting* sGeo);
void StormTestGeo(GObj* gObj);
void StormTestDL(GObj* gObj);

// Null (after a console line) when the partition has no room.
StormPackage* InitStormPackage(int32_t type, int32_t nbParts, int32_t alive);
void UpdateStormPackage(StormPackage* pac);
void DispStormPackage(StormPackage* pac, const float baseCol[4]);
void ClipStormByVolume(StormPackage* pac);
void ClipStormByCamera(StormPackage* pac);
