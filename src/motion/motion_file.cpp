/*
 * Turns the bytes of a motion file into a Motion record in two passes over the same data.
 * motionFileCheck walks the offsets against the file size and yields the node and shape counts, or
 * the reason for the first failure. Those counts size the allocation, and motionRecordBuild then
 * turns offsets into pointers without testing them again, so it must only get bytes and counts
 * that passed the check. The record points into the file bytes instead of copying them, so they
 * have to stay in place as long as the motion is used.
 */
#include "src/motion/motion_file.hpp"

#include "formats/mob.hpp"
#include "src/ios/ios_memory.hpp"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The file as bounds-checked spans; every test is done in 64 bits so that no sum wraps.
struct Bytes {
    const uint8_t* p;
    uint64_t size;

    // Compares n with the bytes left instead of adding it to off: with size 100, off 96 passes for
    // n 4 and fails for n 5.
    bool has(uint64_t off, uint64_t n) const { return off <= size && n <= size - off; }
    uint32_t u32(uint64_t off) const {
        uint32_t v;
        std::memcpy(&v, p + off, 4);
        return v;
    }
};

// The constant-size records hold offsets to their per-frame arrays, so the frame count does not
// enter. 0 marks an unknown format, and the check and the build both skip a node by it.
size_t formatRecordBytes(int format, int64_t nbFrames) {
    switch (format) {
        case MOB_FORMAT_F32: return size_t(nbFrames) * sizeof(MobRotF32);
        case MOB_FORMAT_F32_C: return sizeof(MobRotF32C);
        case MOB_FORMAT_F32_CZ: return sizeof(MobRotF32CZ);
        case MOB_FORMAT_F16: return size_t(nbFrames) * sizeof(MobRotF16);
        case MOB_FORMAT_F16_C: return sizeof(MobRotF16C);
        case MOB_FORMAT_F16_CZ: return sizeof(MobRotF16CZ);
        default: return 0;
    }
}

// z element width of formats 3 and 6; 0 for the others.
size_t zBytes(int format) {
    return format == MOB_FORMAT_F32_CZ ? 4 : format == MOB_FORMAT_F16_CZ ? 2 : 0;
}

bool hasC(int format) {
    return format == MOB_FORMAT_F32_C || format == MOB_FORMAT_F32_CZ || format == MOB_FORMAT_F16_C ||
           format == MOB_FORMAT_F16_CZ;
}

constexpr size_t align16(size_t n) {
    return (n + 15) & ~size_t(15);
}

} // namespace

int motionFileCheck(const void* data, int32_t size, MotionFileInfo* info, const char** why) {
    auto refuse = [&](const char* r) {
        *why = r;
        return -1;
    };
    // The comparison is signed, so a negative size is refused here before it is widened to 64
    // unsigned bits.
    if (!data || size < int32_t(sizeof(MobHeader))) return refuse("shorter than its header");
    const Bytes b{static_cast<const uint8_t*>(data), uint64_t(size)};
    MobHeader h;
    std::memcpy(&h, b.p, sizeof h);
    // A single frame leaves the frame wrap nothing to divide by.
    if (h.nbFrames < 2) return refuse("fewer than 2 frames");
    const uint64_t frames = uint64_t(h.nbFrames);
    if (!b.has(h.rootPos, frames * sizeof(MobRootPos))) return refuse("root track past the end");
    int n = 0;
    for (;; n++) {
        // Entry 256 may still be read, but only as the closing zero, so exactly 256 nodes pass and
        // a 257th is refused.
        if (n > kMotionMaxNodes) return refuse("node list too long");
        if (!b.has(uint64_t(h.nodeList) + 4u * uint64_t(n), 4)) return refuse("node list not ended");
        if (b.u32(uint64_t(h.nodeList) + 4u * uint64_t(n)) == 0) break;
    }
    if (!b.has(h.formatID, uint64_t(n))) return refuse("format bytes past the end");
    int shapes = 0;
    // The word is read as a shape offset only when the format bytes start beyond it.
    if (h.formatID > kMobShapeWord) {
        if (!b.has(kMobShapeWord, 4)) return refuse("shape record past the end");
        const uint32_t at = b.u32(kMobShapeWord);
        if (!b.has(at, sizeof(MobShapeAnime))) return refuse("shape record past the end");
        MobShapeAnime sa;
        std::memcpy(&sa, b.p + at, sizeof sa);
        if (sa.nbShapes < 0 || sa.nbShapes > kMotionMaxShapes) return refuse("shape count out of range");
        // Without a list the count in the file is ignored and shapes stays 0, so the build does
        // not follow the zero offset.
        if (sa.shapeDatas != 0) {
            if (!b.has(sa.shapeDatas, 4u * uint64_t(sa.nbShapes))) return refuse("shape list past the end");
            for (int s = 0; s < sa.nbShapes; s++) {
                const uint32_t o = b.u32(uint64_t(sa.shapeDatas) + 4u * uint64_t(s));
                if (o != 0 && !b.has(o, frames * 4)) return refuse("shape track past the end");
            }
            shapes = sa.nbShapes;
        }
    }
    for (int i = 0; i < n; i++) {
        const int f = b.p[h.formatID + uint32_t(i)];
        const uint64_t off = b.u32(uint64_t(h.nodeList) + 4u * uint64_t(i));
        const size_t rec = formatRecordBytes(f, h.nbFrames);
        if (rec == 0) continue; // reported at build, decoded as identity
        // The record must be in range before the next two tests, since they read the array offsets
        // out of it.
        if (!b.has(off, rec)) return refuse("node record past the end");
        if (hasC(f) && !b.has(b.u32(off), frames)) return refuse("c array past the end");
        if (zBytes(f) && !b.has(b.u32(off + 4), frames * zBytes(f))) return refuse("z array past the end");
    }
    info->nbNodes = n;
    info->nbShapes = shapes;
    return 0;
}

size_t motionRecordBytes(const MotionFileInfo& info) {
    // Must match the layout in motionRecordBuild: Motion, nodes, ShapeAnime, then the shape
    // pointers. The ShapeAnime room is counted even when the file has none.
    return align16(sizeof(Motion)) + align16(sizeof(MotionNode) * size_t(info.nbNodes)) +
           align16(sizeof(ShapeAnime)) + sizeof(const uint8_t*) * size_t(info.nbShapes);
}

Motion* motionRecordBuild(void* room, const void* data, int32_t size, const MotionFileInfo& info) {
    const Bytes b{static_cast<const uint8_t*>(data), uint64_t(size)};
    MobHeader h;
    std::memcpy(&h, b.p, sizeof h);
    auto* base = static_cast<uint8_t*>(room);
    auto* nodes = reinterpret_cast<MotionNode*>(base + align16(sizeof(Motion)));
    uint8_t* after = reinterpret_cast<uint8_t*>(nodes) + align16(sizeof(MotionNode) * size_t(info.nbNodes));
    Motion* m = new (base) Motion{};
    m->nbFrames = h.nbFrames;
    m->rootPos = b.p + h.rootPos;
    m->formatID = b.p + h.formatID;
    m->nodeList = nodes;
    m->nbNodes = info.nbNodes;
    m->formatOffset = h.formatID;
    m->data = b.p;
    m->size = size;
    for (int i = 0; i < info.nbNodes; i++) {
        // Starts with null pointers, so a node skipped below for its format keeps rec, c and z
        // null.
        MotionNode& nd = *new (&nodes[i]) MotionNode{};
        nd.format = m->formatID[i];
        const uint32_t off = b.u32(uint64_t(h.nodeList) + 4u * uint64_t(i));
        if (formatRecordBytes(nd.format, h.nbFrames) == 0) {
            std::printf("Invalid node formatID: (%d)\n", nd.format);
            std::printf("このMOBファイルは壊れているか、バージョンが古いです。\n");
            continue;
        }
        nd.rec = b.p + off;
        if (hasC(nd.format)) nd.c = b.p + b.u32(off);
        if (zBytes(nd.format)) nd.z = b.p + b.u32(off + 4u);
    }
    if (h.formatID > kMobShapeWord) {
        auto* sa = new (after) ShapeAnime{};
        auto* list = reinterpret_cast<const uint8_t**>(after + align16(sizeof(ShapeAnime)));
        MobShapeAnime raw;
        std::memcpy(&raw, b.p + b.u32(kMobShapeWord), sizeof raw);
        // Takes the checked count, not raw.nbShapes, which may be nonzero with no list.
        sa->nbShapes = info.nbShapes;
        for (int s = 0; s < info.nbShapes; s++) {
            const uint32_t o = b.u32(uint64_t(raw.shapeDatas) + 4u * uint64_t(s));
            list[s] = o ? b.p + o : nullptr;
        }
        sa->shapeDatas = list;
        m->shapeAnime = sa;
    }
    return m;
}

Motion* InitMotionFile(const void* data, int32_t size, const char* filename, IOSMallocPtn* ptn) {
    MotionFileInfo info{};
    const char* why = nullptr;
    if (motionFileCheck(data, size, &info, &why) < 0) {
        std::printf("ReadMotionFile:refused. %s: %s\n", filename, why);
        return nullptr;
    }
    const size_t need = motionRecordBytes(info);
    // Asks for the largest free block first, so a request bigger than that never reaches
    // iosMalloc.
    void* room = int64_t(need) <= iosMallocLargestFree(ptn) ? iosMalloc(ptn, int(need)) : nullptr;
    if (!room) {
        std::printf("ReadMotionFile:refused. %s: no room for %d bytes\n", filename, int(need));
        return nullptr;
    }
    return motionRecordBuild(room, data, size, info);
}

int CheckMotionIncludeFacialData(const Motion* mot) {
    // The build uses the same offset test, so 0 also comes back for a shape record with no shapes.
    return mot && mot->formatOffset > kMobShapeWord ? 0 : -1;
}
