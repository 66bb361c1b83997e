/*
 * Turns a room's wall and floor specs into the records and grid lists of a collision file, then
 * into its bytes. clBuild computes the derived fields (wall yaw and width, floor normal and plane
 * distance) and lists each record's index in the cells its plan box touches. clWriteImage lays
 * that image out without recomputing anything, so an image edited by hand is written as it stands.
 * The clAdd helpers only append specs to a room.
 */
#include "tools/cl_write.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 65,536 / (2 pi): a full turn is 65,536 units, so a quarter turn is 16,384.
constexpr float kUnitsPerRadian = 10430.378f;
constexpr float kWallWiden = 64.0f;

void set4(float out[4], float x, float y, float z, float w) {
    out[0] = x, out[1] = y, out[2] = z, out[3] = w;
}

// Lists `index` in every cell that the plan box touches.
void listBox(std::array<std::vector<int16_t>, kClCells>& cells, float ox, float oz, float x0, float z0,
             float x1, float z1, int index) {
    // Floor, not truncation: a place just left of the grid must give -1, not cell 0.
    auto cell = [](float v) { return int(std::floor(v / float(kClCellSize))); };
    // Only the low end is raised to 0 and only the high end is cut to the last cell. A box wholly
    // outside the grid therefore ends with its first cell past its last, and the loops list
    // nothing.
    const int cx0 = std::max(0, cell(x0 - ox)), cx1 = std::min(kClGridCells - 1, cell(x1 - ox));
    const int cz0 = std::max(0, cell(z0 - oz)), cz1 = std::min(kClGridCells - 1, cell(z1 - oz));
    for (int cz = cz0; cz <= cz1; cz++)
        for (int cx = cx0; cx <= cx1; cx++) cells[size_t(cz * kClGridCells + cx)].push_back(int16_t(index));
}

} // namespace

ClImage clBuild(const ClRoom& room) {
    ClImage im{};
    set4(im.origin, room.originX, 0.0f, room.originZ, 1.0f);
    im.range = float(kClGridCells * kClCellSize);
    for (const ClWallSpec& s : room.walls) {
        ClWallFile w{};
        const float ux = s.x1 - s.x0, uz = s.z1 - s.z0;
        w.width = std::sqrt(ux * ux + uz * uz);
        // Direction u = (cos, 0, -sin) of the yaw; the outward normal (sin, 0, cos).
        const int32_t a = int32_t(std::lround(std::atan2(-uz, ux) * kUnitsPerRadian));
        // Keeps the low 16 bits, so half a turn, 32,768, is stored as -32,768, the same direction.
        // A wall from (0, 1000) to (0, -1000) gives 16,384 and a normal toward +x.
        w.dtheta = int16_t(uint16_t(uint32_t(a) & 0xffff));
        // The corners come from the rounded angle, not from x1 and z1, so that they agree with the
        // stored yaw. The far end may shift a little: about 0.1 at most on a wall 2,000 long.
        const double rad = double(int16_t(w.dtheta)) / double(kUnitsPerRadian);
        const float cth = float(std::cos(rad)), sth = float(std::sin(rad));
        set4(w.v[0], s.x0, s.top, s.z0, 1.0f);
        set4(w.v[1], s.x0 + w.width * cth, s.top, s.z0 - w.width * sth, 1.0f);
        set4(w.v[2], s.x0, s.bottom, s.z0, 1.0f);
        set4(w.v[3], s.x0 + w.width * cth, s.bottom, s.z0 - w.width * sth, 1.0f);
        w.attrib = s.attrib;
        const int index = int(im.walls.size());
        listBox(im.wallCells, room.originX, room.originZ, std::min(w.v[0][0], w.v[1][0]) - kWallWiden,
                std::min(w.v[0][2], w.v[1][2]) - kWallWiden, std::max(w.v[0][0], w.v[1][0]) + kWallWiden,
                std::max(w.v[0][2], w.v[1][2]) + kWallWiden, index);
        im.walls.push_back(w);
    }
    for (const ClFloorSpec& s : room.floors) {
        ClFloorFile f{};
        const size_t n = std::min<size_t>(s.v.size(), 4);
        // Three points give type 0, four give type 1; points past the fourth are dropped. The
        // plane comes from the first three, so a fourth has to lie in it.
        f.type = int32_t(n) - 3;
        for (size_t i = 0; i < n; i++) set4(f.v[i], s.v[i][0], s.v[i][1], s.v[i][2], 1.0f);
        // Normal of the plane through the first three points, turned to point up (y negative).
        const float e1[3] = {f.v[1][0] - f.v[0][0], f.v[1][1] - f.v[0][1], f.v[1][2] - f.v[0][2]};
        const float e2[3] = {f.v[2][0] - f.v[0][0], f.v[2][1] - f.v[0][1], f.v[2][2] - f.v[0][2]};
        float nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2],
              nz = e1[0] * e2[1] - e1[1] * e2[0];
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Points in one line have no normal; it stays zero instead of being divided by zero.
        if (len > 0.0f) nx /= len, ny /= len, nz /= len;
        if (ny > 0.0f) nx = -nx, ny = -ny, nz = -nz;
        set4(f.op, nx, ny, nz, 0.0f);
        // Makes n . p + d = 0 on the floor: a flat one at y 300 has normal (0, -1, 0) and d 300.
        f.d = -(nx * f.v[0][0] + ny * f.v[0][1] + nz * f.v[0][2]);
        f.attrib = s.attrib;
        float x0 = f.v[0][0], x1 = x0, z0 = f.v[0][2], z1 = z0;
        for (size_t i = 1; i < n; i++) {
            x0 = std::min(x0, f.v[i][0]), x1 = std::max(x1, f.v[i][0]);
            z0 = std::min(z0, f.v[i][2]), z1 = std::max(z1, f.v[i][2]);
        }
        listBox(im.floorCells, room.originX, room.originZ, x0, z0, x1, z1, int(im.floors.size()));
        im.floors.push_back(f);
    }
    return im;
}

std::string clWriteImage(const ClImage& im) {
    ClHeadFile h{};
    std::memcpy(h.id, "COLLIS01", 8);
    h.n_wall = int32_t(im.walls.size());
    h.n_floor = int32_t(im.floors.size());
    h.range = im.range;
    // Offsets count from the start of the file. They are handed out here in the same order as the
    // puts below; a change to one order needs the same change in the other.
    uint32_t at = sizeof(ClHeadFile);
    h.wcl = at, at += uint32_t(im.walls.size() * sizeof(ClWallFile));
    h.fcl = at, at += uint32_t(im.floors.size() * sizeof(ClFloorFile));
    h.ofs = at, at += 16;
    h.wblk = at, at += kClCellTableBytes;
    h.fblk = at, at += kClCellTableBytes;
    std::string lists;
    uint32_t table[2][kClCells] = {};
    for (int t = 0; t < 2; t++) {
        const auto& cells = t == 0 ? im.wallCells : im.floorCells;
        for (int c = 0; c < kClCells; c++) {
            if (cells[size_t(c)].empty()) continue;
            // `at` now stands behind both tables, where the lists begin. An empty cell keeps
            // offset 0, which no list can have.
            table[t][c] = at + uint32_t(lists.size());
            for (int16_t i : cells[size_t(c)]) lists.append(reinterpret_cast<const char*>(&i), 2);
            // Each list ends with -1: records 3 and 7 take six bytes, 3, 7, -1.
            const int16_t end = -1;
            lists.append(reinterpret_cast<const char*>(&end), 2);
        }
    }
    std::string s;
    auto put = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
    put(&h, sizeof h);
    for (const ClWallFile& w : im.walls) put(&w, sizeof w);
    for (const ClFloorFile& f : im.floors) put(&f, sizeof f);
    put(im.origin, 16);
    put(table, sizeof table);
    s += lists;
    return s;
}

void clAddBox(ClRoom& r, float x0, float z0, float x1, float z1, float top, float bottom, bool inward,
              uint32_t attrib) {
    // Corners counter-clockwise seen from above with x right and z up: normals point inward.
    const float c[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    // Inward walks the corners 0-1-2-3-0, outward 0-3-2-1-0, which swaps each wall's ends and so
    // its facing. This relies on x0 < x1 and z0 < z1; swapping one pair would turn the walls
    // round.
    for (int i = 0; i < 4; i++) {
        const float* a = c[inward ? i : (4 - i) % 4];
        const float* b = c[inward ? (i + 1) % 4 : (3 - i) % 4];
        r.walls.push_back({a[0], a[1], b[0], b[1], top, bottom, attrib});
    }
}

void clAddFlat(ClRoom& r, float x0, float z0, float x1, float z1, float y, uint32_t attrib) {
    r.floors.push_back({{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, attrib});
}
