/*
 * Carries data from host memory to the vector-unit interface or the rasteriser before the call
 * returns, either as one block or by walking a chain of tags. Tags hold addresses and not
 * pointers, so a table of mapped regions translates both ways, and memory has to be mapped before
 * a chain refers to it. A start counts itself on the channel, pushes the data to the receiver,
 * then raises the channel's status bit and runs its kernel handlers. A walk that faults skips that
 * last step and leaves its error in the walk statistics.
 */
#include "platform/dma.hpp"

#include "platform/kernel.hpp"
#include "platform/rast.hpp"
#include "platform/vu1.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Region {
    const uint8_t* base;
    size_t bytes;
    uint32_t addr;
};

constexpr uint32_t kAutoBase = 0x02000000u; // above the 32 MiB main-memory window
constexpr uint32_t kAddrLimit = 0x10000000u;

std::vector<Region> g_regions;
uint32_t g_nextAuto = kAutoBase;
QuvDmaChan g_chan[10];
DmaWalkStats g_last;
void (*g_trace)(uint32_t, uint64_t);
uint32_t g_ctrl = DMA_CTRL_DMAE, g_stat;

// A channel's chain or transfer has ended: its status bit, then its handlers.
void ended(const QuvDmaChan* ch) {
    // The bit goes up before the handlers run, so a handler that reads the status already finds
    // its own channel there.
    g_stat |= 1u << ch->id;
    krnDmacEnd(ch->id);
}

// The vector-unit side counts 32-bit words, four to a quadword, while the rasteriser counts
// quadwords. Data for another channel is dropped, yet its send still ends normally.
void deliver(QuvDmaChan* ch, const uint8_t* data, size_t qwc) {
    if (!qwc) return;
    if (ch->id == QUV_DMA_VU1) {
        vu1ifFeed(reinterpret_cast<const uint32_t*>(data), qwc * 4);
    } else if (ch->id == QUV_DMA_RZ) {
        rastFeed(data, qwc);
    }
}

bool fail(const char* what, uint32_t addr) {
    std::printf("dma: %s at 0x%08x, chain stopped\n", what, addr);
    g_last.error = true;
    return false;
}

} // namespace

uint32_t dmaMapRegionAt(const void* base, size_t bytes, uint32_t addr) {
    // Dropping the old entry first keeps one region per base, so mapping a base again replaces its
    // size and address.
    dmaUnmapRegion(base);
    g_regions.push_back({static_cast<const uint8_t*>(base), bytes, addr});
    return addr;
}

uint32_t dmaMapRegion(const void* base, size_t bytes) {
    uint32_t a = g_nextAuto;
    // Whole quadwords keep the next automatic address aligned for tags: 20 bytes take 32, and an
    // empty region still takes 16.
    size_t span = (bytes + 15) & ~size_t(15);
    if (span == 0) span = 16;
    if (a + span > kAddrLimit || a + span < a) {
        std::printf("dma: address space full, region not mapped\n");
        return DMA_BAD_ADDR;
    }
    // Addresses are handed out upwards; dmaUnmapRegion does not give them back, only dmaUnmapAll
    // starts over.
    g_nextAuto = uint32_t(a + span);
    return dmaMapRegionAt(base, bytes, a);
}

void dmaUnmapRegion(const void* base) {
    for (size_t i = 0; i < g_regions.size(); i++)
        if (g_regions[i].base == base) {
            g_regions.erase(g_regions.begin() + long(i));
            return;
        }
}

void dmaUnmapAll() {
    g_regions.clear();
    g_nextAuto = kAutoBase;
}

uint32_t dmaAddr(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (const Region& r : g_regions)
        if (b >= r.base && b < r.base + r.bytes) return r.addr + uint32_t(b - r.base);
    return DMA_BAD_ADDR;
}

uint32_t dmaAddrOf(const void* p, size_t bytes) {
    uint32_t a = dmaAddr(p);
    // dmaAddr looks at the first byte only, so the whole range is checked before an existing
    // address is reused.
    if (a != DMA_BAD_ADDR && dmaPtr(a, bytes)) return a;
    return dmaMapRegion(p, bytes);
}

const uint8_t* dmaPtr(uint32_t addr, size_t bytes) {
    for (const Region& r : g_regions)
        if (addr >= r.addr && uint64_t(addr) - r.addr + bytes <= r.bytes) return r.base + (addr - r.addr);
    return nullptr;
}

void quvDmaReset(int) {
    g_ctrl = DMA_CTRL_DMAE, g_stat = 0;
    for (int i = 0; i < 10; i++) g_chan[i] = QuvDmaChan{i, 0, 0, 0, 0, 0};
}

QuvDmaChan* quvDmaGetChan(int id) {
    if (id < 0 || id >= 10) return nullptr;
    // Set on each request, so a handle carries the right id even before the first quvDmaReset.
    g_chan[id].id = id;
    return &g_chan[id];
}

void quvDmaSendN(QuvDmaChan* ch, const void* data, size_t qwc) {
    if (!ch || !data) return;
    ch->sends++;
    deliver(ch, static_cast<const uint8_t*>(data), qwc);
    ended(ch);
}

namespace {

// Walks a chain to its end; false when it stopped on a fault.
bool walk(QuvDmaChan* ch, const void* tagPtr) {
    uint32_t addr = dmaAddr(tagPtr);
    if (addr == DMA_BAD_ADDR) {
        return fail("chain start outside mapped memory", 0);
    }
    uint32_t stack[DMA_CALL_DEPTH];
    int sp = 0;
    bool tte = (ch->chcr & DMA_CHCR_TTE) && ch->id == QUV_DMA_VU1;
    for (;;) {
        if (g_last.tags == DMA_MAX_TAGS) {
            return fail("chain longer than the walk limit (a loop?)", addr);
        }
        const uint8_t* tp = dmaPtr(addr, 16);
        if (!tp || (addr & 15)) {
            return fail("tag outside mapped memory", addr);
        }
        uint64_t tag;
        std::memcpy(&tag, tp, 8);
        g_last.tags++;
        if (g_trace) g_trace(addr, tag);
        // A tag built by dmaTag(DMA_REF, 4, 0x100) has the low word 0x30000004 and gives qwc 4, id
        // 3 and ta 0x100.
        uint32_t qwc = tag & 0xffff, id = (tag >> 28) & 7;
        uint32_t ta = uint32_t(tag >> 32) & 0x7fffffffu;
        ch->tadr = addr;
        if (tte) vu1ifFeed(reinterpret_cast<const uint32_t*>(tp + 8), 2);
        bool inPlace = id != DMA_REF && id != DMA_REFS && id != DMA_REFE;
        uint32_t da = inPlace ? addr + 16 : (ta & ~15u);
        // With no data to send the data address is not checked; tp only stands in as a non-null
        // pointer.
        const uint8_t* data = qwc ? dmaPtr(da, size_t(qwc) * 16) : tp;
        if (!data) {
            return fail("data outside mapped memory", da);
        }
        ch->madr = da;
        ch->qwc = qwc;
        deliver(ch, data, qwc);
        g_last.qwords += qwc;
        // A tag at 0x1000 with 3 quadwords in place continues at 0x1040; a reference tag there
        // continues at 0x1010.
        uint32_t after = addr + 16 + (inPlace ? qwc * 16 : 0);
        switch (id) {
            case DMA_REFE: return true;
            case DMA_CNT: addr = after; break;
            case DMA_NEXT: addr = ta; break;
            case DMA_REF:
            case DMA_REFS: addr = after; break;
            case DMA_CALL:
                if (sp == DMA_CALL_DEPTH) {
                    return fail("call deeper than the address stack", addr);
                }
                stack[sp++] = after;
                addr = ta;
                break;
            case DMA_RET:
                // A return with nothing on the stack is a normal end of the chain, not a fault.
                if (sp == 0) return true;
                addr = stack[--sp];
                break;
            default: return true; // end
        }
    }
}

} // namespace

void quvDmaSend(QuvDmaChan* ch, const void* tagPtr) {
    g_last = DmaWalkStats{};
    if (!ch || !tagPtr) return;
    ch->sends++;
    if (walk(ch, tagPtr)) ended(ch);
}

uint32_t quvDmaGetCtrl() {
    return g_ctrl;
}
void quvDmaSetCtrl(uint32_t value) {
    g_ctrl = value;
}
uint32_t quvDmaGetStat() {
    return g_stat;
}
void quvDmaClearStat(uint32_t bits) {
    g_stat &= ~bits;
}

DmaWalkStats dmaLastWalk() {
    return g_last;
}
void dmaSetTagTrace(void (*fn)(uint32_t, uint64_t)) {
    g_trace = fn;
}
