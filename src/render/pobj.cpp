/*
 * Turns the bytes of a model file into a model object: copies its object headers, computes
 * bounding boxes, shifts the vertices, then finds the model's table row by name and has its
 * packets built. InitPObj runs this whole path, while AllocPObj stops after the boxes. Blocks
 * taken on the way are recorded in one shared list, and a ModelRefused that reaches build makes it
 * free them and return null, with the reason kept for pobj_Refusal. Afterwards pobj_DropFile can
 * give the file's memory back.
 */
#include "src/render/pobj.hpp"
#include "src/render/w4n_file_local.hpp"

#include "src/render/render_heap.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pac.hpp"
#include "src/render/w4n.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Starting minimum, and negated the starting maximum, so an object without vertices keeps an
// inverted box.
constexpr float kBoxLimit = 16777215.0f;

// Not cleared by a successful build, so it has meaning only after a null or -1 result.
const char* refusal;
// The list serves one build at a time: a nested build would clear the outer one's records.
std::vector<void*> taken; // blocks of the model being built, freed if it is refused

// Corner k of a box: x is the minimum when bit 0 of k is set, y with bit 1, z with bit 2.
void boxCorners(float out[8][4], const float lo[3], const float hi[3]) {
    for (int k = 0; k < 8; k++) {
        for (int a = 0; a < 3; a++) out[k][a] = (k >> a & 1) ? lo[a] : hi[a];
        out[k][3] = 1.0f;
    }
}

// Runs one model build; a refusal frees everything the build took.
template <class F> PObj* build(F&& f) {
    taken.clear();
    PObj* o = nullptr;
    try {
        o = f();
    } catch (const ModelRefused& r) {
        refusal = r.reason;
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) freetolv(*it);
        o = nullptr;
    }
    // On success the model owns its blocks; they are forgotten here, not freed.
    taken.clear();
    return o;
}

PObj* allocPObj(const void* buf, int32_t size, const char* filename) {
    const char* why = nullptr;
    W4nFile* f = w4n_ReadFile(buf, size, &why);
    if (!f) {
        if (why == kW4nNoObjh) std::printf("allocPObj:Invalid Object.\n");
        throw ModelRefused{why};
    }
    // Recorded before a later step can refuse, so that the file is freed too.
    taken.push_back(f);
    auto* o = static_cast<PObj*>(pobj_Take(int(sizeof(PObj)), "allocPObj:No Memory.\n"));
    *o = PObj{};
    pobj_BaseName(o->object_name, int(sizeof o->object_name), filename);
    o->load_address = f;
    o->object_num = int16_t(f->objnum);
    o->cluster_num = int16_t(f->clusternum);
    o->object_header = static_cast<ObjectHeader*>(
        pobj_Take(int(sizeof(ObjectHeader)) * f->objnum, "allocPObj:No Memory.\n"));
    // The copy is shallow: the headers' table pointers still lead into the file's memory.
    std::copy(f->object, f->object + f->objnum, o->object_header);
    MakeBoundingBox(o);
    return o;
}

void addOffset(PObj* o, float x, float y, float z) {
    const float d[3] = {x, y, z};
    for (int i = 0; i < o->object_num; i++) {
        ObjectHeader& h = o->object_header[i];
        for (int v = 0; v < h.vertex_num; v++) {
            h.vertex_table[v].x += x;
            h.vertex_table[v].y += y;
            h.vertex_table[v].z += z;
        }
        for (auto& c : o->Bounding[i])
            for (int a = 0; a < 3; a++) c[a] += d[a];
    }
}

PObj* initPObj(const void* buf, int32_t size, const char* filename, float x, float y, float z) {
    PObj* o = allocPObj(buf, size, filename);
    // Shifts before MakePacket, so that the conversion works on the moved vertices.
    addOffset(o, x, y, z);
    // MakePacket reports by its return value; throwing makes build free the blocks.
    if (MakePacket(o) != 0) throw ModelRefused{refusal};
    return o;
}

} // namespace

const char* pobj_Refusal() {
    return refusal;
}

// Never returns null: lack of room prints the caller's line and throws, so callers must run under
// build or another handler of ModelRefused.
void* pobj_Take(int size, const char* noRoom) {
    void* p = size <= malloc_FreeRoom() ? malloctolv(size) : nullptr;
    if (!p) {
        std::printf("%s", noRoom);
        throw ModelRefused{"no room for the model"};
    }
    taken.push_back(p);
    return p;
}

void pobj_Release(void* p) {
    auto it = std::find(taken.begin(), taken.end(), p);
    // Taken off the list first, or a later refusal would free the block a second time.
    if (it != taken.end()) taken.erase(it);
    freetolv(p);
}

void pobj_BaseName(char* out, int n, const char* path) {
    const char* s = std::strrchr(path, '/');
    s = s ? s + 1 : path;
    // The name ends at its first dot: data/door.v2.bin gives door. Longer names are cut to n - 1
    // characters, so n must be at least 1.
    size_t len = std::strcspn(s, ".");
    len = std::min(len, size_t(n - 1));
    std::memcpy(out, s, len);
    out[len] = 0;
}

PObj* AllocPObj(const void* buf, int32_t size, const char* filename) {
    return build([&] { return allocPObj(buf, size, filename); });
}

PObj* InitPObj(const void* buf, int32_t size, const char* filename, float x, float y, float z) {
    return build([&] { return initPObj(buf, size, filename, x, y, z); });
}

// The id chooses only the offset; MakePacket still finds the row with the other settings by name.
PObj* InitPObjById(const void* buf, int32_t size, const char* filename, int id) {
    // An id beyond the table has no row to give an offset.
    const bool row = id >= 0 && id < kModelDataRows;
    return InitPObj(buf, size, filename, row ? modelData[id].x : 0.0f, row ? modelData[id].y : 0.0f,
                    row ? modelData[id].z : 0.0f);
}

void MakeBoundingBox(PObj* o) {
    o->Bounding = static_cast<float(*)[8][4]>(pobj_Take(128 * o->object_num, "allocPObj:No Memory.\n"));
    float alo[3] = {kBoxLimit, kBoxLimit, kBoxLimit}, ahi[3] = {-kBoxLimit, -kBoxLimit, -kBoxLimit};
    for (int i = 0; i < o->object_num; i++) {
        const ObjectHeader& h = o->object_header[i];
        float lo[3] = {kBoxLimit, kBoxLimit, kBoxLimit}, hi[3] = {-kBoxLimit, -kBoxLimit, -kBoxLimit};
        for (int v = 0; v < h.vertex_num; v++) {
            const float p[3] = {h.vertex_table[v].x, h.vertex_table[v].y, h.vertex_table[v].z};
            for (int a = 0; a < 3; a++) {
                // Two separate tests, since the first vertex has to set both bounds.
                if (p[a] < lo[a]) lo[a] = p[a];
                if (p[a] > hi[a]) hi[a] = p[a];
                if (p[a] < alo[a]) alo[a] = p[a];
                if (p[a] > ahi[a]) ahi[a] = p[a];
            }
        }
        boxCorners(o->Bounding[i], lo, hi);
    }
    boxCorners(o->BoundingAll, alo, ahi);
}

int MakePacket(PObj* o) {
    int row = -1;
    size_t n = std::strlen(o->object_name);
    for (int r = 0; r < kModelDataRows && row < 0; r++) {
        char base[64];
        pobj_BaseName(base, int(sizeof base), modelDataName(r, MD_POLYGON));
        // Compares only the length of object_name, so a prefix is enough and the first such row
        // wins: door also matches a row named door2.
        if (std::strncmp(base, o->object_name, n) == 0) row = r;
    }
    if (row < 0) {
        refusal = "no model row names it";
        return -1;
    }
    const ModelData& md = modelData[row];
    std::printf("search & found object [%d]%s clp:%d light:%d\n", row, modelDataName(row, MD_POLYGON),
                int(md.clipKind), int(md.lighting_type));
    o->clipType = md.clipKind;
    o->alphaFunc = md.alphaFunc;
    o->lightRate = md.lightRate;
    o->ambientRate = md.ambientRate;
    o->shadowLength = md.shadowLength;
    try {
        auto* d = static_cast<DObj*>(pobj_Take(int(sizeof(DObj)), "MakePacket:No Memory.\n"));
        *d = initialDObj;
        d->light = static_cast<Light*>(pobj_Take(int(sizeof(Light)), "MakePacket:No Memory.\n"));
        *d->light = initialLight;
        d->light->id = md.lighting_type;
        d->polygon = o;
        d->rts =
            static_cast<ObjDat*>(pobj_Take(int(sizeof(ObjDat)) * o->object_num, "MakePacket:No Memory.\n"));
        std::fill(d->rts, d->rts + o->object_num, ObjDat{});
        o->firstdobj = d;
        // Lighting type 4, or a file already dropped, skips the conversion and still counts as
        // success.
        if (md.lighting_type != 4 && o->load_address && w4n_MakePacket(d) != 0) {
            refusal = pac_Refusal();
            return -1;
        }
    } catch (const ModelRefused& r) {
        refusal = r.reason;
        return -1;
    }
    return 0;
}

void FreePObj(PObj*) {}

void pobj_DropFile(PObj* o) {
    if (!o || !o->load_address) return;
    // A single object with shapes keeps the file for the whole model.
    for (int i = 0; i < o->object_num; i++)
        if (o->object_header[i].shape_num != 0) return;
    w4n_FreeFile(o->load_address);
    o->load_address = nullptr;
    for (int i = 0; i < o->object_num; i++) {
        // These tables lay in the freed file. Counts such as vertex_num stay, so loops over them
        // must not run after this.
        ObjectHeader& h = o->object_header[i];
        h.vertex_table = h.normal_table = nullptr;
        h.texuv_table = nullptr;
        h.color_table = nullptr;
        h.material_table = nullptr;
        h.texture_table = nullptr;
        h.cluster_table = nullptr;
        h.strip_table = nullptr;
        h.polygon_table = nullptr;
        h.shape_table = nullptr;
    }
}
