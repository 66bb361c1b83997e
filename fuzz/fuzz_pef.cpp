// Particle packages (".pef" members): the package table's store, its loop flag, and the
// bring-up's check of the motions' effect triggers over the stored package.
// Input: one byte (the package id, 0-52; 52 lies past the table), then the file.
#include "src/object/particle_package.hpp"
#include "src/stage/yebmisc.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int id = data[0] % (kParticleEffectFileRows + 1);
    // A copy of its own size, so that a read past the file is caught.
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (int i = 0; i < kParticleEffectFileRows; i++) SetParticleEffectPackage(i, nullptr, 0);
    SetParticleEffectPackage(id, file.data(), int32_t(file.size()));
    GetParticleLoopFlag(id);
    yebCheckMotionEffects();
    return 0;
}
