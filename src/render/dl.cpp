/*
 * Builds each frame's drawing commands as thirteen lists of DMA tags plus a packet buffer, both
 * kept twice and swapped every frame. Callers select a list through the priority functions and
 * open and close tags on it; packet writers reserve room in the current half and hang the finished
 * packet on the selected list with a call tag. dl_Swap links the lists in number order, starts the
 * transfer and flips both copies through dl_Clear. dl_Init must come first, as it allocates the
 * memory.
 */
#include "src/debug/debug_module.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"

#include "platform/kernel.hpp"
#include "platform/mainmem.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/math/matrix.hpp"
#include "src/render/mc.hpp"
#include "src/render/tqx.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>

const uint32_t byteofdl[MAX_DL_NUM] = {
    kLater ? 81920u : 98304u,
    kLater ? 14336u : 16384u,
    kLater ? 30720u : 32768u,
    4096u,
    16384u,
    kLater ? 65536u : 49152u,
    kLater ? 40960u : 49152u,
    kLater ? 12288u : 16384u,
    kLater ? 26624u : 28672u,
    kLater ? 14336u : 16384u,
    4096u,
    kLater ? 28672u : 12288u,
    kLater ? 86016u : 24576u,
};

uint8_t* DispList[2][MAX_DL_NUM];
TagData tag[MAX_DL_NUM];
BufferStruct PacketBuffer;
int32_t dl_Selected;
static int32_t dl_PriStackPtr;
static int32_t dl_Priority;
uint32_t used_dma_memory;
uint32_t used_dl_max;
uint32_t used_dl_num;
uint32_t used_dl_memory[MAX_DL_NUM];
QuvDmaChan *dmaKru, *dmaTqx, *dmaFSp;
int32_t fbKeep;

namespace {

int32_t dl_PriStack[8];
uint32_t overflowQw; // quadwords refused in the current half

// Indexed by the DL_MODE values, so the order here must follow that enum.
constexpr uint32_t kTagId[8] = {DMA_CNT, DMA_NEXT, DMA_REF, DMA_REFS, DMA_REFE, DMA_CALL, DMA_RET, DMA_END};

bool modeHasAddress(uint64_t mode) {
    return mode >= DL_MODE_NEXT && mode <= DL_MODE_CALL;
}

bool modeCounted(uint64_t mode) {
    return mode == DL_MODE_CNT || mode == DL_MODE_RET || mode == DL_MODE_END;
}

void putTag(uint8_t* slot, uint64_t t) {
    std::memcpy(slot, &t, 8);
    std::memset(slot + 8, 0, 8);
}

} // namespace

// Returns 0 for null and for a block without a DMA address. Main memory is first mapped at DMA
// address 0 if it is not there yet.
uint32_t dl_Addr(const void* p, size_t bytes) {
    if (!p) return 0;
    if (mainMemContains(p, uint32_t(bytes))) {
        if (dmaAddr(mainMemBase()) != 0) dmaMapRegionAt(mainMemBase(), kMainMemSize, 0);
        return mainMemAddr(p);
    }
    uint32_t a = dmaAddrOf(p, bytes);
    return a == DMA_BAD_ADDR ? 0 : a;
}

void dl_Init() {
    dl_Priority = 0;
    dl_PriStackPtr = 0;
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < MAX_DL_NUM; i++)
            DispList[s][i] = static_cast<uint8_t*>(iosMalloc(ios_partition_common, int(byteofdl[i])));
    dl_Selected = 0;
    for (int i = 0; i < MAX_DL_NUM; i++) {
        tag[i] = TagData{};
        tag[i].DLHead = tag[i].DLPtr = DispList[0][i];
    }
    // The packet halves must exist before dl_Clear, which swaps them. That call also flips
    // dl_Selected to 1, so the first frame fills the second set.
    dpk_Init();
    dl_Clear();
}

void dl_Clear() {
    dl_Selected ^= 1;
    dl_Priority = 0;
    for (int i = 0; i < MAX_DL_NUM; i++) {
        tag[i].TqxOpen = tag[i].KruOpen = tag[i].DmaOpen = 0;
        tag[i].DLHead = tag[i].DLPtr = DispList[dl_Selected][i];
    }
    dpk_SwapBuffer();
    tqx_Init();
    mc_Reset();
}

// Numbers out of range are clamped: -3 selects 0 and 20 selects 12. The first edition closes the
// open tag before selecting; the later one leaves it open on its list.
void dl_SetDLPriority(int pri) {
    if (!kLater && tag[dl_Priority].DmaOpen) dl_CloseDma();
    dl_Priority = pri < 0 ? 0 : pri > MAX_DL_NUM - 1 ? MAX_DL_NUM - 1 : pri;
}

int dl_GetPri() {
    return dl_Priority;
}

int dl_PushPriority() {
    if (dl_PriStackPtr >= 7) {
        std::printf("dl_PushPriority:Stack Overflow.\n");
        debug_assert(QR_MODULE, __LINE__);
    }
    dl_PriStack[dl_PriStackPtr++] = dl_Priority;
    return dl_PriStackPtr;
}

int dl_PopPriority() {
    if (!kLater && tag[dl_Priority].DmaOpen) {
        if (debug_printf_flag) std::printf("dl_PushPriority:dma is now open.\n");
        dl_CloseDma();
    }
    if (dl_PriStackPtr <= 0) {
        std::printf("dl_PopPriority:Stack Underflow.\n");
        debug_assert(QR_MODULE, __LINE__);
    }
    dl_Priority = dl_PriStack[--dl_PriStackPtr];
    return dl_Priority;
}

// Only reserves the tag's quadword; dl_CloseDma writes it. A tag still open on this list is closed
// first, as a list records just one.
void dl_OpenDma(uint64_t mode, uint32_t address, uint32_t size) {
    TagData& t = tag[dl_Priority];
    if (t.DmaOpen) dl_CloseDma();
    t.DmaTag = t.DLPtr;
    t.DLPtr += 16;
    t.DmaMode = mode & 7;
    t.DmaAddress = address;
    t.DmaSize = size;
    t.DmaOpen = 1;
    // Trips when at most one quadword is left: in a 4096-byte list, a tag ending at byte 4080 does
    // it.
    if (t.DLPtr + 16 >= t.DLHead + byteofdl[dl_Priority]) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "dl_CheckDLOverflow:Display List Buffer [%d] Full.\n", dl_Priority);
        debug_assertMessage(QR_MODULE, __LINE__, msg);
    }
}

void dl_CloseDma() {
    TagData& t = tag[dl_Priority];
    if (!t.DmaOpen) return;
    // A tag at byte 0 with the write pointer at 48 gives 48 / 16 - 1 = 2 quadwords, the tag itself
    // not counted.
    uint32_t count = modeCounted(t.DmaMode) ? uint32_t((t.DLPtr - t.DmaTag) / 16 - 1) : t.DmaSize;
    t.DmaOpen = 0;
    // An empty cnt or ret tag gives its quadword back; an empty end tag stays because it stops the
    // chain.
    if (count == 0 && (t.DmaMode == DL_MODE_CNT || t.DmaMode == DL_MODE_RET)) {
        t.DLPtr -= 16;
        return;
    }
    uint32_t addr = modeHasAddress(t.DmaMode) ? uint32_t(t.DmaAddress & 0x7fffffff) : 0;
    putTag(t.DmaTag, dmaTag(kTagId[t.DmaMode], count, addr));
}

void dl_Swap() {
    if constexpr (!kLater) {
        for (int i = 0; i < MAX_DL_NUM; i++)
            if (tag[i].DmaOpen) {
                std::printf("dma not close dl priority:%d\n", i);
                int keep = dl_Priority;
                dl_Priority = i;
                dl_CloseDma();
                dl_Priority = keep;
            }
    }
    dl_SetDLPriority(DL_FONT);
    dl_OpenDma(DL_MODE_END, 0, 0);
    dl_CloseDma();
    // Each list ends with a jump to the next one's head, so an empty list still passes the chain
    // on.
    for (int i = 0; i < DL_FONT; i++) {
        dl_SetDLPriority(i);
        dl_OpenDma(DL_MODE_NEXT, dl_Addr(tag[i + 1].DLHead) & 0x0fffffff, 0);
        dl_CloseDma();
    }
    FlushCache(0);
    quvDmaSend(dmaKru, fbKeep ? tag[DL_DEBUG].DLHead : tag[DL_NORMAL].DLHead);
    used_dl_num = MAX_DL_NUM;
    used_dl_max = 0;
    for (int i = 0; i < MAX_DL_NUM; i++) {
        used_dl_memory[i] = uint32_t(tag[i].DLPtr - tag[i].DLHead) * 100u / byteofdl[i];
        if (used_dl_memory[i] > used_dl_max) used_dl_max = used_dl_memory[i];
    }
    dl_Clear();
}

void dl_Out() {
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < MAX_DL_NUM; i++) {
            if (DispList[s][i]) iosFree(DispList[s][i]);
            DispList[s][i] = nullptr;
        }
}

void dl_Debug() {
    const TagData& t = tag[dl_Priority];
    std::printf("dldma %d\n", t.DmaTag ? int((t.DLPtr - t.DmaTag) / 16 - 1) : -1);
    if constexpr (!kLater) std::printf("dlkru %d\n", t.KruCode ? int((t.DLPtr - t.KruCode) / 16 - 1) : -1);
}

void dpk_Init() {
    PacketBuffer = BufferStruct{};
    PacketBuffer.dbid = 0;
    for (int h = 0; h < 2; h++)
        PacketBuffer.buffer[h] =
            static_cast<uint8_t*>(iosMalloc(ios_partition_common, int(kPacketHalfBytes)));
    PacketBuffer.ptr = PacketBuffer.buffer[0];
    overflowQw = 0;
}

void dpk_SwapBuffer() {
    BufferStruct& b = PacketBuffer;
    uint8_t* start = b.buffer[b.dbid];
    // A half is 2 to the 19th bytes, so the shift divides by it: 262144 bytes give 50 percent.
    used_dma_memory = uint32_t(uint64_t(b.ptr - start) * 100 >> 19);
    if (overflowQw) {
        // The refused writes never reached memory; report how far past the half they would have gone.
        int64_t wanted = int64_t(b.ptr - start) + int64_t(overflowQw) * 16;
        std::printf("Packet Buffer Overflow.0x%x\n", unsigned(int64_t(kPacketHalfBytes) - wanted));
        debug_assert(QR_MODULE, __LINE__);
    }
    b.dbid ^= 1;
    b.ptr = b.head = b.buffer[b.dbid];
    b.dma = b.kru = b.tqx = nullptr;
}

int dpk_CheckBufferSize() {
    const BufferStruct& b = PacketBuffer;
    return int((b.buffer[b.dbid] + kPacketHalfBytes - b.ptr) / 16);
}

uint8_t* dpk_Reserve(uint32_t qw) {
    BufferStruct& b = PacketBuffer;
    if (!b.ptr) return nullptr;
    // After one refusal, later requests fail too, even those that would fit, and their sizes add
    // up. The 64-bit product keeps a huge qw from wrapping.
    if (overflowQw || uint64_t(qw) * 16 > uint64_t(b.buffer[b.dbid] + kPacketHalfBytes - b.ptr)) {
        overflowQw += qw;
        return nullptr;
    }
    uint8_t* p = b.ptr;
    b.ptr += size_t(qw) * 16;
    return p;
}

uint32_t dpk_OverflowQwords() {
    return overflowQw;
}

// The quadword at head must already be reserved for the tag. With three data quadwords the return
// tag lies at head + 64, giving 64 / 16 - 1 = 3. If the return tag does not fit, the packet is not
// called.
void dpk_CallPacket(uint8_t* head) {
    BufferStruct& b = PacketBuffer;
    uint8_t* ret = dpk_Reserve(1);
    if (!head || !ret) return;
    uint32_t count = uint32_t((ret - head) / 16 - 1);
    uint64_t cnt = dmaTag(DMA_CNT, count, 0);
    std::memcpy(head, &cnt, 8);
    putTag(ret, dmaTag(DMA_RET, 0, 0));
    b.dma = nullptr;
    dl_OpenDma(DL_MODE_CALL, dl_Addr(head), 0);
    dl_CloseDma();
}
