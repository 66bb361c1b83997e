/*
 * Packs a motion spec into one byte string whose blocks point to each other by byte offset.
 * mobWrite sets aside zeroed space with reserve, fills it with put, and writes each offset in once
 * its target is placed. For each node mobFormatOf picks a layout by comparing the values as they
 * will be stored, and the same rounding in stored and mobHalf then supplies the bytes. The frame
 * count comes from the root track, so node tracks must hold at least that many frames.
 */
#include "tools/mob_write.hpp"

#include "formats/mob.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

uint16_t mobHalf(float v) {
    const uint16_t sign = std::signbit(v) ? 0x8000 : 0;
    const float a = std::fabs(v);
    // The negated test sends NaN here too. Zero has no encoding, so it becomes 2^-31 with its sign
    // kept.
    if (!(a >= 0x1p-31f)) return sign | 0x7c00; // the smallest magnitude
    if (a >= 2.0f) return sign | 0x03ff;        // just under 2
    int k;
    const float f = std::frexp(a, &k); // a = f 2^k, f in [0.5, 1)
    int e = 1 - k;                     // a 2^e in [1, 2)
    // For 0.75, f is 0.75 and k is 0, so e is 1 and m is 512, which packs to 0x0600.
    int m = int(std::lround((std::ldexp(f, 1) - 1.0f) * 1024.0f));
    // Rounding can carry into the next power of two: 0.99999 gives e 1 and m 1024, which becomes e
    // 0 and m 0, exactly 1. Just under 2 the carry takes e to -1, hence the test below.
    if (m == 1024) m = 0, e--;
    if (e < 0) return sign | 0x03ff;
    if (e > 31) return sign | 0x7c00;
    return uint16_t(sign | e << 10 | m);
}

namespace {

struct Stored {
    float x, y, z;
    int8_t wFlag;
};

Stored stored(const std::array<float, 4>& q, bool half) {
    Stored s{q[0], q[1], q[2], int8_t(q[3] < 0.0f ? -128 : 0)};
    if (!half) return s;
    s.x = mobHalfValue(mobHalf(q[0])), s.y = mobHalfValue(mobHalf(q[1])), s.z = mobHalfValue(mobHalf(q[2]));
    // Rounded components can have a squared length above 1; the cap keeps the square root real.
    const float n = std::min(1.0f, s.x * s.x + s.y * s.y + s.z * s.z);
    const float w = q[3] < 0.0f ? -std::sqrt(1.0f - n) : std::sqrt(1.0f - n);
    const int corr = std::clamp(int(std::lround(1000.0f * (q[3] - w))), -64, 63);
    // The correction is seven-bit two's complement under the sign bit: w -0.700 against a rebuilt
    // -0.697 gives -3, stored as 0x7d, so the byte is 0xfd.
    s.wFlag = int8_t(uint8_t((q[3] < 0.0f ? 0x80 : 0) | (corr & 0x7f)));
    return s;
}

// Takes an offset, not a pointer, because growing the string can move its bytes. The range must
// already be reserved.
template <typename T> void put(std::string& b, size_t at, const T& v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Returns the offset of n zero bytes after padding to align, so a field left unfilled reads as 0.
size_t reserve(std::string& b, size_t n, size_t align = 4) {
    while (b.size() % align) b.push_back('\0');
    const size_t at = b.size();
    b.append(n, '\0');
    return at;
}

} // namespace

// Without a forced format the track needs at least one frame, since frame 0 is the reference.
int mobFormatOf(const MobNodeTrack& t) {
    if (t.format) return t.format;
    const int base = t.half ? MOB_FORMAT_F16 : MOB_FORMAT_F32;
    bool xyConst = true, zConst = true;
    const Stored s0 = stored(t.q[0], t.half);
    for (const auto& q : t.q) {
        const Stored s = stored(q, t.half);
        // wFlag is compared as well because the layouts with constant x and y hold a single one
        // per record.
        xyConst = xyConst && s.x == s0.x && s.y == s0.y && s.wFlag == s0.wFlag;
        zConst = zConst && s.z == s0.z;
    }
    return base + (xyConst ? (zConst ? 1 : 2) : 0);
}

std::string mobWrite(const MobSpec& spec) {
    const int32_t frames = int32_t(spec.root.size());
    const int nodes = int(spec.nodes.size());
    const bool facial = spec.facial || !spec.shapes.empty();
    std::string b(facial ? 20 : 16, '\0');
    uint32_t shapeAt = 0;
    if (facial) {
        shapeAt = uint32_t(reserve(b, sizeof(MobShapeAnime)));
        put(b, kMobShapeWord, shapeAt);
        MobShapeAnime sa{int32_t(spec.shapes.size()), 0};
        if (!spec.shapes.empty()) {
            sa.shapeDatas = uint32_t(reserve(b, 4 * spec.shapes.size()));
            for (size_t s = 0; s < spec.shapes.size(); s++) {
                // An empty shape keeps offset 0 in the table; the others must hold a value for
                // each frame, as the copy reads that many.
                if (spec.shapes[s].empty()) continue;
                const size_t at = reserve(b, 4 * size_t(frames));
                std::memcpy(b.data() + at, spec.shapes[s].data(), 4 * size_t(frames));
                put(b, sa.shapeDatas + 4 * s, uint32_t(at));
            }
        }
        put(b, shapeAt, sa);
    }
    const uint32_t formatAt = uint32_t(b.size()); // 16 without shape data
    b.append(size_t(nodes), '\0');
    // The extra last entry stays 0. With 3 nodes and no shape record the format bytes take 16..18,
    // this list 20..35, and the root track starts at 36.
    const uint32_t listAt = uint32_t(reserve(b, 4 * size_t(nodes + 1)));
    const uint32_t rootAt = uint32_t(reserve(b, sizeof(MobRootPos) * size_t(frames)));
    for (int32_t f = 0; f < frames; f++)
        put(b, rootAt + sizeof(MobRootPos) * size_t(f),
            MobRootPos{spec.root[f][0], spec.root[f][1], spec.root[f][2]});
    for (int n = 0; n < nodes; n++) {
        const MobNodeTrack& t = spec.nodes[size_t(n)];
        const int fmt = mobFormatOf(t);
        b[formatAt + size_t(n)] = char(fmt);
        // The chosen format sets the width, not t.half, so a forced format is encoded in its own
        // precision.
        const Stored s0 = stored(t.q[0], fmt >= MOB_FORMAT_F16);
        size_t rec = 0;
        auto cArray = [&] {
            const size_t at = reserve(b, size_t(frames), 1);
            std::memcpy(b.data() + at, t.c.data(), size_t(frames));
            return uint32_t(at);
        };
        switch (fmt) {
            case MOB_FORMAT_F32:
                rec = reserve(b, sizeof(MobRotF32) * size_t(frames));
                for (int32_t f = 0; f < frames; f++) {
                    const Stored s = stored(t.q[size_t(f)], false);
                    put(b, rec + sizeof(MobRotF32) * size_t(f),
                        MobRotF32{t.c[size_t(f)], s.wFlag, {0, 0}, s.x, s.y, s.z});
                }
                break;
            case MOB_FORMAT_F16:
                rec = reserve(b, sizeof(MobRotF16) * size_t(frames));
                for (int32_t f = 0; f < frames; f++) {
                    const auto& q = t.q[size_t(f)];
                    put(b, rec + sizeof(MobRotF16) * size_t(f),
                        MobRotF16{t.c[size_t(f)], stored(q, true).wFlag, mobHalf(q[0]), mobHalf(q[1]),
                                  mobHalf(q[2])});
                }
                break;
            case MOB_FORMAT_F32_C: {
                // The record is reserved first but filled last, because it holds the offset of the
                // array placed after it.
                rec = reserve(b, sizeof(MobRotF32C));
                const uint32_t c = cArray();
                put(b, rec, MobRotF32C{c, s0.wFlag, {0, 0, 0}, s0.x, s0.y, s0.z});
                break;
            }
            case MOB_FORMAT_F16_C: {
                rec = reserve(b, sizeof(MobRotF16C));
                const uint32_t c = cArray();
                const auto& q = t.q[0];
                put(b, rec, MobRotF16C{c, s0.wFlag, 0, mobHalf(q[0]), mobHalf(q[1]), mobHalf(q[2])});
                break;
            }
            case MOB_FORMAT_F32_CZ: {
                rec = reserve(b, sizeof(MobRotF32CZ));
                const uint32_t c = cArray();
                const uint32_t z = uint32_t(reserve(b, 4 * size_t(frames)));
                for (int32_t f = 0; f < frames; f++) put(b, z + 4 * size_t(f), t.q[size_t(f)][2]);
                put(b, rec, MobRotF32CZ{c, z, s0.wFlag, {0, 0, 0}, s0.x, s0.y});
                break;
            }
            case MOB_FORMAT_F16_CZ: {
                rec = reserve(b, sizeof(MobRotF16CZ));
                const uint32_t c = cArray();
                const uint32_t z = uint32_t(reserve(b, 2 * size_t(frames), 2));
                for (int32_t f = 0; f < frames; f++) put(b, z + 2 * size_t(f), mobHalf(t.q[size_t(f)][2]));
                const auto& q = t.q[0];
                put(b, rec, MobRotF16CZ{c, z, s0.wFlag, 0, mobHalf(q[0]), mobHalf(q[1])});
                break;
            }
        }
        put(b, listAt + 4 * size_t(n), uint32_t(rec));
    }
    while (b.size() % 4) b.push_back('\0');
    put(b, 0, MobHeader{frames, rootAt, formatAt, listAt});
    return b;
}

MobRotF16 mobF16Element(uint8_t c, const std::array<float, 4>& q) {
    return MobRotF16{c, stored(q, true).wFlag, mobHalf(q[0]), mobHalf(q[1]), mobHalf(q[2])};
}
