// The sequencer on a bank header and a sequence file: open both, play the sequence and every
// effect of the first groups, and run the tick. Input: a 32-bit little-endian header size, the
// header, then the sequence file.
#include "src/sound/sg.hpp"

#include "platform/iop.hpp"

#include <cstring>
#include <vector>

namespace {
void quietDriver(int function, const void*, int, void* recv, int recvSize) {
    if (function == SND_CALL_TICK) std::memset(recv, 0, size_t(recvSize)); // every voice silent
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bound = [] {
        iopRpcRegister(kSndServerId, quietDriver);
        return SgPelm2RemoteInit() == 0;
    }();
    if (!bound || size < 4 || size > (1 << 20)) return 0;
    uint32_t n = uint32_t(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24);
    if (n > size - 4) n = uint32_t(size - 4);
    std::vector<uint8_t> hd(data + 4, data + 4 + n), sq(data + 4 + n, data + size);
    SgInit();
    int bank = SgTymOpenFakeBody(hd.data(), uint32_t(hd.size()), 0x1000);
    if (bank < 0) return 0;
    int seq = SgBgmOpen(bank, sq.data(), uint32_t(sq.size()));
    if (seq >= 0) SgBgmPlay(seq);
    for (int g = 0; g < 4; g++)
        for (int i = 0; i < 4; i++) SgSePlay(bank | (i & 1 ? 0x8000 : 0), g, i);
    for (int t = 0; t < 200; t++) {
        SgCalledTickProc();
        if (t == 100 && seq >= 0) SgSetBgmPanpot(seq, 10), SgSetBgmVol(seq, 90, 65535), SgBgmStop(seq, 3);
        if (t == 120 && seq >= 0) SgBgmStop(seq, 3);
    }
    SgTymClose(bank);
    SgCalledTickProc();
    return 0;
}
