// Named memory partitions over main memory with tracked blocks, the segment arena of the
// decompressor and the delayed free.
//
// Partition and block headers keep their console byte layout (80 and 64 bytes); their links
// are 32-bit main-memory addresses. Blocks are 16-byte aligned.
#pragma once

#include "src/debug/debug_module.hpp"
#include <cstddef>
#include <cstdint>

struct IOSMallocPtn {
    char magic[16];
    char name[16];
    uint32_t parent, next, child;
    int32_t n_child;
    uint32_t cur_end;
    int32_t cur_qwsize;
    uint32_t start;
    uint32_t end;
    int32_t total_qwsize;
    uint32_t next_free;
    uint8_t reserved[8];
};
static_assert(sizeof(IOSMallocPtn) == 80);

struct IOSMallocMemory {
    char magic[16];
    char called_by[16];
    uint32_t prev, next;
    uint32_t prev_free, next_free;
    uint32_t parent_ptn;
    int32_t qwsize;
    int32_t line_number;
    uint8_t reserved[4];
};
static_assert(sizeof(IOSMallocMemory) == 64);

enum MemPartitionId {
    MEM_PARTITIONID_ERROR = -1,
    MEM_PARTITIONID_TOLV = 0,
    MEM_PARTITIONID_MARV = 1,
    MEM_PARTITIONID_COMMON = 2,
    MEM_PARTITIONID_SMOTION = 3,
    MEM_PARTITIONID_S2MOTION = 4,
    MEM_PARTITIONID_DMOTION = 5,
    MEM_PARTITIONID_ZABRO = 6,
    MEM_PARTITIONID_VANTEL = 7,
    MEM_PARTITIONID_WIMBEL = 8,
    MEM_PARTITIONID_SOUND = 9,
    MEM_PARTITIONID_SOUND_SEMI = 10,
    MEM_PARTITIONID_SHOCK = 11,
};

// Main-memory places of the root partition and its guard strings.
inline constexpr uint32_t kRootStart = 0x780000;               // 7.5 MiB
inline constexpr uint32_t kRootEnd = 0x2000000 - 0x10000 - 16; // exclusive
inline constexpr uint32_t kGuardLow = kRootStart - 16;
inline constexpr uint32_t kGuardHigh = kRootEnd;

// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_root;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_common;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_smotion;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_s2motion;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_vantel;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_sound;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_sound_semi;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_shock;
extern IOSMallocPtn* ios_partition_dmotion; // the stage partition, under four names
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_marvolt;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_tolv;
// Written by src/ios/ios_memory.cpp.
extern IOSMallocPtn* ios_partition_isys;
// Written by src/ios/ios_memory.cpp and src/main/sys_main.cpp.
extern IOSMallocPtn* ios_partition_mpeg;

// Partitions.
IOSMallocPtn* iosMallocInitPartition(void* start_addr, void* end_addr);
IOSMallocPtn* iosMallocSetPartition(IOSMallocPtn* parent_ptn, int size, int align);
void iosMallocSetPartitionName(IOSMallocPtn* ptn, const char* name);
IOSMallocPtn* iosMallocResetPartition(IOSMallocPtn* ptn);
void iosMallocClearPartition(IOSMallocPtn* mptn);

// Makes the start-up partition set (root and its children, in their order) and names them.
void iosMallocInitSystemPartitions();

// Maps a partition identifier to its handle (null for an unknown identifier).
IOSMallocPtn* iosMallocPartitionFromId(int id);

// Blocks.
void* iosMallocDebug(IOSMallocPtn* ptn, int size, const char* file, int line);
void* iosMallocAlignDebug(IOSMallocPtn* ptn, int size, int align, const char* file, int line);
void* iosFree(void* ptr);
void* iosReallocDebug(void* ptr, int new_size, const char* file, int line);
void _iosFreeWithFill(void* ptr, const char* filename, int line);
void iosMallocCheckLeak(IOSMallocPtn* ptn);
void iosMallocCheckLeak2(void* load_addr, uint32_t offset);

#define iosMalloc(ptn, size) iosMallocDebug((ptn), (size), QR_MODULE, __LINE__)
#define iosMallocAlign(ptn, size, align) iosMallocAlignDebug((ptn), (size), (align), QR_MODULE, __LINE__)
#define iosRealloc(ptr, size) iosReallocDebug((ptr), (size), QR_MODULE, __LINE__)

// Inspection (memory displays, tests).
IOSMallocMemory* iosMallocBlockHeader(void* ptr);
int iosMallocFreeBytes(IOSMallocPtn* ptn);   // sum of free data bytes
int iosMallocLargestFree(IOSMallocPtn* ptn); // largest free block's data bytes
// Whether an allocation of `size` bytes finds a block now: the free-space test before an
// allocation whose size comes from a file.
bool iosMallocFits(IOSMallocPtn* ptn, int64_t size);

// Fuzz and sanitizer builds put a poisoned zone of this many bytes behind every block, so that
// an overrun inside the arena is reported where it happens (block sizes grow by it).
#ifdef QR_ARENA_GUARD
inline constexpr int kIosMallocGuardBytes = 16;
#else
inline constexpr int kIosMallocGuardBytes = 0;
#endif

// Segment arena of the decompressor's table builder.
struct MBlockNode {
    uint8_t* buffer;
    uint32_t block_size;
    uint32_t offset;
    MBlockNode* next;
};
struct MBlockList {
    MBlockNode* first;
    uint32_t allocated;
};
void init_mblock(MBlockList* list);
void* new_segment(MBlockList* list, uint32_t nbytes);
char* strdup_mblock(MBlockList* list, const char* str);
void reuse_mblock(MBlockList* list);
MBlockNode* new_mblock_node(uint32_t n);
void reuse_mblock1(MBlockNode* node);

// Delayed free: a block queued in frame n is freed at the end of frame n + 2.
void InitDelayFree();
void EntryDelayFree(void* addr);
void ExecDelayFree();
