// Collision files into owned records: every offset, count, cell list and index is checked
// against the member before anything is kept; the file itself is never relocated.
#include "formats/collision.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_file.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/math/sintable.hpp"

#include <cstdio>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Turns a raw collision file into records held in one allocated block. collision_Parse first
// checks the header, blocks, cell lists, widths and floor types while adding up the list lengths,
// then allocates once and copies; the copy relies on those checks and repeats none.
// MapCollisionData supplies the stage partition as the allocator, and LoadCollision reads the
// file, maps it and frees the raw bytes. Fields are read by memcpy, so the buffer needs no
// alignment.
template <typename T> T readAt(const uint8_t* b, size_t at) {
    T v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
}

// Compares bytes with the room left instead of adding, so large values cannot wrap round. For size
// 100, at 90 and bytes 20, only 10 remain and the block is refused.
bool blockInside(uint64_t at, uint64_t bytes, size_t size) {
    return at <= size && bytes <= size - at;
}

// Length (entries before the end mark) of the list at `at`, -1 when it runs out of the member
// or names a record past `count`.
int64_t listLength(const uint8_t* b, size_t size, uint32_t at, int32_t count) {
    for (uint64_t p = at, n = 0;; p += 2, n++) {
        // p is 64 bits wide, so p + 2 cannot wrap for a 32-bit offset, and a list with no end mark
        // stops at the file's end.
        if (p + 2 > size) return -1;
        const int16_t i = readAt<int16_t>(b, size_t(p));
        if (i < 0) return int64_t(n);
        if (i >= count) return -1;
    }
}

// Rounds up to a multiple of 16: 20 becomes 32 and 32 stays.
size_t alignUp(size_t n) {
    return (n + 15) & ~size_t(15);
}

} // namespace

CollisionHead* collision_Parse(const void* buf, size_t size, void* (*alloc)(size_t), const char** why) {
    InitTableSin(); // once: later calls return at once
    const char* dummy;
    // Gives the refusals below somewhere to write when the caller wants no reason.
    if (!why) why = &dummy;
    const auto* b = static_cast<const uint8_t*>(buf);
    if (!b || size < sizeof(ClHeadFile)) return *why = "shorter than its header", nullptr;
    const ClHeadFile h = readAt<ClHeadFile>(b, 0);
    if (h.n_wall < 0 || h.n_floor < 0) return *why = "negative record count", nullptr;
    if (!blockInside(h.wcl, uint64_t(h.n_wall) * sizeof(ClWallFile), size) ||
        !blockInside(h.fcl, uint64_t(h.n_floor) * sizeof(ClFloorFile), size) ||
        !blockInside(h.wblk, kClCellTableBytes, size) || !blockInside(h.fblk, kClCellTableBytes, size))
        return *why = "block outside the file", nullptr;
    if (!blockInside(h.ofs, 16, size)) return *why = "origin outside the file", nullptr;

    // Cell lists: lengths first, so that one block holds everything.
    int64_t total = 0;
    for (int t = 0; t < 2; t++) {
        const uint32_t tab = t == 0 ? h.wblk : h.fblk;
        const int32_t count = t == 0 ? h.n_wall : h.n_floor;
        for (int c = 0; c < kClCells; c++) {
            const uint32_t at = readAt<uint32_t>(b, tab + size_t(c) * 4);
            // An offset of 0 marks an empty cell, not a list at the file's start.
            if (at == 0) continue;
            const int64_t n = at < size ? listLength(b, size, at, count) : -1;
            if (n < 0) return *why = "cell list outside the file, unended or naming no record", nullptr;
            total += n;
        }
    }
    for (int32_t i = 0; i < h.n_wall; i++) {
        const ClWallFile w = readAt<ClWallFile>(b, h.wcl + size_t(i) * sizeof(ClWallFile));
        // clip_wall_1 divides by the width, so zero, negative, infinite and NaN widths are refused
        // here.
        if (!std::isfinite(w.width) || !(w.width > 0.0f)) return *why = "wall width not positive", nullptr;
    }
    for (int32_t i = 0; i < h.n_floor; i++) {
        const ClFloorFile f = readAt<ClFloorFile>(b, h.fcl + size_t(i) * sizeof(ClFloorFile));
        // collision_InsideFloor takes type + 3 as its vertex count, so the type must give 3 or 4.
        if (f.type != 0 && f.type != 1) return *why = "floor type not 0 or 1", nullptr;
    }

    // Lays out head, walls, sines, floors, cells and indices in a row, each starting at a multiple
    // of 16 from the block's start. The pointers in the head lead back into this block, so it is
    // released as a whole.
    const size_t oHead = 0;
    const size_t oWall = alignUp(oHead + sizeof(CollisionHead));
    const size_t oSc = alignUp(oWall + size_t(h.n_wall) * sizeof(WallCollision));
    const size_t oFloor = alignUp(oSc + size_t(h.n_wall) * sizeof(WallSinCos));
    const size_t oCells = alignUp(oFloor + size_t(h.n_floor) * sizeof(FloorCollision));
    const size_t oIdx = alignUp(oCells + 2 * kClCells * sizeof(CollisionCell));
    const size_t bytes = oIdx + size_t(total) * sizeof(int16_t);
    auto* mem = static_cast<uint8_t*>(alloc ? alloc(bytes) : nullptr);
    if (!mem) return *why = "no room for the records", nullptr;
    std::memset(mem, 0, bytes);

    auto* head = new (mem + oHead) CollisionHead{};
    std::memcpy(head->id, h.id, sizeof head->id);
    head->n_wall = h.n_wall;
    head->n_floor = h.n_floor;
    head->wcl = reinterpret_cast<WallCollision*>(mem + oWall);
    head->fcl = reinterpret_cast<FloorCollision*>(mem + oFloor);
    head->wblk = reinterpret_cast<CollisionCell*>(mem + oCells);
    head->fblk = head->wblk + kClCells;
    for (int i = 0; i < 4; i++) head->ofs[i] = readAt<float>(b, h.ofs + size_t(i) * 4);
    head->range = h.range;
    std::memcpy(head->dtidx, h.dtidx, sizeof head->dtidx);

    auto* sc = reinterpret_cast<WallSinCos*>(mem + oSc);
    for (int32_t i = 0; i < h.n_wall; i++) {
        const ClWallFile f = readAt<ClWallFile>(b, h.wcl + size_t(i) * sizeof(ClWallFile));
        WallCollision* w = new (&head->wcl[i]) WallCollision{};
        std::memcpy(w->v, f.v, sizeof w->v);
        w->width = f.width;
        w->dtheta = f.dtheta;
        w->attrib = f.attrib;
        // Keeps the low 16 bits as a signed angle: 0xC000 becomes -16384.
        const int angle = int16_t(uint16_t(uint32_t(f.dtheta) & 0xffff));
        sc[i] = {GetTableSin(angle), GetTableCos(angle)};
        w->sc = &sc[i];
    }
    for (int32_t i = 0; i < h.n_floor; i++) {
        const ClFloorFile f = readAt<ClFloorFile>(b, h.fcl + size_t(i) * sizeof(ClFloorFile));
        FloorCollision* o = new (&head->fcl[i]) FloorCollision{};
        std::memcpy(o->v, f.v, sizeof o->v);
        std::memcpy(o->op, f.op, sizeof o->op);
        o->d = f.d;
        o->type = f.type;
        std::memcpy(o->cat, f.cat, sizeof o->cat);
        o->attrib = f.attrib;
    }
    auto* idx = reinterpret_cast<int16_t*>(mem + oIdx);
    for (int t = 0; t < 2; t++) {
        const uint32_t tab = t == 0 ? h.wblk : h.fblk;
        CollisionCell* cells = t == 0 ? head->wblk : head->fblk;
        for (int c = 0; c < kClCells; c++) {
            const uint32_t at = readAt<uint32_t>(b, tab + size_t(c) * 4);
            // An empty cell gets a count of 0 and a pointer to where the next list will begin, so
            // the tests can loop over it without a null check.
            cells[c] = {idx, 0};
            if (at == 0) continue;
            // Needs no bounds check, because listLength has already found the end mark inside the
            // file and the room for these entries is in total.
            for (size_t p = at;; p += 2) {
                const int16_t i = readAt<int16_t>(b, p);
                if (i < 0) break;
                idx[cells[c].n++] = i;
            }
            idx += cells[c].n;
        }
    }
    return head;
}

namespace {

// Asks for the largest free piece first, so a request that cannot fit comes back null and is
// reported as a refusal.
void* stageBlock(size_t n) {
    IOSMallocPtn* p = file_PartitionOf(0);
    return p && n <= size_t(iosMallocLargestFree(p)) ? iosMalloc(p, int32_t(n)) : nullptr;
}

} // namespace

CollisionHead* MapCollisionData(const void* chead, size_t size) {
    const char* why = nullptr;
    CollisionHead* h = collision_Parse(chead, size, stageBlock, &why);
    if (!h) std::printf("MapCollisionData:refused: %s\n", why);
    return h;
}

int LoadCollision(CollisionHead** addr, const char* path) {
    void* raw = nullptr;
    const int32_t size = file_LoadCDFile(&raw, path, 0);
    *addr = nullptr;
    // On a failed read or a refused file *addr stays null, which gives the -1 below.
    if (raw && size > 0) *addr = MapCollisionData(raw, size_t(size));
    // The records are copies, so the raw file can go whether or not the parse succeeded.
    if (raw) iosFree(raw);
    return *addr ? 0 : -1;
}
