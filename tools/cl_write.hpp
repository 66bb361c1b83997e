// Writer of collision files (".cl"): walls from their two plan ends and their top and bottom,
// floors from three or four points; every record is listed in each grid cell it touches (walls
// widened by 64 units). `clWriteImage` writes a file from records and cell lists as they stand.
#pragma once

#include "formats/collision.hpp"

#include <array>
#include <string>
#include <vector>

struct ClWallSpec {
    float x0, z0, x1, z1; // plan ends: the wall's outward side is to the left of start -> end
    float top, bottom;    // y of the upper and lower edge (y down: top < bottom)
    uint32_t attrib;
};

struct ClFloorSpec {
    std::vector<std::array<float, 3>> v; // three or four points, in order around the polygon
    uint32_t attrib;
};

struct ClRoom {
    std::vector<ClWallSpec> walls;
    std::vector<ClFloorSpec> floors;
    float originX = -8192.0f, originZ = -8192.0f; // the grid covers 16,384 units from here
};

// A whole file's content in file order.
struct ClImage {
    std::vector<ClWallFile> walls;
    std::vector<ClFloorFile> floors;
    float origin[4];
    float range;
    std::array<std::vector<int16_t>, kClCells> wallCells, floorCells;
};

ClImage clBuild(const ClRoom& room);
std::string clWriteImage(const ClImage& image);
inline std::string clWrite(const ClRoom& room) {
    return clWriteImage(clBuild(room));
}

// Helpers for rooms: a wall box around a plan rectangle (facing in or out), a flat quadrilateral.
void clAddBox(ClRoom& r, float x0, float z0, float x1, float z1, float top, float bottom, bool inward,
              uint32_t attrib = 0);
void clAddFlat(ClRoom& r, float x0, float z0, float x1, float z1, float y, uint32_t attrib = 0);
