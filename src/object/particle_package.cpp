/*
 * Holds the loaded particle packages in one table indexed by id, and finds an id from a package
 * name. SetParticleEffectPackage fills a row that the other id functions then read in place, so a
 * pointer handed out earlier sees a later reload. Names are looked up in the separate constant
 * file table, whether or not the row has been filled.
 */
#include "src/object/particle_package.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
PartEffectPackage partEffectPackageData[kParticleEffectFileRows];

bool packageId(int id) {
    return id >= 0 && id < kParticleEffectFileRows;
}
} // namespace

int SetParticleEffectPackage(int id, const void* data, int32_t size) {
    if (!packageId(id)) return -1;
    PartEffectPackage& row = partEffectPackageData[id];
    // Defaults go in first so that a short file keeps them in its tail: 100 bytes of data replace
    // only the first 100 of the row.
    row = kPefDefault;
    if (!data || size <= 0) return 0;
    uint32_t version = 0;
    std::memcpy(&version, data, std::min<size_t>(sizeof version, size_t(size)));
    if (version != kPefVersion)
        std::printf("\033[36mThis is old version(%d) file. May be an error occur.\033[m\n", int(version));
    std::memcpy(&row, data, std::min<size_t>(sizeof row, size_t(size)));
    return 0;
}

PartEffectPackage* GetParticleEffectPackage(int id) {
    return packageId(id) ? &partEffectPackageData[id] : nullptr;
}

int GetParticleLoopFlag(int id) {
    if (!packageId(id)) return -1;
    return partEffectPackageData[id].drainType == PARTEFF_DRAINTYPE_LOOP ? 1 : 0;
}

int GetParticleIDWithName(const char* name) {
    for (int i = 0; name && i < kParticleEffectFileRows; i++)
        if (std::strcmp(particleEffectFile[i].name, name) == 0) {
            std::printf("パーティクルエフェクト発見！ \033[36m%s\033[m\n", name);
            return i;
        }
    std::printf("%s: \"\033[36m%s\033[m\"という名前のパーティクルエフェクトは存在しません\n",
                "src/particleEffect", name ? name : "");
    return -1;
}
