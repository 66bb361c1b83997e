// The render heap: blocks for the renderer's data (textures, model records) from the common
// partition (0) or the stage partition (1), as set by the loader of the pack being read.
#pragma once

#include <cstddef>
#include <cstdint>

void malloc_SetPartition(int p);
int malloc_GetPartition();
void* malloctolv(int size);
void* malloctolvstage(int size);
void freetolv(void* p);
void* realloctolv(void* p, int size);
// Largest block malloctolv can give now in the current partition (0 before one is set).
int malloc_FreeRoom();
void resetmalloctolv();
void* malloc_MemCpy(void* dst, const void* src, size_t n);
