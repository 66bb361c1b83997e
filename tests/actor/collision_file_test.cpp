// The collision file: writer -> reader -> writer, the wall sine and cosine, malformed files
// refused, and the pack-member loader's row matching.
#include "actor/actor_fixture.hpp"

#include "src/math/sintable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace coltest;

namespace {

// The parsed records back in file form, for the round trip.
ClImage imageOf(const CollisionHead* h) {
    // Value-initialised, as are the records below, so a field not copied here is written as zero
    // and shows up as a byte difference.
    ClImage im{};
    for (int i = 0; i < h->n_wall; i++) {
        ClWallFile w{};
        std::memcpy(w.v, h->wcl[i].v, sizeof w.v);
        // The parsed wall also carries sc, its sine and cosine, which is left out: the file stores
        // only dtheta, and the reader takes both from the table again.
        w.width = h->wcl[i].width, w.dtheta = h->wcl[i].dtheta, w.attrib = h->wcl[i].attrib;
        im.walls.push_back(w);
    }
    for (int i = 0; i < h->n_floor; i++) {
        ClFloorFile f{};
        std::memcpy(f.v, h->fcl[i].v, sizeof f.v);
        std::memcpy(f.op, h->fcl[i].op, sizeof f.op);
        f.d = h->fcl[i].d, f.type = h->fcl[i].type, f.attrib = h->fcl[i].attrib;
        std::memcpy(f.cat, h->fcl[i].cat, sizeof f.cat);
        im.floors.push_back(f);
    }
    std::memcpy(im.origin, h->ofs, sizeof im.origin);
    im.range = h->range;
    for (int c = 0; c < kClCells; c++) {
        // n counts the indexes without the list's end mark, so the writer has to add the mark
        // back; n of 0 gives an empty list.
        im.wallCells[size_t(c)].assign(h->wblk[c].idx, h->wblk[c].idx + h->wblk[c].n);
        im.floorCells[size_t(c)].assign(h->fblk[c].idx, h->fblk[c].idx + h->fblk[c].n);
    }
    return im;
}

TEST(CollisionFile, WriterReaderWriterIsByteIdenticalForEveryRoom) {
    for (ClRoom (*room)() :
         {clRoomFlat, clRoomSlope10, clRoomWallBox, clRoomCorner, clRoomFacingWalls, clRoomSteps, clRoomCliff,
          clRoomDitch, clRoomWater, clRoomSlip, clRoomSpecialWalls, clRoomActorTest}) {
        const std::string file = clWrite(room());
        const char* why = nullptr;
        CollisionHead* h = parse(file, &why);
        // ASSERT leaves the test here, since imageOf would dereference a null head.
        ASSERT_NE(h, nullptr) << why;
        // Compares the whole file, so record order, cell lists and padding must all survive, not
        // just the values.
        EXPECT_EQ(clWriteImage(imageOf(h)), file);
        std::free(h);
    }
}

TEST(CollisionFile, WallsGetTheTableSineAndCosineOfTheLow16Bits) {
    ClRoom r;
    r.walls.push_back({0, 0, 0, -100, -400, 0, 0}); // along -z: yaw a quarter turn
    std::string file = clWrite(r);
    // High bits of dtheta are not read.
    ClHeadFile h;
    std::memcpy(&h, file.data(), sizeof h);
    int32_t dt;
    // A wall record is 80 bytes: four vertices of 16 bytes, then width at byte 64 and dtheta at
    // byte 68.
    std::memcpy(&dt, file.data() + h.wcl + 68, 4);
    EXPECT_EQ(dt, 16384);
    // The low half of the mask is zero, so 0x00004000 becomes 0x7ff14000 and the low 16 bits still
    // read 16384.
    dt |= 0x7ff10000;
    std::memcpy(file.data() + h.wcl + 68, &dt, 4);
    CollisionHead* c = parse(file);
    ASSERT_NE(c, nullptr);
    // Exact equality, no tolerance: the values must be the table's own entries for 16384, not a
    // fresh sin or cos.
    EXPECT_EQ(c->wcl[0].sc->sth, GetTableSin(16384));
    EXPECT_EQ(c->wcl[0].sc->cth, GetTableCos(16384));
    EXPECT_NEAR(c->wcl[0].v[1][2], -100.0f, 1e-3f); // v1 = v0 + width * u
    EXPECT_EQ(c->wcl[0].width, 100.0f);
    std::free(c);
}

// Each malformed file is refused with a reason; nothing is read outside it (sanitizers).
TEST(CollisionFile, MalformedFilesAreRefused) {
    const std::string good = clWrite(clRoomWallBox());
    ClHeadFile h0;
    std::memcpy(&h0, good.data(), sizeof h0);
    uint32_t cell0;
    std::memcpy(&cell0, good.data() + h0.wblk, 4);
    // The first listed wall cell.
    uint32_t firstList = 0;
    // A zero offset marks a cell with no list, so the scan stops at the first non-zero one.
    for (int c = 0; c < kClCells && !firstList; c++)
        std::memcpy(&firstList, good.data() + h0.wblk + c * 4, 4);
    // With firstList at 0, the indexPastCount case would overwrite the start of the head instead
    // of a list.
    ASSERT_NE(firstList, 0u);
    struct Case {
        const char* name;
        // The lambdas that need offsets capture h0 and firstList by reference, so both must
        // outlive the table.
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"short", [](std::string& s) { s.resize(71); }},
        {"negativeWalls",
         [](std::string& s) {
             int32_t n = -1;
             std::memcpy(&s[8], &n, 4);
         }},
        {"negativeFloors",
         [](std::string& s) {
             int32_t n = -5;
             std::memcpy(&s[12], &n, 4);
         }},
        {"hugeWallCount",
         [](std::string& s) {
             // At 80 bytes a wall this is 171798691760 bytes; computed in 32 bits it wraps to -80,
             // so a size check in that width would let it through.
             int32_t n = 0x7fffffff;
             std::memcpy(&s[8], &n, 4);
         }},
        {"wallsOutside",
         [](std::string& s) {
             // The start lies inside the file but an 80 byte record does not fit in the 10 bytes
             // left, so the end has to be checked too.
             uint32_t o = uint32_t(s.size()) - 10;
             std::memcpy(&s[16], &o, 4);
         }},
        {"floorsOutside",
         [](std::string& s) {
             // Adding 0x100 or more to this offset wraps round in 32 bits, so a plain offset plus
             // length sum would look small.
             uint32_t o = 0xffffff00u;
             std::memcpy(&s[20], &o, 4);
         }},
        {"cellTableOutside",
         [](std::string& s) {
             uint32_t o = uint32_t(s.size()) - 100;
             std::memcpy(&s[24], &o, 4);
         }},
        {"floorTableOutside",
         [](std::string& s) {
             uint32_t o = uint32_t(s.size());
             std::memcpy(&s[28], &o, 4);
         }},
        {"originOutside",
         [](std::string& s) {
             uint32_t o = uint32_t(s.size()) - 8;
             std::memcpy(&s[32], &o, 4);
         }},
        {"cellOffsetOutside",
         [&](std::string& s) {
             // The table itself stays in bounds; only the list that entry 600 points to starts
             // past the end.
             uint32_t o = uint32_t(s.size()) + 2;
             std::memcpy(&s[h0.wblk + 4 * 600], &o, 4);
         }},
        {"unendedList", [](std::string& s) { s.resize(s.size() - 2); }}, // the last list loses its end mark
        {"indexPastCount",
         [&](std::string& s) {
             // An index equal to the count is already out of range: with four walls, 0 to 3 are
             // valid.
             int16_t i = 4;
             std::memcpy(&s[firstList], &i, 2);
         }},
        {"floorType2",
         [&](std::string& s) {
             int32_t t = 2;
             std::memcpy(&s[h0.fcl + 84], &t, 4);
         }},
        {"floorTypeNegative",
         [&](std::string& s) {
             int32_t t = -1;
             std::memcpy(&s[h0.fcl + 84], &t, 4);
         }},
        {"wallWidthZero",
         [&](std::string& s) {
             // Spoils the second wall, so checking the first record alone is not enough.
             float w = 0;
             std::memcpy(&s[h0.wcl + 80 + 64], &w, 4);
         }},
        {"wallWidthNegative",
         [&](std::string& s) {
             float w = -3;
             std::memcpy(&s[h0.wcl + 64], &w, 4);
         }},
        {"wallWidthNaN",
         [&](std::string& s) {
             // Comparisons with NaN are false, so a test for width <= 0 alone would accept it;
             // infinity passes that test as well.
             float w = std::nanf("");
             std::memcpy(&s[h0.wcl + 64], &w, 4);
         }},
        {"wallWidthInfinite",
         [&](std::string& s) {
             float w = INFINITY;
             std::memcpy(&s[h0.wcl + 64], &w, 4);
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so a refusal comes from this case's damage alone.
        std::string s = good;
        c.spoil(s);
        const char* why = nullptr;
        CollisionHead* h = parse(s, &why);
        EXPECT_EQ(h, nullptr) << c.name;
        EXPECT_NE(why, nullptr) << c.name;
        // A no-op on the expected null; it matters only when a file was wrongly accepted, as
        // EXPECT carries on.
        std::free(h);
    }
    // Untouched, it parses.
    CollisionHead* h = parse(good);
    // Shows that the refusals above come from the damage and not from the base file.
    EXPECT_NE(h, nullptr);
    std::free(h);
}

// Zero records is a valid file, unlike a negative count: the head comes back non-null with empty
// cells.
TEST(CollisionFile, EmptyFileOfNoRecordsParses) {
    ClRoom none;
    CollisionHead* h = parse(clWrite(none));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->n_wall, 0);
    EXPECT_EQ(h->fblk[0].n, 0);
    std::free(h);
}

} // namespace
