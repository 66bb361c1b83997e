// Shadow volumes, the shadow buffer and the shadow pass. A shadow model's triangles that face
// away from the shadow direction are swept along it into closed prisms and drawn into an
// off-screen buffer (list 3) where front and back faces add +8 and -8 with wrapping colour
// sums; the pass shrinks that buffer three times with bilinear filtering and lays the counts
// over the picture as shadow. Without stencil, the counting is colour arithmetic.
#pragma once

#include <cstdint>

struct PObj;
struct DObj;
struct GObj;

// Shadow switch: the value asked for and the one in force this frame (1 off, else on).
extern int32_t newShadowSw, forceShadowOff;

void shadow_Init();
// The change takes effect when the next frame's shadow list is opened.
void shadow_KillShadow(int mode);
// Prepares a freshly loaded shadow model: private copies of its positions, cluster runs and
// strip chains and its two work arrays; the parsed file is let go. -1 (a console line, the
// model casts no shadow) when a strip or cluster names a vertex outside its table.
int shadow_MakeObjectData(PObj* o);
// This frame's volume of a display object with a shadow model; the multi form transforms the
// whole shadow model with node `node`'s matrix.
void shadow_RenderVolume(DObj* d);
void shadow_RenderVolumeMulti(DObj* d, int node);
// Fill the near (work1) and far (work2) sweep ends of every vertex of d's shadow model.
void shadow_EntryNormalShadow(DObj* d, int node, float length);
void shadow_EntryClusterShadow(DObj* d, float length);
void shadow_getShadowVectorAverage(float out[4], const DObj* d);
void __GetCameraPos(float out[4]);
void shadow_Render(GObj* gop);

// Opening packet of list 3 (from the frame opening) and the shadow pass (from the post effects).
void shadow_Reset();
void shadow_Draw();
// One frame of the shadow page of the stage-setting menu: 0 or 1 keeps it open, -1 leaves.
int shadow_Tool();

// Later edition: per-model shadow-off flag and sweep length; the reset replaces shadow_Init.
void shadow_KillModelShadow(int model, int off);
void shadow_SetShadowLength(DObj* d, float length);
void shadow_ResetModelShadow();

// Nodes a skinned shadow can serve.
inline constexpr int kShadowNodes = 64;
// Video memory of the shadow buffer (level 0) and its three reductions.
inline constexpr uint32_t kShadowPage[4] = {320, 448, 480, 488};
inline constexpr uint32_t kShadowBlock[4] = {10240, 14336, 15360, 15616};
