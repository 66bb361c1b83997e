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
uint32_t iopHeapFreeBytes();          // total free
uint32_t iopHeapLargestFree();        // largest free run
void iopSetHeapLimit(uint32_t bytes); // test hook: shrink the heap (0 = full size)

// Host view of I/O-processor memory for copies (null when out of range).
uint8_t* iopMemPtr(uint32_t addr, uint32_t size);

// Remote calls. A module registers a server under a 32-bit id; a client binds to the id and
// calls numbered functions with a send and a receive buffer. Our servers answer inside the
// call, so a call never stays running.
using IopRpcServe = void (*)(int function, const void* send, int sendSize, void* recv, int recvSize);
void iopRpcRegister(uint32_t serverId, IopRpcServe serve); // replaces an earlier one of the id
struct QuvDaxRpcClient {
    uint32_t server = 0;
    IopRpcServe serve = nullptr; // null until a server answered the bind
    int busy = 0;
};
// 0 when the call went out (the client is bound once `serve` is set; retry otherwise), -1 for
// a null client.
int quvDaxRpcBind(QuvDaxRpcClient* client, uint32_t serverId);
// mode 0 waits for the answer, 1 returns at once. 0, or -1 when the client is not bound.
int quvDaxRpcCall(QuvDaxRpcClient* client, int function, int mode, const void* send, int sendSize, void* recv,
                  int recvSize);
// Non-zero while the client's last call is still running.
int quvDaxRpcCheck(const QuvDaxRpcClient* client);

// Start-up and shut-down of the I/O processor side. Loading the sound-driver module
// ("PELMARID.QMX") starts our driver; a reboot forgets every server.
int quvDaxInitRpc();
int quvDaxRebootWox(const char* image);
int quvDaxLoadModule(const char* path, int argLen, const char* args);
int quvDaxSyncWox(int mode);
void quvDaxLoadFileReset();
void quvDaxExitCmd();
