// Scene animations (".bga") and camera paths (".cam"): the files checked whole and parsed into
// native records in the stage partition, the binding of scene objects to display objects,
// lights, ambient volumes, interest objects and particle emitters, and the evaluation of keys,
// envelopes and the matrix tree on frame counters. Lightning objects gather into per-frame
// chains.
#pragma once

#include "formats/bga.hpp"
#include "src/isys/isys_gobj.hpp"

#include <cstdint>

struct DObj;

inline constexpr int kBgaLightningPoints = 10;
// Deepest object tree a file may hold (each level takes a matrix and a quaternion slot).
inline constexpr int kBgaMaxDepth = 24;

// One key of any kind: position, rotation (degrees), scale; or one value; or six morph values.
struct BgaKey {
    float v[9];
    float tens, cont;
    int32_t linear, step;
};

struct BgaMotion {
    BgaKey* keylist;
    uint32_t keys;
    uint32_t steps; // the last key's frame
    float counter;
};

struct BgaEnvelope {
    uint16_t type;
    BgaMotion motion; // types 0 to 3 and 6
    float color[4];   // type 4: r, g, b in 0 to 255
    BgaFileScaleMinMax scale;
    alignas(16) float pivot[4];
    BgaFileLightningData lightning;
    BgaFileLightningTarget target;
};

struct BgaObject {
    uint16_t ObjID;
    int16_t ObjNo; // after binding to a display object: its matrix slot there
    char ObjectName[32];
    void* Obj;       // the run-time object
    BgaObject* next; // file order
    BgaEnvelope* Envelope;
    int32_t EnvelopeNum;
    BgaObject* Child;
    BgaObject* Sibling;
    BgaMotion Motion;
    int16_t ParentObj;
};

struct BgaLocalizeInfo {
    alignas(16) float pos[4];
    alignas(16) float q[4];
    ObjectPointer parentObjPtr;
    int32_t follow; // later edition: 1 the node's slots, 0 the parent's root
};

struct BgaData {
    int32_t groupNo;
    int16_t ObjectNum; // objects parsed
    int8_t AnimFlag;
    int8_t CameraFlag;
    BgaObject* FirstObj;
    BgaObject** Parents; // null-terminated
    BgaFileFrame Frame;
    BgaLocalizeInfo* localizeInfo;
};

struct ParticleObject {
    alignas(16) float p[4];
    alignas(16) float q[4];
    uint32_t loopFlag : 2, particleID : 15, effID : 15;
};
inline constexpr uint32_t kBgaNoEffect = 0x7FFF;

struct LightningOrder {
    alignas(16) float pos[4];
    int32_t order;
};

struct LightningChain {
    LightningOrder orderTable[kBgaLightningPoints];
    int32_t counter;
    int32_t pairID;
    int32_t hide;
    float randomSeed;
    const BgaFileLightningData* lightningData;
    LightningChain* next;
};

struct SdfCameraMotion {
    int32_t Keys;
    float Counter;
    int32_t AnimFlag;
    SdfCameraFileKey* Key;
};

// Calls into higher layers (interest objects, particles, root transforms); null entries do
// nothing (no interest object, no particle package, an unmoved root).
struct BgaHooks {
    void* (*createKyomiGObj)();
    void (*setParamKyomiGObj)(void* kyomi, const float pos[4], const float scl[4]);
    int (*getParticleIDWithName)(const char* name); // -1: none
    int (*getParticleLoopFlag)(int id);
    int (*setParticleEffectActiveSensing)(int id, const float pos[4], const float q[4]); // effect number
    int (*setParticleEffect)(int id, const float pos[4], const float q[4]);
    void (*getRootMatrix)(GObj* o, float (*m)[4]);
    void (*getRootQuaternion)(GObj* o, float q[4]);
    // The bolt drawer: n points of the chain, colour, shape, texture length, seed, alpha type.
    void (*drawLightningN)(int n, const LightningOrder* pos, const uint8_t color[4], float fMin, float fMax,
                           float dMin, float dMax, float bMin, float bMax, float rMax, float radius,
                           float texLength, float seed, int alphaType);
    int (*isEnemyHide)(GObj* enemy); // 1: a hidden enemy is no lightning target
};
// Written by src/object/effects_least.cpp.
extern BgaHooks bgaHooks;

// Checks the whole file and parses it into the stage partition: null after one console line
// when the file is refused (a wrong identifier, offsets or counts past the end, an unknown
// envelope type, a tree too deep). A repeated object ends the chain; an object whose parent
// names no object becomes a root (each with a line).
BgaData* bga_InitData(const void* file, int32_t size, const char* name);
// Checks "SDF" and that the keys lie in the file; null after one console line otherwise.
SdfCameraMotion* bga_InitSdfCamera(const void* file, int32_t size, const char* name);
// Binds op, its children and its siblings; dopp holds dnum game objects made for the models.
void bga_ApplyDObject(BgaObject* op, GObj** dopp, int dnum);
// How many objects of the animation name the model (the matrix slots a display object needs).
int bga_CountModelUses(const BgaData* bp, const char* model);

// Key frames from counters and back (counter = frame x f / 30).
float bga_FrameOfCounter(float counter);
float bga_CounterOfFrame(float frame);
// 16-bit angle units from degrees (x 182.04445, truncated to signed 16 bits).
int32_t bga_Angle(float degrees);

// The motion at its counter: 0 when it has no keys (the outputs are left alone).
int bga_GetMotion(const BgaMotion* m, float pos[4], int32_t rot[4], float scl[4]);
int bga_GetExtMotion(const BgaMotion* m, float* value);
int bga_GetGizmoMotion(const BgaMotion* m, float value[6]);
void bga_setCounter(BgaMotion* mot, float step, int reset, float counter, int loop);
void bga_resetObjectCounter(BgaObject* op, float counter);
void bga_calcEnvelope(BgaObject* op, float step, float counter, int setcamera, int loop);
void bga_CalcObject(BgaObject* op, float step, float counter, int setcamera, int animrun, int loop);
int bga_CalcAnimation(BgaData* bp, int loop, int reset);
enum : int { SET_FRAME_FIRST = 0, SET_FRAME_LAST = -1, SET_FRAME_OFF = -2 };
void bga_SetFrame(BgaData* bp, int frame, int start, int loop);
int bga_CheckAnimationFinish(const BgaData* bp);
int bga_CheckAnimationFrame(BgaData* bp, int frame, int animstop);
int bga_CheckAnimationFrameIn(const BgaData* bp, int frm0, int frm1);
void bga_SetUniqAnimationFlag(int f);
void bga_addLightning(int objID, const void* data, const float pos[4], int pairID, float randseed, int hide);
// Frees the frame's chains without drawing them.
void bga_InitLightning();
// Draws the frame's chains (to their targets: enemies, the girl and the others) and frees them.
void bga_DispLightning();
void bga_ResetCamera();

// Camera paths: a jump (frame -1: the end), the evaluation at the counter (advanced by one), the
// finish and frame tests (inclusive).
void bga_SetCamFrame(SdfCameraMotion* bp, int frame, int start, int loop);
int bga_CalcSdfCamera(SdfCameraMotion* bp, int loop);
int bga_CheckSdfCameraFinish(const SdfCameraMotion* bp);
int bga_CheckSdfCameraFrame(SdfCameraMotion* bp, int frame, int animstop);
int bga_CheckSdfCameraFrameIn(const SdfCameraMotion* bp, int frm0, int frm1);
// The scene camera: 1 and its view matrix in m0 while a camera animation holds it (otherwise 0,
// and the zoom is cleared); the zoom (projection distance, 0 = none).
int bga_GetCameraMatrix(float (*m0)[4]);
float bga_GetZoom();
