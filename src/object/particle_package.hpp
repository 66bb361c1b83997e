// The particle-package table: 52 packages by id (61 in the later edition), filled from the packs'
// ".pef" members, and the package names and files (`sheet/particle_data.cpp`).
#pragma once

#include "formats/pef.hpp"
#include "qr_ids.hpp"

#include <cstdint>

inline constexpr int kParticleEffectFileRows = PARTICLE_PACKAGE_ROWS;

struct ParticleEffectFile {
    char name[32];
    char filename[48];
};
static_assert(sizeof(ParticleEffectFile) == 80);

// Constant; its rows are in sheet/particle_data.cpp.
extern const ParticleEffectFile* const particleEffectFile; // kParticleEffectFileRows rows

// Row `id` becomes the default package overlaid with the file's first 160 bytes at most; an
// older version is used after a console line. Returns -1 (nothing changed) for an id outside
// the table.
int SetParticleEffectPackage(int id, const void* data, int32_t size);
// Row `id`, or null outside the table.
PartEffectPackage* GetParticleEffectPackage(int id);
// -1 for an id outside the table, 1 for a looping package, else 0.
int GetParticleLoopFlag(int id);
// The id of the first row named `name` exactly (a console line either way), or -1.
int GetParticleIDWithName(const char* name);
