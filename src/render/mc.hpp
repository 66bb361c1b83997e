// Microprogram manager: which program each display list holds this frame, uploads into a list
// only when it holds another one, the double-buffer settings per kind, and the start of a
// material's drawing entry.
#pragma once

#include "microcode/microcode.hpp"

#include <cstdint>

void mc_Init();
void mc_Reset();
void mc_TransMicroCode(int kind, uint32_t listMask);
void mc_setBaseOffset(int kind, int list);
// Starts the entry for the material in list; returns the entry, or -1 when none applies (nothing sent).
int mc_SetMicroCode(int modelType, int lighting, int extraMap, int clipKind, int list);
// The model renderer's program choice: upload kind 3 for a model with clusters, else 2 for a
// lit one, else 1; start the entry of a material row (main pass) or of the specular and
// reflection passes. The starters return the entry, or -1 when none applies.
struct DObj;
struct MaterialTable;
void reg_transMicroCode(const DObj* d, uint32_t listMask);
int reg_chooseMicroCode(const MaterialTable* row, int clipKind, int list);
int reg_chooseSpecularMicroCode(int modelType, int clipKind, int list);
int reg_chooseReflectionMicroCode(int modelType, int clipKind, int list);
// Sends the unlit rigid program straight to vector unit 1, outside the display lists.
void w4n_TransMicroProgram();
