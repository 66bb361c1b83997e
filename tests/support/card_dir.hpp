// Memory cards in a host card directory (port0/, port1/) for runs that read them: the card's
// descriptor and its save directory with the settings file and game files.
#pragma once

#include "tools/mcsave_write.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// A card of `type` (2: this console's) in the port's directory.
inline void testCardWrite(const std::filesystem::path& portDir, int type, int formatted, int clusters) {
    std::filesystem::create_directories(portDir);
    std::ofstream(portDir / "card.txt")
        << "type " << type << "\nformatted " << formatted << "\nclusters " << clusters << "\n";
}

// The save directory: the settings file made from `seed` and `files` game files of 64 bytes.
inline void testCardSaves(const std::filesystem::path& portDir, int files, uint32_t seed) {
    const std::filesystem::path dir = portDir / "BIQRTA-40582yeb";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "BIQRTA-40582yeb", std::ios::binary) << mcsaveProductFile(false, seed);
    for (int i = 0; i < files; i++) {
        char name[24];
        std::snprintf(name, sizeof name, "game.%03d", i);
        std::ofstream(dir / name, std::ios::binary) << std::string(64, char(i));
    }
}
