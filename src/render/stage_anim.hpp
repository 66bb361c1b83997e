// Stage animations as stage content (`stage_`): the loaded files bound to the rows of the
// stage-animation table, one game object per model an animation uses, the evaluation passes
// around the object manager, the display pass and the scripts' requests; play instances,
// per-object pools (`multiBgaManager`) and the stage ring (`stageMultiBgaManager`).
#pragma once

#include "qr_config.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"

#include <cstdint>

struct BgaData;
struct SdfCameraMotion;
struct PlayBgaData;
struct StageAnimationData;
struct ObjTableScene;
struct DObj;

inline constexpr int kStageAnimMaxKind = kLater ? 87 : 80;
inline constexpr int kStageAnimMaxGObj = 64;
inline constexpr int kStageMultiBgas = 30;
enum : int8_t { BGA_TYPE_BGA = 0, BGA_TYPE_SDF = 1 };

// One stage animation of the running stage.
struct StageAnimEntry {
    int8_t bgaType;
    int16_t loadedID[kStageAnimMaxGObj]; // model identifiers with an object (-1 free)
    GObj* stgGobj[kStageAnimMaxGObj];
    const ObjTableScene* gobjID[kStageAnimMaxGObj];
    const StageAnimationData* stgTable;
    BgaData* stgBgaHeader;
    SdfCameraMotion* sdfCamHeader;
    int16_t stgObjs, stgMatrixs;
    uint16_t uniqno;
    int32_t loop_anim; // the row's, changed by stage_SetLoopFlag
};
extern StageAnimEntry stgBga[kStageAnimMaxKind];
extern int32_t stgBgas;
extern PlayBgaData* pbgahead;
extern int32_t pbgacount;

// The stage layer's display-object maker (a model id and a placement).
struct StageAnimHooks {
    DObj* (*initDObj)(int model, SObjSimpleSetting* geo);
    // Whether the model's file was refused: its objects are left out of the animations.
    bool (*modelRefused)(int model);
    // Whether the model is loaded at all (a pack that lacks its member leaves it out too).
    bool (*modelLoaded)(int model);
};
extern StageAnimHooks stageAnimHooks;

// The stage whose layout names the animations that stage_ApplyData binds and stage_Init enters.
void stage_SetLoadStage(int stage);
// Takes a stage animation (".bga") or camera path (".cam") as read: refused (-1, after one
// console line) when no row of the stage names it or the file does not check; otherwise parsed
// into records of the stage partition and bound to its row (the bytes may go after the call).
int stage_ApplyData(const char* name, const void* file, int32_t size);
// Forgets the bound files and everything made from them (before a stage's packs are read).
void stage_ClearData();
// Bound files in load order: how many, file i's name and size (null past the end), and its
// parsed scene animation or camera path (null when it is the other kind or past the end).
int stage_DataCount();
const char* stage_DataName(int i, int32_t* size);
BgaData* stage_DataBga(int i);
SdfCameraMotion* stage_DataCamera(int i);

// Stage set-up after the packs: the entries, their objects and matrices; looping ones started.
int stage_Init();
void stage_MakeGObj(const ObjTableScene* r, int bgaID);
void stage_SetAnimation(int animKind, int start, int frame);
int stage_ContinueAnimation(int animKind1, int animKind2);
int stage_CheckAnimationFinish(int animKind);
int stage_CheckAnimationFrame(int animKind, int frm, int animstop);
int stage_CheckAnimationFrameIn(int animKind, int frm0, int frm1);
void stage_SetLoopFlag(int id, int onoff);
void stage_SetFrameStep(int id, int step);
void stage_SetScale(int id, float scale);
void stage_SetParentOfGObj(int id, const ObjectPointer* objPtr, int follow = 1);
void stage_SetLocalizeGeometry(int id, const float pos[4], const float q[4]);
void stage_CalcAnimationNoParent();
void stage_CalcAnimationParent();
void stage_DispAnimation();
// Matrices drawn by the display pass and the players since the last display pass.
int stage_DispObjectCount();

// Shows animation id once, now, at the placement and frame: the next frame, or -1 at the end.
float stage_PlayBgAnimation(int id, const float pos[4], const float q[4], float frame);
float stage_PlayBgAnimationDissolve(int id, const float pos[4], const float q[4], float frame, float dslv);
PlayBgaData* stage_MakePlayBgAnimation(int animid);
void stage_KillPlayBgAnimation(PlayBgaData** pbd);
// 0 while playing; -1 when *pbd is null or the instance ended (freed, *pbd null).
int stage_DispBgAnimation(PlayBgaData** pbd);

struct BgaMultiAnimeState {
    float frame; // below 0: idle
    alignas(16) float pos[4];
    alignas(16) float vel[4];
    alignas(16) float q[4];
    int32_t kind; // -1 none
};
extern const BgaMultiAnimeState InitialBgaMultiAnimeState;
BgaMultiAnimeState* InitMultiBgaManager(int nbBgas);
void EntryMultiBgaManager(BgaMultiAnimeState* pool, int i, int kind, const float pos[4], const float q[4]);
void EntryMultiBgaManagerSensitive(BgaMultiAnimeState* pool, int i, int kind, const float pos[4],
                                   const float q[4], const float vel[4]);
void EntryMultiBgaManagerNoKind(BgaMultiAnimeState* pool, int i, const float pos[4]);
void DispMultiBgaManager(BgaMultiAnimeState* pool, int n);
void DispMultiBgaManagerWithKind(int bgaID, BgaMultiAnimeState* pool, int n);

struct StageMultiBgaManager {
    BgaMultiAnimeState bmas[kStageMultiBgas];
    PlayBgaData* bga[kStageMultiBgas];
    int32_t keep[kStageMultiBgas]; // later edition: cleared at entry
    int32_t entryPoint;
};
extern StageMultiBgaManager stageMultiBga;
void InitStageMultiBgaManager();
void EntryStageMultiBgaManager(int kind, const float pos[4], const float q[4]);
void EntryStageMultiBgaManagerSensitive(int kind, const float pos[4], const float q[4], const float vel[4]);
void DispStageMultiBgaManager();
