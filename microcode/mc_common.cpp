// Entries shared by every program: SET_RZREGISTER forwards the register-list packet unpacked at
// the input buffer to the rasteriser; SET_UVOFFSET stores the texture-coordinate offset in the
// common block.
#include "microcode/microcode.hpp"

#include "platform/vu1.hpp"

#include <cstring>

namespace {

constexpr size_t kImageQwMax = 464; // fits the largest program (908 instructions)

alignas(16) uint32_t images[MC_KIND_COUNT][kImageQwMax * 4];
size_t imageQw[MC_KIND_COUNT];

void setRzRegister(uint32_t, bool) {
    vu1Kick(vu1Top());
}

void setUvOffset(uint32_t, bool) {
    uint32_t* mem = vu1Mem();
    std::memcpy(mem + kCommonUvOffsetQw * 4, mem + (vu1Top() % VU1_MEM_QW) * 4, 16);
}

} // namespace

void mcRegisterPrograms() {
    for (uint32_t k = 0; k < MC_KIND_COUNT; k++)
        if (kMicroProgramInstructions[k] && !imageQw[k])
            imageQw[k] = vu1BuildImage(k, kMicroProgramInstructions[k], images[k], kImageQwMax);
    vu1RegisterProgram(VU1_ANY_PROGRAM, SET_RZREGISTER, setRzRegister);
    vu1RegisterProgram(VU1_ANY_PROGRAM, SET_UVOFFSET, setUvOffset);
    mcRegisterModelPrograms();
    mcRegisterMeshProgram();
    mcRegisterParticleProgram();
}

const void* mcProgramImage(uint32_t kind, size_t* qwords) {
    if (kind >= MC_KIND_COUNT || !imageQw[kind]) return nullptr;
    if (qwords) *qwords = imageQw[kind];
    return images[kind];
}
