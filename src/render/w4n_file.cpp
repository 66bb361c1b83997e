/*
 * Turns a model file into native records in two runs of the same parser. Parser::file first walks
 * the bytes with a Carve that has no base, which checks the data and adds up the space;
 * w4n_ReadFile then allocates one block of that size and runs it again to copy. Both runs must
 * therefore ask the Carve for the same sizes in the same order, whether or not a pointer comes
 * back. The counts that object() reads first are the limits for the index checks that follow.
 */
#include "src/render/w4n_file.hpp"
#include "src/render/w4n_file_local.hpp"

#include "src/render/render_heap.hpp"

#include <cstring>

const char* const kW4nNoObjh = "object header without OBJH";

namespace {

// Places records in the block 16-byte aligned; without a base it only measures.
struct Carve {
    uint8_t* base = nullptr;
    // Bytes taken so far; after the measuring run it is the size to allocate.
    size_t off = 0;
    // Starts are rounded up relative to base: with off at 20, three 16-byte records go at 32 and
    // leave off at 80. The zero fill leaves entries that are not written later null. There is no
    // bounds test, since the measuring run has already fixed the size.
    template <class T> T* take(size_t n) {
        size_t at = (off + 15) & ~size_t(15);
        off = at + n * sizeof(T);
        if (!base || n == 0) return nullptr;
        std::memset(base + at, 0, n * sizeof(T));
        return reinterpret_cast<T*>(base + at);
    }
};

struct Parser {
    const uint8_t* b;
    uint32_t size;
    const char* why = nullptr;

    bool fail(const char* w) {
        if (!why) why = w;
        return false;
    }
    // Testing off first keeps size - off from wrapping, and the 64-bit n keeps the product from
    // overflowing. With size 100 and off 90, one 16-byte record fails because 16 > 10.
    bool fits(uint32_t off, uint64_t n, uint32_t rec) const { return off <= size && n * rec <= size - off; }
    // Copies because a file offset may be unaligned for T; it checks nothing, so call fits()
    // first.
    template <class T> T at(uint32_t off) const {
        T v;
        std::memcpy(&v, b + off, sizeof v);
        return v;
    }
    uint32_t u32(uint32_t off) const { return at<uint32_t>(off); }

    // A table of t.num records of T; copied when the carve has a base.
    template <class T> bool table(const W4NTABLE& t, Carve& c, T*& out, int32_t& num, const char* what) {
        num = t.num;
        out = nullptr;
        if (t.num < 0 || (t.num > 0 && !fits(t.offset, uint64_t(t.num), sizeof(T)))) return fail(what);
        out = c.take<T>(size_t(t.num));
        if (out) std::memcpy(static_cast<void*>(out), b + t.offset, size_t(t.num) * sizeof(T));
        return true;
    }

    // With none set, -1 is accepted as "no entry"; other negative values still fail.
    static bool inRange(int32_t i, int32_t n, bool none) { return (none && i == -1) || (i >= 0 && i < n); }

    // Each chain is a row of 16-byte heads, each followed by as many vertex records as its
    // back_face says, up to a head of 0. Lengths 3 and 4 put the second head at +64 and the end at
    // +144, giving n = 2.
    bool strips(const OBJECTHEADER& h, Carve& c, ObjectHeader& o) {
        o.strip_num = h.strip.num;
        if (h.strip.num < 0 || !fits(h.strip.offset, uint64_t(h.strip.num), 4))
            return fail("strip table out of the file");
        o.strip_table = c.take<W4nChain>(size_t(h.strip.num));
        for (int32_t k = 0; k < h.strip.num; k++) {
            uint32_t head = u32(h.strip.offset + 4 * uint32_t(k));
            int32_t n = 0;
            // Walk once to count and check, then place the strips.
            for (uint32_t p = head;; n++) {
                if (!fits(p, 1, sizeof(STRPDAT))) return fail("strip chain not ended inside the file");
                int32_t cnt = at<STRPDAT>(p).back_face;
                if (cnt < 0) return fail("negative strip length");
                if (cnt == 0) break;
                if (!fits(p + 16, uint64_t(cnt), sizeof(STRPDAT)))
                    return fail("strip past the end of the file");
                for (int32_t v = 0; v < cnt; v++) {
                    STRPDAT r = at<STRPDAT>(p + 16 + 16 * uint32_t(v));
                    // Only the vertex index is required; the others may be -1. The counts come
                    // from tables object() has already read.
                    if (!inRange(r.vertex_index, o.vertex_num, false) ||
                        !inRange(r.normal_index, o.normal_num, true) ||
                        !inRange(r.texuv_index, o.texuv_num, true) ||
                        !inRange(r.color_index, o.color_num, true) ||
                        !inRange(r.material_index, o.material_num, true) ||
                        !inRange(r.texture_index, o.texture_num, true))
                        return fail("strip index out of its table");
                }
                // cnt is at least 1 here, so p moves forward each time and the walk must end.
                p += 16 * (uint32_t(cnt) + 1);
            }
            // Taken before the vertex records so that the chain's strips lie in one array that
            // strip_table can point at.
            W4nStrip* s = c.take<W4nStrip>(size_t(n));
            uint32_t p = head;
            for (int32_t i = 0; i < n; i++) {
                int32_t cnt = at<STRPDAT>(p).back_face;
                // Taken outside the test of s so that the measuring run counts these bytes too.
                STRPDAT* rec = c.take<STRPDAT>(size_t(cnt));
                if (s) {
                    std::memcpy(static_cast<void*>(rec), b + p + 16, size_t(cnt) * sizeof(STRPDAT));
                    s[i] = W4nStrip{cnt, 0, rec};
                }
                p += 16 * (uint32_t(cnt) + 1);
            }
            if (o.strip_table) o.strip_table[k] = W4nChain{s, n};
        }
        return true;
    }

    // A run ends at the first negative vertex_index, and that record is copied too: vertices 4, 7,
    // -1 give n = 2 and three records.
    bool clusters(const OBJECTHEADER& h, Carve& c, ObjectHeader& o) {
        o.cluster_num = h.cluster.num;
        if (h.cluster.num < 0 || !fits(h.cluster.offset, uint64_t(h.cluster.num), sizeof(CLSTTBL)))
            return fail("cluster table out of the file");
        o.cluster_table = c.take<W4nCluster>(size_t(o.cluster_num));
        for (int32_t k = 0; k < o.cluster_num; k++) {
            CLSTTBL ct = at<CLSTTBL>(h.cluster.offset + 16 * uint32_t(k));
            if (ct.cluster_no < 0) return fail("negative cluster node");
            int32_t n = 0;
            for (;; n++) {
                uint32_t p = ct.cluster_ptr + 16 * uint32_t(n);
                if (ct.cluster_ptr > size || !fits(p, 1, sizeof(CLSTDAT)))
                    return fail("cluster run not ended inside the file");
                int32_t vi = at<CLSTDAT>(p).vertex_index;
                if (vi < 0) break;
                if (vi >= o.vertex_num) return fail("cluster vertex out of its table");
            }
            CLSTDAT* run = c.take<CLSTDAT>(size_t(n) + 1);
            if (run) {
                std::memcpy(static_cast<void*>(run), b + ct.cluster_ptr, (size_t(n) + 1) * sizeof(CLSTDAT));
                o.cluster_table[k] = W4nCluster{run, ct.cluster_no};
            }
        }
        return true;
    }

    // A zero offset marks an empty shape, whose entry stays null from the zero fill. Otherwise the
    // records run up to index -1, which is copied as the end mark.
    bool shapes(const OBJECTHEADER& h, Carve& c, ObjectHeader& o) {
        o.shape_num = h.shape.num;
        if (h.shape.num < 0 || !fits(h.shape.offset, uint64_t(h.shape.num), 4))
            return fail("shape table out of the file");
        o.shape_table = c.take<SHAPEDAT*>(size_t(h.shape.num));
        for (int32_t k = 0; k < h.shape.num; k++) {
            uint32_t off = u32(h.shape.offset + 4 * uint32_t(k));
            if (off == 0) continue;
            int32_t n = 0;
            for (;; n++) {
                uint32_t p = off + 32 * uint32_t(n);
                if (off > size || !fits(p, 1, sizeof(SHAPEDAT)))
                    return fail("shape not ended inside the file");
                SHAPEDAT r = at<SHAPEDAT>(p);
                if (r.index == -1) break;
                // vector[3] picks the table the index is checked against: exactly 1.0 for
                // vertices, exactly 0.0 for normals; other values are refused.
                bool ok = r.vector[3] == 1.0f   ? r.index >= 0 && r.index < o.vertex_num
                          : r.vector[3] == 0.0f ? r.index >= 0 && r.index < o.normal_num
                                                : false;
                if (!ok) return fail("shape index out of its table");
            }
            SHAPEDAT* run = c.take<SHAPEDAT>(size_t(n) + 1);
            if (run) {
                std::memcpy(static_cast<void*>(run), b + off, (size_t(n) + 1) * sizeof(SHAPEDAT));
                o.shape_table[k] = run;
            }
        }
        return true;
    }

    bool polygons(const OBJECTHEADER& h, Carve& c, ObjectHeader& o) {
        POLYDAT* p = nullptr;
        if (!table(h.polygon, c, p, o.polygon_num, "polygon table out of the file")) return false;
        o.polygon_table = p;
        for (int32_t k = 0; k < o.polygon_num; k++) {
            POLYDAT r = at<POLYDAT>(h.polygon.offset + 80 * uint32_t(k));
            int used =
                r.vertex_num == 1 || r.vertex_num == 2 ? r.vertex_num : 0; // others: the converter's fault
            for (int j = 0; j < used; j++)
                if (!inRange(r.vertex_index[j], o.vertex_num, false) ||
                    !inRange(r.color_index[j], o.color_num, false) ||
                    (used == 2 && !inRange(r.texuv_index[j], o.texuv_num, false)))
                    return fail("polygon index out of its table");
            // Checked whatever the vertex count. A material is required, while a negative
            // texture_index passes.
            if (!inRange(r.material_index, o.material_num, false) || r.texture_index >= o.texture_num)
                return fail("polygon index out of its table");
        }
        return true;
    }

    bool object(uint32_t off, Carve& c, ObjectHeader& o) {
        if (!fits(off, 1, sizeof(OBJECTHEADER))) return fail("object header out of the file");
        OBJECTHEADER h = at<OBJECTHEADER>(off);
        if (std::memcmp(h.idcord, "OBJH", 4) != 0) return fail(kW4nNoObjh);
        std::memcpy(o.objectid, h.objectid, sizeof o.objectid);
        o.objectid[sizeof o.objectid - 1] = 0;
        std::memcpy(o.idcord, h.idcord, 4);
        o.normalize = h.normalize;
        std::memcpy(o.initial_matrix, h.initial_matrix, sizeof o.initial_matrix);
        o.initial_global_matrix = h.initial_global_matrix;
        o.work1 = o.work2 = nullptr;
        if (!table(h.vertex, c, o.vertex_table, o.vertex_num, "vertex table out of the file") ||
            !table(h.normal, c, o.normal_table, o.normal_num, "normal table out of the file") ||
            !table(h.texuv, c, o.texuv_table, o.texuv_num, "texture-coordinate table out of the file") ||
            !table(h.color, c, o.color_table, o.color_num, "colour table out of the file") ||
            !table(h.material, c, o.material_table, o.material_num, "material table out of the file") ||
            !table(h.texture, c, o.texture_table, o.texture_num, "texture table out of the file"))
            return false;
        for (int32_t k = 0; k < o.texture_num; k++) {
            TEXDAT t = at<TEXDAT>(h.texture.offset + 144 * uint32_t(k));
            size_t len = strnlen(t.texture_name, sizeof t.texture_name);
            // The end must fall within kTextureNameBytes: 31 characters pass, 32 do not.
            if (len >= size_t(kTextureNameBytes)) return fail("texture name too long");
        }
        return clusters(h, c, o) && strips(h, c, o) && polygons(h, c, o) && shapes(h, c, o);
    }

    bool file(Carve& c, W4nFile*& out) {
        if (size < sizeof(W4NHEADER)) return fail("shorter than its header");
        W4NHEADER h = at<W4NHEADER>(0);
        if (h.objnum == 0 || h.objnum > 0x7fff) return fail("bad object count");
        if (h.clusternum > 0x7fff) return fail("bad cluster count");
        if (!fits(h.objh_ptr, h.objnum, 4)) return fail("object table out of the file");
        // Zero means there is no texture list. The offsets are only checked; nothing from them is
        // kept in W4nFile.
        if (h.texh_ptr != 0) {
            if (!fits(h.texh_ptr, h.texnum, 4)) return fail("texture offsets out of the file");
            for (uint32_t k = 0; k < h.texnum; k++)
                if (u32(h.texh_ptr + 4 * k) >= size) return fail("texture offset out of the file");
        }
        // Must be the first take: it puts W4nFile at the start of the block, which is the address
        // w4n_FreeFile hands to freetolv.
        out = c.take<W4nFile>(1);
        ObjectHeader* objs = c.take<ObjectHeader>(h.objnum);
        // Receives the counts while measuring, when objs is null; each object overwrites it.
        ObjectHeader scratch{};
        for (uint32_t i = 0; i < h.objnum; i++)
            if (!object(u32(h.objh_ptr + 4 * i), c, objs ? objs[i] : scratch)) return false;
        if (out) *out = W4nFile{int32_t(h.objnum), int32_t(h.clusternum), objs};
        return true;
    }
};

} // namespace

W4nFile* w4n_ReadFile(const void* buf, int32_t size, const char** reason) {
    Parser p{static_cast<const uint8_t*>(buf), uint32_t(size < 0 ? 0 : size)};
    Carve measure;
    W4nFile* out = nullptr;
    // A null buf never reaches the parser, so why is unset and the reason becomes "no data".
    if (!buf || !p.file(measure, out)) {
        *reason = p.why ? p.why : "no data";
        return nullptr;
    }
    if (measure.off > size_t(malloc_FreeRoom())) {
        *reason = "no room for the model";
        return nullptr;
    }
    Carve fill{static_cast<uint8_t*>(malloctolv(int(measure.off)))};
    if (!fill.base) {
        *reason = "no room for the model";
        return nullptr;
    }
    // The result needs no test: the same bytes passed in the measuring run, so buf must not change
    // between the two.
    p.file(fill, out);
    return out;
}

// The header and its tables share one block, so no inner table may be freed by itself.
void w4n_FreeFile(W4nFile* file) {
    freetolv(file);
}
