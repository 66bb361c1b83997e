/*
 * Stands in for the I/O processor inside the host process. One static object holds its memory, the
 * heap's block map, the table of call servers and the last file a load failed to find. Heap
 * addresses are offsets into that memory, which iopMemPtr turns into host pointers. Servers are
 * registered by id, copied into a client at the bind and then called directly, so an answer is
 * ready when the call returns.
 */
#include "platform/iop.hpp"

#include "platform/demo.hpp"
#include "platform/snd_driver.hpp"

#include <cctype>
#include "platform/cdvd.hpp"
#include "platform/host.hpp"
#include "platform/zeroed_array.hpp"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The resident modules sit in the low part of the processor's memory; the heap is the rest.
constexpr uint32_t kHeapStart = 0x60000;

struct Iop {
    ZeroedArray<uint8_t> mem{kIopMemSize};
    std::map<uint32_t, uint32_t> used; // address -> size
    // An exclusive end address, not a size.
    uint32_t limit = kIopMemSize;
    bool init = false;
    std::map<uint32_t, IopRpcServe> servers;
    std::string missing; // the file the last failed load asked for
};

Iop& I() {
    static Iop i;
    return i;
}

// Rounds up to 64 bytes: 1 gives 64, 64 stays 64, 65 gives 128.
uint32_t align64(uint32_t v) {
    return (v + 63) & ~63u;
}

} // namespace

void quvDaxInitWoxHeap() {
    I().used.clear();
    I().init = true;
}

// First fit over the address-ordered map. With 64-byte blocks at 0x60000 and 0x600C0, a request
// for 100 bytes becomes 128, which exactly fills the gap, and 0x60040 is returned.
uint32_t quvDaxAllocWoxHeap(uint32_t size) {
    Iop& s = I();
    // Checked before the rounding, so align64 cannot wrap.
    if (size == 0 || size > kIopMemSize) return 0;
    uint32_t need = align64(size);
    uint32_t at = kHeapStart;
    for (auto& [a, n] : s.used) {
        if (a >= at && a - at >= need) break;
        at = align64(a + n);
    }
    if (at > s.limit || s.limit - at < need) return 0;
    s.used[at] = need;
    return at;
}

int quvDaxFreeWoxHeap(uint32_t addr) {
    // Only the exact start address of a block frees it; anything else gives -1.
    return I().used.erase(addr) ? 0 : -1;
}

uint32_t iopHeapFreeBytes() {
    Iop& s = I();
    uint32_t usedBytes = 0;
    for (auto& [a, n] : s.used) usedBytes += n;
    return s.limit > kHeapStart ? s.limit - kHeapStart - usedBytes : 0;
}

uint32_t iopHeapLargestFree() {
    Iop& s = I();
    uint32_t best = 0, at = kHeapStart;
    for (auto& [a, n] : s.used) {
        if (a > at && a - at > best) best = a - at;
        at = align64(a + n);
    }
    if (s.limit > at && s.limit - at > best) best = s.limit - at;
    return best;
}

void iopSetHeapLimit(uint32_t bytes) {
    I().limit = bytes ? kHeapStart + bytes : kIopMemSize;
}

uint8_t* iopMemPtr(uint32_t addr, uint32_t size) {
    // Subtracting instead of adding keeps a huge size from wrapping past the check.
    if (addr > kIopMemSize || size > kIopMemSize - addr) return nullptr;
    return I().mem.data() + addr;
}

void iopRpcRegister(uint32_t serverId, IopRpcServe serve) {
    I().servers[serverId] = serve;
}

int quvDaxRpcBind(QuvDaxRpcClient* client, uint32_t serverId) {
    if (!client) return -1;
    client->server = serverId;
    auto it = I().servers.find(serverId);
    // The client keeps its own copy, so a server replaced later, or a reboot, leaves it with the
    // old pointer until it binds again.
    client->serve = it == I().servers.end() ? nullptr : it->second;
    client->busy = 0;
    return 0;
}

int quvDaxRpcCall(QuvDaxRpcClient* client, int function, int, const void* send, int sendSize, void* recv,
                  int recvSize) {
    if (!client || !client->serve) return -1;
    client->busy = 1;
    client->serve(function, send, sendSize < 0 ? 0 : sendSize, recv, recvSize < 0 ? 0 : recvSize);
    client->busy = 0;
    return 0;
}

int quvDaxRpcCheck(const QuvDaxRpcClient* client) {
    return client ? client->busy : 0;
}

int quvDaxInitRpc() {
    return 0;
}

namespace {

// The image or module must be a file on the disc; a missing one is named once per wait.
bool onDisc(const char* path) {
    quvCdlFILE fp;
    Iop& s = I();
    if (path && quvCdSearchFile(&fp, path)) {
        s.missing.clear();
        return true;
    }
    std::string p = path ? path : "";
    // Callers may retry every round, so the line is printed only when the path differs from the
    // last one missed.
    if (s.missing != p) std::printf("iop: %s is not on the disc; waiting for it\n", p.c_str());
    s.missing = p;
    // May end a headless run instead of returning.
    hostWaiting(p.c_str());
    return false;
}

} // namespace

int quvDaxRebootWox(const char* image) {
    // 0 asks the caller to try again; the servers are kept until the image is found.
    if (image && !onDisc(image)) return 0;
    std::printf("iop: reboot with %s\n", image ? image : "(default)");
    I().servers.clear();
    return 1;
}

namespace {

// The file name of a disc path ("disc0:\\DIR\\NAME.QMX;1" gives "NAME.QMX"), compared
// without case.
bool moduleIs(const char* path, const char* name) {
    // Only the path is folded to upper case, so name must be given in capitals. A shorter base
    // stops at its terminator, which matches no letter of name.
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    size_t n = std::strlen(name);
    for (size_t i = 0; i < n; i++)
        if (std::toupper(static_cast<unsigned char>(base[i])) != name[i]) return false;
    return base[n] == 0 || base[n] == ';';
}

} // namespace

int quvDaxLoadModule(const char* path, int, const char*) {
    if (!onDisc(path)) return -1;
    std::printf("iop: module %s\n", path);
    if (moduleIs(path, "PELMARID.QMX")) sndDriverStart();
    return 0;
}

// The I/O processor answers at once: every request is complete.
int quvDaxSyncWox(int) {
    return 1;
}

void quvDaxLoadFileReset() {}

void quvDaxExitCmd() {
    quvDemoNoteReset("quvDaxExitCmd");
}
