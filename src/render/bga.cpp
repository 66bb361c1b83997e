/*
 * Loads keyframed scene files and camera paths and plays them back. bga_InitData builds a tree of
 * objects, bga_ApplyDObject ties its nodes to models, lights and particles, bga_SetFrame picks a
 * frame and bga_CalcAnimation walks the tree on the matrix and quaternion stacks. That walk poses
 * models, moves lights, starts particles, fills the scene camera and gathers lightning points in a
 * global list of chains for bga_DispLightning. Camera paths go through bga_InitSdfCamera,
 * bga_SetCamFrame and bga_CalcSdfCamera, and share bgaCameraMatrix, bgaZoom and bgaCameraSet with
 * the scene files, so the last writer decides what bga_GetCameraMatrix returns.
 */
#include "src/render/bga.hpp"
#include "src/render/bga_local.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pobj.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// With no parent object and neither offset nor turn, a file set up by parseBga plays in world
// space until its localizeInfo is changed.
const BgaLocalizeInfo InitialBgaLocalizeInfo = {{0, 0, 0, 1}, {0, 0, 0, 1}, {nullptr, -1}, 1};
// Each hook is tested for null before its call, so one that is not registered just leaves out its
// effect.
BgaHooks bgaHooks;

// Indexed by ObjID, so the rows must keep the order of the ID_ constants. Range tests such as
// ID_AMBIENT_LIGHT to ID_SHADOW_BOX and ID_LIGHTNING_TARGET to ID_LIGHTNING_POINT lean on that
// order too.
const char* const IDNAME[BGA_OBJECT_TYPES] = {
    "ID_OBJECT",          "ID_NULLOBJECT", "ID_CAMERA",           "ID_ZOOM",
    "ID_3D_SPRITE",       "ID_LIGHT",      "ID_STAGE_LIGHT",      "ID_AMBIENT_LIGHT",
    "ID_SHADOW_BALL",     "ID_SHADOW_BOX", "ID_CAMERA_PARENT",    "ID_STAGE_LIGHT_NO_SHADOW",
    "ID_KYOMI_NULL",      "ID_PARTICLE",   "ID_LIGHTNING_TARGET", "ID_LIGHTNING_START",
    "ID_LIGHTNING_POINT",
};

// Newest chain first, with one chain per pairID. bga_InitLightning frees the list.
LightningChain* lightningChainHead;
// While this is 0, particleObject turns looped particles away.
int32_t uniqAnimationFlag;
// Nonzero while a scene file or a camera path drives the view. At 0, bga_GetCameraMatrix gives out
// no matrix and the walk stores neither zoom nor camera node.
int32_t bgaCameraSet;
// For a scene file this is the inverse of the camera node's matrix, so inverting it again yields
// the eye position, as bga_SetFrame does for its console line.
alignas(16) float bgaCameraMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
float bgaZoom;

namespace {

// Work values of one evaluation.
alignas(16) float pos[4], scl[4], pivot[4];
// The node's matrix turned about its pivot. It is valid only while pivotf is 1, for the object
// being evaluated.
alignas(16) float pivotm[4][4];
int32_t rot[4];
// Minus the sum of the z turns from the root down to the current node. bga_CalcObject restores it
// after the children, so siblings do not add up.
int32_t zrot;
float zpos;
int pivotf;
// Takes the writes meant for a stage light when none could be added or the game is paused.
LightObject dummyL;

// ---- reading -------------------------------------------------------------------------------

class FileView {
public:
    // A size of zero or less becomes an empty view, so that reading a record from it fails.
    FileView(const void* b, int32_t n) : b_(static_cast<const uint8_t*>(b)), n_(n > 0 ? uint64_t(n) : 0) {}
    // count records of each bytes at off lie in the file.
    bool fits(uint64_t off, uint64_t count, uint64_t each) const {
        // Subtracting and dividing, instead of multiplying, keeps offsets and counts from the file
        // from overflowing. With 100 bytes, off 40 and records of 12, (100 - 40) / 12 = 5, so 5
        // records fit and 6 do not.
        return off <= n_ && count <= (n_ - off) / each;
    }
    template <class T> bool read(uint64_t off, T& out) const {
        if (!fits(off, 1, sizeof(T))) return false;
        // A byte copy lets the record sit at an offset that is not aligned for T.
        std::memcpy(&out, b_ + off, sizeof(T));
        return true;
    }
    uint64_t size() const { return n_; }

private:
    const uint8_t* b_;
    uint64_t n_;
};

// Stage-partition blocks of one parse, freed together when the file is refused.
class Blocks {
public:
    // The allocator takes an int, hence the size limit. The zero fill is relied on: buildTree
    // tests Child for null, the next, Sibling and Parents lists end at null, and envelopes with a
    // constant record keep a key count of 0.
    void* get(size_t bytes) {
        void* p = bytes <= size_t(INT32_MAX) ? malloctolvstage(int(bytes)) : nullptr;
        if (!p) {
            failed = true;
            return nullptr;
        }
        std::memset(p, 0, bytes);
        kept_.push_back(p);
        return p;
    }
    // Nothing is freed when Blocks goes out of scope: after a successful load the blocks belong to
    // the returned data, and after a refusal this has to be called.
    void release() {
        for (void* p : kept_) freetolv(p);
        kept_.clear();
    }
    bool failed = false;

private:
    std::vector<void*> kept_;
};

struct Parse {
    const FileView& f;
    Blocks& blocks;
    const char* name;
    // Null means no failure so far. An empty string means the console line is already out, so
    // bga_InitData prints no second one.
    const char* why = nullptr;
};

// The first reason stays, so a precise one from readKeys is not replaced by the general one its
// caller gives on the way out. The fixed false lets callers fail in one statement.
bool refuse(Parse& p, const char* why) {
    if (!p.why) p.why = why;
    return false;
}

// The three key layouts of the file all become a BgaKey, so evalKeys can treat them alike: nine
// channels for a transform, six for morph weights, one for a plain envelope. Channels a layout
// lacks keep the zeros of their block.
template <class K> void toKey(const K& k, BgaKey& out);
template <> void toKey(const BgaFileKeyFrame& k, BgaKey& out) {
    for (int i = 0; i < 3; i++) out.v[i] = k.pos[i], out.v[3 + i] = k.rot[i], out.v[6 + i] = k.scl[i];
    out.tens = k.tens, out.cont = k.cont, out.linear = k.linear, out.step = k.step;
}
template <> void toKey(const BgaFileEnvelopeKey& k, BgaKey& out) {
    out.v[0] = k.value;
    out.tens = k.tens, out.cont = k.cont, out.linear = k.linear, out.step = k.step;
}
template <> void toKey(const BgaFileMorphGizmoKey& k, BgaKey& out) {
    for (int i = 0; i < 6; i++) out.v[i] = k.value[i];
    out.tens = k.tens, out.cont = k.cont, out.linear = k.linear, out.step = k.step;
}

// Keys of one motion whose header has been read.
template <class K> bool readKeys(Parse& p, const BgaFileMotion& m, BgaMotion& out) {
    // A motion with 0 keys is legal. Its list stays null, evalKeys returns 0 for it, and the
    // caller uses its default or leaves its target alone.
    out = BgaMotion{nullptr, m.keys, m.steps, 0.0f};
    if (m.keys == 0) return true;
    // The entire list is checked before anything is allocated, so a huge count in a short file
    // cannot ask for a huge block, and the reads in the loop need no test of their own.
    if (m.keylist == 0 || !p.f.fits(m.keylist, m.keys, sizeof(K)))
        return refuse(p, "a key list lies past the end");
    out.keylist = static_cast<BgaKey*>(p.blocks.get(sizeof(BgaKey) * m.keys));
    if (!out.keylist) return refuse(p, "no room for its records");
    for (uint32_t i = 0; i < m.keys; i++) {
        K k;
        p.f.read(uint64_t(m.keylist) + uint64_t(i) * sizeof(K), k);
        toKey(k, out.keylist[i]);
    }
    return true;
}

template <class K> bool readEnvelopeMotion(Parse& p, uint32_t data, BgaMotion& out) {
    BgaFileMotion m;
    if (!p.f.read(data, m)) return refuse(p, "an envelope lies past the end");
    return readKeys<K>(p, m, out);
}

// Each weight v becomes |v r| v, r = 1 / the sum of the absolute weights (1 for a sum of 0).
void normaliseMorph(BgaMotion& m) {
    // Weights 1 and 3 give r = 0.25 and become 0.25 * 1 = 0.25 and 0.75 * 3 = 2.25. The fabs
    // covers only the scaled factor, so a lone weight of -1 stays -1. This happens once at load,
    // and evalKeys then blends the converted values.
    for (uint32_t i = 0; i < m.keys; i++) {
        float* v = m.keylist[i].v;
        float s = 0.0f;
        for (int j = 0; j < 6; j++) s += std::fabs(v[j]);
        const float r = s == 0.0f ? 1.0f : 1.0f / s;
        for (int j = 0; j < 6; j++) v[j] = std::fabs(v[j] * r) * v[j];
    }
}

bool readEnvelopes(Parse& p, uint32_t at, BgaObject& o, uint32_t objOffset) {
    if (at == 0) return true;
    // The entries up to the one whose data is 0.
    uint64_t n = 0;
    // This pass checks the bounds and types and finds the count, so the pass that fills the
    // records can read the same headers again without testing them.
    for (;; n++) {
        BgaFileEnvelopeHeader h;
        if (!p.f.read(at + n * sizeof h, h)) return refuse(p, "an envelope list runs past the end");
        if (h.data == 0) break;
        if (h.type >= BGA_ENVELOPE_TYPES) {
            std::printf("Illegal Envelope Type : %p(%d)\n", reinterpret_cast<void*>(uintptr_t(objOffset)),
                        int(h.type));
            // The console line above already names the fault in the file, so the reason is left
            // empty.
            p.why = "";
            return false;
        }
    }
    if (n == 0) return true;
    o.Envelope = static_cast<BgaEnvelope*>(p.blocks.get(sizeof(BgaEnvelope) * n));
    if (!o.Envelope) return refuse(p, "no room for its records");
    o.EnvelopeNum = int32_t(n);
    for (uint64_t i = 0; i < n; i++) {
        BgaFileEnvelopeHeader h;
        p.f.read(at + i * sizeof h, h);
        BgaEnvelope& e = o.Envelope[i];
        e.type = h.type;
        bool ok = true;
        // The ENV_ types point to a motion with keys, the EXT_ types to one constant record. The
        // latter keep a motion of 0 keys, which bga_calcEnvelope does not advance.
        switch (h.type) {
            case ENV_DISSOLVE:
            case ENV_ZOOM:
            case ENV_INTENSITY:
            case ENV_FALLOFF: ok = readEnvelopeMotion<BgaFileEnvelopeKey>(p, h.data, e.motion); break;
            case ENV_MORPH_GIZMO:
                ok = readEnvelopeMotion<BgaFileMorphGizmoKey>(p, h.data, e.motion);
                if (ok) normaliseMorph(e.motion);
                break;
            case EXT_LIGHT_COLOR: {
                uint8_t c[4];
                ok = p.f.read(h.data, c);
                for (int k = 0; k < 4; k++) e.color[k] = float(c[k]);
                break;
            }
            case EXT_SCALE_MIN_MAX: ok = p.f.read(h.data, e.scale); break;
            case EXT_PIVOT: ok = p.f.read(h.data, e.pivot); break;
            case EXT_LIGHTNING: ok = p.f.read(h.data, e.lightning); break;
            case EXT_LIGHTNING_POINT:
                // The record's first 4 bytes: the pair and the order.
                ok = p.f.read(h.data, e.target);
                // lightningObject reads its record as lightning data for points too, so the pair
                // and the order are copied there, with the order carried in targetId.
                e.lightning.pairId = e.target.pairId;
                e.lightning.targetId = e.target.order;
                break;
            default: break;
        }
        if (!ok) return refuse(p, "an envelope lies past the end");
    }
    return true;
}

// Parents, children in file order; a parent that names no object, or a ring of parents, makes
// a root.
bool buildTree(Parse& p, BgaData& d, std::vector<BgaObject*>& objs) {
    const size_t n = objs.size();
    std::unordered_map<int16_t, size_t> byNo;
    // emplace keeps the earlier entry, so when two objects share a number the children go to the
    // first of them.
    for (size_t i = 0; i < n; i++) byNo.emplace(objs[i]->ObjNo, i);
    std::vector<long> parent(n, -1);
    for (size_t i = 0; i < n; i++) {
        if (objs[i]->ParentObj == -1) continue;
        auto it = byNo.find(objs[i]->ParentObj);
        if (it == byNo.end()) {
            std::printf("bga_InitData: %s: object %s names no parent %d; it becomes a root\n", p.name,
                        objs[i]->ObjectName, int(objs[i]->ParentObj));
            objs[i]->ParentObj = -1;
            continue;
        }
        parent[i] = long(it->second);
    }
    // A walk of more than n steps must have met an object twice. Each cut is seen by the later
    // walks: with A under B and B under A, A becomes a root and B stays its child. The depth count
    // that follows would not end if a ring were left.
    for (size_t i = 0; i < n; i++) {
        size_t steps = 0;
        for (long j = parent[i]; j >= 0 && steps <= n; j = parent[size_t(j)]) steps++;
        if (steps > n) {
            std::printf("bga_InitData: %s: object %s is its own ancestor; it becomes a root\n", p.name,
                        objs[i]->ObjectName);
            parent[i] = -1;
            objs[i]->ParentObj = -1;
        }
    }
    size_t roots = 0;
    for (size_t i = 0; i < n; i++) {
        int depth = 1;
        for (long j = parent[i]; j >= 0; j = parent[size_t(j)]) depth++;
        // The limit bounds the recursion of bga_CalcObject, which pushes on the matrix and
        // quaternion stacks at each level.
        if (depth > kBgaMaxDepth) return refuse(p, "the object tree is too deep");
        if (parent[i] < 0) roots++;
    }
    // The extra entry stays null and ends the loop over the roots in bga_CalcAnimation.
    d.Parents = static_cast<BgaObject**>(p.blocks.get(sizeof(BgaObject*) * (roots + 1)));
    if (!d.Parents) return refuse(p, "no room for its records");
    // The newest child of each object, so the next one is hung behind it without walking the
    // siblings, and file order is kept.
    std::vector<BgaObject*> last(n, nullptr);
    size_t r = 0;
    for (size_t i = 0; i < n; i++) {
        if (parent[i] < 0) {
            d.Parents[r++] = objs[i];
            continue;
        }
        const size_t q = size_t(parent[i]);
        if (!objs[q]->Child)
            objs[q]->Child = objs[i];
        else
            last[q]->Sibling = objs[i];
        last[q] = objs[i];
    }
    return true;
}

BgaData* parseBga(Parse& p) {
    BgaFileHeader h;
    if (!p.f.read(0, h) || std::memcmp(h.BgaID, "BGA", 3) != 0) {
        std::printf("this is not bga file.\n");
        p.why = "";
        return nullptr;
    }
    auto* d = static_cast<BgaData*>(p.blocks.get(sizeof(BgaData)));
    auto* li = static_cast<BgaLocalizeInfo*>(p.blocks.get(sizeof(BgaLocalizeInfo)));
    if (!d || !li) return refuse(p, "no room for its records"), nullptr;
    *li = InitialBgaLocalizeInfo;
    d->groupNo = h.groupNo;
    d->AnimFlag = ANIM_OFF;
    d->CameraFlag = h.CameraFlag;
    d->Frame = h.Frame;
    d->localizeInfo = li;
    // The chain of objects, ended by a 0 offset or a repeated object.
    std::vector<uint32_t> offsets;
    std::unordered_set<uint32_t> seen;
    for (uint32_t at = h.FirstObj; at != 0;) {
        if (!seen.insert(at).second) {
            std::printf("bga_InitData: %s: the object chain returns to offset %u; it ends there\n", p.name,
                        at);
            break;
        }
        BgaFileObject o;
        if (!p.f.read(at, o)) return refuse(p, "an object lies past the end"), nullptr;
        offsets.push_back(at);
        at = o.Obj;
    }
    // ObjectNum is an int16_t, so a longer chain could not be counted.
    if (offsets.size() > size_t(INT16_MAX)) return refuse(p, "too many objects"), nullptr;
    std::vector<BgaObject*> objs;
    BgaObject* prev = nullptr;
    for (uint32_t at : offsets) {
        BgaFileObject fo;
        // This read cannot fail, because the pass that collected the offsets has read the same
        // record.
        p.f.read(at, fo);
        auto* o = static_cast<BgaObject*>(p.blocks.get(sizeof(BgaObject)));
        if (!o) return refuse(p, "no room for its records"), nullptr;
        o->ObjID = fo.ObjID;
        o->ObjNo = fo.ObjNo;
        std::memcpy(o->ObjectName, fo.ObjectName, sizeof o->ObjectName);
        // The name field of the file need not end in a zero, but the strcmp calls and the console
        // lines need one.
        o->ObjectName[sizeof o->ObjectName - 1] = '\0';
        o->ParentObj = fo.ParentObj;
        if (o->ObjID == ID_CAMERA_PARENT)
            std::printf("%s[%s]:%p\n", o->ObjectName, IDNAME[ID_CAMERA_PARENT], static_cast<void*>(o));
        if (!readKeys<BgaFileKeyFrame>(p, fo.Motion, o->Motion)) return nullptr;
        if (!readEnvelopes(p, fo.Envelope, *o, at)) return nullptr;
        if (prev)
            prev->next = o;
        else
            d->FirstObj = o;
        prev = o;
        objs.push_back(o);
    }
    d->ObjectNum = int16_t(objs.size());
    if (!buildTree(p, *d, objs)) return nullptr;
    return d;
}

// ---- evaluation ----------------------------------------------------------------------------

int frameRate() {
    if (systemStatus.FRAME_STEP <= 0) debug_assertMessage(QR_MODULE, __LINE__, "FRAME_STEP is 0.\n");
    // This is an integer division. With FRAME_STEP 2, VSYNC_TIMING 0 gives 60 / 2 = 30 and
    // VSYNC_TIMING 1 gives 50 / 2 = 25.
    return (60 - 10 * systemStatus.VSYNC_TIMING) / systemStatus.FRAME_STEP;
}

// A float as an int, 0 for NaN, clamped to the int range.
int32_t toInt(float f) {
    if (!(f == f)) return 0;
    // Converting a float outside the int range is undefined in C++. 2147483520 is the largest
    // float below 2 to the power 31, so the values that pass this test can be converted.
    if (f >= 2147483520.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return int32_t(f);
}

bool pal() {
    return systemStatus.VSYNC_TIMING == 1;
}

// Counter past a limit: strictly in the first edition, from the limit on in the later one.
bool reached(float counter, float limit) {
    return kLater ? limit <= counter : counter > limit;
}

// The mode affects just the scale channels, and only in the later edition: particles get them
// quantised per key, lightning gets them without blending.
enum KeyMode { KEYS_PLAIN, KEYS_PARTICLE, KEYS_LIGHTNING };

// A particle object's key scale by its sum: above 4 (0, 1, 0), above 0 (1, 0, 0), else 0.
void quantiseScale(const float* in, float* out) {
    // The result is a pair of switches for particleObject: out[1] leads to
    // setParticleEffectActiveSensing, out[0] to setParticleEffect. A scale of (2, 2, 1) sums to 5
    // and gives (0, 1, 0), while (1, 1, 1) gives (1, 0, 0).
    const float s = in[0] + in[1] + in[2];
    out[0] = s > 4.0f ? 0.0f : s > 0.0f ? 1.0f : 0.0f;
    out[1] = s > 4.0f ? 1.0f : 0.0f;
    out[2] = 0.0f;
}

// Channels of key i as evaluated (the particle scale quantised in the later edition).
void channels(const BgaMotion& m, uint32_t i, int n, KeyMode mode, float* out) {
    std::memcpy(out, m.keylist[i].v, sizeof(float) * size_t(n));
    // Nine channels mark a transform, the layout that has a scale at 6 to 8.
    if (kLater && mode == KEYS_PARTICLE && n == 9) quantiseScale(m.keylist[i].v + 6, out + 6);
}

// The keys at the motion's counter into n channels: 0 without keys.
int evalKeys(const BgaMotion& m, int n, KeyMode mode, float* out) {
    const uint32_t N = m.keys;
    if (N == 0 || !m.keylist) return 0;
    if (N == 1) {
        channels(m, 0, n, mode, out);
        return 1;
    }
    // Key steps are in file frames, so the counter is converted before it is compared with them.
    const float t = bga_FrameOfCounter(m.counter);
    auto frame = [&](uint32_t i) { return float(m.keylist[i].step); };
    uint32_t k = 0;
    // Looks for k with frame(k) <= t < frame(k + 1). A time before the first key, or a list of two
    // keys, takes k = 0 at once. Since lo < hi, mid + 1 is a valid index. Past the last key lo
    // arrives at N - 1. lo > hi can come up when the steps do not ascend, and then k falls back to
    // 0.
    if (!(t < frame(0)) && N != 2) {
        long lo = 0, hi = long(N) - 1;
        for (;;) {
            if (lo == hi) {
                k = uint32_t(lo);
                break;
            }
            if (lo > hi) {
                k = 0;
                break;
            }
            const long mid = (lo + hi) / 2;
            if (frame(uint32_t(mid)) <= t && t < frame(uint32_t(mid + 1))) {
                k = uint32_t(mid);
                break;
            }
            if (frame(uint32_t(mid + 1)) <= t)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
    }
    // The segment needs a key at k + 1, so a time past the last key uses the final pair.
    if (k > N - 2) k = N - 2;
    const float f0 = frame(k), f1 = frame(k + 1);
    // Two keys on the same frame give u = 1, which selects the later one and avoids a division by
    // zero.
    const float u = f1 > f0 ? (t - f0) / (f1 - f0) : 1.0f;
    float P0[9], P1[9];
    channels(m, k, n, mode, P0);
    channels(m, k + 1, n, mode, P1);
    const BgaKey& K0 = m.keylist[k];
    const BgaKey& K1 = m.keylist[k + 1];
    // The flag of the key that ends the segment decides how the whole segment is blended.
    if (K1.linear) {
        for (int c = 0; c < n; c++) out[c] = P0[c] + u * (P1[c] - P0[c]);
    } else {
        const float u2 = u * u, u3 = u2 * u;
        // Hermite weights: u = 0 yields exactly P0 and u = 1 exactly P1, whatever the tangents
        // are. Halfway, h1 and h2 are 0.5, h3 is 0.125 and h4 is -0.125.
        const float h2 = 3 * u2 - 2 * u3, h1 = 1 - h2, h3 = u3 - 2 * u2 + u, h4 = u3 - u2;
        // The first key (or one without a key before it) and the last leave along 2(1 - T) d.
        const bool first = K0.step == 0 || k == 0;
        // A key that reaches the motion's length ends the curve even if more keys follow. The test
        // k + 2 >= N also keeps the read of key k + 2 inside the list.
        const bool last = !(float(K1.step) < float(m.steps)) || k + 2 >= N;
        float Pm[9] = {}, P2[9] = {};
        if (!first) channels(m, k - 1, n, mode, Pm);
        if (!last) channels(m, k + 2, n, mode, P2);
        const float fm = first ? 0.0f : frame(k - 1), f2 = last ? 0.0f : frame(k + 2);
        const float T0 = K0.tens, C0 = K0.cont, T1 = K1.tens, C1 = K1.cont;
        for (int c = 0; c < n; c++) {
            const float d = P1[c] - P0[c];
            // The ratio of frame spans makes up for uneven spacing. With tension and continuity 0
            // and values 0, 10, 30 at frames 0, 10, 20, the segment from 10 to 20 starts with ((10
            // - 0) + (30 - 10)) * 10 / 20 = 15.
            const float ta = first ? 2 * (1 - T0) * d
                                   : ((1 - T0) * (1 + C0) * (P0[c] - Pm[c]) + (1 - T0) * (1 - C0) * d) *
                                         (f1 - f0) / (f1 - fm);
            const float tb = last ? 2 * (1 - T1) * d
                                  : ((1 - T1) * (1 - C1) * d + (1 - T1) * (1 + C1) * (P2[c] - P1[c])) *
                                        (f1 - f0) / (f2 - f0);
            out[c] = h1 * P0[c] + h2 * P1[c] + h3 * ta + h4 * tb;
        }
    }
    // Lightning objects take the scale of the current key as it is.
    if (kLater && mode == KEYS_LIGHTNING && n == 9) std::memcpy(out + 6, K0.v + 6, 3 * sizeof(float));
    return 1;
}

int getMotion(const BgaMotion* m, KeyMode mode, float p[4], int32_t r[4], float s[4]) {
    float v[9];
    // On failure p, r and s stay untouched, so the caller has to fill in a transform itself.
    if (!m || !evalKeys(*m, 9, mode, v)) return 0;
    p[0] = v[0], p[1] = v[1], p[2] = v[2], p[3] = 1.0f;
    r[0] = bga_Angle(v[3]), r[1] = bga_Angle(v[4]), r[2] = bga_Angle(v[5]), r[3] = 0;
    s[0] = v[6], s[1] = v[7], s[2] = v[8], s[3] = 1.0f;
    return 1;
}

// op->Obj points to different types depending on ObjID, so this test has to come before a cast to
// DObj.
bool hasDisplayObject(const BgaObject* op) {
    return op->Obj && (op->ObjID == ID_OBJECT || op->ObjID == ID_3D_SPRITE || op->ObjID == ID_CAMERA_PARENT);
}

bool isLight(const BgaObject* op) {
    return op->ObjID == ID_STAGE_LIGHT || op->ObjID == ID_STAGE_LIGHT_NO_SHADOW;
}

bool isVolume(const BgaObject* op) {
    return op->ObjID == ID_SHADOW_BALL || op->ObjID == ID_SHADOW_BOX;
}

// Copies the constant colour and extent records into the object behind op->Obj. Ambient objects
// need this once, when bga_ApplyDObject creates them; stage lights need it at each evaluation,
// since bga_CalcObject gives them a light object anew.
void initLightEnvelope(BgaObject* op) {
    const bool ambient = op->ObjID >= ID_AMBIENT_LIGHT && op->ObjID <= ID_SHADOW_BOX;
    for (int i = 0; i < op->EnvelopeNum; i++) {
        const BgaEnvelope& e = op->Envelope[i];
        if (e.type == EXT_LIGHT_COLOR && (ambient || isLight(op))) {
            if (!op->Obj) {
                std::printf(ambient ? "Shadow Object not exists.\n" : "Light Object not exists.\n");
                continue;
            }
            float* c = ambient ? static_cast<AmbientObject*>(op->Obj)->ambient.color
                               : static_cast<LightObject*>(op->Obj)->light.color;
            // The record holds bytes, so 255 becomes 1.0 and 51 becomes 0.2.
            for (int k = 0; k < 3; k++) c[k] = e.color[k] / 255.0f;
            c[3] = 1.0f;
        } else if (e.type == EXT_SCALE_MIN_MAX && isVolume(op)) {
            if (!op->Obj) {
                std::printf("Shadow Object not exists.\n");
                continue;
            }
            // As the files expect: a component of 0 gives an unbounded volume.
            AmbientParam& a = static_cast<AmbientObject*>(op->Obj)->ambient;
            for (int k = 0; k < 3; k++) {
                // The reciprocal of fifty times the file's value is stored: 2 becomes 1 / (2 * 50)
                // = 0.01.
                a.min[k] = 1.0f / (e.scale.min[k] * 50.0f);
                a.max[k] = 1.0f / (e.scale.max[k] * 50.0f);
            }
        }
    }
}

// bga_setCounter clamps to each motion's own length, so a short motion waits at its end while a
// longer one takes the full counter.
void resetCounters(BgaObject* op, float counter) {
    for (int i = 0; i < op->EnvelopeNum; i++) bga_setCounter(&op->Envelope[i].motion, 0, 1, counter, 0);
    bga_setCounter(&op->Motion, 0, 1, counter, 0);
}

// Needs the node's matrix and quaternion to be current and scl to be freshly evaluated. The scale
// is not a size here: it decides whether an effect is started and through which hook.
void particleObject(BgaObject* op) {
    auto* po = static_cast<ParticleObject*>(op->Obj);
    if (!po) {
        std::printf("不明なパーティクル\n");
        return;
    }
    if (uniqAnimationFlag == 0 && po->loopFlag) {
        std::printf("PBGAタイプのアニメーションではループのパーティクルは使用できません.\n");
        return;
    }
    alignas(16) float here[4];
    _GetCurrentMatrixTrans(here);
    here[3] = 1.0f;
    const float* q = GetCurrentQuaternion();
    // A hook that is not registered and a negative id both end as kBgaNoEffect, so po->effID tells
    // whether an effect was started.
    auto start = [&](int (*fn)(int, const float*, const float*), const float* p, const float* r) {
        const int id = fn ? fn(int(po->particleID), p, r) : -1;
        po->effID = id < 0 ? kBgaNoEffect : uint32_t(id) & kBgaNoEffect;
    };
    if (kLater) {
        // The position is stored before the hook is called, so the start sees the node's place at
        // this evaluation.
        std::memcpy(po->p, here, sizeof here);
        std::memcpy(po->q, q, sizeof po->q);
        // scl[1] is blended between key values of 0 and 1. Under PAL it counts from about 0.414
        // up, half the factor in bga_CounterOfFrame; otherwise anything above 0 is enough.
        const float yLimit = pal() ? 0.41406468f : 0.0f;
        if (pal() ? scl[1] >= yLimit : scl[1] > 0.0f)
            start(bgaHooks.setParticleEffectActiveSensing, po->p, po->q);
        else if (scl[0] > 0.0f)
            start(bgaHooks.setParticleEffect, po->p, po->q);
        return;
    }
    const float s = scl[0] + scl[1] + scl[2];
    if (s > 4.0f)
        start(bgaHooks.setParticleEffectActiveSensing, po->p, po->q);
    else if (s > 0.0f)
        start(bgaHooks.setParticleEffect, here, q);
    // Once an effect has an id, the object's own p and q follow the node. These are the arrays
    // that were passed to setParticleEffectActiveSensing.
    if (po->effID != kBgaNoEffect) {
        std::memcpy(po->p, here, sizeof here);
        std::memcpy(po->q, q, sizeof po->q);
    }
}

// Adds the node's world position to the chain of its pair. op->Obj must already point to the
// envelope's lightning record, which bga_calcEnvelope sees to earlier in the same evaluation. A
// stopped animation adds nothing.
void lightningObject(BgaObject* op, int animrun) {
    if (!animrun || !op->Obj) return;
    if (kLater && systemStatus.GAME_PAUSE) return;
    alignas(16) float here[4];
    _GetCurrentMatrixTrans(here);
    here[3] = 1.0f;
    const auto* l = static_cast<const BgaFileLightningData*>(op->Obj);
    if (op->ObjID == ID_LIGHTNING_POINT) {
        // For a point, readEnvelopes has put the order into targetId.
        const BgaFileLightningTarget t{l->pairId, l->targetId};
        bga_addLightning(op->ObjID, &t, here, t.pairId, 0.0f, 0);
    } else {
        // The scale is used as data: x is the random seed, and a y of 0 hides the chain.
        bga_addLightning(op->ObjID, l, here, l->pairId, scl[0], scl[1] == 0.0f);
    }
}

void nodeSlot(BgaObject* op) {
    // The scale goes onto the current matrix even for a node without a model, because the children
    // inherit that matrix. pivotm already contains its own scale.
    _ScaleCurrentMatrix(scl[0], scl[1], scl[2]);
    if (!hasDisplayObject(op)) return;
    auto* d = static_cast<DObj*>(op->Obj);
    // bga_ApplyDObject has replaced the file's object number with the slot in the model's arrays.
    const int slot = op->ObjNo;
    if (slot < 0 || slot >= d->matrixnum) return;
    if (d->matrix) {
        if (pivotf)
            std::memcpy(d->matrix[slot], pivotm, sizeof pivotm);
        else
            _GetCurrentMatrix(d->matrix[slot]);
    }
    if (d->rts) {
        ObjDat& r = d->rts[slot];
        r.cameraparent = op->ObjID == ID_CAMERA_PARENT;
        if (r.cameraparent) _GetCurrentMatrixTrans(r.cameraparentpos);
        r.sprite3d = op->ObjID == ID_3D_SPRITE;
        r.sprite_z_rotate = zrot;
    }
    if (d->quaternion) CopyQuaternion(d->quaternion[slot], GetCurrentQuaternion());
}

} // namespace

// ---- interfaces ----------------------------------------------------------------------------

BgaData* bga_InitData(const void* file, int32_t size, const char* name) {
    // A file is taken whole or not at all: any failure frees every block made so far and returns
    // null. Names, keys and records are copied, so nothing in the result points into the file's
    // buffer.
    FileView f(file, size);
    Blocks blocks;
    Parse p{f, blocks, name ? name : ""};
    BgaData* d = file ? parseBga(p) : nullptr;
    if (!d) {
        if (!p.why) p.why = "no file";
        if (*p.why) std::printf("bga_InitData: %s: refused: %s\n", p.name, p.why);
        blocks.release();
    }
    return d;
}

SdfCameraMotion* bga_InitSdfCamera(const void* file, int32_t size, const char* name) {
    FileView f(file, size);
    SdfCameraFileHeader h;
    if (!file || !f.read(0, h) || std::memcmp(h.Id, "SDF", 3) != 0) {
        std::printf("this is not sdf camera file.\n");
        return nullptr;
    }
    // The keys follow the header directly. Testing for less than 1 first means the conversion to
    // an unsigned count sees a positive number.
    const char* why = h.Keys < 1 ? "no keys"
                      : !f.fits(sizeof h, uint64_t(h.Keys), sizeof(SdfCameraFileKey))
                          ? "the keys run past the end"
                          : nullptr;
    Blocks blocks;
    auto* c = why ? nullptr : static_cast<SdfCameraMotion*>(blocks.get(sizeof(SdfCameraMotion)));
    auto* keys =
        c ? static_cast<SdfCameraFileKey*>(blocks.get(sizeof(SdfCameraFileKey) * size_t(h.Keys))) : nullptr;
    if (!keys) {
        std::printf("bga_InitSdfCamera: %s: refused: %s\n", name ? name : "",
                    why ? why : "no room for its keys");
        blocks.release();
        return nullptr;
    }
    for (int32_t i = 0; i < h.Keys; i++) {
        f.read(sizeof h + uint64_t(i) * sizeof(SdfCameraFileKey), keys[i]);
        const SdfCameraFileKey& k = keys[i];
        // One infinite or NaN value would pass through the blend into the camera matrix, so a
        // single bad key refuses the whole path.
        const float v[] = {k.position[0], k.position[1], k.position[2], k.interest[0],
                           k.interest[1], k.interest[2], k.roll,        k.fieldOfView};
        for (float x : v)
            if (!std::isfinite(x)) {
                std::printf("bga_InitSdfCamera: %s: refused: key %d holds no number\n", name ? name : "", i);
                blocks.release();
                return nullptr;
            }
    }
    c->Keys = h.Keys;
    c->Counter = 0;
    // With -1, bga_CalcSdfCamera returns at once until bga_SetCamFrame puts in its start value.
    c->AnimFlag = -1;
    c->Key = keys;
    return c;
}

// Counts nodes of the same three kinds that get a matrix slot in bga_ApplyDObject, so the result
// is the number of slots the model needs. A null bp gives 0.
int bga_CountModelUses(const BgaData* bp, const char* model) {
    int n = 0;
    for (const BgaObject* o = bp ? bp->FirstObj : nullptr; o; o = o->next)
        if ((o->ObjID == ID_OBJECT || o->ObjID == ID_3D_SPRITE || o->ObjID == ID_CAMERA_PARENT) &&
            std::strcmp(o->ObjectName, model) == 0)
            n++;
    return n;
}

// Siblings are handled by the loop and children by recursion. It has to run after bga_InitData has
// resolved the parents, because it overwrites ObjNo, and before the first evaluation, which reads
// Obj.
void bga_ApplyDObject(BgaObject* op, GObj** dopp, int dnum) {
    for (; op; op = op->Sibling) {
        switch (op->ObjID) {
            case ID_OBJECT:
            case ID_3D_SPRITE:
            case ID_CAMERA_PARENT:
                op->Obj = nullptr;
                for (int i = 0; i < dnum; i++) {
                    DObj* d = dopp[i] ? dopp[i]->d.dobj : nullptr;
                    if (!d || !d->polygon) {
                        char msg[96];
                        std::snprintf(msg, sizeof msg, "OBJECT FILE \"%s\" NOT EXISTS.\n", op->ObjectName);
                        std::printf("モデルデータファイル[%s]がありません.\n\n", op->ObjectName);
                        debug_assertMessage(QR_MODULE, __LINE__, msg);
                    }
                    if (std::strcmp(d->polygon->object_name, op->ObjectName) == 0) {
                        op->Obj = d;
                        // From here on ObjNo is the node's index into the model's matrix, rts and
                        // quaternion arrays. If matrixnum starts at 0, three nodes that share a
                        // model get slots 0, 1 and 2.
                        op->ObjNo = int16_t(d->matrixnum);
                        d->matrixnum++;
                    }
                }
                break;
            case ID_AMBIENT_LIGHT:
            case ID_SHADOW_BALL:
            case ID_SHADOW_BOX:
                // Ambient objects are made once, here, while stage lights are added again at each
                // evaluation in bga_CalcObject.
                op->Obj = light_AddAmbientObject(op->ObjID == ID_AMBIENT_LIGHT ? AMBIENT_GLOBAL
                                                 : op->ObjID == ID_SHADOW_BALL ? AMBIENT_SPHERE
                                                                               : AMBIENT_BOX);
                initLightEnvelope(op);
                break;
            case ID_KYOMI_NULL:
                op->Obj = bgaHooks.createKyomiGObj ? bgaHooks.createKyomiGObj() : nullptr;
                break;
            case ID_PARTICLE: {
                op->Obj = nullptr;
                const int id =
                    bgaHooks.getParticleIDWithName ? bgaHooks.getParticleIDWithName(op->ObjectName) : -1;
                if (id < 0) break;
                auto* po = static_cast<ParticleObject*>(malloctolvstage(int(sizeof(ParticleObject))));
                if (!po) break;
                *po = ParticleObject{{0, 0, 0, 1}, {0, 0, 0, 1}, 0, uint32_t(id) & 0x7FFF, kBgaNoEffect};
                po->loopFlag = bgaHooks.getParticleLoopFlag && bgaHooks.getParticleLoopFlag(id) == 1 ? 1 : 0;
                // A looped particle starts at binding time, at the origin. particleObject moves
                // its p and q later, provided uniqAnimationFlag is set.
                if (po->loopFlag && bgaHooks.setParticleEffectActiveSensing) {
                    const int e = bgaHooks.setParticleEffectActiveSensing(id, po->p, po->q);
                    po->effID = e < 0 ? kBgaNoEffect : uint32_t(e) & kBgaNoEffect;
                }
                op->Obj = po;
                break;
            }
            // Stage lights and lightning objects receive their Obj during evaluation.
            default: op->Obj = nullptr; break;
        }
        bga_ApplyDObject(op->Child, dopp, dnum);
    }
}

// In the first edition 30 file frames make a second, so at a rate of 25 a counter of 25 is frame
// 30. The later edition scales only under PAL.
float bga_FrameOfCounter(float counter) {
    if (kLater) return pal() ? counter * 1.20754087f : counter;
    return counter * 30.0f / float(frameRate());
}

// The inverse of bga_FrameOfCounter, whose two PAL factors are reciprocals. In the first edition,
// frame 60 at a rate of 25 is a counter of 50.
float bga_CounterOfFrame(float frame) {
    if (kLater) return pal() ? frame * 0.82812935f : frame;
    return frame * float(frameRate()) / 30.0f;
}

// Converts to 65536 units per turn, wrapped into the int16_t range: 90 gives 16384, 270 gives
// 49152 and wraps to -16384, and 450 is 16384 again. NaN and values too large for the integer
// conversion give 0.
int32_t bga_Angle(float degrees) {
    const double a = double(degrees) * double(182.04445f);
    if (!(std::fabs(a) < 9.0e18)) return 0;
    return int16_t(uint16_t(uint64_t(int64_t(a)) & 0xFFFF));
}

int bga_GetMotion(const BgaMotion* m, float p[4], int32_t r[4], float s[4]) {
    return getMotion(m, KEYS_PLAIN, p, r, s);
}

int bga_GetExtMotion(const BgaMotion* m, float* value) {
    return m ? evalKeys(*m, 1, KEYS_PLAIN, value) : 0;
}

int bga_GetGizmoMotion(const BgaMotion* m, float value[6]) {
    return m ? evalKeys(*m, 6, KEYS_PLAIN, value) : 0;
}

// A reset clamps the given counter to the motion's length, a plain call adds step. A looping
// motion goes back to exactly 0 and drops the overshoot: with a limit of 25 the counter reaches
// 25, and the next step of 1 sets it to 0.
void bga_setCounter(BgaMotion* mot, float step, int reset, float counter, int loop) {
    const float limit = bga_CounterOfFrame(float(mot->steps));
    if (reset) {
        mot->counter = counter < 0.0f ? 0.0f : counter > limit ? limit : counter;
        return;
    }
    mot->counter += step;
    if (mot->counter > limit) mot->counter = loop ? 0.0f : limit;
}

void bga_resetObjectCounter(BgaObject* op, float counter) {
    for (; op; op = op->Sibling) {
        resetCounters(op, counter);
        bga_resetObjectCounter(op->Child, counter);
    }
}

// Applies the value at the present counter first and advances afterwards. Results that are not
// stored behind op->Obj leave through the file's work values pivot and pivotf and through bgaZoom.
void bga_calcEnvelope(BgaObject* op, float step, float counter, int setcamera, int loop) {
    (void)counter;
    for (int i = 0; i < op->EnvelopeNum; i++) {
        BgaEnvelope& e = op->Envelope[i];
        float v[6] = {};
        // Cleared for constant records, and for an intensity with no light or volume to receive
        // it, so those counters stand still.
        bool advance = true;
        switch (e.type) {
            case ENV_DISSOLVE:
                if (bga_GetExtMotion(&e.motion, v) && hasDisplayObject(op)) {
                    auto* d = static_cast<DObj*>(op->Obj);
                    if (d->rts && op->ObjNo >= 0 && op->ObjNo < d->matrixnum) {
                        d->rts[op->ObjNo].dissolvevalue = v[0];
                        d->rts[op->ObjNo].dissolve = 1;
                    }
                }
                break;
            case ENV_ZOOM:
                // A key value of 2.66 gives a zoom equal to ScreenWidth. The motion advances even
                // when the camera is not in use, which keeps it in step with the rest.
                if (bgaCameraSet && setcamera && bga_GetExtMotion(&e.motion, v))
                    bgaZoom = v[0] * float(ScreenWidth) / 2.66f;
                break;
            case ENV_INTENSITY:
                if (isVolume(op) && op->Obj) {
                    if (bga_GetExtMotion(&e.motion, v))
                        static_cast<AmbientObject*>(op->Obj)->ambient.intensity = v[0];
                } else if (isLight(op) && op->Obj) {
                    if (bga_GetExtMotion(&e.motion, v))
                        static_cast<LightObject*>(op->Obj)->light.intensity = v[0];
                } else {
                    advance = false;
                }
                break;
            case ENV_FALLOFF:
                if (isLight(op) && op->Obj && bga_GetExtMotion(&e.motion, v))
                    static_cast<LightObject*>(op->Obj)->light.damp = v[0];
                break;
            case ENV_MORPH_GIZMO:
                if (hasDisplayObject(op) && bga_GetGizmoMotion(&e.motion, v)) {
                    auto* d = static_cast<DObj*>(op->Obj);
                    // There are six weights per key, but a model may have fewer shapes or no level
                    // array.
                    for (int k = 0; k < 6 && k < d->nbShapes && d->shapeBlendLevel; k++)
                        d->shapeBlendLevel[k] = v[k];
                }
                break;
            case EXT_PIVOT:
                pivot[0] = e.pivot[0], pivot[1] = -e.pivot[1], pivot[2] = e.pivot[2], pivot[3] = 1.0f;
                pivotf = 1;
                advance = false;
                break;
            case EXT_LIGHTNING:
            case EXT_LIGHTNING_POINT:
                // Only lightning objects take their record: the others hold a run-time object.
                if (op->ObjID >= ID_LIGHTNING_TARGET && op->ObjID <= ID_LIGHTNING_POINT)
                    op->Obj = &e.lightning;
                advance = false;
                break;
            default: advance = false; break;
        }
        if (advance && e.motion.keys) bga_setCounter(&e.motion, step, 0, 0, loop);
    }
}

// For each sibling: evaluate the keys, apply the envelopes, push, place the node, act by kind,
// recurse into the children, pop, and only then advance the motion. The work values are shared by
// the whole tree, so the order of these steps matters.
void bga_CalcObject(BgaObject* op, float step, float counter, int setcamera, int animrun, int loop) {
    for (; op; op = op->Sibling) {
        const bool lightning = op->ObjID >= ID_LIGHTNING_TARGET && op->ObjID <= ID_LIGHTNING_POINT;
        const KeyMode mode = op->ObjID == ID_PARTICLE ? KEYS_PARTICLE
                             : lightning              ? KEYS_LIGHTNING
                                                      : KEYS_PLAIN;
        // Without keys the object keeps no transform of its own.
        if (!getMotion(&op->Motion, mode, pos, rot, scl)) {
            pos[0] = pos[1] = pos[2] = 0.0f, pos[3] = 1.0f;
            rot[0] = rot[1] = rot[2] = rot[3] = 0;
            scl[0] = scl[1] = scl[2] = scl[3] = 1.0f;
        }
        if (isLight(op)) {
            // No light is added during a pause. The stand-by object keeps op->Obj from being null,
            // which the envelopes and the position write rely on.
            if (systemStatus.GAME_PAUSE) {
                op->Obj = &dummyL;
            } else {
                LightObject* l =
                    light_AddLight(nullptr, 0, op->ObjID == ID_STAGE_LIGHT ? LIGHT_FIXED : LIGHT_FIXED_NS);
                op->Obj = l ? l : &dummyL;
            }
            initLightEnvelope(op);
        }
        // Cleared per object, or a pivot would carry over to the next node that has none.
        pivotf = 0;
        // Has to come before the placement, because it sets the pivot and points lightning objects
        // at their record.
        bga_calcEnvelope(op, step, counter, setcamera, loop);
        const int32_t keepZrot = zrot;
        _PushCurrentMatrix();
        PushQuaternion();
        if (pivotf) {
            alignas(16) float neg[4] = {-pivot[0], -pivot[1], -pivot[2], 1.0f};
            // The pivoted matrix is built on its own stack level and saved. nodeSlot stores it for
            // the model, while the children go on from the plain matrix without the pivot.
            _PushCurrentMatrix();
            _TransCurrentMatrix(pivot);
            _TransCurrentMatrix(pos);
            _RotCurrentMatrixY(rot[1]);
            _RotCurrentMatrixX(rot[0]);
            _RotCurrentMatrixZ(rot[2]);
            _TransCurrentMatrix(neg);
            _ScaleCurrentMatrix(scl[0], scl[1], scl[2]);
            _GetCurrentMatrix(pivotm);
            _PopCurrentMatrix();
        }
        _TransCurrentMatrix(pos);
        _RotCurrentMatrixY(rot[1]);
        _RotCurrentMatrixX(rot[0]);
        _RotCurrentMatrixZ(rot[2]);
        // The quaternion stack repeats the matrix's turns in the same order, Y, X, Z, so both
        // describe the same orientation.
        RotCurrentQuaternionY(rot[1]);
        RotCurrentQuaternionX(rot[0]);
        RotCurrentQuaternionZ(rot[2]);
        zrot -= rot[2];
        zpos = pos[2];
        switch (op->ObjID) {
            case ID_NULLOBJECT: _ScaleCurrentMatrix(scl[0], scl[1], scl[2]); break;
            case ID_STAGE_LIGHT:
            case ID_STAGE_LIGHT_NO_SHADOW:
                _GetCurrentMatrixTrans(static_cast<LightObject*>(op->Obj)->light.pos);
                break;
            case ID_SHADOW_BALL:
            case ID_SHADOW_BOX:
                if (op->Obj) {
                    AmbientParam& a = static_cast<AmbientObject*>(op->Obj)->ambient;
                    // The reciprocal of the node's scale is stored beside a matrix that has not
                    // been scaled.
                    for (int k = 0; k < 3; k++) a.scale[k] = 1.0f / scl[k];
                    _GetCurrentMatrix(a.matrix);
                }
                break;
            case ID_KYOMI_NULL:
                if (op->Obj && bgaHooks.setParamKyomiGObj) {
                    alignas(16) float here[4];
                    _GetCurrentMatrixTrans(here);
                    bgaHooks.setParamKyomiGObj(op->Obj, here, scl);
                }
                break;
            case ID_PARTICLE:
                if (!(kLater && systemStatus.GAME_PAUSE)) particleObject(op);
                break;
            case ID_LIGHTNING_TARGET:
            case ID_LIGHTNING_START:
            case ID_LIGHTNING_POINT: lightningObject(op, animrun); break;
            default:
                nodeSlot(op);
                if (op->ObjID == ID_CAMERA && setcamera && bgaCameraSet) {
                    // The inverse is taken on a pushed copy, because the children still need the
                    // node's own matrix.
                    _PushCurrentMatrix();
                    _InverseCurrentMatrix();
                    _GetCurrentMatrix(bgaCameraMatrix);
                    _PopCurrentMatrix();
                }
                if (op->ObjID == ID_CAMERA && setcamera && (debug_font_flag & 1))
                    debug_Printf(600, ScreenHeight / 2 - 8, kDebugFontColour, "LWS");
                break;
        }
        // The children overwrite pos, rot, scl and pivotm, so nothing after this call may read
        // them for the present node.
        bga_CalcObject(op->Child, step, counter, setcamera, animrun, loop);
        zrot = keepZrot;
        PopQuaternion();
        _PopCurrentMatrix();
        if (op->Motion.keys) bga_setCounter(&op->Motion, step, 0, 0, loop);
    }
}

int bga_CalcAnimation(BgaData* bp, int loop, int reset) {
    // Only ANIM_OFF skips the evaluation. A stopped animation still poses its nodes, but adds no
    // lightning and leaves Frame.Counter alone.
    if (bp->AnimFlag == ANIM_OFF) return -1;
    const BgaLocalizeInfo& li = *bp->localizeInfo;
    alignas(16) float place[4][4];
    alignas(16) float base[4][4];
    alignas(16) float q[4];
    SetIdentityQuaternion(q);
    _UnitMatrix(base);
    if (GObj* g = li.parentObjPtr.gObj) {
        DObj* d = g->d.dobj;
        // With follow at 0 the later edition takes the parent's root matrix and quaternion and
        // only the position of the chosen node. Otherwise the node's full matrix and quaternion
        // are used. An index outside the model's nodes leaves the identity.
        if (kLater && li.follow == 0) {
            if (bgaHooks.getRootMatrix) bgaHooks.getRootMatrix(g, base);
            if (d && d->matrix && li.parentObjPtr.matID >= 0 && li.parentObjPtr.matID < d->matrixnum)
                std::memcpy(base[3], d->matrix[li.parentObjPtr.matID][3], sizeof base[3]);
            if (bgaHooks.getRootQuaternion) bgaHooks.getRootQuaternion(g, q);
        } else if (d && li.parentObjPtr.matID >= 0 && li.parentObjPtr.matID < d->matrixnum) {
            if (d->matrix) std::memcpy(base, d->matrix[li.parentObjPtr.matID], sizeof base);
            if (d->quaternion) CopyQuaternion(q, d->quaternion[li.parentObjPtr.matID]);
        }
    }
    GetMatrixFromQuaternionPos(place, li.q, li.pos);
    _PushCurrentMatrix();
    PushQuaternion();
    // The parent's matrix and the local placement replace the current matrix, so the scene does
    // not depend on what the caller had set up. The push before it lets the caller's state come
    // back at the end.
    _SetCurrentMatrix(base);
    _MulCurrentMatrixR(place);
    alignas(16) float qq[4];
    MultiQuaternion(qq, q, li.q);
    SetCurrentQuaternion(qq);
    const int animrun = bp->AnimFlag == ANIM_RUN;
    const int setcamera = animrun && bp->CameraFlag;
    if (kLater && bp->CameraFlag) bgaCameraSet = 1;
    for (BgaObject** r = bp->Parents; *r; r++) {
        _PushCurrentMatrix();
        PushQuaternion();
        // The counters are set before the walk, so this same pass shows the requested frame.
        if (reset) bga_resetObjectCounter(*r, bp->Frame.Counter);
        bga_CalcObject(*r, bp->Frame.Step, bp->Frame.Counter, setcamera, animrun, loop);
        PopQuaternion();
        _PopCurrentMatrix();
    }
    PopQuaternion();
    _PopCurrentMatrix();
    // A reset pass keeps Frame.Counter where bga_SetFrame put it.
    if (!reset && animrun) {
        bp->Frame.Counter += bp->Frame.Step;
        const float limit = bga_CounterOfFrame(bp->Frame.Last);
        // The last frame itself is still shown, since only a counter beyond it loops or stops the
        // animation. Stopping also gives up the camera.
        if (bp->Frame.Counter > limit) {
            if (loop) {
                bp->Frame.Counter = 0.0f;
            } else {
                bp->Frame.Counter = limit;
                bp->AnimFlag = ANIM_STOP;
                if (bp->CameraFlag) bgaCameraSet = 0;
            }
        }
    }
    return 0;
}

void bga_SetFrame(BgaData* bp, int frame, int start, int loop) {
    if (bp->CameraFlag && !kLater) bgaCameraSet = start;
    const float first = kLater ? bp->Frame.First : std::fmax(0.0f, float(toInt(bp->Frame.First)));
    const char* firstName = bp->FirstObj ? bp->FirstObj->ObjectName : "";
    if (kLater && bp->CameraFlag && frame >= 0) {
        // The scene camera's position as the jump finds it.
        alignas(16) float eye[4][4];
        _InversMatrix(eye, bgaCameraMatrix);
        std::printf("Change Camera (lws) %d %s (%d -> %d)\n", frame, firstName, toInt(bp->Frame.First),
                    toInt(bp->Frame.Last));
        std::printf("Cam:%f %f %f\n", double(eye[3][0]), double(eye[3][1]), double(eye[3][2]));
    }
    switch (frame) {
        case SET_FRAME_LAST:
            if (kLater) std::printf("lws animation last %s\n", firstName);
            bp->Frame.Counter = bga_CounterOfFrame(bp->Frame.Last);
            break;
        case SET_FRAME_OFF:
            if (kLater) std::printf("lws animation off %s\n", firstName);
            // Leaves before the evaluation, so the nodes keep the matrices they last had.
            bp->AnimFlag = ANIM_OFF;
            bp->Frame.Counter = bga_CounterOfFrame(first);
            return;
        case SET_FRAME_FIRST: bp->Frame.Counter = bga_CounterOfFrame(first); break;
        default: {
            // A frame outside the range moves to the nearer end: with First 10 and Last 50, a
            // request for 5 gives 10 and one for 70 gives 50.
            const float fr = std::fmin(std::fmax(float(frame), first), bp->Frame.Last);
            bp->Frame.Counter = bga_CounterOfFrame(fr);
            break;
        }
    }
    // Must be set before the evaluation, which reads it to decide whether to run at all and
    // whether to fill the camera.
    bp->AnimFlag = int8_t(start);
    bga_CalcAnimation(bp, loop, 1);
}

int bga_CheckAnimationFinish(const BgaData* bp) {
    // Anything that is not running counts as finished. Because bga_CalcAnimation pulls a counter
    // beyond Last back, the strict comparison of the first edition normally sees the end through
    // AnimFlag.
    return bp->AnimFlag != ANIM_RUN || reached(bp->Frame.Counter, bga_CounterOfFrame(bp->Frame.Last));
}

int bga_CheckAnimationFrame(BgaData* bp, int frame, int animstop) {
    // An animation that is not running answers 1 for any frame, so a caller waiting for a frame is
    // released when playback ends early.
    if (bp->AnimFlag == ANIM_RUN && !reached(bp->Frame.Counter, bga_CounterOfFrame(float(frame)))) return 0;
    if (animstop) {
        bp->AnimFlag = ANIM_STOP;
        if (bp->CameraFlag) bgaCameraSet = 0, bgaZoom = 0.0f;
    }
    return 1;
}

int bga_CheckAnimationFrameIn(const BgaData* bp, int frm0, int frm1) {
    if (bp->AnimFlag != ANIM_RUN) return 0;
    const float c = bp->Frame.Counter, a = bga_CounterOfFrame(float(frm0)),
                b = bga_CounterOfFrame(float(frm1));
    // The start frame belongs to the range only in the later edition; the end frame is outside in
    // both.
    return kLater ? a <= c && c < b : a < c && c < b;
}

void bga_SetUniqAnimationFlag(int f) {
    uniqAnimationFlag = f;
}

// Finds or opens the chain of the pair. Points may arrive before the object that owns the
// lightning data, and until that one arrives lightningData stays null and bga_DispLightning skips
// the chain.
void bga_addLightning(int objID, const void* data, const float p[4], int pairID, float randseed, int hide) {
    if (objID < ID_LIGHTNING_TARGET || objID > ID_LIGHTNING_POINT)
        debug_assertMessage(QR_MODULE, __LINE__, "illegal lightning data set.\n");
    LightningChain* c = lightningChainHead;
    while (c && c->pairID != pairID) c = c->next;
    const bool existed = c != nullptr;
    if (!c) {
        c = static_cast<LightningChain*>(malloctolvstage(int(sizeof(LightningChain))));
        if (!c) return;
        std::memset(c, 0, sizeof *c);
        c->pairID = pairID;
        // Slot 0 is kept for the start or target object, so points fill the table from slot 1.
        c->counter = 1;
        c->orderTable[0].pos[0] = c->orderTable[0].pos[1] = c->orderTable[0].pos[2] = 0.0f;
        c->orderTable[0].pos[3] = 1.0f;
        c->next = lightningChainHead;
        lightningChainHead = c;
    }
    if (objID == ID_LIGHTNING_POINT) {
        // Further points past the chain's room are dropped.
        if (c->counter >= kBgaLightningPoints) return;
        LightningOrder& o = c->orderTable[c->counter++];
        std::memcpy(o.pos, p, sizeof o.pos);
        o.order = static_cast<const BgaFileLightningTarget*>(data)->order;
        return;
    }
    auto* l = const_cast<BgaFileLightningData*>(static_cast<const BgaFileLightningData*>(data));
    // With -1 no target matches in bga_DispLightning, and the chain is drawn through its own
    // points alone. The write goes into the envelope's record, so it lasts beyond this call.
    if (objID == ID_LIGHTNING_START) l->targetId = -1;
    c->lightningData = l;
    c->randomSeed = randseed;
    c->hide = hide;
    std::memcpy(c->orderTable[0].pos, p, sizeof c->orderTable[0].pos);
    if (existed) c->orderTable[0].order = -1;
}

void bga_InitLightning() {
    while (LightningChain* c = lightningChainHead) {
        lightningChainHead = c->next;
        freetolv(c);
    }
}

void bga_ResetCamera() {
    // The zoom is cleared by the next call of bga_GetCameraMatrix.
    bgaCameraSet = 0;
}

// ---- camera paths and the scene camera -----------------------------------------------------

void bga_SetCamFrame(SdfCameraMotion* bp, int frame, int start, int) {
    bp->AnimFlag = start;
    bgaCameraSet = 1;
    bp->Counter = frame == -1 ? float(bp->Keys) : float(frame);
}

int bga_CalcSdfCamera(SdfCameraMotion* bp, int loop) {
    // Only -1 stops here. A path that has ended, with AnimFlag 0, comes through again and takes
    // the finished branch once more.
    if (bp->AnimFlag == -1) return -1;
    const float f = float(frameRate());
    // A path without keys counts as finished.
    if (bp->Keys <= 0 || float(bp->Keys) <= bp->Counter * 30.0f / f) {
        if (!loop || bp->Keys <= 0) {
            bp->AnimFlag = 0;
            bp->Counter = float(bp->Keys > 0 ? bp->Keys : 0) * f / 30.0f;
            bgaCameraSet = 0;
            return 0;
        }
        bp->Counter = 0.0f;
    }
    if (debug_font_flag & 1)
        debug_Printf(550, ScreenHeight / 2 - 8, kDebugFontColour, "%d/%d", toInt(bp->Counter * 30.0f / f),
                     bp->Keys);
    const float t = bp->Counter * 30.0f / f;
    // At a rate of 60 a counter of 5 gives t = 2.5, hence keys 2 and 3 with a = 0.5. Both indices
    // stop at the last key, which is then blended with itself.
    const int i = std::min(bp->Keys - 1, toInt(t)), j = std::min(bp->Keys - 1, toInt(t) + 1);
    const float a = t - float(i);
    const SdfCameraFileKey &ki = bp->Key[i], &kj = bp->Key[j];
    alignas(16) float e0[4] = {ki.position[0], ki.position[1], ki.position[2], 1.0f};
    alignas(16) float e1[4] = {kj.position[0], kj.position[1], kj.position[2], 1.0f};
    alignas(16) float t0[4] = {ki.interest[0], ki.interest[1], ki.interest[2], 1.0f};
    alignas(16) float t1[4] = {kj.interest[0], kj.interest[1], kj.interest[2], 1.0f};
    alignas(16) float eye[4], target[4], dir[4];
    // Weight 1 - a on key i.
    _InterVectorXYZ(eye, e0, e1, 1.0f - a);
    _InterVectorXYZ(target, t0, t1, 1.0f - a);
    eye[3] = target[3] = 1.0f;
    const float roll = ki.roll + (kj.roll - ki.roll) * a;
    const float fov = ki.fieldOfView + (kj.fieldOfView - ki.fieldOfView) * a;
    _SubVectorXYZ(dir, target, eye);
    dir[3] = 0.0f;
    _NormalizeVector(dir, dir);
    const int r = bga_Angle(roll);
    // The up vector is turned by the roll: 0 degrees gives (0, 1, 0) and 90 degrees about (-1, 0,
    // 0).
    alignas(16) const float up[4] = {-GetTableSin(r), GetTableCos(r), 0.0f, 0.0f};
    _SetCameraMatrix(bgaCameraMatrix, eye, dir, up);
    // Half the field of view in radians, times 65536 / (2 pi), gives the angle unit of the sine
    // table.
    const int half = toInt(fov * 3.14159265f / 360.0f * 10430.378f);
    const float s = GetTableSin(half), c = GetTableCos(half);
    // This is 224 times the cotangent of the half angle, about 224 for a field of 90 degrees. A
    // field of 0 would divide by zero and gives 0 instead.
    bgaZoom = s != 0.0f ? 224.0f * c / s : 0.0f;
    bp->Counter += 1.0f;
    return 0;
}

int bga_CheckSdfCameraFinish(const SdfCameraMotion* bp) {
    return float(bp->Keys) * float(frameRate()) / 30.0f <= bp->Counter;
}

int bga_CheckSdfCameraFrame(SdfCameraMotion* bp, int frame, int animstop) {
    if (!(float(frame) * float(frameRate()) / 30.0f <= bp->Counter)) return 0;
    if (animstop) {
        bgaCameraSet = 0;
        bp->AnimFlag = 0;
        bgaZoom = 0.0f;
    }
    return 1;
}

int bga_CheckSdfCameraFrameIn(const SdfCameraMotion* bp, int frm0, int frm1) {
    // At a rate of 60 the factor is 2, so frames 10 to 20 cover counters from 20 up to, but not
    // including, 40.
    const float k = float(frameRate()) / 30.0f;
    return float(frm0) * k <= bp->Counter && bp->Counter < float(frm1) * k;
}

// Returns 0 and leaves m0 untouched when nothing drives the camera, so the caller must check the
// result before using the matrix.
int bga_GetCameraMatrix(float (*m0)[4]) {
    if (bgaCameraSet)
        std::memcpy(m0, bgaCameraMatrix, sizeof bgaCameraMatrix);
    else
        bgaZoom = 0.0f;
    return bgaCameraSet;
}

float bga_GetZoom() {
    return bgaZoom;
}

// ---- lightning display ---------------------------------------------------------------------

namespace {

// The caller must have checked that lightningData is set.
void drawChain(const LightningChain& c) {
    if (!bgaHooks.drawLightningN) return;
    const BgaFileLightningData& d = *c.lightningData;
    bgaHooks.drawLightningN(c.counter, c.orderTable, d.color, d.fMin, d.fMax, d.dMin, d.dMax, d.bMin, d.bMax,
                            d.rMax, d.radius, d.texLength, c.randomSeed, d.alphaType);
}

void appendPoint(LightningChain& c, const float p[4]) {
    if (c.counter >= kBgaLightningPoints) return;
    LightningOrder& o = c.orderTable[c.counter++];
    std::memcpy(o.pos, p, sizeof o.pos);
    o.pos[3] = 1.0f;
    // counter has already been raised, so the order equals the slot just filled: a point put into
    // slot 3 gets order 3.
    o.order = c.counter - 1;
}

bool enemyHidden(GObj* g) {
    return bgaHooks.isEnemyHide && bgaHooks.isEnemyHide(g);
}

// The translation of node `node` of the object's display object (false without one).
bool nodePosition(GObj* g, int node, float out[4]) {
    const DObj* d = g->d.dobj;
    if (!d || !d->matrix || d->matrixnum <= 0) return false;
    // A node number the model does not have falls back to node 0.
    const int n = node >= 0 && node < d->matrixnum ? node : 0;
    std::memcpy(out, d->matrix[n][3], sizeof(float[4]));
    return true;
}

// If no such object exists, or it has no matrices, the chain is not drawn at all.
void drawToFirstOf(LightningChain& c, int kind) {
    GObj* g = isysGObjSearchFromObjKindID_begin(kind);
    if (!g) return;
    alignas(16) float p[4];
    if (!nodePosition(g, 0, p)) return;
    appendPoint(c, p);
    drawChain(c);
}

} // namespace

void bga_DispLightning() {
    constexpr int kMaxEnemies = kLater ? 4 : 8;
    constexpr int kKindGirl = 2, kKindEnemy = 4, kKindQueen = 46, kKindDevil = 48;
    int visited = 0;
    if constexpr (kLater) {
        // One walk over the enemies, dealt to the enemy chains in turn.
        std::vector<LightningChain*> chains;
        for (LightningChain* c = lightningChainHead; c; c = c->next)
            if (c->lightningData && !c->hide && c->lightningData->targetId == 0) chains.push_back(c);
        size_t next = 0;
        for (GObj* g = isysGObjSearchFromObjKindID_begin(kKindEnemy); g;
             g = isysGObjSearchFromObjKindID_next(g)) {
            if (!g->active || enemyHidden(g)) continue;
            // Enemies beyond the limit are still counted, so the closing message shows the real
            // number, such as 6>4.
            if (visited++ >= kMaxEnemies || chains.empty()) continue;
            LightningChain& c = *chains[next];
            // With two chains and three enemies, the first chain takes enemies one and three and
            // the second takes enemy two.
            next = (next + 1) % chains.size();
            alignas(16) float p[4];
            if (!nodePosition(g, c.lightningData->targetNode, p)) continue;
            // During a pause the chains are not fed anew, so appending at each display would fill
            // the table with repeated points.
            if (!systemStatus.GAME_PAUSE) appendPoint(c, p);
            const float seed = c.randomSeed;
            // The seed is shifted per enemy, by 0.02 for the third, so the bolts of one chain
            // differ. It is put back after the draw, or the shifts would add up.
            c.randomSeed += 0.01f * float(visited - 1);
            drawChain(c);
            c.randomSeed = seed;
        }
    }
    for (LightningChain* c = lightningChainHead; c; c = c->next) {
        if (!c->lightningData) {
            // A chain whose start object never added itself is skipped.
            std::printf("Lightning data does not found! maybe, start point < end point.\n");
            continue;
        }
        if (c->hide) continue;
        const int target = c->lightningData->targetId;
        if (target == 0) {
            // The walk over the enemies above has already drawn these chains.
            if constexpr (kLater) continue;
            for (GObj* g = isysGObjSearchFromObjKindID_begin(kKindEnemy); g;
                 g = isysGObjSearchFromObjKindID_next(g)) {
                // visited is not reset between chains, so the limit holds for all of them
                // together.
                if (++visited > kMaxEnemies) break;
                if (!g->active || enemyHidden(g)) continue;
                alignas(16) float p[4];
                if (!nodePosition(g, c->lightningData->targetNode, p)) continue;
                appendPoint(*c, p);
                drawChain(*c);
            }
        } else if (target == 1) {
            drawToFirstOf(*c, kKindGirl);
        } else if (target == 2 || target == 3) {
            drawToFirstOf(*c, target == 2 ? kKindQueen : kKindDevil);
        } else {
            drawChain(*c);
        }
    }
    if (visited > kMaxEnemies) std::printf("too many lightnings. %d>%d\n", visited, kMaxEnemies);
    // The first edition rebuilds the chains for each display. In the later one they remain, and
    // points pile up in them, until bga_InitLightning is called from outside.
    if constexpr (!kLater) bga_InitLightning();
}
