/*
 * Keeps track of which microprogram each of the 13 display lists holds and writes the codes that
 * load and start them. mc_Init registers the programs and stores their addresses; after that
 * mc_TransMicroCode puts a program into the lists that lack it, and mc_SetMicroCode starts an
 * entry in one list. An entry number means something only for the program loaded there, so the
 * upload must come earlier in the same list. mc_Reset forgets the loaded kinds, which makes the
 * next request upload again.
 */
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"

#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pac.hpp"
#include "src/render/pobj.hpp"

#include <cstring>

static const void* MicroCodeAddress[MC_KIND_COUNT];
// The kind loaded in each list, 0 for none; mc_TransMicroCode compares against it to skip uploads.
int32_t mcSelected[13];
int32_t mcTransCounter;
int32_t debug_specular_flag = 1;

namespace {

struct BaseOffset {
    uint32_t base, offset;
};
constexpr BaseOffset kBaseOffset[MC_KIND_COUNT] = {{0, 0},    {256, 384}, {256, 384}, {256, 384},
                                                   {16, 504}, {16, 362},  {0, 0}};

void put32(uint8_t* q, int i, uint32_t v) {
    std::memcpy(q + 4 * i, &v, 4);
}

// A packet of one cnt quadword carrying two codes, called from the current list.
void codePacket(uint32_t c0, uint32_t c1) {
    uint8_t* q = dpk_Reserve(1);
    if (!q) return;
    std::memset(q, 0, 16);
    put32(q, 2, c0);
    put32(q, 3, c1);
    dpk_CallPacket(q);
}

// Maps a material to an entry number, or -1 for a combination without one. For example, model type
// 1 with lighting 1 and no extra map gives 24 while debug_specular_flag is 1, and 20 otherwise;
// with extra map 2 it gives -1.
int chooseEntry(int modelType, int lighting, int extraMap, int clipKind) {
    switch (modelType) {
        case 0:
            if (lighting == 0) {
                if (clipKind == 2) return 36;
                if (kLater && clipKind == -1) return 34;
                return 32;
            }
            if (lighting == 3) return 38;
            if (lighting == 1 || lighting == 2) {
                if (extraMap == 0) return clipKind == 2 ? 36 : 32;
                if (extraMap == 1) return 34;
                if (extraMap == 2) return 38;
            }
            return -1;
        case 1:
            if (lighting == 0) return 20;
            if (extraMap == 0) return debug_specular_flag == 1 ? 24 : 20;
            if (extraMap == 1) return 22;
            return -1;
        case 2:
            if (lighting == 0) return 20;
            return debug_specular_flag != 0 ? 24 : 22;
        case 3: return 18;
        default: return -1;
    }
}

} // namespace

void mc_Init() {
    mcRegisterPrograms();
    for (uint32_t k = 0; k < MC_KIND_COUNT; k++) MicroCodeAddress[k] = mcProgramImage(k);
    mc_Reset();
}

void mc_Reset() {
    mcTransCounter = 0;
    for (int32_t& s : mcSelected) s = 0;
}

// Bit n of listMask stands for list n, so 0x5 addresses lists 0 and 2. Kind 0, a kind out of range
// or one without an image does nothing. The list priority is left at the last list uploaded to.
void mc_TransMicroCode(int kind, uint32_t listMask) {
    if (kind <= 0 || kind >= int(MC_KIND_COUNT) || !MicroCodeAddress[kind]) return;
    for (int list = 0; list < 13; list++) {
        if (!(listMask >> list & 1) || mcSelected[list] == kind) continue;
        mcTransCounter++;
        // The buffer settings belong to the program, so they are queued just ahead of its upload.
        mc_setBaseOffset(kind, list);
        dl_SetDLPriority(list);
        size_t qw = 0;
        mcProgramImage(uint32_t(kind), &qw);
        dl_OpenDma(DL_MODE_CALL, dl_Addr(MicroCodeAddress[kind], qw * 16), 0);
        dl_CloseDma();
        mcSelected[list] = kind;
    }
}

void mc_setBaseOffset(int kind, int list) {
    if (kind <= 0 || kind >= int(MC_KIND_COUNT)) return;
    dl_SetDLPriority(list);
    uint8_t* q = dpk_Reserve(2);
    if (!q) return;
    std::memset(q, 0, 32);
    // The flush comes first so that a program still running finishes before the buffer layout
    // changes under it.
    put32(q, 5, vu1ifCode(VU1IF_FLUSHA, 0, 0));
    put32(q, 6, vu1ifCode(VU1IF_BASE, 0, kBaseOffset[kind].base));
    put32(q, 7, vu1ifCode(VU1IF_OFFSET, 0, kBaseOffset[kind].offset));
    dpk_CallPacket(q);
}

int mc_SetMicroCode(int modelType, int lighting, int extraMap, int clipKind, int list) {
    int entry = chooseEntry(modelType, lighting, extraMap, clipKind);
    if (entry < 0) return -1;
    dl_SetDLPriority(list);
    // The flush after the start holds back what follows in the list until the program has ended.
    codePacket(vu1ifCode(VU1IF_MSCALF, 0, uint32_t(entry)), vu1ifCode(VU1IF_FLUSHA, 0, 0));
    return entry;
}

void reg_transMicroCode(const DObj* d, uint32_t listMask) {
    if (!d || !d->polygon) return;
    // Clusters take precedence over lighting, so a skinned model gets the cluster program even
    // when unlit. A missing light counts as unlit.
    int kind = d->polygon->cluster_num != 0    ? MC_KIND_CLUSTER
               : d->light && d->light->id != 0 ? MC_KIND_NORMALL
                                               : MC_KIND_NORMALC;
    mc_TransMicroCode(kind, listMask);
}

int reg_chooseMicroCode(const MaterialTable* row, int clipKind, int list) {
    return mc_SetMicroCode(int(row->ModelType), int(row->Lighting), 0, clipKind, list);
}

int reg_chooseSpecularMicroCode(int modelType, int clipKind, int list) {
    return mc_SetMicroCode(modelType, 1, 1, clipKind, list);
}

int reg_chooseReflectionMicroCode(int modelType, int clipKind, int list) {
    // Extra map 2 has an entry for model types 0 (38), 2 and 3; type 1 returns -1 and nothing is
    // sent.
    return mc_SetMicroCode(modelType, 1, 2, clipKind, list);
}

void w4n_TransMicroProgram() {
    if (!MicroCodeAddress[MC_KIND_NORMALC]) mc_Init();
    size_t qw = 0;
    const void* img = mcProgramImage(MC_KIND_NORMALC, &qw);
    dl_Addr(img, qw * 16);
    quvDmaSend(dmaKru, img);
}
