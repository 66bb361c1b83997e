// Collision files (".cl"): a 72-byte header, 80-byte walls, 112-byte floors, two cell tables
// of 32 x 32 byte offsets (0 = empty cell) and their index lists of signed 16-bit record
// numbers, each ended by its first negative value. Offsets count from the start of the file.
#pragma once

#include <cstdint>

inline constexpr int kClGridCells = 32; // cells per side
inline constexpr int kClCells = kClGridCells * kClGridCells;
inline constexpr int kClCellShift = 9; // 512 units a cell
inline constexpr int kClCellSize = 1 << kClCellShift;

struct ClHeadFile {
    char id[8];
    int32_t n_wall;
    int32_t n_floor;
    uint32_t wcl;  // wall records
    uint32_t fcl;  // floor records
    uint32_t wblk; // wall cell table
    uint32_t fblk; // floor cell table
    uint32_t ofs;  // grid origin: four floats
    float range;
    int32_t dtidx[8];
};
static_assert(sizeof(ClHeadFile) == 72);

struct ClWallFile {
    float v[4][4]; // upper edge v0-v1, lower edge v2-v3 (y down)
    float width;
    int32_t dtheta; // low 16 bits: the yaw
    uint32_t attrib;
    uint32_t sc; // ignored
};
static_assert(sizeof(ClWallFile) == 80);

struct ClFloorFile {
    float v[4][4];
    float op[4]; // plane normal a, b, c and the translation weight
    float d;
    int32_t type; // 0 triangle, 1 quadrilateral
    int16_t cat[4];
    uint32_t attrib; // low 4 bits: exit number
    uint32_t pad[3];
};
static_assert(sizeof(ClFloorFile) == 112);

inline constexpr uint32_t kClCellTableBytes = kClCells * 4;
