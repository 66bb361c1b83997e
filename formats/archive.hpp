// The data archive DFDATAS/DATA.DF: a 32-bit entry count, the directory records, and each
// member's data starting on a 2,048-byte sector.
#pragma once

#include <cstdint>

struct ArchiveEntry {
    char name[32];  // NUL-terminated within the field
    int32_t offset; // bytes from the start of the archive
    uint32_t size;
};
static_assert(sizeof(ArchiveEntry) == 40);

inline constexpr uint32_t kArchiveHeaderBytes = 4;
