// Model tests: the renderer booted with an empty texture table and the stage partition chosen;
// helpers that register test textures and build model objects from writer specs.
#pragma once

#include "render_fixture.hpp"
#include "platform/dma.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/pac.hpp"
#include "src/render/pac_local.hpp"
#include "src/render/pobj.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"
#include "tools/model_fixtures.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include <string>

class ModelTest : public RenderTest {
protected:
    void run(std::function<void()> f) {
        RenderTest::run([&] {
            texLists = 0;
            maxPacketSize = 0;
            malloc_SetPartition(1);
            f();
        });
    }
};

inline int loadTexture(const std::string& name) {
    const std::string f = kx2Write(kx2Pattern(KX2_RGB32, 8, 8, 1));
    return tex_InitTexture(name.c_str(), f.data(), int32_t(f.size()));
}

// Every texture the fixture models name.
inline void loadFixtureTextures() {
    for (const char* t : {"fxquad", "fxcube", "fxcube_l", "fxfloor", "fxskin"}) loadTexture(t);
}

// Texture of w x h texels with colour texel(x, y) (alpha 0x80 where its alpha is 0), sampled nearest.
inline int loadPicture(const std::string& name, int w, int h, RGBA (*texel)(int, int)) {
    Kx2Picture p;
    p.imageType = KX2_RGB32;
    p.width = uint16_t(w), p.height = uint16_t(h);
    std::vector<uint8_t> l(size_t(w * h) * 4, 0x80);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            RGBA c = texel(x, y);
            uint8_t* px = &l[size_t(y * w + x) * 4];
            px[0] = c.r, px[1] = c.g, px[2] = c.b;
            if (c.a) px[3] = c.a;
        }
    p.levels = {l};
    p.hasUser = true;
    p.user.texSampleMag = p.user.texSampleMin = 0;
    const std::string f = kx2Write(p);
    return tex_InitTexture(name.c_str(), f.data(), int32_t(f.size()));
}

inline PObj* buildModel(const W4nModelSpec& m, const std::string& name, float x = 0, float y = 0,
                        float z = 0) {
    const std::string f = w4nWrite(m);
    return InitPObj(f.data(), int32_t(f.size()), name.c_str(), x, y, z);
}

inline PolygonPacketObject* polygonObjects(PObj* o) {
    return static_cast<PolygonPacketObject*>(o->pac);
}

// Word k (32-bit) of quadword q of a packet.
inline uint32_t packetWord(const PolygonPacket* p, int q, int k) {
    uint32_t w;
    std::memcpy(&w, p->polyPac + 16 * q + 4 * k, 4);
    return w;
}
inline float packetFloat(const PolygonPacket* p, int q, int k) {
    float f;
    std::memcpy(&f, p->polyPac + 16 * q + 4 * k, 4);
    return f;
}

// One entry of a display list: the tag's kind and the block it sends.
struct Entry {
    uint32_t id, qwc;
    const uint8_t* data;
    uint32_t word(int i) const {
        uint32_t w;
        std::memcpy(&w, data + 4 * i, 4);
        return w;
    }
};
using Streams = std::array<std::vector<Entry>, MAX_DL_NUM>;

inline std::array<uint8_t*, MAX_DL_NUM> marks() {
    std::array<uint8_t*, MAX_DL_NUM> m;
    for (int i = 0; i < MAX_DL_NUM; i++) m[size_t(i)] = tag[i].DLPtr;
    return m;
}

// The entries each list received since the marks.
inline Streams since(const std::array<uint8_t*, MAX_DL_NUM>& m) {
    Streams s;
    for (int i = 0; i < MAX_DL_NUM; i++) {
        dl_SetDLPriority(i);
        dl_CloseDma();
        for (uint8_t* p = m[size_t(i)]; p < tag[i].DLPtr; p += 16) {
            uint64_t t;
            std::memcpy(&t, p, 8);
            const uint32_t qwc = uint32_t(t & 0xffff), id = uint32_t(t >> 28 & 7), addr = uint32_t(t >> 32);
            const uint8_t* d = dmaPtr(addr, 16 * size_t(qwc ? qwc : 1));
            s[size_t(i)].push_back(Entry{id, qwc, d});
        }
    }
    return s;
}

inline constexpr uint32_t kCall = 5, kRef = 3;

// A display object of a model, placed at (x, y, z), one node per object.
struct Placed {
    DObj d = initialDObj;
    Light light = initialLight;
    std::vector<std::array<std::array<float, 4>, 4>> m;
    std::vector<std::array<std::array<float, 4>, 4>> inv;
    std::vector<ObjDat> rts;
    std::vector<float> shapes;
    Placed(PObj* o, int lighting, int nodes = 1, float x = 0, float y = 0, float z = 0) {
        m.resize(size_t(nodes));
        inv.resize(size_t(nodes));
        for (int i = 0; i < nodes; i++) {
            m[size_t(i)] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
            inv[size_t(i)] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        }
        rts.assign(size_t(std::max<int>(nodes, o->object_num)), ObjDat{});
        for (ObjDat& r : rts) r.scale[0] = r.scale[1] = r.scale[2] = r.scale[3] = r.dissolvescale = 1.0f;
        shapes.assign(8, 0.0f);
        d.polygon = o;
        d.light = &light;
        light.id = lighting;
        d.matrixnum = nodes;
        d.matrix = reinterpret_cast<float(*)[4][4]>(m.data());
        d.initialInverseMatrix = reinterpret_cast<float(*)[4][4]>(inv.data());
        d.rts = rts.data();
        d.nbShapes = 8;
        d.shapeBlendLevel = shapes.data();
        d.objType = o->type == 1 ? 1 : 0;
    }
};

// Camera at the origin looking along +z; the view's matrices and the common block.
inline void camera() {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_MakeCommonMatrix();
}

// Draw-buffer pixel where a view-space point lands.
inline Rgb pixelOf(float x, float y, float z) {
    alignas(16) quvZoq0FVECTOR v = {x, y, z, 1.0f}, r;
    _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
    return drawPixel(int(r[0] / r[3] - 2048.0f) + ScreenWidth / 2,
                     int(r[1] / r[3] - 2048.0f) + ScreenHeight / 2);
}

// A pane facing the camera (xy plane) at depth z.
inline W4nModelSpec pane(float half, const std::string& tex, RGBA col) {
    W4nObjectSpec o;
    o.name = "pane";
    o.vertex = {{-half, -half, 0, 1}, {half, -half, 0, 1}, {-half, half, 0, 1}, {half, half, 0, 1}};
    o.texuv = {{0, 0, {0, 0}}, {1, 0, {0, 0}}, {0, 1, {0, 0}}, {1, 1, {0, 0}}};
    o.color = {col};
    o.material = {w4nMaterial(1.0f, 0, true)};
    o.texture = {w4nTexture(tex)};
    std::vector<STRPDAT> s;
    for (int i = 0; i < 4; i++) s.push_back(w4nVertex(i, -1, i, 0, 0, 0));
    o.chain = {{s}};
    return W4nModelSpec{0, {o}};
}
