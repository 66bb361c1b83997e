// DMA chains through the vector-unit-1 interface (with the common microprograms) and the
// rasteriser interface: tags, vector-interface codes, register lists, primitives, transfers.
// Input: one byte (bit 0: channel 1, else channel 2), then the memory the chain lives in; the
// chain starts at its first quadword.
#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"

#include <cstring>
#include <vector>

namespace {

// A drawable state to start from: a 640 x 448 frame at page 0 with a depth buffer.
void resetDevices() {
    rastReset();
    vramClear();
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 10, PSM_CT32));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 639, 0, 447));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(140, 0, false));
    vu1ifReset();
    dmaUnmapAll();
    quvDmaReset(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + 16) return 0;
    const int channel = (data[0] & 1) ? QUV_DMA_VU1 : QUV_DMA_RZ;
    // Exactly the whole quadwords of the input: a read past them is a walk error or an ASan report.
    std::vector<uint64_t> mem((size - 1) / 16 * 2);
    std::memcpy(mem.data(), data + 1, mem.size() * 8);
    resetDevices();
    dmaMapRegion(mem.data(), mem.size() * 8);
    quvDmaSend(quvDmaGetChan(channel), mem.data());
    dmaUnmapAll();
    return 0;
}
