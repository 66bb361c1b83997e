/*
 * Records streams and copies their first bytes into I/O-processor memory, but plays nothing, as
 * AdpcmPlay is empty. AdpcmWoxBuffAlloc hands out two buffers in turn; adpcmDataSet fills the one
 * it is given and appends an item for the search and index calls to find. The items stay packed at
 * the front of their array.
 */
#include "src/sound/snd_adpcm.hpp"

#include "platform/iop.hpp"
#include "src/debug/debug_module.hpp"
#include "src/ios/ios_thread.hpp"

#include <algorithm>
#include <cstring>

namespace {
uint32_t woxBuff[2];
int nextWoxBuff;
AdpcmData items[kAdpcmItems];
int nbItems;
int32_t nextHandle;
} // namespace

uint32_t AdpcmWoxBuffAlloc() {
    uint32_t& b = woxBuff[nextWoxBuff];
    if (!b) b = iosDaxAllocWoxHeapDebug(uint32_t(kAdpcmWoxBuffSize), QR_MODULE, __LINE__);
    // The turn passes only on success, so a failed allocation is tried again for the same buffer.
    if (b) nextWoxBuff ^= 1;
    return b;
}

AdpcmData* adpcmDataSet(const void* buf, int32_t id, int32_t csv, int32_t partition, int32_t size,
                        uint32_t wox, int32_t loop) {
    if (nbItems >= kAdpcmItems || !wox) return nullptr;
    const int32_t n = std::clamp(size, 0, kAdpcmWoxBuffSize);
    uint8_t* dst = iopMemPtr(wox, uint32_t(kAdpcmWoxBuffSize));
    if (!dst) return nullptr;
    if (buf && n > 0) std::memcpy(dst, buf, size_t(n));
    AdpcmData& d = items[nbItems++];
    d = AdpcmData{id, csv, partition, n, wox, loop, ++nextHandle};
    return &d;
}

void AdpcmPlay(int32_t) {}

int adpcmDataSearch(int32_t key) {
    for (int i = 0; i < nbItems; i++)
        if (adpcmKey(items[i].csv, items[i].id) == key) return 1;
    return 0;
}

void adpcmDataReset() {
    woxBuff[0] = woxBuff[1] = 0;
    nextWoxBuff = nbItems = 0;
}

void adpcmDataStageClear() {
    int k = 0;
    // Moves the kept items down in place, so pointers obtained earlier may now show a different
    // item.
    for (int i = 0; i < nbItems; i++)
        if (items[i].partition == 0) items[k++] = items[i];
    nbItems = k;
}

int adpcmDataCount() {
    return nbItems;
}

const AdpcmData* adpcmDataAt(int i) {
    return i >= 0 && i < nbItems ? &items[i] : nullptr;
}
