// Collision files from any bytes: the reader refuses them or gives records that every clip mode
// can walk, whatever the floats hold.
#include "src/actor/fieldcollision.hpp"
#include "src/render/dobj.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void* heapBlock(size_t n) { return std::malloc(n); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const char* why = nullptr;
    CollisionHead* h = collision_Parse(data, size, heapBlock, &why);
    if (!h) return 0;
    static GObj g;
    static DObj d;
    static quvZoq0FMATRIX m;
    quvZoq0UnitMatrix(m);
    d = DObj{};
    d.matrix = &m;
    d.matrixnum = 1;
    d.collisionHead = h;
    d.enableCollision = d.enableCollisionRot = 1;
    g.d.dobj = &d;
    gObjList[0] = &g;
    gObjListCounter = 1;
    // Rays across the grid and a vertical one, in every mode.
    const float rays[3][6] = {
        {-8000, -100, -8000, 8000, 100, 8000}, {0, -5000, 0, 0, 5000, 0}, {3000, 0, -100, -3000, 0, 100}};
    for (const auto& r : rays)
        for (int mode = 0; mode < CLIPMODE_MAX; mode++) {
            ClipInfo ci{};
            std::memcpy(ci.src, r, 3 * sizeof(float));
            std::memcpy(ci.dst, r + 3, 3 * sizeof(float));
            ci.src[3] = ci.dst[3] = 1.0f;
            ci.keep_away = 30.0f;
            ci.exceptCol = InitialColInfo;
            if (clipFuncTypeList[mode].wall)
                __ClipWall(&ci, mode);
            else
                __ClipFloor(&ci, mode);
        }
    gObjListCounter = 0;
    std::free(h);
    return 0;
}
