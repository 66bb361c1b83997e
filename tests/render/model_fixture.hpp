// Model tests: the renderer booted with an empty texture table and the stage partition chosen;
// helpers that register test textures and build model objects from writer specs.
#pragma once

#include "render_fixture.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/pac.hpp"
#include "src/render/pac_local.hpp"
#include "src/render/pobj.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"
#include "tools/model_fixtures.hpp"

#include <cstring>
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
