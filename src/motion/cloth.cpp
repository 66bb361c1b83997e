// The grid cloth solver, its creation and its drawing; the registry of live cloths.
#include "src/motion/cloth.hpp"
#include "src/motion/cloth_local.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/wind.hpp"
#include "src/render/collision_types.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include "platform/rast.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Moves a grid of points by position rather than by force: a step shifts the free points by their
// damped velocity, corrects them against pins, neighbouring strands, link lengths and walls, and
// reads the new velocity from how far each ended up from its old place. InitClothes builds the
// cloths and enters them in the registry, GetClothAnimation runs once per step on the point and
// velocity arrays, and DispClothMesh uploads the same points, which are the mesh's own vertices.
// Row 0 is the pinned row, so the solver's loops over free points start at 1. The registry only
// borrows the point arrays.
ClothRecord clothRegistry[kClothRegistryMax];
int clothRegistryCount;

// A count of 0 still asks for one element, so a null result means a failed allocation and not an
// empty list.
template <class T> T* allocArray(int n) {
    return static_cast<T*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(T)) * (n > 0 ? n : 1), 16));
}

// False means an allocation failed partway; the registry entry is made last, so a half-built cloth
// never appears there. A missing texture is no failure: texEnable stays 0 from the memset and the
// cloth is drawn with texture number -1.
bool buildCloth(ClothElem& c, const ClothGridInfo& g) {
    std::memset(&c, 0, sizeof c);
    if (g.texName) {
        c.mesh = prim_InitMesh3D(g.vGrids, g.uGrids, 1, 0x5C, 0x80808080u, 1);
        const int no = tex_GetTextureNo(g.texName);
        if (const TextureData* t = no >= 0 ? tex_GetTextureData(no) : nullptr) {
            c.tex = *t;
            c.texEnable = 1;
        } else {
            std::printf("InitClothes: no texture \"%s\"\n", g.texName);
        }
    } else {
        c.mesh = prim_InitMesh3D(g.vGrids, g.uGrids, 1, 0x4C, 0xFFFFFF80u, 1);
    }
    c.verts = allocArray<quvZoq0FVECTOR*>(g.uGrids);
    c.velos = allocArray<quvZoq0FVECTOR*>(g.uGrids);
    c.hitPlane = allocArray<int*>(g.uGrids);
    if (!c.mesh || !c.verts || !c.velos || !c.hitPlane) return false;
    for (int u = 0; u < g.uGrids; u++) {
        // Strand u is a window of vGrids points into the one vertex array, so moving a point moves
        // the mesh. With 5 points per strand, strand 2 starts at vertex 10.
        c.verts[u] = c.mesh->vertex + u * g.vGrids;
        c.velos[u] = allocArray<quvZoq0FVECTOR>(g.vGrids);
        c.hitPlane[u] = allocArray<int>(g.vGrids);
        if (!c.velos[u] || !c.hitPlane[u]) return false;
        for (int v = 0; v < g.vGrids; v++) {
            float* p = c.verts[u][v];
            p[0] = p[1] = p[2] = 0.0f, p[3] = 1.0f;
            std::memset(c.velos[u][v], 0, sizeof(quvZoq0FVECTOR));
            c.hitPlane[u][v] = -1;
        }
    }
    EntryClothRegistry(c.verts, g.uGrids, g.vGrids);
    return true;
}

// The bend of a doubly fixed strand: point v on the circle through the top and the bottom at
// distances a and b.
void bendPoint(float* p, const float* top, const float* bottom, float vLen, int v, int F) {
    alignas(16) quvZoq0FVECTOR D = {bottom[0] - top[0], bottom[1] - top[1], bottom[2] - top[2], 0.0f};
    const float dl = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    if (!(dl > 0.0f)) return; // both ends at one point: no bend to take
    const float a = vLen * float(v), b = vLen * float(F - v);
    if (!(a > 0.0f)) return;
    float c = (dl * dl + a * a - b * b) / (2.0f * dl * a);
    // Pins farther apart than the strand can reach give a cosine above 1: at 12 apart in the same
    // case it is 1.2. Clamping turns that into angle 0, a point on the straight line.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    alignas(16) quvZoq0FVECTOR e = {p[0] - top[0], p[1] - top[1], p[2] - top[2], 0.0f}, axis, r;
    // The axis is perpendicular to the plane of the two pins and the point, so the strand bends in
    // the plane where the point already lies.
    _OuterProduct(axis, e, D);
    axis[3] = 0.0f;
    if (axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] > 0.0f) {
        Quaternion q;
        alignas(16) quvZoq0FMATRIX m;
        SetQuaternionByAxisRotateV(q, GetTableArcCos(c), axis);
        GetMatrixFromQuaternion(m, q);
        _ApplyMatrix(r, m, D);
    } else {
        _CopyVector(r, D); // on the line between the ends: no plane to turn in
    }
    // r keeps D's length dl through the rotation, so a / dl scales it to the distance a from the
    // top.
    for (int i = 0; i < 3; i++) p[i] = top[i] + r[i] * a / dl;
}

// Step 5: the collision object's walls.
void pushOutOfWalls(quvZoq0FVECTOR** verts, int U, int F, GObj* colObj) {
    const DObj* d = colObj->d.dobj;
    const CollisionHead* h = d ? d->collisionHead : nullptr;
    if (!h || !h->wcl || !motionFieldHooks.globalWallPlane) return;
    for (int i = 0; i < h->n_wall; i++) {
        CollisionInfo ci{{colObj, 0}, &h->wcl[i]};
        SimplePlane pl{};
        motionFieldHooks.globalWallPlane(&pl, &ci);
        for (int u = 0; u < U; u++)
            for (int v = 1; v < F; v++) {
                float* p = verts[u][v];
                // Signed distance to the wall for a unit normal: at s = -3 the point moves 3 along
                // the normal and lands on the plane.
                const float s = pl.v[0] * p[0] + pl.v[1] * p[1] + pl.v[2] * p[2] + pl.v[3];
                if (s < 0.0f)
                    for (int k = 0; k < 3; k++) p[k] -= pl.v[k] * s;
            }
    }
}

// Yields -16383 to 16384; divided by 40960 in the caller, the flutter stays within about 0.4 of
// the wind speed on each axis.
float flutter() {
    return float((qr_rand() & 0x7FFF) - 0x3FFF);
}

} // namespace

void ClearClothRegistry() {
    clothRegistryCount = 0;
}

// A full registry drops the entry silently; the cloth itself still works.
void EntryClothRegistry(quvZoq0FVECTOR** verts, int uGrids, int vGrids) {
    if (clothRegistryCount >= kClothRegistryMax) return;
    clothRegistry[clothRegistryCount++] = {verts, uGrids, vGrids};
}

int GetClothRegistryCount() {
    return clothRegistryCount;
}

const ClothRecord* GetClothRegistry(int i) {
    return i >= 0 && i < clothRegistryCount ? &clothRegistry[i] : nullptr;
}

// The list ends at the first row that is malformed or fails to build, so nbClothes counts an
// unbroken run of finished cloths from index 0.
ClothInfo* InitClothes(const ClothGridInfo* gridInfo) {
    int n = 0;
    while (gridInfo && gridInfo[n].uGrids != -1) n++;
    auto* info = allocArray<ClothInfo>(1);
    if (!info) return nullptr;
    info->nbClothes = 0;
    info->clothes = allocArray<ClothElem>(n);
    if (!info->clothes) return info;
    for (int i = 0; i < n; i++) {
        const ClothGridInfo& g = gridInfo[i];
        if (g.uGrids < 1 || g.vGrids < 2 || !g.fixPoint) {
            std::printf("InitClothes: cloth %d has %d strands of %d points, skipped\n", i, g.uGrids,
                        g.vGrids);
            break;
        }
        if (!buildCloth(info->clothes[i], g)) break;
        info->nbClothes = i + 1;
    }
    if (debug_printf_flag) std::printf("\033[36mALLOC CLOTHES\033[m\n");
    return info;
}

void GetClothAnimation(quvZoq0FVECTOR** verts, quvZoq0FVECTOR** velos, GObj* obj, const quvZoq0FMATRIX single,
                       const ClothGridInfo* info, int, GObj* colObj, int doubleFix) {
    const int U = info->uGrids;
    // F is one past the last free row. With 5 points per strand it is 5 for a hanging cloth;
    // doubly fixed it is 4, the index of the bottom pin, leaving rows 1 to 3 free.
    const int F = doubleFix ? info->vGrids - 1 : info->vGrids;
    const float L = info->uLen;
    if (U < 1 || F < 1) return;
    // 1. Damp and move.
    for (int u = 0; u < U; u++) {
        float d = 0.8f;
        // Damping grows toward the bottom: 0.8 at row 1, 0.784 at row 2, and so on.
        for (int v = 1; v < F; v++, d *= 0.98f) {
            float* p = verts[u][v];
            float* w = velos[u][v];
            for (int k = 0; k < 3; k++) {
                const float t = w[k] * d;
                // The slot holds the negated old position until step 6 adds the new one. Every
                // correction in between, weight included, thus becomes part of the velocity.
                w[k] = -p[k];
                p[k] += t;
            }
        }
    }
    // 2. Pin and weigh.
    const DObj* od = obj ? obj->d.dobj : nullptr;
    const bool skinned = od && od->skelton && od->nbSkeltons > 0 && od->matrix;
    for (int u = 0; u < U; u++) {
        const ChainSkeltonFixPoint& fp = info->fixPoint[u];
        // A strand without a joint falls back to the single matrix. Where neither applies, or the
        // node is out of range, the pin stays where it was.
        if (skinned && fp.skel >= 0) {
            const int node = GetSkeltonFocusNode(obj, fp.skel);
            if (node >= 0 && node < od->matrixnum) _ApplyMatrix(verts[u][0], od->matrix[node], fp.point);
        } else if (single) {
            _ApplyMatrix(verts[u][0], single, fp.point);
            if (doubleFix) _ApplyMatrix(verts[u][F], single, fp.point2);
        }
        for (int v = 1; v < F; v++) verts[u][v][1] += info->weight;
    }
    // 3. Across.
    const int half = U / 2;
    for (int v = 1; v < F; v++) {
        // The allowed width grows by up to nearly half: with F 10, L 2 and v 4 it is 12 / 10 x 2 =
        // 2.4.
        const float W = (float(F) + 0.5f * float(v)) / float(F) * L;
        for (int u = 1; u <= half - 1; u++) clothPullWithin(verts[u][v], verts[u - 1][v], W);
        // A looped cloth of one strand would otherwise be pulled against itself.
        if (U == 1) continue;
        // The second sweep comes from the far side and meets the first at strand half - 1. With 8
        // strands the first moves 1 to 3 and the second 6 down to 3, or 7 down to 3 when looped,
        // where strand 7 follows strand 0.
        for (int u = info->loopFlag ? U - 1 : U - 2; u >= half - 1 && u >= 0; u--)
            clothPullWithin(verts[u][v], verts[(u + 1) % U][v], W);
    }
    // 4. Along.
    for (int u = 0; u < U; u++) {
        const float len = info->fixPoint[u].vLen;
        quvZoq0FVECTOR* s = verts[u];
        if (!doubleFix) {
            // Top to bottom, so each link is measured from a point already corrected.
            for (int v = 1; v < F; v++) clothPullWithin(s[v], s[v - 1], len);
            continue;
        }
        for (int v = F - 1; v >= 1; v--) clothPullWithin(s[v], s[v + 1], len);
        for (int v = 1; v < F; v++) clothPullWithin(s[v], s[v - 1], len);
        for (int v = 1; v < F; v++) {
            const float a = len * float(v), b = len * float(F - v);
            float dt = clothDistance(s[v], s[0]), db = clothDistance(s[v], s[F]);
            // A point beyond the reach of either pin cannot satisfy both sides by pulls alone, so
            // it is placed from the two pins directly.
            if (dt * dt > a * a || db * db > b * b) bendPoint(s[v], s[0], s[F], len, v, F);
        }
    }
    // 5. Walls.
    if (colObj) pushOutOfWalls(verts, U, F, colObj);
    // 6. Wind and velocity.
    float speed = 0.0f;
    alignas(16) quvZoq0FVECTOR wind;
    // Wind is sampled once, at the first strand's pin, and goes into the velocity, so it moves the
    // points from the next step on.
    _CopyVector(wind, GetWindVector(&speed, verts[0][0]));
    const float amp = speed / 40960.0f;
    for (int u = 0; u < U; u++)
        for (int v = 1; v < F; v++) {
            float* w = velos[u][v];
            const float* p = verts[u][v];
            for (int k = 0; k < 3; k++) w[k] += p[k] + wind[k];
            const float r1 = flutter(), r2 = flutter(), r3 = flutter();
            w[0] += amp * r1, w[1] += amp * r2, w[2] += amp * r3;
        }
}

// The strands are left collapsed to a point; the steps that follow let them fall open again.
void ResetClothAnimation(quvZoq0FVECTOR** verts, quvZoq0FVECTOR** velos, const ClothGridInfo* info) {
    for (int u = 0; u < info->uGrids; u++)
        for (int v = 0; v < info->vGrids; v++) {
            if (v >= 1) _CopyVector(verts[u][v], verts[u][0]);
            std::memset(velos[u][v], 0, sizeof(quvZoq0FVECTOR));
        }
}

void DispClothMesh(ClothElem* cloth, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl) {
    if (!cloth || !cloth->mesh) return;
    dl_SetDLPriority(DL_SEMITRANSN);
    w4n_SetDefaultEnviroment();
    // The solver keeps no normals, so they are rebuilt from the moved points at each draw.
    prim_UpdateMesh3D(cloth->mesh, MESH_UPDATE_VERTEX | MESH_UPDATE_MAKENORMAL, buffer_ID);
    tqx_StartPacketPri(DL_SEMITRANSN);
    tqx_SetAlpha(1, SEMI_SRCHALF, 128);
    tqx_SetRzReg(RAST_CLAMP_1, 0);
    tqx_EndPacket();
    _PushCurrentMatrix();
    // The points are already in world space, so only the world-to-screen matrix is needed; the
    // caller's matrix comes back with the pop.
    _SetCurrentMatrix(matrixptr[WORLD_SCREEN]);
    prim_DispMesh3D(cloth->mesh, lc, nl, cloth->texEnable ? tex_GetTextureNo(cloth->tex.texture_name) : -1);
    _PopCurrentMatrix();
}

void DispMeshWire(quvZoq0FVECTOR** verts, int nbStrands, int nbPoints) {
    static constexpr int32_t kEdge[4] = {0, 128, 0, 128}, kStrand[4] = {128, 64, 0, 128},
                             kRowTo[4] = {0, 32, 128, 128};
    if (!verts || nbStrands < 1 || nbPoints < 1) return;
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCADD, 128);
    tqx_SetZWrite(0);
    tqx_SetZTest(1);
    for (int u = 0; u < nbStrands; u++) {
        // Strand nbStrands / 2 - 1 is highlighted because the two width sweeps of the solver meet
        // there.
        const int32_t* col = (u == 0 || u == nbStrands / 2 - 1) ? kEdge : kStrand;
        for (int v = 1; v < nbPoints; v++) DrawLine(verts[u][v - 1], verts[u][v], col, 0);
    }
    for (int v = 0; v < nbPoints; v++)
        for (int u = 1; u < nbStrands; u++) {
            if (v == nbPoints - 1)
                DrawLine(verts[u - 1][v], verts[u][v], kStrand, 0);
            else
                DrawLineG(verts[u - 1][v], kStrand, verts[u][v], kRowTo, 0);
        }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}
