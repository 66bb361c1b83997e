// Streamed audio registered by the pack loader: the two I/O-processor stream buffers and the
// registry of stream items (searched with `adpcmDataSearch`). Least forms: an item is kept with its bytes in
// I/O-processor memory, but nothing plays it yet.
#pragma once

#include <cstdint>

inline constexpr int32_t kAdpcmWoxBuffSize = 376832;
inline constexpr int kAdpcmItems = 16;

struct AdpcmData {
    int32_t id, csv, partition, size;
    uint32_t woxBuff; // I/O-processor address of the stream buffer
    int32_t loop;
    int32_t handle;
};

// One of the two stream buffers (taken from the I/O-processor heap when first handed out, then
// alternated), or 0 when the heap has no room.
uint32_t AdpcmWoxBuffAlloc();
// Copies `size` bytes (at most one stream buffer) into the buffer and registers the item: its
// record, or null when the registry is full or the buffer missing.
AdpcmData* adpcmDataSet(const void* buf, int32_t id, int32_t csv, int32_t partition, int32_t size,
                        uint32_t woxBuff, int32_t loop);
void AdpcmPlay(int32_t handle);
// Non-zero when a stream of the key (table id * 65,536 + id) is registered.
int adpcmDataSearch(int32_t key);
inline int32_t adpcmKey(int32_t csv, int32_t id) {
    return int32_t(uint32_t(csv) << 16 | (uint32_t(id) & 0xffffu));
}
// Forgets the buffers and items (the I/O-processor heap was made anew: the first bring-up).
void adpcmDataReset();
// Drops the items of a stage pack (partition not 0).
void adpcmDataStageClear();
int adpcmDataCount();
const AdpcmData* adpcmDataAt(int i);
