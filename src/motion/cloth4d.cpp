// The character cloth: creation, the step (pre-process, cylinders, width and length pulls, floor
// clip, post-process) and its drawing.
#include "src/motion/cloth4d.hpp"
#include "src/motion/cloth_local.hpp"
#include "src/motion/cloth4d_local.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/qr_rand.hpp"
#include "src/motion/cloth.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_table.hpp"
#include "src/motion/wind.hpp"
#include "src/render/dl.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tqx.hpp"
#include "src/render/w4n.hpp"

#include "platform/rast.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// Steps a cloth that hangs from a skinned body and must stay outside cylinders fixed to its
// joints. Each step damps and moves the points, blends them toward a rest direction carried by the
// joints, catches those that crossed a cylinder, then restores width and length and clips against
// the floor. Between preProcess and postProcess the velocity slots hold old positions, which the
// cylinder sweep reads, so the order in step matters. Contacts found by the sweep steer the later
// passes: where the width pass starts, which points it leaves alone and where the upward length
// pass begins. The cylinder test reads the two globals here, so they must be set for the cylinder
// at hand before each use.
alignas(16) quvZoq0FVECTOR cloth4dScp[2] = {{0, -1, 0, 0}, {0, 1, 0, 0}};
float cloth4dCylinderRadiusSquare;

namespace {

alignas(16) const quvZoq0FVECTOR maxYPlane = {0, 1, 0, 0}, minYPlane = {0, -1, 0, 0};
constexpr int kFlutterTable = 11;

template <class T> T* allocArray(int n) {
    return static_cast<T*>(iosMallocAlign(ios_partition_marvolt, int(sizeof(T)) * (n > 0 ? n : 1), 16));
}

// The last strand of a looped cloth is a duplicate of strand 0 that closes the mesh; it is not
// simulated but copied in postProcess.
int strandsOf(const ClothElem2* c) {
    return c->gridInfo->loop ? c->gridInfo->uGrids - 1 : c->gridInfo->uGrids;
}

float ownerScale(const GObj* owner) {
    const DObj* d = owner ? owner->d.dobj : nullptr;
    return d && d->rts ? d->rts[0].scale[0] : 1.0f;
}

// Null stands for no target, no matrices or a node out of range, including the -1 of a cylinder
// without a joint. A non-null result also implies that the target has a DObj.
const float (*jointMatrix(const ClothElem2* c, int node))[4] {
    const DObj* d = c->target ? c->target->d.dobj : nullptr;
    if (!d || !d->matrix || node < 0 || node >= d->matrixnum) return nullptr;
    return d->matrix[node];
}

// xz scaled to length r; a point on the axis goes out along +x.
void toRadius(float* a, float r) {
    const float l = std::sqrt(a[0] * a[0] + a[2] * a[2]);
    if (l > 0.0f) {
        a[0] *= r / l, a[2] *= r / l;
    } else {
        a[0] = r, a[2] = 0.0f;
    }
}

// Positive on the side the normal points to; a true distance only when the normal has length 1.
float planeValue(const float* n, float w, const float* p) {
    return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + w;
}

// One step's per-cylinder frames and planes.
struct CylFrame {
    alignas(16) quvZoq0FMATRIX C, Cl, T, Tl;
    alignas(16) float top[4], bottom[4];
    bool on;
};

struct Step {
    ClothElem2* c;
    int nU, V;
    float s, L;
    // Cylinder index per point, or -1 when free. The sweep sets it, the width pass revises it, and
    // postProcess stops the points that still have one.
    std::vector<int> hitCol; // [u * V + v]
    // Written only by the sweep: the strand last hit in each row, and the row last hit in each
    // strand.
    std::vector<int> rowHit, strandHit;
    std::vector<CylFrame> cyl;
    int& hit(int u, int v) { return hitCol[size_t(u * V + v)]; }
};

void localFrame(quvZoq0FMATRIX F, const CylinderInfo& ci, float s) {
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    MatrixDrive_RotMatrixZ(-16384);
    // The inverse scale cancels the owner's scale in the joint matrix, leaving a frame without
    // scale, which is what lets a transpose serve as its inverse. The cylinder's sizes carry the
    // scale instead.
    const float k = s != 0.0f ? 1.0f / s : 1.0f;
    MatrixDrive_ScaleMatrix(k, k, k);
    std::memcpy(F, MatrixDrive_GetMatrix(), sizeof(quvZoq0FMATRIX));
    MatrixDrive_PopMatrix();
    // Written over the translation after turning and scaling, so the offset is in the joint's own
    // units and gets its scale from the joint matrix.
    for (int i = 0; i < 3; i++) F[3][i] = ci.offs[i];
    F[3][3] = 1.0f;
}

void cylinderFrames(Step& st) {
    ClothElem2* c = st.c;
    st.cyl.assign(size_t(c->nbCyls), CylFrame{});
    // The switch only counts when kLater is set; otherwise the cylinders are always in use.
    const bool enabled = !kLater || c->cylSwitch;
    for (int i = 0; i < c->nbCyls && enabled; i++) {
        CylFrame& f = st.cyl[size_t(i)];
        const CylinderInfo& ci = c->cylInfo[i];
        const float(*J)[4] = jointMatrix(c, c->cylFixNode[i]);
        if (!J) continue;
        alignas(16) quvZoq0FMATRIX F;
        localFrame(F, ci, st.s);
        _MulMatrix(f.C, J, F);
        // The previous joint matrix goes through the same local frame, so Cl and C differ only by
        // the joint's motion.
        _MulMatrix(f.Cl, c->lastCylMat[i], F);
        MatrixDrive_SetTransposeMatrix(f.T, f.C);
        MatrixDrive_SetTransposeMatrix(f.Tl, f.Cl);
        _ApplyMatrix(f.top, f.C, maxYPlane);
        // The fourth component makes the plane value the height above the upper cap. With max 10
        // and the origin 5 along the axis, a point at 16 gives 16 - 10 - 5 = 1, just beyond it.
        f.top[3] = -ci.max - (f.top[0] * f.C[3][0] + f.top[1] * f.C[3][1] + f.top[2] * f.C[3][2]);
        _ApplyMatrix(f.bottom, f.C, minYPlane);
        f.bottom[3] = ci.min - (f.bottom[0] * f.C[3][0] + f.bottom[1] * f.C[3][1] + f.bottom[2] * f.C[3][2]);
        f.on = true;
        if (debug_cloth_info) {
            static constexpr int32_t kCol[4] = {32, 64, 128, 128};
            MatrixDrive_PushMatrix();
            std::memcpy(MatrixDrive_GetMatrix(), f.C, sizeof(quvZoq0FMATRIX));
            tqx_StartPacketPri(DL_DEBUG);
            prim_DispWireYCylinder(ci.radius, ci.min, ci.max, kCol, 16, 0);
            tqx_EndPacket();
            MatrixDrive_PopMatrix();
        }
    }
}

// Loads the globals for clipCylinderCollision in cylinder space: the first plane is positive below
// min, the second above max.
void setScp(const CylinderInfo& ci) {
    cloth4dScp[0][3] = ci.min;
    cloth4dScp[1][3] = -ci.max;
    cloth4dCylinderRadiusSquare = ci.radius * ci.radius;
}

// Finds points that passed through a cylinder during the step and puts them on its surface. When
// several cylinders catch the same point, the last one in the list wins.
void sweep(Step& st) {
    ClothElem2* c = st.c;
    for (int i = 0; i < c->nbCyls; i++) {
        const CylFrame& f = st.cyl[size_t(i)];
        if (!f.on) continue;
        const CylinderInfo& ci = c->cylInfo[i];
        setScp(ci);
        for (int u = 0; u < st.nU; u++)
            for (int v = 1; v < st.V; v++) {
                alignas(16) quvZoq0FVECTOR o, n, h;
                // The old position goes into last step's frame and the new one into this step's,
                // so the test sees motion relative to the cylinder. A limb that swings through a
                // resting cloth is caught too.
                _ApplyMatrix(o, f.Tl, c->velos[u][v]);
                _ApplyMatrix(n, f.T, c->verts[u][v]);
                if (clipCylinderCollision(o, n, h) != 1) continue;
                // The height of the crossing is kept; only the distance from the axis changes.
                toRadius(h, ci.radius);
                h[3] = 1.0f;
                _ApplyMatrix(c->verts[u][v], f.C, h);
                st.hit(u, v) = i;
                st.rowHit[size_t(v)] = u;
                st.strandHit[size_t(u)] = v;
            }
    }
}

// Moves point c against its neighbour p; the last cylinder that moved it, or -1.
int proc(Step& st, float* c, const float* p, int sigma0, float Lv) {
    ClothElem2* cl = st.c;
    int moved = -1;
    for (int i = 0; i < cl->nbCyls; i++) {
        const CylFrame& f = st.cyl[size_t(i)];
        if (!f.on) continue;
        if (planeValue(f.top, f.top[3], c) > 0.0f || planeValue(f.bottom, f.bottom[3], c) > 0.0f) continue;
        const CylinderInfo& ci = cl->cylInfo[i];
        const float r = ci.radius;
        alignas(16) quvZoq0FVECTOR A, B;
        if (clothDistance(c, p) > Lv) {
            // The pull may drag the point into the cylinder. If it stays outside, this cylinder
            // has nothing more to do.
            clothPullWithin(c, p, Lv);
            _ApplyMatrix(A, f.T, c);
            if (A[0] * A[0] + A[2] * A[2] >= r * r) continue;
            _ApplyMatrix(B, f.T, p);
            const float b2 = B[0] * B[0] + B[2] * B[2];
            // A neighbour farther from the axis than r + Lv has no surface point within Lv, so the
            // plain pull is kept.
            if (b2 >= (r + Lv) * (r + Lv)) continue;
            const float b = std::sqrt(b2);
            if (!(b > 0.0f)) continue; // the neighbour on the axis: the plain pull stands
            // Law of cosines for the surface point at distance Lv from the neighbour, seen along
            // the axis. With r 3, b 5 and Lv 4, cs is (25 + 9 - 16) / (6 x 5) = 0.6, so a
            // neighbour at (5, 0) with sg 1 gives (1.8, 2.4): 3 from the axis and 4 from the
            // neighbour.
            float cs = (b2 + r * r - Lv * Lv) * ci._2ColRadInv / b;
            cs = cs > 1.0f ? 1.0f : (cs < -1.0f ? -1.0f : cs);
            const float sn = std::sqrt(1.0f - cs * cs);
            const float k = r / b;
            // Two surface points fit, one on each side. The sign follows the direction of the
            // width pass, which the cylinder's rev can flip, so the cloth wraps round and does not
            // fold back.
            const float sg = float(sigma0) * ci.rev;
            A[0] = k * (B[0] * cs - sg * B[2] * sn);
            A[2] = k * (sg * B[0] * sn + B[2] * cs);
        } else {
            _ApplyMatrix(A, f.T, c);
            if (A[0] * A[0] + A[2] * A[2] >= r * r) continue;
            toRadius(A, r);
        }
        A[3] = 1.0f;
        alignas(16) quvZoq0FVECTOR w;
        _ApplyMatrix(w, f.C, A);
        for (int k = 0; k < 3; k++) c[k] = w[k];
        moved = i;
    }
    // Needed when no cylinder took part, for instance beyond all caps; where the pull was already
    // made, the distance is already within Lv.
    if (moved < 0) clothPullWithin(c, p, Lv);
    return moved;
}

void move(Step& st, int cIdx, int pIdx, int v, int sigma, float Lv) {
    // A point on a cylinder is not dragged off by a neighbour that touches none. In the other
    // cases the contact is recomputed and may be lost.
    if (st.hit(pIdx, v) == -1 && st.hit(cIdx, v) != -1) return;
    st.hit(cIdx, v) = proc(st, st.c->verts[cIdx][v], st.c->verts[pIdx][v], sigma, Lv);
}

int wrapIndex(int i, int n) {
    // The extra addition keeps negative indices in range: -3 with 8 strands gives 5.
    return ((i % n) + n) % n;
}

// Works a row at a time, so a row is pulled only sideways here. counter picks which of the two
// directions goes first, which matters because both work on the same points.
void width(Step& st) {
    ClothElem2* c = st.c;
    const int nU = st.nU;
    if (nU < 1) return;
    for (int v = 1; v < st.V; v++) {
        if (c->gridInfo->loop) {
            // The width of a looped cloth widens downward, by 10 percent halfway: with L 10, V 10
            // and v 5 it is 11.
            const float Lv = st.L * (1.0f + 0.2f * float(v) / float(st.V));
            const int h = st.rowHit[size_t(v)];
            // Starts beside the strand last hit in this row and goes all the way round in both
            // directions. With 8 strands and h 2, the first direction visits 1, 0, 7, 6, 5, 4, 3,
            // 2 and 1 again, so the start strand is corrected too and its neighbour settles
            // against it.
            for (int j = 1; j <= nU + 1; j++) {
                auto a = [&] { move(st, wrapIndex(h - j, nU), wrapIndex(h - j + 1, nU), v, 1, Lv); };
                auto b = [&] { move(st, wrapIndex(h + j, nU), wrapIndex(h + j - 1, nU), v, -1, Lv); };
                if (c->counter == 0) {
                    a(), b();
                } else {
                    b(), a();
                }
            }
        } else {
            const float Lv = st.L;
            for (int j = 1; j <= nU - 1; j++) {
                // An open cloth is swept inward from both edges: with 5 strands this one moves 3,
                // 2, 1, 0 and the other 1, 2, 3, 4.
                auto a = [&] { move(st, nU - j - 1, nU - j, v, 1, Lv); };
                auto b = [&] { move(st, j, j - 1, v, -1, Lv); };
                if (c->counter == 0) {
                    b(), a();
                } else {
                    a(), b();
                }
            }
        }
    }
}

void length(Step& st) {
    ClothElem2* c = st.c;
    for (int u = 0; u < st.nU; u++) {
        const float d = c->gridInfo->fix[u].len * st.s;
        quvZoq0FVECTOR* p = c->verts[u];
        for (int v = 1; v < st.V; v++) clothPullWithin(p[v], p[v - 1], d);
        // The upward pass starts just above the point the sweep put on a cylinder, so that point
        // acts as an anchor for the links over it. A hit at row 4 corrects 3, 2 and 1; without a
        // hit the pass starts above the lowest point.
        const int from = st.strandHit[size_t(u)] >= 0 ? st.strandHit[size_t(u)] - 1 : st.V - 2;
        for (int v = from; v >= 1; v--) clothPullWithin(p[v], p[v + 1], d);
    }
}

struct PreParams {
    int mode;
    const float* q1;
    const float* q2;
    float g, r, A, B;
    bool table; // the later edition's flutter table
};

float flutterDraw() {
    return float((qr_rand() & 0x7FFF) - 0x3FFF);
}

// Leaves new positions in verts and old ones in velos. The wind is read before the top row is
// skinned, so it is sampled at last step's pin.
void preProcess(Step& st, const PreParams& pp) {
    ClothElem2* c = st.c;
    const int V = st.V, nU = st.nU;
    alignas(16) quvZoq0FVECTOR flutter[kFlutterTable];
    // 1. Damp and move; the velocity slot keeps the old position.
    for (int u = 0; u < nU; u++)
        for (int v = 1; v < V; v++) {
            float* p = c->verts[u][v];
            float* w = c->velos[u][v];
            for (int k = 0; k < 3; k++) {
                const float t = w[k] * pp.r;
                w[k] = p[k];
                p[k] += t;
            }
            // The sweep transforms this slot as a position, so it needs a fourth component of 1;
            // postProcess sets it back to 0.
            w[3] = 1.0f;
        }
    // 2. Wind.
    float speed = 0.0f;
    alignas(16) quvZoq0FVECTOR wind;
    _CopyVector(wind, GetWindVector(&speed, c->verts[0][0]));
    for (int k = 0; k < 3; k++) wind[k] *= pp.B;
    const float amp = speed * pp.B / 40960.0f;
    // Eleven offsets are drawn once and dealt out in turn below, so the number of random draws
    // does not depend on the cloth's size.
    if (pp.table)
        for (auto& e : flutter) {
            for (int k = 0; k < 3; k++) e[k] = flutterDraw() * amp;
            e[3] = 0.0f;
        }
    // 3. Skin the top row.
    std::vector<std::array<float, 4>> dir(static_cast<size_t>(nU));
    const DObj* d = c->target ? c->target->d.dobj : nullptr;
    for (int u = 0; u < nU; u++) {
        const ChainFixPoint2& fx = c->gridInfo->fix[u];
        float* top = c->verts[u][0];
        float* nrm = c->norms[u][0];
        float* D = dir[size_t(u)].data();
        for (int k = 0; k < 4; k++) top[k] = nrm[k] = D[k] = 0.0f;
        // Blends at most two joints, and an id of -1 ends the list early. With no usable joint the
        // top falls to the origin.
        for (int j = 0; j < 2 && fx.cls[j].id != -1; j++) {
            const float(*J)[4] = jointMatrix(c, fx.cls[j].id);
            if (!J) continue;
            alignas(16) quvZoq0FMATRIX K;
            // The inverse initial matrix takes the model-space point into the joint's frame before
            // the current matrix moves it on.
            if (d->initialInverseMatrix)
                _MulMatrix(K, J, d->initialInverseMatrix[fx.cls[j].id]);
            else
                _CopyMatrix(K, J);
            alignas(16) quvZoq0FVECTOR a;
            const float w = fx.cls[j].weight;
            _ApplyMatrix(a, K, fx.pos);
            for (int k = 0; k < 3; k++) top[k] += a[k] * w;
            _ApplyMatrix(a, K, fx.norm);
            for (int k = 0; k < 3; k++) nrm[k] += a[k] * w;
            _ApplyMatrix(a, K, fx.nextDir);
            for (int k = 0; k < 3; k++) D[k] += a[k] * w;
        }
        top[3] = 1.0f, nrm[3] = 1.0f, D[3] = 0.0f;
    }
    // 4. Row by row: wind, flutter, the pull toward the rest shape, gravity.
    alignas(16) quvZoq0FMATRIX turn;
    if (pp.mode == 1) {
        Quaternion a, inv, q;
        // The turn is q2 seen through q1: q1, q2 and the inverse of q1 multiplied together.
        MultiQuaternion(a, pp.q1, pp.q2);
        GetInverseQuaternion(inv, pp.q1);
        MultiQuaternion(q, a, inv);
        GetMatrixFromQuaternion(turn, q);
    }
    int next = 0;
    for (int v = 1; v < V; v++) {
        // Runs from 1 at the first free row down to 1 / (V - 1) at the last. With V 5, row 3 has
        // base 0.5 and, for A 1, a pull t of 0.25.
        const float base = float(V - v) / float(V - 1);
        // A lower A stiffens the cloth: base 0.5 with A 0.5 gives 0.75 and a pull of 0.5625, while
        // A 0 holds every row to the rest direction.
        const float tb = pp.table ? base * pp.A + (1.0f - pp.A) : base;
        const float t = tb * tb;
        // The turn accumulates, once per row, so row 3 has its rest direction turned three times
        // and the strand curls.
        if (pp.mode == 1)
            for (auto& D : dir) {
                alignas(16) quvZoq0FVECTOR o;
                _ApplyMatrix(o, turn, D.data());
                for (int k = 0; k < 3; k++) D[size_t(k)] = o[k];
            }
        for (int u = 0; u < nU; u++) {
            float* p = c->verts[u][v];
            const float* prev = c->verts[u][v - 1];
            for (int k = 0; k < 3; k++) p[k] += wind[k];
            if (pp.table) {
                for (int k = 0; k < 3; k++) p[k] += flutter[next][k];
                next = next + 1 < kFlutterTable ? next + 1 : 0;
            } else {
                const float r1 = flutterDraw(), r2 = flutterDraw(), r3 = flutterDraw();
                p[0] += amp * r1, p[1] += amp * r2, p[2] += amp * r3;
            }
            const float* D = dir[size_t(u)].data();
            for (int k = 0; k < 3; k++) {
                // Mixes the link as it moved with the rest link. At row 1 t is 1, so the point
                // sits exactly one rest link below the pin. prev is final by now because rows are
                // done in order.
                const float e = (p[k] - prev[k]) * (1.0f - t) + D[k] * t;
                p[k] = prev[k] + e;
            }
            // Added after the blend, so the pull toward the rest shape does not weaken it.
            p[1] += pp.g;
        }
    }
}

// The floor is applied only for motion kinds whose table entry asks for it, against the plane the
// target's motion recorded last.
void floorClip(Step& st) {
    ClothElem2* c = st.c;
    const DObj* d = c->target ? c->target->d.dobj : nullptr;
    if (!d) return;
    const int kind = d->animation.stateInfo.motionKind;
    const MotionOrientTables& t = motionOrientTables;
    if (!t.kind || kind < 0 || kind >= t.nbKind || !t.kind[kind].clothFloorCollision) return;
    getCloth4D_planeClip(c, d->animation.geoInfo.lastPlane.v);
}

void postProcess(Step& st) {
    ClothElem2* c = st.c;
    const int U = c->gridInfo->uGrids, V = st.V;
    for (int u = 0; u < st.nU; u++)
        for (int v = 1; v < V; v++) {
            float* w = c->velos[u][v];
            const float* p = c->verts[u][v];
            const bool hit = st.hit(u, v) != -1;
            // A point held by a cylinder loses its speed. For the others, new minus old position
            // takes in the wind, gravity and all corrections.
            for (int k = 0; k < 3; k++) w[k] = hit ? 0.0f : p[k] - w[k];
            w[3] = 0.0f;
        }
    // Closes the seam. It comes before the normals are spread so that the last strand spreads
    // strand 0's normal.
    if (c->gridInfo->loop && U >= 2) {
        for (int v = 0; v < V; v++) _CopyVector(c->verts[U - 1][v], c->verts[0][v]);
        _CopyVector(c->norms[U - 1][0], c->norms[0][0]);
    }
    for (int u = 0; u < U; u++)
        for (int v = 1; v < V; v++) _CopyVector(c->norms[u][v], c->norms[u][0]);
    for (int i = 0; i < c->nbCyls; i++)
        if (auto J = jointMatrix(c, c->cylFixNode[i])) _CopyMatrix(c->lastCylMat[i], J);
}

// Runs the passes in their required order. Contacts start afresh each step: no cylinder for a
// point, strand 0 as the start of a row, no hit in a strand.
void step(ClothElem2* c, const PreParams& pp) {
    if (!c || !c->gridInfo || c->gridInfo->vGrids < 2) return;
    Step st{};
    st.c = c;
    st.nU = strandsOf(c);
    st.V = c->gridInfo->vGrids;
    if (st.nU < 1) return;
    st.s = ownerScale(c->target);
    st.L = c->gridInfo->uLen * st.s;
    st.hitCol.assign(size_t(c->gridInfo->uGrids * st.V), -1);
    st.rowHit.assign(size_t(st.V), 0);
    st.strandHit.assign(size_t(c->gridInfo->uGrids), -1);
    preProcess(st, pp);
    debug_SetBar("CLOTH COL", 0xff804080u, QR_MODULE, __LINE__);
    cylinderFrames(st);
    sweep(st);
    debug_SetBar("CLOTH WIDTH", 0x80ff4080u, QR_MODULE, __LINE__);
    width(st);
    debug_SetBar("CLOTH LEN", 0x4080ff80u, QR_MODULE, __LINE__);
    length(st);
    floorClip(st);
    postProcess(st);
}

} // namespace

// Works in cylinder space and returns 1 with the contact in h, or -1. It looks for the moment of
// closest approach to the axis, so a motion that ends before it is no hit here, even inside the
// radius; the width pass handles such points.
int clipCylinderCollision(const quvZoq0FVECTOR oldPos, const quvZoq0FVECTOR newPos, quvZoq0FVECTOR h) {
    const float* bot = cloth4dScp[0];
    const float* top = cloth4dScp[1];
    // Only a motion wholly beyond one cap is dismissed; one that crosses the cap goes on.
    if (planeValue(bot, bot[3], oldPos) > 0.0f && planeValue(bot, bot[3], newPos) > 0.0f) return -1;
    if (planeValue(top, top[3], oldPos) > 0.0f && planeValue(top, top[3], newPos) > 0.0f) return -1;
    float D[3] = {oldPos[0] - newPos[0], 0.0f, oldPos[2] - newPos[2]};
    float od = oldPos[0] * D[0] + oldPos[2] * D[2], nd = newPos[0] * D[0] + newPos[2] * D[2];
    if (!(od >= 0.0f && nd < 0.0f)) return -1;
    const float l = std::sqrt(D[0] * D[0] + D[2] * D[2]);
    D[0] /= l, D[2] /= l; // l > 0: the motion crosses the plane
    od /= l, nd /= l;
    // Old (5, 3) to new (-5, 3) in x and z gives od 5, nd -5 and t 0.5, so the closest point is
    // (0, 3), a hit for any radius above 3.
    const float t = od / (od - nd);
    for (int k = 0; k < 3; k++) h[k] = oldPos[k] + (newPos[k] - oldPos[k]) * t;
    h[3] = 1.0f;
    if (!(h[0] * h[0] + h[2] * h[2] < cloth4dCylinderRadiusSquare)) return -1;
    // One unit back toward the starting side, so the caller's outward scaling brings the point out
    // where it came from, even if it passed right through the axis.
    h[0] += D[0], h[2] += D[2];
    return 1;
}

// Keeps the pointer to def, which must outlive the cloth, but copies the cylinders. Null means an
// unusable definition or a failed allocation.
ClothElem2* InitCloth4D(GObj* owner, const ClothGridInfo2* def, const CylinderInfo* cyls) {
    if (!def || def->uGrids < 1 || def->vGrids < 2 || !def->fix) return nullptr;
    auto* c = allocArray<ClothElem2>(1);
    if (!c) return nullptr;
    std::memset(c, 0, sizeof *c);
    c->target = owner;
    c->gridInfo = def;
    c->counter = 0;
    const int U = def->uGrids, V = def->vGrids;
    if (def->texName) {
        c->mesh = prim_InitMesh3D(V, U, 1, 0x5C, 0x80808080u, 1);
        const int no = tex_GetTextureNo(def->texName);
        if (const TextureData* t = no >= 0 ? tex_GetTextureData(no) : nullptr) c->tex = *t;
    } else {
        c->mesh = prim_InitMesh3D(V, U, 1, 0x4C, 0xFFFFFF80u, 1);
    }
    c->verts = allocArray<quvZoq0FVECTOR*>(U);
    c->norms = allocArray<quvZoq0FVECTOR*>(U);
    c->velos = allocArray<quvZoq0FVECTOR*>(U);
    if (!c->mesh || !c->verts || !c->norms || !c->velos) return nullptr;
    for (int u = 0; u < U; u++) {
        c->verts[u] = c->mesh->vertex + u * V;
        c->norms[u] = c->mesh->normal + u * V;
        c->velos[u] = allocArray<quvZoq0FVECTOR>(V);
        if (!c->velos[u]) return nullptr;
        const ChainUV* uv = def->fix[u].cuv;
        for (int v = 0; v < V; v++) {
            float* p = c->verts[u][v];
            p[0] = p[1] = p[2] = 0.0f, p[3] = 1.0f;
            std::memset(c->velos[u][v], 0, sizeof(quvZoq0FVECTOR));
            if (uv) {
                float* st = c->mesh->st[u * V + v];
                st[0] = uv[v].u, st[1] = 1.0f - uv[v].v, st[2] = 1.0f, st[3] = 0.0f;
            }
        }
    }
    // Texture coordinates never change afterwards and DispCloth4D uploads only points and normals,
    // so both buffers are filled here.
    prim_UpdateMesh3D(c->mesh, MESH_UPDATE_ST, buffer_ID);
    prim_UpdateMesh3D(c->mesh, MESH_UPDATE_ST, buffer_ID ^ 1);
    c->cylSwitch = cyls ? 1 : 0;
    if (cyls) {
        const float s = ownerScale(owner);
        int n = 0;
        while (cyls[n].axis != -1) n++;
        c->cylInfo = allocArray<CylinderInfo>(n);
        c->cylFixNode = allocArray<int>(n);
        c->lastCylMat = allocArray<quvZoq0FMATRIX>(n);
        if (!c->cylInfo || !c->cylFixNode || !c->lastCylMat) return nullptr;
        const DObj* d = owner ? owner->d.dobj : nullptr;
        const bool skel = d && d->skelton && d->nbSkeltons > 0 && d->skelFocus;
        for (int i = 0; i < n; i++) {
            CylinderInfo& ci = c->cylInfo[i];
            ci = cyls[i];
            // The sizes take the owner's scale once, at creation, matching the frame from which
            // localFrame removes it.
            ci.radius *= s, ci.max *= s, ci.min *= s;
            // 1 / (2r), kept ready for the cosine in proc.
            ci._2ColRadInv = ci.radius != 0.0f ? 1.0f / (2.0f * ci.radius) : 0.0f;
            // Before the first step the previous joint matrix is the identity, so that step
            // measures cylinder motion from there.
            _UnitMatrix(c->lastCylMat[i]);
            c->cylFixNode[i] = skel ? GetSkeltonFocusNode(owner, ci.fixSkelton) : -1;
        }
        // Set only once all cylinder arrays are filled, since the passes loop on this count.
        c->nbCyls = n;
    }
    EntryClothRegistry(c->verts, U, V);
    return c;
}

void GetCloth4D(ClothElem2* cloth, float g, float r) {
    if constexpr (kLater) {
        GetCloth4DDefault(cloth, g, r);
    } else {
        // Without the flutter table each point draws its own three random values.
        step(cloth, PreParams{0, IdentityQuaternion, IdentityQuaternion, g, r, 1.0f, 1.0f, false});
    }
}

void GetCloth4D(ClothElem2* cloth, int mode, const Quaternion q1, const Quaternion q2, float g, float r,
                float A, float B) {
    step(cloth, PreParams{mode, q1, q2, g, r, A, B, true});
}

void GetCloth4DDefault(ClothElem2* cloth, float g, float r) {
    GetCloth4D(cloth, 0, IdentityQuaternion, IdentityQuaternion, g, r, 1.0f, 1.0f);
}

void GetCloth4DWithFactor(ClothElem2* cloth, float g, float r, float A, float B) {
    GetCloth4D(cloth, 0, IdentityQuaternion, IdentityQuaternion, g, r, A, B);
}

// Mode 1 makes preProcess turn the rest direction row by row; the other wrappers pass mode 0 and
// identity quaternions that are not read.
void GetCloth4DWithOrient(ClothElem2* cloth, const Quaternion q1, const Quaternion q2, float g, float r) {
    GetCloth4D(cloth, 1, q1, q2, g, r, 1.0f, 1.0f);
}

void DispCloth4D(ClothElem2* cloth, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl) {
    if (!cloth || !cloth->mesh) return;
    dl_SetDLPriority(DL_SEMITRANSC);
    w4n_SetDefaultEnviroment();
    // Uses the normals postProcess copied down from the top row instead of rebuilding them from
    // the points.
    prim_UpdateMesh3D(cloth->mesh, MESH_UPDATE_VERTEX | MESH_UPDATE_NORMAL, buffer_ID);
    const int texNo = cloth->gridInfo->texName ? tex_GetTextureNo(cloth->tex.texture_name) : -1;
    tqx_StartPacketPri(DL_SEMITRANSC);
    tqx_SetAlpha(1, SEMI_SRCHALF, 128);
    tqx_SetRzReg(RAST_CLAMP_1, 0);
    tqx_EndPacket();
    _PushCurrentMatrix();
    _SetCurrentMatrix(matrixptr[WORLD_SCREEN]);
    prim_DispMesh3D(cloth->mesh, lc, nl, texNo);
    _PopCurrentMatrix();
    if (debug_cloth_info) DispMeshWire(cloth->verts, cloth->gridInfo->uGrids, cloth->gridInfo->vGrids);
}

// Moves points behind the plane onto it along the normal, which must have length 1. The skinned
// top row and a looped cloth's duplicate strand are not touched.
void getCloth4D_planeClip(ClothElem2* cloth, const quvZoq0FVECTOR plane) {
    if (!cloth) return;
    const int nU = strandsOf(cloth), V = cloth->gridInfo->vGrids;
    for (int u = 0; u < nU; u++)
        for (int v = 1; v < V; v++) {
            float* p = cloth->verts[u][v];
            const float s = planeValue(plane, plane[3], p);
            if (s < 0.0f)
                for (int k = 0; k < 3; k++) p[k] -= plane[k] * s;
        }
}

void getCrossPoint(quvZoq0FVECTOR result, const quvZoq0FVECTOR segment[2], const quvZoq0FVECTOR plane) {
    const float a = planeValue(plane, plane[3], segment[0]), b = planeValue(plane, plane[3], segment[1]);
    // Plane values 2 and -6 give t 0.25. Equal values mean the segment runs parallel to the plane,
    // and the result is its first end.
    const float t = a != b ? a / (a - b) : 0.0f;
    for (int k = 0; k < 3; k++) result[k] = segment[0][k] + (segment[1][k] - segment[0][k]) * t;
    result[3] = 1.0f;
}

int checkOverThePlane(const quvZoq0FVECTOR point, const quvZoq0FVECTOR plane) {
    // A point exactly on the plane does not count as over it.
    return planeValue(plane, plane[3], point) > 0.0f ? 1 : 0;
}

// Only a crossing from front to back counts. A start exactly on the plane is enough, an end on it
// is not.
int checkFrontAcross(const quvZoq0FVECTOR segment[2], const quvZoq0FVECTOR plane) {
    return planeValue(plane, plane[3], segment[0]) >= 0.0f && planeValue(plane, plane[3], segment[1]) < 0.0f
               ? 1
               : 0;
}
