/*
 * Lays out a model file in one growing byte string, in which each offset counts from the start of
 * the file. Headers and the object table come before the data they point to, so they are first
 * written as placeholders and filled in once the offsets are known. Per object, the tables are
 * appended one after another, and lists that others point to go out before the table holding their
 * offsets.
 */
#include "tools/w4n_write.hpp"

#include <cstring>

namespace {

// The file so far, plus an optional list of named parts. Records are appended as raw memory, so
// the format structs must have the file's exact layout.
struct Out {
    std::string s;
    std::vector<W4nSection>* sec;
    uint32_t at() const { return uint32_t(s.size()); }
    // Pads with zeros to the next multiple of 16: size 33 becomes 48, and 48 stays.
    void align() { s.resize((s.size() + 15) & ~size_t(15), '\0'); }
    void mark(const std::string& w) {
        if (sec) sec->push_back({w, at()});
    }
    template <class T> uint32_t put(const T& v) {
        uint32_t a = at();
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
        return a;
    }
    // Appends a whole table at an aligned offset and returns that offset. An empty table gets no
    // section mark and returns 0, which is never a real table's place because the file header is
    // there.
    template <class T> uint32_t table(const std::vector<T>& v, const std::string& w) {
        align();
        if (!v.empty()) mark(w);
        uint32_t a = at();
        for (const T& x : v) put(x);
        return v.empty() ? 0 : a;
    }
    void poke32(uint32_t off, uint32_t v) { std::memcpy(&s[off], &v, 4); }
};

W4NTABLE ref(uint32_t off, size_t n) {
    return W4NTABLE{off, int32_t(n), {0, 0}};
}

// Appends the object's tables and gathers their offsets in a local header, which is copied over
// the placeholder at headerAt at the end.
void object(Out& o, const W4nObjectSpec& ob, uint32_t headerAt, int index) {
    const std::string p = "object " + std::to_string(index) + " ";
    OBJECTHEADER h{};
    // A name too long for the field is cut to fit and still ends in a zero byte.
    std::snprintf(h.objectid, sizeof h.objectid, "%s", ob.name.c_str());
    std::memcpy(h.idcord, "OBJH", 4);
    h.normalize = 1.0f;
    for (int k = 0; k < 4; k++) h.initial_matrix[k][k] = 1.0f;
    h.vertex = ref(o.table(ob.vertex, p + "vertices"), ob.vertex.size());
    h.normal = ref(o.table(ob.normal, p + "normals"), ob.normal.size());
    h.texuv = ref(o.table(ob.texuv, p + "texture coordinates"), ob.texuv.size());
    h.color = ref(o.table(ob.color, p + "colours"), ob.color.size());
    h.material = ref(o.table(ob.material, p + "materials"), ob.material.size());
    h.texture = ref(o.table(ob.texture, p + "textures"), ob.texture.size());

    std::vector<uint32_t> runs;
    for (size_t c = 0; c < ob.cluster.size(); c++) {
        std::vector<CLSTDAT> run = ob.cluster[c].run;
        // The node -1 record ends the run. It also means that a cluster without entries still has
        // a real offset.
        run.push_back(CLSTDAT{-1, 0, {0, 0}});
        runs.push_back(o.table(run, p + "cluster run " + std::to_string(c)));
    }
    std::vector<CLSTTBL> ct;
    for (size_t c = 0; c < ob.cluster.size(); c++) ct.push_back(CLSTTBL{runs[c], ob.cluster[c].node, {0, 0}});
    h.cluster = ref(o.table(ct, p + "cluster table"), ct.size());

    std::vector<uint32_t> chains;
    for (size_t c = 0; c < ob.chain.size(); c++) {
        std::vector<STRPDAT> recs;
        for (const auto& strip : ob.chain[c]) {
            // Each strip starts with a record holding its vertex count, and an all-zero record
            // ends the chain: strips of 4 and 3 vertices take 5 + 4 + 1 = 10 records. A strip must
            // not be empty, as its count record would equal the end record, and may hold at most
            // 32,767 vertices.
            recs.push_back(STRPDAT{int16_t(strip.size()), 0, 0, 0, 0, 0, 0, 0});
            recs.insert(recs.end(), strip.begin(), strip.end());
        }
        recs.push_back(STRPDAT{});
        chains.push_back(o.table(recs, p + "strip chain " + std::to_string(c)));
    }
    h.strip = ref(o.table(chains, p + "strip table"), chains.size());
    h.polygon = ref(o.table(ob.polygon, p + "polygons"), ob.polygon.size());

    std::vector<uint32_t> shapes;
    for (size_t k = 0; k < ob.shape.size(); k++) {
        // The 0 keeps the slot, so later shapes hold their index.
        if (ob.shape[k].empty()) {
            shapes.push_back(0);
            continue;
        }
        std::vector<SHAPEDAT> r = ob.shape[k];
        r.push_back(SHAPEDAT{{0, 0, 0, 0}, -1, {0, 0, 0}});
        shapes.push_back(o.table(r, p + "shape " + std::to_string(k)));
    }
    h.shape = ref(o.table(shapes, p + "shape table"), shapes.size());
    // The address is taken only now because appending may move the string's buffer.
    std::memcpy(&o.s[headerAt], &h, sizeof h);
}

} // namespace

// Section marks are added to the caller's list, which is not cleared first.
std::string w4nWrite(const W4nModelSpec& m, std::vector<W4nSection>* sections) {
    Out o{{}, sections};
    o.mark("file header");
    W4NHEADER fh{};
    std::memcpy(&fh.w4nid, "W4N0", 4);
    fh.objnum = uint32_t(m.object.size());
    fh.clusternum = m.clusternum;
    o.put(fh);
    o.align();
    o.mark("object table");
    fh.objh_ptr = o.at();
    // Reserves one offset per object; slot i, at objh_ptr + 4 * i, is filled when that object's
    // header is placed.
    for (size_t i = 0; i < m.object.size(); i++) o.put(uint32_t(0));
    for (size_t i = 0; i < m.object.size(); i++) {
        o.align();
        o.mark("object " + std::to_string(i) + " header");
        uint32_t at = o.put(OBJECTHEADER{});
        o.poke32(fh.objh_ptr + 4 * uint32_t(i), at);
        object(o, m.object[i], at, int(i));
    }
    // Writes the file header again, now with objh_ptr set.
    std::memcpy(&o.s[0], &fh, sizeof fh);
    o.align();
    return o.s;
}

// The repeat value and the shadow flag travel in two components of the diffuse colour.
MATDAT w4nMaterial(float transparency, uint8_t repeat, bool castsShadow) {
    MATDAT d{};
    d.diffuse_color[1] = repeat;
    d.diffuse_color[2] = castsShadow ? 1 : 0;
    d.transparency = transparency;
    return d;
}

TEXDAT w4nTexture(const std::string& name, float repeatU, float repeatV) {
    TEXDAT t{};
    std::snprintf(t.texture_name, sizeof t.texture_name, "%s", name.c_str());
    t.repeat_flag[0] = repeatU;
    t.repeat_flag[1] = repeatV;
    return t;
}

// The leading zeros fill the count field and the one after it. Indices are narrowed to 16 bits, so
// they must not exceed 32,767.
STRPDAT w4nVertex(int vertex, int normal, int texuv, int color, int material, int texture) {
    return STRPDAT{0,
                   0,
                   int16_t(vertex),
                   int16_t(normal),
                   int16_t(texuv),
                   int16_t(color),
                   int16_t(material),
                   int16_t(texture)};
}
