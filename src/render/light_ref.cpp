// The reflection test mesh: a 15 x 15 bowl lit by the sun, its texture coordinates taken from
// each normal against the sun's direction, drawn in the specular list. No caller uses it.
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"

#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/prim.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"

#include <cstdio>

namespace {

// The middle grid index is 7, which ref_init subtracts as a literal; a different grid size needs
// that 7.0f changed as well.
constexpr int kRefGrid = 15;
constexpr float kRefStep = 20.0f;

} // namespace

MESHOBJECT* refMesh;

void ref_init() {
    std::printf("reflection test\n");
    refMesh = prim_InitMesh3D(kRefGrid, kRefGrid, 0, 0x5c, 0x80808080u, 1);
    if (!refMesh) return;
    for (int y = 0; y < kRefGrid; y++)
        for (int x = 0; x < kRefGrid; x++) {
            float* v = refMesh->vertex[y * kRefGrid + x];
            v[0] = (float(x) - 7.0f) * kRefStep, v[2] = (float(y) - 7.0f) * kRefStep;
            // The height grows with the squared distance from the middle: a corner at x = z = 140
            // gets 0.002 * 39200 = 78.4, the centre 0.
            v[1] = 0.002f * (v[0] * v[0] + v[2] * v[2]);
            v[3] = 1.0f;
        }
}

void ref_dl() {
    if (!refMesh) return;
    alignas(16) quvZoq0FVECTOR sun, zero = {0, 0, 0, 0}, white = {1, 1, 1, 1}, amb = {0.25f, 0.25f, 0.25f, 1};
    rzb_GetSunWorldPos(sun);
    sun[3] = 0.0f;
    prim_makeNormal(refMesh);
    for (int i = 0; i < kRefGrid * kRefGrid; i++) {
        const float* n = refMesh->normal[i];
        float* st = refMesh->st[i];
        // A normal equal to the sun's direction lands on the middle of the texture, (0.5, 0.5); a
        // difference of 1 in x moves s by 0.5, and t runs the opposite way.
        st[0] = 0.5f + 0.5f * (n[0] - sun[0]), st[1] = 0.5f - 0.5f * (n[2] - sun[2]);
        st[2] = 1.0f, st[3] = 0.0f;
    }
    // Goes after the loop, since the normals and coordinates written above are among what it is
    // asked to update.
    prim_UpdateMesh3D(refMesh, MESH_UPDATE_VERTEX | MESH_UPDATE_NORMAL | MESH_UPDATE_ST, buffer_ID);
    alignas(16) quvZoq0FMATRIX lc, nl;
    _MakeNormalLightMatrix(nl, sun, zero, zero);
    _MakeLightColorMatrix(lc, white, zero, zero, amb);
    dl_SetDLPriority(DL_SPECULAR);
    _PushCurrentMatrix();
    _SetCurrentMatrix(matrixptr[WORLD_SCREEN]);
    prim_DispMesh3D(refMesh, lc, nl, -1);
    _PopCurrentMatrix();
}
