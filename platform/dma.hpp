// DMA controller stand-in: channel handles, the tag-chain walk and normal transfers to the
// vector-unit-1 interface (channel 1) and the rasteriser interface (channel 2).
//
// Tags carry 31-bit addresses. Host memory becomes addressable by mapping it: the main-memory
// arena at its console addresses, static packets anywhere above it. A walk reads only inside
// mapped regions and is bounded, so a bad tag, a loop or a deep call ends it with a console line.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int {
    QUV_DMA_VU0 = 0,
    QUV_DMA_VU1 = 1,
    QUV_DMA_RZ = 2,
    QUV_DMA_FROM_SCRATCH = 8,
    QUV_DMA_TO_SCRATCH = 9
};

// Tag identifiers (bits 28-30).
enum : uint32_t {
    DMA_REFE = 0,
    DMA_CNT = 1,
    DMA_NEXT = 2,
    DMA_REF = 3,
    DMA_REFS = 4,
    DMA_CALL = 5,
    DMA_RET = 6,
    DMA_END = 7,
};

inline constexpr uint32_t DMA_CHCR_TTE = 0x40; // pass each tag's upper 64 bits to the interface
inline constexpr int DMA_CALL_DEPTH = 2;
inline constexpr uint32_t DMA_MAX_TAGS = 1u << 20; // one chain start walks at most this many tags
inline constexpr uint32_t DMA_BAD_ADDR = 0xffffffffu;

struct QuvDmaChan {
    int id;
    uint32_t chcr; // control register (bit 0x40: tag transfer)
    uint32_t madr, tadr, qwc;
    uint32_t sends; // chain or normal starts on this channel
};

inline constexpr uint64_t dmaTag(uint32_t id, uint32_t qwc, uint32_t addr) {
    return uint64_t(qwc & 0xffff) | uint64_t(id & 7) << 28 | uint64_t(addr & 0x7fffffff) << 32;
}

// Controller registers: control (DMA enable, cycle-stealing release) and the status bits, one
// per channel, set when its chain or transfer ends; an enabled channel's end also runs its
// kernel handlers.
inline constexpr uint32_t DMA_CTRL_DMAE = 1, DMA_CTRL_RELE = 2;
uint32_t quvDmaGetCtrl();
void quvDmaSetCtrl(uint32_t value);
uint32_t quvDmaGetStat();
void quvDmaClearStat(uint32_t bits);

// Resets the channels and the controller registers (mode is not used).
void quvDmaReset(int mode);
// Channel handle, or null for a channel this layer does not provide.
QuvDmaChan* quvDmaGetChan(int id);
// Starts a chain at tag (a host pointer into mapped memory); returns when it has been consumed.
void quvDmaSend(QuvDmaChan* ch, const void* tag);
// Normal transfer of qwc quadwords from host memory.
void quvDmaSendN(QuvDmaChan* ch, const void* data, size_t qwc);

// Address space of the tags.
uint32_t dmaMapRegionAt(const void* base, size_t bytes, uint32_t addr);
uint32_t dmaMapRegion(const void* base, size_t bytes); // placed above the main-memory window
void dmaUnmapRegion(const void* base);
void dmaUnmapAll();
uint32_t dmaAddr(const void* p);                    // DMA_BAD_ADDR when unmapped
uint32_t dmaAddrOf(const void* p, size_t bytes);    // maps [p, p + bytes) first when needed
const uint8_t* dmaPtr(uint32_t addr, size_t bytes); // null unless wholly inside one region

// Walk statistics of the last chain (tests).
struct DmaWalkStats {
    uint32_t tags;
    uint64_t qwords;
    bool error;
};
DmaWalkStats dmaLastWalk();
// Called with each tag the walk visits (tests); null to stop.
void dmaSetTagTrace(void (*fn)(uint32_t addr, uint64_t tag));
