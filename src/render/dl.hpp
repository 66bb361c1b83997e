// Display lists and the double packet buffer: thirteen lists of DMA tags drawn in the order of
// their numbers, two sets of them and two 512 KB packet halves swapped every frame, the chain of
// the frame handed to the vector-unit-1 channel with one start.
#pragma once

#include "platform/dma.hpp"

#include <cstddef>
#include <cstdint>

enum : int {
    DL_NORMAL = 0,
    DL_SEMITRANSC = 1,
    DL_SEMITRANSN = 2,
    DL_SHADOW = 3,
    DL_SPECULAR = 4,
    DL_DISSOLVE = 5,
    DL_PARTICLE = 6,
    DL_SBLUR = 7,
    DL_FEEDBACK = 8,
    DL_DALPHA = 9,
    DL_EFFECTS = 10,
    DL_DEBUG = 11,
    DL_FONT = 12,
    MAX_DL_NUM = 13,
};

// Open modes of dl_OpenDma.
enum : uint64_t {
    DL_MODE_CNT = 0,
    DL_MODE_NEXT = 1,
    DL_MODE_REF = 2,
    DL_MODE_REFS = 3,
    DL_MODE_REFE = 4,
    DL_MODE_CALL = 5,
    DL_MODE_RET = 6,
    DL_MODE_END = 7,
};

struct TagData {
    int32_t DmaOpen;
    uint8_t* DmaTag;
    uint64_t DmaAddress;
    uint32_t DmaSize;
    uint64_t DmaMode;
    int32_t KruOpen;
    uint8_t* KruCode;
    uint64_t KruMode, VParam0;
    int32_t TqxOpen;
    uint8_t* TqxTag;
    uint64_t TqxMode, GParam0, GParam1, GParam2;
    uint8_t* DLHead;
    uint8_t* DLPtr;
};

struct BufferStruct {
    int32_t dbid;
    uint8_t* buffer[2];
    uint8_t* head;
    uint8_t* ptr;
    uint8_t* dma;
    uint8_t* kru;
    uint8_t* tqx;
};

inline constexpr uint32_t kPacketHalfBytes = 0x80000;

// Written by src/render/dl.cpp.
extern TagData tag[MAX_DL_NUM];
extern int32_t fbKeep; // frozen frame: only lists 11 and 12 are sent
// The last frame's fill, in percent: the packet buffer's half, each display list and the fullest
// list, over the first used_dl_num lists (the bars' memory lines).
extern uint32_t used_dma_memory, used_dl_max, used_dl_num, used_dl_memory[MAX_DL_NUM];

void dl_Init();
void dl_Clear();
void dl_Swap();
void dl_SetDLPriority(int pri);
int dl_GetPri();
int dl_PushPriority();
int dl_PopPriority();
void dl_OpenDma(uint64_t mode, uint32_t address, uint32_t size);
void dl_CloseDma();
void dl_Out();
void dl_Debug();

// DMA address of a block (main memory or a mapped static packet).
uint32_t dl_Addr(const void* p, size_t bytes = 16);

void dpk_Init();
void dpk_SwapBuffer();
int dpk_CheckBufferSize();
// Reserves qw quadwords at ptr and advances it; null (and the frame marked overflowed) when the
// half has no room. Every packet writer goes through it, so no write leaves the half.
uint8_t* dpk_Reserve(uint32_t qw);
// Quadwords that did not fit in the current half this frame.
uint32_t dpk_OverflowQwords();
// Closes a packet that starts at head with its cnt tag (count = quadwords after it up to ptr),
// appends the ret tag and calls it from the current list.
void dpk_CallPacket(uint8_t* head);
