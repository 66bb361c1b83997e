// Boot modules of the I/O processor (file_Init) and direct, synchronous reads of whole disc
// files outside the disc manager (file_LoadCDFile, file_LoadFile).
#pragma once

#include <cstdint>

struct IOSMallocPtn;

void file_Init();
// Reads the whole file into a new block of the selector's partition; writes the block (null
// when the file is missing) and returns the size, or -1.
int32_t file_LoadCDFile(void** buffer, const char* filename, int partition);
void file_LoadFile(void** buffer, const char* filename, int partition);

IOSMallocPtn* file_PartitionOf(int partition);
