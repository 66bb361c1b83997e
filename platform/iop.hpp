// The I/O processor and its interface: its 2 MiB memory with the heap service, module loading
// at start-up, and the remote-call binding. Remote calls are answered by our own modules
// (disc, pad, card, sound driver) in the same process.
#pragma once

#include <cstdint>

inline constexpr uint32_t kIopMemSize = 2u * 1024 * 1024;

// Heap service: addresses are I/O-processor addresses (0 = failure).
void quvDaxInitWoxHeap();
uint32_t quvDaxAllocWoxHeap(uint32_t size);
int quvDaxFreeWoxHeap(uint32_t addr);
uint32_t iopHeapFreeBytes();     // total free
uint32_t iopHeapLargestFree();   // largest free run
void iopSetHeapLimit(uint32_t bytes); // test hook: shrink the heap (0 = full size)

// Host view of I/O-processor memory for copies (null when out of range).
uint8_t* iopMemPtr(uint32_t addr, uint32_t size);

// Start-up and shut-down of the I/O processor side.
int quvDaxInitRpc();
int quvDaxRebootWox(const char* image);
int quvDaxLoadModule(const char* path, int argLen, const char* args);
int quvDaxSyncWox(int mode);
void quvDaxLoadFileReset();
void quvDaxExitCmd();
