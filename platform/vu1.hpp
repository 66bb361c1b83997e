// Vector unit 1 stand-in: the vector-interface code stream (unpack into data memory with the
// double buffer, base/offset, flush, program start and continue, direct path to the rasteriser),
// the data and micro memories, and the registry of microprograms written in C++.
//
// A program image uploaded with MPG codes fills micro memory with words that name the program;
// a start code at entry e runs the C++ function registered for (that program, e).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t VU1_MEM_QW = 1024;      // data memory, quadwords
inline constexpr uint32_t VU1_MICRO_INSTR = 2048; // micro memory, 64-bit instructions
inline constexpr uint32_t VU1_ANY_PROGRAM = 0;    // registers an entry for every program

// Vector-interface commands (bits 24-30 of a code).
enum : uint32_t {
    VU1IF_NOP = 0x00,
    VU1IF_STCYCL = 0x01,
    VU1IF_OFFSET = 0x02,
    VU1IF_BASE = 0x03,
    VU1IF_ITOP = 0x04,
    VU1IF_STMOD = 0x05,
    VU1IF_MSKPATH3 = 0x06,
    VU1IF_MARK = 0x07,
    VU1IF_FLUSHE = 0x10,
    VU1IF_FLUSH = 0x11,
    VU1IF_FLUSHA = 0x13,
    VU1IF_MSCAL = 0x14,
    VU1IF_MSCALF = 0x15,
    VU1IF_MSCNT = 0x17,
    VU1IF_STMASK = 0x20,
    VU1IF_STROW = 0x30,
    VU1IF_STCOL = 0x31,
    VU1IF_MPG = 0x4a,
    VU1IF_DIRECT = 0x50,
    VU1IF_DIRECTHL = 0x51,
    VU1IF_UNPACK = 0x60, // 0x60-0x7f: bits 0-1 element size, 2-3 components - 1, 4 masked
};

inline constexpr uint32_t vu1ifCode(uint32_t cmd, uint32_t num, uint32_t imm) {
    return (cmd & 0x7f) << 24 | (num & 0xff) << 16 | (imm & 0xffff);
}

// A microprogram entry. resume is false for a start at the entry, true for a continue code.
using Vu1Program = void (*)(uint32_t entry, bool resume);

void vu1RegisterProgram(uint32_t programId, uint32_t entry, Vu1Program fn);
void vu1ClearPrograms();

// Writes the upload image of a program (a DMA ret tag carrying the first upload code, the
// instructions, an upload code for each further block of 256) into out. Returns the quadwords
// written, or 0 when capacity is too small or the program does not fit micro memory.
size_t vu1ImageQwords(uint32_t instructions);
size_t vu1BuildImage(uint32_t programId, uint32_t instructions, void* out, size_t capacityQw);

// Data memory (VU1_MEM_QW quadwords of four 32-bit words) and micro memory.
uint32_t* vu1Mem();
uint64_t* vu1Micro();

// Double-buffer and program state read by microprograms.
uint32_t vu1Top();  // input buffer of the running program (quadwords)
uint32_t vu1Tops(); // buffer the next unpack lands in
// Quadwords of the running program's input buffer that double-buffer-relative unpacks wrote
// before its start (counted from the buffer's first quadword): what a program may read there.
uint32_t vu1TopFilled();
uint32_t vu1Itop();
uint32_t vu1Base();
uint32_t vu1Offset();

// Sends register-list packets from data memory at qwAddr to the rasteriser, up to the packet
// whose tag has end-of-packet set; stops with a console line at the end of data memory.
void vu1Kick(uint32_t qwAddr);

// Feeds vector-interface codes and their data (n 32-bit words). A command may be split across calls.
void vu1ifFeed(const uint32_t* words, size_t n);
// Forgets the code in progress and the double-buffer state (data and micro memory are kept).
void vu1ifReset();
