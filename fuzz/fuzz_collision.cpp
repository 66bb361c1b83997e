// Collision files (".cl" members): the loader reads them into the character table as the pack
// loader does; a file it keeps is placed under a display object and clipped in every mode and
// drawn by the debug view, whatever its floats hold. Every input ends in records or a refusal.
#include "fuzz/support/fuzz_game.hpp"
#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/render_heap.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/loader_local.hpp"

#include <cstring>
#include <string>

namespace {

std::string input;

void body() {
    InitCharFileManager();
    malloc_SetPartition(1);
    charLoadCollision(modelDataName(MODEL_COLLIS_ROOM, MD_COLLISION), input.data(), int32_t(input.size()), 1);
    CollisionHead* h = charTable[MODEL_COLLIS_ROOM].collisionHead;
    if (!h) return;
    static GObj g;
    static DObj d;
    static quvZoq0FMATRIX m[2];
    quvZoq0UnitMatrix(m[0]);
    quvZoq0UnitMatrix(m[1]);
    m[1][3][0] = 700;
    d = DObj{};
    d.matrix = m;
    d.matrixnum = 2;
    d.multiCollision = 1;
    d.collisionHead = h;
    d.enableCollision = d.enableCollisionRot = 1;
    g.d.dobj = &d;
    gObjList[0] = &g;
    gObjListCounter = 1;
    // Rays across the grid, a vertical one and a short one, in every mode.
    const float rays[3][6] = {
        {-8000, -100, -8000, 8000, 100, 8000}, {0, -5000, 0, 0, 5000, 0}, {300, 0, -100, -300, 0, 100}};
    for (const auto& r : rays)
        for (int mode = 0; mode < CLIPMODE_MAX; mode++) {
            ClipInfo ci{};
            std::memcpy(ci.src, r, 3 * sizeof(float));
            std::memcpy(ci.dst, r + 3, 3 * sizeof(float));
            ci.src[3] = ci.dst[3] = 1.0f;
            ci.keep_away = 30.0f;
            ci.exceptCol = InitialColInfo;
            (clipFuncTypeList[mode].wall ? _ClipWall : _ClipFloor)(&ci, mode);
            GetReflectionElement(&ci, 0.5f, 0.5f);
        }
    MakeExitAttributeIndex();
    DrawCollision(0);
    fuzzDropLists();
    gObjListCounter = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    input.assign(reinterpret_cast<const char*>(data), size);
    fuzzInGame(body, true);
    return 0;
}
