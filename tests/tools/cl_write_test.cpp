// The collision writer: wall angles and ends, floor planes facing up, records listed in every
// cell they touch (walls widened by 64), and the file layout the reader expects.
#include "tools/cl_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

std::set<int> cellsOf(const std::array<std::vector<int16_t>, kClCells>& cells, int index) {
    std::set<int> s;
    for (int c = 0; c < kClCells; c++)
        for (int16_t i : cells[size_t(c)])
            if (i == index) s.insert(c);
    return s;
}

TEST(ClWrite, WallAngleEndsAndCells) {
    ClRoom r;
    r.walls.push_back({0, 0, 1000, 0, -400, 0, 7});   // along +x: yaw 0, faces +z
    r.walls.push_back({0, 0, 300, 400, -200, 10, 0}); // diagonal
    const ClImage im = clBuild(r);
    ASSERT_EQ(im.walls.size(), 2u);
    EXPECT_EQ(im.walls[0].dtheta, 0);
    EXPECT_EQ(im.walls[0].width, 1000.0f);
    EXPECT_EQ(im.walls[0].attrib, 7u);
    EXPECT_EQ(im.walls[0].v[0][1], -400.0f);
    EXPECT_EQ(im.walls[0].v[2][1], 0.0f);
    const ClWallFile& d = im.walls[1];
    EXPECT_FLOAT_EQ(d.width, 500.0f);
    // v1 = v0 + width * u and v3 = v2 + width * u, u from the stored angle.
    EXPECT_NEAR(d.v[1][0], 300.0f, 0.1f);
    EXPECT_NEAR(d.v[1][2], 400.0f, 0.1f);
    EXPECT_NEAR(d.v[3][0], d.v[1][0], 1e-4f);
    EXPECT_EQ(d.v[3][1], 10.0f);
    const double a = int16_t(d.dtheta) / 10430.378;
    EXPECT_NEAR(std::atan2(-400.0, 300.0), a, 1e-4);
    // Cells of the first wall: x from -64 to 1,064, z from -64 to 64 around the origin's 8,192.
    std::set<int> want;
    for (int cz = (8192 - 64) >> 9; cz <= (8192 + 64) >> 9; cz++)
        for (int cx = (8192 - 64) >> 9; cx <= (8192 + 1064) >> 9; cx++) want.insert(cz * 32 + cx);
    EXPECT_EQ(cellsOf(im.wallCells, 0), want);
}

TEST(ClWrite, FloorsFaceUpAndListTheirBox) {
    ClRoom r;
    r.floors.push_back({{{0, 0, 0}, {0, 0, 600}, {600, -100, 600}, {600, -100, 0}}, 3}); // rising toward +x
    r.floors.push_back({{{-600, 50, -600}, {-100, 50, -600}, {-100, 50, -100}}, 0});     // a triangle
    const ClImage im = clBuild(r);
    ASSERT_EQ(im.floors.size(), 2u);
    EXPECT_EQ(im.floors[0].type, 1);
    EXPECT_EQ(im.floors[1].type, 0);
    for (const ClFloorFile& f : im.floors) {
        EXPECT_LT(f.op[1], 0.0f); // up is -y
        EXPECT_EQ(f.op[3], 0.0f);
        for (int i = 0; i < f.type + 3; i++)
            EXPECT_NEAR(f.op[0] * f.v[i][0] + f.op[1] * f.v[i][1] + f.op[2] * f.v[i][2] + f.d, 0.0f, 1e-3f);
    }
    EXPECT_NEAR(im.floors[1].op[1], -1.0f, 1e-6f);
    EXPECT_EQ(cellsOf(im.floorCells, 1).size(), 4u); // -600..-100 spans two cells each way
}

TEST(ClWrite, FileLayoutOffsetsAndEndedLists) {
    ClRoom r;
    clAddBox(r, -100, -100, 100, 100, -400, 0, true, 5);
    clAddFlat(r, -100, -100, 100, 100, 0, 1);
    const std::string s = clWrite(r);
    ClHeadFile h;
    std::memcpy(&h, s.data(), sizeof h);
    EXPECT_EQ(h.n_wall, 4);
    EXPECT_EQ(h.n_floor, 1);
    EXPECT_EQ(h.wcl, 72u);
    EXPECT_EQ(h.fcl, 72u + 4 * 80);
    EXPECT_EQ(h.ofs, h.fcl + 112);
    EXPECT_EQ(h.wblk, h.ofs + 16);
    EXPECT_EQ(h.fblk, h.wblk + 4096);
    int lists = 0;
    for (uint32_t tab : {h.wblk, h.fblk})
        for (int c = 0; c < kClCells; c++) {
            uint32_t at;
            std::memcpy(&at, s.data() + tab + 4 * c, 4);
            if (!at) continue;
            lists++;
            int16_t i = 0;
            do {
                ASSERT_LT(at + 2, s.size() + 1);
                std::memcpy(&i, s.data() + at, 2);
                at += 2;
            } while (i >= 0);
        }
    EXPECT_GT(lists, 0);
}

} // namespace
