// Frame-dependent sequences and sound-effect packages: the sound, vibration, effect and torch
// events of the playing motion, fired once a play as the frame passes them, and packages of
// sound ids chosen per model. Sound and effect ids may name random groups (0x10000 + row) or
// condition lists on the ground under the object (0x20000 + row); the tables are compiled in
// (`sheet/motion_se_data.cpp`).
#pragma once

#include <array>
#include <cstdint>

struct GObj;
struct IOSPad;

struct RandomSEKind {
    int32_t seNo; // 0 ends a group
    float ratio;  // percent; -1: an equal share of what the other rows leave
};
struct MotSECondKind {
    int32_t conditionType; // 0 floor attribute, 1 wall attribute, 2 water depth; -1 ends a group
    int32_t condition;     // -1: always
    int32_t seNo;
};
struct MotEffCondKind {
    int32_t conditionType; // 0 floor attribute, 2 water depth; -1 ends a group
    int32_t condition;     // -1: always
    int32_t effNo;
};
struct ProgSELink {
    int32_t id[2]; // 0: silence
    int32_t model; // model table id; -1: the package's default row
};

inline constexpr int kRandomSEKindRows = 1077;
inline constexpr int kRandomEffKindRows = 5;
inline constexpr int kMotSECondKindRows = 193;
inline constexpr int kMotEffCondKindRows = 11;
inline constexpr int kProgSELinkRows = 103;
inline constexpr int kMotionEffNone = 19;
inline constexpr int32_t kMotionIdRandom = 0x10000, kMotionIdCondition = 0x20000;

extern const std::array<RandomSEKind, kRandomSEKindRows> randomSEKind;
extern const std::array<int32_t, kRandomEffKindRows> randomEffKind;
extern const std::array<MotSECondKind, kMotSECondKindRows> motSECondKind;
extern const std::array<MotEffCondKind, kMotEffCondKindRows> motEffCondKind;
extern const std::array<ProgSELink, kProgSELinkRows> progSELink;

// The tables the module reads; the compiled tables by default (tests put their own).
struct MotionEffKind;
struct MotionSeTables {
    const RandomSEKind* randomSE;
    int nbRandomSE;
    const int32_t* randomEff;
    int nbRandomEff;
    const MotSECondKind* seCond;
    int nbSeCond;
    const MotEffCondKind* effCond;
    int nbEffCond;
    const ProgSELink* package;
    int nbPackage;
    const MotionEffKind* eff;
    int nbEff;
};
// Written by src/motion/motion_se.cpp (and the tests).
extern MotionSeTables motionSeTables;
void motionSeUseCompiledTables();

// Calls into higher layers, registered at start-up; a null entry does nothing (no match for
// the attribute tests, no weapon, no mail, no effect).
struct MotionSeHooks {
    int (*checkFloorAttribute)(GObj* gObj, uint32_t attr);
    int (*checkWallAttribute)(GObj* gObj, uint32_t attr);
    void (*seMail)(GObj* sender, int seNo);
    int (*checkWeaponKind)(GObj* weapon);
    void (*lightTorchOffOfWeapon)(GObj* weapon);
    void (*entryStageMultiBgaManager)(int kind, const float* pos, const float* q);
    int (*setParticleEffect)(int id, const float* pos, const float* q);
    IOSPad* (*boyPad)();
    void (*played)(GObj* gObj, int id); // a sound link played on an object (the object trace)
};
// Written by src/main/sys_main.cpp at start-up.
extern MotionSeHooks motionSeHooks;

void ExecFrameDependSequence(GObj* gObj);
void ExecuteSEPackage(GObj* gObj, int id);
void ExecuteSEPackageWithGroupVariation(GObj* gObj, int id, int grpVarID);
void ExecuteSEPackageWithVolumeRate(GObj* gObj, int id, float rate);
void StopSEPackageWithGroupVariation(GObj* gObj, int grpVarID);
void StopSEPackage(GObj* gObj);
int checkWaterDepth(GObj* gObj, int depth);

// Internal steps, named for the tests: they work on the current object the entry points set.
void motionSeSetTarget(GObj* gObj, float volumeRate);
int execSE(int id);
int playSERandomID(int row);
int playSERandomChoice(int row); // the chosen row (the draw of playSERandomID)
int execEff(int id);
